/*
 * Checks a 32-bit bitmap from the outside: its size limits, pixel and row access, copies,
 * clipping, rotation, drawing and change calls, and at the end the conversion between two colour
 * types. Tests that copy or turn pixels start from a small numbered picture, so a pixel's low 24
 * bits tell where it came from. The others use flat colours and look at single pixels after each
 * write. The tests share no state, so they can run in any order.
 */
#include "platform/graphics/Bitmap32.h"

#include "platform/base/UException.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A 3 x 2 bitmap whose pixels are numbered 1..6 row by row (opaque).
TBitmap32 Numbered()
{
    // Pixel (x, y) holds y * 3 + x + 1, so (0, 0) is 1 and (2, 1) is 1 * 3 + 2 + 1 = 6. Tests
    // below rely on these numbers, and changing the size or the formula breaks them.
    TBitmap32 b(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            b.SetPixel(x, y, Color32FromRaw(0xFF000000u | std::uint32_t(y * 3 + x + 1)));
    return b;
}

std::uint32_t Id(const TBitmap32& b, int x, int y)
{
    // The mask drops the alpha byte, so 0xFF000006 reads as 6.
    return Raw(b.Pixel(x, y)) & 0xFFFFFF;
}

} // namespace

TEST(Bitmap32, NewBitmapIsClearedAndSized)
{
    TBitmap32 b(4, 3, clRed32);
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(b.Image().format(), QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.Pixel(x, y), clRed32);
    // One side of zero is enough to make the bitmap empty, and it is accepted, unlike a negative
    // side.
    b.SetSize(0, 5);
    EXPECT_TRUE(b.Empty());
}

TEST(Bitmap32, RowsHaveNoPaddingSoBitsIndexByWidth)
{
    TBitmap32 b(3, 3); // 12-byte rows: would be padded if the format were 24-bit
    // Index 2 * 3 + 1 = 7 is column 1 of row 2. With padding between the rows the value would land
    // on another pixel.
    b.Bits()[2 * 3 + 1] = 0xFF123456u;
    EXPECT_EQ(Raw(b.Pixel(1, 2)), 0xFF123456u);
}

TEST(Bitmap32, SizesBeyondTheCapsAreRefusedBeforeAllocation)
{
    TBitmap32 b;
    // The product is 10,000,000,000, which does not fit in 32 bits, so a limit checked on an int
    // product would not hold here.
    EXPECT_THROW(b.SetSize(100000, 100000), EArgumentException);
    EXPECT_THROW(b.SetSize(-1, 5), EArgumentException);
    EXPECT_THROW(b.SetSize(30000, 30000), EArgumentException); // 900 Mpx, side allowed
    // A refused size leaves the bitmap as it was, here still empty.
    EXPECT_TRUE(b.Empty());
}

TEST(Bitmap32, CloneIsIndependentOfTheSource)
{
    TBitmap32 a = Numbered();
    a.SetDrawMode(TDrawMode::dmBlend);
    auto copy = a.Clone();
    copy->SetPixel(0, 0, clWhite32);
    EXPECT_EQ(Id(a, 0, 0), 1u);
    EXPECT_EQ(copy->DrawMode(), TDrawMode::dmBlend);
    // Writing the source after Image() was read must not reach the copy either.
    QImage shared = a.Image();
    a.SetPixel(1, 0, clWhite32);
    EXPECT_EQ(Id(*copy, 1, 0), 2u);
    EXPECT_EQ(shared.pixel(1, 0) & 0xFFFFFF, 2u);
}

