/*
 * Turns cubic Bezier pieces into point lists by recursive halving, and builds elliptic arcs and
 * rounded corners out of such pieces. Bad coordinates are filtered out before control points reach
 * Flatten, which appends to the vector it is given. Flatten adds end points only, so a caller that
 * wants the start of a piece pushes it first.
 */
#include "platform/graphics/CurveFlattening.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;
// Handle length of a quarter ellipse as a fraction of the full width or height.
constexpr double QuarterHandle = 0.276142375;
// Halving stops here even if a piece is not flat yet: 2^16 points per piece are more than any
// curve inside the coordinate range needs, and malformed input cannot recurse without end.
constexpr int MaxDepth = 16;

bool Finite(const QPointF& p) noexcept
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Sums the second differences of the control points, which are 0 for evenly spaced points on a
// line. Each halving cuts the sum to a quarter or less, so a sum of 40 needs at most four: 10,
// 2.5, 0.625, 0.156.
bool IsFlat(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3) noexcept
{
    return std::abs(p0.x() + p2.x() - 2 * p1.x()) + std::abs(p1.x() + p3.x() - 2 * p2.x())
        + std::abs(p0.y() + p2.y() - 2 * p1.y()) + std::abs(p1.y() + p3.y() - 2 * p2.y())
        < 0.5;
}

void Flatten(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, int depth,
    std::vector<QPointF>& out)
{
    if (depth >= MaxDepth || IsFlat(p0, p1, p2, p3)) {
        out.push_back(p3);
        return;
    }
    // de Casteljau at t = 1/2.
    const QPointF p01 = (p0 + p1) / 2;
    const QPointF p12 = (p1 + p2) / 2;
    const QPointF p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2;
    const QPointF p123 = (p12 + p23) / 2;
    const QPointF mid = (p012 + p123) / 2;
    // The first half must go first to keep the points in curve order; mid is appended once, as its
    // end point.
    Flatten(p0, p01, p012, mid, depth + 1, out);
    Flatten(mid, p123, p23, p3, depth + 1, out);
}

QPointF EllipsePoint(const QPointF& c, double rx, double ry, double a) noexcept
{
    return { c.x() + rx * std::cos(a), c.y() - ry * std::sin(a) };
}

} // namespace

void AppendCubicBezierPoints(const QPointF& p0, const QPointF& p1, const QPointF& p2,
    const QPointF& p3, std::vector<QPointF>& out)
{
    // A NaN would never pass the flatness test and would drive the recursion to full depth, so out
    // is left untouched.
    if (!Finite(p0) || !Finite(p1) || !Finite(p2) || !Finite(p3))
        return;
    Flatten(p0, p1, p2, p3, 0, out);
}

std::vector<QPointF> GetCubicBezierPoints(std::span<const QPointF> controls)
{
    std::vector<QPointF> result;
    if (controls.size() < 4 || (controls.size() - 1) % 3 != 0)
        return result;
    for (const QPointF& p : controls)
        if (!Finite(p))
            return result;
    result.reserve(128);
    result.push_back(controls[0]);
    for (std::size_t i = 0; i + 3 < controls.size(); i += 3)
        Flatten(controls[i], controls[i + 1], controls[i + 2], controls[i + 3], 0, result);
    return result;
}

std::vector<QPointF> GetArcPoints(const QRectF& rect, double startAngle, double endAngle)
{
    std::vector<QPointF> result;
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle) || !Finite(rect.topLeft())
        || !Finite(rect.bottomRight()))
        return result;
    if (startAngle == endAngle)
        startAngle = endAngle - TwoPi;
    double sweep = endAngle - startAngle;
    // From 1.5 pi to 0 the difference is -1.5 pi, which becomes a quarter turn.
    if (sweep < 0)
        sweep += TwoPi;
    if (sweep <= 0) // a turn of exactly -2 pi: the whole ellipse as well
        sweep = TwoPi;
    sweep = std::min(sweep, TwoPi);
    const QPointF c = rect.center();
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;
    const double w = rect.width();
    const double h = rect.height();
    double a = startAngle;
    // The strict comparison leaves a final quarter for the code below, so sweep stays above 0 and
    // the division by sin(sweep / 2) is defined. A half turn takes one pass here plus the final
    // piece.
    while (sweep > Pi / 2) {
        const double b = a + Pi / 2;
        const QPointF p0 = EllipsePoint(c, rx, ry, a);
        const QPointF p3 = EllipsePoint(c, rx, ry, b);
        // Handles follow the tangents: towards growing angles at p0, back towards p0 at p3.
        const QPointF p1
            = p0 - QPointF(std::sin(a) * QuarterHandle * w, std::cos(a) * QuarterHandle * h);
        const QPointF p2
            = p3 + QPointF(std::sin(b) * QuarterHandle * w, std::cos(b) * QuarterHandle * h);
        result.push_back(p0);
        Flatten(p0, p1, p2, p3, 0, result);
        a = b;
        sweep -= Pi / 2;
    }
    const double e = a + sweep;
    // The handle fraction for the remaining angle; at pi / 2 it gives about 0.2761, matching
    // QuarterHandle.
    const double k = (1 - std::cos(sweep / 2)) * (2.0 / 3.0) / std::sin(sweep / 2);
    const QPointF p0 = EllipsePoint(c, rx, ry, a);
    const QPointF p3 = EllipsePoint(c, rx, ry, e);
    const QPointF p1 = p0 - QPointF(std::sin(a) * k * w, std::cos(a) * k * h);
    const QPointF p2 = p3 + QPointF(std::sin(e) * k * w, std::cos(e) * k * h);
    result.push_back(p0);
    Flatten(p0, p1, p2, p3, 0, result);
    return result;
}

std::vector<QPointF> GetRoundRectArcPoints(const QRectF& rect, double rx, double ry)
{
    const double dx = 2 * rx;
    const double dy = 2 * ry;
    std::vector<QPointF> result;
    const auto append = [&result](const std::vector<QPointF>& arc) {
        result.insert(result.end(), arc.begin(), arc.end());
    };
    // The arcs are joined in this order without sorting, so changing it would cross the outline.
    // Zero radii give each corner point twice.
    append(GetArcPoints(QRectF(rect.left(), rect.bottom() - dy, dx, dy), Pi, 1.5 * Pi));
    append(GetArcPoints(QRectF(rect.right() - dx, rect.bottom() - dy, dx, dy), 1.5 * Pi, 0));
    append(GetArcPoints(QRectF(rect.right() - dx, rect.top(), dx, dy), 0, 0.5 * Pi));
    append(GetArcPoints(QRectF(rect.left(), rect.top(), dx, dy), 0.5 * Pi, Pi));
    return result;
}
