// The editor's item commands, offscreen with scripted dialogs: each command with OK is one
// undo step, with Cancel no step and no change; titles, borders, presets, clocks and the item
// dialogs.

#include "source/sheets/ui/USemioSheetItemMenu.h"

#include "source/sheets/UBorderLines.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/sheets/ui/controls/UfrmSemioClockColorSettings.h"
#include "source/sheets/ui/settings/UfrmSettingsItemListColors.h"
#include "source/db/USettingsAdmin.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using sheettest::TextOf;

// An opaque colour that Answer puts into the picker. A test that reads this exact value back from
// an item knows it travelled from the dialog through the command into the sheet.
constexpr TColor32 Picked = Color32FromRaw(0xFF12AB34);

// Each test builds a sheet with Open, scripts the dialogs through the service hooks or a scoped
// dialog runner, runs a command from Menu() and reads the result from the sheet, its items or the
// history. The service tables and the settings instances are global, so they are set before and
// cleared after each test.
class SemioSheetItemMenuTest : public ::testing::Test
{
protected:
    // The service tables are emptied before the editor is installed, so a hook set by an earlier
    // test cannot answer in this one. A test that needs scripted hooks sets them in its own body,
    // after this has run.
    void SetUp() override
    {
        sheettest::ResetServices();
        SemioSheetEditorServices() = TSemioSheetEditorServices();
        auto user = std::make_unique<TSettingsUser>();
        // The raw pointer is taken before the move, because user is empty afterwards. It stays
        // usable until TearDown replaces the global instance with null; the same holds for FAdmin.
        FUser = user.get();
        SetSettingsUserInstance(std::move(user));
        auto admin = std::make_unique<TSettingsAdmin>();
        FAdmin = admin.get();
        SetSettingsAdminInstance(std::move(admin));
        InstallSemioSheetEditor();
        // The administrator's "Colors List", as the program installs it.
        SetColorListSelection([](QWidget* owner, TColor32& color) {
            return SelectItemListColor(owner, color, false);
        });
    }
    void TearDown() override
    {
        // The form goes first, while its sheet and the settings still exist; FSheet is a member
        // and outlives this method. A test that has deleted the form itself must set FForm to
        // null, or it would be deleted twice here.
        delete FForm;
        sheettest::ResetServices();
        SemioSheetEditorServices() = TSemioSheetEditorServices();
        SetSettingsUserInstance(nullptr);
        SetSettingsAdminInstance(nullptr);
        SetColorListSelection({});
    }

    // Items a, b, c, ... (semios 1, 2, ...) with the given kinds where set.
    TfrmSemioSheet& Open(int items, const std::vector<int>& tags = {})
    {
        // Uses the fixture's own sheet, which outlives the form without further care. A test with
        // a local sheet calls the other overload and has to delete the form before that sheet goes
        // out of scope.
        return Open(FSheet, items, tags);
    }
    // Adds items to whatever the sheet already holds, then opens the editor on it. With items = 0
    // nothing is added, which is how a test opens a sheet it has filled itself.
    TfrmSemioSheet& Open(TSemioSheet& sheet, int items, const std::vector<int>& tags = {})
    {
        for (int i = 0; i < items; ++i) {
            // Where tags is shorter than items, the number follows the position: Open(2, {
            // SEMIONR_TEXT }) would give a text item and then semio 2.
            const int tag = i < int(tags.size()) ? tags[std::size_t(i)] : i + 1;
            sheet.AddSemio(tag, QString(QChar(u'a' + i)), SemioCodeDefault, QString(), true, false);
        }
        sheet.ShowForm();
        // The sheet knows its editor by a more general type; the cast gives the tests access to
        // the form's model, history and item commands.
        FForm = dynamic_cast<TfrmSemioSheet*>(sheet.Editor());
        EXPECT_NE(FForm, nullptr);
        return *FForm;
    }
    TSemioSheetItemMenu& Menu() { return FForm->ItemCommands(); }
    // Tests compare two readings taken around a command, so entries that opening the sheet or an
    // explicit snapshot put into the history do not matter.
    int Steps() const { return FForm->History().List().Count(); }
    const TEasySemioSheetItem& Item(int row) const { return FForm->Model().Item(row); }

    TSemioSheet FSheet;
    TfrmSemioSheet* FForm = nullptr;
    TSettingsUser* FUser = nullptr;
    TSettingsAdmin* FAdmin = nullptr;
};

// Answers every dialog: the picker with Picked, the colour list with its first entry, a text
// question with text; accept decides OK or Cancel.
TDialogRunner Answer(bool accept, const QString& text = QString())
{
    // Captures by value, since the returned runner is used after this function has ended. A dialog
    // that matches none of the kinds below, such as the plain QDialog of the scripted hooks, just
    // gets the OK or Cancel result.
    return [accept, text](QDialog& dialog) {
        if (auto* picker = dynamic_cast<TfrmColor32Picker*>(&dialog))
            picker->SetSelectedColor(Picked);
        if (dialog.objectName() == u"frmSettingsItemListColors"_s) {
            // The administrator's list is read when the dialog shows.
            dialog.show();
            // Lets the pending events of showing run, so that the list has its entries before row
            // 0 is chosen; in an empty list there would be no row to select.
            QCoreApplication::processEvents();
            dialog.findChild<QListWidget*>(u"lbItemListColors"_s)->setCurrentRow(0);
            dialog.hide();
        }
        if (auto* question = dynamic_cast<QInputDialog*>(&dialog))
            question->setTextValue(text);
        // The values above are entered for Cancel as well. The Cancel test therefore shows that
        // entered values are dropped, not merely that nothing was entered.
        return accept ? QDialog::Accepted : QDialog::Rejected;
    };
}

