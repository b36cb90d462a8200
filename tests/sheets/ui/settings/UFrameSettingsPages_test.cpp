// The pages that keep a value of their own: the border page, the ribbon options, the insert
// options and the preset lists.

#include "source/sheets/ui/settings/UFrameSettingsUserBorder.h"
#include "source/sheets/ui/settings/UFrameSettingsUserExportRibbon.h"
#include "source/sheets/ui/settings/UFrameSettingsUserInsertPictureInfo.h"
#include "source/sheets/ui/settings/UfrmSettingsItemListBorders.h"
#include "source/sheets/ui/settings/UfrmSettingsItemListColors.h"

#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/USemioSheet.h"
#include "tests/sheets/ui/settings/SettingsDialogTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace settingsdialogtest;

namespace {

// Builds a colour list with one entry per name. The values count up from 0xFF000010, so for a, b
// and c the third colour is 0xFF000012; the tests further down look colours up by these numbers.
QString ColorsJson(const QStringList& names)
{
    TItemListColors colors;
    std::uint32_t value = 0xFF000010u;
    for (const QString& name : names) {
        TItemListColor& color = colors.Add();
        color.SetName(name);
        color.SetColor(Color32FromRaw(value++));
    }
    return colors.AsJsonString();
}

// Takes the texts in row order, so a comparison checks the order as well as the contents.
QStringList Names(QListWidget& list)
{
    QStringList names;
    for (int row = 0; row < list.count(); ++row)
        names.append(list.item(row)->text());
    return names;
}

} // namespace

TEST(FrameSettingsUserExportRibbon, WidthIsKeptWithinItsLimits)
{
    struct Case
    {
        QString Typed;
        QString Stored;
    };
    // The width is the second field. It is limited to the range 10 to 283, so 5 becomes 10 and 300
    // becomes 283, while text that is no number gives 70.
    const Case cases[] = {
        { u"5"_s, u"-1\t10\t0\t-1"_s },
        { u"300"_s, u"-1\t283\t0\t-1"_s },
        { u"abc"_s, u"-1\t70\t0\t-1"_s },
        { u"120"_s, u"-1\t120\t0\t-1"_s },
    };
    TFrameSettingsUserExportRibbon frame;
    for (const Case& c : cases) {
        // The empty string puts the form back to its defaults, so that no case depends on the
        // width typed in the one before.
        frame.StringToForm(QString());
        Child<QLineEdit>(frame, u"edtWidth"_s).setText(c.Typed);
        EXPECT_EQ(frame.FormToString(), c.Stored) << qPrintable(c.Typed);
    }
    // Reads the other three fields the opposite way round from the cases above. -1 stands for true
    // and 0 for false: the leading 0 selects horizontal, -1 ticks the layout box and the last 0
    // clears the options box.
    frame.StringToForm(u"0\t500\t-1\t0"_s);
    EXPECT_TRUE(Child<QRadioButton>(frame, u"rbHorizontal"_s).isChecked());
    EXPECT_TRUE(Child<QCheckBox>(frame, u"cbxRemoveLayout"_s).isChecked());
    EXPECT_FALSE(Child<QCheckBox>(frame, u"cbxShowOptionsDialog"_s).isChecked());
}

TEST(FrameSettingsUserInsertPictureInfo, HeightFollowsWidthAndTitlePosition)
{
    struct Case
    {
        int Position;
        QString Width;
        QString Height;
    };
    // With the title above or below, the height is the width times 1.25: 4 gives 5 and 3.2 gives
    // 4. Without a title, or with the title inside the border, the height equals the width.
    const Case cases[] = {
        { pnBelowSymbol, u"4"_s, u"5"_s }, { pnAboveSymbol, u"3.2"_s, u"4"_s },
        { pnNone, u"3.5"_s, u"3.5"_s }, { pnInBorderBottom, u"7"_s, u"7"_s },
        { pnBelowSymbol, u"abc"_s, u"9"_s }, // no number: the height stays
    };
    TFrameSettingsUserInsertPictureInfo frame(wiWord);
    frame.InitFrame();
    for (const Case& c : cases) {
        Child<QComboBox>(frame, u"cmbPrintSemioNames"_s).setCurrentIndex(c.Position);
        // The height starts at 9, a value that none of the valid widths leads to, so a skipped
        // calculation is noticed. In the last case it is the expected result.
        Child<QLineEdit>(frame, u"edtHeight"_s).setText(u"9"_s);
        Child<QLineEdit>(frame, u"edtWidth"_s).setText(c.Width);
        frame.RecalcHeight();
        EXPECT_EQ(Child<QLineEdit>(frame, u"edtHeight"_s).text(), c.Height) << qPrintable(c.Width);
    }
}

