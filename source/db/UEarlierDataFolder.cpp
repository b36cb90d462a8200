#include "source/db/UEarlierDataFolder.h"

#include "source/foundation/UUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

namespace {

enum class TEntryKind
{
    Missing,
    File,
    Folder,
    Other // a symbolic link, pipe, socket or device
};

// The entry itself, not what a link points to.
TEntryKind KindOf(const QString& path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return TEntryKind::Missing;
    if (S_ISREG(info.st_mode))
        return TEntryKind::File;
    if (S_ISDIR(info.st_mode))
        return TEntryKind::Folder;
    return TEntryKind::Other;
}

class TEarlierDataMover
{
public:
    explicit TEarlierDataMover(const TRenameEntry& rename)
        : FRename(rename)
    { }

    // Moves what from holds into to, entry by entry. Folders emptied by the move go.
    void MoveContents(const QString& from, const QString& to)
    {
        // A folder that cannot be read lists as empty: it stays, and is named.
        if (!CanListFolder(from)) {
            Leave(from);
            return;
        }
        const QStringList names = QDir(from).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (!names.isEmpty() && !QDir().mkpath(to)) {
            Leave(from);
            return;
        }
        for (const QString& name : names)
            Move(from + u'/' + name, to + u'/' + name);
    }

    // Removes a folder whose contents moved. One that stays without anything in it named (its
    // rights, or what came into it meanwhile) is named itself.
    void RemoveEmptied(const QString& folder)
    {
        if (QDir().rmdir(folder) || KindOf(folder) == TEntryKind::Missing)
            return;
        const QString inside = folder + u'/';
        for (const QString& path : std::as_const(FStayed))
            if (path == folder || path.startsWith(inside))
                return;
        Leave(folder);
    }

    void Move(const QString& from, const QString& to)
    {
        const TEntryKind kind = KindOf(from);
        const TEntryKind there = KindOf(to);
        if (kind == TEntryKind::Folder && there == TEntryKind::Folder) {
            MoveContents(from, to);
            RemoveEmptied(from);
        } else if (kind == TEntryKind::Folder && there == TEntryKind::Missing) {
            if (!FRename(from, to)) {
                MoveContents(from, to);
                RemoveEmptied(from);
            }
        } else if (kind == TEntryKind::File && there == TEntryKind::Missing) {
            if (!FRename(from, to))
                Leave(from);
        } else if (kind != TEntryKind::Missing) {
            Leave(from);
        }
    }

    void Leave(const QString& path) { FStayed.append(path); }

    [[nodiscard]] const QStringList& Stayed() const noexcept { return FStayed; }

private:
    const TRenameEntry& FRename;
    QStringList FStayed;
};

} // namespace

bool RenameWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0)
        return true;
    // File systems without the flag: the caller has looked that nothing is there.
    return errno == EINVAL && !QFileInfo(to).exists() && !QFileInfo(to).isSymLink()
        && ::rename(source.constData(), target.constData()) == 0;
}

QStringList MoveEarlierDataOnce(const QString& earlierRoot, const QString& dataRoot,
    const QStringList& folders, const TRenameEntry& rename)
{
    const QString mark = dataRoot + QLatin1StringView(EarlierDataMovedMark);
    if (QFileInfo::exists(mark))
        return {};
    TEarlierDataMover mover(rename);
    // A link in place of the earlier folder, or of one of its folders, leads to files that
    // another program may use: they stay with it.
    const QString rootEntry = earlierRoot.endsWith(u'/') ? earlierRoot.chopped(1) : earlierRoot;
    const bool linkedRoot = KindOf(rootEntry) == TEntryKind::Other;
    for (const QString& folder : folders) {
        const QString from = earlierRoot + folder;
        if (!QFileInfo(from).isDir())
            continue;
        if (linkedRoot || KindOf(from) != TEntryKind::Folder) {
            mover.Leave(from);
            continue;
        }
        mover.MoveContents(from, dataRoot + folder);
        mover.RemoveEmptied(from);
    }
    if (!linkedRoot)
        (void)QDir().rmdir(earlierRoot); // only when nothing else is left there
    QFile done(mark);
    if (done.open(QIODevice::WriteOnly))
        done.write("The files of the earlier folder were moved here.\n");
    return mover.Stayed();
}
