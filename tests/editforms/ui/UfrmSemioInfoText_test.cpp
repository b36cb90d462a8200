/*
 * Drives the text item dialog through the ITextEditor interface and checks the codes, text, title,
 * font and preview drawings that result. The fixture loads the dialog, runs it with a scripted
 * user and keeps it in FDialog, so tests read the outcome from its getters after Run has returned.
 * An item text is ten code digits followed by the visible text: "1000000200Old" shows "Old".
 * Preview drawings are collected in Rendered, whose last entry is the newest.
 */
#include "source/editforms/ui/UfrmSemioInfoText.h"

#include "EditFormsTestSupport.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UExtraInfoEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class TextDialogTest : public ItemDialogTest
{
protected:
    // Loads the dialog as the sheet editor does and plays the user.
    bool Run(const QString& text, const QString& textEx, const std::function<void(QDialog&)>& act)
    {
        // Each Run replaces the dialog, so the getters speak of the latest run only.
        FDialog = std::make_unique<TfrmSemioInfoText>();
        ITextEditor& editor = *FDialog;
        TFontData font;
        font.Name = QStringLiteral("Arial");
        font.Size = 12;
        editor.SetFont(font);
        editor.SetSemioTexts(text, textEx);
        editor.SetSemioTitle(QStringLiteral("Greeting"));
        editor.SetUpdating();
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            // The font dialog opened from the text dialog is answered here with a fixed choice,
            // which EditsReachTheCodesTextAndFont expects back. Returning early keeps the test's
            // script from running a second time on the wrong dialog.
            if (auto* fonts = qobject_cast<QFontDialog*>(&d)) {
                QFont chosen(QStringLiteral("DejaVu Sans"), 20);
                fonts->setCurrentFont(chosen);
                fonts->accept();
                return;
            }
            act(d);
        }));
        return editor.Execute();
    }

    static void Ok(QDialog& d) { d.findChild<QPushButton*>("btnOk")->click(); }

    std::unique_ptr<TfrmSemioInfoText> FDialog;
};

} // namespace

TEST_F(TextDialogTest, OkWithoutAChangeGivesEverythingBack)
{
    TExtraInfoEx ex;
    ex.SetSemioAction_OpenSemioSheetTitle(QStringLiteral("Next"));
    // The digits differ from the "1000000200" used elsewhere, so a code reset to those values
    // would show up in the comparison.
    const QString text = QStringLiteral("2030100200Hello\nworld");
    bool actionsShown = true;
    ASSERT_TRUE(Run(text, ex.GetAsString(), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Text Semio"));
        EXPECT_EQ(
            d.findChild<QPlainTextEdit*>("mmoText")->toPlainText(), QStringLiteral("Hello\nworld"));
        // Has to be read while the dialog is shown: once it is closed its children count as
        // invisible and the check would prove nothing.
        actionsShown = d.findChild<QPushButton*>("btnActions")->isVisible();
        Ok(d);
    }));
    EXPECT_FALSE(actionsShown);
    EXPECT_EQ(FDialog->GetSemioText(), text);
    EXPECT_EQ(FDialog->GetSemioTextEx(), ex.GetAsString());
    EXPECT_EQ(FDialog->GetSemioTitle(), QStringLiteral("Greeting"));
    EXPECT_EQ(FDialog->GetFont().Name, QStringLiteral("Arial"));
    // The preview drew the text item with the dialog's font.
    ASSERT_FALSE(Rendered.empty());
    EXPECT_EQ(Rendered.back().Nr, SEMIONR_TEXT);
    EXPECT_EQ(Rendered.back().FontName, QStringLiteral("Arial"));
}

TEST_F(TextDialogTest, EditsReachTheCodesTextAndFont)
{
    ASSERT_TRUE(Run(QStringLiteral("1000000200Old"), QString(), [&](QDialog& d) {
        d.findChild<QPlainTextEdit*>("mmoText")->setPlainText(QStringLiteral("New text"));
        d.findChild<QLineEdit*>("edtTitle")->setText(QStringLiteral("Renamed"));
        auto* alignment = d.findChild<QComboBox*>("cbxAlignment");
        alignment->setCurrentIndex(1); // "Center"
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // script sends it by hand.
        Q_EMIT alignment->activated(1);
        // click() toggles the box, and the item is expected to start with a border, so one click
        // ends at pbNone.
        d.findChild<QCheckBox*>("chkBorder")->click();
        auto* colorize = d.findChild<QComboBox*>("cbxColorize");
        colorize->setCurrentIndex(1); // "Good"
        Choose(d, "hddBackground", "text", "Brand");
        // Opens the font dialog, which the runner in Run accepts with DejaVu Sans at size 20
        // before this call returns.
        d.findChild<QPushButton*>("btnFonts")->click();
        Ok(d);
    }));
    const QString text = FDialog->GetSemioText();
    EXPECT_EQ(TSemioSheetItem::SemioTextGetText(text), QStringLiteral("New text"));
    EXPECT_EQ(TSemioSheetItem::SemioTextGetAlignment(text), taCenter);
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBorder(text), pbNone);
    TColor32 colorize {};
    EXPECT_EQ(TSemioSheetItem::SemioGetColorize(text, FDialog->GetSemioTextEx(), colorize), pcGood);
    // "Brand" is stored as pcSelectedColor, so the code alone does not name the colour. The next
    // check reads the colour itself and passes the second string along for that.
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBackground(text), pcSelectedColor);
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBackgroundColor32(text, FDialog->GetSemioTextEx()),
        Color32(0x12, 0x34, 0x56));
    EXPECT_EQ(FDialog->GetSemioTitle(), QStringLiteral("Renamed"));
    EXPECT_EQ(FDialog->GetFont().Name, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(FDialog->GetFont().Size, 20);
}

