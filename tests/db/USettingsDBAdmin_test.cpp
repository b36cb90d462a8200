/*
 * Tests the administrator settings by writing through the settings object and reading the rows
 * directly from the database, or the other way round. A row is addressed by key, user ID and
 * computer ID: both IDs empty means the administrator's value for the whole installation, a
 * computer ID means a value for that computer. Program switches and the folder from the connection
 * file take precedence over stored rows. The category group tests use a small keyword catalogue in
 * memory, which is set as a global object and removed at the end.
 */
#include "source/db/USettings.h"
#include "source/db/USettingsDBAdmin.h"

#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/ULocalSettings.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/db/SettingsTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using settingstest::TSettingsDatabase;

namespace {

// The arguments go to the constructor of Db, so a derived fixture can start the program with
// switches that are in place before a test reads its first setting.
class SettingsDBAdminTest : public ::testing::Test
{
protected:
    explicit SettingsDBAdminTest(const QStringList& arguments = {})
        : Db(arguments)
    { }
    TSettingsAdmin& A() { return SettingsAdminInstance(); }
    TSettingsDatabase Db;
};

// Starts the program with two switches; the tests of this fixture check that these win over what
// the database says.
class SettingsDBAdminSwitchTest : public SettingsDBAdminTest
{
protected:
    SettingsDBAdminSwitchTest()
        : SettingsDBAdminTest({ u"-useenvironmentvar"_s, u"-nevercheck"_s })
    { }
};

// Keywords of a small catalogue: two ordinary categories and the nine groups.
class TFakeKeywords : public ICategoryKeywords
{
public:
    QString DefaultDescription(int group) override { return u"Category Group %1"_s.arg(group); }
    QString GroupName(int group) override { return u"Category Group %1"_s.arg(group); }
    // Falls back to the raw name for a group without a display name, which is the state of all
    // nine groups until SetNiceKeyword is called.
    QString GroupNiceName(int group) override
    {
        return Nice.value(GroupName(group), GroupName(group));
    }
    // Ordinary categories and groups come in one list, as plain names. A check for clashes
    // therefore has to tell a group's own entry from a category such as animals.
    QStringList RawKeywords() override
    {
        QStringList list { u"animals"_s, u"food"_s };
        for (int i = 1; i <= 9; ++i)
            list.append(GroupName(i));
        return list;
    }
    QString NiceKeyword(const QString& raw) override { return Nice.value(raw, raw); }
    // Records the call only; the catalogue itself stays unchanged, so the tests can count the
    // renames.
    void ChangeName(const QString& oldName, const QString& newName) override
    {
        Renamed.append(oldName + u"->"_s + newName);
    }
    void SetNiceKeyword(const QString& raw, const QString& nice) override { Nice[raw] = nice; }

    QMap<QString, QString> Nice { { u"animals"_s, u"Animals"_s }, { u"food"_s, u"Food"_s } };
    QStringList Renamed;
};

} // namespace

TEST_F(SettingsDBAdminTest, ValuesAreKeptInAdministratorOrComputerScope)
{
    const TGuoidString computer = TLocalSettings::StorageID();
    A().SetSMTPServer(u"smtp.example.org"_s);
    A().SetSMTPPort(2525);
    A().SetHideCategories(u"food"_s);
    A().SetCustomSemioDir(u"/srv/symbols"_s);
    // The index counts from 0 and the key from 1: index 2 is stored under PBUS_Filename_3.
    A().SetSemioSoundUserFileName(2, u"bell.wav"_s);
    EXPECT_EQ(SettingsGetString(Db.DB(), u"SMTPServer"_s, EmptyGuoid, EmptyGuoid, {}),
        u"smtp.example.org"_s);
    EXPECT_EQ(SettingsGetInteger(Db.DB(), u"SMTPPort"_s, EmptyGuoid, EmptyGuoid, 0), 2525);
    EXPECT_EQ(
        SettingsGetString(Db.DB(), u"HideCategories"_s, EmptyGuoid, EmptyGuoid, {}), u"food"_s);
    EXPECT_EQ(SettingsGetString(Db.DB(), u"SemioDirCustom"_s, EmptyGuoid, computer, {}),
        u"/srv/symbols"_s);
    EXPECT_EQ(
        SettingsGetString(Db.DB(), u"PBUS_Filename_3"_s, EmptyGuoid, computer, {}), u"bell.wav"_s);
    // An empty ID as answer means there is no row. The folder was stored for this computer and
    // must not appear as a value for all computers.
    EXPECT_EQ(SettingsGetID(Db.DB(), u"SemioDirCustom"_s, EmptyGuoid, EmptyGuoid), EmptyGuoid);
}

