/*
 * Builds, measures, transforms and draws shapes held as lists of floating-point points, where y
 * grows downwards and positive angles turn counterclockwise on screen. The shape functions return
 * plain point lists, which the point helpers can shift, rotate or join before a drawing function
 * takes them. Polygon fills meet in FillPolys, which tries a direct scan conversion first and
 * otherwise paints through a QPainter, while stippled lines, multi-colour circles and masks write
 * pixels themselves. Drawing refuses lists with non-finite or oversized coordinates, so bad input
 * draws nothing. Masks carry their weight in the blue byte, which links CreateMaskFromPolyPolygon,
 * InvertMask and ApplyMask.
 */
#include "source/drawing/UShapes.h"

#include "platform/graphics/PolygonFill.h"
#include "platform/graphics/Resampler.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;
// Length of a Bezier handle as a share of the full width or height, not of the radius. It is
// therefore half of the familiar 0.5523 that makes a cubic curve follow a quarter circle.
constexpr double EllipseHandle = 0.2761424;
// Halving stops here even if the curve is not yet flat, which caps one quadratic curve at 2^16 =
// 65536 segments.
constexpr int MaxQuadDepth = 16;

// A painter on a bitmap's pixels that honours the bitmap's clipping rectangle and notifies the
// bitmap once when it is done.
class TBitmapPainter
{
public:
    explicit TBitmapPainter(TBitmap32& bitmap)
        : FBitmap(bitmap)
        , FPainter(&bitmap.MutableImage())
    {
        FPainter.setRenderHint(QPainter::Antialiasing);
        // The clip is set only when it is narrower than the bitmap, so the usual unclipped case
        // needs no clipping in QPainter.
        if (bitmap.ClipRect() != bitmap.BoundsRect())
            FPainter.setClipRect(bitmap.ClipRect());
    }
    ~TBitmapPainter()
    {
        // Painting must be finished before the notification, because a listener may read the
        // pixels at once. The painter member would otherwise live on until after this destructor
        // body.
        FPainter.end();
        FBitmap.Changed();
    }
    TBitmapPainter(const TBitmapPainter&) = delete;
    TBitmapPainter& operator=(const TBitmapPainter&) = delete;
    QPainter* operator->() { return &FPainter; }

private:
    TBitmap32& FBitmap;
    QPainter FPainter;
};

QPainterPath ClosedPath(const TArrayOfArrayOfFloatPoint& polys, TPolyFillMode mode)
{
    QPainterPath path;
    // The rule decides what nested contours do: odd-even turns an inner contour into a hole, while
    // winding leaves a hole only if the inner contour runs the other way.
    path.setFillRule(mode == TPolyFillMode::pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const TArrayOfFloatPoint& list : polys) {
        // front() on an empty vector is undefined, so empty contours have to be skipped here.
        // Drawable only promises that at least one contour has points.
        if (list.empty())
            continue;
        path.moveTo(list.front());
        for (std::size_t i = 1; i < list.size(); ++i)
            path.lineTo(list[i]);
        path.closeSubpath();
    }
    return path;
}

// One invalid point in one contour rejects the whole shape. Empty contours are tolerated as long
// as another one holds points.
bool Drawable(const TBitmap32& bitmap, const TArrayOfArrayOfFloatPoint& polys)
{
    if (bitmap.Empty() || !IsValidPolyPoints(polys))
        return false;
    return std::any_of(polys.begin(), polys.end(), [](const auto& l) { return !l.empty(); });
}

void FillPolys(TBitmap32& bitmap, const TArrayOfArrayOfFloatPoint& polys, TPolyFillMode mode,
    const QBrush& brush)
{
    if (!Drawable(bitmap, polys) || brush.style() == Qt::NoBrush)
        return;
    // Solid fills of ordinary size are scan-converted without QPainter (PolygonFill.h).
    if (brush.style() == Qt::SolidPattern
        && FillPolygonsSolid(
            bitmap, polys, mode == TPolyFillMode::pfWinding, Color32FromRaw(brush.color().rgba())))
        return;
    // Gradient and pattern brushes arrive here, and so do solid fills for which FillPolygonsSolid
    // returned false.
    TBitmapPainter painter(bitmap);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawPath(ClosedPath(polys, mode));
}

void OutlinePolys(TBitmap32& bitmap, const TArrayOfArrayOfFloatPoint& polys, TColor32 color)
{
    if (AlphaComponent(color) == 0 || !Drawable(bitmap, polys))
        return;
    TBitmapPainter painter(bitmap);
    QPen pen(ToQColor(color), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // Sharp corners may reach up to four pen widths from the joint, here four pixels, before the
    // miter is cut.
    pen.setMiterLimit(4);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    for (const TArrayOfFloatPoint& list : polys)
        if (!list.empty())
            painter->drawPolygon(list.data(), int(list.size()));
}

TArrayOfArrayOfFloatPoint One(TFloatPoints points)
{
    return { TArrayOfFloatPoint(points.begin(), points.end()) };
}

// Appends the curve from p0 to p2 with control point p1, leaving out p0, which the caller must
// already have stored. The flatness test measures p0 + p2 - 2 * p1, which shrinks to a quarter
// with each halving. For (0,0), (50,100), (100,0) it starts at 200 and goes 50, 12.5, 3.125, 0.78,
// 0.195, so depth 5 is flat enough and 32 points are added.
void FlattenQuad(
    const QPointF& p0, const QPointF& p1, const QPointF& p2, int depth, TArrayOfFloatPoint& out)
{
    if (depth >= MaxQuadDepth
        || std::abs(p0.x() + p2.x() - 2 * p1.x()) + std::abs(p0.y() + p2.y() - 2 * p1.y()) < 0.5) {
        out.push_back(p2);
        return;
    }
    const QPointF p01 = (p0 + p1) / 2;
    const QPointF p12 = (p1 + p2) / 2;
    const QPointF mid = (p01 + p12) / 2;
    // The first half must be flattened before the second, since the points are appended in the
    // order in which the curve runs. Both halves share mid, which is stored once, as the end of
    // the first.
    FlattenQuad(p0, p01, mid, depth + 1, out);
    FlattenQuad(mid, p12, p2, depth + 1, out);
}

// Checks only that the corners are finite and in range. An empty or inverted rectangle still
// passes.
bool ValidRect(const QRectF& r) noexcept
{
    return IsValidPoint(r.topLeft()) && IsValidPoint(r.bottomRight());
}

QGradientStops Stops(std::span<const TColor32> colors)
{
    QGradientStops stops;
    // A single colour gets two equal stops, because the general formula below would divide zero by
    // zero. Three colours land at 0, 0.5 and 1. The callers turn an empty list away beforehand.
    if (colors.size() == 1) {
        stops.append({ 0.0, ToQColor(colors[0]) });
        stops.append({ 1.0, ToQColor(colors[0]) });
        return stops;
    }
    for (std::size_t i = 0; i < colors.size(); ++i)
        stops.append({ double(i) / double(colors.size() - 1), ToQColor(colors[i]) });
    return stops;
}

int Sign(int v) noexcept
{
    return (v > 0) - (v < 0);
}

} // namespace

