/*
 * Carries out the main window's sheet commands, from loading, saving and copying to tagging,
 * exporting, mailing, cloud jobs and the questions at closing. The sheets belong to the list, so
 * commands work on short-lived pointer lists from Sheets(). Windows, dialogs and the store come in
 * as hooks of the environment, and many commands end quietly when theirs is missing.
 * AllowDatabaseSave() splits creating and saving into a database mode and a file mode. Commands
 * that rewrite tags or owners end with PostRefresh(), which leads through the message object back
 * to DoRefresh() and Load().
 */
#include "source/app/USemioSheetsGUI.h"

#include "source/app/UCustomTranslationTimer.h"
#include "source/app/UMainMessages.h"
#include "source/app/USheetSharing.h"
#include "source/app/USheetToPages.h"

#include "source/creator/USemioPage.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UDB_Synchronize.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/URenderedPictureCache.h"
#include "source/foundation/graphics/USymbolFileCache.h"
#include "source/foundation/threads/UClock.h"
#include "source/foundation/threads/UThreadFeedback.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/USheetList.h"
#include "source/sheets/USheetListHelper.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/sheets/package/USheetImport.h"
#include "source/sheets/package/UTemplateImport.h"
#include "source/sheets/export/USemioSheetExport.h"
#include "source/sheets/export/USemioSheetOutputSemioPage.h"
#include "source/sheets/export/USemioSheetRTF.h"
#include "source/sheets/export/USemioSheetRibbon.h"
#include "source/sheets/export/USemioSheetWord.h"
#include "source/sheets/export/USemioViewExport.h"
#include "source/sheets/export/USemiogramAgenda.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/symbols/UKeywords.h"
#include "source/online/UMailSender.h"
#include "source/foundation/UObservers.h"
#include "source/online/cloud/UNimbaraThreads.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PageOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QClipboard>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// How often an opening waits for the sheet's closing editor.
inline constexpr int OpenRetries = 20;

} // namespace

// Fills in a missing CheckTemplates hook, builds the message object and, where possible, the
// minute timer. FContext is a plain QObject that timers and job callbacks use as a sign of life:
// once it is destroyed with the controller, calls bound to it no longer run.
TSemioSheetsGUIHelper::TSemioSheetsGUIHelper(
    ISemioSheetsGUI& list, TSemioSheetsGUIEnvironment environment)
    : FList(list)
    , FEnvironment(std::move(environment))
    , FContext(std::make_unique<QObject>())
{
    // The installed page layouts are renewed through this controller's store.
    if (!FEnvironment.FormShow.CheckTemplates)
        // Only installed pages newer than the stored ones replace them, unless the switch
        // asks for all.
        FEnvironment.FormShow.CheckTemplates
            = [this] { (void)CheckTemplates(FEnvironment.FormShow.TemplateForceRenew); };
    // The hooks taken from FEnvironment are copied here, so one put into the environment later is
    // not seen by the message object. The lambdas go through this controller instead and use the
    // list as it is when the message arrives.
    TMainMessageHandlers handlers;
    handlers.StartOnlineSemioCheck = FEnvironment.StartOnlineSemioCheck;
    handlers.CloseSheet = FEnvironment.CloseSheetWindows;
    // The message carries an id, since the sheet may have been replaced or removed before it is
    // handled; an id the list no longer knows is passed over.
    handlers.ReloadSheet = [this](const TGuoidString& id) {
        if (TSheetBase* sheet = FList.FindSheet(id))
            FList.ReloadSheet(sheet);
    };
    handlers.DoRefresh = [this] { DoRefresh(); };
    handlers.DoRepaint = [this] { RepaintList(); };
    handlers.DoAskStatistics = FEnvironment.DoAskStatistics;
    handlers.FindSheet = [this](const TGuoidString& id) { return FList.FindSheet(id); };
    handlers.IsTerminating = FEnvironment.IsTerminating;
    handlers.IsUpgradeMode = FEnvironment.IsUpgradeMode;
    FMessages = std::make_unique<TMainMessages>(std::move(handlers));
    // Both are needed: without the store hook there is nothing to do each minute, and without a
    // timer nothing to drive it.
    if (FEnvironment.StoreLibraryChanges && FEnvironment.Timer) {
        // A change of the favourites, titles or backgrounds is never lost for long, even when
        // the program does not end normally.
        FMinuteTimer = std::make_unique<TCustomTranslationTimer>(*FEnvironment.Timer, [this] {
            try {
                FEnvironment.StoreLibraryChanges();
            } catch (const Exception&) {
                // Tried again at the next minute and when the program closes.
            }
        });
    }
}

// Timer and messages go first, because both hold lambdas that use this controller; then the boards
// still open are deleted. If HandleFormClose has run before, its boards are gone already and the
// last call has nothing to do for them.
TSemioSheetsGUIHelper::~TSemioSheetsGUIHelper()
{
    // No minute store and no message reaches a controller that is going.
    FMinuteTimer.reset();
    FMessages.reset();
    CloseSemioBoards();
}

// ---- state ----------------------------------------------------------------------------------

TGuoidString TSemioSheetsGUIHelper::LoggedinUserID() const
{
    // Without the hook the user counts as unknown, and sheets made then carry the empty id as
    // their owner.
    const auto& hook = SheetServices().LoggedinUserID;
    return hook ? hook() : EmptyGuoid;
}

bool TSemioSheetsGUIHelper::IsAdministrator() const
{
    // A missing hook means no administrator, so the ownership checks stay in force.
    const auto& hook = SheetServices().IsLoggedinUserAdministrator;
    return hook && hook();
}

QString TSemioSheetsGUIHelper::WindowsLoginUser() const
{
    const auto& hook = SheetServices().SearchWindowsLoginUser;
    return hook ? hook() : QString();
}

// True selects database mode and false file mode, where a sheet needs a file to be saved in. With
// no hook installed the answer is true. Several commands that need the database throw when this is
// false.
bool TSemioSheetsGUIHelper::AllowDatabaseSave()
{
    const auto& hook = SheetServices().AllowDatabaseSave;
    return !hook || hook();
}

TSheetBase* TSemioSheetsGUIHelper::GetCurrentSemioSheet() const
{
    return FEnvironment.CurrentSheet ? FEnvironment.CurrentSheet() : nullptr;
}

// Gives a fresh list of pointers, so a command can add or remove sheets while it loops over its
// own copy. The objects still belong to FList: the pointers must not be kept across a Load, which
// fills the list anew.
QList<TSheetBase*> TSemioSheetsGUIHelper::Sheets(bool onlySelected, bool onlyOwn)
{
    QList<TSheetBase*> sheets;
    FList.FillSheetList(sheets, onlySelected, onlyOwn);
    return sheets;
}

bool TSemioSheetsGUIHelper::AreSheetsChanged()
{
    for (TSheetBase* sheet : Sheets(false, false))
        if (sheet->Changed())
            return true;
    return false;
}

// Throws in file mode before the selection is looked at, so a cloud job on selected sheets cannot
// start there.
QList<TSheetBase*> TSemioSheetsGUIHelper::GetSelectedOwnSheets()
{
    if (!AllowDatabaseSave())
        throw Exception(QStringLiteral("Not implemented"));
    return Sheets(true, true);
}

// ---- the sheet list -------------------------------------------------------------------------

void TSemioSheetsGUIHelper::Load()
{
    // File mode: the user's sheets kept in files are listed again after the database's. A
    // sheet whose file has gone since is told, never left out in silence.
    QStringList keptFiles;
    // Collects the texts told at the end: files that are gone and, further down, kept files whose
    // import fails. They are joined into a single exception once the list is complete.
    QStringList refused;
    if (!AllowDatabaseSave()) {
        const TGuoidString me = LoggedinUserID();
        // This reads the old list, so it has to come before LoadBegin. Taken are the current
        // user's sheets that have a file, and each file goes in once, however many sheets name it.
        for (TSheetBase* sheet : Sheets(false, false)) {
            const QString& file = sheet->FileSystemLocation();
            if (sheet->USERID() != me || file.isEmpty() || keptFiles.contains(file))
                continue;
            // A missing file is told just for a file-only sheet without unsaved changes; for other
            // sheets it is passed over here.
            if (QFileInfo::exists(file))
                keptFiles.append(file);
            else if (sheet->Version() == DBVersionFileOnly && !sheet->Changed())
                refused.append(Delphi::Format(
                    _("The sheet \"%s\" is no longer listed: its file \"%s\" is gone."),
                    { sheet->Title(), QDir::toNativeSeparators(file) }));
        }
    }
    // Cleared before the list is rebuilt, as it points at a sheet of the old list and would dangle
    // afterwards.
    FPrintSemioSheet = nullptr;
    FList.LoadBegin();
    // LoadEnd has to match LoadBegin on both ways out, so a failure is caught, the list is closed
    // off and the exception goes on to the caller.
    try {
        if (FEnvironment.Store) {
            std::vector<TDBListEntry<TSemioSheet>> sheets;
            FEnvironment.Store->FillList(EmptyGuoid, WindowsLoginUser(), sheets, false);
            // Sheets and pages are gathered in one vector of the base type so that they can be
            // sorted together. The sheets are moved over first, and FillPageList then gets the
            // same vector for the pages.
            std::vector<TDBListEntry<TSheetBase>> entries;
            entries.reserve(sheets.size());
            for (TDBListEntry<TSemioSheet>& entry : sheets)
                entries.push_back({ entry.Text, std::move(entry.Object) });
            FEnvironment.Store->FillPageList(
                EmptyGuoid, WindowsLoginUser(), entries, false, FTemplateVersionFilter);
            // Case does not count in the order: "agenda", "Bingo", "calendar" stay in that
            // sequence, where a plain comparison would put "Bingo" first. Being stable, the sort
            // leaves entries with equal text in the order they were gathered.
            std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
                return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
            });
            // The list takes ownership here; an entry that came without an object is dropped.
            for (TDBListEntry<TSheetBase>& entry : entries)
                if (entry.Object)
                    FList.AddSheet(std::move(entry.Object));
        }
    } catch (...) {
        FList.LoadEnd();
        throw;
    }
    FList.LoadEnd();
    // A kept file that has been damaged since costs neither the others nor the list: it is
    // told once all are listed.
    for (const QString& file : keptFiles) {
        // The files are imported after LoadEnd and without a chooser, as their sheets were listed
        // before and the user need not pick them again. Package errors are collected; another kind
        // of exception ends the load at once.
        try {
            (void)::ImportSheets(file, nullptr, { .OpenEditors = false });
        } catch (const ESheetPackageError& e) {
            refused.append(e.Message());
        }
    }
    // Repainted before the throw, so the finished list is there when the message comes. DoRefresh
    // relies on this order: for it an ESheetPackageError means that the list itself was loaded.
    RepaintList();
    if (!refused.isEmpty())
        throw ESheetPackageError(refused.join(u'\n'));
}

