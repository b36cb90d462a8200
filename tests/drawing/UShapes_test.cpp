/*
 * Exercises free functions that turn points, rectangles, angles and colours into point lists,
 * gradient colours and filled bitmaps. Coordinates are screen coordinates: y grows downward, while
 * the angles of the geometry and ellipse helpers grow counter-clockwise from the right, so a
 * quarter turn points up. The first tests pin the point and angle helpers, the later ones the
 * curves, and the last ones the pixels that come out of the fills, masks, shadows and stippled
 * lines. Tests build their own input and bitmaps and share nothing but two constants, so their
 * order does not matter.
 */
#include "source/drawing/UShapes.h"

#include "tests/drawing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
// NaN fails ordered comparisons, so a range check written as "reject when too small or too large"
// lets it through. The bad-input cases depend on this value to tell the two kinds of check apart.
const double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(ShapePoints, StripDuplicatesAndReverseAndMakeFromCoordinates)
{
    // Duplicates are neighbours that are equal. The last (0, 0) repeats the first point but has
    // (1, 1) before it, so it stays, and a closed list remains closed.
    const std::vector<QPointF> pts { { 0, 0 }, { 0, 0 }, { 1, 1 }, { 1, 1 }, { 0, 0 } };
    ExpectPoints(StripDuplicatePoints(pts), { { 0, 0 }, { 1, 1 }, { 0, 0 } });
    ExpectPoints(
        ReversePoints(std::vector<QPointF> { { 1, 2 }, { 3, 4 } }), { { 3, 4 }, { 1, 2 } });
    // Five numbers make two points; the 5 has no partner and is dropped.
    const double coords[] = { 1, 2, 3, 4, 5 };
    ExpectPoints(MakeArrayOfFloatPoints(coords), { { 1, 2 }, { 3, 4 } });
    // QRectF takes x, y, width and height, so the right side is 1 + 3 = 4 and the bottom 2 + 4 =
    // 6. The corners run clockwise on the screen from the top left.
    ExpectPoints(MakeArrayOfFloatPointsFromRect(QRectF(1, 2, 3, 4)),
        { { 1, 2 }, { 4, 2 }, { 4, 6 }, { 1, 6 } });
}

TEST(ShapePoints, BoundsAreEmptyWithoutPointsAndRoundOutward)
{
    EXPECT_EQ(GetPointsBoundsFloatRect({}), QRectF());
    // The second point has the larger x but the smaller y, so neither point is a corner of the
    // box; minimum and maximum have to be taken per axis.
    const std::vector<QPointF> pts { { 1.5, 2.2 }, { 4.1, -1 } };
    EXPECT_EQ(GetPointsBoundsFloatRect(pts), QRectF(QPointF(1.5, -1), QPointF(4.1, 2.2)));
    // QRect built from two points includes its bottom right pixel. Right 4.1 rounds up to 5, whose
    // last pixel is 4, and bottom 2.2 rounds up to 3, whose last pixel is 2.
    EXPECT_EQ(GetPointsBoundsRect(pts), QRect(QPoint(1, -1), QPoint(4, 2)));
    // The tolerance lies between the two shifts: 0.0005 still counts as equal, 0.002 does not.
    EXPECT_TRUE(FloatRectsNearlyEqual(QRectF(0, 0, 1, 1), QRectF(0.0005, 0, 1, 1)));
    EXPECT_FALSE(FloatRectsNearlyEqual(QRectF(0, 0, 1, 1), QRectF(0.002, 0, 1, 1)));
}