// Finds an entry by the question it asks, so the tests do not depend on its place in the menu.
// Without a match the first entry is returned. The result refers into entries, so it may be used
// only as long as that vector lives; the callers use it within the same expression.
const TItemMenuEntry& Entry(const std::vector<TItemMenuEntry>& entries, TItemMenuEntry::TAsk ask)
{
    for (const TItemMenuEntry& entry : entries)
        if (entry.Ask == ask)
            return entry;
    return entries.front();
}

// A named command, so that one loop can run many. Run receives the menu when it is called, which
// lets the list be built independently of any form; Name marks the failing command in the test
// output.
struct TCommand
{
    const char* Name;
    std::function<void(TSemioSheetItemMenu&)> Run;
};

// The commands that ask something before they act, and so can be cancelled. Both the OK test and
// the Cancel test run this list; commands that act at once are added in the OK test alone.
std::vector<TCommand> DialogCommands()
{
    return {
        { "colorize with the picker",
            [](TSemioSheetItemMenu& m) {
                m.Colorize(Entry(ColorizeMenuEntries(), TItemMenuEntry::askPicker));
            } },
        { "colorize from the colour list",
            [](TSemioSheetItemMenu& m) {
                m.Colorize(Entry(ColorizeMenuEntries(), TItemMenuEntry::askColorList));
            } },
        { "background with the picker",
            [](TSemioSheetItemMenu& m) {
                m.Background(Entry(BackgroundMenuEntries(), TItemMenuEntry::askPicker));
            } },
        { "change title", [](TSemioSheetItemMenu& m) { m.ChangeTitles(); } },
        { "properties", [](TSemioSheetItemMenu& m) { m.ShowProperties(0); } },
        { "border settings", [](TSemioSheetItemMenu& m) { m.BorderSettings(); } },
        { "clock settings", [](TSemioSheetItemMenu& m) { m.ClockSettings(false); } },
        { "wizard", [](TSemioSheetItemMenu& m) { m.DoSemiosheetWizard(); } },
        { "actions", [](TSemioSheetItemMenu& m) { m.EditActions(); } },
    };
}

// The dialogs other units provide, scripted: each changes what it is given.
void InstallScriptedDialogs()
{
    // Every hook runs an empty dialog through ExecDialog and changes its argument only after
    // Accepted. The installed dialog runner thus decides OK or Cancel for these hooks in the same
    // way as for the real picker, colour list and title question.
    TSemioSheetEditorServices& services = SemioSheetEditorServices();
    services.EditItem = [](QWidget*, TSemioSheetItemEdit& item) {
        // The temporary pointer lives until the end of the full expression, so the dialog exists
        // for the whole ExecDialog call and is destroyed before the title is changed.
        if (ExecDialog(*std::make_unique<QDialog>()) != QDialog::Accepted)
            return false;
        item.Title = u"edited"_s;
        return true;
    };
    services.EditBorderSettings = [](QWidget*, TItemBorder& border, bool&) {
        if (ExecDialog(*std::make_unique<QDialog>()) != QDialog::Accepted)
            return false;
        border.Width = 9;
        return true;
    };
    services.EditClockColors = [](QWidget*, bool, QString& colors, bool& applyToAll, bool) {
        if (ExecDialog(*std::make_unique<QDialog>()) != QDialog::Accepted)
            return false;
        colors = u"scripted colours"_s;
        // Asks for the colours to go to all clocks, in addition to handing back a new colour
        // string.
        applyToAll = true;
        return true;
    };
    services.EditActions = [](QWidget*, QString& extraInfoEx) {
        if (ExecDialog(*std::make_unique<QDialog>()) != QDialog::Accepted)
            return false;
        // Reads the string, changes one value and writes the whole back, so the other extended
        // data that was read goes back with it instead of being replaced by the speech text alone.
        TExtraInfoEx info(extraInfoEx);
        info.SetSemioAction_SpeechText(u"spoken"_s);
        extraInfoEx = info.GetAsString();
        return true;
    };
    services.SheetWizard = [](QWidget*, TSemioSheet& sheet) {
        if (ExecDialog(*std::make_unique<QDialog>()) != QDialog::Accepted)
            return false;
        sheet.SetTitle(u"from the wizard"_s);
        return true;
    };
}

