/*
 * Gives database tests their fixtures: private embedded databases, access to a running Firebird
 * server, a server that can be stopped and started again, and connections that break on cue. One
 * template file is built from the SQL scripts on first use, and both the temporary databases and
 * those for the restartable server are copies of it. Server details come from an env file in the
 * test run's state folder; without usable details the lookups return an empty optional. Broken
 * connections come from a fault hook that makes a second connection delete the victim's attachment
 * at a chosen statement or after a commit.
 */
#include "tests/db/DBTestSupport.h"

#include "platform/db/FbDatabase.h"
#include "platform/db/FbScript.h"
#include "source/db/UDB_Interface.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>

#include <firebird/Interface.h>

#include <stdexcept>
#include <string>

#include <signal.h>

namespace dbtest {

// The environment folder wins when it really contains DBScripts; otherwise the source tree is
// used. Both results end in a slash because callers append the bare file name.
QString ScriptFolder()
{
    const QString resources = qEnvironmentVariable("ORDANIX_RESOURCES");
    if (!resources.isEmpty() && QFileInfo::exists(resources + QStringLiteral("/DBScripts")))
        return resources + QStringLiteral("/DBScripts/");
    return QStringLiteral(ORDANIX_SOURCE_DIR "/resources/DBScripts/");
}

// Runs DB_Create.SQL, then DB_Update1.1.SQL up to DB_Update1.6.SQL. The order matters, as each
// update builds on the schema left by the one before; a new update script needs a higher loop
// limit.
void RunCreateChain(TDB_Interface& db)
{
    QStringList files { QStringLiteral("DB_Create.SQL") };
    for (int minor = 1; minor <= 6; ++minor)
        files.append(QStringLiteral("DB_Update1.%1.SQL").arg(minor));
    for (const QString& file : files) {
        auto script = db.CreateScriptObject();
        script->LoadFromFile(ScriptFolder() + file);
        script->Execute();
    }
}

// Attaches once through the raw Firebird API with the force-write parameter and detaches again.
// The setting is stored in the database file itself, so later connections and file copies inherit
// it.
void SetForcedWrites(const QString& file, bool on)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    IUtil* util = master->getUtilInterface();
    ThrowStatusWrapper status(master->getStatus());
    IProvider* provider = master->getDispatcher();
    IXpbBuilder* dpb = nullptr;
    std::string error;
    try {
        dpb = util->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertTag(&status, isc_dpb_utf8_filename);
        dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
        // Limits the attach to the embedded engine, so no server is contacted and no password is
        // passed.
        dpb->insertString(&status, isc_dpb_config, "Providers = Engine12");
        dpb->insertInt(&status, isc_dpb_force_write, on ? 1 : 0);
        const QByteArray name = file.toUtf8();
        IAttachment* attachment = provider->attachDatabase(
            &status, name.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
        attachment->detach(&status);
    } catch (const FbException& e) {
        char text[512];
        util->formatStatus(text, sizeof text, e.getStatus());
        // The text is copied out here because the status object is disposed before the exception
        // is thrown below.
        error = text;
    }
    // Still null when getting the builder was the call that failed.
    if (dpb != nullptr)
        dpb->dispose();
    provider->release();
    status.dispose();
    if (!error.empty())
        throw std::runtime_error("Cannot switch the forced writes of the test database: " + error);
}

namespace {

// Creating a database and running the scripts takes seconds; the first database of the run is
// kept closed as a template and copied for every later test.
QString TemplateDatabase()
{
    // Declared before the file name because the initializer below uses it. Being static, the
    // folder lasts until the program ends, so the template stays available to each later caller.
    static QTemporaryDir dir;
    // The lambda runs on the first call that succeeds; later calls just return the stored path.
    static const QString file = [] {
        TOXConnectionInfo info;
        info.ConnectionType = ctEmbeddedCustom;
        info.DatabaseName = dir.filePath(QStringLiteral("template.fdb"));
        info.UserName = QStringLiteral("SYSDBA");
        {
            // The inner scope ends the creating connection before the forced writes are switched
            // through a separate attachment.
            TDB_Interface db(info);
            db.CreateDatabase();
        }
        // Nothing of a test run has to survive a power cut.
        SetForcedWrites(info.DatabaseName, false);
        // This connection goes away when the lambda returns, so the file is closed before anybody
        // copies it.
        TDB_Interface db(info);
        RunCreateChain(db);
        return info.DatabaseName;
    }();
    return file;
}

} // namespace

// With scripts, the test gets a copy of the finished template; without them, a newly created
// database on which no script has run.
TTempDatabase::TTempDatabase(bool runScripts)
{
    FInfo.ConnectionType = ctEmbeddedCustom;
    FInfo.DatabaseName = FDir.filePath(QStringLiteral("test.fdb"));
    FInfo.UserName = QStringLiteral("SYSDBA");
    if (runScripts) {
        if (!QFile::copy(TemplateDatabase(), FInfo.DatabaseName))
            throw EFileError(QStringLiteral("Cannot copy the template database"));
        QFile::setPermissions(FInfo.DatabaseName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        FDB = std::make_unique<TDB_Interface>(FInfo);
    } else {
        FDB = std::make_unique<TDB_Interface>(FInfo);
        FDB->CreateDatabase();
    }
}

TTempDatabase::~TTempDatabase()
{
    // Drops the connection in the destructor body, before any member is destroyed, so the file is
    // no longer held when FDir goes.
    FDB.reset();
}

// Hands the caller a further, independent interface to the same file; the caller owns it.
std::unique_ptr<TDB_Interface> TTempDatabase::Open() const
{
    return std::make_unique<TDB_Interface>(FInfo);
}

QString ServerEnvFile()
{
    // The state folder of this test run, where the test services keep what they started.
    const QString state = qEnvironmentVariable("ORDANIX_TEST_STATE");
    if (state.isEmpty())
        return QString();
    return state + QStringLiteral("/firebird/env");
}

// Returns details only if the file names a host and a nonzero port and that port accepts a
// connection within two seconds.
std::optional<TServerInfo> FindServer()
{
    const QString env = ServerEnvFile();
    if (env.isEmpty())
        return std::nullopt;
    QFile file(env);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    TServerInfo info;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without an equals sign and lines with nothing before it. Splitting at the
        // first one leaves later ones in the value: "FB_PASSWORD=a=b" yields "a=b".
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("FB_HOST"))
            info.Host = value;
        else if (key == QLatin1String("FB_PORT"))
            info.Port = value.toInt();
        else if (key == QLatin1String("FB_ALIAS"))
            info.Alias = value;
        else if (key == QLatin1String("FB_DBDIR"))
            info.DbFolder = value;
        else if (key == QLatin1String("FB_USER"))
            info.User = value;
        else if (key == QLatin1String("FB_PASSWORD"))
            info.Password = value;
        else if (key == QLatin1String("FB_PID"))
            info.Pid = value.toLongLong();
    }
    // A port that is not a number has become 0 in toInt and so counts as missing.
    if (info.Host.isEmpty() || info.Port == 0)
        return std::nullopt;
    QTcpSocket probe;
    probe.connectToHost(info.Host, static_cast<quint16>(info.Port));
    if (!probe.waitForConnected(2000))
        return std::nullopt;
    probe.disconnectFromHost();
    return info;
}

