/*
 * Converts colours to and from a byte-sized hue, saturation and lightness scale, and turns picture
 * data of several formats into a 32-bit bitmap. Shading goes through that scale: the colour is
 * split, its lightness moved and the result put together again. Loading first peeks at the
 * signature, which leaves the stream position alone, then reads the rest of the stream and picks a
 * decoder by the class found. LoadGraphicToBitmap32 turns exceptions from reading and decoding
 * into a false result, whereas the PNG readers pass them on to the caller.
 */
#include "source/foundation/graphics/UGraphicsUtils.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/Metafile.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

// Works on channels scaled to 0..1 and multiplies by 240 at the end. Pure red gives 0, 240, 120
// and pure blue gives hue 160. Greys skip the block below, which would divide by zero, and get hue
// and saturation 0.
void ColorToHSL(TColor color, std::uint8_t& h, std::uint8_t& s, std::uint8_t& l)
{
    const TColor rgb = ColorToRGB(color);
    const double r = GetRValue(rgb) / 255.0;
    const double g = GetGValue(rgb) / 255.0;
    const double b = GetBValue(rgb) / 255.0;
    const double mx = std::max({ r, g, b });
    const double mn = std::min({ r, g, b });
    double hh = 0;
    double ss = 0;
    const double ll = (mx + mn) / 2;
    if (mx != mn) {
        const double d = mx - mn;
        // The divisor is the largest spread possible at this lightness, so a fully saturated
        // colour gives 1 in the dark and the light half alike.
        ss = ll < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        if (r == mx)
            hh = (g - b) / d;
        else if (g == mx)
            hh = (b - r) / d + 2;
        else
            hh = (r - g) / d + 4;
        // hh counts sixths of the colour circle and is negative when red leads and blue exceeds
        // green. Magenta gives -1, then -1/6, and adding 1 makes it 5/6, which is hue 200.
        hh /= 6;
        if (hh < 0)
            hh += 1;
    }
    h = std::uint8_t(std::clamp<std::int64_t>(Delphi::Round(hh * 240), 0, 255));
    s = std::uint8_t(std::clamp<std::int64_t>(Delphi::Round(ss * 240), 0, 255));
    l = std::uint8_t(std::clamp<std::int64_t>(Delphi::Round(ll * 240), 0, 255));
}

// m2 is the strongest channel and m1 the weakest; the hue's sixth k decides which channel gets
// which, and the fraction f places the middle one between them. Hue 0 with saturation 240 and
// lightness 120 gives m2 = 1 and m1 = 0, which is pure red.
TColor HSLToColor(std::uint8_t hIn, std::uint8_t sIn, std::uint8_t lIn)
{
    // With 239 as divisor, hue 239 completes the circle: k is 6 and f is 0, so the default case
    // yields the same red as hue 0.
    const double h = hIn / 239.0;
    const double s = sIn / 240.0;
    const double l = lIn / 240.0;
    const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
    if (m2 <= 0)
        return clBlack;
    const double m1 = 2 * l - m2;
    const double h6 = 6 * h;
    const int k = int(h6);
    const double f = h6 - k;
    const double v = (m2 - m1) * f;
    const double a = m1 + v;
    // Odd sixths use the falling value bb and even ones the rising value a, so colours join
    // without a jump where k changes.
    const double bb = m2 - v;
    double red = 0, green = 0, blue = 0;
    switch (k) {
    case 1:
        red = bb;
        green = m2;
        blue = m1;
        break;
    case 2:
        red = m1;
        green = m2;
        blue = a;
        break;
    case 3:
        red = m1;
        green = bb;
        blue = m2;
        break;
    case 4:
        red = a;
        green = m1;
        blue = m2;
        break;
    case 5:
        red = m2;
        green = m1;
        blue = bb;
        break;
    default:
        red = m2;
        green = a;
        blue = m1;
        break; // 0, and 6 or more
    }
    const auto channel = [](double c) {
        return std::uint8_t(
            std::clamp<std::int64_t>(Delphi::Round(std::min(c, 1.0) * 255), 0, 255));
    };
    return ColorFromRGB(channel(red), channel(green), channel(blue));
}

TColor DarkenColor(TColor color, std::uint8_t amount)
{
    std::uint8_t h, s, l;
    ColorToHSL(color, h, s, l);
    // The subtraction is done in int because bytes would wrap: lightness 30 less 50 must give 0,
    // not 236.
    return HSLToColor(h, s, std::uint8_t(std::max(0, int(l) - int(amount))));
}

TColor LightenColor(TColor color, std::uint8_t amount)
{
    std::uint8_t h, s, l;
    ColorToHSL(color, h, s, l);
    const int lighter = int(l) + int(amount);
    // Returning here also keeps the sum within a byte for the cast below, since two bytes can add
    // up to 510.
    if (lighter >= 240)
        return clWhite;
    return HSLToColor(h, s, std::uint8_t(lighter));
}