// The import of the older version's file runs before Load, so that the sheets it stores are in the
// very first listing. OlderVersionImported is called once Load has returned.
void TSemioSheetsGUIHelper::LoadFirstTime()
{
    const bool importing
        = FEnvironment.MustImportOlderVersion && FEnvironment.MustImportOlderVersion();
    if (importing && FEnvironment.OlderVersionSheetFile) {
        const QString file = FEnvironment.OlderVersionSheetFile();
        if (!file.isEmpty() && QFileInfo::exists(file))
            (void)ImportOlderVersionSheets(file);
    }
    Load();
    if (importing && FEnvironment.OlderVersionImported)
        FEnvironment.OlderVersionImported();
}

// Each line of the file is one sheet, its fields separated by commas and quoted with double
// quotes. Blank lines and sheets without a title are skipped and not counted: five lines with one
// blank and one untitled move the progress to 5 and return 3. In file mode nothing is read and 0
// comes back.
int TSemioSheetsGUIHelper::ImportOlderVersionSheets(const QString& fileName)
{
    if (!AllowDatabaseSave())
        return 0;
    const TGuoidString me = LoggedinUserID();
    const QStringList lines = ReadTextFileLines(fileName);
    FeedbackStart(_("Importing semio sheets to the database."), int(lines.size()));
    // Ends the feedback on every way out, also when loading or saving a sheet throws.
    const auto ready = qScopeGuard([this] { FeedbackReady(); });
    int stored = 0;
    int lineNumber = 0;
    for (const QString& line : lines) {
        // Counted before blank lines are skipped, because the maximum given at the start is the
        // number of all lines.
        FeedbackProgress(++lineNumber);
        if (line.trimmed().isEmpty())
            continue;
        auto sheet = std::make_unique<TSemioSheet>();
        sheet->SetUSERID(me);
        sheet->LoadFromStrings(Delphi::SetDelimitedText(line, u',', u'"'));
        if (sheet->Title().trimmed().isEmpty())
            continue;
        // Set again after loading, so the current user owns the sheet whatever the line's fields
        // contained. A new id and DBVersionNew make it a sheet of its own rather than an update of
        // a stored one.
        sheet->SetUSERID(me);
        sheet->SetID(TGuoidFactory::NewGuoidString());
        sheet->SetVersion(DBVersionNew);
        sheet->SetWindowsLoginUser(WindowsLoginUser());
        KeepPhotoPictures(*sheet);
        sheet->Save(false);
        ++stored;
    }
    return stored;
}

// Creates the feedback window at the first call and keeps it, so a later start with another
// message reuses the same window until FeedbackReady. With no factory hook all three feedback
// methods do nothing.
void TSemioSheetsGUIHelper::FeedbackStart(const QString& message, int maximum)
{
    if (!FFeedback && FEnvironment.NewFeedbackWindow)
        FFeedback = FEnvironment.NewFeedbackWindow();
    if (FFeedback)
        FFeedback->SyncFeedbackStart(message, maximum);
}

void TSemioSheetsGUIHelper::FeedbackProgress(int position)
{
    if (FFeedback)
        FFeedback->SyncFeedbackPosition(position);
}

// The pointer is moved out before the end is signalled, so FFeedback is already empty should the
// call lead back here. Calling it without a start has no effect, which lets scope guards call it
// unconditionally.
void TSemioSheetsGUIHelper::FeedbackReady()
{
    if (const std::unique_ptr<ISyncFeedback> feedback = std::move(FFeedback))
        feedback->SyncFeedbackEnd();
}

// Saves the changed sheets, or all with forceAll. False means that a file choice was cancelled in
// file mode: the loop stops there, sheets saved before it stay saved and the rest are left as they
// are. The list is repainted and the library changes are stored in that case too. DoSwitchUser and
// the close query give up when they get false.
bool TSemioSheetsGUIHelper::Save(bool forceAll)
{
    bool complete = true;
    const bool database = AllowDatabaseSave();
    for (TSheetBase* sheet : Sheets(false, false)) {
        if (!forceAll && !sheet->Changed())
            continue;
        if (!database && !ChooseSheetFile(*sheet)) {
            complete = false;
            break;
        }
        sheet->Save(false);
    }
    RepaintList();
    if (FEnvironment.StoreLibraryChanges)
        FEnvironment.StoreLibraryChanges();
    return complete;
}

// Tells whether the task may go on, which it may at once when nothing is changed. False comes from
// Cancel, from a missing question hook, which counts as Cancel, and from a Yes whose saving was
// broken off at the file dialog.
bool TSemioSheetsGUIHelper::DoSaveBeforeRefresh(const QString& task)
{
    if (!AreSheetsChanged())
        return true;
    const auto& ask = SheetServices().AskYesNoCancel;
    const TAskAnswer answer = ask
        ? ask(Delphi::Format(_("Do you want to save changes before %s?"), { task }))
        : TAskAnswer::Cancel;
    switch (answer) {
    case TAskAnswer::Cancel:
        return false;
    case TAskAnswer::No:
        SemioSheetReload(false);
        return true;
    case TAskAnswer::Yes:
        return Save(false);
    }
    return false;
}

// Marks a running command, during which DoRefresh puts a refresh off instead of replacing sheets
// the command still uses. Scopes may be nested, and a null controller makes the scope do nothing.
TSemioSheetsGUIHelper::TCommandScope::TCommandScope(TSemioSheetsGUIHelper* controller)
    : FController(controller)
{
    if (FController)
        ++FController->FCommandDepth;
}

// The count goes down inside the condition, so it falls whether or not a refresh waits. With two
// nested scopes and a refresh asked for in the inner one, the depth goes from 2 to 1 without
// effect, then to 0, and one refresh is posted however many were asked for.
TSemioSheetsGUIHelper::TCommandScope::~TCommandScope()
{
    if (!FController || --FController->FCommandDepth > 0 || !FController->FRefreshPending)
        return;
    // Posted: the refresh may ask questions and raise, which a scope's end must not.
    FController->FRefreshPending = false;
    FController->PostRefresh();
}

// There are three ways through: put off while a command scope is open, given up when the user
// cancels the save question, or carried out by Load. The cloud status is restarted after a full
// load and also after one that refused single files; another kind of exception leaves it alone.
void TSemioSheetsGUIHelper::DoRefresh()
{
    if (FCommandDepth > 0) {
        FRefreshPending = true;
        return;
    }
    if (!DoSaveBeforeRefresh(_("refresh")))
        return;
    try {
        Load();
    } catch (const ESheetPackageError&) {
        // The list is there; only a file that keeps a sheet was refused.
        if (FEnvironment.RestartCloudStatus)
            FEnvironment.RestartCloudStatus();
        throw;
    }
    if (FEnvironment.RestartCloudStatus)
        FEnvironment.RestartCloudStatus();
}

void TSemioSheetsGUIHelper::RepaintList()
{
    FList.RepaintList();
}

// Opens the editor from the event loop, after the caller has returned. The timer is bound to
// FContext, so it does not fire once the controller is gone.
void TSemioSheetsGUIHelper::PostOpenSheet(TSheetBase& sheet)
{
    // The sheet is found again by its id: a refresh in between may have replaced it.
    const TGuoidString id = sheet.ID();
    auto open = std::make_shared<std::function<void(int)>>();
    *open = [this, id, weak = std::weak_ptr<std::function<void(int)>>(open)](int retries) {
        TSheetBase* listed = FList.FindSheet(id);
        if (!listed)
            return;
        if (listed->Form() && retries > 0) {
            // Its editor is still closing.
            QTimer::singleShot(0, FContext.get(), [weak, retries] {
                if (const auto again = weak.lock())
                    (*again)(retries - 1);
            });
            return;
        }
        listed->ShowForm();
    };
    QTimer::singleShot(0, FContext.get(), [open] { (*open)(OpenRetries); });
}

// ---- sheet commands -------------------------------------------------------------------------

QString TSemioSheetsGUIHelper::NewSheetTitle(const QList<TSheetBase*>& listed)
{
    // The titles in use are gathered so that UnnamedSheetTitle can choose the new one with regard
    // to them.
    QStringList titles;
    for (const TSheetBase* sheet : listed)
        titles.append(sheet->Title());
    return UnnamedSheetTitle(titles);
}

// Builds a sheet and hands it to the list, returning a pointer to an object the list owns. The
// result is null when the wizard was cancelled; the sheet is then destroyed with its unique_ptr
// and has never been listed.
TSemioSheet* TSemioSheetsGUIHelper::CreateNewSemioSheetForm()
{
    auto sheet = std::make_unique<TSemioSheet>();
    sheet->SetTitle(NewSheetTitle(Sheets(false, false)));
    sheet->SetUSERID(LoggedinUserID());
    sheet->SetID(TGuoidFactory::NewGuoidString());
    sheet->SetWindowsLoginUser(WindowsLoginUser());
    if (!AllowDatabaseSave())
        sheet->SetVersion(DBVersionFileOnly);
    if (FEnvironment.Wizard && !FEnvironment.Wizard(*sheet, true))
        return nullptr;
    // Taken before the move, since the unique_ptr is empty afterwards.
    TSemioSheet* added = sheet.get();
    FList.AddSheet(std::move(sheet));
    FList.SelectSheet(added->ID());
    return added;
}

// The sheet is marked as changed once its editor is open, so a new sheet that nobody has edited
// still counts as unsaved and is asked about when the program closes.
void TSemioSheetsGUIHelper::DoSheetNew()
{
    if (TSemioSheet* sheet = CreateNewSemioSheetForm()) {
        sheet->ShowForm();
        sheet->SetChanged(true);
        RepaintList();
    }
}

// Takes the same steps as for a sheet but without a wizard, so the result is never null and
// DoPageNew uses it unchecked.
TSemioPage* TSemioSheetsGUIHelper::CreateNewSemioPageForm()
{
    auto page = std::make_unique<TSemioPage>();
    page->SetTitle(NewSheetTitle(Sheets(false, false)));
    page->SetUSERID(LoggedinUserID());
    page->SetID(TGuoidFactory::NewGuoidString());
    page->SetWindowsLoginUser(WindowsLoginUser());
    if (!AllowDatabaseSave())
        page->SetVersion(DBVersionFileOnly);
    TSemioPage* added = page.get();
    FList.AddSheet(std::move(page));
    FList.SelectSheet(added->ID());
    return added;
}

void TSemioSheetsGUIHelper::DoPageNew()
{
    TSemioPage* page = CreateNewSemioPageForm();
    // Set before ShowForm, so the request is there when the editor opens.
    page->SetRequestInitialLayout(true);
    page->ShowForm();
    page->SetChanged(true);
    RepaintList();
}

