// Synchronising two real databases: the options text, the record rules, the list of sync
// targets, the checks before a run, the manual comparison and the replication-log run, and a
// run broken off by a lost connection that the next run finishes.

#include "source/db/UDB_Synchronize.h"

#include "platform/base/UException.h"
#include "platform/db/FbDatabase.h"
#include "platform/db/FbError.h"
#include "source/db/UDB_Settings.h"
#include "source/db/UDatabase.h"
#include "source/foundation/UFastKeysSS.h"

#include "source/foundation/UGuoidFactory.h"
#include "tests/db/DBTestSupport.h"
#include "tests/db/SyncTestSupport.h"

#include <QBuffer>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using dbtest::TTempDatabase;
using namespace synctest;
using namespace Qt::StringLiterals;

// ---- options text ---------------------------------------------------------------------------

TEST(SyncOptions, TextFormRoundTripsAndKeepsThePasswordOutOfClearText)
{
    TSyncOptions options;
    options.FFromDestinationToSource = false;
    options.FOverwriteLayoutTemplateInfo = opOldest;
    options.FOverwriteSemioSheetInfo = opDestination;
    options.FLastTime = 46000.123456789012;
    options.FAdminPassword = QStringLiteral("geheim-שלום");
    options.FAutoSyncWaitMinutes = 15;
    options.FOverwriteCustomSemioInfo = opSource;

    const QString text = SyncOptionsToString(options);
    const QStringList fields = text.split(QChar(8));
    ASSERT_EQ(fields.size(), 8);
    EXPECT_EQ(fields[0], QStringLiteral("0"));
    EXPECT_EQ(fields[1], QStringLiteral("-1"));
    EXPECT_EQ(fields[2], QStringLiteral("Oldest"));
    EXPECT_EQ(fields[3], QStringLiteral("Destination"));
    EXPECT_EQ(fields[4], QStringLiteral("46000.123456789"));
    EXPECT_FALSE(text.contains(QStringLiteral("geheim")));
    EXPECT_EQ(fields[7], QStringLiteral("Source"));

    const TSyncOptions back = SyncOptionsFromString(text);
    EXPECT_FALSE(back.FFromDestinationToSource);
    EXPECT_TRUE(back.FFromSourceToDestination);
    EXPECT_EQ(back.FOverwriteLayoutTemplateInfo, opOldest);
    EXPECT_EQ(back.FOverwriteSemioSheetInfo, opDestination);
    EXPECT_DOUBLE_EQ(back.FLastTime, 46000.123456789);
    EXPECT_EQ(back.FAdminPassword, options.FAdminPassword);
    EXPECT_EQ(back.FAutoSyncWaitMinutes, 15);
    EXPECT_EQ(back.FOverwriteCustomSemioInfo, opSource);
}

TEST(SyncOptions, ShortAndUnreadableTextsKeepTheDefaults)
{
    struct TCase
    {
        const char* text;
        bool toSource;
        bool toDest;
        TOverwriteOption templates;
        TOverwriteOption sheets;
        double lastTime;
        int minutes;
    };
    const TCase cases[] = {
        { "0\b0\bnewest\bOLDEST", false, false, opNewest, opOldest, 0, 0 },
        { "-1\bx\bnothing\bSource\b12.5", true, true, opAsk, opSource, 12.5, 0 },
        { "0\b-1\bAsk\bAsk\bnot a date\b\bten", false, true, opAsk, opAsk, 0, 0 },
        { "", true, true, opAsk, opAsk, 0, 0 },
        { "0\b0\bOldest", true, true, opAsk, opAsk, 0, 0 }, // three fields are not read
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TSyncOptions o = SyncOptionsFromString(QString::fromLatin1(c.text));
        EXPECT_EQ(o.FFromDestinationToSource, c.toSource);
        EXPECT_EQ(o.FFromSourceToDestination, c.toDest);
        EXPECT_EQ(o.FOverwriteLayoutTemplateInfo, c.templates);
        EXPECT_EQ(o.FOverwriteSemioSheetInfo, c.sheets);
        EXPECT_DOUBLE_EQ(o.FLastTime, c.lastTime);
        EXPECT_EQ(o.FAutoSyncWaitMinutes, c.minutes);
        EXPECT_TRUE(o.FAdminPassword.isEmpty());
        EXPECT_EQ(o.FOverwriteCustomSemioInfo, opAsk);
    }
}

// ---- record rules -----------------------------------------------------------------------------

TEST(SyncRecordRules, UsersDifferingOnlyInPasswordAreTheSameWhenPasswordsDoNotCount)
{
    TOXUserInfo a(QStringLiteral("AB"), QStringLiteral("Anna"), QStringLiteral("hash1"), 0, 0,
        DefaultUserRights);
    TOXUserInfo b(QStringLiteral("AB"), QStringLiteral("Anna"), QStringLiteral("hash2"), 0, 0,
        DefaultUserRights);
    EXPECT_TRUE(SameUser(a, b, false));
    EXPECT_FALSE(SameUser(a, b, true));
    CopyUser(a, b, false);
    EXPECT_EQ(b.Password(), QStringLiteral("hash2"));
    CopyUser(a, b, true);
    EXPECT_EQ(b.Password(), QStringLiteral("hash1"));
}

