/*
 * Runs the program's database start in a temporary folder and checks the resulting database,
 * connection file, messages and questions. StartupTest replaces the user interface with callbacks
 * that record each call and give a prepared answer. Start stands for launching the program again,
 * after which OpenStartupDatabase does the actual opening. The open database, the settings and
 * several caches are shared by the whole process, so they have to be reset between runs and
 * between tests. UpgradeTest begins with an opened database and puts its own update scripts in
 * place, each of which logs that it ran.
 */
#include "source/db/UDatabase.h"

#include "source/db/UDBConnectionFile.h"
#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UIniFile.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettings.h"

#include "platform/db/FbDatabase.h"
#include "platform/base/UException.h"
#include "tests/db/StartupTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A program started in an empty temporary folder, with the user's answers scripted.
class StartupTest : public ::testing::Test
{
protected:
    // The callbacks read the fixture's fields when they are called, not now. A test can therefore
    // change Answer, WizardOk or DialogChoice at any point before the start that should use them.
    // The callbacks stay registered across Start.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        DatabaseFile = Dir.filePath(u"store/ordanix.fdb"_s);
        Start({});
        TDatabaseStartupUI ui;
        ui.ShowMessage = [this](const QString& text) { Messages.append(text); };
        ui.AskYesNo = [this](const QString& text) {
            Questions.append(text);
            return Answer;
        };
        // Chooses DatabaseFile instead of accepting the offered connection, so each database made
        // through this wizard lies at the same known path. Returning false stands for a cancelled
        // wizard.
        ui.ShowWelcomeWizard = [this](TOXConnectionInfo& connection) {
            ++WizardShown;
            if (!WizardOk)
                return false;
            connection.ConnectionType = ctEmbeddedCustom;
            connection.DatabaseName = DatabaseFile;
            return true;
        };
        ui.ShowConnectionDialog
            = [this](TOXConnectionInfo& connection, bool onlyNetwork, bool takeName) {
                  ++DialogShown;
                  EXPECT_FALSE(onlyNetwork);
                  EXPECT_FALSE(takeName);
                  // Recorded before the choice overwrites it, so a test can see which connection
                  // the dialog was opened with.
                  DialogSaw = connection;
                  if (!DialogChoice)
                      return false;
                  connection = *DialogChoice;
                  return true;
              };
        SetDatabaseStartupUI(ui);
    }

    // The database is closed first, while the globals and settings it was opened with still exist.
    void TearDown() override
    {
        CloseStartupDatabase();
        ResetOrdanixGlobals();
        SetSettingsInstance(nullptr);
        SetMustImportOlderVersion(false);
    }

    // A new run of the program with these parameters.
    void Start(const QStringList& args)
    {
        // A real restart would lose all of this state, so it is cleared by hand. Closing first
        // also releases the database file for the next opening.
        CloseStartupDatabase();
        ResetOrdanixGlobals();
        const TProgramEnvironment env = startuptest::TempEnvironment(Dir, args);
        QDir().mkpath(env.ProgramDir);
        SetSettingsInstance(std::make_unique<TSettings>(env));
        // These caches hold answers worked out from the previous settings. They are reset after
        // the new settings are in place, or a run with -portable would go on using the paths of
        // the run before.
        ResetConnectionIniFileName();
        ResetModeCaches();
        TLocalSettings::ResetCache();
        SetMustImportOlderVersion(false);
        // Only the records are cleared, so counts and messages always refer to the latest run.
        // Answer, WizardOk and DialogChoice keep their values and apply to the next run too.
        Messages.clear();
        Questions.clear();
        WizardShown = 0;
        DialogShown = 0;
    }

    // Installed (not portable): the connection file is in the user's configuration folder.
    QString IniFile() const { return Dir.filePath(u"confighome/Ordanix/ordanix.ini"_s); }

    // A network connection that is meant to fail: the callers pass port 1 on the local machine,
    // and the database path doesn't exist either.
    TOXConnectionInfo Network(int port) const
    {
        TOXConnectionInfo c;
        c.ConnectionName = u"primary storage"_s;
        c.ConnectionType = ctNetwork;
        c.HostName = u"127.0.0.1"_s;
        c.PortNumber = port;
        c.DatabaseName = u"/nowhere/x.fdb"_s;
        c.UserName = u"SYSDBA"_s;
        c.PassWord = u"pw"_s;
        return c;
    }

    // Tells databases apart: the same ID after a restart means that the same database was opened,
    // a different one that a new database was made. It also works after a reset, when the ID is
    // empty.
    TGuoidString DatabaseID()
    {
        TGuoidString id;
        QString name;
        EXPECT_TRUE(GetDB_Interface().VersionGetDatabaseID(id, name));
        return id;
    }

    QTemporaryDir Dir;
    QString DatabaseFile;
    QStringList Messages;
    QStringList Questions;
    // The answer to every yes/no question, so questions are declined unless a test changes it.
    bool Answer = false;
    bool WizardOk = true;
    int WizardShown = 0;
    int DialogShown = 0;
    // Empty means that the user cancels the connection dialog.
    std::optional<TOXConnectionInfo> DialogChoice;
    TOXConnectionInfo DialogSaw;
};

} // namespace

