/*
 * Runs the program's start with fakes for the instance lock, the printers, the messages, the
 * database and the login, and checks the outcome, the exit code and the order of the steps.
 * TStartupHarness hands its fields to the sequence as callbacks, and these write back into the
 * same object: a test arranges fields, runs the sequence once and reads the fields again. What has
 * to be arranged must be set before Collaborators() is called. Time is a counter that the faked
 * steps move on, so the logged durations are exact.
 */
#include "source/app/UStartupSequence.h"

#include "source/app/UHandOverQueue.h"
#include "platform/base/UException.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>
#include <stdexcept>

namespace {

// Gives the arranged answers and records each request, so a test can also show that the lock was
// not asked for at all.
class TFakeInstanceGuard : public IInstanceGuard
{
public:
    bool OtherInstanceRuns = false;
    // No folder can hold a lock.
    bool NoLockPossible = false;
    // What the running instance does with what is handed over.
    THandOverResult HandOverResult = THandOverResult::Taken;
    QStringList Locks;
    // One entry for each attempt, holding its parameters. An attempt without parameters adds an
    // empty list, which differs from no attempt.
    QList<QStringList> HandOvers;
    int Listens = 0;

    TInstanceLock TakeLock(const QString& name) override
    {
        Locks.append(name);
        // NoLockPossible goes before OtherInstanceRuns: where no lock can be made, another holder
        // cannot be seen either.
        return NoLockPossible   ? TInstanceLock::Unavailable
            : OtherInstanceRuns ? TInstanceLock::HeldByOther
                                : TInstanceLock::Taken;
    }
    // Only named in the notice about the missing lock; nothing is created there.
    QString LockFolder() const override { return QStringLiteral("/home/u/.config/Ordanix/run-pc"); }
    THandOverResult HandOver(const QString&, const QStringList& params) override
    {
        // Recorded before the answer, so refused and unanswered attempts are listed too.
        HandOvers.append(params);
        return HandOverResult;
    }
    void Listen(const QString&, THandOverQueue&) override { ++Listens; }
};

// One printer that is also the default, so a test that does not care about printers gets no
// notice.
class TFakePrinters : public IStartupPrinters
{
public:
    QStringList Names { QStringLiteral("PDF") };
    bool HasDefault = true;

    QStringList PrinterNames() override { return Names; }
    void ReadDefaultPrinterOrientation() override
    {
        // A missing default printer is reported by an exception. The sequence has to catch it and
        // turn it into a notice.
        if (!HasDefault)
            throw std::runtime_error("no default printer");
    }
};

// Puts the kind of message in front of its text, so one list comparison checks which window was
// used, the wording and the order.
class TFakeMessenger : public IStartupMessenger
{
public:
    QStringList Shown; // "kind: text"

    void ShowInstallationError(const QString& text) override
    {
        Shown.append(QStringLiteral("install: ") + text);
    }
    void ShowNotice(const QString& text) override
    {
        Shown.append(QStringLiteral("notice: ") + text);
    }
    void ShowDatabaseError(const QString& prefix, const std::exception& error) override
    {
        Shown.append(
            QStringLiteral("database: ") + prefix + u' ' + QString::fromUtf8(error.what()));
    }
};

// A start with every collaborator faked; Steps records what ran, in order.
class TStartupHarness
{
public:
    TFakeInstanceGuard Guard;
    TFakePrinters Printers;
    TFakeMessenger Messenger;
    THandOverQueue Queue;
    TUnitInitialisation Initialisation;
    QStringList MissingFolders;
    QStringList Steps;
    bool LoginSucceeds = true;
    bool DatabaseFails = false;
    bool DatabaseIdReset = false;
    // The remembered notice of a missing printer; unset: nothing is remembered.
    std::optional<bool> PrinterNoticeShown;
    QStringList Arguments;
    QString Logged;
    // The faked clock in milliseconds. It moves only when a faked step adds to it, never with real
    // time.
    qint64 Now = 0;

