#pragma once

// The start-up with the program's real parts: the system's printers, the program's message
// boxes, the per-user instance lock and channel, the database start-up and login dialogs and
// the main window. RunOrdanix is everything main() does besides making the application object.

#include "source/app/UMainCommands.h"
#include "source/app/UStartupSequence.h"
#include "source/app/ui/UfrmSemioSheets.h"
#include "source/db/UOXConnectionInfo.h"

#include <functional>
#include <memory>

class ISemioSettingStore;
class ISemioSheetsGUI;
struct TBingoEnvironment;
class ISheetImportChooser;
class TDB_Interface;
class TDB_Storage;
class TOrdanixApplication;
class TSingleInstanceReceiver;
class THandOverQueue;
class TParamImports;
struct TParamImportHooks;
class QWidget;

// The printers of the system (CUPS); the program's own PDF file printer is not among them.
class TSystemPrinters : public IStartupPrinters
{
public:
    QStringList PrinterNames() override;
    void ReadDefaultPrinterOrientation() override;
};

class TStartupMessenger : public IStartupMessenger
{
public:
    void ShowInstallationError(const QString& text) override;
    void ShowNotice(const QString& text) override;
    void ShowDatabaseError(const QString& prefix, const std::exception& error) override;
};

// The lock file and local socket of platform/shell/SingleInstance.
class TSingleInstanceGuard : public IInstanceGuard
{
public:
    TSingleInstanceGuard();
    ~TSingleInstanceGuard() override;

    TInstanceLock TakeLock(const QString& name) override;
    [[nodiscard]] QString LockFolder() const override;
    THandOverResult HandOver(const QString& name, const QStringList& params) override;
    void Listen(const QString& name, THandOverQueue& queue) override;

private:
    std::unique_ptr<TSingleInstanceReceiver> FReceiver;
};

// The command rules' view of the running program (logged-in user, settings, modes).
[[nodiscard]] TMainCommandContext ProgramCommandContext();
[[nodiscard]] TStatusTexts ProgramStatusTexts();
// Portable: the ARASAAC set still has to be downloaded (its probe picture is missing from the
// semio folder).
[[nodiscard]] bool IsDownloadPortableArasaacNeeded();
// The status bar's database: the connection's kind and the database it reaches (the file an
// embedded connection opens, host and database of a server).
[[nodiscard]] QString DatabaseStatusText(const TOXConnectionInfo& info);
// The bingo generator over the main window's sheet list: the cards' semiosheet is one the list
// holds, and the cards saved as pages are added to it.
[[nodiscard]] TBingoEnvironment ProgramBingoEnvironment(ISemioSheetsGUI& list);
// What the main window calls in the running program.
[[nodiscard]] TMainWindowServices ProgramMainWindowServices(ISemioSettingStore* semioStore);
// Once a user logged in: sheets print through the page output and open in the editor window
// with the item dialogs; the browser completes the extra info of the semios it adds; the user
// settings make the insert-options text; the layout templates are read from the database.
void InstallProgramSheetServices();
// Windows remember their place per user in the database; the main window also that it was
// maximised. The main window opens maximised the first time (before show).
void InstallWindowStates();
void RememberMainWindowPlace(QWidget& window);
// The storage the layout template lists read: the layout templates and the page templates.
[[nodiscard]] std::shared_ptr<TDB_Storage> LayoutTemplateStorage(TDB_Interface& db);

// How the files of the command line and of a second start are imported in the running
// program: packages through the chooser, user semio archives into the library of the store,
// and a file that cannot be opened named in a message box with the reason.
[[nodiscard]] TParamImportHooks ProgramParamImportHooks(
    std::function<ISheetImportChooser*()> chooser, ISemioSettingStore* semioStore);
// The import of those files once the main window is there. While its Switch User has the
// login open, files handed over wait, as they do at the start, and go to the user who logs in.
[[nodiscard]] std::unique_ptr<TParamImports> StartParamImports(
    TfrmSemioSheets& window, THandOverQueue& queue, TParamImportHooks hooks);

// Runs the program: start-up, event loop, shutdown.
[[nodiscard]] TStartupResult RunOrdanix(TOrdanixApplication& app);
