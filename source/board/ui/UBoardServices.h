#pragma once

// Puts the board's sounds, music, speech and item actions where the lower libraries reach
// them: the settings dialogs' sound catalogue, MIDI devices and voices, the default sound of
// each board event for new user settings, the "Actions" button of the item dialogs and the
// item menu's "Actions...". UninstallBoardServices takes them away again.

void InstallBoardServices();
void UninstallBoardServices();
// Only the default sounds of new user settings: before the login makes the user's settings.
void InstallBoardSettingsHooks();

// The MML text the administrator's MIDI test plays.
inline constexpr const char* MidiTestTune = "CDEFGAB>C^^!^^!";
