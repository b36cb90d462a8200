#pragma once

// The organising, sharing and mail commands of the sheet list in the running program (the
// list, text, settings, share and mail dialogs the controller asks for), and the Help and
// Develop commands that show a guide, open a page of the maker's site or test the error
// display.

#include <exception>

struct TMainWindowServices;
struct TSemioSheetsGUIEnvironment;

class TSheetCommandsRun
{
public:
    // Help > the questions page, the two guides, the ARASAAC download page; Develop > "Create
    // File List", "Test Error 1", "Test Error 2", "Select Semiosheet...".
    void InstallCommands(TMainWindowServices& services);
};

// The dialogs of the controller's organising, sharing and mail commands.
void InstallSheetCommandDialogs(TSemioSheetsGUIEnvironment& env);

// Shows what a command raised, as the program shows errors (ShowProgramError); a formula that
// cannot be worked out is never shown (its field says so itself).
void ShowCommandError(const std::exception& error);
