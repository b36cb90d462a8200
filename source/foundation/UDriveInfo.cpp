/*
 * Classifies the storage under a path from two sources: the type name of the mounted file system
 * and the removable flag the kernel keeps under /sys/class/block. GetPathDriveType settles on a
 * directory, tests the type name first, and asks IsRemovableDevice only when no name matched.
 * Nothing is kept between calls.
 */
#include "source/foundation/UDriveInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

bool IsRemovableDevice(const QByteArray& device)
{
    if (!device.startsWith("/dev/"))
        return false;
    const QString name = QFileInfo(QString::fromLocal8Bit(device)).fileName();
    // A partition's own folder has no "removable" entry; its disk's folder has.
    const QString block = QStringLiteral("/sys/class/block/") + name;
    // For /dev/sdb1 the second candidate is /sys/class/block/sdb1/../removable: sdb1 is a link to
    // a folder inside the disk's own, so ".." lands in the folder of sdb.
    const QString candidates[]
        = { block + QStringLiteral("/removable"), block + QStringLiteral("/../removable") };
    for (const QString& candidate : candidates) {
        QFile f(candidate);
        if (f.open(QIODevice::ReadOnly))
            return f.read(1) == "1";
    }
    return false;
}

} // namespace

TDriveType GetPathDriveType(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'\\'))
        return dtDoesNotExist;
    // The file itself need not exist: the kind is that of the storage the path would be on.
    QFileInfo info(path);
    QDir dir = info.isDir() ? QDir(info.absoluteFilePath()) : info.absoluteDir();
    while (!dir.exists() && !dir.isRoot()) {
        if (!dir.cdUp())
            break;
    }
    if (!dir.exists())
        return dtDoesNotExist;
    const QStorageInfo storage(dir.absolutePath());
    if (!storage.isValid())
        return dtDoesNotExist;
    const QByteArray type = storage.fileSystemType().toLower();
    if (type.startsWith("nfs") || type == "cifs" || type == "smb3" || type == "smbfs"
        || type == "fuse.sshfs" || type == "9p" || type == "afs" || type == "ncpfs"
        || type.startsWith("fuse.gvfs") || type == "davfs")
        return dtNetwork;
    // Comes before the removable test because optical drives usually carry that flag too and would
    // be reported as dtRemovable.
    if (type == "iso9660" || type == "udf")
        return dtCDROM;
    if (type == "tmpfs" || type == "ramfs")
        return dtRAMDisk;
    if (IsRemovableDevice(storage.device()))
        return dtRemovable;
    if (type.isEmpty())
        return dtUnknown;
    return dtFixed;
}