    // The callbacks and pointers refer to this object, so it must outlive the sequence and stay
    // where it is. Tests that need one different step take this result, replace that callback and
    // build the sequence themselves.
    TStartupCollaborators Collaborators()
    {
        TStartupCollaborators c;
        c.ProgramDir = QStringLiteral("/opt/ordanix/");
        c.LocaleDir = QStringLiteral("/opt/ordanix/resources/locale");
        c.Arguments = Arguments;
        c.Initialisation = &Initialisation;
        c.Registrations.RegisterIconFonts = [this] { Steps.append(QStringLiteral("icon fonts")); };
        c.InstanceGuard = &Guard;
        c.Printers = &Printers;
        c.Messenger = &Messenger;
        c.HandOver = &Queue;
        // Every folder exists except those listed; the disk is not looked at.
        c.FolderExists = [this](const QString& folder) { return !MissingFolders.contains(folder); };
        // Decided when this function is called: without a value the two callbacks stay unset and
        // the start has no memory of the notice. With one, the setter writes back into the
        // harness, where the test reads it after the run.
        if (PrinterNoticeShown) {
            c.PrinterNoticeShown = [this] { return *PrinterNoticeShown; };
            c.SetPrinterNoticeShown = [this](bool shown) { PrinterNoticeShown = shown; };
        }
        // Makes a step that records its name and takes 10 ms. The inner function copies the
        // pointer to the name, which is good because only string literals are passed.
        const auto step = [this](const char* name) {
            return [this, name] {
                Steps.append(QString::fromLatin1(name));
                Now += 10;
            };
        };
        c.FixFormats = step("formats");
        c.PrepareTranslation = step("translation");
        // The step is recorded and its 100 ms are counted before it can fail, so a refused
        // database still shows up as the last step reached.
        c.OpenDatabase = [this] {
            Steps.append(QStringLiteral("database"));
            Now += 100;
            if (DatabaseFails)
                throw Exception(QStringLiteral("The database file is locked."));
            return DatabaseIdReset ? TDatabaseOpening::IdReset : TDatabaseOpening::Opened;
        };
        c.DatabaseOpened = step("database opened");
        c.ApplyComputerLanguage = step("computer language");
        c.LoadConfigFileSemioDir = step("semio folder");
        c.SetApplicationTitle = step("title");
        c.Login = [this] {
            Steps.append(QStringLiteral("login"));
            // Much longer than the other steps, which makes it plain in the log whether the user's
            // time at the login is kept apart.
            Now += 2000;
            return LoginSucceeds;
        };
        c.AfterLogin = step("after login");
        c.ShowMainWindow = step("main window");
        c.RunEventLoop = [this] {
            Steps.append(QStringLiteral("event loop"));
            return 0;
        };
        c.ShutDown = step("shutdown");
        c.ClockMs = [this] { return Now; };
        // Keeps the last line only, so a test sees what was logged most recently.
        c.Log = [this](const QString& line) { Logged = line; };
        return c;
    }

