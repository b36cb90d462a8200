/*
 * Checks how the kind of logon identity stored in the administrator settings decides the user's
 * name, access to sheets, saving and the list of rights. The fixture supplies a settings database,
 * and its Use method stores a kind and returns the process-wide logon object. That object keeps
 * its kind once it has it, so a test that tries several kinds resets the object before each one.
 * TScopedSemioUser controls the environment variable for as long as it is in scope.
 */
#include "source/db/UWindowsLoginUser.h"

#include "source/db/UDB_Synchronize.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/UUtils.h"
#include "tests/db/SettingsTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sets or clears SEMIOUSER for one test.
class TScopedSemioUser
{
public:
    // A null pointer removes the variable, while a pointer to an empty value sets it to that. The
    // old state is saved in the initialisers, before the body changes anything.
    explicit TScopedSemioUser(const QByteArray* value)
        : FHad(qEnvironmentVariableIsSet(SemioUserEnvironmentVariable))
        , FOld(qgetenv(SemioUserEnvironmentVariable))
    {
        if (value)
            qputenv(SemioUserEnvironmentVariable, *value);
        else
            qunsetenv(SemioUserEnvironmentVariable);
    }
    // FHad is needed because qgetenv gives an empty result for a missing variable too; writing
    // FOld back blindly could leave a variable that was not there before.
    ~TScopedSemioUser()
    {
        if (FHad)
            qputenv(SemioUserEnvironmentVariable, FOld);
        else
            qunsetenv(SemioUserEnvironmentVariable);
    }

private:
    bool FHad;
    QByteArray FOld;
};

// The constructor body runs after FDatabase is built and the destructor body before it is
// destroyed, so the logon object is reset while the database still exists.
class WindowsLoginUserTest : public ::testing::Test
{
protected:
    WindowsLoginUserTest() { ResetWindowsLoginUserInstance(); }
    ~WindowsLoginUserTest() override { ResetWindowsLoginUserInstance(); }

    // The stored kind reaches only an object that has not settled on one yet, so call
    // ResetWindowsLoginUserInstance first when an earlier step has already used it.
    TWindowsLoginUser& Use(TWindowsLoginUserType type)
    {
        SettingsAdminInstance().SetWindowsLoginUserType(type);
        return WindowsLoginUserInstance();
    }

    settingstest::TSettingsDatabase FDatabase;
};

TEST_F(WindowsLoginUserTest, MissingOrUnknownSettingReadsAsNo)
{
    EXPECT_EQ(WindowsLoginUserInstance().WindowsLoginUserType(), wlNo);
    // Without this reset the object would still hold wlNo from the line above, and the check of
    // wlUnknown would pass without reading the setting.
    ResetWindowsLoginUserInstance();
    EXPECT_EQ(Use(wlUnknown).WindowsLoginUserType(), wlNo);
}

TEST_F(WindowsLoginUserTest, KindIsKeptForTheRun)
{
    TWindowsLoginUser& logon = Use(wlWindowsUserName);
    EXPECT_EQ(logon.WindowsLoginUserType(), wlWindowsUserName);
    // The setting now differs from what the object holds, and the object must keep its first
    // answer. Only its own setter, used below, changes it.
    SettingsAdminInstance().SetWindowsLoginUserType(wlOfficeApplication);
    EXPECT_EQ(logon.WindowsLoginUserType(), wlWindowsUserName);
    logon.SetWindowsLoginUserType(wlOfficeApplication);
    EXPECT_EQ(logon.WindowsLoginUserType(), wlOfficeApplication);
}

// A name of 100 characters comes back as its first 80, both as the identity and as the storage
// name.
TEST_F(WindowsLoginUserTest, EnvironmentVariableIsCutTo80Characters)
{
    const QByteArray longName(100, 'n');
    TScopedSemioUser env(&longName);
    TWindowsLoginUser& logon = Use(wlEnvironmentVar);
    EXPECT_EQ(logon.GetWindowsLoginUser(), QString(80, u'n'));
    EXPECT_EQ(logon.StorageName(), QString(80, u'n'));
}

TEST_F(WindowsLoginUserTest, EmptyOrMissingVariableFallsBackToTheLogonName)
{
    const QByteArray empty;
    // The cast gives both list elements the same pointer type, which the braced list needs. The
    // first pass removes the variable and the second sets it to an empty value.
    for (const QByteArray* value : { static_cast<const QByteArray*>(nullptr), &empty }) {
        TScopedSemioUser env(value);
        ResetWindowsLoginUserInstance();
        EXPECT_EQ(Use(wlEnvironmentVar).GetWindowsLoginUser(), GetWindowsUserName().left(80));
    }
}

TEST_F(WindowsLoginUserTest, IdentityTextByKind)
{
    const QByteArray name("teacher1");
    // The variable stays set for all rows, so the empty results show that the other kinds do not
    // look at it.
    TScopedSemioUser env(&name);
    const struct
    {
        TWindowsLoginUserType Type;
        QString Expected;
    } cases[] = { { wlNo, QString() }, { wlOfficeApplication, QString() },
        { wlWindowsUserName, GetWindowsUserName().left(80) }, { wlEnvironmentVar, u"teacher1"_s } };
    for (const auto& c : cases) {
        ResetWindowsLoginUserInstance();
        EXPECT_EQ(Use(c.Type).GetWindowsLoginUser(), c.Expected) << int(c.Type);
    }
}

