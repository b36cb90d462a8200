/*
 * Follows a polyline on its way to a drawn thick line. TGrow offsets the points by half the width
 * to a left and a right edge, and TLine32 joins these edges with its caps to an outline, after
 * arrow heads have shortened the body. The edges are kept between calls, so changes to points,
 * width or arrows must lead to new ones. Dashes cut the polyline into pieces before it is widened.
 * For a line running to the right, left is up on the screen.
 */
#include "source/drawing/UThickLines.h"

#include "tests/drawing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
const double NaN = std::numeric_limits<double>::quiet_NaN();
// About 6.93, the half width of an equilateral triangle 12 high. The pen width lengthens the head
// along the line but does not enter here.
const double R = 12 / 1.73205081; // head half width of a 12-pixel three-point head

// Receives the two edges from TGrow; both run in the direction of the input points.
struct TEdges
{
    TArrayOfFloatPoint Left;
    TArrayOfFloatPoint Right;
};

// TGrow writes its result into the two lists handed to its constructor, so they are declared
// before it and returned after the call. The limit comes last here to allow a default, although
// TGrow takes it before the closed flag.
TEdges Grow(
    const std::vector<QPointF>& pts, double width, TJoinStyle join, bool closed, double limit = 2)
{
    TEdges e;
    TGrow grow(e.Left, e.Right);
    grow.Grow(pts, width, join, limit, closed);
    return e;
}

// A line (0,0) -> (100,0) with one end arrow of the given style.
std::unique_ptr<TLine32> ArrowLine(TArrowHeadStyle style)
{
    // Size and pen width keep their defaults of 12 and 1. The tests count on them: the head base
    // lies at 100 - 13 = 87.
    auto line = std::make_unique<TLine32>();
    line->SetPoints(std::vector<QPointF> { { 0, 0 }, { 100, 0 } });
    line->ArrowEnd().SetStyle(style);
    return line;
}

} // namespace

TEST(Grow, OpenEndsUseTheNormalOfTheirSegment)
{
    // Half of width 4 is 2, and the normal of the segment points up, so the left edge lies at y =
    // -2.
    const TEdges e = Grow({ { 0, 0 }, { 10, 0 } }, 4, TJoinStyle::jsBevelled, false);
    ExpectPoints(e.Left, { { 0, -2 }, { 10, -2 } });
    ExpectPoints(e.Right, { { 0, 2 }, { 10, 2 } });
}

TEST(Grow, EachJoinOnTheOuterAndInnerSideOfARightAngle)
{
    struct TCase
    {
        TJoinStyle Join;
        std::vector<QPointF> Left;
    };
    // (0,0) -> (10,0) -> (10,10) turns right on the screen: the left side is the outer side.
    const TCase cases[] = {
        { TJoinStyle::jsMitered, { { 0, -1 }, { 11, -1 }, { 11, 10 } } },
        { TJoinStyle::jsBevelled, { { 0, -1 }, { 10, -1 }, { 11, 0 }, { 11, 10 } } },
    };
    // At the corner the two normals are (0, -1) and (1, 0). The mitre adds both to (10, 0) and
    // gives (11, -1); the bevel keeps one point per normal, (10, -1) and (11, 0).
    for (const TCase& c : cases) {
        const TEdges e = Grow({ { 0, 0 }, { 10, 0 }, { 10, 10 } }, 2, c.Join, false);
        ExpectPoints(e.Left, c.Left);
        ExpectPoints(e.Right, { { 0, 1 }, { 9, 1 }, { 9, 10 } }); // inner side: the mitre point
    }
    const TEdges rounded
        = Grow({ { 0, 0 }, { 10, 0 }, { 10, 10 } }, 2, TJoinStyle::jsRounded, false);
    // The arc from straight up to straight right around the corner, 6 steps at least.
    ASSERT_EQ(rounded.Left.size(), 2u + 7u);
    ExpectPoints({ rounded.Left[1], rounded.Left[4], rounded.Left[7] },
        { { 10, -1 }, { 10 + std::cos(Pi / 4), -std::sin(Pi / 4) }, { 11, 0 } });
    ExpectPoints(rounded.Right, { { 0, 1 }, { 9, 1 }, { 9, 10 } });
}

