#include "source/editforms/ui/UfrmSemioInfoEmoji.h"

#include "EditFormsTestSupport.h"
#include "tests/editforms/EmojiFixture.h"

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
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            if (auto* picker = dynamic_cast<TfrmEmojiPicker*>(&d)) {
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
    TSemioSheetItem::SemioTextSetBackground(text, pcNavy);
    QString textEx;
    QString title;
    ASSERT_TRUE(Run(text, textEx, title, [](QDialog& d) {
        Choose(d, "hddBackground", "id", "none");
        Ok(d);
    }));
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
    QString otherTitle = QStringLiteral("Heart");
    EXPECT_FALSE(Run(other, textEx, otherTitle,
        [](QDialog& d) { d.findChild<QPushButton*>("btnCancel")->click(); }));
    EXPECT_EQ(LastChosenEmoji(), QStringLiteral(":bread:"));
    EXPECT_EQ(LastEmojiTitle(), QStringLiteral("Bread time"));
}

} // namespace
