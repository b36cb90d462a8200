/*
 * Checks that the settings object and the settings table of a test database agree. Rows are
 * written directly with the SettingsSet functions or through the object's setters, then compared
 * on the other side. A row is addressed by name, user and computer, with EmptyGuoid for a part
 * that does not apply. A login makes the object fetch its remembered values again, so the order of
 * storing, logging in and reading decides what a getter returns.
 */
#include "source/db/USettingsDB.h"

#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/ULocalSettings.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/db/SettingsTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using settingstest::TSettingsDatabase;

namespace {

class SettingsDBTest : public ::testing::Test
{
protected:
    // The cast is unchecked: it holds only while the installed settings instance is a TSettingsDB.
    TSettingsDB& S() { return static_cast<TSettingsDB&>(SettingsInstance()); }

    // Members are built in this order and both users come from Db.AddUser, so Db must stay
    // declared first.
    TSettingsDatabase Db;
    TOXUserInfo& Anna = Db.AddUser(u"AN"_s);
    TOXUserInfo& Bert = Db.AddUser(u"BE"_s);
};

} // namespace

TEST_F(SettingsDBTest, OncePerLoginValueIsReadByOneSelect)
{
    EXPECT_EQ(S().GetSelectedSets(), 134217727) << "before login: the value in memory";
    ASSERT_TRUE(SettingsSetInteger(Db.DB(), u"SelectedSets"_s, Anna.ID(), EmptyGuoid, 77));
    Db.Login(Anna);
    // Counted after Login, so the difference holds only the getters' statements: the first of the
    // 1000 calls selects, the other 999 answer from memory.
    const auto before = TSettingsDatabase::Statements();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(S().GetSelectedSets(), 77);
    EXPECT_EQ(TSettingsDatabase::Statements() - before, 1u);
}

TEST_F(SettingsDBTest, UserWithoutRowKeepsTheValueInMemoryAndNothingIsWritten)
{
    Db.Login(Anna);
    EXPECT_EQ(S().GetSelectedSets(), 134217727);
    EXPECT_EQ(SettingsGetID(Db.DB(), u"SelectedSets"_s, Anna.ID(), EmptyGuoid), EmptyGuoid);
}

TEST_F(SettingsDBTest, UserSwitchReadsAgain)
{
    ASSERT_TRUE(SettingsSetString(Db.DB(), u"SemioPageDefaults"_s, Anna.ID(), EmptyGuoid, u"A"_s));
    ASSERT_TRUE(SettingsSetString(Db.DB(), u"SemioPageDefaults"_s, Bert.ID(), EmptyGuoid, u"B"_s));
    // Only Bert gets a face colour: index 2 is 0xFFFFFF for Anna and 0x123456 for Bert.
    ASSERT_TRUE(SettingsSetInteger(Db.DB(), u"PCCFace"_s, Bert.ID(), EmptyGuoid, 0x123456));
    Db.Login(Anna);
    EXPECT_EQ(S().GetSemioPageDefaults(), u"A"_s);
    EXPECT_EQ(S().GetSemioClockColors()[2], 0xFFFFFF);
    Db.Login(Bert);
    EXPECT_EQ(S().GetSemioPageDefaults(), u"B"_s);
    EXPECT_EQ(S().GetSemioClockColors()[2], 0x123456);
    EXPECT_TRUE(S().Changed()) << "a colour read into the set marks the settings changed";
}

