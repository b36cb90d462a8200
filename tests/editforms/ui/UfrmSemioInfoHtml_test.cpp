/*
 * Plays a user in the HTML text item dialog and checks what it shows and gives back. Run makes a
 * new dialog, loads it through ITextEditor and executes it with a script in the user's place; the
 * dialog stays in FDialog, so a test can read the result after OK. Two tests measure the visible
 * ink in the editor, to see that words stand out from the background it shows them on, while the
 * saved item keeps its own colours. The last test needs no dialog and checks how the inside of a
 * body is cut out of a document.
 */
#include "source/editforms/ui/UfrmSemioInfoHtml.h"

#include "EditFormsTestSupport.h"
#include "TextEditorInk.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace {

class HtmlDialogTest : public ItemDialogTest
{
protected:
    bool Run(const QString& text, const QString& textEx, const std::function<void(QDialog&)>& act)
    {
        // This destroys the dialog of an earlier run, so whatever a test still needs from that one
        // has to be copied out before it calls Run again.
        FDialog = CreateHtmlTextItemDialog(nullptr);
        ITextEditor& editor = *FDialog;
        TFontData font;
        // A named font and size, so that the ink measured by the later tests depends less on the
        // platform's default font.
        font.Name = QStringLiteral("DejaVu Sans");
        font.Size = 12;
        editor.SetFont(font);
        editor.SetSemioTexts(text, textEx);
        editor.SetSemioTitle(QStringLiteral("Page"));
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) { act(d); }));
        return editor.Execute();
    }
    static QTextEdit& Editor(QDialog& d) { return *d.findChild<QTextEdit*>("Editor"); }
    static void Ok(QDialog& d) { d.findChild<QPushButton*>("btnOk")->click(); }
    std::unique_ptr<TfrmSemioInfoHtml> FDialog;
};

TEST_F(HtmlDialogTest, ANewItemOpensWithOneEmptyParagraph)
{
    // Two kinds of empty item: the code followed by the empty HTML text, and further down the bare
    // code. Both have to open as a single block.
    ASSERT_TRUE(Run(QStringLiteral("1000000200") + GetEmptyHtmlText(), QString(), [](QDialog& d) {
        EXPECT_EQ(Editor(d).document()->blockCount(), 1);
        EXPECT_TRUE(Editor(d).toPlainText().trimmed().isEmpty());
        Ok(d);
    }));
    ASSERT_TRUE(Run(QStringLiteral("1000000200"), QString(), [](QDialog& d) {
        EXPECT_EQ(Editor(d).document()->blockCount(), 1);
        Ok(d);
    }));
}

TEST_F(HtmlDialogTest, TheTextIsTheInnerHtmlAndTheAlignmentCodeSurvives)
{
    // The third digit of the code is 2 where the other tests have 0, so a dialog that wrote a
    // default code instead of keeping the item's would fail the comparison of the first ten
    // characters.
    const QString text = QStringLiteral("1020000200<p>Hello <b>world</b></p>");
    ASSERT_TRUE(Run(text, QString(), [](QDialog& d) {
        EXPECT_EQ(Editor(d).toPlainText(), QStringLiteral("Hello world"));
        // textCursor() returns a copy, so the move counts only once the cursor is set back.
        // Without it the "!" would go in front of "Hello".
        QTextCursor cursor = Editor(d).textCursor();
        cursor.movePosition(QTextCursor::End);
        Editor(d).setTextCursor(cursor);
        Editor(d).insertPlainText(QStringLiteral("!"));
        d.findChild<QToolButton*>("btnAlignRight")->click();
        Ok(d);
    }));
    const QString built = FDialog->GetSemioText();
    EXPECT_EQ(built.left(10), text.left(10));
    const QString html = TSemioSheetItem::SemioTextGetText(built);
    EXPECT_FALSE(html.contains(QStringLiteral("<body"), Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QStringLiteral("<html"), Qt::CaseInsensitive));
    // Qt writes the markup in its own way, so the stored HTML is read back and compared by its
    // text and paragraph format, not character by character.
    QTextDocument read;
    read.setHtml(html);
    EXPECT_EQ(read.toPlainText(), QStringLiteral("Hello world!"));
    // The alignment is a set of flags that may hold a vertical part too, hence the bitwise test.
    EXPECT_TRUE(read.begin().blockFormat().alignment() & Qt::AlignRight);
    ASSERT_FALSE(Rendered.empty());
    EXPECT_EQ(Rendered.back().Nr, SEMIONR_HTML);
}

