/*
 * Converts wave files to WavPack and back in memory, so that the bytes before and after the
 * samples survive too. For encoding, ParseWave finds the sample data, and WavPackEncodeWav stores
 * what lies before it as header, packs the samples as 32-bit integers and adds the rest as
 * trailer. For decoding, the WavPack library reads the packed bytes through callbacks on a
 * MemoryReader, and header, samples and trailer are joined again in that order. The size limit is
 * checked before the samples are unpacked and again before the trailer is added.
 */
#include "platform/archive/WavPackCodec.h"

#include "platform/archive/ArchiveLimits.h"

#include <wavpack/wavpack.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ox::archive {

namespace {

// Reads a little-endian number, starting with its highest byte: 44 AC 00 00 gives 0xAC44, which is
// 44100. The caller must make sure that at + bytes lies within b and that bytes is at most 4.
quint32 Le(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
    return v;
}

// What the encoder needs from a wave file. DataStart and DataSize delimit the samples, with
// DataSize a whole number of frames; everything outside that range is kept as header or trailer.
struct WaveLayout
{
    int Channels = 0;
    int SampleRate = 0;
    int BitsPerSample = 0;
    int BytesPerSample = 0;
    bool Float = false;
    quint32 ChannelMask = 0;
    qsizetype DataStart = 0;
    qsizetype DataSize = 0;
};

WaveLayout ParseWave(const QByteArray& wav)
{
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        throw EArchiveError(QStringLiteral("not a wave file"));
    WaveLayout w;
    bool haveFormat = false;
    qsizetype pos = 12;
    // Goes from chunk to chunk; each has a 4-byte id and a 4-byte size ahead of its body.
    while (pos + 8 <= wav.size()) {
        const QByteArray id = wav.mid(pos, 4);
        const qsizetype size = qsizetype(Le(wav, pos + 4, 4));
        const qsizetype body = pos + 8;
        // A format chunk that is too short or runs past the end is passed over like an unknown
        // one, so a following data chunk finds no format and the file is refused.
        if (id == "fmt " && size >= 16 && body + size <= wav.size()) {
            const quint32 tag = Le(wav, body, 2);
            w.Channels = int(Le(wav, body + 2, 2));
            w.SampleRate = int(Le(wav, body + 4, 4));
            const int blockAlign = int(Le(wav, body + 12, 2));
            w.BitsPerSample = int(Le(wav, body + 14, 2));
            quint32 sub = tag;
            // In this longer form the tag does not name the sample format itself; that stands at
            // offset 24 of the chunk, behind the speaker mask at 20.
            if (tag == 0xFFFE && size >= 40) {
                w.ChannelMask = Le(wav, body + 20, 4);
                sub = Le(wav, body + 24, 2);
            }
            w.Float = sub == 3;
            if ((sub != 1 && sub != 3) || w.Channels < 1 || w.Channels > 8
                || blockAlign % w.Channels != 0)
                throw EArchiveError(QStringLiteral("unsupported wave format"));
            // Taken from the frame size, not from the bits: a block of 6 bytes with 2 channels
            // gives 3 bytes per sample, even if just 20 of the bits are used.
            w.BytesPerSample = blockAlign / w.Channels;
            if (w.BytesPerSample < 1 || w.BytesPerSample > 4 || (w.Float && w.BytesPerSample != 4))
                throw EArchiveError(QStringLiteral("unsupported wave format"));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                break;
            w.DataStart = body;
            // The declared size may exceed what is there, so it is clipped first, then cut to
            // whole frames. With 4-byte frames, 1003 bytes become 1000, and the 3 left over travel
            // in the trailer.
            w.DataSize = qMin(size, wav.size() - body);
            w.DataSize -= w.DataSize % (qsizetype(w.BytesPerSample) * w.Channels);
            return w;
        }
        // Chunks start at even offsets, so a body of 5 bytes takes up 6.
        pos = body + size + (size & 1);
    }
    throw EArchiveError(QStringLiteral("not a wave file"));
}

// Collects the packed blocks in the QByteArray passed as id; returning 1 tells WavPack that the
// write succeeded.
int BlockOut(void* id, void* data, int32_t count)
{
    static_cast<QByteArray*>(id)->append(static_cast<const char*>(data), count);
    return 1;
}

// Makes a byte array look like a file to WavPack. It only points to the data, which must outlive
// it. Pos is the next byte to read, and PushedBack holds one returned byte, or -1 for none.
struct MemoryReader
{
    const QByteArray* Data = nullptr;
    qint64 Pos = 0;
    int PushedBack = -1;
};

// Hands out a pushed-back byte first, then copies what is left. At the end of the data it returns
// fewer bytes than asked for, down to 0.
int32_t ReadBytes(void* id, void* data, int32_t count)
{
    auto* r = static_cast<MemoryReader*>(id);
    auto* out = static_cast<char*>(data);
    int32_t done = 0;
    if (r->PushedBack >= 0 && count > 0) {
        out[done++] = char(r->PushedBack);
        r->PushedBack = -1;
    }
    const qint64 n = qMin<qint64>(count - done, r->Data->size() - r->Pos);
    if (n > 0) {
        std::memcpy(out + done, r->Data->constData() + r->Pos, size_t(n));
        r->Pos += n;
        done += int32_t(n);
    }
    return done;
}

int64_t GetPos(void* id)
{
    auto* r = static_cast<MemoryReader*>(id);
    // A pushed-back byte counts as unread, so the position is one lower while there is one.
    return r->PushedBack >= 0 ? r->Pos - 1 : r->Pos;
}

int SetPosAbs(void* id, int64_t pos)
{
    auto* r = static_cast<MemoryReader*>(id);
    r->PushedBack = -1;
    // Clamping keeps Pos within the data, on which ReadBytes relies when it works out how much is
    // left.
    r->Pos = std::clamp<qint64>(pos, 0, r->Data->size());
    return 0;
}

int SetPosRel(void* id, int64_t delta, int mode)
{
    auto* r = static_cast<MemoryReader*>(id);
    // The base is found through GetPos while a pushed-back byte still counts; SetPosAbs then drops
    // that byte.
    const qint64 base = mode == SEEK_SET ? 0 : mode == SEEK_END ? r->Data->size() : GetPos(id);
    return SetPosAbs(id, base + delta);
}

int PushBack(void* id, int c)
{
    auto* r = static_cast<MemoryReader*>(id);
    r->PushedBack = c;
    return c;
}

int64_t GetLength(void* id)
{
    return static_cast<MemoryReader*>(id)->Data->size();
}

int CanSeek(void*)
{
    return 1;
}

} // namespace