TEST_F(StartupTest, FirstStartCreatesTheDatabaseAndTheSecondOpensItSilently)
{
    ASSERT_FALSE(QFileInfo::exists(TDB_Interface::GetEmbeddedProgramDirDataLocation()))
        << "a database beside the test program would hide the first start";
    OpenStartupDatabase();
    EXPECT_EQ(WizardShown, 1);
    EXPECT_EQ(DialogShown, 0);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(DatabaseFile));
    EXPECT_TRUE(StartupCreatedNewDatabase());

    int major = 0;
    int minor = 0;
    ASSERT_TRUE(GetDB_Interface().VersionGet(major, minor));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 6);
    const TGuoidString id = DatabaseID();
    EXPECT_NE(id, EmptyGuoid);
    EXPECT_NE(GetDB_Interface().ComputersFind(TLocalSettings::StorageName()), EmptyGuoid);
    // The flag follows from the computer not being registered before this start. The second run
    // below finds it registered and leaves the flag off.
    EXPECT_TRUE(MustImportOlderVersion()); // a computer new to the database

    // The connection file holds the chosen connection, readable by its owner only.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(IniFile()).constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type, which st_mode also contains.
    // 0600 is read and write for the owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const TIniFile ini(IniFile());
    EXPECT_EQ(ini.ReadString(u"primary storage"_s, u"ConnectionType"_s, {}), u"EmbeddedCustom"_s);
    EXPECT_EQ(ini.ReadString(u"primary storage"_s, u"DatabaseName"_s, {}), DatabaseFile);
    // Checks only that this text is not in the file as it stands; the form in which the password
    // is written is left open.
    EXPECT_NE(ini.ReadString(u"primary storage"_s, u"PassWord"_s, {}), u"quintavo"_s);

    // Nothing is removed between the runs, so this start has to find the connection file of the
    // first one. The equal ID at the end shows that the database was reopened and not created
    // again.
    Start({});
    OpenStartupDatabase();
    EXPECT_EQ(WizardShown, 0);
    EXPECT_EQ(DialogShown, 0);
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_FALSE(StartupCreatedNewDatabase());
    EXPECT_FALSE(MustImportOlderVersion()); // the computer is known now
    EXPECT_EQ(DatabaseID(), id);
}

TEST_F(StartupTest, CancelledWizardEndsTheStart)
{
    WizardOk = false;
    try {
        OpenStartupDatabase();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"The welcome wizard has been canceled. Ordanix will not start."_s);
    }
    // The wizard comes before the creation, so cancelling it must not leave a database file
    // behind.
    EXPECT_FALSE(QFileInfo::exists(DatabaseFile));
}