TEST(ShapeGeometry, NormalsAnglesAndRotationsFollowTheScreenConventions)
{
    // The normal of a direction (dx, dy) is (dy, -dx) at unit length: (1, 0) gives (0, -1), which
    // is up on the screen and to the left of the direction of travel. The thick line edges build
    // on this side.
    ExpectPoints({ GetUnitNormal({ 0, 0 }, { 10, 0 }) }, { { 0, -1 } });
    // Two equal points have no direction; the result is a zero vector instead of a division by a
    // zero length.
    ExpectPoints({ GetUnitNormal({ 3, 3 }, { 3, 3 }) }, { { 0, 0 } });
    // The expected value is Pi / 2 rounded to seven places, hence the wider tolerance here than in
    // the exact cases below.
    EXPECT_NEAR(GetAngleOfPt2FromPt1({ 0, 0 }, { 0, -5 }), 1.5707964, 1e-6); // straight up
    EXPECT_NEAR(GetAngleOfPt2FromPt1({ 0, 0 }, { 0, 0 }), 1.5707964, 1e-6); // level counts as up
    EXPECT_NEAR(GetAngleOfPt2FromPt1({ 0, 0 }, { 0, 5 }), 4.712389, 1e-6); // down
    EXPECT_NEAR(GetAngleOfPt2FromPt1({ 0, 0 }, { -5, 0 }), Pi, 1e-12);
    // Right and down is 45 degrees below the axis, and negative angles are wrapped into the full
    // turn: 360 - 45 = 315 degrees, or 7 * Pi / 4.
    EXPECT_NEAR(GetAngleOfPt2FromPt1({ 0, 0 }, { 5, 5 }), 7 * Pi / 4, 1e-12);
    // The sine is subtracted because y grows downward: x = 10 + 5 * cos 90 = 10, y = 10 - 5 * sin
    // 90 = 5.
    ExpectPoints({ GetPointAtAngleFromPoint({ 10, 10 }, 5, Pi / 2) }, { { 10, 5 } });
    // A positive angle turns counter-clockwise on the screen: right becomes up.
    ExpectPoints({ RotatePoint({ 10, 0 }, { 0, 0 }, Pi / 2) }, { { 0, -10 } });
    ExpectPoints(RotatePoints(std::vector<QPointF> { { 1, 1 } }, { 0, 0 }, 0), { { 1, 1 } });
    ExpectPoints({ ClosestPointOnLine({ 5, 5 }, { 0, 0 }, { 10, 0 }) }, { { 5, 0 } });
    ExpectPoints(
        { ClosestPointOnLine({ -5, 5 }, { 0, 0 }, { 10, 0 }) }, { { -5, 0 } }); // not clamped
    // A line given by two equal points has no direction to project on, so that point itself is the
    // answer.
    ExpectPoints({ ClosestPointOnLine({ 5, 5 }, { 2, 2 }, { 2, 2 }) }, { { 2, 2 } });
}

TEST(ShapeGeometry, PointInPolygonIsEvenOdd)
{
    const std::vector<QPointF> square { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    EXPECT_TRUE(PtInPolygon({ 5, 5 }, square));
    EXPECT_FALSE(PtInPolygon({ 15, 5 }, square));
    // A ring drawn as one list: the hole is outside.
    const std::vector<QPointF> ring { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 },
        { 3, 3 }, { 3, 7 }, { 7, 7 }, { 7, 3 }, { 3, 3 } };
    // A ray to the right from (5, 5) crosses the hole at x = 7 and the outer side at x = 10: two
    // crossings, so outside. From (1, 5) it crosses x = 3, 7 and 10: three, so inside. The seam
    // between (0, 0) and (3, 3) is walked twice and cancels out.
    EXPECT_FALSE(PtInPolygon({ 5, 5 }, ring));
    EXPECT_TRUE(PtInPolygon({ 1, 5 }, ring));
    EXPECT_FALSE(PtInPolygon({ 1, 1 }, std::vector<QPointF>()));
}

TEST(ShapeGeometry, OrientationAndConvexHull)
{
    const std::vector<QPointF> clockwise { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    EXPECT_TRUE(IsClockwise(clockwise));
    EXPECT_FALSE(IsClockwise(ReversePoints(clockwise)));
    // Two points, or a way out and back, enclose no area and therefore have no orientation; both
    // answer false.
    EXPECT_FALSE(IsClockwise(std::vector<QPointF> { { 0, 0 }, { 1, 1 } }));
    EXPECT_FALSE(IsClockwise(std::vector<QPointF> { { 0, 0 }, { 1, 1 }, { 0, 0 } }));

    const std::vector<QPointF> withInner { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 5, 5 } };
    const auto hull = GetConvexHull(withInner);
    // The inner point (5, 5) is gone. The expected list also fixes the starting corner, bottom
    // left, and the clockwise direction.
    ExpectPoints(hull, { { 0, 10 }, { 0, 0 }, { 10, 0 }, { 10, 10 } });
    EXPECT_TRUE(IsClockwise(hull));
    const std::vector<QPointF> three { { 5, 5 }, { 0, 0 }, { 9, 1 } };
    // Three points come back untouched and in their given order.
    ExpectPoints(GetConvexHull(three), three);
    // Collinear points are dropped.
    const std::vector<QPointF> collinear { { 0, 10 }, { 5, 10 }, { 10, 10 }, { 5, 0 } };
    ExpectPoints(GetConvexHull(collinear), { { 0, 10 }, { 5, 0 }, { 10, 10 } });
}

