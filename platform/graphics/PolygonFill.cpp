#include "platform/graphics/PolygonFill.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// An edge that rises less than this is taken as horizontal: its slope would not be finite, and
// the area it adds is far below one level of coverage.
constexpr double MinRise = 1e-9;

// Coordinates beyond this are left to QPainter: differences of them would overflow, and no
// picture is that large.
constexpr double MaxScanCoordinate = 1e12;

// The bounds of every point (a null rectangle when there are none or one is not finite).
QRectF Bounds(std::span<const std::vector<QPointF>> polygons)
{
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    for (const std::vector<QPointF>& list : polygons)
        for (const QPointF& p : list) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return QRectF();
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
    if (left > right)
        return QRectF();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The signed area of a pixel row that lies right of an edge, added per pixel so that the
// running sum along the row is the winding number covering each pixel (fractional at edges).
// Rows are `stride` (area width + 2) values apart; x lies within 0..width.
void AccumulateEdge(std::vector<float>& rows, int stride, int height, QPointF from, QPointF to)
{
    if (std::abs(to.y() - from.y()) < MinRise)
        return;
    double direction = 1;
    if (from.y() > to.y()) {
        std::swap(from, to);
        direction = -1;
    }
    const double top = std::max(from.y(), 0.0);
    const double bottom = std::min(to.y(), double(height));
    if (top >= bottom)
        return;
    // Rounding must not carry x out of the row.
    const double width = stride - 2;
    const double dxdy = (to.x() - from.x()) / (to.y() - from.y());
    double x = std::clamp(from.x() + (top - from.y()) * dxdy, 0.0, width);
    for (int row = int(std::floor(top)); row < bottom; ++row) {
        const double dy = std::min(double(row + 1), bottom) - std::max(double(row), top);
        const double next = std::clamp(x + dxdy * dy, 0.0, width);
        const double d = dy * direction;
        float* line = rows.data() + std::size_t(row) * std::size_t(stride);
        const double left = std::min(x, next);
        const double right = std::max(x, next);
        const int first = int(std::floor(left));
        const int last = int(std::ceil(right));
        if (last <= first + 1) {
            // Within one pixel: the part right of the edge's mean position is covered.
            const double mean = 0.5 * (x + next) - first;
            line[first] += float(d * (1 - mean));
            line[first + 1] += float(d * mean);
        } else {
            // Across several pixels: a triangle in the first and the last, equal steps between.
            const double step = 1 / (right - left);
            const double leftPart = left - first;
            const double firstArea = 0.5 * step * (1 - leftPart) * (1 - leftPart);
            const double rightPart = right - (last - 1);
            const double lastArea = 0.5 * step * rightPart * rightPart;
            line[first] += float(d * firstArea);
            if (last == first + 2) {
                line[first + 1] += float(d * (1 - firstArea - lastArea));
            } else {
                const double second = step * (1.5 - leftPart);
                line[first + 1] += float(d * (second - firstArea));
                for (int i = first + 2; i < last - 1; ++i)
                    line[i] += float(d * step);
                const double beforeLast = second + (last - first - 3) * step;
                line[last - 1] += float(d * (1 - beforeLast - lastArea));
            }
            line[last] += float(d * lastArea);
        }
        x = next;
    }
}

// Adds an edge whose x may lie outside 0..width: what lies left of the area counts as a
// vertical edge on its left side (it covers the whole row to the right), what lies right of
// it covers none of it.
void AccumulateClippedEdge(
    std::vector<float>& rows, int width, int height, const QPointF& from, const QPointF& to)
{
    const int stride = width + 2;
    double cuts[4] = { 0, 1, 1, 1 };
    int count = 1;
    const double dx = to.x() - from.x();
    if (dx != 0)
        for (const double edge : { 0.0, double(width) }) {
            const double t = (edge - from.x()) / dx;
            if (t > 0 && t < 1)
                cuts[count++] = t;
        }
    cuts[count++] = 1;
    std::sort(cuts, cuts + count);
    const auto at = [&](double t) {
        const QPointF p = from + (to - from) * t;
        return QPointF(std::clamp(p.x(), 0.0, double(width)), p.y());
    };
    for (int i = 0; i + 1 < count; ++i)
        if (cuts[i + 1] > cuts[i])
            AccumulateEdge(rows, stride, height, at(cuts[i]), at(cuts[i + 1]));
}

// Composes color, its alpha scaled by coverage (0..255), over a non-premultiplied pixel.
std::uint32_t BlendOver(std::uint32_t pixel, std::uint32_t color, std::uint32_t alpha) noexcept
{
    const std::uint32_t rgb = color & 0x00FFFFFFu;
    const std::uint32_t below = pixel >> 24;
    if (alpha == 255 || below == 0)
        return (alpha << 24) | rgb;
    // Premultiplied sum over 255 * 255, divided by the resulting alpha over 255.
    const std::uint32_t total = alpha * 255 + below * (255 - alpha);
    std::uint32_t out = ((total + 127) / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = (color >> shift) & 0xFF;
        const std::uint32_t b = (pixel >> shift) & 0xFF;
        out |= ((c * alpha * 255 + b * below * (255 - alpha) + total / 2) / total) << shift;
    }
    return out;
}

} // namespace