    // The sequence lives for this call only. What it did stays readable in the harness.
    TStartupResult RunStartup()
    {
        TStartupSequence sequence(Collaborators());
        return sequence.Run();
    }
};

// Inherits the harness so that test bodies use its fields directly. The tests with tables make a
// harness of their own for each case instead.
class StartupSequenceTest : public ::testing::Test, public TStartupHarness
{
};

TEST_F(StartupSequenceTest, RunsEveryStepInOrderAndLogsThePhases)
{
    Arguments = QStringList { QStringLiteral("/home/u/a.oxzip") };
    const TStartupResult result = RunStartup();

    EXPECT_EQ(result.Outcome, TStartupOutcome::Ran);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(Steps,
        (QStringList { "icon fonts", "formats", "translation", "database", "database opened",
            "computer language", "semio folder", "title", "login", "after login", "main window",
            "event loop", "shutdown" }));
    EXPECT_EQ(Guard.Locks, QStringList { QStringLiteral("OrdanixMutex") });
    EXPECT_EQ(Guard.Listens, 1);
    EXPECT_TRUE(Guard.HandOvers.isEmpty());
    EXPECT_TRUE(Messenger.Shown.isEmpty());
    EXPECT_TRUE(Initialisation.Done());
    // Translation is formats and translation, 10 + 10. Database is 100 plus four steps of 10:
    // database opened, computer language, semio folder and title. After login and main window make
    // the last 20. The total is 20 + 140 + 20 = 180, with the login left out. The icon fonts do
    // not move the clock, hence 0 ms for the registrations.
    EXPECT_EQ(Logged,
        QStringLiteral(
            "Start-up: registrations 0 ms, checks 0 ms, translation 20 ms, database 140 ms, login "
            "2000 ms, "
            "main window 20 ms; main window after 180 ms without the 2000 ms of the login"));
}

TEST_F(StartupSequenceTest, TheEventLoopsCodeIsTheExitCode)
{
    TStartupCollaborators c = Collaborators();
    // Any value other than 0 will do, since 0 is also what the harness returns by default.
    c.RunEventLoop = [] { return 3; };
    TStartupSequence sequence(std::move(c));
    EXPECT_EQ(sequence.Run().ExitCode, 3);
}

// Every way out of the start: what the user sees, the exit code, and that nothing after the
// failing step ran while the shutdown still did.
TEST_F(StartupSequenceTest, EveryFailureGivesItsMessageAndExitCode)
{
    // Arrange changes a fresh harness. An empty Shown means that no message may appear.
    struct Case
    {
        const char* Name;
        std::function<void(TStartupHarness&)> Arrange;
        TStartupOutcome Outcome;
        int ExitCode;
        QString Shown;
        QString LastStepBeforeShutdown;
    };
    // Exit code 0 goes with the ends that are no error: the running instance took over, the
    // database id was reset, or the user cancelled the login. The others end with 1. For a running
    // instance that did not take over, the text depends on its answer and on whether this start
    // had files.
    const Case cases[] = {
        { "png folder missing",
            [](TStartupHarness& t) {
                // This is ProgramDir with "png" added; the message must name the folder in full.
                t.MissingFolders = QStringList { QStringLiteral("/opt/ordanix/png") };
            },
            TStartupOutcome::InstallationError, 1,
            QStringLiteral("install: Error in installation, no \"/opt/ordanix/png\" folder found."),
            QStringLiteral("icon fonts") },
        { "locale folder missing",
            [](TStartupHarness& t) {
                // The same path as LocaleDir in the harness. The png folder exists here, so this
                // case gets past the first check.
                t.MissingFolders = QStringList { QStringLiteral("/opt/ordanix/resources/locale") };
            },
            TStartupOutcome::InstallationError, 1,
            QStringLiteral("install: Error in installation, no \"/opt/ordanix/resources/locale\" "
                           "folder found."),
            QStringLiteral("icon fonts") },
        { "another instance runs", [](TStartupHarness& t) { t.Guard.OtherInstanceRuns = true; },
            TStartupOutcome::OtherInstance, 0, QString(), QStringLiteral("icon fonts") },
        { "another instance does not answer",
            [](TStartupHarness& t) {
                t.Guard.OtherInstanceRuns = true;
                t.Guard.HandOverResult = THandOverResult::NoAnswer;
            },
            TStartupOutcome::HandOverRefused, 1,
            QStringLiteral("notice: Ordanix is running already, but it did not answer this start."),
            QStringLiteral("icon fonts") },
        { "another instance refuses the files",
            [](TStartupHarness& t) {
                t.Guard.OtherInstanceRuns = true;
                t.Guard.HandOverResult = THandOverResult::Refused;
                t.Arguments = QStringList { QStringLiteral("/home/u/a.oxzip") };
            },
            TStartupOutcome::HandOverRefused, 1,
            QStringLiteral("notice: Ordanix is running already, but it did not take the files of "
                           "this start. It may be busy with many files handed to it before: try "
                           "again once it has dealt with them."),
            QStringLiteral("icon fonts") },
        // A running instance that cannot be reached is not busy: trying again never helps.
        { "another instance cannot be reached",
            [](TStartupHarness& t) {
                t.Guard.OtherInstanceRuns = true;
                t.Guard.HandOverResult = THandOverResult::Unreachable;
                t.Arguments = QStringList { QStringLiteral("/home/u/a.oxzip") };
            },
            TStartupOutcome::HandOverRefused, 1,
            QStringLiteral("notice: Ordanix is running already, but this start cannot reach it, "
                           "so the files of this start were not opened. Close the running "
                           "Ordanix and open the files again."),
            QStringLiteral("icon fonts") },
        { "another instance cannot be reached, no files",
            [](TStartupHarness& t) {
                t.Guard.OtherInstanceRuns = true;
                t.Guard.HandOverResult = THandOverResult::Unreachable;
            },
            TStartupOutcome::HandOverRefused, 1,
            QStringLiteral("notice: Ordanix is running already, but this start cannot reach it. "
                           "Close the running Ordanix and start it again."),
            QStringLiteral("icon fonts") },
        { "another instance does not answer, with files",
            [](TStartupHarness& t) {
                t.Guard.OtherInstanceRuns = true;
                t.Guard.HandOverResult = THandOverResult::NoAnswer;
                t.Arguments = QStringList { QStringLiteral("/home/u/a.oxzip") };
            },
            TStartupOutcome::HandOverRefused, 1,
            QStringLiteral("notice: Ordanix is running already, but it did not answer this start, "
                           "so the files of this start were not opened."),
            QStringLiteral("icon fonts") },
        { "database refused", [](TStartupHarness& t) { t.DatabaseFails = true; },
            TStartupOutcome::DatabaseRefused, 1,
            QStringLiteral("database: Unable to connect with the database. Error: The database "
                           "file is locked."),
            QStringLiteral("database") },
        { "database id reset", [](TStartupHarness& t) { t.DatabaseIdReset = true; },
            TStartupOutcome::DatabaseIdReset, 0, QString(), QStringLiteral("database") },
        { "login cancelled", [](TStartupHarness& t) { t.LoginSucceeds = false; },
            TStartupOutcome::LoginCancelled, 0, QString(), QStringLiteral("login") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new harness for each case, so that steps, messages and arranged failures do not carry
        // over.
        TStartupHarness t;
        c.Arrange(t);
        const TStartupResult result = t.RunStartup();
        EXPECT_EQ(result.Outcome, c.Outcome);
        EXPECT_EQ(result.ExitCode, c.ExitCode);
        // Compares the whole list: a second message would fail the case as much as a wrong one.
        EXPECT_EQ(t.Messenger.Shown, c.Shown.isEmpty() ? QStringList() : QStringList { c.Shown });
        // Guards the index size() - 2 below.
        ASSERT_GE(t.Steps.size(), 2);
        EXPECT_EQ(t.Steps.back(), QStringLiteral("shutdown"));
        // The shutdown is last, so the entry before it is where the start stopped. A cancelled
        // login ends with "title", "login", "shutdown", which gives "login".
        EXPECT_EQ(t.Steps.at(t.Steps.size() - 2), c.LastStepBeforeShutdown);
        EXPECT_FALSE(t.Steps.contains(QStringLiteral("main window")));
    }
}

// Pages need no printer: without one the program prints into PDF files, without a default one
// on the first printer. The user hears of it in a notice and the start goes on.
TEST_F(StartupSequenceTest, AMissingPrinterIsANoticeAndTheStartGoesOn)
{
    struct Case
    {
        const char* Name;
        std::function<void(TStartupHarness&)> Arrange;
        // Null where no notice is expected.
        const char* Notice;
    };
    const Case cases[] = {
        { "no printer", [](TStartupHarness& t) { t.Printers.Names.clear(); },
            "There is currently no printer installed. Until one is installed, Ordanix prints "
            "into PDF files." },
        { "no default printer", [](TStartupHarness& t) { t.Printers.HasDefault = false; },
            "There is currently no default printer selected. Until one is selected, Ordanix "
            "prints on the first printer." },
        { "printers", [](TStartupHarness&) {}, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TStartupHarness t;
        c.Arrange(t);
        const TStartupResult result = t.RunStartup();
        EXPECT_EQ(result.Outcome, TStartupOutcome::Ran);
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_TRUE(t.Steps.contains(QStringLiteral("main window")));
        // A harness without a remembered notice is used here, so the notice cannot be held back by
        // an earlier case.
        if (!c.Notice) {
            EXPECT_TRUE(t.Messenger.Shown.isEmpty());
            continue;
        }
        EXPECT_EQ(t.Messenger.Shown,
            QStringList { QStringLiteral("notice: ") + QString::fromLatin1(c.Notice) });
    }
}

// The notice comes once; after a start that saw a default printer it comes again when the
// printer is gone.
TEST_F(StartupSequenceTest, ThePrinterNoticeComesOnceAndAgainOnlyAfterAPrinterWasSeen)
{
    struct Start
    {
        bool Printer;
        bool NoticeExpected;
    };
    const Start starts[] = {
        { false, true }, // the first start without a printer
        { false, false }, // the second one
        { false, false },
        { true, false }, // a printer was installed
        { false, true }, // and is gone again
        { false, false },
    };
    // Starts with a value, not unset: the harness then installs the callbacks, and the sequence
    // can remember the notice.
    std::optional<bool> remembered = false;
    int n = 0;
    for (const Start& start : starts) {
        SCOPED_TRACE(++n);
        TStartupHarness t;
        // Carries the memory from one start to the next, as a saved setting would. The first start
        // shows the notice and remembers it, which silences the next two. The start with a printer
        // clears the memory, so the fifth start shows the notice again and the sixth does not.
        t.PrinterNoticeShown = remembered;
        if (!start.Printer)
            t.Printers.Names.clear();
        const TStartupResult result = t.RunStartup();
        EXPECT_EQ(result.Outcome, TStartupOutcome::Ran);
        EXPECT_EQ(t.Messenger.Shown.size(), start.NoticeExpected ? 1 : 0);
        // Read after the run, because the sequence may have changed it through the setter.
        remembered = t.PrinterNoticeShown;
    }
}

// A damaged installation reports itself even while another instance runs, and then does not
// disturb that instance.
TEST_F(StartupSequenceTest, InstallationIsCheckedBeforeTheInstanceLock)
{
    MissingFolders = QStringList { QStringLiteral("/opt/ordanix/png") };
    Guard.OtherInstanceRuns = true;
    EXPECT_EQ(RunStartup().Outcome, TStartupOutcome::InstallationError);
    // Not even an attempt at the lock, although another instance is arranged: the folder check
    // ended the start before it.
    EXPECT_TRUE(Guard.Locks.isEmpty());
    EXPECT_TRUE(Guard.HandOvers.isEmpty());
}

TEST_F(StartupSequenceTest, ASecondStartHandsItsParametersOverAndEnds)
{
    Guard.OtherInstanceRuns = true;
    Arguments = QStringList { QStringLiteral("/home/u/a.oxzip"), QStringLiteral("-x") };
    const TStartupResult result = RunStartup();
    EXPECT_EQ(result.ExitCode, 0);
    // The parameters arrive unchanged, the option "-x" as well as the file.
    EXPECT_EQ(Guard.HandOvers, QList<QStringList> { Arguments });
    EXPECT_EQ(Guard.Listens, 0);
    // The second start ends before it opens the database, which the running instance is using.
    EXPECT_FALSE(Steps.contains(QStringLiteral("database")));
}

// The first instance runs in its own folder: a file named relative to this start's folder
// reaches it as an absolute path.
TEST_F(StartupSequenceTest, RelativeFileNamesAreHandedOverAbsolute)
{
    Guard.OtherInstanceRuns = true;
    // One of each kind: a plain name, a path that leads upwards, an absolute path, an option and
    // an empty parameter. Only the first two may change.
    Arguments = QStringList { QStringLiteral("week.oxzip"), QStringLiteral("../shared/b.oxzip"),
        QStringLiteral("/home/u/a.oxzip"), QStringLiteral("-develop"), QString() };
    TStartupCollaborators c = Collaborators();
    // The harness leaves this unset, so the other tests hand their names over as given.
    c.WorkingDir = QStringLiteral("/home/u/class");
    TStartupSequence sequence(std::move(c));
    (void)sequence.Run();
    // "../shared/b.oxzip" seen from /home/u/class goes up to /home/u and is handed over without
    // the dots. The number and the order of the parameters are kept.
    const QStringList expected { QStringLiteral("/home/u/class/week.oxzip"),
        QStringLiteral("/home/u/shared/b.oxzip"), QStringLiteral("/home/u/a.oxzip"),
        QStringLiteral("-develop"), QString() };
    EXPECT_EQ(Guard.HandOvers, QList<QStringList> { expected });
}

// A start that can make no lock is not a second start: nothing runs that could take over, so
// it says so and runs alone.
TEST_F(StartupSequenceTest, AStartThatCanMakeNoLockSaysSoAndRuns)
{
    Guard.NoLockPossible = true;
    Arguments = QStringList { QStringLiteral("/home/u/a.oxzip") };
    const TStartupResult result = RunStartup();
    EXPECT_EQ(result.Outcome, TStartupOutcome::Ran);
    EXPECT_TRUE(Steps.contains(QStringLiteral("main window")));
    EXPECT_TRUE(Guard.HandOvers.isEmpty());
    // Without a lock this start does not offer itself to later ones, which is what the notice
    // tells the user.
    EXPECT_EQ(Guard.Listens, 0);
    // The path in the text is the one LockFolder returns.
    EXPECT_EQ(Messenger.Shown,
        QStringList { QStringLiteral(
            "notice: Ordanix cannot make sure that it runs only once: no folder can hold its lock "
            "(the runtime folder and \"/home/u/.config/Ordanix/run-pc\" cannot be used). Later "
            "starts open a window of their own instead of handing their files to this one.") });
}

TEST_F(StartupSequenceTest, WithMultiNoLockIsTakenAndNothingIsServed)
{
    // Arranged so that asking for the lock would end the start. That it runs to the end shows the
    // lock was passed over.
    Guard.OtherInstanceRuns = true;
    Arguments = QStringList { QStringLiteral("-MULTI") };
    EXPECT_EQ(RunStartup().Outcome, TStartupOutcome::Ran);
    EXPECT_TRUE(Guard.Locks.isEmpty());
    EXPECT_EQ(Guard.Listens, 0);
}

TEST_F(StartupSequenceTest, TheShutdownRunsWhenAStepRaisesSomethingUnexpected)
{
    TStartupCollaborators c = Collaborators();
    // Not the program's own Exception, and thrown by a step that has no failure message of its
    // own. It has to reach the caller of Run, but only after the shutdown.
    c.AfterLogin = [] { throw std::logic_error("broken"); };
    TStartupSequence sequence(std::move(c));
    EXPECT_THROW((void)sequence.Run(), std::logic_error);
    EXPECT_EQ(Steps.back(), QStringLiteral("shutdown"));
}

TEST_F(StartupSequenceTest, TheActivationMessageIsRegisteredByTheChecks)
{
    TStartupSequence sequence(Collaborators());
    // Before the run no event type is registered and the value is None, which a window must not
    // take for the activation message.
    EXPECT_EQ(sequence.ActivationMessage(), QEvent::None);
    (void)sequence.Run();
    // Qt gives registered event types numbers from QEvent::User upwards. The exact one depends on
    // what was registered before, so only the lower bound is checked.
    EXPECT_GE(int(sequence.ActivationMessage()), int(QEvent::User));
}

} // namespace
