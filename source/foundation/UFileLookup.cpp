/*
 * Turns a stored file name into a path on disk, first as written, then by walking its folders and
 * matching each part without regard to case. The walk builds the path from the spelling found on
 * disk; when a part has no match, the path as written is returned.
 */
#include "source/foundation/UFileLookup.h"

#include <QDir>
#include <QFileInfo>

QString StoredNameToPath(const QString& storedName)
{
    QString path = storedName;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

namespace {

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    // Keeps a root of "/" from producing "//name".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

QString FindFileNoCase(const QString& folder, const QString& storedName)
{
    const QString name = StoredNameToPath(storedName);
    const bool absolute = name.startsWith(QLatin1Char('/'));
    const QString base = absolute ? QStringLiteral("/") : folder;
    const QString direct = absolute ? name : JoinPath(folder, name);
    if (QFileInfo::exists(direct))
        return direct;

    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = base;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString candidate = JoinPath(current, part);
        if (!QFileInfo::exists(candidate)) {
            // The listing below leaves out "." and "..", so neither could be matched there.
            if (part == u"." || part == u"..")
                return direct;
            const QString folded = part.toCaseFolded();
            // An empty folder means the current directory: it is listed as ".", but the result
            // stays relative without a leading "./". Sorting by name makes the choice between
            // several matches repeatable.
            const QStringList entries = QDir(current.isEmpty() ? QStringLiteral(".") : current)
                                            .entryList(QDir::AllEntries | QDir::Hidden
                                                    | QDir::System | QDir::NoDotAndDotDot,
                                                QDir::Name);
            bool found = false;
            for (const QString& entry : entries) {
                if (entry.toCaseFolded() == folded) {
                    candidate = JoinPath(current, entry);
                    found = true;
                    break;
                }
            }
            if (!found)
                return direct;
        }
        current = candidate;
    }
    return current;
}
