/*
 * Builds the context menu of a sheet editor and carries out its commands on the editor's rows.
 * Most commands end in ChangeRow, which edits a copy of one item, writes it back to the model and
 * marks the sheet as changed; ChangeSelected runs it over the selection between two snapshots and
 * asks for a new preview. Dialogs come from the callbacks in SemioSheetEditorServices, which may
 * be unset, so the handlers test them before use. UpdateMenuState adjusts what is visible and
 * enabled whenever the menu is about to open. The two category commands work on the keyword store
 * instead of the sheet.
 */
#include "source/sheets/ui/USemioSheetItemMenu.h"

#include "source/sheets/UBorderLines.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/editor/USemioSheetInsertRules.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/sheets/ui/controls/UfrmSemioClockColorSettings.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/ui/UKeywordsDialogs.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsDBUser.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>

#include <algorithm>

namespace {

// Asked anew at each call, so a changed setting counts from the next menu opening or command.
// Without a Defaults service the answer is true and the advanced entries are shown.
bool ExpertModeAdvanced()
{
    const TSemioSheetServices& services = SemioSheetServices();
    return services.Defaults ? services.Defaults().ExpertModeAdvanced : true;
}

// The user's border defaults follow what the user chose last; without readable user
// settings the choice applies to the items only.
void StoreUserBorder(const TItemBorder& border)
{
    // An exception skips the setters after the one that raised it; values already set stay set.
    try {
        TSettingsUser& user = SettingsUserInstance();
        user.SetBorderColor32(border.Color);
        user.SetBorderRound(border.Round);
        user.SetBorderStyle(border.Style);
        user.SetBorderWidth(border.Width);
        user.SetBorderOnOff(border.On);
    } catch (const Exception&) { }
}

// Both the submenu and the click handler read the presets through here, so an entry's index refers
// to the same source. Unreadable administrator settings give an empty text instead of an
// exception.
QString AdministratorBorderPresets()
{
    try {
        return SettingsAdminInstance().GetItemListBorders();
    } catch (const Exception&) {
        return QString();
    }
}

} // namespace

// The editor is the QObject parent and so deletes this object. Its ItemMenu must already exist
// here, because the entries are added to it at once.
TSemioSheetItemMenu::TSemioSheetItemMenu(TfrmSemioSheet& editor)
    : QObject(&editor)
    , FEditor(editor)
{
    setObjectName(QStringLiteral("SemioSheetItemMenu"));
    CreateEntries(editor.ItemMenu());
}

