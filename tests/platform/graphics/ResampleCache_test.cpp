#include "platform/graphics/ResampleCache.h"

#include "platform/graphics/Resampler.h"

#include <gtest/gtest.h>

namespace {

// A picture with a pattern that any change of filter or size shows.
TBitmap32 Pattern(int size, std::uint32_t seed)
{
    TBitmap32 picture(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture.ScanLine(y)[x]
                = 0xFF000000u | ((std::uint32_t(x * 7 + y * 3) + seed) * 2654435761u & 0xFFFFFFu);
    picture.SetDrawMode(TDrawMode::dmBlend);
    return picture;
}

bool SamePixels(const TBitmap32& a, const TBitmap32& b)
{
    return a.Image() == b.Image();
}

// Drawing the same pixels at the same size again takes the kept picture (kept from the second
// drawing on), with the same result as resampling; other pixels, another part, size or filter
// are resampled.
TEST(ResampleCache, TheSamePictureAtTheSameSizeIsScaledOnceWithTheSameResult)
{
    const TBitmap32 item = Pattern(40, 1);
    TBitmap32 expected(300, 200, clWhite32);
    item.DrawTo(expected, QRect(10, 10, 90, 90));
    item.DrawTo(expected, QRect(150, 60, 90, 90));
    item.DrawTo(expected, QRect(200, 100, 90, 90));

    TResampleCache cache;
    TBitmap32 drawn(300, 200, clWhite32);
    {
        const TUseResampleCache use(cache);
        EXPECT_EQ(TResampleCache::Current(), &cache);
        item.DrawTo(drawn, QRect(10, 10, 90, 90));
        // Another bitmap with the same pixels at another place.
        const std::unique_ptr<TBitmap32> copy = item.Clone();
        copy->DrawTo(drawn, QRect(150, 60, 90, 90));
        item.DrawTo(drawn, QRect(200, 100, 90, 90));
    }
    EXPECT_TRUE(SamePixels(drawn, expected));
    EXPECT_EQ(cache.Resamples(), 2);
    EXPECT_EQ(cache.Hits(), 1);
    EXPECT_EQ(TResampleCache::Current(), nullptr);

    TBitmap32 other = Pattern(40, 1);
    other.ScanLine(20)[20] ^= 0x00FF00u;
    TBitmap32 lanczos = Pattern(40, 1);
    lanczos.SetResampler(TResamplerKind::rkBSpline);
    TBitmap32 target(300, 200);
    {
        const TUseResampleCache use(cache);
        other.DrawTo(target, QRect(0, 0, 90, 90)); // one pixel differs
        item.DrawTo(target, QRect(0, 0, 91, 90)); // another size
        item.DrawTo(target, QRect(0, 0, 90, 90), QRect(0, 0, 20, 40)); // another part
        lanczos.DrawTo(target, QRect(0, 0, 90, 90)); // another filter
        // A scope without a cache of its own takes the one in use.
        const TUseResampleCache inner;
        item.DrawTo(target, QRect(5, 5, 90, 90));
    }
    EXPECT_EQ(cache.Resamples(), 6);
    EXPECT_EQ(cache.Hits(), 2);
}

// The cache keeps at most its bytes, the least recently used picture going first; a picture
// larger than the cache is drawn all the same.
TEST(ResampleCache, TheLeastRecentlyUsedPictureGoesBeyondTheCap)
{
    const qsizetype one = qsizetype(50) * 50 * 4;
    TResampleCache cache(2 * one);
    const TUseResampleCache use(cache);
    const TBitmap32 a = Pattern(20, 1);
    const TBitmap32 b = Pattern(20, 2);
    const TBitmap32 c = Pattern(20, 3);
    TBitmap32 target(100, 100);
    const QRect r(0, 0, 50, 50);
    // Each is kept at its second drawing.
    for (const TBitmap32* picture : { &a, &a, &b, &b })
        picture->DrawTo(target, r);
    EXPECT_EQ(cache.Bytes(), 2 * one);
    a.DrawTo(target, r); // a is now the most recently used
    c.DrawTo(target, r);
    c.DrawTo(target, r); // b goes
    EXPECT_EQ(cache.Bytes(), 2 * one);
    EXPECT_EQ(cache.Resamples(), 6);
    EXPECT_EQ(cache.Hits(), 1);
    a.DrawTo(target, r);
    c.DrawTo(target, r);
    EXPECT_EQ(cache.Resamples(), 6);
    b.DrawTo(target, r);
    EXPECT_EQ(cache.Resamples(), 7);

    TBitmap32 expected(100, 100);
    a.DrawTo(expected, QRect(0, 0, 100, 100));
    TBitmap32 big(100, 100);
    a.DrawTo(big, QRect(0, 0, 100, 100));
    EXPECT_TRUE(SamePixels(big, expected));
    EXPECT_EQ(cache.Bytes(), 2 * one);
}

} // namespace