TEST(ShapeCurves, EllipsesStartAtTheRightMiddleAndRunCounterClockwise)
{
    // A rectangle narrower than a pixel collapses to its top left corner instead of a ring of
    // nearly equal points.
    ExpectPoints(GetEllipsePoints(QRectF(3, 4, 0.4, 0.4)), { { 3, 4 } });
    const QRectF r(0, 0, 100, 60);
    const auto e = GetEllipsePoints(r);
    // ASSERT stops the test here, because front(), back() and e[1] below need a filled list.
    ASSERT_GT(e.size(), 16u);
    ExpectPoints({ e.front(), e.back() }, { { 100, 30 }, { 100, 30 } });
    // Counter-clockwise on the screen: the points go up first.
    EXPECT_LT(e[1].y(), 30);
    // Dividing the offsets from the centre (50, 30) by the half axes 50 and 30 maps the ellipse to
    // a unit circle, so the distance must be 1 for each point.
    for (const QPointF& p : e)
        EXPECT_NEAR(std::hypot((p.x() - 50) / 50, (p.y() - 30) / 30), 1.0, 0.01);
    ExpectPoints({ GetPointOnEllipse(r, Pi / 2) }, { { 50, 0 } });
}

TEST(ShapeCurves, RegularPolygonsStarsAndQuadraticCurves)
{
    // The corners lie on the ellipse of the rectangle at 0, 90, 180 and 270 degrees, so four sides
    // give a diamond and not the rectangle itself.
    ExpectPoints(GetRegularPolygonPoints(QRectF(0, 0, 100, 100), 4),
        { { 100, 50 }, { 50, 0 }, { 0, 50 }, { 50, 100 } });
    EXPECT_TRUE(GetRegularPolygonPoints(QRectF(0, 0, 100, 100), 0).empty());

    EXPECT_TRUE(GetStarPoints({ 0, 0 }, 4, 5, 10).empty());
    // A star has an outer and an inner vertex per tip, so 180 vertices mean that 100 tips were cut
    // to 90. Four tips are too few and give nothing.
    EXPECT_EQ(GetStarPoints({ 0, 0 }, 100, 5, 10).size(), 180u);
    const auto star = GetStarPoints({ 50, 50 }, 5, 20, 40);
    ASSERT_EQ(star.size(), 10u);
    // Outer and inner vertices alternate 36 degrees apart. Index 5 is at 180 degrees and odd, so
    // it is an inner one: 50 - 20 = 30.
    ExpectPoints({ star[0], star[1], star[5] },
        { { 90, 50 }, { 50 + 20 * std::cos(Pi / 5), 50 - 20 * std::sin(Pi / 5) }, { 30, 50 } });

    EXPECT_TRUE(GetQuadBezierPoints(std::vector<QPointF> { { 0, 0 }, { 1, 1 } }).empty());
    const auto straight
        = GetQuadBezierPoints(std::vector<QPointF> { { 0, 0 }, { 5, 0 }, { 10, 0 } });
    // With the control point on the straight line there is nothing to bend, so the curve reduces
    // to its two ends.
    ExpectPoints(straight, { { 0, 0 }, { 10, 0 } });
    const auto bent = GetQuadBezierPoints(
        std::vector<QPointF> { { 0, 0 }, { 50, 100 }, { 100, 0 }, { 150, 100 } });
    ExpectPoints({ bent.front(), bent.back() }, { { 0, 0 }, { 150, 100 } });
    // The joint is not part of the input; it is ((50 + 100) / 2, (100 + 0) / 2) = (75, 50) and
    // must appear in the list however finely the pieces are divided.
    bool throughMiddle = false; // the first piece ends at the middle of C1 and C2
    for (const QPointF& p : bent)
        throughMiddle = throughMiddle || (p == QPointF(75, 50));
    EXPECT_TRUE(throughMiddle);
}

