/*
 * Implements two shapes whose control points depend on each other, so that dragging one handle
 * keeps the form. BuildPoints lays the points out in a rectangle; CanMoveButton then corrects the
 * dragged point through newPoint and writes the points that follow it straight into FControlBtns.
 * The brace's outline is computed upright: its points are turned back by the angle, joined by two
 * Bezier curves and turned forward again. Painting and the hit path both start from that outline.
 */
#include "source/creator/UDrawObjArrowBrace.h"

#include "platform/graphics/CurveFlattening.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr double DegToRad = std::numbers::pi / 180;

std::optional<QPointF> UnitVector(const QPointF& from, const QPointF& to)
{
    // The negated test also catches a length that is not a number. Points that coincide have no
    // direction, and the callers refuse the move then. From (0, 0) to (3, 4) the result is (0.6,
    // 0.8).
    const double length = DistBetweenPoints(from, to);
    if (!(length > 0) || !std::isfinite(length))
        return std::nullopt;
    return (to - from) / length;
}

// The mirror image of v (a vector) across the direction axis (a unit vector).
QPointF MirrorVector(const QPointF& v, const QPointF& axis)
{
    // The axis must have length 1. With v = (3, 2) and axis = (1, 0), along is 3 and the result is
    // (6, 0) - (3, 2) = (3, -2).
    const double along = QPointF::dotProduct(v, axis);
    return 2 * along * axis - v;
}

} // namespace

// ---- TDrawObjSimpleArrow
// --------------------------------------------------------------------------

TDrawObjSimpleArrow::TDrawObjSimpleArrow(TLayerCollection& collection)
    : TDrawObjArrow(collection)
{
    // The block arrow's constructor built its own eight points.
    BuildPoints(Location());
}

const TClassInfo& TDrawObjSimpleArrow::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TDrawObjSimpleArrow>(
        u"TDrawObjSimpleArrow"_s, &TDrawObjArrow::StaticClassInfo())
                                       .Build();
    return info;
}

const TClassInfo& TDrawObjSimpleArrow::ClassInfo() const
{
    return StaticClassInfo();
}

// The order of the points matters: the indices i and 7 - i are mirror pairs, which CanMoveButton
// relies on. A rectangle of 90 by 60 at the origin gives the tip (90, 30), head corners (30, 0)
// and (30, 60), and a shaft between the heights 20 and 40.
void TDrawObjSimpleArrow::BuildPoints(const QRectF& r)
{
    const double w = r.width();
    const double h = r.height();
    const double cy = r.center().y();
    SetRotationPoint(r.center());
    SetControlBtnsFromFloat(std::vector<QPointF> { { r.right(), cy }, { r.left() + w / 3, r.top() },
        { r.left() + w / 3, r.top() + h / 3 }, { r.left(), r.top() + h / 3 },
        { r.left(), r.bottom() - h / 3 }, { r.left() + w / 3, r.bottom() - h / 3 },
        { r.left() + w / 3, r.bottom() } });
}

void TDrawObjSimpleArrow::Position(TFloatPoints points)
{
    if (points.size() != 7)
        return;
    SetRotationPoint(GetPointsBoundsFloatRect(points).center());
    SetControlBtnsFromFloat(points);
}

bool TDrawObjSimpleArrow::IsValidControlBtnCount(int count) const
{
    return count == 7;
}

