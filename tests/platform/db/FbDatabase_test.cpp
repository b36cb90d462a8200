// The Firebird access layer on a real embedded database: parameters, blobs, errors, scripts.

#include "platform/db/FbDatabase.h"
#include "platform/db/FbScript.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Gives each test its own new database with an empty, committed table T_, and one transaction FTr
// that its queries share. Nothing here starts the transaction by hand: after a Commit or Rollback
// the next statement simply runs on the same FTr.
class FbDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest leave out the test body, while TearDown still runs.
        ASSERT_TRUE(FDir.isValid());
        TFbConnectParams params;
        params.DatabaseName = FDir.filePath(QStringLiteral("layer.fdb"));
        params.UserName = QStringLiteral("SYSDBA");
        FDb = std::make_unique<TFbDatabase>(params);
        FDb->CreateDatabase();
        FTr = std::make_unique<TFbTransaction>(*FDb);
        // The ids used in the tests fill CHAR(22) exactly, so no padding gets into comparisons.
        // The constraints are named so that a test can expect the name in an error. UNIQUE admits
        // several NULL names, which lets tests insert many rows without NAME_.
        Run(QStringLiteral("CREATE TABLE T_ (ID_ CHAR(22) CHARACTER SET OCTETS NOT NULL, "
                           "NAME_ VARCHAR(40), N_ INTEGER, WHEN_ TIMESTAMP, DAY_ DATE, "
                           "DATA_ BLOB SUB_TYPE 0, CONSTRAINT UQ_T__NAME_ UNIQUE (NAME_), "
                           "CONSTRAINT PK_T_ PRIMARY KEY (ID_))"));
        // Firebird makes a new table usable by other statements only once its creation is
        // committed.
        FTr->Commit();
    }

    void TearDown() override
    {
        // The transaction was built on the database object, so it has to go first.
        FTr.reset();
        FDb.reset();
    }

    // Runs one statement without parameters. The query object lives only for this call, so it
    // holds nothing when the caller then commits or drops a table.
    void Run(const QString& sql)
    {
        TFbQuery q(*FTr);
        q.SetSQL(sql);
        q.Execute();
    }

    // Declared first and so destroyed last: the folder is deleted only after the database file in
    // it has been let go.
    QTemporaryDir FDir;
    std::unique_ptr<TFbDatabase> FDb;
    std::unique_ptr<TFbTransaction> FTr;
};

const QByteArray Id1("AAAAAAAAAAAAAAAAAAAAAB");
const QByteArray Id2("AAAAAAAAAAAAAAAAAAAAAC");

TEST_F(FbDatabaseTest, NamedParametersMayRepeatAndKeepQuotedColonsAlone)
{
    TFbQuery insert(*FTr);
    insert.SetSQL(
        QStringLiteral("INSERT INTO T_ (ID_, NAME_, N_) VALUES (:ID, :NAME || ':X', :N)"));
    // Names are matched without regard to case: "id" sets :ID and "Name" sets :NAME.
    insert.SetBytes(QStringLiteral("id"), Id1);
    insert.SetString(QStringLiteral("Name"), QStringLiteral("Zoë"));
    insert.SetInteger(QStringLiteral("N"), 7);
    insert.Execute();
    EXPECT_EQ(insert.RowsAffected(), 1);

    TFbQuery select(*FTr);
    // :N appears twice and is set once; the ':X' inside the literal is not a parameter.
    select.SetSQL(QStringLiteral("SELECT NAME_, N_ FROM T_ WHERE N_ = :N AND N_ + 1 = :N + 1 "
                                 "/* :NOPE */ -- :NEVER\n AND ID_ = :ID"));
    // The line break in the text ends the -- comment, so :ID after it counts as a parameter again,
    // while :NOPE in the block comment does not.
    EXPECT_TRUE(select.HasParam(QStringLiteral("N")));
    EXPECT_FALSE(select.HasParam(QStringLiteral("NOPE")));
    EXPECT_FALSE(select.HasParam(QStringLiteral("X")));
    select.SetInteger(QStringLiteral("N"), 7);
    select.SetBytes(QStringLiteral("ID"), Id1);
    select.Open();
    // Open already stands on the first row; Next is called only to move past it.
    ASSERT_FALSE(select.Eof());
    EXPECT_EQ(select.AsString(0), QStringLiteral("Zoë:X"));
    EXPECT_EQ(select.AsInteger(1), 7);
    select.Next();
    EXPECT_TRUE(select.Eof());
}