// The order of the calls is the order of the entries in the menu.
void TSemioSheetItemMenu::CreateEntries(QMenu& menu)
{
    // Creates one entry and stores it in the member passed as target, through which
    // UpdateMenuState reaches it later. The action belongs to the editor, not to the menu.
    auto action = [&](QAction*& target, const char* name, const QString& caption,
                      const QKeySequence& shortcut, auto handler) {
        target = new QAction(caption, &FEditor);
        target->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty()) {
            target->setShortcut(shortcut);
            // The shortcut works while the focus is in the editor or one of its children. Qt looks
            // for it on the widgets that hold the action, hence the addAction on the editor as
            // well as on the menu.
            target->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            FEditor.addAction(target);
        }
        // With this as the context object the connection ends when this object is destroyed, so
        // the handlers never run with a dangling this.
        connect(target, &QAction::triggered, this, handler);
        menu.addAction(target);
    };
    auto submenu = [&](QMenu*& target, const char* name, const QString& caption) {
        target = menu.addMenu(caption);
        target->setObjectName(QString::fromLatin1(name));
    };

    action(mniCopyToWordDocument, "mniCopyToWordDocument", _("Copy To Word"),
        QKeySequence(Qt::CTRL | Qt::Key_W), [this] { CopyToWord(); });
    menu.addSeparator();
    action(mniSemiosheetWizard, "mniSemiosheetWizard", _("Semiosheet Wizard..."), QKeySequence(),
        [this] { DoSemiosheetWizard(); });
    action(mniSemioProperties, "mniSemioProperties", _("Properties..."), QKeySequence(), [this] {
        // The selection is counted again because the enabled state dates from the last time the
        // menu was opened.
        const std::vector<int> rows = Selected();
        if (rows.size() == 1)
            ShowProperties(rows.front());
    });
    action(mniSemioActions, "mniSemioActions", _("Actions..."), QKeySequence(),
        [this] { EditActions(); });
    // Stays hidden until UpdateMenuState finds an EditActions service.
    mniSemioActions->setVisible(false);
    action(mniBorderSettings, "mniBorderSettings", _("Border Settings..."), QKeySequence(),
        [this] { BorderSettings(); });

    submenu(mniBackground, "mniBackground", _("Background"));
    // The entry is captured by value, so the handler does not depend on the loop's reference. Each
    // entry yields exactly one action, which keeps the positions in the submenu equal to those in
    // the list, as UpdateMenuState needs.
    for (const TItemMenuEntry& entry : BackgroundMenuEntries())
        connect(mniBackground->addAction(_(entry.Caption)), &QAction::triggered, this,
            [this, entry] { Background(entry); });

    submenu(mniBorder, "mniBorder", _("Border"));
    connect(
        mniBorder->addAction(_("On")), &QAction::triggered, this, [this] { BorderSwitch(true); });
    connect(
        mniBorder->addAction(_("Off")), &QAction::triggered, this, [this] { BorderSwitch(false); });
    // Here 2, for On and Off. FillBorderPresets removes all actions from this position on, so
    // another fixed entry must be added above this line or it vanishes at the first opening.
    FBorderFixedEntries = int(mniBorder->actions().size());
    connect(mniBorder, &QMenu::aboutToShow, this, &TSemioSheetItemMenu::FillBorderPresets);

    submenu(mniBeforeColorize, "mniBeforeColorize", _("Before Colorize"));
    for (const TItemMenuEntry& entry : BeforeColorizeMenuEntries())
        connect(mniBeforeColorize->addAction(_(entry.Caption)), &QAction::triggered, this,
            [this, entry] { BeforeColorize(TSemioItemBeforeColorize(entry.Tag)); });

    submenu(mniColorize, "mniColorize", _("Colorize"));
    for (const TItemMenuEntry& entry : ColorizeMenuEntries()) {
        // A separator is an action too, so it takes up its place in the submenu and action i still
        // belongs to entry i. UpdateMenuState relies on this when it hides the picker entry.
        if (entry.Ask == TItemMenuEntry::separator) {
            mniColorize->addSeparator();
            continue;
        }
        connect(mniColorize->addAction(_(entry.Caption)), &QAction::triggered, this,
            [this, entry] { Colorize(entry); });
    }

    submenu(mniFadeOut, "mniFadeOut", _("Fade Out"));
    // Only the pfNone caption is translated; the others are shown exactly as listed.
    for (const TItemMenuEntry& entry : FadeOutMenuEntries())
        connect(mniFadeOut->addAction(
                    entry.Tag == pfNone ? _(entry.Caption) : QString::fromLatin1(entry.Caption)),
            &QAction::triggered, this, [this, entry] { FadeOut(TSemioItemFade(entry.Tag)); });

    action(mniClockSettings, "mniClockSettings", _("Clock Settings..."), QKeySequence(),
        [this] { ClockSettings(false); });
    action(mniTimeTimerSettings, "mniTimeTimerSettings", _("Time Timer Settings..."),
        QKeySequence(), [this] { ClockSettings(true); });
    menu.addSeparator();
    action(mniRestoreOriginalName, "mniRestoreOriginalName",
        _("Restore Semio Title to Original Name"), QKeySequence(), [this] { RestoreTitles(); });
    action(mniChangeSemioName, "mniChangeSemioName", _("Change Semio Title..."), QKeySequence(),
        [this] { ChangeTitles(); });
    action(mniSetCategory, "mniSetCategory", _("Set Category..."), QKeySequence(),
        [this] { SetCategory(); });
    action(mniRemoveCategory, "mniRemoveCategory", _("Remove Category..."), QKeySequence(),
        [this] { RemoveCategory(); });

    // The states hold until the menu opens again, which is why the commands check their own
    // preconditions as well.
    connect(&menu, &QMenu::aboutToShow, this, &TSemioSheetItemMenu::UpdateMenuState);
}