QByteArray TranslationBlob(const QString& text)
{
    TFastKeyValuesSS table;
    table.LoadFromString(text);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    table.SaveToStream(buffer);
    return bytes;
}

TEST(SyncRecordRules, CustomTranslationsAreMergedNotReplaced)
{
    TSettingInfo a;
    a.SetSettingName("CTranslations_nl");
    a.SetSettingsType(stBlob);
    a.SetStreamValue(TranslationBlob(QStringLiteral("dog=hond\ncat=poes")));
    TSettingInfo b;
    b.SetSettingName("CTranslations_nl");
    b.SetSettingsType(stBlob);
    b.SetStreamValue(TranslationBlob(QStringLiteral("cat=kat\nbird=vogel")));
    ASSERT_TRUE(a.IsCustomTranslation());
    EXPECT_FALSE(SameSetting(a, b));

    CopySetting(a, b);
    TFastKeyValuesSS merged;
    QBuffer buffer(&b.StreamValue());
    buffer.open(QIODevice::ReadOnly);
    merged.LoadFromStream(buffer);
    QStringList lines;
    merged.SaveToStrings(lines);
    lines.sort();
    EXPECT_EQ(lines,
        QStringList({ QStringLiteral("bird=vogel"), QStringLiteral("cat=poes"),
            QStringLiteral("dog=hond") }));
}

TEST(SyncRecordRules, StoredRecordsCompareContentButNotDerivedPictures)
{
    TSyncRecord a(skSemioPage);
    a.SetValue(QStringLiteral("TITLE_"), QStringLiteral("Page"));
    a.SetValue(QStringLiteral("PAGEMEM_"), QByteArray("objects"));
    a.SetValue(QStringLiteral("PRINTPNG_"), QByteArray("png one"));
    TSyncRecord b(skSemioPage);
    b.SetValue(QStringLiteral("TITLE_"), QStringLiteral("Page"));
    b.SetValue(QStringLiteral("PAGEMEM_"), QByteArray("objects"));
    b.SetValue(QStringLiteral("PRINTPNG_"), QByteArray("png two"));
    EXPECT_TRUE(SameStoredRecord(a, b));
    b.SetUSERID(TGuoidFactory::NewGuoidString());
    EXPECT_FALSE(SameStoredRecord(a, b)); // another owner
    b.SetUSERID(EmptyGuoid);
    b.SetValue(QStringLiteral("PAGEMEM_"), QByteArray("other objects"));
    EXPECT_FALSE(SameStoredRecord(a, b));

    b.SetVersion(7);
    a.SetID(TGuoidFactory::NewGuoidString());
    a.SetModifyDate(45000);
    CopyStoredRecord(a, b);
    EXPECT_TRUE(SameStoredRecord(a, b));
    EXPECT_EQ(b.ID(), a.ID());
    EXPECT_EQ(b.ModifyDate(), 45000);
    EXPECT_EQ(b.Version(), 7); // the destination keeps its version
}

TEST(SyncRecordRules, DefaultDeciderLetsTheNewestWinAndKeepsTheDestinationOnEqualDates)
{
    TDB_Synchronize decider(TOXConnectionInfo {});
    TSyncRecord older(skSemioSheet), newer(skSemioSheet);
    older.SetModifyDate(45000);
    newer.SetModifyDate(45001);
    EXPECT_EQ(decider.CompareSemioSheets(newer, older), sdTakeSource);
    EXPECT_EQ(decider.CompareSemioSheets(older, newer), sdKeepDestination);
    EXPECT_EQ(decider.CompareLayoutTemplates(older, older), sdKeepDestination);
    TSettingInfo translation;
    translation.SetSettingName("CTranslations_de");
    TSettingInfo other;
    other.SetModifyDate(50000);
    EXPECT_EQ(decider.CompareSettings(translation, other), sdTakeSource);
    EXPECT_EQ(decider.GetOverwriteSemioSheetInfo(), opNewest);
}

// ---- two databases ------------------------------------------------------------------------------

class SyncTest : public ::testing::Test
{
protected:
    SyncTest()
    {
        FSourceFile.DB().VersionUpdateDatabaseID(
            TGuoidFactory::NewGuoidString(), QStringLiteral("source db"));
        FDestFile.DB().VersionUpdateDatabaseID(
            TGuoidFactory::NewGuoidString(), QStringLiteral("destination db"));
        FSource = std::make_unique<TDB_Synchronize>(FSourceFile.ConnectionInfo());
    }

    TDB_Synchronize& Source() { return *FSource; }
    TDB_Interface& Dest() { return FDestFile.DB(); }

    TTempDatabase FSourceFile;
    TTempDatabase FDestFile;
    std::unique_ptr<TDB_Synchronize> FSource;
};