// Shared pixels are read from one place until a write: whichever side writes, in whatever
// way, takes a copy of its own and the other side keeps what it had.
TEST(Bitmap32, ASharedCopyKeepsOnePictureUntilEitherSideWritesToIt)
{
    using TWrite = std::function<void(TBitmap32&)>;
    // Every entry must turn pixel (2, 1) white, since the loop checks that one pixel for all of
    // them. It held 6 before, so a write that leaks to the other side shows up as a changed
    // number.
    const std::vector<std::pair<const char*, TWrite>> writes {
        { "SetPixel", [](TBitmap32& b) { b.SetPixel(2, 1, clWhite32); } },
        { "ScanLine", [](TBitmap32& b) { b.ScanLine(1)[2] = 0xFFFFFFFFu; } },
        { "FillRect", [](TBitmap32& b) { b.FillRect(QRect(2, 1, 1, 1), clWhite32); } },
        { "Clear", [](TBitmap32& b) { b.Clear(clWhite32); } },
        { "MutableImage",
            [](TBitmap32& b) {
                // The painter ends when the lambda returns, so its drawing is finished before the
                // pixels are compared.
                QPainter painter(&b.MutableImage());
                painter.fillRect(QRect(2, 1, 1, 1), Qt::white);
            } },
        { "drawn into",
            [](TBitmap32& b) {
                TBitmap32 dot(1, 1, clWhite32);
                dot.DrawTo(b, 2, 1);
            } },
    };
    for (const auto& [name, write] : writes)
        for (const bool copyWrites : { true, false }) {
            SCOPED_TRACE(
                std::string(name) + (copyWrites ? ", the copy writes" : ", the source writes"));
            TBitmap32 source = Numbered();
            source.SetDrawMode(TDrawMode::dmBlend);
            TBitmap32 copy = source.SharedCopy();
            // Equal addresses prove that no pixels were copied yet. constBits() is used because
            // the non-const bits() of a QImage would detach and so end the sharing.
            EXPECT_EQ(copy.Image().constBits(), source.Image().constBits());
            EXPECT_TRUE(copy.SharesPixels());
            EXPECT_EQ(copy.DrawMode(), TDrawMode::dmBlend);
            TBitmap32& writer = copyWrites ? copy : source;
            const TBitmap32& reader = copyWrites ? source : copy;
            write(writer);
            EXPECT_EQ(Raw(writer.Pixel(2, 1)), 0xFFFFFFFFu);
            EXPECT_EQ(Id(reader, 2, 1), 6u);
            EXPECT_EQ(Id(reader, 0, 0), 1u);
            EXPECT_FALSE(writer.SharesPixels());
            // Once the writer has its own pixels, the reader is the last owner of the old ones, so
            // neither side counts as sharing.
            EXPECT_FALSE(reader.SharesPixels());
        }
}

TEST(Bitmap32, AssignImageConvertsToNonPremultipliedArgb)
{
    QImage premul(2, 1, QImage::Format_ARGB32_Premultiplied);
    premul.setPixel(0, 0, qRgba(100, 50, 25, 128));
    premul.setPixel(1, 0, qRgba(0, 0, 0, 0));
    // Premultiplied colour of half-transparent (200,100,50) is (100,50,25).
    TBitmap32 b;
    b.AssignImage(premul);
    EXPECT_EQ(b.Image().format(), QImage::Format_ARGB32);
    EXPECT_EQ(AlphaComponent(b.Pixel(0, 0)), 128);
    // Undoing the premultiplication gives 100 * 255 / 128 = 199.2 for red and 50 * 255 / 128 =
    // 99.6 for green, hence the tolerance of 1.
    EXPECT_NEAR(RedComponent(b.Pixel(0, 0)), 200, 1);
    EXPECT_NEAR(GreenComponent(b.Pixel(0, 0)), 100, 1);
}

TEST(Bitmap32, ClippedAccessUsesOuterColour)
{
    TBitmap32 b(4, 4, clWhite32);
    // The clip rectangle covers columns and rows 1 to 2. Pixel (0, 0) is inside the bitmap but
    // outside the clip, so PixelS answers the outer colour there and SetPixelS writes nothing.
    b.SetClipRect(QRect(1, 1, 2, 2));
    b.SetOuterColor(clRed32);
    EXPECT_EQ(b.PixelS(0, 0), clRed32);
    EXPECT_EQ(b.PixelS(1, 1), clWhite32);
    EXPECT_EQ(b.PixelS(-5, 99), clRed32);
    b.SetPixelS(0, 0, clBlack32);
    b.SetPixelS(2, 2, clBlack32);
    EXPECT_EQ(b.Pixel(0, 0), clWhite32);
    EXPECT_EQ(b.Pixel(2, 2), clBlack32);
    // The fill asks for the whole bitmap but is cut to the clip: (3, 3) stays white while (1, 2)
    // turns black.
    b.FillRect(QRect(0, 0, 4, 4), clBlack32);
    EXPECT_EQ(b.Pixel(3, 3), clWhite32);
    EXPECT_EQ(b.Pixel(1, 2), clBlack32);
}

TEST(Bitmap32, RotationsTurnTheWayTheirNamesSayOnScreen)
{
    const TBitmap32 b = Numbered(); // 1 2 3 / 4 5 6
    // A pixel (x, y) of the 3 x 2 source moves to (1 - y, x): the 3 at (2, 0) ends at (1, 2).
    // Counter-clockwise it moves to (y, 2 - x), which puts the same 3 at (0, 0).
    const TBitmap32 cw = b.Rotated90Clockwise();
    ASSERT_EQ(cw.Width(), 2);
    ASSERT_EQ(cw.Height(), 3);
    // Clockwise: the left column read bottom-up becomes the top row: 4 1 / 5 2 / 6 3.
    EXPECT_EQ(Id(cw, 0, 0), 4u);
    EXPECT_EQ(Id(cw, 1, 0), 1u);
    EXPECT_EQ(Id(cw, 1, 2), 3u);
    const TBitmap32 ccw = b.Rotated90CounterClockwise(); // 3 6 / 2 5 / 1 4
    EXPECT_EQ(Id(ccw, 0, 0), 3u);
    EXPECT_EQ(Id(ccw, 1, 0), 6u);
    EXPECT_EQ(Id(ccw, 0, 2), 1u);
    const TBitmap32 r180 = b.Rotated180(); // 6 5 4 / 3 2 1
    EXPECT_EQ(Id(r180, 0, 0), 6u);
    EXPECT_EQ(Id(r180, 2, 1), 1u);
}