// Takes a new page off the list again, in a fixed order: the changed mark is cleared before the
// form closes, the print pointer is dropped while the page still exists, and RemoveSheet comes
// last because the list owns the page. Nothing may use the reference after that.
void TSemioSheetsGUIHelper::DropNewPage(TSemioPage& page)
{
    // Only a page never stored goes; a stored one stays listed as it was.
    if (page.Version() >= 0)
        return;
    page.SetChanged(false);
    if (ISheetForm* form = page.Form())
        form->CloseForm();
    if (FPrintSemioSheet == &page)
        FPrintSemioSheet = nullptr;
    FList.RemoveSheet(&page);
    RepaintList();
}

// The filter takes effect in the next Load, which passes it to FillPageList. DoRefresh leads there
// at once unless a command scope puts it off or the user cancels.
void TSemioSheetsGUIHelper::ToggleShowTemplates()
{
    FTemplateVersionFilter = FTemplateVersionFilter == tvIsZero ? tvIgnore : tvIsZero;
    DoRefresh();
}

// Returns 0 without looking at a layout when there is no store, the store has no page factory, or
// the template folder is unknown, unnamed or not a folder. Otherwise the free function of the same
// name does the work, reaching the stored pages through the adapter.
int TSemioSheetsGUIHelper::CheckTemplates(bool forceRenew)
{
    if (!FEnvironment.Store || !FEnvironment.Store->HasPageFactory()
        || !FEnvironment.InitialTemplatesDir)
        return 0;
    const QString folder = FEnvironment.InitialTemplatesDir();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    TDBTemplatePages pages(*FEnvironment.Store);
    return ::CheckTemplates(folder, pages, forceRenew);
}

void TSemioSheetsGUIHelper::DoSheetOpen()
{
    for (TSheetBase* sheet : Sheets(true, false))
        sheet->ShowForm();
}

// Copies each selected sheet under a new id, with a suffix on the title and the current user as
// owner, whoever owned the source. In database mode the copy is stored at once. In file mode it
// has no file, counts as changed and is opened, so that the user can save it into a file of its
// own.
void TSemioSheetsGUIHelper::DoSheetCopy()
{
    const bool database = AllowDatabaseSave();
    TGuoidString first;
    // The loop runs over a snapshot, so copies added to the list on the way are not copied in
    // turn.
    for (TSheetBase* sheet : Sheets(true, false)) {
        std::unique_ptr<TSheetBase> copy;
        if (auto* source = dynamic_cast<TSemioSheet*>(sheet)) {
            // A semio sheet is copied through its text lines, written by the source and read by
            // the copy. The bitmap infos are copied separately, and their ids are then made anew
            // so that the copy does not share them with the source.
            QStringList lines;
            source->SaveToStrings(lines);
            auto sheetCopy = std::make_unique<TSemioSheet>();
            sheetCopy->LoadFromStrings(lines);
            sheetCopy->OXBitmapInfos().CopyFrom(source->OXBitmapInfos());
            sheetCopy->OXBitmapInfosRecreateIDs();
            copy = std::move(sheetCopy);
        } else if (auto* page = dynamic_cast<TSemioPage*>(sheet)) {
            auto pageCopy = std::make_unique<TSemioPage>();
            pageCopy->Assign(*page);
            // Set after Assign, so that the copy counts as new whatever version the source had.
            pageCopy->SetVersion(DBVersionNew);
            copy = std::move(pageCopy);
        } else {
            throw Exception(QStringLiteral("Trying to copy a non sheet"));
        }
        copy->SetID(TGuoidFactory::NewGuoidString());
        copy->SetWindowsLoginUser(WindowsLoginUser());
        copy->SetTitle(SheetTitleWithSuffix(sheet->Title(), QStringLiteral(" - ") + _("(Copy)")));
        copy->SetUSERID(LoggedinUserID());
        if (database) {
            copy->Save(false);
        } else {
            // The copy must not keep a file of the source, or saving one would overwrite the
            // other.
            copy->SetFileSystemLocation(QString());
            copy->SetVersion(DBVersionFileOnly);
            copy->SetChanged(true);
        }
        TSheetBase* added = copy.get();
        // The first copy is remembered by its id, because the selection is set after the loop.
        if (first == EmptyGuoid)
            first = added->ID();
        FList.AddSheet(std::move(copy));
        if (!database)
            added->ShowForm();
    }
    if (first != EmptyGuoid)
        FList.SelectSheet(first);
    RepaintList();
}

// Works in three stages: the question, the rights check over the whole selection, then the
// deletion. A missing question hook counts as No. Users who are not administrators can delete just
// the sheets they own.
void TSemioSheetsGUIHelper::DoSheetDelete()
{
    if (!AllowDatabaseSave())
        throw Exception(QStringLiteral("Not implemented"));
    const QList<TSheetBase*> sheets = Sheets(true, false);
    if (sheets.isEmpty())
        return;
    if (!FEnvironment.AskYesNo
        || !FEnvironment.AskYesNo(_("Are you sure you want to delete the selected sheets?")))
        return;
    // Every sheet is checked before any is deleted: a refused selection deletes nothing.
    const bool administrator = IsAdministrator();
    const TGuoidString me = LoggedinUserID();
    for (TSheetBase* sheet : sheets) {
        if (!dynamic_cast<TSemioSheet*>(sheet) && !dynamic_cast<TSemioPage*>(sheet))
            throw Exception(QStringLiteral("Trying to delete a non sheet"));
        if (!administrator && sheet->USERID() != me)
            throw Exception(Delphi::Format(
                _("You are not allowed to delete semio sheet \"%s\"!"), { sheet->Title() }));
    }
    for (TSheetBase* sheet : sheets) {
        // A version from 0 up means a database record that has to be deleted as well; a sheet
        // never stored is just taken off the list, and no store is needed for it.
        if (sheet->Version() >= 0) {
            if (!FEnvironment.Store)
                throw Exception(QStringLiteral("There is no database to delete the sheet from."));
            if (dynamic_cast<TSemioPage*>(sheet))
                FEnvironment.Store->DeletePage(sheet->ID(), sheet->Version());
            else
                FEnvironment.Store->Delete(sheet->ID(), sheet->Version());
        }
        // The editor and the print pointer both refer to the sheet, so they are dealt with before
        // RemoveSheet gives the object up.
        if (ISheetForm* form = sheet->Form())
            form->CloseForm();
        if (FPrintSemioSheet == sheet)
            FPrintSemioSheet = nullptr;
        FList.RemoveSheet(sheet);
    }
    RepaintList();
}

QString TSemioSheetsGUIHelper::MakeSheetFileName(const QString& title)
{
    return ::MakeSheetFileName(title, _("Semiosheet"));
}

// Makes sure the sheet has a file, asking until one is settled; a sheet that has one already
// passes without a dialog. On false the location is empty, and a caller that cleared an earlier
// one has to put it back, as SemioSheetSave does.
bool TSemioSheetsGUIHelper::ChooseSheetFile(TSheetBase& sheet)
{
    while (sheet.FileSystemLocation().isEmpty()) {
        // A missing dialog hook gives an empty name and so counts as a cancelled dialog.
        const QString chosen = FEnvironment.ChooseSheetFile
            ? FEnvironment.ChooseSheetFile(MakeSheetFileName(sheet.Title()) + u".oxzip")
            : QString();
        if (chosen.isEmpty())
            return false;
        sheet.SetFileSystemLocation(chosen);
        // A file is kept by one sheet at a time: saving over the file of another open sheet
        // takes the file from it, and it stays open unsaved until it is saved elsewhere.
        TSheetBase* keeper = SheetKeptIn(Sheets(false, false), chosen, &sheet);
        // No question is needed for a name that neither another listed sheet nor the disk holds.
        if (!keeper && !QFileInfo::exists(chosen))
            break;
        const QString question = keeper
            ? Delphi::Format(_("The file \"%s\" holds the open sheet \"%s\". Do you want to save "
                               "over it? That sheet then stays open, unsaved, until you save it "
                               "into another file."),
                { QDir::toNativeSeparators(chosen), ShownSheetTitle(keeper->Title()) })
            : _("This file already exists. Are you sure to overwrite it?");
        const auto& ask = SheetServices().AskYesNoCancel;
        const TAskAnswer answer = ask ? ask(question) : TAskAnswer::Cancel;
        // Yes settles the name, and a keeper loses the file and becomes changed. No clears the
        // name and the loop shows the dialog again. Cancel, or a missing question hook, ends with
        // false.
        if (answer == TAskAnswer::Yes) {
            if (keeper) {
                keeper->SetFileSystemLocation(QString());
                keeper->SetChanged(true);
            }
            break;
        }
        sheet.SetFileSystemLocation(QString());
        if (answer == TAskAnswer::Cancel)
            return false;
    }
    return true;
}

// newName matters in file mode alone, where clearing the location makes ChooseSheetFile ask
// although the sheet has a file. False is returned when that choice is cancelled, and nothing has
// been saved then.
bool TSemioSheetsGUIHelper::SemioSheetSave(TSheetBase& sheet, bool newName)
{
    if (!AllowDatabaseSave()) {
        // A cancelled choice leaves the sheet in the file it was kept in.
        const QString kept = sheet.FileSystemLocation();
        if (newName)
            sheet.SetFileSystemLocation(QString());
        if (!ChooseSheetFile(sheet)) {
            sheet.SetFileSystemLocation(kept);
            RepaintList();
            return false;
        }
    }
    sheet.Save(false);
    RepaintList();
    return true;
}

// The sheet chosen for printing comes first and is saved even when unchanged. Without one, the
// changed sheets of the selection are saved, and a cancelled file choice for one does not stop the
// others.
void TSemioSheetsGUIHelper::SemioSheetSave(bool newName)
{
    if (FPrintSemioSheet) {
        (void)SemioSheetSave(*FPrintSemioSheet, newName);
        return;
    }
    for (TSheetBase* sheet : Sheets(true, false))
        if (sheet->Changed())
            (void)SemioSheetSave(*sheet, newName);
}

// The list branch takes changed sheets that have a database version to read again. It is used for
// allMine, without a print sheet, and with a print sheet never stored. A stored print sheet is
// reloaded by itself, whether changed or not.
void TSemioSheetsGUIHelper::SemioSheetReload(bool allMine)
{
    if (allMine || !FPrintSemioSheet || FPrintSemioSheet->Version() < 0) {
        for (TSheetBase* sheet : allMine ? Sheets(false, true) : Sheets(true, false))
            if (sheet->Changed() && sheet->Version() >= 0)
                sheet->Reload();
    } else {
        FPrintSemioSheet->Reload();
    }
    RepaintList();
}

