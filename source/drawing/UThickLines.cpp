/*
 * Builds the outlines of thick polylines and paints them, with joins, caps, arrow heads and
 * dashes. TGrowBase walks a point list and emits a left and a right edge at half the width on
 * either side; helpers then tie edges and caps into one polygon. TLine32 shortens its points to
 * the bases of its arrow heads, grows the edges on demand and keeps them until its geometry
 * changes. Because the heads decide where the line stops, a changed head drops its owner's edges
 * too. Dashes are cut from the shortened line and grown one by one as short open lines.
 */
#include "source/drawing/UThickLines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;
constexpr double Sqrt3 = 1.73205081;
// A pattern may cut a line into at most this many dashes.
constexpr double MaxDashes = 1e6;
// Widths beyond this cannot give an outline inside the coordinate range.
constexpr double MaxLineWidth = 2 * MaxCoordinate;

double Dot(const QPointF& a, const QPointF& b) noexcept
{
    return a.x() * b.x() + a.y() * b.y();
}

double Length(const QPointF& v) noexcept
{
    return std::hypot(v.x(), v.y());
}

// Measured without negating y, so it grows clockwise on the screen. It matches GetCircleArcPoints,
// not GetPointAtAngleFromPoint, which counts the other way.
double Angle(const QPointF& n) noexcept
{
    return std::atan2(n.y(), n.x());
}

// Coinciding points give the zero vector instead of a division by zero.
QPointF UnitVector(const QPointF& from, const QPointF& to) noexcept
{
    const QPointF d = to - from;
    const double len = Length(d);
    return len == 0 ? QPointF() : d / len;
}

// Runs from the edge at end + h * n round to the edge at end - h * n, with u pointing away from
// the line. Styles other than rounded and squared add no points, so the outline then goes straight
// across the end.
void AppendCap(TArrayOfFloatPoint& out, const QPointF& end, const QPointF& n, const QPointF& u,
    double h, TEndStyle style)
{
    if (style == TEndStyle::esRounded) {
        const double a0 = Angle(n);
        double a1 = Angle(-n);
        // atan2 jumps from pi to -pi, so -n can come out with the smaller angle. One full turn
        // more keeps the sweep a growing half circle that passes through u and bulges away from
        // the line.
        if (a1 < a0)
            a1 += TwoPi;
        AppendPoints(out, GetCircleArcPoints(end, h, a0, a1));
    } else if (style == TEndStyle::esSquared) {
        out.push_back(end + h * (n + u));
        out.push_back(end + h * (-n + u));
    }
}

// The outline of grown edges: the start cap, the left edge, the end cap, the right edge
// reversed. body holds the points the edges were grown from.
TArrayOfFloatPoint OutlineOf(const TArrayOfFloatPoint& left, const TArrayOfFloatPoint& right,
    TFloatPoints body, double width, TEndStyle ends, bool capStart, bool capEnd)
{
    TArrayOfFloatPoint out;
    if (left.empty() && right.empty())
        return out;
    out.reserve(left.size() + right.size() + 64);
    const double h = width / 2;
    // Needs a body of at least two points when a cap is wanted, because the normals come from the
    // first and last segments.
    const std::size_t n = body.size() - 1;
    // The start cap uses the reversed normal and so goes from the right edge to the left one. That
    // makes the whole list a single loop without crossing over: cap, left edge, cap, right edge
    // backwards.
    if (capStart && ends != TEndStyle::esClosed)
        AppendCap(
            out, body[0], -GetUnitNormal(body[0], body[1]), UnitVector(body[1], body[0]), h, ends);
    AppendPoints(out, left);
    if (capEnd && ends != TEndStyle::esClosed)
        AppendCap(out, body[n], GetUnitNormal(body[n - 1], body[n]),
            UnitVector(body[n - 1], body[n]), h, ends);
    out.insert(out.end(), right.rbegin(), right.rend());
    return out;
}

TArrayOfFloatPoint OpenLineOutline(
    TFloatPoints points, double width, TJoinStyle join, double miterLimit, TEndStyle ends)
{
    TArrayOfFloatPoint left;
    TArrayOfFloatPoint right;
    TGrow grow(left, right);
    grow.Grow(points, width, join, miterLimit, false);
    return OutlineOf(left, right, points, width, ends, true, true);
}

} // namespace

// TGrowBase

