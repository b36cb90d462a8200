#pragma once

// The controller behind the main window: the life of the sheet list (loading it from the
// database, saving, refreshing) and the commands on sheets (new, open, copy, delete, save,
// reload, print preview and output), and what happens when the main window closes.
//
// It knows the sheet list only as ISemioSheetsGUI and the rest of the user interface through
// its environment and SheetServices(), so it runs without windows. The sheets belong to the
// list; the print sheet is a plain reference the list sets.

#include "source/app/ISemioSheetsGUI.h"
#include "source/app/UFormShowDuties.h"
#include "source/db/UDB_Interface.h"
#include "source/foundation/UGuoid.h"
#include "source/online/sharing/UOXWTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class INimbaraSheets;
class ISheetImportChooser;
class IClock;
class ISyncFeedback;
class IUndoRedo;
class TCustomTranslationTimer;
class TNimbaraBaseThread;
struct TNimbaraLocalSheet;
class TMainMessages;
class TSemioPage;
class TSemioSheet;
class TSemioSheetDBStore;
class TSheetBase;
class TTimerThread;
class TOrdanixComOnline;
struct TMailMessage;

// A save dialog of an export: the dialog's object name, title, one filter ("Rich Text Format"
// and "rtf" show as "Rich Text Format (*.rtf)") and the proposed file name.
struct TExportDocumentDialog
{
    QString Name;
    QString Title;
    QString FilterName;
    QString Extension;
    QString ProposedName;
};

// What a cloud job is made with: this database's online id, the logged-in user, the user's
// access key and the local database as the jobs reach it (it outlives every job).
struct TCloudJobContext
{
    TGuoidString DatabaseId;
    TGuoidString UserId;
    QString AccessKey;
    INimbaraSheets* Sheets = nullptr;
};

// A choice in the list dialog (OK and Cancel): one entry, one that may be typed new, or several
// of which new ones may be typed. Goal names the dialog's stored window state.
enum class TListChoiceKind
{
    Single,
    AllowNew,
    MultiAllowNew
};
struct TListChoice
{
    QString Title;
    QString Header;
    TListChoiceKind Kind = TListChoiceKind::Single;
    QStringList Items;
    QString Goal;
    QChar Delimiter = u',';
};

// What the share dialog shows of one sheet and what the user chose there. The language, the
// privacy, the QR-code option and the existing tags carry over to the next sheet's dialog.
struct TShareChoice
{
    TOrdanixComOnline* Client = nullptr;
    QString PreviewImage; // Base64 PNG
    QString Title;
    QString LanguageCode;
    bool QRCodes = false;
    TOXWSemiosheetPrivacy Privacy = ppPublic;
    QString Tags; // comma text
    QString Description;
    QStringList ExistingTags;
    QString Creator;
    QString Email;
};

// The new-sheet wizard: may change the sheet; false when the user cancelled.
using TSemioSheetWizardRunner = std::function<bool(TSemioSheet& sheet, bool onlyWhenEnabled)>;

