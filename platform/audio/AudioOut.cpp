#include "platform/audio/AudioOut.h"

#include "platform/audio/WavFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMetaObject>

#include <alsa/asoundlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

// 20 ms at the device rate: the slice in which plays are written and stops are seen.
constexpr std::size_t ChunkFrames = std::size_t(DeviceAudioFormat.SampleRate) / 50;
constexpr std::size_t MaxRecordedPlays = 256;

struct TRecordStore
{
    std::mutex Lock;
    std::deque<TRecordedPlay> Plays;
    int Count = 0;
    bool Started = false;
    TClock::time_point Origin;
    // The wall-clock start of this process's recording: the files of later runs into the same
    // folder do not overwrite these.
    QString Prefix = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
};

TRecordStore& Records()
{
    static TRecordStore store;
    return store;
}

// Holds writes to the pace of playing: a write returns when its frames would have played,
// counted from the first write on absolute deadlines.
class TPacer
{
public:
    void Reset() { FFrames = 0; }
    void Wrote(std::size_t frames)
    {
        if (FFrames == 0)
            FStart = TClock::now();
        FFrames += frames;
        std::this_thread::sleep_until(FStart
            + std::chrono::microseconds(
                (static_cast<long long>(FFrames) * 1000000) / DeviceAudioFormat.SampleRate));
    }

private:
    TClock::time_point FStart;
    std::size_t FFrames = 0;
};

// The device end of an output; all calls come from the output's thread.
class IAudioSink
{
public:
    virtual ~IAudioSink() = default;
    virtual void Begin() { }
    virtual void Write(const std::int16_t* samples, std::size_t frames) = 0;
    virtual void End(bool /*cut*/) { }
    // Nothing more to play for now: let the device finish and release it.
    virtual void Idle() { }
    // A stop: drop what the device still holds.
    virtual void Drop() { }
};

class TNullSink : public IAudioSink
{
public:
    explicit TNullSink(bool realTime)
        : FRealTime(realTime)
    { }
    void Write(const std::int16_t*, std::size_t frames) override
    {
        if (FRealTime)
            FPacer.Wrote(frames);
    }
    void Idle() override { FPacer.Reset(); }
    void Drop() override { FPacer.Reset(); }

private:
    bool FRealTime;
    TPacer FPacer;
};

class TRecordingSink : public IAudioSink
{
public:
    TRecordingSink(const TAudioConfig& config, const QString& name)
        : FName(name)
        , FFolder(config.RecordFolder)
        , FRealTime(config.RealTime)
    { }

    void Begin() override
    {
        FPlay = TRecordedPlay {};
        FPlay.Output = FName;
        FPlay.Sound.Format = DeviceAudioFormat;
        TRecordStore& store = Records();
        const std::lock_guard lock(store.Lock);
        const TClock::time_point now = TClock::now();
        if (!store.Started) {
            store.Started = true;
            store.Origin = now;
        }
        FPlay.StartSeconds = std::chrono::duration<double>(now - store.Origin).count();
    }
    void Write(const std::int16_t* samples, std::size_t frames) override
    {
        FPlay.Sound.Samples.insert(FPlay.Sound.Samples.end(), samples,
            samples + frames * std::size_t(DeviceAudioFormat.Channels));
        if (FRealTime)
            FPacer.Wrote(frames);
    }
    void End(bool cut) override
    {
        FPlay.Cut = cut;
        TRecordStore& store = Records();
        QString prefix;
        {
            const std::lock_guard lock(store.Lock);
            FPlay.Number = ++store.Count;
            prefix = store.Prefix;
        }
        if (!FFolder.isEmpty()) {
            (void)QDir().mkpath(FFolder);
            const QString file
                = QDir(FFolder).filePath(QStringLiteral("%1-%2-%3.wav")
                                             .arg(prefix)
                                             .arg(FPlay.Number, 4, 10, QLatin1Char('0'))
                                             .arg(FName));
            if (WriteWavFile(file, FPlay.Sound))
                FPlay.FileName = file;
        }
        const QString line
            = QStringLiteral("play %1 on %2 at %3 s: %4 s%5%6")
                  .arg(FPlay.Number)
                  .arg(FName)
                  .arg(FPlay.StartSeconds, 0, 'f', 3)
                  .arg(FPlay.Sound.Seconds(), 0, 'f', 3)
                  .arg(cut ? QStringLiteral(" (cut off)") : QString())
                  .arg(FPlay.FileName.isEmpty() ? QString()
                                                : QStringLiteral(" -> ") + FPlay.FileName);
        qInfo().noquote() << "Ordanix audio:" << line;
        if (!FFolder.isEmpty()) {
            QFile log(QDir(FFolder).filePath(QStringLiteral("plays.log")));
            if (log.open(QIODevice::Append | QIODevice::Text))
                log.write(line.toUtf8() + '\n');
        }
        const std::lock_guard lock(store.Lock);
        store.Plays.push_back(std::move(FPlay));
        while (store.Plays.size() > MaxRecordedPlays)
            store.Plays.pop_front();
        FPacer.Reset();
    }
    void Idle() override { FPacer.Reset(); }

private:
    QString FName;
    QString FFolder;
    bool FRealTime;
    TPacer FPacer;
    TRecordedPlay FPlay;
};