TEST_F(FbDatabaseTest, BlobsKeepNullEmptyAndLargeContentApart)
{
    // Larger than the 65535 bytes one Firebird blob segment can hold, so the content must travel
    // in several pieces. The pattern repeats every 251 bytes, which does not divide the usual
    // piece sizes, so a lost or swapped piece shows.
    QByteArray large(200000, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 31 % 251);
    const struct
    {
        QByteArray id;
        // nullopt stands for NULL, an empty array for a blob of length zero.
        std::optional<QByteArray> data;
    } cases[]
        = { { Id1, std::nullopt }, { Id2, QByteArray() }, { "AAAAAAAAAAAAAAAAAAAAAD", large } };
    for (const auto& c : cases) {
        TFbQuery q(*FTr);
        q.SetSQL(QStringLiteral("INSERT INTO T_ (ID_, DATA_) VALUES (:ID, :DATA)"));
        q.SetBytes(QStringLiteral("ID"), c.id);
        q.SetBlob(QStringLiteral("DATA"), c.data);
        q.Execute();
    }
    // Ends the writing transaction, so the blobs are read back from committed rows.
    FTr->Commit();
    for (const auto& c : cases) {
        TFbQuery q(*FTr);
        q.SetSQL(QStringLiteral("SELECT DATA_ FROM T_ WHERE ID_ = :ID"));
        q.SetBytes(QStringLiteral("ID"), c.id);
        q.Open();
        ASSERT_FALSE(q.Eof());
        // A null and an empty QByteArray compare equal, so only the optional around the data, and
        // IsNull, can tell the second case from the first.
        EXPECT_EQ(q.IsNull(0), !c.data.has_value());
        EXPECT_EQ(q.AsBlob(0), c.data);
    }
}

TEST_F(FbDatabaseTest, DatesRoundTripAsDaysSince1899)
{
    // The whole part counts days and the fraction is the time of day: 0.75 of 24 hours is 18:00.
    const double when = 45000.75; // 2023-03-15 18:00
    TFbQuery q(*FTr);
    q.SetSQL(QStringLiteral("INSERT INTO T_ (ID_, WHEN_, DAY_) VALUES (:ID, :WHEN, :DAY)"));
    q.SetBytes(QStringLiteral("ID"), Id1);
    q.SetDateTime(QStringLiteral("WHEN"), when);
    q.SetDate(QStringLiteral("DAY"), when);
    q.Execute();
    TFbQuery r(*FTr);
    // The server's own text of the timestamp is read too: a shift made in writing and undone in
    // reading would pass the number checks but not this one.
    r.SetSQL(QStringLiteral("SELECT WHEN_, DAY_, CAST(WHEN_ AS VARCHAR(30)) FROM T_"));
    r.Open();
    ASSERT_FALSE(r.Eof());
    EXPECT_DOUBLE_EQ(r.AsDateTime(0), when);
    // A DATE column has no time of day, so 45000.75 comes back as 45000.
    EXPECT_DOUBLE_EQ(r.AsDateTime(1), 45000.0);
    // Only the start is compared, because the server appends fractions of a second.
    EXPECT_TRUE(r.AsString(2).startsWith(QStringLiteral("2023-03-15 18:00:00")));
}

TEST_F(FbDatabaseTest, UniqueViolationCarriesCodeAndConstraintName)
{
    Run(QStringLiteral("INSERT INTO T_ (ID_, NAME_) VALUES ('AAAAAAAAAAAAAAAAAAAAAB', 'x')"));
    TFbQuery q(*FTr);
    q.SetSQL(QStringLiteral("INSERT INTO T_ (ID_, NAME_) VALUES (:ID, :NAME)"));
    q.SetBytes(QStringLiteral("ID"), Id2);
    // The value looks like a constraint name: the layer must read the name from the status
    // arguments, not from the text.
    q.SetString(QStringLiteral("NAME"), QStringLiteral("x"));
    try {
        q.Execute();
        FAIL() << "duplicate accepted";
    } catch (const EFbError& e) {
        // Both numbers describe the same error: 335544665 less Firebird's base 335544320
        // (0x14000000) is 345.
        EXPECT_EQ(e.GdsCode(), 335544665);
        EXPECT_EQ(e.ErrorCode(), 345);
        EXPECT_TRUE(e.IsUniqueViolation());
        EXPECT_EQ(e.ConstraintName(), QStringLiteral("UQ_T__NAME_"));
        EXPECT_FALSE(e.IsLostConnection());
    }
}