bool ServerRequired()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

namespace {

// The value of one line "KEY=value" of the server's env file.
QString ServerEnvValue(const QString& key)
{
    QFile file(ServerEnvFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // The equals sign belongs to the prefix, so asking for FB_PORT does not match a line starting
    // with FB_PORT_X. The first matching line wins.
    const QString prefix = key + u'=';
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QString();
}

bool PortAnswers(const QString& host, int port)
{
    QTcpSocket probe;
    probe.connectToHost(host, static_cast<quint16>(port));
    const bool open = probe.waitForConnected(500);
    probe.abort();
    return open;
}

// Gives 0 for a file that is missing or holds no number, which Stop takes as nothing to stop.
qint64 ReadPid(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().trimmed().toLongLong();
}

} // namespace

// Needs the main server to answer first, since its host and credentials are reused with the other
// port. A Start that fails throws instead of returning an empty optional.
std::optional<TRestartableServer> TRestartableServer::Find()
{
    const std::optional<TServerInfo> main = FindServer();
    if (!main)
        return std::nullopt;
    TRestartableServer server;
    server.FMain = *main;
    server.FPort = ServerEnvValue(QStringLiteral("FB_RESTART_PORT")).toInt();
    server.FDir = ServerEnvValue(QStringLiteral("FB_RESTART_DIR"));
    server.FServer = ServerEnvValue(QStringLiteral("FB_SERVER"));
    if (server.FPort == 0 || server.FDir.isEmpty() || server.FServer.isEmpty())
        return std::nullopt;
    // An earlier test may have left it stopped.
    if (!PortAnswers(main->Host, server.FPort))
        server.Start();
    return server;
}

TOXConnectionInfo TRestartableServer::NewDatabase(const QString& fileName) const
{
    const QString file = FDir + QStringLiteral("/dbs/") + fileName;
    // QFile::copy refuses to overwrite, so a file left under this name has to go first.
    QFile::remove(file);
    if (!QFile::copy(TemplateDatabase(), file))
        throw std::runtime_error("Cannot copy the template database to the server");
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    TOXConnectionInfo info;
    info.ConnectionName = QStringLiteral("restartable server");
    info.ConnectionType = ctNetwork;
    info.HostName = FMain.Host;
    info.PortNumber = FPort;
    // The server opens this path itself, so it must see the same file system as the test.
    info.DatabaseName = file;
    info.UserName = FMain.User;
    info.PassWord = FMain.Password;
    return info;
}

void TRestartableServer::Stop()
{
    const auto pid = static_cast<pid_t>(ReadPid(FDir + QStringLiteral("/server.pid")));
    // The check for pid <= 0 must come first: kill with 0 or a negative number would signal whole
    // process groups, including the test's own.
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0)
        return;
    // The server is not a child of the test: wait until it is gone.
    QDeadlineTimer deadline(10000);
    // Signal 0 delivers nothing and just reports whether the process exists. After ten seconds
    // SIGKILL follows.
    while (::kill(pid, 0) == 0 && !deadline.hasExpired())
        QThread::msleep(20);
    if (::kill(pid, 0) == 0)
        (void)::kill(pid, SIGKILL);
}

