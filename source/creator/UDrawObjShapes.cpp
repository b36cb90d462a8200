/*
 * Turns the control points or the bounds of the closed shapes into outlines and keeps a shape in
 * form while a handle is dragged. Polygon, star and arrow keep their vertices as control points:
 * their CanMoveButton first asks the base class, then may correct the dragged point and writes the
 * points that follow it straight into FControlBtns. Rectangle, ellipse, arc and diamond compute
 * their outline from the bounds in OutlineOfBounds, and their setters call UpdateOutline after a
 * change. The property tables built in StaticClassInfo are what UDrawObjStore.cpp writes and
 * reads.
 */
#include "source/creator/UDrawObjShapes.h"

#include "source/foundation/graphics/UBitmap32Ops.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double Pi = std::numbers::pi;

// The store turns ordinals into these names and back, so the names have to stand in the order of
// the TBalloonPos values.
const TTypeInfo& BalloonPosType()
{
    static const TTypeInfo info(u"TBalloonPos"_s,
        { u"bpNone"_s, u"bpTopLeft"_s, u"bpTopRight"_s, u"bpBottomLeft"_s, u"bpBottomRight"_s });
    return info;
}

// The outline of a closed line through points with a pen of width 0: what hit tests use.
QPainterPath ThinOutlinePath(TFloatPoints points)
{
    TArrayOfFloatPoint outline;
    GetThickLineOutline(points, true, outline, 0);
    QPainterPath path;
    // With odd-even filling, an area that the path winds round twice counts as outside, so a
    // self-crossing outline has holes for the hit test.
    path.setFillRule(Qt::OddEvenFill);
    // An empty outline gives an empty path, which contains no point; front() below needs at least
    // one element.
    if (outline.empty())
        return path;
    path.moveTo(outline.front());
    for (std::size_t i = 1; i < outline.size(); ++i)
        path.lineTo(outline[i]);
    path.closeSubpath();
    return path;
}

// A vector of length 0 comes back as 0 instead of being divided by 0, so a caller that scales the
// result gets no displacement rather than coordinates that are no numbers.
QPointF Unit(const QPointF& v)
{
    const double length = std::hypot(v.x(), v.y());
    return length == 0 ? QPointF(0, 0) : v / length;
}

