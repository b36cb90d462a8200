#pragma once

// The geometry toolbox of the vector drawing: point lists and their arithmetic, the outlines
// of shapes (ellipses, arcs, rounded rectangles, speech balloons, regular polygons, stars,
// Bezier curves, convex hulls), antialiased polygon filling, gradient and shadow fills, and
// masks that clip one bitmap by a polygon.
//
// Points are QPointF in pixels. Directions are radians from the positive x axis growing
// counter-clockwise on the screen (y points down): the point at angle a and distance r from X
// is X + r * (cos a, -sin a). Coordinates must be finite and within +-MaxCoordinate (the range
// of the 16.16 fixed-point values stored drawings use); the drawing routines draw nothing for a
// list that breaks this, and the generators give an empty result for such input.
//
// Degenerate input never raises: empty or too-short lists give empty results (or copies where
// stated) and the drawing routines return without drawing.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Color32.h"
#include "platform/graphics/CurveFlattening.h"

#include <QBrush>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include <span>
#include <vector>

using TArrayOfFloatPoint = std::vector<QPointF>;
using TArrayOfArrayOfFloatPoint = std::vector<TArrayOfFloatPoint>;
using TArrayOfArrayOfArrayOfFloatPoint = std::vector<TArrayOfArrayOfFloatPoint>;
using TFloatPoints = std::span<const QPointF>;

inline constexpr double MaxCoordinate = 32767.0;

// Fill rule of a polygon set: alternate (even-odd) or winding (non-zero).
enum class TPolyFillMode
{
    pfAlternate,
    pfWinding
};

// The corner toward which the tail of a speech balloon points.
enum class TBalloonPos
{
    bpNone,
    bpTopLeft,
    bpTopRight,
    bpBottomLeft,
    bpBottomRight
};

[[nodiscard]] bool IsValidPoint(const QPointF& p) noexcept;
[[nodiscard]] bool IsValidPoints(TFloatPoints points) noexcept;
[[nodiscard]] bool IsValidPolyPoints(const TArrayOfArrayOfFloatPoint& polys) noexcept;

// A set of point lists filled together as one polygon, antialiased, every list closed.
class TPolygon32Ex
{
public:
    TPolygon32Ex(); // one empty list
    void Clear(); // removes every list and starts one empty list
    void Newline(); // starts a new empty list
    void AddPoints(TFloatPoints points); // appended to the last list
    [[nodiscard]] const TArrayOfArrayOfFloatPoint& Points() const noexcept { return FPoints; }

    [[nodiscard]] bool Closed() const noexcept { return FClosed; }
    void SetClosed(bool value) noexcept { FClosed = value; }
    [[nodiscard]] bool Antialiased() const noexcept { return FAntialiased; }
    void SetAntialiased(bool value) noexcept { FAntialiased = value; }
    [[nodiscard]] TPolyFillMode FillMode() const noexcept { return FFillMode; }
    void SetFillMode(TPolyFillMode value) noexcept { FFillMode = value; }

    // Fills all lists in fillColor; then, when outlineColor is not fully transparent, outlines
    // every list as a closed 1-pixel line (mitred joins, limit 4, butt ends).
    void Draw(TBitmap32& bitmap, TColor32 outlineColor, TColor32 fillColor) const;
    // The same with a brush (a gradient) instead of a colour.
    void Draw(TBitmap32& bitmap, TColor32 outlineColor, const QBrush& filler) const;
    void DrawFill(TBitmap32& bitmap, TColor32 color) const;
    void DrawFill(TBitmap32& bitmap, const QBrush& filler) const;
    void DrawEdge(TBitmap32& bitmap, TColor32 color) const;

private:
    TArrayOfArrayOfFloatPoint FPoints;
    bool FClosed = true;
    bool FAntialiased = false;
    TPolyFillMode FFillMode = TPolyFillMode::pfAlternate;
};