void TGrowBase::Grow(
    TFloatPoints points, double lineWidth, TJoinStyle joinStyle, double miterLimit, bool isClosed)
{
    // Written as a negated comparison so that a NaN width is refused as well. Input refused here
    // leaves before StartGrow, so the derived class sees no call at all.
    if (points.size() < 2 || !(lineWidth >= 1))
        return;
    const bool closed = isClosed && points.size() >= 3;
    StartGrow();
    const double h = lineWidth / 2;
    // A limit below 1 or NaN would allow no mitre, not even on a straight stretch, so mitred joins
    // become bevels.
    if (!(miterLimit >= 1)) {
        miterLimit = 1;
        if (joinStyle == TJoinStyle::jsMitered)
            joinStyle = TJoinStyle::jsBevelled;
    }
    // For a turn by angle t a mitre reaches 1 / cos(t / 2) times the half width, and 1 + cos t
    // equals 2 * cos(t / 2) squared. Join can therefore compare 1 + n1.n2 with this value without
    // a root. A limit of 2 gives 0.5: a 90 degree turn has 1 and is mitred, a 150 degree turn has
    // about 0.13 and is bevelled.
    const double threshold = 2 / (miterLimit * miterLimit);
    // A repeated closing point would form a segment of no length, whose zero normal would spoil
    // the joins at the seam.
    if (closed && points.front() == points.back())
        points = points.first(points.size() - 1);
    const std::size_t n = points.size() - 1;
    std::vector<QPointF> normals(n + 1);
    for (std::size_t i = 0; i < n; ++i)
        normals[i] = GetUnitNormal(points[i], points[i + 1]);
    // normals[n] belongs to the closing segment. For an open line it stays zero and is not read,
    // since the last point takes normals[n - 1].
    if (closed)
        normals[n] = GetUnitNormal(points[n], points[0]);

    // Add records the first point it emits on each side, and the closing step below needs the
    // points of this run.
    FHaveFirst[0] = FHaveFirst[1] = false;
    for (std::size_t i = 0; i <= n; ++i) {
        const QPointF& p = points[i];
        // The ends of an open line have one neighbouring segment, so there is nothing to join and
        // the points are simply offset along its normal.
        if (!closed && (i == 0 || i == n)) {
            const QPointF& nk = normals[i == 0 ? 0 : n - 1];
            Add(true, p + h * nk);
            Add(false, p - h * nk);
            continue;
        }
        // k is both the previous point and the segment arriving at p, and it wraps to the closing
        // segment at point 0.
        const std::size_t k = i == 0 ? n : i - 1;
        const QPointF& a = points[k];
        const QPointF& b = points[i == n ? 0 : i + 1];
        // The two sides differ in the sign of the distance: h follows the normals to the left edge
        // and -h goes against them to the right edge.
        Join(a, p, b, normals[k], normals[i], h, joinStyle, threshold, true);
        Join(a, p, b, normals[k], normals[i], -h, joinStyle, threshold, false);
    }
    // A closed line's edges end where they began.
    if (closed) {
        if (FHaveFirst[0])
            AddLeftPoint(FFirst[0]);
        if (FHaveFirst[1])
            AddRightPoint(FFirst[1]);
    }
    FinishGrow();
}

void TGrowBase::Add(bool left, const QPointF& pt)
{
    const int side = left ? 0 : 1;
    if (!FHaveFirst[side]) {
        FHaveFirst[side] = true;
        FFirst[side] = pt;
    }
    left ? AddLeftPoint(pt) : AddRightPoint(pt);
}

