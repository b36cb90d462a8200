#pragma once

// The kind of storage a path lies on, from the mounted file system that holds it.

#include <QString>

enum TDriveType
{
    dtUnknown,
    dtDoesNotExist,
    dtRemovable,
    dtFixed,
    dtNetwork,
    dtCDROM,
    dtRAMDisk
};

// dtDoesNotExist for an empty path, a path starting with '\\' or a path whose file system
// cannot be found; dtNetwork for network file systems (nfs, cifs, smb, sshfs...); dtCDROM for
// iso9660/udf; dtRAMDisk for tmpfs/ramfs; dtRemovable for a device marked removable;
// dtFixed for other local file systems.
[[nodiscard]] TDriveType GetPathDriveType(const QString& path);
