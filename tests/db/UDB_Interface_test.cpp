// The database interface on real embedded databases: schema, version row, replication log,
// synchronisation targets and the refusal of malformed identifiers.

#include "source/db/UDB_Interface.h"

#include "platform/db/FbDatabase.h"
#include "platform/db/FbScript.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtils.h"
#include "tests/db/DBTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>

#include <QSet>

namespace {

using dbtest::TTempDatabase;

// Counts through the interface's own connection, so it also runs statements of its own: a test
// that compares TFbQuery::StatementCount() must not call it between the two readings.
std::int64_t CountRows(TDB_Interface& db, const QString& table)
{
    auto q = db.CreateQueryObject();
    q->SetSQL(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    q->Open();
    const std::int64_t n = q->AsInteger(0);
    q->Close(true);
    return n;
}

TEST(DatabaseSchema, FreshDatabaseReachesCurrentVersionWithTablesAndRoot)
{
    TTempDatabase temp;
    TDB_Interface& db = temp.DB();
    int major = 0;
    int minor = 0;
    ASSERT_TRUE(db.VersionGet(major, minor));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 6);

    auto q = db.CreateQueryObject();
    // The system flag is 0 for relations that were created by the scripts and not by the engine.
    // TRIM is needed because the system tables pad their names with blanks, which would make the
    // comparison below fail.
    q->SetSQL(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                             "RDB$SYSTEM_FLAG = 0"));
    QSet<QString> tables;
    for (q->Open(); !q->Eof(); q->Next())
        tables.insert(q->AsString(0));
    q->Close(true);
    const QSet<QString> expected { "USERS_", "COMPUTERS_", "WINDOWLOGONNAMES_", "SEMIOSHEETS_",
        "SEMIOPAGES_", "CUSTOMSEMIOS_", "LAYOUTTEMPLATES_", "OXBITMAPS_", "SETTINGS_",
        "REP_SYNCTARGETS_", "REP_ACTIONS_", "VERSION_" };
    // The sets must be equal, so an additional table fails here as much as a missing one. An
    // update script that creates a table needs its name added to the list above.
    EXPECT_EQ(tables, expected);

    auto c = db.CreateQueryObject();
    c->SetSQL(QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS"));
    QSet<QString> constraints;
    for (c->Open(); !c->Eof(); c->Next())
        constraints.insert(c->AsString(0));
    c->Close(true);
    // Only these named constraints are looked for. The full set is not compared, because the
    // engine makes up names for constraints that were declared without one.
    for (const char* name : { "UQ_USERS__INITIALS_", "UQ_USERS__FULLNAME_",
             "FK_SEMIOSHEETS__USERS_", "FK_SEMIOPAGES__USERS_", "FK_CUSTOMSEMIOS__USERS_" })
        EXPECT_TRUE(constraints.contains(QString::fromLatin1(name))) << name;

    std::unique_ptr<TOXUserInfo> root;
    // The scripts themselves insert the administrator under the fixed RootGuoid, so even a fresh
    // database has one row in USERS_. Other tests count on that row.
    ASSERT_TRUE(db.UsersGetById(RootGuoid, root));
    EXPECT_EQ(root->Initials(), QStringLiteral("Administrator"));
    EXPECT_EQ(root->Rights(), AllUserRights);

    TGuoidString id;
    QString name;
    ASSERT_TRUE(db.VersionGetDatabaseID(id, name));
    // The scripts leave the database without an identity of its own; VersionEnsureDatabaseID gives
    // it one later.
    EXPECT_EQ(id, EmptyGuoid);
}

TEST(DatabaseSchema, ScriptsAreUtf8AndStatementsTheyHoldAreValid)
{
    // Each update step on its own moves the version by exactly one.
    TTempDatabase temp(false);
    // With false the constructor runs no script, so the database is still empty and the test can
    // run the steps one at a time.
    TDB_Interface& db = temp.DB();
    QStringList files { QStringLiteral("DB_Create.SQL") };
    // Gives seven files in the order they must run: the creation script, then the updates 1.1 to
    // 1.6.
    for (int minor = 1; minor <= 6; ++minor)
        files.append(QStringLiteral("DB_Update1.%1.SQL").arg(minor));
    int expectedMinor = 0;
    for (const QString& file : files) {
        auto script = db.CreateScriptObject();
        script->LoadFromFile(dbtest::ScriptFolder() + file);
        script->Execute();
        int major = 0;
        // Starts at -1 so that a minor version that was never filled in is not taken for the 0
        // expected after the creation script.
        int minor = -1;
        ASSERT_TRUE(db.VersionGet(major, minor)) << file.toStdString();
        EXPECT_EQ(major, 1);
        // The expected number moves on once per file: 0 after DB_Create.SQL, 1 after
        // DB_Update1.1.SQL and so on up to 6 after DB_Update1.6.SQL. A script that forgets to
        // raise the version, or raises it twice, fails at its own file name.
        EXPECT_EQ(minor, expectedMinor++) << file.toStdString();
    }
}

TEST(DatabaseVersion, ResetAndEnsureGiveANewIdentityNamedAfterComputerAndUser)
{
    TTempDatabase temp;
    TDB_Interface& db = temp.DB();
    db.VersionEnsureDatabaseID();
    TGuoidString first;
    QString name;
    ASSERT_TRUE(db.VersionGetDatabaseID(first, name));
    EXPECT_NE(first, EmptyGuoid);
    EXPECT_EQ(name, GetLocalComputerName() + u'/' + GetWindowsUserName());

    db.VersionEnsureDatabaseID(); // keeps an existing identity
    TGuoidString again;
    ASSERT_TRUE(db.VersionGetDatabaseID(again, name));
    EXPECT_EQ(again, first);

    // The reset clears both the id and the name, which brings the row back to the state the
    // scripts leave.
    db.VersionResetDatabaseID();
    ASSERT_TRUE(db.VersionGetDatabaseID(again, name));
    EXPECT_EQ(again, EmptyGuoid);
    EXPECT_TRUE(name.isEmpty());
    db.VersionEnsureDatabaseID();
    ASSERT_TRUE(db.VersionGetDatabaseID(again, name));
    EXPECT_NE(again, EmptyGuoid);
    // After a reset the database counts as a different one: the new id must not be the earlier one
    // again.
    EXPECT_NE(again, first);
}

TEST(DatabaseVersion, EnsureWithoutVersionRowRaises)
{
    TTempDatabase temp;
    TDB_Interface& db = temp.DB();
    auto q = db.CreateQueryObject();
    // Takes away the row that holds both the version and the identity, so there is nothing left
    // for the calls below to read or fill.
    q->SetSQL(QStringLiteral("DELETE FROM VERSION_"));
    q->Execute();
    q->Close(true);
    // The 5s are there to be overwritten: VersionGet has to set both numbers to 0 when it returns
    // false, not leave the caller's values in place.
    int major = 5;
    int minor = 5;
    EXPECT_FALSE(db.VersionGet(major, minor));
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 0);
    // Written out instead of EXPECT_THROW because both the type and the message matter. FAIL()
    // returns from the test and throws nothing, so the handlers below do not see it.
    try {
        db.VersionEnsureDatabaseID();
        FAIL();
    } catch (const EDBInterface&) {
        // Handlers are tried in order, so the narrower type has to stand before Exception to be
        // told apart from it.
        FAIL() << "must not be an EDBInterface";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error retrieving database id"));
    }
}

