// The editor's Properties reaches the dialog of each item kind through one table.

#include "source/editforms/ui/UItemDialogs.h"

#include "source/editforms/ui/UfrmSemioInfoClock.h"

#include "EditFormsTestSupport.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/USemioSheetItem.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include <optional>

namespace {

// Adds nothing to the base, but gives these tests a suite name of their own and a common parent
// for the parameterised ones.
class ItemDialogsTest : public ItemDialogTest
{
};

struct TKindCase
{
    const char* Name;
    int Nr;
    const char* Dialog; // object name of the dialog shown; nullptr for none
};

// Each test on this fixture runs once per entry of the Kinds list below, with the settings and
// services of ItemDialogTest set up anew each time.
class ItemDialogKindTest : public ItemDialogsTest, public ::testing::WithParamInterface<TKindCase>
{
};

} // namespace

TEST_P(ItemDialogKindTest, EveryKindOpensItsOwnDialogAndCancelChangesNothing)
{
    const TKindCase& c = GetParam();
    EXPECT_EQ(HasItemDialog(c.Nr), c.Dialog != nullptr);
    QStringList shown;
    // While runner is in scope, a dialog that is executed goes to this function instead of waiting
    // for a user. It notes the name and cancels.
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        shown << dialog.objectName();
        dialog.reject();
    }));
    TItemDialogValues values;
    values.Nr = c.Nr;
    values.Title = QStringLiteral("title");
    values.ExtraInfo = QStringLiteral("1000000200");
    // False both for a cancelled dialog and for a kind that has none; the count of shown dialogs
    // below tells the two apart.
    EXPECT_FALSE(ExecuteItemDialog(nullptr, values));
    // This must be an ASSERT: shown[0] on an empty list would be out of range.
    ASSERT_EQ(shown.size(), c.Dialog ? 1 : 0);
    if (c.Dialog) {
        EXPECT_EQ(shown[0], QString::fromLatin1(c.Dialog));
    }
    EXPECT_EQ(values.Title, QStringLiteral("title"));
    EXPECT_EQ(values.ExtraInfo, QStringLiteral("1000000200"));
}

// The same list feeds both parameterised tests. The last argument turns Name into part of the
// test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ItemDialogKindTest,
    ::testing::Values(TKindCase { "Semio", 17, "frmSemioInfo" },
        TKindCase { "Text", SEMIONR_TEXT, "frmRichEditor" },
        TKindCase { "Html", SEMIONR_HTML, "frmSemioInfoHtml" },
        TKindCase { "Emoji", SEMIONR_EMOJI, "frmSemioInfoEmoji" },
        TKindCase { "QRCode", SEMIONR_QRCODE, "frmSemioInfoQRCode" },
        TKindCase { "Textbar", SEMIONR_TEXTBAR, "frmSemioInfoTextbar" },
        TKindCase { "Photo", SEMIONR_PHOTO, "frmSemioInfoPhoto" },
        TKindCase { "Clock", SEMIONR_CLOCK, "frmSemioInfoClock" },
        TKindCase { "TimeTimer", SEMIONR_TIMETIMER, "frmSemioInfoTimeTimer" },
        TKindCase { "Space", SEMIONR_SPACE, nullptr }),
    [](const auto& kind) { return std::string(kind.param.Name); });

TEST_F(ItemDialogsTest, ARegisteredDialogReplacesTheKindsDialogAndAnEmptyOneRemovesIt)
{
    // No dialog is run in this test: the registered function edits the values itself, and its
    // result becomes that of ExecuteItemDialog.
    RegisterItemDialog(SEMIONR_CLOCK, [](QWidget*, TItemDialogValues& values) {
        values.ExtraInfo = QStringLiteral("clock edited");
        return true;
    });
    TItemDialogValues values;
    values.Nr = SEMIONR_CLOCK;
    EXPECT_TRUE(ExecuteItemDialog(nullptr, values));
    EXPECT_EQ(values.ExtraInfo, QStringLiteral("clock edited"));
    RegisterItemDialog(SEMIONR_CLOCK, {});
    EXPECT_FALSE(HasItemDialog(SEMIONR_CLOCK));
    // The table outlives this test, so the clock's own dialog is put back; otherwise later tests
    // in the same process would find no dialog for this kind.
    RegisterItemDialog(SEMIONR_CLOCK, ExecuteClockItemDialog);
}

// Every item dialog shows the border the item prints with (a frame for the "border" codes,
// with or without a white background), and OK without a change gives the item back as it was,
// with and without a background colour.
TEST_P(ItemDialogKindTest, TheBorderBoxShowsThePrintedFrameAndOkChangesNothing)
{
    const TKindCase& c = GetParam();
    if (!c.Dialog)
        GTEST_SKIP() << "no dialog: the editor offers no Properties for it";
    // Runs the dialog on the values, which it changes in place, and presses OK. An empty framed
    // means there is no expectation yet for the border box, and a dialog without such a box is not
    // checked for it.
    const auto run = [&](TItemDialogValues& values, std::optional<bool> framed) {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            auto* border = dialog.findChild<QCheckBox*>(QStringLiteral("chkBorder"));
            if (framed && border) {
                EXPECT_EQ(border->isChecked(), *framed) << "the box shows the printed frame";
            }
            dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        }));
        return ExecuteItemDialog(nullptr, values);
    };
    // The item as its dialog makes it.
    TItemDialogValues made;
    made.Nr = c.Nr;
    made.Title = QStringLiteral("title");
    made.ExtraInfo = SemioCodeDefault;
    // The first OK lets the dialog write the item in its own form. The cases below start from that
    // result, so a difference found there comes from the border or background and not from filling
    // in a bare item.
    ASSERT_TRUE(run(made, std::nullopt));

    struct TBorderCase
    {
        TSemioItemBorder Code;
        bool Framed;
    };
    const TBorderCase borders[] = { { pbNone, false }, { pbBorder, true },
        { pbWhiteBackground, false }, { pbWhiteBackgroundBorder, true } };
    // Two backgrounds by four border codes make eight items for each kind, and each is run twice.
    const std::optional<TColor32> backgrounds[] = { std::nullopt, Color32(0x20, 0x40, 0xA0) };
    for (const std::optional<TColor32>& background : backgrounds)
        for (const TBorderCase& border : borders) {
            SCOPED_TRACE(testing::Message()
                << "code " << int(border.Code) << " background " << background.has_value());
            TItemDialogValues values;
            values.Nr = c.Nr;
            values.Title = made.Title;
            values.ExtraInfo = made.ExtraInfo;
            values.ExtraInfoEx = made.ExtraInfoEx;
            TSemioSheetItem::SemioTextSetBorder(values.ExtraInfo, border.Code);
            // A background can touch both texts, so both are passed and both are compared later.
            if (background)
                TSemioSheetItem::SemioTextSetBackground(
                    values.ExtraInfo, values.ExtraInfoEx, pcSelectedColor, *background);
            // Copied after the border and colour are set and before the dialog runs, because run
            // overwrites values.
            const QString extraInfo = values.ExtraInfo;
            const QString extraInfoEx = values.ExtraInfoEx;
            ASSERT_TRUE(run(values, border.Framed));
            EXPECT_EQ(values.ExtraInfo.toStdString(), extraInfo.toStdString());
            EXPECT_EQ(values.ExtraInfoEx.toStdString(), extraInfoEx.toStdString());
            EXPECT_EQ(values.Title, made.Title);
            // A second OK, on what the first gave back, gives the same.
            ASSERT_TRUE(run(values, border.Framed));
            EXPECT_EQ(values.ExtraInfo.toStdString(), extraInfo.toStdString());
        }
}
