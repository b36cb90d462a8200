#include "platform/db/FbLockFolder.h"

#include "platform/i18n/Gettext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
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
        return Refuse(why, FillPlaces(_("it cannot be read: %s"), { SystemReason(errno) }));
    TFolderStream stream { ::fdopendir(copy) };
    if (!stream.Stream) {
        const int error = errno;
        ::close(copy);
        return Refuse(why, FillPlaces(_("it cannot be read: %s"), { SystemReason(error) }));
    }
    while (const dirent* entry = ::readdir(stream.Stream)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info
        {
        };
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return Refuse(why,
                FillPlaces(_("\"%s\" in it cannot be read: %s"),
                    { QFile::decodeName(name), SystemReason(errno) }));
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

// Links followed on one path before it is taken for a loop.
constexpr int MaxLinksOnPath = 40;

// A folder's rights as they are written: "0755".
QString RightsText(mode_t mode)
{
    return QStringLiteral("0%1").arg(int(mode & 07777), 3, 8, QLatin1Char('0'));
}

// A folder on the way to the lock folder is one no other user can change: a real folder of
// this user's or of root's in which nobody else may rename or replace what is there (no write
// right for others, or the sticky bit, which keeps them from renaming or removing this user's
// entries, as in /tmp). Otherwise another user could put a folder or a link of his own in the
// place of what comes after it, once it was checked and before the engine opens its files.
bool FolderOnPathIsSafe(const QString& path, const struct stat& info, uid_t me, QString* why)
{
    if (!S_ISDIR(info.st_mode))
        return Refuse(why, FillPlaces(_("\"%s\" on its path is not a folder"), { path }));
    if (info.st_uid != me && info.st_uid != 0)
        return Refuse(
            why, FillPlaces(_("another user owns \"%s\", a folder on its path"), { path }));
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0)
        return Refuse(why,
            FillPlaces(_("other users may rename what is in \"%s\", a folder on its path (its "
                         "rights are %s)"),
                { path, RightsText(info.st_mode) }));
    return true;
}

// Every folder from the root down to the one that holds folder is safe (FolderOnPathIsSafe),
// and every link on the way is this user's or root's and leads to safe folders too. The path is
// walked as the system walks it, a link at a time, so that what is checked is what is opened.
bool PathIsSafe(const QString& folder, uid_t me, QString* why)
{
    QStringList pending = QFileInfo(folder).absolutePath().split(u'/', Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    struct stat info
    {
    };
    if (::lstat("/", &info) != 0)
        return Refuse(
            why, FillPlaces(_("\"%s\" cannot be read: %s"), { current, SystemReason(errno) }));
    if (!FolderOnPathIsSafe(current, info, me, why))
        return false;
    int links = 0;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (name == u".")
            continue;
        if (name == u"..") {
            current = QFileInfo(current).path();
            continue;
        }
        const QString next = (current == u"/" ? QString() : current) + u'/' + name;
        const QByteArray path = QFile::encodeName(next);
        if (::lstat(path.constData(), &info) != 0) {
            const int error = errno;
            if (error == EACCES)
                return Refuse(why,
                    FillPlaces(_("this user may not look into \"%s\", a folder on its path"),
                        { current }));
            if (error == ENOENT)
                return Refuse(why, FillPlaces(_("\"%s\" on its path is missing"), { next }));
            return Refuse(why,
                FillPlaces(
                    _("\"%s\" on its path cannot be read: %s"), { next, SystemReason(error) }));
        }
        if (S_ISLNK(info.st_mode)) {
            if (info.st_uid != me && info.st_uid != 0)
                return Refuse(why,
                    FillPlaces(
                        _("its path goes through \"%s\", a link another user owns"), { next }));
            if (++links > MaxLinksOnPath)
                return Refuse(why,
                    FillPlaces(_("its path goes through too many links (at \"%s\")"), { next }));
            QByteArray target(PATH_MAX, '\0');
            const ssize_t length
                = ::readlink(path.constData(), target.data(), size_t(target.size()));
            if (length < 0 || length >= target.size())
                return Refuse(why,
                    FillPlaces(_("the link \"%s\" on its path cannot be read: %s"),
                        { next, SystemReason(length < 0 ? errno : ENAMETOOLONG) }));
            target.truncate(length);
            const QString to = QFile::decodeName(target);
            if (to.startsWith(u'/'))
                current = QStringLiteral("/");
            pending = to.split(u'/', Qt::SkipEmptyParts) + pending;
            continue;
        }
        if (!FolderOnPathIsSafe(next, info, me, why))
            return false;
        current = next;
    }
    return true;
}

// Why the folder at path cannot be made, the way the user can do something about it.
QString CannotMakeReason(const QString& path, int error)
{
    const QString parent = QFileInfo(path).path();
    switch (error) {
    case EACCES:
    case EPERM:
        if (::access(QFile::encodeName(parent).constData(), X_OK) != 0)
            return FillPlaces(
                _("this user may not look into \"%s\", the folder it is in"), { parent });
        return FillPlaces(_("this user may not make folders in \"%s\""), { parent });
    case ENOTDIR:
        return FillPlaces(_("\"%s\" on its path is not a folder"), { parent });
    case ENOENT:
        return FillPlaces(_("\"%s\" on its path is missing"), { parent });
    default:
        return FillPlaces(_("\"%s\" cannot be made: %s"), { path, SystemReason(error) });
    }
}