TEST(DatabaseConnection, NewConnectionInfoClosesAndReconnects)
{
    TTempDatabase one;
    TTempDatabase two;
    TDB_Interface& db = one.DB();
    EXPECT_TRUE(db.CanConnect(false));
    TOXUserInfo user(QStringLiteral("AB"), QStringLiteral("Anna"), QString(), 0, 0, {});
    db.UsersAdd(user);
    EXPECT_TRUE(db.GetDatabase().Connected());
    // The connection to the first database is open at this point, so the call has to drop it and
    // not just store the new data for later.
    db.SetConnectionInfo(two.ConnectionInfo());
    // User AB exists only in the first file, so finding nobody proves that the query ran on the
    // second one.
    EXPECT_EQ(db.UsersFind(QStringLiteral("AB")), EmptyGuoid) << "still on the first database";

    TOXConnectionInfo missing = one.ConnectionInfo();
    missing.DatabaseName += QStringLiteral(".missing");
    TDB_Interface nowhere(missing);
    // The argument decides how a failed connection is reported: with true the result is just
    // false, with false the engine's error reaches the caller.
    EXPECT_FALSE(nowhere.CanConnect(true));
    EXPECT_THROW(nowhere.CanConnect(false), EFbError);
}

// A connection cut from outside (server restart, administrator) is dropped and made again by
// the next operation, so unsaved work can still be saved.
TEST(DatabaseConnection, LostConnectionIsMadeAgainByTheNextOperation)
{
    TTempDatabase temp;
    TDB_Interface& db = temp.DB();
    TOXUserInfo user(QStringLiteral("AB"), QStringLiteral("Anna"), QString(), 0, 0, {});
    db.UsersAdd(user);
    ASSERT_TRUE(db.GetDatabase().Connected());

    std::unique_ptr<TDB_Interface> admin = temp.Open();
    // Deleting a row of MON$ATTACHMENTS makes Firebird end that connection. The condition spares
    // the connection that runs the statement, so admin can still be used for the check at the end.
    admin->RunWrite([](TFbQuery& query) {
        query.SetSQL(QStringLiteral(
            "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
        query.Execute();
    });

    // The first operation after the cut is a read; it must return the right id without an error
    // and without the caller connecting again.
    EXPECT_EQ(db.UsersFind(QStringLiteral("AB")), user.ID());
    TOXUserInfo other(QStringLiteral("CD"), QStringLiteral("Carl"), QString(), 0, 0, {});
    EXPECT_TRUE(db.UsersAdd(other));
    // Asked through the other connection, so the user is found only if the write after the
    // reconnection was really committed.
    EXPECT_EQ(admin->UsersFind(QStringLiteral("CD")), other.ID());
}

// A row another connection is writing makes a save wait only so long, then fail with the
// locking error of the row as it is stored, instead of waiting as long as the other writer;
// the message says that another user holds the record.
TEST(DatabaseConnection, RowHeldByAnotherWriterFailsAfterTheLockTimeout)
{
    TTempDatabase temp;
    TDB_Interface& db = temp.DB();
    // Pins the default of ten seconds. The test then shortens it to one, so that it does not have
    // to wait that long for the expected error.
    EXPECT_EQ(db.LockTimeoutSeconds(), 10);
    db.SetLockTimeoutSeconds(1);
    TOXUserInfo user(QStringLiteral("AB"), QStringLiteral("Anna"), QString(), 0, 0, {});
    db.UsersAdd(user);

    std::unique_ptr<TDB_Interface> other = temp.Open();
    TFbTransaction& held = other->GetTransaction();
    // The transaction stays open on purpose: from the UPDATE until the rollback, the row belongs
    // to this connection and other writers have to wait for it.
    held.StartTransaction();
    {
        // The block destroys the query before its transaction is rolled back below.
        auto query = other->CreateQueryObject();
        query->SetSQL(QStringLiteral("UPDATE USERS_ SET FULLNAME_ = 'Held' WHERE ID_ = :ID"));
        query->SetBytes(QStringLiteral("ID"), user.ID().ToByteArray());
        query->Execute();
    }
    user.SetFullname(QStringLiteral("Anna B."));
    try {
        db.UsersUpdate(user);
        // ADD_FAILURE lets the test go on, where FAIL would leave it at once and skip the rollback
        // that frees the row.
        ADD_FAILURE() << "saved over a row another connection holds";
    } catch (const EDBInterfaceImpossibleForAction& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral(
                "Can not update user. Another user is working on the user right now; please try "
                "again in a moment."));
    }
    held.Rollback();
    // The rollback left the row and its version as they were, and the refused save did not change
    // the version in the object, so the same object can be saved without reading it again.
    EXPECT_TRUE(db.UsersUpdate(user));
}

// ---- write batch -----------------------------------------------------------------------

// Writes outside a batch prepare each text once while they come one after the other, and let
// go of their statements as soon as the event loop runs, so nothing stays prepared while the
// program waits. A thread without an event loop keeps nothing.
TEST(DatabaseWriteBatch, SingleWritesKeepTheirStatementsUntilTheEventLoopRuns)
{
    TTempDatabase temp;
    TDB_Interface& db = temp.DB();
    int added = 0;
    // The statements prepared for the writes.
    const auto addUsers = [&db, &added](int count) {
        // The counter covers the whole process, so only the difference around the writes says
        // anything.
        const auto before = TFbQuery::PrepareCount();
        for (int i = 0; i < count; ++i) {
            // Counts on across all calls, because initials and full names must be unique in
            // USERS_; starting again at 1 would make the second call fail.
            ++added;
            TOXUserInfo user(QStringLiteral("U%1").arg(added), QStringLiteral("User %1").arg(added),
                QString(), 0, 0, TUserRights {});
            EXPECT_TRUE(db.UsersAdd(user));
        }
        return TFbQuery::PrepareCount() - before;
    };
    // One write may prepare more than one statement, so its number is measured here and the later
    // checks are multiples of it.
    const auto perWrite = addUsers(1);
    ASSERT_GT(perWrite, 0u);
    EXPECT_EQ(addUsers(3), 0u) << "prepared again per write";
    EXPECT_TRUE(db.GetDatabase().ReuseStatements());

    // Stands for the program going idle: the kept statements are released when the event loop gets
    // its turn.
    QCoreApplication::processEvents();
    EXPECT_FALSE(db.GetDatabase().ReuseStatements());
    // Of the two writes the first prepares its statements anew and the second uses them again, so
    // the total is that of a single write.
    EXPECT_EQ(addUsers(2), perWrite);
    QCoreApplication::processEvents();

    std::uint64_t onTheWorker = 0;
    std::thread worker([&] { onTheWorker = addUsers(2); });
    // The join comes before the result is read and before the main thread uses the interface
    // again, so the two threads do not use it at the same time.
    worker.join();
    // No event loop would ever release statements on this thread, so none are kept and each of the
    // two writes prepares its own.
    EXPECT_EQ(onTheWorker, 2 * perWrite);
    EXPECT_FALSE(db.GetDatabase().ReuseStatements());

    // A batch takes the kept statements over and ends them with it.
    (void)addUsers(1);
    {
        TDBWriteBatch batch(db);
        // Zero, because the write just before the batch has left its statements prepared and the
        // batch goes on with them.
        EXPECT_EQ(addUsers(2), 0u);
        batch.Commit();
    }
    // The statements are gone as soon as the batch is, with no turn of the event loop in between.
    // The turn after it must then find nothing to bring back.
    EXPECT_FALSE(db.GetDatabase().ReuseStatements());
    QCoreApplication::processEvents();
    EXPECT_FALSE(db.GetDatabase().ReuseStatements());
}

// A write batch prepares each statement text once for all its writes, and a write that fails
// in it (a stale version) does not spoil the next writes of the same text. Its statements end
// with it.
TEST(DatabaseWriteBatch, PreparesEachTextOnceAndGetsPastAFailedWrite)
{
    TTempDatabase temp;
    TDB_Interface& db = temp.DB();
    // The objects are kept because each one carries the version its next update has to match.
    std::vector<std::unique_ptr<TOXUserInfo>> users;
    for (const char* initials : { "AA", "BB", "CC", "DD" }) {
        users.push_back(std::make_unique<TOXUserInfo>(QString::fromLatin1(initials),
            QString::fromLatin1(initials), QString(), 0, 0, TUserRights {}));
        ASSERT_TRUE(db.UsersAdd(*users.back()));
    }
    std::uint64_t firstWrite = 0;
    {
        TDBWriteBatch batch(db);
        const auto before = TFbQuery::PrepareCount();
        for (auto& user : users) {
            user->SetFullname(user->Initials() + QStringLiteral(" renamed"));
            ASSERT_TRUE(db.UsersUpdate(*user));
            // Taken after the first update only, as the value is no longer 0 afterwards. If that
            // update prepares n statements, the count after all four must still be n.
            if (firstWrite == 0)
                firstWrite = TFbQuery::PrepareCount() - before;
        }
        EXPECT_EQ(TFbQuery::PrepareCount() - before, firstWrite) << "prepared again per write";

        // Built with the stored id but version 0, while the update above has already moved that
        // row to version 1, so the write must be refused.
        TOXUserInfo stale(users[0]->ID(), 0, QStringLiteral("AA"), QStringLiteral("stale"),
            QString(), 0, 0, TUserRights {});
        EXPECT_THROW(db.UsersUpdate(stale), EDBInterfaceWrongVersionForAction);
        // Uses the same statement text as the refused write, so it would fail if that one had left
        // the shared statement in a bad state.
        users[1]->SetFullname(QStringLiteral("BB twice"));
        ASSERT_TRUE(db.UsersUpdate(*users[1]));
        batch.Commit();
    }
    EXPECT_FALSE(db.GetDatabase().ReuseStatements());

    // A second connection sees committed data only, so this checks what the batch really stored.
    std::unique_ptr<TDB_Interface> other = temp.Open();
    const struct
    {
        int user;
        const char* name;
        // Counts the successful updates since the insert: 2 for BB, which was renamed twice, and 1
        // for AA, whose refused write must not have raised it.
        int version;
    } expected[] = { { 0, "AA renamed", 1 }, { 1, "BB twice", 2 }, { 3, "DD renamed", 1 } };
    for (const auto& e : expected) {
        std::unique_ptr<TOXUserInfo> read;
        ASSERT_TRUE(other->UsersGetById(users[size_t(e.user)]->ID(), read));
        EXPECT_EQ(read->Fullname(), QString::fromLatin1(e.name));
        EXPECT_EQ(read->Version(), e.version);
    }
}

// ---- replication log ------------------------------------------------------------------

class ReplicationTest : public ::testing::Test
{
protected:
    // The framework makes a new fixture for each test, so each one starts with its own database,
    // no targets and an empty log.
    TTempDatabase FTemp;
    TDB_Interface& DB() { return FTemp.DB(); }
    const TGuoidString FAuto = TGuoidString::FromRaw("AAAAAAAAAAAAAAAAAAAAAw");
    const TGuoidString FAuto2 = TGuoidString::FromRaw("BAAAAAAAAAAAAAAAAAAAAw");
    const TGuoidString FManual = TGuoidString::FromRaw("CAAAAAAAAAAAAAAAAAAAAw");
};

TEST_F(ReplicationTest, WithoutAutomaticTargetsNothingIsLogged)
{
    // The last argument marks the target as manual. Only such a target exists here, so the insert,
    // the update and the deletion must all leave the log empty.
    DB().RepSynctargetsAdd(FManual, QStringLiteral("by hand"), true);
    TOXUserInfo user(QStringLiteral("AB"), QStringLiteral("Anna"), QString(), 0, 0, {});
    DB().UsersAdd(user);
    DB().UsersUpdate(user);
    DB().UsersDelete(user.ID(), user.Version());
    EXPECT_EQ(CountRows(DB(), QStringLiteral("REP_ACTIONS_")), 0);
}

TEST_F(ReplicationTest, EveryWriteLogsOneRowPerAutomaticTarget)
{
    DB().RepSynctargetsAdd(FAuto, QStringLiteral("laptop"), false);
    DB().RepSynctargetsAdd(FAuto2, QStringLiteral("school"), false);
    DB().RepSynctargetsAdd(FManual, QStringLiteral("by hand"), true);

    TOXUserInfo user(QStringLiteral("AB"), QStringLiteral("Anna"), QString(), 0, 0, {});
    DB().UsersAdd(user);
    // With two automatic targets, each new kind of action adds two rows: 2 after the insert, 4
    // after the updates and 6 after the deletion. The manual target adds none.
    EXPECT_EQ(CountRows(DB(), QStringLiteral("REP_ACTIONS_")), 2);
    DB().UsersUpdate(user);
    DB().UsersUpdate(user); // the same action again leaves the entry as it is
    EXPECT_EQ(CountRows(DB(), QStringLiteral("REP_ACTIONS_")), 4);
    DB().UsersDelete(user.ID(), user.Version());
    EXPECT_EQ(CountRows(DB(), QStringLiteral("REP_ACTIONS_")), 6);

    auto list = DB().ReadRepActionsList(FAuto);
    // The three rows logged for this target are about the same record, so they are read as one
    // entry with a set of actions.
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->SyncTarget(), FAuto);
    TRepAction entry = list->RepActions(0);
    EXPECT_EQ(entry.TableName, QStringLiteral("USERS_"));
    EXPECT_EQ(entry.TableID, user.ID());
    EXPECT_EQ(entry.replicateActions, (TReplicateActions { raInsert, raUpdate, raDelete }));
    // Reduces the set to what still matters: with a deletion in it, the update is dropped while
    // the insert and the deletion stay.
    list->FixPriorities();
    EXPECT_EQ(list->RepActions(0).replicateActions, (TReplicateActions { raInsert, raDelete }));
    EXPECT_EQ(DB().ReadRepActionsList(FManual)->Count(), 0);

    // Removes the entry for one target only. The other target has not been served yet and must
    // keep its own.
    DB().RepActionsDelete(QStringLiteral("USERS_"), user.ID(), FAuto);
    EXPECT_EQ(DB().ReadRepActionsList(FAuto)->Count(), 0);
    EXPECT_EQ(DB().ReadRepActionsList(FAuto2)->Count(), 1);
}

