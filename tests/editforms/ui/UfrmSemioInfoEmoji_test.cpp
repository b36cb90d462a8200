/*
 * Plays the user in the emoji item dialog: a scripted runner answers each modal dialog, and the
 * checks look at the texts and title handed back. The fixture loads an emoji set from a temporary
 * folder and forgets the last choice before and after a test, since both live outside the dialog
 * and would carry over. Run scripts two dialogs at once, because the select button opens the
 * picker while the item dialog is still running. The later tests rest on the remembered choice: OK
 * updates it, Cancel leaves it, and a new item starts from it while an existing one does not.
 */
#include "source/editforms/ui/UfrmSemioInfoEmoji.h"

#include "EditFormsTestSupport.h"
#include "tests/editforms/EmojiFixture.h"

#include "source/editforms/ui/UItemDialogs.h"
#include "source/editforms/ui/UfrmEmojiPicker.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UExtraInfoEx.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class EmojiDialogTest : public ItemDialogTest
{
protected:
    void SetUp() override
    {
        ItemDialogTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without the
        // folder the emoji set is written to; TearDown still runs.
        ASSERT_TRUE(FDir.isValid());
        EmojiOneInstance().Read(WriteEmojiFixture(FDir, DefaultEmojiFixture()));
        ForgetLastEmojiChoice();
    }
    void TearDown() override
    {
        ForgetLastEmojiChoice();
        EmojiOneInstance().Read(QString());
        ItemDialogTest::TearDown();
    }
    // Runs the dialog as the sheet editor does; the picker, when it opens, picks pick.
    bool Run(QString& text, QString& textEx, QString& title,
        const std::function<void(QDialog&)>& act, const QString& pick = QString())
    {
        // The runner also gets the picker that act opens, so the lambda tells the two dialogs
        // apart by type. Capturing by reference works because the call below returns only after
        // the dialog has closed.
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            if (auto* picker = dynamic_cast<TfrmEmojiPicker*>(&d)) {
                // Read before SetEmoji replaces it, so this is the emoji the item dialog handed to
                // the picker.
                PickerOpenedOn = picker->Emoji();
                picker->SetEmoji(pick);
                picker->accept();
                return;
            }
            act(d);
        }));
        return ExecuteEmojiItemDialog(nullptr, text, textEx, title);
    }
    static void Ok(QDialog& d) { d.findChild<QPushButton*>("btnOk")->click(); }

    QTemporaryDir FDir;
    QString PickerOpenedOn;
};

// Lets the item's own setter write the short name into a bare ten-character code, so the tests
// need not spell out the text format.
QString EmojiText(const QString& shortName)
{
    QString text = QStringLiteral("1000000200");
    TSemioSheetItem::SemioTextSetEmoji(text, shortName);
    return text;
}

TEST_F(EmojiDialogTest, OkWithoutAChangeGivesEverythingBack)
{
    TExtraInfoEx ex;
    ex.SetSemioAction_OpenSemioSheetTitle(QStringLiteral("Next"));
    // Kept apart because Run writes its result into text; without the copy there would be nothing
    // to compare with.
    const QString original = EmojiText(QStringLiteral(":bread:"));
    QString text = original;
    QString textEx = ex.GetAsString();
    QString title = QStringLiteral("Lunch");
    ASSERT_TRUE(Run(text, textEx, title, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Emoji"));
        Ok(d);
    }));
    EXPECT_EQ(text, original);
    EXPECT_EQ(textEx, ex.GetAsString());
    EXPECT_EQ(title, QStringLiteral("Lunch"));
    ASSERT_FALSE(Rendered.empty());
    EXPECT_EQ(Rendered.back().Nr, SEMIONR_EMOJI);
    EXPECT_EQ(TSemioSheetItem::SemioTextGetEmoji(Rendered.back().Text), QStringLiteral(":bread:"));
}

TEST_F(EmojiDialogTest, SelectEmojiRunsThePickerOnTheItemsEmoji)
{
    QString text = EmojiText(QStringLiteral(":bread:"));
    QString textEx;
    QString title = QStringLiteral("x");
    ASSERT_TRUE(Run(
        text, textEx, title,
        [](QDialog& d) {
            // The picker runs and closes inside this click, so the dialog already has the new
            // emoji when OK is clicked.
            d.findChild<QPushButton*>("btnSelectEmoji")->click();
            Ok(d);
        },
        QStringLiteral(":red_heart:")));
    EXPECT_EQ(PickerOpenedOn, QStringLiteral(":bread:"));
    EXPECT_EQ(TSemioSheetItem::SemioTextGetEmoji(text), QStringLiteral(":red_heart:"));
    EXPECT_EQ(
        TSemioSheetItem::SemioTextGetEmoji(Rendered.back().Text), QStringLiteral(":red_heart:"));
}

TEST_F(EmojiDialogTest, ANoneBackgroundStoresNoneAndTransparentWhite)
{
    QString text = EmojiText(QStringLiteral(":bread:"));
    // Navy first, so that a dialog leaving the background alone would fail the check for pcNone.
    TSemioSheetItem::SemioTextSetBackground(text, pcNavy);
    QString textEx;
    QString title;
    ASSERT_TRUE(Run(text, textEx, title, [](QDialog& d) {
        Choose(d, "hddBackground", "id", "none");
        Ok(d);
    }));
    // None is stored in two places, as a code in the text and as a colour in the extra text. Black
    // is the fallback for the second, so a missing entry would not pass for transparent white.
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBackground(text), pcNone);
    EXPECT_EQ(
        CreateExtraInfoEx(textEx)->GetBackgroundColor32(clBlack32), Color32FromRaw(0x00FFFEFF));
}

