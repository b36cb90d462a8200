/*
 * Builds closed shapes in a TLayerCollection, changes them through their setters and MoveButton,
 * and compares the result with geometry worked out by hand. Most checks follow one path: Add makes
 * a shape owned by the collection, Position gives it a size and an angle, and the control buttons,
 * outlines or painted pixels are read back. Coordinates are page pixels with y growing downwards,
 * shape angles are whole degrees, and the geometry helpers take radians. Tolerances of 1e-3 absorb
 * the rounding of points that are stored in fixed point but read as floating point.
 */
#include "source/creator/UDrawObjShapes.h"

#include "tests/creator/CreatorTestSupport.h"
#include "tests/drawing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double Pi = std::numbers::pi;

QRectF Bounds(const TArrayOfFloatPoint& points)
{
    return GetPointsBoundsFloatRect(points);
}

} // namespace

TEST(ClosedShapes, WhatTheConstructorsMake)
{
    TLayerCollection c;
    // The two corners span a square of 70.75, so the centre is 35.375 on both axes. The layer's
    // location reaches one pixel beyond the corners on every side, from -1 to 71.75.
    const TArrayOfFloatPoint corners { { 0, 0 }, { 70.75, 70.75 } };
    const QPointF centre(35.375, 35.375);
    const QRectF layer(QPointF(-1, -1), QPointF(71.75, 71.75));
    // A braced list is evaluated from left to right, so the shapes get the indices 0 to 3 in the
    // order written. The checks on Items(0) and Items(2) below depend on that.
    for (TDrawObjLayerBase* o :
        std::initializer_list<TDrawObjLayerBase*> { &c.Add<TDrawObjRectangle>(),
            &c.Add<TDrawObjEllipse>(), &c.Add<TDrawObjArc>(), &c.Add<TDrawObjDiamond>() }) {
        SCOPED_TRACE(o->ClassInfo().Name().toStdString());
        EXPECT_EQ(o->ControlBtnsAsFloat(), corners);
        EXPECT_EQ(o->RotationPoint(), centre);
        EXPECT_EQ(o->TextPadding(), 2);
    }
    EXPECT_EQ(c.Items(0).Index(), 0);
    EXPECT_EQ(dynamic_cast<TDrawObjRectangle&>(c.Items(0)).Location(), layer);
    const auto& arc = dynamic_cast<TDrawObjArc&>(c.Items(2));
    EXPECT_EQ(arc.AngleStart(), 45);
    EXPECT_EQ(arc.AngleEnd(), 0);
    // The others are built inside the layer's location, which is still empty: the creator
    // places them with Position.
    const auto& polygon = c.Add<TDrawObjPolygon>();
    EXPECT_EQ(polygon.ControlBtnCount(), 5);
    EXPECT_EQ(polygon.PointCount(), 5);
    const auto& star = c.Add<TDrawObjStar>();
    EXPECT_EQ(star.PointCount(), 7);
    // The first button is a tip, and a tip lying on the centre means an outer radius of zero.
    EXPECT_EQ(star.ControlBtnsAsFloat().front(), centre);
    EXPECT_EQ(c.Add<TDrawObjArrow>().ControlBtnCount(), 8);
}

