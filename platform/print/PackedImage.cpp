/*
 * Packs a picture into one byte array and restores it from there. PackImage brings the pixels to
 * 32 bits, lets RunTokens shorten runs of equal pixels, and deflates the tokens when that pays;
 * otherwise it stores the plain rows. A TPackHeader in front records which of the two forms
 * follows, along with what is needed to rebuild the picture. UnpackImage reads that header,
 * reverses the matching path through ExpandTokens, and gives a null picture as soon as something
 * does not fit.
 */
#include "platform/print/PackedImage.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t PackMagic = 0x4f585049; // "OXPI"

enum TPackKind : std::uint32_t
{
    pkRaw, // the rows as they are
    pkRuns, // run tokens, deflated
};

// Copied byte for byte to the front of the array, in the layout and byte order of the running
// program. PackImage and UnpackImage therefore have to agree on this very struct.
struct TPackHeader
{
    std::uint32_t Magic = PackMagic;
    std::uint32_t Kind = pkRaw;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint32_t Format = 0;
    std::int32_t DotsPerMeterX = 0;
    std::int32_t DotsPerMeterY = 0;
    std::uint32_t TokenBytes = 0; // run tokens before deflating (pkRuns)
    double DevicePixelRatio = 1;
};

// A run token is one 32-bit word: with the top bit set, the next pixel repeated (word & Count)
// times; otherwise that many literal pixels follow.
constexpr std::uint32_t RunBit = 0x80000000u;
constexpr std::uint32_t CountMask = 0x7fffffffu;
// Shorter runs cost more as a token than as literals.
constexpr std::size_t MinRun = 3;

// Cuts the pixels into runs of at least MinRun and literal stretches between them. The pixels A A
// A A B C become five words: RunBit with 4, A, then 2, B, C.
std::vector<std::uint32_t> RunTokens(const std::uint32_t* pixels, std::size_t count)
{
    std::vector<std::uint32_t> tokens;
    tokens.reserve(count / 8 + 16);
    std::size_t i = 0;
    while (i < count) {
        std::size_t end = i + 1;
        while (end < count && pixels[end] == pixels[i])
            ++end;
        if (end - i >= MinRun) {
            tokens.push_back(RunBit | std::uint32_t(end - i));
            tokens.push_back(pixels[i]);
            i = end;
            continue;
        }
        // Literals up to the start of the next run worth a token.
        std::size_t last = i;
        // Stops where three equal pixels begin. The run at i was shorter than that, so this loop
        // moves on by at least one pixel and the outer loop cannot stall. Pairs stay among the
        // literals.
        while (last < count
            && !(last + 2 < count && pixels[last] == pixels[last + 1]
                && pixels[last] == pixels[last + 2]))
            ++last;
        tokens.push_back(std::uint32_t(last - i));
        tokens.insert(tokens.end(), pixels + i, pixels + last);
        i = last;
    }
    return tokens;
}

// Reverses RunTokens and checks each count against both arrays before it writes. False means the
// tokens do not describe exactly pixelCount pixels; the target may then be partly filled.
bool ExpandTokens(const std::uint32_t* tokens, std::size_t tokenCount, std::uint32_t* pixels,
    std::size_t pixelCount)
{
    std::size_t t = 0;
    std::size_t p = 0;
    while (t < tokenCount) {
        const std::uint32_t word = tokens[t++];
        const std::size_t n = word & CountMask;
        // p never exceeds pixelCount, so the subtraction cannot wrap, whereas a sum of p and n
        // might on a 32-bit size.
        if (n > pixelCount - p)
            return false;
        if (word & RunBit) {
            if (t >= tokenCount)
                return false;
            std::fill(pixels + p, pixels + p + n, tokens[t++]);
        } else {
            if (n > tokenCount - t)
                return false;
            std::memcpy(pixels + p, tokens + t, n * sizeof(std::uint32_t));
            t += n;
        }
        p += n;
    }
    // Tokens that end early would leave pixels unset, so too few is a failure as well.
    return p == pixelCount;
}

