/*
 * Tests the global objects of the program, the storage identity of a computer and the connection
 * file, against a temporary folder and a real temporary database. The fixture installs the
 * settings first and then the database as global objects, and clears them again after the test,
 * because the setters refuse to replace a live object. Storage names and IDs depend on the program
 * arguments and are cached, so a test that changes the environment also drops those caches. The
 * connection file tests write through the connection functions or directly through TIniFile and
 * then read the result back by file name.
 */
#include "source/db/UOrdanixGlobals.h"

#include "source/db/UDBConnectionFile.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UDatabase.h"
#include "source/db/UIniFile.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/USettings.h"

#include "platform/db/FbDatabase.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/db/DBTestSupport.h"
#include "tests/db/StartupTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// COUNT(*) without grouping gives exactly one row, so column 0 can be read right after Open
// without an end-of-data check. Callers compare the count before and after a step and so do not
// depend on the rows a new database starts with.
int ComputerRows(TDB_Interface& db)
{
    auto query = db.CreateQueryObject();
    query->SetSQL(u"SELECT COUNT(*) FROM COMPUTERS_"_s);
    query->Open();
    return static_cast<int>(query->AsInteger(0));
}

// A program folder and a real database set as the global database object.
class GlobalsTest : public ::testing::Test
{
protected:
    // The globals are reset first because SetDB_Interface reports a failure when another database
    // is still set. The cache of the local settings goes as well: an ID kept from an earlier test
    // would belong to that test's database.
    void SetUp() override
    {
        ResetOrdanixGlobals();
        UseEnvironment({});
        DB = std::make_unique<TDB_Synchronize>(Temp.ConnectionInfo());
        SetDB_Interface(DB.get());
        TLocalSettings::ResetCache();
        SetMustImportOlderVersion(false);
    }
    // Runs before the members are destroyed, so the global pointers are cleared while DB still
    // exists and never point to a deleted database.
    void TearDown() override
    {
        ResetOrdanixGlobals();
        TLocalSettings::ResetCache();
        SetSettingsInstance(nullptr);
        ResetConnectionIniFileName();
        SetMustImportOlderVersion(false);
    }
    // Replaces the settings as if the program had been started with args. The file name and the
    // local settings are derived from the environment, so both caches are dropped after the new
    // settings are in place.
    void UseEnvironment(const QStringList& args)
    {
        const TProgramEnvironment env = startuptest::TempEnvironment(Dir, args);
        QDir().mkpath(env.ProgramDir);
        SetSettingsInstance(std::make_unique<TSettings>(env));
        ResetConnectionIniFileName();
        TLocalSettings::ResetCache();
    }

    QTemporaryDir Dir;
    dbtest::TTempDatabase Temp;
    // Declared last and therefore destroyed first: the connection closes before Temp removes the
    // database and Dir removes the folder.
    std::unique_ptr<TDB_Synchronize> DB;
};

} // namespace

TEST_F(GlobalsTest, GettersFailTheirCheckWhenNothingIsSet)
{
    // SetUp has already set a database, so the globals are emptied again to reach the state before
    // start-up.
    ResetOrdanixGlobals();
    EXPECT_FALSE(IsDB_InterfaceAssigned());
    EXPECT_FALSE(IsLoggedinUserAssigned());
    EXPECT_FALSE(IsMainFormGUIAssigned());
    // The getter both reports a test failure and throws. The inner macro catches the exception and
    // the outer one expects exactly one non-fatal failure with this text; if the getter did not
    // throw, the inner macro would add a second failure and the test would fail.
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW((void)GetDB_Interface(), Exception),
        "DB_Interface should be set before getting");
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW((void)GetLoggedinUser(), Exception),
        "LoggedinUser should be set before getting");
    EXPECT_NONFATAL_FAILURE(
        EXPECT_THROW((void)GetMainFormGUI(), Exception), "MainFormGUI interface was not set yet");
}