TEST_F(SyncTest, TargetListKeepsAnEntryRemovedAndAddedAgainAndNeverTurnsAutomaticIntoManual)
{
    TOXConnectionInfo a;
    a.Clear();
    a.ID = TGuoidFactory::NewGuoidString();
    a.ConnectionName = QStringLiteral("school");
    TOXConnectionInfo b = a;
    b.ID = TGuoidFactory::NewGuoidString();
    b.ConnectionName = QStringLiteral("home");
    TSyncOptions options;
    options.FAdminPassword = QStringLiteral("pw");

    TOXConnectionInfos manual;
    manual.Add(a, options);
    manual.Add(b, options);
    EXPECT_TRUE(manual.Save(Source(), true).isEmpty());
    manual.Delete(0);
    manual.Add(a, options); // back before saving: must not be deleted
    EXPECT_TRUE(manual.Save(Source(), true).isEmpty());

    TOXConnectionInfos loaded;
    loaded.Load(Source(), true);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_FALSE(loaded.GetChanges(0));
    TSyncOptions back;
    loaded.GetSyncOptions(loaded.IndexOf(a), back);
    EXPECT_EQ(back.FAdminPassword, QStringLiteral("pw"));
    TOXConnectionInfo untouched;
    loaded.GetOXConnectionInfo(5, untouched); // out of range: left alone
    EXPECT_TRUE(untouched.ConnectionName.isEmpty());

    // An automatic target offered in a manual list is refused and stays changed.
    TOXConnectionInfo c = a;
    c.ID = TGuoidFactory::NewGuoidString();
    c.ConnectionName = QStringLiteral("office");
    TOXConnectionInfos automatic;
    automatic.Add(c, options);
    EXPECT_TRUE(automatic.Save(Source(), false).isEmpty());
    TOXConnectionInfos wrong;
    wrong.Add(c, options);
    const QStringList refused = wrong.Save(Source(), true);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains(QStringLiteral("office")));
    EXPECT_TRUE(wrong.GetChanges(0));
    EXPECT_EQ(Source().RepSynctargetsList(false).size(), 1);
}

TEST_F(SyncTest, RunsAreRefusedForTheSameDatabaseAndForAWrongAdministratorPassword)
{
    TTempDatabase copyFile;
    copyFile.DB().VersionUpdateDatabaseID(DatabaseID(Source()), QStringLiteral("copy"));
    EXPECT_THROW(Source().CheckSyncPossible(copyFile.DB(), QString()), EDBInterface);
    try {
        Source().ManualSynchronizeTo(copyFile.DB(), nullptr, nullptr, TSyncOptions());
        FAIL() << "a database was synchronised with itself";
    } catch (const EDBInterface& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral(
                "Unable to synchronize a database to itself, select another destination"));
    }

    std::unique_ptr<TOXUserInfo> root;
    ASSERT_TRUE(Dest().UsersGetById(RootGuoid, root));
    root->SetPlainPassword(QStringLiteral("right"));
    Dest().UsersUpdate(*root);
    if (!Dest().UsePasswordedLogin())
        GTEST_SKIP() << "the destination does not log in with passwords";
    EXPECT_THROW(Source().CheckSyncPossible(Dest(), QStringLiteral("wrong")), EDBInterface);
    EXPECT_NO_THROW(Source().CheckSyncPossible(Dest(), QStringLiteral("right")));
}

TEST_F(SyncTest, ManualRunAddsWhatEachSideLacksAndNeverDeletes)
{
    const TGuoidString onlySource = AddRecord(Source(), skSemioSheet, u"Morning"_s, "s1");
    const TGuoidString onlyDest = AddRecord(Dest(), skSemioSheet, u"Evening"_s, "d1");
    AddRecord(Dest(), skSemioSheet, QString(), "untitled"); // never synchronised
    AddRecord(Source(), skLayoutTemplate, u"Grid"_s, "{\"a\":1}");
    AddRecord(Source(), skCustomSemio, u"Ball"_s, "ball objects");
    AddRecord(Dest(), skSemioPage, u"Page"_s, "page objects");

    TSyncOptions oneWay;
    oneWay.FFromDestinationToSource = false;
    TRecordingFeedback feedback;
    ASSERT_TRUE(Source().ManualSynchronizeTo(Dest(), nullptr, &feedback, oneWay));
    EXPECT_TRUE(ReadRecord(Dest(), skSemioSheet, onlySource));
    EXPECT_FALSE(ReadRecord(Source(), skSemioSheet, onlyDest)); // direction off
    EXPECT_TRUE(feedback.Log.contains(
        QStringLiteral("start Synchronizing semiosheets from source to destination 1")));
    EXPECT_EQ(feedback.Log.last(), QStringLiteral("end"));
    EXPECT_EQ(Source().SyncFeedback(), nullptr);

    // The sheet deleted in the source comes back from the destination.
    DeleteRecord(Source(), skSemioSheet, onlySource);
    ASSERT_TRUE(Source().ManualSynchronizeTo(Dest(), nullptr, nullptr, TSyncOptions()));
    EXPECT_TRUE(ReadRecord(Source(), skSemioSheet, onlySource));
    EXPECT_TRUE(ReadRecord(Source(), skSemioSheet, onlyDest));
    EXPECT_EQ(CountRows(Source(), u"SEMIOSHEETS_"_s), 2); // not the untitled one
    EXPECT_EQ(CountRows(Dest(), u"SEMIOSHEETS_"_s), 3);
    EXPECT_EQ(CountRows(Source(), u"SEMIOPAGES_"_s), 1);
    EXPECT_EQ(CountRows(Dest(), u"CUSTOMSEMIOS_"_s), 1);
    EXPECT_EQ(CountRows(Dest(), u"LAYOUTTEMPLATES_"_s), CountRows(Source(), u"LAYOUTTEMPLATES_"_s));
}

