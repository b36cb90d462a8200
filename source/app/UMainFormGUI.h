#pragma once

// The main window as the rest of the program sees it (GetMainFormGUI): the Help menu's
// automatic-update mark, the sheet list, the controller and the status bar.

class ISemioSheetsGUI;
class TSemioSheetsGUIHelper;

class IMainFormGUI
{
public:
    virtual ~IMainFormGUI() = default;
    // Whether "Check for Updates Automatically (every 30 days)" carries its check mark.
    [[nodiscard]] virtual bool GetCheckforUpdatesAutomaticlyevery30days() = 0;
    virtual void SetCheckforUpdatesAutomaticlyevery30days(bool value) = 0;
    // The docked sheet list; nullptr while the window has none.
    [[nodiscard]] virtual ISemioSheetsGUI* GetSemioSheetsGUI() = 0;
    // The controller; nullptr while the window has none.
    [[nodiscard]] virtual TSemioSheetsGUIHelper* GetSemioSheetsGUIHelper() = 0;
    // Refills the three panels of the status bar.
    virtual void UpdateStatusBar() = 0;
};
