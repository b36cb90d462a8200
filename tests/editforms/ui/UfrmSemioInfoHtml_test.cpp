#include "source/editforms/ui/UfrmSemioInfoHtml.h"

#include "EditFormsTestSupport.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/output/UUtilsSemio.h"

#include <QCheckBox>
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
        FDialog = CreateHtmlTextItemDialog(nullptr);
        ITextEditor& editor = *FDialog;
        TFontData font;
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
    const QString text = QStringLiteral("1020000200<p>Hello <b>world</b></p>");
    ASSERT_TRUE(Run(text, QString(), [](QDialog& d) {
        EXPECT_EQ(Editor(d).toPlainText(), QStringLiteral("Hello world"));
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
    QTextDocument read;
    read.setHtml(html);
    EXPECT_EQ(read.toPlainText(), QStringLiteral("Hello world!"));
    EXPECT_TRUE(read.begin().blockFormat().alignment() & Qt::AlignRight);
    ASSERT_FALSE(Rendered.empty());
    EXPECT_EQ(Rendered.back().Nr, SEMIONR_HTML);
}

TEST_F(HtmlDialogTest, TheEditorTakesTheItemsMarginAndBackground)
{
    TExtraInfoEx ex;
    ex.SetBackgroundColor32(Color32(0x20, 0x40, 0x60));
    QString text = QStringLiteral("1000000200<p>x</p>");
    TSemioSheetItem::SemioTextSetBackground(text, pcSelectedColor);
    QString textEx = ex.GetAsString();
    TSemioSheetItem::SemioSetBorderInfo(text, textEx, 4, 0, {}, clBlack32);
    QString sheetBefore;
    ASSERT_TRUE(Run(text, textEx, [&](QDialog& d) {
        auto* border = d.findChild<QCheckBox*>("chkBorder");
        if (border->isChecked())
            border->click();
        sheetBefore = FDialog->StyleSheet();
        border->click();
        Ok(d);
    }));
    EXPECT_TRUE(sheetBefore.contains(QStringLiteral("margin: 0 0 0 0")))
        << sheetBefore.toStdString();
    EXPECT_TRUE(FDialog->StyleSheet().contains(QStringLiteral("margin: 4 4 4 4")))
        << FDialog->StyleSheet().toStdString();
    EXPECT_TRUE(FDialog->StyleSheet().contains(QStringLiteral("#204060")));
}

TEST_F(HtmlDialogTest, BodyInnerHtmlOfDocuments)
{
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
