#include "platform/audio/AudioOut.h"

#include "platform/audio/WavFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Completions as they arrive (on the output's thread: the test posts nowhere else).
class TCompletions
{
public:
    TAudioPost Post()
    {
        return [this](std::function<void()> call) {
            call();
            const std::lock_guard lock(FLock);
            FWake.notify_all();
        };
    }
    TAudioDone Done(const QString& name)
    {
        return [this, name] {
            const std::lock_guard lock(FLock);
            FOrder.append(name);
        };
    }
    // Waits (at most ten seconds) until count completions came.
    QStringList WaitFor(int count)
    {
        std::unique_lock lock(FLock);
        FWake.wait_for(lock, std::chrono::seconds(10), [&] { return FOrder.size() >= count; });
        return FOrder;
    }

private:
    std::mutex FLock;
    std::condition_variable FWake;
    QStringList FOrder;
};

TAudioBuffer Tone(std::size_t frames, std::int16_t level)
{
    TAudioBuffer sound;
    sound.Format = DeviceAudioFormat;
    sound.Samples.assign(frames * 2, level);
    return sound;
}

TAudioConfig Recording(const QString& folder = {})
{
    TAudioConfig config;
    config.Backend = TAudioBackend::Recording;
    config.RecordFolder = folder;
    config.RealTime = false;
    return config;
}

class AudioOutTest : public ::testing::Test
{
protected:
    AudioOutTest() { ClearRecordedPlays(); }
    ~AudioOutTest() override { ClearRecordedPlays(); }
    TCompletions Completions;
};

TEST_F(AudioOutTest, PlaysBuffersInTheirOrderAndReportsEachEnd)
{
    auto out = CreateAudioOut(Recording(), QStringLiteral("test"), Completions.Post());
    out->Play(Tone(1000, 100), Completions.Done(QStringLiteral("first")));
    // Another format is converted to the device's: 500 mono frames at half the rate.
    TAudioBuffer mono;
    mono.Format = { 22050, 1 };
    mono.Samples.assign(500, 200);
    out->Play(mono, Completions.Done(QStringLiteral("second")));
    EXPECT_EQ(Completions.WaitFor(2),
        (QStringList { QStringLiteral("first"), QStringLiteral("second") }));
    const std::vector<TRecordedPlay> plays = RecordedPlays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].Sound.Frames(), 1000u);
    EXPECT_EQ(PeakLevel(plays[0].Sound, 0, 1000), 100);
    EXPECT_EQ(plays[1].Sound.Frames(), 1000u);
    EXPECT_EQ(plays[1].Sound.Format, DeviceAudioFormat);
    EXPECT_EQ(PeakLevel(plays[1].Sound, 0, 1000), 200);
    EXPECT_LT(plays[0].Number, plays[1].Number);
    EXPECT_FALSE(plays[0].Cut);
}

TEST_F(AudioOutTest, StopCutsTheStreamAndDropsWhatWaits)
{
    auto out = CreateAudioOut(Recording(), QStringLiteral("test"), Completions.Post());
    std::atomic<int> pulls { 0 };
    // A stream that never ends on its own.
    out->PlayStream(
        [&pulls](std::int16_t* samples, std::size_t frames) {
            std::fill(samples, samples + frames * 2, std::int16_t(50));
            ++pulls;
            return frames;
        },
        Completions.Done(QStringLiteral("stream")));
    out->Play(Tone(100, 1), Completions.Done(QStringLiteral("queued")));
    while (pulls < 3)
        std::this_thread::yield();
    EXPECT_TRUE(out->IsPlaying());
    out->Stop();
    QStringList done = Completions.WaitFor(2);
    done.sort();
    EXPECT_EQ(done, (QStringList { QStringLiteral("queued"), QStringLiteral("stream") }));
    const std::vector<TRecordedPlay> plays = RecordedPlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].Cut);
    EXPECT_GT(plays[0].Sound.Frames(), 0u);
}

TEST_F(AudioOutTest, StreamEndsWhenItsSourceGivesLess)
{
    auto out = CreateAudioOut(Recording(), QStringLiteral("test"), Completions.Post());
    std::size_t left = 2000;
    out->PlayStream(
        [&left](std::int16_t* samples, std::size_t frames) {
            const std::size_t n = std::min(frames, left);
            std::fill(samples, samples + n * 2, std::int16_t(7));
            left -= n;
            return n;
        },
        Completions.Done(QStringLiteral("stream")));
    ASSERT_EQ(Completions.WaitFor(1).size(), 1);
    const std::vector<TRecordedPlay> plays = RecordedPlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].Sound.Frames(), 2000u);
    EXPECT_FALSE(plays[0].Cut);
}