// Point lists and conversions.
void OffsetPoints(TArrayOfFloatPoint& points, double dx, double dy);
void OffsetPolyPoints(TArrayOfArrayOfFloatPoint& polys, double dx, double dy);
void OffsetPolyPolyPoints(TArrayOfArrayOfArrayOfFloatPoint& glyphs, double dx, double dy);
[[nodiscard]] TArrayOfFloatPoint ReversePoints(TFloatPoints points);
void AppendPoints(TArrayOfFloatPoint& points, TFloatPoints more);
void AppendPolyPoints(TArrayOfArrayOfFloatPoint& polys, const TArrayOfArrayOfFloatPoint& more);
// A copy without the points equal to the point kept before them.
[[nodiscard]] TArrayOfFloatPoint StripDuplicatePoints(TFloatPoints points);
// A list from coordinates x0, y0, x1, y1, ...; an odd last value is ignored.
[[nodiscard]] TArrayOfFloatPoint MakeArrayOfFloatPoints(std::span<const double> coordinates);
// Top-left, top-right, bottom-right, bottom-left.
[[nodiscard]] TArrayOfFloatPoint MakeArrayOfFloatPointsFromRect(const QRectF& rect);
[[nodiscard]] bool FloatRectsNearlyEqual(const QRectF& a, const QRectF& b) noexcept;
// Bounding rectangles; an empty rectangle at (0, 0) when there is no point. The integer form
// rounds outward to whole pixels.
[[nodiscard]] QRectF GetPointsBoundsFloatRect(TFloatPoints points);
[[nodiscard]] QRectF GetPolyPointsBoundsFloatRect(const TArrayOfArrayOfFloatPoint& polys);
[[nodiscard]] QRect GetPointsBoundsRect(TFloatPoints points);

// Geometry.
// (dy, -dx) / length for (dx, dy) = b - a; (0, 0) when a equals b.
[[nodiscard]] QPointF GetUnitNormal(const QPointF& a, const QPointF& b) noexcept;
[[nodiscard]] QPointF MidPoint(const QPointF& a, const QPointF& b) noexcept;
[[nodiscard]] double SquaredDistBetweenPoints(const QPointF& a, const QPointF& b) noexcept;
[[nodiscard]] double DistBetweenPoints(const QPointF& a, const QPointF& b) noexcept;
// The direction from pt1 to pt2 in 0..2 pi.
[[nodiscard]] double GetAngleOfPt2FromPt1(const QPointF& pt1, const QPointF& pt2) noexcept;
[[nodiscard]] QPointF GetPointAtAngleFromPoint(
    const QPointF& pt, double dist, double angle) noexcept;
// The projection of pt on the infinite line through a and b; a when a equals b.
[[nodiscard]] QPointF ClosestPointOnLine(
    const QPointF& pt, const QPointF& a, const QPointF& b) noexcept;
// Turns counter-clockwise on the screen about origin; an angle of 0 changes nothing.
[[nodiscard]] QPointF RotatePoint(const QPointF& pt, const QPointF& origin, double angle) noexcept;
[[nodiscard]] TArrayOfFloatPoint RotatePoints(
    TFloatPoints points, const QPointF& origin, double angle);
void RotatePolyPoints(TArrayOfArrayOfFloatPoint& polys, const QPointF& origin, double angle);
// Even-odd crossing test, the closing edge included.
[[nodiscard]] bool PtInPolygon(const QPointF& pt, TFloatPoints points) noexcept;
// True when the list runs clockwise on the screen; false for fewer than 3 points.
[[nodiscard]] bool IsClockwise(TFloatPoints points) noexcept;
// The convex hull by Graham scan from the lowest (then leftmost) point, clockwise on the
// screen, without collinear points; a list of 3 points or fewer is returned as a copy.
[[nodiscard]] TArrayOfFloatPoint GetConvexHull(TFloatPoints points);

// Curves and shapes.
// C0, then for each inner point Ci a quadratic piece through Ci to the middle of Ci and Ci+1
// (the last to the last point); empty for fewer than 3 points.
[[nodiscard]] TArrayOfFloatPoint GetQuadBezierPoints(TFloatPoints controls);
// The inscribed ellipse from the right middle, counter-clockwise, back to the start; a single
// point (the top-left corner) when both sides are at most half a pixel.
[[nodiscard]] TArrayOfFloatPoint GetEllipsePoints(const QRectF& rect);
[[nodiscard]] QPointF GetPointOnEllipse(const QRectF& rect, double angle) noexcept;
[[nodiscard]] TArrayOfFloatPoint GetRegularPolygonPoints(const QRectF& rect, int count);
// The parametric angle whose ellipse point lies on the ray at the given angle.
[[nodiscard]] double CorrectEllipseAngle(const QRectF& rect, double angle) noexcept;
[[nodiscard]] TArrayOfFloatPoint GetArcPointsDegrees(
    const QRectF& rect, double startDegrees, double endDegrees);
