#pragma once

// The folder in which the embedded database engine keeps its lock files. The engine's default
// (/tmp/firebird) is shared by every user of the computer and made by whoever used the engine
// first: after a run as root it is root's, closed to the other users, and every embedded
// database fails to open for them. A user who cannot use it gets a folder of his own.

#include <QString>

namespace ox::fb {

// The engine's shared lock folder.
inline constexpr const char* SharedLockFolder = "/tmp/firebird";

// The folder to give the engine instead of shared: empty while shared serves this user (it
// does not exist yet, or it and everything in it may be read and written), else own.
[[nodiscard]] QString LockFolderInstead(const QString& shared, const QString& own);

// Before the engine is loaded: unless the environment names a lock folder (FIREBIRD_LOCK),
// one this user can use is named there, made in the user's runtime folder when needed.
void ChooseLockFolder();

} // namespace ox::fb
