#pragma once

// The commands of the semio browser window: its pop-up menu with the rules that show and
// enable the items each time it opens (also with Shift+F10, as with the menu key), the double
// click (also Enter), dropping symbol-set archives on the list and editing a name in place (F2).
//
//     InstallSemioListCommands(form);   // once, after the window is built
//
// The commands act on the program's catalogue (GlobalSemios) and categories (KeyWordsInstance)
// unless others are given. Sheets are reached through SemioListSheetServices(), which the main
// controller fills; the user's roles come from the settings (CurrentSemioListRoles).

#include "source/symbols/USemioListActions.h"

#include "platform/graphics/Color32.h"

#include <QLineEdit>
#include <QList>
#include <QListView>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QKeyEvent;
class QWidget;
class TBitmap32;
class QMenu;
class QMimeData;
class TKeyWords;
class TSemios;
class ISemioListSheet;
class TfrmSemioList;

// What the browser needs of the main controller and the sheet list.
struct TSemioListSheetServices
{
    // The sheet of the active editor window; nullptr when there is none.
    std::function<ISemioListSheet*()> CurrentSemioSheet;
    // Every sheet of the sheet list owned by the logged-in user, in list order.
    std::function<void(QList<ISemioListSheet*>&)> FillOwnSheetList;
    // A new sheet with its editor window, added to the sheet list; nullptr when none was made.
    std::function<ISemioListSheet*()> CreateNewSemioSheet;
    // Starts a new custom semio from a catalogue semio.
    std::function<void(std::int32_t)> CreateNewCustomSemio;
    // The item extra info and extended extra info with the sheet's complete border values.
    std::function<void(ISemioListSheet&, QString&, QString&)> CreateValidSemioExtraInfo;
    // "Add To Word Document": the semios' pictures go into a Word document the user chooses.
    // Unset: the entry is disabled and a double click meant for Word does nothing.
    std::function<void(const std::vector<std::int32_t>& nrs)> AddToWordDocument;
    // The background picker (developer's Alt+click on an item): edits the fill colour, the
    // tolerance and the seed points over a copy of the picture; true on OK. Unset: nothing
    // happens.
    std::function<bool(QWidget* owner, const TBitmap32& picture, TColor32& color, int& tolerance,
        std::vector<QPoint>& fillPoints)>
        ExecuteBackgroundPicker;
};
[[nodiscard]] TSemioListSheetServices& SemioListSheetServices();

// What the logged-in user may see in the menu.
struct TSemioListRoles
{
    bool Developer = false; // the switch develop
    bool WriteCategoryFile = false; // the category file may be written
    bool Expert = false; // the user's expert mode
    bool Administrator = false; // the logged-in user is the administrator
    bool DoubleClickToWord = false; // a double click puts semios into the word processor
};
// From the program-wide settings, the user settings and the logged-in user.
[[nodiscard]] TSemioListRoles CurrentSemioListRoles();

// Imports a symbol-set archive. Until the importer is installed, the default tells the user
// that importing is not available.
using TImportSymbolSetPackage = std::function<void(const QString& fileName)>;
// An empty hook brings back the default.
void SetImportSymbolSetPackage(TImportSymbolSetPackage hook);
void ImportSymbolSetPackage(const QString& fileName);

class TSemioListCommands : public QObject
{
    Q_OBJECT
public:
    TSemioListCommands(TfrmSemioList& form, TSemios* semios, TKeyWords* keyWords);
    ~TSemioListCommands() override;

    // The window lists the favourites: "Remove From Favourites" instead of adding. Also true
    // for the program's favourites window (TfrmSemioList::FavouritesWindow).
    bool FavouritesWindow = false;
    [[nodiscard]] bool IsFavouritesWindow() const;
    // Replaceable for tests; the defaults are the program's.
    std::function<TSemioListRoles()> Roles = CurrentSemioListRoles;
    // The folder chosen in a folder dialog with the caption; empty on Cancel.
    std::function<QString(const QString& caption)> ChooseFolder;
    std::function<QString()> CurrentLanguage;
    TMachineTranslator Translate = MicrosoftMachineTranslate;