// Visibility follows the expert mode, the services and the rights; enabling follows the selection
// and the services. Hidden entries stay in the menu, so positions do not shift.
void TSemioSheetItemMenu::UpdateMenuState()
{
    const std::size_t count = Selected().size();
    const bool selection = count > 0;
    const bool advanced = ExpertModeAdvanced();
    const TSemioSheetEditorServices& services = SemioSheetEditorServices();
    for (QMenu* menu : { mniColorize, mniBackground, mniFadeOut })
        menu->menuAction()->setEnabled(selection);
    mniRestoreOriginalName->setEnabled(selection);
    // The count is tested first, so front() is never called on an empty selection.
    mniSemioProperties->setEnabled(count == 1 && FEditor.CanShowProperties(Selected().front()));
    // Comparing the callback with nullptr tells whether a function has been installed.
    mniSemioActions->setVisible(services.EditActions != nullptr);
    mniSemioActions->setEnabled(count == 1 && services.EditActions != nullptr);
    mniSemiosheetWizard->setEnabled(services.SheetWizard != nullptr);
    mniBorderSettings->setEnabled(services.EditBorderSettings != nullptr);
    mniClockSettings->setEnabled(services.EditClockColors != nullptr);
    mniTimeTimerSettings->setEnabled(services.EditClockColors != nullptr);
    mniCopyToWordDocument->setVisible(advanced);
    mniCopyToWordDocument->setEnabled(selection && services.CopyToWord != nullptr);
    mniRestoreOriginalName->setVisible(advanced);
    mniBeforeColorize->menuAction()->setVisible(advanced);
    mniClockSettings->setVisible(advanced);
    mniTimeTimerSettings->setVisible(advanced);
    // "Select a Color..." of Colorize and Background and the Fade Out submenu are for
    // advanced users.
    for (QMenu* menu : { mniColorize, mniBackground }) {
        // The list must be the one the submenu was built from, since action i is judged by entry
        // i. The loop stops at the shorter of the two.
        const auto& entries = menu == mniColorize ? ColorizeMenuEntries() : BackgroundMenuEntries();
        const QList<QAction*> actions = menu->actions();
        for (int i = 0; i < actions.size() && i < int(entries.size()); ++i)
            if (entries[std::size_t(i)].Ask == TItemMenuEntry::askPicker)
                actions[i]->setVisible(advanced);
    }
    mniFadeOut->menuAction()->setVisible(advanced);
    // Both start as false, so settings that cannot be read leave the category entries hidden.
    bool categories = false;
    bool writeRights = false;
    try {
        TSettings& settings = SettingsInstance();
        writeRights = settings.WriteRightsCategoryFile();
        // All three are needed to see the entries: a developer with write rights but without the
        // advanced mode does not get them.
        categories = settings.IsDeveloper() && writeRights && advanced;
    } catch (const Exception&) { }
    mniSetCategory->setVisible(categories);
    mniRemoveCategory->setVisible(categories);
    mniSetCategory->setEnabled(selection && writeRights);
    mniRemoveCategory->setEnabled(selection && writeRights);
}

// ---- helpers --------------------------------------------------------------------------------

std::vector<int> TSemioSheetItemMenu::Selected() const
{
    return FEditor.SelectedRows();
}

// May be null, so commands test the result before they touch the sheet.
TSemioSheet* TSemioSheetItemMenu::Sheet() const
{
    return FEditor.SemioSheet();
}

// Applies change to one row and returns its answer. When change returns false, neither the model
// nor the sheet's changed flag is touched. No snapshot is taken and no preview requested here, so
// that a caller can treat many rows as one step.
bool TSemioSheetItemMenu::ChangeRow(
    int row, const std::function<bool(TEasySemioSheetItem&)>& change)
{
    // A copy: edits made by change reach the model only through SetItem.
    TEasySemioSheetItem item = FEditor.Model().Item(row);
    if (!change(item))
        return false;
    FEditor.Model().SetItem(row, item, true);
    if (TSemioSheet* sheet = Sheet())
        sheet->SetChanged(true);
    return true;
}

// Returns true when at least one row changed. Does nothing without a selection or a sheet;
// otherwise both snapshots are taken and the preview is requested even if no row changed.
bool TSemioSheetItemMenu::ChangeSelected(const std::function<bool(TEasySemioSheetItem&)>& change)
{
    // The rows are a copy of the selection, so the loop keeps its list whatever SetItem causes in
    // the editor.
    const std::vector<int> rows = Selected();
    if (rows.empty() || !Sheet())
        return false;
    FEditor.TakeSnapshot();
    bool changed = false;
    // ChangeRow must stand on the left of the ||. With rows 2 and 5 selected and row 2 changed,
    // the reverse order would short-circuit and leave row 5 untouched.
    for (int row : rows)
        changed = ChangeRow(row, change) || changed;
    FEditor.TakeSnapshot();
    FEditor.NeedPreviewUpdateNow();
    return changed;
}

// The colour is both input and output: it holds the starting value when the dialog opens. A false
// result makes the callers stop; entries that ask nothing return true and leave the colour as it
// was.
bool TSemioSheetItemMenu::AskColor(const TItemMenuEntry& entry, TColor32& color)
{
    switch (entry.Ask) {
    case TItemMenuEntry::askPicker:
        return TfrmColor32Picker::Execute(&FEditor, color, true, false);
    case TItemMenuEntry::askColorList:
        return SelectFromColorList(&FEditor, color);
    default:
        return true;
    }
}

// ---- properties -----------------------------------------------------------------------------