// NaN and infinity fail the finite test. The size limit matters as well, since several functions
// convert coordinates to int once this check has passed.
bool IsValidPoint(const QPointF& p) noexcept
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) <= MaxCoordinate
        && std::abs(p.y()) <= MaxCoordinate;
}

// An empty list counts as valid, so callers that need points have to check for them separately.
bool IsValidPoints(TFloatPoints points) noexcept
{
    return std::all_of(
        points.begin(), points.end(), [](const QPointF& p) { return IsValidPoint(p); });
}

bool IsValidPolyPoints(const TArrayOfArrayOfFloatPoint& polys) noexcept
{
    return std::all_of(polys.begin(), polys.end(), [](const auto& l) { return IsValidPoints(l); });
}

// TPolygon32Ex

TPolygon32Ex::TPolygon32Ex()
    : FPoints(1)
{ }

void TPolygon32Ex::Clear()
{
    // One empty contour stays behind, as after construction, so that AddPoints can follow directly
    // without Newline.
    FPoints.assign(1, {});
}

void TPolygon32Ex::Newline()
{
    // Ends the current contour by opening a new one, and later AddPoints calls go there. Calling
    // it twice in a row leaves an empty contour, which the drawing code skips.
    FPoints.emplace_back();
}

void TPolygon32Ex::AddPoints(TFloatPoints points)
{
    // back() needs an existing contour. The constructor and Clear both leave one, so this covers a
    // list that became empty in some other way.
    if (FPoints.empty())
        FPoints.emplace_back();
    FPoints.back().insert(FPoints.back().end(), points.begin(), points.end());
}

void TPolygon32Ex::Draw(TBitmap32& bitmap, TColor32 outlineColor, TColor32 fillColor) const
{
    // The fill comes first so that the outline lies on top of it. In the other order the fill
    // would cover the inner half of the line.
    DrawFill(bitmap, fillColor);
    DrawEdge(bitmap, outlineColor);
}

void TPolygon32Ex::Draw(TBitmap32& bitmap, TColor32 outlineColor, const QBrush& filler) const
{
    DrawFill(bitmap, filler);
    DrawEdge(bitmap, outlineColor);
}

void TPolygon32Ex::DrawFill(TBitmap32& bitmap, TColor32 color) const
{
    FillPolys(bitmap, FPoints, FFillMode, QBrush(ToQColor(color)));
}

void TPolygon32Ex::DrawFill(TBitmap32& bitmap, const QBrush& filler) const
{
    FillPolys(bitmap, FPoints, FFillMode, filler);
}

void TPolygon32Ex::DrawEdge(TBitmap32& bitmap, TColor32 color) const
{
    OutlinePolys(bitmap, FPoints, color);
}

// Point lists

void OffsetPoints(TArrayOfFloatPoint& points, double dx, double dy)
{
    for (QPointF& p : points)
        p += QPointF(dx, dy);
}

void OffsetPolyPoints(TArrayOfArrayOfFloatPoint& polys, double dx, double dy)
{
    for (TArrayOfFloatPoint& list : polys)
        OffsetPoints(list, dx, dy);
}

void OffsetPolyPolyPoints(TArrayOfArrayOfArrayOfFloatPoint& glyphs, double dx, double dy)
{
    for (TArrayOfArrayOfFloatPoint& polys : glyphs)
        OffsetPolyPoints(polys, dx, dy);
}

// Reversing a contour flips its direction, and under the winding rule that decides whether it adds
// to an enclosing contour or cuts a hole in it.
TArrayOfFloatPoint ReversePoints(TFloatPoints points)
{
    return TArrayOfFloatPoint(points.rbegin(), points.rend());
}

void AppendPoints(TArrayOfFloatPoint& points, TFloatPoints more)
{
    // The added points must not be a view of the same vector, because growing it can move the
    // storage that they are read from.
    points.insert(points.end(), more.begin(), more.end());
}

void AppendPolyPoints(TArrayOfArrayOfFloatPoint& polys, const TArrayOfArrayOfFloatPoint& more)
{
    polys.insert(polys.end(), more.begin(), more.end());
}

// Drops only repeats that follow each other: A, A, B, A becomes A, B, A. A closing point equal to
// the first one therefore stays. QPointF compares approximately, so nearly equal neighbours are
// merged too.
TArrayOfFloatPoint StripDuplicatePoints(TFloatPoints points)
{
    TArrayOfFloatPoint result;
    result.reserve(points.size());
    for (const QPointF& p : points)
        if (result.empty() || result.back() != p)
            result.push_back(p);
    return result;
}

TArrayOfFloatPoint MakeArrayOfFloatPoints(std::span<const double> coordinates)
{
    TArrayOfFloatPoint result;
    result.reserve(coordinates.size() / 2);
    // Testing i + 1 keeps the pair inside the span and ignores a left-over odd value: five numbers
    // give two points. Written as i < size - 1, the test would wrap around for an empty span.
    for (std::size_t i = 0; i + 1 < coordinates.size(); i += 2)
        result.emplace_back(coordinates[i], coordinates[i + 1]);
    return result;
}

