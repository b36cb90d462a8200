#pragma once

// The built-in MIDI device: the General MIDI synthesizer rendered into the board's "music"
// output. While notes sound, a stream pulls the synthesizer's samples; a second of silence
// with no new message ends it, and the next message starts another.
//
// The sound font is loaded once, when the device is first opened (on the player's thread);
// a missing font is silence. Closing the device (a stop of
// all music) resets the synthesizer without loading the font again.

#include "source/board/UUtilsMidi.h"

#include "platform/audio/AudioOut.h"
#include "platform/audio/Synthesizer.h"

#include <QString>

#include <memory>
#include <mutex>

class TMidiSynth
{
public:
    TMidiSynth(QString soundFontFile, std::unique_ptr<IAudioOut> out);
    ~TMidiSynth();
    TMidiSynth(const TMidiSynth&) = delete;
    TMidiSynth& operator=(const TMidiSynth&) = delete;

    // Loads the sound font unless that was tried already.
    void Prepare();
    void ShortMessage(std::uint32_t message);
    void Reset();

    // The stream's source: frames of the synthesizer; fewer than asked once it fell silent.
    std::size_t Pull(std::int16_t* samples, std::size_t frames);

    [[nodiscard]] TSynthesizer& Synthesizer() { return FSynth; }

private:
    QString FSoundFontFile;
    TSynthesizer FSynth;
    std::unique_ptr<IAudioOut> FOut;
    std::mutex FLock;
    bool FTriedFont = false;
    bool FStreaming = false;
    std::size_t FSilentFrames = 0;
};

// The synthesizer as a MIDI device (it prepares the synthesizer; closing it resets it).
[[nodiscard]] std::unique_ptr<IMidiDevice> CreateSynthDevice(TMidiSynth& synth);

// A device on the program's built-in synthesizer, made on first use with that sound font.
[[nodiscard]] std::unique_ptr<IMidiDevice> CreateBuiltInSynthDevice(const QString& soundFontFile);
// Frees the program's built-in synthesizer and its output.
void FreeBuiltInSynth();