TEST_F(SyncTest, ManualRunAsksAboutDifferingRecordsAndAppliesTheAnswer)
{
    const TGuoidString id = AddRecord(Source(), skSemioSheet, u"Week"_s, "monday");
    ASSERT_TRUE(Source().ManualSynchronizeTo(Dest(), nullptr, nullptr, TSyncOptions()));
    ChangeRecord(Source(), skSemioSheet, id, "tuesday", 46000);
    ChangeRecord(Dest(), skSemioSheet, id, "wednesday", 46001);

    // Keep the destination's: the source takes it.
    TRecordingComparer keep(sdKeepDestination);
    ASSERT_TRUE(Source().ManualSynchronizeTo(Dest(), &keep, nullptr, TSyncOptions()));
    EXPECT_EQ(keep.Asked, QStringList { QStringLiteral("sheet Week") });
    EXPECT_EQ(ReadRecord(Source(), skSemioSheet, id)->Value(u"SHEETINFO_"_s).toByteArray(),
        QByteArray("wednesday"));

    // Without a decider the newest wins.
    ChangeRecord(Source(), skSemioSheet, id, "thursday", 46005);
    ASSERT_TRUE(Source().ManualSynchronizeTo(Dest(), nullptr, nullptr, TSyncOptions()));
    EXPECT_EQ(ReadRecord(Dest(), skSemioSheet, id)->Value(u"SHEETINFO_"_s).toByteArray(),
        QByteArray("thursday"));
    EXPECT_EQ(Dump(Source()), Dump(Dest()));
}

TEST_F(SyncTest, ManualRunGivesTakenInitialsACounterInBothDatabases)
{
    TOXUserInfo a(u"AB"_s, u"Anna Bell"_s, QString(), 0, 0, DefaultUserRights);
    Source().UsersAdd(a);
    TOXUserInfo b(u"AB"_s, u"Adam Brown"_s, QString(), 0, 0, DefaultUserRights);
    Dest().UsersAdd(b);

    ASSERT_TRUE(Source().ManualSynchronizeTo(Dest(), nullptr, nullptr, TSyncOptions()));
    std::unique_ptr<TOXUserInfo> inDest, inSource;
    ASSERT_TRUE(Dest().UsersGetById(a.ID(), inDest));
    ASSERT_TRUE(Source().UsersGetById(a.ID(), inSource));
    EXPECT_EQ(inDest->Initials(), u"AB_1"_s);
    EXPECT_EQ(inSource->Initials(), u"AB_1"_s); // both databases agree
    std::unique_ptr<TOXUserInfo> adam;
    ASSERT_TRUE(Source().UsersGetById(b.ID(), adam));
    EXPECT_EQ(adam->Initials(), u"AB"_s);
    EXPECT_EQ(Dump(Source()), Dump(Dest()));
}

// ---- replication-log run ------------------------------------------------------------------------

class LogSyncTest : public SyncTest
{
protected:
    LogSyncTest() { MakeAutomaticPartners(Source(), Dest()); }

    bool Run(ISyncComparer* comparer = nullptr, ISyncFeedback* feedback = nullptr)
    {
        return Source().SynchronizeTo(Dest(), comparer, feedback, TSyncOptions());
    }
    int PendingRows(TDB_Interface& db) { return CountRows(db, u"REP_ACTIONS_"_s); }
};

