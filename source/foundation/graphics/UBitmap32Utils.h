#pragma once

// Every semio picture the program shows, prints or stores passes through these routines:
// making bitmaps with the program's resampler, loading picture files and streams of every
// supported format, fitting them into the 283 x 283 symbol square, limiting their size and
// saving them.
//
// Loaders return nullptr for a missing, unknown, broken or oversized picture; they never
// raise for a bad picture. With showErrors the reason goes to the picture error handler
// (SetPictureErrorHandler; the UI installs one that shows the program's message dialog).
// Windows metafiles load only when a metafile reader is installed (platform/graphics/
// Metafile.h); without one they give nullptr like any picture that cannot be read.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Color32.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IMetafile;
struct TSymbolFileRequest;
class QIODevice;

// The side of the symbol square and its centre.
inline constexpr int SymbolSize = 283;
inline constexpr int SymbolCenter = 141;

using TPictureErrorHandler = std::function<void(const QString& message)>;
// Installs the handler for errors of loaders called with showErrors; returns the previous.
// The default writes to the log.
TPictureErrorHandler SetPictureErrorHandler(TPictureErrorHandler handler);
// Passes message to the handler when showErrors is set.
void ReportPictureError(bool showErrors, const QString& message);

// ---- making bitmaps -------------------------------------------------------------------------

// A new empty bitmap that scales with the Lanczos filter.
[[nodiscard]] std::unique_ptr<TBitmap32> CreateBitmap32();

// ---- loading ------------------------------------------------------------------------------

// By the file's extension (case ignored): ".svg" rendered into 283 x 283 on transparentColor
// (transparent true); ".png" with its alpha, fully transparent pixels filled with
// transparentColor (transparent true when the PNG has alpha); ".bmp", ".gif", ".ico" decoded;
// ".jpg"/".jpeg"/".jpe"/".jfif" decoded and turned upright by its Exif orientation;
// ".wmf"/".emf" blackened when black, rendered with the size limit 283 (small) or 566, its
// transparent pixels filled (transparent true). Any other extension: nullptr.
[[nodiscard]] std::unique_ptr<TBitmap32> LoadImageFileToBitmap32(const QString& fileName,
    bool small, TColor32 transparentColor, bool black, bool showErrors, bool& transparent);
// LoadImageFileToBitmap32 then FitBitmap32To283 on transparentColor; width and height receive
// the size before fitting (untouched when the result is nullptr).
[[nodiscard]] std::unique_ptr<TBitmap32> LoadSymbolFileBitmap32Ex(const QString& fileName,
    bool small, TColor32 transparentColor, bool black, bool showErrors, bool& transparent,
    int& width, int& height);
[[nodiscard]] std::unique_ptr<TBitmap32> LoadSymbolFileBitmap32(const QString& fileName, bool small,
    TColor32 transparentColor, bool black, bool showErrors, bool& transparent);
// Decodes the symbol files of requests side by side into the store in use on this thread
// (TUseSymbolFilesAhead, USymbolFilesAhead.h), for the loads above that follow; without a store
// it does nothing. Nothing is reported here: a file that cannot be read is read again by its own
// load, which reports it.
void DecodeSymbolFilesAhead(const std::vector<TSymbolFileRequest>& requests);

// The stream counterpart (format from the bytes at the stream's position): SVG rendered into
// 283 x 283 on transparentColor (transparent stays false); bitmap, GIF, icon decoded; PNG as
// for files; JPEG not turned; metafile rendered with the limit 566 (transparent true). An
// empty stream or an unknown format gives nullptr without a message.
[[nodiscard]] std::unique_ptr<TBitmap32> LoadImageStreamToBitmap32(
    QIODevice& stream, TColor32 transparentColor, bool showErrors, bool& transparent);
[[nodiscard]] std::unique_ptr<TBitmap32> LoadSymbolStreamBitmap32Ex(QIODevice& stream,
    TColor32 transparentColor, bool showErrors, bool& transparent, int& width, int& height);
