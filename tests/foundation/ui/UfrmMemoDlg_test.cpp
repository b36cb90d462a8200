/*
 * Checks the window that shows a longer text with an optional header, footer and one of three
 * button sets. ShowAndRead runs ShowMemoDlg under a scripted dialog runner, copies what the open
 * dialog shows into a TShown and then presses a button, so a test can compare both the contents
 * and the result. Other tests create TfrmMemoDlg directly to look at text formats, closing and
 * button positions. Files to be shown are written into a temporary folder that goes away with the
 * test.
 */
#include "source/foundation/ui/UfrmMemoDlg.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// A copy of the dialog's state, taken while it is open, because the dialog is out of reach once
// ShowMemoDlg has returned.
struct TShown
{
    QString title, text, header, footer;
    bool headerVisible = false, footerVisible = false, readOnly = false;
    QStringList visibleButtons;
};

// Everything is read before the click, since a closed dialog reports all its children as not
// visible. A null click presses nothing.
int ShowAndRead(TShown& shown, const QString& title, const QString& message,
    const QString& fileName, const QString& header, const QString& footer, TMemoDlgBtn buttons,
    const char* click)
{
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        shown.title = d.windowTitle();
        auto* memo = d.findChild<QTextEdit*>(QStringLiteral("mmoMessage"));
        shown.text = memo->toPlainText();
        shown.readOnly = memo->isReadOnly();
        shown.header = d.findChild<QLabel*>(QStringLiteral("lblHeader"))->text();
        shown.footer = d.findChild<QLabel*>(QStringLiteral("lblFooter"))->text();
        shown.headerVisible
            = d.findChild<QWidget*>(QStringLiteral("pnlHeaderMessage"))->isVisible();
        shown.footerVisible
            = d.findChild<QWidget*>(QStringLiteral("pnlFooterMessage"))->isVisible();
        // The names are collected in this fixed order, so the expected lists must use it too: Yes,
        // No, OK, Cancel.
        for (const char* name : { "btnYes", "btnNo", "btnOk", "btnCancel" })
            if (d.findChild<QPushButton*>(QString::fromLatin1(name))->isVisible())
                shown.visibleButtons.append(QString::fromLatin1(name));
        if (click)
            d.findChild<QPushButton*>(QString::fromLatin1(click))->click();
    }));
    return ShowMemoDlg(title, message, fileName, header, footer, buttons);
}

} // namespace

TEST(MemoDlg, ShowsMessageHeaderFooterAndButtons)
{
    TShown shown;
    EXPECT_EQ(ShowAndRead(shown, QStringLiteral("Licence"), QStringLiteral("line 1\nline 2"),
                  QString(), QStringLiteral("Please read"), QString(), mdYesNo, "btnNo"),
        mrNo);
    EXPECT_EQ(shown.title, QStringLiteral("Licence"));
    EXPECT_EQ(shown.text, QStringLiteral("line 1\nline 2"));
    EXPECT_TRUE(shown.readOnly);
    EXPECT_TRUE(shown.headerVisible);
    EXPECT_EQ(shown.header, QStringLiteral("Please read"));
    // No footer text was given, so its whole band is hidden and not merely empty.
    EXPECT_FALSE(shown.footerVisible);
    EXPECT_EQ(shown.visibleButtons, (QStringList { "btnYes", "btnNo" }));
}

TEST(MemoDlg, ButtonSetsAndResults)
{
    struct Case
    {
        TMemoDlgBtn set;
        const char* click;
        int result;
        QStringList visible;
    };
    const Case cases[] = { { mdOK, "btnOk", mrOk, { "btnOk" } },
        { mdOKCancel, "btnCancel", mrCancel, { "btnOk", "btnCancel" } },
        { mdYesNo, "btnYes", mrYes, { "btnYes", "btnNo" } } };
    for (const Case& c : cases) {
        TShown shown;
        // The reverse of the test above: a footer and no header, so each band is seen both shown
        // and hidden.
        EXPECT_EQ(ShowAndRead(shown, QString(), QStringLiteral("x"), QString(), QString(),
                      QStringLiteral("foot"), c.set, c.click),
            c.result);
        EXPECT_EQ(shown.visibleButtons, c.visible);
        EXPECT_TRUE(shown.footerVisible);
        EXPECT_FALSE(shown.headerVisible);
    }
}

