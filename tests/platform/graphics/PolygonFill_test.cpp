#include "platform/graphics/PolygonFill.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using TPolygons = std::vector<std::vector<QPointF>>;

std::vector<QPointF> Star(QPointF centre, double radius)
{
    // Five points joined every second one: the middle is covered twice.
    std::vector<QPointF> points;
    for (int i = 0; i < 5; ++i) {
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        points.emplace_back(
            centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    }
    return points;
}

std::vector<QPointF> Box(double left, double top, double right, double bottom, bool reversed)
{
    std::vector<QPointF> points { { left, top }, { right, top }, { right, bottom },
        { left, bottom } };
    if (reversed)
        std::reverse(points.begin(), points.end());
    return points;
}

// The premultiplied channels of a pixel, for comparing composed colours.
int Premultiplied(std::uint32_t pixel, int shift)
{
    const int alpha = int(pixel >> 24);
    return shift == 24 ? alpha : int(((pixel >> shift) & 0xFF) * alpha + 127) / 255;
}

struct TFillCase
{
    std::string Name;
    TPolygons Polygons;
    bool Winding;
};

const std::vector<TFillCase>& FillCases()
{
    static const std::vector<TFillCase> cases {
        { "box at whole pixels", { Box(10, 10, 40, 30, false) }, true },
        { "box at fractions", { Box(10.3, 9.6, 40.75, 30.2, false) }, true },
        { "thin sliver", { Box(5.2, 3, 5.7, 60, false) }, true },
        { "triangle with shallow edges", { { { 2, 40 }, { 78, 33.5 }, { 40, 44 } } }, true },
        { "star, winding", { Star({ 40, 32 }, 28) }, true },
        { "star, even-odd", { Star({ 40, 32 }, 28) }, false },
        { "hole under even-odd", { Box(8, 8, 70, 56, false), Box(20, 20, 50, 40, false) }, false },
        { "hole by reversed contour", { Box(8, 8, 70, 56, false), Box(20, 20, 50, 40, true) },
            true },
        { "overlap counts once", { Box(8, 8, 50, 40, false), Box(30, 20, 70, 56, false) }, true },
        { "beyond every side", { { { -30, -20 }, { 120, 10 }, { 60, 100 }, { -10, 70 } } }, true },
        { "left of the picture", { { { -50, 5 }, { -5, 5 }, { 20, 50 }, { -50, 50 } } }, true },
    };
    return cases;
}

TBitmap32 Reference(const TBitmap32& start, const TFillCase& c, TColor32 color)
{
    TBitmap32 result;
    result.Assign(start);
    QPainterPath path;
    path.setFillRule(c.Winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& list : c.Polygons) {
        path.moveTo(list.front());
        for (std::size_t i = 1; i < list.size(); ++i)
            path.lineTo(list[i]);
        path.closeSubpath();
    }
    QPainter painter(&result.MutableImage());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(color));
    painter.drawPath(path);
    return result;
}

} // namespace

// Each shape, colour and background as QPainter's antialiased fill gives it: the same pixels
// inside and outside, edges within a few levels of coverage.
TEST(PolygonFill, MatchesQPaintersAntialiasedFill)
{
    const TColor32 colors[] = { Color32FromRaw(0xFF2060A0u), Color32FromRaw(0x80C03010u) };
    const TColor32 backgrounds[] = { clTransparentWhite32, clWhite32, Color32FromRaw(0x6000FF00u) };
    for (const TFillCase& c : FillCases())
        for (const TColor32 color : colors)
            for (const TColor32 background : backgrounds) {
                const TBitmap32 start(80, 64, background);
                TBitmap32 ours;
                ours.Assign(start);
                ASSERT_TRUE(FillPolygonsSolid(ours, c.Polygons, c.Winding, color)) << c.Name;
                const TBitmap32 theirs = Reference(start, c, color);
                int worst = 0;
                QPoint where;
                for (int y = 0; y < start.Height(); ++y)
                    for (int x = 0; x < start.Width(); ++x)
                        for (const int shift : { 0, 8, 16, 24 }) {
                            const int d = std::abs(Premultiplied(Raw(ours.Pixel(x, y)), shift)
                                - Premultiplied(Raw(theirs.Pixel(x, y)), shift));
                            if (d > worst) {
                                worst = d;
                                where = QPoint(x, y);
                            }
                        }
                EXPECT_LE(worst, 3)
                    << c.Name << ", colour " << std::hex << Raw(color) << " over "
                    << Raw(background) << std::dec << ": pixel " << where.x() << "," << where.y();
            }
}

