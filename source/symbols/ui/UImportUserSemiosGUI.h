#pragma once

// The program's side of imports: message boxes, the progress window and the Yes/No question,
// the folders and packages from the settings, and the import behind archives and folders
// dropped on the semio browser.

#include "source/symbols/UImportUserSemios.h"

class ISemioSettingStore;
class QWidget;

// Messages and questions in the program's dialogs, progress in the small progress window.
[[nodiscard]] TImportFeedback ImportFeedbackGUI(QWidget* parent = nullptr);

// The global catalogue and categories, the user semio folder of the settings (network semios
// when it lies on a network share), portable mode, and the dialogs of ImportFeedbackGUI.
[[nodiscard]] TImportContext ImportContextFromSettings(ISemioSettingStore* store);

// After an import: the symbol sets count their semios afresh and every open browser refills
// its categories and list.
void RefreshSemioBrowsersAfterImport();

// Installs the import of archives and folders dropped on the browser (SetImportSymbolSetPackage)
// with the packages of the store; nullptr brings back the default.
void InstallSymbolSetImport(ISemioSettingStore* store);