// The commands run one after another on the same sheet, and each leaves its change in place. A
// command therefore has to change what the earlier ones left: the colour list gives Lime after the
// picker gave Picked, so the second colorize still has an effect. Keep this in mind when adding or
// reordering commands.
TEST_F(SemioSheetItemMenuTest, EveryCommandWithOkIsOneUndoStep)
{
    InstallScriptedDialogs();
    // The colour is stored as a decimal number: 4278255360 is 0xFF00FF00, an opaque green. It is
    // the first entry, the one Answer selects.
    FAdmin->SetItemListColors(uR"({"Items":[{"Color":4278255360,"Name":"Lime"}]})"_s);
    // The clock sits in row 1, inside the selection { 0, 1 }, so that the clock command has a
    // selected clock to work on. Row 2 stays outside the selection.
    Open(3, { 1, SEMIONR_CLOCK, 3 });
    std::vector<TCommand> commands = DialogCommands();
    // These run without a dialog. The colorize and background entries are taken by index, so a
    // change in the order of those menus changes what is tested here.
    commands.insert(commands.end(),
        { { "colorize red", [](TSemioSheetItemMenu& m) { m.Colorize(ColorizeMenuEntries()[3]); } },
            { "background white",
                [](TSemioSheetItemMenu& m) { m.Background(BackgroundMenuEntries()[4]); } },
            { "fade 30%", [](TSemioSheetItemMenu& m) { m.FadeOut(pf3); } },
            { "flip", [](TSemioSheetItemMenu& m) { m.BeforeColorize(piFlipHorz); } },
            { "border off", [](TSemioSheetItemMenu& m) { m.BorderSwitch(false); } } });
    for (const TCommand& command : commands) {
        SCOPED_TRACE(command.Name);
        // The text is used by the title command: #j# counts the chosen items, so rows 0 and 1
        // become "new 1" and "new 2".
        const TScopedDialogRunner runner(Answer(true, u"new #j#"_s));
        // Set anew for each command, so that none depends on the selection that the undo and redo
        // of the previous one left behind.
        FForm->SelectRows({ 0, 1 });
        // Restoring a snapshot writes extended extra infos in their full form; a snapshot of
        // the start makes that the state the command starts from.
        FForm->TakeSnapshot();
        const QStringList before = TextOf(FSheet);
        const int steps = Steps();
        command.Run(Menu());
        // Stops the test if the command did nothing; otherwise the comparisons after Undo would
        // hold without proving anything.
        ASSERT_NE(TextOf(FSheet), before);
        EXPECT_EQ(Steps(), steps + 1);
        FForm->Undo();
        EXPECT_EQ(TextOf(FSheet), before);
        // Goes through undo and redo twice. The second round shows that moving through the history
        // does not alter the stored states: both ends must give the same text again.
        FForm->Redo();
        const QStringList after = TextOf(FSheet);
        EXPECT_NE(after, before);
        FForm->Undo();
        EXPECT_EQ(TextOf(FSheet), before);
        FForm->Redo();
        EXPECT_EQ(TextOf(FSheet), after);
    }
}

// No command may change the sheet, so all of them start from the same state and the order does not
// matter here. The step count is checked as well as the text, because an empty step would leave
// the text equal but still cost the user an extra undo.
TEST_F(SemioSheetItemMenuTest, CancelChangesNothingAndLeavesNoStep)
{
    InstallScriptedDialogs();
    FAdmin->SetItemListColors(uR"({"Items":[{"Color":4278255360,"Name":"Lime"}]})"_s);
    Open(3, { 1, SEMIONR_CLOCK, 3 });
    const TScopedDialogRunner runner(Answer(false, u"never"_s));
    for (const TCommand& command : DialogCommands()) {
        SCOPED_TRACE(command.Name);
        FForm->SelectRows({ 0, 1 });
        const QStringList before = TextOf(FSheet);
        const int steps = Steps();
        command.Run(Menu());
        EXPECT_EQ(TextOf(FSheet), before);
        EXPECT_EQ(Steps(), steps);
    }
}

// Uses the real picker and the real colour list, without the scripted hooks. Rows 0 and 2 are
// selected with row 1 between them, so a command that treated the selection as a continuous range
// would be noticed.
TEST_F(SemioSheetItemMenuTest, ChosenColoursReachTheSelectedItemsOnly)
{
    FAdmin->SetItemListColors(uR"({"Items":[{"Color":4278255360,"Name":"Lime"}]})"_s);
    Open(3);
    FForm->SelectRows({ 0, 2 });
    {
        // The runner is limited to this block, so it is gone before the next one is installed.
        const TScopedDialogRunner runner(Answer(true));
        Menu().Colorize(Entry(ColorizeMenuEntries(), TItemMenuEntry::askPicker));
    }
    for (int row : { 0, 2 })
        EXPECT_EQ(ItemColorizeColor(Item(row)), Picked);
    TColor32 color;
    // The result tells which kind of colouring the item has; color is just the output parameter
    // the call requires. pcNone means that the unselected item was not coloured.
    EXPECT_EQ(
        TSemioSheetItem::SemioGetColorize(Item(1).ExtraInfo, Item(1).ExtraInfoEx, color), pcNone);
    {
        const TScopedDialogRunner runner(Answer(true));
        Menu().Background(Entry(BackgroundMenuEntries(), TItemMenuEntry::askColorList));
    }
    // Lime from the list arrives as the same raw number that the settings text holds.
    EXPECT_EQ(ItemBackgroundColor(Item(2)), Color32FromRaw(4278255360u));
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBackground(Item(0).ExtraInfo), pcSelectedColor);
}

// Two different numbers are at work: #j# is the place among the chosen items and #l# the place in
// the sheet, both counted from 1. Row 4 is the first chosen and the fifth item, giving "Item 1 of
// 5"; row 7 gives "Item 2 of 8". Row 5 lies between them, is not selected and keeps its letter f.
TEST_F(SemioSheetItemMenuTest, ChangeTitleNumbersTheChosenItemsByCountAndPosition)
{
    Open(9);
    FForm->SelectRows({ 4, 7 });
    const TScopedDialogRunner runner(Answer(true, u"Item #j# of #l#"_s));
    Menu().ChangeTitles();
    EXPECT_EQ(Item(4).Caption, u"Item 1 of 5"_s);
    EXPECT_EQ(Item(7).Caption, u"Item 2 of 8"_s);
    EXPECT_EQ(Item(5).Caption, u"f"_s);
}

