#pragma once

// The program's start, from the first registration to the end of the event loop, as one
// object. Everything it talks to is handed in (folders, the instance lock and channel, the
// printers, the database, the login, the main window, the messages, the clock), so the whole
// order and every way out can be run without a screen, a printer or a second process.
//
// The order is fixed; later steps rely on earlier ones:
//   1. unit initialisations and registrations (once);
//   2. checks: the activation message is registered; the folders "png" (beside the program)
//      and the locale folder must exist; unless the switch `multi` is given, a second start
//      hands its parameters to the first and ends (telling the user when the first did not
//      take them), and a start that can make no lock at all says so and runs on its own;
//      without a printer the program prints
//      into PDF files, without a default printer on the first printer: the user hears of it
//      once, and again only after a printer was seen and is gone;
//   3. the number and time formats are fixed for the run;
//   4. translation is prepared;
//   5. the database opens (any failure is shown with "Unable to connect with the database.
//      Error:" and ends the start);
//   6. the language of this computer is applied; 7. the semio folder is read from the
//      connection file; 8. the application title is set;
//   9. the login (cancelled: the start ends quietly);
//  10. the logged-in user's language and reading order, the services that wait for the login;
//  11. the main window is shown and the event loop runs; 12. the shutdown.
// The shutdown runs on every way out, also after a failure half-way.
//
// Exit codes: 0 after a normal end, a hand-over to the running instance, a database id reset
// or a cancelled login; 1 for every failure that stops the program from starting (damaged
// installation, no database, a running instance that did not take the hand-over) so that
// scripts and service managers can tell that it did not start.

#include "source/app/URegistrations.h"

#include "platform/shell/SingleInstance.h"

#include <QEvent>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class THandOverQueue;

// The per-user lock and the channel between a first and a later start.
class IInstanceGuard
{
public:
    virtual ~IInstanceGuard() = default;
    // Taken when this process is the first of this user holding Name.
    virtual TInstanceLock TakeLock(const QString& name) = 0;
    // Where the lock was looked for, for the user's message when none could be made.
    [[nodiscard]] virtual QString LockFolder() const = 0;
    // Asks the first instance to come to the front and hands it the parameters (none: only
    // the front).
    virtual THandOverResult HandOver(const QString& name, const QStringList& params) = 0;
    // The first instance serves later starts from now on: their requests go to the queue.
    virtual void Listen(const QString& name, THandOverQueue& queue) = 0;
};

class IStartupPrinters
{
public:
    virtual ~IStartupPrinters() = default;
    [[nodiscard]] virtual QStringList PrinterNames() = 0;
    // Reads the default printer's orientation; raises when there is no default printer.
    virtual void ReadDefaultPrinterOrientation() = 0;
};

class IStartupMessenger
{
public:
    virtual ~IStartupMessenger() = default;
    // A plain message box.
    virtual void ShowInstallationError(const QString& text) = 0;
    // A notice the user dismisses; the start goes on.
    virtual void ShowNotice(const QString& text) = 0;
    // A database error with a prefix, as user text.
    virtual void ShowDatabaseError(const QString& prefix, const std::exception& error) = 0;
};

enum class TDatabaseOpening
{
    Opened,
    IdReset
};

struct TStartupCollaborators
{
    QString ProgramDir; // with a trailing '/'
    QString LocaleDir;
    QStringList Arguments; // without the program itself
    // The folder relative file names are meant in; empty: the process's current folder.
    QString WorkingDir;

    TUnitInitialisation* Initialisation = nullptr;
    TRegistrationHooks Registrations;
    IInstanceGuard* InstanceGuard = nullptr;
    IStartupPrinters* Printers = nullptr;
    IStartupMessenger* Messenger = nullptr;
    THandOverQueue* HandOver = nullptr;

    std::function<bool(const QString& folder)> FolderExists;
    // Whether the notice of a missing printer was shown (kept across starts); unset: the
    // notice comes at every start without one.
    std::function<bool()> PrinterNoticeShown;
    std::function<void(bool shown)> SetPrinterNoticeShown;
    std::function<void()> FixFormats;
    std::function<void()> PrepareTranslation;
    // Raises with the user's text when no database can be used.
    std::function<TDatabaseOpening()> OpenDatabase;
    // Right after the database opened (signal handling, logon rights).
    std::function<void()> DatabaseOpened;
    std::function<void()> ApplyComputerLanguage;
    std::function<void()> LoadConfigFileSemioDir;
    std::function<void()> SetApplicationTitle;
    // True when a user logged in.
    std::function<bool()> Login;
    std::function<void()> AfterLogin;
    std::function<void()> ShowMainWindow;
    std::function<int()> RunEventLoop;
    std::function<void()> ShutDown;

    // Milliseconds of a steady clock; the phases are measured with it.
    std::function<qint64()> ClockMs;
    // Where the line of phase times goes.
    std::function<void(const QString& line)> Log;
};

enum class TStartupOutcome
{
    Ran,
    InstallationError,
    OtherInstance,
    HandOverRefused,
    DatabaseRefused,
    DatabaseIdReset,
    LoginCancelled
};

struct TStartupPhase
{
    QString Name;
    qint64 Ms = 0;
};

struct TStartupResult
{
    TStartupOutcome Outcome = TStartupOutcome::Ran;
    int ExitCode = 0;
    QList<TStartupPhase> Phases;
};

class TStartupSequence
{
public:
    explicit TStartupSequence(TStartupCollaborators collaborators);

    // Runs the start, the event loop and the shutdown.
    [[nodiscard]] TStartupResult Run();

    // The parameters as a first instance elsewhere can use them: relative file names become
    // absolute in workingDir; switches ('-') and empty ones stay as they are.
    [[nodiscard]] static QStringList AbsoluteParameters(
        const QStringList& params, const QString& workingDir);

    // The number of the activation message (after the checks).
    [[nodiscard]] QEvent::Type ActivationMessage() const { return FActivationMessage; }

    // "registrations 3 ms, checks 5 ms, ...; main window after 900 ms, 2500 ms of them in the
    // login" as logged.
    [[nodiscard]] static QString PhasesText(const QList<TStartupPhase>& phases);

private:
    [[nodiscard]] bool CheckStartupRequirements(TStartupResult& result);
    // A later start: hands the parameters to the first instance; always false (the start ends).
    [[nodiscard]] bool HandOverToFirst(TStartupResult& result, const QString& name);
    // What the user is told when a hand-over did not go through, by what happened.
    [[nodiscard]] static QString HandOverFailureText(THandOverResult result, bool withFiles);
    [[nodiscard]] bool CheckInstallFolder(const QString& folder);
    void CheckPrinters();
    [[nodiscard]] bool OpenDatabase(TStartupResult& result);
    void RunToEnd(TStartupResult& result);
    void Phase(TStartupResult& result, const char* name);
    static void Call(const std::function<void()>& step);

    TStartupCollaborators C;
    QEvent::Type FActivationMessage = QEvent::None;
    qint64 FPhaseStart = 0;
};

// The name under which the instance lock and channel are kept.
inline constexpr const char* SingleInstanceName = "OrdanixMutex";