TEST(ClosedShapes, PointCountsAreClamped)
{
    TLayerCollection c;
    auto& polygon = c.Add<TDrawObjPolygon>();
    polygon.Position(QRectF(0, 0, 100, 100), 6);
    // The polygon accepts 3 to 30 points and the star 5 to 25, and values beyond a limit become
    // that limit. So 4 stays 4 for the polygon but becomes 5 for the star, and 31 becomes 30 and
    // 25.
    const struct
    {
        int Set;
        int Polygon;
        int Star;
    } cases[] = { { 2, 3, 5 }, { 4, 4, 5 }, { 31, 30, 25 }, { 40, 30, 25 } };
    auto& star = c.Add<TDrawObjStar>();
    // The arguments are the centre, the inner radius 10, the outer radius 40, the number of points
    // and the angle.
    star.Position(QPointF(50, 50), 10, 40, 7, 0);
    for (const auto& k : cases) {
        polygon.SetPointCount(k.Set);
        star.SetPointCount(k.Set);
        EXPECT_EQ(polygon.PointCount(), k.Polygon) << k.Set;
        EXPECT_EQ(star.PointCount(), k.Star) << k.Set;
        // A star has two buttons per point, a tip and the inner corner after it.
        EXPECT_EQ(star.ControlBtnCount(), 2 * k.Star);
    }
    // The polygon keeps its size, the star its two radii.
    for (const QPointF& p : polygon.ControlBtnsAsFloat())
        EXPECT_NEAR(DistBetweenPoints(p, QPointF(50, 50)), 50, 1e-3);
    // Even buttons are tips and odd ones inner corners, so buttons 0 and 1 are enough to show both
    // radii after the last change of the count.
    EXPECT_NEAR(DistBetweenPoints(star.ControlBtnsAsFloat()[0], QPointF(50, 50)), 40, 1e-3);
    EXPECT_NEAR(DistBetweenPoints(star.ControlBtnsAsFloat()[1], QPointF(50, 50)), 10, 1e-3);
}

TEST(TextShapes, AnglesAreBroughtIntoRange)
{
    TLayerCollection c;
    auto& r = c.Add<TDrawObjRectangle>();
    // Stored angles lie above -180 and up to 180 inclusive, which is why -180 comes back as 180
    // and 190 as 190 - 360 = -170. The largest int is 5965232 * 360 + 127, so it must give 127
    // without overflowing on the way.
    const struct
    {
        int Set;
        int Stored;
    } angles[] = { { 190, -170 }, { -180, 180 }, { 180, 180 }, { 720, 0 }, { -190, 170 },
        { 2147483647, 127 } };
    for (const auto& a : angles) {
        r.SetAngle(a.Set);
        EXPECT_EQ(r.Angle(), a.Stored) << a.Set;
    }
    r.SetAngle(30);
    // The points are compared exactly in fixed point. Setting 30 again, or 390 which is the same
    // angle, must therefore not turn them once more, since even a rounding step would show here.
    const TArrayOfFixedPoint before = r.ControlBtns();
    r.SetAngle(30);
    r.SetAngle(390);
    EXPECT_EQ(r.ControlBtns(), before);
    // Turning keeps the unrotated rectangle.
    r.Position(QRectF(0, 0, 100, 40), 0);
    r.Rotate(90);
    EXPECT_EQ(r.Angle(), 90);
    // UnrotatedOutline still measures 100 by 40 after the quarter turn, while GetOutline gives the
    // turned shape, whose width is the former height of 40.
    const QRectF unrotated = Bounds(r.UnrotatedOutline());
    EXPECT_NEAR(unrotated.width(), 100, 1e-3);
    EXPECT_NEAR(unrotated.height(), 40, 1e-3);
    EXPECT_NEAR(Bounds(r.GetOutline()).width(), 40, 1e-3);

    auto& arc = c.Add<TDrawObjArc>();
    // The ends of an arc use another range than the shape's angle: 0 to 359. So -45 becomes 315
    // and 725 becomes 725 - 720 = 5.
    const struct
    {
        int Set;
        int Stored;
    } arcAngles[] = { { -45, 315 }, { 360, 0 }, { 725, 5 }, { 359, 359 } };
    for (const auto& a : arcAngles) {
        arc.SetAngleStart(a.Set);
        arc.SetAngleEnd(a.Set);
        EXPECT_EQ(arc.AngleStart(), a.Stored);
        EXPECT_EQ(arc.AngleEnd(), a.Stored);
    }
}

