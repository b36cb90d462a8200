#include "platform/db/FbLockFolder.h"

#include "platform/i18n/Gettext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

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

bool Refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(::strerror(error));
}

// Every entry is a real file or folder of this user's: no link the engine could follow, nothing
// another user made and may still change.
bool EntriesAreOwn(int folder, uid_t me, QString* why)
{
    const int copy = ::dup(folder);
    if (copy < 0)
        return Refuse(why, SystemReason(errno));
    TFolderStream stream { ::fdopendir(copy) };
    if (!stream.Stream) {
        const int error = errno;
        ::close(copy);
        return Refuse(why, SystemReason(error));
    }
    while (const dirent* entry = ::readdir(stream.Stream)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info
        {
        };
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return Refuse(why, SystemReason(errno));
        if (S_ISLNK(info.st_mode))
            return Refuse(why,
                FillPlaces(_("it holds a link, \"%s\", that the engine would follow"),
                    { QFile::decodeName(name) }));
        if (info.st_uid != me)
            return Refuse(why,
                FillPlaces(
                    _("it holds \"%s\", which another user made"), { QFile::decodeName(name) }));
    }
    return true;
}

// The folder that holds the folder is one no other user can change: a folder of this user's or
// of root's that others may not write to, or only with the sticky bit (which keeps them from
// renaming or removing this user's entries, as in /tmp). Otherwise another user could put a
// folder or a link of his own in the checked folder's place after it was checked.
bool ParentIsSafe(const QString& folder, uid_t me, QString* why)
{
    const QString parent = QFileInfo(folder).absolutePath();
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(parent).constData(), &info) != 0)
        return Refuse(why, SystemReason(errno));
    if ((info.st_uid != me && info.st_uid != 0)
        || ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0))
        return Refuse(
            why, FillPlaces(_("another user can change the folder it is in, \"%s\""), { parent }));
    return true;
}

// Makes the missing folders above the folder for this user only: one that another user could
// write to would make the folder below it unsafe.
void MakeMissingParents(const QString& folder)
{
    QStringList missing;
    for (QFileInfo parent(QFileInfo(folder).absolutePath()); !parent.exists() && !parent.isRoot();
         parent = QFileInfo(parent.absolutePath()))
        missing.prepend(parent.absoluteFilePath());
    for (const QString& path : missing)
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
            return;
}

bool SharedServes(const QString& shared, QString* why)
{
    const QByteArray path = QFile::encodeName(shared);
    if (shared.isEmpty())
        return Refuse(why, QString());
    // Not there yet: made now for this user alone, before another user can make it his.
    struct stat info
    {
    };
    if (::lstat(path.constData(), &info) != 0 && errno == ENOENT)
        (void)::mkdir(path.constData(), 0700);
    return IsSafeSharedLockFolder(shared, why);
}

} // namespace

bool IsSafeSharedLockFolder(const QString& folder, QString* why)
{
    if (folder.isEmpty())
        return Refuse(why, QString());
    const QByteArray path = QFile::encodeName(folder);
    const uid_t me = ::geteuid();
    struct stat seen
    {
    };
    if (::lstat(path.constData(), &seen) == 0 && S_ISLNK(seen.st_mode))
        return Refuse(why, _("it is a link"));
    // Opened without following a link, so that what is checked is what the engine gets.
    TDescriptor opened { ::open(
        path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) };
    if (opened.Fd < 0)
        return Refuse(why, errno == ENOTDIR ? _("it is not a folder") : SystemReason(errno));
    struct stat info
    {
    };
    if (::fstat(opened.Fd, &info) != 0)
        return Refuse(why, SystemReason(errno));
    if (!S_ISDIR(info.st_mode))
        return Refuse(why, _("it is not a folder"));
    if (info.st_uid != me && info.st_uid != 0)
        return Refuse(why, _("another user made it"));
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Refuse(why, _("other users may write to it"));
    if (::access(path.constData(), R_OK | W_OK | X_OK) != 0)
        return Refuse(why, _("this user may not use it"));
    return EntriesAreOwn(opened.Fd, me, why) && ParentIsSafe(folder, me, why);
}

bool MakePrivateLockFolder(const QString& folder, QString* why)
{
    if (folder.isEmpty())
        return Refuse(why, QString());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return Refuse(why, FillPlaces(_("it cannot be made: %s"), { SystemReason(errno) }));
    struct stat seen
    {
    };
    if (::lstat(path.constData(), &seen) == 0 && S_ISLNK(seen.st_mode))
        return Refuse(why, _("it is a link"));
    TDescriptor opened { ::open(
        path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) };
    if (opened.Fd < 0)
        return Refuse(why, errno == ENOTDIR ? _("it is not a folder") : SystemReason(errno));
    struct stat info
    {
    };
    if (::fstat(opened.Fd, &info) != 0)
        return Refuse(why, SystemReason(errno));
    if (!S_ISDIR(info.st_mode))
        return Refuse(why, _("it is not a folder"));
    if (info.st_uid != ::geteuid())
        return Refuse(why, _("another user made it"));
    // A folder of this user's made open to others (by an older version) is closed.
    if ((info.st_mode & 07777) != 0700
        && (::fchmod(opened.Fd, 0700) != 0 || ::fstat(opened.Fd, &info) != 0))
        return Refuse(why,
            FillPlaces(_("its rights cannot be kept to this user: %s"), { SystemReason(errno) }));
    if ((info.st_mode & 07777) != 0700)
        return Refuse(why, _("other users may write to it"));
    return ParentIsSafe(folder, ::geteuid(), why);
}

QString LockFolderInstead(const QString& shared, const QString& own)
{
    return SharedServes(shared, nullptr) ? QString() : own;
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

TLockFolderChoice ChooseLockFolder(const QString& shared, const QStringList& places)
{
    TLockFolderChoice choice;
    QString why;
    if (SharedServes(shared, &why)) {
        choice.Found = true;
        return choice;
    }
    if (!shared.isEmpty())
        choice.Refused.push_back({ shared, why });
    for (const QString& place : places) {
        MakeMissingParents(place);
        if (MakePrivateLockFolder(place, &why)) {
            choice.Found = true;
            choice.Folder = place;
            choice.Refused.clear();
            return choice;
        }
        choice.Refused.push_back({ place, why });
    }
    return choice;
}

QString UnsafeLockFolderText(const TLockFolderChoice& choice)
{
    QString text = _("The database cannot be opened: the database engine needs a folder for its "
                     "lock files that no other user can change, and none of these folders is "
                     "one:");
    for (const TRefusedLockFolder& refused : choice.Refused)
        text += u'\n' + FillPlaces(_("%s: %s"), { refused.Folder, refused.Reason });
    return text;
}

void NameLockFolder(const QString& shared, const QStringList& places)
{
    const TLockFolderChoice choice = ChooseLockFolder(shared, places);
    if (!choice.Found)
        throw EUnsafeLockFolder(UnsafeLockFolderText(choice));
    if (!choice.Folder.isEmpty())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(choice.Folder));
}

void ChooseLockFolder()
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    NameLockFolder(QString::fromLatin1(SharedLockFolder), PrivateLockFolderPlaces());
}

} // namespace ox::fb
