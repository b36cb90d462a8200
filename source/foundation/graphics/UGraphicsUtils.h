#pragma once

// Colours on the 0..240 hue/saturation/lightness scale of the colour dialog, darker and
// lighter shades, recognising a picture's format from its first bytes, and loading a picture
// stream into a 32-bit bitmap. The loaders never raise for a bad picture: they report false.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Color32.h"

#include <QString>

#include <cstdint>

class QIODevice;

// ---- colours ------------------------------------------------------------------------------

// Hue, saturation and lightness of a colour (system colours resolved first), each 0..240.
void ColorToHSL(TColor color, std::uint8_t& h, std::uint8_t& s, std::uint8_t& l);
[[nodiscard]] TColor HSLToColor(std::uint8_t h, std::uint8_t s, std::uint8_t l);
// Lightness lowered by amount (not below 0); hue and saturation kept.
[[nodiscard]] TColor DarkenColor(TColor color, std::uint8_t amount);
// Lightness raised by amount; a lightness of 240 or more gives white.
[[nodiscard]] TColor LightenColor(TColor color, std::uint8_t amount);

// ---- picture formats ----------------------------------------------------------------------

enum class TGraphicClass
{
    gcNone,
    gcBitmap,
    gcJPEG,
    gcPNG,
    gcSVG,
    gcMetafile,
    gcGIF,
    gcIcon
};

// The bytes needed to recognise a picture.
inline constexpr int GraphicSignatureSize = 44;

// Recognises a picture from its first bytes; fewer than 44 bytes give false and gcNone.
[[nodiscard]] bool DetectGraphicClass(
    const char* data, std::int64_t size, TGraphicClass& graphicClass);
// The same on the bytes from the stream's position; the position is kept.
[[nodiscard]] bool DetectStreamGraphicClass(QIODevice& stream, TGraphicClass& graphicClass);

// Loads the picture at the stream's position into bitmap (the stream is read to its end).
// PNG keeps its alpha (draw mode blend when it has alpha, opaque otherwise); bitmaps, JPEG
// (not turned) and GIF are decoded; SVG is rendered into the 283 x 283 symbol square on
// transparent; icons are decoded; metafiles go through the metafile reader (500 x 500,
// blend). False for an unknown format; false with an emptied bitmap when loading fails.
[[nodiscard]] bool LoadGraphicToBitmap32(QIODevice& stream, TBitmap32& bitmap);

// Decodes a PNG into bitmap; hasAlpha tells whether the PNG carries alpha. Raises
// EImageError for a broken picture, EFileError when the file cannot be read.
void ReadPngToBitmap32(TBitmap32& bitmap, QIODevice& stream, bool& hasAlpha);
void ReadPngFileToBitmap32(TBitmap32& bitmap, const QString& fileName, bool& hasAlpha);

// The rest of a stream, refused (EFileError) beyond maxBytes.
[[nodiscard]] QByteArray ReadStreamRest(
    QIODevice& stream, std::int64_t maxBytes = std::int64_t(512) * 1024 * 1024);
