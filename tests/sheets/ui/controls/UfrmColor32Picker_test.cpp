/*
 * Drives the colour picker dialog through its named child widgets, both for one colour and for a
 * list of colours. Execute opens the dialog, the scripted runner hands it to a lambda that checks,
 * edits and may press a button, and Execute then returns with the caller's colour changed or left
 * alone. A runner must therefore be in scope before Execute is called. Some tests skip the dialog
 * and check what it works with: the history, the named colours and the hex conversion.
 */
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include "ControlsTestSupport.h"

#include "source/sheets/ui/controls/UColorBoxColors.h"

#include "source/foundation/ui/UDialogRunner.h"

#include <QComboBox>
#include <QApplication>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

namespace {

class PickerTest : public ControlsTest
{
protected:
    // Looks a widget up by type and object name, so renaming a control in the dialog breaks these
    // tests at run time, with the missing name in the failure message.
    template <class T> static T* Find(QDialog& d, const char* name)
    {
        auto* found = d.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The cast is unchecked; it holds because the scripts calling it run only under
    // TfrmColor32Picker::Execute.
    static TfrmColor32Picker& Picker(QDialog& d) { return static_cast<TfrmColor32Picker&>(d); }
    static void Click(QDialog& d, const char* name) { Find<QPushButton>(d, name)->click(); }
};

QStringList Captions(QListWidget& list)
{
    QStringList captions;
    for (int i = 0; i < list.count(); ++i)
        captions.append(list.item(i)->text());
    return captions;
}

} // namespace

TEST_F(PickerTest, OneColourWithOpacityOkAndCancel)
{
    TColor32 color = Color32(0x10, 0x20, 0x30, 0x80);
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Select a Color"));
            EXPECT_EQ(Find<QSlider>(d, "tbOpacity")->value(), 0x80);
            EXPECT_FALSE(Find<QWidget>(d, "pnlColorList")->isVisible());
            // The pick list's "Blue", then a lower opacity.
            auto* colors = Find<QComboBox>(d, "cbxColors");
            colors->setCurrentIndex(6);
            // setCurrentIndex alone doesn't emit activated, which Qt keeps for a user's choice, so
            // the script sends it.
            Q_EMIT colors->activated(6);
            Find<QSlider>(d, "tbOpacity")->setValue(0x40);
            Click(d, "btnOk");
        }));
        ASSERT_TRUE(TfrmColor32Picker::Execute(nullptr, color, true, false));
    }
    EXPECT_EQ(color, Color32(0, 0, 0xFF, 0x40));

    TColor32 kept = color;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto* colors = Find<QComboBox>(d, "cbxColors");
        Q_EMIT colors->activated(2);
        Click(d, "btnCancel");
    }));
    EXPECT_FALSE(TfrmColor32Picker::Execute(nullptr, kept, true, false));
    EXPECT_EQ(kept, color);
}

TEST_F(PickerTest, WithoutOpacityTheResultIsOpaque)
{
    TColor32 color = Color32(0xAA, 0xBB, 0xCC, 0x10);
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        EXPECT_FALSE(Find<QWidget>(d, "pnlOpacity")->isVisible());
        // Alpha 0x10 is dropped on the way in: the hidden slider already stands at 255, so OK
        // returns an opaque colour.
        EXPECT_EQ(Find<QSlider>(d, "tbOpacity")->value(), 255);
        Click(d, "btnOk");
    }));
    ASSERT_TRUE(TfrmColor32Picker::Execute(nullptr, color, false, false));
    EXPECT_EQ(color, Color32(0xAA, 0xBB, 0xCC));
}

TEST_F(PickerTest, ShownColoursEnterTheHistoryAndPickListFollows)
{
    TfrmColor32Picker picker;
    picker.SetSelectedColor(Color32(0xFF, 0xA5, 0x00, 0x33)); // Orange, any alpha
    auto* colors = picker.findChild<QComboBox*>(QStringLiteral("cbxColors"));
    // The match ignores alpha 0x33. Index 5 is also Orange's place in NamedColors, so this box has
    // no None entry in front.
    EXPECT_EQ(colors->currentIndex(), 5);
    picker.SetSelectedColor(Color32(1, 2, 3));
    // Windows colour order: red in the lowest byte; most recent first.
    EXPECT_EQ(FUser->GetColorHistory(), (QStringList { "00030201", "0000A5FF" }));
    // Showing a colour already in the history moves it to the front without a second entry. Alpha
    // plays no part: 0x33 before and opaque now both give 0000A5FF.
    picker.SetSelectedColor(Color32(0xFF, 0xA5, 0x00));
    EXPECT_EQ(FUser->GetColorHistory().first(), QStringLiteral("0000A5FF"));
    EXPECT_EQ(FUser->GetColorHistory().size(), 2);

    // The history box offers them; choosing one keeps the opacity.
    TColor32 color = Color32(0, 0, 0, 0x40);
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto* history = Find<QComboBox>(d, "cbxHistory");
        ASSERT_GE(history->count(), 2);
        // The box shows red, green, blue order, FFA500, though the history stores the same colour
        // as 0000A5FF.
        const int orange = history->findText(QStringLiteral("FFA500"));
        ASSERT_GE(orange, 0);
        Q_EMIT history->activated(orange);
        Click(d, "btnOk");
    }));
    ASSERT_TRUE(TfrmColor32Picker::Execute(nullptr, color, true, false));
    EXPECT_EQ(color, Color32(0xFF, 0xA5, 0x00, 0x40));
}

