#include "platform/graphics/ScalingPlan.h"

#include "platform/graphics/ResampleCache.h"
#include "platform/graphics/Resampler.h"

#include <gtest/gtest.h>

namespace {

// A picture with a pattern that any change of filter or size shows.
TBitmap32 Pattern(int width, int height, std::uint32_t seed)
{
    TBitmap32 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.ScanLine(y)[x] = (x + y) % 7 == 0
                ? 0u
                : 0xFF000000u | ((std::uint32_t(x * 7 + y * 3) + seed) * 2654435761u & 0xFFFFFFu);
    picture.SetDrawMode(TDrawMode::dmBlend);
    return picture;
}

struct TDrawing
{
    const TBitmap32* Picture;
    QRect Target;
    QRect Source;
};

// The items of a page drawn with a plan made and run first give the page that drawing them one
// by one gives; each planned picture is taken from the plan (none is resampled while drawing).
TEST(ScalingPlan, APagesPicturesScaledSideBySideDrawTheSamePage)
{
    const TBitmap32 a = Pattern(60, 80, 1);
    TBitmap32 b = Pattern(40, 40, 2);
    b.SetResampler(TResamplerKind::rkBSpline);
    const TBitmap32 c = Pattern(50, 30, 3);
    // Another item that shows a's pixels: they are resampled once for both.
    const TBitmap32 sharingA = a.SharedCopy();
    const std::vector<TDrawing> drawings {
        { &a, QRect(10, 10, 150, 200), a.BoundsRect() }, // enlarged
        { &b, QRect(200, 20, 17, 23), b.BoundsRect() }, // reduced, another filter
        { &c, QRect(20, 240, 120, 80), QRect(10, 5, 30, 20) }, // a part of it
        { &c, QRect(180, 240, 50, 30), c.BoundsRect() }, // its own size: nothing to scale
        { &a, QRect(250, 100, 150, 200), a.BoundsRect() }, // the same scaling again
        { &sharingA, QRect(260, 110, 150, 200), a.BoundsRect() }, // and of shared pixels
    };
    TBitmap32 expected(420, 340, clWhite32);
    for (const TDrawing& d : drawings)
        d.Picture->DrawTo(expected, d.Target, d.Source);

    TScalingPlan plan;
    for (const TDrawing& d : drawings)
        plan.Add(*d.Picture, d.Source, d.Target.width(), d.Target.height());
    EXPECT_EQ(plan.Count(), 3);
    EXPECT_EQ(plan.Find(a, a.BoundsRect(), 150, 200), nullptr); // not run yet
    plan.Run();
    for (const TDrawing& d : drawings) {
        const bool scaled = d.Source.size() != d.Target.size();
        EXPECT_EQ(plan.Find(*d.Picture, d.Source, d.Target.width(), d.Target.height()) != nullptr,
            scaled);
    }

    TBitmap32 page(420, 340, clWhite32);
    {
        const TUseScalingPlan use(plan);
        EXPECT_EQ(TScalingPlan::Current(), &plan);
        for (const TDrawing& d : drawings)
            d.Picture->DrawTo(page, d.Target, d.Source);
    }
    EXPECT_EQ(TScalingPlan::Current(), nullptr);
    EXPECT_EQ(page.Image(), expected.Image());
}

// A picture written after it was planned is resampled anew with its new pixels; another size
// or filter is not taken from the plan either.
TEST(ScalingPlan, APictureChangedSincePlanningIsNotTakenFromThePlan)
{
    TBitmap32 item = Pattern(40, 40, 1);
    TScalingPlan plan;
    plan.Add(item, item.BoundsRect(), 90, 90);
    plan.Run();
    ASSERT_NE(plan.Find(item, item.BoundsRect(), 90, 90), nullptr);
    EXPECT_EQ(plan.Find(item, item.BoundsRect(), 91, 90), nullptr);

    // A bitmap that shared the pixels and was written since is not either; the one that kept
    // them still is.
    TBitmap32 sharing = item.SharedCopy();
    ASSERT_NE(plan.Find(sharing, item.BoundsRect(), 90, 90), nullptr);
    sharing.SetPixel(0, 0, clWhite32);
    EXPECT_EQ(plan.Find(sharing, item.BoundsRect(), 90, 90), nullptr);
    EXPECT_NE(plan.Find(item, item.BoundsRect(), 90, 90), nullptr);

    item.ScanLine(20)[20] = 0xFF00FF00u;
    EXPECT_EQ(plan.Find(item, item.BoundsRect(), 90, 90), nullptr);
    TBitmap32 expected(100, 100);
    item.DrawTo(expected, QRect(5, 5, 90, 90));
    TBitmap32 drawn(100, 100);
    {
        const TUseScalingPlan use(plan);
        item.DrawTo(drawn, QRect(5, 5, 90, 90));
    }
    EXPECT_EQ(drawn.Image(), expected.Image());

    item.SetResampler(TResamplerKind::rkBSpline);
    TScalingPlan other;
    other.Add(item, item.BoundsRect(), 90, 90);
    other.Run();
    item.SetResampler(TResamplerKind::rkLanczos);
    EXPECT_EQ(other.Find(item, item.BoundsRect(), 90, 90), nullptr);
}

// With a cache in use, a picture the cache holds is left to it, and a planned picture counts as
// drawn: drawn again on a later page, the cache keeps it and answers from then on.
TEST(ScalingPlan, ThePlanAndTheCacheOfAPrintWorkTogether)
{
    const TBitmap32 item = Pattern(40, 40, 1);
    TBitmap32 expected(100, 100);
    for (int n = 0; n < 3; ++n)
        item.DrawTo(expected, QRect(5, 5, 90, 90));
    TResampleCache cache;
    const TUseResampleCache useCache(cache);
    TBitmap32 page(100, 100);
    for (int n = 0; n < 3; ++n) {
        TScalingPlan plan;
        plan.Add(item, item.BoundsRect(), 90, 90);
        plan.Run();
        const TUseScalingPlan use(plan);
        item.DrawTo(page, QRect(5, 5, 90, 90));
        EXPECT_EQ(plan.Count(), n < 2 ? 1 : 0) << n;
    }
    EXPECT_EQ(cache.Resamples(), 0);
    EXPECT_EQ(cache.Hits(), 1);
    EXPECT_EQ(page.Image(), expected.Image());
}

} // namespace
