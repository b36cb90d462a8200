// The Firebird access layer on a real embedded database: parameters, blobs, errors, scripts.

#include "platform/db/FbDatabase.h"
#include "platform/db/FbScript.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace {

class FbDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        TFbConnectParams params;
        params.DatabaseName = FDir.filePath(QStringLiteral("layer.fdb"));
        params.UserName = QStringLiteral("SYSDBA");
        FDb = std::make_unique<TFbDatabase>(params);
        FDb->CreateDatabase();
        FTr = std::make_unique<TFbTransaction>(*FDb);
        Run(QStringLiteral("CREATE TABLE T_ (ID_ CHAR(22) CHARACTER SET OCTETS NOT NULL, "
                           "NAME_ VARCHAR(40), N_ INTEGER, WHEN_ TIMESTAMP, DAY_ DATE, "
                           "DATA_ BLOB SUB_TYPE 0, CONSTRAINT UQ_T__NAME_ UNIQUE (NAME_), "
                           "CONSTRAINT PK_T_ PRIMARY KEY (ID_))"));
        FTr->Commit();
    }

    void TearDown() override
    {
        FTr.reset();
        FDb.reset();
    }

    void Run(const QString& sql)
    {
        TFbQuery q(*FTr);
        q.SetSQL(sql);
        q.Execute();
    }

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
    insert.SetBytes(QStringLiteral("id"), Id1);
    insert.SetString(QStringLiteral("Name"), QStringLiteral("Zoë"));
    insert.SetInteger(QStringLiteral("N"), 7);
    insert.Execute();
    EXPECT_EQ(insert.RowsAffected(), 1);

    TFbQuery select(*FTr);
    // :N appears twice and is set once; the ':X' inside the literal is not a parameter.
    select.SetSQL(QStringLiteral("SELECT NAME_, N_ FROM T_ WHERE N_ = :N AND N_ + 1 = :N + 1 "
                                 "/* :NOPE */ -- :NEVER\n AND ID_ = :ID"));
    EXPECT_TRUE(select.HasParam(QStringLiteral("N")));
    EXPECT_FALSE(select.HasParam(QStringLiteral("NOPE")));
    EXPECT_FALSE(select.HasParam(QStringLiteral("X")));
    select.SetInteger(QStringLiteral("N"), 7);
    select.SetBytes(QStringLiteral("ID"), Id1);
    select.Open();
    ASSERT_FALSE(select.Eof());
    EXPECT_EQ(select.AsString(0), QStringLiteral("Zoë:X"));
    EXPECT_EQ(select.AsInteger(1), 7);
    select.Next();
    EXPECT_TRUE(select.Eof());
}

TEST_F(FbDatabaseTest, BlobsKeepNullEmptyAndLargeContentApart)
{
    QByteArray large(200000, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 31 % 251);
    const struct
    {
        QByteArray id;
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
    FTr->Commit();
    for (const auto& c : cases) {
        TFbQuery q(*FTr);
        q.SetSQL(QStringLiteral("SELECT DATA_ FROM T_ WHERE ID_ = :ID"));
        q.SetBytes(QStringLiteral("ID"), c.id);
        q.Open();
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.IsNull(0), !c.data.has_value());
        EXPECT_EQ(q.AsBlob(0), c.data);
    }
}

TEST_F(FbDatabaseTest, DatesRoundTripAsDaysSince1899)
{
    const double when = 45000.75; // 2023-03-15 18:00
    TFbQuery q(*FTr);
    q.SetSQL(QStringLiteral("INSERT INTO T_ (ID_, WHEN_, DAY_) VALUES (:ID, :WHEN, :DAY)"));
    q.SetBytes(QStringLiteral("ID"), Id1);
    q.SetDateTime(QStringLiteral("WHEN"), when);
    q.SetDate(QStringLiteral("DAY"), when);
    q.Execute();
    TFbQuery r(*FTr);
    r.SetSQL(QStringLiteral("SELECT WHEN_, DAY_, CAST(WHEN_ AS VARCHAR(30)) FROM T_"));
    r.Open();
    ASSERT_FALSE(r.Eof());
    EXPECT_DOUBLE_EQ(r.AsDateTime(0), when);
    EXPECT_DOUBLE_EQ(r.AsDateTime(1), 45000.0);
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
        EXPECT_EQ(e.GdsCode(), 335544665);
        EXPECT_EQ(e.ErrorCode(), 345);
        EXPECT_TRUE(e.IsUniqueViolation());
        EXPECT_EQ(e.ConstraintName(), QStringLiteral("UQ_T__NAME_"));
        EXPECT_FALSE(e.IsLostConnection());
    }
}

TEST_F(FbDatabaseTest, CountsEveryStatementRun)
{
    const auto before = TFbQuery::StatementCount();
    Run(QStringLiteral("INSERT INTO T_ (ID_) VALUES ('AAAAAAAAAAAAAAAAAAAAAB')"));
    TFbQuery q(*FTr);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM T_"));
    q.Open();
    EXPECT_EQ(q.AsInteger(0), 1);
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
    EXPECT_EQ(q.AsBytes(0), Id2);
    q.Next();
    EXPECT_TRUE(q.Eof());
}

TEST(FbScriptSplit, RespectsTerminatorsQuotesAndComments)
{
    const QString script
        = QStringLiteral("/* head; */ CREATE TABLE A (X VARCHAR(5));\n"
                         "-- a comment; with a semicolon\n"
                         "INSERT INTO A VALUES ('a;b');\n"
                         "SET TERM ^ ;\n"
                         "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 'y'; END^\n"
                         "SET TERM ; ^\n"
                         "COMMIT;");
    const QStringList statements = TFbScript::SplitStatements(script);
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements[0], QStringLiteral("CREATE TABLE A (X VARCHAR(5))"));
    EXPECT_EQ(statements[1], QStringLiteral("INSERT INTO A VALUES ('a;b')"));
    EXPECT_TRUE(statements[2].endsWith(QStringLiteral("NEW.X = 'y'; END")));
    EXPECT_EQ(statements[3], QStringLiteral("COMMIT"));
}

TEST_F(FbDatabaseTest, ScriptCommitsDdlBeforeUsingIt)
{
    TFbScript script(*FTr);
    script.SetScript(QStringLiteral("SET SQL DIALECT 3;\n"
                                    "CREATE TABLE S_ (X INTEGER);\n"
                                    "INSERT INTO S_ VALUES (1);\n"
                                    "ALTER TABLE S_ ADD Y INTEGER;\n"
                                    "UPDATE S_ SET Y = X + 1;"));
    script.Execute();
    EXPECT_FALSE(FTr->InTransaction());
    TFbQuery q(*FTr);
    q.SetSQL(QStringLiteral("SELECT Y FROM S_"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.AsInteger(0), 2);
}

TEST_F(FbDatabaseTest, ScriptErrorNamesTheServerError)
{
    TFbScript script(*FTr);
    script.SetScript(QStringLiteral("INSERT INTO NOSUCHTABLE VALUES (1);"));
    EXPECT_THROW(script.Execute(), EFbError);
}

TEST(FbDatabase, MissingFileRaisesWithCode)
{
    QTemporaryDir dir;
    TFbConnectParams params;
    params.DatabaseName = dir.filePath(QStringLiteral("missing.fdb"));
    params.UserName = QStringLiteral("SYSDBA");
    TFbDatabase db(params);
    try {
        db.Connect();
        FAIL() << "connected to a missing file";
    } catch (const EFbError& e) {
        EXPECT_NE(e.ErrorCode(), 0);
        EXPECT_FALSE(db.Connected());
    }
}

} // namespace
