#include "platform/db/FbLockFolder.h"

#include "platform/i18n/Gettext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>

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

// A path as the user reads it. The bytes stay what they are everywhere else: a name that is
// not UTF-8 would come back from its text as another name.
QString Shown(const QByteArray& path)
{
    return QFile::decodeName(path);
}

QByteArray Joined(const QByteArray& folder, const QByteArray& name)
{
    return (folder == "/" ? QByteArray() : folder) + '/' + name;
}

// The folder that holds a folder reached without links: what ".." leads to from there.
QByteArray Parent(const QByteArray& folder)
{
    const qsizetype slash = folder.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : folder.left(slash);
}

// The names of a path, in order, as the system takes them: nothing cleaned, "." and ".." kept
// where they stand.
std::deque<QByteArray> NamesOf(const QByteArray& path)
{
    std::deque<QByteArray> names;
    for (const QByteArray& name : path.split('/'))
        if (!name.isEmpty())
            names.push_back(name);
    return names;
}

// Why the folder at path cannot be made in parent, the way the user can do something about it.
QString CannotMakeReason(const QByteArray& path, const QByteArray& parent, int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        if (::access(parent.constData(), X_OK) != 0)
            return FillPlaces(
                _("this user may not look into \"%s\", the folder it is in"), { Shown(parent) });
        return FillPlaces(_("this user may not make folders in \"%s\""), { Shown(parent) });
    case ENOTDIR:
        return FillPlaces(_("\"%s\" on its path is not a folder"), { Shown(parent) });
    case ENOENT:
        return FillPlaces(_("\"%s\" on its path is missing"), { Shown(parent) });
    default:
        return FillPlaces(_("\"%s\" cannot be made: %s"), { Shown(path), SystemReason(error) });
    }
}

// What the walk does with a folder on the path that is not there.
enum class TMissingFolder
{
    Refuse,
    Make, // for this user only, once every folder above it was passed
};

// Walks the folders that hold folder from the root down, as the system walks them: the path's
// own bytes, split at '/' and never cleaned, so that ".." leaves the folder reached after every
// link before it was followed; a link's target, read as bytes, is walked in its place. Every
// folder must be safe (FolderOnPathIsSafe) and every link this user's or root's, so that what
// is checked is what the system opens. The folder's own name must be a name: not "." or "..".
bool WalkPath(const QByteArray& folder, TMissingFolder missing, uid_t me, QString* why)
{
    if (!folder.startsWith('/'))
        return Refuse(why, _("its path does not begin at the root"));
    std::deque<QByteArray> pending = NamesOf(folder);
    if (pending.empty() || pending.back() == "." || pending.back() == "..")
        return Refuse(why, _("its path does not end in the name of a folder"));
    pending.pop_back();
    QByteArray current("/");
    struct stat info
    {
    };
    if (::lstat(current.constData(), &info) != 0)
        return Refuse(why,
            FillPlaces(_("\"%s\" cannot be read: %s"), { Shown(current), SystemReason(errno) }));
    if (!FolderOnPathIsSafe(Shown(current), info, me, why))
        return false;
    int links = 0;
    while (!pending.empty()) {
        const QByteArray name = pending.front();
        pending.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            current = Parent(current);
            continue;
        }
        const QByteArray next = Joined(current, name);
        if (::lstat(next.constData(), &info) != 0) {
            int error = errno;
            if (error == ENOENT && missing == TMissingFolder::Make) {
                if (::mkdir(next.constData(), 0700) != 0 && errno != EEXIST)
                    return Refuse(why, CannotMakeReason(next, current, errno));
                error = ::lstat(next.constData(), &info) == 0 ? 0 : errno;
            }
            if (error == EACCES && missing == TMissingFolder::Make)
                return Refuse(why, CannotMakeReason(next, current, error));
            if (error == EACCES)
                return Refuse(why,
                    FillPlaces(_("this user may not look into \"%s\", a folder on its path"),
                        { Shown(current) }));
            if (error == ENOENT)
                return Refuse(why, FillPlaces(_("\"%s\" on its path is missing"), { Shown(next) }));
            if (error != 0)
                return Refuse(why,
                    FillPlaces(_("\"%s\" on its path cannot be read: %s"),
                        { Shown(next), SystemReason(error) }));
        }
        if (S_ISLNK(info.st_mode)) {
            if (info.st_uid != me && info.st_uid != 0)
                return Refuse(why,
                    FillPlaces(_("its path goes through \"%s\", a link another user owns"),
                        { Shown(next) }));
            if (++links > MaxLinksOnPath)
                return Refuse(why,
                    FillPlaces(
                        _("its path goes through too many links (at \"%s\")"), { Shown(next) }));
            QByteArray target(PATH_MAX, '\0');
            const ssize_t length
                = ::readlink(next.constData(), target.data(), size_t(target.size()));
            if (length < 0 || length >= target.size())
                return Refuse(why,
                    FillPlaces(_("the link \"%s\" on its path cannot be read: %s"),
                        { Shown(next), SystemReason(length < 0 ? errno : ENAMETOOLONG) }));
            target.truncate(length);
            if (target.startsWith('/'))
                current = "/";
            std::deque<QByteArray> names = NamesOf(target);
            pending.insert(pending.begin(), names.begin(), names.end());
            continue;
        }
        if (!FolderOnPathIsSafe(Shown(next), info, me, why))
            return false;
        current = next;
    }
    return true;
}