TEST(TextShapes, ARegularShapeStaysASquareWhenItsCornerIsDragged)
{
    TLayerCollection c;
    auto& r = c.Add<TDrawObjEllipse>();
    r.Position(QRectF(0, 0, 100, 40), 30);
    r.SetRegular(true);
    const QRectF square = Bounds(r.UnrotatedOutline());
    EXPECT_NEAR(square.width(), 70, 1e-3); // (100 + 40) / 2
    EXPECT_NEAR(square.height(), 70, 1e-3);
    // MoveButton takes a point on the page, where the shape is seen turned. The corner wanted at
    // (200, 120) in the unturned shape is therefore turned by the same 30 degrees about the
    // rotation point first.
    const QPointF target = RotatePoint(QPointF(200, 120), r.RotationPoint(), 30 * Pi / 180);
    r.MoveButton(1, FixedPoint(target));
    const QRectF dragged = Bounds(r.UnrotatedOutline());
    EXPECT_NEAR(dragged.width(), dragged.height(), 1e-3);
    // The square had sides of 70, so a side above 100 shows that the drag took effect and was not
    // merely ignored.
    EXPECT_GT(dragged.width(), 100);
    EXPECT_EQ(r.Angle(), 30);
}

TEST(ClosedShapes, DraggingARegularPolygonOrAStarMovesItsSiblings)
{
    TLayerCollection c;
    auto& polygon = c.Add<TDrawObjPolygon>();
    polygon.Position(QRectF(0, 0, 100, 100), 6);
    polygon.SetRegular(true);
    // The polygon's centre is (50, 50) and its radius 50. Pulling one corner to (50, 10) leaves it
    // 40 from the centre, and a regular polygon must bring its other corners to that radius too.
    polygon.MoveButton(2, FixedPoint(QPointF(50, 10)));
    for (const QPointF& p : polygon.ControlBtnsAsFloat())
        EXPECT_NEAR(DistBetweenPoints(p, polygon.RotationPoint()), 40, 1e-3);
    EXPECT_EQ(polygon.ControlBtnsAsFloat()[2], QPointF(50, 10));

    auto& star = c.Add<TDrawObjStar>();
    star.Position(QPointF(50, 50), 10, 40, 6, 0);
    star.MoveButton(0, FixedPoint(QPointF(110, 50))); // a tip pulled out to radius 60
    const TArrayOfFloatPoint p = star.ControlBtnsAsFloat();
    // Dragging a tip changes the radius of the tips alone: even indices go to 60, odd ones keep
    // the inner radius of 10.
    for (std::size_t i = 0; i < p.size(); ++i)
        EXPECT_NEAR(DistBetweenPoints(p[i], QPointF(50, 50)), i % 2 == 0 ? 60 : 10, 1e-3) << i;
    EXPECT_EQ(star.RotationPoint(), QPointF(50, 50));
}

TEST(ClosedShapes, TheBlockArrowStaysSymmetric)
{
    TLayerCollection c;
    auto& arrow = c.Add<TDrawObjArrow>();
    arrow.Position(QRectF(0, 0, 120, 60), 0);
    // Reads the buttons afresh on every call, so the same expression gives the new position after
    // a MoveButton.
    const auto at = [&](int i) { return arrow.ControlBtnsAsFloat()[std::size_t(i)]; };
    // The box is 120 by 60 with its axis at y 30. Button 0 is the tip, button 4 the notch in the
    // tail at a fifth of the width, and button 1 a side corner of the head at a third of it.
    EXPECT_EQ(at(0), QPointF(120, 30));
    EXPECT_EQ(at(4), QPointF(24, 30));
    EXPECT_EQ(at(1), QPointF(40, 0));
    // A side corner dragged across the axis is refused.
    const TArrayOfFixedPoint before = arrow.ControlBtns();
    // Button 1 belongs above the axis at y 30, so y 50 would turn the head inside out. A refused
    // drag must leave every button as it was, not just the dragged one.
    arrow.MoveButton(1, FixedPoint(QPointF(40, 50)));
    EXPECT_EQ(arrow.ControlBtns(), before);
    // A side corner moves its mirror image along.
    arrow.MoveButton(7, FixedPoint(QPointF(40, 70)));
    EXPECT_NEAR(at(1).x(), at(7).x(), 1e-3);
    EXPECT_NEAR(at(1).y() - 30, 30 - at(7).y(), 1e-3);
    // The tip dragged behind the head stops 3 pixels in front of the head's base.
    arrow.MoveButton(0, FixedPoint(QPointF(10, 30)));
    // Both distances are measured from the notch, so the check needs no fixed x. With the base at
    // x 40 and the notch at x 24 they are 16 and 19, which puts the tip at x 43.
    const QPointF base = MidPoint(at(1), at(7));
    EXPECT_NEAR(DistBetweenPoints(at(0), at(4)), DistBetweenPoints(base, at(4)) + 3, 1e-3);
    EXPECT_NEAR(at(0).y(), 30, 1e-3);
}