TArrayOfFloatPoint MakeArrayOfFloatPointsFromRect(const QRectF& rect)
{
    // The corners run clockwise on screen from the top left, and the first is not repeated at the
    // end.
    return { rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft() };
}

bool FloatRectsNearlyEqual(const QRectF& a, const QRectF& b) noexcept
{
    return std::abs(a.left() - b.left()) < 0.001 && std::abs(a.top() - b.top()) < 0.001
        && std::abs(a.right() - b.right()) < 0.001 && std::abs(a.bottom() - b.bottom()) < 0.001;
}

QRectF GetPointsBoundsFloatRect(TFloatPoints points)
{
    // No points give a null rectangle, which looks the same as the bounds of a single point at the
    // origin. Callers that must tell them apart need to check the list.
    if (points.empty())
        return QRectF();
    double l = points[0].x();
    double t = points[0].y();
    double r = l;
    double b = t;
    for (const QPointF& p : points) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

QRectF GetPolyPointsBoundsFloatRect(const TArrayOfArrayOfFloatPoint& polys)
{
    QRectF result;
    // A flag is needed because the rectangle itself cannot tell whether it was set: a contour of
    // one point has zero-size bounds that must still be counted.
    bool any = false;
    for (const TArrayOfFloatPoint& list : polys) {
        if (list.empty())
            continue;
        const QRectF r = GetPointsBoundsFloatRect(list);
        if (!any)
            result = r;
        else
            result = QRectF(
                QPointF(std::min(result.left(), r.left()), std::min(result.top(), r.top())),
                QPointF(
                    std::max(result.right(), r.right()), std::max(result.bottom(), r.bottom())));
        any = true;
    }
    return result;
}

QRect GetPointsBoundsRect(TFloatPoints points)
{
    if (points.empty() || !IsValidPoints(points))
        return QRect();
    // The box is rounded outwards to whole pixels. QRect takes its bottom-right corner as
    // inclusive, hence the -1: x from 1.2 to 4.5 gives left 1 and right 4, a width of 4.
    const QRectF r = GetPointsBoundsFloatRect(points);
    const int l = int(std::floor(r.left()));
    const int t = int(std::floor(r.top()));
    return QRect(
        QPoint(l, t), QPoint(int(std::ceil(r.right())) - 1, int(std::ceil(r.bottom())) - 1));
}

// Geometry

QPointF GetUnitNormal(const QPointF& a, const QPointF& b) noexcept
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    // Coincident points have no direction, so the result is a zero vector instead of a division by
    // zero. Otherwise the normal points to the left of travel on screen: going right it is (0,
    // -1), which is up.
    if (dx == 0 && dy == 0)
        return {};
    const double len = std::hypot(dx, dy);
    return { dy / len, -dx / len };
}

QPointF MidPoint(const QPointF& a, const QPointF& b) noexcept
{
    return (a + b) / 2;
}

double SquaredDistBetweenPoints(const QPointF& a, const QPointF& b) noexcept
{
    const QPointF d = b - a;
    return d.x() * d.x() + d.y() * d.y();
}

double DistBetweenPoints(const QPointF& a, const QPointF& b) noexcept
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

double GetAngleOfPt2FromPt1(const QPointF& pt1, const QPointF& pt2) noexcept
{
    // A vertical direction is settled without atan2. Two identical points also end here and give
    // Pi / 2.
    if (pt1.x() == pt2.x())
        return pt2.y() <= pt1.y() ? Pi / 2 : 3 * Pi / 2;
    double a = std::atan2(-(pt2.y() - pt1.y()), pt2.x() - pt1.x());
    // Moves the result from atan2's range of -Pi to Pi into 0 to 2 Pi. For a point straight to the
    // left, the negated difference is -0.0, atan2 returns -Pi, and the shift makes it Pi.
    if (a < 0)
        a += TwoPi;
    return a;
}

QPointF GetPointAtAngleFromPoint(const QPointF& pt, double dist, double angle) noexcept
{
    return { pt.x() + dist * std::cos(angle), pt.y() - dist * std::sin(angle) };
}

QPointF ClosestPointOnLine(const QPointF& pt, const QPointF& a, const QPointF& b) noexcept
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    if (len2 == 0)
        return a;
    // The factor is not limited to 0..1, so the line is endless in both directions. With a at
    // (0,0), b at (10,0) and pt at (15,4), u is 1.5 and the result is (15,0), beyond b.
    const double u = ((pt.x() - a.x()) * d.x() + (pt.y() - a.y()) * d.y()) / len2;
    return a + u * d;
}

QPointF RotatePoint(const QPointF& pt, const QPointF& origin, double angle) noexcept
{
    // Zero returns the point unchanged, without the rounding that subtracting and adding the
    // origin could bring.
    if (angle == 0)
        return pt;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double x = pt.x() - origin.x();
    const double y = pt.y() - origin.y();
    // The signs suit a y axis that points down: turning (1,0) about the origin by Pi / 2 gives
    // (0,-1), which is above it.
    return { x * c + y * s + origin.x(), y * c - x * s + origin.y() };
}

TArrayOfFloatPoint RotatePoints(TFloatPoints points, const QPointF& origin, double angle)
{
    TArrayOfFloatPoint result(points.begin(), points.end());
    if (angle != 0)
        for (QPointF& p : result)
            p = RotatePoint(p, origin, angle);
    return result;
}

void RotatePolyPoints(TArrayOfArrayOfFloatPoint& polys, const QPointF& origin, double angle)
{
    if (angle == 0)
        return;
    for (TArrayOfFloatPoint& list : polys)
        for (QPointF& p : list)
            p = RotatePoint(p, origin, angle);
}

