#pragma once

// The dialogs of the sheet exports in the running program: the save dialogs, the folder
// chooser, the ribbon options, the messages and opening a written document with the desktop's
// program for it. They go into the controller's environment.

#include <QString>

struct TSemioSheetsGUIEnvironment;
struct TExportDocumentDialog;

// The save dialog of an export: the chosen file, empty when cancelled. An existing file is
// replaced only after the user confirms.
[[nodiscard]] QString ChooseExportDocumentDialog(const TExportDocumentDialog& request);

// Fills the export members of the environment.
void InstallSheetExportDialogs(TSemioSheetsGUIEnvironment& environment);
