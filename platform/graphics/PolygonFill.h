#pragma once

// Antialiased solid fills of polygons, scan-converted without QPainter.
//
// The many small fills of a drawing page (each object's body, border, shadow and letters)
// would each be split by the raster engine across its thread pool and waited for, which costs
// more than the fill itself. Here each pixel gets the exact part of its area that the polygons
// cover (pixel (x, y) spans x..x+1, y..y+1, as in QPainter's antialiased drawing) under the
// fill rule, and the colour is composed over it scaled by that part.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Color32.h"

#include <QPointF>
#include <QRect>

#include <cstdint>
#include <span>
#include <vector>

class QPainterPath;

// Larger areas are left to QPainter, whose threads pay off there.
inline constexpr std::int64_t MaxScanConvertedPixels = std::int64_t(1) << 16;

// Fills the polygons (each one closed from its last point to its first) with color over the
// bitmap's pixels inside its clipping rectangle and clip (pixels). Winding or even-odd fill
// rule. Returns false, drawing nothing, when the fill is left to QPainter: a picture not in
// the bitmap's own format, or an area larger than MaxScanConvertedPixels.
bool FillPolygonsSolid(TBitmap32& bitmap, std::span<const std::vector<QPointF>> polygons,
    bool winding, TColor32 color, const QRect& clip);
bool FillPolygonsSolid(TBitmap32& bitmap, std::span<const std::vector<QPointF>> polygons,
    bool winding, TColor32 color);

// The same for a path (its curves flattened as QPainter flattens them) and its fill rule.
bool FillPathSolid(TBitmap32& bitmap, const QPainterPath& path, TColor32 color, const QRect& clip);
