#pragma once

// Text drawn by filling glyph outlines, and the arc generator, as the picture titles need
// them. This is a small stand-in for the vector-drawing renderer: callers use only the
// functions below, so the renderer can take their place without touching them.

#include "platform/graphics/Bitmap32.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

// An outline font: a family, style and a size in points (rendered at 96 DPI).
class TTrueTypeFont
{
public:
    TTrueTypeFont(); // Arial, 18 points
    explicit TTrueTypeFont(const QFont& font);

    void Assign(const QFont& font); // name, size and style
    [[nodiscard]] double Size() const noexcept { return FSize; }
    void SetSize(double points);
    [[nodiscard]] const QFont& Font() const noexcept { return FFont; } // pixel-sized

private:
    void UpdatePixelSize();

    QFont FFont;
    double FSize = 18;
};

enum class TTextAlignH { aLeft, aCenter, aRight };
enum class TTextAlignV { aTop, aMiddle, aBottom };

// The ink bounds of text drawn on one line with its baseline origin at (0, 0).
[[nodiscard]] QRectF GetTextFixedRect(const QString& text, const TTrueTypeFont& font);

// The size of text laid out word-wrapped in a given width (lines of the font's line height;
// a width of 0 or less: no wrapping).
[[nodiscard]] QSizeF MeasureTextWrapped(const QString& text, const TTrueTypeFont& font, double width);

// Draws text into rect of bitmap by filling its glyph outlines in color, antialiased, with
// word wrap and the given alignment. Nothing is drawn outside rect.
void DrawOutlineText(TBitmap32& bitmap, const QRectF& rect, const QString& text,
                     const TTrueTypeFont& font, TColor32 color, TTextAlignH alignH,
                     TTextAlignV alignV, bool wordWrap = true);

// The arc of the ellipse inscribed in rect from startAngle to endAngle (radians, parametric,
// counter-clockwise on the screen) as a flattened point list; equal angles give the whole
// ellipse.
[[nodiscard]] std::vector<QPointF> GetArcPoints(const QRectF& rect, double startAngle,
                                                double endAngle);