// The sign tells on which side of a the vector b lies: a = (1, 0) and b = (0, 1) give 1, b = (0,
// -1) gives -1, and parallel vectors give 0.
double Cross(const QPointF& a, const QPointF& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

int Sign(double v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

} // namespace

// ---- TDrawObjPolygon ------------------------------------------------------------------------

TDrawObjPolygon::TDrawObjPolygon(TLayerCollection& collection)
    : TDrawObjNonTextBase(collection)
{
    SetRotationPoint(Location().center());
    SetControlBtnsFromFloat(GetRegularPolygonPoints(Location(), 5));
}

const TClassInfo& TDrawObjPolygon::StaticClassInfo()
{
    using T = TDrawObjPolygon;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjPolygon"_s, &TDrawObjNonTextBase::StaticClassInfo());
        // The store leaves out an integer equal to its default, so the 5 here has to agree with
        // the five vertices the constructor makes.
        b.Integer(u"PointCount"_s, &T::PointCount, &T::SetPointCount, 5);
        b.Boolean(u"Regular"_s, &T::Regular, &T::SetRegular, false);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjPolygon::ClassInfo() const
{
    return StaticClassInfo();
}

// The square about the rotation point has the radius as half its side. When no points come back,
// the present ones stay.
void TDrawObjPolygon::SetRegularPoints(double halfSide, int count)
{
    const QPointF c = RotationPoint();
    const TArrayOfFloatPoint points = GetRegularPolygonPoints(
        QRectF(c - QPointF(halfSide, halfSide), c + QPointF(halfSide, halfSide)), count);
    if (!points.empty())
        SetControlBtnsFromFloat(points);
}

// The new radius is the root of the mean squared distance from the rotation point: distances of
// 10, 10 and 20 give sqrt(600 / 3), about 14.1. The vertices become regular even while FRegular is
// false, so moved vertices of a free polygon are lost here; the loader sets the stored points
// after the properties for that reason.
void TDrawObjPolygon::SetPointCount(int value)
{
    value = std::clamp(value, 3, 30);
    if (ControlBtnCount() == 0)
        return;
    double sum = 0;
    for (const QPointF& p : ControlBtnsAsFloat())
        sum += SquaredDistBetweenPoints(p, RotationPoint());
    SetRegularPoints(std::sqrt(sum / ControlBtnCount()), value);
}

void TDrawObjPolygon::SetRegular(bool value)
{
    FRegular = value;
    if (!value || ControlBtnCount() == 0)
        return;
    // The margin is taken off first, so that the radius comes from the shape itself and not from
    // the wider layer.
    const double m = GetExtraMargin();
    const QRectF r = Location().adjusted(m, m, -m, -m);
    // A quarter of width plus height is half the mean side: 100 by 60 gives a radius of 40.
    SetRegularPoints((r.width() + r.height()) / 4, ControlBtnCount());
}

void TDrawObjPolygon::Position(TFloatPoints points)
{
    SetRotationPoint(GetPointsBoundsFloatRect(points).center());
    SetControlBtnsFromFloat(points);
}

void TDrawObjPolygon::Position(const QRectF& rect, int pointCount)
{
    SetRotationPoint(rect.center());
    const TArrayOfFloatPoint points = GetRegularPolygonPoints(rect, std::clamp(pointCount, 3, 30));
    if (!points.empty())
        SetControlBtnsFromFloat(points);
}

bool TDrawObjPolygon::IsValidControlBtnCount(int count) const
{
    // The upper limit is wider than the 30 of SetPointCount, so a free polygon placed or loaded
    // point by point may have more vertices.
    return count >= 3 && count <= MaxControlBtns;
}

bool TDrawObjPolygon::CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre)
{
    if (!TDrawObjNonTextBase::CanMoveButton(index, newPoint, recentre))
        return false;
    if (!FRegular)
        return true;
    // The other vertices are computed about the rotation point, which therefore has to stay where
    // it is during the drag.
    recentre = false;
    const QPointF c = RotationPoint();
    const QPointF p = FloatPoint(newPoint);
    const int count = ControlBtnCount();
    const double radius = DistBetweenPoints(p, c);
    const double step = 2 * Pi / count;
    // The angle of vertex 0 is worked back from the dragged one. With five vertices the step is 72
    // degrees; vertex 2 dragged to 200 degrees puts vertex 0 at 56 and vertex 3 at 272. The
    // dragged vertex is left out of the loop because its place goes back to the caller in
    // newPoint.
    const double first = GetAngleOfPt2FromPt1(c, p) - index * step;
    for (int i = 0; i < count; ++i)
        if (i != index)
            FControlBtns[std::size_t(i)]
                = FixedPoint(GetPointAtAngleFromPoint(c, radius, first + i * step));
    return true;
}

bool TDrawObjPolygon::HitTest(const QPointF& viewportPoint) const
{
    return TDrawObjNonTextBase::HitTest(viewportPoint) && InHitPath(viewportPoint);
}

std::optional<QPainterPath> TDrawObjPolygon::GetHitPath() const
{
    // The hull encloses an area without crossings whatever the order of the points. A click in a
    // dent of a free polygon is thus a hit, and DrawDesigner frames the same hull.
    return ThinOutlinePath(GetConvexHull(UnrotatedOutline()));
}

void TDrawObjPolygon::DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const
{
    DrawDesignerFrame(buffer, ToViewportPixels(GetConvexHull(UnrotatedOutline())));
    DrawDesignerHandles(designer, buffer);
}

// ---- TDrawObjStar -------------------------------------------------------------------------------

TDrawObjStar::TDrawObjStar(TLayerCollection& collection)
    : TDrawObjNonTextBase(collection)
{
    const double w = Location().width();
    SetControlBtnsFromFloat(GetStarPoints(RotationPoint(), 7, w / 8, w / 2));
}

const TClassInfo& TDrawObjStar::StaticClassInfo()
{
    using T = TDrawObjStar;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjStar"_s, &TDrawObjNonTextBase::StaticClassInfo());
        // The default equals the seven tips made by the constructor; both have to change together,
        // because a value equal to the default is not stored.
        b.Integer(u"PointCount"_s, &T::PointCount, &T::SetPointCount, 7);
        b.Boolean(u"Regular"_s, &T::Regular, &T::SetRegular, false);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjStar::ClassInfo() const
{
    return StaticClassInfo();
}

// Point 0 is a tip and point 1 a valley, so these two supply the outer and inner radius for the
// new star. Single points moved away from their ring go back onto it.
void TDrawObjStar::SetPointCount(int value)
{
    value = std::clamp(value, 5, 25);
    if (ControlBtnCount() < 2)
        return;
    const QPointF c = RotationPoint();
    const double outer = DistBetweenPoints(FloatPoint(ControlBtns()[0]), c);
    const double inner = DistBetweenPoints(FloatPoint(ControlBtns()[1]), c);
    SetControlBtnsFromFloat(GetStarPoints(c, value, inner, outer));
}

void TDrawObjStar::SetRegular(bool value)
{
    FRegular = value;
    if (!value || ControlBtnCount() < 2)
        return;
    const QPointF c = RotationPoint();
    const double outer = std::max(Location().width(), Location().height()) / 2;
    // Starting from the outer radius keeps the inner one from exceeding it, even when the points
    // all lie farther out.
    double inner = outer;
    for (const QPointF& p : ControlBtnsAsFloat())
        inner = std::min(inner, DistBetweenPoints(p, c));
    Position(c, inner, outer, PointCount(), 0);
}

void TDrawObjStar::Position(const QPointF& center, double innerRadius, double outerRadius,
    int pointCount, int rotateDegrees)
{
    SetRotationPoint(center);
    TArrayOfFloatPoint points
        = GetStarPoints(RotationPoint(), std::clamp(pointCount, 5, 25), innerRadius, outerRadius);
    if (points.empty())
        return;
    if (rotateDegrees != 0)
        points = RotatePoints(points, RotationPoint(), rotateDegrees * Pi / 180);
    SetControlBtnsFromFloat(points);
}

bool TDrawObjStar::IsValidControlBtnCount(int count) const
{
    // Tips and valleys alternate, so 5 to 25 tips mean an even count from 10 to 50.
    return count >= 10 && count <= 50 && count % 2 == 0;
}

bool TDrawObjStar::CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre)
{
    if (!TDrawObjNonTextBase::CanMoveButton(index, newPoint, recentre))
        return false;
    recentre = false;
    const int count = ControlBtnCount();
    if (count < 2)
        return true;
    const QPointF c = RotationPoint();
    const QPointF p = FloatPoint(newPoint);
    const double h = DistBetweenPoints(p, c);
    const double step = 2 * Pi / count;
    double angle = GetAngleOfPt2FromPt1(c, p);
    // In a regular star the dragged point may change its distance from the centre but not its
    // angle, which is one step past the point before it. That neighbour is of the other kind and
    // does not move during this drag, so it is a fixed reference; for index 0 it is the last
    // point.
    if (FRegular) {
        const int before = index == 0 ? count - 1 : index - 1;
        angle = GetAngleOfPt2FromPt1(c, FloatPoint(ControlBtns()[std::size_t(before)])) + step;
        newPoint = FixedPoint(GetPointAtAngleFromPoint(c, h, angle));
    }
    // All tips, or all valleys, follow the dragged one.
    for (int k = 2; k < count; k += 2) {
        // Steps of two reach the points of the same kind, wrapping at the end: with 14 points,
        // dragging index 3 moves 5, 7, 9, 11, 13 and 1, and the tips at even indexes stay.
        const int i = (index + k) % count;
        FControlBtns[std::size_t(i)] = FixedPoint(GetPointAtAngleFromPoint(c, h, angle + k * step));
    }
    return true;
}

bool TDrawObjStar::HitTest(const QPointF& viewportPoint) const
{
    return TDrawObjNonTextBase::HitTest(viewportPoint) && InHitPath(viewportPoint);
}

std::optional<QPainterPath> TDrawObjStar::GetHitPath() const
{
    return ThinOutlinePath(UnrotatedOutline());
}

void TDrawObjStar::DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const
{
    DrawDesignerFrame(buffer, ToViewportPixels(UnrotatedOutline()));
    DrawDesignerHandles(designer, buffer);
}

// ---- TDrawObjArrow ------------------------------------------------------------------------------

TDrawObjArrow::TDrawObjArrow(TLayerCollection& collection)
    : TDrawObjNonTextBase(collection)
{
    // During construction the virtual call stops at this class, so a derived class that overrides
    // BuildPoints has to call it from its own constructor.
    BuildPoints(Location());
}

const TClassInfo& TDrawObjArrow::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TDrawObjArrow>(
        u"TDrawObjArrow"_s, &TDrawObjNonTextBase::StaticClassInfo())
                                       .Build();
    return info;
}

