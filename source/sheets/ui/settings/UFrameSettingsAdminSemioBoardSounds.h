#pragma once

// The administrator's "Semioboard Sounds" page: the files of the five user sounds on this
// computer, the MIDI output device and the speech voice the boards use, each with a button
// that tries it out.

#include "source/sheets/ui/settings/UFrameSettings.h"

#include <array>

class QComboBox;
class QLineEdit;
class TSettingsAdmin;

class TFrameSettingsAdminSemioBoardSounds : public TFrameSettings
{
    Q_OBJECT
public:
    static constexpr int UserSoundCount = 5;

    explicit TFrameSettingsAdminSemioBoardSounds(QWidget* parent = nullptr);

    void SettingsToForm(TSettingsAdmin& settings);
    void FormToSettings(TSettingsAdmin& settings);

    // The file dialog of one user sound; the edit takes the chosen file.
    void BrowseSound(int index);
    // Plays the user sound's file when it exists.
    void PlaySound(int index);

private:
    std::array<QLineEdit*, UserSoundCount> FEdits {};
    QComboBox* cmbMidiOut;
    QComboBox* cmbVoice;
    QLineEdit* edtSpeakText;
};