TEST_F(GlobalsTest, SettersRefuseToOverwriteALiveObject)
{
    TDB_Synchronize other(Temp.ConnectionInfo());
    EXPECT_NONFATAL_FAILURE(SetDB_Interface(&other), "DB_Interface should be nil before setting");
    // The refused call leaves the earlier pointer in place, so replacing an object takes two
    // steps: set nullptr, then set the new one.
    EXPECT_EQ(&GetDB_Interface(), DB.get());
    SetDB_Interface(nullptr); // clearing never fails
    EXPECT_FALSE(IsDB_InterfaceAssigned());
    SetDB_Interface(&other);
    EXPECT_EQ(&GetDB_Interface(), &other);
    // The global holds a plain pointer to a local object here, so it must be cleared before other
    // goes out of scope.
    SetDB_Interface(nullptr);

    EXPECT_FALSE(IsMainFormGUIAssigned());
    SetMainFormGUI(nullptr); // nothing set yet: allowed
    EXPECT_FALSE(IsMainFormGUIAssigned());
}

TEST_F(GlobalsTest, LoggedInUserAndAdministratorFlag)
{
    // Both users have an empty set of rights, so the administrator flag cannot come from the
    // rights; root is the one that carries RootGuoid.
    TOXUserInfo root(RootGuoid, 0, u"ADM"_s, u"Administrator"_s, {}, 0, 0, {});
    TOXUserInfo teacher(TGuoidFactory::NewGuoidString(), 0, u"T"_s, u"Teacher"_s, {}, 0, 0, {});
    SetLoggedinUser(&root);
    EXPECT_TRUE(IsLoggedinUserAssigned());
    EXPECT_TRUE(IsLoggedinUserAdministrator());
    EXPECT_EQ(&GetLoggedinUser(), &root);
    EXPECT_NONFATAL_FAILURE(SetLoggedinUser(&teacher), "LoggedinUser should be nil before setting");
    EXPECT_EQ(&GetLoggedinUser(), &root);

    SetLoggedinUser(nullptr);
    EXPECT_FALSE(IsLoggedinUserAssigned());
    EXPECT_TRUE(IsLoggedinUserAdministrator()); // unchanged until the next user
    QStringList calls;
    // The second hook reads the global user and the administrator flag, which shows that both are
    // already updated when it runs. A hook may therefore use the getters.
    SetLoggedinUserHooks({ [&] { calls.append(u"clear"_s); },
        [&](TOXUserInfo& user) {
            EXPECT_EQ(&GetLoggedinUser(), &user);
            EXPECT_FALSE(IsLoggedinUserAdministrator());
            calls.append(u"set "_s + user.ID().ToString());
        } });
    SetLoggedinUser(&teacher);
    EXPECT_FALSE(IsLoggedinUserAdministrator());
    SetLoggedinUser(nullptr);
    // The clear hook runs before the set hook. The list ends with the set call, so going back to
    // nullptr ran neither of them.
    EXPECT_EQ(calls, (QStringList { u"clear"_s, u"set "_s + teacher.ID().ToString() }));
    // The hooks hold references to the local list, so they are removed before it is destroyed.
    SetLoggedinUserHooks({});
}

TEST_F(GlobalsTest, OnlineDatabaseIdAddsOneRecordOnce)
{
    const int before = ComputerRows(*DB);
    const TGuoidString id = GetOnlineDatabaseID();
    EXPECT_NE(id, EmptyGuoid);
    EXPECT_EQ(ComputerRows(*DB), before + 1);
    EXPECT_EQ(DB->ComputersFind(OnlineDatabaseMarkerName()), id);
    // The second call finds the record by its marker name and returns the same ID; the row count
    // below stays at before + 1.
    EXPECT_EQ(GetOnlineDatabaseID(), id);
    EXPECT_EQ(ComputerRows(*DB), before + 1);
    EXPECT_TRUE(OnlineDatabaseMarkerName().startsWith(u"#Semiosheets-Online@"_s));
    EXPECT_TRUE(OnlineDatabaseMarkerName().endsWith(u'#'));
}