const TClassInfo& TDrawObjArrow::ClassInfo() const
{
    return StaticClassInfo();
}

// Points i and 8 - i mirror each other about the horizontal middle, which CanMoveButton relies on.
// In a rectangle of 120 by 60 at the origin the tip is (120, 30), the head corners are (40, 0) and
// (40, 60), the shaft meets the head at (60, 25) and (60, 35), the tail corners are (0, 15) and
// (0, 45), and the notch is (24, 30).
void TDrawObjArrow::BuildPoints(const QRectF& r)
{
    const double w = r.width();
    const double h = r.height();
    const double cy = r.center().y();
    SetRotationPoint(r.center());
    SetControlBtnsFromFloat(std::vector<QPointF> { { r.right(), cy }, { r.left() + w / 3, r.top() },
        { r.left() + w / 2, r.top() + 5 * h / 12 }, { r.left(), r.top() + h / 4 },
        { r.left() + w / 5, cy }, { r.left(), r.bottom() - h / 4 },
        { r.left() + w / 2, r.bottom() - 5 * h / 12 }, { r.left() + w / 3, r.bottom() } });
}

void TDrawObjArrow::Position(const QRectF& rect, int rotateDegrees)
{
    BuildPoints(rect);
    if (rotateDegrees != 0)
        Rotate(rotateDegrees);
}

