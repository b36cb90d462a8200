#pragma once

// Routines on the class library's bitmaps (QImage, 32 bits per pixel, Format_ARGB32) for
// pictures that go to the screen, the printer or a file without the 32-bit bitmap layer:
// grey levels of colours, picture classes by extension, decoding a picture stream, the
// 283 x 283 symbol bitmap, saving as PNG, text drawn at an angle and a caption band.
// A null QImage stands for "no bitmap".

#include "platform/graphics/Color32.h"
#include "source/foundation/graphics/UGraphicsUtils.h"
#include "source/foundation/graphics/UPrintSemioNames.h"

#include <QImage>
#include <QRect>
#include <QString>

class QIODevice;
class QPainter;
struct TFontData;

// (R * 61 + G * 174 + B * 21) shr 8, R being the lowest byte of the colour value; 0..255.
[[nodiscard]] int GetColorIntensity(TColor color);
// Level (0..255) in all three channels.
[[nodiscard]] TColor GrayLevelToColor(int level);

// "bmp", "png", "jpg"/"jpeg", "wmf"/"emf" (case ignored, without the dot); gcNone otherwise.
[[nodiscard]] TGraphicClass GetGraphicClassByExt(const QString& ext);

// Decodes the stream from its position as a picture of the given class into a new 32-bit
// bitmap. Metafiles that are square render at 283 x 283, others at their own size. Errors give
// a null image; with showErrors the reason goes to the picture error handler. A null stream
// gives a null image.
[[nodiscard]] QImage StreamToBitmap(QIODevice* stream, TGraphicClass graphicClass, bool showErrors);

// The 283 x 283 symbol bitmap of a picture stream on white: the picture is resampled (cubic
// B-spline) so that its longer side is 283 and stretched into the centred target rectangle.
// width and height receive the decoded picture's size. Null for a null stream or a picture
// that cannot be decoded (the error goes to the picture error handler).
[[nodiscard]] QImage MakeSymbolBitmap(
    QIODevice* stream, TGraphicClass graphicClass, int& width, int& height);
[[nodiscard]] QImage MakeSymbolBitmapNoSize(QIODevice* stream, TGraphicClass graphicClass);
// The target rectangle (right and bottom exclusive) of a resampled picture of w x h pixels.
[[nodiscard]] QRect SymbolBitmapTargetRect(int width, int height);

// Changes the extension of fileName to ".png" and saves the bitmap there. Raises on errors.
void SaveBitmapAsPngFile(const QImage& bitmap, QString& fileName);

// Draws text turned by angle degrees (counter-clockwise on screen) with a clear background,
// positioned relative to rect's top left corner: anchor 0 the text starts at the point, 1 it
// ends there, 2 it is centred on it. The painter's font is used.
void TextOutRotated(
    QPainter& painter, const QRect& rect, const QString& text, int angle, int anchor);
// The point TextOutRotated starts the text at (before turning), for the given text size.
[[nodiscard]] QPoint RotatedTextOrigin(
    const QRect& rect, int textWidth, int textHeight, int angle, int anchor);

// Adds a caption band: below/above in new rows (the bitmap grows to 5/4 of its height, band
// filled with backColor), inside in the top or bottom sixth (not filled). The band is narrowed
// by margin left and right and moved down by margin; the text is drawn word-wrapped and
// centred, 5 pixels inside; autoSize fits the font size (2..70 points) to the band.
void AddCaptionToBitmap(QImage& bitmap, const QString& text, const TFontData& font,
    TColor backColor, TPrintSemioNames position, int margin, bool autoSize);
