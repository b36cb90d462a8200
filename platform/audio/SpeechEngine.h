#pragma once

// Text to speech with espeak-ng, rendered into memory.
//
// espeak-ng keeps process-wide state: the program makes one engine and uses it from one
// thread only (the speech thread). Text is read as plain UTF-8: no SSML markup and no phoneme
// input is interpreted. Without espeak-ng data the engine is unavailable: no voices, and
// every synthesis gives an empty sound.

#include "platform/audio/AudioBuffer.h"

#include <QString>
#include <QStringList>

#include <atomic>

class TSpeechEngine
{
public:
    TSpeechEngine();
    ~TSpeechEngine();
    TSpeechEngine(const TSpeechEngine&) = delete;
    TSpeechEngine& operator=(const TSpeechEngine&) = delete;

    [[nodiscard]] bool IsAvailable() const { return FSampleRate > 0; }
    // The installed voices' names in the engine's order.
    [[nodiscard]] const QStringList& Voices() const { return FVoices; }
    // Makes the voice of that index the one that speaks; false when there is none.
    bool SelectVoice(int index);
    // The text spoken with the selected voice, mono at the engine's rate. A set cancel flag
    // ends the synthesis early.
    [[nodiscard]] TAudioBuffer Synthesize(
        const QString& text, const std::atomic<bool>* cancel = nullptr);

private:
    int FSampleRate = 0;
    QStringList FVoices;
};