bool TDrawObjSimpleArrow::CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre)
{
    // The block arrow's own rules are for its eight points; only the size test is shared.
    if (!TDrawObjNonTextBase::CanMoveButton(index, newPoint, recentre))
        return false;
    if (ControlBtnCount() != 7)
        return true;
    TArrayOfFloatPoint pts = ControlBtnsAsFloat();
    // The middle of the head's base and the axis come from the points as they were before this
    // move; they are the fixed frame for all corrections below.
    const QPointF m = MidPoint(pts[1], pts[6]);
    const std::optional<QPointF> axis = UnitVector(m, pts[0]);
    if (!axis)
        return false;
    QPointF p = FloatPoint(newPoint);
    if (index == 0) {
        // The tip keeps its direction and takes only the pointer's distance from the base. A
        // pointer 3 across and 4 along gives a distance of 5. The minimum of 3 keeps the tip off
        // the base, where the axis would have no direction.
        p = m + *axis * std::max(DistBetweenPoints(m, p), 3.0);
        newPoint = FixedPoint(p);
        return true;
    }
    pts[std::size_t(index)] = p;
    pts[std::size_t(7 - index)] = m + MirrorVector(p - m, *axis);
    // The shaft stays of one width: its corners at the head or at the tail follow the other.
    const std::optional<QPointF> up = UnitVector(m, pts[1]);
    // A head corner dragged onto the middle of the base leaves no direction for the shaft corners.
    // Until here only the copy in pts has changed, so refusing leaves the shape as it was.
    if (!up)
        return false;
    const QPointF down = MirrorVector(*up, *axis);
    // Dragging a corner where the shaft meets the head sets the width, and the tail follows. For
    // the other handles the tail gives the width: tail corners 20 apart put points 2 and 5 at 10
    // on either side of the base's middle.
    if (index == 2 || index == 5) {
        const double half = DistBetweenPoints(pts[2], MidPoint(pts[2], pts[5]));
        const QPointF tail = MidPoint(pts[3], pts[4]);
        pts[3] = tail + *up * half;
        pts[4] = tail + down * half;
    } else {
        const double half = DistBetweenPoints(pts[3], pts[4]) / 2;
        pts[2] = m + *up * half;
        pts[5] = m + down * half;
    }
    newPoint = FixedPoint(pts[std::size_t(index)]);
    // The tip does not move here, and the dragged point goes back to the caller through newPoint,
    // so both are left out.
    for (int i = 1; i < 7; ++i)
        if (i != index)
            FControlBtns[std::size_t(i)] = FixedPoint(pts[std::size_t(i)]);
    return true;
}

// ---- TDrawObjCurlyBrace
// ---------------------------------------------------------------------------

TDrawObjCurlyBrace::TDrawObjCurlyBrace(TLayerCollection& collection)
    : TDrawObjLayerBase(collection)
{
    Pen().SetEndStyle(TEndStyle::esRounded);
    BuildPoints(QRectF(QPointF(0, 0), QPointF(70.75, 70.75)));
}