void TSemioSheetsGUIHelper::SemioSheetLoad()
{
    const QString fileName
        = FEnvironment.ChooseImportFile ? FEnvironment.ChooseImportFile() : QString();
    // The package goes through the same check as an import: a damaged one is told, not
    // listed in part.
    if (!fileName.isEmpty())
        (void)::ImportSheets(fileName, nullptr);
}

// Null when there is no current sheet, when it has no open editor, or when the editor offers no
// history. The undo and redo methods below rest on this: the queries then answer false and the
// commands do nothing.
IUndoRedo* TSemioSheetsGUIHelper::GetIUndoRedo() const
{
    TSheetBase* sheet = GetCurrentSemioSheet();
    return sheet ? dynamic_cast<IUndoRedo*>(sheet->Form()) : nullptr;
}

bool TSemioSheetsGUIHelper::GetHasUndo() const
{
    const IUndoRedo* history = GetIUndoRedo();
    return history && history->CanUndo();
}

bool TSemioSheetsGUIHelper::GetHasRedo() const
{
    const IUndoRedo* history = GetIUndoRedo();
    return history && history->CanRedo();
}

void TSemioSheetsGUIHelper::DoUndo()
{
    if (IUndoRedo* history = GetIUndoRedo(); history && history->CanUndo())
        history->Undo();
}

void TSemioSheetsGUIHelper::DoRedo()
{
    if (IUndoRedo* history = GetIUndoRedo(); history && history->CanRedo())
        history->Redo();
}

void TSemioSheetsGUIHelper::PrintPreview()
{
    if (FPrintSemioSheet)
        FPrintSemioSheet->PrintPreview();
}

void TSemioSheetsGUIHelper::SaveSheetAsPDF()
{
    if (FPrintSemioSheet)
        FPrintSemioSheet->SaveSheetAsPDF();
}

void TSemioSheetsGUIHelper::SaveSheetAsFile()
{
    if (FPrintSemioSheet)
        FPrintSemioSheet->SaveSheetAsFile();
}

// ---- sheet packages -------------------------------------------------------------------------

void TSemioSheetsGUIHelper::ExportSheets()
{
    // The name proposed is the one sheet's title, or a name for several.
    const QList<TSheetBase*> selected = Sheets(true, false);
    // One selected sheet called Morning gives a name made from that title, with .oxzip at the end;
    // for several, or none, the general name is used.
    const QString proposed
        = (selected.size() == 1 ? MakeSheetFileName(selected.front()->Title()) : _("Semiosheets"))
        + u".oxzip";
    const QString fileName
        = FEnvironment.ChooseExportFile ? FEnvironment.ChooseExportFile(proposed) : QString();
    if (!fileName.isEmpty())
        (void)ExportSheets(fileName);
}

bool TSemioSheetsGUIHelper::ExportSheets(const QString& fileName)
{
    return ExportSheets(fileName, Sheets(true, false));
}

// Answers false without writing when the list is empty or when the package has taken up none of
// the sheets.
bool TSemioSheetsGUIHelper::ExportSheets(const QString& fileName, const QList<TSheetBase*>& sheets)
{
    if (sheets.isEmpty())
        return false;
    TSemioExportImport package;
    for (TSheetBase* sheet : sheets)
        package.Add(*sheet);
    if (package.GetSheetCount() == 0)
        return false;
    // The old file stays until the new one is complete: a failed export loses nothing.
    package.Save(fileName, true);
    return QFileInfo::exists(fileName);
}

void TSemioSheetsGUIHelper::ImportSheets()
{
    const QString fileName
        = FEnvironment.ChooseImportFile ? FEnvironment.ChooseImportFile() : QString();
    if (fileName.isEmpty())
        return;
    // The user chose this file: one that is no package is said so, never passed over.
    CheckSheetPackageFile(fileName);
    (void)ImportSheets(fileName);
}

int TSemioSheetsGUIHelper::ImportSheets(const QString& fileName)
{
    ISheetImportChooser* chooser
        = FEnvironment.ImportChooser ? FEnvironment.ImportChooser() : nullptr;
    // Without a chooser nothing is imported: a package never enters the list unseen.
    if (!chooser)
        return 0;
    return ::ImportSheets(fileName, chooser);
}

int TSemioSheetsGUIHelper::ImportDownloadedSheets(const QString& fileName, const QString& name)
{
    ISheetImportChooser* chooser
        = FEnvironment.ImportChooser ? FEnvironment.ImportChooser() : nullptr;
    if (!chooser)
        return 0;
    // The download's file is a temporary one: its name means nothing to the user, and a sheet
    // kept in it would be saved where the user never looks, and lost with the folder.
    TSheetImportOptions options;
    options.KeepInPackageFile = false;
    // Evaluated when the import needs a title, so a name made by NewSheetTitle takes account of
    // the sheets listed at that moment. The lambda holds its own copy of the download's name; one
    // of blanks alone counts as no name.
    options.NameForUntitled = [this, name] {
        return Delphi::Trim(name).isEmpty() ? NewSheetTitle(Sheets(false, false)) : name;
    };
    return ::ImportSheets(fileName, chooser, options);
}

// ---- messages and the first show ------------------------------------------------------------

void TSemioSheetsGUIHelper::TrayMessage(const QString& text)
{
    if (FEnvironment.TrayMessage)
        FEnvironment.TrayMessage(text);
}

// Runs the duties at each show; the list of them is built at the first one and kept.
void TSemioSheetsGUIHelper::HandleFormShow()
{
    if (!FFormShowDutiesBuilt) {
        // Built on the first show: the command line and the parts made after the controller
        // are in the environment by then.
        FFormShowDuties = BuildFormShowDuties(FEnvironment.FormShow);
        // A failing duty is told and the others still run.
        FFormShowDuties.OnError = [show = FEnvironment.FormShow.ShowMessage](
                                      const QString&, const std::exception& error) {
            if (!show)
                return;
            // The program's own exceptions carry their text as a QString. Others offer just
            // what(), which is read in the local 8-bit encoding.
            const auto* own = dynamic_cast<const Exception*>(&error);
            show(own ? own->Message() : QString::fromLocal8Bit(error.what()));
        };
        FFormShowDutiesBuilt = true;
    }
    FFormShowDuties.Run();
}

// ---- the cloud ------------------------------------------------------------------------------

namespace {

// Gives job classes with this constructor a common shape, so that StartCloudJob can take any of
// them as its factory. It dereferences context.Sheets, which StartCloudJob has checked before the
// call.
template <typename TJob>
std::unique_ptr<TNimbaraBaseThread> MakeCloudJob(
    const TCloudJobContext& context, std::vector<TNimbaraLocalSheet> selected)
{
    return std::make_unique<TJob>(context.DatabaseId, context.UserId, context.AccessKey,
        std::move(selected), *context.Sheets);
}

} // namespace

// Collects the selection, settles unsaved changes, copies what the job needs and hands the job to
// its window. It ends quietly when a hook is missing, the selection has no own sheet, the user
// cancels or the context has no sheet access. With selectedSheets false the job gets an empty
// vector.
void TSemioSheetsGUIHelper::StartCloudJob(
    const QString& task, bool selectedSheets, TCloudJobFactory make)
{
    if (!FEnvironment.CloudJobContext || !FEnvironment.ShowCloudJob)
        return;
    QList<TSheetBase*> own;
    if (selectedSheets) {
        own = GetSelectedOwnSheets();
        if (own.isEmpty())
            return;
    }
    if (!DoSaveBeforeRefresh(task))
        return;
    // The job works on what the sheets are now (saved or not), never on the list's objects,
    // which a refresh may free while the job runs.
    std::vector<TNimbaraLocalSheet> selected;
    // Copied after the save question, so titles and versions are those the sheets have once any
    // saving is done.
    for (TSheetBase* sheet : own)
        selected.push_back({ sheet->ID(), sheet->Title(), sheet->Version() });
    const TCloudJobContext context = FEnvironment.CloudJobContext();
    if (!context.Sheets)
        return;
    std::unique_ptr<TNimbaraBaseThread> job = make(context, std::move(selected));
    // The job may outlive this controller. The guard follows FContext, which is destroyed with it,
    // so a late finish is ignored instead of calling into an object that is gone.
    job->CallWhenFinished = [this, guard = QPointer<QObject>(FContext.get())] {
        if (guard)
            FinishedNimbaraRefresh();
    };
    FEnvironment.ShowCloudJob(std::move(job));
}

void TSemioSheetsGUIHelper::DoOXWSearch()
{
    if (FEnvironment.OXWSearch)
        FEnvironment.OXWSearch();
}

// Deletion, the selected download and the upload work on selected sheets; the other two jobs pass
// false and can start with nothing selected.
void TSemioSheetsGUIHelper::DoNimbaraDeleteOnline()
{
    StartCloudJob(_("deletion"), true, &MakeCloudJob<TNimbaraDeleteThread>);
}

void TSemioSheetsGUIHelper::DoNimbaraDownloadAll()
{
    StartCloudJob(_("download"), false, &MakeCloudJob<TNimbaraDownloadAllThread>);
}

void TSemioSheetsGUIHelper::DoNimbaraDownloadOnline()
{
    StartCloudJob(_("download"), true, &MakeCloudJob<TNimbaraDownloadSelectedThread>);
}

void TSemioSheetsGUIHelper::DoNimbaraSyncNewAndNewer()
{
    StartCloudJob(_("synchronize"), false, &MakeCloudJob<TNimbaraSyncNewAndNewerThread>);
}

void TSemioSheetsGUIHelper::DoNimbaraUploadAndOverwrite()
{
    StartCloudJob(_("upload"), true, &MakeCloudJob<TNimbaraUploadAndOverwriteThread>);
}

// The refresh comes first, because Load drops the print sheet. The preview is cleared after it,
// also when the refresh was put off or cancelled.
void TSemioSheetsGUIHelper::FinishedNimbaraRefresh()
{
    DoRefresh();
    FList.ClearPrintPreview();
}

// ---- exports --------------------------------------------------------------------------------

namespace {

// The page layout of the sheet as printed, recorded instead of drawn.
TOPSemioPages RecordPages(TSemioSheet& sheet, bool includeEmptySemios)
{
    // The layout runs on a document that is thrown away at the end; what counts are the pages
    // recorded on the way. They are copied into a separate object, as the recorder ends with this
    // function.
    TSemioSheetOutputSemioPage output(sheet, false);
    output.SetIncludeEmptySemios(includeEmptySemios);
    TPageDocument layoutSurface;
    output.SemioPage(&layoutSurface);
    TOPSemioPages pages;
    // AddPage(0, 0) just makes the place; the recorded page is then assigned to it.
    for (int i = 0; i < output.OPSemioPages().Count(); ++i)
        pages.AddPage(0, 0) = output.OPSemioPages()[i];
    return pages;
}

} // namespace