TEST_F(SemioSheetItemMenuTest, PropertiesWithoutEditsStoreTheCompletedItem)
{
    Open(2);
    // An item stored without its border codes.
    FForm->SemioInfoSet(1, 2, u"b"_s, u"10"_s, QString());
    // Clears the mark left by the set-up, so that Changed() below speaks for ShowProperties alone.
    FSheet.SetChanged(false);
    // OK without touching the item: any difference afterwards comes from the editor itself.
    SemioSheetEditorServices().EditItem = [](QWidget*, TSemioSheetItemEdit&) { return true; };
    Menu().ShowProperties(1);
    EXPECT_TRUE(FSheet.Changed());
    EXPECT_GT(Item(1).ExtraInfo.size(), 2);
    // A complete item closed with OK and no edit stays as it was.
    FSheet.SetChanged(false);
    // The second call starts from the item the first one completed. Text, codes and step count
    // must all stay, so completing an item happens once and does not add a step at every OK.
    const int steps = Steps();
    const TEasySemioSheetItem completed = Item(1);
    const QStringList before = TextOf(FSheet);
    Menu().ShowProperties(1);
    EXPECT_EQ(Item(1).ExtraInfo, completed.ExtraInfo);
    EXPECT_EQ(Item(1).ExtraInfoEx, completed.ExtraInfoEx);
    EXPECT_EQ(TextOf(FSheet), before);
    EXPECT_EQ(Steps(), steps);
}

// Each border code of an item with its codes reaches its dialog as it is, whatever the sheet's
// border for new items: OK with no edit changes nothing.
TEST_F(SemioSheetItemMenuTest, PropertiesShowTheItemsOwnBorderAndOkKeepsIt)
{
    Open(2);
    // Four border codes, each under both settings of the sheet's border, make eight rounds. In
    // half of them or more the item and the sheet can disagree, which is where the sheet's value
    // could wrongly replace the item's own.
    for (const TSemioItemBorder border :
        { pbNone, pbBorder, pbWhiteBackground, pbWhiteBackgroundBorder }) {
        SCOPED_TRACE(int(border));
        QString code = SemioCodeDefault;
        TSemioSheetItem::SemioTextSetBorder(code, border);
        for (const bool sheetBorder : { true, false }) {
            SCOPED_TRACE(sheetBorder);
            FSheet.SetBorderOnOff(sheetBorder);
            // Stores the item anew in each round, so the result of the previous OK does not carry
            // over into the next combination.
            FForm->SemioInfoSet(1, SEMIONR_HTML, u"Monday happy"_s, code, QString());
            FSheet.SetChanged(false);
            TSemioItemBorder shown = pbBorder;
            // Records the border as the dialog receives it. The hook refers to a variable of this
            // round, so it is replaced in the next round before ShowProperties runs again.
            SemioSheetEditorServices().EditItem = [&shown](QWidget*, TSemioSheetItemEdit& item) {
                shown = TSemioSheetItem::SemioTextGetBorder(item.ExtraInfo);
                return true;
            };
            Menu().ShowProperties(1);
            // The first check covers the way into the dialog, the second the way back into the
            // sheet. Compared as int so that a failure prints the number.
            EXPECT_EQ(int(shown), int(border));
            EXPECT_EQ(int(TSemioSheetItem::SemioTextGetBorder(Item(1).ExtraInfo)), int(border));
        }
    }
}

// The font belongs to the sheet, not to the item: it travels in the edit record, and after OK the
// editor writes it back to the sheet. Starting from the sheet's font and changing just the size
// makes 31 the one value that can have come from the dialog.
TEST_F(SemioSheetItemMenuTest, TextItemsBringTheSheetFontAndTakeTheChangedOne)
{
    Open(2, { SEMIONR_TEXT, 1 });
    TFontData font = FSheet.PrintSemioTextFont();
    font.Size = 31;
    SemioSheetEditorServices().EditItem = [font](QWidget*, TSemioSheetItemEdit& item) {
        EXPECT_EQ(item.Nr, SEMIONR_TEXT);
        item.Font = font;
        return true;
    };
    Menu().ShowProperties(0);
    EXPECT_EQ(FSheet.PrintSemioTextFont().Size, 31);
}

// The hook changes the one item it is given, row 0. Whether the other clock in row 2 follows is
// decided by the editor from ExpertModeAdvanced: without it both clocks get the colours, with it
// just the edited one.
TEST_F(SemioSheetItemMenuTest, BeginnersChangeEveryClockAndAdvancedUsersOnlyOne)
{
    for (const bool advanced : { false, true }) {
        SCOPED_TRACE(advanced);
        // Installed before the sheet and its form are created, so both are built under the mode of
        // this round.
        SemioSheetServices().Defaults = [advanced] {
            TSemioSheetDefaults defaults;
            defaults.ExpertModeAdvanced = advanced;
            return defaults;
        };
        TSemioSheet sheet;
        Open(sheet, 3, { SEMIONR_CLOCK, 1, SEMIONR_CLOCK });
        SemioSheetEditorServices().EditItem = [](QWidget*, TSemioSheetItemEdit& item) {
            TExtraInfoEx ex(item.ExtraInfoEx);
            ex.SetClockColors(u"new colours"_s);
            item.ExtraInfoEx = ex.GetAsString();
            return true;
        };
        Menu().ShowProperties(0);
        EXPECT_EQ(TExtraInfoEx(Item(0).ExtraInfoEx).GetClockColors(QString()), u"new colours"_s);
        // The argument is the value to return when the item holds no colours of its own, so the
        // empty string stands for a clock that was left alone.
        EXPECT_EQ(TExtraInfoEx(Item(2).ExtraInfoEx).GetClockColors(QString()),
            advanced ? QString() : u"new colours"_s);
        // The form must go before the local sheet it edits. Setting the pointer to null keeps
        // TearDown from deleting it again.
        delete FForm;
        FForm = nullptr;
    }
}

