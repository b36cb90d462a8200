#include "platform/graphics/Resampler.h"

#include "platform/base/UException.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Resampler, KernelsHaveTheirTextbookValues)
{
    EXPECT_DOUBLE_EQ(LanczosKernel(0), 1.0);
    EXPECT_NEAR(LanczosKernel(1), 0.0, 1e-12);
    EXPECT_NEAR(LanczosKernel(2), 0.0, 1e-12);
    EXPECT_EQ(LanczosKernel(3), 0.0);
    EXPECT_LT(LanczosKernel(1.5), 0.0); // the negative lobe
    EXPECT_NEAR(BSplineKernel(0), 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(BSplineKernel(1), 1.0 / 6.0, 1e-12);
    EXPECT_EQ(BSplineKernel(2), 0.0);
    // The B-spline sums to 1 at every phase.
    for (double phase : { 0.0, 0.25, 0.5 })
        EXPECT_NEAR(BSplineKernel(phase - 1) + BSplineKernel(phase) + BSplineKernel(phase + 1)
                + BSplineKernel(phase + 2) + BSplineKernel(phase - 2),
            1.0, 1e-12);
}

// A row of Lanczos weights, as shrinking by large factors and enlarging take them, holds the
// kernel's own values: zero outside its radius, one at zero, and the rest within 1e-12, over
// rows of thousands of weights.
TEST(Resampler, ARowOfLanczosWeightsHoldsTheKernelsValues)
{
    struct TRow
    {
        double Start;
        double Step;
        int Count;
    };
    const TRow rows[] = {
        { -2.75, 1.0, 6 }, // enlarging, between samples
        { -3.0, 1.0, 7 }, // on the samples: the zeros and the one
        { -2.99, 1.0 / 7, 42 }, // shrinking seven times
        { -2.9999, 1.0 / 1000, 6000 }, // shrinking a thousand times
        { 0.0, 0.5, 4 }, { -5.0, 0.75, 14 }, // starting and ending outside the radius
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Start << " by " << row.Step);
        std::vector<double> values = { 42.0 };
        LanczosKernelRow(row.Start, row.Step, row.Count, values);
        ASSERT_EQ(values.size(), std::size_t(row.Count) + 1);
        EXPECT_EQ(values.front(), 42.0) << "appended, not replaced";
        for (int k = 0; k < row.Count; ++k) {
            const double x = row.Start + k * row.Step;
            const double expected = LanczosKernel(x);
            if (expected == 0.0 && std::abs(x) >= 3)
                EXPECT_EQ(values[std::size_t(k) + 1], 0.0) << x;
            else
                EXPECT_NEAR(values[std::size_t(k) + 1], expected, 1e-12) << x;
        }
    }
}

