#include "platform/shell/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int FrameHeaderBytes = 8;

void PutWord(QByteArray& data, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data.append(char((value >> (8 * i)) & 0xff));
}

std::uint32_t GetWord(const QByteArray& data, qsizetype offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + offset);
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}

QByteArray Frame(std::uint32_t tag, const QByteArray& payload)
{
    QByteArray frame;
    frame.reserve(FrameHeaderBytes + payload.size());
    PutWord(frame, tag);
    PutWord(frame, std::uint32_t(payload.size()));
    frame.append(payload);
    return frame;
}

QString SafeName(const QString& name)
{
    QString safe;
    for (const QChar c : name)
        safe.append(c.isLetterOrNumber() && c.unicode() < 128 ? c
                : (c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-'))
                ? c
                : QLatin1Char('_'));
    if (safe.isEmpty() || safe.startsWith(QLatin1Char('.')))
        safe.prepend(QLatin1Char('_'));
    return safe;
}

// A folder only this user may enter, in which it may make files: a real folder (no link) that
// it owns, with no rights for anyone else. Rights for others on a folder of its own are taken
// away.
bool IsPrivateFolder(const QString& dir)
{
    const QByteArray path = QFile::encodeName(dir);
    struct stat info
    {
    };
    if (dir.isEmpty() || ::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::getuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return ::access(path.constData(), W_OK | X_OK) == 0;
}

bool MakePrivateFolder(const QString& dir)
{
    if (dir.isEmpty())
        return false;
    const QString parent = QFileInfo(dir).path();
    if (!QDir().mkpath(parent))
        return false;
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolder(dir);
}

// The user id at the other end of a connected local socket; false when unknown.
bool PeerUid(qintptr descriptor, uid_t& uid)
{
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof(credentials))
        return false;
    uid = credentials.uid;
    return true;
}

struct THeldLocks
{
    QMutex Lock;
    QHash<QString, int> Descriptors; // lock path -> open, locked descriptor (kept to the end)
};

THeldLocks& HeldLocks()
{
    static THeldLocks locks;
    return locks;
}

// Connects, checking that the listening side belongs to this user.
bool ConnectToFirst(QLocalSocket& socket, const QString& name, int timeoutMs)
{
    const TSocketAddress address(SingleInstanceSocketPath(name));
    const QString& path = address.Path();
    if (path.isEmpty())
        return false;
    // The first instance may still be starting: its socket appears shortly after its lock.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(timeoutMs))
            break;
        socket.abort();
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(20);
    }
    uid_t uid = 0;
    if (!PeerUid(socket.socketDescriptor(), uid) || uid != getuid()) {
        socket.abort();
        return false;
    }
    return true;
}

THandOverResult SendFrame(QLocalSocket& socket, const QByteArray& frame, int timeoutMs)
{
    if (socket.write(frame) != frame.size())
        return THandOverResult::NoAnswer;
    QElapsedTimer timer;
    timer.start();
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(std::max<qint64>(1, timeoutMs - timer.elapsed()))))
            return THandOverResult::NoAnswer;
    QByteArray answer;
    while (answer.size() < 4) {
        if (socket.bytesAvailable() == 0
            && !socket.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - timer.elapsed()))))
            return THandOverResult::NoAnswer;
        answer.append(socket.read(4 - answer.size()));
    }
    return GetWord(answer, 0) == 1 ? THandOverResult::Taken : THandOverResult::Refused;
}

THandOverResult SendToFirst(const QString& name, const QByteArray& frame, int timeoutMs)
{
    QLocalSocket socket;
    if (!ConnectToFirst(socket, name, timeoutMs))
        return THandOverResult::Unreachable;
    return SendFrame(socket, frame, timeoutMs);
}

// True when a local socket can be bound and connected by this path itself. The system takes a
// path of one byte less than the address holds, but Qt's local server wants room for two
// characters 0 after it and refuses to listen on a path of that one byte more.
bool FitsSocketAddress(const QString& path)
{
    return std::size_t(QFile::encodeName(path).size()) + 2 <= sizeof(sockaddr_un::sun_path);
}

} // namespace