TEST_F(StartupTest, UnreachableServerLeadsThroughTheDialogToTheEnd)
{
    TOXConnectionInfo network = Network(1); // nothing listens on port 1
    // The connection file is written before the first opening, when its folder need not exist yet.
    // With a connection on file the start tries that one and doesn't show the wizard.
    QDir().mkpath(QFileInfo(IniFile()).path());
    WriteConnectionInfoIni(IniFile(), network);
    try {
        OpenStartupDatabase();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"No database was selected. Ordanix will not start."_s);
    }
    // DialogChoice is empty, so the dialog is cancelled. One call shows that the start then gives
    // up instead of asking again.
    EXPECT_EQ(DialogShown, 1);
    EXPECT_EQ(WizardShown, 0);
    // The dialog gets the connection that failed, so the user can correct it rather than enter
    // everything anew.
    EXPECT_EQ(DialogSaw.ConnectionType, ctNetwork);
    EXPECT_EQ(DialogSaw.PortNumber, 1);
    // Only the failed attempt is shown as a message by the start itself. The final text leaves as
    // an exception, and DatabaseErrorMessages turns it into a message by joining the heading, a
    // line break and the exception's text.
    EXPECT_EQ(Messages,
        QStringList { u"Connecting to the database has failed. Please select a "
                      "database in the next dialog."_s });
    // And the entry's message for it.
    const QStringList shown
        = DatabaseErrorMessages(u"Unable to connect with the database. Error:"_s,
            Exception(u"No database was selected. Ordanix will not start."_s), {});
    EXPECT_EQ(shown,
        QStringList { u"Unable to connect with the database. Error:\n\rNo database "
                      "was selected. Ordanix will not start."_s });
}

TEST_F(StartupTest, ConnectionChosenInTheDialogIsUsedAndRemembered)
{
    OpenStartupDatabase(); // makes the database
    const TGuoidString id = DatabaseID();

    Start({});
    // Replaces the working connection that the first run had saved, so the second run fails to
    // connect and has to open the dialog.
    WriteConnectionInfoIni(IniFile(), Network(1));
    TOXConnectionInfo local;
    local.ConnectionName = u"primary storage"_s;
    local.ConnectionType = ctEmbeddedCustom;
    local.DatabaseName = DatabaseFile;
    local.UserName = u"SYSDBA"_s;
    DialogChoice = local;
    OpenStartupDatabase();
    EXPECT_EQ(DialogShown, 1);
    EXPECT_EQ(DatabaseID(), id);
    const TIniFile ini(IniFile());
    // The file said network before this start. Finding the embedded type shows that the choice
    // from the dialog was written back and would be used next time.
    EXPECT_EQ(ini.ReadString(u"primary storage"_s, u"ConnectionType"_s, {}), u"EmbeddedCustom"_s);
}

// Once the database is open the connection file's semio folder is taken (and its place
// written for the administrator when missing).
TEST_F(StartupTest, SemioFolderOfTheConnectionFileIsTakenOnceTheDatabaseIsOpen)
{
    OpenStartupDatabase();
    // The start writes "<>" as a placeholder when the entry is missing. The next line checks that
    // this placeholder is not mistaken for a folder.
    EXPECT_EQ(TIniFile(IniFile()).ReadString(u"_global_"_s, u"SemioDir"_s, {}), u"<>"_s);
    EXPECT_TRUE(SettingsInstance().ConfigFileSemioDir().isEmpty());

    const QString folder = Dir.filePath(u"network semios"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // The block makes sure that the change is written and the file object is gone before the
        // next run reads the file.
        TIniFile ini(IniFile());
        ini.WriteString(u"_global_"_s, u"SemioDir"_s, folder);
        ini.UpdateFile();
    }
    Start({});
    OpenStartupDatabase();
    // The folder was written without a slash at the end; the setting has one added, so file names
    // can be appended directly.
    EXPECT_EQ(SettingsInstance().ConfigFileSemioDir(), folder + u'/');
}