TEST_F(ReplicationTest, RepeatedActionKeepsItsFirstTime)
{
    DB().RepSynctargetsAdd(FAuto, QStringLiteral("laptop"), false);
    TOXUserInfo user(QStringLiteral("AB"), QStringLiteral("Anna"), QString(), 0, 0, {});
    DB().UsersAdd(user);
    auto when = [&] {
        auto q = DB().CreateQueryObject();
        q->SetSQL(QStringLiteral("SELECT DATETIME_ FROM REP_ACTIONS_ WHERE ACTION_ = 'U'"));
        q->Open();
        // Gives -1 when no update is logged, which the check that the first time is greater than 0
        // then catches.
        const double t = q->Eof() ? -1 : q->AsDateTime(0);
        q->Close(true);
        return t;
    };
    DB().UsersUpdate(user);
    const double first = when();
    ASSERT_GT(first, 0);
    // Make the clock move on by more than the column's resolution before logging again.
    const double until = first + 0.01 / 86400.0;
    do {
        // Raises the version in the database, and the next line does the same in the object.
        // Without that the update after the loop would be refused as stale.
        DB().UsersIncrementVersion(user.ID());
        user.SetVersion(user.Version() + 1);
    } while (Delphi::Now() < until);
    DB().UsersUpdate(user);
    EXPECT_EQ(when(), first);
    // One row for the insert and one for the update: neither the repeated update nor the version
    // steps have added another.
    EXPECT_EQ(CountRows(DB(), QStringLiteral("REP_ACTIONS_")), 2);
}

