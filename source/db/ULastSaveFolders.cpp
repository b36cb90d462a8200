#include "source/db/ULastSaveFolders.h"

#include "source/db/USettings.h"

#include <QDir>
#include <QFileInfo>

QString TLastSaveFolders::InitialFolder(
    const QString& kind, QStandardPaths::StandardLocation standard) const
{
    for (const QString& last : { FFolders.value(kind), SettingsInstance().GetLastSaveFolder(kind) })
        if (!last.isEmpty() && QFileInfo(last).isDir())
            return last;
    return StandardFolder(standard);
}

void TLastSaveFolders::Remember(const QString& kind, const QString& chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    const QString folder = QFileInfo(chosenFile).absolutePath();
    FFolders.insert(kind, folder);
    SettingsInstance().SetLastSaveFolder(kind, folder);
}

QString TLastSaveFolders::StandardFolder(QStandardPaths::StandardLocation standard)
{
    const QString folder = QStandardPaths::writableLocation(standard);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}