void TDrawObjArrow::Position(TFloatPoints points)
{
    if (points.size() != 8)
        return;
    SetRotationPoint(GetPointsBoundsFloatRect(points).center());
    SetControlBtnsFromFloat(points);
}

bool TDrawObjArrow::IsValidControlBtnCount(int count) const
{
    return count == 8;
}

bool TDrawObjArrow::CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre)
{
    if (!TDrawObjNonTextBase::CanMoveButton(index, newPoint, recentre))
        return false;
    if (ControlBtnCount() < 8)
        return true;
    const auto at = [this](int i) { return FloatPoint(ControlBtns()[std::size_t(i)]); };
    const QPointF p = FloatPoint(newPoint);
    const QPointF tip = at(0);
    const QPointF notch = at(4);
    // The midpoint between the head corners lies on the axis and is the centre from which the
    // paired corners are measured.
    const QPointF m = MidPoint(at(1), at(7));
    if (index == 0) {
        // The tip slides along the axis and stays at least 3 pixels beyond the line between the
        // head corners. With the notch at x = 24 and that line at x = 40, it cannot come nearer
        // than x = 43.
        const double e = std::max(DistBetweenPoints(p, notch), DistBetweenPoints(m, notch) + 3);
        newPoint = FixedPoint(notch + Unit(m - notch) * e);
        return true;
    }
    if (index == 4) {
        // The notch slides along the same axis, at most as far from the tip as tail corner 3 is,
        // so it cannot be pulled far out behind the tail.
        const double e = std::min(DistBetweenPoints(p, tip), DistBetweenPoints(at(3), tip));
        newPoint = FixedPoint(tip + Unit(m - tip) * e);
        return true;
    }
    const int pair = 8 - index;
    const QPointF axis = notch - tip;
    const int side = Sign(Cross(axis, p - tip));
    // A corner on the axis or on its partner's side would fold the arrow over, so that move is
    // refused.
    if (side == 0 || side == Sign(Cross(axis, at(pair) - tip)))
        return false;
    double e = DistBetweenPoints(p, m);
    if (index == 2 || index == 6) {
        // The corners where shaft and head meet stay nearer to the midpoint than the head corner:
        // with a limit of 30, a drag to 35 ends at 29.
        const double limit = DistBetweenPoints(at(1), m);
        if (e >= limit)
            e = limit - 1;
    } else {
        // Head and tail corners keep at least 5 pixels from the midpoint, so that a pair cannot
        // collapse into it.
        e = std::max(e, 5.0);
    }
    const QPointF direction = Unit(p - m);
    const QPointF u = Unit(axis);
    // This reflects the direction across the axis. With u = (-1, 0), the direction (0.6, -0.8)
    // becomes (0.6, 0.8), and the partner gets the same distance as the dragged corner.
    const QPointF mirrored = 2 * QPointF::dotProduct(direction, u) * u - direction;
    newPoint = FixedPoint(m + direction * e);
    FControlBtns[std::size_t(pair)] = FixedPoint(m + mirrored * e);
    return true;
}