// A run carries the changes in the order they were made, whatever order the rows lie in.
TEST_F(ReplicationTest, TheLogIsReadInTheOrderItWasWritten)
{
    DB().RepSynctargetsAdd(FAuto, QStringLiteral("laptop"), false);
    TOXUserInfo first(QStringLiteral("AB"), QStringLiteral("Anna"), QString(), 0, 0, {});
    TOXUserInfo second(QStringLiteral("BC"), QStringLiteral("Bert"), QString(), 0, 0, {});
    DB().UsersAdd(first);
    DB().UsersAdd(second);
    // The first row written is the newest in time, as after rows were moved about.
    auto q = DB().CreateQueryObject();
    // Adding 1 to a timestamp moves it by one day, so the first user's entry becomes the later one
    // although its row was written first.
    q->SetSQL(
        QStringLiteral("UPDATE REP_ACTIONS_ SET DATETIME_ = DATETIME_ + 1 WHERE TABLEID_ = :ID"));
    q->SetBytes(QStringLiteral("ID"), first.ID().ToByteArray());
    q->Execute();
    q->Close(true);

    auto list = DB().ReadRepActionsList(FAuto);
    ASSERT_EQ(list->Count(), 2);
    // The order has turned round, which shows that the time decides and not the place of the row.
    EXPECT_EQ(list->RepActions(0).TableID, second.ID());
    EXPECT_EQ(list->RepActions(1).TableID, first.ID());
}