// A second start while another program holds the embedded database says so, offers no other
// database and leaves the connection file as it was.
TEST_F(StartupTest, DatabaseInUseByAnotherProgramIsToldAndChangesNothing)
{
    OpenStartupDatabase(); // makes the database and the connection file
    // The first start left the database open in this process. Start closes it, so that isql can
    // become the program that holds it.
    Start({});
    const QString isql = QStandardPaths::findExecutable(u"isql-fb"_s);
    if (isql.isEmpty())
        GTEST_SKIP() << "isql-fb (firebird3.0-utils) is not installed";

    // The first program: another process with the database open.
    QProcess first;
    // Merges the error output into the normal one, so that a failed connection shows its reason in
    // the assertion below.
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(isql, { u"-q"_s, u"-user"_s, u"SYSDBA"_s, DatabaseFile });
    ASSERT_TRUE(first.waitForStarted(10000));
    first.write("SELECT 'open' FROM RDB$DATABASE;\n");
    QByteArray output;
    // A started process has not necessarily opened the database yet. Only the answer to the query
    // proves that it has. Each wait is limited to 10 seconds, and the loop also ends when the
    // process stops early.
    while (!output.contains("open") && first.waitForReadyRead(10000))
        output += first.readAll();
    ASSERT_TRUE(output.contains("open")) << output.toStdString();

    QFile ini(IniFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray before = ini.readAll();
    ini.close();
    try {
        OpenStartupDatabase();
        FAIL() << "opened a database another program holds";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
            u"The database is in use by a running Ordanix. Please use the Ordanix that is "
            "already open, or close it and start again."_s);
    }
    // Unlike an unreachable server, a database in use must not lead to the connection dialog:
    // choosing another database there would replace a connection that is in fact correct.
    EXPECT_EQ(DialogShown, 0);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);
    ini.close();

    // Closing its input makes isql end and release the database. The start after that succeeds
    // with the unchanged connection file.
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(10000));
    Start({});
    OpenStartupDatabase();
    EXPECT_EQ(DialogShown, 0);
}

TEST_F(StartupTest, ForceNewDatabaseOnlyAfterConfirmation)
{
    OpenStartupDatabase();
    const TGuoidString id = DatabaseID();
    // A marker stored in the first database. It is found again if that database is kept and
    // missing if a new one takes its place.
    ASSERT_TRUE(SettingsSetString(GetDB_Interface(), u"Kept"_s, EmptyGuoid, EmptyGuoid, u"x"_s));

    Start({ u"-forcenewdb"_s });
    // Declining leaves everything as it was: one question, no wizard, the same ID and the marker
    // still there.
    Answer = false;
    OpenStartupDatabase();
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_EQ(WizardShown, 0);
    EXPECT_EQ(DatabaseID(), id);
    EXPECT_EQ(SettingsGetString(GetDB_Interface(), u"Kept"_s, EmptyGuoid, EmptyGuoid, {}), u"x"_s);

    Start({ u"-forcenewdb"_s });
    Answer = true;
    OpenStartupDatabase();
    // The count is 1 and not 2 because Start cleared the question of the previous run.
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_EQ(WizardShown, 1);
    EXPECT_NE(DatabaseID(), id);
    // The wizard gives the same path as before, so the new database replaces the old one there.
    // With the marker gone, the default "-" comes back.
    EXPECT_EQ(
        SettingsGetString(GetDB_Interface(), u"Kept"_s, EmptyGuoid, EmptyGuoid, u"-"_s), u"-"_s);
}

TEST_F(StartupTest, ResetIdEndsTheRunAndTheNextStartMakesANewOne)
{
    OpenStartupDatabase();
    const TGuoidString id = DatabaseID();

    Start({ u"-dbresetid"_s });
    // The reset ends the run through an exception of its own type, after the message. The database
    // is still open at that point, which is why the ID can be read below and found empty.
    EXPECT_THROW(OpenStartupDatabase(), TDatabaseResetIdDone);
    EXPECT_EQ(
        Messages, QStringList { u"The database ID has been reset and Ordanix will now close."_s });
    EXPECT_EQ(DatabaseID(), EmptyGuoid);

    Start({});
    OpenStartupDatabase();
    EXPECT_NE(DatabaseID(), EmptyGuoid);
    // The start fills in an empty ID, and it must be a new one, not the ID from before the reset.
    EXPECT_NE(DatabaseID(), id);
}