TEST_F(FbDatabaseTest, CountsEveryStatementRun)
{
    // The counter is static, shared by all queries of the process, so only the difference from
    // here on means anything.
    const auto before = TFbQuery::StatementCount();
    Run(QStringLiteral("INSERT INTO T_ (ID_) VALUES ('AAAAAAAAAAAAAAAAAAAAAB')"));
    TFbQuery q(*FTr);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM T_"));
    q.Open();
    // COUNT(*) gives exactly one row even for an empty table, so Eof needs no check.
    EXPECT_EQ(q.AsInteger(0), 1);
    // The insert inside Run and the select make two.
    EXPECT_EQ(TFbQuery::StatementCount() - before, 2u);
}

TEST_F(FbDatabaseTest, RollbackUndoesAndCommitKeeps)
{
    Run(QStringLiteral("INSERT INTO T_ (ID_) VALUES ('AAAAAAAAAAAAAAAAAAAAAB')"));
    FTr->Rollback();
    Run(QStringLiteral("INSERT INTO T_ (ID_) VALUES ('AAAAAAAAAAAAAAAAAAAAAC')"));
    FTr->Commit();
    TFbQuery q(*FTr);
    q.SetSQL(QStringLiteral("SELECT ID_ FROM T_"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    // Only the second id may be left: the rollback took the first insert away, and the commit came
    // after it.
    EXPECT_EQ(q.AsBytes(0), Id2);
    q.Next();
    EXPECT_TRUE(q.Eof());
}

// ---- statements kept for reuse --------------------------------------------------------

class FbReuseTest : public FbDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base creates FDb, which the next line needs. Reuse is switched on only after the
        // table exists, so the tests' own statements are the first ones kept.
        FbDatabaseTest::SetUp();
        FDb->SetReuseStatements(true);
    }

    // Uses the same text for every call, which is what lets one prepared statement serve them all.
    void Insert(const QByteArray& id, const QString& name, std::optional<int> n)
    {
        TFbQuery q(*FTr);
        q.SetSQL(QStringLiteral("INSERT INTO T_ (ID_, NAME_, N_) VALUES (:ID, :NAME, :N)"));
        q.SetBytes(QStringLiteral("ID"), id);
        q.SetString(QStringLiteral("NAME"), name);
        // For nullopt the parameter is left untouched rather than set to NULL, to show that no
        // value of an earlier run remains in it.
        if (n)
            q.SetInteger(QStringLiteral("N"), *n);
        q.Execute();
    }

    // NAME_ and N_ (-1 for NULL) of the row, read with one text every time.
    std::pair<QString, int> Row(const QByteArray& id)
    {
        TFbQuery q(*FTr);
        q.SetSQL(QStringLiteral("SELECT NAME_, N_ FROM T_ WHERE ID_ = :ID"));
        q.SetBytes(QStringLiteral("ID"), id);
        q.Open();
        // A missing row gives a name of its own, since -1 alone would look like a row whose N_ is
        // NULL.
        if (q.Eof())
            return { QStringLiteral("<none>"), -1 };
        return { q.AsString(0), q.IsNull(1) ? -1 : int(q.AsInteger(1)) };
    }
};

const QByteArray Id3("AAAAAAAAAAAAAAAAAAAAAD");