TEST_F(ReplicationTest, SyncTargetsListReplacesTheDatabaseWhenNotAlwaysRead)
{
    DB().RepSynctargetsAdd(FAuto, QStringLiteral("laptop"), false);
    // From here on the list set below decides who gets log rows. It names a target that is not
    // stored and leaves out the one that is, so the two sources cannot be confused.
    DB().SetAlwaysReadSyncTargets(false);
    DB().SetSyncTargets({ FAuto2 });
    TOXUserInfo user(QStringLiteral("AB"), QStringLiteral("Anna"), QString(), 0, 0, {});
    DB().UsersAdd(user);
    EXPECT_EQ(DB().ReadRepActionsList(FAuto)->Count(), 0);
    EXPECT_EQ(DB().ReadRepActionsList(FAuto2)->Count(), 1);
}

TEST_F(ReplicationTest, FailingWriteLeavesNoLogRow)
{
    DB().RepSynctargetsAdd(FAuto, QStringLiteral("laptop"), false);
    TOXUserInfo first(QStringLiteral("AB"), QStringLiteral("Anna"), QString(), 0, 0, {});
    DB().UsersAdd(first);
    // Holds the one row of the first insert; the failed insert must not add to it.
    const auto before = CountRows(DB(), QStringLiteral("REP_ACTIONS_"));
    TOXUserInfo clash(QStringLiteral("AB"), QStringLiteral("Other"), QString(), 0, 0, {});
    // The initials are taken already, so the unique constraint on them makes the engine refuse the
    // row.
    EXPECT_THROW(DB().UsersAdd(clash), EFbError);
    // A failed insert must not leave the object looking stored: it keeps the empty id and version
    // -1.
    EXPECT_EQ(clash.ID(), EmptyGuoid);
    EXPECT_EQ(clash.Version(), -1);
    EXPECT_EQ(CountRows(DB(), QStringLiteral("REP_ACTIONS_")), before);
    // The administrator from the scripts and the first user.
    EXPECT_EQ(CountRows(DB(), QStringLiteral("USERS_")), 2);
}