// Emits the edge points for corner p on the side given by the sign of d. Going right and then down
// through p = (10, 0) with half width 2, n1 is (0, -1), n2 is (1, 0) and cross is 1. The left side
// (d = 2) is then the outer one and its mitre is (12, -2); the right side (d = -2) is the inner
// one and gets (8, 2).
void TGrowBase::Join(const QPointF& a, const QPointF& p, const QPointF& b, const QPointF& n1,
    const QPointF& n2, double d, TJoinStyle joinStyle, double threshold, bool left)
{
    const double cross = n1.x() * n2.y() - n2.x() * n1.y();
    const double dot1 = 1 + Dot(n1, n2);
    if (cross * d < 0) {
        // Inner side of the corner: the mitre point, unless it lies beyond the far ends of the
        // neighbouring segments' edges (short segments), where a point on the longer segment
        // at the shorter one's length keeps the edge from folding back.
        if (dot1 == 0) {
            // The line turns straight back here, so the mitre formula would divide by zero.
            Add(left, p + d * n1);
            Add(left, p + d * n2);
            return;
        }
        // This point has distance d along both normals, so it lies on both offset lines at once.
        const QPointF m = p + (n1 + n2) * d / dot1;
        // With a = (0, 0), p = (10, 0), b = (10, 1) and d = -2 the mitre (8, 2) has dM = 8, dA =
        // 104 and dB = 5. It overshoots the short second segment, so the point emitted is (9, 2),
        // one pixel back along the first.
        const double dM = SquaredDistBetweenPoints(m, p);
        const double dA = SquaredDistBetweenPoints(a + d * n1, p);
        const double dB = SquaredDistBetweenPoints(b + d * n2, p);
        if (dM > dA && dA <= dB)
            Add(left, p + UnitVector(p, b) * DistBetweenPoints(a, p) + d * n2);
        else if (dM > dB)
            Add(left, p - UnitVector(a, p) * DistBetweenPoints(b, p) + d * n1);
        else
            Add(left, m);
        return;
    }
    switch (joinStyle) {
    case TJoinStyle::jsMitered:
        // Points in line have dot1 = 2, the largest value, and so yield one plain offset point.
        // Corners too sharp for the limit fall through to the bevel.
        if (dot1 >= threshold) {
            Add(left, p + (n1 + n2) * d / dot1);
            return;
        }
        [[fallthrough]];
    case TJoinStyle::jsBevelled:
        Add(left, p + d * n1);
        Add(left, p + d * n2);
        return;
    case TJoinStyle::jsRounded: {
        // On the outer side the normals turn towards growing angles for the left edge and towards
        // falling ones for the right. The correction by a full turn keeps the arc on the short way
        // round where atan2 jumps.
        const double a0 = Angle(n1);
        double a1 = Angle(n2);
        if (left && a1 < a0)
            a1 += TwoPi;
        else if (!left && a1 > a0)
            a1 -= TwoPi;
        // The direction does not change, so the neighbouring points already describe the edge. An
        // arc would only repeat one point several times.
        if (a1 == a0)
            return;
        // For the right edge d is negative, and a negative radius puts the arc points opposite the
        // normals, which is where that edge lies.
        for (const QPointF& pt : GetCircleArcPoints(p, d, a0, a1))
            Add(left, pt);
        return;
    }
    }
}

// Free routines