// Every folder from the root down to the one that holds folder is safe, and every link on the
// way is this user's or root's and leads to safe folders too (WalkPath).
bool PathIsSafe(const QString& folder, uid_t me, QString* why)
{
    return WalkPath(QFile::encodeName(folder), TMissingFolder::Refuse, me, why);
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
// write to would make the folder below it unsafe), in one walk down the path that makes each
// only once every folder above it was passed. When one cannot be made, false, and why.
bool MakeMissingParents(const QString& folder, QString* why)
{
    return WalkPath(QFile::encodeName(folder), TMissingFolder::Make, ::geteuid(), why);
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
    // Not there yet: made now for this user alone, before another user can make it his; only
    // on a path no other user can change.
    struct stat info
    {
    };
    if (::lstat(path.constData(), &info) != 0 && errno == ENOENT
        && PathIsSafe(shared, ::geteuid(), why))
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
        return Refuse(why, CannotMakeReason(path, Parent(path), errno));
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
    // Closed now, so nothing more can be slipped in; what another user put there while it was
    // open stays his, and the engine would follow or cut it.
    return EntriesAreOwn(opened.Fd, ::geteuid(), why);
}

QString LockFolderInstead(const QString& shared, const QString& own)
{
    return SharedServes(shared, nullptr) ? QString() : own;
}

QStringList PrivateLockFolderPlaces(std::vector<TRefusedLockFolder>* skipped)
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
    // Qt gives no temporary folder when the one named in TMPDIR is missing; a folder of that
    // name would be made wherever the program was started.
    const QString own = QStringLiteral("firebird-") + QString::number(::geteuid());
    if (const QString temp = QDir::tempPath(); !temp.isEmpty()) {
        places.append(QDir(temp).filePath(own));
    } else if (skipped) {
        const QString named = qEnvironmentVariable("TMPDIR");
        skipped->push_back({ QDir(named).filePath(own),
            FillPlaces(_("the temporary folder \"%s\" is missing"), { named }) });
    }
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

void NameLockFolder(const QString& shared, const QStringList& places,
    const std::vector<TRefusedLockFolder>& skipped)
{
    TLockFolderChoice choice = ChooseLockFolder(shared, places);
    if (!choice.Found) {
        choice.Refused.insert(choice.Refused.end(), skipped.begin(), skipped.end());
        throw EUnsafeLockFolder(UnsafeLockFolderText(choice));
    }
    if (!choice.Folder.isEmpty())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(choice.Folder));
}

void ChooseLockFolder()
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    std::vector<TRefusedLockFolder> skipped;
    const QStringList places = PrivateLockFolderPlaces(&skipped);
    NameLockFolder(QString::fromLatin1(SharedLockFolder), places, skipped);
}

} // namespace ox::fb