TEST(ShapeCurves, RoundedRectanglesClampTheirRounding)
{
    // 100 x 20 at 50 %: 25 horizontally, and vertically 45 % of the height, 9.
    const auto r50 = GetRoundedRectPoints(QRectF(0, 0, 100, 20), 50);
    // The list starts on the left side below the top left arc, at 20 - 9 = 11, and ends on that
    // side at 9. The first point is not repeated.
    ExpectPoints({ r50.front(), r50.back() }, { { 0, 11 }, { 0, 9 } });
    bool bottomArcEnds = false;
    for (const QPointF& p : r50)
        bottomArcEnds
            = bottomArcEnds || (std::abs(p.x() - 25) < 1e-9 && std::abs(p.y() - 20) < 1e-9);
    EXPECT_TRUE(bottomArcEnds);
    // 0 % behaves as 5 %, 100 % as 90 %.
    ExpectPoints(GetRoundedRectPoints(QRectF(0, 0, 200, 200), 0),
        GetRoundedRectPoints(QRectF(0, 0, 200, 200), 5), 0);
    // On this square 90 % of the half side is 90, which equals 45 % of the full side, so a
    // straight piece of 200 - 2 * 90 = 20 remains on the sides.
    ExpectPoints(GetRoundedRectPoints(QRectF(0, 0, 200, 200), 100),
        GetRoundedRectPoints(QRectF(0, 0, 200, 200), 90), 0);
    EXPECT_EQ(GetRoundedRectPoints(QRectF(0, 0, 200, 200), 5).front(), QPointF(0, 195));
}

TEST(ShapeCurves, ArcsInDegreesFollowTheRayAndBalloonsEndAtTheirTail)
{
    const QRectF r(0, 0, 200, 100);
    // 45 degrees on a wide ellipse: the ray meets the ellipse where x - cx = -(y - cy).
    const auto arc = GetArcPointsDegrees(r, 0, 45);
    const QPointF end = arc.back();
    // The end lies at about (144.7, 5.3). Using 45 degrees directly as the ellipse parameter would
    // give (170.7, 14.6), which is off the ray on an ellipse twice as wide as high.
    EXPECT_NEAR(end.x() - 100, 50 - end.y(), 1e-6);
    EXPECT_NEAR(CorrectEllipseAngle(r, Pi), Pi, 1e-12);
    // The correction scales the tangent by width / height = 2, and the negative angle is wrapped
    // into the full turn, giving about 6.085.
    EXPECT_NEAR(CorrectEllipseAngle(r, -0.1), 2 * Pi - std::atan(2 * std::tan(0.1)), 1e-12);
    EXPECT_EQ(CorrectEllipseAngle(QRectF(0, 0, 0, 10), 1), 0);

    const auto balloon = GetBalloonPoints(r, TBalloonPos::bpBottomRight);
    EXPECT_EQ(balloon.back(), QPointF(200, 100));
    // The outline begins on the ellipse at 330 degrees, near the tail, and the tail corner comes
    // last, so closing the polygon draws the second side of the tail.
    ExpectPoints({ balloon.front() }, { GetPointOnEllipse(r, 330 * Pi / 180) });
    ExpectPoints(GetBalloonPoints(r, TBalloonPos::bpNone), GetEllipsePoints(r), 0);
}

TEST(ShapeCurves, BadNumbersGiveEmptyResults)
{
    EXPECT_TRUE(GetEllipsePoints(QRectF(0, 0, NaN, 10)).empty());
    EXPECT_TRUE(GetEllipsePoints(QRectF(0, 0, 1e9, 10)).empty());
    EXPECT_TRUE(GetRoundedRectPoints(QRectF(NaN, 0, 10, 10), 10).empty());
    EXPECT_TRUE(GetStarPoints({ NaN, 0 }, 5, 1, 2).empty());
    // The ends are finite and just the control point is bad; it must be checked as well, since it
    // enters the computed points.
    EXPECT_TRUE(
        GetQuadBezierPoints(std::vector<QPointF> { { 0, 0 }, { NaN, 0 }, { 1, 1 } }).empty());
    EXPECT_EQ(
        CorrectEllipseAngle(QRectF(0, 0, 10, 10), std::numeric_limits<double>::infinity()), 0);
}