TEST_F(PickerTest, NamedColoursOfTheComboBoxes)
{
    const auto named = TColorBoxColors::NamedColors();
    ASSERT_EQ(named.size(), 24u);
    EXPECT_STREQ(named[5].Name, "Orange");
    EXPECT_EQ(named[18].Color, named[14].Color); // Light Gray is Silver
    EXPECT_EQ(named[23].Color, Color32(0xA0, 0xA0, 0xA4));
    QComboBox box;
    ColorBoxColorsInstance().HandleControl(box, TColorBoxColors::cbIncludeNone);
    // 24 named colours plus the None entry, which moves each colour one place down: index 14 below
    // is named[13]. Alpha 3 is ignored in the search.
    EXPECT_EQ(box.count(), 25);
    EXPECT_EQ(box.itemText(0), QStringLiteral("None"));
    EXPECT_EQ(TColorBoxColors::IndexOfColor(box, Color32(0x80, 0x80, 0x80, 3)), 14);
    EXPECT_EQ(TColorBoxColors::IndexOfColor(box, Color32(1, 1, 1)), -1);
}

// Placed in a narrow form, a colour box still shows every colour's whole name.
TEST_F(PickerTest, ColourBoxesShowTheirLongestNameWhole)
{
    QWidget form;
    auto* layout = new QHBoxLayout(&form);
    auto* box = new QComboBox(&form);
    layout->addWidget(box);
    layout->addStretch(1);
    ColorBoxColorsInstance().HandleControl(*box, TColorBoxColors::cbIncludeNone);
    form.resize(60, 40);
    form.show();
    // Lets the layout place the box in the form before its text field is measured.
    QApplication::processEvents();
    box->setCurrentIndex(box->findText(QStringLiteral("Medium Gray")));
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.currentText = box->currentText();
    option.currentIcon = box->itemIcon(box->currentIndex());
    option.iconSize = box->iconSize();
    // The edit field rectangle holds the icon as well as the text, so the expected width is the
    // sum of both.
    const QRect text = box->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    EXPECT_GE(text.width(),
        box->fontMetrics().horizontalAdvance(QStringLiteral("Medium Gray"))
            + box->iconSize().width());
}

TEST_F(PickerTest, HexCaptions)
{
    // Alpha comes first, then red, green and blue: 0F, AB, 01, 02.
    EXPECT_EQ(Color32ToHex(Color32(0xAB, 0x01, 0x02, 0x0F)), QStringLiteral("0FAB0102"));
    EXPECT_EQ(HexToColor32(QStringLiteral("80ff0000")), Color32(255, 0, 0, 0x80));
    // Text that is no colour gives red instead of an error, be it nine digits, one more than a
    // colour with alpha has, or a number with a sign.
    for (const char* bad : { "", "xyz", "123456789", "-1" })
        EXPECT_EQ(HexToColor32(QString::fromLatin1(bad)), clRed32) << bad;
}