TEST_F(StartupTest, DefaultConnectionFollowsSwitchesAndMacMode)
{
    // Of two -db switches the last one counts, so the connection is named db5.
    Start({ u"-db3"_s, u"-db5"_s, u"-portable"_s });
    TOXConnectionInfo c = DefaultStartupConnection();
    EXPECT_EQ(c.ConnectionName, u"db5"_s);
    EXPECT_EQ(c.ConnectionType, ctEmbeddedProgramDir);
    EXPECT_EQ(c.DatabaseName, TDB_Interface::GetEmbeddedProgramDirDataLocation());
    EXPECT_EQ(c.HostName, u"localhost"_s);
    EXPECT_EQ(c.PortNumber, 3050);
    EXPECT_EQ(c.UserName, u"SYSDBA"_s);
    EXPECT_EQ(c.PassWord, StartupDatabasePassword());

    // Without a -db switch the name falls back to "primary storage", and Mac mode moves the
    // database from the program folder to the documents folder.
    Start({ u"-mac"_s });
    c = DefaultStartupConnection();
    EXPECT_EQ(c.ConnectionName, u"primary storage"_s);
    EXPECT_EQ(c.ConnectionType, ctEmbeddedMyDocuments);
    EXPECT_EQ(c.DatabaseName, TDB_Interface::GetEmbeddedMyDocumentsLocation());
}

// Installed, the user's database and connection file live in the user's own folders; a
// portable program keeps them beside itself; what is found beside the program stays in use.
TEST_F(StartupTest, TheUsersDatabaseAndConnectionFileLiveInTheUsersFolders)
{
    const QString userDatabase = Dir.filePath(u"appdata/Ordanix/OrdanixDatabase.fdb"_s);
    const QString userIni = Dir.filePath(u"confighome/Ordanix/ordanix.ini"_s);
    const QString besideIni = Dir.filePath(u"prog/config/ordanix.ini"_s);
    struct Case
    {
        const char* Name;
        QStringList Args;
        std::function<void()> Arrange;
        TOXConnectionType Type;
        QString Database;
        QString Ini;
    };
    // Empty files are enough, because DefaultStartupConnection and GetConnectionIniFileName are
    // only asked for locations here; no database is opened.
    const auto touch = [](const QString& file) {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // The last two cases show that the two places are chosen separately: a database beside the
    // program doesn't move the connection file there, and a connection file beside it doesn't move
    // the database.
    const Case cases[] = {
        { "installed", {}, {}, ctEmbeddedCustom, userDatabase, userIni },
        { "portable", { u"-portable"_s }, {}, ctEmbeddedProgramDir,
            TDB_Interface::GetEmbeddedProgramDirDataLocation(), besideIni },
        { "a database beside the program", {},
            [&] { touch(Dir.filePath(u"prog/data/OrdanixDatabase.fdb"_s)); }, ctEmbeddedProgramDir,
            TDB_Interface::GetEmbeddedProgramDirDataLocation(), userIni },
        { "a connection file beside the program", {}, [&] { touch(besideIni); }, ctEmbeddedCustom,
            userDatabase, besideIni },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removes what the previous case left, or the database file made in the third case would
        // still decide the location in the fourth.
        QDir(Dir.filePath(u"prog"_s)).removeRecursively();
        QDir(Dir.filePath(u"confighome"_s)).removeRecursively();
        Start(c.Args);
        // Runs after Start, which has made the program folder and reset the cached file name, and
        // before the first lookup, which has to see the arranged file.
        if (c.Arrange)
            c.Arrange();
        const TOXConnectionInfo connection = DefaultStartupConnection();
        EXPECT_EQ(connection.ConnectionType, c.Type);
        EXPECT_EQ(connection.DatabaseName, c.Database);
        EXPECT_EQ(GetConnectionIniFileName(), c.Ini);
        EXPECT_TRUE(QFileInfo(QFileInfo(c.Ini).path()).isDir()) << "its folder is made";
    }
}

// The first start offers the user's data folder in the welcome wizard and creates the
// database there while the progress is shown.
TEST_F(StartupTest, TheFirstStartCreatesTheDatabaseInTheUsersDataFolderWithProgress)
{
    // Starts from the callbacks of SetUp and replaces two of them, so messages and questions are
    // still recorded by the fixture.
    TDatabaseStartupUI ui = DatabaseStartupUI();
    TOXConnectionInfo offered;
    ui.ShowWelcomeWizard = [&](TOXConnectionInfo& connection) {
        // Accepts the connection unchanged, in contrast to the fixture's wizard, so the database
        // is made at the place the program itself proposes.
        offered = connection;
        return true;
    };
    QStringList longTasks;
    ui.RunLongTask = [&](const QString& text, const std::function<void()>& work) {
        longTasks.append(text);
        // The callback has to run the work itself; without this call no database would be created.
        work();
    };
    SetDatabaseStartupUI(ui);
    OpenStartupDatabase();
    EXPECT_EQ(offered.ConnectionType, ctEmbeddedCustom);
    const QString file = Dir.filePath(u"appdata/Ordanix/OrdanixDatabase.fdb"_s);
    EXPECT_EQ(offered.DatabaseName, file);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(longTasks, QStringList { u"Creating the database..."_s });
    const TIniFile ini(IniFile());
    EXPECT_EQ(ini.ReadString(u"primary storage"_s, u"DatabaseName"_s, {}), file);
    // The callbacks above refer to local variables of this test, so they are replaced before those
    // go out of scope. The new set has only a task runner.
    SetDatabaseStartupUI(
        { {}, {}, {}, {}, [](const QString&, const std::function<void()>& work) { work(); } });
}

TEST_F(StartupTest, OlderVersionImportIsAskedAgainOnlyWhenItWasDoneBefore)
{
    // The older version's sheet file with a marker of an earlier import.
    TSettings& settings = SettingsInstance();
    {
        // An empty file will do as a sign that an older version was used here.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settings.GetSemioSheetFile()).path()));
        QFile sheets(settings.GetSemioSheetFile());
        ASSERT_TRUE(sheets.open(QIODevice::WriteOnly));
    }
    // The date counts days, and its fraction is the time of day: 45000.5 is noon on 2023-03-15,
    // the text expected in the question below.
    SaveOlderVersionImportInfo(u"old db"_s, 45000.5);
    Answer = false;
    OpenStartupDatabase();
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].contains(u"\"old db\""_s)) << Questions[0].toStdString();
    EXPECT_TRUE(Questions[0].contains(u"2023-03-15 12:00:00"_s));
    // On a computer new to the database the flag would otherwise be set, as the first start test
    // shows. Here the earlier import turns it into a question, and the answer No leaves it off.
    EXPECT_FALSE(MustImportOlderVersion());
}