TEST(FrameSettingsUserInsertPictureInfo, CreatorAndPageOfferOnlyOriginalAndPixels)
{
    // For these two kinds the third size button is not created at all, whereas the float box
    // exists and is merely hidden. That is why one check looks for null and the other for
    // isHidden.
    for (TWordInsertSettingType kind : { wiSemioCreator, wiSemioSheet }) {
        TFrameSettingsUserInsertPictureInfo frame(kind);
        frame.InitFrame();
        EXPECT_NE(frame.findChild<QRadioButton*>(u"rbSize1"_s), nullptr);
        EXPECT_EQ(frame.findChild<QRadioButton*>(u"rbSize2"_s), nullptr);
        EXPECT_TRUE(Child<QCheckBox>(frame, u"cbxFloatAboveText"_s).isHidden());
    }
    // The counterpart: the Word kind does have the further size buttons, so the null above comes
    // from the kind and not from a wrong name.
    TFrameSettingsUserInsertPictureInfo word(wiWord);
    EXPECT_NE(word.findChild<QRadioButton*>(u"rbSize3"_s), nullptr);
}

// The border page's colour drop-down lists the administrator's colours and the colour history.
class FrameSettingsUserBorderTest : public TSettingsDialogTest
{
};

TEST_F(FrameSettingsUserBorderTest, ModeDecidesWhichControlsShow)
{
    struct Case
    {
        TExplanationSelectionType Mode;
        bool Selection;
        bool Explanation;
        bool OnOff;
        bool Name;
    };
    // One row per mode. A named item is the odd one out: it swaps the on/off box for the name
    // field, while the other three modes keep the on/off box and differ in the extra control.
    const Case cases[] = {
        { esNone, false, false, true, false },
        { esSelection, true, false, true, false },
        { esExplanation, false, true, true, false },
        { esNamedItem, false, false, false, true },
    };
    TFrameSettingsUserBorder frame;
    frame.InitFrame();
    // One frame runs through all modes in turn, so every switch must also hide what the previous
    // mode had shown.
    for (const Case& c : cases) {
        frame.SetExplanationSelectionType(c.Mode);
        EXPECT_EQ(!Child<QCheckBox>(frame, u"cbxOnlySelection"_s).isHidden(), c.Selection);
        EXPECT_EQ(!Child<QLabel>(frame, u"lblExplanation"_s).isHidden(), c.Explanation);
        EXPECT_EQ(!Child<QCheckBox>(frame, u"cbxBorderOnOff"_s).isHidden(), c.OnOff);
        EXPECT_EQ(!Child<QLineEdit>(frame, u"edtBorderName"_s).isHidden(), c.Name);
    }
}

// Follows a border from a sheet into the frame, through JSON into a second frame, and from there
// into another sheet. Each stage uses a new object, so values can arrive only by the step under
// test.
TEST_F(FrameSettingsUserBorderTest, SheetRoundTripAndPresetJson)
{
    TSemioSheet sheet;
    sheet.SetBorderWidth(6);
    sheet.SetBorderRound(32);
    sheet.SetBorderStyle(psDot);
    sheet.SetBorderColor32(Color32FromRaw(0xFF112233u));
    sheet.SetBorderOnOff(false);
    TFrameSettingsUserBorder frame;
    frame.InitFrame();
    frame.SettingsToForm(sheet);
    EXPECT_EQ(frame.BorderWidth(), 6);
    EXPECT_EQ(frame.BorderRound(), 32);
    EXPECT_EQ(frame.BorderStyle(), psDot);
    EXPECT_FALSE(frame.BorderOnOff());

    // An unknown rounding selects the first entry ("None").
    frame.SetBorderRound(33);
    EXPECT_EQ(frame.BorderRound(), 0);
    // The failed lookup above has reset the rounding to 0, so the valid value is put back before
    // the frame is written out as JSON.
    frame.SetBorderRound(32);
    frame.SetBorderName(u"Thin"_s);
    TFrameSettingsUserBorder copy;
    copy.InitFrame();
    copy.SetAsJSONString(frame.AsJSONString());
    EXPECT_EQ(copy.BorderName(), u"Thin"_s);
    EXPECT_EQ(copy.BorderWidth(), 6);
    EXPECT_EQ(copy.BorderRound(), 32);
    EXPECT_EQ(copy.BorderStyle(), psDot);
    EXPECT_EQ(copy.BorderColor32(), Color32FromRaw(0xFF112233u));

    TSemioSheet target;
    // Turned on by hand, because the source sheet had the border off; the target check then shows
    // that the frame's present state is written.
    copy.SetBorderOnOff(true);
    copy.FormToSettings(target);
    EXPECT_EQ(target.BorderWidth(), 6);
    EXPECT_TRUE(target.BorderOnOff());
}