TEST_F(LogSyncTest, ChangesOnBothSidesArriveBothWaysAndTheLogIsConsumed)
{
    TOXUserInfo owner(u"TK"_s, u"Tina Kraus"_s, QString(), 0, 0, DefaultUserRights);
    Source().UsersAdd(owner);
    const TGuoidString sheet = AddRecord(Source(), skSemioSheet, u"Shopping"_s, "milk", owner.ID());
    AddRecord(Source(), skLayoutTemplate, u"Two by two"_s, "{\"cols\":2}");
    AddRecord(Source(), skCustomSemio, u"Grandma"_s, "grandma objects", owner.ID());
    ASSERT_TRUE(SettingsSetString(Source(), u"Colour"_s, owner.ID(), EmptyGuoid, u"red"_s));
    AddRecord(Dest(), skSemioSheet, u"Zoo"_s, "lion");
    AddRecord(Dest(), skSemioPage, u"Letter"_s, "dear");
    const TGuoidString gone = AddRecord(Dest(), skLayoutTemplate, u"Gone"_s, "{}");

    TRecordingFeedback feedback;
    ASSERT_TRUE(Run(nullptr, &feedback));
    EXPECT_EQ(Dump(Source()), Dump(Dest()));
    EXPECT_EQ(PendingRows(Source()), 0);
    EXPECT_EQ(PendingRows(Dest()), 0);
    EXPECT_TRUE(feedback.Log.contains(u"start Synchronizing removed semiosheets 12"_s));
    EXPECT_TRUE(feedback.Log.contains(u"position 14"_s));

    // Second round: an update, a deletion and a setting on the other side.
    ChangeRecord(Dest(), skSemioSheet, sheet, "milk and bread");
    DeleteRecord(Source(), skLayoutTemplate, gone);
    ASSERT_TRUE(SettingsSetString(Dest(), u"Colour"_s, owner.ID(), EmptyGuoid, u"blue"_s));
    ASSERT_TRUE(Run());
    EXPECT_EQ(Dump(Source()), Dump(Dest()));
    EXPECT_EQ(ReadRecord(Source(), skSemioSheet, sheet)->Value(u"SHEETINFO_"_s).toByteArray(),
        QByteArray("milk and bread"));
    EXPECT_FALSE(ReadRecord(Dest(), skLayoutTemplate, gone));
    EXPECT_EQ(
        SettingsGetString(Source(), u"Colour"_s, owner.ID(), EmptyGuoid, QString()), u"blue"_s);
    EXPECT_EQ(PendingRows(Source()) + PendingRows(Dest()), 0);
}

TEST_F(LogSyncTest, RecordChangedOnBothSidesIsDecidedOnce)
{
    const TGuoidString id = AddRecord(Source(), skSemioSheet, u"Plan"_s, "v1");
    ASSERT_TRUE(Run());
    ChangeRecord(Source(), skSemioSheet, id, "source edit");
    ChangeRecord(Dest(), skSemioSheet, id, "destination edit");

    TRecordingComparer decider(sdKeepDestination);
    ASSERT_TRUE(Run(&decider));
    EXPECT_EQ(decider.Asked, QStringList { u"sheet Plan"_s });
    EXPECT_EQ(ReadRecord(Source(), skSemioSheet, id)->Value(u"SHEETINFO_"_s).toByteArray(),
        QByteArray("destination edit"));
    EXPECT_EQ(Dump(Source()), Dump(Dest()));
    EXPECT_EQ(decider.Rules[0], opAsk); // the options' rules were handed over
}

// The run writes in batches: what it wrote before a question is committed before the decider
// asks (another program sees it meanwhile), and stays when the run ends there.
TEST_F(LogSyncTest, WritesBeforeAQuestionAreCommittedAndKeptWhenTheRunBreaksOff)
{
    const TGuoidString plain = AddRecord(Source(), skSemioSheet, u"Plain"_s, "v1");
    const TGuoidString both = AddRecord(Source(), skSemioSheet, u"Both"_s, "v1");
    ASSERT_TRUE(Run());
    ChangeRecord(Source(), skSemioSheet, plain, "plain edit");
    // The log keeps the time to the millisecond: the second edit is logged later.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ChangeRecord(Source(), skSemioSheet, both, "source edit");
    ChangeRecord(Dest(), skSemioSheet, both, "destination edit");

    const auto other = FDestFile.Open();
    const auto contentIn = [](TDB_Interface& db, const TGuoidString& id) {
        const auto record = ReadRecord(db, skSemioSheet, id);
        return record ? record->Value(u"SHEETINFO_"_s).toByteArray() : QByteArray();
    };
    QByteArray seenMeanwhile;
    TRecordingComparer decider;
    decider.OnAsk = [&](const QString&) {
        seenMeanwhile = contentIn(*other, plain);
        throw Exception(u"The dialog was closed"_s);
    };
    EXPECT_THROW(Run(&decider), Exception);
    EXPECT_EQ(decider.Asked, QStringList { u"sheet Both"_s });
    EXPECT_EQ(seenMeanwhile, QByteArray("plain edit"));
    EXPECT_EQ(contentIn(*FDestFile.Open(), plain), QByteArray("plain edit"));
    EXPECT_EQ(contentIn(Dest(), both), QByteArray("destination edit"));
    // The log is consumed only by a whole run: the next one carries the rest.
    ASSERT_TRUE(Run());
    EXPECT_EQ(Dump(Source()), Dump(Dest()));
    EXPECT_EQ(PendingRows(Source()) + PendingRows(Dest()), 0);
}

