#include "platform/graphics/PngStrips.h"

#include "platform/graphics/ImageCodec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr unsigned MaxStrips = 16;

void AppendBigEndian(QByteArray& out, std::uint32_t value)
{
    const char bytes[4] = { char(value >> 24), char(value >> 16), char(value >> 8), char(value) };
    out.append(bytes, 4);
}

void AppendChunk(QByteArray& out, const char type[4], const char* data, qsizetype size)
{
    AppendBigEndian(out, std::uint32_t(size));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data, size);
    const uLong crc = crc32(
        0, reinterpret_cast<const Bytef*>(out.constData() + start), uInt(out.size() - start));
    AppendBigEndian(out, std::uint32_t(crc));
}

// The row's pixels as the PNG has them: R, G, B (and A) a pixel.
void UnpackRow(const std::uint32_t* pixels, int width, bool alpha, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixels[x];
        *out++ = std::uint8_t(p >> 16);
        *out++ = std::uint8_t(p >> 8);
        *out++ = std::uint8_t(p);
        if (alpha)
            *out++ = std::uint8_t(p >> 24);
    }
}

int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// The row filtered by one of PNG's filters from what predict gives for each byte (from the
// bytes before it, above it and above before it); the sum of its bytes taken as signed.
template <typename Predict>
std::uint64_t Filtered(const std::uint8_t* row, const std::uint8_t* above, qsizetype bytes, int bpp,
    std::uint8_t* out, Predict predict)
{
    const auto signedSize
        = [](std::uint8_t value) -> std::uint32_t { return value < 128 ? value : 256 - value; };
    std::uint64_t sum = 0;
    // The first pixel has nothing before it; the loop over the others has no test in it.
    const qsizetype first = std::min<qsizetype>(bpp, bytes);
    for (qsizetype i = 0; i < first; ++i) {
        const auto value = std::uint8_t(row[i] - predict(0, above[i], 0));
        out[i] = value;
        sum += signedSize(value);
    }
    for (qsizetype i = first; i < bytes; ++i) {
        const auto value = std::uint8_t(row[i] - predict(row[i - bpp], above[i], above[i - bpp]));
        out[i] = value;
        sum += signedSize(value);
    }
    return sum;
}

// The row filtered as PNG filters it (its type byte first), by whichever of the five filters
// gives the smallest sum of bytes taken as signed: the rule PNG's own guidelines suggest.
// above is a row of zeros for the first row.
void FilterRow(const std::uint8_t* row, const std::uint8_t* above, qsizetype bytes, int bpp,
    std::array<std::vector<std::uint8_t>, 5>& candidates, std::uint8_t* out)
{
    if (std::equal(row, row + bytes, above)) {
        // A row like the one above (a page's blank rows): Up leaves nothing but zeros, the
        // smallest sum there is. Only a row of zeros has that sum unfiltered, and None comes
        // first: the same choice as the sums below.
        const bool zeros = std::all_of(row, row + bytes, [](std::uint8_t v) { return v == 0; });
        out[0] = zeros ? 0 : 2;
        std::fill_n(out + 1, bytes, std::uint8_t(0));
        return;
    }
    const std::array<std::uint64_t, 5> cost {
        Filtered(row, above, bytes, bpp, candidates[0].data(), [](int, int, int) { return 0; }),
        Filtered(row, above, bytes, bpp, candidates[1].data(), [](int a, int, int) { return a; }),
        Filtered(row, above, bytes, bpp, candidates[2].data(), [](int, int b, int) { return b; }),
        Filtered(row, above, bytes, bpp, candidates[3].data(),
            [](int a, int b, int) { return (a + b) / 2; }),
        Filtered(row, above, bytes, bpp, candidates[4].data(), Paeth),
    };
    const auto best = std::size_t(std::min_element(cost.begin(), cost.end()) - cost.begin());
    out[0] = std::uint8_t(best);
    std::copy_n(candidates[best].data(), bytes, out + 1);
}

struct TStrip
{
    int FirstRow = 0;
    int Rows = 0;
    bool Last = false;
    QByteArray Packed;
    uLong Adler = 1;
    qsizetype RawBytes = 0;
    bool Failed = false;
};

