#pragma once

// Where the program's sounds go: an output plays PCM buffers, wave files and pulled streams
// one after the other on a thread of its own and reports each end in the GUI thread. Nothing
// here blocks the caller.
//
// The backend is chosen by the environment variable ORDANIX_AUDIO:
//   unset or "alsa"      the ALSA device "default" (no device: silence, taking the sounds' time)
//   "null"               silence, taking the sounds' time
//   "recording"          keeps each play in memory and logs it with its time
//   "recording:FOLDER"   also writes each play as a wave file into FOLDER
// Every output plays at DeviceAudioFormat; buffers of other formats are converted.

#include "platform/audio/AudioBuffer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Fills up to frames frames of the output's format; returning fewer ends the stream.
// Called on the output's thread.
using TAudioSource = std::function<std::size_t(std::int16_t* samples, std::size_t frames)>;
// Runs a call in the GUI thread. Unset: the application object's event loop.
using TAudioPost = std::function<void(std::function<void()> call)>;
using TAudioDone = std::function<void()>;

class IAudioOut
{
public:
    virtual ~IAudioOut() = default;

    // Queues a sound behind what plays; done runs in the GUI thread when it has played or was
    // stopped.
    virtual void Play(const TAudioBuffer& sound, TAudioDone done = {}) = 0;
    // Queues a wave file of at most WavFileMaxBytes. False, with nothing queued and done never
    // run, when it is missing, too large or no wave file the reader takes.
    [[nodiscard]] virtual bool PlayFile(const QString& fileName, TAudioDone done = {}) = 0;
    // Queues a stream that plays until its source ends.
    virtual void PlayStream(TAudioSource source, TAudioDone done = {}) = 0;
    // Cuts off what plays and drops what is queued; their completions still run.
    virtual void Stop() = 0;
    // Something plays or waits to.
    [[nodiscard]] virtual bool IsPlaying() const = 0;
};

enum class TAudioBackend
{
    Alsa,
    Null,
    Recording
};

struct TAudioConfig
{
    TAudioBackend Backend = TAudioBackend::Alsa;
    // Recording: the folder each play is written to as a wave file; empty keeps them in memory.
    QString RecordFolder;
    // Null and recording: a play takes its length. False (tests): as fast as it comes.
    bool RealTime = true;
};

// The configuration ORDANIX_AUDIO asks for (see above); unknown values give ALSA.
[[nodiscard]] TAudioConfig AudioConfigFromEnvironment();

// name: a short word that names the output in the log and in recorded file names.
[[nodiscard]] std::unique_ptr<IAudioOut> CreateAudioOut(
    const TAudioConfig& config, const QString& name, TAudioPost post = {});

// One play as a recording output kept it.
struct TRecordedPlay
{
    QString Output; // the output's name
    int Number = 0; // 1, 2, ... in the order plays ended in this process
    double StartSeconds = 0; // since the process's first recorded play began
    TAudioBuffer Sound; // at DeviceAudioFormat
    bool Cut = false; // stopped before its end
    QString FileName; // the wave file written, or empty
};

// The plays the recording outputs kept, oldest first (the last 256 of them).
[[nodiscard]] std::vector<TRecordedPlay> RecordedPlays();
void ClearRecordedPlays();