TEST_F(WindowsLoginUserTest, NoKindAllowsEverySheetAndSearchesNothing)
{
    FDatabase.Login(FDatabase.AddUser(u"AB"_s));
    TWindowsLoginUser& logon = Use(wlNo);
    EXPECT_TRUE(logon.SearchWindowsLoginUser().isEmpty());
    EXPECT_TRUE(logon.AllowWindowsLoginUser(u"someone else"_s));
    EXPECT_TRUE(logon.AllowDatabaseSave());
}

// Names are compared without regard to case, so MISS.SMITH matches miss.smith.
// SearchWindowsLoginUser returns the name for a restricted user and an empty text for one who may
// see everything.
TEST_F(WindowsLoginUserTest, SheetsOfAnotherLogonUserAreProtected)
{
    const QByteArray name("miss.smith");
    TScopedSemioUser env(&name);
    TOXUserInfo& user = FDatabase.AddUser(u"MS"_s);
    FDatabase.Login(user);
    TWindowsLoginUser& logon = Use(wlEnvironmentVar);
    EXPECT_EQ(logon.SearchWindowsLoginUser(), u"miss.smith"_s);
    EXPECT_TRUE(logon.AllowWindowsLoginUser(u"MISS.SMITH"_s));
    EXPECT_FALSE(logon.AllowWindowsLoginUser(u"mr.jones"_s));

    // A user who ignores the logon name, and the administrator, see every sheet.
    user.SetRights({ urIgnoreWindowsLoginUser });
    EXPECT_TRUE(logon.AllowWindowsLoginUser(u"mr.jones"_s));
    EXPECT_TRUE(logon.SearchWindowsLoginUser().isEmpty());
    user.SetRights({});
    TOXUserInfo root(RootGuoid, 0, u"root"_s, u"root"_s, QString(), 0, 0, AllUserRights);
    FDatabase.Login(root);
    EXPECT_TRUE(logon.AllowWindowsLoginUser(u"mr.jones"_s));
    EXPECT_TRUE(logon.SearchWindowsLoginUser().isEmpty());
}

TEST_F(WindowsLoginUserTest, OfficeApplicationSavesOnlyForPrivilegedUsers)
{
    TOXUserInfo& user = FDatabase.AddUser(u"OA"_s);
    FDatabase.Login(user);
    TWindowsLoginUser& logon = Use(wlOfficeApplication);
    EXPECT_FALSE(logon.AllowDatabaseSave());
    user.SetRights({ urAllowDatabaseSave });
    EXPECT_TRUE(logon.AllowDatabaseSave());
    // This administrator has no rights at all, so permission to save comes from being the
    // administrator and not from urAllowDatabaseSave.
    TOXUserInfo root(RootGuoid, 0, u"root"_s, u"root"_s, QString(), 0, 0, {});
    FDatabase.Login(root);
    EXPECT_TRUE(logon.AllowDatabaseSave());
}

TEST_F(WindowsLoginUserTest, StorageIdIsAddedOnceAndKept)
{
    const QByteArray name("lab-pc-07");
    TScopedSemioUser env(&name);
    TWindowsLoginUser& logon = Use(wlEnvironmentVar);
    // Choosing the kind adds no record yet; the first call of StorageID does.
    EXPECT_EQ(FDatabase.DB().WindowsLogonNamesFind(u"lab-pc-07"_s), EmptyGuoid);
    const TGuoidString id = logon.StorageID();
    EXPECT_NE(id, EmptyGuoid);
    EXPECT_EQ(FDatabase.DB().WindowsLogonNamesFind(u"lab-pc-07"_s), id);
    EXPECT_EQ(logon.StorageID(), id);
    // A second object of the same run finds the same record.
    ResetWindowsLoginUserInstance();
    // The new object has no remembered id, so the same value can come only from finding the name
    // in the database instead of adding it again.
    EXPECT_EQ(Use(wlEnvironmentVar).StorageID(), id);
}

TEST_F(WindowsLoginUserTest, KindTexts)
{
    EXPECT_EQ(WindowsLoginUserTypeToDisplayString(wlEnvironmentVar),
        u"Environment variable \"SEMIOUSER\""_s);
    // The list follows the order of the kinds passed in, which is why fixed positions can be
    // checked.
    TWindowsLoginUserTypeList list;
    FillWindowsLoginUserTypes(
        list, { wlNo, wlWindowsUserName, wlEnvironmentVar, wlOfficeApplication });
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].Text, u"No"_s);
    EXPECT_EQ(list[1].Type, wlWindowsUserName);
    EXPECT_EQ(list[3].Text, u"Office Application mode"_s);
    EXPECT_EQ(TWindowsLoginUser::GetNoUsername(), u"<no username>"_s);
}

// The two kinds other than wlNo each lengthen the list by one entry, from 5 to 6, but only
// wlWindowsUserName turns on the use as a group.
TEST_F(WindowsLoginUserTest, RightsListsFollowTheKind)
{
    InstallWindowsLoginRightsEnvironment();
    const struct
    {
        TWindowsLoginUserType Type;
        int Count;
        bool Group;
    } cases[]
        = { { wlNo, 5, false }, { wlWindowsUserName, 6, true }, { wlOfficeApplication, 6, false } };
    for (const auto& c : cases) {
        ResetWindowsLoginUserInstance();
        SettingsAdminInstance().SetWindowsLoginUserType(c.Type);
        TUserRightsList list;
        FillUserRightsList(list);
        EXPECT_EQ(list.size(), c.Count) << int(c.Type);
        EXPECT_EQ(TOXUserInfoStrings::UseAsGroup(), c.Group) << int(c.Type);
    }
    // The rights environment outlives the test object, so it is emptied here for the tests that
    // follow.
    SetUserRightsEnvironment({});
}

} // namespace