TEST(TextShapes, OutlinesOfTheClasses)
{
    TLayerCollection c;
    auto& rounded = c.Add<TDrawObjRectangle>();
    // Two sizes show that the corner radius stays 20 and does not grow with the box. The second
    // pass also places a rectangle that is already rounded.
    for (const QRectF& r : { QRectF(0, 0, 60, 60), QRectF(10, 10, 300, 100) }) {
        rounded.Position(r, 0);
        rounded.SetRounded(true);
        // The outline near the top-left corner keeps 20 pixels from the arc's centre.
        const QPointF arcCentre = r.topLeft() + QPointF(20, 20);
        // Counts the points of the corner's arc, because the loop would pass without checking
        // anything if there were none. An unrounded corner point would lie 28.3 from the arc's
        // centre, not 20, and more than two points rule out a single slanted edge.
        int near = 0;
        for (const QPointF& p : rounded.UnrotatedOutline())
            if (p.x() < arcCentre.x() && p.y() < arcCentre.y()) {
                ++near;
                EXPECT_NEAR(DistBetweenPoints(p, arcCentre), 20, 0.5);
            }
        EXPECT_GT(near, 2);
    }
    auto& diamond = c.Add<TDrawObjDiamond>();
    diamond.Position(QRectF(0, 0, 40, 20), 0);
    // The corners are the middles of the box's sides, starting at the top and going clockwise on
    // the page.
    ExpectPoints(diamond.UnrotatedOutline(), { { 20, 0 }, { 40, 10 }, { 20, 20 }, { 0, 10 } });
    auto& arc = c.Add<TDrawObjArc>();
    arc.Position(QRectF(0, 0, 100, 100), 0);
    const TArrayOfFloatPoint pie = arc.UnrotatedOutline();
    EXPECT_EQ(pie.back(), QPointF(50, 50)); // closed through the centre
    EXPECT_NEAR(GetAngleOfPt2FromPt1({ 50, 50 }, pie.front()), Pi / 4, 1e-3);
    // Turned by -20 degrees, the slice from 60 to 10 degrees runs from 40 to -10 degrees.
    arc.Position(QRectF(0, 0, 100, 100), -20);
    // The shape's angle is added to the arc's own: 60 - 20 = 40 for the start and 10 - 20 = -10
    // for the end. The helper reports -10 as 350 degrees.
    arc.SetAngleStart(60);
    arc.SetAngleEnd(10);
    const TArrayOfFloatPoint turned = arc.GetOutline();
    EXPECT_NEAR(GetAngleOfPt2FromPt1({ 50, 50 }, turned.front()), 40 * Pi / 180, 1e-3);
    // The last point is the centre that closes the slice, so the end of the arc is the last but
    // one.
    EXPECT_NEAR(GetAngleOfPt2FromPt1({ 50, 50 }, turned[turned.size() - 2]), 350 * Pi / 180, 1e-3);
}