TEST(PolygonFill, InsideTakesTheColourExactlyAndNothingOutsideChanges)
{
    TBitmap32 b(50, 40, clWhite32);
    ASSERT_TRUE(FillPolygonsSolid(
        b, TPolygons { Box(10.5, 10.5, 30.5, 20.5, false) }, true, Color32FromRaw(0xFF123456u)));
    EXPECT_EQ(Raw(b.Pixel(11, 11)), 0xFF123456u);
    EXPECT_EQ(Raw(b.Pixel(29, 19)), 0xFF123456u);
    EXPECT_EQ(Raw(b.Pixel(9, 15)), Raw(clWhite32));
    EXPECT_EQ(Raw(b.Pixel(31, 15)), Raw(clWhite32));
    // Half a pixel covered on each side: half the colour over white.
    const std::uint32_t edge = Raw(b.Pixel(10, 15));
    EXPECT_NEAR(int((edge >> 16) & 0xFF), (0x12 + 0xFF) / 2, 2);
    // Over a transparent pixel the colour keeps its channels and takes the coverage as alpha.
    TBitmap32 clear(50, 40, clTransparentWhite32);
    ASSERT_TRUE(FillPolygonsSolid(clear, TPolygons { Box(10.5, 10.5, 30.5, 20.5, false) }, true,
        Color32FromRaw(0xFF123456u)));
    EXPECT_EQ(Raw(clear.Pixel(10, 15)) & 0x00FFFFFFu, 0x123456u);
    EXPECT_NEAR(int(Raw(clear.Pixel(10, 15)) >> 24), 128, 1);
}

TEST(PolygonFill, KeepsToTheClipAndTheBitmapsClipRectangle)
{
    const TPolygons all { Box(-5, -5, 60, 60, false) };
    const struct
    {
        const char* Name;
        QRect BitmapClip;
        QRect Clip;
        QRect Expected;
    } cases[] = {
        { "bitmap clip", QRect(5, 6, 10, 12), QRect(0, 0, 40, 30), QRect(5, 6, 10, 12) },
        { "given clip", QRect(0, 0, 40, 30), QRect(20, 2, 8, 9), QRect(20, 2, 8, 9) },
        { "both", QRect(5, 6, 10, 12), QRect(10, 2, 20, 9), QRect(10, 6, 5, 5) },
    };
    for (const auto& c : cases) {
        TBitmap32 b(40, 30, clWhite32);
        b.SetClipRect(c.BitmapClip);
        ASSERT_TRUE(FillPolygonsSolid(b, all, true, clBlack32, c.Clip)) << c.Name;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                ASSERT_EQ(
                    Raw(b.Pixel(x, y)), Raw(c.Expected.contains(x, y) ? clBlack32 : clWhite32))
                    << c.Name << " at " << x << "," << y;
    }
}

TEST(PolygonFill, LeavesWhatItDoesNotTakeToQPainter)
{
    // An area over the limit, or a picture in another format: nothing drawn, false.
    TBitmap32 large(2048, 2048, clWhite32);
    EXPECT_FALSE(
        FillPolygonsSolid(large, TPolygons { Box(0, 0, 2048, 2048, false) }, true, clBlack32));
    EXPECT_EQ(Raw(large.Pixel(1000, 1000)), Raw(clWhite32));
    // Nothing to fill is done at once: no points, no area, points not finite.
    TBitmap32 b(20, 20, clWhite32);
    const double nan = std::nan("");
    for (const TPolygons& nothing : { TPolygons {}, TPolygons { Box(5, 5, 5, 15, false) },
             TPolygons { { { 1, 1 }, { nan, 4 }, { 8, 9 } } },
             TPolygons { Box(30, 30, 40, 40, false) } }) {
        EXPECT_TRUE(FillPolygonsSolid(b, nothing, true, clBlack32));
        EXPECT_EQ(b.Image(), TBitmap32(20, 20, clWhite32).Image());
    }
}