TEST_F(FrameSettingsUserBorderTest, TheEditorsBorderDialogGivesBackWhatTheUserSetOnlyOnOk)
{
    bool on = true;
    int width = 3;
    int round = 16;
    TSemioItemBorderStyle style = psSolid;
    TColor32 color = Color32FromRaw(0xFF0000FFu);
    bool onlySelection = true;
    // The cancelled run comes first on purpose. It must leave the variables untouched, so the
    // second run opens with the same values and the checks inside the script hold both times.
    for (const bool ok : { false, true }) {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            // The cast relies on EditItemBorderSettings opening a TfrmBorderSettings; the frame's
            // setters then play the user's input directly.
            auto& frame = static_cast<TfrmBorderSettings&>(dialog).Frame();
            EXPECT_TRUE(frame.BorderOnOff());
            EXPECT_EQ(frame.BorderWidth(), 3);
            EXPECT_TRUE(frame.OnlySelection());
            frame.SetBorderWidth(5);
            frame.SetBorderOnOff(false);
            frame.SetOnlySelection(false);
            if (ok)
                dialog.accept();
        }));
        EXPECT_EQ(
            EditItemBorderSettings(nullptr, on, width, round, style, color, onlySelection), ok);
        EXPECT_EQ(width, ok ? 5 : 3);
        // Both flags start as true and the script sets them to false, so after the call they are
        // the opposite of ok: unchanged on cancel, false on OK.
        EXPECT_EQ(on, !ok);
        EXPECT_EQ(onlySelection, !ok);
        if (!ok)
            continue;
        // Values that the script did not touch must come back from an accepted dialog as they went
        // in.
        EXPECT_EQ(round, 16);
        EXPECT_EQ(color, Color32FromRaw(0xFF0000FFu));
    }
}

// Walks one list through moves and deletions. Each step starts from the order and selection the
// step before left behind, so the calls cannot be rearranged without new expected values.
TEST(FrameSettingsAdminItemListColors, EntriesMoveAndDeleteWithTheSelection)
{
    TFrameSettingsAdminItemListColors frame;
    frame.InitFrame();
    frame.SetItemListColorsJsonString(ColorsJson({ u"a"_s, u"b"_s, u"c"_s, u"d"_s }));
    QListWidget& list = Child<QListWidget>(frame, u"lbItemListColors"_s);
    frame.SelectIndex(2);
    // Move takes the target index and not a distance: c goes from row 2 to row 0, and the entries
    // it passes shift down by one. The selection travels with it.
    frame.Move(0); // to the top
    EXPECT_EQ(Names(list), (QStringList { u"c"_s, u"a"_s, u"b"_s, u"d"_s }));
    EXPECT_EQ(frame.SelectedIndex(), 0);
    frame.Move(3); // to the bottom
    EXPECT_EQ(Names(list), (QStringList { u"a"_s, u"b"_s, u"d"_s, u"c"_s }));
    EXPECT_EQ(frame.SelectedIndex(), 3);
    // Deletes c at index 3, the last row. Index 3 no longer exists afterwards, so the selection
    // falls back to 2.
    frame.Delete();
    EXPECT_EQ(Names(list), (QStringList { u"a"_s, u"b"_s, u"d"_s }));
    EXPECT_EQ(frame.SelectedIndex(), 2) << "the selection moves to the new last entry";
    frame.SelectIndex(0);
    // Deletes a at index 0. The next entry, b, moves up into the same index, which therefore
    // remains selected.
    frame.Delete();
    EXPECT_EQ(frame.SelectedIndex(), 0) << "the selection stays at the same index";
    EXPECT_EQ(Names(list), (QStringList { u"b"_s, u"d"_s }));

    TItemListColors stored;
    // Reading the frame's JSON into a new list shows that the edits reached the data and not just
    // the rows on screen.
    stored.SetAsJsonString(frame.ItemListColorsJsonString());
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored.Item(0).Name(), u"b"_s);
}