TEST_F(PickerTest, ListVariantStartsWithRedAndEditsEntries)
{
    TArrayOfColor32 colors;
    int changes = 0;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        Picker(d).FOnChangeList = [&] { ++changes; };
        auto* list = Find<QListWidget>(d, "lvColors");
        EXPECT_TRUE(Find<QWidget>(d, "pnlColorList")->isVisible());
        EXPECT_EQ(Captions(*list), QStringList { "FFFF0000" });
        EXPECT_EQ(Picker(d).SelectedIndex(), 0);
        // One entry cannot be deleted.
        EXPECT_FALSE(Find<QPushButton>(d, "btnDelete")->isEnabled());
        // Add copies the selected entry after it and keeps the selection.
        Click(d, "btnAdd");
        EXPECT_EQ(Captions(*list), (QStringList { "FFFF0000", "FFFF0000" }));
        EXPECT_EQ(list->currentRow(), 0);
        // Choosing a pick-list colour rewrites the edited entry.
        auto* pick = Find<QComboBox>(d, "cbxColors");
        Q_EMIT pick->activated(6);
        // Row 0 is still the edited one after Add, so only it turns blue and the copy below stays
        // red.
        EXPECT_EQ(Captions(*list), (QStringList { "FF0000FF", "FFFF0000" }));
        Click(d, "btnOk");
    }));
    ASSERT_TRUE(TfrmColor32Picker::Execute(nullptr, colors, true, false));
    EXPECT_EQ(colors, (TArrayOfColor32 { Color32(0, 0, 255), clRed32 }));
    EXPECT_GE(changes, 2);
}

TEST_F(PickerTest, DeletingSelectsTheNeighbourAndTheLastEntryStays)
{
    TArrayOfColor32 colors { Color32(1, 0, 0), Color32(2, 0, 0), Color32(3, 0, 0) };
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto* list = Find<QListWidget>(d, "lvColors");
        // From 1, 2, 3 the first deletion leaves 1, 2 and the second leaves 2, which is the entry
        // compared at the end.
        list->setCurrentRow(2);
        Click(d, "btnDelete"); // the last: the one before it is selected
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 1);
        list->setCurrentRow(0);
        Click(d, "btnDelete"); // the first: its follower takes its place
        EXPECT_EQ(Captions(*list), QStringList { "FF020000" });
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_FALSE(Find<QPushButton>(d, "btnDelete")->isEnabled());
        // Qt ignores click() on a disabled button, so this leaves the last entry in place.
        Click(d, "btnDelete");
        EXPECT_EQ(list->count(), 1);
        Click(d, "btnOk");
    }));
    ASSERT_TRUE(TfrmColor32Picker::Execute(nullptr, colors, false, false));
    EXPECT_EQ(colors, TArrayOfColor32 { Color32(2, 0, 0) });
}

TEST_F(PickerTest, EditedCaptionsSetTheColourOrKeepTheOldOne)
{
    TArrayOfColor32 colors { Color32(1, 2, 3, 0x40), Color32(9, 9, 9) };
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto* list = Find<QListWidget>(d, "lvColors");
        // Setting the text emits itemChanged, as typing into the entry would, and the picker reads
        // it as alpha 80 and colour 102030.
        list->item(0)->setText(QStringLiteral("80102030"));
        EXPECT_EQ(Picker(d).GetSelectedColor(), Color32(0x10, 0x20, 0x30, 0x80));
        list->item(0)->setText(QStringLiteral("not hex"));
        // The entry's previous colour stays current and is written back.
        EXPECT_EQ(Picker(d).GetSelectedColor(), Color32(0x10, 0x20, 0x30, 0x80));
        // By the time another row is selected, the rejected text has been replaced by the hex of
        // the colour kept.
        list->setCurrentRow(1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("80102030"));
        Click(d, "btnOk");
    }));
    ASSERT_TRUE(TfrmColor32Picker::Execute(nullptr, colors, true, false));
    EXPECT_EQ(colors, (TArrayOfColor32 { Color32(0x10, 0x20, 0x30, 0x80), Color32(9, 9, 9) }));
}

TEST_F(PickerTest, ColourListButtonOnlyWhenAskedAndInstalled)
{
    // Installed globally, so it outlives the picker; the call at the end clears it for the tests
    // that follow.
    SetColorListSelection([](QWidget*, TColor32& color) {
        color = Color32(7, 8, 9);
        return true;
    });
    TColor32 color = clBlack32;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto* select = Find<QPushButton>(d, "btnSelect");
        EXPECT_TRUE(select->isVisible());
        select->click();
        Click(d, "btnOk");
    }));
    ASSERT_TRUE(TfrmColor32Picker::Execute(nullptr, color, false, true));
    EXPECT_EQ(color, Color32(7, 8, 9));
    // Set up while the first runner is still in scope, so it takes over for the next Execute. The
    // script presses no button, and the dialog ends without being accepted.
    TScopedDialogRunner hidden(ScriptedDialogRunner(
        [&](QDialog& d) { EXPECT_FALSE(Find<QPushButton>(d, "btnSelect")->isVisible()); }));
    EXPECT_FALSE(TfrmColor32Picker::Execute(nullptr, color, false, false));
    SetColorListSelection({});
}
