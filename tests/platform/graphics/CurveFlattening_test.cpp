/*
 * Checks how Bezier curves, elliptical arcs and rounded corners are turned into lists of points.
 * The tests compare end points and joints with exact positions, and measure how far the arc points
 * in between stray from the true ellipse. Angles are in radians and run counter-clockwise on
 * screen from the right middle, while y grows downwards. Input that cannot be drawn is expected to
 * give an empty list.
 */
#include "platform/graphics/CurveFlattening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// Distance of p from the ellipse inscribed in r, measured along the ray from the centre.
double OffEllipse(const QRectF& r, const QPointF& p)
{
    // Dividing by the radii maps the ellipse to the unit circle, so hypot gives 1 on the curve.
    // Scaling by the larger radius makes the result never less than the distance along the ray.
    // Both sides of r must be non-zero.
    const double rx = r.width() / 2;
    const double ry = r.height() / 2;
    const double x = (p.x() - r.center().x()) / rx;
    const double y = (p.y() - r.center().y()) / ry;
    return std::abs(std::hypot(x, y) - 1) * std::max(rx, ry);
}

void ExpectPoint(const QPointF& p, double x, double y)
{
    EXPECT_NEAR(p.x(), x, 1e-9);
    EXPECT_NEAR(p.y(), y, 1e-9);
}

} // namespace

TEST(CubicBezier, StraightControlsGiveTheirEndPointsOnly)
{
    const std::vector<QPointF> line { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } };
    const auto points = GetCubicBezierPoints(line);
    ASSERT_EQ(points.size(), 2u);
    ExpectPoint(points[0], 0, 0);
    ExpectPoint(points[1], 3, 0);
}

TEST(CubicBezier, CountsOtherThanThreeNPlusOneOrBadNumbersGiveNothing)
{
    // Valid counts are 4, 7, 10 and so on; five points leave one over after the first piece.
    const std::vector<QPointF> five { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 } };
    EXPECT_TRUE(GetCubicBezierPoints(five).empty());
    EXPECT_TRUE(GetCubicBezierPoints(std::span<const QPointF>()).empty());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<QPointF> bad { { 0, 0 }, { nan, 0 }, { 2, 0 }, { 3, 0 } };
    EXPECT_TRUE(GetCubicBezierPoints(bad).empty());
}

TEST(CubicBezier, CurvedPiecesAreHalvedUntilFlatAndShareEndPoints)
{
    // Seven points are 2 * 3 + 1, two pieces that meet at (100, 0).
    const std::vector<QPointF> s { { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 0 }, { 100, -100 },
        { 200, -100 }, { 200, 0 } };
    const auto points = GetCubicBezierPoints(s);
    ASSERT_GT(points.size(), 8u);
    ExpectPoint(points.front(), 0, 0);
    ExpectPoint(points.back(), 200, 0);
    // The shared end point of the two pieces is emitted once.
    int atJoint = 0;
    for (const QPointF& p : points)
        atJoint += (p == QPointF(100, 0)) ? 1 : 0;
    // The exact comparison works because the joint is a given control point, not a computed one.
    EXPECT_EQ(atJoint, 1);
}

TEST(Arc, QuarterRunsCounterClockwiseFromTheRightMiddle)
{
    // The centre is (50, 25) and the radii are 50 and 25, so a quarter turn leads from (100, 25)
    // up to (50, 0).
    const QRectF r(0, 0, 100, 50);
    const auto quarter = GetArcPoints(r, 0, Pi / 2);
    ASSERT_GE(quarter.size(), 3u);
    ExpectPoint(quarter.front(), 100, 25);
    ExpectPoint(quarter.back(), 50, 0);
    for (const QPointF& p : quarter)
        EXPECT_LT(OffEllipse(r, p), 0.1);
}

TEST(Arc, PiecesAreAppendedWholeSoJointsOccurTwice)
{
    const QRectF r(0, 0, 100, 100);
    const auto half = GetArcPoints(r, 0, Pi);
    ExpectPoint(half.front(), 100, 50);
    ExpectPoint(half.back(), 0, 50);
    int top = 0;
    for (const QPointF& p : half)
        top += (std::abs(p.x() - 50) < 1e-9 && std::abs(p.y()) < 1e-9) ? 1 : 0;
    // The top ends the first quarter and starts the second, so it counts twice, unlike a Bezier
    // joint.
    EXPECT_EQ(top, 2);
}

TEST(Arc, EqualAnglesGiveTheWholeEllipseAndNegativeSweepsWrap)
{
    const QRectF r(0, 0, 100, 50);
    const auto whole = GetArcPoints(r, 1, 1);
    EXPECT_NEAR(whole.front().x(), whole.back().x(), 1e-9);
    EXPECT_NEAR(whole.front().y(), whole.back().y(), 1e-9);
    for (const QPointF& p : whole)
        EXPECT_LT(OffEllipse(r, p), 0.1);
    // From 3/2 pi to pi the counter-clockwise way round is three quarters, through the right.
    const auto threeQuarters = GetArcPoints(r, 1.5 * Pi, Pi);
    // The sweep is pi - 1.5 pi = -0.5 pi, and adding 2 pi makes it 1.5 pi.
    ExpectPoint(threeQuarters.front(), 50, 50);
    ExpectPoint(threeQuarters.back(), 0, 25);
    bool passesRight = false;
    for (const QPointF& p : threeQuarters)
        passesRight = passesRight || p.x() > 99.9;
    EXPECT_TRUE(passesRight);
}

TEST(Arc, NonFiniteInputGivesNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(GetArcPoints(QRectF(0, 0, 10, 10), 0, inf).empty());
    EXPECT_TRUE(GetArcPoints(QRectF(0, 0, inf, 10), 0, 1).empty());
}

TEST(RoundRectArcs, FourCornersFromTheBottomLeftRoundToTheTopLeft)
{
    const QRectF r(0, 0, 100, 50);
    const auto points = GetRoundRectArcPoints(r, 10, 5);
    ExpectPoint(points.front(), 0, 45); // left side, ry above the bottom
    ExpectPoint(points.back(), 0, 5); // left side, ry below the top
    bool bottomLeft = false;
    bool bottomRight = false;
    bool topRight = false;
    for (const QPointF& p : points) {
        // The margin of 1e-9 allows for rounding at the edges.
        EXPECT_TRUE(QRectF(-1e-9, -1e-9, 100 + 2e-9, 50 + 2e-9).contains(p));
        // Each flag looks for the point where that corner's arc ends: (10, 50), (100, 45) and (90,
        // 0). The fourth arc ends at the last point, checked above.
        bottomLeft = bottomLeft || (std::abs(p.x() - 10) < 1e-9 && std::abs(p.y() - 50) < 1e-9);
        bottomRight = bottomRight || (std::abs(p.x() - 100) < 1e-9 && std::abs(p.y() - 45) < 1e-9);
        topRight = topRight || (std::abs(p.x() - 90) < 1e-9 && std::abs(p.y()) < 1e-9);
    }
    EXPECT_TRUE(bottomLeft && bottomRight && topRight);
}
