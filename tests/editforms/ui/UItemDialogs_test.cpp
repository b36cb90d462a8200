// The editor's Properties reaches the dialog of each item kind through one table.

#include "source/editforms/ui/UItemDialogs.h"

#include "source/editforms/ui/UfrmSemioInfoClock.h"

#include "EditFormsTestSupport.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/USemioSheetItem.h"

#include <QDialog>

namespace {

class ItemDialogsTest : public ItemDialogTest
{
};

struct TKindCase
{
    const char* Name;
    int Nr;
    const char* Dialog; // object name of the dialog shown; nullptr for none
};

class ItemDialogKindTest : public ItemDialogsTest, public ::testing::WithParamInterface<TKindCase>
{
};

} // namespace

TEST_P(ItemDialogKindTest, EveryKindOpensItsOwnDialogAndCancelChangesNothing)
{
    const TKindCase& c = GetParam();
    EXPECT_EQ(HasItemDialog(c.Nr), c.Dialog != nullptr);
    QStringList shown;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        shown << dialog.objectName();
        dialog.reject();
    }));
    TItemDialogValues values;
    values.Nr = c.Nr;
    values.Title = QStringLiteral("title");
    values.ExtraInfo = QStringLiteral("1000000200");
    EXPECT_FALSE(ExecuteItemDialog(nullptr, values));
    ASSERT_EQ(shown.size(), c.Dialog ? 1 : 0);
    if (c.Dialog) {
        EXPECT_EQ(shown[0], QString::fromLatin1(c.Dialog));
    }
    EXPECT_EQ(values.Title, QStringLiteral("title"));
    EXPECT_EQ(values.ExtraInfo, QStringLiteral("1000000200"));
}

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
    RegisterItemDialog(SEMIONR_CLOCK, ExecuteClockItemDialog);
}