// The text is prepared once; every run sees only its own parameters (one left unset is NULL,
// not the value of the run before) and reads its own rows, also after a cursor left open.
TEST_F(FbReuseTest, OneTextServesManyRunsWithTheirOwnParameters)
{
    const auto prepared = TFbQuery::PrepareCount();
    Insert(Id1, QStringLiteral("one"), 1);
    Insert(Id2, QStringLiteral("two"), std::nullopt);
    Insert(Id3, QStringLiteral("three"), 3);
    {
        // Has the very text that Row uses, so the runs below get this statement back and must not
        // meet its open cursor.
        TFbQuery open(*FTr);
        open.SetSQL(QStringLiteral("SELECT NAME_, N_ FROM T_ WHERE ID_ = :ID"));
        open.SetBytes(QStringLiteral("ID"), Id1);
        open.Open(); // dropped with its cursor open
    }
    // Read in another order than inserted, and with an id that has no row, so that a parameter or
    // row left from the run before would show.
    const struct
    {
        QByteArray id;
        QString name;
        int n;
    } rows[] = { { Id3, QStringLiteral("three"), 3 }, { Id2, QStringLiteral("two"), -1 },
        { Id1, QStringLiteral("one"), 1 },
        { "AAAAAAAAAAAAAAAAAAAAAE", QStringLiteral("<none>"), -1 } };
    for (const auto& r : rows)
        EXPECT_EQ(Row(r.id), std::make_pair(r.name, r.n)) << r.id.constData();
    // The three inserts share one prepared statement; the query left open and the four calls of
    // Row share the other.
    EXPECT_EQ(TFbQuery::PrepareCount() - prepared, 2u) << "one insert, one select";

    // Off again: nothing is kept, every run prepares.
    FDb->SetReuseStatements(false);
    // Counted afresh: two calls of Row with the same text now cost two prepares.
    const auto off = TFbQuery::PrepareCount();
    EXPECT_EQ(Row(Id1).first, QStringLiteral("one"));
    EXPECT_EQ(Row(Id2).first, QStringLiteral("two"));
    EXPECT_EQ(TFbQuery::PrepareCount() - off, 2u);
}

// A run that failed (a key violation) gives its statement up; the next run of the same text
// works and is prepared anew.
TEST_F(FbReuseTest, AFailedRunIsNotKeptAndTheNextRunWorks)
{
    Insert(Id1, QStringLiteral("taken"), 1);
    // Taken after the first insert, whose statement is already kept. The failing insert reuses it
    // and adds 0, the one after it has to prepare and adds 1.
    const auto prepared = TFbQuery::PrepareCount();
    try {
        Insert(Id2, QStringLiteral("taken"), 2);
        FAIL() << "duplicate accepted";
    } catch (const EFbError& e) {
        EXPECT_TRUE(e.IsUniqueViolation());
    }
    Insert(Id2, QStringLiteral("free"), 2);
    EXPECT_EQ(TFbQuery::PrepareCount() - prepared, 1u) << "the failed statement was kept";
    // The failed insert undid only itself; the first row is still in the transaction and is
    // committed with the last.
    FTr->Commit();
    EXPECT_EQ(Row(Id1), std::make_pair(QStringLiteral("taken"), 1));
    EXPECT_EQ(Row(Id2), std::make_pair(QStringLiteral("free"), 2));
}