// Why the folder itself cannot be looked at.
QString CannotReadReason(const QString& folder, int error)
{
    switch (error) {
    case EACCES:
        return FillPlaces(_("this user may not look into \"%s\", the folder it is in"),
            { QFileInfo(folder).path() });
    case ENOENT:
        return _("it is missing");
    default:
        return FillPlaces(_("it cannot be read: %s"), { SystemReason(error) });
    }
}

// Makes the missing folders above the folder for this user only (one that another user could
// write to would make the folder below it unsafe). When one cannot be made, false, and why.
bool MakeMissingParents(const QString& folder, QString* why)
{
    QStringList missing;
    for (QFileInfo parent(QFileInfo(folder).absolutePath()); !parent.exists() && !parent.isRoot();
         parent = QFileInfo(parent.absolutePath()))
        missing.prepend(parent.absoluteFilePath());
    for (const QString& path : missing) {
        if (!PathIsSafe(path, ::geteuid(), why))
            return false;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            return Refuse(why, CannotMakeReason(path, errno));
    }
    return true;
}

// Why this user cannot use a folder of root's or of his own that he could not open or may not
// write to.
QString CannotUseReason(const struct stat& info)
{
    if (info.st_uid == 0 && ::geteuid() != 0)
        return _("it is root's, and root lets no other user use it");
    return FillPlaces(
        _("its rights (%s) do not let this user use it"), { RightsText(info.st_mode) });
}

// Opens the folder without following a link, so that what is checked is what the engine gets:
// it must be a real folder of this user's (or root's, with rootsToo), before and after it is
// opened. When not, false and why.
bool OpenOwnFolder(
    const QString& folder, bool rootsToo, TDescriptor& opened, struct stat& info, QString* why)
{
    const QByteArray path = QFile::encodeName(folder);
    const uid_t me = ::geteuid();
    const auto owned = [me, rootsToo](const struct stat& s) {
        return s.st_uid == me || (rootsToo && s.st_uid == 0);
    };
    struct stat seen
    {
    };
    if (::lstat(path.constData(), &seen) != 0)
        return Refuse(why, CannotReadReason(folder, errno));
    if (S_ISLNK(seen.st_mode))
        return Refuse(why, _("it is a link"));
    if (!S_ISDIR(seen.st_mode))
        return Refuse(why, _("it is not a folder"));
    if (!owned(seen))
        return Refuse(why, _("another user made it"));
    opened.Fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened.Fd < 0) {
        const int error = errno;
        if (error == EACCES)
            return Refuse(why, CannotUseReason(seen));
        return Refuse(why,
            error == ENOTDIR || error == ELOOP
                ? _("it is not a folder")
                : FillPlaces(_("it cannot be opened: %s"), { SystemReason(error) }));
    }
    if (::fstat(opened.Fd, &info) != 0)
        return Refuse(why, FillPlaces(_("it cannot be read: %s"), { SystemReason(errno) }));
    if (!S_ISDIR(info.st_mode))
        return Refuse(why, _("it is not a folder"));
    if (!owned(info))
        return Refuse(why, _("another user made it"));
    return true;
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
    const uid_t me = ::geteuid();
    // The folders above first: what is found below them is only as safe as they are.
    if (!PathIsSafe(folder, me, why))
        return false;
    TDescriptor opened;
    struct stat info
    {
    };
    if (!OpenOwnFolder(folder, true, opened, info, why))
        return false;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Refuse(why, _("other users may write to it"));
    if (::access(QFile::encodeName(folder).constData(), R_OK | W_OK | X_OK) != 0)
        return Refuse(why, CannotUseReason(info));
    return EntriesAreOwn(opened.Fd, me, why);
}

bool MakePrivateLockFolder(const QString& folder, QString* why)
{
    if (folder.isEmpty())
        return Refuse(why, QString());
    const QByteArray path = QFile::encodeName(folder);
    // Nothing is made on a path another user can change.
    if (!PathIsSafe(folder, ::geteuid(), why))
        return false;
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return Refuse(why, CannotMakeReason(folder, errno));
    TDescriptor opened;
    struct stat info
    {
    };
    if (!OpenOwnFolder(folder, false, opened, info, why))
        return false;
    // A folder of this user's made open to others (by an older version) is closed.
    if ((info.st_mode & 07777) != 0700
        && (::fchmod(opened.Fd, 0700) != 0 || ::fstat(opened.Fd, &info) != 0))
        return Refuse(why,
            FillPlaces(_("its rights cannot be kept to this user: %s"), { SystemReason(errno) }));
    if ((info.st_mode & 07777) != 0700)
        return Refuse(why, _("other users may write to it"));
    if (::access(path.constData(), R_OK | W_OK | X_OK) != 0)
        return Refuse(why, CannotUseReason(info));
    return true;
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
        if (MakeMissingParents(place, &why) && MakePrivateLockFolder(place, &why)) {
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