QByteArray WavPackEncodeWav(const QByteArray& wav)
{
    const WaveLayout w = ParseWave(wav);
    const qsizetype frameBytes = qsizetype(w.BytesPerSample) * w.Channels;
    const qint64 frames = w.DataSize / frameBytes;

    QByteArray out;
    WavpackContext* wpc = WavpackOpenFileOutput(&BlockOut, &out, nullptr);
    if (!wpc)
        throw EArchiveError(QStringLiteral("cannot start WavPack encoder"));
    WavpackConfig config {};
    config.num_channels = w.Channels;
    config.sample_rate = w.SampleRate;
    config.bits_per_sample = w.BitsPerSample;
    config.bytes_per_sample = w.BytesPerSample;
    // Without a mask in the file, mono is given the front centre speaker (4) and stereo left and
    // right (1 + 2 = 3); for more channels the mask stays 0.
    config.channel_mask = int32_t(w.ChannelMask ? w.ChannelMask
                                                : (w.Channels == 1        ? 4u
                                                        : w.Channels == 2 ? 3u
                                                                          : 0u));
    if (w.Float) {
        // A non-zero exponent is what tells WavPack that the samples are floats.
        config.float_norm_exp = 127;
        config.bits_per_sample = 32;
    }
    bool ok = WavpackSetConfiguration64(wpc, &config, frames, nullptr) != 0;
    // Everything before and after the samples is kept byte for byte, including chunks ParseWave
    // did not look at.
    QByteArray header = wav.left(w.DataStart);
    QByteArray trailer = wav.mid(w.DataStart + w.DataSize);
    // The order is fixed: configuration, header, WavpackPackInit, samples, flush, and last the
    // trailer with a flush of its own. Once ok is false, the remaining steps are skipped.
    ok = ok && WavpackAddWrapper(wpc, header.data(), uint32_t(header.size())) != 0;
    ok = ok && WavpackPackInit(wpc) != 0;
    std::vector<int32_t> buffer;
    const qint64 kFramesPerCall = 4096;
    for (qint64 f = 0; ok && f < frames; f += kFramesPerCall) {
        const qint64 count = qMin(kFramesPerCall, frames - f);
        buffer.resize(size_t(count * w.Channels));
        const auto* src = reinterpret_cast<const unsigned char*>(
            wav.constData() + w.DataStart + f * frameBytes);
        for (size_t i = 0; i < buffer.size(); ++i, src += w.BytesPerSample) {
            if (w.BytesPerSample == 1) {
                // 8-bit wave samples are unsigned, while WavPack wants signed ones: 0 becomes -128
                // and 255 becomes 127.
                buffer[i] = int32_t(src[0]) - 128;
            } else {
                uint32_t v = 0;
                for (int b = w.BytesPerSample - 1; b >= 0; --b)
                    v = (v << 8) | src[b];
                const int shift = 32 - 8 * w.BytesPerSample;
                // Moves the sign bit to the top and shifts back to extend it. For the 3 bytes FF
                // FF FF, v is 0x00FFFFFF, the shift by 8 gives 0xFFFFFF00, and shifting back gives
                // -1. Floats keep their bit pattern.
                buffer[i] = w.Float ? int32_t(v) : int32_t(v << shift) >> shift;
            }
        }
        ok = WavpackPackSamples(wpc, buffer.data(), uint32_t(count)) != 0;
    }
    ok = ok && WavpackFlushSamples(wpc) != 0;
    if (ok && !trailer.isEmpty()) {
        ok = WavpackAddWrapper(wpc, trailer.data(), uint32_t(trailer.size())) != 0;
        ok = ok && WavpackFlushSamples(wpc) != 0;
    }
    // Closed before the result is looked at, so that the context is freed on failure too.
    WavpackCloseFile(wpc);
    if (!ok)
        throw EArchiveError(QStringLiteral("WavPack encoding failed"));
    return out;
}