TSemioSheetItemEdit TSemioSheetItemMenu::ItemEdit(TSemioSheet& sheet, int row) const
{
    // Works on copies of the stored fields, so completing the codes below does not alter the
    // model. The row must exist.
    const TEasySemioSheetItem& stored = FEditor.Model().Item(row);
    TSemioSheetItemEdit edit;
    edit.Nr = stored.Tag;
    edit.Title = stored.Caption;
    edit.ExtraInfo = stored.ExtraInfo;
    edit.ExtraInfoEx = stored.ExtraInfoEx;
    // Completed with the sheet's border, so an item that lacked codes takes the completed text
    // even when a dialog's OK is pressed without an edit. An item that has its codes keeps its
    // own border: its dialog shows the frame the item prints with.
    const bool complete = stored.ExtraInfo.size() >= SemioCodeDefault.size();
    // Taken from the stored text, because the completion in the next step may replace the border
    // in edit.ExtraInfo.
    const TSemioItemBorder border = TSemioSheetItem::SemioTextGetBorder(stored.ExtraInfo);
    CreateValidSemioExtraInfo(&sheet, edit.ExtraInfo, edit.ExtraInfoEx);
    if (complete)
        TSemioSheetItem::SemioTextSetBorder(edit.ExtraInfo, border);
    return edit;
}

void TSemioSheetItemMenu::CopyToWord()
{
    TSemioSheet* sheet = Sheet();
    const auto& copy = SemioSheetEditorServices().CopyToWord;
    if (!sheet || !copy)
        return;
    std::vector<TSemioSheetItemEdit> items;
    // Rows tagged SEMIONR_SPACE are left out; if the selection holds nothing else, the service is
    // not called at all.
    for (const int row : Selected())
        if (FEditor.Model().Item(row).Tag != SEMIONR_SPACE)
            items.push_back(ItemEdit(*sheet, row));
    if (!items.empty())
        copy(&FEditor, *sheet, items);
}

void TSemioSheetItemMenu::ShowProperties(int row)
{
    TSemioSheet* sheet = Sheet();
    const auto& editItem = SemioSheetEditorServices().EditItem;
    if (!sheet || !editItem || row < 0 || row >= FEditor.Model().Count())
        return;
    // A copy instead of a reference, because the old tag and texts are still read after SetItem
    // has replaced the row.
    const TEasySemioSheetItem stored = FEditor.Model().Item(row);
    if (!FEditor.CanShowProperties(row))
        return;
    FEditor.TakeSnapshot();
    TSemioSheetItemEdit edit = ItemEdit(*sheet, row);
    // Text and HTML items share one font kept by the sheet, so it travels with the edit and is
    // compared afterwards.
    const bool textItem = stored.Tag == SEMIONR_TEXT || stored.Tag == SEMIONR_HTML;
    if (textItem)
        edit.Font = sheet->PrintSemioTextFont();
    if (stored.Tag == SEMIONR_PHOTO) {
        // The photo dialog falls back on the picture the sheet keeps of the item.
        const TGuoidString id = TSemioSheetItem::SemioTextGetPhotoText(edit.ExtraInfo).BitmapId;
        if (const int index = sheet->OXBitmapInfos().IndexOfID(id);
            id != EmptyGuoid && index >= 0) {
            // The dialog gets its own copy of the picture, independent of the sheet's list. Shared
            // ownership lets the dialog put another picture in its place, which KeepPicture then
            // stores.
            auto kept = std::make_shared<TOXBitmapInfo>();
            kept->Assign(sheet->OXBitmapInfos().Items(index));
            edit.KeptPicture = std::move(kept);
        }
    }
    if (editItem(&FEditor, edit)) {
        // The fonts are compared by their text form. As the font is the sheet's, a new one affects
        // other items too, and the whole editor is reinitialized even if this item is otherwise
        // unchanged.
        if (textItem && FontToString(edit.Font) != FontToString(sheet->PrintSemioTextFont())) {
            sheet->SetPrintSemioTextFont(edit.Font);
            FEditor.ReInitializeSemios();
        }
        // A text bar's title follows its text. This must come before the comparison below, so that
        // the new title is included in it.
        if (stored.Tag == SEMIONR_TEXTBAR)
            edit.Title = TSemioSheetItem::SemioTextGetText(edit.ExtraInfo);
        const bool changed = edit.Nr != stored.Tag || edit.Title != stored.Caption
            || edit.ExtraInfo != stored.ExtraInfo || edit.ExtraInfoEx != stored.ExtraInfoEx;
        // A clock's or timer's colours become the sheet's, and on a change the user's.
        const bool timer = stored.Tag == SEMIONR_TIMETIMER;
        // The old colours are kept apart so that an edit of, say, only a clock's title does not
        // pass its colours on to other clocks.
        const TExtraInfoEx before(stored.ExtraInfoEx);
        const TExtraInfoEx after(edit.ExtraInfoEx);
        const QString colors
            = timer ? after.GetTimeTimerColors(QString()) : after.GetClockColors(QString());
        if (stored.Tag == SEMIONR_CLOCK || timer)
            TakeOverFaceColors(timer, colors, changed);
        if (changed) {
            // Only an item whose stored number is 0 or above can take another number from the
            // dialog; a negative tag marks a special kind and stays.
            const int nr = stored.Tag >= 0 ? edit.Nr : stored.Tag;
            FEditor.Model().SetItem(
                row, { nr, edit.Title, edit.ExtraInfo, edit.ExtraInfoEx }, true);
            sheet->SetChanged(true);
            if (stored.Tag == SEMIONR_PHOTO)
                KeepPicture(*sheet, edit.KeptPicture.get());
            // A clock or timer whose colours changed passes them on to the others (beginners).
            if (stored.Tag == SEMIONR_CLOCK && colors != before.GetClockColors(QString()))
                ApplyClockColorsToAll(colors);
            if (timer && colors != before.GetTimeTimerColors(QString()))
                ApplyTimeTimerColorsToAll(colors);
        }
    }
    // Reached after a cancelled dialog too, so the snapshot taken before it always gets its
    // counterpart.
    FEditor.TakeSnapshot();
    FEditor.NeedPreviewUpdateNow();
}