// The item's code names its kept picture by ID, while the picture itself lies in the sheet's
// collection. The editor has to look it up for the dialog and, after OK, add the renewed picture
// to the sheet.
TEST_F(SemioSheetItemMenuTest, APhotosKeptPictureGoesToItsDialogAndTheRenewedOneToTheSheet)
{
    // The sheet keeps a picture of the photo item.
    auto kept = std::make_unique<TOXBitmapInfo>();
    kept->SetID(TGuoidFactory::NewGuoidString());
    kept->Bitmap().SetSize(4, 4);
    kept->Bitmap().Clear(Color32(0, 0x80, 0));
    // The ID is copied before the picture is moved into the sheet, because kept is empty
    // afterwards.
    const TGuoidString keptId = kept->ID();
    FSheet.OXBitmapInfos().Add(std::move(kept));
    QString photo = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetPhoto(photo, u"gone.png"_s, {}, keptId, u"1234"_s, true);
    FSheet.AddSemio(SEMIONR_PHOTO, u"a"_s, photo, QString(), true, false);
    // Adds no item: the photo added above is row 0.
    Open(FSheet, 0);

    TGuoidString seen;
    const TGuoidString renewedId = TGuoidFactory::NewGuoidString();
    SemioSheetEditorServices().EditItem = [&](QWidget*, TSemioSheetItemEdit& item) {
        // EmptyGuoid marks a missing picture, so the later comparison with keptId fails plainly if
        // the editor did not supply one.
        seen = item.KeptPicture ? item.KeptPicture->ID() : EmptyGuoid;
        auto renewed = std::make_shared<TOXBitmapInfo>();
        renewed->SetID(renewedId);
        renewed->Bitmap().SetSize(4, 4);
        // The new ID goes into the item's code as well as into the picture. With one of the two
        // left out, the item would refer to a picture other than the one handed back.
        TSemioSheetItem::SemioTextSetPhoto(
            item.ExtraInfo, u"gone.png"_s, {}, renewedId, u"1234"_s, true);
        item.KeptPicture = std::move(renewed);
        return true;
    };
    Menu().ShowProperties(0);
    EXPECT_EQ(seen, keptId);
    EXPECT_GE(FSheet.OXBitmapInfos().IndexOfID(renewedId), 0);
    EXPECT_EQ(TSemioSheetItem::SemioTextGetPhotoText(Item(0).ExtraInfo).BitmapId, renewedId);

    // Cancel adds nothing.
    const int count = FSheet.OXBitmapInfos().Count();
    // Puts a new picture into the edit record and then cancels. The count must stay, so the editor
    // may take over the picture only after OK.
    SemioSheetEditorServices().EditItem = [&](QWidget*, TSemioSheetItemEdit& item) {
        auto other = std::make_shared<TOXBitmapInfo>();
        other->SetID(TGuoidFactory::NewGuoidString());
        item.KeptPicture = std::move(other);
        return false;
    };
    Menu().ShowProperties(0);
    EXPECT_EQ(FSheet.OXBitmapInfos().Count(), count);
}