TEST_F(SettingsDBTest, EachScopeKeepsItsOwnRow)
{
    Db.Login(Anna);
    // EmailTo is filed under the user alone, LastVersion under the computer alone, and
    // FacebookAccessTokens under both.
    const TGuoidString computer = TLocalSettings::StorageID();
    S().SetEmailTo(u"a@example.org"_s);
    S().SetLastVersion(u"9.1"_s);
    S().SetFacebookAccessTokens(u"tokens"_s);
    EXPECT_EQ(
        SettingsGetString(Db.DB(), u"EmailTo"_s, Anna.ID(), EmptyGuoid, {}), u"a@example.org"_s);
    EXPECT_EQ(SettingsGetString(Db.DB(), u"LastVersion"_s, EmptyGuoid, computer, {}), u"9.1"_s);
    EXPECT_EQ(SettingsGetStringBlob(Db.DB(), u"FacebookAccessTokens"_s, Anna.ID(), computer, {}),
        u"tokens"_s);
    // Nothing leaked into the other scopes.
    EXPECT_EQ(SettingsGetID(Db.DB(), u"EmailTo"_s, Anna.ID(), computer), EmptyGuoid);
    EXPECT_EQ(SettingsGetID(Db.DB(), u"LastVersion"_s, Anna.ID(), EmptyGuoid), EmptyGuoid);
    EXPECT_EQ(SettingsGetID(Db.DB(), u"FacebookAccessTokens"_s, Anna.ID(), EmptyGuoid), EmptyGuoid);
    EXPECT_FALSE(S().Changed()) << "setters of stored values do not mark a change";
}

TEST_F(SettingsDBTest, VersionValuesBelongToTheComputer)
{
    // A fresh ID plays a second computer, whose row must be neither read nor overwritten here.
    const TGuoidString other = TGuoidFactory::NewGuoidString();
    ASSERT_TRUE(SettingsSetString(Db.DB(), u"LastVersion"_s, EmptyGuoid, other, u"other"_s));
    EXPECT_EQ(S().GetLastVersion(), QString()) << "another computer's row is not seen";
    S().SetLastVersion(u"3.0"_s);
    S().SetLastVersionDate(45000.75);
    EXPECT_EQ(SettingsGetString(Db.DB(), u"LastVersion"_s, EmptyGuoid, other, {}), u"other"_s);
    EXPECT_EQ(S().GetLastVersion(), u"3.0"_s);
    EXPECT_EQ(S().GetLastVersionDate(), 45000.0) << "dates are kept as whole days";
}

TEST_F(SettingsDBTest, MailSettingsReadAtEveryCallAndWriteOnlyChanges)
{
    Db.Login(Anna);
    S().SetEmailTo(u"x@example.org"_s);
    auto before = TSettingsDatabase::Statements();
    S().SetEmailTo(u"x@example.org"_s);
    EXPECT_EQ(TSettingsDatabase::Statements(), before)
        << "an unchanged mail address is not written";

    S().SetSemioPageDefaults(u"page"_s);
    before = TSettingsDatabase::Statements();
    S().SetSemioPageDefaults(u"page"_s);
    EXPECT_GT(TSettingsDatabase::Statements(), before) << "page defaults are written every time";

    // The row changes behind the object's back and no login follows; the getter still returns the
    // new address because it asks the table at each call.
    ASSERT_TRUE(
        SettingsSetString(Db.DB(), u"EmailTo"_s, Anna.ID(), EmptyGuoid, u"new@example.org"_s));
    EXPECT_EQ(S().GetEmailTo(), u"new@example.org"_s);
}

TEST_F(SettingsDBTest, DisabledSymbolSetSavingKeepsTheStoredValue)
{
    ASSERT_TRUE(SettingsSetInteger(Db.DB(), u"SelectedSets"_s, Anna.ID(), EmptyGuoid, 5));
    SettingsAdminInstance().SetLargeNetworkDisableSaveSymbolsets(true);
    Db.Login(Anna);
    EXPECT_EQ(S().GetSelectedSets(), 5);
    // With saving disabled the setter changes memory only: the getter gives 9 while the row keeps
    // 5.
    S().SetSelectedSets(9);
    EXPECT_EQ(S().GetSelectedSets(), 9);
    EXPECT_EQ(SettingsGetInteger(Db.DB(), u"SelectedSets"_s, Anna.ID(), EmptyGuoid, 0), 5);
    Db.Login(Anna);
    EXPECT_EQ(S().GetSelectedSets(), 5) << "the next login shows the stored value";
}