[[nodiscard]] std::unique_ptr<TBitmap32> LoadSymbolStreamBitmap32(
    QIODevice& stream, TColor32 transparentColor, bool showErrors, bool& transparent);

// The picture fitted into a size x size square on opaque white (browser thumbnails, previews
// of user semio files); nullptr when the file is missing or cannot be read. SVG renders on
// transparent black when black, else transparent white.
[[nodiscard]] std::unique_ptr<TBitmap32> LoadImageFileToSquareBitmap32(
    const QString& fileName, int size, bool black);

// A new bitmap of rect's size cleared with fillColor, with the SVG document rendered into it
// (fitted, centred). Errors (EImageError, EFileError) pass on.
[[nodiscard]] std::unique_ptr<TBitmap32> LoadSvgFileToBitmap32(
    const QString& fileName, const QRect& rect, TColor32 fillColor);
[[nodiscard]] std::unique_ptr<TBitmap32> LoadSvgStreamToBitmap32(
    QIODevice& stream, const QRect& rect, TColor32 fillColor);

// ---- fitting and sizing -------------------------------------------------------------------

// A new 283 x 283 bitmap: an exact copy of a 283 x 283 picture; otherwise cleared with
// fillColor and the picture drawn in proportionally, centred on 141 (see the .cpp for the
// exact geometry).
[[nodiscard]] std::unique_ptr<TBitmap32> FitBitmap32To283(
    const TBitmap32& bitmap, TColor32 fillColor);
// The target rectangle (right and bottom exclusive) FitBitmap32To283 draws a picture of
// that size into, inside a square of side `side`.
[[nodiscard]] QRect FitTargetRect(int width, int height, int side = SymbolSize);

// size scaled by the smaller of bounds.x / size.x and bounds.y / size.y, rounded half to even.
[[nodiscard]] QPoint ScaleSizeToFit(const QPoint& bounds, const QPoint& size);
// Redrawn (Lanczos) at ScaleSizeToFit(maxSize, size) when larger than maxSize either way.
void LimitBitmap32Size(TBitmap32& bitmap, const QPoint& maxSize);

// The size a metafile of that natural size is rendered at for the size limit l: when the
// sides differ by more than 9 units they are halved while either exceeds l, then doubled
// while both are below l; otherwise l x l.
[[nodiscard]] QSize MetafileRenderSize(const QSize& natural, int l);
// Renders the metafile at four times the bitmap's size and draws it reduced over the bitmap,
// each pixel the average of its 4 x 4 block; transparent parts leave the bitmap's content.
// The four-times picture is kept for the next call of the same thread (up to 2048 x 2048).
void DrawMetafileToBitmap32(const IMetafile& metafile, TBitmap32& bitmap);

// ---- saving -------------------------------------------------------------------------------

// PNG bytes of the bitmap or nothing on failure. palette8Bit reduces to 256 colours (with a
// transparency entry when keepAlpha); keepAlpha keeps the alpha channel; compressionLevel
// 0..9. Interlaced PNG is not written (interlaceMethod is accepted and ignored).
[[nodiscard]] std::optional<QByteArray> Bitmap32ToPngImage(const TBitmap32& bitmap,
    bool palette8Bit, bool keepAlpha, int interlaceMethod, int compressionLevel,
    TColor32 transparentColor);
// False on any error; the file is replaced only when the whole picture was written.
bool SaveBitmap32AsPngFile(const TBitmap32& bitmap, const QString& fileName, bool keepAlpha,
    TColor transparentColor, int interlaceMethod, int compressionLevel);
// An opaque PNG under fileName with its extension changed to ".png". Raises on errors.
void SaveBitmap32AsOpaquePngFile(const TBitmap32& bitmap, const QString& fileName);
// ".bmp", ".jpg"/".jpeg" (quality 90) or ".png" (opaque); any other extension writes nothing
// and returns false. Raises on write errors.
bool SaveBitmap32ByExtension(const TBitmap32& bitmap, const QString& fileName);