void TSemioSheetItemMenu::EditActions()
{
    const auto& edit = SemioSheetEditorServices().EditActions;
    if (!edit)
        return;
    // The callback runs once per selected row. A refused dialog or an unchanged text returns false
    // and leaves that row unwritten. Capturing edit by reference is enough, since ChangeSelected
    // calls the lambda before it returns.
    ChangeSelected([this, &edit](TEasySemioSheetItem& item) {
        QString extraInfoEx = item.ExtraInfoEx;
        if (!edit(&FEditor, extraInfoEx) || extraInfoEx == item.ExtraInfoEx)
            return false;
        item.ExtraInfoEx = extraInfoEx;
        return true;
    });
}

// ---- wizard and borders ---------------------------------------------------------------------

void TSemioSheetItemMenu::DoSemiosheetWizard()
{
    TSemioSheet* sheet = Sheet();
    const auto& wizard = SemioSheetEditorServices().SheetWizard;
    if (!sheet || !wizard)
        return;
    FEditor.TakeSnapshot();
    if (!wizard(&FEditor, *sheet))
        return;
    // The wizard works on the sheet, whereas the border check below reads the editor's model, so
    // the form is loaded from the sheet first.
    FEditor.SemioSheetToForm();
    if (!AllItemsHaveSameBorder()
        && AskYesNo(_("Do you want to give all semios in this sheet the same border?"))) {
        // The answer covers all items, so the sheet's setting is brought in line with the false
        // passed to ApplyBorder.
        sheet->SetBorderOnlySelection(false);
        ApplyBorder(sheet->BorderOnOff(), sheet->BorderWidth(), false, sheet->BorderColor32(),
            sheet->BorderStyle(), sheet->BorderRound());
    }
    FEditor.NeedPreviewUpdateNow();
    FEditor.TakeSnapshot();
}

bool TSemioSheetItemMenu::AllItemsHaveSameBorder() const
{
    std::vector<TEasySemioSheetItem> items;
    for (int i = 0; i < FEditor.Model().Count(); ++i)
        items.push_back(FEditor.Model().Item(i));
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function that takes the items.
    return ::AllItemsHaveSameBorder(items);
}

// Gives the border to the selected rows or to all rows. Snapshots and the preview are left to the
// callers, which may have more steps to bracket.
void TSemioSheetItemMenu::ApplyBorder(
    bool on, int width, bool onlySelected, TColor32 color, TSemioItemBorderStyle style, int round)
{
    // The fields are filled by position, in another order than the parameters. Width and round are
    // both int, so swapping them would still compile.
    const TItemBorder border { on, width, round, style, color };
    std::vector<int> rows;
    if (onlySelected) {
        rows = Selected();
    } else {
        for (int i = 0; i < FEditor.Model().Count(); ++i)
            rows.push_back(i);
    }
    for (int row : rows)
        ChangeRow(
            row, [&border](TEasySemioSheetItem& item) { return ApplyItemBorder(item, border); });
}

// Changes the selected items only; unlike a preset or the settings dialog it does not store the
// user's border defaults.
void TSemioSheetItemMenu::BorderSwitch(bool on)
{
    ChangeSelected([on](TEasySemioSheetItem& item) { return ApplyItemBorderSwitch(item, on); });
}

