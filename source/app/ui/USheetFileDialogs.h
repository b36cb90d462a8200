#pragma once

// The file dialogs of sheet packages: the save dialog of a file-kept sheet, the save dialog of
// an export and the open dialog of an import. Each returns the chosen file, empty when the
// user cancelled. They are shown through the dialog runner.

#include <QString>

class QWidget;

// The save dialog of a file-kept sheet, proposing the name; the caller asks before
// overwriting.
[[nodiscard]] QString ChooseSheetFileDialog(const QString& proposedFileName);
// The save dialog of an export of sheets.
[[nodiscard]] QString ChooseExportFileDialog();
// The open dialog of an import of sheets: only an existing file.
[[nodiscard]] QString ChooseImportFileDialog();
