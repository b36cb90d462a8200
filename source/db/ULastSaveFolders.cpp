#include "source/db/ULastSaveFolders.h"

#include "source/db/USettings.h"
#include "source/foundation/UUtils.h"

#include <QDir>
#include <QFileInfo>

QString TLastSaveFolders::InitialFolder(
    const QString& kind, QStandardPaths::StandardLocation standard) const
{
    // A folder the user can no longer list is as good as gone: the dialog would start in a
    // folder that shows nothing.
    for (const QString& last : { FFolders.value(kind), SettingsInstance().GetLastSaveFolder(kind) })
        if (!last.isEmpty() && QFileInfo(last).isDir() && CanListFolder(last))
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