const TClassInfo& TDrawObjCurlyBrace::StaticClassInfo()
{
    using T = TDrawObjCurlyBrace;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjCurlyBrace"_s, &TDrawObjLayerBase::StaticClassInfo());
        b.Integer(u"Angle"_s, &T::Angle, &T::SetAngle, 0);
        b.Boolean(u"Regular"_s, &T::Regular, &T::SetRegular, true);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjCurlyBrace::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjCurlyBrace::BuildPoints(const QRectF& r)
{
    SetRotationPoint(r.center());
    SetControlBtnsFromFloat(std::vector<QPointF> { { r.right(), r.top() },
        { r.left(), r.top() + r.height() / 2 }, { r.right(), r.bottom() } });
}

void TDrawObjCurlyBrace::Position(const QRectF& rect, int rotateDegrees)
{
    BuildPoints(rect);
    // BuildPoints made the points upright, so the stored angle must say 0 before SetAngle. With an
    // old angle of 30, asking for 45 would turn them by 15 only.
    FAngle = 0;
    SetAngle(rotateDegrees);
}

void TDrawObjCurlyBrace::SetAngle(int value)
{
    TurnAngle(FAngle, value);
}

void TDrawObjCurlyBrace::SetRegular(bool value)
{
    if (value == FRegular)
        return;
    FRegular = value;
    Invalidate();
    if (!value || ControlBtnCount() != 3)
        return;
    if (FAngle == 0) {
        BuildPoints(GetPointsBoundsFloatRect(ControlBtnsAsFloat()));
        return;
    }
    // The bounds of a turned brace are not its own box. The points are turned upright first,
    // rebuilt within the upright bounds and then turned again, with FAngle at 0 in between for the
    // same reason as in Position.
    const QPointF centre = GetPointsBoundsFloatRect(ControlBtnsAsFloat()).center();
    const TArrayOfFloatPoint upright
        = RotatePoints(ControlBtnsAsFloat(), centre, -FAngle * DegToRad);
    const int angle = FAngle;
    BuildPoints(GetPointsBoundsFloatRect(upright));
    FAngle = 0;
    SetAngle(angle);
}

bool TDrawObjCurlyBrace::IsValidControlBtnCount(int count) const
{
    return count == 3;
}

TArrayOfFloatPoint TDrawObjCurlyBrace::GetUnrotatedOutline() const
{
    if (ControlBtnCount() != 3)
        return ControlBtnsAsFloat();
    const TArrayOfFixedPoint p
        = FixedPoints(RotatePoints(ControlBtnsAsFloat(), RotationPoint(), -FAngle * DegToRad));
    const TFixedPoint& e0 = p[0];
    const TFixedPoint& t = p[1];
    const TFixedPoint& e2 = p[2];
    // Fixed-point division, rounded toward zero.
    const auto part = [](std::int32_t d, int divisor) { return std::int32_t(d / divisor); };
    // Signed distances from each end to the tip, so one formula bends both halves. Ends (80, 0)
    // and (80, 80) with the tip (0, 40) give 40 and -40: the first curve runs through the control
    // points (0, 5) and (80, 20), the second through (80, 60) and (0, 75).
    const std::int32_t d1 = t.Y - e0.Y;
    const std::int32_t d2 = t.Y - e2.Y;
    const QPointF first[] = { FloatPoint(e0), FloatPoint({ t.X, e0.Y + part(d1, 8) }),
        FloatPoint({ e0.X, e0.Y + part(d1, 2) }), FloatPoint(t) };
    const QPointF second[] = { FloatPoint(t), FloatPoint({ e2.X, e2.Y + part(d2, 2) }),
        FloatPoint({ t.X, e2.Y + part(d2, 8) }), FloatPoint(e2) };
    TArrayOfFloatPoint outline = GetCubicBezierPoints(first);
    const TArrayOfFloatPoint rest = GetCubicBezierPoints(second);
    // The second curve starts at the tip, where the first one ended, so its first point is left
    // out.
    if (!rest.empty())
        outline.insert(outline.end(), rest.begin() + 1, rest.end());
    return outline;
}

TArrayOfFloatPoint TDrawObjCurlyBrace::GetOutline() const
{
    return RotatePoints(GetUnrotatedOutline(), RotationPoint(), FAngle * DegToRad);
}

bool TDrawObjCurlyBrace::CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre)
{
    if (!TDrawObjLayerBase::CanMoveButton(index, newPoint, recentre))
        return false;
    if (!FRegular || ControlBtnCount() != 3)
        return true;
    const TArrayOfFloatPoint pts = ControlBtnsAsFloat();
    const QPointF m = MidPoint(pts[0], pts[2]);
    const QPointF p = FloatPoint(newPoint);
    if (index == 1) {
        // Along the line through the ends' middle, square to the line between the ends.
        const std::optional<QPointF> across = UnitVector(pts[0], pts[2]);
        if (!across)
            return false;
        // The direction between the ends, turned by a right angle. With ends (80, 0) and (80, 80),
        // a pointer at (10, 50) puts the tip at (10, 40).
        const QPointF normal(-across->y(), across->x());
        newPoint = FixedPoint(ClosestPointOnLine(p, m, m + normal));
        return true;
    }
    const std::optional<QPointF> axis = UnitVector(m, pts[1]);
    if (!axis)
        return false;
    // The opposite end becomes the mirror image across the axis as it was before the move. With
    // ends (80, 0) and (80, 80) and the tip (0, 40), dragging end 0 to (90, 10) puts end 2 at (90,
    // 70).
    FControlBtns[std::size_t(2 - index)] = FixedPoint(m + MirrorVector(p - m, *axis));
    return true;
}

bool TDrawObjCurlyBrace::HitTest(const QPointF& viewportPoint) const
{
    return TDrawObjLayerBase::HitTest(viewportPoint)
        && (BitmapHitAt(viewportPoint) || InHitPath(viewportPoint));
}

std::optional<QPainterPath> TDrawObjCurlyBrace::GetHitPath() const
{
    TArrayOfFloatPoint band;
    const TArrayOfFloatPoint outline = GetOutline();
    if (outline.size() >= 2)
        GetThickLineOutline(outline, false, band, 4);
    QPainterPath path = PolygonPath(band);
    // Where the band overlaps itself, Qt's default odd-even rule could leave holes that a click
    // would miss.
    path.setFillRule(Qt::WindingFill);
    return path;
}

void TDrawObjCurlyBrace::DrawTo(
    TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const
{
    if (bitmap.Empty() || UnrotatedOutline().empty())
        return;
    DrawBorder(bitmap, ToTarget(GetOutline(), offset, scalingFactor), BorderWidth(), scalingFactor);
}