TEST(ShapeColors, GradientsTruncateEachChannel)
{
    // Half of 255 is 127.5, which is cut to 127 = 0x7F; rounding would give 0x80. Both colours are
    // opaque, so the alpha stays at 0xFF.
    EXPECT_EQ(GetGradientColor(clBlack32, clWhite32, 0.5), Color32FromRaw(0xFF7F7F7Fu));
    EXPECT_EQ(GetGradientColor(clBlack32, clWhite32, 1.5), clWhite32);
    EXPECT_EQ(GetGradientColor(clBlack32, clWhite32, -1), clBlack32);
    EXPECT_EQ(GetGradientColor(clBlack32, clWhite32, NaN), clBlack32);
    const TColor32 three[] = { clBlack32, clWhite32, clRed32 };
    EXPECT_EQ(GetColorAtFraction(three, 0.5), clWhite32);
    // Three colours sit at 0, 0.5 and 1. So 0.75 is half way from white to red: red stays 255
    // while green and blue fall to 127.
    EXPECT_EQ(GetColorAtFraction(three, 0.75), Color32FromRaw(0xFFFF7F7Fu));
    EXPECT_EQ(GetColorAtFraction(three, 2), clRed32);
    EXPECT_EQ(GetColorAtFraction({}, 0.5), clTransparent32);
}

TEST(ShapeRaster, FilledPolygonsCoverTheirInsideExactlyAndTheirAreaWithinOnePercent)
{
    TBitmap32 b(100, 100);
    // The half coordinates leave border pixels partly covered. Pixels 11 to 59 across and 21 to 49
    // down lie fully inside, and the loop asks for the pure colour there.
    const std::vector<QPointF> rect { { 10.5, 20.5 }, { 60.5, 20.5 }, { 60.5, 50.5 },
        { 10.5, 50.5 } };
    FillAndOutlinePolygon(b, rect, TPolyFillMode::pfWinding, clRed32, clTransparent32);
    for (int y = 21; y < 50; ++y)
        for (int x = 11; x < 60; ++x)
            ASSERT_EQ(b.Pixel(x, y), clRed32) << x << "," << y;
    EXPECT_EQ(b.Pixel(5, 5), clTransparent32);
    // The full pixels alone make 49 * 29 = 1421, outside the tolerance of 15, so the border pixels
    // must add their partial coverage to reach 1500.
    EXPECT_NEAR(CoveredArea(b), 50 * 30, 15);

    TBitmap32 c(100, 100);
    // A single colour makes the gradient flat, so the area depends on the coverage at the rim and
    // not on the colours.
    const TColor32 blue[] = { Color32(0, 0, 255) };
    RadialGradientFillEllipse(c, QRectF(10, 10, 80, 80), blue);
    EXPECT_NEAR(CoveredArea(c), Pi * 40 * 40, Pi * 40 * 40 * 0.01);
    EXPECT_EQ(c.Pixel(50, 50), Color32(0, 0, 255));
}

TEST(ShapeRaster, AlternateFillLeavesHolesAndWindingFillsThem)
{
    // Both squares run in the same direction. At the centre the crossings are two, even and so a
    // hole for the alternate rule, while the winding number is 2 and so filled. Reversing the
    // inner square would bring the winding number to 0 and break the last check.
    TArrayOfArrayOfFloatPoint polys { { { 10, 10 }, { 90, 10 }, { 90, 90 }, { 10, 90 } },
        { { 30, 30 }, { 70, 30 }, { 70, 70 }, { 30, 70 } } };
    TBitmap32 alternate(100, 100);
    FillPolyPolygon(alternate, polys, TPolyFillMode::pfAlternate, clBlack32);
    EXPECT_EQ(alternate.Pixel(50, 50), clTransparent32);
    EXPECT_EQ(alternate.Pixel(20, 50), clBlack32);
    TBitmap32 winding(100, 100);
    FillPolyPolygon(winding, polys, TPolyFillMode::pfWinding, clBlack32);
    EXPECT_EQ(winding.Pixel(50, 50), clBlack32);
}

