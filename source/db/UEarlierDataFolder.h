#pragma once

// The program's own data that an earlier version kept in a folder of its own ("Custom Semios",
// "Temp") moves into the data folder, once. Only what the program itself made there moves:
// regular files and folders that lie in that folder, never what a symbolic link points to (the
// files of another program), never a pipe, socket or device. A move is a rename within one file
// system; what cannot be renamed (another file system, a name the data folder already has)
// stays where it is, and the caller learns where.

#include <QString>
#include <QStringList>

#include <functional>

// Renames a file or folder without replacing anything at to and without copying; false when
// the rename cannot be done.
using TRenameEntry = std::function<bool(const QString& from, const QString& to)>;

[[nodiscard]] bool RenameWithoutReplacing(const QString& from, const QString& to);

// The file in the data folder that says the move was done.
inline constexpr char EarlierDataMovedMark[] = ".earlier-folder-moved";

// Moves earlierRoot + folder into dataRoot + folder for each folder (both roots with a trailing
// '/'), unless dataRoot holds the mark; then sets the mark. Folders emptied by the move are
// removed, earlierRoot too when nothing is left in it. Returns what stayed behind (paths below
// earlierRoot); empty when everything moved or the move was done before.
[[nodiscard]] QStringList MoveEarlierDataOnce(const QString& earlierRoot, const QString& dataRoot,
    const QStringList& folders, const TRenameEntry& rename = RenameWithoutReplacing);
