#include "platform/graphics/EmfMetafile.h"

#include "platform/graphics/ImageCodec.h"
#include "tests/platform/graphics/MetafileFixtures.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstdint>

using namespace metafiletest;

namespace {

std::uint32_t Rgb(const TBitmap32& bitmap, int x, int y)
{
    return Raw(bitmap.Pixel(x, y)) & 0xFFFFFF;
}

QByteArray Points16(std::initializer_list<std::pair<std::int16_t, std::int16_t>> points)
{
    QByteArray out;
    for (const auto& [x, y] : points) {
        Put16(out, std::uint16_t(x));
        Put16(out, std::uint16_t(y));
    }
    return out;
}

// A font record: LOGFONTW with the height in pixels and the face name.
QByteArray LogFont(std::int32_t height, const QString& face)
{
    QByteArray out;
    for (std::int32_t v :
        { height, 0, 0, 0, 400 }) // height, width, escapement, orientation, weight
        Put32(out, std::uint32_t(v));
    Put32(out, 0); // italic, underline, strike-out, character set
    Put32(out, 0); // precisions, quality, pitch and family
    QByteArray name(reinterpret_cast<const char*>(face.utf16()), face.size() * 2);
    name.resize(64, '\0');
    return out + name;
}

// A 2 x 2 bitmap of one colour, 24 bits, bottom-up rows padded to four bytes.
QByteArray Bitmap2x2(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    QByteArray out;
    for (std::uint32_t v : { 40U, 2U, 2U })
        Put32(out, v);
    Put16(out, 1); // planes
    Put16(out, 24); // bits per pixel
    for (std::uint32_t v : { 0U, 16U, 0U, 0U, 0U, 0U }) // uncompressed, size, resolution, colours
        Put32(out, v);
    const char row[] = { char(b), char(g), char(r), char(b), char(g), char(r), 0, 0 };
    for (int i = 0; i < 2; ++i)
        out.append(row, sizeof row);
    return out;
}

constexpr std::uint32_t SrcCopy = 0x00CC0020;
constexpr std::uint32_t GeometricPen = 0x00010000; // solid, as wide as it says

// 200 x 100 pixels: a red line along the top, a blue square with a red outline on the left, a
// green bitmap stretched into 60 x 40 on the right and a black "Hi" below it.
TEmfWriter Drawing()
{
    TEmfWriter w(200, 100);
    w.Record(EmrCreatePen, { 1, GeometricPen, 4, 0, ColorRef(255, 0, 0) });
    w.Record(EmrSelectObject, { 1 });
    w.Record(EmrMoveTo, { 10, 10 });
    w.Record(EmrLineTo, { 190, 10 });
    w.Record(EmrCreateBrush, { 2, 0, ColorRef(0, 0, 255), 0 });
    w.Record(EmrSelectObject, { 2 });
    w.Record(EmrPolygon16, { 20, 30, 80, 90, 4 },
        Points16({ { 20, 30 }, { 80, 30 }, { 80, 90 }, { 20, 90 } }));
    const QByteArray bitmap = Bitmap2x2(0, 255, 0);
    // bounds, destination, source, bitmap header and bits (offsets from the record's start),
    // usage, raster operation, destination size
    w.Record(EmrStretchDIBits,
        { 120, 20, 180, 60, 120, 20, 0, 0, 2, 2, 80, 40, 120, 16, 0, SrcCopy, 60, 40 }, bitmap);
    w.Record(EmrExtCreateFont, { 3 }, LogFont(-24, QStringLiteral("DejaVu Sans")));
    w.Record(EmrSelectObject, { 3 });
    w.Record(EmrSetTextColor, { ColorRef(0, 0, 0) });
    w.Record(EmrSetBkMode, { 1 }); // transparent
    const QString text = QStringLiteral("Hi");
    QByteArray chars(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    chars.resize(4, '\0');
    QByteArray dx;
    Put32(dx, 14);
    Put32(dx, 14);
    // bounds, graphics mode, scales (1.0f), reference point, characters, string offset,
    // options, clip rectangle, advances offset
    w.Record(EmrExtTextOutW,
        { 120, 70, 180, 98, 1, 0x3F800000, 0x3F800000, 125, 72, 2, 76, 0, 0, 0, 0, 0, 80 },
        chars + dx);
    return w;
}

int DarkPixels(const TBitmap32& bitmap, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(QRgb(Raw(bitmap.Pixel(x, y)))) < 100)
                ++dark;
    return dark;
}

} // namespace

