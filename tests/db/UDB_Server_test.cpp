// The database interface against a Firebird server on loopback (started by
// scripts/test-services/firebird-start.sh): creation through the network client, the alias,
// and a server that dies in the middle of a session.

#include "source/db/UDB_Interface.h"

#include "platform/db/FbDatabase.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/db/DBTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <csignal>
#include <unistd.h>
#include <sys/types.h>
#include <sys/wait.h>

namespace {

// Fails under CI, skips elsewhere, when the test server is not there.
#define REQUIRE_SERVER(var)                                                                        \
    const auto var = dbtest::FindServer();                                                         \
    if (!var) {                                                                                    \
        if (dbtest::ServerRequired())                                                              \
            FAIL() << "the Firebird test server is not running ("                                  \
                   << dbtest::ServerEnvFile().toStdString() << ")";                                \
        GTEST_SKIP() << "no Firebird test server; run scripts/test-services/firebird-start.sh";    \
    }

TOXConnectionInfo ServerConnection(
    const dbtest::TServerInfo& server, int port, const QString& database)
{
    TOXConnectionInfo info;
    info.ConnectionName = QStringLiteral("test server");
    info.ConnectionType = ctNetwork;
    info.HostName = server.Host;
    info.PortNumber = port;
    info.DatabaseName = database;
    info.UserName = server.User;
    info.PassWord = server.Password;
    return info;
}

// Drops what an earlier run left under the alias, then creates it anew.
void CreateFresh(TDB_Interface& db)
{
    if (db.CanConnect(true))
        db.GetDatabase().DropDatabase();
    db.FreeDatabase();
    db.CreateDatabase();
    dbtest::RunCreateChain(db);
}

TEST(DatabaseServer, AliasDatabaseIsCreatedAndUpgradedOverTheNetwork)
{
    REQUIRE_SERVER(server);
    TDB_Interface db(ServerConnection(*server, server->Port, server->Alias));
    EXPECT_EQ(TDB_Interface::DatabaseConnectString(db.ConnectionInfo()),
        QStringLiteral("%1/%2:%3").arg(server->Host).arg(server->Port).arg(server->Alias));
    CreateFresh(db);

    int major = 0;
    int minor = 0;
    ASSERT_TRUE(db.VersionGet(major, minor));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 6);
    std::unique_ptr<TOXUserInfo> root;
    ASSERT_TRUE(db.UsersGetById(RootGuoid, root));
    EXPECT_EQ(root->Rights(), AllUserRights);

    // The same write frame as on an embedded file, with the log and the locking rule.
    const TGuoidString target = TGuoidFactory::NewGuoidString();
    db.RepSynctargetsAdd(target, QStringLiteral("laptop"), false);
    TOXUserInfo user(QStringLiteral("ÄB"), QStringLiteral("Änne Brück"), QString(), 0, 0, {});
    db.UsersAdd(user);
    db.UsersUpdate(user);
    EXPECT_EQ(db.ReadRepActionsList(target)->Count(), 1);
    TOXUserInfo stale = user;
    stale.SetVersion(0);
    EXPECT_THROW(db.UsersUpdate(stale), EDBInterfaceWrongVersionForAction);
    EXPECT_EQ(db.UsersFind(QStringLiteral("ÄB")), user.ID());
    db.GetDatabase().DropDatabase();
}

TEST(DatabaseServer, WrongPasswordIsRefused)
{
    REQUIRE_SERVER(server);
    TOXConnectionInfo info = ServerConnection(*server, server->Port, server->Alias);
    info.PassWord += QStringLiteral("x");
    TDB_Interface db(info);
    EXPECT_FALSE(db.CanConnect(true));
    EXPECT_THROW(db.CanConnect(false), EFbError);
}

TEST(DatabaseServer, KilledServerGivesLostConnection)
{
    REQUIRE_SERVER(server);
    const QString env = dbtest::ServerEnvFile();
    // The second server of the start script exists to be killed here.
    QFile file(env);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int victimPort = 0;
    qint64 victimPid = 0;
    QString victimDir;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QLatin1String("FB_VICTIM_PORT=")))
            victimPort = line.mid(15).toInt();
        else if (line.startsWith(QLatin1String("FB_VICTIM_PID=")))
            victimPid = line.mid(14).toLongLong();
        else if (line.startsWith(QLatin1String("FB_VICTIM_DBDIR=")))
            victimDir = line.mid(16);
    }
    if (victimPort == 0 || victimPid <= 0 || ::kill(static_cast<pid_t>(victimPid), 0) != 0) {
        if (dbtest::ServerRequired())
            FAIL() << "the second test server is not running";
        GTEST_SKIP() << "the second test server is not running (killed by an earlier run?)";
    }

    TDB_Interface db(
        ServerConnection(*server, victimPort, victimDir + QStringLiteral("/lost.fdb")));
    CreateFresh(db);
    TOXUserInfo user(QStringLiteral("AB"), QStringLiteral("Anna"), QString(), 0, 0, {});
    db.UsersAdd(user);

    ASSERT_EQ(::kill(static_cast<pid_t>(victimPid), SIGKILL), 0);
    // The server is not our child: wait until it is gone.
    for (int i = 0; i < 500 && ::kill(static_cast<pid_t>(victimPid), 0) == 0; ++i)
        ::usleep(10000);

    user.SetFullname(QStringLiteral("Anna B"));
    try {
        db.UsersUpdate(user);
        FAIL() << "a write on a dead server succeeded";
    } catch (const EFbError& e) {
        EXPECT_TRUE(e.IsLostConnection()) << e.ErrorCode() << " " << e.what();
    }
    EXPECT_EQ(user.Version(), 0);
    db.FreeDatabase(); // must not hang or crash on the dead connection
}

} // namespace