TEST_F(GlobalsTest, StorageNameRule)
{
    EXPECT_EQ(MakeStorageName(true, u"PC1"_s, u"anna"_s), u"Portable"_s);
    EXPECT_EQ(MakeStorageName(false, u"PC1"_s, u"anna"_s), u"PC1/anna"_s);
    EXPECT_NE(
        MakeStorageName(false, u"PC1"_s, u"anna"_s), MakeStorageName(false, u"PC1"_s, u"ben"_s));
    const QString longName(40, u'c');
    // The name is cut after 50 characters: 40 for the computer, 1 for the slash and 9 of the 16
    // letters of the user.
    EXPECT_EQ(MakeStorageName(false, longName, u"abcdefghijklmnop"_s), longName + u"/abcdefghi"_s);
    // The consequence of the cut: two users whose names differ from the tenth letter on share one
    // storage name on a computer with a name this long.
    EXPECT_EQ(MakeStorageName(false, longName, u"abcdefghiX"_s),
        MakeStorageName(false, longName, u"abcdefghiY"_s));
    UseEnvironment({ u"-portable"_s });
    EXPECT_EQ(TLocalSettings::StorageName(), u"Portable"_s);
}

TEST_F(GlobalsTest, FirstStorageIdAddsTheComputerAndAsksForTheImport)
{
    const int before = ComputerRows(*DB);
    const TGuoidString id = TLocalSettings::StorageID();
    EXPECT_NE(id, EmptyGuoid);
    EXPECT_EQ(ComputerRows(*DB), before + 1);
    // Adding the computer record is what asks for the import. When the record is found later, the
    // flag stays as it was.
    EXPECT_TRUE(MustImportOlderVersion());
    SetMustImportOlderVersion(false);
    // Without this the ID could come from memory; now it has to be looked up in the database.
    TLocalSettings::ResetCache();
    EXPECT_EQ(TLocalSettings::StorageID(), id); // found again, nothing added
    EXPECT_FALSE(MustImportOlderVersion());
    EXPECT_EQ(ComputerRows(*DB), before + 1);

    TLocalSettings& local = LocalSettingsInstance();
    EXPECT_TRUE(local.LastLoggedInUserID().isEmpty());
    local.SetLastLoggedInUserID(RootGuoid.ToString());
    EXPECT_EQ(local.LastLoggedInUserID(), RootGuoid.ToString());
}

// ---- the connection file -------------------------------------------------------------------

namespace {

// The password contains an equals sign and letters outside ASCII, which would show a mistake in
// splitting name=value lines or in the encoding. ConnectionName doubles as the name of the section
// in the file.
TOXConnectionInfo Connection()
{
    TOXConnectionInfo c;
    c.ConnectionName = u"primary storage"_s;
    c.ConnectionType = ctEmbeddedCustom;
    c.HostName = u"localhost"_s;
    c.PortNumber = 3050;
    c.DatabaseName = u"/data/ordanix.fdb"_s;
    c.UserName = u"SYSDBA"_s;
    c.PassWord = u"päss=wörd ש"_s;
    return c;
}

} // namespace

