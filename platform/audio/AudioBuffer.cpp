#include "platform/audio/AudioBuffer.h"

#include <algorithm>
#include <cstdlib>

TAudioBuffer ConvertAudio(const TAudioBuffer& buffer, TAudioFormat format)
{
    if (buffer.Format == format)
        return buffer;
    TAudioBuffer result;
    result.Format = format;
    const std::size_t inFrames = buffer.Frames();
    const int inChannels = buffer.Format.Channels;
    if (inFrames == 0 || inChannels <= 0 || buffer.Format.SampleRate <= 0 || format.Channels <= 0
        || format.SampleRate <= 0)
        return result;
    const std::size_t outFrames
        = std::size_t((static_cast<unsigned long long>(inFrames) * unsigned(format.SampleRate))
            / unsigned(buffer.Format.SampleRate));
    result.Samples.resize(outFrames * std::size_t(format.Channels));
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
        return f[std::min(c, inChannels - 1)];
    };
    const double step = double(buffer.Format.SampleRate) / format.SampleRate;
    for (std::size_t o = 0; o < outFrames; ++o) {
        const double pos = double(o) * step;
        const auto i0 = std::min(std::size_t(pos), inFrames - 1);
        const std::size_t i1 = std::min(i0 + 1, inFrames - 1);
        const double t = pos - double(i0);
        for (int c = 0; c < format.Channels; ++c) {
            const double v = sampleAt(i0, c) * (1.0 - t) + sampleAt(i1, c) * t;
            result.Samples[o * std::size_t(format.Channels) + std::size_t(c)]
                = std::int16_t(std::clamp(v, -32768.0, 32767.0));
        }
    }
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
    for (std::size_t i = firstFrame * channels; i < end * channels; ++i)
        peak = std::max(peak, std::abs(int(buffer.Samples[i])));
    return peak;
}