TEST_F(HtmlDialogTest, TheEditorTakesTheItemsMarginAndBackground)
{
    TExtraInfoEx ex;
    ex.SetBackgroundColor32(Color32(0xC0, 0xE0, 0xF0));
    QString text = QStringLiteral("1000000200<p>x</p>");
    TSemioSheetItem::SemioTextSetBackground(text, pcSelectedColor);
    QString textEx = ex.GetAsString();
    TSemioSheetItem::SemioSetBorderInfo(text, textEx, 4, 0, {}, clBlack32);
    QString sheetBefore;
    QColor page;
    ASSERT_TRUE(Run(text, textEx, [&](QDialog& d) {
        auto* border = d.findChild<QCheckBox*>("chkBorder");
        // The box is brought to unchecked however it opened, so the first sheet is read without a
        // border and the next click surely turns it on. The margin then has to go from 0 to 4 on
        // each side.
        if (border->isChecked())
            border->click();
        sheetBefore = FDialog->StyleSheet();
        border->click();
        page = Editor(d).palette().color(QPalette::Base);
        Ok(d);
    }));
    EXPECT_TRUE(sheetBefore.contains(QStringLiteral("margin: 0 0 0 0")))
        << sheetBefore.toStdString();
    EXPECT_TRUE(FDialog->StyleSheet().contains(QStringLiteral("margin: 4 4 4 4")))
        << FDialog->StyleSheet().toStdString();
    // Black words read on the item's light blue: the editor shows them there.
    EXPECT_EQ(page.name().toStdString(), "#c0e0f0");
}

// Every colour of words shows on a background it can be read on, whatever the item's fill:
// pale words (white, cream, yellow) that vanish on the item's white, black words on a black
// fill. Opened and closed with OK without a change, the item is given back as it came.
TEST_F(HtmlDialogTest, EveryTextColourShowsOnABackgroundItCanBeReadOn)
{
    struct TColourCase
    {
        const char* Name;
        QColor Color; // invalid: words without a colour of their own (printed black)
    };
    const TColourCase words[] = { { "white", QColor(Qt::white) },
        { "cream", QColor(0xFF, 0xFB, 0xF0) }, { "yellow", QColor(Qt::yellow) },
        { "black", QColor(Qt::black) }, { "no colour", QColor() } };
    // The same colours as for the words, so pairs such as white on white or black on black come
    // up: five by five makes 25 runs of the dialog.
    const TColourCase fills[] = { { "no fill", QColor() }, { "white", QColor(Qt::white) },
        { "cream", QColor(0xFF, 0xFB, 0xF0) }, { "yellow", QColor(Qt::yellow) },
        { "black", QColor(Qt::black) } };
    for (const TColourCase& word : words)
        for (const TColourCase& fill : fills) {
            SCOPED_TRACE(std::string(word.Name) + " words, item " + fill.Name);
            const QString span = word.Color.isValid()
                ? QStringLiteral("<span style=\"color:%1\">Snow day</span>").arg(word.Color.name())
                : QStringLiteral("Snow day");
            QString text = QStringLiteral("1000000200<p style=\"font-size:24px\">%1</p>").arg(span);
            QString textEx;
            // A fill goes into both texts, as a code in text and as the colour itself in textEx.
            // Without one, textEx stays empty.
            if (fill.Color.isValid())
                TSemioSheetItem::SemioTextSetBackground(text, textEx, pcSelectedColor,
                    Color32(fill.Color.red(), fill.Color.green(), fill.Color.blue()));
            ASSERT_TRUE(Run(text, textEx, [&](QDialog& d) {
                // The editor may show another background than the item's fill, so a failure names
                // the one it really used.
                EXPECT_GT(VisibleInk(Editor(d)), 100)
                    << "on " << Editor(d).palette().color(QPalette::Base).name().toStdString();
                Ok(d);
            }));
            // Whole strings are compared, so neither a background chosen only for reading nor a
            // colour added to plain words can slip into the saved item.
            EXPECT_EQ(FDialog->GetSemioText().toStdString(), text.toStdString());
            EXPECT_EQ(FDialog->GetSemioTextEx().toStdString(), textEx.toStdString());
        }
}