TEST(FrameSettingsAdminItemListColors, ShowFrameSelectsTheFirstEqualColourOrNone)
{
    TFrameSettingsAdminItemListColors frame;
    frame.InitFrame();
    frame.SetItemListColorsJsonString(ColorsJson({ u"a"_s, u"b"_s }));
    // The second entry has the value 0xFF000011, so index 1 is expected once ShowFrame has looked
    // up the colour.
    frame.SetSelected(Color32FromRaw(0xFF000011u));
    frame.ShowFrame();
    EXPECT_EQ(frame.SelectedIndex(), 1);
    frame.SetSelected(Color32FromRaw(0xFF123456u));
    frame.ShowFrame();
    EXPECT_FALSE(frame.HasValidSelection());
    // Without a valid selection the frame answers raw colour 0 and not the colour it was asked to
    // find.
    EXPECT_EQ(frame.Selected(), Color32FromRaw(0));
}

class ItemListDialogTest : public TSettingsDialogTest
{
};

TEST_F(ItemListDialogTest, PlainPickAnswersTheColourAndWritesNothingBack)
{
    // Written before the snapshot, so that the comparison at the end covers just what the dialog
    // itself does.
    SettingsAdminInstance().SetItemListColors(ColorsJson({ u"a"_s, u"b"_s, u"c"_s }));
    const auto before = Rows();
    TColor32 color = Color32FromRaw(0xFF000010u);
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        auto& frame = Child<TFrameSettingsAdminItemListColors>(
            dialog, u"FrameSettingsAdminItemListColors"_s);
        EXPECT_EQ(frame.SelectedIndex(), 0) << "the given colour is preselected";
        // The last argument of SelectItemListColor is false here, which offers the list for
        // picking without the button to add entries.
        EXPECT_TRUE(Child<QPushButton>(dialog, u"btnAdd"_s).isHidden());
        // Index 2 is the entry c with 0xFF000010 + 2, the colour expected from the call.
        frame.SelectIndex(2);
        PressOk(dialog);
    }));
    ASSERT_TRUE(SelectItemListColor(nullptr, color, false));
    EXPECT_EQ(color, Color32FromRaw(0xFF000012u));
    EXPECT_EQ(Rows(), before);
}

TEST_F(ItemListDialogTest, EmptyListLeavesTheColourAsItWas)
{
    SettingsAdminInstance().SetItemListColors(ColorsJson({}));
    TColor32 color = Color32FromRaw(0xFF336699u);
    // Whatever closes the dialog with OK, no entry means no colour.
    TScopedDialogRunner runner([](QDialog&) { return int(QDialog::Accepted); });
    // Even though the runner answers Accepted, the call must report false and leave the colour
    // parameter alone, since there is no entry to take a value from.
    EXPECT_FALSE(SelectItemListColor(nullptr, color, false));
    EXPECT_EQ(color, Color32FromRaw(0xFF336699u));
}

TEST_F(ItemListDialogTest, EditedBorderListIsStoredOnOk)
{
    TItemListBorders borders;
    borders.Add().SetName(u"first"_s);
    borders.Add().SetName(u"second"_s);
    SettingsAdminInstance().SetItemListBorders(borders.AsJsonString());
    QString json;
    // Moving the second entry to the top changes the order and keeps it selected, so one OK shows
    // two results: the chosen border and the stored list.
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        auto& frame = Child<TFrameSettingsAdminItemListBorders>(
            dialog, u"FrameSettingsAdminItemListBorders"_s);
        frame.SelectIndex(1);
        frame.Move(0);
        PressOk(dialog);
    }));
    // With true as the last argument the edited list is written back on OK. The json parameter
    // receives just the chosen border.
    ASSERT_TRUE(SelectItemListBorder(nullptr, json, true));
    TItemListBorder chosen;
    chosen.SetAsJsonString(json);
    EXPECT_EQ(chosen.Name(), u"second"_s);
    // The list is read through a new instance, so the order found below comes from the database
    // and not from values still held in memory.
    SetSettingsAdminInstance(nullptr);
    TItemListBorders stored;
    stored.LoadFromSettings(SettingsAdminInstance());
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored.Item(0).Name(), u"second"_s);
}
