#pragma once

// The file dialogs of sheet packages: the save dialog of a file-kept sheet, the save dialog of
// an export and the open dialog of an import. Each returns the chosen file, empty when the
// user cancelled. They are shown through the dialog runner.
//
// The program's file dialogs start in the user's documents folder, then where the user last
// chose a file of the same kind (TFileDialogFolders), never in the folder the program was
// started from.

#include "source/db/ULastSaveFolders.h"

#include <QString>

#include <memory>

struct TSemioSheetsGUIEnvironment;

// Where the file dialogs of one kind of file ("oxzip", "rtf", ...) start: where the user last
// saved or chose a file of that kind, in this run or an earlier one (TLastSaveFolders), while
// that folder exists, else the user's documents folder (the home folder when there is none).
class TFileDialogFolders
{
public:
    [[nodiscard]] QString InitialFolder(const QString& kind) const;
    void Remember(const QString& kind, const QString& chosenFile);
    // The user's documents folder, or the home folder when it does not exist.
    [[nodiscard]] static QString DocumentsFolder();

private:
    TLastSaveFolders FFolders;
};

// The save dialog of a file-kept sheet, proposing the name; the caller asks before
// overwriting.
[[nodiscard]] QString ChooseSheetFileDialog(
    TFileDialogFolders& folders, const QString& proposedFileName);
// The save dialog of an export of sheets, proposing the name.
[[nodiscard]] QString ChooseExportFileDialog(
    TFileDialogFolders& folders, const QString& proposedFileName);
// The open dialog of an import of sheets: only an existing file.
[[nodiscard]] QString ChooseImportFileDialog(TFileDialogFolders& folders);

// Fills the environment's package dialogs; they share the folders.
void InstallSheetFileDialogs(
    TSemioSheetsGUIEnvironment& environment, const std::shared_ptr<TFileDialogFolders>& folders);