TEST(ClosedShapes, InkInsideAndNothingOutside)
{
    // One shape with points that must be covered by ink and points that must stay empty, all in
    // unscaled page pixels.
    struct TProbe
    {
        const char* Name;
        // The shape belongs to the collection passed in, which has to outlive the reference. The
        // lambdas spell out their return type because a deduced one would drop the reference and
        // return a copy.
        std::function<TDrawObjLayerBase&(TLayerCollection&)> Make;
        std::vector<QPointF> Inside;
        std::vector<QPointF> Outside;
    };
    const QRectF box(20, 20, 100, 80);
    const TProbe probes[] = {
        { "rectangle",
            [&](TLayerCollection& c) -> TDrawObjLayerBase& {
                auto& o = c.Add<TDrawObjRectangle>();
                o.Position(box, 0);
                return o;
            },
            { { 70, 60 }, { 23, 23 } }, { { 10, 10 }, { 130, 60 } } },
        { "turned rectangle",
            [&](TLayerCollection& c) -> TDrawObjLayerBase& {
                auto& o = c.Add<TDrawObjRectangle>();
                // Turned by 45 degrees about (70, 60), the rectangle still covers (70, 20), but
                // the points near its former corners fall outside. Offset (-47, -37) from the
                // centre becomes about 59 along one axis, beyond both half sides of 50 and 40.
                o.Position(box, 45);
                return o;
            },
            { { 70, 60 }, { 70, 20 } }, { { 23, 23 }, { 117, 97 } } },
        { "ellipse",
            [&](TLayerCollection& c) -> TDrawObjLayerBase& {
                auto& o = c.Add<TDrawObjEllipse>();
                o.Position(box, 0);
                return o;
            },
            { { 70, 60 }, { 30, 60 } }, { { 24, 24 }, { 116, 96 } } },
        { "balloon",
            [&](TLayerCollection& c) -> TDrawObjLayerBase& {
                auto& o = c.Add<TDrawObjEllipse>();
                o.Position(box, 0);
                o.SetBalloonPos(TBalloonPos::bpBottomRight);
                return o;
            },
            { { 70, 60 } }, { { 24, 24 } } },
        { "arc from 45 to 0 degrees",
            [&](TLayerCollection& c) -> TDrawObjLayerBase& {
                auto& o = c.Add<TDrawObjArc>();
                // The slice starts at 45 degrees and runs counter-clockwise to 0, leaving a gap at
                // the upper right. The two outside points lie in that gap, at about 11 and 36
                // degrees from the centre (70, 70).
                o.Position(QRectF(20, 20, 100, 100), 0);
                return o;
            },
            { { 70, 35 }, { 40, 70 }, { 70, 100 } }, { { 110, 62 }, { 105, 45 } } },
        { "diamond",
            [&](TLayerCollection& c) -> TDrawObjLayerBase& {
                auto& o = c.Add<TDrawObjDiamond>();
                o.Position(box, 0);
                return o;
            },
            { { 70, 60 } }, { { 25, 25 }, { 115, 95 } } },
        { "polygon",
            [&](TLayerCollection& c) -> TDrawObjLayerBase& {
                auto& o = c.Add<TDrawObjPolygon>();
                o.Position(std::vector<QPointF> { { 20, 20 }, { 120, 20 }, { 20, 100 } });
                return o;
            },
            { { 40, 40 } }, { { 110, 90 } } },
        { "star",
            [&](TLayerCollection& c) -> TDrawObjLayerBase& {
                auto& o = c.Add<TDrawObjStar>();
                // The first tip reaches x 115, so (108, 60) is just inside it. Tips are 72 degrees
                // apart, and the outside point sits halfway between two of them at 36 degrees, 30
                // from the centre and so beyond the inner radius of 15.
                o.Position(QPointF(70, 60), 15, 45, 5, 0);
                return o;
            },
            { { 70, 60 }, { 108, 60 } },
            { { 70 + 30 * std::cos(Pi / 5), 60 - 30 * std::sin(Pi / 5) } } },
        { "block arrow",
            [&](TLayerCollection& c) -> TDrawObjLayerBase& {
                auto& o = c.Add<TDrawObjArrow>();
                // The notch reaches a fifth of the width into the tail, to x 40, so (22, 60) is
                // empty although it lies on the axis. The point (110, 25) is above the slope of
                // the head.
                o.Position(box, 0);
                return o;
            },
            { { 110, 60 }, { 50, 60 } }, { { 22, 60 }, { 110, 25 } } },
    };
    for (const TProbe& p : probes) {
        SCOPED_TRACE(p.Name);
        TLayerCollection c;
        TDrawObjLayerBase& o = p.Make(c);
        o.SetFillColor(clRed32);
        o.SetBorderWidth(2);
        // The page is painted at both scales and the probe points are multiplied to match, so a
        // shape that scales its outline wrongly fails at 2.
        for (const double scale : { 1.0, 2.0 }) {
            const TBitmap32 page = PaintedPage(o, 140, 130, scale);
            for (const QPointF& q : p.Inside)
                EXPECT_GT(AlphaAt(page, q.x() * scale, q.y() * scale), 200)
                    << q.x() << "," << q.y();
            for (const QPointF& q : p.Outside)
                EXPECT_LT(AlphaAt(page, q.x() * scale, q.y() * scale), 20) << q.x() << "," << q.y();
        }
        // The object's own bitmap shows the same at its place on the page.
        o.RePaint();
        // Pixel (0, 0) of the object's bitmap lies at the top left of its location, so page points
        // have to be shifted by that corner.
        const QPointF inside = p.Inside.front() - o.Location().topLeft();
        EXPECT_GT(AlphaComponent(o.Bitmap().Pixel(int(inside.x()), int(inside.y()))), 200);
    }
}