TEST_F(SettingsDBAdminTest, GettersSeeChangesMadeElsewhere)
{
    EXPECT_EQ(A().GetSMTPPort(), 25);
    // Writes past the settings object. The getter has already answered 25 once, so the new value
    // shows that it reads again and does not keep the first answer.
    ASSERT_TRUE(SettingsSetInteger(Db.DB(), u"SMTPPort"_s, EmptyGuoid, EmptyGuoid, 465));
    EXPECT_EQ(A().GetSMTPPort(), 465);
}

TEST_F(SettingsDBAdminTest, BuiltInMailAccountPasswordIsASetting)
{
    EXPECT_TRUE(A().GetSMTPUseDefault());
    A().SetSMTPPort(2525);
    A().SetSMTPAccountpassword(u"own"_s);
    // While the built-in account is in use, the own port 2525 is stored but not applied. It takes
    // effect below, once the default account is switched off.
    EXPECT_EQ(A().GetCurrentSMTPPort(), 587);
    EXPECT_EQ(A().GetCurrentSMTPAccountpassword(), u"zuvar482"_s) << "the default keeps its value";
    A().SetSMTPDefaultAccountpassword(u"rotated"_s);
    // The password of the built-in account is an ordinary stored value and can be changed without
    // touching the user's own account.
    EXPECT_EQ(A().GetCurrentSMTPAccountpassword(), u"rotated"_s);
    A().SetSMTPUseDefault(false);
    EXPECT_EQ(A().GetCurrentSMTPPort(), 2525);
    EXPECT_EQ(A().GetCurrentSMTPAccountpassword(), u"own"_s);

    // Copies for dialogs never carry the built-in password.
    TSettingsAdmin copy;
    copy.SetSMTPDefaultAccountpassword(QString());
    A().AssignTo(copy);
    EXPECT_TRUE(copy.GetSMTPDefaultAccountpassword().isEmpty());
}

TEST_F(SettingsDBAdminTest, WindowsLoginUserTypeIsComparedExactly)
{
    EXPECT_EQ(A().GetWindowsLoginUserType(), wlUnknown);
    A().SetWindowsLoginUserType(wlOfficeApplication);
    EXPECT_EQ(SettingsGetString(Db.DB(), u"WindowsLoginUserType"_s, EmptyGuoid, EmptyGuoid, {}),
        u"OfficeApplication"_s);
    // The stored text differs from the known name by case only and still counts as unknown.
    // Whoever writes this key must use the exact spelling.
    ASSERT_TRUE(SettingsSetString(
        Db.DB(), u"WindowsLoginUserType"_s, EmptyGuoid, EmptyGuoid, u"windowsusername"_s));
    EXPECT_EQ(A().GetWindowsLoginUserType(), wlUnknown);
}

TEST_F(SettingsDBAdminSwitchTest, SwitchesAnswerWithoutReading)
{
    ASSERT_TRUE(
        SettingsSetString(Db.DB(), u"WindowsLoginUserType"_s, EmptyGuoid, EmptyGuoid, u"None"_s));
    // The stored None is not consulted, because the switch decides the type.
    EXPECT_EQ(A().GetWindowsLoginUserType(), wlEnvironmentVar);
    EXPECT_TRUE(A().GetLastVersionNeverCheck());
}