TEST_F(LogSyncTest, InsertedThenUpdatedArrivesOnceAndCreatedThenDeletedNeverArrives)
{
    const TGuoidString kept = AddRecord(Source(), skCustomSemio, u"Cat"_s, "first");
    ChangeRecord(Source(), skCustomSemio, kept, "second");
    const TGuoidString shortLived = AddRecord(Source(), skSemioSheet, u"Draft"_s, "x");
    DeleteRecord(Source(), skSemioSheet, shortLived);

    ASSERT_TRUE(Run());
    const auto arrived = ReadRecord(Dest(), skCustomSemio, kept);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->Value(u"PAGEMEM_"_s).toByteArray(), QByteArray("second"));
    EXPECT_EQ(arrived->Version(), 0); // one insert, no update
    EXPECT_FALSE(ReadRecord(Dest(), skSemioSheet, shortLived));
}

TEST_F(LogSyncTest, InsertThatAlreadyArrivedStillCarriesItsLaterChange)
{
    const TGuoidString id = AddRecord(Source(), skSemioSheet, u"Early"_s, "first");
    // The sheet reached the partner before the log was consumed (as after a run that was
    // broken off); then it changed. The log holds insert and update, which count as an insert.
    ASSERT_TRUE(Source().ManualSynchronizeTo(Dest(), nullptr, nullptr, TSyncOptions()));
    ChangeRecord(Source(), skSemioSheet, id, "second");
    ASSERT_TRUE(Run());
    EXPECT_EQ(ReadRecord(Dest(), skSemioSheet, id)->Value(u"SHEETINFO_"_s).toByteArray(),
        QByteArray("second"));
    EXPECT_EQ(Dump(Source()), Dump(Dest()));
}

TEST_F(LogSyncTest, MissingOwnerIsCreatedWithoutPasswordAndTheSheetAdded)
{
    TOXUserInfo owner(u"MO"_s, u"Mo Owner"_s, QString(), 0, 0, DefaultUserRights);
    owner.SetPlainPassword(u"secret"_s);
    // The user is written while the source has no targets, so it is not in the log.
    Source().SetAlwaysReadSyncTargets(false);
    Source().UsersAdd(owner);
    Source().SetAlwaysReadSyncTargets(true);
    const TGuoidString sheet = AddRecord(Source(), skSemioSheet, u"Mine"_s, "mine", owner.ID());

    ASSERT_TRUE(Run());
    std::unique_ptr<TOXUserInfo> created;
    ASSERT_TRUE(Dest().UsersGetById(owner.ID(), created));
    EXPECT_TRUE(created->Password().isEmpty());
    EXPECT_TRUE(ReadRecord(Dest(), skSemioSheet, sheet));
}

// Two databases each got a new user with the same initials (and full name) since the last
// run: both users are kept, the one that arrives in the other database under initials and a
// name with a counter there and in its own database, and the rest of the run goes on.
TEST_F(LogSyncTest, NewUsersWithTakenInitialsOnBothSidesAreKeptAndTheRunGoesOn)
{
    TOXUserInfo anna(u"AB"_s, u"A. Bell"_s, QString(), 0, 0, DefaultUserRights);
    Source().UsersAdd(anna);
    const TGuoidString annas = AddRecord(Source(), skSemioSheet, u"Anna's"_s, "a", anna.ID());
    TOXUserInfo adam(u"AB"_s, u"A. Bell"_s, QString(), 0, 0, DefaultUserRights);
    Dest().UsersAdd(adam);
    const TGuoidString adams = AddRecord(Dest(), skSemioSheet, u"Adam's"_s, "b", adam.ID());

    ASSERT_NO_THROW(ASSERT_TRUE(Run()));
    EXPECT_EQ(Dump(Source()), Dump(Dest()));
    std::unique_ptr<TOXUserInfo> annaThere, adamHere;
    ASSERT_TRUE(Dest().UsersGetById(anna.ID(), annaThere));
    ASSERT_TRUE(Source().UsersGetById(adam.ID(), adamHere));
    EXPECT_NE(annaThere->Initials(), adamHere->Initials());
    EXPECT_EQ(
        QStringList({ annaThere->Initials(), adamHere->Initials() }).filter(u"AB_1"_s).size(), 1);
    EXPECT_TRUE(ReadRecord(Dest(), skSemioSheet, annas));
    EXPECT_TRUE(ReadRecord(Source(), skSemioSheet, adams));
    EXPECT_EQ(PendingRows(Source()) + PendingRows(Dest()), 0);
}

TEST_F(SyncTest, LogRunWithoutPartnersOrWithAnUnreachableDestinationReturnsFalse)
{
    // Neither database lists the other.
    EXPECT_FALSE(Source().SynchronizeTo(Dest(), nullptr, nullptr, TSyncOptions()));

    MakeAutomaticPartners(Source(), Dest());
    TOXConnectionInfo nowhere = FDestFile.ConnectionInfo();
    nowhere.DatabaseName += u".missing"_s;
    TDB_Interface unreachable(nowhere);
    EXPECT_FALSE(Source().SynchronizeTo(unreachable, nullptr, nullptr, TSyncOptions()));
    // The manual run reports the connection error instead.
    EXPECT_ANY_THROW(Source().ManualSynchronizeTo(unreachable, nullptr, nullptr, TSyncOptions()));
}

