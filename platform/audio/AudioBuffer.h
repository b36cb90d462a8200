#pragma once

// Sound in memory: signed 16-bit PCM samples, interleaved by channel, at a sample rate.
// Every sound the program plays passes through this form (wave files, speech, the
// synthesizer); the audio outputs convert it to their own rate and channel count.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TAudioFormat
{
    int SampleRate = 44100;
    int Channels = 2;

    friend bool operator==(const TAudioFormat&, const TAudioFormat&) = default;
};

// What every audio output plays: CD rate, stereo.
inline constexpr TAudioFormat DeviceAudioFormat { 44100, 2 };

struct TAudioBuffer
{
    TAudioFormat Format;
    std::vector<std::int16_t> Samples;

    [[nodiscard]] std::size_t Frames() const
    {
        return Format.Channels > 0 ? Samples.size() / std::size_t(Format.Channels) : 0;
    }
    [[nodiscard]] double Seconds() const
    {
        return Format.SampleRate > 0 ? double(Frames()) / Format.SampleRate : 0.0;
    }
};

// The buffer at another rate and channel count (linear interpolation; mono is copied to both
// sides, stereo is averaged down to mono).
[[nodiscard]] TAudioBuffer ConvertAudio(const TAudioBuffer& buffer, TAudioFormat format);
// How many frames ConvertAudio gives.
[[nodiscard]] std::size_t ConvertedFrames(const TAudioBuffer& buffer, TAudioFormat format);
// The frames [first, first + count) of ConvertAudio's result (count clipped to its end) into
// out, which holds count frames of the format; returns how many were written. Pieces made one
// after the other equal the whole conversion, so a long sound converts as it plays.
std::size_t ConvertAudioFrames(const TAudioBuffer& buffer, TAudioFormat format, std::size_t first,
    std::size_t count, std::int16_t* out);

// The largest absolute sample value of the frames [firstFrame, firstFrame + frameCount),
// clipped to the buffer; 0 for an empty range.
[[nodiscard]] int PeakLevel(
    const TAudioBuffer& buffer, std::size_t firstFrame, std::size_t frameCount);