bool PtInPolygon(const QPointF& pt, TFloatPoints points) noexcept
{
    bool inside = false;
    const std::size_t n = points.size();
    // Counts the edges that a ray to the right of pt crosses, j being the vertex before i, with
    // the last vertex preceding the first. For an empty list n - 1 wraps around, but the loop
    // never runs.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const QPointF& a = points[i];
        const QPointF& b = points[j];
        // Comparing both ends with <= counts a vertex lying exactly on the ray for one side only,
        // so it does not toggle twice by mistake. Horizontal edges never pass, which keeps the
        // division below from having a zero divisor.
        if ((a.y() <= pt.y()) != (b.y() <= pt.y())) {
            const double x = a.x() + (pt.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            if (pt.x() < x)
                inside = !inside;
        }
    }
    return inside;
}

bool IsClockwise(TFloatPoints points) noexcept
{
    const std::size_t n = points.size();
    if (n < 3)
        return false;
    // Looks for the lowest point on screen, the rightmost one on a tie. The outline turns outwards
    // there, so the turn at this one corner shows the direction of a simple polygon.
    std::size_t low = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const QPointF& p = points[i];
        const QPointF& q = points[low];
        if (p.y() > q.y() || (p.y() == q.y() && p.x() > q.x()))
            low = i;
    }
    const QPointF& pt = points[low];
    std::size_t prev = low;
    std::size_t next = low;
    // Steps past copies of the corner to reach a neighbour that really differs, since a
    // zero-length edge has no normal. The counter ends the search when all points are equal.
    for (std::size_t k = 0; k < n && points[prev] == pt; ++k)
        prev = (prev + n - 1) % n;
    for (std::size_t k = 0; k < n && points[next] == pt; ++k)
        next = (next + 1) % n;
    // Equal neighbours mean a spike that doubles back or a list of identical points, and neither
    // has a direction.
    if (points[prev] == points[next])
        return false;
    const QPointF n1 = GetUnitNormal(points[prev], pt);
    const QPointF n2 = GetUnitNormal(pt, points[next]);
    // In the square (0,0), (10,0), (10,10), (0,10) the corner is (10,10), the normals are (1,0)
    // and (0,1), and the product is 1, so it is clockwise on screen.
    return n1.x() * n2.y() - n2.x() * n1.y() > 0;
}

TArrayOfFloatPoint GetConvexHull(TFloatPoints points)
{
    // Up to three points come back as they are, in their given order and with any duplicates.
    // Beyond this check there are at least three other points, so others[0] exists.
    if (points.size() <= 3)
        return TArrayOfFloatPoint(points.begin(), points.end());
    // The pivot is the lowest point on screen, the leftmost one on a tie, so it is sure to be on
    // the hull.
    std::size_t pivotIndex = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPointF& p = points[i];
        const QPointF& q = points[pivotIndex];
        if (p.y() > q.y() || (p.y() == q.y() && p.x() < q.x()))
            pivotIndex = i;
    }
    const QPointF pivot = points[pivotIndex];
    struct TKeyed
    {
        QPointF Pt;
        double Key;
    };
    std::vector<TKeyed> others;
    others.reserve(points.size() - 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == pivotIndex)
            continue;
        const QPointF& p = points[i];
        const double dy = p.y() - pivot.y();
        // Sorts by slope without computing angles. The other points lie above the pivot, so dy is
        // negative and points to its left get positive keys. Points level with the pivot would
        // divide by almost zero. They lie to its right, so the lowest key puts them last.
        const double key = std::abs(dy) < 0.0001 ? -double(std::numeric_limits<float>::max())
                                                 : (p.x() - pivot.x()) / dy;
        others.push_back({ p, key });
    }
    std::stable_sort(others.begin(), others.end(),
        [](const TKeyed& a, const TKeyed& b) { return a.Key > b.Key; });
    TArrayOfFloatPoint stack { pivot, others[0].Pt };
    for (std::size_t i = 1; i < others.size(); ++i) {
        const QPointF c = others[i].Pt;
        // Going clockwise from the pivot, the last point stays only if the path turns clockwise
        // there. Points lying inside or on a straight stretch give a product of zero or less and
        // are dropped, possibly several for one new point.
        while (stack.size() >= 2) {
            const QPointF a = stack[stack.size() - 2];
            const QPointF b = stack.back();
            const double cross
                = (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
            if (cross > 0)
                break;
            stack.pop_back();
        }
        stack.push_back(c);
    }
    return stack;
}

// Curves and shapes

TArrayOfFloatPoint GetQuadBezierPoints(TFloatPoints controls)
{
    TArrayOfFloatPoint result;
    if (controls.size() < 3 || !IsValidPoints(controls))
        return result;
    result.reserve(128);
    result.push_back(controls[0]);
    QPointF start = controls[0];
    const std::size_t last = controls.size() - 1;
    for (std::size_t i = 1; i < last; ++i) {
        // Two neighbouring inner controls meet at their midpoint, which keeps the joined curve
        // smooth. Controls c0, c1, c2, c3 give one curve from c0 to the middle of c1 and c2, and
        // another from there to c3.
        const QPointF end = i == last - 1 ? controls[last] : MidPoint(controls[i], controls[i + 1]);
        FlattenQuad(start, controls[i], end, 0, result);
        start = end;
    }
    return result;
}

TArrayOfFloatPoint GetEllipsePoints(const QRectF& rect)
{
    if (!ValidRect(rect))
        return {};
    const double l = rect.left();
    const double t = rect.top();
    const double r = rect.right();
    const double b = rect.bottom();
    const double w = rect.width();
    const double h = rect.height();
    // A box of at most half a pixel each way shrinks to one point instead of a curve.
    if (w <= 0.5 && h <= 0.5)
        return { QPointF(l, t) };
    const double cx = rect.center().x();
    const double cy = rect.center().y();
    const double kw = EllipseHandle * w;
    const double kh = EllipseHandle * h;
    // Four cubic curves sharing their end points, hence 13 controls. They start at the right
    // middle, run over the top, the left and the bottom, and end where they began.
    const QPointF controls[13] = { { r, cy }, { r, cy - kh }, { cx + kw, t }, { cx, t },
        { cx - kw, t }, { l, cy - kh }, { l, cy }, { l, cy + kh }, { cx - kw, b }, { cx, b },
        { cx + kw, b }, { r, cy + kh }, { r, cy } };
    return GetCubicBezierPoints(controls);
}

