#pragma once

// The folder in which the embedded database engine keeps its lock files. The engine's default
// (/tmp/firebird) is shared by every user of the computer and made by whoever used the engine
// first. The engine opens and cuts the files it finds there without asking whose they are or
// where they lead: a folder another user made or may change could make it overwrite any file
// of this user. Such a folder, or one this user cannot use, is passed over for a folder only
// this user controls; when there is none, no database is opened at all.

#include "platform/base/UException.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ox::fb {

// The engine's shared lock folder.
inline constexpr const char* SharedLockFolder = "/tmp/firebird";

// Every folder on a lock folder's path, from the root down, is root's or this user's and lets no
// other user rename what is in it (no write right for others, or the sticky bit), and every
// link on the way is root's or this user's and leads to such folders: otherwise another user
// could change where the path leads between the check and the engine's start. The path is
// walked as the system walks it: from its own bytes, never cleaned (".." leaves the folder a
// link before it led to), and link targets as bytes. A path must begin at the root.

// Whether the folder may hold this user's lock files with no other user able to change them:
// a real folder (no link) of this user or of root that nobody else may write to, which this
// user may use, holding only real files and folders (no links) of this user, on a path no
// other user can change. When not, why (the user's text, naming the cause) goes to why.
[[nodiscard]] bool IsSafeSharedLockFolder(const QString& folder, QString* why = nullptr);

// Makes the folder (its parent must exist) with rights for this user only, or takes an
// existing folder of this user's as one: true when it is a real folder (no link) of this user
// with mode 0700 (rights of others are taken away), holding only real files and folders (no
// links) of this user, on a path no other user can change (nothing is made on any other). When
// not, why (the user's text, naming the cause) goes to why.
[[nodiscard]] bool MakePrivateLockFolder(const QString& folder, QString* why = nullptr);

// The folder to give the engine instead of shared: empty while shared serves this user (see
// IsSafeSharedLockFolder; a shared folder not made yet is made here for this user only, so
// that no other user can put his own in its place before the engine looks), else own.
[[nodiscard]] QString LockFolderInstead(const QString& shared, const QString& own);

// A folder that was not given to the engine, and why (the user's text).
struct TRefusedLockFolder
{
    QString Folder;
    QString Reason;
};

// Where a folder of this user's own may go, in the order tried: "firebird" in the user's
// runtime folder (when it is the user's), "firebird-<uid>" in the temporary folder, and
// "Ordanix/firebird" in the user's cache folder. A temporary folder that TMPDIR names but that
// is missing is passed over; with skipped, its place goes there with why.
[[nodiscard]] QStringList PrivateLockFolderPlaces(
    std::vector<TRefusedLockFolder>* skipped = nullptr);

struct TLockFolderChoice
{
    // A folder only this user controls was found: the shared one (Folder empty) or Folder.
    bool Found = false;
    QString Folder;
    // When none was found: every folder tried, in order, and why it was refused.
    std::vector<TRefusedLockFolder> Refused;
};

// The folder to name to the engine: the shared one while it serves this user; else the first
// of places that is, or is made, a folder of this user only (MakePrivateLockFolder, with the
// missing folders above it made for this user only in one walk down the path, each only once
// every folder above it was found safe). A folder another user can change is never chosen:
// when none of them serves, nothing is found.
[[nodiscard]] TLockFolderChoice ChooseLockFolder(const QString& shared, const QStringList& places);

// The engine would touch files in a folder another user can change: no database is opened.
class EUnsafeLockFolder : public Exception
{
public:
    using Exception::Exception;
};

// The user's text of a choice that found nothing: the folders tried and why each was refused.
[[nodiscard]] QString UnsafeLockFolderText(const TLockFolderChoice& choice);

// Names the chosen folder to the engine (FIREBIRD_LOCK) unless the shared one serves; raises
// EUnsafeLockFolder (UnsafeLockFolderText, with the places passed over before: skipped), and
// names nothing, when no folder was found.
void NameLockFolder(const QString& shared, const QStringList& places,
    const std::vector<TRefusedLockFolder>& skipped = {});

// Before the engine is loaded: unless the environment names a lock folder (FIREBIRD_LOCK),
// NameLockFolder with the shared folder and PrivateLockFolderPlaces. Raises EUnsafeLockFolder
// when no folder only this user controls can be had; the engine must not be loaded then.
void ChooseLockFolder();

} // namespace ox::fb