struct TSemioSheetsGUIEnvironment
{
    // The database's sheet store (light lists, deletion, reading by id); nullptr: none.
    TSemioSheetDBStore* Store = nullptr;
    // Unset: the sheet is taken as it is.
    TSemioSheetWizardRunner Wizard;
    // The sheet of the active editor window; unset or nullptr: none.
    std::function<TSheetBase*()> CurrentSheet;
    // A Yes/No question; unset: No.
    std::function<bool(const QString&)> AskYesNo;
    // The save dialog of a file-kept sheet, proposing the name; empty when cancelled.
    std::function<QString(const QString& proposedFileName)> ChooseSheetFile;
    // The save dialog of sheet packages (proposing the name) and the open dialog of sheet
    // packages; empty when cancelled.
    std::function<QString(const QString& proposedFileName)> ChooseExportFile;
    std::function<QString()> ChooseImportFile;
    // The import chooser every imported package passes through; unset or nullptr: nothing is
    // imported.
    std::function<ISheetImportChooser*()> ImportChooser;
    // Stores the user's changes of the semio library (favourites, hidden semios, own titles,
    // background points) without asking; called after saving, every minute and on close.
    std::function<void()> StoreLibraryChanges;
    // The timer of the minute store (the program's timer thread); nullptr: no minute store.
    TTimerThread* Timer = nullptr;
    // Closes every editor window of the sheet with this id.
    std::function<void(const TGuoidString&)> CloseSheetWindows;
    // The check for missing semios, posted after the version check found this version.
    std::function<void()> StartOnlineSemioCheck;
    // The statistics question, posted by the first show's duties.
    std::function<void()> DoAskStatistics;
    // The search window of the sheet-sharing service; unset: no search.
    std::function<void()> OXWSearch;
    // Whether the program is closing, and whether this run is in upgrade mode.
    std::function<bool()> IsTerminating;
    std::function<bool()> IsUpgradeMode;
    // What the main window's show does (tips, templates, version check, command line...); read
    // on the first show.
    TFormShowHooks FormShow;
    // A start that imports the files of the program's older version: whether this one does,
    // the older version's sheet file, and the record that the import was done. Unset: no
    // import.
    std::function<bool()> MustImportOlderVersion;
    std::function<QString()> OlderVersionSheetFile;
    std::function<void()> OlderVersionImported;
    // Whether the custom semio open in the creator has unsaved changes, and storing them
    // (they stay unsaved when storing fails). Unset: no creator.
    std::function<bool()> CustomSemioChanged;
    std::function<void()> SaveCustomSemio;
    // Whether the photo folder is emptied when the program closes, and the folder.
    std::function<bool()> EmptyPhotoDirOnClose;
    std::function<QString()> PhotoDir;

    // The exports' dialogs: the chosen file or folder, empty when cancelled; unset: cancelled.
    std::function<QString(const TExportDocumentDialog&)> ChooseExportDocument;
    std::function<QString(const QString& caption)> ChooseExportFolder;
    // The ribbon options dialog on the options text; false when cancelled (unset: cancelled).
    std::function<bool(QString& options)> EditRibbonOptions;
    // A message for the user; unset: none.
    std::function<void(const QString&)> ShowMessage;
    // A new progress window of a long load, hidden until the first position comes; the
    // controller keeps it until the load ends. Unset: no progress is shown.
    std::function<std::unique_ptr<ISyncFeedback>()> NewFeedbackWindow;
    // The clock that tells when a long run shows its progress; unset: the system's clock.
    std::shared_ptr<IClock> Clock;
    // Opens a file the program wrote with the desktop's program for it; unset: nothing.
    std::function<void(const QString& fileName)> OpenDocument;
    // A short note for the user that needs no answer (the tray's balloon); unset: none.
    std::function<void(const QString&)> TrayMessage;

    // The login dialog of Switch User (without its language choice); true when a user logged
    // in. Unset: Switch User has no handler.
    std::function<bool()> Login;
    // After another user logged in and the list was loaded for him (status bar, languages of
    // the semio names).
    std::function<void()> UserSwitched;
    // The user manager, shown modally. Unset: User Manager has no handler.
    std::function<void()> ShowUserManager;
    // Reads the layout templates again (after a synchronisation brought others).
    std::function<void()> ReloadLayoutTemplates;
    // The folder of the page layouts installed with the program; unset: none.
    std::function<QString()> InitialTemplatesDir;
    // The cloud: what a job is made with (unset: the cloud commands do nothing), the job's
    // progress window, shown without waiting (it runs and owns the job), and the restart of
    // the cloud status after a refresh (unset: the cloud is off).
    std::function<TCloudJobContext()> CloudJobContext;
    std::function<void(std::unique_ptr<TNimbaraBaseThread>)> ShowCloudJob;
    std::function<void()> RestartCloudStatus;
    // A new semio board window, which frees itself when it is closed; nullptr or unset: none.
    std::function<QObject*()> NewSemioBoard;
    // Shows the board window and in it the sheet, with the sheet Back returns to.
    std::function<void(QObject* board, TSheetBase& sheet, const TGuoidString& backTo)>
        ShowInSemioBoard;
    // The reward card tool and the bingo card generator (modal); unset: nothing.
    std::function<void()> ShowRewardCards;
    std::function<void()> ShowBingoGenerator;