// Kept statements name T_: they must not stand in the way of a schema change of T_ on this
// connection, nor run against the old table or a connection that is gone.
TEST_F(FbReuseTest, SchemaChangesAndReconnectsFindNoStaleStatement)
{
    // The new table has N_ before NAME_ and no constraints, so it is not the one the kept
    // statements were prepared for. The script both creates the table and fills it.
    const QString remake = QStringLiteral(
        "CREATE TABLE T_ (ID_ CHAR(22) CHARACTER SET OCTETS NOT NULL, N_ INTEGER, "
        "NAME_ VARCHAR(40));\nINSERT INTO T_ (ID_, NAME_, N_) VALUES ('AAAAAAAAAAAAAAAAAAAAAB', "
        "'again', 5);\n");
    // The cases run in turn on one database: the second and third start from the table that the
    // case before them remade.
    const struct
    {
        const char* name;
        // What happens between two reads that use the same text.
        std::function<void()> between;
        // The name the second read must find: "again" from the remade table, or "one" where the
        // row outlives the reconnect.
        QString name1;
    } cases[] = {
        { "a script remakes the table",
            [&] {
                TFbScript script(*FTr);
                script.SetScript(QStringLiteral("DROP TABLE T_;\n") + remake);
                script.Execute();
            },
            QStringLiteral("again") },
        { "a statement drops the table",
            [&] {
                Run(QStringLiteral("DROP TABLE T_"));
                // The drop takes effect at the commit, and only then can the script create a table
                // of the same name.
                FTr->Commit();
                TFbScript script(*FTr);
                script.SetScript(remake);
                script.Execute();
            },
            QStringLiteral("again") },
        { "the connection is made again",
            [&] {
                FTr->Commit();
                FDb->Reconnect();
            },
            QStringLiteral("one") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the row of the case before. The remade table has no primary key, so a second row
        // with Id1 would be accepted and Row might read the wrong one.
        Run(QStringLiteral("DELETE FROM T_"));
        Insert(Id1, QStringLiteral("one"), 1);
        EXPECT_EQ(Row(Id1).first, QStringLiteral("one"));
        // Ends the transaction that used T_, leaving only the kept statements to stand in the way,
        // and makes the row last through a reconnect.
        FTr->Commit();
        try {
            c.between();
            EXPECT_EQ(Row(Id1).first, c.name1);
        } catch (const EFbError& e) {
            // Caught here so that a failure in one case does not keep the others from running.
            ADD_FAILURE() << e.Message().toStdString();
        }
        // Ends the transaction of the last read, also after an error, so that the next case begins
        // with none open.
        FTr->Rollback();
    }
}

TEST(FbScriptSplit, RespectsTerminatorsQuotesAndComments)
{
    // Semicolons in both kinds of comment and in 'a;b' end nothing. SET TERM makes ^ the
    // terminator, so those in the trigger body stay part of it; the second SET TERM is itself
    // ended by ^ and brings the semicolon back.
    const QString script
        = QStringLiteral("/* head; */ CREATE TABLE A (X VARCHAR(5));\n"
                         "-- a comment; with a semicolon\n"
                         "INSERT INTO A VALUES ('a;b');\n"
                         "SET TERM ^ ;\n"
                         "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 'y'; END^\n"
                         "SET TERM ; ^\n"
                         "COMMIT;");
    const QStringList statements = TFbScript::SplitStatements(script);
    // CREATE TABLE, INSERT, the trigger and COMMIT: the two SET TERM lines steer the splitting and
    // are not returned.
    ASSERT_EQ(statements.size(), 4);
    // Neither the comment before a statement nor its terminator is part of the result.
    EXPECT_EQ(statements[0], QStringLiteral("CREATE TABLE A (X VARCHAR(5))"));
    EXPECT_EQ(statements[1], QStringLiteral("INSERT INTO A VALUES ('a;b')"));
    EXPECT_TRUE(statements[2].endsWith(QStringLiteral("NEW.X = 'y'; END")));
    EXPECT_EQ(statements[3], QStringLiteral("COMMIT"));
}

TEST_F(FbDatabaseTest, ScriptCommitsDdlBeforeUsingIt)
{
    TFbScript script(*FTr);
    // Each change of S_ is followed at once by a statement that needs it, so the script works only
    // if it commits the CREATE and the ALTER before going on.
    script.SetScript(QStringLiteral("SET SQL DIALECT 3;\n"
                                    "CREATE TABLE S_ (X INTEGER);\n"
                                    "INSERT INTO S_ VALUES (1);\n"
                                    "ALTER TABLE S_ ADD Y INTEGER;\n"
                                    "UPDATE S_ SET Y = X + 1;"));
    script.Execute();
    // Execute leaves no transaction open, so the select below sees only what the script committed.
    EXPECT_FALSE(FTr->InTransaction());
    TFbQuery q(*FTr);
    q.SetSQL(QStringLiteral("SELECT Y FROM S_"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    // Y is X + 1 with X = 1.
    EXPECT_EQ(q.AsInteger(0), 2);
}

TEST_F(FbDatabaseTest, ScriptErrorNamesTheServerError)
{
    TFbScript script(*FTr);
    // The text splits without trouble; it is the server that knows no such table, and its error
    // must reach the caller as EFbError.
    script.SetScript(QStringLiteral("INSERT INTO NOSUCHTABLE VALUES (1);"));
    EXPECT_THROW(script.Execute(), EFbError);
}

TEST(FbDatabase, MissingFileRaisesWithCode)
{
    QTemporaryDir dir;
    TFbConnectParams params;
    params.DatabaseName = dir.filePath(QStringLiteral("missing.fdb"));
    params.UserName = QStringLiteral("SYSDBA");
    // Building the object does not yet touch the file; the error is expected from Connect.
    TFbDatabase db(params);
    try {
        db.Connect();
        FAIL() << "connected to a missing file";
    } catch (const EFbError& e) {
        EXPECT_NE(e.ErrorCode(), 0);
        // A failed Connect must leave the object saying that it is not connected.
        EXPECT_FALSE(db.Connected());
    }
}

} // namespace
