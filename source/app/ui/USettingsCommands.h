#pragma once

// The Settings menu's dialogs in the running program: user, administrator and sheet settings.
// Confirmed changes go into the program's settings; a changed semio folder, hidden categories
// or symbol languages load the semio catalogue again, and open browsers show the new one.

#include "source/app/ui/UfrmSemioSheets.h"

class ISemioSettingStore;

// Fills the settings dialogs' services, the new-sheet defaults (from the user settings) and
// the colour list selection of the colour picker, and adds the three commands' handlers.
void InstallSettingsCommands(TMainWindowServices& services, ISemioSettingStore* semioStore);

// Closes every semio browser (they listen to the catalogue); the number closed.
int CloseSemioBrowsers();
// Loads the catalogue again from the settings; reopens a browser when one was open. A library
// that cannot be read is told.
void ReloadSemioCatalogue(ISemioSettingStore* semioStore);