// Pictures resampled one after another, of other sizes, from other parts and with the other
// filter, each give what they give alone.
TEST(Resampler, EachResamplingGivesItsOwnPictureWhateverCameBefore)
{
    const auto pattern = [](int width, int height, int seed) {
        TBitmap32 picture(width, height, clWhite32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetPixel(x, y,
                    Color32(std::uint8_t((x * 37 + seed) % 256), std::uint8_t((y * 53) % 256),
                        std::uint8_t((x * y + seed) % 256), std::uint8_t(128 + (x + y) % 128)));
        return picture;
    };
    const TBitmap32 a = pattern(61, 47, 1);
    const TBitmap32 b = pattern(83, 29, 7);
    struct TStep
    {
        const TBitmap32* Source;
        QRect Part;
        QSize Size;
        TResamplerKind Kind;
    };
    const TStep steps[] = {
        { &a, a.BoundsRect(), QSize(30, 20), TResamplerKind::rkLanczos },
        { &b, b.BoundsRect(), QSize(30, 20), TResamplerKind::rkLanczos },
        { &a, QRect(5, 3, 40, 30), QSize(30, 20), TResamplerKind::rkLanczos },
        { &a, a.BoundsRect(), QSize(30, 20), TResamplerKind::rkBSpline },
        { &a, a.BoundsRect(), QSize(140, 90), TResamplerKind::rkLanczos },
        { &b, b.BoundsRect(), QSize(20, 30), TResamplerKind::rkLanczos },
        { &b, b.BoundsRect(), QSize(7, 5), TResamplerKind::rkLanczos },
    };
    std::vector<TBitmap32> first;
    for (const TStep& step : steps)
        first.push_back(
            Resample(*step.Source, step.Part, step.Size.width(), step.Size.height(), step.Kind));
    // Again in the opposite order, each against its first result.
    for (std::size_t i = std::size(steps); i-- > 0;) {
        const TStep& step = steps[i];
        const TBitmap32 again
            = Resample(*step.Source, step.Part, step.Size.width(), step.Size.height(), step.Kind);
        ASSERT_EQ(again.Size(), first[i].Size());
        EXPECT_EQ(again.Image(), first[i].Image()) << "step " << i;
    }
}

class ResamplerKinds : public ::testing::TestWithParam<TResamplerKind>
{
};

TEST_P(ResamplerKinds, AFlatPictureStaysFlatAtEverySize)
{
    TBitmap32 src(37, 23, Color32(10, 200, 90));
    for (QSize size : { QSize(10, 7), QSize(100, 60), QSize(37, 1) }) {
        const TBitmap32 out
            = Resample(src, src.BoundsRect(), size.width(), size.height(), GetParam());
        ASSERT_EQ(out.Size(), size);
        for (int y = 0; y < out.Height(); ++y)
            for (int x = 0; x < out.Width(); ++x)
                ASSERT_EQ(out.Pixel(x, y), Color32(10, 200, 90)) << x << "," << y;
    }
}

TEST_P(ResamplerKinds, TransparentPixelsDoNotBleedTheirColourIntoEdges)
{
    // Left half opaque red, right half fully transparent green.
    TBitmap32 src(20, 4, Color32(0, 255, 0, 0));
    src.FillRect(QRect(0, 0, 10, 4), Color32(255, 0, 0));
    const TBitmap32 out = Resample(src, src.BoundsRect(), 7, 2, GetParam());
    for (int x = 0; x < out.Width(); ++x) {
        const TColor32 p = out.Pixel(x, 0);
        if (AlphaComponent(p) > 0) {
            EXPECT_EQ(GreenComponent(p), 0) << x;
            EXPECT_EQ(RedComponent(p), 255) << x;
        }
    }
    EXPECT_EQ(AlphaComponent(out.Pixel(0, 0)), 255);
    EXPECT_EQ(AlphaComponent(out.Pixel(6, 0)), 0);
}

INSTANTIATE_TEST_SUITE_P(All, ResamplerKinds,
    ::testing::Values(
        TResamplerKind::rkNearest, TResamplerKind::rkLanczos, TResamplerKind::rkBSpline));

TEST(Resampler, DownscaleKeepsAStripeWhereItWas)
{
    // A black vertical stripe at x 40..59 of a white 100 x 10 picture, halved.
    TBitmap32 src(100, 10, clWhite32);
    src.FillRect(QRect(40, 0, 20, 10), clBlack32);
    const TBitmap32 out = Resample(src, src.BoundsRect(), 50, 5, TResamplerKind::rkLanczos);
    // Far from the edges the values are exact; next to them Lanczos rings a little.
    for (int x = 23; x <= 26; ++x)
        EXPECT_EQ(out.Pixel(x, 2), clBlack32) << x;
    EXPECT_EQ(out.Pixel(10, 2), clWhite32);
    EXPECT_EQ(out.Pixel(40, 2), clWhite32);
    EXPECT_LT(RedComponent(out.Pixel(20, 2)), 40);
    EXPECT_LT(RedComponent(out.Pixel(29, 2)), 40);
    EXPECT_GT(RedComponent(out.Pixel(19, 2)), 215);
    EXPECT_GT(RedComponent(out.Pixel(30, 2)), 215);
}

namespace {

TBitmap32 Transposed(const TBitmap32& src)
{
    TBitmap32 out(src.Height(), src.Width());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x)
            out.SetPixel(y, x, src.Pixel(x, y));
    return out;
}

} // namespace