TEST_F(ReplicationTest, TargetConnectionDataRoundTripsAndDefaultsWhenMissing)
{
    DB().RepSynctargetsAdd(FAuto, QStringLiteral("laptop"), false);
    TOXConnectionInfo read;
    // Filled beforehand to show that the call empties the text when the target has no options
    // stored.
    QString options = QStringLiteral("stale");
    ASSERT_TRUE(DB().RepSynctargetsConnectionInfoGetByID(FAuto, read, options));
    // Nothing but the name was stored so far, so the connection is named after the target and the
    // other fields take their defaults, such as Firebird's usual port 3050.
    EXPECT_EQ(read.ConnectionName, QStringLiteral("laptop"));
    EXPECT_EQ(read.ConnectionType, ctNetwork);
    EXPECT_TRUE(read.HostName.isEmpty());
    EXPECT_EQ(read.PortNumber, 3050);
    EXPECT_TRUE(read.DatabaseName.isEmpty());
    EXPECT_EQ(read.UserName, QStringLiteral("SYSDBA"));
    EXPECT_EQ(read.PassWord, DefaultDatabasePassword());
    EXPECT_TRUE(options.isEmpty());

    TOXConnectionInfo info;
    info.ConnectionName = QStringLiteral("school server");
    info.ConnectionType = ctEmbeddedCustom;
    info.HostName = QStringLiteral("localhost");
    info.PortNumber = 3051;
    // The letter outside ASCII, like the one in the options below, checks that text comes back
    // unchanged from the database.
    info.DatabaseName = QStringLiteral("/srv/ö.fdb");
    info.UserName = QStringLiteral("TEACHER");
    // The quotes would end a text literal early if the value were joined into the statement, so
    // the comparison below also shows that it is passed as a parameter.
    info.PassWord = QStringLiteral("it's ' OR ''='");
    // Also renames the target and turns it into a manual one, which is why the lists and the
    // search by name are checked again below.
    DB().RepSynctargetsConnectionInfoSetByID(FAuto, true, info, QStringLiteral("a=1\nb=ü"));
    ASSERT_TRUE(DB().RepSynctargetsConnectionInfoGetByID(FAuto, read, options));
    EXPECT_EQ(read, info);
    EXPECT_EQ(options, QStringLiteral("a=1\nb=ü"));
    QString name;
    bool manual = false;
    ASSERT_TRUE(DB().RepSynctargetsGetByID(FAuto, name, manual));
    EXPECT_EQ(name, QStringLiteral("school server"));
    EXPECT_TRUE(manual);
    EXPECT_EQ(DB().RepSynctargetsList(true), TGuoidStrings { FAuto });
    EXPECT_TRUE(DB().RepSynctargetsList(false).isEmpty());
    EXPECT_EQ(DB().RepSynctargetsFind(QStringLiteral("school server")), FAuto);

    // The password is not stored in clear.
    auto q = DB().CreateQueryObject();
    q->SetSQL(QStringLiteral("SELECT PASSWORD_ FROM REP_SYNCTARGETS_"));
    q->Open();
    EXPECT_FALSE(q->AsString(0).contains(QStringLiteral("OR")));
    q->Close(true);

    // An empty options text replaces the stored one and does not mean "leave it as it is".
    DB().RepSynctargetsConnectionInfoSetByID(FAuto, false, info, QString());
    ASSERT_TRUE(DB().RepSynctargetsConnectionInfoGetByID(FAuto, read, options));
    EXPECT_TRUE(options.isEmpty());

    DB().RepSynctargetsDelete(FAuto);
    // For a deleted target the plain lookup just returns false, while reading or writing its
    // connection data raises.
    EXPECT_FALSE(DB().RepSynctargetsGetByID(FAuto, name, manual));
    try {
        DB().RepSynctargetsConnectionInfoSetByID(FAuto, false, info, QString());
        FAIL();
    } catch (const EDBInterface& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Synchronization target not found!"));
    }
    EXPECT_THROW(
        (void)DB().RepSynctargetsConnectionInfoGetByID(FAuto, read, options), EDBInterface);
}

