#pragma once

// The Settings menu's dialogs in the running program: user, administrator and sheet settings.
// Confirmed changes go into the program's settings; a changed semio folder, hidden categories
// or symbol languages load the semio catalogue again, and open browsers show the new one.

#include "source/app/ui/UfrmSemioSheets.h"

#include <functional>

class ISemioSettingStore;
class TfrmSemioCreatorWorkSpace;
class TfrmSemioSheet;
class TSheetBase;

// Fills the settings dialogs' services, the new-sheet defaults (from the user settings) and
// the colour list selection of the colour picker, and adds the handlers of the settings
// dialogs and of the current sheet's wizard.
void InstallSettingsCommands(TMainWindowServices& services, ISemioSettingStore* semioStore);

// Configure Database: after a warning, the configuring connection dialog on a copy of the
// running connection (a new embedded database is made there after asking); on OK the copy goes
// into the connection file (mode 0600) for the next start.
void ConfigureDatabase();

// The main window's current sheet editor; nullptr when the current child is none.
[[nodiscard]] TfrmSemioSheet* CurrentSheetEditor();

// The main window's current creator window; nullptr when the current child is none.
[[nodiscard]] TfrmSemioCreatorWorkSpace* CurrentCreator();
// The settings of the page open in the creator window: the window writes its drawing into
// the page, edit shows the dialog on the page, and on OK the window takes the page's custom
// copyright (a changed one is an undo step). False when there is no page or on Cancel.
bool EditCreatorPageSettings(
    TfrmSemioCreatorWorkSpace& creator, const std::function<bool(TSheetBase&)>& edit);

// Closes every semio browser (they listen to the catalogue); the number closed.
int CloseSemioBrowsers();
// Loads the catalogue again from the settings; reopens a browser when one was open. A library
// that cannot be read is told.
void ReloadSemioCatalogue(ISemioSettingStore* semioStore);