TEST_F(EmojiDialogTest, ANewItemStartsFromTheLastEmojiAndTitle)
{
    // The first new item of the run.
    QString text = EmojiText(LastChosenEmoji());
    QString textEx;
    QString title = LastEmojiTitle();
    EXPECT_EQ(LastChosenEmoji(), QStringLiteral(":slight_smile:"));
    EXPECT_EQ(title, QStringLiteral("Description"));
    ASSERT_TRUE(Run(
        text, textEx, title,
        [](QDialog& d) {
            d.findChild<QPushButton*>("btnSelectEmoji")->click();
            d.findChild<QLineEdit*>("edtTitle")->setText(QStringLiteral("Bread time"));
            Ok(d);
        },
        QStringLiteral(":bread:")));
    EXPECT_EQ(LastChosenEmoji(), QStringLiteral(":bread:"));
    EXPECT_EQ(LastEmojiTitle(), QStringLiteral("Bread time"));
    // Cancel does not change them.
    QString other = EmojiText(QStringLiteral(":red_heart:"));
    // Emoji and title both differ from the remembered ones, so a Cancel that stored either would
    // show.
    QString otherTitle = QStringLiteral("Heart");
    EXPECT_FALSE(Run(other, textEx, otherTitle,
        [](QDialog& d) { d.findChild<QPushButton*>("btnCancel")->click(); }));
    EXPECT_EQ(LastChosenEmoji(), QStringLiteral(":bread:"));
    EXPECT_EQ(LastEmojiTitle(), QStringLiteral("Bread time"));
}

// The sheet editor inserts a new emoji item through the item dialogs with starting values of
// its own; the dialog opens with the emoji and title the user chose last instead, the first
// new item of a run with ":slight_smile:" and "Description". An existing item opens as it is.
TEST_F(EmojiDialogTest, TheEditorsNewItemOpensWithTheLastChoice)
{
    // What the dialog showed on opening, before the script changed it.
    struct TOpened
    {
        QString Emoji;
        QString Title;
    };
    // One whole edit: notes what the dialog opens with, then picks pick, types newTitle and
    // accepts. Its checks are EXPECT ones because the ASSERT macros return without a value, which
    // a lambda returning TOpened cannot do.
    const auto edit = [&](bool newItem, const QString& emoji, const QString& title,
                          const QString& pick, const QString& newTitle) {
        TItemDialogValues values;
        values.Nr = SEMIONR_EMOJI;
        values.Title = title;
        values.ExtraInfo = EmojiText(emoji);
        TOpened opened;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            if (auto* picker = dynamic_cast<TfrmEmojiPicker*>(&d)) {
                picker->SetEmoji(pick);
                picker->accept();
                return;
            }
            opened.Emoji = static_cast<TfrmSemioInfoEmoji&>(d).Emoji();
            opened.Title = d.findChild<QLineEdit*>("edtTitle")->text();
            d.findChild<QPushButton*>("btnSelectEmoji")->click();
            d.findChild<QLineEdit*>("edtTitle")->setText(newTitle);
            Ok(d);
        }));
        EXPECT_TRUE(
            newItem ? ExecuteNewItemDialog(nullptr, values) : ExecuteItemDialog(nullptr, values));
        EXPECT_EQ(TSemioSheetItem::SemioTextGetEmoji(values.ExtraInfo), pick);
        EXPECT_EQ(values.Title, newTitle);
        return opened;
    };
    // What the editor starts a new emoji item from.
    const QString editorEmoji = QStringLiteral(":slight_smile:");
    // Differs from the expected "Description", so the first edit already shows that the editor's
    // title is replaced. The editor's emoji equals the default, so for the emoji only the second
    // edit can show it.
    const QString editorTitle = QStringLiteral("Title");

    const TOpened first = edit(
        true, editorEmoji, editorTitle, QStringLiteral(":bread:"), QStringLiteral("Bread time"));
    EXPECT_EQ(first.Emoji, QStringLiteral(":slight_smile:"));
    EXPECT_EQ(first.Title, QStringLiteral("Description"));

    const TOpened second = edit(
        true, editorEmoji, editorTitle, QStringLiteral(":red_heart:"), QStringLiteral("Love"));
    EXPECT_EQ(second.Emoji, QStringLiteral(":bread:"));
    EXPECT_EQ(second.Title, QStringLiteral("Bread time"));

    // By now ":red_heart:" and "Love" are remembered, so the item's own values cannot be mistaken
    // for the last choice.
    const TOpened existing = edit(false, QStringLiteral(":green_heart:"), QStringLiteral("Green"),
        QStringLiteral(":bread:"), QStringLiteral("Bread"));
    EXPECT_EQ(existing.Emoji, QStringLiteral(":green_heart:"));
    EXPECT_EQ(existing.Title, QStringLiteral("Green"));
}

} // namespace
