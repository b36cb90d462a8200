/*
 * Checks colour arithmetic on a hue, saturation and luminance scale of 0 to 240, the recognition
 * of picture formats from their first bytes, and the loading of pictures into a TBitmap32. The
 * picture tests go up in layers: DetectGraphicClass looks at bytes in memory,
 * DetectStreamGraphicClass at a stream from its current position, and LoadGraphicToBitmap32
 * decodes the stream and sets the draw mode. Errors come in two forms: the general loader returns
 * false, while the PNG readers throw.
 */
#include "source/foundation/graphics/UGraphicsUtils.h"

#include "platform/base/UException.h"
#include "tests/platform/graphics/PictureFixtures.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fixtures;

TEST(ColorHSL, KnownColoursOnThe240Scale)
{
    // Hue runs round the circle in 240 steps, so green, a third of the way, is 80 and blue is 160.
    // Greys have no hue or saturation and give 0 for both; 0x80 is 128 of 255, and 128 / 255 * 240
    // = 120.47 becomes 120.
    const struct
    {
        TColor color;
        int h, s, l;
    } cases[] = {
        { clRed, 0, 240, 120 }, { clWhite, 0, 0, 240 }, { ColorFromRaw(0x808080), 0, 0, 120 },
        { clBlack, 0, 0, 0 }, { ColorFromRGB(0, 255, 0), 80, 240, 120 }, { clBlue, 160, 240, 120 },
        { clWindow, 0, 0, 240 }, // a system colour is resolved first
    };
    for (const auto& c : cases) {
        std::uint8_t h, s, l;
        ColorToHSL(c.color, h, s, l);
        EXPECT_EQ(h, c.h) << Raw(c.color);
        EXPECT_EQ(s, c.s) << Raw(c.color);
        EXPECT_EQ(l, c.l) << Raw(c.color);
    }
}

TEST(ColorHSL, BackToColour)
{
    EXPECT_EQ(HSLToColor(0, 240, 120), clRed);
    EXPECT_EQ(HSLToColor(239, 240, 120), clRed); // h = 1 wraps to red
    // At luminance 0 the hue no longer matters: 80 is green's hue, yet the result is black.
    EXPECT_EQ(HSLToColor(80, 0, 0), clBlack);
    EXPECT_EQ(HSLToColor(0, 0, 240), clWhite);
    // The hue is divided by 239, so blue comes out with a trace of red.
    EXPECT_EQ(HSLToColor(160, 240, 120), ColorFromRGB(4, 0, 255));
}

TEST(ColorHSL, DarkenAndLighten)
{
    // The amount is taken from or added to the luminance and stops at the ends of the scale: 120 -
    // 200 ends at 0 and 120 + 240 at 240. In eight bits without that stop they would wrap to 176
    // and 104.
    EXPECT_EQ(DarkenColor(ColorFromRaw(0x808080), 200), clBlack);
    EXPECT_EQ(LightenColor(clRed, 240), clWhite);
    EXPECT_EQ(LightenColor(ColorFromRaw(0x123456), 240), clWhite);
    std::uint8_t h, s, l;
    // Red has luminance 120, so darkening by 60 leaves 60, while hue and saturation survive the
    // way through RGB and back.
    ColorToHSL(DarkenColor(clRed, 60), h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 240);
    EXPECT_EQ(l, 60);
}

