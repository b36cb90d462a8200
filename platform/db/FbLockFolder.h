#pragma once

// The folder in which the embedded database engine keeps its lock files. The engine's default
// (/tmp/firebird) is shared by every user of the computer and made by whoever used the engine
// first. The engine opens and cuts the files it finds there without asking whose they are or
// where they lead: a folder another user made or may change could make it overwrite any file
// of this user. Such a folder, or one this user cannot use, is passed over for a folder only
// this user controls.

#include <QString>
#include <QStringList>

namespace ox::fb {

// The engine's shared lock folder.
inline constexpr const char* SharedLockFolder = "/tmp/firebird";

// Whether the folder may hold this user's lock files with no other user able to change them:
// a real folder (no link) of this user or of root that nobody else may write to, which this
// user may use, holding only real files and folders (no links) of this user.
[[nodiscard]] bool IsSafeSharedLockFolder(const QString& folder);

// Makes the folder (its parent must exist) with rights for this user only, or takes an
// existing folder of this user's as one: true when it is a real folder (no link) of this user
// with mode 0700 (rights of others are taken away).
[[nodiscard]] bool MakePrivateLockFolder(const QString& folder);

// The folder to give the engine instead of shared: empty while shared serves this user (see
// IsSafeSharedLockFolder; a shared folder not made yet is made here for this user only, so
// that no other user can put his own in its place before the engine looks), else own.
[[nodiscard]] QString LockFolderInstead(const QString& shared, const QString& own);

// Where a folder of this user's own may go, in the order tried: "firebird" in the user's
// runtime folder (when it is the user's), "firebird-<uid>" in the temporary folder, and
// "Ordanix/firebird" in the user's cache folder.
[[nodiscard]] QStringList PrivateLockFolderPlaces();

// The folder to name to the engine: empty while shared serves this user; else the first of
// places that is, or is made, a folder of this user only (MakePrivateLockFolder). When none can
// be made, the first place: the engine then says it cannot use it, and touches nothing else.
// places is never empty (PrivateLockFolderPlaces always names one); without any, shared is
// kept.
[[nodiscard]] QString ChooseLockFolder(const QString& shared, const QStringList& places);

// Before the engine is loaded: unless the environment names a lock folder (FIREBIRD_LOCK),
// one only this user controls is named there when the shared one does not serve.
void ChooseLockFolder();

} // namespace ox::fb
