#pragma once

// Flattening of cubic Bezier curves and elliptic arcs into point lists: the one arc generator
// of the program. The picture titles (rounded frames) and the vector-drawing library (ellipses,
// arcs, rounded rectangles, balloons) both build their curves here.
//
// Angles are radians from the positive x axis, counter-clockwise on the screen (y points
// down): the point of the ellipse inscribed in a rectangle at parametric angle a is
// (cx + rx * cos a, cy - ry * sin a). Input with a coordinate that is not a finite number gives
// an empty result.

#include <QPointF>
#include <QRectF>

#include <span>
#include <vector>

// The first control point, then each cubic piece (3n + 1 control points, pieces share their
// end points) flattened by halving until |x0 + x2 - 2 x1| + |x1 + x3 - 2 x2| + |y0 + y2 - 2 y1|
// + |y1 + y3 - 2 y2| < 0.5, each flat piece giving its end point. Empty for fewer than 4 points
// or a count that is not 3n + 1.
[[nodiscard]] std::vector<QPointF> GetCubicBezierPoints(std::span<const QPointF> controls);

// Appends the flattened points of one cubic piece after p0 (p0 itself is not appended).
void AppendCubicBezierPoints(const QPointF& p0, const QPointF& p1, const QPointF& p2,
    const QPointF& p3, std::vector<QPointF>& out);

// The arc of the ellipse inscribed in rect from startAngle to endAngle (parametric angles,
// counter-clockwise). Equal angles give the whole ellipse. The arc is made of cubic pieces of
// at most a quarter turn, each appended whole with its first point, so the point where two
// pieces meet occurs twice.
[[nodiscard]] std::vector<QPointF> GetArcPoints(
    const QRectF& rect, double startAngle, double endAngle);

// The outline of rect with rounded corners of radii rx and ry: the four corner arcs on the
// ellipses inscribed in the 2rx x 2ry boxes of the corners, appended bottom-left (pi to 3pi/2),
// bottom-right (3pi/2 to 0), top-right (0 to pi/2), top-left (pi/2 to pi); the straight sides
// are the segments between the arcs.
[[nodiscard]] std::vector<QPointF> GetRoundRectArcPoints(const QRectF& rect, double rx, double ry);