TArrayOfFloatPoint GetCircleArcPoints(
    const QPointF& center, double radius, double startAngle, double endAngle)
{
    // The angles grow clockwise on the screen because y points down. A negative radius is allowed
    // and mirrors the points through the centre.
    TArrayOfFloatPoint result;
    if (!IsValidPoint(center) || !std::isfinite(radius) || !std::isfinite(startAngle)
        || !std::isfinite(endAngle) || std::abs(radius) > MaxLineWidth)
        return result;
    const double sweep = endAngle - startAngle;
    // A step of about 1 / sqrt(radius) radians keeps each chord within roughly an eighth of a
    // pixel of the arc. Radius 100 over half a turn gives 31 steps and 32 points; radius 1 would
    // give 3 and is raised to 6.
    const int steps
        = std::clamp(int(std::lround(std::sqrt(std::abs(radius)) * std::abs(sweep))), 6, 100000);
    result.reserve(std::size_t(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double a = startAngle + sweep * i / steps;
        result.emplace_back(center.x() + radius * std::cos(a), center.y() + radius * std::sin(a));
    }
    return result;
}

TArrayOfFloatPoint BuildPolygonOutline(TFloatPoints points, bool outerOnly, double width)
{
    TArrayOfFloatPoint left;
    TArrayOfFloatPoint right;
    // The negated test also refuses a NaN width. Widths below 1 pass here, but Grow adds nothing
    // for them and the result is empty.
    if (!IsValidPoints(points) || !(width <= MaxLineWidth))
        return left;
    TGrow grow(left, right);
    grow.Grow(points, width, TJoinStyle::jsMitered, 4, true);
    // The left edge lies outside a clockwise ring, and otherwise the right one does.
    if (outerOnly)
        return IsClockwise(left) ? left : right;
    // The inner and outer loops run in opposite directions in one list, so a winding fill cancels
    // to zero inside the ring and paints just the band between them.
    left.insert(left.end(), right.rbegin(), right.rend());
    return left;
}

// The distance is used as a line width, so the edges move by half of delta: 4 shifts them by 2
// pixels. For a closed list the sign picks the left or right edge, which means a positive delta
// enlarges a clockwise list and shrinks a counter-clockwise one.
TArrayOfFloatPoint InflatePoints(TFloatPoints points, bool closed, double delta)
{
    if (delta == 0 || points.empty())
        return TArrayOfFloatPoint(points.begin(), points.end());
    TLine32 line;
    line.SetLineWidth(std::abs(delta));
    line.SetJoinStyle(TJoinStyle::jsRounded);
    line.SetEndStyle(closed ? TEndStyle::esClosed : TEndStyle::esRounded);
    line.SetPoints(points);
    if (!closed)
        return line.GetOutline();
    return delta >= 0 ? line.GetLeftPoints() : line.GetRightPoints();
}

// Results match the input by index; a list that yields no outline leaves an empty entry.
TArrayOfArrayOfFloatPoint InflatePolyPoints(
    const TArrayOfArrayOfFloatPoint& polys, bool closed, double delta)
{
    TArrayOfArrayOfFloatPoint result;
    result.reserve(polys.size());
    for (const TArrayOfFloatPoint& list : polys)
        result.push_back(InflatePoints(list, closed, delta));
    return result;
}

// The pattern holds lengths in pixels, alternately drawn and skipped, beginning with a drawn one.
// From (0, 0) to (10, 0) the pattern 4, 2 gives the dashes 0 to 4 and 6 to 10.
TArrayOfArrayOfFloatPoint GetDashedPolylines(
    TFloatPoints points, bool closed, std::span<const double> pattern)
{
    TArrayOfArrayOfFloatPoint dashes;
    if (points.size() < 2 || pattern.empty() || !IsValidPoints(points))
        return dashes;
    double total = 0;
    for (const double v : pattern) {
        if (!std::isfinite(v) || v < 0)
            return dashes;
        total += v;
    }
    TArrayOfFloatPoint path(points.begin(), points.end());
    if (closed && path.front() != path.back())
        path.push_back(path.front());
    double length = 0;
    for (std::size_t i = 1; i < path.size(); ++i)
        length += DistBetweenPoints(path[i - 1], path[i]);
    // A pattern of zeros would never advance along the path, and very short entries on a long line
    // would produce a flood of pieces. Both are refused before the walk starts.
    if (!(total > 0) || length / total * double(pattern.size()) > MaxDashes)
        return dashes;

    std::size_t index = 0;
    double remain = pattern[0];
    bool on = true;
    TArrayOfFloatPoint current { path[0] };
    for (std::size_t i = 1; i < path.size(); ++i) {
        const QPointF a = path[i - 1];
        const QPointF b = path[i];
        const double len = DistBetweenPoints(a, b);
        double pos = 0;
        // The strict comparison leaves a dash that ends exactly on a vertex open with nothing
        // remaining; the next segment closes it at its very start. The test for an equal last
        // point below keeps that vertex from being stored twice.
        while (len - pos > remain) {
            pos += remain;
            const QPointF q = a + (b - a) * (pos / len);
            if (on) {
                if (current.back() != q)
                    current.push_back(q);
                dashes.push_back(std::move(current));
                current.clear();
            } else {
                current.assign(1, q);
            }
            on = !on;
            // The on state flips separately from the index, so with an odd number of entries drawn
            // and skipped lengths swap roles on each round.
            index = (index + 1) % pattern.size();
            remain = pattern[index];
        }
        // What is left of the entry carries over the corner, and a running dash takes the corner
        // as an inner vertex and bends with the line.
        remain -= len - pos;
        if (on)
            current.push_back(b);
    }
    // The last dash may be shorter than its entry. On a closed line it is not merged with the
    // first one.
    if (on && current.size() >= 2)
        dashes.push_back(std::move(current));
    return dashes;
}

// Lengths scale with the width and allow for the squared ends that TLine32::Draw adds, half a
// width at each end. At width 4 psDash gives 8, 8, which shows as 12 pixels drawn and 4 free. An
// empty result stands for a solid line.
std::vector<double> BorderStyleDashPattern(TSemioItemBorderStyle style, double w)
{
    switch (style) {
    case psDash:
        return { 2 * w, 2 * w };
    case psDot:
        return { w / 2, 2 * w };
    case psDashDot:
        return { w / 2, 2 * w, 2 * w, 2 * w };
    case psDashDotDot:
        return { w / 2, 2 * w, w / 2, 2 * w, 2 * w, 2 * w };
    case psSolid:
        break;
    }
    return {};
}

// TArrowPen

void TArrowPen::SetWidth(double value)
{
    // The pen width counts towards the length the head takes from the line, so the owner's edges
    // depend on it.
    if (value == FWidth)
        return;
    FWidth = value;
    FOwnerArrowHead.GeometryChanged();
}

// TArrowHead

TArrowHead::TArrowHead(TLine32& owner, bool isStartArrow)
    : FOwnerLine32(owner)
    , FIsStartArrow(isStartArrow)
    , FPen(*this)
{ }

void TArrowHead::GeometryChanged()
{
    FOwnerLine32.ClearEdges();
}

void TArrowHead::SetStyle(TArrowHeadStyle value)
{
    if (value != FStyle) {
        FStyle = value;
        GeometryChanged();
    }
}

void TArrowHead::SetSize(double value)
{
    if (value != FSize) {
        FSize = value;
        GeometryChanged();
    }
}

void TArrowHead::SetCustomProc(TCustomArrowHeadProc proc)
{
    FCustomProc = std::move(proc);
    // A custom style without a procedure has nothing to draw, so the head is switched off.
    if (!FCustomProc && FStyle == TArrowHeadStyle::asCustom)
        FStyle = TArrowHeadStyle::asNone;
    GeometryChanged();
}

bool TArrowHead::IsActive() const
{
    if (FOwnerLine32.Points().size() < 2 || FOwnerLine32.EndStyle() == TEndStyle::esClosed)
        return false;
    if (FStyle == TArrowHeadStyle::asCustom)
        return bool(FCustomProc);
    return FStyle != TArrowHeadStyle::asNone;
}

// Finds how far the head reaches back from the tip and which line point its base replaces. BaseIdx
// and BasePoint are valid only after this call and go stale when the line or the head changes.
void TArrowHead::CalcTipAndBase()
{
    const TArrayOfFloatPoint& pts = FOwnerLine32.Points();
    if (pts.empty()) {
        FTipPoint = FBasePoint = QPointF();
        FBaseIdx = 0;
        return;
    }
    const int n = int(pts.size()) - 1;
    FTipPoint = FIsStartArrow ? pts.front() : pts.back();
    FBaseIdx = FIsStartArrow ? 0 : n;
    FBasePoint = FTipPoint;
    // An inactive head leaves the base on the tip, so truncation keeps that end of the line
    // unchanged.
    if (!IsActive())
        return;
    const double length = FSize + FPen.Width();
    double sum = 0;
    if (FIsStartArrow) {
        // Passes the points the head covers, stopping early enough that pts[FBaseIdx + 1] exists.
        // With points at x = 0, 3 and 20 and a length of 6 the index stops at 1 and the base is x
        // = 6, so the shortened line runs from 6 to 20.
        while (FBaseIdx < n - 1) {
            sum += DistBetweenPoints(pts[FBaseIdx], pts[FBaseIdx + 1]);
            if (sum > length)
                break;
            ++FBaseIdx;
        }
        FBasePoint = FTipPoint + UnitVector(FTipPoint, pts[FBaseIdx + 1]) * length;
    } else {
        while (FBaseIdx > 1) {
            sum += DistBetweenPoints(pts[FBaseIdx], pts[FBaseIdx - 1]);
            if (sum > length)
                break;
            --FBaseIdx;
        }
        // The base lies on the straight ray from the tip towards this point, not along the bends
        // between them.
        FBasePoint = FTipPoint + UnitVector(FTipPoint, pts[FBaseIdx - 1]) * length;
    }
}

TArrayOfFloatPoint TArrowHead::GetPoints()
{
    if (!IsActive() || !IsValidPoints(FOwnerLine32.Points()))
        return {};
    CalcTipAndBase();
    const QPointF t = FTipPoint;
    const QPointF b = FBasePoint;
    // theta points from the tip back into the line, so offsets beyond 90 degrees from it lean
    // towards the tip.
    const double theta = GetAngleOfPt2FromPt1(t, b);
    const double s = FSize;
    const double w = FOwnerLine32.LineWidth();
    const double deg = Pi / 180;
    const auto at = [](const QPointF& x, double angle, double r) {
        return GetPointAtAngleFromPoint(x, r, angle);
    };
    switch (FStyle) {
    case TArrowHeadStyle::asThreePoint:
        return { at(b, theta + 90 * deg, s / Sqrt3), t, at(b, theta - 90 * deg, s / Sqrt3) };
    case TArrowHeadStyle::asFourPoint:
        // The barbs trail behind the base, which forms the notch. At size 6 they sit about 1.7
        // pixels further back and 3 to either side.
        return { b, at(b, theta + 60 * deg, s / Sqrt3), t, at(b, theta - 60 * deg, s / Sqrt3) };
    case TArrowHeadStyle::asSquare: {
        const QPointF m = MidPoint(t, b);
        // The square stays parallel to the axes whatever the direction of the line.
        return { { m.x() - s / 2, m.y() - s / 2 }, { m.x() + s / 2, m.y() - s / 2 },
            { m.x() + s / 2, m.y() + s / 2 }, { m.x() - s / 2, m.y() + s / 2 } };
    }
    case TArrowHeadStyle::asDiamond: {
        const double r = s / (2 * 0.8660254);
        // The two outer points near the base are spaced to the line's width less one pixel, so the
        // diamond grows out of the line.
        return { at(b, theta - 90 * deg, (w - 1) / 2), at(b, theta - 150 * deg, r), t,
            at(b, theta + 150 * deg, r), at(b, theta + 90 * deg, (w - 1) / 2) };
    }
    case TArrowHeadStyle::asCircle: {
        const QPointF m = MidPoint(t, b);
        return GetEllipsePoints(QRectF(m.x() - s / 2, m.y() - s / 2, s, s));
    }
    case TArrowHeadStyle::asCustom:
        return FCustomProc(t, b, s, w, FStyle);
    case TArrowHeadStyle::asNone:
        break;
    }
    return {};
}

// Half of the pen width lies outside the head, so the outer edge covers the head together with its
// drawn border.
TArrayOfFloatPoint TArrowHead::OutlinePoints(double delta)
{
    return BuildPolygonOutline(GetPoints(), true, FPen.Width() + delta);
}

void TArrowHead::Draw(TBitmap32& bitmap)
{
    if (FStyle == TArrowHeadStyle::asNone || !(FSize >= 4) || bitmap.Empty())
        return;
    const TArrayOfFloatPoint head = GetPoints();
    if (head.empty() || !IsValidPoints(head))
        return;
    FillAndOutlinePolygon(bitmap, head, TPolyFillMode::pfWinding, FColor, clTransparent32);
    // A thick border is filled as a ring with its inside left free; a thinner one is drawn as a
    // one-pixel line.
    if (FPen.Width() >= 1.5)
        FillPolyPolygon(bitmap, { BuildPolygonOutline(head, false, FPen.Width()) },
            TPolyFillMode::pfWinding, FPen.Color());
    else
        DrawThinPolyline(bitmap, head, true, FPen.Color());
}

// TLine32

TLine32::TLine32()
    : FStartArrow(std::make_unique<TArrowHead>(*this, true))
    , FEndArrow(std::make_unique<TArrowHead>(*this, false))
{ }

TLine32::~TLine32() = default;

// Empty edges are the mark for "not built yet", so whatever changes points, width, style or heads
// has to come through here, or stale edges are drawn.
void TLine32::ClearEdges() noexcept
{
    FLeftPoints.clear();
    FRightPoints.clear();
}

void TLine32::Clear()
{
    FLinePoints.clear();
    ClearEdges();
}

void TLine32::SetPoints(TFloatPoints points)
{
    FLinePoints = StripDuplicatePoints(points);
    ClearEdges();
}

// Returns how many points were really added. Adding B, C to the end of A, B gives A, B, C and
// returns 1.
std::size_t TLine32::AddPoints(TFloatPoints newPts, bool toEnd)
{
    if (FLinePoints.empty()) {
        SetPoints(newPts);
        return FLinePoints.size();
    }
    if (newPts.empty())
        return 0;
    ClearEdges();
    if (toEnd) {
        const std::size_t before = FLinePoints.size();
        for (const QPointF& p : newPts)
            if (FLinePoints.back() != p)
                FLinePoints.push_back(p);
        return FLinePoints.size() - before;
    }
    TArrayOfFloatPoint front = StripDuplicatePoints(newPts);
    // The seam can hold an equal pair even after stripping, and a segment of no length has no
    // normal.
    while (!front.empty() && front.back() == FLinePoints.front())
        front.pop_back();
    const std::size_t added = front.size();
    front.insert(front.end(), FLinePoints.begin(), FLinePoints.end());
    FLinePoints = std::move(front);
    return added;
}

void TLine32::DeletePoints(std::size_t count, bool fromEnd)
{
    if (count >= FLinePoints.size()) {
        Clear();
        return;
    }
    if (fromEnd)
        FLinePoints.resize(FLinePoints.size() - count);
    else
        FLinePoints.erase(FLinePoints.begin(), FLinePoints.begin() + std::ptrdiff_t(count));
    ClearEdges();
}

// The comparisons fail for NaN too, so such a width counts as unusable.
bool TLine32::UsableGeometry() const noexcept
{
    return FLinePoints.size() >= 2 && FLineWidth >= 1 && FLineWidth <= MaxLineWidth
        && IsValidPoints(FLinePoints);
}

TArrayOfFloatPoint TLine32::GetArrowTruncatedPoints()
{
    if (FLinePoints.size() < 2)
        return FLinePoints;
    // Both calls must come before the indices and base points are read.
    FStartArrow->CalcTipAndBase();
    FEndArrow->CalcTipAndBase();
    const int first = FStartArrow->BaseIdx();
    const int last = FEndArrow->BaseIdx();
    if (first >= last) // the two heads overlap: only the stretch between their bases is left
        return { FStartArrow->BasePoint(), FEndArrow->BasePoint() };
    TArrayOfFloatPoint result(FLinePoints.begin() + first, FLinePoints.begin() + last + 1);
    result.front() = FStartArrow->BasePoint();
    result.back() = FEndArrow->BasePoint();
    return result;
}

void TLine32::BuildEdges()
{
    if (!FLeftPoints.empty() || !FRightPoints.empty() || !UsableGeometry())
        return;
    // A base can land exactly on a neighbouring line point, so duplicates are removed again after
    // truncation.
    const TArrayOfFloatPoint body = StripDuplicatePoints(GetArrowTruncatedPoints());
    TGrow grow(FLeftPoints, FRightPoints);
    grow.Grow(body, FLineWidth, FJoinStyle, FMiterLimit, FEndStyle == TEndStyle::esClosed);
}

const TArrayOfFloatPoint& TLine32::GetLeftPoints()
{
    BuildEdges();
    return FLeftPoints;
}

const TArrayOfFloatPoint& TLine32::GetRightPoints()
{
    BuildEdges();
    return FRightPoints;
}

// Zero or a negative value keeps the line's own width. A positive one replaces it and stays in
// force after the call.
void TLine32::TakePenWidth(double penWidth)
{
    // A width that is not a number is taken too, so that nothing is drawn with it.
    if (penWidth > 0 || std::isnan(penWidth))
        SetLineWidth(penWidth);
}

TArrayOfFloatPoint TLine32::GetOutline(double penWidth)
{
    // The width has to be taken before the edges are built, since they depend on it.
    TakePenWidth(penWidth);
    BuildEdges();
    if (FLeftPoints.empty() && FRightPoints.empty())
        return {};
    const TArrayOfFloatPoint body = StripDuplicatePoints(GetArrowTruncatedPoints());
    if (body.size() < 2)
        return {};
    // An end with an active head gets no cap, because the head sits there.
    return OutlineOf(FLeftPoints, FRightPoints, body, FLineWidth, FEndStyle,
        !FStartArrow->IsActive(), !FEndArrow->IsActive());
}

TArrayOfFloatPoint TLine32::ClosedEdge(double penWidth, bool outer)
{
    TakePenWidth(penWidth);
    // Without a closed ring there is no inner or outer side, so both requests get the complete
    // outline.
    if (FEndStyle != TEndStyle::esClosed || FLinePoints.size() <= 2)
        return GetOutline();
    BuildEdges();
    // The left edge lies outside a line that runs clockwise on the screen.
    TArrayOfFloatPoint edge = IsClockwise(FLinePoints) == outer ? FLeftPoints : FRightPoints;
    if (edge.size() > 2 && edge.back() != edge.front())
        edge.push_back(edge.front());
    return edge;
}

TArrayOfFloatPoint TLine32::GetOuterEdge(double penWidth)
{
    return ClosedEdge(penWidth, true);
}

TArrayOfFloatPoint TLine32::GetInnerEdge(double penWidth)
{
    return ClosedEdge(penWidth, false);
}

QRectF TLine32::GetBoundsFloatRect(double penWidth)
{
    return GetPointsBoundsFloatRect(GetOuterEdge(penWidth));
}

QRect TLine32::GetBoundsRect(double penWidth)
{
    return GetPointsBoundsRect(GetOuterEdge(penWidth));
}

void TLine32::Translate(double dx, double dy)
{
    OffsetPoints(FLinePoints, dx, dy);
    ClearEdges();
}

// Scales about (0, 0) and leaves the line width as it is.
void TLine32::Scale(double sx, double sy)
{
    for (QPointF& p : FLinePoints)
        p = QPointF(p.x() * sx, p.y() * sy);
    ClearEdges();
}

void TLine32::Rotate(const QPointF& origin, double radians)
{
    for (QPointF& p : FLinePoints)
        p = RotatePoint(p, origin, radians);
    ClearEdges();
}

void TLine32::Transform(const QTransform& matrix)
{
    for (QPointF& p : FLinePoints)
        p = matrix.map(p);
    ClearEdges();
}

THitTestResult TLine32::DoHitTest(const QPointF& pt, double penWidth)
{
    if (FLinePoints.size() < 2)
        return THitTestResult::htNone;
    // Also puts penWidth into force and rules out lines that cannot be drawn before the heads are
    // tested.
    const TArrayOfFloatPoint outline = GetOutline(penWidth);
    if (outline.empty())
        return THitTestResult::htNone;
    // The heads are tested before the body, and the end head wins where the two overlap. An
    // inactive head has no points and so is never hit.
    if (PtInPolygon(pt, FEndArrow->OutlinePoints(0)))
        return THitTestResult::htEndArrow;
    if (PtInPolygon(pt, FStartArrow->OutlinePoints(0)))
        return THitTestResult::htStartArrow;
    if (PtInPolygon(pt, outline))
        return THitTestResult::htLine;
    return THitTestResult::htNone;
}

void TLine32::Draw(TBitmap32& bitmap, double penWidth, TColor32 color, TColor32 edgeColor)
{
    if (bitmap.Empty() || FLinePoints.size() < 2)
        return;
    const TArrayOfFloatPoint outline = GetOutline(penWidth);
    if (outline.empty())
        return;
    FillPolyPolygon(bitmap, { outline }, FFillMode, color);
    if (AlphaComponent(edgeColor) != 0) {
        // For a closed line the outline holds both edges in one list. Drawing it as one polyline
        // would show the link between them, so each edge is drawn as its own loop.
        if (FEndStyle == TEndStyle::esClosed) {
            DrawThinPolyline(bitmap, FLeftPoints, true, edgeColor);
            DrawThinPolyline(bitmap, FRightPoints, true, edgeColor);
        } else {
            DrawThinPolyline(bitmap, outline, true, edgeColor);
        }
    }
    DrawArrows(bitmap);
}

void TLine32::Draw(
    TBitmap32& bitmap, double penWidth, std::span<const double> dashPattern, TColor32 color)
{
    if (bitmap.Empty() || FLinePoints.size() < 2)
        return;
    TakePenWidth(penWidth);
    if (!UsableGeometry())
        return;
    const TArrayOfFloatPoint body = GetArrowTruncatedPoints();
    const TArrayOfArrayOfFloatPoint dashes
        = GetDashedPolylines(body, FEndStyle == TEndStyle::esClosed, dashPattern);
    TArrayOfArrayOfFloatPoint outlines;
    outlines.reserve(dashes.size());
    for (const TArrayOfFloatPoint& dash : dashes) {
        const TArrayOfFloatPoint piece = StripDuplicatePoints(dash);
        // A pattern entry of zero length leaves a dash of one point, which has no direction to
        // grow along.
        if (piece.size() < 2)
            continue;
        TArrayOfFloatPoint outline
            = OpenLineOutline(piece, FLineWidth, FJoinStyle, FMiterLimit, TEndStyle::esSquared);
        if (!outline.empty())
            outlines.push_back(std::move(outline));
    }
    // All dashes go into one winding fill, so places where neighbouring outlines overlap stay
    // filled instead of turning into holes.
    FillPolyPolygon(bitmap, outlines, TPolyFillMode::pfWinding, color);
    DrawArrows(bitmap);
}

void TLine32::Draw(
    TBitmap32& bitmap, double penWidth, TSemioItemBorderStyle penStyle, TColor32 color)
{
    const std::vector<double> pattern = BorderStyleDashPattern(penStyle, penWidth);
    if (pattern.empty())
        Draw(bitmap, penWidth, color, clTransparent32);
    else
        Draw(bitmap, penWidth, std::span<const double>(pattern), color);
}

// Called after the body is painted, so the heads cover the line's ends.
void TLine32::DrawArrows(TBitmap32& bitmap)
{
    if (FStartArrow->Style() != TArrowHeadStyle::asNone)
        FStartArrow->Draw(bitmap);
    if (FEndArrow->Style() != TArrowHeadStyle::asNone)
        FEndArrow->Draw(bitmap);
}

void TLine32::SetEndStyle(TEndStyle value)
{
    // A ring has no ends to carry heads. Changing back to an open style later does not restore
    // them.
    if (value == TEndStyle::esClosed) {
        FStartArrow->SetStyle(TArrowHeadStyle::asNone);
        FEndArrow->SetStyle(TArrowHeadStyle::asNone);
    }
    ChangeGeometry(FEndStyle, value);
}

void TLine32::SetJoinStyle(TJoinStyle value)
{
    ChangeGeometry(FJoinStyle, value);
}

void TLine32::SetLineWidth(double value)
{
    // NaN is unequal to itself, so a repeated NaN has to be recognised here as no change.
    if (std::isnan(value) && std::isnan(FLineWidth))
        return;
    ChangeGeometry(FLineWidth, value);
}

void TLine32::SetMiterLimit(double value)
{
    // Infinite and NaN limits become 2. Values from 0 up to 1 are kept, and Grow then bevels
    // mitred joins.
    ChangeGeometry(FMiterLimit, std::isfinite(value) ? std::clamp(value, 0.0, 40.0) : 2.0);
}
