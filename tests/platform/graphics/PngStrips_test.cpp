#include "platform/graphics/PngStrips.h"

#include "platform/graphics/ImageCodec.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A picture every filter has work on: flat parts, steps, gradients, noise and every alpha.
TBitmap32 Busy(int width, int height)
{
    TBitmap32 picture(width, height);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            std::uint32_t p = 0xFFFFFFFFu; // white paper
            if (x < width / 3)
                p = 0xFF000000u | std::uint32_t(x * 255 / std::max(1, width)) << 16
                    | std::uint32_t(y * 255 / std::max(1, height)) << 8;
            else if (y % 17 < 5)
                p = (noise >> 8) | (std::uint32_t(x + y) & 0xFF) << 24;
            else if (x % 11 == 0)
                p = 0x80FF0000u;
            picture.SetPixel(x, y, Color32FromRaw(p));
        }
    return picture;
}

} // namespace

// What is written reads back exactly, through the platform's decoder, for pictures of one
// strip and of many, of every shape, with and without alpha, at every level.
TEST(PngStrips, APictureWrittenInStripsReadsBackPixelForPixel)
{
    struct TCase
    {
        int Width;
        int Height;
        bool Alpha;
        int Level;
    };
    const TCase cases[] = {
        { 1, 1, true, 6 },
        { 1, 700, false, 6 },
        { 700, 1, true, 1 },
        { 37, 23, true, 9 },
        { 1050, 1485, true, 6 }, // a page's picture: many strips
        { 1050, 1485, false, 1 },
        { 613, 977, true, 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height
                                        << (c.Alpha ? " RGBA" : " RGB") << ", level " << c.Level);
        const TBitmap32 picture = Busy(c.Width, c.Height);
        const QByteArray png = EncodePngInStrips(picture, c.Alpha, c.Level);
        ASSERT_TRUE(png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
        const TDecodedImage decoded = DecodeRasterImage(png, "png");
        ASSERT_EQ(decoded.Bitmap.Size(), picture.Size());
        EXPECT_EQ(decoded.HasAlpha, c.Alpha);
        int wrong = 0;
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x) {
                const std::uint32_t expected
                    = c.Alpha ? Raw(picture.Pixel(x, y)) : Raw(picture.Pixel(x, y)) | 0xFF000000u;
                wrong += Raw(decoded.Bitmap.Pixel(x, y)) != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A page is mostly rows like the ones above them: see-through rows of zeros, white rows, and
// rows repeated under a picture. They read back as they were, first row and strip edges too.
TEST(PngStrips, RowsLikeTheRowsAboveReadBackAsTheyWere)
{
    TBitmap32 page = Busy(1050, 1485);
    page.FillRect(QRect(0, 0, 1050, 200), Color32FromRaw(0x00000000u));
    page.FillRect(QRect(0, 200, 1050, 300), Color32FromRaw(0xFFFFFFFFu));
    page.FillRect(QRect(0, 900, 1050, 400), Color32FromRaw(0x80FF0000u));
    page.FillRect(QRect(100, 900, 50, 400), Color32FromRaw(0x00000000u));
    for (const bool alpha : { true, false }) {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        const TDecodedImage decoded = DecodeRasterImage(EncodePngInStrips(page, alpha, 4), "png");
        ASSERT_EQ(decoded.Bitmap.Size(), page.Size());
        int wrong = 0;
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x) {
                const std::uint32_t p = Raw(page.Pixel(x, y));
                wrong += Raw(decoded.Bitmap.Pixel(x, y)) != (alpha ? p : p | 0xFF000000u);
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Strips cost little: the page's picture packs about as small as one stream packs it.
TEST(PngStrips, StripsPackAboutAsSmallAsOneStream)
{
    const TBitmap32 page = Busy(1050, 1485);
    const QByteArray strips = EncodePngInStrips(page, true, 6);
    const QByteArray whole = EncodePng(page, true, 6);
    EXPECT_LT(strips.size(), whole.size() * 1.05);
}

TEST(PngStrips, AnEmptyPictureIsRefused)
{
    EXPECT_THROW((void)EncodePngInStrips(TBitmap32(), true, 6), EImageError);
}
