#pragma once

// The "Semioboard Sounds" page: the sound of each board event (clock time, timer start and
// end, playing starts and pauses), for the user's defaults and for a semiosheet. Each row
// offers the whole sound catalogue and plays the chosen sound.
//
// A stored sound the catalogue does not know is kept as it is unless the user picks another
// one for that event: nothing stored is lost because a catalogue entry is missing.

#include "source/sheets/ui/settings/UFrameSettings.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"

#include <array>
#include <vector>

class QComboBox;
class QToolButton;
class TSemioSheet;
class TSettingsUser;

class TFrameSettingsUserSemioBoardSounds : public TFrameSettings
{
    Q_OBJECT
public:
    static constexpr int EventCount = 5;

    explicit TFrameSettingsUserSemioBoardSounds(QWidget* parent = nullptr);

    void SettingsToForm(TSettingsUser& settings);
    void SettingsToForm(TSemioSheet& sheet);
    void FormToSettings(TSettingsUser& settings);
    void FormToSettings(TSemioSheet& sheet);

    // The event's sound: selects the first row with the identifier; an identifier the
    // catalogue does not know is kept and shows no row.
    void SetSoundID(int event, const TGuoidString& id);
    [[nodiscard]] TGuoidString SoundID(int event) const { return FSoundIDs.at(event); }
    // "Restore Default" and "No Sounds".
    void RestoreDefaults();
    void NoSounds();
    // Plays the event's sound (nothing while another action runs or for no sound).
    void Play(int event);

private:
    void Chosen(int event, int row);

    std::vector<TSettingsSound> FSounds;
    std::array<TGuoidString, EventCount> FSoundIDs {};
    std::array<QComboBox*, EventCount> FBoxes {};
    std::array<QToolButton*, EventCount> FPlayButtons {};
};
