#include "platform/audio/WavFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

void Put32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

void Put16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

// A wave file: a format chunk (tag, channels, rate, bits; block align as given or computed),
// an optional chunk before the data, and the data bytes.
QByteArray Wav(int tag, int channels, int rate, int bits, const QByteArray& data,
    int blockAlign = -1, const QByteArray& extraChunk = {}, int extensibleSubTag = 0)
{
    QByteArray fmt;
    Put16(fmt, quint16(tag));
    Put16(fmt, quint16(channels));
    Put32(fmt, quint32(rate));
    const int align = blockAlign >= 0 ? blockAlign : channels * bits / 8;
    Put32(fmt, quint32(rate * align));
    Put16(fmt, quint16(align));
    Put16(fmt, quint16(bits));
    if (tag == 0xFFFE) {
        Put16(fmt, 22);
        Put16(fmt, quint16(bits));
        Put32(fmt, 3);
        Put16(fmt, quint16(extensibleSubTag));
        fmt.append(14, '\0');
    }
    QByteArray body = "WAVEfmt ";
    Put32(body, quint32(fmt.size()));
    body += fmt + extraChunk + "data";
    Put32(body, quint32(data.size()));
    body += data;
    QByteArray file = "RIFF";
    Put32(file, quint32(body.size()));
    return file + body;
}

QByteArray Int16s(std::initializer_list<int> values)
{
    QByteArray b;
    for (const int v : values)
        Put16(b, quint16(v));
    return b;
}

QByteArray Floats(std::initializer_list<float> values)
{
    QByteArray b;
    for (const float f : values) {
        quint32 bits;
        std::memcpy(&bits, &f, 4);
        Put32(b, bits);
    }
    return b;
}

struct TReadCase
{
    const char* Name;
    QByteArray Bytes;
    TAudioFormat Format;
    std::vector<std::int16_t> Samples;
};

class WavReadTest : public ::testing::TestWithParam<TReadCase>
{
};

TEST_P(WavReadTest, GivesSixteenBitSamples)
{
    TAudioBuffer sound;
    QString error;
    ASSERT_TRUE(ParseWav(GetParam().Bytes, sound, error)) << error.toStdString();
    EXPECT_EQ(sound.Format, GetParam().Format);
    EXPECT_EQ(sound.Samples, GetParam().Samples);
}

QByteArray OddListChunk()
{
    QByteArray chunk = "LIST";
    Put32(chunk, 3);
    chunk += "abc";
    chunk += '\0'; // the pad byte of an odd chunk
    return chunk;
}

INSTANTIATE_TEST_SUITE_P(Formats, WavReadTest,
    ::testing::Values(
        TReadCase { "stereo16", Wav(1, 2, 44100, 16, Int16s({ 1, -2, 32767, -32768 })),
            { 44100, 2 }, { 1, -2, 32767, -32768 } },
        TReadCase { "mono8", Wav(1, 1, 8000, 8, QByteArray("\x80\xFF\x00", 3)), { 8000, 1 },
            { 0, 32512, -32768 } },
        TReadCase { "mono24", Wav(1, 1, 22050, 24, QByteArray("\x00\x34\x12\xFF\xFF\xFF", 6)),
            { 22050, 1 }, { 0x1234, -1 } },
        TReadCase { "float", Wav(3, 1, 48000, 32, Floats({ 0.5f, -1.0f, 2.0f })), { 48000, 1 },
            { 16384, -32767, 32767 } },
        TReadCase { "extensible", Wav(0xFFFE, 1, 44100, 16, Int16s({ 7, 8 }), -1, {}, 1),
            { 44100, 1 }, { 7, 8 } },
        TReadCase { "chunkBeforeData", Wav(1, 1, 44100, 16, Int16s({ 5 }), -1, OddListChunk()),
            { 44100, 1 }, { 5 } },
        // A data size beyond the end of the file: what is there is read.
        TReadCase { "truncatedData", Wav(1, 1, 44100, 16, Int16s({ 1, 2, 3 })).chopped(2),
            { 44100, 1 }, { 1, 2 } }),
    [](const auto& c) { return std::string(c.param.Name); });

struct TRefusedCase
{
    const char* Name;
    QByteArray Bytes;
};

class WavRefusedTest : public ::testing::TestWithParam<TRefusedCase>
{
};