bool TDrawObjArrow::HitTest(const QPointF& viewportPoint) const
{
    return TDrawObjNonTextBase::HitTest(viewportPoint) && InHitPath(viewportPoint);
}

std::optional<QPainterPath> TDrawObjArrow::GetHitPath() const
{
    return ThinOutlinePath(UnrotatedOutline());
}

void TDrawObjArrow::DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const
{
    DrawDesignerFrame(buffer, ToViewportPixels(UnrotatedOutline()));
    DrawDesignerHandles(designer, buffer);
}

// ---- TDrawObjRectangle --------------------------------------------------------------------------

TDrawObjRectangle::TDrawObjRectangle(TLayerCollection& collection)
    : TDrawObjTextBase(collection)
{ }

const TClassInfo& TDrawObjRectangle::StaticClassInfo()
{
    using T = TDrawObjRectangle;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjRectangle"_s, &TDrawObjTextBase::StaticClassInfo());
        b.Boolean(u"Rounded"_s, &T::Rounded, &T::SetRounded, false);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjRectangle::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjRectangle::SetRounded(bool value)
{
    FRounded = value;
    UpdateOutline();
}

TArrayOfFloatPoint TDrawObjRectangle::OutlineOfBounds(const QRectF& bounds) const
{
    if (!FRounded)
        return MakeArrayOfFloatPointsFromRect(bounds);
    // Corners of radius 20: quarter arcs in 40-pixel squares (smaller in a smaller shape).
    TArrayOfFloatPoint points;
    // A shape of 100 by 30 gets squares of 30, so its corners have a radius of 15 and do not
    // overlap.
    BuildRoundRectPoints(bounds, std::min({ 40.0, bounds.width(), bounds.height() }), points);
    return points;
}

// ---- TDrawObjEllipse ----------------------------------------------------------------------------

TDrawObjEllipse::TDrawObjEllipse(TLayerCollection& collection)
    : TDrawObjTextBase(collection)
{
    // A virtual call in the base constructor would not reach this class's OutlineOfBounds, so the
    // outline is made once the base is complete.
    UpdateOutline();
}

const TClassInfo& TDrawObjEllipse::StaticClassInfo()
{
    using T = TDrawObjEllipse;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjEllipse"_s, &TDrawObjTextBase::StaticClassInfo());
        b.Enumeration(u"BalloonPos"_s, BalloonPosType(), &T::BalloonPos, &T::SetBalloonPos,
            int(TBalloonPos::bpNone));
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjEllipse::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjEllipse::SetBalloonPos(TBalloonPos value)
{
    // An ordinal outside the enumeration leaves both the tail and the outline as they are.
    if (int(value) < 0 || int(value) > int(TBalloonPos::bpBottomRight))
        return;
    FBalloonPos = value;
    UpdateOutline();
}

TArrayOfFloatPoint TDrawObjEllipse::OutlineOfBounds(const QRectF& bounds) const
{
    return FBalloonPos == TBalloonPos::bpNone ? GetEllipsePoints(bounds)
                                              : GetBalloonPoints(bounds, FBalloonPos);
}

// ---- TDrawObjArc ------------------------------------------------------------------------------

namespace {

// The remainder keeps the sign of value in C++, hence the correction: -90 gives 270, 360 gives 0
// and 725 gives 5.
int Degrees0To359(int value)
{
    const int a = value % 360;
    return a < 0 ? a + 360 : a;
}

} // namespace

TDrawObjArc::TDrawObjArc(TLayerCollection& collection)
    : TDrawObjTextBase(collection)
{
    UpdateOutline();
}

const TClassInfo& TDrawObjArc::StaticClassInfo()
{
    using T = TDrawObjArc;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjArc"_s, &TDrawObjTextBase::StaticClassInfo());
        // These defaults repeat the initial values of the two fields; an angle equal to its
        // default is not stored and comes back from the constructor.
        b.Integer(u"AngleStart"_s, &T::AngleStart, &T::SetAngleStart, 45);
        b.Integer(u"AngleEnd"_s, &T::AngleEnd, &T::SetAngleEnd, 0);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjArc::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjArc::SetAngleStart(int value)
{
    FAngleStart = Degrees0To359(value);
    UpdateOutline();
}

void TDrawObjArc::SetAngleEnd(int value)
{
    FAngleEnd = Degrees0To359(value);
    UpdateOutline();
}

TArrayOfFloatPoint TDrawObjArc::OutlineOfBounds(const QRectF& bounds) const
{
    TArrayOfFloatPoint points = GetArcPointsDegrees(bounds, FAngleStart, FAngleEnd);
    // The centre as last point gives the closed outline its two straight edges. The default angles
    // 45 and 0 leave a slice of 315 degrees.
    points.push_back(bounds.center());
    return points;
}

// ---- TDrawObjDiamond ----------------------------------------------------------------------------

TDrawObjDiamond::TDrawObjDiamond(TLayerCollection& collection)
    : TDrawObjTextBase(collection)
{
    UpdateOutline();
}

const TClassInfo& TDrawObjDiamond::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TDrawObjDiamond>(
        u"TDrawObjDiamond"_s, &TDrawObjTextBase::StaticClassInfo())
                                       .Build();
    return info;
}

const TClassInfo& TDrawObjDiamond::ClassInfo() const
{
    return StaticClassInfo();
}

TArrayOfFloatPoint TDrawObjDiamond::OutlineOfBounds(const QRectF& b) const
{
    const QPointF c = b.center();
    // Bounds of 100 by 60 at the origin give (50, 0), (100, 30), (50, 60) and (0, 30).
    return { { c.x(), b.top() }, { b.right(), c.y() }, { c.x(), b.bottom() }, { b.left(), c.y() } };
}