TEST_F(SettingsDBAdminTest, FullSemioDirFollowsTheChoice)
{
    const QString def = SettingsInstance().GetDefaultSemioDir();
    // The getter returns the folder with a closing slash whether or not the default has one, so
    // callers can append a file name directly.
    EXPECT_EQ(A().GetFullSemioDir(), def.endsWith(u'/') ? def : def + u'/');
    A().SetCustomSemioDir(u"/srv/own"_s);
    A().SetUseCustomSemioDir(true);
    // The full path is kept after the first call; without this the answer could still be the
    // default folder.
    A().ForgetSemioDirCache();
    EXPECT_EQ(A().GetFullSemioDir(), u"/srv/own/"_s);
    // Another computer's choice is not seen here.
    const TGuoidString other = TGuoidFactory::NewGuoidString();
    // The choice is a value per computer: false for another computer leaves the true of this one
    // in force.
    ASSERT_TRUE(SettingsSetBoolean(Db.DB(), u"UseCustomSemioDir"_s, EmptyGuoid, other, false));
    A().ForgetSemioDirCache();
    EXPECT_EQ(A().GetFullSemioDir(), u"/srv/own/"_s);
    // The folder from the connection file ranks above the custom folder. It is seen at once,
    // without forgetting the cache.
    SettingsInstance().SetConfigFileSemioDir(u"/from/connection/file"_s);
    EXPECT_EQ(A().GetFullSemioDir(), u"/from/connection/file/"_s);
    // The general settings are a global object too, so the override is taken back.
    SettingsInstance().SetConfigFileSemioDir(QString());
}

// Groups are numbered 1 to 9. Numbers 0 and 10 read as empty text, and writing to 10 leaves no row
// behind. A valid group without a row answers with its default name.
TEST_F(SettingsDBAdminTest, CategoryGroupDescriptions)
{
    EXPECT_EQ(A().GetCategoryGroupDescriptions(0), QString());
    EXPECT_EQ(A().GetCategoryGroupDescriptions(10), QString());
    A().SetCategoryGroupDescriptions(10, u"x"_s);
    EXPECT_EQ(SettingsGetID(Db.DB(), u"CategoryGroup_10"_s, EmptyGuoid, EmptyGuoid), EmptyGuoid);
    EXPECT_EQ(A().GetCategoryGroupDescriptions(3), u"Category Group 3"_s);
    A().SetCategoryGroupDescriptions(3, u"Colours"_s);
    EXPECT_EQ(
        SettingsGetString(Db.DB(), u"CategoryGroup_3"_s, EmptyGuoid, EmptyGuoid, {}), u"Colours"_s);
}

TEST_F(SettingsDBAdminTest, CategoryGroupTranslationsMustBeUnique)
{
    TFakeKeywords keywords;
    // The global keeps a pointer to this local object, which is why the test ends by setting it to
    // nullptr.
    SetCategoryKeywords(&keywords);
    TSettingsAdmin admin;
    // Gives the nine groups different texts first, so that each exception below comes from the one
    // description changed just before it.
    for (int i = 1; i <= 9; ++i)
        admin.SetCategoryGroupDescriptions(i, u"Group %1"_s.arg(i));
    EXPECT_NO_THROW(admin.CheckCategoryGroupTranslations());
    // Differs from the text of group 1 by case only, which already counts as a duplicate.
    admin.SetCategoryGroupDescriptions(2, u"group 1"_s);
    EXPECT_THROW(admin.CheckCategoryGroupTranslations(), Exception) << "case is ignored";
    admin.SetCategoryGroupDescriptions(2, u"ANIMALS"_s);
    EXPECT_THROW(admin.CheckCategoryGroupTranslations(), Exception)
        << "a description equal to an ordinary category's display name";
    // Puts a unique text back before the descriptions are applied to the catalogue.
    admin.SetCategoryGroupDescriptions(2, u"Group 2"_s);
    admin.ApplyCategoryGroupTranslations();
    // One rename for each group, none for the two ordinary categories. The description also
    // becomes the display name stored under the raw group name.
    EXPECT_EQ(keywords.Renamed.size(), 9);
    EXPECT_EQ(keywords.NiceKeyword(u"Category Group 2"_s), u"Group 2"_s);
    SetCategoryKeywords(nullptr);
}

TEST_F(SettingsDBAdminTest, AssignToCopiesThroughTheDatabase)
{
    A().SetItemListColors(u"{\"red\":255}"_s);
    A().SetLargeNetworkEmptyPhotoDir(true);
    A().SetProxyConnectionInfoString(u"abc"_s);
    TSettingsAdmin copy;
    A().AssignTo(copy);
    EXPECT_EQ(copy.GetItemListColors(), u"{\"red\":255}"_s);
    EXPECT_TRUE(copy.GetLargeNetworkEmptyPhotoDir());
    EXPECT_EQ(copy.GetProxyConnectionInfoString(), u"abc"_s);
    // The copy counts as changed after the assignment, even though no setter was called on it
    // directly.
    EXPECT_TRUE(copy.Changed());
}