TEST(ShapeRaster, RadialCircleGradientRunsFromTheCentreOutward)
{
    TBitmap32 b(60, 60, clWhite32);
    const TColor32 colors[] = { clRed32, clBlack32 };
    RadialGradientFillCircle(b, { 30, 30 }, colors, 20);
    EXPECT_EQ(b.Pixel(30, 30), clRed32);
    // This pixel is 10 away from the centre, half of the radius 20, and so has the colour at
    // fraction 0.5.
    EXPECT_EQ(b.Pixel(40, 30), GetColorAtFraction(colors, 0.5));
    EXPECT_EQ(b.Pixel(2, 2), clWhite32);
    // Partly outside the bitmap: clipped, no crash.
    RadialGradientFillCircle(b, { 0, 0 }, colors, 20);
    EXPECT_EQ(b.Pixel(0, 0), clRed32);

    TBitmap32 small(10, 10);
    // None of these may touch the bitmap: a radius below one pixel, an empty colour list and a
    // centre that is not a number.
    RadialGradientFillCircle(small, { 5, 5 }, colors, 0.8);
    RadialGradientFillCircle(small, { 5, 5 }, {}, 3);
    RadialGradientFillCircle(small, { NaN, 5 }, colors, 3);
    EXPECT_TRUE(AllTransparent(small));
}

TEST(ShapeRaster, LinearGradientRunsAlongTheTurnedLine)
{
    TBitmap32 b(100, 100);
    const TColor32 colors[] = { clBlack32, clWhite32 };
    const std::vector<QPointF> rect { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };
    LinearGradientFillPolygon(b, rect, clTransparent32, colors, 0);
    // Five pixels from the left is 5 % of 255, about 13, and 95 pixels is about 242; the bounds
    // leave room for small differences in sampling.
    EXPECT_LT(RedComponent(b.Pixel(5, 50)), 20);
    EXPECT_GT(RedComponent(b.Pixel(95, 50)), 235);
    TBitmap32 turned(100, 100);
    LinearGradientFillPolygon(turned, rect, clTransparent32, colors, -90); // as 270: downward
    EXPECT_LT(RedComponent(turned.Pixel(50, 5)), 20);
    EXPECT_GT(RedComponent(turned.Pixel(50, 95)), 235);
}

TEST(ShapeMasks, MaskIsBlueInsideAndApplyMaskNeedsEqualSizes)
{
    TBitmap32 target(40, 40, clWhite32);
    const std::vector<QPointF> rect { { 10, 10 }, { 30, 10 }, { 30, 30 }, { 10, 30 } };
    TBitmap32 mask = CreateMaskFromPolygon(target, rect);
    EXPECT_EQ(BlueComponent(mask.Pixel(20, 20)), 255);
    EXPECT_EQ(BlueComponent(mask.Pixel(2, 2)), 0);
    EXPECT_LT(BlueComponent(mask.Pixel(10, 20)), 255); // lower along the outline

    TBitmap32 source(40, 40, clRed32);
    // The blue channel of the mask is the weight: 255 takes the source pixel, 0 keeps the target
    // pixel.
    ApplyMask(target, source, mask, false);
    EXPECT_EQ(target.Pixel(20, 20), clRed32);
    EXPECT_EQ(target.Pixel(2, 2), clWhite32);
    InvertMask(mask);
    EXPECT_EQ(BlueComponent(mask.Pixel(20, 20)), 0);
    EXPECT_EQ(BlueComponent(mask.Pixel(2, 2)), 255);

    // This mask is white, so it would let the red source through if its size were accepted; one
    // missing column is enough to leave the target unchanged.
    TBitmap32 narrow(39, 40, clWhite32);
    TBitmap32 before(40, 40, clWhite32);
    ApplyMask(before, source, narrow, false);
    EXPECT_EQ(before.Pixel(20, 20), clWhite32);
}

