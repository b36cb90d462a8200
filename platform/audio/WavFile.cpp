#include "platform/audio/WavFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int FormatPcm = 1;
constexpr int FormatFloat = 3;
constexpr int FormatExtensible = 0xFFFE;

quint32 Le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

quint16 Le16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint16(u[0] | u[1] << 8);
}

void PutLe32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void PutLe16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

struct TFmt
{
    int Tag = 0;
    int Channels = 0;
    int Rate = 0;
    int BlockAlign = 0;
    int Bits = 0;
};

std::int16_t SampleToInt16(const char* p, const TFmt& fmt)
{
    switch (fmt.Bits) {
    case 8:
        return std::int16_t((int(static_cast<unsigned char>(p[0])) - 128) * 256);
    case 16:
        return std::int16_t(Le16(p));
    case 24:
        return std::int16_t(Le16(p + 1));
    default: // 32
        if (fmt.Tag == FormatFloat) {
            float f;
            const quint32 bits = Le32(p);
            std::memcpy(&f, &bits, sizeof f);
            if (!std::isfinite(f))
                return 0;
            return std::int16_t(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
        }
        return std::int16_t(Le16(p + 2));
    }
}

} // namespace

bool ParseWav(QByteArrayView bytes, TAudioBuffer& sound, QString& error)
{
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = QStringLiteral("not a RIFF WAVE file");
        return false;
    }
    TFmt fmt;
    bool haveFmt = false;
    qsizetype pos = 12;
    while (pos + 8 <= size) {
        const char* id = data + pos;
        const qint64 chunkSize = Le32(data + pos + 4);
        const qsizetype body = pos + 8;
        const qint64 available = size - body;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (chunkSize < 16 || chunkSize > available) {
                error = QStringLiteral("damaged format chunk");
                return false;
            }
            const char* f = data + body;
            fmt.Tag = Le16(f);
            fmt.Channels = Le16(f + 2);
            fmt.Rate = int(std::min<quint32>(Le32(f + 4), 1u << 30));
            fmt.BlockAlign = Le16(f + 12);
            fmt.Bits = Le16(f + 14);
            if (fmt.Tag == FormatExtensible && chunkSize >= 26)
                fmt.Tag = Le16(f + 24); // the first two bytes of the sub-format GUID
            haveFmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFmt) {
                error = QStringLiteral("sound data before its format");
                return false;
            }
            const bool intPcm = fmt.Tag == FormatPcm
                && (fmt.Bits == 8 || fmt.Bits == 16 || fmt.Bits == 24 || fmt.Bits == 32);
            const bool floatPcm = fmt.Tag == FormatFloat && fmt.Bits == 32;
            if (!intPcm && !floatPcm) {
                error = QStringLiteral("unsupported sample format");
                return false;
            }
            if (fmt.Channels < 1 || fmt.Channels > 2 || fmt.Rate < 4000 || fmt.Rate > 192000
                || fmt.BlockAlign != fmt.Channels * fmt.Bits / 8) {
                error = QStringLiteral("unsupported channel count, rate or block size");
                return false;
            }
            // A data chunk that claims more than the file holds is read as far as it goes.
            const qint64 dataBytes = std::min<qint64>(chunkSize, available);
            const qint64 frames = dataBytes / fmt.BlockAlign;
            sound.Format = { fmt.Rate, fmt.Channels };
            sound.Samples.assign(std::size_t(frames * fmt.Channels), 0);
            const int sampleBytes = fmt.Bits / 8;
            for (qint64 i = 0; i < frames * fmt.Channels; ++i)
                sound.Samples[std::size_t(i)] = SampleToInt16(data + body + i * sampleBytes, fmt);
            return true;
        }
        // Chunks are padded to an even size.
        const qint64 next = qint64(body) + chunkSize + (chunkSize & 1);
        if (next > size)
            break;
        pos = qsizetype(next);
    }
    error = QStringLiteral("no sound data");
    return false;
}

bool ReadWavFile(const QString& fileName, qint64 maxBytes, TAudioBuffer& sound, QString& error)
{
    const QFileInfo info(fileName);
    if (!info.isFile()) {
        error = QStringLiteral("file not found");
        return false;
    }
    if (info.size() > maxBytes) {
        error = QStringLiteral("file too large");
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        error = QStringLiteral("file too large");
        return false;
    }
    return ParseWav(bytes, sound, error);
}

QByteArray WavFileBytes(const TAudioBuffer& sound)
{
    const auto channels = quint16(sound.Format.Channels);
    const auto dataBytes = quint32(sound.Samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    out.append("RIFF", 4);
    PutLe32(out, 36 + dataBytes);
    out.append("WAVEfmt ", 8);
    PutLe32(out, 16);
    PutLe16(out, FormatPcm);
    PutLe16(out, channels);
    PutLe32(out, quint32(sound.Format.SampleRate));
    PutLe32(out, quint32(sound.Format.SampleRate) * channels * 2);
    PutLe16(out, quint16(channels * 2));
    PutLe16(out, 16);
    out.append("data", 4);
    PutLe32(out, dataBytes);
    for (const std::int16_t s : sound.Samples)
        PutLe16(out, quint16(s));
    return out;
}

bool WriteWavFile(const QString& fileName, const TAudioBuffer& sound)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = WavFileBytes(sound);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