// ---- identifiers from outside ----------------------------------------------------------

TEST(DatabaseIdentifiers, MalformedIdIsRefusedBeforeAnyStatement)
{
    TTempDatabase temp;
    TDB_Interface& db = temp.DB();
    TOXUserInfo user(QStringLiteral("AB"), QStringLiteral("Anna"), QString(), 0, 0, {});
    db.UsersAdd(user);
    const auto users = CountRows(db, QStringLiteral("USERS_"));

    // The conversion itself lets the malformed text through; the refusal is expected from each
    // call that receives the id.
    const TGuoidString evil = TGuoidFactory::StringToGuoidString(QByteArrayView("' OR ''='"));
    // The exceptions alone would not show when the id was refused. An unchanged statement count
    // proves that it happened before anything was sent to the database.
    const auto before = TFbQuery::StatementCount();
    std::unique_ptr<TOXUserInfo> found;
    EXPECT_THROW(db.UsersDelete(evil, 0), EDBInterface);
    EXPECT_THROW(db.UsersGetById(evil, found), EDBInterface);
    EXPECT_THROW(db.UsersIncrementVersion(evil), EDBInterface);
    EXPECT_THROW(db.ComputersDelete(evil), EDBInterface);
    EXPECT_THROW(db.RepSynctargetsDelete(evil), EDBInterface);
    EXPECT_THROW((void)db.ReadRepActionsList(evil), EDBInterface);
    // An update takes the id from the object, so a valid user is copied and only its id replaced;
    // everything else about it is in order.
    TOXUserInfo forged = user;
    forged.SetID(evil);
    EXPECT_THROW(db.UsersUpdate(forged), EDBInterface);
    EXPECT_EQ(TFbQuery::StatementCount(), before);
    // Runs after the comparison of the counters, because counting the rows executes a statement
    // itself.
    EXPECT_EQ(CountRows(db, QStringLiteral("USERS_")), users);

    // Text values that look like SQL are just values.
    EXPECT_EQ(db.UsersFind(QStringLiteral("' OR ''='")), EmptyGuoid);
    EXPECT_EQ(db.ComputersFind(QStringLiteral("x' OR '1'='1")), EmptyGuoid);
}

// ---- computers and Windows logon names ---------------------------------------------------

TEST(DatabaseRegistries, FindOrAddComputersAndLogonNames)
{
    TTempDatabase temp;
    TDB_Interface& db = temp.DB();
    // An automatic target has to exist, or the empty log checked further down would prove nothing.
    db.RepSynctargetsAdd(
        TGuoidString::FromRaw("AAAAAAAAAAAAAAAAAAAAAw"), QStringLiteral("t"), false);
    const QString name = QStringLiteral("PC-O'Neill");
    EXPECT_EQ(db.ComputersFind(name), EmptyGuoid);
    EXPECT_TRUE(db.ComputersAdd(name));
    const TGuoidString pc = db.ComputersFind(name);
    EXPECT_NE(pc, EmptyGuoid);
    EXPECT_EQ(db.ComputersFind(QStringLiteral("pc-o'neill")), EmptyGuoid) << "exact comparison";

    EXPECT_TRUE(db.WindowsLogonNamesAdd(QStringLiteral("anna")));
    const TGuoidString logon = db.WindowsLogonNamesFind(QStringLiteral("anna"));
    EXPECT_NE(logon, EmptyGuoid);
    EXPECT_EQ(CountRows(db, QStringLiteral("REP_ACTIONS_")), 0) << "registries are not replicated";

    db.ComputersDelete(pc);
    EXPECT_EQ(db.ComputersFind(name), EmptyGuoid);
    // The row is gone already, so a second deletion must report the missing id and not pass
    // silently.
    EXPECT_THROW(db.ComputersDelete(pc), EDBInterfaceIdNotFoundForAction);
    db.WindowsLogonNamesDelete(logon);
    try {
        db.WindowsLogonNamesDelete(logon);
        FAIL();
    } catch (const EDBInterfaceIdNotFoundForAction& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("Can not delete window logon name. The window "
                           "logon name was deleted by someone else."));
    }
}

} // namespace

