#pragma once

// What the settings dialogs need of parts built above them. The program entry fills it; unset
// members do nothing (no tips are reported on, no web site opens, nothing is reloaded, nothing
// plays) or offer nothing (only "No Sound", no MIDI devices, no voices).

#include "source/foundation/UGuoid.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TSettingsUser;
class QWidget;
class TSheetBase;

// One entry of the board's sound catalogue.
struct TSettingsSound
{
    TGuoidString ID;
    QString Name;
    // Relative to the program's sounds folder, or absolute; empty for "No Sound".
    QString FileName;
    // 0..4 for the five user sounds, whose files the administrator settings name; -1 else.
    int UserSound = -1;
};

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

    // The board's sound catalogue in list order, "No Sound" (the empty identifier) first.
    std::function<std::vector<TSettingsSound>()> Sounds;
    // The catalogue's default sound of a board event (0..4).
    std::function<TGuoidString(int event)> DefaultSoundID;
    // Plays a sound file without waiting (a name as TSettingsSound::FileName gives it).
    std::function<void(const QString& fileName)> PlaySound;
    // The MIDI output devices and a short test tune on one of them.
    std::function<QStringList()> MidiOutDevices;
    std::function<void(int device)> PlayMidiTest;
    // The installed voices and speaking a text with one of them.
    std::function<QStringList()> Voices;
    std::function<void(const QString& voice, const QString& text)> Speak;

    // The sharing service: its tag chooser (false when cancelled; tags comma-separated) and
    // the web addresses of a shared sheet's slideshow and download (empty when not shared).
    std::function<bool(QWidget* owner, QString& tags)> SelectOnlineTags;
    std::function<void(TSheetBase& sheet, QString& slideshow, QString& exportFile)> OnlineLinks;
};

[[nodiscard]] TSettingsDialogServices& SettingsDialogServices();

// The sound catalogue the dialogs offer: the services' list, or only "No Sound".
[[nodiscard]] std::vector<TSettingsSound> SettingsSounds();
