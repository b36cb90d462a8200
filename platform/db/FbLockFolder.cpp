#include "platform/db/FbLockFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace ox::fb {

namespace {

bool Usable(const QFileInfo& info)
{
    return info.isReadable() && info.isWritable();
}

} // namespace

QString LockFolderInstead(const QString& shared, const QString& own)
{
    const QFileInfo folder(shared);
    if (!folder.exists())
        return {};
    if (folder.isDir() && Usable(folder) && folder.isExecutable()) {
        const QFileInfoList entries
            = QDir(shared).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (std::all_of(entries.cbegin(), entries.cend(), Usable))
            return {};
    }
    return own;
}

void ChooseLockFolder()
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QString own
        = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u"/firebird";
    const QString folder = LockFolderInstead(QString::fromLatin1(SharedLockFolder), own);
    if (folder.isEmpty())
        return;
    (void)QDir().mkpath(folder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

} // namespace ox::fb