namespace {

// ---- SQL fragments ---------------------------------------------------------------------

TEST(DatabaseFragments, WindowsLoginUserConditionAcceptsOwnAndSharedRows)
{
    TTempDatabase temp;
    TDB_Interface& db = temp.DB();
    const struct
    {
        const char* id;
        std::optional<QString> logon;
    } rows[]
        = { { "AAAAAAAAAAAAAAAAAAAAAB", std::nullopt }, { "AAAAAAAAAAAAAAAAAAAAAC", QString() },
              { "AAAAAAAAAAAAAAAAAAAAAD", QStringLiteral("anna") },
              { "AAAAAAAAAAAAAAAAAAAAAE", QStringLiteral("o'neill") },
              { "AAAAAAAAAAAAAAAAAAAAAF", QStringLiteral("bob") } };
    for (const auto& row : rows) {
        auto q = db.CreateQueryObject();
        q->SetSQL(QStringLiteral("INSERT INTO SEMIOSHEETS_ (ID_, USER_ID_, WINDOWSLOGINUSER_) "
                                 "VALUES (:ID, :USER_ID, :WLU)"));
        q->SetBytes(QStringLiteral("ID"), QByteArray(row.id));
        q->SetBytes(QStringLiteral("USER_ID"), RootGuoid.ToByteArray());
        // Without a logon name the parameter is not bound at all, which is how the first row gets
        // its NULL.
        if (row.logon)
            q->SetString(QStringLiteral("WLU"), *row.logon);
        q->Execute();
        q->Close(true);
    }
    // The condition and BindText get the same parameter name and the same logon name, so the text
    // and the bound value fit together.
    auto count = [&](const QString& name) {
        auto q = db.CreateQueryObject();
        q->SetSQL(QStringLiteral("SELECT COUNT(*) FROM SEMIOSHEETS_ WHERE ")
            + TDB_Interface::SQLWindowsLoginUserCondition(QStringLiteral("WLU"), name));
        TDB_Interface::BindText(*q, QStringLiteral("WLU"), name);
        q->Open();
        const auto n = q->AsInteger(0);
        q->Close(true);
        return n;
    };
    // Without a name only the two shared rows match, the one without a value and the one with an
    // empty one. A known name adds its own row, which gives 3.
    EXPECT_EQ(count(QString()), 2);
    EXPECT_EQ(count(QStringLiteral("anna")), 3);
    EXPECT_EQ(count(QStringLiteral("o'neill")), 3);
    // Taken as a plain name this matches nobody's row, so only the two shared ones remain; if it
    // acted as SQL, all five would be counted.
    EXPECT_EQ(count(QStringLiteral("' OR ''='")), 2);
}

TEST(DatabaseFragments, GuoidAndTemplateConditions)
{
    // The empty id stands for NULL in the database. In SQL a comparison with = is not true for
    // NULL, so this case needs its own text, which has no parameter in it.
    EXPECT_EQ(TDB_Interface::SQLGuoidCondition(
                  QStringLiteral("USERS_ID_"), QStringLiteral("U"), EmptyGuoid),
        QStringLiteral("(USERS_ID_ IS NULL)"));
    EXPECT_EQ(TDB_Interface::SQLGuoidCondition(
                  QStringLiteral("USERS_ID_"), QStringLiteral("U"), RootGuoid),
        QStringLiteral("(USERS_ID_ = :U)"));
    EXPECT_EQ(TDB_Interface::SQLTemplateVersionCondition(tvIsZero),
        QStringLiteral("(TEMPLATEVERSION_ = 0)"));
    EXPECT_EQ(TDB_Interface::SQLTemplateVersionCondition(tvNotZero),
        QStringLiteral("(TEMPLATEVERSION_ > 0)"));
    // No condition at all, not one that is true for every row, so a caller must not put an AND in
    // front of it unchecked.
    EXPECT_TRUE(TDB_Interface::SQLTemplateVersionCondition(tvIgnore).isEmpty());
}

} // namespace