// The angle is the ellipse's parameter, which matches the direction seen from the centre only on a
// circle or on the axes. In a 100 by 50 box, 45 degrees gives an offset of (35.4, 17.7), seen at
// about 26.6 degrees. CorrectEllipseAngle converts a real direction beforehand.
QPointF GetPointOnEllipse(const QRectF& rect, double angle) noexcept
{
    const QPointF c = rect.center();
    return { c.x() + rect.width() / 2 * std::cos(angle),
        c.y() - rect.height() / 2 * std::sin(angle) };
}

TArrayOfFloatPoint GetRegularPolygonPoints(const QRectF& rect, int count)
{
    TArrayOfFloatPoint result;
    if (count <= 0 || !ValidRect(rect))
        return result;
    // Limits the memory and time that a huge count could take. The first corner is at the right
    // middle, and the others follow counterclockwise.
    count = std::min(count, 100000);
    result.reserve(std::size_t(count));
    const double step = TwoPi / count;
    double a = 0;
    for (int i = 0; i < count; ++i) {
        result.push_back(GetPointOnEllipse(rect, a));
        a += step;
    }
    return result;
}

// Turns a direction seen from the centre into the parameter that GetPointOnEllipse expects. In a
// 100 by 50 box, 45 degrees becomes atan(2), about 63.4 degrees, and 135 becomes 116.6. Whole
// turns drop out, so 360 degrees comes back as about 0.
double CorrectEllipseAngle(const QRectF& rect, double angle) noexcept
{
    if (rect.width() == 0 || rect.height() == 0 || !std::isfinite(angle))
        return 0;
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;
    const double r = std::abs(std::atan(rx * std::tan(angle) / ry));
    // atan loses the quadrant, so it is worked out from the angle, numbered 1 to 4. Truncation
    // goes towards zero, hence the different offsets: 100 degrees gives 1 + 1 = 2, and -100 gives
    // -1 + 4 = 3, the quadrant of 260.
    double q = std::fmod(std::trunc(angle / (Pi / 2)), 4.0);
    q += angle < 0 ? 4 : 1;
    if (q == 2)
        return Pi - r;
    if (q == 3)
        return Pi + r;
    if (q == 4)
        return TwoPi - r;
    return r;
}

TArrayOfFloatPoint GetArcPointsDegrees(const QRectF& rect, double startDegrees, double endDegrees)
{
    const double a0 = CorrectEllipseAngle(rect, startDegrees * Pi / 180);
    const double a1 = CorrectEllipseAngle(rect, endDegrees * Pi / 180);
    if (!ValidRect(rect))
        return {};
    return GetArcPoints(rect, a0, a1);
}

TArrayOfFloatPoint GetRoundedRectPoints(const QRectF& rect, int roundingPercent)
{
    if (!ValidRect(rect))
        return {};
    const int percent = std::clamp(roundingPercent, 5, 90);
    const double w = rect.width();
    const double h = rect.height();
    // The percentage applies to half of each side. The smaller radius is then raised towards the
    // larger one to round the corners evenly, but to no more than 45 percent of its side: 200 by
    // 100 at 20 percent starts with 20 and 10 and ends with 20 and 20, while 400 by 40 at 50
    // percent gives 100 and 18.
    double rx = w * percent / 200;
    double ry = h * percent / 200;
    if (rx < ry)
        rx = std::min(ry, 0.45 * w);
    if (ry < rx)
        ry = std::min(rx, 0.45 * h);
    return GetRoundRectArcPoints(rect, rx, ry);
}

TArrayOfFloatPoint GetBalloonPoints(const QRectF& rect, TBalloonPos position)
{
    if (!ValidRect(rect))
        return {};
    if (position == TBalloonPos::bpNone)
        return GetEllipsePoints(rect);
    // The arc leaves a 30-degree gap toward the corner that holds the tail's tip.
    struct TBalloonTail
    {
        double FromDegrees;
        double ToDegrees;
        QPointF Tip;
    };
    const TBalloonTail tails[] = { { 150, 120, rect.topLeft() }, { 60, 30, rect.topRight() },
        { 240, 210, rect.bottomLeft() }, { 330, 300, rect.bottomRight() } };
    // The table is indexed by the enum value, so its rows must stay in the order of the
    // TBalloonPos members that follow bpTopLeft.
    const TBalloonTail& tail = tails[int(position) - int(TBalloonPos::bpTopLeft)];
    TArrayOfFloatPoint result
        = GetArcPoints(rect, tail.FromDegrees * Pi / 180, tail.ToDegrees * Pi / 180);
    // The tip comes last, so closing the outline draws both sides of the tail: from the arc's end
    // to the tip, and from the tip back to the arc's start.
    result.push_back(tail.Tip);
    return result;
}

TArrayOfFloatPoint GetStarPoints(const QPointF& centre, int count, double radius1, double radius2)
{
    TArrayOfFloatPoint result;
    if (count < 5 || !IsValidPoint(centre) || !std::isfinite(radius1) || !std::isfinite(radius2))
        return result;
    count = std::min(count, 90);
    result.reserve(std::size_t(2 * count));
    // Corners alternate between the two radii, beginning with radius2 at the right. A count of 5
    // gives 10 corners, 36 degrees apart.
    for (int i = 0; i < 2 * count; ++i) {
        const double a = i * TwoPi / (2 * count);
        const double r = i % 2 == 0 ? radius2 : radius1;
        result.emplace_back(centre.x() + r * std::cos(a), centre.y() - r * std::sin(a));
    }
    return result;
}

// Drawing