// Runs the same three situations for both kinds: Properties with OK, a new item, and Properties
// with Cancel. Each uses a fresh local sheet, because colours that one situation stored in the
// sheet would hide a failure in the next.
TEST_F(SemioSheetItemMenuTest, AClocksOrTimersColoursAfterItsDialogBecomeTheSheets)
{
    TSemioClockColors clock;
    clock.SetClockColorsFace(ColorFromRaw(0x2040A0));
    TSemioTimeTimerColors timer;
    timer.SetTimeTimerColorsFace(ColorFromRaw(0x10C010));
    struct Case
    {
        int Kind;
        QString Colors;
    };
    const Case cases[]
        = { { SEMIONR_CLOCK, clock.AsString() }, { SEMIONR_TIMETIMER, timer.AsString() } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        const bool isTimer = c.Kind == SEMIONR_TIMETIMER;
        // Clock and timer colours are kept apart in the sheet; this reads the set that belongs to
        // the kind under test.
        const auto sheetColors = [&](TSemioSheet& sheet) {
            return isTimer ? sheet.SemioTimeTimerColors().AsString()
                           : sheet.SemioClockColors().AsString();
        };
        // Changes the item's extended data alone. If the sheet has these colours afterwards, the
        // editor has copied them there.
        const auto withColors = [&](TSemioSheetItemEdit& item) {
            TExtraInfoEx ex(item.ExtraInfoEx);
            if (isTimer)
                ex.SetTimeTimerColors(c.Colors);
            else
                ex.SetClockColors(c.Colors);
            item.ExtraInfoEx = ex.GetAsString();
            return true;
        };
        // The item's Properties.
        {
            TSemioSheet sheet;
            Open(sheet, 2, { 1, c.Kind });
            // Makes sure the sheet does not have these colours from the start, which would let the
            // check after OK pass without any copying.
            ASSERT_NE(sheetColors(sheet), c.Colors);
            SemioSheetEditorServices().EditItem
                = [&](QWidget*, TSemioSheetItemEdit& item) { return withColors(item); };
            Menu().ShowProperties(1);
            EXPECT_EQ(sheetColors(sheet), c.Colors);
            EXPECT_TRUE(sheet.Changed());
            delete FForm;
            FForm = nullptr;
        }
        // A new item.
        {
            TSemioSheet sheet;
            Open(sheet, 1);
            // Inserting asks through a hook of its own, EditNewItem, not through EditItem, so this
            // path needs separate cover.
            SemioSheetEditorServices().EditNewItem
                = [&](QWidget*, TSemioSheetItemEdit& item) { return withColors(item); };
            FForm->InsertItem(c.Kind);
            EXPECT_EQ(sheetColors(sheet), c.Colors);
            delete FForm;
            FForm = nullptr;
        }
        // Cancel leaves the sheet's colours.
        {
            TSemioSheet sheet;
            Open(sheet, 2, { 1, c.Kind });
            const QString before = sheetColors(sheet);
            // The item record is changed before the refusal, so the test fails if the editor takes
            // the colours without looking at the result.
            SemioSheetEditorServices().EditItem = [&](QWidget*, TSemioSheetItemEdit& item) {
                withColors(item);
                return false;
            };
            Menu().ShowProperties(1);
            EXPECT_EQ(sheetColors(sheet), before);
            delete FForm;
            FForm = nullptr;
        }
    }
}

TEST_F(SemioSheetItemMenuTest, BorderSettingsStartFromTheFirstSelectedItemAndStoreTheChoice)
{
    Open(3);
    // Sets all five values, so that the comparison with shown covers the complete border and not
    // just its width.
    const TItemBorder own { true, 5, 16, psDot, Color32FromRaw(0xFF00FF00) };
    TEasySemioSheetItem second = Item(1);
    // Works on a copy of the item; the sheet has the border once SetItem stores it.
    ApplyItemBorder(second, own);
    FForm->Model().SetItem(1, second, true);
    FForm->SelectRows({ 1 });
    TItemBorder shown;
    SemioSheetEditorServices().EditBorderSettings
        = [&shown](QWidget*, TItemBorder& border, bool& onlySelection) {
              // Copied before the width is changed: shown has to hold what the dialog was given
              // (width 5), not what it returns (width 11).
              shown = border;
              border.Width = 11;
              onlySelection = false;
              return true;
          };
    Menu().BorderSettings();
    EXPECT_EQ(shown, own);
    // The answer goes to three places: the sheet remembers the choice about the selection, the
    // user's settings take the width, and the items take the border.
    EXPECT_FALSE(FSheet.BorderOnlySelection());
    EXPECT_EQ(FUser->GetBorderWidth(), 11);
    // Not only the selection: every item takes the border.
    for (int row = 0; row < 3; ++row) {
        TItemBorder read;
        TSemioSheetItem::SemioGetBorderInfo(Item(row).ExtraInfo, Item(row).ExtraInfoEx, read.Width,
            read.Round, read.Style, read.Color);
        EXPECT_EQ(read.Width, 11) << row;
    }
}

TEST_F(SemioSheetItemMenuTest, APresetPickChangesTheItemsAndTheUserButNotThePresets)
{
    // Colour 4294901760 is 0xFFFF0000, an opaque red.
    const QString presets
        = uR"({"Items":[{"Name":"Thick red","Color":4294901760,"Round":16,"Width":8,"Style":0}]})"_s;
    FAdmin->SetItemListBorders(presets);
    Open(2);
    FForm->SelectRows({ 1 });
    // Emitted by hand in place of opening the menu, so that the entries are read as they stand
    // when a user sees them.
    Menu().mniBorder->aboutToShow();
    const QList<QAction*> entries = Menu().mniBorder->actions();
    // With one preset in the list there are three entries, so the preset is at index 2. Stops here
    // if the number differs, because that index is used next.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[2]->text(), u"Thick red"_s);
    entries[2]->trigger();
    // Compares the complete settings text: picking a preset reads the list and must not write it
    // back in a changed form.
    EXPECT_EQ(FAdmin->GetItemListBorders(), presets);
    EXPECT_EQ(FUser->GetBorderWidth(), 8);
    EXPECT_TRUE(FUser->GetBorderOnOff());
    TItemBorder read;
    TSemioSheetItem::SemioGetBorderInfo(
        Item(1).ExtraInfo, Item(1).ExtraInfoEx, read.Width, read.Round, read.Style, read.Color);
    EXPECT_EQ(read.Width, 8);
    EXPECT_EQ(read.Color, Color32FromRaw(4294901760u));
    EXPECT_TRUE(ItemBorderOn(Item(1)));
    // A preset index past the list does nothing.
    const QStringList before = TextOf(FSheet);
    // The list holds one preset, so index 4 is out of range and the call has to return without
    // touching the items.
    Menu().BorderPreset(4);
    EXPECT_EQ(TextOf(FSheet), before);
}