TEST(ClosedShapes, GradientsRunAcrossTheShape)
{
    TLayerCollection c;
    auto& r = c.Add<TDrawObjRectangle>();
    r.Position(QRectF(0, 0, 100, 40), 0);
    // Without a border, the pixels sampled close to the edges show the fill itself.
    r.SetBorderWidth(0);
    r.SetFillColors({ clRed32, Color32FromRaw(0xFF0000FF) });
    r.SetFillStyle(TFillStyle::fsGradiant);
    const TBitmap32 linear = PaintedPage(r, 100, 40);
    // Two pixels in from either end the gradient has already moved a little towards the other
    // colour, which the tolerance of 30 allows for.
    EXPECT_TRUE(NearColor(linear.Pixel(2, 20), clRed32, 30));
    EXPECT_TRUE(NearColor(linear.Pixel(97, 20), Color32FromRaw(0xFF0000FF), 30));
    r.SetFillStyle(TFillStyle::fsRadial);
    const TBitmap32 radial = PaintedPage(r, 100, 40);
    // The radial gradient starts with the first colour in the middle of the shape, not at its left
    // edge.
    EXPECT_TRUE(NearColor(radial.Pixel(50, 20), clRed32, 30));
    r.SetFillStyle(TFillStyle::fsCustom);
    EXPECT_TRUE(AllTransparent(PaintedPage(r, 100, 40)));
}

TEST(TextShapes, TextIsCentredAndItsOffsetCountsTwice)
{
    // Returns the mean x of the painted pixels weighted by their alpha. The border is transparent
    // because its ink would pull the mean towards the middle of the box. The page is 60 wider than
    // the box, leaving room for shifted text.
    const auto inkCentre = [](int offsetX) {
        TLayerCollection c;
        auto& r = c.Add<TDrawObjRectangle>();
        r.Position(QRectF(0, 0, 200, 60), 0);
        r.SetBorderColor(clTransparent32);
        r.SetText(u"Hi"_s);
        r.Font().SetSize(20);
        r.SetTextOffsetX(offsetX);
        const TBitmap32 page = PaintedPage(r, 260, 60);
        double sum = 0;
        double weight = 0;
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x) {
                const int a = AlphaComponent(page.Pixel(x, y));
                sum += a * x;
                weight += a;
            }
        // A page without ink gives -1, which fails the check against 100 instead of dividing by
        // zero.
        return weight > 0 ? sum / weight : -1;
    };
    const double centred = inkCentre(0);
    EXPECT_NEAR(centred, 100, 3);
    EXPECT_NEAR(inkCentre(10) - centred, 20, 1.5);
}