void DrawThinPolyline(TBitmap32& bitmap, TFloatPoints points, bool closed, TColor32 color)
{
    if (points.size() < 2 || bitmap.Empty() || !IsValidPoints(points))
        return;
    TBitmapPainter painter(bitmap);
    painter->setPen(QPen(ToQColor(color), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);
    if (closed)
        painter->drawPolygon(points.data(), int(points.size()));
    else
        painter->drawPolyline(points.data(), int(points.size()));
}

void DrawStippledPolyline(TBitmap32& bitmap, TFloatPoints points, bool closed,
    std::span<const TColor32> stipple, const QTransform* transform)
{
    if (points.size() < 2 || stipple.empty() || bitmap.Empty())
        return;
    TArrayOfFloatPoint pts(points.begin(), points.end());
    if (transform)
        for (QPointF& p : pts)
            p = transform->map(p);
    // The first point is repeated after the mapping, so that the closing segment ends on the
    // transformed position.
    if (closed)
        pts.push_back(pts.front());
    // The check has to follow the transform, which can move valid points out of range, and plot
    // converts the coordinates to int.
    if (!IsValidPoints(pts))
        return;
    const QRect clip = bitmap.ClipRect();
    // Spreads one dot over the four pixels around it by their overlap.
    const auto plot = [&](const QPointF& p, std::uint32_t color) {
        // Pixel centres lie at half coordinates. A dot at x = 10.5 falls wholly on pixel 10, and
        // one at x = 11 is shared equally by pixels 10 and 11.
        const double x = p.x() - 0.5;
        const double y = p.y() - 0.5;
        const int x0 = int(std::floor(x));
        const int y0 = int(std::floor(y));
        const double fx = x - x0;
        const double fy = y - y0;
        const double weights[4] = { (1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy };
        for (int i = 0; i < 4; ++i) {
            // Bit 0 of i picks the right column and bit 1 the lower row, in step with the order of
            // the weights.
            const int px = x0 + (i & 1);
            const int py = y0 + (i >> 1);
            const auto w = std::uint32_t(std::lround(weights[i] * 255));
            // These writes bypass QPainter, so this test alone keeps them inside the clipping
            // rectangle.
            if (w != 0 && clip.contains(px, py))
                bitmap.ScanLine(py)[px] = BlendPixelMaster(bitmap.ScanLine(py)[px], color, w);
        }
    };
    TBitmap32UpdateScope scope(bitmap);
    // The counter runs on across segments, so the pattern does not start again at each corner.
    std::size_t dot = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const QPointF a = pts[i - 1];
        const QPointF b = pts[i];
        // Each segment leaves out its last pixel, which the next one starts with.
        const int steps = int(std::ceil(DistBetweenPoints(a, b)));
        // Dots are at most one pixel apart: a length of 2.5 gives three, at 0, 1/3 and 2/3 of the
        // segment. Coincident points give zero steps, so nothing is divided by zero.
        for (int k = 0; k < steps; ++k, ++dot)
            plot(a + (b - a) * (double(k) / steps), Raw(stipple[dot % stipple.size()]));
    }
}

void FillAndOutlinePolygon(TBitmap32& bitmap, TFloatPoints points, TPolyFillMode fillMode,
    TColor32 fillColor, TColor32 outlineColor)
{
    TPolygon32Ex polygon;
    polygon.SetAntialiased(true);
    polygon.SetFillMode(fillMode);
    polygon.AddPoints(points);
    polygon.Draw(bitmap, outlineColor, fillColor);
}

void FillPolyPolygon(TBitmap32& bitmap, const TArrayOfArrayOfFloatPoint& polys,
    TPolyFillMode fillMode, TColor32 fillColor)
{
    FillPolys(bitmap, polys, fillMode, QBrush(ToQColor(fillColor)));
}

TColor32 GetGradientColor(TColor32 c1, TColor32 c2, double t) noexcept
{
    if (t >= 1)
        return c2;
    // Written as a negation so that NaN also ends here and gives the first colour, instead of
    // reaching the conversion to integer.
    if (!(t > 0))
        return c1;
    const auto mix = [t](std::uint32_t a, std::uint32_t b) {
        return std::uint32_t(double(a) * (1 - t) + double(b) * t);
    };
    const std::uint32_t a1 = Raw(c1);
    const std::uint32_t a2 = Raw(c2);
    std::uint32_t out = 0;
    // Mixes each of the four bytes separately, alpha included, and drops the fraction: halfway
    // between 0 and 255 is 127.
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::min<std::uint32_t>(255, mix((a1 >> shift) & 0xFF, (a2 >> shift) & 0xFF))
            << shift;
    return Color32FromRaw(out);
}

TColor32 GetColorAtFraction(std::span<const TColor32> colors, double t) noexcept
{
    if (colors.empty())
        return clTransparent32;
    if (t >= 1)
        return colors.back();
    if (!(t > 0) || colors.size() == 1)
        return colors.front();
    const double p = t * double(colors.size() - 1);
    const auto i = std::size_t(p);
    // With three colours, t = 0.75 gives p = 1.5, which is halfway between the second and the
    // third. The limit on the index matters when t is just below 1 and p rounds up to the last
    // colour.
    return GetGradientColor(colors[i], colors[std::min(i + 1, colors.size() - 1)], p - double(i));
}

void LinearGradientFillPolyPolygon(TBitmap32& bitmap, const TArrayOfArrayOfFloatPoint& polys,
    TColor32 outlineColor, std::span<const TColor32> colors, double angle)
{
    if (colors.empty() || !Drawable(bitmap, polys) || !std::isfinite(angle))
        return;
    const QRectF box = GetPolyPointsBoundsFloatRect(polys);
    const QPointF c = box.center();
    if (angle < 0)
        angle += 360;
    const double radians = angle * Pi / 180;
    // The gradient line joins the middles of the left and right edges and is turned about the
    // centre, keeping the box's width as its length. At 90 degrees the first colour lies at the
    // bottom, and a box of 100 by 20 shows only the middle fifth of the range.
    const QPointF start = RotatePoint(QPointF(box.left(), c.y()), c, radians);
    const QPointF end = RotatePoint(QPointF(box.right(), c.y()), c, radians);
    QLinearGradient gradient(start, end);
    gradient.setStops(Stops(colors));
    FillPolys(bitmap, polys, TPolyFillMode::pfWinding, QBrush(gradient));
    // Contours are outlined as open lines, so the edge from the last point back to the first
    // appears only if the list repeats its first point.
    for (const TArrayOfFloatPoint& list : polys)
        if (AlphaComponent(outlineColor) != 0)
            DrawThinPolyline(bitmap, list, false, outlineColor);
}

void LinearGradientFillPolygon(TBitmap32& bitmap, TFloatPoints points, TColor32 outlineColor,
    std::span<const TColor32> colors, double angle)
{
    LinearGradientFillPolyPolygon(bitmap, One(points), outlineColor, colors, angle);
}

void RadialGradientFillPolyPolygon(TBitmap32& bitmap, const TArrayOfArrayOfFloatPoint& polys,
    std::span<const TColor32> colors, double angle)
{
    if (colors.empty() || !Drawable(bitmap, polys) || !std::isfinite(angle))
        return;
    const QRectF box = GetPolyPointsBoundsFloatRect(polys);
    const QPointF c = box.center();
    const double radians = angle * Pi / 180;
    const QPointF tl = RotatePoint(box.topLeft(), c, radians);
    const QPointF br = RotatePoint(box.bottomRight(), c, radians);
    // The radii come from the turned diagonal of the box: 100 by 50 gives 50 and 25 at 0 degrees,
    // and 25 and 50 at 90. The minimum of 1 keeps the scaling below invertible for flat shapes.
    const double rx = std::max(1.0, std::abs(br.x() - tl.x()) / 2);
    const double ry = std::max(1.0, std::abs(br.y() - tl.y()) / 2);
    // QRadialGradient is round, so a unit circle is stretched into an ellipse by the brush
    // transform. Points are scaled first and then moved to the centre, although the calls stand in
    // the opposite order.
    QRadialGradient gradient(QPointF(0, 0), 1);
    gradient.setStops(Stops(colors));
    QBrush brush(gradient);
    QTransform transform;
    transform.translate(c.x(), c.y());
    transform.scale(rx, ry);
    brush.setTransform(transform);
    FillPolys(bitmap, polys, TPolyFillMode::pfWinding, brush);
}

void RadialGradientFillPolygon(
    TBitmap32& bitmap, TFloatPoints points, double angle, std::span<const TColor32> colors)
{
    RadialGradientFillPolyPolygon(bitmap, One(points), colors, angle);
}

void RadialGradientFillEllipse(
    TBitmap32& bitmap, const QRectF& rect, std::span<const TColor32> colors)
{
    if (colors.empty())
        return;
    const TArrayOfFloatPoint points = GetEllipsePoints(rect);
    if (colors.size() == 1)
        FillAndOutlinePolygon(bitmap, points, TPolyFillMode::pfWinding, colors[0], clTransparent32);
    else
        RadialGradientFillPolygon(bitmap, points, 0, colors);
}

void RadialGradientFillCircle(
    TBitmap32& bitmap, const QPointF& centre, std::span<const TColor32> colors, double radius)
{
    // The negated comparison also rejects a NaN radius. The upper limit keeps the pixel range
    // computed below from growing without bound.
    if (!(radius >= 1) || colors.empty() || bitmap.Empty() || !IsValidPoint(centre)
        || radius > MaxCoordinate)
        return;
    if (colors.size() == 1) {
        const QRectF square(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        FillAndOutlinePolygon(
            bitmap, GetEllipsePoints(square), TPolyFillMode::pfWinding, colors[0], clTransparent32);
        return;
    }
    const double ro = radius + 0.5;
    const double ri = radius - 0.5;
    const int x0 = std::max(0, int(std::floor(centre.x() - ro)));
    const int x1 = std::min(bitmap.Width() - 1, int(std::ceil(centre.x() + ro)));
    const int y0 = std::max(0, int(std::floor(centre.y() - ro)));
    const int y1 = std::min(bitmap.Height() - 1, int(std::ceil(centre.y() + ro)));
    // A circle entirely outside the bitmap leaves an empty range, and returning here avoids
    // opening an update for nothing.
    if (x1 < x0 || y1 < y0)
        return;
    const std::uint32_t last = Raw(colors.back());
    {
        TBitmap32UpdateScope scope(bitmap);
        for (int y = y0; y <= y1; ++y) {
            std::uint32_t* line = bitmap.ScanLine(y);
            for (int x = x0; x <= x1; ++x) {
                const double d = std::hypot(x - centre.x(), y - centre.y());
                if (d > ro)
                    continue;
                // The rim is a ring one pixel wide in the last colour, fading from full at ri to
                // nothing at ro. With radius 10, a pixel at distance 10 gets a coverage of 128.
                if (d > ri) {
                    const auto coverage
                        = std::uint32_t(std::clamp(std::lround(255 - (d - ri) * 255), 0L, 255L));
                    line[x] = BlendPixelMaster(line[x], last, coverage);
                } else {
                    line[x] = BlendPixelOver(line[x], Raw(GetColorAtFraction(colors, d / radius)));
                }
            }
        }
    }
}

void DrawPolyPolygonShadow(TBitmap32& bitmap, const TArrayOfArrayOfFloatPoint& polys, int dx,
    int dy, int fadeRate, TColor32 shadowColor, bool closed, bool noInteriorBleed)
{
    if ((dx == 0 && dy == 0) || polys.empty() || bitmap.Empty() || !IsValidPolyPoints(polys))
        return;
    // A shadow longer than the bitmap draws nothing more that could be seen.
    const int limit = std::max(bitmap.Width(), bitmap.Height());
    // The limit is at least 1 for a bitmap with pixels, so an offset that is not zero stays so,
    // and steps below is at least 1.
    dx = std::clamp(dx, -limit, limit);
    dy = std::clamp(dy, -limit, limit);
    int steps = 0;
    QPointF step;
    // The longer axis moves a whole pixel per step and the other a fraction: an offset of 3 and 6
    // takes six steps of (0.5, 1). This leaves no gaps between the shifted lines.
    if (std::abs(dx) < std::abs(dy)) {
        steps = std::abs(dy);
        step = QPointF(double(dx) / std::abs(dy), Sign(dy));
    } else {
        steps = std::abs(dx);
        step = QPointF(Sign(dx), double(dy) / std::abs(dx));
    }
    const double m = fadeRate <= 0 ? 0.05 : fadeRate < 10 ? fadeRate / 10.0 : 0.95;
    // The share m is spread over the steps, so that multiplying by o once per step leaves a * m at
    // the end.
    const double o = std::exp(std::log(m) / steps);
    std::unique_ptr<TBitmap32> copy;
    TBitmap32 mask;
    if (closed && noInteriorBleed) {
        // The pixels must be saved before the first shadow line is drawn, since they are laid back
        // over the inside of the shape at the end.
        copy = bitmap.Clone();
        mask = CreateMaskFromPolyPolygon(bitmap, polys);
    }
    const double a = AlphaComponent(shadowColor);
    for (const TArrayOfFloatPoint& list : polys) {
        TArrayOfFloatPoint points = list;
        std::uint32_t color = Raw(shadowColor);
        double v = a;
        for (int j = 1; j <= steps; ++j) {
            DrawThinPolyline(bitmap, points, closed, Color32FromRaw(color));
            OffsetPoints(points, step.x(), step.y());
            v *= o;
            if (fadeRate <= 10) {
                // Subtracting a growing part of m * a brings the decay down to exactly zero after
                // the last step. With alpha 200, fadeRate 5 and ten steps, the fifth gives 141.4 -
                // 50 = 91 and the tenth 100 - 100 = 0. A fadeRate above 10 skips this and keeps
                // the colour constant.
                const long alpha = std::clamp(std::lround(v - (m * a / steps) * j), 0L, 255L);
                color = (color & 0x00FFFFFFu) | (std::uint32_t(alpha) << 24);
            }
        }
    }
    if (copy)
        ApplyMask(bitmap, *copy, mask, false);
}

void DrawPolygonShadow(TBitmap32& bitmap, TFloatPoints points, int dx, int dy, int fadeRate,
    TColor32 shadowColor, bool closed, bool noInteriorBleed)
{
    if (points.empty())
        return;
    DrawPolyPolygonShadow(
        bitmap, One(points), dx, dy, fadeRate, shadowColor, closed, noInteriorBleed);
}

// Masks

TBitmap32 CreateMaskFromPolyPolygon(const TBitmap32& bitmap, const TArrayOfArrayOfFloatPoint& polys)
{
    // Opaque black: blue 0, so that partly covered edge pixels get a partial blue value.
    TBitmap32 mask(bitmap.Width(), bitmap.Height(), clBlack32);
    if (polys.empty())
        return mask;
    TPolygon32Ex polygon;
    polygon.SetAntialiased(true);
    // Under the odd-even rule an inner contour becomes a hole in the mask, whichever way it runs.
    polygon.SetFillMode(TPolyFillMode::pfAlternate);
    polygon.Clear();
    bool first = true;
    for (const TArrayOfFloatPoint& list : polys) {
        // The polygon already holds one empty contour, so only the later lists need a new one.
        if (!first)
            polygon.Newline();
        polygon.AddPoints(list);
        first = false;
    }
    // White inside means full weight. The black outline is drawn over the fill, so the weight
    // drops along the shape's edge.
    polygon.Draw(mask, clBlack32, clWhite32);
    return mask;
}

TBitmap32 CreateMaskFromPolygon(const TBitmap32& bitmap, TFloatPoints points)
{
    // One(points) would hold a single empty contour, while an empty list takes the early return.
    // The mask is plain black, so nothing is selected.
    if (points.empty())
        return CreateMaskFromPolyPolygon(bitmap, {});
    return CreateMaskFromPolyPolygon(bitmap, One(points));
}

std::uint32_t BlendPixelMaster(std::uint32_t dst, std::uint32_t src, std::uint32_t master) noexcept
{
    // Scales the source's alpha by master / 255 with rounding and leaves its colour bytes alone:
    // 128 with a master of 128 gives 64. A master above 255 counts as 255.
    const std::uint32_t sa = ((src >> 24) * std::min<std::uint32_t>(master, 255) + 127) / 255;
    return BlendPixelOver(dst, (src & 0x00FFFFFFu) | (sa << 24));
}

void ApplyMask(TBitmap32& destination, const TBitmap32& source, const TBitmap32& mask, bool invert)
{
    // The loop walks all three buffers with one index, so differing sizes would read or write past
    // the end of one. In that case the destination is left as it was.
    if (source.Empty() || mask.Empty() || destination.Size() != source.Size()
        || destination.Size() != mask.Size())
        return;
    TBitmap32UpdateScope scope(destination);
    std::uint32_t* d = destination.Bits();
    const std::uint32_t* s = source.Bits();
    const std::uint32_t* m = mask.Bits();
    const std::int64_t n = destination.PixelCount();
    for (std::int64_t i = 0; i < n; ++i) {
        // Only the mask's blue byte counts, from 0 for leaving the destination alone to 255 for
        // the source at its own alpha. Inverting swaps the two ends without changing the mask.
        const std::uint32_t weight = invert ? 255 - (m[i] & 0xFF) : (m[i] & 0xFF);
        d[i] = BlendPixelMaster(d[i], s[i], weight);
    }
}

void InvertMask(TBitmap32& bitmap)
{
    if (bitmap.Empty())
        return;
    TBitmap32UpdateScope scope(bitmap);
    std::uint32_t* p = bitmap.Bits();
    const std::int64_t n = bitmap.PixelCount();
    // Flips just the blue byte that ApplyMask reads and keeps the other three, so a second call
    // restores the mask exactly.
    for (std::int64_t i = 0; i < n; ++i)
        p[i] = (p[i] & 0xFFFFFF00u) | (255 - (p[i] & 0xFF));
}