TEST_F(AudioOutTest, FilesThatAreNoReadableWaveQueueNothing)
{
    QTemporaryDir dir;
    auto out = CreateAudioOut(Recording(), QStringLiteral("test"), Completions.Post());
    const QString text = dir.filePath(QStringLiteral("text.wav"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a sound");
    file.close();
    // Larger than the cap; sparse, so nothing is written to the disk.
    const QString huge = dir.filePath(QStringLiteral("huge.wav"));
    QFile big(huge);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(WavFileMaxBytes + 1));
    big.close();
    bool ran = false;
    for (const QString& name : { dir.filePath(QStringLiteral("missing.wav")), text, huge })
        EXPECT_FALSE(out->PlayFile(name, [&ran] { ran = true; })) << name.toStdString();
    EXPECT_FALSE(out->IsPlaying());
    EXPECT_FALSE(ran);
    EXPECT_TRUE(RecordedPlays().empty());
}

TEST_F(AudioOutTest, RecordingFolderGetsEveryPlayAsAWaveFileAndALogLine)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("plays"));
    auto out = CreateAudioOut(Recording(folder), QStringLiteral("sounds"), Completions.Post());
    const QString source = dir.filePath(QStringLiteral("in.wav"));
    ASSERT_TRUE(WriteWavFile(source, Tone(441, 300)));
    ASSERT_TRUE(out->PlayFile(source, Completions.Done(QStringLiteral("file"))));
    ASSERT_EQ(Completions.WaitFor(1).size(), 1);
    const std::vector<TRecordedPlay> plays = RecordedPlays();
    ASSERT_EQ(plays.size(), 1u);
    ASSERT_FALSE(plays[0].FileName.isEmpty());
    EXPECT_TRUE(plays[0].FileName.endsWith(QStringLiteral("-sounds.wav")));
    TAudioBuffer written;
    QString error;
    ASSERT_TRUE(ReadWavFile(plays[0].FileName, WavFileMaxBytes, written, error));
    EXPECT_EQ(written.Samples, plays[0].Sound.Samples);
    QFile log(QDir(folder).filePath(QStringLiteral("plays.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(line.contains(QStringLiteral("on sounds at"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("0.010 s"))) << line.toStdString();
}

// A user sound at the file cap: 8-bit mono at 4 kHz, over two hours. It is queued as it is
// and converted while it plays, so it starts at once and stops at once.
TEST_F(AudioOutTest, ASoundAtTheFileCapStartsAndStopsWithoutBeingConvertedWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.wav"));
    {
        const quint32 data = quint32(WavFileMaxBytes - 44);
        QByteArray header;
        const auto u32 = [&header](quint32 v) {
            for (int i = 0; i < 4; ++i)
                header.append(char((v >> (8 * i)) & 0xFF));
        };
        const auto u16 = [&header](quint16 v) {
            header.append(char(v & 0xFF));
            header.append(char(v >> 8));
        };
        header.append("RIFF");
        u32(36 + data);
        header.append("WAVEfmt ");
        u32(16);
        u16(1);
        u16(1);
        u32(4000);
        u32(4000);
        u16(1);
        u16(8);
        header.append("data");
        u32(data);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(header);
        out.write(QByteArray(qsizetype(data), char(0x90)));
    }
    TAudioConfig config;
    config.Backend = TAudioBackend::Null;
    config.RealTime = true;
    auto out = CreateAudioOut(config, QStringLiteral("sounds"), Completions.Post());
    ASSERT_TRUE(out->PlayFile(file, Completions.Done(QStringLiteral("long"))));
    EXPECT_TRUE(out->IsPlaying());
    out->Stop();
    EXPECT_EQ(Completions.WaitFor(1), QStringList { QStringLiteral("long") });
}

TEST(AudioConfigTest, EnvironmentChoosesTheBackend)
{
    struct TCase
    {
        const char* Value;
        TAudioBackend Backend;
        const char* Folder;
    };
    const TCase cases[] = { { "", TAudioBackend::Alsa, "" }, { "alsa", TAudioBackend::Alsa, "" },
        { "null", TAudioBackend::Null, "" }, { "recording", TAudioBackend::Recording, "" },
        { "recording:/tmp/x y", TAudioBackend::Recording, "/tmp/x y" },
        { "Recording:/a", TAudioBackend::Recording, "/a" },
        { "speaker", TAudioBackend::Alsa, "" } };
    const QByteArray saved = qgetenv("ORDANIX_AUDIO");
    for (const TCase& c : cases) {
        qputenv("ORDANIX_AUDIO", c.Value);
        const TAudioConfig config = AudioConfigFromEnvironment();
        EXPECT_EQ(config.Backend, c.Backend) << c.Value;
        EXPECT_EQ(config.RecordFolder, QString::fromUtf8(c.Folder)) << c.Value;
        EXPECT_TRUE(config.RealTime);
    }
    qputenv("ORDANIX_AUDIO", saved);
}

TEST(AudioConfigTest, NullOutputPlaysSilentlyAndReportsTheEnd)
{
    TCompletions completions;
    TAudioConfig config;
    config.Backend = TAudioBackend::Null;
    config.RealTime = false;
    auto out = CreateAudioOut(config, QStringLiteral("null"), completions.Post());
    out->Play(Tone(100, 1), completions.Done(QStringLiteral("done")));
    EXPECT_EQ(completions.WaitFor(1).size(), 1);
}

} // namespace