TSocketAddress::TSocketAddress(const QString& path)
{
    if (path.isEmpty())
        return;
    if (FitsSocketAddress(path)) {
        FPath = path;
        return;
    }
    // Too long for a socket address: the same file through the folder's descriptor, a path
    // of a few bytes that only this process can use. The folder keeps its rights, so the
    // socket stays closed to other users.
    const QFileInfo file(path);
    FFolder = ::open(QFile::encodeName(file.path()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (FFolder < 0)
        return;
    const QString shortPath
        = QStringLiteral("/proc/self/fd/%1/%2").arg(FFolder).arg(file.fileName());
    struct stat viaDescriptor
    {
    };
    if (!FitsSocketAddress(shortPath)
        || ::stat(QFile::encodeName(QFileInfo(shortPath).path()).constData(), &viaDescriptor) != 0
        || !S_ISDIR(viaDescriptor.st_mode))
        return; // no /proc: the socket cannot be reached
    FPath = shortPath;
}

TSocketAddress::~TSocketAddress()
{
    if (FFolder >= 0)
        ::close(FFolder);
}

QString SingleInstanceDirectory()
{
    // Qt refuses a runtime folder of another user and gives "".
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (IsPrivateFolder(runtime))
        return runtime;
    const QString fallback = SingleInstanceFallbackDirectory();
    return MakePrivateFolder(fallback) ? fallback : QString();
}

QString SingleInstanceFallbackDirectory()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return QDir(config).filePath(
        QStringLiteral("Ordanix/run-") + SafeName(QSysInfo::machineHostName()));
}

QString SingleInstanceSocketPath(const QString& name)
{
    const QString dir = SingleInstanceDirectory();
    return dir.isEmpty() ? QString()
                         : QDir(dir).filePath(SafeName(name) + QStringLiteral(".socket"));
}

QString SingleInstanceLockPath(const QString& name)
{
    const QString dir = SingleInstanceDirectory();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(SafeName(name) + QStringLiteral(".lock"));
}

TInstanceLock CreateSingleInstanceMutex(const QString& name)
{
    const QString path = SingleInstanceLockPath(name);
    if (path.isEmpty())
        return TInstanceLock::Unavailable;
    THeldLocks& held = HeldLocks();
    const QMutexLocker guard(&held.Lock);
    if (held.Descriptors.contains(path))
        return TInstanceLock::Taken;
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return TInstanceLock::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only a lock held elsewhere means another instance; any other failure means none can
        // be taken here.
        const bool heldElsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return heldElsewhere ? TInstanceLock::HeldByOther : TInstanceLock::Unavailable;
    }
    // The process id, for people looking at the folder; the lock itself is the flock.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
        // Only informational: the lock holds without it.
    }
    held.Descriptors.insert(path, fd);
    return TInstanceLock::Taken;
}

QByteArray EncodeHandOver(const QStringList& params)
{
    QByteArray payload;
    for (const QString& p : params) {
        payload.append(p.toUtf8());
        payload.append('\0');
    }
    payload.append('\0');
    return Frame(HandOverTag, payload);
}

bool DecodeHandOverPayload(const QByteArray& payload, QStringList& params)
{
    params.clear();
    if (payload.isEmpty() || payload.back() != '\0')
        return false;
    QStringList result;
    qsizetype pos = 0;
    const qsizetype end = payload.size() - 1; // the final character 0
    while (pos < end) {
        const qsizetype zero = payload.indexOf('\0', pos);
        if (zero < 0 || zero > end)
            return false;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString param = decoder(QByteArrayView(payload).sliced(pos, zero - pos));
        if (decoder.hasError())
            return false;
        result.append(std::move(param));
        pos = zero + 1;
    }
    if (pos != end)
        return false;
    params = std::move(result);
    return true;
}

bool SendParamsToWindow(const QString& name, const QStringList& params, int timeoutMs)
{
    const QByteArray frame = EncodeHandOver(params);
    if (frame.size() - FrameHeaderBytes > qsizetype(MaxHandOverBytes))
        return false;
    return SendToFirst(name, frame, timeoutMs) == THandOverResult::Taken;
}

THandOverResult ActivateOtherInstance(const QString& name, const QStringList& params, int timeoutMs)
{
    const THandOverResult restored = SendToFirst(name, Frame(EnsureRestoredTag, {}), timeoutMs);
    if (restored != THandOverResult::Taken || params.isEmpty())
        return restored;
    const QByteArray frame = EncodeHandOver(params);
    if (frame.size() - FrameHeaderBytes > qsizetype(MaxHandOverBytes))
        return THandOverResult::Refused;
    return SendToFirst(name, frame, timeoutMs);
}

TSingleInstanceReceiver::TSingleInstanceReceiver(QObject* parent)
    : QObject(parent)
    , FExpectedUid(unsigned(getuid()))
{ }

TSingleInstanceReceiver::~TSingleInstanceReceiver()
{
    Close();
}

bool TSingleInstanceReceiver::Listen(const QString& name)
{
    Close();
    // The folder's descriptor, when the socket is reached through it, stays open as long as
    // the server: closing the server removes the socket file by that path.
    FAddress = std::make_unique<TSocketAddress>(SingleInstanceSocketPath(name));
    const QString& path = FAddress->Path();
    if (path.isEmpty()) {
        FAddress.reset();
        return false;
    }
    QLocalServer::removeServer(path); // a socket left by an instance that died
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(path)) {
        FServer.reset();
        FAddress.reset();
        return false;
    }
    connect(FServer.get(), &QLocalServer::newConnection, this, &TSingleInstanceReceiver::Accept);
    return true;
}

void TSingleInstanceReceiver::Close()
{
    if (FServer) {
        FServer->close();
        FServer.reset();
    }
    FAddress.reset();
}