// Runs of equal rows (the blank lines around a text) are filtered once; rows that differ from
// their neighbour in one pixel at either end, or only within part of the picture, are not.
// The oracle is the transposed picture, whose rows all differ: filtered alike, within one step.
// A large result is filtered in parts side by side, runs of equal rows crossing their borders.
TEST(Resampler, RunsOfEqualRowsFilterAsTheTransposedPicture)
{
    TBitmap32 src(120, 96, clWhite32);
    src.SetPixel(119, 30, clBlack32);
    src.SetPixel(0, 50, Color32(0, 0, 255));
    for (int y = 51; y < 70; ++y)
        for (int x = 0; x < 120; ++x)
            src.SetPixel(x, y, Color32(std::uint8_t(x * 2), std::uint8_t(255 - x * 2), 100));
    src.FillRect(QRect(0, 70, 120, 10), Color32(255, 0, 0, 128));
    src.SetPixel(60, 88, clBlack32);
    src.SetPixel(2, 20, clBlack32); // outside the part below
    const TBitmap32 transposed = Transposed(src);
    const struct
    {
        QRect part;
        QSize size;
    } cases[] = { { src.BoundsRect(), QSize(30, 24) }, { src.BoundsRect(), QSize(37, 29) },
        { src.BoundsRect(), QSize(180, 144) }, { QRect(4, 8, 100, 80), QSize(25, 20) },
        { src.BoundsRect(), QSize(6000, 96) } };
    for (const TResamplerKind kind : { TResamplerKind::rkLanczos, TResamplerKind::rkBSpline })
        for (const auto& c : cases) {
            const TBitmap32 out = Resample(src, c.part, c.size.width(), c.size.height(), kind);
            const TBitmap32 oracle = Transposed(Resample(transposed,
                QRect(c.part.top(), c.part.left(), c.part.height(), c.part.width()),
                c.size.height(), c.size.width(), kind));
            ASSERT_EQ(out.Size(), c.size);
            ASSERT_EQ(oracle.Size(), c.size);
            for (int y = 0; y < c.size.height(); ++y)
                for (int x = 0; x < c.size.width(); ++x) {
                    const TColor32 a = out.Pixel(x, y);
                    const TColor32 b = oracle.Pixel(x, y);
                    const int channels[][2] = { { AlphaComponent(a), AlphaComponent(b) },
                        { RedComponent(a), RedComponent(b) },
                        { GreenComponent(a), GreenComponent(b) },
                        { BlueComponent(a), BlueComponent(b) } };
                    for (const auto& ch : channels)
                        ASSERT_LE(std::abs(ch[0] - ch[1]), 1)
                            << int(kind) << " " << c.size.width() << " at " << x << "," << y;
                }
        }
}

TEST(Resampler, SourceRectangleSelectsThePart)
{
    TBitmap32 src(10, 10, clWhite32);
    src.FillRect(QRect(5, 0, 5, 10), clBlack32);
    const TBitmap32 out = Resample(src, QRect(5, 0, 5, 10), 3, 3, TResamplerKind::rkBSpline);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(out.Pixel(x, 1), clBlack32);
}

TEST(Resampler, BlendOverFollowsTheAlphaOfBoth)
{
    EXPECT_EQ(BlendPixelOver(0xFF0000FFu, 0xFFFF0000u), 0xFFFF0000u);
    EXPECT_EQ(BlendPixelOver(0xFF0000FFu, 0x00FF0000u), 0xFF0000FFu);
    // Half red over transparent: still half red, not darkened.
    EXPECT_EQ(BlendPixelOver(0x00000000u, 0x80FF0000u), 0x80FF0000u);
    const std::uint32_t mix = BlendPixelOver(0xFFFFFFFFu, 0x80000000u);
    EXPECT_EQ(mix >> 24, 255u);
    EXPECT_NEAR(double((mix >> 16) & 0xFF), 127.0, 1.0);
}