TEST(EmfMetafile, LinesPolygonsBitmapsAndTextAreDrawn)
{
    const std::unique_ptr<IMetafile> emf = ReadMetafile(Drawing().File());
    ASSERT_NE(emf, nullptr);
    EXPECT_EQ(emf->NaturalSize(), QSize(200, 100));
    TBitmap32 bitmap(200, 100, clWhite32);
    emf->Render(bitmap, bitmap.BoundsRect());
    EXPECT_EQ(Rgb(bitmap, 100, 10), 0xFF0000U) << std::hex << Rgb(bitmap, 100, 10);
    EXPECT_EQ(Rgb(bitmap, 50, 60), 0x0000FFU) << std::hex << Rgb(bitmap, 50, 60);
    EXPECT_EQ(Rgb(bitmap, 150, 40), 0x00FF00U) << std::hex << Rgb(bitmap, 150, 40);
    EXPECT_EQ(Rgb(bitmap, 100, 60), 0xFFFFFFU) << std::hex << Rgb(bitmap, 100, 60);
    EXPECT_GT(DarkPixels(bitmap, QRect(115, 62, 80, 38)), 20);
    EXPECT_EQ(DarkPixels(bitmap, QRect(85, 62, 25, 38)), 0);
}

TEST(EmfMetafile, DrawnStretchedIntoAnyRectangle)
{
    const std::unique_ptr<IMetafile> emf = ReadMetafile(Drawing().File());
    TBitmap32 bitmap(500, 300, clWhite32);
    emf->Render(bitmap, QRect(50, 50, 400, 200));
    EXPECT_EQ(Rgb(bitmap, 50 + 100, 50 + 120), 0x0000FFU);
    EXPECT_EQ(Rgb(bitmap, 25, 25), 0xFFFFFFU); // outside the rectangle
}

TEST(EmfMetafile, BlackenedPictureDrawsBlack)
{
    const std::unique_ptr<IMetafile> emf = ReadMetafile(Drawing().File());
    emf->Blacken();
    TBitmap32 bitmap(200, 100, clWhite32);
    emf->Render(bitmap, bitmap.BoundsRect());
    EXPECT_EQ(Rgb(bitmap, 50, 60), 0x000000U) << std::hex << Rgb(bitmap, 50, 60);
    EXPECT_EQ(Rgb(bitmap, 100, 10), 0x000000U) << std::hex << Rgb(bitmap, 100, 10);
}

TEST(EmfMetafile, BrokenHeadersAndRecordSizesAreRefused)
{
    const QByteArray good = Drawing().File();
    const qsizetype firstRecord = 88;
    const auto with32 = [&good](qsizetype at, std::uint32_t value) {
        QByteArray data = good;
        qToLittleEndian(value, data.data() + at);
        return data;
    };
    // The file without its end record, the header's size told so.
    QByteArray noEnd = good.left(good.size() - 20);
    qToLittleEndian(std::uint32_t(noEnd.size()), noEnd.data() + 48);
    // The bitmap record of Drawing() and its bitmap header.
    const qsizetype bitmapRecord = good.indexOf(QByteArray::fromHex("51000000"), firstRecord);
    ASSERT_GT(bitmapRecord, 0);
    TEmfWriter manyRecords;
    for (int i = 0; i <= MaxEmfRecords; ++i)
        manyRecords.Record(33, {}); // SAVEDC, no parameters

    const std::pair<const char*, QByteArray> cases[] = {
        { "header cut off", good.left(60) },
        { "header record smaller than a header", with32(4, 80) },
        { "header record larger than the file", with32(4, std::uint32_t(good.size()) + 4) },
        { "file shorter than the header says", good.left(good.size() - 4) },
        { "file size below the header's", with32(48, 40) },
        { "record of size 0", with32(firstRecord + 4, 0) },
        { "record of size 4", with32(firstRecord + 4, 4) },
        { "record size not a multiple of 4", with32(firstRecord + 4, 30) },
        { "record beyond the end", with32(firstRecord + 4, 0x7FFFFFF0U) },
        { "no end record", noEnd },
        { "bitmap header outside its record", with32(bitmapRecord + 48, 0x10000) },
        { "bitmap bits outside their record", with32(bitmapRecord + 60, 0x10000) },
        { "bitmap of a billion pixels", with32(bitmapRecord + 80 + 4, 40000) },
        { "bitmap with fewer bytes than its size", with32(bitmapRecord + 80 + 8, 400) },
        { "too many records", manyRecords.File() },
    };
    for (const auto& [name, data] : cases)
        EXPECT_THROW((void)ReadMetafile(data), EImageError) << name;
}

TEST(EmfMetafile, HostileBytesInsideTheRecordsNeverCrash)
{
    // Every 4-byte value of the records in turn set to a large number: refused, or drawn as
    // far as it goes; the worker takes the damage.
    const QByteArray good = Drawing().File();
    for (qsizetype at = 88; at + 4 <= good.size(); at += 4) {
        QByteArray data = good;
        qToLittleEndian(0x7FFFFFF0U, data.data() + at);
        try {
            const std::unique_ptr<IMetafile> emf = ReadMetafile(data);
            TBitmap32 bitmap(50, 25, clWhite32);
            emf->Render(bitmap, bitmap.BoundsRect());
        } catch (const EImageError&) { }
    }
}