// Rebuilds the part of the submenu after the fixed entries at each opening, so the presets are
// always as current as the settings.
void TSemioSheetItemMenu::FillBorderPresets()
{
    // A copy of the action list, so removing actions from the menu does not shift the indexes of
    // this loop.
    const QList<QAction*> actions = mniBorder->actions();
    for (int i = FBorderFixedEntries; i < actions.size(); ++i) {
        mniBorder->removeAction(actions[i]);
        // removeAction only detaches the action. It is deleted later from the event loop, so that
        // it does not disappear under a signal still being handled.
        actions[i]->deleteLater();
    }
    TItemListBorders presets;
    presets.SetAsJsonString(AdministratorBorderPresets());
    for (int i = 0; i < presets.Count(); ++i) {
        QAction* entry = mniBorder->addAction(presets.Item(i).Name());
        // The captured index counts presets, not menu positions: with On and Off in front, the
        // action at position 2 carries index 0.
        connect(entry, &QAction::triggered, this, [this, i] { BorderPreset(i); });
    }
}

void TSemioSheetItemMenu::BorderPreset(int index)
{
    // The presets are read again: the list may have changed since the menu was shown.
    TItemListBorders presets;
    presets.SetAsJsonString(AdministratorBorderPresets());
    // The range check matters because of the second reading: if the list shrank from four presets
    // to two, a click on index 3 does nothing.
    if (index < 0 || index >= presets.Count() || !Sheet())
        return;
    const TItemListBorder& preset = presets.Item(index);
    // A preset has no on/off state of its own; choosing one switches the border on.
    const TItemBorder border { true, preset.Width(), preset.Round(), preset.Style(),
        preset.Color() };
    StoreUserBorder(border);
    FEditor.TakeSnapshot();
    // Applies to the selection, whatever the sheet's BorderOnlySelection says.
    ApplyBorder(true, border.Width, true, border.Color, border.Style, border.Round);
    FEditor.TakeSnapshot();
    FEditor.NeedPreviewUpdateNow();
}

void TSemioSheetItemMenu::BorderSettings()
{
    TSemioSheet* sheet = Sheet();
    const auto& dialog = SemioSheetEditorServices().EditBorderSettings;
    if (!sheet || !dialog)
        return;
    // The dialog starts from the sheet's border; the first selected item, if there is one,
    // replaces these values with its own.
    TItemBorder border { sheet->BorderOnOff(), sheet->BorderWidth(), sheet->BorderRound(),
        sheet->BorderStyle(), sheet->BorderColor32() };
    const std::vector<int> rows = Selected();
    if (!rows.empty()) {
        const TEasySemioSheetItem& item = FEditor.Model().Item(rows.front());
        TSemioSheetItem::SemioGetBorderInfo(item.ExtraInfo, item.ExtraInfoEx, border.Width,
            border.Round, border.Style, border.Color);
        // SemioGetBorderInfo does not deliver the on/off state, so it is determined separately.
        border.On = ItemBorderOn(item);
    }
    bool onlySelection = sheet->BorderOnlySelection();
    FEditor.TakeSnapshot();
    if (dialog(&FEditor, border, onlySelection)) {
        // The choice of scope is remembered in the sheet and also decides which rows ApplyBorder
        // visits.
        sheet->SetBorderOnlySelection(onlySelection);
        StoreUserBorder(border);
        ApplyBorder(
            border.On, border.Width, onlySelection, border.Color, border.Style, border.Round);
    }
    FEditor.TakeSnapshot();
    FEditor.NeedPreviewUpdateNow();
}

// ---- colours --------------------------------------------------------------------------------

void TSemioSheetItemMenu::BeforeColorize(TSemioItemBeforeColorize operation)
{
    ChangeSelected([operation](TEasySemioSheetItem& item) {
        return ApplyItemBeforeColorize(item, operation);
    });
}

void TSemioSheetItemMenu::Colorize(const TItemMenuEntry& entry)
{
    const std::vector<int> rows = Selected();
    if (rows.empty())
        return;
    // The first selected item supplies the starting colour. The question comes once, before
    // ChangeSelected, so all rows get the same colour and a cancelled dialog takes no snapshot.
    TColor32 color = ItemColorizeColor(FEditor.Model().Item(rows.front()));
    if (!AskColor(entry, color))
        return;
    const auto code = TSemioItemColorize(entry.Tag);
    ChangeSelected(
        [code, color](TEasySemioSheetItem& item) { return ApplyItemColorize(item, code, color); });
}

