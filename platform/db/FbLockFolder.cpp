#include "platform/db/FbLockFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ox::fb {

namespace {

// Closes a descriptor or a folder stream when it goes.
struct TDescriptor
{
    int Fd = -1;
    ~TDescriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};
struct TFolderStream
{
    DIR* Stream = nullptr;
    ~TFolderStream()
    {
        if (Stream)
            ::closedir(Stream);
    }
};

// Every entry is a real file or folder of this user's: no link the engine could follow, nothing
// another user made and may still change.
bool EntriesAreOwn(int folder, uid_t me)
{
    const int copy = ::dup(folder);
    if (copy < 0)
        return false;
    TFolderStream stream { ::fdopendir(copy) };
    if (!stream.Stream) {
        ::close(copy);
        return false;
    }
    while (const dirent* entry = ::readdir(stream.Stream)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info
        {
        };
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0
            || S_ISLNK(info.st_mode) || info.st_uid != me)
            return false;
    }
    return true;
}

bool SharedServes(const QString& shared)
{
    const QByteArray path = QFile::encodeName(shared);
    if (shared.isEmpty())
        return false;
    // Not there yet: made now for this user alone, before another user can make it his.
    struct stat info
    {
    };
    if (::lstat(path.constData(), &info) != 0 && errno == ENOENT)
        (void)::mkdir(path.constData(), 0700);
    return IsSafeSharedLockFolder(shared);
}

} // namespace

bool IsSafeSharedLockFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(folder);
    // Opened without following a link, so that what is checked is what the engine gets.
    TDescriptor opened { ::open(
        path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) };
    if (opened.Fd < 0)
        return false;
    struct stat info
    {
    };
    const uid_t me = ::geteuid();
    if (::fstat(opened.Fd, &info) != 0 || !S_ISDIR(info.st_mode)
        || (info.st_uid != me && info.st_uid != 0) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    if (::access(path.constData(), R_OK | W_OK | X_OK) != 0)
        return false;
    return EntriesAreOwn(opened.Fd, me);
}

bool MakePrivateLockFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    TDescriptor opened { ::open(
        path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) };
    if (opened.Fd < 0)
        return false;
    struct stat info
    {
    };
    if (::fstat(opened.Fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // A folder of this user's made open to others (by an older version) is closed.
    if ((info.st_mode & 07777) != 0700
        && (::fchmod(opened.Fd, 0700) != 0 || ::fstat(opened.Fd, &info) != 0))
        return false;
    return (info.st_mode & 07777) == 0700;
}

QString LockFolderInstead(const QString& shared, const QString& own)
{
    return SharedServes(shared) ? QString() : own;
}

QStringList PrivateLockFolderPlaces()
{
    QStringList places;
    // Qt gives no runtime folder when the one it finds is another user's (it then says so).
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    struct stat info
    {
    };
    if (!runtime.isEmpty() && ::lstat(QFile::encodeName(runtime).constData(), &info) == 0
        && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid())
        places.append(QDir(runtime).filePath(QStringLiteral("firebird")));
    places.append(QDir(QDir::tempPath())
                      .filePath(QStringLiteral("firebird-") + QString::number(::geteuid())));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        places.append(QDir(cache).filePath(QStringLiteral("Ordanix/firebird")));
    return places;
}

QString ChooseLockFolder(const QString& shared, const QStringList& places)
{
    if (SharedServes(shared) || places.isEmpty())
        return {};
    for (const QString& place : places) {
        (void)QDir().mkpath(QFileInfo(place).path());
        if (MakePrivateLockFolder(place))
            return place;
    }
    return places.front();
}

void ChooseLockFolder()
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QString folder
        = ChooseLockFolder(QString::fromLatin1(SharedLockFolder), PrivateLockFolderPlaces());
    if (!folder.isEmpty())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

} // namespace ox::fb