TEST_F(TextDialogTest, NamedBackgroundAndForeignColouriseCodes)
{
    // A colourise code other than none, good and wrong shows "None" and becomes none.
    ASSERT_TRUE(Run(QStringLiteral("1100000200x"), QString(), [&](QDialog& d) {
        EXPECT_EQ(d.findChild<QComboBox*>("cbxColorize")->currentIndex(), 0);
        Choose(d, "hddBackground", "text", "Red");
        Ok(d);
    }));
    const QString text = FDialog->GetSemioText();
    TColor32 colorize {};
    EXPECT_EQ(TSemioSheetItem::SemioGetColorize(text, FDialog->GetSemioTextEx(), colorize), pcNone);
    // A background equal to a fixed colour stores that colour's code.
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBackground(text), pcRed);
}

// An item without a background shows "None" in the background box, not the code of the colour
// that stands for none; one with a colour shows that colour.
TEST_F(TextDialogTest, TheBackgroundBoxNamesWhatTheItemHas)
{
    // Returns an empty string when the box or its text element is missing, so the comparisons
    // below fail instead of the test crashing. EXPECT is used because ASSERT cannot return from a
    // lambda that yields a QString.
    const auto faceText = [](QDialog& d) {
        auto* box = d.findChild<THtDropdown*>(QStringLiteral("hddBackground"));
        EXPECT_NE(box, nullptr);
        THtElement* text = box ? box->Document().FindById(QStringLiteral("text")) : nullptr;
        return text ? text->InnerText() : QString();
    };
    QString none;
    QString red;
    ASSERT_TRUE(Run(QStringLiteral("1000000200x"), QString(), [&](QDialog& d) {
        none = faceText(d);
        Ok(d);
    }));
    // Only the fourth digit differs from the run above, and that gives the item its background.
    ASSERT_TRUE(Run(QStringLiteral("1001000200x"), QString(), [&](QDialog& d) {
        red = faceText(d);
        Ok(d);
    }));
    EXPECT_EQ(none, QStringLiteral("None"));
    EXPECT_FALSE(red.isEmpty());
    EXPECT_NE(red, none);
    // The exact comparison already covers the first run, so only the coloured one needs this
    // check.
    EXPECT_FALSE(red.contains(QStringLiteral("FFFEFF"), Qt::CaseInsensitive));
}

// Typing never waits for the preview: keystrokes only restart a pause, after which the preview
// is drawn once with everything typed.
TEST_F(TextDialogTest, TypingDrawsThePreviewOnceWhenItPauses)
{
    // The script only collects values, and the checks follow after the dialog has closed.
    std::size_t rendersBefore = 0;
    std::size_t rendersWhileTyping = 0;
    bool pending = false;
    QString drawn;
    bool drawnByTheTimer = false;
    ASSERT_TRUE(Run(QStringLiteral("1000000200"), QString(), [&](QDialog& d) {
        auto& dialog = dynamic_cast<TfrmSemioInfoText&>(d);
        auto* memo = d.findChild<QPlainTextEdit*>("mmoText");
        rendersBefore = Rendered.size();
        QTest::keyClicks(memo, QStringLiteral("Good morning, class 3B!"));
        rendersWhileTyping = Rendered.size() - rendersBefore;
        pending = dialog.PreviewPending();
        // Draws at once instead of waiting, so this half of the test does not depend on timing.
        dialog.DrawPendingPreview();
        drawn = TSemioSheetItem::SemioTextGetText(Rendered.back().Text);
        dialog.DrawPendingPreview(); // nothing left to draw

        // The pause ends by itself when the event loop runs.
        dialog.SetPreviewPause(0);
        // Counted after the drawing forced above, so only the one for the "?" can raise it.
        const std::size_t before = Rendered.size();
        QTest::keyClicks(memo, QStringLiteral("?"));
        // At most 100 rounds of up to about 5 ms each, roughly half a second, so a timer that
        // never fires fails the test instead of hanging it.
        for (int i = 0; i < 100 && dialog.PreviewPending(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Both parts matter: exactly one new drawing, and one that already contains the last key
        // typed.
        drawnByTheTimer = Rendered.size() == before + 1
            && TSemioSheetItem::SemioTextGetText(Rendered.back().Text).endsWith(u'?');
        Ok(d);
    }));
    EXPECT_GT(rendersBefore, 0u) << "shown with its preview";
    EXPECT_EQ(rendersWhileTyping, 0u);
    EXPECT_TRUE(pending);
    EXPECT_EQ(drawn, QStringLiteral("Good morning, class 3B!"));
    EXPECT_TRUE(drawnByTheTimer);
    EXPECT_EQ(TSemioSheetItem::SemioTextGetText(FDialog->GetSemioText()),
        QStringLiteral("Good morning, class 3B!?"));
}

TEST_F(TextDialogTest, CancelReportsFalse)
{
    EXPECT_FALSE(Run(QStringLiteral("1000000200x"), QString(), [&](QDialog& d) {
        // The edit comes first so that Cancel is tried with a change outstanding. Only the result
        // of Execute is checked, not what the getters return afterwards.
        d.findChild<QPlainTextEdit*>("mmoText")->setPlainText(QStringLiteral("changed"));
        d.findChild<QPushButton*>("btnCancel")->click();
    }));
}