TEST(ShapeRaster, ShadowFallsOutsideAndKeepsTheInsideWithoutBleed)
{
    TBitmap32 b(60, 60, clWhite32);
    const std::vector<QPointF> rect { { 10, 10 }, { 30, 10 }, { 30, 30 }, { 10, 30 } };
    FillAndOutlinePolygon(b, rect, TPolyFillMode::pfWinding, clRed32, clTransparent32);
    DrawPolygonShadow(b, rect, 8, 8, 5, clBlack32, true, true);
    EXPECT_EQ(b.Pixel(20, 20), clRed32); // the inside is kept
    // The square ends at 30 and the shadow is moved by 8 in both directions, so it reaches about
    // 38: (34, 34) is in it and (50, 50) is past it.
    EXPECT_NE(b.Pixel(34, 34), clWhite32); // the shadow shows beside the shape
    EXPECT_EQ(b.Pixel(50, 50), clWhite32); // and ends after 8 steps
    TBitmap32 none(10, 10);
    DrawPolygonShadow(none, rect, 0, 0, 5, clBlack32, true, true);
    EXPECT_TRUE(AllTransparent(none));
}

TEST(ShapeRaster, BadPointsDrawNothing)
{
    TBitmap32 b(20, 20);
    const std::vector<QPointF> nan { { 0, 0 }, { NaN, 10 }, { 10, 10 } };
    // The value 1e7 is finite, so a check for NaN alone would not stop it; the coordinates need a
    // limit on their size too.
    const std::vector<QPointF> far { { 0, 0 }, { 1e7, 10 }, { 10, 10 } };
    const std::vector<QPointF> one { { 5, 5 } };
    FillAndOutlinePolygon(b, nan, TPolyFillMode::pfWinding, clBlack32, clBlack32);
    FillAndOutlinePolygon(b, far, TPolyFillMode::pfWinding, clBlack32, clBlack32);
    DrawThinPolyline(b, one, false, clBlack32);
    DrawThinPolyline(b, nan, true, clBlack32);
    const TColor32 colors[] = { clBlack32, clWhite32 };
    LinearGradientFillPolygon(b, far, clTransparent32, colors, 0);
    RadialGradientFillPolygon(b, nan, 0, colors);
    EXPECT_TRUE(AllTransparent(b));
    TBitmap32 empty;
    // A bitmap without pixels must be accepted as a target, and the mask made from it is empty
    // too.
    FillAndOutlinePolygon(empty, one, TPolyFillMode::pfWinding, clBlack32, clBlack32);
    EXPECT_TRUE(CreateMaskFromPolygon(empty, one).Empty());
}

TEST(ShapeRaster, StippledLinesCycleTheirColoursPixelByPixel)
{
    TBitmap32 b(20, 10);
    const TColor32 stipple[] = { clRed32, clBlack32 };
    // Coordinates ending in .5 are pixel centres, so the line runs along row 5 from pixel 0 to
    // pixel 10, and even pixels get the first colour.
    DrawStippledPolyline(b, std::vector<QPointF> { { 0.5, 5.5 }, { 10.5, 5.5 } }, false, stipple);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(b.Pixel(x, 5), x % 2 == 0 ? clRed32 : clBlack32) << x;
    EXPECT_EQ(b.Pixel(10, 5), clTransparent32); // the last pixel is left out
    EXPECT_EQ(b.Pixel(3, 4), clTransparent32);
    // Through a transformation: moved down by two rows.
    TBitmap32 moved(20, 10);
    const QTransform down = QTransform::fromTranslate(0, 2);
    DrawStippledPolyline(
        moved, std::vector<QPointF> { { 0.5, 1.5 }, { 4.5, 1.5 } }, false, stipple, &down);
    EXPECT_EQ(moved.Pixel(0, 3), clRed32);
    // An empty colour list and a NaN point draw nothing. Both lines would lie on row 1, which the
    // moved line above left clear, so the last check sees either of them.
    DrawStippledPolyline(moved, std::vector<QPointF> { { 0.5, 1.5 }, { 4.5, 1.5 } }, false, {});
    DrawStippledPolyline(moved, std::vector<QPointF> { { NaN, 1.5 }, { 4.5, 1.5 } }, true, stipple);
    EXPECT_EQ(moved.Pixel(0, 1), clTransparent32);
}