TEST(GraphicFormats, RecognisedFromTheFirstBytes)
{
    // Detection needs at least 44 bytes, so the short heads get 60 zero bytes behind them;
    // otherwise they would be refused for their length and not judged by their content.
    const auto padded = [](QByteArray head) {
        head.append(QByteArray(60, '\0'));
        return head;
    };
    // An enhanced metafile starts with record type 1, low byte first, and has its signature at
    // offset 40, so these 44 bytes are just long enough to hold it. An icon file has its type, 1,
    // in the two bytes at offset 2.
    QByteArray emf(44, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    QByteArray icon(44, '\0');
    icon[2] = 1;
    // A row expecting gcNone also expects the call to return false. The SVG mark counts only at
    // the very start: the same element behind an XML declaration is not recognised.
    const struct
    {
        const char* name;
        QByteArray data;
        TGraphicClass expected;
    } cases[] = {
        { "bmp", Encode(MarkedPicture(8, 8), "bmp"), TGraphicClass::gcBitmap },
        { "jpeg", Encode(MarkedPicture(8, 8), "jpeg"), TGraphicClass::gcJPEG },
        { "png", Encode(MarkedPicture(8, 8), "png"), TGraphicClass::gcPNG },
        { "svg", padded("<svg xmlns=\"http://www.w3.org/2000/svg\">"), TGraphicClass::gcSVG },
        { "svg after xml declaration", padded("<?xml version=\"1.0\"?><svg>"),
            TGraphicClass::gcNone },
        { "placeable wmf", padded(QByteArray("\xD7\xCD\xC6\x9A", 4)), TGraphicClass::gcMetafile },
        { "emf", emf, TGraphicClass::gcMetafile },
        { "gif", Encode(MarkedPicture(8, 8), "gif"), TGraphicClass::gcGIF },
        { "icon", icon, TGraphicClass::gcIcon },
        { "text", padded("hello world"), TGraphicClass::gcNone },
    };
    for (const auto& c : cases) {
        // Starting from gcPNG shows that the function writes gcNone itself when it recognises
        // nothing, instead of leaving the caller's value.
        TGraphicClass kind = TGraphicClass::gcPNG;
        EXPECT_EQ(DetectGraphicClass(c.data.constData(), c.data.size(), kind),
            c.expected != TGraphicClass::gcNone)
            << c.name;
        EXPECT_EQ(kind, c.expected) << c.name;
    }
}

TEST(GraphicFormats, FewerThan44BytesAreNotRecognised)
{
    const QByteArray png = Encode(MarkedPicture(8, 8), "png");
    TGraphicClass kind = TGraphicClass::gcBitmap;
    // The PNG signature is whole in both calls, so only the length decides: 43 bytes are refused
    // and 44 accepted.
    EXPECT_FALSE(DetectGraphicClass(png.constData(), 43, kind));
    EXPECT_EQ(kind, TGraphicClass::gcNone);
    EXPECT_TRUE(DetectGraphicClass(png.constData(), 44, kind));
}

TEST(GraphicFormats, StreamIsExaminedFromItsPositionAndKeepsIt)
{
    // The 100 bytes in front match no format, so looking from the start of the stream would fail.
    // The position must be back at 100 afterwards, since a loader reads the picture from there
    // next.
    QByteArray data(100, 'x');
    data.append(Encode(MarkedPicture(8, 8), "png"));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(100);
    TGraphicClass kind;
    EXPECT_TRUE(DetectStreamGraphicClass(buffer, kind));
    EXPECT_EQ(kind, TGraphicClass::gcPNG);
    EXPECT_EQ(buffer.pos(), 100);
}

TEST(LoadGraphic, LoadsEachFormatAndSetsTheDrawMode)
{
    // Blending is expected where the picture can have see-through parts, the PNG with alpha and
    // the SVG; the others are drawn opaque. The raster pictures keep their 20 x 10 pixels, while
    // the SVG is expected at 283 x 283.
    const struct
    {
        const char* name;
        QByteArray data;
        TDrawMode mode;
        QSize size;
    } cases[] = {
        { "png with alpha", Encode(AlphaPicture(20, 10), "png"), TDrawMode::dmBlend, { 20, 10 } },
        { "png opaque", Encode(MarkedPicture(20, 10), "png"), TDrawMode::dmOpaque, { 20, 10 } },
        { "jpeg", Encode(MarkedPicture(20, 10), "jpeg"), TDrawMode::dmOpaque, { 20, 10 } },
        { "bmp", Encode(MarkedPicture(20, 10), "bmp"), TDrawMode::dmOpaque, { 20, 10 } },
        { "gif", Encode(MarkedPicture(20, 10), "gif"), TDrawMode::dmOpaque, { 20, 10 } },
        { "svg", SvgSquare(20, 10), TDrawMode::dmBlend, { 283, 283 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // QBuffer wants a QByteArray it may write to, and the table is const, hence the copy.
        QByteArray bytes = c.data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TBitmap32 bitmap;
        ASSERT_TRUE(LoadGraphicToBitmap32(buffer, bitmap));
        EXPECT_EQ(bitmap.Size(), c.size);
        EXPECT_EQ(bitmap.DrawMode(), c.mode);
    }
}

TEST(LoadGraphic, FailuresEmptyTheBitmapAndReportFalse)
{
    const QByteArray png = Encode(MarkedPicture(64, 64), "png");
    QByteArray emf(60, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    // Each row fails for its own reason: half a PNG still begins with the right signature, and
    // 100000 x 100000 pixels at four bytes each would need 40 GB. The metafile is long enough to
    // be recognised but cannot be decoded.
    const struct
    {
        const char* name;
        QByteArray data;
    } cases[] = {
        { "cut off png", png.left(png.size() / 2) },
        { "huge png", PngClaimingSize(100000, 100000) },
        { "metafile without a reader", emf },
        { "unknown", QByteArray(100, 'z') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The bitmap starts at 5 x 5, so being empty afterwards can only come from the failed
        // load.
        TBitmap32 bitmap(5, 5);
        EXPECT_FALSE(LoadGraphicToBitmap32(buffer, bitmap));
        // For bytes of no known format only the false result is checked; what becomes of the old
        // picture is left open here.
        if (QByteArray(c.name) != "unknown") {
            EXPECT_TRUE(bitmap.Empty());
        }
    }
}

TEST(ReadPng, ReportsAlphaAndPassesErrorsOn)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a.png"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Encode(AlphaPicture(10, 10), "png"));
    // Closing writes out what QFile still buffers; the reader opens the file by name and would
    // otherwise find it incomplete.
    f.close();
    TBitmap32 bitmap;
    bool hasAlpha = false;
    ReadPngFileToBitmap32(bitmap, name, hasAlpha);
    EXPECT_TRUE(hasAlpha);
    EXPECT_EQ(bitmap.Size(), QSize(10, 10));
    EXPECT_THROW(ReadPngFileToBitmap32(bitmap, dir.filePath(QStringLiteral("none.png")), hasAlpha),
        EFileError);
    QByteArray junk(100, 'j');
    QBuffer buffer(&junk);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(ReadPngToBitmap32(bitmap, buffer, hasAlpha), Exception);
}
