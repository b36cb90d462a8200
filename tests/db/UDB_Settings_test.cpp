/*
 * Writes typed settings to a temporary database under a name, a user id and a computer id, then
 * reads them back, lists, merges and deletes them. An empty id means no user or no computer, so
 * one name can have four separate rows. The row tests share a fixture that gtest builds anew for
 * each test, so ids and fixture state do not carry over. Inside a test the order of calls matters,
 * because the expected versions, log counts and remaining rows build on the earlier writes. The
 * last test needs no database and compares only the keys that names turn into.
 */
#include "source/db/UDB_Settings.h"

#include "source/db/UDB_Interface.h"

#include "platform/db/FbDatabase.h"
#include "source/foundation/UFastKeysSS.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/db/DBTestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each test its own database object and two new ids. Tests compare against these ids, so
// they stay constant for the life of the fixture.
class SettingsRowsTest : public ::testing::Test
{
protected:
    TDB_Interface& DB() { return Temp.DB(); }

    const TGuoidString User = TGuoidFactory::NewGuoidString();
    const TGuoidString Computer = TGuoidFactory::NewGuoidString();

    // Counts the rows of the replication log directly in the table. Callers compare two counts, so
    // entries that were there before do not matter.
    int LogEntries()
    {
        auto query = DB().CreateQueryObject();
        query->SetSQL(u"SELECT COUNT(*) FROM REP_ACTIONS_"_s);
        // COUNT(*) without grouping yields exactly one row, so field 0 can be read without an
        // end-of-data check.
        query->Open();
        return static_cast<int>(query->AsInteger(0));
    }

    // Runs raw SQL past the settings functions, to create states the setters in these tests do not
    // produce, such as NULL values.
    void Exec(const QString& sql)
    {
        auto query = DB().CreateQueryObject();
        query->SetSQL(sql);
        query->Execute();
        query->Close(true);
    }

    dbtest::TTempDatabase Temp;
};

} // namespace

// Writes six keys in each scope and reads them back before moving on. Later scopes reuse the same
// names, so a lookup that ignored one of the ids would find or overwrite the wrong row.
TEST_F(SettingsRowsTest, EachTypeRoundTripsInEveryScope)
{
    const TGuoidString scopes[][2] = { { EmptyGuoid, EmptyGuoid }, { User, EmptyGuoid },
        { EmptyGuoid, Computer }, { User, Computer } };
    int n = 0;
    for (const auto& scope : scopes) {
        // Puts the scope index into failure messages: 0 is the program, 1 the user, 2 the
        // computer, 3 user and computer together.
        SCOPED_TRACE(n++);
        const TGuoidString& u = scope[0];
        const TGuoidString& c = scope[1];
        // The text holds a non-ASCII letter and single quotes, which must come back unchanged.
        ASSERT_TRUE(SettingsSetString(DB(), u"EmailFrom"_s, u, c, u"Zoë <z@x.example> 'q'"_s));
        ASSERT_TRUE(SettingsSetInteger(DB(), u"SelectedSets"_s, u, c, -123456));
        ASSERT_TRUE(SettingsSetBoolean(DB(), u"DefaultProportionalSizing"_s, u, c, false));
        ASSERT_TRUE(SettingsSetDate(DB(), u"LastVersionDate"_s, u, c, 45000.75));
        // The length is given because the data starts with a zero byte; without it QByteArray
        // would stop there and store an empty value. The 8 covers the three control bytes and the
        // five letters.
        ASSERT_TRUE(SettingsSetBlob(DB(), u"Blob"_s, u, c, QByteArray("\0\1\2bytes", 8)));
        ASSERT_TRUE(SettingsSetStringBlob(DB(), u"EmailToHistory"_s, u, c, u"שלום\nline"_s));

        EXPECT_EQ(SettingsGetString(DB(), u"EmailFrom"_s, u, c, {}), u"Zoë <z@x.example> 'q'"_s);
        EXPECT_EQ(SettingsGetInteger(DB(), u"SelectedSets"_s, u, c, 0), -123456);
        // The default is the opposite of the stored value, so a read that missed the row would
        // return true and fail here. The other reads likewise use defaults that differ from what
        // was stored.
        EXPECT_FALSE(SettingsGetBoolean(DB(), u"DefaultProportionalSizing"_s, u, c, true));
        // Dates keep whole days.
        EXPECT_DOUBLE_EQ(SettingsGetDate(DB(), u"LastVersionDate"_s, u, c, 0), 45000.0);
        std::optional<QByteArray> blob;
        ASSERT_TRUE(SettingsGetBlob(DB(), u"Blob"_s, u, c, blob));
        ASSERT_TRUE(blob.has_value());
        EXPECT_EQ(*blob, QByteArray("\0\1\2bytes", 8));
        EXPECT_EQ(SettingsGetStringBlob(DB(), u"EmailToHistory"_s, u, c, {}), u"שלום\nline"_s);
    }
    // The four scopes are four rows of each key.
    EXPECT_EQ(
        SettingsGetString(DB(), u"EmailFrom"_s, User, EmptyGuoid, {}), u"Zoë <z@x.example> 'q'"_s);
    std::vector<TSettingListEntry> all;
    SettingsFillList(DB(), all);
    // Six keys in four scopes give 6 * 4 = 24 rows. A smaller count would mean that scopes share
    // rows, a larger one that the table did not start empty.
    EXPECT_EQ(all.size(), 24u);
}

