#pragma once

// Real databases for the database tests: a fresh embedded database in a temporary folder,
// built by the creation script and the whole update chain, and the loopback Firebird server
// that scripts/test-services/firebird-start.sh starts for the test run.

#include "source/db/UOXConnectionInfo.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class TDB_Interface;

namespace dbtest {

// The folder holding DB_Create.SQL and the update scripts.
[[nodiscard]] QString ScriptFolder();

// Runs DB_Create.SQL and then every update script up to 1.6 on a freshly created database.
void RunCreateChain(TDB_Interface& db);

// A new embedded database file in its own temporary folder, at schema version 1.6.
// Turns the forced writes of a closed database on or off. Off, the engine leaves its page writes
// to the system's cache instead of waiting for the disk at every one, which makes a database
// many times faster to fill; the databases of the tests are made so. The setting is stored in
// the file.
void SetForcedWrites(const QString& file, bool on);

class TTempDatabase
{
public:
    explicit TTempDatabase(bool runScripts = true);
    ~TTempDatabase();

    [[nodiscard]] const TOXConnectionInfo& ConnectionInfo() const { return FInfo; }
    [[nodiscard]] QString FileName() const { return FInfo.DatabaseName; }
    // A second interface on the same file (another "program").
    [[nodiscard]] std::unique_ptr<TDB_Interface> Open() const;
    [[nodiscard]] TDB_Interface& DB() { return *FDB; }

private:
    QTemporaryDir FDir;
    TOXConnectionInfo FInfo;
    std::unique_ptr<TDB_Interface> FDB;
};

// The loopback server as its start script describes it in the env file of this test run.
struct TServerInfo
{
    QString Host;
    int Port = 0;
    QString Alias; // an alias for a database of the tests
    QString DbFolder; // where the server may create databases
    QString User;
    QString Password;
    qint64 Pid = 0;
};

// The file the start script writes: firebird/env in $ORDANIX_TEST_STATE; empty when the
// variable is not set.
[[nodiscard]] QString ServerEnvFile();
// The server when its description exists and its port answers; std::nullopt otherwise.
[[nodiscard]] std::optional<TServerInfo> FindServer();
// Under CI (CI=true) a test that needs the server must fail when it is missing.
[[nodiscard]] bool ServerRequired();

// The third server of the start script, which a test stops and starts again from its own
// configuration root (a server that goes away and comes back).
class TRestartableServer
{
public:
    // std::nullopt when the start script did not start it or it does not answer.
    [[nodiscard]] static std::optional<TRestartableServer> Find();

    // A new database on this server: a copy of the template database (schema 1.6) in its
    // folder, reached over the network.
    [[nodiscard]] TOXConnectionInfo NewDatabase(const QString& fileName) const;
    // Ends the server by its process id and waits until it is gone.
    void Stop();
    // Starts it again and waits until its port answers; raises when it does not.
    void Start();

private:
    TServerInfo FMain;
    int FPort = 0;
    QString FDir;
    QString FServer;
};

// Breaks every other connection to the database of db (as a dying server or network would),
// through the server's monitoring tables.
void KillOtherAttachments(TDB_Interface& db);

// Breaks the connection of a database interface at a chosen moment, through a second
// connection to the same database: right before a statement is sent, or right after a commit
// the database confirmed, answered then with the lost-connection error as when the server's
// reply never arrives. Each break happens once; the hook goes with the object.
class TConnectionBreaker
{
public:
    TConnectionBreaker(TDB_Interface& victim, std::unique_ptr<TDB_Interface> killer);
    ~TConnectionBreaker();
    TConnectionBreaker(const TConnectionBreaker&) = delete;
    TConnectionBreaker& operator=(const TConnectionBreaker&) = delete;

    // Before the occurrence-th statement of the victim whose text contains sqlPart.
    void BreakBefore(const QString& sqlPart, int occurrence = 1);
    // After the victim's next commit.
    void BreakAfterNextCommit();
    // How often the connection was broken.
    [[nodiscard]] int Breaks() const { return FBreaks; }

private:
    TDB_Interface& FVictim;
    std::unique_ptr<TDB_Interface> FKiller;
    QString FSqlPart;
    int FCountdown = 0;
    bool FAfterCommit = false;
    int FBreaks = 0;
};

} // namespace dbtest