bool DetectGraphicClass(const char* data, std::int64_t size, TGraphicClass& graphicClass)
{
    graphicClass = TGraphicClass::gcNone;
    // This one check covers every read below; the furthest is the four bytes at offset 40, which
    // end exactly at 44.
    if (data == nullptr || size < GraphicSignatureSize)
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    // Puts the value together byte by byte, so the result depends neither on the machine's byte
    // order nor on the alignment of data.
    const auto le32 = [b](int at) {
        return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8)
            | (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24);
    };
    static const unsigned char PngSig[8] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };
    if (b[0] == 'B' && b[1] == 'M')
        graphicClass = TGraphicClass::gcBitmap;
    else if (b[0] == 0xFF && b[1] == 0xD8)
        graphicClass = TGraphicClass::gcJPEG;
    else if (std::memcmp(b, PngSig, 8) == 0)
        graphicClass = TGraphicClass::gcPNG;
    else if (std::memcmp(b, "<svg", 4) == 0)
        graphicClass = TGraphicClass::gcSVG;
    else if (le32(0) == 0x9AC6CDD7u || (le32(0) == 1 && std::memcmp(b + 40, " EMF", 4) == 0))
        graphicClass = TGraphicClass::gcMetafile;
    else if (std::memcmp(b, "GIF", 3) == 0)
        graphicClass = TGraphicClass::gcGIF;
    else if (b[2] == 1 && b[3] == 0)
        graphicClass = TGraphicClass::gcIcon;
    return graphicClass != TGraphicClass::gcNone;
}

bool DetectStreamGraphicClass(QIODevice& stream, TGraphicClass& graphicClass)
{
    // peek leaves the position where it was, for memory and file streams alike.
    const QByteArray head = stream.peek(GraphicSignatureSize);
    // A stream with fewer bytes left than asked for gives a short head, which the size check turns
    // into false.
    return DetectGraphicClass(head.constData(), head.size(), graphicClass);
}

QByteArray ReadStreamRest(QIODevice& stream, std::int64_t maxBytes)
{
    // A random-access stream knows its size, so an oversized one is refused before anything is
    // read. A sequential one is counted chunk by chunk below.
    if (!stream.isSequential() && stream.size() - stream.pos() > maxBytes)
        throw EFileError(u"The picture data is too large"_s);
    if (!stream.isSequential())
        return stream.readAll();
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const qint64 n = stream.read(chunk, sizeof chunk);
        // The end of the data and a read error both end the loop, and the bytes collected so far
        // are returned.
        if (n <= 0)
            break;
        // Tested before appending, so the buffer never grows past maxBytes.
        if (bytes.size() + n > maxBytes)
            throw EFileError(u"The picture data is too large"_s);
        bytes.append(chunk, n);
    }
    return bytes;
}

void ReadPngToBitmap32(TBitmap32& bitmap, QIODevice& stream, bool& hasAlpha)
{
    // Decoding comes before either output is touched, so an exception here leaves bitmap and
    // hasAlpha as they were.
    TDecodedImage decoded = DecodeRasterImage(ReadStreamRest(stream), "png");
    hasAlpha = decoded.HasAlpha;
    bitmap.AssignImage(decoded.Bitmap.TakeImage());
    bitmap.Changed();
}

void ReadPngFileToBitmap32(TBitmap32& bitmap, const QString& fileName, bool& hasAlpha)
{
    TDecodedImage decoded = DecodeRasterImage(ReadWholeFile(fileName), "png");
    hasAlpha = decoded.HasAlpha;
    bitmap.AssignImage(decoded.Bitmap.TakeImage());
    bitmap.Changed();
}

bool LoadGraphicToBitmap32(QIODevice& stream, TBitmap32& bitmap)
{
    TGraphicClass kind;
    // Detection has to come before reading, as it needs the signature still ahead in the stream.
    // An unknown format returns with both the bitmap and the stream position unchanged.
    if (!DetectStreamGraphicClass(stream, kind))
        return false;
    try {
        const QByteArray data = ReadStreamRest(stream);
        switch (kind) {
        case TGraphicClass::gcPNG: {
            TDecodedImage d = DecodeRasterImage(data, "png");
            bitmap.AssignImage(d.Bitmap.TakeImage());
            bitmap.SetDrawMode(d.HasAlpha ? TDrawMode::dmBlend : TDrawMode::dmOpaque);
            break;
        }
        case TGraphicClass::gcBitmap:
        case TGraphicClass::gcJPEG:
        case TGraphicClass::gcGIF:
        case TGraphicClass::gcIcon: {
            // Unlike the other cases, this one sets no draw mode, even for formats that may carry
            // transparency.
            TDecodedImage d = DecodeRasterImage(data);
            bitmap.AssignImage(d.Bitmap.TakeImage());
            break;
        }
        case TGraphicClass::gcSVG: {
            bitmap.SetSize(283, 283);
            RenderSvgInto(bitmap, data, QRectF(0, 0, 283, 283));
            bitmap.SetDrawMode(TDrawMode::dmBlend);
            break;
        }
        case TGraphicClass::gcMetafile: {
            const std::unique_ptr<IMetafile> metafile = ReadMetafile(data);
            // The size must be set before rendering, because BoundsRect supplies the area the
            // metafile is drawn into.
            bitmap.SetSize(500, 500);
            metafile->Render(bitmap, bitmap.BoundsRect());
            bitmap.SetDrawMode(TDrawMode::dmBlend);
            break;
        }
        case TGraphicClass::gcNone:
            return false;
        }
    } catch (const Exception&) {
        // A failure may come after the bitmap was resized or partly drawn, so it is emptied rather
        // than left with a half-finished picture.
        bitmap.SetSize(0, 0);
        return false;
    }
    // Reached only after a successful load; the failing paths return without this call.
    bitmap.Changed();
    return true;
}