// Rounding in percent, clamped to 5..90; both corner radii take the larger one unless it
// exceeds 45 % of its side.
[[nodiscard]] TArrayOfFloatPoint GetRoundedRectPoints(const QRectF& rect, int roundingPercent);
[[nodiscard]] TArrayOfFloatPoint GetBalloonPoints(const QRectF& rect, TBalloonPos position);
// 2 * count vertices alternating radius2 (even) and radius1 (odd) from angle 0; empty for a
// count below 5, at most 90 points.
[[nodiscard]] TArrayOfFloatPoint GetStarPoints(
    const QPointF& centre, int count, double radius1, double radius2);

// Drawing.
void DrawThinPolyline(TBitmap32& bitmap, TFloatPoints points, bool closed, TColor32 color);
// A 1-pixel polyline whose pixels take the colours of stipple in turn, one colour per pixel of
// length along the whole line, antialiased; each point goes through transform first when one
// is given. Nothing for fewer than 2 points or an empty stipple.
void DrawStippledPolyline(TBitmap32& bitmap, TFloatPoints points, bool closed,
    std::span<const TColor32> stipple, const QTransform* transform = nullptr);
void FillAndOutlinePolygon(TBitmap32& bitmap, TFloatPoints points, TPolyFillMode fillMode,
    TColor32 fillColor, TColor32 outlineColor);
void FillPolyPolygon(TBitmap32& bitmap, const TArrayOfArrayOfFloatPoint& polys,
    TPolyFillMode fillMode, TColor32 fillColor);
[[nodiscard]] TColor32 GetGradientColor(TColor32 c1, TColor32 c2, double t) noexcept;
[[nodiscard]] TColor32 GetColorAtFraction(std::span<const TColor32> colors, double t) noexcept;
// Angles in degrees; outlineColor draws every list as an open 1-pixel line afterwards.
void LinearGradientFillPolygon(TBitmap32& bitmap, TFloatPoints points, TColor32 outlineColor,
    std::span<const TColor32> colors, double angle);
void LinearGradientFillPolyPolygon(TBitmap32& bitmap, const TArrayOfArrayOfFloatPoint& polys,
    TColor32 outlineColor, std::span<const TColor32> colors, double angle);
void RadialGradientFillPolygon(
    TBitmap32& bitmap, TFloatPoints points, double angle, std::span<const TColor32> colors);
void RadialGradientFillPolyPolygon(TBitmap32& bitmap, const TArrayOfArrayOfFloatPoint& polys,
    std::span<const TColor32> colors, double angle);
void RadialGradientFillEllipse(
    TBitmap32& bitmap, const QRectF& rect, std::span<const TColor32> colors);
void RadialGradientFillCircle(
    TBitmap32& bitmap, const QPointF& centre, std::span<const TColor32> colors, double radius);
// A soft shadow of repeated thin outlines moved step by step by (dx, dy), fading with
// fadeRate (0..10). With closed and noInteriorBleed the shape's inside keeps its pixels.
void DrawPolygonShadow(TBitmap32& bitmap, TFloatPoints points, int dx, int dy, int fadeRate,
    TColor32 shadowColor, bool closed, bool noInteriorBleed);
void DrawPolyPolygonShadow(TBitmap32& bitmap, const TArrayOfArrayOfFloatPoint& polys, int dx,
    int dy, int fadeRate, TColor32 shadowColor, bool closed, bool noInteriorBleed);

// Masks: the blue channel of a 32-bit bitmap, 255 inside, 0 outside.
[[nodiscard]] TBitmap32 CreateMaskFromPolygon(const TBitmap32& bitmap, TFloatPoints points);
[[nodiscard]] TBitmap32 CreateMaskFromPolyPolygon(
    const TBitmap32& bitmap, const TArrayOfArrayOfFloatPoint& polys);
// Blends source onto destination pixel by pixel with the mask's blue channel (or 255 minus
// it) as weight; nothing unless all three bitmaps have the same size.
void ApplyMask(TBitmap32& destination, const TBitmap32& source, const TBitmap32& mask, bool invert);
void InvertMask(TBitmap32& bitmap);
// Source over destination with the source's alpha scaled by master (0..255).
[[nodiscard]] std::uint32_t BlendPixelMaster(
    std::uint32_t dst, std::uint32_t src, std::uint32_t master) noexcept;
