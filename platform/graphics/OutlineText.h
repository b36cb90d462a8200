#pragma once

// Text drawn by filling glyph outlines: the picture titles, the special-item renderers and the
// drawing objects draw their text here. TTrueTypeFont is the outline font; the free functions
// lay out and draw upright text; TText32 adds a turning angle, justified lines, the glyph
// outlines of laid-out text and of text along a polyline, and measuring under its angle.

#include "platform/graphics/Bitmap32.h"

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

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
    // The size in pixels, between whole ones: Font() takes it rounded.
    [[nodiscard]] double PixelSize() const noexcept;

    [[nodiscard]] QString FontName() const { return FFont.family(); }
    // Takes the name only when such a font is installed; returns whether it did.
    bool SetFontName(const QString& name);
    // Hinted outlines snap to the pixel grid (crisper small text); unhinted ones keep the
    // font's own shapes (the default, better for turned and scaled text).
    [[nodiscard]] bool Hinted() const noexcept { return FHinted; }
    void SetHinted(bool value);

    struct TTextMetrics
    {
        double Ascent = 0; // above the baseline
        double Descent = 0; // below the baseline
        double Height = 0; // ascent + descent
        double LineSpacing = 0;
        double AverageCharWidth = 0;
        double MaxCharWidth = 0;
    };
    [[nodiscard]] TTextMetrics GetTextMetrics() const;

private:
    void UpdatePixelSize();

    QFont FFont;
    double FSize = 18;
    bool FHinted = false;
};

// aJustify stretches the blanks of every wrapped line but a paragraph's last to the full width.
enum class TTextAlignH
{
    aLeft,
    aCenter,
    aRight,
    aJustify
};
enum class TTextAlignV
{
    aTop,
    aMiddle,
    aBottom
};

// The ink bounds of text drawn on one line with its baseline origin at (0, 0).
[[nodiscard]] QRectF GetTextFixedRect(const QString& text, const TTrueTypeFont& font);

// The size of text laid out word-wrapped in a given width (lines of the font's line height;
// a width of 0 or less: no wrapping).
[[nodiscard]] QSizeF MeasureTextWrapped(
    const QString& text, const TTrueTypeFont& font, double width);

// Draws text into rect of bitmap by filling its glyph outlines in color, antialiased, with
// word wrap and the given alignment. Nothing is drawn outside rect.
void DrawOutlineText(TBitmap32& bitmap, const QRectF& rect, const QString& text,
    const TTrueTypeFont& font, TColor32 color, TTextAlignH alignH, TTextAlignV alignV,
    bool wordWrap = true);

// The outlines of a text: per character a list of closed polygons.
using TGlyphOutlines = std::vector<std::vector<std::vector<QPointF>>>;

// Text under a turning angle. Angle is in degrees, counter-clockwise on the screen; text in a
// rectangle turns about the rectangle's centre, text at a point about that point (the start of
// its baseline).
class TText32
{
public:
    [[nodiscard]] double Angle() const noexcept { return FAngle; }
    void SetAngle(double degrees);

    // One line whose baseline starts at origin.
    void Draw(TBitmap32& bitmap, const QPointF& origin, const QString& text,
        const TTrueTypeFont& font, TColor32 color) const;
    // Laid out in rect with word wrap (forceWordBreak also breaks words longer than a line);
    // at angle 0 nothing is drawn outside rect.
    void Draw(TBitmap32& bitmap, const QRectF& rect, const QString& text, const TTrueTypeFont& font,
        TColor32 color, TTextAlignH alignH, TTextAlignV alignV, bool forceWordBreak) const;

    // The outline that Draw with the same arguments fills (turned by the angle), for drawing
    // the text as a shape on another device; empty where Draw draws nothing.
    [[nodiscard]] QPainterPath Path(const QRectF& rect, const QString& text,
        const TTrueTypeFont& font, TTextAlignH alignH, TTextAlignV alignV,
        bool forceWordBreak) const;
    // The lines Draw with the same arguments draws, as text: each line's characters and the
    // point where its baseline starts, before Turn(rect) turns them. A device that keeps text (a
    // PDF) stores a line in a few bytes a letter where its outlines take hundreds.
    struct TLine
    {
        QPointF Origin;
        QString Text;
    };
    [[nodiscard]] std::vector<TLine> Lines(const QRectF& rect, const QString& text,
        const TTrueTypeFont& font, TTextAlignH alignH, TTextAlignV alignV,
        bool forceWordBreak) const;
    // What turns the lines laid out in rect by the angle.
    [[nodiscard]] QTransform Turn(const QRectF& rect) const;
    // The glyph outlines of a text laid out in rect as Draw lays it out.
    [[nodiscard]] TGlyphOutlines GetEx(const QRectF& rect, const QString& text,
        const TTrueTypeFont& font, TTextAlignH alignH, TTextAlignV alignV,
        bool forceWordBreak) const;
    // The glyph outlines of a text along a polyline: alignH places it at the start, middle or
    // end of the path (justify spreads it over the whole path); alignV puts the path under the
    // baseline (aBottom), through the middle of the letters or over their tops (aTop);
    // offsetFromLine moves the text that far along the path's left normal (up for a path
    // running right). rotateToPath turns each character to the path's direction. Characters
    // beyond the path's end are left out; a path of fewer than 2 points gives nothing.
    [[nodiscard]] TGlyphOutlines GetEx(const std::vector<QPointF>& path, const QString& text,
        const TTrueTypeFont& font, TTextAlignH alignH, TTextAlignV alignV, bool rotateToPath,
        double offsetFromLine) const;

    // The ink bounds of one line drawn at (0, 0) under the current angle.
    [[nodiscard]] QRectF GetTextFixedRect(const QString& text, const TTrueTypeFont& font) const;

private:
    double FAngle = 0;
};

// Fills glyph outlines in color, antialiased, with the non-zero rule.
void DrawGlyphOutlines(TBitmap32& bitmap, const TGlyphOutlines& glyphs, TColor32 color);