// Pages in the selection are dropped, since the exports that use this work on semio sheets alone.
QList<TSemioSheet*> TSemioSheetsGUIHelper::SelectedSemioSheets()
{
    QList<TSemioSheet*> sheets;
    for (TSheetBase* sheet : Sheets(true, false))
        if (auto* semioSheet = dynamic_cast<TSemioSheet*>(sheet))
            sheets.append(semioSheet);
    return sheets;
}

// Decides what the RTF, Word and ribbon exports work on. The print sheet is taken when it is a
// semio sheet and also the current one; otherwise it is the selection, which may hold several
// sheets or none.
QList<TSemioSheet*> TSemioSheetsGUIHelper::CommandSemioSheets()
{
    // The print sheet is the current one unless the sheet list chose another.
    if (auto* sheet = dynamic_cast<TSemioSheet*>(FPrintSemioSheet);
        sheet && FPrintSemioSheet == GetCurrentSemioSheet())
        return { sheet };
    return SelectedSemioSheets();
}

QString TSemioSheetsGUIHelper::ChooseExportDocument(const TExportDocumentDialog& dialog) const
{
    return FEnvironment.ChooseExportDocument ? FEnvironment.ChooseExportDocument(dialog)
                                             : QString();
}

void TSemioSheetsGUIHelper::ShowMessage(const QString& text) const
{
    if (FEnvironment.ShowMessage)
        FEnvironment.ShowMessage(text);
}

// Shows nothing when no file was written. The notes follow the file names as separate paragraphs,
// so one message covers the whole export.
void TSemioSheetsGUIHelper::ShowExportedFiles(
    const QStringList& files, const QStringList& notes) const
{
    if (files.isEmpty())
        return;
    QString text = _("Exported to:") + u'\n' + files.join(u'\n');
    if (!notes.isEmpty())
        text += QStringLiteral("\n\n") + notes.join(QStringLiteral("\n\n"));
    ShowMessage(text);
}

namespace {

// What an export whose format has no place for a sheet's title and credit leaves out of what
// the sheet's print shows beside its pictures; empty where the print shows neither.
QString LeftOutOfExport(TSemioSheet& sheet, const QString& format)
{
    // A title that is not printed counts as absent, as nothing of the print is lost with it.
    // simplified() turns line breaks and runs of spaces into single spaces, so the quoted text
    // stays on one line and splits cleanly into words.
    const QString title = sheet.PrintTitle() ? sheet.Title().simplified() : QString();
    const QString credit = SheetFooterText(sheet).simplified();
    const int words = int(credit.split(u' ', Qt::SkipEmptyParts).size());
    if (title.isEmpty() && words == 0)
        return QString();
    // At most 60 characters of the credit are quoted: one of 75 appears as its first 60 and three
    // dots, while one of exactly 60 is quoted whole.
    const QString shown = credit.size() > 60 ? credit.left(60) + QStringLiteral("...") : credit;
    if (title.isEmpty())
        return Delphi::Format(_("A %s file has no place for the credit: the %d words that \"%s\" "
                                "prints below its pictures (\"%s\") are not in it."),
            { format, words, sheet.Title(), shown });
    return Delphi::Format(_("A %s file has no place for a title or a credit: the title \"%s\" "
                            "and the %d words of its credit (\"%s\") are not in it."),
        { format, title, words, shown });
}

} // namespace

// The proposed names of the exports: a title can hold anything, so neither separators nor a
// leading dot (a hidden file) may remain.
void TSemioSheetsGUIHelper::DoExportToRTF()
{
    // A cancelled dialog skips that sheet and goes on with the next.
    for (TSemioSheet* sheet : CommandSemioSheets()) {
        const QString file = ChooseExportDocument({ QStringLiteral("SaveDialogRTF"),
            _("Select Rich Text Format File"), _("Rich Text Format"), QStringLiteral("rtf"),
            MakeSheetFileName(sheet->Title()) + u".rtf" });
        if (!file.isEmpty())
            SaveSheetAsRTF(*sheet, file);
    }
}

void TSemioSheetsGUIHelper::DoExportToWord()
{
    for (TSemioSheet* sheet : CommandSemioSheets()) {
        const QString file = ChooseExportDocument(
            { QStringLiteral("SaveDialogWord"), _("Select Word Document File"), _("Word Document"),
                QStringLiteral("docx"), MakeSheetFileName(sheet->Title()) + u".docx" });
        if (file.isEmpty())
            continue;
        SaveSheetAsDocx(*sheet, file);
        // The document is already written when the question comes. Both hooks must be there, or
        // the question is not asked.
        if (FEnvironment.OpenDocument && FEnvironment.AskYesNo
            && FEnvironment.AskYesNo(_("Do you want to open the document now?")))
            FEnvironment.OpenDocument(file);
    }
}

void TSemioSheetsGUIHelper::DoExportToSemiogramAgenda()
{
    QStringList written;
    QStringList notes;
    for (TSemioSheet* sheet : SelectedSemioSheets()) {
        const QString file = ChooseExportDocument(
            { QStringLiteral("SaveDialogExports"), _("Select Semiogram Agenda File"),
                _("Semiogram Agenda 2.0"), QStringLiteral("semiogramagenda"),
                TSemiogramAgenda::GetValidFileName(sheet->Title()) + u".semiogramagenda" });
        if (file.isEmpty())
            return;
        // Each sheet gets an agenda object and a file of its own. Its pages are recorded without
        // empty semios, unlike in the view export, which includes them.
        TSemiogramAgenda agenda;
        agenda.FillSemiogramInfo(*sheet, RecordPages(*sheet, false));
        agenda.SaveToFile(file);
        written.append(file);
        if (const QString note = LeftOutOfExport(*sheet, _("Semiogram Agenda")); !note.isEmpty())
            notes.append(note);
    }
    ShowExportedFiles(written, notes);
}

void TSemioSheetsGUIHelper::DoExportToSemioView()
{
    const QList<TSemioSheet*> sheets = SelectedSemioSheets();
    if (sheets.isEmpty())
        return;
    // The user's own folder rather than a shared one: the documents are named after the
    // sheet titles, which anybody could otherwise foresee.
    const QString folder = FEnvironment.ChooseExportFolder
        ? FEnvironment.ChooseExportFolder(_("Select Folder for the Semio View Files"))
        : QString();
    if (folder.isEmpty())
        return;
    // Checked before the first sheet, so a folder that does not exist stops the export with
    // nothing written.
    if (!QFileInfo(folder).isDir())
        throw EFileError(Delphi::Format(_("The folder \"%s\" does not exist."), { folder }));
    QStringList written;
    QStringList notes;
    for (TSemioSheet* sheet : sheets) {
        // The files written for a sheet join the common list, so a single message can name them
        // all at the end.
        written += ExportSemioViews(*sheet, RecordPages(*sheet, true), folder);
        if (const QString note = LeftOutOfExport(*sheet, _("Semio View")); !note.isEmpty())
            notes.append(note);
    }
    ShowExportedFiles(written, notes);
}

void TSemioSheetsGUIHelper::DoExportToRibbon()
{
    for (TSemioSheet* sheet : CommandSemioSheets()) {
        TSemioSheetRibbon ribbon(sheet);
        // Read afresh for each sheet, so options changed for one sheet hold for the next.
        ribbon.Info().SetAsString(SettingsUserInstance().GetExportRibbonInfo());
        if (ribbon.Info().ShowOptionsDialog) {
            // The dialog edits the options as text. When it is cancelled or missing, the whole
            // command ends without storing that text; accepted options are applied to this ribbon
            // first and then kept in the user's settings.
            QString options = ribbon.Info().AsString();
            if (!FEnvironment.EditRibbonOptions || !FEnvironment.EditRibbonOptions(options))
                return;
            ribbon.Info().SetAsString(options);
            SettingsUserInstance().SetExportRibbonInfo(options);
        }
        // A null picture means there is nothing to show for this sheet; the user is told and the
        // next sheet has its turn.
        const std::unique_ptr<TBitmap32> picture = ribbon.ToBitmap32();
        if (!picture) {
            ShowMessage(_("Nothing to export"));
            continue;
        }
        QGuiApplication::clipboard()->setImage(picture->Image());
        ShowMessage(_("Ribbon exported to clipboard"));
    }
}

// ---- users and databases --------------------------------------------------------------------

void TSemioSheetsGUIHelper::DoSwitchUser()
{
    // A cancelled file dialog keeps the user: nothing unsaved is left behind.
    if (!Save(false))
        return;
    // The login comes after saving, while the list still shows the sheets of the user who leaves.
    // When it is cancelled that list stays. After a login Load fills the list before UserSwitched
    // is called.
    if (!FEnvironment.Login || !FEnvironment.Login())
        return;
    Load();
    if (FEnvironment.UserSwitched)
        FEnvironment.UserSwitched();
}

void TSemioSheetsGUIHelper::DoShowUserManager()
{
    if (!FEnvironment.ShowUserManager)
        return;
    FEnvironment.ShowUserManager();
    DoRefresh();
}

// Sheets without an open editor are passed over, and the sheets themselves stay listed.
void TSemioSheetsGUIHelper::CloseSheets()
{
    if (!FEnvironment.CloseSheetWindows)
        return;
    for (TSheetBase* sheet : Sheets(false, false))
        if (sheet->Form())
            FEnvironment.CloseSheetWindows(sheet->ID());
}

// Throws in file mode, and does nothing without a function to run or when the user cancels. The
// order is fixed: settle the changes, close the editors, synchronise, renew the layout templates,
// load the list again.
void TSemioSheetsGUIHelper::DoSynchronization(const std::function<void()>& synchronize)
{
    if (!AllowDatabaseSave())
        throw Exception(QStringLiteral("Not implemented"));
    if (!synchronize || !DoSaveBeforeRefresh(_("synchronize")))
        return;
    // The synchronisation may replace any sheet: no editor may hold one meanwhile.
    CloseSheets();
    synchronize();
    if (FEnvironment.ReloadLayoutTemplates)
        FEnvironment.ReloadLayoutTemplates();
    // Sheets may have come from the other database.
    Load();
}

// ---- closing --------------------------------------------------------------------------------