TEST_F(GlobalsTest, ConnectionFileRoundTripAndDefaults)
{
    const QString file = GetConnectionIniFileName();
    EXPECT_EQ(file, Dir.filePath(u"confighome/Ordanix/ordanix.ini"_s));
    // No section: the defaults come back unchanged.
    EXPECT_EQ(ReadConnectionInfoIni(file, Connection()), Connection());

    WriteConnectionInfoIni(file, Connection());
    // Starts from defaults that differ in type, host, port, database, user and password, so
    // equality with Connection() shows these were read from the file. Only the name must agree,
    // since it selects the section.
    TOXConnectionInfo defaults;
    defaults.ConnectionName = u"primary storage"_s;
    defaults.ConnectionType = ctNetwork;
    EXPECT_EQ(ReadConnectionInfoIni(file, defaults), Connection());
    // The password is not in the file as text.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(raw.readAll());
    EXPECT_FALSE(text.contains(u"päss"_s));
    EXPECT_TRUE(text.contains(u"ConnectionType=EmbeddedCustom"_s));

    // Another section stays apart.
    defaults.ConnectionName = u"db2"_s;
    EXPECT_EQ(ReadConnectionInfoIni(file, defaults), defaults);
}

TEST_F(GlobalsTest, WritingAnEqualConnectionLeavesTheFileAlone)
{
    const QString file = GetConnectionIniFileName();
    WriteConnectionInfoIni(file, Connection());
    // Every write replaces the file by a new one, so an untouched file keeps its inode.
    auto inode = [&file] {
        struct stat st
        {
        };
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and the lambda
        // has to return the inode.
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        return st.st_ino;
    };
    const auto before = inode();
    WriteConnectionInfoIni(file, Connection());
    EXPECT_EQ(inode(), before);
    TOXConnectionInfo changed = Connection();
    changed.HostName = u"other"_s;
    WriteConnectionInfoIni(file, changed);
    // One differing field is enough to write the file again.
    EXPECT_NE(inode(), before);
    EXPECT_EQ(ReadConnectionInfoIni(file, Connection()).HostName, u"other"_s);
}

TEST_F(GlobalsTest, UnknownTypeTextKeepsTheDefaultType)
{
    const QString file = GetConnectionIniFileName();
    TIniFile ini(file);
    ini.WriteString(u"primary storage"_s, u"ConnectionType"_s, u"network"_s); // wrong case
    // Text that is not a number is handled like a missing value, so the port of the defaults,
    // 3050, remains.
    ini.WriteString(u"primary storage"_s, u"PortNumber"_s, u"x"_s);
    // The values reach the disk here, which matters because ReadConnectionInfoIni opens the file
    // by its name. The octal mode gives read and write access to the owner alone.
    ini.UpdateFile(0600);
    const TOXConnectionInfo read = ReadConnectionInfoIni(file, Connection());
    EXPECT_EQ(read.ConnectionType, ctEmbeddedCustom);
    EXPECT_EQ(read.PortNumber, 3050);
}

TEST_F(GlobalsTest, SemioDirOverride)
{
    const QString file = GetConnectionIniFileName();
    LoadConfigFileSemioDir();
    // Loading also writes the missing key, with <> as the mark for no override, so the key can be
    // found in the file and edited.
    EXPECT_EQ(TIniFile(file).ReadString(u"_global_"_s, u"SemioDir"_s, {}), u"<>"_s);
    EXPECT_TRUE(SettingsInstance().ConfigFileSemioDir().isEmpty());

    struct Case
    {
        QString value;
        QString expected;
    };
    const QString existing = Dir.filePath(u"semios"_s);
    QDir().mkpath(existing);
    const Case cases[] = {
        { u"<>"_s, QString() },
        { Dir.filePath(u"missing"_s), QString() },
        { existing, existing + u'/' },
        { existing + u'/', existing + u'/' },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // Clears the override first, so that a folder left by the previous case cannot pass for
        // the result of this one.
        SettingsInstance().SetConfigFileSemioDir(QString());
        TIniFile ini(file);
        ini.WriteString(u"_global_"_s, u"SemioDir"_s, c.value);
        ini.UpdateFile(0600);
        // A folder that does not exist is ignored like <>. An existing one gets a closing slash
        // unless it already has it, so the last two cases give the same text.
        LoadConfigFileSemioDir();
        EXPECT_EQ(SettingsInstance().ConfigFileSemioDir(), c.expected);
    }
}
