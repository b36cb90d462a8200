#pragma once

// What the settings dialogs need of parts built above them. The program entry fills it; unset
// members do nothing (no tips are reported on, no web site opens, nothing is reloaded).

#include <functional>

class TSettingsUser;

struct TSettingsDialogServices
{
    // The start-up tips: any of them on, and all of them on or off.
    std::function<bool(TSettingsUser&)> AnyStartupTipsEnabled;
    std::function<void(TSettingsUser&, bool)> SetAllStartupTips;
    // Opens the cloud service's registration page in the browser.
    std::function<void()> VisitNimbara;
    // The administrator changed how users are recognised from the logon, and the program
    // switched to it: the main window's status bar and sheet list follow.
    std::function<void()> WindowsLoginKindChanged;
};

[[nodiscard]] TSettingsDialogServices& SettingsDialogServices();