void TSemioSheetItemMenu::Background(const TItemMenuEntry& entry)
{
    const std::vector<int> rows = Selected();
    bool any = false;
    bool hasColor = false;
    // Starting value for the case that no selected item supplies a background colour.
    TColor32 color = Color32FromRaw(0xFF0000FF);
    for (int row : rows) {
        const TEasySemioSheetItem& item = FEditor.Model().Item(row);
        any = any || BackgroundChangeable(item.Tag);
        // The first item that supplies a colour wins; the loop still goes on, because a later row
        // may be the one that sets any.
        if (!hasColor && BackgroundGivesColor(item.Tag)) {
            hasColor = true;
            color = ItemBackgroundColor(item);
        }
    }
    if (!any)
        return;
    // The colour list always opens, the picker only when a selected item supplied a colour. In the
    // remaining cases the colour found above goes to ApplyItemBackground without a question.
    if (entry.Ask == TItemMenuEntry::askColorList
        || (entry.Ask == TItemMenuEntry::askPicker && hasColor))
        if (!AskColor(entry, color))
            return;
    const auto code = TSemioItemColorize(entry.Tag);
    ChangeSelected([code, color](TEasySemioSheetItem& item) {
        return ApplyItemBackground(item, code, color);
    });
}

void TSemioSheetItemMenu::FadeOut(TSemioItemFade fade)
{
    ChangeSelected([fade](TEasySemioSheetItem& item) { return ApplyItemFade(item, fade); });
}

// ---- clocks and timers ----------------------------------------------------------------------

void TSemioSheetItemMenu::ApplyColorsToAll(int kind, const QString& colors)
{
    // In advanced mode each clock or timer keeps its own colours; otherwise those of the same kind
    // are kept alike across the sheet.
    if (ExpertModeAdvanced())
        return;
    // Walks the whole model, not the selection. The snapshots around it are those of
    // ShowProperties.
    for (int row = 0; row < FEditor.Model().Count(); ++row) {
        if (FEditor.Model().Item(row).Tag != kind)
            continue;
        ChangeRow(row, [kind, &colors](TEasySemioSheetItem& item) {
            return ApplyItemFaceColors(item, kind == SEMIONR_TIMETIMER, colors);
        });
    }
    FEditor.ReInitializeSemios();
}

void TSemioSheetItemMenu::ApplyClockColorsToAll(const QString& colors)
{
    ApplyColorsToAll(SEMIONR_CLOCK, colors);
}

void TSemioSheetItemMenu::ApplyTimeTimerColorsToAll(const QString& colors)
{
    ApplyColorsToAll(SEMIONR_TIMETIMER, colors);
}

// The sheet's list takes ownership of what is added, so it gets a copy and the caller keeps its
// picture. A null picture or one with the empty id is ignored.
void KeepPicture(TSemioSheet& sheet, const TOXBitmapInfo* picture)
{
    if (!picture || picture->ID() == EmptyGuoid)
        return;
    auto copy = std::make_unique<TOXBitmapInfo>();
    copy->Assign(*picture);
    sheet.OXBitmapInfos().Add(std::move(copy));
}

// Empty colours leave both the sheet and the stored defaults as they are. storeDefaults is false
// when the dialog was confirmed without a change to the item.
void TSemioSheetItemMenu::TakeOverFaceColors(bool timer, const QString& colors, bool storeDefaults)
{
    TSemioSheet* sheet = Sheet();
    if (!sheet || colors.isEmpty())
        return;
    // The casts give both branches the same base type, so one reference can stand for either set.
    TFaceColors& set = timer ? static_cast<TFaceColors&>(sheet->SemioTimeTimerColors())
                             : static_cast<TFaceColors&>(sheet->SemioClockColors());
    // The set's own text is compared before and after, so the sheet is marked only when the set
    // really holds something else.
    const QString was = set.AsString();
    set.SetAsString(colors);
    if (set.AsString() != was)
        sheet->SetChanged(true);
    if (storeDefaults)
        StoreClockColorDefaults(timer, colors);
}

