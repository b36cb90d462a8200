/*
 * Runs the program from its first registration to its shutdown by calling handed-in collaborators
 * in a fixed order. Run wraps RunToEnd so that ShutDown follows both a return and an exception.
 * RunToEnd goes through the steps; the checks and the database opening answer false to end the
 * start and have by then filled in the outcome and exit code. One TStartupResult is passed by
 * reference through all of this and also gathers the phase times, which Phase measures from the
 * shared FPhaseStart.
 */
#include "source/app/UStartupSequence.h"

#include "source/app/UHandOverQueue.h"

#include "platform/i18n/Gettext.h"
#include "platform/shell/WindowMessages.h"
#include "source/db/USettings.h"
#include "source/foundation/UDelphi.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <memory>
#include <utility>

namespace {

// A plain file of that name, or a link whose target is gone, counts as missing.
bool DefaultFolderExists(const QString& folder)
{
    // Links are followed: an installation may link its folders from elsewhere.
    return QFileInfo(folder).isDir();
}

std::function<qint64()> DefaultClock()
{
    // The timer is shared, so copies of the returned function count from the same start.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

} // namespace

// Only these two collaborators get a default, because FolderExists and ClockMs are called without
// a test. The other functions may stay unset: they are tested where they are used.
TStartupSequence::TStartupSequence(TStartupCollaborators collaborators)
    : C(std::move(collaborators))
{
    if (!C.FolderExists)
        C.FolderExists = DefaultFolderExists;
    if (!C.ClockMs)
        C.ClockMs = DefaultClock();
}

// Calling an empty std::function throws std::bad_function_call, so a step that was not handed in
// is skipped here.
void TStartupSequence::Call(const std::function<void()>& step)
{
    if (step)
        step();
}

// Each phase begins where the one before ended, so the time of all steps since the last call goes
// to the name given now. With a start at 100 and calls at 103 and 108, the phases get 3 ms and 5
// ms.
void TStartupSequence::Phase(TStartupResult& result, const char* name)
{
    const qint64 now = C.ClockMs();
    result.Phases.append({ QString::fromLatin1(name), now - FPhaseStart });
    FPhaseStart = now;
}

TStartupResult TStartupSequence::Run()
{
    TStartupResult result;
    FPhaseStart = C.ClockMs();
    try {
        RunToEnd(result);
    } catch (...) {
        // The shutdown comes before the rethrow, so the caller sees the exception when everything
        // is already closed, and gets no result.
        Call(C.ShutDown);
        throw;
    }
    // This call stands outside the try block: inside it, an exception from ShutDown would make the
    // handler run the shutdown a second time.
    Call(C.ShutDown);
    return result;
}

void TStartupSequence::RunToEnd(TStartupResult& result)
{
    const auto stop = [&result](TStartupOutcome outcome, int exitCode) {
        result.Outcome = outcome;
        result.ExitCode = exitCode;
    };

    if (C.Initialisation)
        (void)C.Initialisation->Run(C.Registrations);
    Phase(result, "registrations");

    // The outcome and exit code are already set when this is false. The phase that was under way
    // is then not recorded.
    if (!CheckStartupRequirements(result))
        return;
    Phase(result, "checks");

    Call(C.FixFormats);
    Call(C.PrepareTranslation);
    Phase(result, "translation");

    if (!OpenDatabase(result))
        return;
    Call(C.DatabaseOpened);
    Call(C.ApplyComputerLanguage);
    Call(C.LoadConfigFileSemioDir);
    Call(C.SetApplicationTitle);
    Phase(result, "database");

    // An unset Login counts as a cancelled one, so the main window cannot appear without a login.
    // The phase is still recorded, but the line of times is not logged on this way out.
    if (!C.Login || !C.Login()) {
        Phase(result, "login");
        stop(TStartupOutcome::LoginCancelled, 0);
        return;
    }
    Phase(result, "login");

    Call(C.AfterLogin);
    Call(C.ShowMainWindow);
    Phase(result, "main window");
    // Logged before the event loop, which returns only when the session ends; the times therefore
    // cover the start alone.
    if (C.Log)
        C.Log(QStringLiteral("Start-up: ") + PhasesText(result.Phases));

    // The loop's own code becomes the exit code of the program; without a loop it is 0.
    const int loopCode = C.RunEventLoop ? C.RunEventLoop() : 0;
    stop(TStartupOutcome::Ran, loopCode);
}

bool TStartupSequence::CheckStartupRequirements(TStartupResult& result)
{
    // Registered ahead of every check that can end the start; until here ActivationMessage() gives
    // QEvent::None.
    FActivationMessage = RegisterWindowMessage(QString::fromLatin1(ActivationMessageName));

    // The installation is checked before the instance lock: a damaged installation reports
    // itself even while another instance runs.
    if (!CheckInstallFolder(C.ProgramDir + QStringLiteral("png"))
        || !CheckInstallFolder(C.LocaleDir)) {
        // CheckInstallFolder has already told the user. The test stops at the first missing
        // folder, so there is one message even when both are gone.
        result.Outcome = TStartupOutcome::InstallationError;
        result.ExitCode = 1;
        return false;
    }

    // With the switch, or without a guard, the lock is neither tried nor taken, and this instance
    // does not listen for later starts.
    if (!FindCmdLineSwitch(C.Arguments, QStringLiteral("multi")) && C.InstanceGuard) {
        const QString name = QString::fromLatin1(SingleInstanceName);
        switch (C.InstanceGuard->TakeLock(name)) {
        case TInstanceLock::Taken:
            // Listening begins only once the lock is held, since later starts look for its holder
            // under the same name. Without a queue there is nowhere to put their requests.
            if (C.HandOver)
                C.InstanceGuard->Listen(name, *C.HandOver);
            break;
        case TInstanceLock::HeldByOther:
            return HandOverToFirst(result, name);
        case TInstanceLock::Unavailable:
            // Not another instance: nothing runs that could take over. The start goes on alone.
            if (C.Messenger)
                C.Messenger->ShowNotice(Delphi::Format(
                    _("Ordanix cannot make sure that it runs only once: no folder can hold its "
                      "lock (the runtime folder and \"%s\" cannot be used). Later starts open "
                      "a window of their own instead of handing their files to this one."),
                    { QDir::toNativeSeparators(C.InstanceGuard->LockFolder()) }));
            break;
        }
    }

    // Reached only by a start that goes on, so a start that hands over shows no printer notice.
    // The printers do not decide the result.
    CheckPrinters();
    return true;
}

bool TStartupSequence::HandOverToFirst(TStartupResult& result, const QString& name)
{
    // The first instance runs in its own folder: file names go over absolute.
    const QStringList params = AbsoluteParameters(
        C.Arguments, C.WorkingDir.isEmpty() ? QDir::currentPath() : C.WorkingDir);
    // InstanceGuard is not tested here: the only caller comes from the switch over its TakeLock.
    const THandOverResult handedOver = C.InstanceGuard->HandOver(name, params);
    if (handedOver == THandOverResult::Taken) {
        result.Outcome = TStartupOutcome::OtherInstance;
        result.ExitCode = 0;
        return false;
    }
    // The running instance could not be reached, did not answer, or refused: this start ends
    // all the same (two instances would fight over the database), but never without a word,
    // and the word says which of them happened.
    if (C.Messenger)
        C.Messenger->ShowNotice(HandOverFailureText(handedOver, !params.isEmpty()));
    result.Outcome = TStartupOutcome::HandOverRefused;
    result.ExitCode = 1;
    return false;
}

QString TStartupSequence::HandOverFailureText(THandOverResult result, bool withFiles)
{
    // The cases that break out share the text at the end, among them a refusal of a start without
    // files. Taken is listed to complete the switch; HandOverToFirst returns before asking for a
    // text in that case.
    switch (result) {
    case THandOverResult::Unreachable:
        return withFiles ? _("Ordanix is running already, but this start cannot reach it, so the "
                             "files of this start were not opened. Close the running Ordanix and "
                             "open the files again.")
                         : _("Ordanix is running already, but this start cannot reach it. Close "
                             "the running Ordanix and start it again.");
    case THandOverResult::Refused:
        if (withFiles)
            return _("Ordanix is running already, but it did not take the files of this start. "
                     "It may be busy with many files handed to it before: try again once it "
                     "has dealt with them.");
        break;
    case THandOverResult::Taken:
    case THandOverResult::NoAnswer:
        break;
    }
    return withFiles ? _("Ordanix is running already, but it did not answer this start, so the "
                         "files of this start were not opened.")
                     : _("Ordanix is running already, but it did not answer this start.");
}

void TStartupSequence::CheckPrinters()
{
    // Pages are drawn without a printer: the program prints into PDF files (or on the first
    // printer when none is the default). That is a notice, not a fault: it comes once, and
    // again only when a default printer was seen since and is gone.
    if (!C.Printers)
        return;
    // An empty notice means that a default printer was found; the rest of the method depends on
    // that.
    QString notice;
    if (C.Printers->PrinterNames().isEmpty()) {
        notice = _("There is currently no printer installed. Until one is installed, Ordanix "
                   "prints into PDF files.");
    } else {
        try {
            // Called only to see whether it raises: any exception is read as "no default printer".
            C.Printers->ReadDefaultPrinterOrientation();
        } catch (...) {
            notice = _("There is currently no default printer selected. Until one is selected, "
                       "Ordanix prints on the first printer.");
        }
    }
    if (notice.isEmpty()) {
        // Clearing the flag arms the notice again. For example: a first start without a printer
        // shows it and sets the flag, a second stays silent, a third finds a default printer and
        // clears the flag, and a fourth without one shows it again.
        if (C.SetPrinterNoticeShown && C.PrinterNoticeShown && C.PrinterNoticeShown())
            C.SetPrinterNoticeShown(false);
        return;
    }
    if (C.PrinterNoticeShown && C.PrinterNoticeShown())
        return;
    if (C.Messenger)
        C.Messenger->ShowNotice(notice);
    if (C.SetPrinterNoticeShown)
        C.SetPrinterNoticeShown(true);
}

bool TStartupSequence::CheckInstallFolder(const QString& folder)
{
    // FolderExists is set in any case, as the constructor fills in a default. The outcome is left
    // to the caller.
    if (C.FolderExists(folder))
        return true;
    if (C.Messenger)
        C.Messenger->ShowInstallationError(
            Delphi::Format(_("Error in installation, no \"%s\" folder found."),
                { QDir::toNativeSeparators(folder) }));
    return false;
}

bool TStartupSequence::OpenDatabase(TStartupResult& result)
{
    try {
        // An unset OpenDatabase counts as opened. An id reset ends the start with exit code 0,
        // before any step that needs the open database.
        if (C.OpenDatabase && C.OpenDatabase() == TDatabaseOpening::IdReset) {
            result.Outcome = TStartupOutcome::DatabaseIdReset;
            result.ExitCode = 0;
            return false;
        }
        // Only a std::exception is turned into a message and an outcome below. Anything else
        // passes through to Run, which shuts down and throws it on.
        return true;
    } catch (const std::exception& e) {
        if (C.Messenger)
            C.Messenger->ShowDatabaseError(_("Unable to connect with the database. Error:"), e);
    }
    result.Outcome = TStartupOutcome::DatabaseRefused;
    result.ExitCode = 1;
    return false;
}

// Number and order of the parameters stay the same. In "/home/docs", "../a.txt" becomes
// "/home/a.txt", while "-multi" and "/tmp/b.txt" are passed on unchanged. Blanks around a name are
// dropped only when it is made absolute.
QStringList TStartupSequence::AbsoluteParameters(
    const QStringList& params, const QString& workingDir)
{
    QStringList result;
    const QDir dir(workingDir);
    for (const QString& param : params) {
        const QString trimmed = param.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'-') || QDir::isAbsolutePath(trimmed))
            result.append(param);
        else
            result.append(QDir::cleanPath(dir.absoluteFilePath(trimmed)));
    }
    return result;
}

// The login is taken out of the total because it includes the time the user needs. Phases of 3, 5,
// 2500 (login) and 892 ms add up to 3400, so the line ends with "main window after 900 ms without
// the 2500 ms of the login".
QString TStartupSequence::PhasesText(const QList<TStartupPhase>& phases)
{
    QStringList parts;
    qint64 total = 0;
    qint64 login = 0;
    for (const TStartupPhase& phase : phases) {
        parts.append(QStringLiteral("%1 %2 ms").arg(phase.Name).arg(phase.Ms));
        total += phase.Ms;
        if (phase.Name == u"login")
            login = phase.Ms;
    }
    return parts.join(QStringLiteral(", "))
        + QStringLiteral("; main window after %1 ms without the %2 ms of the login")
              .arg(total - login)
              .arg(login);
}