// Covers two ways to have no value: no row at all, and a row whose value column is NULL. The
// getters with a default treat both alike; the blob getter tells them apart by its return value.
TEST_F(SettingsRowsTest, MissingRowsAndNullValuesGiveTheDefault)
{
    EXPECT_EQ(SettingsGetString(DB(), u"Never"_s, User, EmptyGuoid, u"def"_s), u"def"_s);
    EXPECT_EQ(SettingsGetInteger(DB(), u"Never"_s, User, EmptyGuoid, 7), 7);
    EXPECT_TRUE(SettingsGetBoolean(DB(), u"Never"_s, User, EmptyGuoid, true));
    EXPECT_DOUBLE_EQ(SettingsGetDate(DB(), u"Never"_s, User, EmptyGuoid, 3.0), 3.0);
    // Filled beforehand so the test proves that a miss resets the output instead of leaving the
    // old content.
    std::optional<QByteArray> blob = QByteArray("x");
    EXPECT_FALSE(SettingsGetBlob(DB(), u"Never"_s, User, EmptyGuoid, blob));
    EXPECT_FALSE(blob.has_value());
    // Starts at a value that is neither a real first version nor the -1 that reports a missing
    // row, so the check shows that it was written.
    int version = 5;
    EXPECT_EQ(SettingsGetID(DB(), u"Never"_s, User, EmptyGuoid, version), EmptyGuoid);
    EXPECT_EQ(version, -1);

    ASSERT_TRUE(SettingsSetString(DB(), u"S"_s, User, EmptyGuoid, u"v"_s));
    ASSERT_TRUE(SettingsSetStringBlob(DB(), u"B"_s, User, EmptyGuoid, u"v"_s));
    // Has no WHERE clause, so it clears the string row and the blob row in one go. Both rows
    // remain, which is what separates this part from the one above.
    Exec(u"UPDATE SETTINGS_ SET VALUESTRING_ = NULL, VALUEBLOB_ = NULL"_s);
    EXPECT_EQ(SettingsGetString(DB(), u"S"_s, User, EmptyGuoid, u"def"_s), u"def"_s);
    EXPECT_EQ(SettingsGetStringBlob(DB(), u"B"_s, User, EmptyGuoid, u"def"_s), u"def"_s);
    // True means the row exists, even though the optional stays empty. Callers must test both
    // before using the blob.
    ASSERT_TRUE(SettingsGetBlob(DB(), u"B"_s, User, EmptyGuoid, blob));
    EXPECT_FALSE(blob.has_value()); // a row with a NULL blob
}

