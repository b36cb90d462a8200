#pragma once

// Decoding and encoding of raster pictures (PNG, JPEG, BMP, GIF, ICO) and rendering of SVG
// documents, with the safety checks every picture from outside needs: the size in the
// picture's header is checked in 64-bit arithmetic against the caps below before a single
// pixel is allocated, and broken data raises EImageError instead of giving half a picture.

#include "platform/graphics/Bitmap32.h"
#include "platform/base/UException.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <cstdint>

class QIODevice;

// A picture that cannot be decoded, is too large or cannot be written.
class EImageError : public Exception
{
public:
    using Exception::Exception;
};

// Caps for pictures read from files, streams or the clipboard.
inline constexpr std::int64_t MaxDecodeSide = 20000;
inline constexpr std::int64_t MaxDecodePixels = std::int64_t(64) * 1024 * 1024; // 256 MB as ARGB

// Raises EImageError when a picture of that size may not be decoded.
void CheckDecodeSize(std::int64_t width, std::int64_t height);

struct TDecodedImage
{
    TBitmap32 Bitmap;
    bool HasAlpha = false; // the file carries an alpha channel (or transparency)
    int ExifOrientation = 1; // 1..8, 1 when absent or not applicable
};

// Decodes a raster picture. format is Qt's format name ("png", "jpeg", "bmp", "gif", "ico")
// or empty to let the data decide. The Exif orientation is reported, never applied here.
[[nodiscard]] TDecodedImage DecodeRasterImage(
    const QByteArray& data, const QByteArray& format = {});

// The picture turned upright as the Exif orientation tag asks (3: 180 degrees, 6: 90 degrees
// clockwise, 8: 90 degrees counter-clockwise; the mirrored orientations 2, 4, 5 and 7 are
// applied too, every other value leaves the picture).
[[nodiscard]] TBitmap32 ApplyExifOrientation(TBitmap32 bitmap, int orientation);

// The natural size of an SVG document (its view box or width/height); raises on broken data.
[[nodiscard]] QSizeF SvgNaturalSize(const QByteArray& data);
// Renders an SVG document into rect of bitmap, scaled to fit with its proportions kept and
// centred, over what the bitmap holds. Raises EImageError for data that is not SVG.
void RenderSvgInto(TBitmap32& bitmap, const QByteArray& data, const QRectF& rect);

// Encoders. Raise EImageError when writing fails.
//  PNG: with alpha when keepAlpha, else opaque RGB; compression level 0..9.
[[nodiscard]] QByteArray EncodePng(
    const TBitmap32& bitmap, bool keepAlpha, int compressionLevel = 9);
[[nodiscard]] QByteArray EncodeJpeg(const TBitmap32& bitmap, int quality = 90);
[[nodiscard]] QByteArray EncodeBmp(const TBitmap32& bitmap);

// Reads a whole regular file; raises EFileError. Anything else (a pipe, a device, also through
// a link) is refused without waiting for it, and so are files larger than maxBytes.
[[nodiscard]] QByteArray ReadWholeFile(
    const QString& fileName, std::int64_t maxBytes = std::int64_t(512) * 1024 * 1024);