// Filters and deflates the strip's rows (raw deflate: the zlib header and sum are the
// caller's), ending on a full flush or, for the last strip, the stream's end.
void PackStrip(const TBitmap32& bitmap, bool alpha, int level, TStrip& strip)
{
    const int width = bitmap.Width();
    const int bpp = alpha ? 4 : 3;
    const qsizetype rowBytes = qsizetype(width) * bpp;
    // The row above, unfiltered (zeros above the first).
    std::vector<std::uint8_t> above(std::size_t(rowBytes), 0);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    std::vector<std::uint8_t> filtered(std::size_t(rowBytes) + 1);
    std::array<std::vector<std::uint8_t>, 5> candidates;
    for (auto& c : candidates)
        c.resize(std::size_t(rowBytes));
    z_stream z {};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        strip.Failed = true;
        return;
    }
    strip.Packed.resize(qsizetype(deflateBound(&z, uLong((rowBytes + 1) * strip.Rows))) + 64);
    z.next_out = reinterpret_cast<Bytef*>(strip.Packed.data());
    z.avail_out = uInt(strip.Packed.size());
    if (strip.FirstRow > 0)
        UnpackRow(bitmap.ScanLine(strip.FirstRow - 1), width, alpha, above.data());
    for (int r = 0; r < strip.Rows && !strip.Failed; ++r) {
        UnpackRow(bitmap.ScanLine(strip.FirstRow + r), width, alpha, row.data());
        FilterRow(row.data(), above.data(), rowBytes, bpp, candidates, filtered.data());
        strip.Adler = adler32(strip.Adler, filtered.data(), uInt(filtered.size()));
        strip.RawBytes += qsizetype(filtered.size());
        z.next_in = filtered.data();
        z.avail_in = uInt(filtered.size());
        const bool end = r + 1 == strip.Rows;
        const int flush = !end ? Z_NO_FLUSH : strip.Last ? Z_FINISH : Z_FULL_FLUSH;
        const int result = deflate(&z, flush);
        if (result == Z_STREAM_ERROR || z.avail_in != 0
            || (end && strip.Last && result != Z_STREAM_END))
            strip.Failed = true;
        std::swap(above, row);
    }
    strip.Packed.resize(strip.Packed.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
}

} // namespace

QByteArray EncodePngInStrips(const TBitmap32& bitmap, bool keepAlpha, int compressionLevel)
{
    if (bitmap.Empty())
        throw EImageError(u"An empty bitmap cannot be saved"_s);
    const int level = std::clamp(compressionLevel, 0, 9);
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    const qsizetype rowBytes = qsizetype(width) * (keepAlpha ? 4 : 3) + 1;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto strips = unsigned(
        std::clamp<qsizetype>(std::min<qsizetype>(rowBytes * height / PngStripMinBytes, height), 1,
            std::min(cores, MaxStrips)));

    std::vector<TStrip> parts(strips);
    for (unsigned i = 0; i < strips; ++i) {
        parts[i].FirstRow = int(qint64(height) * i / strips);
        parts[i].Rows = int(qint64(height) * (i + 1) / strips) - parts[i].FirstRow;
        parts[i].Last = i + 1 == strips;
    }
    {
        std::vector<std::jthread> others;
        for (unsigned i = 1; i < strips; ++i)
            others.emplace_back([&, i] { PackStrip(bitmap, keepAlpha, level, parts[i]); });
        PackStrip(bitmap, keepAlpha, level, parts[0]);
    }

    // The zlib header for the level (with its check bits), the strips, and the sum of all.
    const std::uint8_t flags = level < 2 ? 0x01 : level < 6 ? 0x5E : level == 6 ? 0x9C : 0xDA;
    QByteArray stream;
    stream.append(char(0x78));
    stream.append(char(flags));
    uLong adler = 1;
    for (const TStrip& part : parts) {
        if (part.Failed)
            throw EImageError(u"The picture cannot be written: packing failed"_s);
        stream.append(part.Packed);
        adler = adler32_combine(adler, part.Adler, z_off_t(part.RawBytes));
    }
    AppendBigEndian(stream, std::uint32_t(adler));

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    AppendBigEndian(header, std::uint32_t(width));
    AppendBigEndian(header, std::uint32_t(height));
    header.append(char(8)); // bits a channel
    header.append(char(keepAlpha ? 6 : 2)); // RGBA or RGB
    header.append(3, char(0)); // deflate, adaptive filters, no interlacing
    AppendChunk(png, "IHDR", header.constData(), header.size());
    // The stream in chunks of at most a megabyte.
    constexpr qsizetype ChunkBytes = qsizetype(1) << 20;
    for (qsizetype at = 0; at < stream.size(); at += ChunkBytes)
        AppendChunk(png, "IDAT", stream.constData() + at, std::min(ChunkBytes, stream.size() - at));
    AppendChunk(png, "IEND", nullptr, 0);
    return png;
}