void TRestartableServer::Start()
{
    QProcess process;
    process.setProgram(FServer);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), FDir + QStringLiteral("/root"));
    env.insert(QStringLiteral("FIREBIRD_LOCK"), FDir + QStringLiteral("/lock"));
    process.setProcessEnvironment(env);
    // Both streams append to one log, so neither truncates the other and output from before a
    // restart is kept.
    process.setStandardOutputFile(
        FDir + QStringLiteral("/server.log"), QIODevice::Append | QIODevice::WriteOnly);
    process.setStandardErrorFile(
        FDir + QStringLiteral("/server.log"), QIODevice::Append | QIODevice::WriteOnly);
    qint64 pid = 0;
    // Detached, so the server outlives the local QProcess object and the test program.
    if (!process.startDetached(&pid))
        throw std::runtime_error("Cannot start the test server again");
    // The stop script ends it by this id.
    QFile pidFile(FDir + QStringLiteral("/server.pid"));
    if (pidFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        pidFile.write(QByteArray::number(pid) + '\n');
    pidFile.close();
    QDeadlineTimer deadline(10000);
    // Returns once the port accepts connections, so callers can connect right away. The id is
    // already on disk by now, so Stop can find the process even if this wait times out.
    while (!PortAnswers(FMain.Host, FPort)) {
        if (deadline.hasExpired())
            throw std::runtime_error("The test server did not come back");
        QThread::msleep(20);
    }
}

// Ends every other connection to this database, not just one chosen victim; CURRENT_CONNECTION
// spares the one that runs the statement. The query is released before the commit.
void KillOtherAttachments(TDB_Interface& db)
{
    TFbTransaction& transaction = db.GetTransaction();
    transaction.StartTransaction();
    auto query = db.CreateQueryObject();
    query->SetSQL(QStringLiteral(
        "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    query->Execute();
    query->Close(true);
    query.reset();
    transaction.Commit();
}

TConnectionBreaker::TConnectionBreaker(TDB_Interface& victim, std::unique_ptr<TDB_Interface> killer)
    : FVictim(victim)
    , FKiller(std::move(killer))
{
    // The hook captures this object, so the breaker must stay at its address while the hook is
    // set. The database check also keeps the killer's own statements and commit from triggering
    // another break.
    SetFbFaultHook([this](TFbFaultPoint point, TFbDatabase& database, const QString& sql) {
        if (&database != &FVictim.GetDatabase())
            return;
        if (point == TFbFaultPoint::AfterCommit && FAfterCommit) {
            // Cleared before the kill, so one request breaks one commit. The commit has already
            // happened here, yet the victim sees an error.
            FAfterCommit = false;
            ++FBreaks;
            KillOtherAttachments(*FKiller);
            // What the client library raises when the connection dies before the answer comes.
            throw EFbError(QStringLiteral("connection shutdown"), { EFbError::GdsBase + 536 },
                QString(), -902);
        }
        // The order of the conditions makes the countdown drop for matching statements alone. With
        // an occurrence of 2, the first match lowers it to 1 and passes; the second reaches 0 and
        // breaks the connection before that statement runs.
        if (point == TFbFaultPoint::BeforeStatement && FCountdown > 0
            && sql.contains(FSqlPart, Qt::CaseInsensitive) && --FCountdown == 0) {
            ++FBreaks;
            KillOtherAttachments(*FKiller);
        }
    });
}

TConnectionBreaker::~TConnectionBreaker()
{
    // Removes the hook while FKiller and the other members it uses still exist.
    SetFbFaultHook({});
}

// Arms a single break, ignoring case in the match; a new call replaces the earlier one, and an
// occurrence of 0 disarms it.
void TConnectionBreaker::BreakBefore(const QString& sqlPart, int occurrence)
{
    FSqlPart = sqlPart;
    FCountdown = occurrence;
}

void TConnectionBreaker::BreakAfterNextCommit()
{
    FAfterCommit = true;
}

} // namespace dbtest
