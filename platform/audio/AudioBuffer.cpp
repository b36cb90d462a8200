/*
 * Converts 16-bit interleaved audio between sample rates and channel counts, and measures peaks.
 * ConvertedFrames fixes the output length, ConvertAudioFrames fills a caller's buffer with any
 * window of that output, and ConvertAudio runs it once over the whole length. No state is kept
 * between calls, so windows may be requested in any order.
 */
#include "platform/audio/AudioBuffer.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool Convertible(const TAudioBuffer& buffer, TAudioFormat format)
{
    return buffer.Frames() > 0 && buffer.Format.Channels > 0 && buffer.Format.SampleRate > 0
        && format.Channels > 0 && format.SampleRate > 0;
}

} // namespace

std::size_t ConvertedFrames(const TAudioBuffer& buffer, TAudioFormat format)
{
    if (buffer.Format == format)
        return buffer.Frames();
    if (!Convertible(buffer, format))
        return 0;
    // Multiplies before dividing, in 64 bits, and rounds down: 441 frames at 44100 Hz become 480
    // at 48000 Hz.
    return std::size_t(
        (static_cast<unsigned long long>(buffer.Frames()) * unsigned(format.SampleRate))
        / unsigned(buffer.Format.SampleRate));
}

std::size_t ConvertAudioFrames(const TAudioBuffer& buffer, TAudioFormat format, std::size_t first,
    std::size_t count, std::int16_t* out)
{
    const std::size_t outFrames = ConvertedFrames(buffer, format);
    // Also keeps the subtraction below from wrapping, and rules out an empty input before inFrames
    // - 1 is used.
    if (first >= outFrames)
        return 0;
    count = std::min(count, outFrames - first);
    if (buffer.Format == format) {
        std::copy_n(buffer.Samples.data() + first * std::size_t(format.Channels),
            count * std::size_t(format.Channels), out);
        return count;
    }
    const std::size_t inFrames = buffer.Frames();
    const int inChannels = buffer.Format.Channels;
    // The sample of channel c (of the output's channels) at an input frame.
    const auto sampleAt = [&](std::size_t frame, int c) -> double {
        const std::int16_t* f = buffer.Samples.data() + frame * std::size_t(inChannels);
        if (inChannels == format.Channels)
            return f[c];
        if (inChannels == 1)
            return f[0];
        if (format.Channels == 1) {
            double sum = 0;
            for (int i = 0; i < inChannels; ++i)
                sum += f[i];
            return sum / inChannels;
        }
        // Extra output channels repeat the last input channel and surplus input channels are
        // dropped: stereo to four channels reads 0, 1, 1, 1.
        return f[std::min(c, inChannels - 1)];
    };
    const double step = double(buffer.Format.SampleRate) / format.SampleRate;
    for (std::size_t k = 0; k < count; ++k) {
        // The position comes from the absolute output frame, not a running sum, so adjoining
        // windows join without a jump.
        const double pos = double(first + k) * step;
        const auto i0 = std::min(std::size_t(pos), inFrames - 1);
        // At the end both neighbours are the last frame, which is then held: with 441 frames in
        // and 480 out, output frame 479 falls at about 440.08.
        const std::size_t i1 = std::min(i0 + 1, inFrames - 1);
        const double t = pos - double(i0);
        for (int c = 0; c < format.Channels; ++c) {
            const double v = sampleAt(i0, c) * (1.0 - t) + sampleAt(i1, c) * t;
            out[k * std::size_t(format.Channels) + std::size_t(c)]
                = std::int16_t(std::clamp(v, -32768.0, 32767.0));
        }
    }
    return count;
}

TAudioBuffer ConvertAudio(const TAudioBuffer& buffer, TAudioFormat format)
{
    if (buffer.Format == format)
        return buffer;
    TAudioBuffer result;
    result.Format = format;
    const std::size_t frames = ConvertedFrames(buffer, format);
    result.Samples.resize(frames * std::size_t(format.Channels));
    (void)ConvertAudioFrames(buffer, format, 0, frames, result.Samples.data());
    return result;
}

int PeakLevel(const TAudioBuffer& buffer, std::size_t firstFrame, std::size_t frameCount)
{
    const std::size_t frames = buffer.Frames();
    if (firstFrame >= frames)
        return 0;
    const std::size_t end = std::min(frames, firstFrame + frameCount);
    const auto channels = std::size_t(buffer.Format.Channels);
    int peak = 0;
    // Widening to int first lets -32768 give a peak of 32768, which 16 bits cannot hold.
    for (std::size_t i = firstFrame * channels; i < end * channels; ++i)
        peak = std::max(peak, std::abs(int(buffer.Samples[i])));
    return peak;
}
