#pragma once

// How the board's sounds, music and speech reach the audio outputs: the output configuration
// (ORDANIX_AUDIO unless a test sets its own), how completions reach the GUI thread (the
// synchronised-call queue), and the one output the sound catalogue plays through.
//
// ShutDownBoardAudio stops the music player, the speech thread and every output, in that
// order; the program calls it before the application object goes.

#include "platform/audio/AudioOut.h"

#include <QString>

#include <memory>

struct TBoardAudioSettings
{
    TAudioConfig Config = AudioConfigFromEnvironment();
    // Unset: the synchronised-call queue of the GUI thread.
    TAudioPost Post;
};
// Takes effect for outputs made from then on.
void SetBoardAudioSettings(TBoardAudioSettings settings);
[[nodiscard]] const TBoardAudioSettings& BoardAudioSettings();

// A new output named name on the board's configuration.
[[nodiscard]] std::unique_ptr<IAudioOut> CreateBoardAudioOut(const QString& name);

// The output of the sound catalogue ("sounds"), made on first use.
[[nodiscard]] IAudioOut& BoardSoundOut();

void ShutDownBoardAudio();