TEST(ClosedShapes, HitTestsFollowTheDrawnShape)
{
    TLayerCollection c;
    // HitTest takes viewport coordinates, so the lambda applies the scale of 2 and the shift of
    // 10: page point (50, 50) becomes (110, 110).
    c.SetViewport(2, QPoint(10, 10));
    const auto viewport = [&](double x, double y) { return QPointF(10 + 2 * x, 10 + 2 * y); };

    auto& bar = c.Add<TDrawObjRectangle>();
    bar.Position(QRectF(0, 0, 100, 20), 90); // now upright: x 40..60, y -40..60
    EXPECT_TRUE(bar.HitTest(viewport(50, 50)));
    EXPECT_TRUE(bar.HitTest(viewport(50, -35)));
    EXPECT_FALSE(bar.HitTest(viewport(90, 10))); // where the unturned bar was

    auto& triangle = c.Add<TDrawObjPolygon>();
    triangle.Position(std::vector<QPointF> { { 200, 0 }, { 300, 0 }, { 200, 100 } });
    // The slanted side runs where (x - 200) + y = 100. The first point gives 40 and is inside; the
    // second gives 180 and is outside.
    EXPECT_TRUE(triangle.HitTest(viewport(220, 20)));
    EXPECT_FALSE(triangle.HitTest(viewport(290, 90))); // in the layer, outside the hull

    auto& star = c.Add<TDrawObjStar>();
    star.Position(QPointF(500, 500), 10, 50, 5, 0);
    EXPECT_TRUE(star.HitTest(viewport(540, 500))); // in the tip at angle 0
    // The point is 36 from the centre at about 34 degrees, near the middle between the tips at 0
    // and 72, where the star reaches little further than its inner radius of 10.
    EXPECT_FALSE(star.HitTest(viewport(530, 480))); // between two tips
    EXPECT_EQ(c.FindLayerAtPos(viewport(540, 500)), &star);
}

TEST(TextShapes, TheDesignerFrameTurnsWithTheShape)
{
    TLayerCollection c;
    auto& r = c.Add<TDrawObjRectangle>();
    r.Position(QRectF(40, 40, 80, 20), 90);
    // Gives an empty rectangle for every handle, so that the pixels counted below come from the
    // frame.
    struct TNoHandles : IDrawObjDesigner
    {
        QRect ButtonRect(int) const override { return {}; }
        void ChildLocationChanged(const QRectF&) override { }
        void ChildDestroyed() override { }
    } designer;
    TBitmap32 buffer(160, 160, clTransparent32);
    r.DrawDesigner(designer, buffer);
    // The frame runs upright now (x about 40 and 60), not along the unturned top (y 39).
    int upright = 0;
    // Turned about (80, 50), the rectangle covers x 70 to 90 and y 10 to 90, so its left frame
    // line is looked for at x 69. The unturned top would be at y 39; there x 65 to 94 is skipped,
    // because the upright frame may cross that row.
    int along = 0;
    for (int y = 15; y < 85; ++y)
        upright += AlphaComponent(buffer.Pixel(69, y)) > 0 ? 1 : 0;
    for (int x = 45; x < 115; ++x)
        if (x < 65 || x >= 95)
            along += AlphaComponent(buffer.Pixel(x, 39)) > 0 ? 1 : 0;
    // Ink in more than 10 of the 70 rows is enough, so the line may have gaps.
    EXPECT_GT(upright, 10);
    EXPECT_EQ(along, 0);
}