void TSemioSheetItemMenu::ClockSettings(bool timer)
{
    TSemioSheet* sheet = Sheet();
    const auto& dialog = SemioSheetEditorServices().EditClockColors;
    if (!sheet || !dialog)
        return;
    const int kind = timer ? SEMIONR_TIMETIMER : SEMIONR_CLOCK;
    const QString sheetColors
        = timer ? sheet->SemioTimeTimerColors().AsString() : sheet->SemioClockColors().AsString();
    const std::vector<int> rows = Selected();
    int first = -1;
    // The first selected item of the wanted kind supplies the colours to start with; other
    // selected items are passed over.
    for (int row : rows)
        if (FEditor.Model().Item(row).Tag == kind) {
            first = row;
            break;
        }
    QString colors = sheetColors;
    // Without such an item the dialog starts with all items as the target. Its last argument tells
    // it whether a selected one exists.
    bool applyToAll = first < 0;
    if (first >= 0) {
        const TExtraInfoEx ex(FEditor.Model().Item(first).ExtraInfoEx);
        // The sheet's colours are handed over as the fallback for an item without its own.
        colors = timer ? ex.GetTimeTimerColors(sheetColors) : ex.GetClockColors(sheetColors);
    }
    FEditor.TakeSnapshot();
    if (dialog(&FEditor, timer, colors, applyToAll, first >= 0)) {
        for (int row = 0; row < FEditor.Model().Count(); ++row) {
            if (FEditor.Model().Item(row).Tag != kind)
                continue;
            // With clocks in rows 1, 4 and 7 and rows 4 and 5 selected, only row 4 changes unless
            // applyToAll is set; then all three do.
            if (!applyToAll && std::find(rows.begin(), rows.end(), row) == rows.end())
                continue;
            ChangeRow(row, [timer, &colors](TEasySemioSheetItem& item) {
                return ApplyItemFaceColors(item, timer, colors);
            });
        }
    }
    FEditor.TakeSnapshot();
    FEditor.NeedPreviewUpdateNow();
}

// ---- titles and categories ------------------------------------------------------------------

void TSemioSheetItemMenu::RestoreTitles()
{
    TSemios* semios = GlobalSemios();
    ChangeSelected([semios](TEasySemioSheetItem& item) {
        // Negative tags are not looked up, and a number that is not found is skipped, so such
        // items keep their titles. An equal title also returns false, which avoids marking the
        // sheet as changed for nothing.
        if (item.Tag < 0)
            return false;
        const int index = TSemios::IndexOfId(semios, item.Tag);
        if (index < 0)
            return false;
        const QString title = semios->GetSemio(index).Title;
        if (title == item.Caption)
            return false;
        item.Caption = title;
        return true;
    });
}

// Has its own loop instead of ChangeSelected, because the new title depends on the position within
// the selection and on the row.
void TSemioSheetItemMenu::ChangeTitles()
{
    const std::vector<int> rows = Selected();
    if (rows.empty() || !Sheet())
        return;
    QInputDialog dialog(&FEditor);
    dialog.setObjectName(QStringLiteral("ChangeSemioTitle"));
    dialog.setWindowTitle(_("Change Semio Title"));
    dialog.setLabelText(_("New title"));
    dialog.setTextValue(FEditor.Model().Item(rows.front()).Caption);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    const QString pattern = dialog.textValue();
    FEditor.TakeSnapshot();
    int k = 0;
    for (int row : rows) {
        // k counts the selected rows from 0 and advances even when a title stays the same. With
        // rows 3 and 8 selected the calls get 0 and 3, then 1 and 8.
        const QString caption = ChangeTitlePattern(pattern, k++, row);
        ChangeRow(row, [&caption](TEasySemioSheetItem& item) {
            if (item.Caption == caption)
                return false;
            item.Caption = caption;
            return true;
        });
    }
    FEditor.TakeSnapshot();
    FEditor.NeedPreviewUpdateNow();
}

// Adds the numbers of the items to the chosen keywords. The sheet itself does not change, so there
// is no snapshot and no preview.
void TSemioSheetItemMenu::SetCategory()
{
    const IIntegerArrayRef numbers = FEditor.GetItemNrsAsArray(true);
    if (numbers->GetCount() == 0)
        return;
    QString answer;
    if (!SelectKeyword(stMultiAllowNew, answer))
        return;
    // The answer is a comma-separated list; blank parts are dropped, so "Food, ,Home" gives the
    // two names Food and Home. A name containing a comma would be split.
    for (const QString& name : answer.split(u','))
        if (!Delphi::Trim(name).isEmpty())
            KeyWordsInstance().AddKeyword(Delphi::Trim(name), numbers);
}

void TSemioSheetItemMenu::RemoveCategory()
{
    const IIntegerArrayRef numbers = FEditor.GetItemNrsAsArray(true);
    if (numbers->GetCount() == 0)
        return;
    QStringList found;
    // Only categories that contain at least one of these numbers are offered for removal; if there
    // are none, a message takes the place of the selection dialog.
    if (!KeyWordsInstance().FindKeywordsWithValues(numbers, &found) || found.isEmpty()) {
        ShowMessageDlg(_("No Categories found for these semios."), mtInformation, { mbOK }, 0);
        return;
    }
    QString answer;
    if (!SelectKeywordFromList(stMulti, &found, answer))
        return;
    // Split and trimmed as in SetCategory, so the names match the form in which they were added.
    for (const QString& name : answer.split(u','))
        if (!Delphi::Trim(name).isEmpty())
            KeyWordsInstance().DeleteValues(Delphi::Trim(name), numbers);
}