QByteArray WavPackDecodeToWav(const QByteArray& packed, qint64 maxSize)
{
    MemoryReader source { &packed, 0, -1 };
    WavpackStreamReader64 reader {};
    reader.read_bytes = &ReadBytes;
    reader.get_pos = &GetPos;
    reader.set_pos_abs = &SetPosAbs;
    reader.set_pos_rel = &SetPosRel;
    reader.push_back_byte = &PushBack;
    reader.get_length = &GetLength;
    reader.can_seek = &CanSeek;
    char error[128] = {};
    // OPEN_WRAPPER makes WavPack keep the stored header and trailer, without which the original
    // file could not be rebuilt.
    WavpackContext* wpc
        = WavpackOpenFileInputEx64(&reader, &source, nullptr, error, OPEN_WRAPPER, 0);
    if (!wpc)
        throw EArchiveError(
            QStringLiteral("damaged WavPack data: %1").arg(QString::fromUtf8(error)));
    // Frees the context on each throw below. It is declared after source and reader and so is
    // destroyed before them.
    struct Closer
    {
        WavpackContext* Ctx;
        ~Closer() { WavpackCloseFile(Ctx); }
    } closer { wpc };

    const int channels = WavpackGetNumChannels(wpc);
    const int bytesPerSample = WavpackGetBytesPerSample(wpc);
    const int64_t frames = WavpackGetNumSamples64(wpc);
    if (channels < 1 || bytesPerSample < 1 || bytesPerSample > 4 || frames < 0)
        throw EArchiveError(QStringLiteral("damaged WavPack data"));
    const qint64 dataBytes = qint64(frames) * channels * bytesPerSample;
    QByteArray out;
    // Copied before WavpackFreeWrapper releases the library's buffer.
    out.append(reinterpret_cast<const char*>(WavpackGetWrapperData(wpc)),
        qsizetype(WavpackGetWrapperBytes(wpc)));
    WavpackFreeWrapper(wpc);
    // Tested on the declared frame count, before memory is reserved or a sample is unpacked.
    if (out.size() + dataBytes > maxSize)
        throw EArchiveError(QStringLiteral("entry is too large"));
    out.reserve(out.size() + qsizetype(dataBytes));
    const bool isFloat = (WavpackGetMode(wpc) & MODE_FLOAT) != 0;
    std::vector<int32_t> buffer(size_t(4096) * size_t(channels));
    int64_t left = frames;
    while (left > 0) {
        const uint32_t got = WavpackUnpackSamples(wpc, buffer.data(), 4096);
        // Fewer than 4096 frames are fine, but none while some are still due means that the data
        // ended early; without this test the loop would not end.
        if (got == 0)
            throw EArchiveError(QStringLiteral("damaged WavPack data"));
        for (size_t i = 0; i < size_t(got) * size_t(channels); ++i) {
            const uint32_t v = uint32_t(buffer[i]);
            if (bytesPerSample == 1 && !isFloat) {
                out.append(char(uint8_t(int32_t(v) + 128)));
            } else {
                // Writes the low byte first and drops the sign extension: -1 in 3 bytes becomes FF
                // FF FF again. A float's bits go out unchanged.
                for (int b = 0; b < bytesPerSample; ++b)
                    out.append(char((v >> (8 * b)) & 0xFF));
            }
        }
        left -= got;
    }
    // The trailer lies behind the samples, so it can be fetched only once they are unpacked.
    WavpackSeekTrailingWrapper(wpc);
    const qint64 trailing = WavpackGetWrapperBytes(wpc);
    if (out.size() + trailing > maxSize)
        throw EArchiveError(QStringLiteral("entry is too large"));
    out.append(reinterpret_cast<const char*>(WavpackGetWrapperData(wpc)), qsizetype(trailing));
    WavpackFreeWrapper(wpc);
    return out;
}

} // namespace ox::archive