void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...)
{ }

// The ALSA device "default". Opened for a run of plays and closed when the queue runs dry; a
// device that cannot be opened gives silence that takes the sounds' time.
class TAlsaSink : public IAudioSink
{
public:
    ~TAlsaSink() override { Close(false); }

    void Write(const std::int16_t* samples, std::size_t frames) override
    {
        if (!FPcm && (FNoDevice || !Open())) {
            FNoDevice = true;
            FPacer.Wrote(frames);
            return;
        }
        while (frames > 0) {
            const snd_pcm_sframes_t n = snd_pcm_writei(FPcm, samples, frames);
            if (n < 0) {
                if (snd_pcm_recover(FPcm, int(n), 1) < 0) {
                    Close(false);
                    return;
                }
                continue;
            }
            frames -= std::size_t(n);
            samples += std::size_t(n) * std::size_t(DeviceAudioFormat.Channels);
        }
    }
    void Idle() override
    {
        Close(true);
        FPacer.Reset();
        FNoDevice = false;
    }
    void Drop() override
    {
        Close(false);
        FPacer.Reset();
        FNoDevice = false;
    }

private:
    bool Open()
    {
        static std::once_flag quiet;
        std::call_once(quiet, [] { snd_lib_error_set_handler(QuietAlsaErrors); });
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            ReportNoDevice();
            return false;
        }
        if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                unsigned(DeviceAudioFormat.Channels), unsigned(DeviceAudioFormat.SampleRate), 1,
                100000)
            < 0) {
            snd_pcm_close(pcm);
            ReportNoDevice();
            return false;
        }
        FPcm = pcm;
        return true;
    }
    void Close(bool drain)
    {
        if (!FPcm)
            return;
        if (drain)
            snd_pcm_drain(FPcm);
        else
            snd_pcm_drop(FPcm);
        snd_pcm_close(FPcm);
        FPcm = nullptr;
    }
    static void ReportNoDevice()
    {
        static std::atomic<bool> reported { false };
        if (!reported.exchange(true))
            qInfo() << "Ordanix audio: no sound device; sounds play silently";
    }

    snd_pcm_t* FPcm = nullptr;
    // Opening failed for this run of plays: they pass in silence.
    bool FNoDevice = false;
    TPacer FPacer;
};

class TThreadedAudioOut : public IAudioOut
{
public:
    TThreadedAudioOut(std::unique_ptr<IAudioSink> sink, TAudioPost post)
        : FSink(std::move(sink))
        , FPost(std::move(post))
    {
        FThread = std::thread([this] { Run(); });
    }

    ~TThreadedAudioOut() override
    {
        {
            const std::lock_guard lock(FLock);
            FQuit = true;
            ++FGeneration;
            FQueue.clear();
        }
        FWake.notify_all();
        FThread.join();
    }

    void Play(const TAudioBuffer& sound, TAudioDone done) override
    {
        PlayBuffer(TAudioBuffer(sound), std::move(done));
    }

    bool PlayFile(const QString& fileName, TAudioDone done) override
    {
        TAudioBuffer sound;
        QString error;
        if (!ReadWavFile(fileName, WavFileMaxBytes, sound, error))
            return false;
        PlayBuffer(std::move(sound), std::move(done));
        return true;
    }

    void PlayStream(TAudioSource source, TAudioDone done) override
    {
        TItem item;
        item.Source = std::move(source);
        item.Done = std::move(done);
        Enqueue(std::move(item));
    }

    void Stop() override
    {
        std::deque<TItem> dropped;
        {
            const std::lock_guard lock(FLock);
            ++FGeneration;
            dropped.swap(FQueue);
        }
        for (TItem& item : dropped)
            Post(std::move(item.Done));
    }

    bool IsPlaying() const override
    {
        const std::lock_guard lock(FLock);
        return FPlaying || !FQueue.empty();
    }

private:
    struct TItem
    {
        TAudioBuffer Sound;
        TAudioSource Source;
        TAudioDone Done;
    };