// Words typed into a new item and made white or cream in the colour box stay in sight while
// the dialog is open and when it is opened again; the item holds the chosen colour.
TEST_F(HtmlDialogTest, WordsMadePaleInTheColourBoxStayInSight)
{
    for (const TColor32 chosen : { Color32(0xFF, 0xFF, 0xFF), Color32(0xFF, 0xFB, 0xF0) }) {
        SCOPED_TRACE(QColor(ToQColor(chosen)).name().toStdString());
        ASSERT_TRUE(Run(QStringLiteral("1000000200"), QString(), [&](QDialog& d) {
            QTextEdit& editor = Editor(d);
            editor.insertPlainText(QStringLiteral("Snow day"));
            editor.selectAll();
            auto* color = d.findChild<QComboBox*>("cmbColor");
            color->setCurrentIndex(TColorBoxColors::IndexOfColor(*color, chosen));
            // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so the
            // signal is sent by hand.
            Q_EMIT color->activated(color->currentIndex());
            // Selected words are painted in the highlight colours. With the selection gone, the
            // ink measured is that of the chosen colour on the editor's background.
            QTextCursor end = editor.textCursor();
            end.clearSelection();
            editor.setTextCursor(end);
            EXPECT_GT(VisibleInk(editor), 20);
            Ok(d);
        }));
        // Taken now because the second Run replaces the dialog.
        const QString saved = FDialog->GetSemioText();
        EXPECT_TRUE(saved.contains(QColor(ToQColor(chosen)).name(), Qt::CaseInsensitive))
            << saved.toStdString();
        ASSERT_TRUE(Run(saved, FDialog->GetSemioTextEx(), [&](QDialog& d) {
            EXPECT_EQ(Editor(d).toPlainText().trimmed(), QStringLiteral("Snow day"));
            EXPECT_GT(VisibleInk(Editor(d)), 20);
            Ok(d);
        }));
        // Saving again without a change gives the same string, so an item does not drift each time
        // it is opened and accepted.
        EXPECT_EQ(FDialog->GetSemioText(), saved);
    }
}

TEST_F(HtmlDialogTest, BodyInnerHtmlOfDocuments)
{
    // The second case covers upper-case tags, an attribute on the body and line breaks at its
    // edges, which are dropped. The last two give back what there is: the whole text when it has
    // no body, and everything up to the end when the body is not closed.
    struct TCase
    {
        const char* Html;
        const char* Inner;
    } const cases[] = {
        { "<html><body><p>a</p></body></html>", "<p>a</p>" },
        { "<HTML><BODY style=\"x\">\n<p>b</p>\n</BODY></HTML>", "<p>b</p>" },
        { "<p>no body</p>", "<p>no body</p>" },
        { "<body><p>unclosed", "<p>unclosed" },
    };
    for (const TCase& c : cases)
        EXPECT_EQ(BodyInnerHtml(QString::fromLatin1(c.Html)), QString::fromLatin1(c.Inner))
            << c.Html;
}

} // namespace