    // ---- organising, sharing and mail ----------------------------------------------------
    // The list dialog; true on OK with the choice in selected (unset: cancelled).
    std::function<bool(const TListChoice&, QString& selected)> ChooseFromList;
    // A one-line text; true on OK (unset: cancelled).
    std::function<bool(const QString& title, const QString& prompt, QString& value)> InputQuery;
    // The sheet settings dialog on sheets of one kind, filled from the first; on OK it writes
    // into every one (unset: cancelled).
    std::function<bool(const std::vector<TSheetBase*>& sheets)> EditSheetSettings;
    // Tells every semio list to show the favourites again.
    std::function<void()> RefreshFavourites;
    // This database's id on the sharing site (unset: the program's online database id).
    std::function<TGuoidString()> OnlineDatabaseId;
    // The share dialog for one sheet; false ends the sharing (unset: cancelled).
    std::function<bool(TShareChoice&)> ShareDialog;
    // The mail dialog of a sheet mail, for the attachment's name: sender, receivers, subject,
    // message and the copy the user ticked; false when cancelled (unset: cancelled).
    std::function<bool(const QString& attachmentName, TMailMessage& message)> MailDialog;
    // Sends a mail (unset: the program's mail sender); true when it went.
    std::function<bool(const TMailMessage&)> SendMail;
};

class TSemioSheetsGUIHelper
{
public:
    TSemioSheetsGUIHelper(ISemioSheetsGUI& list, TSemioSheetsGUIEnvironment environment);
    ~TSemioSheetsGUIHelper();
    TSemioSheetsGUIHelper(const TSemioSheetsGUIHelper&) = delete;
    TSemioSheetsGUIHelper& operator=(const TSemioSheetsGUIHelper&) = delete;

    [[nodiscard]] ISemioSheetsGUI& List() { return FList; }
    [[nodiscard]] TSemioSheetsGUIEnvironment& Environment() { return FEnvironment; }

    // ---- state ---------------------------------------------------------------------------
    [[nodiscard]] TSheetBase* PrintSemioSheet() const { return FPrintSemioSheet; }
    void SetPrintSemioSheet(TSheetBase* sheet) { FPrintSemioSheet = sheet; }
    [[nodiscard]] TSheetBase* GetCurrentSemioSheet() const;
    [[nodiscard]] bool AreSheetsChanged();
    // Whether sheets are kept in the database (else in files).
    [[nodiscard]] static bool AllowDatabaseSave();

    // ---- the sheet list ------------------------------------------------------------------
    // Fills the list from the database: the sheets and semio pages of every owner the logon
    // may see, sorted by title (any case).
    void Load();
    // The first fill of the list: a start that imports the older version first takes the
    // sheets of its sheet file into the database.
    void LoadFirstTime();
    // Stores every sheet of the older version's sheet file (one sheet a line, its text form as
    // comma text) as a new sheet of the logged-in user; lines without a title are passed
    // over. The number of sheets stored.
    int ImportOlderVersionSheets(const QString& fileName);
    // Which semio pages the list shows: ordinary ones (tvIsZero, the start) or templates too
    // (tvIgnore).
    [[nodiscard]] TTemplateVersionFilter TemplateVersionFilter() const
    {
        return FTemplateVersionFilter;
    }
    void SetTemplateVersionFilter(TTemplateVersionFilter value) { FTemplateVersionFilter = value; }
    // "Show Templates": switches between the two and lists the sheets again.
    void ToggleShowTemplates();
    // Saves the changed sheets (every sheet when forceAll), then the library changes. False
    // when a file dialog was cancelled.
    bool Save(bool forceAll);
    // Reads the list again (after asking to save changes). While a command runs, the list's
    // sheets may be held by it and its dialogs: the refresh then waits until the outermost
    // command ends.
    void DoRefresh();

    // A user's command from a menu, button or key: the sheets of the list stay while it runs.
    class TCommandScope
    {
    public:
        explicit TCommandScope(TSemioSheetsGUIHelper* controller);
        ~TCommandScope();
        TCommandScope(const TCommandScope&) = delete;
        TCommandScope& operator=(const TCommandScope&) = delete;