bool TSemioSheetsGUIHelper::HandleFormCloseQuery()
{
    // When this hook is missing, each question below takes Cancel as its answer, so the program
    // stays open as long as anything is unsaved.
    const auto& ask = SheetServices().AskYesNoCancel;
    // Changes that cannot reach the database now are kept unless the user gives them up.
    const bool unreachable = AreSheetsChanged() && AllowDatabaseSave() && IsDB_InterfaceAssigned()
        && GetDB_Interface().ConnectionState().Lost() && !GetDB_Interface().RetryConnection();
    // RetryConnection stands last in the condition, so the connection is tried again just with
    // changed sheets, in database mode and after a loss. If the retry succeeds, the ordinary
    // question of the other branch follows.
    if (unreachable) {
        if ((ask ? ask(_("Ordanix cannot reach the database, so the changed semiosheet(s) cannot "
                         "be saved now. Do you want to keep Ordanix open with your changes, to "
                         "save them when the database answers again?"))
                 : TAskAnswer::Cancel)
            != TAskAnswer::No)
            return false;
    } else if (AreSheetsChanged()) {
        switch (ask ? ask(_("Do you want to save the semiosheet(s) before close?"))
                    : TAskAnswer::Cancel) {
        case TAskAnswer::Cancel:
            return false;
        // The sheets' changes are given up, but the custom semio is still asked about below.
        case TAskAnswer::No:
            break;
        case TAskAnswer::Yes:
            // A cancelled file dialog keeps the program running: nothing is lost.
            if (AreSheetsChanged() && !Save(false))
                return false;
            break;
        }
    }
    // The creator's window of a custom semio is closed with the program without its own
    // close, which would store the semio: the question comes here.
    const auto customSemioChanged
        = [this] { return FEnvironment.CustomSemioChanged && FEnvironment.CustomSemioChanged(); };
    // A lambda, because the state is read twice: here, and again after SaveCustomSemio, where it
    // must be the state after storing.
    if (!customSemioChanged())
        return true;
    switch (
        ask ? ask(_("Do you want to save the custom semio before close?")) : TAskAnswer::Cancel) {
    case TAskAnswer::Cancel:
        return false;
    case TAskAnswer::No:
        return true;
    case TAskAnswer::Yes:
        if (FEnvironment.SaveCustomSemio)
            FEnvironment.SaveCustomSemio();
        // Storing failed (and said so): the program stays open with the changes.
        return !customSemioChanged();
    }
    return false;
}

// Saves the print sheet's changes before the board shows it. The result of the saving is not used:
// the board opens also when the file choice was cancelled. Without a print sheet nothing happens,
// as the next method returns at once.
void TSemioSheetsGUIHelper::SemioBoardOpen(bool inFirstBoard, const TGuoidString& backToSheet)
{
    TSheetBase* sheet = FPrintSemioSheet;
    if (sheet && sheet->Changed())
        (void)SemioSheetSave(*sheet, false);
    SemioBoardOpenWithSheet(sheet, inFirstBoard, backToSheet);
}

// With inFirstBoard the first board is used again if it still exists; otherwise a new one is made.
// For example, the first call makes board A, which becomes the first; a call with true shows its
// sheet in A, one with false makes B. When A is destroyed, FFirstBoard turns null by itself and
// the next board made takes that role, while B stays an additional one.
void TSemioSheetsGUIHelper::SemioBoardOpenWithSheet(
    TSheetBase* sheet, bool inFirstBoard, const TGuoidString& backToSheet)
{
    if (!sheet || !FEnvironment.ShowInSemioBoard)
        return;
    QObject* board = inFirstBoard ? FFirstBoard.data() : nullptr;
    if (!board) {
        board = FEnvironment.NewSemioBoard ? FEnvironment.NewSemioBoard() : nullptr;
        if (!board)
            return;
        // Entries of destroyed boards have turned null; they are cleared away here so that the
        // list does not grow with each board opened.
        FBoards.removeAll(nullptr);
        FBoards.append(board);
        if (!FFirstBoard)
            FFirstBoard = board;
    }
    FEnvironment.ShowInSemioBoard(board, *sheet, backToSheet);
}

// The first board leads and is skipped in the loop, since FBoards holds it as well.
QList<QObject*> TSemioSheetsGUIHelper::SemioBoards() const
{
    QList<QObject*> boards;
    if (FFirstBoard)
        boards.append(FFirstBoard.data());
    for (const QPointer<QObject>& board : FBoards)
        if (board && board != FFirstBoard)
            boards.append(board.data());
    return boards;
}

// SemioBoards() returns plain pointers in a list of its own, so deleting boards does not disturb
// the loop. FFirstBoard needs no reset: as a QPointer it becomes null when its board is deleted.
void TSemioSheetsGUIHelper::CloseSemioBoards()
{
    for (QObject* board : SemioBoards())
        delete board;
    FBoards.clear();
}

void TSemioSheetsGUIHelper::DoShowCustomRewardCards()
{
    if (FEnvironment.ShowRewardCards)
        FEnvironment.ShowRewardCards();
}

void TSemioSheetsGUIHelper::DoShowBingoGenerator()
{
    if (FEnvironment.ShowBingoGenerator)
        FEnvironment.ShowBingoGenerator();
}

void TSemioSheetsGUIHelper::HandleFormClose()
{
    CloseSemioBoards();
    if (FEnvironment.StoreLibraryChanges)
        FEnvironment.StoreLibraryChanges();
    // Photo files are removed only when this hook exists and answers yes.
    if (FEnvironment.EmptyPhotoDirOnClose && FEnvironment.EmptyPhotoDirOnClose())
        EmptyLargeNetworkPhotoDir();
}

