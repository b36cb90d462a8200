#pragma once

// Helpers of the import and download tests: text settings kept in memory, as the database
// keeps them, and the files a folder holds.

#include "source/symbols/USemios.h"

#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>

namespace fixtures {

class TMemoryTextStore : public ISemioSettingStore
{
public:
    std::optional<QString> GetText(const QString& name, bool programWide) override
    {
        const auto it = Values.find({ name, programWide });
        if (it == Values.end())
            return std::nullopt;
        return it->second;
    }
    void SetText(const QString& name, bool programWide, const QString& text) override
    {
        Values[{ name, programWide }] = text;
    }
    std::map<std::pair<QString, bool>, QString> Values;
};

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