TEST_P(WavRefusedTest, IsRefusedWithAReason)
{
    TAudioBuffer sound;
    QString error;
    EXPECT_FALSE(ParseWav(GetParam().Bytes, sound, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(sound.Samples.empty());
}

QByteArray DataBeforeFormat()
{
    QByteArray body = "WAVEdata";
    Put32(body, 2);
    body += Int16s({ 1 });
    QByteArray file = "RIFF";
    Put32(file, quint32(body.size()));
    return file + body;
}

INSTANTIATE_TEST_SUITE_P(Damaged, WavRefusedTest,
    ::testing::Values(TRefusedCase { "empty", QByteArray() },
        TRefusedCase { "notRiff", QByteArray("RIFX\0\0\0\0WAVE", 12) },
        TRefusedCase { "png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\0", 12) },
        TRefusedCase { "noData", Wav(1, 1, 44100, 16, {}).chopped(8) },
        TRefusedCase { "dataBeforeFormat", DataBeforeFormat() },
        TRefusedCase { "threeChannels", Wav(1, 3, 44100, 16, Int16s({ 1, 2, 3 })) },
        TRefusedCase { "twelveBits", Wav(1, 1, 44100, 12, Int16s({ 1 })) },
        TRefusedCase { "adpcm", Wav(2, 1, 44100, 4, QByteArray(4, '\0')) },
        TRefusedCase { "rateTooLow", Wav(1, 1, 1000, 16, Int16s({ 1 })) },
        TRefusedCase { "wrongBlockAlign", Wav(1, 2, 44100, 16, Int16s({ 1, 2 }), 3) },
        TRefusedCase {
            "extensibleFloat64", Wav(0xFFFE, 1, 44100, 64, QByteArray(8, '\0'), -1, {}, 3) }),
    [](const auto& c) { return std::string(c.param.Name); });

TEST(WavFileTest, WrittenFileReadsBackTheSameSound)
{
    QTemporaryDir dir;
    TAudioBuffer sound;
    sound.Format = { 22050, 2 };
    sound.Samples = { 0, 1, -1, 32767, -32768, 1234 };
    const QString file = dir.filePath(QStringLiteral("x.wav"));
    ASSERT_TRUE(WriteWavFile(file, sound));
    TAudioBuffer read;
    QString error;
    ASSERT_TRUE(ReadWavFile(file, WavFileMaxBytes, read, error)) << error.toStdString();
    EXPECT_EQ(read.Format, sound.Format);
    EXPECT_EQ(read.Samples, sound.Samples);
}

TEST(WavFileTest, MissingAndOversizedFilesAreRefusedBeforeReading)
{
    QTemporaryDir dir;
    TAudioBuffer sound;
    QString error;
    EXPECT_FALSE(
        ReadWavFile(dir.filePath(QStringLiteral("none.wav")), WavFileMaxBytes, sound, error));
    // A valid file one byte over the cap.
    const QByteArray bytes = Wav(1, 1, 44100, 16, Int16s({ 1, 2, 3, 4 }));
    QFile file(dir.filePath(QStringLiteral("big.wav")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    EXPECT_FALSE(ReadWavFile(file.fileName(), bytes.size() - 1, sound, error));
    EXPECT_TRUE(ReadWavFile(file.fileName(), bytes.size(), sound, error));
}

TEST(AudioBufferTest, ConvertsRateAndChannels)
{
    TAudioBuffer mono;
    mono.Format = { 22050, 1 };
    mono.Samples = { 0, 1000, 2000, 3000 };
    const TAudioBuffer stereo = ConvertAudio(mono, { 44100, 2 });
    ASSERT_EQ(stereo.Frames(), 8u);
    // Both sides carry the mono signal, with interpolated frames between the originals.
    EXPECT_EQ(stereo.Samples[0], 0);
    EXPECT_EQ(stereo.Samples[1], 0);
    EXPECT_EQ(stereo.Samples[2], 500);
    EXPECT_EQ(stereo.Samples[3], 500);
    EXPECT_EQ(stereo.Samples[4], 1000);

    TAudioBuffer lr;
    lr.Format = { 44100, 2 };
    lr.Samples = { 100, 300, -200, 0 };
    const TAudioBuffer down = ConvertAudio(lr, { 44100, 1 });
    EXPECT_EQ(down.Samples, (std::vector<std::int16_t> { 200, -100 }));
    EXPECT_EQ(PeakLevel(lr, 0, 2), 300);
    EXPECT_EQ(PeakLevel(lr, 1, 5), 200);
    EXPECT_EQ(PeakLevel(lr, 2, 1), 0);
}

// A long sound is converted piece by piece while it plays: the pieces, of any size, give
// the same samples as the conversion of the whole.
TEST(AudioBufferTest, PiecesOfAConversionEqualTheWhole)
{
    const TAudioFormat formats[][2] = {
        { { 4000, 1 }, { 44100, 2 } },
        { { 22050, 1 }, { 44100, 2 } },
        { { 48000, 2 }, { 44100, 2 } },
        { { 44100, 2 }, { 44100, 1 } },
        { { 44100, 2 }, { 44100, 2 } },
    };
    for (const auto& pair : formats) {
        SCOPED_TRACE(pair[0].SampleRate);
        TAudioBuffer in;
        in.Format = pair[0];
        for (int i = 0; i < 997 * pair[0].Channels; ++i)
            in.Samples.push_back(std::int16_t((i * 7919) % 20000 - 10000));
        const TAudioFormat out = pair[1];
        const TAudioBuffer whole = ConvertAudio(in, out);
        ASSERT_EQ(ConvertedFrames(in, out), whole.Frames());
        std::vector<std::int16_t> pieces;
        std::vector<std::int16_t> chunk(37 * std::size_t(out.Channels));
        for (std::size_t first = 0;; first += 37) {
            const std::size_t got = ConvertAudioFrames(in, out, first, 37, chunk.data());
            if (got == 0)
                break;
            pieces.insert(pieces.end(), chunk.begin(),
                chunk.begin() + std::ptrdiff_t(got * std::size_t(out.Channels)));
        }
        EXPECT_EQ(pieces, whole.Samples);
    }
}

} // namespace
