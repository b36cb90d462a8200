#pragma once

// A temporary database set up as the program's: the database object, the program-wide
// settings kept in the database, fresh administrator and user settings, users to log in.

#include "source/db/UOXUserInfo.h"
#include "tests/db/DBTestSupport.h"

#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TDB_Synchronize;

namespace settingstest {

class TSettingsDatabase
{
public:
    // arguments: the command line of the simulated run (switches). database: the database
    // the program runs on (a server's), else a temporary embedded one.
    explicit TSettingsDatabase(
        const QStringList& arguments = {}, const std::optional<TOXConnectionInfo>& database = {});
    ~TSettingsDatabase();
    TSettingsDatabase(const TSettingsDatabase&) = delete;
    TSettingsDatabase& operator=(const TSettingsDatabase&) = delete;

    [[nodiscard]] TDB_Synchronize& DB() { return *FDB; }
    [[nodiscard]] QString ProgramDir() const;

    // A user stored in the database; the object lives as long as this fixture.
    TOXUserInfo& AddUser(const QString& initials);
    // Logs the user in (logging out whoever was logged in).
    void Login(TOXUserInfo& user);
    void Logout();

    // Statements run through the database layer so far.
    [[nodiscard]] static std::uint64_t Statements();

private:
    QTemporaryDir FDir;
    dbtest::TTempDatabase FTemp;
    std::unique_ptr<TDB_Synchronize> FDB;
    std::vector<std::unique_ptr<TOXUserInfo>> FUsers;
};

} // namespace settingstest