// The picture in a 32-bit format without a colour table; null for deeper formats.
QImage ThirtyTwoBit(const QImage& image)
{
    // A picture that already fits is passed on as it is, sharing its pixels. Deeper formats are
    // turned down because 32 bits would lose some of their colour.
    if (image.depth() == 32 && image.colorCount() == 0)
        return image;
    if (image.depth() > 32)
        return {};
    return image.convertToFormat(
        image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

QByteArray PackImage(const QImage& source)
{
    if (source.isNull())
        return {};
    QImage image = ThirtyTwoBit(source);
    if (image.isNull())
        return {};
    // Pictures made on outside memory may pad their rows; a copy has them one after another.
    if (image.bytesPerLine() != qsizetype(image.width()) * 4)
        image = image.copy();
    TPackHeader header;
    header.Width = image.width();
    header.Height = image.height();
    header.Format = std::uint32_t(image.format());
    header.DotsPerMeterX = image.dotsPerMeterX();
    header.DotsPerMeterY = image.dotsPerMeterY();
    header.DevicePixelRatio = image.devicePixelRatio();
    const std::size_t pixelCount = std::size_t(image.width()) * std::size_t(image.height());
    const std::size_t rawBytes = pixelCount * sizeof(std::uint32_t);
    // A 32-bit picture's rows follow each other without padding.
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());

    const std::vector<std::uint32_t> tokens = RunTokens(pixels, pixelCount);
    const std::size_t tokenBytes = tokens.size() * sizeof(std::uint32_t);
    QByteArray packed;
    // Runs that save less than a tenth are not worth unpacking: such pictures stay plain.
    if (tokenBytes < rawBytes - rawBytes / 10 && tokenBytes <= CountMask) {
        // compressBound gives the largest size deflating can need, so the space cannot run short.
        // The variable goes in as the room available and comes back as the bytes used.
        uLongf deflatedBytes = compressBound(uLong(tokenBytes));
        packed.resize(qsizetype(sizeof header + deflatedBytes));
        if (compress2(reinterpret_cast<Bytef*>(packed.data() + sizeof header), &deflatedBytes,
                reinterpret_cast<const Bytef*>(tokens.data()), uLong(tokenBytes), Z_BEST_SPEED)
            == Z_OK) {
            header.Kind = pkRuns;
            header.TokenBytes = std::uint32_t(tokenBytes);
            packed.resize(qsizetype(sizeof header + deflatedBytes));
            std::memcpy(packed.data(), &header, sizeof header);
            // The array was sized for the worst case; this gives the unused memory back.
            packed.squeeze();
            return packed;
        }
    }
    // Reached when runs save too little or when deflating failed, so the picture is packed either
    // way. 1000 pixels take 4000 bytes here, and this form is used once their tokens need 3600 or
    // more.
    header.Kind = pkRaw;
    packed.resize(qsizetype(sizeof header + rawBytes));
    std::memcpy(packed.data(), &header, sizeof header);
    std::memcpy(packed.data() + sizeof header, pixels, rawBytes);
    return packed;
}

QImage UnpackImage(const QByteArray& packed)
{
    TPackHeader header;
    if (std::size_t(packed.size()) < sizeof header)
        return {};
    // Copying the header out avoids reading its fields from an address that may not be aligned for
    // them.
    std::memcpy(&header, packed.constData(), sizeof header);
    if (header.Magic != PackMagic || header.Width <= 0 || header.Height <= 0)
        return {};
    // The stored format number picks the pixel layout; the depth test then makes sure that each
    // pixel is one 32-bit word, as the code below assumes.
    QImage image(header.Width, header.Height, QImage::Format(header.Format));
    if (image.isNull() || image.depth() != 32)
        return {};
    const std::size_t pixelCount = std::size_t(header.Width) * std::size_t(header.Height);
    const std::size_t rawBytes = pixelCount * sizeof(std::uint32_t);
    const char* payload = packed.constData() + sizeof header;
    const std::size_t payloadBytes = std::size_t(packed.size()) - sizeof header;
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    if (header.Kind == pkRaw) {
        // The size has to match exactly: fewer bytes would be read past the end, and more mean
        // that header and rows do not belong together.
        if (payloadBytes != rawBytes)
            return {};
        std::memcpy(pixels, payload, rawBytes);
    } else if (header.Kind == pkRuns) {
        if (header.TokenBytes % sizeof(std::uint32_t) != 0)
            return {};
        std::vector<std::uint32_t> tokens(header.TokenBytes / sizeof(std::uint32_t));
        // Goes in as the room in the vector and comes back as the bytes inflated, which must equal
        // the size noted when packing.
        uLongf tokenBytes = header.TokenBytes;
        if (uncompress(reinterpret_cast<Bytef*>(tokens.data()), &tokenBytes,
                reinterpret_cast<const Bytef*>(payload), uLong(payloadBytes))
                != Z_OK
            || tokenBytes != header.TokenBytes
            || !ExpandTokens(tokens.data(), tokens.size(), pixels, pixelCount))
            return {};
    } else {
        return {};
    }
    // A new QImage starts with default resolution and pixel ratio, so these are put back by hand.
    image.setDotsPerMeterX(header.DotsPerMeterX);
    image.setDotsPerMeterY(header.DotsPerMeterY);
    image.setDevicePixelRatio(header.DevicePixelRatio);
    return image;
}