TEST(Bitmap32, ChangeNotificationIsHeldBackInsideAnUpdate)
{
    TBitmap32 b(2, 2);
    int calls = 0;
    b.OnChange = [&calls] { ++calls; };
    {
        TBitmap32UpdateScope scope(b);
        b.Clear(clWhite32);
        b.FillRect(QRect(0, 0, 1, 1), clBlack32);
        EXPECT_EQ(calls, 0);
    }
    // Leaving the block ends the update, and the two changes made inside arrive as a single call.
    EXPECT_EQ(calls, 1);
    b.EndUpdate(); // never below zero
    EXPECT_EQ(b.UpdateCount(), 0);
}

TEST(Bitmap32, DrawToSameSizeCopiesOrBlendsAndClips)
{
    TBitmap32 dst(4, 4, clWhite32);
    TBitmap32 src(2, 2, Color32(0, 0, 0, 128));
    src.DrawTo(dst, 3, 3); // only one pixel lands
    // Without blending the source replaces the pixel together with its alpha, so the opaque white
    // becomes half-transparent black.
    EXPECT_EQ(Raw(dst.Pixel(3, 3)), 0x80000000u);
    src.SetDrawMode(TDrawMode::dmBlend);
    src.DrawTo(dst, 0, 0);
    // Half black over opaque white: opaque mid grey.
    EXPECT_EQ(AlphaComponent(dst.Pixel(0, 0)), 255);
    // White keeps the share the source leaves over: 255 * (255 - 128) / 255 = 127.
    EXPECT_NEAR(RedComponent(dst.Pixel(0, 0)), 127, 1);
    EXPECT_EQ(dst.Pixel(2, 2), clWhite32);
}

TEST(Bitmap32, TakeImageLeavesTheBitmapEmpty)
{
    TBitmap32 b(2, 2, clWhite32);
    QImage image = b.TakeImage();
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(image.size(), QSize(2, 2));
}

// Large and small alike: unpadded rows, a copy that keeps its pixels when the bitmap is
// written or goes, and pixels that outlive the bitmap in an image taken from it.
TEST(Bitmap32, UninitializedBitmapsOfEverySizeBehaveAsOtherBitmaps)
{
    // The sizes run from 24 bytes of pixels to about 35 million, with a single long row of 20,000
    // bytes besides.
    for (const QSize size : { QSize(3, 2), QSize(2481, 3508), QSize(5000, 1) }) {
        SCOPED_TRACE(size.width());
        TBitmap32 b = TBitmap32::UninitializedLarge(size.width(), size.height());
        ASSERT_EQ(b.Size(), size);
        EXPECT_EQ(b.ClipRect(), b.BoundsRect());
        EXPECT_EQ(b.Image().bytesPerLine(), qsizetype(size.width()) * 4);
        // The fill comes before the first pixel is read, so the test relies on no initial content.
        b.Clear(clWhite32);
        const QImage copy = b.Image();
        b.SetPixel(size.width() - 1, size.height() - 1, clBlack32);
        EXPECT_EQ(copy.pixel(size.width() - 1, size.height() - 1), 0xFFFFFFFFu);
        QImage taken = b.TakeImage();
        // This drops the bitmap the image was taken from. The reads and the write after it fail if
        // the image only borrowed its memory.
        b = TBitmap32();
        EXPECT_EQ(taken.pixel(size.width() - 1, size.height() - 1), 0xFF000000u);
        taken.setPixel(0, 0, 0xFF00FF00u);
        EXPECT_EQ(copy.pixel(0, 0), 0xFFFFFFFFu);
    }
}

TEST(Color32, TheTwoColourTypesConvertExplicitly)
{
    EXPECT_EQ(ColorToColor32(clRed), Color32(255, 0, 0));
    // TColor keeps red in the lowest byte and blue in the third, so 12 34 56 turns into 0x563412,
    // and the alpha is dropped.
    EXPECT_EQ(Color32ToColor(Color32(0x12, 0x34, 0x56, 0x00)), ColorFromRaw(0x563412));
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToColor32(clBtnFace), Color32(0xF0, 0xF0, 0xF0));
    // is_convertible_v looks at implicit conversions only, so explicit ones stay allowed. With the
    // two byte orders differing, a silent conversion would swap red and blue.
    static_assert(!std::is_convertible_v<TColor, TColor32>);
    static_assert(!std::is_convertible_v<TColor32, TColor>);
    static_assert(!std::is_convertible_v<std::uint32_t, TColor32>);
}