// A read with the wrong getter must throw, and the message must name the type found in the row,
// not the type that was asked for.
TEST_F(SettingsRowsTest, WrongTypeNamesTheStoredType)
{
    ASSERT_TRUE(SettingsSetString(DB(), u"Key"_s, EmptyGuoid, EmptyGuoid, u"text"_s));
    // Overwrites a string row with an integer under the same name and scope. The write is accepted
    // and changes the row's type, and the last case in the table below relies on this.
    ASSERT_TRUE(SettingsSetInteger(DB(), u"Key"_s, EmptyGuoid, EmptyGuoid, 4));
    EXPECT_EQ(SettingsGetInteger(DB(), u"Key"_s, EmptyGuoid, EmptyGuoid, 0), 4);
    try {
        (void)SettingsGetString(DB(), u"Key"_s, EmptyGuoid, EmptyGuoid, {});
        FAIL() << "no exception";
    } catch (const EDBInterfaceWrongSettingType& e) {
        // The getter asked for a string, yet the text says Integer, because the row now holds one.
        EXPECT_EQ(e.Message(), u"Setting type Integer is wrong"_s);
    }
    // Pairs a read with the type name that its exception message must contain.
    struct Case
    {
        const char* stored;
        std::function<void()> read;
    };
    ASSERT_TRUE(SettingsSetDate(DB(), u"D"_s, EmptyGuoid, EmptyGuoid, 1.0));
    ASSERT_TRUE(SettingsSetBlob(DB(), u"B"_s, EmptyGuoid, EmptyGuoid, "x"));
    ASSERT_TRUE(SettingsSetString(DB(), u"S"_s, EmptyGuoid, EmptyGuoid, u"x"_s));
    // Declared before the table because a lambda captures it by reference; it must outlive the
    // calls in the loop.
    std::optional<QByteArray> blob;
    const Case cases[] = {
        { "Date", [&] { (void)SettingsGetInteger(DB(), u"D"_s, EmptyGuoid, EmptyGuoid, 0); } },
        { "Blob", [&] { (void)SettingsGetDate(DB(), u"B"_s, EmptyGuoid, EmptyGuoid, 0); } },
        { "String", [&] { (void)SettingsGetBlob(DB(), u"S"_s, EmptyGuoid, EmptyGuoid, blob); } },
        { "String",
            [&] { (void)SettingsGetStringBlob(DB(), u"S"_s, EmptyGuoid, EmptyGuoid, {}); } },
        { "Integer", [&] { (void)SettingsGetBoolean(DB(), u"Key"_s, EmptyGuoid, EmptyGuoid, 0); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Wrapped in a QByteArray to compare the text; comparing the bare pointers would not
        // compare the characters.
        if (QByteArray(c.stored) == "Integer") {
            EXPECT_NO_THROW(c.read()); // the Boolean read is an integer read
            continue;
        }
        try {
            c.read();
            // Records the failure without leaving the test, so the remaining cases still run.
            // FAIL() would return at the first one.
            ADD_FAILURE() << "no exception";
        } catch (const EDBInterfaceWrongSettingType& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.stored))) << e.what();
        }
    }
}

// The version starts at 0 on the first write and grows by one with each later write, while the row
// keeps its id.
TEST_F(SettingsRowsTest, VersionCountsEveryWriteAndAnyTypeTextReadsAsString)
{
    int version = 0;
    ASSERT_TRUE(SettingsSetInteger(DB(), u"V"_s, User, EmptyGuoid, 1));
    const TGuoidString id = SettingsGetID(DB(), u"V"_s, User, EmptyGuoid, version);
    EXPECT_EQ(version, 0);
    ASSERT_TRUE(SettingsSetInteger(DB(), u"V"_s, User, EmptyGuoid, 2));
    // Writes the same value again on purpose: an unchanged value still counts. The versions run 0,
    // 1, 2 over the three writes.
    ASSERT_TRUE(SettingsSetInteger(DB(), u"V"_s, User, EmptyGuoid, 2));
    EXPECT_EQ(SettingsGetID(DB(), u"V"_s, User, EmptyGuoid, version), id);
    EXPECT_EQ(version, 2);

    // Type names are matched without regard to case, and an unknown name falls back to the string
    // type rather than failing.
    EXPECT_EQ(StrToSettingsType(u"bLoB"_s), stBlob);
    EXPECT_EQ(StrToSettingsType(u"Other"_s), stString);
}