TEST(PolygonFill, PathsKeepTheirCurvesAndFillRule)
{
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(QRectF(4, 4, 56, 56));
    ring.addEllipse(QRectF(20, 20, 24, 24));
    TBitmap32 b(64, 64, clWhite32);
    ASSERT_TRUE(FillPathSolid(b, ring, clBlack32, b.BoundsRect()));
    EXPECT_EQ(Raw(b.Pixel(32, 32)), Raw(clWhite32)); // the hole
    EXPECT_EQ(Raw(b.Pixel(32, 10)), Raw(clBlack32)); // the ring
    EXPECT_EQ(Raw(b.Pixel(6, 6)), Raw(clWhite32)); // outside the curve, inside its box
}

// Points from a file or a zoom may be anything: a rise too small to divide by, runs or places
// far beyond the picture, points that are no numbers. Whatever is drawn stays inside the clip.
TEST(PolygonFill, HostileCoordinatesStayInsideTheClip)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const struct
    {
        const char* Name;
        TPolygons Polygons;
    } cases[] = {
        { "denormal rise", { { { 2, 0 }, { 40, tiny }, { 40, 20 }, { 2, 20 } } } },
        { "rise of 1e-305", { { { 2, 0 }, { 40, 1e-305 }, { 40, 20 }, { 2, 20 } } } },
        { "rise of 1e-305 from below", { { { 2, 1e-305 }, { 40, 0 }, { 40, 20 }, { 2, 20 } } } },
        { "run of 2e308", { { { -1e308, 5 }, { 1e308, 6 }, { 20, 25 } } } },
        { "far left and right",
            { { { -1e308, 0 }, { 1e308, 0 }, { 1e308, 20 }, { -1e308, 20 } } } },
        { "far above and below",
            { { { 5, -1e308 }, { 20, -1e308 }, { 20, 1e308 }, { 5, 1e308 } } } },
        { "3e9 to the right", { { { 3e9, 5 }, { 10, 10 }, { 10, 20 } } } },
        { "all at 3e9", { Box(3e9, 3e9, 3e9 + 10, 3e9 + 10, false) } },
        { "all at -3e9", { Box(-3e9 - 10, -3e9 - 10, -3e9, -3e9, false) } },
        { "-3e9 to 3e9", { Box(-3e9, 4, 3e9, 12, false) } },
        { "a point that is no number", { { { 1, 1 }, { nan, 4 }, { 30, 25 } } } },
        { "an infinite point", { { { 1, 1 }, { inf, 4 }, { 30, 25 } } } },
        { "an infinite rise", { { { 1, -inf }, { 20, 4 }, { 30, 25 } } } },
    };
    const QRect clip(0, 0, 40, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap32 b(64, 48, clWhite32);
        (void)FillPolygonsSolid(b, c.Polygons, true, clBlack32, clip);
        int outside = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if (!clip.contains(x, y) && Raw(b.Pixel(x, y)) != Raw(clWhite32))
                    ++outside;
        EXPECT_EQ(outside, 0);
    }
    // An edge that rises by almost nothing is a horizontal one.
    TBitmap32 sliver(64, 48, clWhite32);
    TBitmap32 box(64, 48, clWhite32);
    ASSERT_TRUE(FillPolygonsSolid(
        sliver, TPolygons { { { 2, 0 }, { 40, tiny }, { 40, 20 }, { 2, 20 } } }, true, clBlack32));
    ASSERT_TRUE(FillPolygonsSolid(box, TPolygons { Box(2, 0, 40, 20, false) }, true, clBlack32));
    EXPECT_EQ(sliver.Image(), box.Image());
}