// ---- the schema upgrade, with scripts that record what ran ---------------------------------

namespace {

class UpgradeTest : public StartupTest
{
protected:
    // The database is made by an ordinary start before ORDANIX_RESOURCES is changed, so the
    // regular resources are used for creating it and only the upgrades run by the tests see the
    // scripts written here.
    void SetUp() override
    {
        StartupTest::SetUp();
        OpenStartupDatabase();
        auto query = GetDB_Interface().CreateQueryObject();
        query->SetSQL(u"CREATE TABLE UPGRADE_LOG (STEP INTEGER)"_s);
        query->Execute();
        query->Close(true);
        Scripts = Dir.filePath(u"resources/DBScripts/"_s);
        QDir().mkpath(Scripts);
        for (int step = 1; step <= 6; ++step)
            WriteScript(step, true);
        PreviousResources = qgetenv("ORDANIX_RESOURCES");
        qputenv("ORDANIX_RESOURCES", QFile::encodeName(Dir.filePath(u"resources"_s)));
    }
    void TearDown() override
    {
        // The variable belongs to the process and would otherwise lead later tests to a folder
        // that is deleted with this fixture.
        qputenv("ORDANIX_RESOURCES", PreviousResources);
        StartupTest::TearDown();
    }

    // Step 4 gives DB_Update1.4.SQL, which logs a 4 and sets the minor version to 4. Without
    // setsVersion the script runs but leaves the version alone, like an update that didn't take
    // effect. An existing script is overwritten.
    void WriteScript(int step, bool setsVersion)
    {
        QFile f(Scripts + u"DB_Update1."_s + QString::number(step) + u".SQL"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("INSERT INTO UPGRADE_LOG (STEP) VALUES (" + QByteArray::number(step) + ");\n");
        if (setsVersion)
            f.write("UPDATE VERSION_ SET MINOR_ = " + QByteArray::number(step) + ";\n");
    }

    // Changes only the recorded version, not the schema, so a test can pretend that the database
    // is older or newer than it is.
    void SetVersion(int major, int minor)
    {
        auto query = GetDB_Interface().CreateQueryObject();
        query->SetSQL(u"UPDATE VERSION_ SET MAJOR_ = :MA, MINOR_ = :MI"_s);
        query->SetInteger(u"MA"_s, major);
        query->SetInteger(u"MI"_s, minor);
        query->Execute();
        query->Close(true);
    }

    // The log is not cleared between upgrades, so the result covers all scripts run since SetUp.
    QList<int> Steps()
    {
        QList<int> steps;
        auto query = GetDB_Interface().CreateQueryObject();
        query->SetSQL(u"SELECT STEP FROM UPGRADE_LOG"_s);
        query->Open();
        while (!query->Eof()) {
            steps.append(static_cast<int>(query->AsInteger(0)));
            query->Next();
        }
        return steps;
    }

    // An empty text means that the upgrade went through or had nothing to do.
    QString UpgradeError()
    {
        try {
            UpgradeDatabase(GetDB_Interface());
        } catch (const Exception& e) {
            return e.Message();
        }
        return {};
    }

    QString Scripts;
    QByteArray PreviousResources;
};

} // namespace

TEST_F(UpgradeTest, RunsTheMissingStepsInOrder)
{
    SetVersion(1, 6);
    EXPECT_EQ(UpgradeError(), QString());
    EXPECT_TRUE(Steps().isEmpty());
    // From 1.3 the scripts 4, 5 and 6 are due, and 1 to 3 must be left out. The empty log before
    // this shows that 1.6 needs no step.
    SetVersion(1, 3);
    EXPECT_EQ(UpgradeError(), QString());
    EXPECT_EQ(Steps(), (QList<int> { 4, 5, 6 }));
}

TEST_F(UpgradeTest, RefusesWhatItCannotUpgrade)
{
    struct Case
    {
        int major, minor;
        QString expected;
    };
    // A higher major or minor version is refused with its number in the text. Version 0.0 is below
    // the range the scripts cover and gets the general failure text instead.
    const Case cases[] = {
        { 2, 0,
            u"This version of the Ordanix Database (2,0) is not supported by this version of "
            "Ordanix. Please update your installation."_s },
        { 1, 7,
            u"This version of the Ordanix Database (1,7) is not supported by this version of "
            "Ordanix. Please update your installation."_s },
        { 0, 0, u"Updating database failed, please reinstall Ordanix"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        SetVersion(c.major, c.minor);
        EXPECT_EQ(UpgradeError(), c.expected);
    }

    SetVersion(1, 3);
    WriteScript(5, false); // leaves the version as it was
    // Step 4 raises the version to 1.4, then step 5 runs and leaves it there. The upgrade notices
    // this and stops, so 6 is absent from the log. The log also shows that the cases above ran no
    // script.
    EXPECT_EQ(UpgradeError(), u"Updating database failed, please reinstall Ordanix"_s);
    EXPECT_EQ(Steps(), (QList<int> { 4, 5 }));

    // Needed again because the failed upgrade left the version at 1.4, where the script removed
    // next would no longer be due.
    SetVersion(1, 3);
    QFile::remove(Scripts + u"DB_Update1.4.SQL"_s);
    EXPECT_EQ(UpgradeError(), u"Update script is missing, please reinstall Ordanix"_s);

    auto query = GetDB_Interface().CreateQueryObject();
    // Comes last, since SetVersion only updates an existing row and could not bring the version
    // back.
    query->SetSQL(u"DELETE FROM VERSION_"_s);
    query->Execute();
    query->Close(true);
    EXPECT_EQ(UpgradeError(),
        u"No version information of the database found. This is not a Ordanix database!"_s);
}