    private:
        TSemioSheetsGUIHelper* FController;
    };
    [[nodiscard]] bool CommandRunning() const { return FCommandDepth > 0; }
    // Asks whether to save changed sheets before the task: false on Cancel.
    bool DoSaveBeforeRefresh(const QString& task);
    void RepaintList();
    // Opens the sheet's editor once the current event is handled (after a closing editor).
    void PostOpenSheet(TSheetBase& sheet);

    // ---- sheet commands ------------------------------------------------------------------
    // A new titled sheet, run through the wizard, added and selected; nullptr on Cancel.
    TSemioSheet* CreateNewSemioSheetForm();
    void DoSheetNew();
    // A new titled semio page, added and selected.
    TSemioPage* CreateNewSemioPageForm();
    // A new page whose editor offers the initial layout, marked changed.
    void DoPageNew();
    // A new page left before its first choice: its window closed, it goes from the list
    // unstored.
    void DropNewPage(TSemioPage& page);
    void DoSheetOpen();
    void DoSheetCopy();
    void DoSheetDelete();
    // The print sheet, or every changed selected sheet.
    void SemioSheetSave(bool newName);
    // False when a file dialog was cancelled.
    bool SemioSheetSave(TSheetBase& sheet, bool newName);
    void SemioSheetReload(bool allMine);
    // File mode: imports a package the user chooses, without the import chooser.
    void SemioSheetLoad();
    // The undo history of the current sheet's editor; nullptr without one.
    [[nodiscard]] IUndoRedo* GetIUndoRedo() const;
    [[nodiscard]] bool GetHasUndo() const;
    [[nodiscard]] bool GetHasRedo() const;
    void DoUndo();
    void DoRedo();
    void PrintPreview();
    void SaveSheetAsPDF();
    void SaveSheetAsFile();

    // ---- the semio board -----------------------------------------------------------------
    // Saves a changed print sheet, then shows it on a board.
    void SemioBoardOpen(bool inFirstBoard, const TGuoidString& backToSheet);
    // Shows the sheet (nothing without one) in the first board window when asked for and one
    // is open, else in a new board window; the first board window made is the first board
    // until it closes.
    void SemioBoardOpenWithSheet(
        TSheetBase* sheet, bool inFirstBoard, const TGuoidString& backToSheet);
    // The board windows open now, the first board first when it is open.
    [[nodiscard]] QList<QObject*> SemioBoards() const;
    // Closes every board window (the program is ending).
    void CloseSemioBoards();

    // ---- tools ---------------------------------------------------------------------------
    void DoShowCustomRewardCards();
    void DoShowBingoGenerator();

    // ---- sheet packages ------------------------------------------------------------------
    // Asks for a file and writes the selected sheets to it.
    void ExportSheets();
    // Writes the selected sheets; false when nothing was written.
    bool ExportSheets(const QString& fileName);
    // Writes the semiosheets and semio pages of the list with their pictures and previews;
    // false (and no file) when the list holds none. An existing file is replaced only once the
    // new one is complete.
    bool ExportSheets(const QString& fileName, const QList<TSheetBase*>& sheets);
    // Asks for a package and imports it through the import chooser.
    void ImportSheets();
    // Imports a package through the import chooser; the number of sheets added.
    int ImportSheets(const QString& fileName);
    // Imports a package downloaded into a temporary file as ImportSheets does; a sheet of it
    // saved without a title takes name (the title the service gives it) or, when that is blank
    // too, "Unnamed n" as File > New names a sheet.
    int ImportDownloadedSheets(const QString& fileName, const QString& name);

    // ---- messages and the first show -----------------------------------------------------
    // The main window's private messages (refresh, reload, close, open, ...).
    [[nodiscard]] TMainMessages& Messages() { return *FMessages; }
    // Runs the duties of the main window's show; the command line only the first time.
    void HandleFormShow();
    // Stores the page layouts of the installed templates folder as template pages, unless the
    // database holds them in the same or a newer template version (forceRenew: always). The
    // number stored; 0 without a database or a folder.
    int CheckTemplates(bool forceRenew);
    // Shows a note for the user that needs no answer.
    void TrayMessage(const QString& text);
    // ---- exports of the selected semiosheets ----------------------------------------------
    // Each asks for its file (Cancel passes on to the next sheet) and writes the sheet as RTF.
    void DoExportToRTF();
    // The same as a Word document; afterwards the user may open it.
    void DoExportToWord();
    // Day schedules: a file per sheet (Cancel ends the command), then the files written.
    void DoExportToSemiogramAgenda();
    // Viewer documents, one per printed page, into a folder the user picks.
    void DoExportToSemioView();
    // The ribbon picture on the clipboard, after the options dialog when the options ask
    // for it (Cancel ends the command).
    void DoExportToRibbon();