TEST(Grow, ShortSegmentsKeepTheInnerEdgeFromFoldingBack)
{
    // The inner mitre point of a sharp turn lies beyond the short first segment's edge: the
    // point on the longer segment at the shorter one's length is taken instead.
    const TEdges e = Grow({ { 0, 0 }, { 2, 0 }, { -20, 10 } }, 10, TJoinStyle::jsMitered, false);
    // Guards the access to the middle point below.
    ASSERT_EQ(e.Right.size(), 3u);
    const QPointF n2 = GetUnitNormal({ 2, 0 }, { -20, 10 });
    // The first segment is 2 long, the second about 24.2. So the point is 2 along the second
    // segment and then 5, half the width, to its right, which is minus the normal: about (-1.89,
    // -3.72).
    const QPointF expected = QPointF(2, 0) + (QPointF(-22, 10) / std::hypot(22, 10)) * 2 - 5 * n2;
    ExpectPoints({ e.Right[1] }, { expected });
}

TEST(Grow, MitreLimitDecidesBetweenMitreAndBevel)
{
    // A turn of 150 degrees is bevelled with the default limit 2 ...
    const double a = 150 * Pi / 180;
    // After this turn the mitre tip would lie 1 / cos 75 = 3.86 half widths from the corner,
    // between the limits 2 and 10 used below.
    const std::vector<QPointF> sharp { { 0, 0 }, { 10, 0 },
        { 10 + 10 * std::cos(a), 10 * std::sin(a) } };
    // Four points are the start, two bevel points and the end. A mitre has one corner point and
    // makes three.
    EXPECT_EQ(Grow(sharp, 2, TJoinStyle::jsMitered, false).Left.size(), 4u);
    // ... and mitred with a large one.
    EXPECT_EQ(Grow(sharp, 2, TJoinStyle::jsMitered, false, 10).Left.size(), 3u);
    // A limit below 1 acts as 1 and bevels every corner.
    const std::vector<QPointF> right { { 0, 0 }, { 10, 0 }, { 10, 10 } };
    // A right angle needs 1.41 half widths, so it passes the default limit of 2 but not a limit of
    // 1.
    ExpectPoints(Grow(right, 2, TJoinStyle::jsMitered, false, 0.5).Left,
        Grow(right, 2, TJoinStyle::jsBevelled, false).Left);
}

