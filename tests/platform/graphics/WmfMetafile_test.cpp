#include "platform/graphics/WmfMetafile.h"

#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstdint>

namespace {

// A placeable WMF of 100 x 50 units: a white background and a red rectangle over its left
// half, drawn with a green pen.
class TWmfWriter
{
public:
    void Record(std::uint16_t function, std::initializer_list<std::uint16_t> params)
    {
        Word32(std::uint32_t(3 + params.size()));
        Word(function);
        for (std::uint16_t p : params)
            Word(p);
    }
    QByteArray Placeable(std::int16_t width, std::int16_t height) const
    {
        QByteArray file;
        const auto put16
            = [&](std::uint16_t v) { file.append(char(v & 0xFF)).append(char(v >> 8)); };
        const auto put32 = [&](std::uint32_t v) {
            put16(std::uint16_t(v & 0xFFFF));
            put16(std::uint16_t(v >> 16));
        };
        put32(0x9AC6CDD7U);
        put16(0);
        put16(0);
        put16(0);
        put16(std::uint16_t(width));
        put16(std::uint16_t(height));
        put16(1440); // units per inch
        put32(0);
        std::uint16_t check = 0;
        for (qsizetype i = 0; i < 20; i += 2)
            check ^= qFromLittleEndian<std::uint16_t>(file.constData() + i);
        put16(check);
        // Standard header: type, header words, version, size in words, objects, largest
        // record, unused.
        const std::uint32_t words = 9 + std::uint32_t(FRecords.size() / 2) + 3;
        put16(1);
        put16(9);
        put16(0x0300);
        put32(words);
        put16(4);
        put32(16);
        put16(0);
        file += FRecords;
        // End of file record.
        put32(3);
        put16(0);
        return file;
    }

private:
    void Word(std::uint16_t v) { FRecords.append(char(v & 0xFF)).append(char(v >> 8)); }
    void Word32(std::uint32_t v)
    {
        Word(std::uint16_t(v & 0xFFFF));
        Word(std::uint16_t(v >> 16));
    }
    QByteArray FRecords;
};

QByteArray RedRectangle()
{
    TWmfWriter w;
    w.Record(0x020B, { 0, 0 }); // SETWINDOWORG y, x
    w.Record(0x020C, { 50, 100 }); // SETWINDOWEXT y, x
    w.Record(0x02FC, { 0, 0x00FF, 0x0000, 0 }); // CREATEBRUSHINDIRECT solid, red
    w.Record(0x012D, { 0 }); // SELECTOBJECT 0
    w.Record(0x02FA, { 0, 1, 0, 0xFF00, 0x0000 }); // CREATEPENINDIRECT solid, 1, green
    w.Record(0x012D, { 1 }); // SELECTOBJECT 1
    w.Record(0x041B, { 50, 50, 0, 0 }); // RECTANGLE bottom, right, top, left
    return w.Placeable(100, 50);
}

std::uint32_t Rgb(const TBitmap32& bitmap, int x, int y)
{
    return Raw(bitmap.Pixel(x, y)) & 0xFFFFFF;
}

} // namespace

TEST(WmfMetafile, DrawsThePictureIntoTheRectangle)
{
    const std::unique_ptr<IMetafile> wmf = ReadMetafile(RedRectangle());
    ASSERT_NE(wmf, nullptr);
    EXPECT_EQ(wmf->NaturalSize(), QSize(100, 50));
    TBitmap32 bitmap(200, 100, clWhite32);
    wmf->Render(bitmap, QRect(0, 0, 200, 100));
    EXPECT_EQ(Rgb(bitmap, 50, 50), 0xFF0000U) << std::hex << Rgb(bitmap, 50, 50);
    EXPECT_EQ(Rgb(bitmap, 150, 50), 0xFFFFFFU) << std::hex << Rgb(bitmap, 150, 50);
}

TEST(WmfMetafile, BlackenedPictureDrawsBlack)
{
    const std::unique_ptr<IMetafile> wmf = ReadMetafile(RedRectangle());
    wmf->Blacken();
    TBitmap32 bitmap(100, 50, clWhite32);
    wmf->Render(bitmap, QRect(0, 0, 100, 50));
    EXPECT_EQ(Rgb(bitmap, 25, 25), 0x000000U) << std::hex << Rgb(bitmap, 25, 25);
}

TEST(WmfMetafile, BrokenAndEnhancedMetafilesAreRefused)
{
    QByteArray emf(64, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    QByteArray cut = RedRectangle().left(30);
    QByteArray garbage = RedRectangle();
    garbage.replace(40, 20, QByteArray(20, '\xFF'));
    for (const QByteArray& data : { emf, cut, QByteArray("not a metafile at all, just text") }) {
        EXPECT_THROW((void)ReadMetafile(data), EImageError);
    }
    // Damaged records never crash; the picture is refused or drawn as far as it goes.
    try {
        const std::unique_ptr<IMetafile> wmf = ReadMetafile(garbage);
        TBitmap32 bitmap(100, 50, clWhite32);
        wmf->Render(bitmap, QRect(0, 0, 100, 50));
    } catch (const EImageError&) { }
}
