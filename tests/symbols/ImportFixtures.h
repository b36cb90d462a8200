#pragma once

// Helpers of the import and download tests: text settings kept in memory, as the database
// keeps them, and the files a folder holds.

#include "source/symbols/USemios.h"
#include "tests/symbols/MemorySemioStore.h"

#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>

namespace fixtures {

// The catalogue's database settings kept in memory.
using TMemoryTextStore = TMemorySemioStore;

// The files below the folder, relative to it, sorted.
inline QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace fixtures