// Onto an opaque pixel every channel is the mean of both weighted by the source's alpha,
// rounded to the nearest level, for every alpha and level.
TEST(Resampler, BlendOverAnOpaquePixelIsTheRoundedWeightedMean)
{
    int wrong = 0;
    for (std::uint32_t sa = 0; sa < 256; ++sa)
        for (std::uint32_t s = 0; s < 256; s += 3)
            for (std::uint32_t d = 0; d < 256; d += 5) {
                const std::uint32_t src = (sa << 24) | (s << 16) | (d << 8) | 255u;
                const std::uint32_t dst = 0xFF000000u | (d << 16) | (s << 8) | 0u;
                const std::uint32_t out = BlendPixelOver(dst, src);
                const auto mean = [sa](std::uint32_t a, std::uint32_t b) {
                    return std::uint32_t(std::lround((a * sa + b * (255.0 - sa)) / 255.0));
                };
                const std::uint32_t expected
                    = 0xFF000000u | (mean(s, d) << 16) | (mean(d, s) << 8) | mean(255, 0);
                wrong += out != expected ? 1 : 0;
            }
    EXPECT_EQ(wrong, 0);
}

TEST(Resampler, StretchedDrawUsesTheBitmapsResampler)
{
    TBitmap32 src(2, 2, clBlack32);
    src.SetResampler(TResamplerKind::rkNearest);
    TBitmap32 dst(10, 10, clWhite32);
    src.DrawTo(dst, QRect(2, 2, 6, 6));
    EXPECT_EQ(dst.Pixel(1, 1), clWhite32);
    EXPECT_EQ(dst.Pixel(2, 2), clBlack32);
    EXPECT_EQ(dst.Pixel(7, 7), clBlack32);
    EXPECT_EQ(dst.Pixel(8, 8), clWhite32);
}

TEST(BoxReduce, EachPixelIsTheRoundedAverageOfItsBlockWeightedByAlpha)
{
    // Two blocks of 4 x 4 side by side, and a fifth column and row that the reduction leaves
    // out. Left block: 8 opaque red and 8 opaque blue pixels. Right block: one opaque white
    // pixel, one half-transparent black pixel, the rest fully transparent (whatever colour
    // they carry).
    TBitmap32 src(9, 5, Color32(0, 255, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetPixel(x, y, x < 2 ? Color32(255, 0, 0) : Color32(0, 0, 255));
    src.SetPixel(4, 0, Color32(255, 255, 255));
    src.SetPixel(5, 1, Color32(0, 0, 0, 128));
    for (int x = 0; x < 9; ++x)
        src.SetPixel(x, 4, Color32(9, 9, 9));
    src.SetDrawMode(TDrawMode::dmBlend);

    TBitmap32 out;
    BoxReduce(src, 4, out);
    ASSERT_EQ(out.Size(), QSize(2, 1));
    // (8 * 255 + 2) / 16 rounds to 128 for red and blue.
    EXPECT_EQ(out.Pixel(0, 0), Color32(128, 0, 128));
    // Alpha (255 + 128) / 16 = 23.9 -> 24; each colour 255 * 255 / 383 = 169.8 -> 170.
    EXPECT_EQ(out.Pixel(1, 0), Color32(170, 170, 170, 24));
    EXPECT_EQ(out.DrawMode(), TDrawMode::dmBlend);

    // Reduced again into the same result: its memory is reused, every pixel written anew.
    const std::uint32_t* memory = out.Bits();
    BoxReduce(TBitmap32(8, 4, Color32(50, 60, 70, 0)), 4, out);
    EXPECT_EQ(out.Bits(), memory);
    EXPECT_EQ(out.Pixel(0, 0), TColor32 { 0 });
    EXPECT_EQ(out.Pixel(1, 0), TColor32 { 0 });

    // Factor one, a picture smaller than one block, and the factors refused.
    TBitmap32 same;
    BoxReduce(src, 1, same);
    EXPECT_EQ(same.Pixel(5, 1), src.Pixel(5, 1));
    EXPECT_EQ(same.Pixel(2, 2), src.Pixel(2, 2));
    BoxReduce(TBitmap32(3, 8), 4, same);
    EXPECT_TRUE(same.Empty());
    EXPECT_THROW(BoxReduce(src, 0, same), EArgumentException);
    EXPECT_THROW(BoxReduce(src, 17, same), EArgumentException);
}
