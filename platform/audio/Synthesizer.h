#pragma once

// A General MIDI software synthesizer (FluidSynth) that renders into memory: it takes MIDI
// short messages and gives 16-bit stereo samples at DeviceAudioFormat when asked. It never
// opens a sound device of its own; whoever plays its samples pulls them (Render).
//
// Without a sound font (none given, missing or unreadable) every call is accepted and the
// output is silence. Messages and rendering may come from different threads.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

class TSynthesizer
{
public:
    TSynthesizer();
    ~TSynthesizer();
    TSynthesizer(const TSynthesizer&) = delete;
    TSynthesizer& operator=(const TSynthesizer&) = delete;

    // Loads the sound font once; false (silence from then on) when it cannot be read.
    [[nodiscard]] bool LoadSoundFont(const QString& fileName);
    [[nodiscard]] bool HasSoundFont() const;

    // Overall output level (FluidSynth's gain, 0..2); the system mixer is never touched.
    void SetGain(float gain);

    // A MIDI short message: status in the low byte, then the two data bytes (note on and off,
    // control change, program change, pitch bend; others are ignored). Program changes on
    // the percussion channel 9 are ignored: General MIDI has one drum kit.
    void ShortMessage(std::uint32_t message);
    // Every sound off at once and every channel back to its start (programs, controllers).
    void Reset();

    // Writes frames of interleaved stereo samples.
    void Render(std::int16_t* samples, std::size_t frames);
    // Voices still sounding (0 when nothing is heard any more).
    [[nodiscard]] int ActiveVoices() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};