TEST_F(SemioSheetItemMenuTest, TheWizardOffersTheSameBorderForEveryItem)
{
    Open(2);
    // Both items have border values of their own (an item without them counts as the one
    // before it).
    for (const int width : { 12, 2 }) {
        const int row = width == 12 ? 0 : 1;
        TEasySemioSheetItem item = Item(row);
        ApplyItemBorder(item, { true, width, 0, psSolid, Color32FromRaw(0xFFFF0000) });
        FForm->Model().SetItem(row, item, true);
    }
    SemioSheetEditorServices().SheetWizard = [](QWidget*, TSemioSheet&) { return true; };
    int questions = 0;
    // Says Yes to every dialog and counts them. The wizard hook opens none itself, so the count is
    // the number of questions the command asks.
    const TScopedDialogRunner runner([&questions](QDialog&) {
        ++questions;
        return int(mrYes);
    });
    // The widths 12 and 2 differ, which is the condition for the question. If they were already
    // equal there would be nothing to offer.
    ASSERT_FALSE(Menu().AllItemsHaveSameBorder());
    Menu().DoSemiosheetWizard();
    // One question for the whole sheet, not one for each item.
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(Menu().AllItemsHaveSameBorder());
}

// The state is computed when UpdateMenuState runs, so it has to be called after each change of
// selection, hooks or defaults and before the checks.
TEST_F(SemioSheetItemMenuTest, MenuStateFollowsSelectionAndMode)
{
    Open(2);
    FForm->SelectRows({});
    Menu().UpdateMenuState();
    EXPECT_FALSE(Menu().mniColorize->menuAction()->isEnabled());
    EXPECT_FALSE(Menu().mniSemioProperties->isEnabled());
    EXPECT_FALSE(Menu().mniCopyToWordDocument->isEnabled());
    // Without the board's actions dialog, "Actions..." is not offered.
    EXPECT_FALSE(Menu().mniSemioActions->isVisible());
    // It matters here that the hooks exist, not what they return: none of the steps in this test
    // opens a dialog.
    SemioSheetEditorServices().EditItem = [](QWidget*, TSemioSheetItemEdit&) { return false; };
    SemioSheetEditorServices().EditActions = [](QWidget*, QString&) { return false; };
    FForm->SelectRows({ 1 });
    Menu().UpdateMenuState();
    EXPECT_TRUE(Menu().mniColorize->menuAction()->isEnabled());
    EXPECT_TRUE(Menu().mniSemioProperties->isEnabled());
    EXPECT_TRUE(Menu().mniSemioActions->isVisible());
    EXPECT_TRUE(Menu().mniSemioActions->isEnabled());
    FForm->SelectRows({ 0, 1 });
    Menu().UpdateMenuState();
    // Actions belong to a single item: with two rows selected the entry is disabled, though its
    // dialog is installed.
    EXPECT_FALSE(Menu().mniSemioActions->isEnabled());
    FForm->SelectRows({ 1 });
    // Default-constructed defaults stand for the plain mode, in which the two menus checked below
    // are hidden altogether, not just disabled.
    SemioSheetServices().Defaults = [] { return TSemioSheetDefaults(); };
    Menu().UpdateMenuState();
    EXPECT_FALSE(Menu().mniBeforeColorize->menuAction()->isVisible());
    EXPECT_FALSE(Menu().mniFadeOut->menuAction()->isVisible());
}

} // namespace

namespace {

// Plays the real clock or timer colour dialog: the face becomes red, applyToAll ticks "Apply
// to all semios in this sheet"; accept decides OK or Cancel. Seen records the dialog's kind
// and whether the choice was open to the user.
TDialogRunner PlayFaceColors(bool accept, bool applyToAll, QStringList& seen)
{
    // Captures seen by reference, so the list must outlive the runner. The script returns nothing,
    // as ASSERT_TRUE requires; the dialog's result comes from the button clicked at the end.
    return ScriptedDialogRunner([=, &seen](QDialog& dialog) {
        auto* check = dialog.findChild<QCheckBox*>(u"cbxApplyToAll"_s);
        auto* face = dialog.findChild<QComboBox*>(u"cmbFace"_s);
        ASSERT_TRUE(check && face);
        // Written before anything is changed, so it shows how the dialog opened. A box that is
        // ticked and disabled gives the object name followed by " fixed all".
        seen << dialog.objectName() + (check->isEnabled() ? u" open"_s : u" fixed"_s)
                + (check->isChecked() ? u" all"_s : u""_s);
        TColorBoxColors::SelectColor(*face, Color32(0xFF, 0, 0));
        // A disabled box is left alone, as a user could not change it either.
        if (check->isEnabled())
            check->setChecked(applyToAll);
        // Clicks the real button, so the dialog's own handling of OK and Cancel runs too.
        dialog.findChild<QPushButton*>(accept ? u"btnOk"_s : u"btnCancel"_s)->click();
    });
}

} // namespace

