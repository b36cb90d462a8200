#pragma once

// The item commands of the semiosheet editor: the entries of its item menu from "Copy To Word"
// on (properties, borders and border presets, background, image operations, colourising,
// fading, clock and timer colours, titles, categories) and the Properties button. Every
// command that changes items is one undo step; a cancelled question changes nothing and
// leaves no step. Changed items get new thumbnails and mark the sheet changed.
//
// The dialogs that belong to other parts of the program (the item dialogs, the border
// settings, the clock and timer colour settings, the sheet wizard) are reached through
// SemioSheetEditorServices(); an entry whose dialog is not installed is disabled.

#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/editor/USemioSheetItemCommands.h"

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QMenu;
class TfrmSemioSheet;
struct TSemioSheetItemEdit;
class TOXBitmapInfo;
class TSemioSheet;

// A photo dialog's renewed picture (when it has an id) joins the pictures the sheet keeps, as
// a copy of its own.
void KeepPicture(TSemioSheet& sheet, const TOXBitmapInfo* picture);

class TSemioSheetItemMenu : public QObject
{
public:
    // Adds the entries to the editor's item menu; the editor owns this object.
    explicit TSemioSheetItemMenu(TfrmSemioSheet& editor);

    // The selected items (spaces left out) into the Word document the user chooses; no undo
    // step, nothing changes in the sheet.
    void CopyToWord();
    // The dialog of the item's kind; one undo step when the item changed.
    void ShowProperties(int row);
    // The board's actions dialog on each selected item; one undo step, a changed item takes
    // its edited extended extra info.
    void EditActions();
    void DoSemiosheetWizard();
    // The border on the items (all, or only the selected ones).
    void ApplyBorder(bool on, int width, bool onlySelected, TColor32 color,
        TSemioItemBorderStyle style, int round);
    [[nodiscard]] bool AllItemsHaveSameBorder() const;
    // Beginners: every clock (timer) of the sheet takes the colours.
    void ApplyClockColorsToAll(const QString& colors);
    void ApplyTimeTimerColorsToAll(const QString& colors);
    // A clock (timer) dialog closed with OK on these colours: they become the sheet's default
    // colours (a difference marks the sheet changed) and, with storeDefaults, the user's.
    void TakeOverFaceColors(bool timer, const QString& colors, bool storeDefaults);

    // The handlers of the menu entries, by their value.
    void BorderSwitch(bool on);
    void BorderPreset(int index);
    void BorderSettings();
    void BeforeColorize(TSemioItemBeforeColorize operation);
    void Colorize(const TItemMenuEntry& entry);
    void Background(const TItemMenuEntry& entry);
    void FadeOut(TSemioItemFade fade);
    void ClockSettings(bool timer);
    void RestoreTitles();
    void ChangeTitles();
    void SetCategory();
    void RemoveCategory();
    // Enables and shows the entries for the selection and the user's mode (the popup event).
    void UpdateMenuState();

    QAction* mniCopyToWordDocument = nullptr;
    QAction* mniSemiosheetWizard = nullptr;
    QAction* mniSemioProperties = nullptr;
    QAction* mniSemioActions = nullptr;
    QAction* mniBorderSettings = nullptr;
    QMenu* mniBackground = nullptr;
    QMenu* mniBorder = nullptr;
    QMenu* mniBeforeColorize = nullptr;
    QMenu* mniColorize = nullptr;
    QMenu* mniFadeOut = nullptr;
    QAction* mniClockSettings = nullptr;
    QAction* mniTimeTimerSettings = nullptr;
    QAction* mniRestoreOriginalName = nullptr;
    QAction* mniChangeSemioName = nullptr;
    QAction* mniSetCategory = nullptr;
    QAction* mniRemoveCategory = nullptr;

private:
    void CreateEntries(QMenu& menu);
    void FillBorderPresets();
    // Snapshot, change of every selected item, snapshot; true when an item changed.
    bool ChangeSelected(const std::function<bool(TEasySemioSheetItem&)>& change);
    // Stores the item at row when change altered it; true then.
    bool ChangeRow(int row, const std::function<bool(TEasySemioSheetItem&)>& change);
    [[nodiscard]] std::vector<int> Selected() const;
    // The item's values as the dialogs and Copy To Word take them.
    [[nodiscard]] TSemioSheetItemEdit ItemEdit(TSemioSheet& sheet, int row) const;
    [[nodiscard]] TSemioSheet* Sheet() const;
    void ApplyColorsToAll(int kind, const QString& colors);
    // Asks for a colour as the entry says; false when the question was cancelled.
    bool AskColor(const TItemMenuEntry& entry, TColor32& color);

    TfrmSemioSheet& FEditor;
    int FBorderFixedEntries = 0;
};