    // ---- users and databases ---------------------------------------------------------------
    // Saves, lets another user log in and lists the sheets for him.
    void DoSwitchUser();
    // The user manager, then the list again (owners may have changed).
    void DoShowUserManager();
    // Asks about changed sheets, closes every editor, runs the synchronisation, reads the
    // layout templates again and lists the sheets again. Raises "Not implemented" without
    // database saving.
    void DoSynchronization(const std::function<void()>& synchronize);
    // Closes the editor windows of every listed sheet now (a changed sheet saves itself as
    // its editor closes).
    void CloseSheets();
    // ---- the cloud -----------------------------------------------------------------------
    // Each starts its job in a progress window; those that work on the selected sheets do
    // nothing without a selected sheet of the logged-in user. Changed sheets are offered for
    // saving first; Cancel ends the command.
    void DoNimbaraDeleteOnline();
    // ---- the sharing service -------------------------------------------------------------
    // Opens the online search (a download goes through the import chooser).
    void DoOXWSearch();
    [[nodiscard]] bool CanOXWSearch() const { return FEnvironment.OXWSearch != nullptr; }
    void DoNimbaraDownloadAll();
    void DoNimbaraDownloadOnline();
    void DoNimbaraSyncNewAndNewer();
    void DoNimbaraUploadAndOverwrite();
    // A job changed something: the list is loaded again and its preview cleared.
    void FinishedNimbaraRefresh();

    // ---- organising sheets ---------------------------------------------------------------
    // Each works on the selected sheets (of the logged-in user unless he is the administrator),
    // writes every changed sheet back at once and posts a refresh.
    // The selected sheets to another user, or to another logon name. "Not implemented"
    // without database saving.
    void DoGiveSheetTo();
    void DoGiveSheetToWindowsUser();
    // The tags of the selected sheets: set, add one, remove one.
    void DoTagsSelect();
    void DoTagsAdd();
    void DoTagsRemove();
    // The selected tags from all own sheets, after a question; renames the one selected tag.
    void DoTagDelete();
    void DoTagRename();
    // The settings dialog on the selected own sheets of the first one's kind.
    void DoShowSettingsSemiosheetOnSelection();
    // Every selected sheet's semios into the favourites.
    void DoFavouritesAdd();
    // Every selected semiosheet (other kinds are skipped) as new semio pages of the logged-in
    // user, titled "<title> - (Copy page k)", saved and listed; the first one selected. Once
    // it has taken ShowProgressAfterMs, the progress window shows the items placed.
    void DoConvertToFlexibleSheet();
    static constexpr quint64 ShowProgressAfterMs = 1000;
    // The print sheet, a page of a page layout, as a page-layout file.
    void DoSaveTemplate();
    [[nodiscard]] bool CanSaveTemplate();

    // ---- sharing and mail ----------------------------------------------------------------
    // Shares the selected sheets (the sheet of the active editor) on the sharing site, each
    // after its share dialog, with an optional sheet of QR codes per shared sheet.
    void DoOrdanixComUpload();
    void DoOrdanixComUploadCurrent();
    void DoOrdanixComUpload(const QList<TSheetBase*>& sheets);
    // Removes this database's shared sheets, or the selected ones, after a question.
    void DoOrdanixComDeleteAllSheets();
    void DoOrdanixComDeleteSheets();
    // The one selected sheet as PDF, or the selected sheets as a package, by mail.
    void DoSendSheetByEmailAsPDF();
    void DoSheetSendEmail();

    // ---- closing -------------------------------------------------------------------------
    // Asks about changed sheets: false keeps the program running.
    [[nodiscard]] bool HandleFormCloseQuery();
    void HandleFormClose();