bool FillPolygonsSolid(TBitmap32& bitmap, std::span<const std::vector<QPointF>> polygons,
    bool winding, TColor32 color, const QRect& clip)
{
    if (bitmap.Image().format() != QImage::Format_ARGB32)
        return false;
    const QRectF bounds = Bounds(polygons);
    if (bounds.isNull())
        return true;
    if (std::max({ -bounds.left(), -bounds.top(), bounds.right(), bounds.bottom() })
        > MaxScanCoordinate)
        return false;
    // Far beyond any picture the bounds are cut before they become pixels.
    const auto pixel = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
    const QRect area
        = QRect(QPoint(pixel(std::floor(bounds.left())), pixel(std::floor(bounds.top()))),
            QPoint(pixel(std::ceil(bounds.right())) - 1, pixel(std::ceil(bounds.bottom())) - 1))
              .intersected(bitmap.ClipRect())
              .intersected(clip);
    if (area.isEmpty())
        return true;
    if (std::int64_t(area.width()) * area.height() > MaxScanConvertedPixels)
        return false;
    const int width = area.width();
    const int height = area.height();
    std::vector<float> rows(std::size_t(width + 2) * std::size_t(height), 0.0f);
    const QPointF origin(area.topLeft());
    for (const std::vector<QPointF>& list : polygons) {
        if (list.size() < 2)
            continue;
        for (std::size_t i = 0; i < list.size(); ++i)
            AccumulateClippedEdge(
                rows, width, height, list[i] - origin, list[(i + 1) % list.size()] - origin);
    }
    const std::uint32_t raw = Raw(color);
    const double alpha = AlphaComponent(color);
    const bool evenOdd = !winding;
    for (int y = 0; y < height; ++y) {
        const float* line = rows.data() + std::size_t(y) * std::size_t(width + 2);
        std::uint32_t* pixels = bitmap.ScanLine(area.top() + y) + area.left();
        double sum = 0;
        for (int x = 0; x < width; ++x) {
            sum += line[x];
            double coverage = std::abs(sum);
            if (coverage < 0.5 / 255)
                continue;
            // Inside the usual shape the winding is one: the even-odd fold is seldom needed.
            if (coverage > 1) {
                if (evenOdd) {
                    coverage -= 2 * std::floor(coverage / 2);
                    if (coverage > 1)
                        coverage = 2 - coverage;
                } else {
                    coverage = 1;
                }
            }
            const auto a = std::uint32_t(coverage * alpha + 0.5);
            if (a == 255)
                pixels[x] = raw;
            else if (a != 0)
                pixels[x] = BlendOver(pixels[x], raw, a);
        }
    }
    bitmap.Changed();
    return true;
}

bool FillPolygonsSolid(
    TBitmap32& bitmap, std::span<const std::vector<QPointF>> polygons, bool winding, TColor32 color)
{
    return FillPolygonsSolid(bitmap, polygons, winding, color, bitmap.BoundsRect());
}

bool FillPathSolid(TBitmap32& bitmap, const QPainterPath& path, TColor32 color, const QRect& clip)
{
    const QList<QPolygonF> subpaths = path.toSubpathPolygons();
    std::vector<std::vector<QPointF>> polygons;
    polygons.reserve(std::size_t(subpaths.size()));
    for (const QPolygonF& subpath : subpaths)
        polygons.emplace_back(subpath.begin(), subpath.end());
    return FillPolygonsSolid(bitmap, polygons, path.fillRule() == Qt::WindingFill, color, clip);
}