void TSingleInstanceReceiver::Accept()
{
    while (FServer && FServer->hasPendingConnections()) {
        QLocalSocket* socket = FServer->nextPendingConnection();
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (FOpenConnections >= MaxOpenHandOvers) {
            // Many peers that send nothing must not hold the descriptors of the process.
            if (OnRefused)
                OnRefused(QStringLiteral("too many connections"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++FOpenConnections;
        connect(socket, &QObject::destroyed, this, [this] { --FOpenConnections; });
        uid_t uid = 0;
        if (!PeerUid(socket->socketDescriptor(), uid) || unsigned(uid) != FExpectedUid) {
            Refuse(socket, QStringLiteral("peer of another user"));
            continue;
        }
        Serve(socket);
    }
}

void TSingleInstanceReceiver::Serve(QLocalSocket* socket)
{
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this,
        [this, socket] { Refuse(socket, QStringLiteral("connection stalled")); });
    timer->start(FConnectionTimeoutMs);

    auto buffer = std::make_shared<QByteArray>();
    const auto receive = [this, socket, timer, buffer] {
        const QByteArray incoming = socket->readAll(); // read even when done: nothing piles up
        if (socket->property("ox_done").toBool())
            return;
        buffer->append(incoming);
        if (buffer->size() < FrameHeaderBytes)
            return;
        const std::uint32_t tag = GetWord(*buffer, 0);
        const std::uint32_t length = GetWord(*buffer, 4);
        if (tag != HandOverTag && tag != EnsureRestoredTag) {
            Refuse(socket, QStringLiteral("unknown tag"));
            return;
        }
        if (length > MaxHandOverBytes) {
            Refuse(socket, QStringLiteral("message too long"));
            return;
        }
        if (buffer->size() > FrameHeaderBytes + qsizetype(length)) {
            Refuse(socket, QStringLiteral("bytes after the message"));
            return;
        }
        if (buffer->size() < FrameHeaderBytes + qsizetype(length))
            return;
        timer->stop();
        const QByteArray payload = buffer->mid(FrameHeaderBytes);
        buffer->clear();
        QStringList params;
        if (tag == EnsureRestoredTag ? !payload.isEmpty()
                                     : !DecodeHandOverPayload(payload, params)) {
            Refuse(socket, QStringLiteral("malformed message"));
            return;
        }
        if (int(FPending.size()) >= MaxWaitingHandOvers
            || FPendingBytes + payload.size() > MaxWaitingHandOverBytes) {
            Refuse(socket, QStringLiteral("too many messages waiting"));
            return;
        }
        if (tag == HandOverTag && Admit && !Admit(WaitingParams() + params)) {
            Refuse(socket, QStringLiteral("no room for the parameters"));
            return;
        }
        socket->setProperty("ox_done", true);
        // The callbacks run once this slot has returned, and the sender gets its answer at
        // once. A callback may open a modal dialog, and the sender may give up and close the
        // connection while it is open: nothing touches the socket after a callback.
        FPending.push_back({ tag, std::move(params), payload.size() });
        FPendingBytes += payload.size();
        QMetaObject::invokeMethod(this, &TSingleInstanceReceiver::Deliver, Qt::QueuedConnection);
        QByteArray answer;
        PutWord(answer, 1);
        socket->write(answer);
        socket->flush();
        // One message per connection: closed once the answer is out.
        socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, this, receive);
    if (socket->bytesAvailable() > 0)
        receive();
}

QStringList TSingleInstanceReceiver::WaitingParams() const
{
    QStringList waiting;
    for (const TMessage& message : FPending)
        if (message.Tag == HandOverTag)
            waiting += message.Params;
    return waiting;
}

void TSingleInstanceReceiver::Deliver()
{
    // A callback's nested event loop may bring later messages: they wait for the loop below,
    // so that messages are handled in the order they came.
    if (FDelivering)
        return;
    FDelivering = true;
    const auto done = qScopeGuard([this] { FDelivering = false; });
    while (!FPending.empty()) {
        const TMessage message = std::move(FPending.front());
        FPending.pop_front();
        FPendingBytes -= message.Bytes;
        try {
            if (message.Tag == EnsureRestoredTag) {
                if (OnEnsureRestored)
                    OnEnsureRestored();
            } else if (OnParams) {
                OnParams(message.Params);
            } else if (OnParam) {
                for (const QString& p : message.Params)
                    OnParam(p);
            }
        } catch (const std::exception& e) {
            if (OnHandlerFailed)
                OnHandlerFailed(QString::fromUtf8(e.what()));
        } catch (...) {
            if (OnHandlerFailed)
                OnHandlerFailed(QStringLiteral("unknown error"));
        }
    }
}

void TSingleInstanceReceiver::Refuse(QLocalSocket* socket, const QString& reason)
{
    if (socket->property("ox_done").toBool())
        return;
    socket->setProperty("ox_done", true);
    if (OnRefused)
        OnRefused(reason);
    QByteArray answer;
    PutWord(answer, 0);
    socket->write(answer);
    socket->flush();
    socket->disconnectFromServer();
}