TEST(Grow, ClosedLinesJoinEveryCornerAndEndWhereTheyBegan)
{
    const std::vector<QPointF> square { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    const TEdges e = Grow(square, 2, TJoinStyle::jsMitered, true);
    // Four corners give five points, because the first joined corner is repeated to close the
    // edge. The list is clockwise, so the left edge is the outer one.
    ExpectPoints(e.Left, { { -1, -1 }, { 11, -1 }, { 11, 11 }, { -1, 11 }, { -1, -1 } });
    ExpectPoints(e.Right, { { 1, 1 }, { 9, 1 }, { 9, 9 }, { 1, 9 }, { 1, 1 } });
    // Repeating the first point at the end changes nothing.
    std::vector<QPointF> repeated = square;
    repeated.push_back(square.front());
    const TEdges r = Grow(repeated, 2, TJoinStyle::jsMitered, true);
    ExpectPoints(r.Left, e.Left, 0);
    ExpectPoints(r.Right, e.Right, 0);
}

TEST(Grow, StraightVerticesWithRoundedJoinsAddNoPoint)
{
    // The direction does not change at (5, 0), so an arc there would have no sweep, and the vertex
    // disappears from both edges.
    const TEdges e = Grow({ { 0, 0 }, { 5, 0 }, { 10, 0 } }, 2, TJoinStyle::jsRounded, false);
    ExpectPoints(e.Left, { { 0, -1 }, { 10, -1 } });
    ExpectPoints(e.Right, { { 0, 1 }, { 10, 1 } });
}

TEST(Grow, TooFewPointsOrTooThinGiveNothing)
{
    EXPECT_TRUE(Grow({ { 0, 0 } }, 4, TJoinStyle::jsMitered, false).Left.empty());
    EXPECT_TRUE(Grow({ { 0, 0 }, { 10, 0 } }, 0.5, TJoinStyle::jsMitered, false).Left.empty());
    // NaN is not less than a minimum width, so the width check must be one that NaN fails as well.
    EXPECT_TRUE(Grow({ { 0, 0 }, { 10, 0 } }, NaN, TJoinStyle::jsMitered, false).Left.empty());
    // A zero-length segment has a zero normal but gives finite points.
    const TEdges zero = Grow({ { 0, 0 }, { 0, 0 }, { 10, 0 } }, 2, TJoinStyle::jsRounded, false);
    for (const QPointF& p : zero.Left)
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

TEST(CircleArc, HasAtLeastSixStepsAndBothEnds)
{
    // sqrt(1) * Pi / 2 is about 1.6 steps, which is raised to the minimum of 6 and gives 7 points.
    const auto arc = GetCircleArcPoints({ 0, 0 }, 1, 0, Pi / 2);
    ASSERT_EQ(arc.size(), 7u);
    // The end at a quarter turn is (0, 1), below the centre. The sine is added here, so these
    // angles run clockwise on the screen, against GetPointAtAngleFromPoint, which subtracts it.
    ExpectPoints({ arc.front(), arc.back() }, { { 1, 0 }, { 0, 1 } });
    // sqrt(100) * pi = 31.4: 31 steps.
    EXPECT_EQ(GetCircleArcPoints({ 0, 0 }, 100, 0, Pi).size(), 32u);
}

TEST(LineCaps, SquaredRoundedAndButtEnds)
{
    TLine32 line;
    line.SetPoints(std::vector<QPointF> { { 0, 0 }, { 10, 0 } });
    line.SetLineWidth(4);
    line.SetEndStyle(TEndStyle::esSquared);
    // The caps reach half the width, 2, past both ends. The outline goes start cap, left edge, end
    // cap and then the right edge backwards, which makes it one closed polygon.
    ExpectPoints(line.GetOutline(),
        { { -2, 2 }, { -2, -2 }, { 0, -2 }, { 10, -2 }, { 12, -2 }, { 12, 2 }, { 10, 2 },
            { 0, 2 } });
    line.SetEndStyle(TEndStyle::esButt);
    ExpectPoints(line.GetOutline(), { { 0, -2 }, { 10, -2 }, { 10, 2 }, { 0, 2 } });
    line.SetEndStyle(TEndStyle::esRounded);
    const auto rounded = line.GetOutline();
    // Two half circles of 7 points each (6 steps) around the two edges.
    ASSERT_EQ(rounded.size(), 7u + 2u + 7u + 2u);
    // Indices 0 to 6 are the start cap, 7 and 8 the left edge, 9 to 15 the end cap and 16 and 17
    // the right edge. Indices 3 and 12 are the outermost points of the caps.
    ExpectPoints({ rounded[0], rounded[3], rounded[6] }, { { 0, 2 }, { -2, 0 }, { 0, -2 } });
    ExpectPoints({ rounded[9], rounded[12], rounded[15] }, { { 10, -2 }, { 12, 0 }, { 10, 2 } });
}

TEST(LinePoints, DuplicatesAreDroppedWhenSettingAndAdding)
{
    TLine32 line;
    line.SetPoints(std::vector<QPointF> { { 0, 0 }, { 0, 0 }, { 5, 0 }, { 5, 0 }, { 5, 5 } });
    ExpectPoints(line.Points(), { { 0, 0 }, { 5, 0 }, { 5, 5 } });
    // Returns how many points were really added: (5, 5) equals the present last point and the
    // second (9, 9) repeats the first, so one remains.
    EXPECT_EQ(line.AddPoints(std::vector<QPointF> { { 5, 5 }, { 9, 9 }, { 9, 9 } }, true), 1u);
    // Adding in front keeps the order of the new points. Here the last new point, (0, 0), meets
    // the present first point and is dropped.
    EXPECT_EQ(line.AddPoints(std::vector<QPointF> { { -1, 0 }, { -1, 0 }, { 0, 0 } }, false), 1u);
    ExpectPoints(line.Points(), { { -1, 0 }, { 0, 0 }, { 5, 0 }, { 5, 5 }, { 9, 9 } });
    line.DeletePoints(2, true);
    ExpectPoints(line.Points(), { { -1, 0 }, { 0, 0 }, { 5, 0 } });
    line.DeletePoints(1, false);
    ExpectPoints(line.Points(), { { 0, 0 }, { 5, 0 } });
    // More than the two points left may be asked for; the list then just becomes empty.
    line.DeletePoints(5, false);
    EXPECT_TRUE(line.Points().empty());
    EXPECT_EQ(line.AddPoints(std::vector<QPointF> { { 1, 1 }, { 2, 2 } }, false), 2u);
}

TEST(LineCache, GeometryChangesRebuildTheEdges)
{
    TLine32 line;
    line.SetPoints(std::vector<QPointF> { { 0, 0 }, { 10, 0 } });
    line.SetLineWidth(2);
    // Reading the edges here matters: it fills the stored edges, so the next reads show whether
    // the setters discard them.
    ExpectPoints(line.GetLeftPoints(), { { 0, -1 }, { 10, -1 } });
    line.SetLineWidth(6);
    ExpectPoints(line.GetLeftPoints(), { { 0, -3 }, { 10, -3 } });
    line.Translate(1, 2);
    ExpectPoints(line.GetLeftPoints(), { { 1, -1 }, { 11, -1 } });
    line.ArrowEnd().SetStyle(TArrowHeadStyle::asThreePoint);
    line.ArrowEnd().SetSize(4);
    ExpectPoints(line.GetLeftPoints(), { { 1, -1 }, { 6, -1 } }); // 4 + pen width 1 shorter
    // The pen is reached through the arrow head and not through the line, yet its width must also
    // renew the edges of the line: 11 - 4 - 2 = 5.
    line.ArrowEnd().Pen().SetWidth(2);
    ExpectPoints(line.GetLeftPoints(), { { 1, -1 }, { 5, -1 } });
}

TEST(LineTransforms, ScaleRotateAndMatrix)
{
    TLine32 line;
    line.SetPoints(std::vector<QPointF> { { 10, 0 }, { 20, 0 } });
    line.Scale(2, 3);
    ExpectPoints(line.Points(), { { 20, 0 }, { 40, 0 } });
    // A positive quarter turn takes right to up, so (20, 0) becomes (0, -20).
    line.Rotate({ 0, 0 }, Pi / 2);
    ExpectPoints(line.Points(), { { 0, -20 }, { 0, -40 } });
    // The last two arguments of QTransform are the shift: -20 + 7 = -13 and -40 + 7 = -33.
    line.Transform(QTransform(1, 0, 0, 1, 5, 7));
    ExpectPoints(line.Points(), { { 5, -13 }, { 5, -33 } });
}

TEST(ArrowHeads, EveryStyleGivesItsPolygon)
{
    struct TCase
    {
        TArrowHeadStyle Style;
        std::vector<QPointF> Head;
    };
    // About 6.93, the side length of the diamond: its side corners lie 6 past the base, at x = 93,
    // and 3.46 off the line.
    const double r2 = 12 / (2 * 0.8660254);
    // Tip and base are at 100 and 87. Square and circle are 12 wide and centred between them at
    // 93.5, hence 87.5 to 99.5, so they touch neither point.
    const TCase cases[] = {
        { TArrowHeadStyle::asThreePoint, { { 87, R }, { 100, 0 }, { 87, -R } } },
        { TArrowHeadStyle::asFourPoint,
            { { 87, 0 }, { 87 - R / 2, R * 0.8660254 }, { 100, 0 },
                { 87 - R / 2, -R * 0.8660254 } } },
        { TArrowHeadStyle::asSquare, { { 87.5, -6 }, { 99.5, -6 }, { 99.5, 6 }, { 87.5, 6 } } },
        { TArrowHeadStyle::asDiamond,
            { { 87, 0 }, { 87 + r2 * 0.8660254, -r2 / 2 }, { 100, 0 },
                { 87 + r2 * 0.8660254, r2 / 2 }, { 87, 0 } } },
    };
    for (const TCase& c : cases) {
        auto line = ArrowLine(c.Style);
        ExpectPoints(line->ArrowEnd().GetPoints(), c.Head);
        // The body stops at the base: size 12 plus pen width 1 before the tip.
        ExpectPoints(line->GetArrowTruncatedPoints(), { { 0, 0 }, { 87, 0 } });
    }
    auto circle = ArrowLine(TArrowHeadStyle::asCircle);
    ExpectPoints(circle->ArrowEnd().GetPoints(), GetEllipsePoints(QRectF(87.5, -6, 12, 12)));

    auto custom = ArrowLine(TArrowHeadStyle::asNone);
    // The function is set before the style, since asCustom depends on it. It receives the plain
    // size 12, while the base it gets is already at 12 + 1 = 13.
    custom->ArrowStart().SetCustomProc(
        [](const QPointF& tip, const QPointF& base, double size, double, TArrowHeadStyle) {
            return TArrayOfFloatPoint { tip, base, base + QPointF(0, size) };
        });
    custom->ArrowStart().SetStyle(TArrowHeadStyle::asCustom);
    ExpectPoints(custom->ArrowStart().GetPoints(), { { 0, 0 }, { 13, 0 }, { 13, 12 } });
    // Without a function there is nothing to build a custom head from, so clearing it also sets
    // the style back to asNone.
    custom->ArrowStart().SetCustomProc({});
    EXPECT_EQ(custom->ArrowStart().Style(), TArrowHeadStyle::asNone);
}

TEST(ArrowHeads, SquareHeadsStayAxisAlignedOnDiagonalLines)
{
    TLine32 line;
    line.SetPoints(std::vector<QPointF> { { 0, 0 }, { 100, 100 } });
    line.ArrowEnd().SetStyle(TArrowHeadStyle::asSquare);
    const auto head = line.ArrowEnd().GetPoints();
    ASSERT_EQ(head.size(), 4u);
    // Comparing neighbouring corners shows that the sides stay level and upright although the line
    // runs at 45 degrees.
    EXPECT_DOUBLE_EQ(head[0].y(), head[1].y());
    EXPECT_DOUBLE_EQ(head[1].x(), head[2].x());
}

TEST(ArrowHeads, BasesWalkPastShortSegments)
{
    TLine32 line;
    line.SetPoints(std::vector<QPointF> { { 0, 0 }, { 50, 0 }, { 95, 0 }, { 97, 0 }, { 100, 0 } });
    line.ArrowEnd().SetStyle(TArrowHeadStyle::asThreePoint);
    // 3 + 2 = 5 < 13, then + 45 exceeds it: the base lies on the segment (50,0)-(95,0).
    ExpectPoints(line.GetArrowTruncatedPoints(), { { 0, 0 }, { 50, 0 }, { 87, 0 } });
    // The index names the far end of the segment that holds the base, (95, 0). The points before
    // it stay in the body, and the base replaces it and what follows.
    EXPECT_EQ(line.ArrowEnd().BaseIdx(), 2);
}

TEST(ArrowHeads, ClosedLinesNeverCarryArrowsAndSmallHeadsAreNotDrawn)
{
    auto line = ArrowLine(TArrowHeadStyle::asThreePoint);
    line->SetEndStyle(TEndStyle::esClosed);
    EXPECT_EQ(line->ArrowEnd().Style(), TArrowHeadStyle::asNone);
    EXPECT_TRUE(line->ArrowEnd().GetPoints().empty());

    auto small = ArrowLine(TArrowHeadStyle::asThreePoint);
    small->ArrowEnd().SetSize(3);
    TBitmap32 b(120, 20);
    // Moves the line from the top edge into the middle of the bitmap, so a head that was drawn
    // would be seen.
    small->Translate(10, 10);
    small->ArrowEnd().Draw(b);
    EXPECT_TRUE(AllTransparent(b));
    // The body still stops 3 + 1 before the tip.
    ExpectPoints(small->GetArrowTruncatedPoints(), { { 10, 10 }, { 106, 10 } });
}

TEST(HitTest, EndArrowFirstThenStartArrowThenLine)
{
    auto line = ArrowLine(TArrowHeadStyle::asThreePoint);
    // The square start head covers about 0.5 to 12.5 along the line and 6 to both sides, so (5, 4)
    // hits it although the body reaches just 2 from the line.
    line->ArrowStart().SetStyle(TArrowHeadStyle::asSquare);
    line->SetLineWidth(4);
    EXPECT_EQ(line->DoHitTest({ 95, 0 }), THitTestResult::htEndArrow);
    EXPECT_EQ(line->DoHitTest({ 88, 1 }), THitTestResult::htEndArrow); // inside head and body end
    EXPECT_EQ(line->DoHitTest({ 5, 4 }), THitTestResult::htStartArrow);
    EXPECT_EQ(line->DoHitTest({ 50, 1 }), THitTestResult::htLine);
    EXPECT_EQ(line->DoHitTest({ 50, 5 }), THitTestResult::htNone);
    TLine32 single;
    single.SetPoints(std::vector<QPointF> { { 1, 1 } });
    // The tested position is the point itself, yet a single point has no segment and so nothing to
    // hit.
    EXPECT_EQ(single.DoHitTest({ 1, 1 }), THitTestResult::htNone);
}

TEST(Dashes, PatternsCutTheLineFromItsStart)
{
    const std::vector<QPointF> pts { { 0, 0 }, { 30, 0 } };
    const double dots[] = { 2, 8 };
    // The pattern repeats after 2 + 8 = 10, so dashes on a line of 30 start at 0, 10 and 20.
    const auto dashes = GetDashedPolylines(pts, false, dots);
    ASSERT_EQ(dashes.size(), 3u);
    ExpectPoints(dashes[0], { { 0, 0 }, { 2, 0 } });
    ExpectPoints(dashes[1], { { 10, 0 }, { 12, 0 } });
    ExpectPoints(dashes[2], { { 20, 0 }, { 22, 0 } });
    // A dash running round a corner keeps the corner point.
    const double long_[] = { 15, 5 };
    const auto corner = GetDashedPolylines(
        std::vector<QPointF> { { 0, 0 }, { 10, 0 }, { 10, 10 } }, false, long_);
    ASSERT_EQ(corner.size(), 1u);
    // The dash of 15 uses the first segment of 10 and 5 of the second; the gap of 5 takes the
    // rest.
    ExpectPoints(corner[0], { { 0, 0 }, { 10, 0 }, { 10, 5 } });
    // A closed line includes its closing segment.
    const double half[] = { 20, 20 };
    const auto closed = GetDashedPolylines(
        std::vector<QPointF> { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, true, half);
    ASSERT_EQ(closed.size(), 1u);
    // The way round is 40: the dash takes the first two sides and the gap the other two, the
    // second of which is the closing one.
    ExpectPoints(closed[0], { { 0, 0 }, { 10, 0 }, { 10, 10 } });
    // A pattern of length zero would make no progress along the line.
    const double zero[] = { 0, 0 };
    EXPECT_TRUE(GetDashedPolylines(pts, false, zero).empty());
    // This pattern does advance, but a line of 30 would need about 15 thousand million dashes, so
    // it is refused too.
    const double tiny[] = { 1e-9, 1e-9 };
    EXPECT_TRUE(GetDashedPolylines(pts, false, tiny).empty());
}

TEST(Dashes, BorderStylesGiveTheirArrays)
{
    struct TCase
    {
        TSemioItemBorderStyle Style;
        std::vector<double> Pattern;
    };
    // The lengths alternate between dash and gap and do not yet count the line ends; solid has no
    // pattern at all.
    const TCase cases[] = { { psSolid, {} }, { psDash, { 8, 8 } }, { psDot, { 2, 8 } },
        { psDashDot, { 2, 8, 8, 8 } }, { psDashDotDot, { 2, 8, 2, 8, 8, 8 } } };
    for (const TCase& c : cases)
        EXPECT_EQ(BorderStyleDashPattern(c.Style, 4), c.Pattern) << c.Style;
}

TEST(LineRaster, DotsCoverSixPixelsWithGapsOfFourAtWidthFour)
{
    TBitmap32 b(40, 20);
    TLine32 line;
    // Starting at x = 2 puts the square end of the first dot exactly on pixel 0, which keeps the
    // pixel formula below simple.
    line.SetPoints(std::vector<QPointF> { { 2, 10 }, { 40, 10 } });
    line.Draw(b, 4, psDot, clBlack32);
    // Dots at 2..4, 12..14, 22..24 with square ends of 2: pixels 0-5, 10-15, 20-25 covered.
    for (int y = 8; y < 12; ++y)
        for (int x = 0; x < 36; ++x) {
            const bool inDot = (x % 10) < 6;
            ASSERT_EQ(b.Pixel(x, y), inDot ? clBlack32 : clTransparent32) << x << "," << y;
        }
    EXPECT_EQ(b.Pixel(3, 6), clTransparent32);
}

TEST(LineRaster, SolidLinesCoverTheirAreaWithinOnePercent)
{
    TBitmap32 b(200, 100);
    TLine32 line;
    line.SetPoints(std::vector<QPointF> { { 20, 50 }, { 120, 50 } });
    line.Draw(b, 10, clBlack32, clTransparent32);
    EXPECT_NEAR(CoveredArea(b), 1000, 10);
    for (int x = 21; x < 119; ++x)
        ASSERT_EQ(b.Pixel(x, 50), clBlack32);

    TBitmap32 ring(100, 100);
    TLine32 closed;
    closed.SetPoints(std::vector<QPointF> { { 20, 20 }, { 80, 20 }, { 80, 80 }, { 20, 80 } });
    closed.SetEndStyle(TEndStyle::esClosed);
    closed.SetJoinStyle(TJoinStyle::jsMitered);
    closed.Draw(ring, 6, clBlack32, clTransparent32);
    // The width of 6 lies half on each side of the square of 60: 66 outside and 54 inside, which
    // leaves 4356 - 2916 = 1440. Mitred corners make the outer square complete.
    EXPECT_NEAR(CoveredArea(ring), 66.0 * 66 - 54.0 * 54, (66.0 * 66 - 54.0 * 54) * 0.01);
    EXPECT_EQ(ring.Pixel(50, 50), clTransparent32); // the hole stays empty
    EXPECT_EQ(ring.Pixel(20, 50), clBlack32);
}

TEST(LineRaster, ArrowHeadsAreFilledAndOutlinedByTheirPen)
{
    TBitmap32 b(120, 40);
    TLine32 line;
    line.SetPoints(std::vector<QPointF> { { 10, 20 }, { 110, 20 } });
    line.ArrowEnd().SetStyle(TArrowHeadStyle::asThreePoint);
    // With the pen width of 2 the head is 22 long and its base lies at 110 - 22 = 88, so pixel 95
    // is in the head and pixel 50 in the body.
    line.ArrowEnd().SetSize(20);
    line.ArrowEnd().SetColor(clRed32);
    line.ArrowEnd().Pen().SetWidth(2);
    line.Draw(b, 2, clBlack32, clTransparent32);
    EXPECT_EQ(b.Pixel(95, 20), clRed32); // inside the head
    EXPECT_EQ(b.Pixel(50, 20), clBlack32); // the body
    EXPECT_EQ(b.Pixel(109, 20), clBlack32); // the pen ring at the tip
}

TEST(LineRaster, BadGeometryDrawsNothing)
{
    struct TCase
    {
        const char* Name;
        std::vector<QPointF> Points;
        double Width;
    };
    const TCase cases[] = {
        { "one point", { { 5, 5 } }, 4 },
        { "thin", { { 0, 5 }, { 20, 5 } }, 0.5 },
        { "nan width", { { 0, 5 }, { 20, 5 } }, NaN },
        { "nan point", { { 0, 5 }, { NaN, 5 } }, 4 },
        { "far point", { { 0, 5 }, { 1e9, 5 } }, 4 },
        { "zero length", { { 5, 5 }, { 5, 5 } }, 4 },
        { "huge width", { { 0, 5 }, { 20, 5 } }, 1e12 },
    };
    // A new bitmap and line per case keep the failures apart, and the name in the message tells
    // which input drew something.
    for (const TCase& c : cases) {
        TBitmap32 b(30, 10);
        TLine32 line;
        line.SetPoints(c.Points);
        // Round ends, round joins and a circle head bring the arc code into play, where a bad
        // radius or angle would otherwise go unnoticed.
        line.SetEndStyle(TEndStyle::esRounded);
        line.SetJoinStyle(TJoinStyle::jsRounded);
        line.ArrowEnd().SetStyle(TArrowHeadStyle::asCircle);
        // Counts through the border styles as integers, which needs their values to be consecutive
        // from psSolid to psDashDotDot.
        for (int style = psSolid; style <= psDashDotDot; ++style)
            line.Draw(b, c.Width, TSemioItemBorderStyle(style), clBlack32);
        EXPECT_TRUE(AllTransparent(b)) << c.Name;
        // Geometry that is not drawn must not be hit either, even though (5, 5) lies on or beside
        // these lines.
        EXPECT_EQ(line.DoHitTest({ 5, 5 }, c.Width), THitTestResult::htNone) << c.Name;
    }
}

TEST(Outlines, PolygonOutlinesAndInflating)
{
    const std::vector<QPointF> square { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    ExpectPoints(BuildPolygonOutline(square, true, 2),
        { { -1, -1 }, { 11, -1 }, { 11, 11 }, { -1, 11 }, { -1, -1 } });
    EXPECT_EQ(BuildPolygonOutline(square, false, 2).size(), 10u);
    ExpectPoints(InflatePoints(square, true, 0), square, 0);
    // Closed: the left edge (outside for a clockwise list) lies |delta|/2 away, corners rounded.
    const auto grown = InflatePoints(square, true, 4);
    const QRectF box = GetPointsBoundsFloatRect(grown);
    // The box shows the distance without the shape of the corners: the sides move out by 4 / 2 =
    // 2, and the rounded corners stay within them.
    EXPECT_NEAR(box.left(), -2, 1e-9);
    EXPECT_NEAR(box.right(), 12, 1e-9);
    // A negative amount takes the other edge, so the left side moves inward to 2.
    const auto shrunk = InflatePoints(square, true, -4);
    EXPECT_NEAR(GetPointsBoundsFloatRect(shrunk).left(), 2, 1e-9);
    // Open: a band with rounded ends.
    const auto band = InflatePoints(std::vector<QPointF> { { 0, 0 }, { 10, 0 } }, false, 4);
    const QRectF bandBox = GetPointsBoundsFloatRect(band);
    EXPECT_NEAR(bandBox.left(), -2, 1e-9);
    EXPECT_NEAR(bandBox.bottom(), 2, 1e-9);
    const auto polys = InflatePolyPoints({ square, square }, true, 4);
    ASSERT_EQ(polys.size(), 2u);
}

TEST(Outlines, OuterAndInnerEdgesOfClosedLines)
{
    TLine32 line;
    line.SetPoints(std::vector<QPointF> { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } });
    line.SetEndStyle(TEndStyle::esClosed);
    line.SetJoinStyle(TJoinStyle::jsMitered);
    EXPECT_EQ(line.GetBoundsFloatRect(2), QRectF(QPointF(-1, -1), QPointF(11, 11)));
    // As QRect includes its last pixel, a right side at 11 ends with pixel 10.
    EXPECT_EQ(line.GetBoundsRect(2), QRect(QPoint(-1, -1), QPoint(10, 10)));
    EXPECT_EQ(GetPointsBoundsFloatRect(line.GetInnerEdge()), QRectF(QPointF(1, 1), QPointF(9, 9)));
    // Counter-clockwise: the right edge is outside.
    line.SetPoints(ReversePoints(line.Points()));
    // Reversing the points swaps the left and right edges, so the outer edge must be chosen by
    // orientation; the bounds stay the same as for the clockwise list.
    EXPECT_EQ(
        GetPointsBoundsFloatRect(line.GetOuterEdge()), QRectF(QPointF(-1, -1), QPointF(11, 11)));
}