// Both names have 26 characters and share the first 25, so both are cut to
// "ShowTips_v3_SomethingL" and address one row. The second write therefore replaces the first, and
// reading by the first name gives "b".
TEST_F(SettingsRowsTest, NamesAreKeptByTheirFirst22Characters)
{
    const QString a = u"ShowTips_v3_SomethingLongA"_s;
    const QString b = u"ShowTips_v3_SomethingLongB"_s;
    ASSERT_TRUE(SettingsSetString(DB(), a, EmptyGuoid, EmptyGuoid, u"a"_s));
    ASSERT_TRUE(SettingsSetString(DB(), b, EmptyGuoid, EmptyGuoid, u"b"_s));
    EXPECT_EQ(SettingsGetString(DB(), a, EmptyGuoid, EmptyGuoid, {}), u"b"_s);
    // Shorter names are filled up with '=' to 22 characters: 5 letters and 17 signs here.
    EXPECT_EQ(SettingNameKey(u"Short"_s).ToString(), u"Short================="_s);
}

// Settings tied to a computer stay out of the replication log, with or without a user. Program and
// user settings add one entry per write, also when the row is new.
TEST_F(SettingsRowsTest, OnlyRowsWithoutComputerAreLoggedEvenWhenNew)
{
    const TGuoidString target = TGuoidFactory::NewGuoidString();
    ASSERT_TRUE(DB().RepSynctargetsAdd(target, u"other"_s, false));
    // Taken after the sync target is added, so anything that step logs is already in the baseline.
    const int before = LogEntries();
    ASSERT_TRUE(SettingsSetString(DB(), u"Computer"_s, EmptyGuoid, Computer, u"x"_s));
    ASSERT_TRUE(SettingsSetString(DB(), u"Computer"_s, User, Computer, u"x"_s));
    EXPECT_EQ(LogEntries(), before);
    ASSERT_TRUE(SettingsSetString(DB(), u"Program"_s, EmptyGuoid, EmptyGuoid, u"x"_s));
    EXPECT_EQ(LogEntries(), before + 1);
    ASSERT_TRUE(SettingsSetString(DB(), u"UserKey"_s, User, EmptyGuoid, u"x"_s));
    EXPECT_EQ(LogEntries(), before + 2);
}

// A setter reports failure by returning false, and its log entry must vanish together with the
// row. Otherwise the log would announce a change that was never stored.
TEST_F(SettingsRowsTest, FailedWriteReturnsFalseAndLeavesNothing)
{
    const TGuoidString target = TGuoidFactory::NewGuoidString();
    ASSERT_TRUE(DB().RepSynctargetsAdd(target, u"other"_s, false));
    const int before = LogEntries();
    // A string longer than the column: the statement fails after the log entry was written.
    const QString huge(100000, u'x');
    EXPECT_FALSE(SettingsSetString(DB(), u"TooLong"_s, EmptyGuoid, EmptyGuoid, huge));
    EXPECT_EQ(LogEntries(), before);
    // An empty id means that no row was found.
    EXPECT_EQ(SettingsGetID(DB(), u"TooLong"_s, EmptyGuoid, EmptyGuoid), EmptyGuoid);
    // A malformed id never reaches the database.
    TGuoidString bad = TGuoidString::FromRaw("' OR ''='AAAAAAAAAAAAA");
    EXPECT_FALSE(SettingsSetString(DB(), u"X"_s, bad, EmptyGuoid, u"x"_s));
    // Reads differ from writes here: a malformed id makes the getter throw instead of returning
    // the default, so it cannot be mistaken for a missing setting.
    EXPECT_ANY_THROW((void)SettingsGetString(DB(), u"X"_s, bad, EmptyGuoid, {}));
}

