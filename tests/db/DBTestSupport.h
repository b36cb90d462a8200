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

} // namespace dbtest