    [[nodiscard]] QMenu* PopupMenu() const { return FMenu; }
    // The menu item of that object name ("mniCopyToClipboard", "mniHiddenSemios", ...).
    [[nodiscard]] QAction* Action(const QString& objectName) const;
    // The sheets submenu of "Add To Semio Sheet" (shown with several own sheets).
    [[nodiscard]] QMenu* SheetsMenu() const { return FSheetsMenu; }
    // Applies the rules that show, enable and target the items (run before the menu opens).
    void UpdateMenu();

    // ---- the commands ---------------------------------------------------------------------
    // Adds every selected item (number and caption) to the sheet; nothing for nullptr.
    void SendSelectionToSemioSheet(ISemioListSheet* sheet);
    void CreateNewSemioSheet();
    void CreateNewCustomSemio();
    void CopyToClipboard();
    void CopyTransparentPngFilesToClipboard();
    void ToggleShowHiddenSemios();
    void UnhideAllSemios();
    void HideOrShowSelectedSemios(bool hide);
    void ToggleEditFavourites();
    void AddSelectionToFavourites();
    void RemoveSelectionFromFavourites();
    void SetCategory();
    void RemoveCategory();
    void ShowSemioDetails();
    void RestoreOriginalName();
    void MachineTranslateNames();
    void SaveSelectionToFolder();
    void SaveAllToFolder();
    // Asks for the folder and the confirmation, then saves with a progress window.
    void SaveSemiosToFolder(const IIntegerArrayRef& nrs, const QString& question);
    // The numbers "Save All to Folder..." saves: every catalogue number with all sets chosen,
    // else those of the chosen sets and groups.
    [[nodiscard]] IIntegerArrayRef AllNumbersOfChosenSets() const;

    // In-place editing of the focused item's caption.
    void StartRename();
    void EndRename(bool store);
    [[nodiscard]] QLineEdit* RenameEditor() const { return FRenameEditor; }

    // True when the double click was handled (else the list handles it).
    bool HandleDoubleClick(Qt::MouseButton button);
    // The list's keys: Enter as a double click on the selection, Shift+F10 as the menu key.
    // True when the key was handled.
    bool HandleKey(const QKeyEvent& key);
    // Imports the ".zip" files of a drop; true when there was one.
    bool HandleDrop(const QMimeData* data);

    // Shows every listed item of the numbers with the catalogue's present title.
    void CaptionsChanged(const std::vector<std::int32_t>& nrs);

    // The list's double clicks, keys and drops, and the end of a name edit when the window
    // goes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* NewAction(const char* name, const char* caption, const char* shortcut = nullptr);
    void BuildMenu();
    template <typename F> void Run(F&& command);
    [[nodiscard]] TSemios* Semios() const;
    [[nodiscard]] TKeyWords& KeyWords() const;
    [[nodiscard]] IIntegerArrayRef Selection() const;
    void AddSelectionToWordDocument();
    [[nodiscard]] int SelectionCount() const;
    void CategoriesChanged();

    TfrmSemioList& FForm;
    TSemios* FSemios;
    TKeyWords* FKeyWords;
    QMenu* FMenu = nullptr;
    QMenu* FSheetsMenu = nullptr;
    QMenu* FHiddenMenu = nullptr;
    QMenu* FAdvancedMenu = nullptr;
    QMenu* FBackgroundMenu = nullptr;
    QMenu* FSizeMenu = nullptr;
    ISemioListSheet* FCurrentTarget = nullptr;
    ISemioListSheet* FSheetTarget = nullptr;
    QPointer<QListView> FList;
    // The list as its events name it (also while it is destroyed).
    const QObject* FListObject = nullptr;
    QPointer<QWidget> FViewport;
    QWidget* FWindow = nullptr;
    QPointer<QLineEdit> FRenameEditor;
    std::int32_t FRenameNr = -1;
};

// Builds the commands of the window (a child of it) and returns them.
TSemioListCommands* InstallSemioListCommands(
    TfrmSemioList& form, TSemios* semios = nullptr, TKeyWords* keyWords = nullptr);