TEST_F(SettingsRowsTest, WholeRowsByIdAndUpdateOrInsert)
{
    ASSERT_TRUE(SettingsSetBlob(DB(), u"CTranslations_nl"_s, User, Computer, "abc"));
    const TGuoidString id = SettingsGetID(DB(), u"CTranslations_nl"_s, User, Computer);
    std::unique_ptr<TSettingInfo> info;
    ASSERT_TRUE(SettingGetByID(DB(), id, info));
    EXPECT_EQ(info->ID(), id);
    // The record carries the name in its stored form: 16 characters plus six '=' signs.
    EXPECT_EQ(info->SettingName(), QByteArray("CTranslations_nl======"));
    EXPECT_TRUE(info->IsCustomTranslation());
    EXPECT_EQ(info->UserID(), User);
    EXPECT_EQ(info->ComputerID(), Computer);
    EXPECT_EQ(info->SettingsType(), stBlob);
    EXPECT_EQ(info->StreamValue(), QByteArray("abc"));
    EXPECT_EQ(info->Version(), 0);
    EXPECT_EQ(info->GetTableName(), u"SETTINGS_"_s);

    // The record written to another scope as a whole.
    TSettingInfo copy;
    copy.Assign(*info);
    // Without the computer id the record addresses the user scope, so the blob is looked up there
    // afterwards.
    copy.SetComputerID(EmptyGuoid);
    copy.StreamValue() = "xyz";
    ASSERT_TRUE(SettingsUpdateOrInsert(DB(), copy));
    std::optional<QByteArray> blob;
    ASSERT_TRUE(SettingsGetBlob(DB(), u"CTranslations_nl"_s, User, EmptyGuoid, blob));
    EXPECT_EQ(blob.value_or(QByteArray()), QByteArray("xyz"));
    EXPECT_EQ(info->StreamValue(), QByteArray("abc")); // the source keeps its own value

    // An unknown id returns false and also clears the pointer, which still held the earlier
    // record. Callers must not keep using that record after a failed lookup.
    EXPECT_FALSE(SettingGetByID(DB(), TGuoidFactory::NewGuoidString(), info));
    EXPECT_EQ(info, nullptr);
}

// Deletes step by step and checks after each step both what went and what had to stay. The default
// "-" marks a missing row, as no stored value equals it.
TEST_F(SettingsRowsTest, DeletesByUserComputerAndName)
{
    const TGuoidString other = TGuoidFactory::NewGuoidString();
    ASSERT_TRUE(SettingsSetString(DB(), u"A"_s, EmptyGuoid, EmptyGuoid, u"program"_s));
    ASSERT_TRUE(SettingsSetString(DB(), u"A"_s, EmptyGuoid, Computer, u"computer"_s));
    ASSERT_TRUE(SettingsSetString(DB(), u"A"_s, User, EmptyGuoid, u"user"_s));
    ASSERT_TRUE(SettingsSetString(DB(), u"A"_s, User, Computer, u"both"_s));
    ASSERT_TRUE(SettingsSetString(DB(), u"B"_s, other, EmptyGuoid, u"other"_s));

    // The empty id is matched as a value and is no wildcard: the program row and the computer row
    // go, while rows of real users stay.
    SettingsDelete_UsersID(DB(), EmptyGuoid, true); // every row of no user
    EXPECT_EQ(SettingsGetString(DB(), u"A"_s, EmptyGuoid, EmptyGuoid, u"-"_s), u"-"_s);
    EXPECT_EQ(SettingsGetString(DB(), u"A"_s, EmptyGuoid, Computer, u"-"_s), u"-"_s);
    EXPECT_EQ(SettingsGetString(DB(), u"A"_s, User, EmptyGuoid, u"-"_s), u"user"_s);

    // Removes the row with both user and computer, and must leave the same user's row without a
    // computer.
    SettingsDelete_ComputerID(DB(), Computer, true);
    EXPECT_EQ(SettingsGetString(DB(), u"A"_s, User, Computer, u"-"_s), u"-"_s);
    EXPECT_EQ(SettingsGetString(DB(), u"A"_s, User, EmptyGuoid, u"-"_s), u"user"_s);

    SettingsDelete_UsersID(DB(), User, true);
    EXPECT_EQ(SettingsGetString(DB(), u"A"_s, User, EmptyGuoid, u"-"_s), u"-"_s);
    EXPECT_EQ(SettingsGetString(DB(), u"B"_s, other, EmptyGuoid, u"-"_s), u"other"_s);

    // Deletes by name without being given a user, so the row of the other user goes too.
    SettingsDelete_SettingName(DB(), u"B"_s, true);
    EXPECT_EQ(SettingsGetString(DB(), u"B"_s, other, EmptyGuoid, u"-"_s), u"-"_s);
}