TEST_F(SemioSheetItemMenuTest, ClockAndTimerColourDialogsChangeTheChosenItemsInOneStep)
{
    // Installs the real colour dialogs in place of a scripted hook; PlayFaceColors then works
    // their controls.
    SemioSheetEditorServices().EditClockColors = EditClockColorSettings;
    Open(4, { SEMIONR_CLOCK, SEMIONR_TIMETIMER, 3, SEMIONR_CLOCK });
    FForm->SelectRows({ 0, 1 });
    // Gives Undo a recorded starting state, so the text after it can be compared with start.
    FForm->TakeSnapshot();
    const QString sheetClock = FSheet.SemioClockColors().AsString();
    const QString sheetTimer = FSheet.SemioTimeTimerColors().AsString();
    // An item without colours of its own shows those of the sheet, so the sheet's string is passed
    // as the fallback. Both readers return the colours that apply to the row.
    auto clockOf = [this, &sheetClock](int row) {
        return TExtraInfoEx(Item(row).ExtraInfoEx).GetClockColors(sheetClock);
    };
    auto timerOf = [this, &sheetTimer](int row) {
        return TExtraInfoEx(Item(row).ExtraInfoEx).GetTimeTimerColors(sheetTimer);
    };
    TSemioClockColors red;
    // Starts from the sheet's colours and changes the face alone. Comparing the complete string
    // therefore also shows that the dialog kept all the other colours.
    red.SetAsString(sheetClock);
    red.SetClockColorsFace(clRed);
    QStringList seen;

    const QStringList start = TextOf(FSheet);
    int steps = Steps();
    {
        // Cancels both dialogs, clock first and then timer, which gives the first two entries of
        // seen.
        const TScopedDialogRunner runner(PlayFaceColors(false, false, seen));
        Menu().ClockSettings(false);
        Menu().ClockSettings(true);
    }
    EXPECT_EQ(TextOf(FSheet), start) << "Cancel changes nothing";
    EXPECT_EQ(Steps(), steps) << "Cancel leaves no step";

    {
        const TScopedDialogRunner runner(PlayFaceColors(true, false, seen));
        Menu().ClockSettings(false);
    }
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(clockOf(0), red.AsString());
    EXPECT_EQ(clockOf(3), sheetClock) << "a clock that is not selected keeps its colours";
    EXPECT_EQ(FSheet.SemioClockColors().AsString(), sheetClock) << "the sheet's own stay";
    FForm->Undo();
    EXPECT_EQ(TextOf(FSheet), start);
    // Brings the red clock back, so the timer command runs on a sheet that already has a change.
    // The selection is set again because it decides which items the command takes.
    FForm->Redo();
    FForm->SelectRows({ 0, 1 });

    steps = Steps();
    {
        const TScopedDialogRunner runner(PlayFaceColors(true, false, seen));
        Menu().ClockSettings(true);
    }
    EXPECT_EQ(Steps(), steps + 1);
    TSemioTimeTimerColors timerRed;
    timerRed.SetAsString(sheetTimer);
    timerRed.SetTimeTimerColorsFace(clRed);
    EXPECT_EQ(timerOf(1), timerRed.AsString());

    // Without a selected clock the dialog applies to every clock, and the user cannot change
    // that.
    FForm->SelectRows({ 2 });
    {
        const TScopedDialogRunner runner(PlayFaceColors(true, false, seen));
        Menu().ClockSettings(false);
    }
    EXPECT_EQ(clockOf(3), red.AsString());
    // Five dialogs in the order they opened: two cancelled, one clock and one timer with OK, and
    // the last clock dialog without a free choice.
    EXPECT_EQ(seen,
        (QStringList { u"frmSemioClockColorSettings open"_s,
            u"frmSemioTimeTimerColorSettings open"_s, u"frmSemioClockColorSettings open"_s,
            u"frmSemioTimeTimerColorSettings open"_s, u"frmSemioClockColorSettings fixed all"_s }));
}

// Row 1 is a space and is selected together with rows 0 and 3. The hook gets two items, numbers 1
// and 4 with titles a and d, in sheet order and with the space left out.
TEST_F(SemioSheetItemMenuTest, CopyToWordHandsOverTheSelectedItemsWithoutSpaces)
{
    Open(4, { 1, SEMIONR_SPACE, 3, 4 });
    FForm->SelectRows({ 0, 1, 3 });
    Menu().UpdateMenuState();
    EXPECT_FALSE(Menu().mniCopyToWordDocument->isEnabled()) << "no Word target installed";

    std::vector<TSemioSheetItemEdit> handed;
    int calls = 0;
    SemioSheetEditorServices().CopyToWord
        = [&](QWidget*, TSemioSheet& sheet, const std::vector<TSemioSheetItemEdit>& items) {
              // Compares addresses: the hook has to get the edited sheet itself, not a copy.
              EXPECT_EQ(&sheet, &FSheet);
              ++calls;
              handed = items;
          };
    // Installing the hook does not change the menu by itself; the entry becomes available when the
    // state is computed again.
    Menu().UpdateMenuState();
    ASSERT_TRUE(Menu().mniCopyToWordDocument->isEnabled());
    const int steps = Steps();
    Menu().mniCopyToWordDocument->trigger();
    EXPECT_EQ(calls, 1);
    // Stops the test on a wrong count, since the two elements are accessed by index next.
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].Nr, 1);
    EXPECT_EQ(handed[0].Title, u"a"_s);
    EXPECT_EQ(handed[1].Nr, 4);
    EXPECT_EQ(handed[1].Title, u"d"_s);
    EXPECT_FALSE(handed[1].ExtraInfo.isEmpty());
    EXPECT_EQ(Steps(), steps) << "copying changes nothing";

    // Only spaces selected: nothing to hand over.
    FForm->SelectRows({ 1 });
    Menu().mniCopyToWordDocument->trigger();
    // The count stays at 1: with no item left after the spaces are dropped, the hook is not called
    // with an empty list.
    EXPECT_EQ(calls, 1);
}