    // The selected sheets of the logged-in user.
    [[nodiscard]] QList<TSheetBase*> GetSelectedOwnSheets();

    // "Unnamed n" with the first n from 1 that no listed title has (any case).
    [[nodiscard]] static QString NewSheetTitle(const QList<TSheetBase*>& listed);
    // The title as a file name: trimmed, without " * / : < > ? \ and |.
    [[nodiscard]] static QString MakeSheetFileName(const QString& title);
    // Chooses the file of a file-kept sheet; false when cancelled. A file that exists, or that
    // another listed sheet keeps, is taken only after the user agrees; the other sheet then
    // keeps no file and is unsaved.
    bool ChooseSheetFile(TSheetBase& sheet);

    // The progress window of a long load: Start makes it when there is none (hidden) and sets
    // its message and maximum, Progress sets the position and shows it, Ready closes it.
    void FeedbackStart(const QString& message, int maximum);
    void FeedbackProgress(int position);
    void FeedbackReady();

    // Photo files of the photo folder present now: only files that appear later are the
    // program's own and are removed on close.
    void RememberPhotoDirFiles();
    // Removes the pictures the program put into the photo folder since RememberPhotoDirFiles:
    // plain files only (no links), directly in the folder.
    void EmptyLargeNetworkPhotoDir();

private:
    [[nodiscard]] QList<TSheetBase*> Sheets(bool onlySelected, bool onlyOwn);
    [[nodiscard]] QList<TSemioSheet*> SelectedSemioSheets();
    // What the exports of one semiosheet at a time act on: the active editor's sheet when it is
    // the print sheet, else the selected semiosheets.
    [[nodiscard]] QList<TSemioSheet*> CommandSemioSheets();
    [[nodiscard]] QString ChooseExportDocument(const TExportDocumentDialog& dialog) const;
    void ShowMessage(const QString& text) const;
    // notes: what the files leave out of what the sheets print, told after the files.
    void ShowExportedFiles(const QStringList& files, const QStringList& notes = {}) const;
    using TCloudJobFactory = std::unique_ptr<TNimbaraBaseThread> (*)(
        const TCloudJobContext&, std::vector<TNimbaraLocalSheet>);
    void StartCloudJob(const QString& task, bool selectedSheets, TCloudJobFactory make);
    [[nodiscard]] TGuoidString LoggedinUserID() const;
    [[nodiscard]] bool IsAdministrator() const;
    [[nodiscard]] QString WindowsLoginUser() const;
    // The selected sheets, limited to the own ones unless the user is the administrator.
    [[nodiscard]] QList<TSheetBase*> SheetsToChange();
    [[nodiscard]] bool ChooseFromList(const TListChoice& choice, QString& selected) const;
    // Every tag in the database without the empty one, plus "<no tag>", sorted, each once.
    [[nodiscard]] QStringList AllTagsForDisplay() const;
    [[nodiscard]] bool ChooseTags(const QString& title, const QString& header, TListChoiceKind kind,
        const QStringList& tags, QString& selected) const;
    void PostRefresh();
    // The mail dialog for the file, then the file written by write into a private folder and
    // attached when written, and the mail sent.
    void SendSheetMail(
        const QString& fileName, const std::function<bool(const QString& path)>& write);

    ISemioSheetsGUI& FList;
    TSemioSheetsGUIEnvironment FEnvironment;
    TSheetBase* FPrintSemioSheet = nullptr;
    TTemplateVersionFilter FTemplateVersionFilter = tvIsZero;
    QSet<QString> FPhotoDirFilesAtStart;
    bool FPhotoDirRemembered = false;
    // Lifetime guard of the queued calls.
    std::unique_ptr<QObject> FContext;
    std::unique_ptr<TMainMessages> FMessages;
    int FCommandDepth = 0;
    bool FRefreshPending = false;
    TFormShowDuties FFormShowDuties;
    bool FFormShowDutiesBuilt = false;
    std::unique_ptr<TCustomTranslationTimer> FMinuteTimer;
    std::unique_ptr<ISyncFeedback> FFeedback;
    QPointer<QObject> FFirstBoard;
    QList<QPointer<QObject>> FBoards;
};