// Follows two copies of one table through competing writes. The version kept in each copy tells
// which stored state it was read from or last written as.
TEST_F(SettingsRowsTest, KeyValueTablesMergeWhatOthersStoredMeanwhile)
{
    TFastKeyValuesSS mine;
    EXPECT_FALSE(SettingsGetFastKeyValues(DB(), u"CTranslations_nl"_s, User, EmptyGuoid, mine));
    // -1 marks a table that has no stored row yet; the first write then gives version 0.
    EXPECT_EQ(mine.Version(), -1);
    mine.SetValues(u"a"_s, u"1"_s);
    ASSERT_TRUE(SettingsSetFastKeyValues(DB(), u"CTranslations_nl"_s, User, EmptyGuoid, mine));
    EXPECT_EQ(mine.Version(), 0);

    // Another program reads the table and adds a pair.
    TFastKeyValuesSS theirs;
    ASSERT_TRUE(SettingsGetFastKeyValues(DB(), u"CTranslations_nl"_s, User, EmptyGuoid, theirs));
    EXPECT_EQ(theirs.GetValues(u"a"_s), u"1"_s);
    theirs.SetValues(u"b"_s, u"2"_s);
    ASSERT_TRUE(SettingsSetFastKeyValues(DB(), u"CTranslations_nl"_s, User, EmptyGuoid, theirs));
    EXPECT_EQ(theirs.Version(), 1);

    // Ours is older now: the stored pairs are merged in before it is written.
    mine.SetValues(u"c"_s, u"3"_s);
    // Here the copy has a and c at version 0, while the row has a and b at version 1. The write
    // stores a, b and c as version 2, and the copy itself gains b, so it matches the row again.
    ASSERT_TRUE(SettingsSetFastKeyValues(DB(), u"CTranslations_nl"_s, User, EmptyGuoid, mine));
    EXPECT_EQ(mine.Version(), 2);
    EXPECT_EQ(mine.GetValues(u"b"_s), u"2"_s);
    TFastKeyValuesSS stored;
    ASSERT_TRUE(SettingsGetFastKeyValues(DB(), u"CTranslations_nl"_s, User, EmptyGuoid, stored));
    EXPECT_EQ(stored.Count(), 3);
    EXPECT_EQ(stored.GetValues(u"c"_s), u"3"_s);
    EXPECT_EQ(stored.Version(), 2);

    // A missing row clears the table.
    EXPECT_FALSE(SettingsGetFastKeyValues(DB(), u"Other"_s, User, EmptyGuoid, stored));
    EXPECT_EQ(stored.Count(), 0);
    EXPECT_EQ(stored.Version(), -1);
}