TEST_F(SettingsDBTest, TimerMinuteTicksUseTheirOwnKey)
{
    Db.Login(Anna);
    TSettingsTimeTimerColorValues values = S().GetSemioTimeTimerColors();
    EXPECT_EQ(values[2], 0x0000FF) << "default timer face";
    // The setter takes the whole set, so the current colours are fetched and one entry is changed.
    // Index 6 ends in the row TCCMinuteTicks; the similar name TTCMinuteTicks must stay unused.
    values[6] = 0x445566;
    S().SetSemioTimeTimerColors(values);
    EXPECT_EQ(SettingsGetInteger(Db.DB(), u"TCCMinuteTicks"_s, Anna.ID(), EmptyGuoid, 0), 0x445566);
    EXPECT_EQ(SettingsGetID(Db.DB(), u"TTCMinuteTicks"_s, Anna.ID(), EmptyGuoid), EmptyGuoid);
}

TEST_F(SettingsDBTest, OutOfRangeInsertModeKeepsTheDefault)
{
    // 42 is not an accepted insert mode, so piAsSemio remains. The valid row beside it is still
    // applied: one bad value does not block the others.
    ASSERT_TRUE(SettingsSetInteger(Db.DB(), u"SemioInsertMode"_s, Anna.ID(), EmptyGuoid, 42));
    ASSERT_TRUE(
        SettingsSetBoolean(Db.DB(), u"DefaultProportionalSizing"_s, Anna.ID(), EmptyGuoid, false));
    Db.Login(Anna);
    EXPECT_EQ(S().GetSemioInsertMode(), TSemioInsertMode::piAsSemio);
    EXPECT_FALSE(S().GetDefaultProportionalSizing());
}

TEST_F(SettingsDBTest, PictureSizeIsStoredPerUserAndBadStoredValuesGiveTheDefault)
{
    Db.Login(Anna);
    EXPECT_EQ(S().GetMaxPictureSize(), 2048) << "no row: the default";
    S().SetMaxPictureSize(512);
    EXPECT_EQ(SettingsGetInteger(Db.DB(), u"MaxPictureSize"_s, Anna.ID(), EmptyGuoid, 0), 512);
    ASSERT_TRUE(SettingsSetInteger(Db.DB(), u"MaxPictureSize"_s, Bert.ID(), EmptyGuoid, 300));
    Db.Login(Bert);
    EXPECT_EQ(S().GetMaxPictureSize(), 300) << "each user has his own";
    Db.Login(Anna);
    EXPECT_EQ(S().GetMaxPictureSize(), 512) << "read again at the next login";

    // Sizes written into the table by hand (or by another program) out of range.
    for (const int stored : { 10, 0, -1, 99999 }) {
        // Each of these sizes gives 2048, not the nearest permitted one. The login is needed
        // because the size is remembered from the previous read.
        ASSERT_TRUE(
            SettingsSetInteger(Db.DB(), u"MaxPictureSize"_s, Anna.ID(), EmptyGuoid, stored));
        Db.Login(Anna);
        EXPECT_EQ(S().GetMaxPictureSize(), 2048) << stored;
    }
    S().SetMaxPictureSize(20000);
    EXPECT_EQ(S().GetMaxPictureSize(), 2048);
}

TEST_F(SettingsDBTest, WrongRowTypeRaisesAndIsReadAgainLater)
{
    ASSERT_TRUE(SettingsSetString(Db.DB(), u"SelectedSets"_s, Anna.ID(), EmptyGuoid, u"x"_s));
    Db.Login(Anna);
    // A string row under an integer setting raises at the getter, not at the login. The failed
    // read is not remembered, so once a proper row is stored the next call reads 3 without another
    // login.
    EXPECT_THROW((void)S().GetSelectedSets(), EDBInterfaceWrongSettingType);
    SettingsDelete_SettingName(Db.DB(), u"SelectedSets"_s, true);
    ASSERT_TRUE(SettingsSetInteger(Db.DB(), u"SelectedSets"_s, Anna.ID(), EmptyGuoid, 3));
    EXPECT_EQ(S().GetSelectedSets(), 3);
}