    // The sound is queued in its own format and converted piece by piece as it plays, on the
    // output's thread: a long sound (hours of a low rate) neither waits for its conversion in
    // the caller's thread nor takes its device-format size in memory at once.
    void PlayBuffer(TAudioBuffer sound, TAudioDone done)
    {
        TItem item;
        item.Sound = std::move(sound);
        item.Done = std::move(done);
        Enqueue(std::move(item));
    }

    void Enqueue(TItem item)
    {
        {
            const std::lock_guard lock(FLock);
            FQueue.push_back(std::move(item));
        }
        FWake.notify_all();
    }

    void Post(TAudioDone done)
    {
        if (!done)
            return;
        if (FPost) {
            FPost(std::move(done));
            return;
        }
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(done), Qt::QueuedConnection);
    }

    [[nodiscard]] bool StillWanted(std::uint64_t generation) const
    {
        const std::lock_guard lock(FLock);
        return !FQuit && FGeneration == generation;
    }

    // Plays one item in 20 ms slices; false when it was stopped before its end.
    bool PlayItem(TItem& item, std::uint64_t generation)
    {
        const auto channels = std::size_t(DeviceAudioFormat.Channels);
        if (item.Source) {
            std::vector<std::int16_t> chunk(ChunkFrames * channels);
            for (;;) {
                if (!StillWanted(generation))
                    return false;
                const std::size_t got
                    = std::min(item.Source(chunk.data(), ChunkFrames), ChunkFrames);
                if (got > 0)
                    FSink->Write(chunk.data(), got);
                if (got < ChunkFrames)
                    return true;
            }
        }
        const std::size_t frames = ConvertedFrames(item.Sound, DeviceAudioFormat);
        std::vector<std::int16_t> chunk(ChunkFrames * channels);
        for (std::size_t first = 0; first < frames; first += ChunkFrames) {
            if (!StillWanted(generation))
                return false;
            const std::size_t count = ConvertAudioFrames(
                item.Sound, DeviceAudioFormat, first, ChunkFrames, chunk.data());
            FSink->Write(chunk.data(), count);
        }
        return true;
    }

    void Run()
    {
        std::unique_lock lock(FLock);
        for (;;) {
            FWake.wait(lock, [this] { return FQuit || !FQueue.empty(); });
            if (FQuit)
                break;
            TItem item = std::move(FQueue.front());
            FQueue.pop_front();
            const std::uint64_t generation = FGeneration;
            FPlaying = true;
            lock.unlock();
            FSink->Begin();
            const bool finished = PlayItem(item, generation);
            if (!finished)
                FSink->Drop();
            FSink->End(!finished);
            Post(std::move(item.Done));
            lock.lock();
            if (FQueue.empty() && !FQuit) {
                lock.unlock();
                FSink->Idle();
                lock.lock();
            }
            FPlaying = false;
        }
        lock.unlock();
        FSink->Drop();
    }

    std::unique_ptr<IAudioSink> FSink;
    TAudioPost FPost;
    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::deque<TItem> FQueue;
    std::uint64_t FGeneration = 0;
    bool FPlaying = false;
    bool FQuit = false;
    std::thread FThread;
};

} // namespace

TAudioConfig AudioConfigFromEnvironment()
{
    TAudioConfig config;
    const QString value = qEnvironmentVariable("ORDANIX_AUDIO");
    if (value.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        config.Backend = TAudioBackend::Null;
    else if (value.startsWith(QLatin1String("recording"), Qt::CaseInsensitive)) {
        config.Backend = TAudioBackend::Recording;
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        if (colon > 0)
            config.RecordFolder = value.mid(colon + 1);
    }
    return config;
}

std::unique_ptr<IAudioOut> CreateAudioOut(
    const TAudioConfig& config, const QString& name, TAudioPost post)
{
    std::unique_ptr<IAudioSink> sink;
    switch (config.Backend) {
    case TAudioBackend::Null:
        sink = std::make_unique<TNullSink>(config.RealTime);
        break;
    case TAudioBackend::Recording:
        sink = std::make_unique<TRecordingSink>(config, name);
        break;
    default:
        sink = std::make_unique<TAlsaSink>();
        break;
    }
    return std::make_unique<TThreadedAudioOut>(std::move(sink), std::move(post));
}

std::vector<TRecordedPlay> RecordedPlays()
{
    TRecordStore& store = Records();
    const std::lock_guard lock(store.Lock);
    return { store.Plays.begin(), store.Plays.end() };
}

void ClearRecordedPlays()
{
    TRecordStore& store = Records();
    const std::lock_guard lock(store.Lock);
    store.Plays.clear();
}