// A new setting name has to be added to this list by hand to be covered. Two long names may share
// a start as long as they part in time: "LargeNetworkDisableSav" and "LargeNetworkEmptyPhoto"
// already differ at the 13th character.
TEST(SettingsKeys, NoTwoKeysOfTheProgramShareTheirFirst22Characters)
{
    // Every key the program stores settings under (program, administrator, user and computer
    // scope). Keys that differ only after their 22nd character would share one row.
    const char* const keys[] = {
        "BorderColor",
        "BorderColor32",
        "BorderOnOff",
        "BorderRound",
        "BorderStyle",
        "BorderWidth",
        "ClockType",
        "ColorHistory",
        "DefaultProportionalSizing",
        "EmailFrom",
        "EmailTo",
        "EmailToHistory",
        "ExpertMode",
        "ExportRibbonInfo",
        "FacebookAccessTokens",
        "GroupFrom",
        "GroupNameCreator",
        "HideCategories",
        "ItemListBorders",
        "ItemListColors",
        "Language",
        "LargeNetworkDisableSaveSymbolsets",
        "LargeNetworkEmptyPhotoDir",
        "LastVersion",
        "LastVersionDate",
        "LastVersionNeverCheck",
        "NewUserSettings",
        "NimbaraAccessKey",
        "OXWCreator",
        "OXWEmail",
        "OnlineVersion",
        "OnlineVersionDate",
        "PBS_ClockTime",
        "PBS_PlayPause",
        "PBS_PlayStart",
        "PBS_TimerEnd",
        "PBS_TimerStart",
        "PBUS_Filename_1",
        "PBUS_Filename_2",
        "PBUS_Filename_3",
        "PBUS_Filename_4",
        "PBUS_Filename_5",
        "PCCBackground",
        "PCCDigitalBackground",
        "PCCDigitalNumbers",
        "PCCFace",
        "PCCHourHand",
        "PCCHourTicks",
        "PCCMinuteHand",
        "PCCMinuteTicks",
        "PCCNumbers",
        "PrintSemioNameFont",
        "PrintSemioTextFont",
        "PrintTitleFont",
        "ProxyConnectionInfoString",
        "RewardCardImage",
        "RewardCardSettings",
        "SMTPAccountname",
        "SMTPAccountpassword",
        "SMTPPort",
        "SMTPServer",
        "SMTPUseDefault",
        "SearchLanguages",
        "SelectedCategorySets",
        "SelectedSets",
        "SemioBoardMidiOutName",
        "SemioBoardVoiceName",
        "SemioCreatorApplicationInsertInfo",
        "SemioCreatorDefaults",
        "SemioDirCustom",
        "SemioGood",
        "SemioGoodColor",
        "SemioInsertMode",
        "SemioListDoubleClickTarget",
        "SemioPageDefaults",
        "SemioSheetApplicationInsertInfo",
        "SemioWrong",
        "SemioWrongColor",
        "ShowSemiosheetWizard",
        "ShowSheetPreview",
        "ShowTips_v1",
        "ShowTips_v2",
        "ShowTips_v3",
        "ShowTips_v4",
        "SymbolLanguages",
        "TCCMinuteTicks",
        "TTCBackground",
        "TTCDigitalBackground",
        "TTCDigitalNumbers",
        "TTCFace",
        "TTCFacePast",
        "TTCFiveMinutesTicks",
        "TTCNumbers",
        "TextbarSemioInfo",
        "TimeTimerType",
        "Units",
        "UseCustomSemioDir",
        "WindowsLoginUserType",
        "WordApplicationInsertInfo",
        "LastLoggedInUserID",
        "SemioPackageFile",
        "SemioPackageUser",
        "SemioPackageNetwork",
    };
    QSet<QByteArray> seen;
    for (const char* key : keys) {
        // Compares the stored form instead of the name, since two different names can give the
        // same key. A name listed twice fails here as well.
        const QByteArray stored = SettingNameKey(QString::fromLatin1(key)).ToByteArray();
        EXPECT_FALSE(seen.contains(stored)) << key;
        seen.insert(stored);
    }
}