namespace {

// The part after the last dot decides, in upper or lower case: Tree.PNG counts, tree.png.txt does
// not.
bool IsPhotoFile(const QFileInfo& info)
{
    static const QStringList extensions { QStringLiteral("png"), QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("bmp"), QStringLiteral("wmf"),
        QStringLiteral("svg") };
    return extensions.contains(info.suffix().toLower());
}

// Lists the photo files directly in the folder, hidden ones included; subfolders are not entered.
// A folder that is itself a link gives an empty list, and linked files are left out, which matters
// because the removal at closing works from this list.
QFileInfoList PlainPhotoFiles(const QString& folder)
{
    QFileInfoList files;
    if (folder.isEmpty())
        return files;
    const QFileInfo dir(folder);
    if (!dir.isDir() || dir.isSymLink())
        return files;
    for (const QFileInfo& info :
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (info.isFile() && !info.isSymLink() && IsPhotoFile(info))
            files.append(info);
    return files;
}

} // namespace

// Has to run before the program puts photos into the folder, as the names recorded here are the
// ones EmptyLargeNetworkPhotoDir spares. The flag is set even when no file is found, to tell an
// empty folder from one never looked at.
void TSemioSheetsGUIHelper::RememberPhotoDirFiles()
{
    FPhotoDirFilesAtStart.clear();
    const QString folder = FEnvironment.PhotoDir ? FEnvironment.PhotoDir() : QString();
    for (const QFileInfo& info : PlainPhotoFiles(folder))
        FPhotoDirFilesAtStart.insert(info.fileName());
    FPhotoDirRemembered = true;
}

// Removes the photo files whose names were not there at the start. With a.png and b.jpg recorded
// and c.png added since, c.png alone goes. A file written again under a recorded name stays. The
// comparison rests on PhotoDir naming the same folder both times.
void TSemioSheetsGUIHelper::EmptyLargeNetworkPhotoDir()
{
    // Without knowing what was there before, nothing is known to be the program's.
    if (!FPhotoDirRemembered)
        return;
    const QString folder = FEnvironment.PhotoDir ? FEnvironment.PhotoDir() : QString();
    for (const QFileInfo& info : PlainPhotoFiles(folder))
        if (!FPhotoDirFilesAtStart.contains(info.fileName()))
            QFile::remove(info.filePath());
}

// ---- organising sheets ----------------------------------------------------------------------

namespace {

// A tag text from the dialog's display form.
QString TagFromDisplay(QString tag)
{
    // ConvertNoTagText changes its argument in place, so the text is taken by value. False
    // converts from the shown form to the stored one, true the other way.
    ConvertNoTagText(tag, false);
    return tag;
}

QString TagToDisplay(QString tag)
{
    ConvertNoTagText(tag, true);
    return tag;
}

} // namespace

// An administrator changes whatever is selected, other users just their own sheets in the
// selection.
QList<TSheetBase*> TSemioSheetsGUIHelper::SheetsToChange()
{
    return Sheets(true, !IsAdministrator());
}

// A missing dialog hook gives false, the same as a cancelled dialog, so callers leave the sheets
// unchanged.
bool TSemioSheetsGUIHelper::ChooseFromList(const TListChoice& choice, QString& selected) const
{
    return FEnvironment.ChooseFromList && FEnvironment.ChooseFromList(choice, selected);
}

// The semicolon passed last separates several tags in one text; sheets keep their tags joined in
// the same way.
bool TSemioSheetsGUIHelper::ChooseTags(const QString& title, const QString& header,
    TListChoiceKind kind, const QStringList& tags, QString& selected) const
{
    return ChooseFromList(
        { title, Delphi::Format(header, { TOXUserInfoStrings::Get_UserOrGroup_lowercase() }), kind,
            tags, QStringLiteral("Tag Selection"), u';' },
        selected);
}

// The refresh goes through the message object, whose DoRefresh handler leads back to this
// controller, rather than running inside a command that still holds sheet pointers.
void TSemioSheetsGUIHelper::PostRefresh()
{
    FMessages->PostRefresh();
}

// The empty tag is taken out and its display text put in, so that choice is offered even if no
// sheet uses it. Duplicates are compared exactly: Home and home both stay.
QStringList TSemioSheetsGUIHelper::AllTagsForDisplay() const
{
    QStringList tags;
    if (FEnvironment.Store)
        FEnvironment.Store->Storage().TagsFillList(EmptyGuoid, tags);
    tags.removeAll(QString());
    tags.append(_("<no tag>"));
    tags.sort(Qt::CaseInsensitive);
    tags.removeDuplicates();
    return tags;
}

// Makes a user picked by initials the owner of the selected sheets. The current user is not
// offered, and when nobody else is there the command ends without a dialog.
void TSemioSheetsGUIHelper::DoGiveSheetTo()
{
    if (!AllowDatabaseSave())
        throw Exception(QStringLiteral("Not implemented"));
    const QList<TSheetBase*> sheets = SheetsToChange();
    if (sheets.isEmpty() || !FEnvironment.Store)
        return;
    TUserList users;
    FEnvironment.Store->Storage().DB().UsersFillList(users);
    const TGuoidString me = LoggedinUserID();
    QStringList initials;
    for (const auto& user : users)
        if (user.Object && user.Object->ID() != me)
            initials.append(user.Object->Initials());
    if (initials.isEmpty())
        return;
    QString selected;
    if (!ChooseFromList(
            { _("Give Semiosheets to"),
                Delphi::Format(_("Select a %s to give your semiosheets to"),
                    { TOXUserInfoStrings::Get_UserOrGroup_lowercase() }),
                TListChoiceKind::Single, initials, QStringLiteral("User Selection"), u',' },
            selected))
        return;
    // The first other user with the chosen initials gets the sheets; the break keeps the loop from
    // giving them on to a second one with the same initials.
    for (const auto& user : users) {
        if (!user.Object || user.Object->ID() == me || user.Object->Initials() != selected)
            continue;
        const TGuoidString owner = user.Object->ID();
        const QString logon = WindowsLoginUser();
        // The writes go through one batch with a single Commit after the loop; an exception on the
        // way leaves before that Commit.
        TSheetWriteBatch batch;
        for (TSheetBase* sheet : sheets)
            batch.Write(*sheet, [&](TSheetBase& s) {
                s.SetUSERID(owner);
                // A Windows user already recorded on the sheet is kept; an empty one is filled
                // with the current login.
                if (s.WindowsLoginUser().isEmpty())
                    s.SetWindowsLoginUser(logon);
            });
        batch.Commit();
        break;
    }
    PostRefresh();
}

void TSemioSheetsGUIHelper::DoGiveSheetToWindowsUser()
{
    if (!AllowDatabaseSave())
        throw Exception(QStringLiteral("Not implemented"));
    // Administrators and users with the right named here are not restricted. A restricted user
    // passes on just own sheets and may type a new name, while the others pick from the list.
    const bool restricted = !IsAdministrator()
        && !(IsLoggedinUserAssigned()
            && GetLoggedinUser().Rights().Contains(urIgnoreWindowsLoginUser));
    const QList<TSheetBase*> sheets = Sheets(true, restricted);
    if (sheets.isEmpty() || !FEnvironment.Store)
        return;
    QStringList names;
    FEnvironment.Store->Storage().WindowsLoginUserFillList(
        restricted ? LoggedinUserID() : EmptyGuoid, names);
    names.removeAll(QString());
    // This translated text stands for an empty name in the dialog. It is kept in a variable
    // because the selection is compared with it below and turned back into an empty string.
    const QString noName = _("<no username>");
    names.append(noName);
    if (!WindowsLoginUser().isEmpty())
        names.append(WindowsLoginUser());
    names.sort(Qt::CaseInsensitive);
    names.removeDuplicates();
    QString selected;
    if (!ChooseFromList(
            { _("Give Semiosheets to"), _("Select a Windows user to give your semiosheets to"),
                restricted ? TListChoiceKind::AllowNew : TListChoiceKind::Single, names,
                QStringLiteral("User Selection"), u',' },
            selected))
        return;
    const QString name = selected == noName ? QString() : selected.trimmed();
    TSheetWriteBatch batch;
    for (TSheetBase* sheet : sheets)
        batch.Write(*sheet, [&](TSheetBase& s) { s.SetWindowsLoginUser(name); });
    batch.Commit();
    PostRefresh();
}

// Replaces all tags of the sheets by the chosen set, unlike adding and removing, which leave the
// other tags alone.
void TSemioSheetsGUIHelper::DoTagsSelect()
{
    const QList<TSheetBase*> sheets = SheetsToChange();
    if (sheets.isEmpty())
        return;
    // The common tags are offered as they stand; different ones preselect nothing.
    const QString first = sheets.front()->Tags();
    // The tag texts are compared as a whole: two sheets tagged a;b preselect both tags, while a;b
    // and b;a count as different and preselect nothing.
    const bool same = std::all_of(sheets.begin(), sheets.end(),
        [&](const TSheetBase* sheet) { return sheet->Tags() == first; });
    QString selected = same ? TagToDisplay(first) : QString();
    if (!ChooseTags(_("Tag With"),
            _("Select 1 or multiple tags for your selected semiosheets, or type a new one."),
            TListChoiceKind::MultiAllowNew, AllTagsForDisplay(), selected))
        return;
    const QString tags = TagFromDisplay(selected);
    TSheetWriteBatch batch;
    for (TSheetBase* sheet : sheets)
        batch.Write(*sheet, [&](TSheetBase& s) { s.SetTags(tags); });
    batch.Commit();
    PostRefresh();
}

// Appends one tag to each sheet that lacks it: with c chosen, a;b becomes a;b;c, while a sheet
// that has c already is not written.
void TSemioSheetsGUIHelper::DoTagsAdd()
{
    const QList<TSheetBase*> sheets = SheetsToChange();
    if (sheets.isEmpty())
        return;
    QString selected;
    if (!ChooseTags(_("Add Tag"),
            _("Select 1 tag for your selected semiosheets, or type a new one."),
            TListChoiceKind::AllowNew, AllTagsForDisplay(), selected))
        return;
    const QString tag = TagFromDisplay(selected.trimmed());
    // A typed text that is no tag at all changes nothing.
    TSheetWriteBatch batch;
    if (!selected.trimmed().isEmpty())
        for (TSheetBase* sheet : sheets)
            if (!SplitTags(sheet->Tags()).contains(tag))
                batch.Write(*sheet, [&](TSheetBase& s) { s.SetTags(s.Tags() + u';' + tag); });
    batch.Commit();
    PostRefresh();
}

void TSemioSheetsGUIHelper::DoTagsRemove()
{
    const QList<TSheetBase*> sheets = SheetsToChange();
    if (sheets.isEmpty())
        return;
    TSheetList list;
    list.append(sheets);
    QStringList tags;
    list.GetTags(tags);
    // Converted for the dialog, so the choice has to be turned back into its stored form before it
    // is compared with the sheets' tags.
    for (QString& tag : tags)
        tag = TagToDisplay(tag);
    QString selected;
    if (!ChooseTags(_("Remove Tag"), _("Select 1 tag to remove from your selected semiosheets."),
            TListChoiceKind::Single, tags, selected))
        return;
    const QString tag = TagFromDisplay(selected);
    TSheetWriteBatch batch;
    for (TSheetBase* sheet : sheets) {
        // Just the sheets that lose a tag are written: removing a from a;b;a leaves b, and a sheet
        // without a is passed over. The lambda refers to pieces, which lives for this pass of the
        // loop alone, so the change must have run by the time Write returns.
        QStringList pieces = SplitTags(sheet->Tags());
        if (pieces.removeAll(tag) > 0)
            batch.Write(*sheet, [&](TSheetBase& s) { s.SetTags(pieces.join(u';')); });
    }
    batch.Commit();
    PostRefresh();
}

// Starts from the tags FillTagList delivers, not from selected sheets, and then goes through all
// of the current user's own sheets. A missing question hook counts as No.
void TSemioSheetsGUIHelper::DoTagDelete()
{
    QStringList tags;
    FList.FillTagList(tags, true);
    if (tags.isEmpty())
        return;
    // The same tag under two owners is named once.
    QStringList shown;
    for (const QString& tag : tags)
        shown.append(TagToDisplay(tag));
    shown.removeDuplicates();
    if (!FEnvironment.AskYesNo
        || !FEnvironment.AskYesNo(Delphi::Format(
            _("Are you sure you want to delete the tag(s) \"%s\" from all your semiosheets?"),
            { shown.join(QStringLiteral(", ")) })))
        return;
    // Holds the stored forms, so each piece of a sheet's tags can be looked up directly, however
    // many tags are deleted at once.
    QSet<QString> gone;
    for (const QString& tag : tags)
        gone.insert(TagFromDisplay(tag));
    // Whole tags only, compared exactly: deleting "ab" leaves "a" and "Ab".
    TSheetWriteBatch batch;
    for (TSheetBase* sheet : Sheets(false, true)) {
        QStringList pieces = SplitTags(sheet->Tags());
        if (pieces.removeIf([&](const QString& piece) { return gone.contains(piece); }) > 0)
            batch.Write(*sheet, [&](TSheetBase& s) { s.SetTags(pieces.join(u';')); });
    }
    batch.Commit();
    PostRefresh();
}

// Needs exactly one tag from the list; with none or several the command ends without a question.
void TSemioSheetsGUIHelper::DoTagRename()
{
    QStringList tags;
    FList.FillTagList(tags, true);
    if (tags.size() != 1)
        return;
    const QString old = TagFromDisplay(tags.front());
    QString value = TagToDisplay(old);
    if (!FEnvironment.InputQuery
        || !FEnvironment.InputQuery(_("Rename Tag"), _("Enter new name for tag"), value))
        return;
    // An unchanged name needs no work, and an empty one is no name. A semicolon is refused because
    // it separates tags: the new name would be read back as two of them.
    const QString renamed = value.trimmed();
    if (renamed.isEmpty() || renamed == old || renamed.contains(u';'))
        return;
    QStringList own;
    if (FEnvironment.Store)
        FEnvironment.Store->Storage().TagsFillList(LoggedinUserID(), own);
    // A name this user has already, in whatever case, is refused, since the rename would merge two
    // tags that could not be told apart afterwards.
    for (const QString& tag : own)
        if (tag.compare(renamed, Qt::CaseInsensitive) == 0)
            return;
    TSheetWriteBatch batch;
    for (TSheetBase* sheet : Sheets(false, true)) {
        QStringList pieces = SplitTags(sheet->Tags());
        bool changed = false;
        // Case is ignored here, unlike in DoTagDelete: renaming ab to x turns Ab;c into x;c. The
        // other pieces keep their place and spelling.
        for (QString& piece : pieces)
            if (piece.compare(old, Qt::CaseInsensitive) == 0) {
                piece = renamed;
                changed = true;
            }
        if (changed)
            batch.Write(*sheet, [&](TSheetBase& s) { s.SetTags(pieces.join(u';')); });
    }
    batch.Commit();
    PostRefresh();
}

void TSemioSheetsGUIHelper::DoShowSettingsSemiosheetOnSelection()
{
    const QList<TSheetBase*> own = Sheets(true, true);
    if (own.isEmpty() || !FEnvironment.EditSheetSettings)
        return;
    // The first sheet decides which kind is edited, as the dialog gets either semio sheets or
    // other sheets, not a mixture: of a sheet, a page and another sheet, the two sheets are kept.
    const bool semioSheets = dynamic_cast<TSemioSheet*>(own.front()) != nullptr;
    std::vector<TSheetBase*> kept;
    for (TSheetBase* sheet : own)
        if ((dynamic_cast<TSemioSheet*>(sheet) != nullptr) == semioSheets) {
            // Done before the dialog opens, so that it works on completely loaded sheets.
            sheet->CheckFullLoad();
            kept.push_back(sheet);
        }
    if (!FEnvironment.EditSheetSettings(kept))
        return;
    // Only semio sheets with an open editor have their semios built again; a sheet without one has
    // nothing on show to renew.
    for (TSheetBase* sheet : kept)
        if (sheet->Form() && semioSheets)
            sheet->ReInitializeSemios();
    RepaintList();
}

void TSemioSheetsGUIHelper::DoFavouritesAdd()
{
    const IIntegerArrayRef& favourites = FavouritesKeyword().Integers();
    // The count is compared with the one after the loop. If all the sheets were favourites already
    // it stays the same, and no refresh is needed.
    const int before = favourites->GetCount();
    for (TSheetBase* sheet : Sheets(true, false))
        sheet->DoFavouritesAdd();
    const int after = favourites->GetCount();
    if (after != before && FEnvironment.RefreshFavourites)
        FEnvironment.RefreshFavourites();
}

// Makes new pages from each selected semio sheet and lists them beside it. The first page made
// ends up selected, and the notices gathered on the way are shown last, in one message.
void TSemioSheetsGUIHelper::DoConvertToFlexibleSheet()
{
    const QList<TSemioSheet*> sheets = SelectedSemioSheets();
    if (sheets.isEmpty())
        return;
    // The sheets are laid out in the list's preview, shown while they are.
    const bool previewShown = FList.GetShowPrintPreview();
    FList.SetShowPrintPreview(true);
    const auto restorePreview
        = qScopeGuard([this, previewShown] { FList.SetShowPrintPreview(previewShown); });
    // Stands in when the list has no preview to lay the pages out on.
    TPageDocument own;
    TPageDocument* preview = FList.GetPrintPreview();
    const bool database = AllowDatabaseSave();
    // A conversion that takes longer than a second shows how far it is.
    const std::shared_ptr<IClock> clock
        = FEnvironment.Clock ? FEnvironment.Clock : std::make_shared<TSystemClock>();
    // The limit counts from the start of the command, not from each sheet, so several quick sheets
    // together can bring the feedback up.
    const quint64 showFrom = clock->NowMs() + ShowProgressAfterMs;
    bool shown = false;
    // Guards run in reverse order: the feedback ends first, then the preview returns to its former
    // state, also when a conversion throws.
    const auto ready = qScopeGuard([this] { FeedbackReady(); });
    TGuoidString first;
    QStringList notices;
    // The pictures the pages' items decode and render are theirs again when the list's preview
    // prints the first page made.
    const TUseSymbolFileCache decoded;
    const TUseRenderedPictureCache rendered;
    for (TSemioSheet* sheet : sheets) {
        const QString message
            = FillPlaces(_("Converting \"%s\" to semio pages."), { sheet->Title() });
        // Stays silent until the limit has passed. The first report after it opens the feedback
        // even in the middle of a sheet: at item 7 of 20 it starts with maximum 20 and goes to
        // position 7. Once shown, item 1 of the next sheet starts it again with the new title and
        // count.
        const auto progress = [&](int placed, int items) {
            if (!shown && clock->NowMs() < showFrom)
                return;
            if (!shown || placed == 1)
                FeedbackStart(message, items);
            shown = true;
            FeedbackProgress(placed);
        };
        std::vector<std::unique_ptr<TSheetBase>> pages
            = SemioSheetToNewPages(*sheet, preview ? *preview : own, progress, &notices);
        // Counts from 1 for each sheet, so the pages of two sheets are numbered separately.
        int number = 0;
        for (std::unique_ptr<TSheetBase>& page : pages) {
            ++number;
            // Made here in full: nothing of it is to be read from the database.
            page->SetFullLoad(true);
            page->SetTitle(SheetTitleWithSuffix(sheet->Title(),
                QStringLiteral(" - ") + Delphi::Format(_("(Copy page %d)"), { number })));
            page->SetOXWTags(sheet->OXWTags());
            page->SetOXWDescription(sheet->OXWDescription());
            // The new page belongs to the current user but keeps the Windows user of its sheet. It
            // is stored before AddSheet, which takes the pointer away.
            StoreNewSheet(*page, LoggedinUserID(), sheet->WindowsLoginUser(), database);
            if (first == EmptyGuoid)
                first = page->ID();
            FList.AddSheet(std::move(page));
        }
    }
    if (first != EmptyGuoid)
        FList.SelectSheet(first);
    RepaintList();
    // The pages show the credit as their sheets print it: what the print leaves out is told.
    if (!notices.isEmpty())
        ShowMessage(notices.join(u"\n\n"));
}

// True when the print sheet is a stored page with a template version above 0. A null pointer or a
// sheet of another kind fails the cast and gives false.
bool TSemioSheetsGUIHelper::CanSaveTemplate()
{
    const auto* page = dynamic_cast<const IStoredSemioPage*>(FPrintSemioSheet);
    return page && page->TemplateVersion() > 0;
}

void TSemioSheetsGUIHelper::DoSaveTemplate()
{
    if (!CanSaveTemplate())
        return;
    TSheetBase* page = FPrintSemioSheet;
    const QString folder
        = FEnvironment.InitialTemplatesDir ? FEnvironment.InitialTemplatesDir() : QString();
    // A title may leave nothing once the characters unfit for a file name are taken out, so a
    // general name stands by.
    QString name = MakeValidFileName(page->Title()).trimmed();
    if (name.isEmpty())
        name = _("Semiosheet");
    const QString proposed
        = (folder.isEmpty() ? QString() : QDir(folder).filePath(name)) + u".oxlt";
    // With a template folder the full path is proposed, such as Home.oxlt inside that folder for
    // the title Home; without one it is the bare name.
    const QString file = ChooseExportDocument({ QStringLiteral("SaveDialogExports"),
        _("Select Ordanix Layout File"), _("Ordanix page layout"), QStringLiteral("oxlt"),
        folder.isEmpty() ? name + u".oxlt" : proposed });
    if (file.isEmpty())
        return;
    // The old file stays until the page alone is written completely.
    (void)ExportSheets(file, { page });
}

// ---- mail -----------------------------------------------------------------------------------

namespace {

// A sheet's title as the name of a file that travels with a mail.
QString MailFileName(const TSheetBase& sheet)
{
    // Characters no file name may hold (also "<", ">" and control characters) are left out.
    return MakeSheetFileName(MakeValidFileName(sheet.Title()), _("Semiosheet"));
}

// A folder only this user can read, removed with everything in it when the command ends.
std::unique_ptr<QTemporaryDir> PrivateTemporaryFolder()
{
    // The six X are replaced by random characters, so each mail has a folder of its own.
    // QTemporaryDir removes the folder when it is destroyed, so the pointer must live until the
    // mail is sent.
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/ordanix-XXXXXX");
    if (!folder->isValid())
        throw EFileError(
            Delphi::Format(_("Cannot create a temporary folder in \"%s\"."), { QDir::tempPath() }));
    return folder;
}

} // namespace

// Asks for the mail first, so a cancelled dialog costs no work; then write fills the file at the
// path it is given. A SendMail hook takes the place of the built-in sending. The sending has to be
// over when its call returns, as the folder goes at the end of the block.
void TSemioSheetsGUIHelper::SendSheetMail(
    const QString& fileName, const std::function<bool(const QString& path)>& write)
{
    TMailMessage message;
    if (!FEnvironment.MailDialog || !FEnvironment.MailDialog(fileName, message))
        return;
    bool sent = false;
    {
        // Written where only this user can read it, and gone once the mail is sent (before
        // the message, which waits for the user).
        const std::unique_ptr<QTemporaryDir> folder = PrivateTemporaryFolder();
        const QString path = folder->filePath(fileName);
        // Emptied first, so that the file made here is the sole attachment, and it is added only
        // if write reports success.
        message.Attachments.clear();
        if (write(path))
            message.Attachments.append(path);
        sent = FEnvironment.SendMail ? FEnvironment.SendMail(message) : SendMailMessage(message);
    }
    if (sent)
        ShowMessage(_("The semio sheet has been send."));
}

void TSemioSheetsGUIHelper::DoSendSheetByEmailAsPDF()
{
    const QList<TSheetBase*> sheets = Sheets(true, false);
    // The PDF is made for exactly one sheet; with none or several selected the command ends.
    if (sheets.size() != 1)
        return;
    TSheetBase* sheet = sheets.front();
    // A sheet of another kind writes its PDF itself, once the mail dialog has been accepted. A
    // semio sheet's document is made before the dialog, because its notices are to be shown first.
    if (!dynamic_cast<TSemioSheet*>(sheet)) {
        SendSheetMail(MailFileName(*sheet) + u".pdf", [sheet](const QString& path) {
            sheet->CreatePDF(path);
            return true;
        });
        return;
    }
    // The sheet's pages are made first: what the print preview says above them (a template
    // printed on a paper larger than the one chosen) is told before the mail is written.
    const std::shared_ptr<TPageDocument> document = sheet->CreatePrintDocument(false);
    if (!document->Notices().isEmpty())
        ShowMessage(document->Notices().join(u"\n\n"));
    // The lambda shares ownership of the document, so the pages whose notices were shown are the
    // very ones written.
    SendSheetMail(MailFileName(*sheet) + u".pdf", [document](const QString& path) {
        SaveAsPDF(*document, path);
        return true;
    });
}

void TSemioSheetsGUIHelper::DoSheetSendEmail()
{
    const QList<TSheetBase*> sheets = Sheets(true, false);
    if (sheets.isEmpty())
        return;
    const QString name = sheets.size() == 1 ? MailFileName(*sheets.front()) : _("Semiosheets");
    // The list can be captured by reference because SendSheetMail calls the lambda before it
    // returns.
    SendSheetMail(name + u".oxzip",
        [this, &sheets](const QString& path) { return ExportSheets(path, sheets); });
}

// ---- sharing --------------------------------------------------------------------------------

void TSemioSheetsGUIHelper::DoOrdanixComUpload()
{
    DoOrdanixComUpload(Sheets(true, false));
}

void TSemioSheetsGUIHelper::DoOrdanixComUploadCurrent()
{
    // Without an active editor the command shares what the list has selected.
    if (TSheetBase* current = GetCurrentSemioSheet())
        DoOrdanixComUpload(QList<TSheetBase*> { current });
    else
        DoOrdanixComUpload();
}

// The sharing object is made for this one call and works through the controller it is given; the
// two removing commands below do the same.
void TSemioSheetsGUIHelper::DoOrdanixComUpload(const QList<TSheetBase*>& sheets)
{
    TSheetSharing(*this).Share(sheets);
}

// Takes no account of the selection, unlike the next command, which passes the selected sheets on.
void TSemioSheetsGUIHelper::DoOrdanixComDeleteAllSheets()
{
    TSheetSharing(*this).RemoveAll();
}

void TSemioSheetsGUIHelper::DoOrdanixComDeleteSheets()
{
    TSheetSharing(*this).Remove(Sheets(true, false));
}