// Sheets, a template and their owner in the source, for a run that is broken off.
void AddWorkToCarry(TDB_Synchronize& source)
{
    TOXUserInfo owner(u"LC"_s, u"Lost Connection"_s, QString(), 0, 0, DefaultUserRights);
    source.UsersAdd(owner);
    for (int i = 0; i < 20; ++i)
        AddRecord(source, skSemioSheet, QStringLiteral("Sheet %1").arg(i), "content", owner.ID());
    AddRecord(source, skLayoutTemplate, u"Row"_s, "{\"rows\":1}");
}

// At position 4 users, settings, semios and templates are across and the sheets are next.
constexpr int BreakPosition = 4;

TEST_F(LogSyncTest, ConnectionBrokenBetweenWritesIsOpenedAgainAndTheRunCompletes)
{
    AddWorkToCarry(Source());
    auto killer = FDestFile.Open();
    TRecordingFeedback feedback;
    feedback.OnPosition = [&](int position) {
        if (position == BreakPosition)
            KillOtherAttachments(*killer);
    };
    ASSERT_TRUE(Source().SynchronizeTo(Dest(), nullptr, &feedback, TSyncOptions()));
    EXPECT_EQ(CountRows(Dest(), u"SEMIOSHEETS_"_s), 20);
    EXPECT_EQ(Dump(Source()), Dump(Dest()));
}

// ---- the loopback server --------------------------------------------------------------------

class ServerSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FServer = dbtest::FindServer();
        if (!FServer) {
            if (dbtest::ServerRequired())
                FAIL() << "the Firebird test server is not running";
            GTEST_SKIP() << "no Firebird test server; run scripts/test-services/firebird-start.sh";
        }
        FInfo.ConnectionName = u"server copy"_s;
        FInfo.ConnectionType = ctNetwork;
        FInfo.HostName = FServer->Host;
        FInfo.PortNumber = FServer->Port;
        FInfo.DatabaseName = FServer->DbFolder
            + QStringLiteral("/sync-%1.fdb")
                  .arg(TGuoidFactory::NewGuoidString()
                           .ToString()
                           .replace(u'/', u'_')
                           .replace(u'+', u'-'));
        FInfo.UserName = FServer->User;
        FInfo.PassWord = FServer->Password;
        FDest = std::make_unique<TDB_Interface>(FInfo);
        FDest->CreateDatabase();
        dbtest::RunCreateChain(*FDest);
        FDest->VersionUpdateDatabaseID(TGuoidFactory::NewGuoidString(), u"server db"_s);
        FSourceFile.DB().VersionUpdateDatabaseID(TGuoidFactory::NewGuoidString(), u"local"_s);
        FSource = std::make_unique<TDB_Synchronize>(FSourceFile.ConnectionInfo());
        MakeAutomaticPartners(*FSource, *FDest);
    }
    // Runs gfix on the test database; the login goes through the environment, not the
    // command line.
    bool Gfix(const QStringList& arguments)
    {
        QProcess gfix;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ISC_USER"_s, FServer->User);
        env.insert(u"ISC_PASSWORD"_s, FServer->Password);
        gfix.setProcessEnvironment(env);
        gfix.start(u"gfix"_s,
            arguments
                + QStringList { QStringLiteral("%1/%2:%3")
                                    .arg(FServer->Host)
                                    .arg(FServer->Port)
                                    .arg(FInfo.DatabaseName) });
        return gfix.waitForFinished(60000) && gfix.exitStatus() == QProcess::NormalExit
            && gfix.exitCode() == 0;
    }

    void TearDown() override
    {
        if (FDest) {
            FDest->FreeDatabase();
            TDB_Interface dropper(FInfo);
            if (dropper.CanConnect(true))
                dropper.GetDatabase().DropDatabase();
        }
    }

    std::optional<dbtest::TServerInfo> FServer;
    TOXConnectionInfo FInfo;
    TTempDatabase FSourceFile;
    std::unique_ptr<TDB_Synchronize> FSource;
    std::unique_ptr<TDB_Interface> FDest;
};

TEST_F(ServerSyncTest, ChangesOnBothSidesArriveOverTheNetwork)
{
    const TGuoidString local = AddRecord(*FSource, skSemioSheet, u"Local"_s, "here");
    AddRecord(*FDest, skSemioSheet, u"Remote"_s, "there");
    AddRecord(*FDest, skCustomSemio, u"Tree"_s, "tree objects");
    ASSERT_TRUE(FSource->SynchronizeTo(*FDest, nullptr, nullptr, TSyncOptions()));
    ChangeRecord(*FDest, skSemioSheet, local, "changed over there");
    ASSERT_TRUE(FSource->SynchronizeTo(*FDest, nullptr, nullptr, TSyncOptions()));
    EXPECT_EQ(Dump(*FSource), Dump(*FDest));
    EXPECT_EQ(CountRows(*FSource, u"SEMIOSHEETS_"_s), 2);
    EXPECT_EQ(ReadRecord(*FSource, skSemioSheet, local)->Value(u"SHEETINFO_"_s).toByteArray(),
        QByteArray("changed over there"));
}

