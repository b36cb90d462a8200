#pragma once

// The operations that turn a loaded semio picture into what a sheet shows: flood fill of the
// background, inverting, grey scale, blending the good/wrong marks, colouring (also as a
// silhouette), fading, shrinking to make room, filling transparent pixels, and the title
// band with the item's name in outlined text. They work in place, in one pass over the
// pixels, inside the bitmap's update bracket, and notify once at the end.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Color32.h"
#include "source/foundation/graphics/UPrintSemioNames.h"

#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

struct TFontData;

// Fills the 4-connected region around (x, y) whose pixels match the start pixel with
// fillColor. Matching ignores alpha: red, green and blue equal (tolerance 0) or each within
// tolerance. Pixels outside the clipping rectangle count as the outer colour and are never
// written. Nothing happens when fillColor equals the start pixel (all 32 bits) or (x, y)
// lies outside the bitmap or its clipping rectangle. Needs one byte per pixel, no recursion.
void FloodFillBitmap32(TBitmap32& bitmap, int x, int y, TColor32 fillColor, int tolerance);
void FloodFillBitmap32Points(
    TBitmap32& bitmap, const std::vector<QPoint>& points, TColor32 fillColor, int tolerance);

// Red, green and blue inverted; alpha kept.
void InvertBitmap32(TBitmap32& bitmap);
// Red, green and blue become (R * 61 + G * 174 + B * 21) shr 8; alpha kept.
void GrayscaleBitmap32(TBitmap32& bitmap);
// Over the area both cover from the top left: w = (opacity * source alpha) shr 8 and every
// channel, alpha included, becomes ((255 - w) * dest + w * source) shr 8.
void BlendBitmap32(TBitmap32& dest, const TBitmap32& src, int opacity);
// Silhouette: white pixels become transparent white, every other pixel color. Otherwise every
// channel gets the colour's channel added (at most 255) and alpha 255.
void ColorizeBitmap32(TBitmap32& bitmap, TColor32 color, bool silhouette);
// The faded look of a pixel against color (see the .cpp for the arithmetic).
[[nodiscard]] TColor32 FadeColor32(TColor32 pixel, TColor32 color, int opacity);
void FadeBitmap32(TBitmap32& bitmap, TColor32 color, int opacity);
// Makes room above (percent >= 0) or below (percent < 0) the picture: c = trunc(|percent| *
// 283 / 100); the picture is scaled d = c + 10 pixels smaller and drawn back from x = d div 2
// and from y = c (or 10) on a bitmap cleared with fillColor.
void ShrinkBitmap32(TBitmap32& bitmap, double percent, TColor32 fillColor);
// Every fully transparent pixel becomes color.
void FillTransparentPixels(TBitmap32& bitmap, TColor32 color);

// The band rectangle AddTitleToBitmap32 uses for a bitmap of height h and width w, after the
// bitmap was grown (for the bands outside the picture). Empty for pnNone.
[[nodiscard]] QRect TitleBandRect(int w, int h, TPrintSemioNames position);
// Adds the item's name: below/above the picture in a band that makes the bitmap 5/4 as high
// (filled with backColor, framed in the inverted colour when framed); inside the picture in
// the top or bottom sixth without background. A tab in the title separates words as a blank.
// Standing whole means the ink of every letter (the tails of g and p, the dots of i, the marks
// over capitals) keeps inside the band, also where a line is higher than the band.
// autoSize takes the largest size (up to 70 points) at which the title fits the band on one
// line. Otherwise the font keeps its size while the title, wrapped at its blanks, stands whole
// in the band; a title that would run out of the band (a word wider than it, more lines than
// it holds) is printed smaller until every word stands whole inside it.
// sizeScale multiplies the font's size: a picture printed at another size than its pixels'
// draws its name that much larger for it to print at the font's size.
void AddTitleToBitmap32(TBitmap32& bitmap, const QString& title, const TFontData& font,
    TColor32 backColor, TPrintSemioNames position, bool autoSize, bool framed,
    double sizeScale = 1);

// The band of a name below or above its picture shaped to the name's lines (a page made from a
// sheet gives each name the room its print gives it), in shares of the picture's width: it is
// centred across the picture and may be wider or narrower than it. The classic band is as wide
// as the picture and a quarter of it high.
struct TNameBandShape
{
    double Width = 1;
    double Height = 0.25;
    friend bool operator==(const TNameBandShape&, const TNameBandShape&) = default;
};

// Where a picture of that size and its band of that shape lie in the picture grown by the band:
// the grown size, the picture and the band.
struct TNamedPictureLayout
{
    QSize Size;
    QRect Picture;
    QRect Band;
};
[[nodiscard]] TNamedPictureLayout NamedPictureLayout(
    QSize picture, bool above, const TNameBandShape& shape);

// Adds the name below or above the picture in a band of that shape (filled with backColor),
// the picture centred across the grown bitmap, which is transparent beside a picture narrower
// than the band. The name is wrapped at its blanks to the band's width at the font's size
// (times sizeScale) and stands in the band's lowest lines, against the picture when above it;
// only a name that is not whole in the band at that size is printed smaller.
void AddNameBandToBitmap32(TBitmap32& bitmap, const QString& title, const TFontData& font,
    TColor32 backColor, bool above, const TNameBandShape& shape, double sizeScale = 1);

// Draws a name in the lines given, as they are, into a band of the bitmap (a page made from a
// sheet keeps the lines the sheet printed the name in): each line centred across the band, the
// last on the band's bottom (fromTop: the first on the band's top, as a name above its picture
// starts where the print starts it), in the font's colour, at the font's size times sizeScale,
// unkerned as the print sets them. They are made smaller only as far as the widest line needs
// to stand in the band's width and the lines in about its height. Turned by angle degrees about
// the band's centre.
void DrawNameBandLines(TBitmap32& bitmap, const QRectF& band, const std::vector<QString>& lines,
    const TFontData& font, double sizeScale, double angle = 0, bool fromTop = false);
// The colour DrawNameBandLines draws the lines in.
[[nodiscard]] TColor32 NameBandLinesColor(const TFontData& font);
// The lines DrawNameBandLines with the same arguments draws, drawn as text onto a painter (a PDF
// keeps them in a few bytes a letter); upright lines are cut at their room as the bitmap's
// drawing cuts them.
void DrawNameBandLinesText(QPainter& painter, const QRectF& band, const std::vector<QString>& lines,
    const TFontData& font, double sizeScale, double angle = 0, bool fromTop = false);

// The outline of a rectangle with rounded corners: four quarter arcs on the ellipses inscribed
// in the radius x radius squares in the corners, bottom-left, bottom-right, top-right,
// top-left, going round counter-clockwise on the screen.
void BuildRoundRectPoints(const QRectF& rect, double radius, std::vector<QPointF>& points);
