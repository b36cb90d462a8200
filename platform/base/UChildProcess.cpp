#include "platform/base/UChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

using namespace Qt::StringLiterals;

namespace {

int Remaining(TChildClock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TChildClock::now());
    return int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 1 << 30));
}

// Waits until the socket is ready for the events or the deadline passed.
TIoResult Wait(int socket, short events, TChildClock::time_point deadline)
{
    for (;;) {
        pollfd entry { socket, events, 0 };
        const int ready = ::poll(&entry, 1, Remaining(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return TIoResult::Failed;
        if (ready == 0)
            return TIoResult::TimedOut;
        return TIoResult::Done;
    }
}

} // namespace

TWorkerProcess& TWorkerProcess::operator=(TWorkerProcess&& other) noexcept
{
    if (this != &other) {
        Stop();
        FPid = std::exchange(other.FPid, -1);
        FSocket = std::exchange(other.FSocket, -1);
    }
    return *this;
}

void TWorkerProcess::Stop()
{
    if (FSocket >= 0)
        ::close(std::exchange(FSocket, -1));
    if (FPid > 0) {
        ::kill(FPid, SIGKILL);
        while (::waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) { }
        FPid = -1;
    }
}

TIoResult SendAll(int socket, const QByteArray& bytes, TChildClock::time_point deadline)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (const TIoResult waited = Wait(socket, POLLOUT, deadline); waited != TIoResult::Done)
            return waited;
        const ssize_t sent = ::send(socket, bytes.constData() + at, std::size_t(bytes.size() - at),
            MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (sent <= 0)
            return TIoResult::Failed;
        at += sent;
    }
    return TIoResult::Done;
}

TIoResult ReceiveExactly(int socket, char* to, qsizetype bytes, TChildClock::time_point deadline)
{
    while (bytes > 0) {
        if (const TIoResult waited = Wait(socket, POLLIN, deadline); waited != TIoResult::Done)
            return waited;
        const ssize_t got = ::recv(socket, to, std::size_t(bytes), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (got <= 0)
            return TIoResult::Failed;
        to += got;
        bytes -= got;
    }
    return TIoResult::Done;
}

QString FindWorkerProgram(const QString& name, const QString& program)
{
    if (!program.isEmpty())
        return program;
    const QString here = QCoreApplication::applicationDirPath();
    QStringList candidates { QDir(here).filePath(name) };
    const QString resources = qEnvironmentVariable("ORDANIX_RESOURCES");
    if (!resources.isEmpty())
        candidates << QDir(resources).filePath(u"../"_s + name);
    candidates << QDir(here).filePath(u"../bin/"_s + name);
    for (const QString& candidate : std::as_const(candidates))
        if (QFileInfo(candidate).isExecutable())
            return QDir::cleanPath(candidate);
    return candidates.constFirst();
}

TWorkerProcess StartWorkerProcess(
    const QString& program, const char (&ready)[4], std::chrono::milliseconds startLimit)
{
    if (!QFileInfo(program).isExecutable())
        return {};
    int sockets[2] = { -1, -1 };
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray path = QFile::encodeName(program);
    char* argv[] = { const_cast<char*>(path.constData()), nullptr };
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    if (failed != 0) {
        ::close(sockets[0]);
        return {};
    }
    TWorkerProcess worker(pid, sockets[0]);
    char said[4];
    if (ReceiveExactly(worker.Socket(), said, 4, TChildClock::now() + startLimit) != TIoResult::Done
        || std::memcmp(said, ready, 4) != 0)
        return {};
    return worker;
}