// The server takes the database down in the middle of a run (a forced shutdown, as when the
// server goes away): the run ends with the lost-connection error, what was written stays
// consistent, the log that was not consumed stays, and the next run finishes the work.
TEST_F(ServerSyncTest, LostConnectionMidRunIsFinishedByTheNextRun)
{
    AddWorkToCarry(*FSource);
    FDest->FreeDatabase();
    auto dest = std::make_unique<TDB_Interface>(FInfo);
    TRecordingFeedback feedback;
    feedback.OnPosition = [&](int position) {
        if (position == BreakPosition) {
            ASSERT_TRUE(Gfix({ u"-shut"_s, u"full"_s, u"-force"_s, u"0"_s }));
        }
    };
    try {
        FSource->SynchronizeTo(*dest, nullptr, &feedback, TSyncOptions());
        ADD_FAILURE() << "the run went on over a broken connection";
    } catch (const EFbError& e) {
        EXPECT_TRUE(e.IsLostConnection()) << e.ErrorCode() << " " << e.what();
        EXPECT_TRUE(DatabaseErrorMessages(QString(), e, {})
                        .join(u' ')
                        .contains(u"Connection with the database was lost!"_s));
    }
    EXPECT_EQ(feedback.Log.last(), u"end"_s);
    dest.reset();
    ASSERT_TRUE(Gfix({ u"-online"_s }));

    auto again = std::make_unique<TDB_Interface>(FInfo);
    EXPECT_LT(CountRows(*again, u"SEMIOSHEETS_"_s), 20);
    EXPECT_EQ(CountRows(*again, u"LAYOUTTEMPLATES_"_s), CountRows(*FSource, u"LAYOUTTEMPLATES_"_s));
    ASSERT_TRUE(FSource->SynchronizeTo(*again, nullptr, nullptr, TSyncOptions()));
    EXPECT_EQ(CountRows(*again, u"SEMIOSHEETS_"_s), 20);
    EXPECT_EQ(Dump(*FSource), Dump(*again));
    EXPECT_EQ(CountRows(*FSource, u"REP_ACTIONS_"_s), 0);
    EXPECT_EQ(CountRows(*again, u"REP_ACTIONS_"_s), 0);
}

// The destination's connection breaks while a record is being read (between its row and its
// pictures): the run stops with the connection message instead of taking the record for a
// missing one and consuming its log, and the next run brings both databases together.
TEST_F(ServerSyncTest, ReadCutOffMidRunStopsTheRunAndTheNextRunCatchesUp)
{
    TOXUserInfo owner(u"RC"_s, u"Read Cut"_s, QString(), 0, 0, DefaultUserRights);
    FSource->UsersAdd(owner);
    QList<TGuoidString> sheets;
    for (int i = 0; i < 6; ++i)
        sheets.append(AddRecord(
            *FSource, skSemioSheet, QStringLiteral("Sheet %1").arg(i), "first", owner.ID()));
    ASSERT_TRUE(FSource->SynchronizeTo(*FDest, nullptr, nullptr, TSyncOptions()));
    for (const TGuoidString& id : sheets)
        ChangeRecord(*FSource, skSemioSheet, id, "second");

    {
        dbtest::TConnectionBreaker breaker(*FDest, std::make_unique<TDB_Interface>(FInfo));
        breaker.BreakBefore(u"FROM OXBITMAPS_"_s, 3);
        try {
            FSource->SynchronizeTo(*FDest, nullptr, nullptr, TSyncOptions());
            ADD_FAILURE() << "the run went on over a broken read";
        } catch (const EFbError& e) {
            EXPECT_TRUE(e.IsLostConnection()) << e.ErrorCode() << " " << e.what();
            EXPECT_TRUE(DatabaseErrorMessages(QString(), e, {})
                            .join(u' ')
                            .contains(u"Connection with the database was lost!"_s));
        }
        EXPECT_EQ(breaker.Breaks(), 1);
    }
    EXPECT_GT(CountRows(*FSource, u"REP_ACTIONS_"_s), 0) << "the log waits for the next run";

    ASSERT_TRUE(FSource->SynchronizeTo(*FDest, nullptr, nullptr, TSyncOptions()));
    EXPECT_EQ(Dump(*FSource), Dump(*FDest));
    for (const TGuoidString& id : sheets)
        EXPECT_EQ(ReadRecord(*FDest, skSemioSheet, id)->Value(u"SHEETINFO_"_s).toByteArray(),
            QByteArray("second"));
    EXPECT_EQ(CountRows(*FSource, u"REP_ACTIONS_"_s), 0);
}

} // namespace