TEST(MemoDlg, EmptyTitleIsTheApplicationName)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Ordanix Memo"));
    TShown shown;
    ShowAndRead(
        shown, QString(), QStringLiteral("x"), QString(), QString(), QString(), mdOK, nullptr);
    EXPECT_EQ(shown.title, QStringLiteral("Ordanix Memo"));
    // The name belongs to the whole application and would otherwise show up in later tests.
    QApplication::setApplicationDisplayName(QString());
}

TEST(MemoDlg, FileContentsOrTheMessageWhenTheFileIsMissing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.rtf"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The braces and \rtf1 are RTF and disappear on reading; the HTML tags are plain characters
    // there and must not be taken as formatting.
    f.write("{\\rtf1 Hello <b>world</b>}");
    // Closing writes the buffered bytes to disk before the dialog opens the file.
    f.close();

    TShown shown;
    ShowAndRead(
        shown, QString(), QStringLiteral("fallback"), file, QString(), QString(), mdOK, "btnOk");
    EXPECT_EQ(shown.text, QStringLiteral("Hello <b>world</b>")) << "RTF read, other markup plain";

    TShown missing;
    // The same fallback text was passed for the existing file above, where the file's contents
    // took its place.
    ShowAndRead(missing, QString(), QStringLiteral("fallback"),
        dir.filePath(QStringLiteral("gone.txt")), QString(), QString(), mdOK, "btnOk");
    EXPECT_EQ(missing.text, QStringLiteral("fallback"));
}

TEST(MemoDlg, RichTextFilesAreShownFormatted)
{
    QTemporaryDir dir;
    // The extension in capitals must be recognised as RTF too, and the name contains a space.
    const QString file = dir.filePath(QStringLiteral("read me.RTF"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // \cf1 picks entry 1 of the colour table, the red one; entry 0 before the first semicolon is
    // the default colour. \par becomes the line break.
    f.write(R"({\rtf1{\colortbl;\red255\green0\blue0;}Plain {\b bold} {\cf1 red}\par next})");
    f.close();

    TfrmMemoDlg dialog;
    ASSERT_TRUE(dialog.LoadMessageFromFile(file));
    EXPECT_EQ(dialog.MessageText(), QStringLiteral("Plain bold red\nnext"));
    auto* box = dialog.findChild<QTextEdit*>();
    ASSERT_NE(box, nullptr);
    QTextCursor cursor(box->document());
    // A text cursor reports the format of the character before it. In "Plain bold red" position 7
    // follows the b of bold, and position 12 follows the r of red.
    cursor.setPosition(7);
    EXPECT_TRUE(cursor.charFormat().font().bold());
    cursor.setPosition(12);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(255, 0, 0));
    // A missing file is reported by the return value, not by an exception.
    EXPECT_FALSE(dialog.LoadMessageFromFile(dir.filePath(QStringLiteral("gone.rtf"))));
}

TEST(MemoDlg, EscapeAndCloseBox)
{
    TfrmMemoDlg form;
    form.SetButtons(mdOKCancel);
    // Closing the window without pressing a button must count as Cancel.
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& d) { d.close(); }));
    EXPECT_EQ(ExecDialog(form), mrCancel);
}

TEST(MemoDlg, ButtonRowPositionsBothDirections)
{
    for (const bool rtl : { false, true }) {
        TfrmMemoDlg form;
        if (rtl)
            form.setLayoutDirection(Qt::RightToLeft);
        form.resize(600, 340);
        form.SetButtons(mdOKCancel);
        auto* ok = form.findChild<QPushButton*>(QStringLiteral("btnOk"));
        auto* cancel = form.findChild<QPushButton*>(QStringLiteral("btnCancel"));
        const int step = ScaleToDpi(85);
        // Half the width of the row: two steps of 85 less the gap of 10 after the last button, 160
        // in all. At 96 dots per inch h is 80 and step is 85.
        const int h = ScaleToDpi(2 * 85 - 10) / 2;
        if (rtl) {
            // The form is 600 wide, so its middle is 300. At 96 dots per inch OK stands at 295 and
            // Cancel at 210; left to right they stand at 220 and 305.
            EXPECT_EQ(ok->x(), 300 + h - step);
            EXPECT_EQ(cancel->x(), 300 + h - 2 * step);
        } else {
            EXPECT_EQ(ok->x(), 300 - h);
            EXPECT_EQ(cancel->x(), 300 - h + step);
        }
        EXPECT_EQ(ok->width(), ScaleToDpi(75));
    }
}
