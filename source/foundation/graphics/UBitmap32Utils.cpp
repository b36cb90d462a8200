/*
 * Turns picture files and streams into bitmaps, fits them into squares, and encodes bitmaps for
 * saving. A file load picks its decoder by extension, a stream load by the kind detected from its
 * bytes; symbol loads then note the decoded size and fit the picture into the symbol square.
 * Symbol files come from the thread's decoded-ahead store, else from the current cache, else
 * straight from disk. Loaders raise the caller's transparent flag but do not lower it, so the
 * caller sets it to false first. Decoding errors end in the loaders as nullptr, while the SVG
 * loaders and two of the save routines let them pass.
 */
#include "source/foundation/graphics/UBitmap32Utils.h"

#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UGraphicsUtils.h"
#include "source/foundation/graphics/USymbolFileCache.h"
#include "source/foundation/graphics/USymbolFilesAhead.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Resampler.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtils.h"

#include <QBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QIODevice>
#include <QImageWriter>
#include <QList>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A function-local static is built on first use, so the handler can be set or read even while
// other static objects are still being initialised. The reference lets SetPictureErrorHandler
// replace it in place.
TPictureErrorHandler& ErrorHandler()
{
    static TPictureErrorHandler handler;
    return handler;
}

// Takes what follows the last dot, so "a.b.PNG" gives "png" and a name without a dot gives an
// empty suffix.
QString LowerSuffix(const QString& fileName)
{
    return QFileInfo(fileName).suffix().toLower();
}

std::unique_ptr<TBitmap32> Wrap(TBitmap32&& bitmap)
{
    // The resampler is set after the move, so Lanczos holds whatever setting the moved bitmap
    // brought along.
    auto result = CreateBitmap32();
    *result = std::move(bitmap);
    result->SetResampler(TResamplerKind::rkLanczos);
    return result;
}

std::unique_ptr<TBitmap32> DecodePng(
    const QByteArray& data, TColor32 transparentColor, bool& transparent)
{
    TDecodedImage d = DecodeRasterImage(data, "png");
    auto bitmap = Wrap(std::move(d.Bitmap));
    // The flag follows the file's alpha channel, not its pixels: a PNG with alpha counts as
    // transparent even when no pixel needed filling.
    if (d.HasAlpha) {
        FillTransparentPixels(*bitmap, transparentColor);
        transparent = true;
    }
    return bitmap;
}

// Only the size of rect counts; its position is ignored and the drawing starts at 0, 0. The fill
// goes in first, so it shows wherever the SVG paints nothing.
std::unique_ptr<TBitmap32> RenderSvg(const QByteArray& data, const QRect& rect, TColor32 fill)
{
    auto bitmap = CreateBitmap32();
    bitmap->SetSize(rect.width(), rect.height());
    bitmap->Clear(fill);
    RenderSvgInto(*bitmap, data, QRectF(0, 0, rect.width(), rect.height()));
    return bitmap;
}

// Renders a metafile within the size limit l (see MetafileRenderSize): nearly square
// metafiles at l x l, drawn scaled down into the 283 x 283 square.
std::unique_ptr<TBitmap32> RenderMetafile(IMetafile& metafile, int l, TColor32 transparentColor)
{
    const QSize natural = metafile.NaturalSize();
    const QSize size = MetafileRenderSize(natural, l);
    auto bitmap = CreateBitmap32();
    bitmap->SetSize(size.width(), size.height());
    metafile.Render(*bitmap, bitmap->BoundsRect());
    // The limit of 9 must match the one in MetafileRenderSize, which gives such metafiles l x l.
    // For example 300 x 295 with l = 566 is rendered at 566 x 566 and drawn down to 283 x 283;
    // other shapes keep their rendered size and are fitted later by the symbol loaders.
    if (std::abs(natural.width() - natural.height()) <= 9) {
        auto square = CreateBitmap32();
        square->SetSize(SymbolSize, SymbolSize);
        bitmap->DrawTo(*square, square->BoundsRect());
        bitmap = std::move(square);
    }
    // Filling comes after the reduction, so the scaling works on the metafile's own transparency
    // and not on the fill colour.
    FillTransparentPixels(*bitmap, transparentColor);
    return bitmap;
}

std::unique_ptr<TBitmap32> DecodeRaster(const QByteArray& data, bool applyExif)
{
    // No format is named here, unlike in DecodePng, so the extension that led to this call plays
    // no part in the decoding. Exif orientation 1 means already upright and needs no turn.
    TDecodedImage d = DecodeRasterImage(data);
    if (applyExif && d.ExifOrientation != 1)
        return Wrap(ApplyExifOrientation(std::move(d.Bitmap), d.ExifOrientation));
    return Wrap(std::move(d.Bitmap));
}

bool IsJpegSuffix(const QString& suffix)
{
    return suffix == u"jpg" || suffix == u"jpeg" || suffix == u"jpe" || suffix == u"jfif";
}

bool IsRasterSuffix(const QString& suffix)
{
    return suffix == u"bmp" || suffix == u"gif" || suffix == u"ico" || IsJpegSuffix(suffix);
}

bool IsMetafileSuffix(const QString& suffix)
{
    return suffix == u"wmf" || suffix == u"emf";
}

// Draws bitmap into a square of side `side` as FitBitmap32To283 does.
void DrawFitted(const TBitmap32& bitmap, TBitmap32& square)
{
    const int w = bitmap.Width() - 1;
    const int h = bitmap.Height() - 1;
    // The source leaves out the last column and row; a picture one pixel wide or high has
    // nothing else, so it keeps its only column or row.
    const QRect src(0, 0, std::max(w, 1), std::max(h, 1));
    bitmap.DrawTo(square, FitTargetRect(bitmap.Width(), bitmap.Height(), square.Width()), src);
}

// A picture already of the symbol square's size is taken as it is, without a copy.
std::unique_ptr<TBitmap32> FittedTo283(std::unique_ptr<TBitmap32> bitmap, TColor32 fillColor)
{
    // The bitmap must not be null; both callers test that first. When a fitted copy is returned,
    // the original is released on leaving.
    if (bitmap->Width() != SymbolSize || bitmap->Height() != SymbolSize)
        return FitBitmap32To283(*bitmap, fillColor);
    bitmap->SetResampler(TResamplerKind::rkLanczos);
    return bitmap;
}

} // namespace

// Installing an empty handler brings back the default, because ReportPictureError logs when the
// handler holds no function.
TPictureErrorHandler SetPictureErrorHandler(TPictureErrorHandler handler)
{
    return std::exchange(ErrorHandler(), std::move(handler));
}

void ReportPictureError(bool showErrors, const QString& message)
{
    if (!showErrors)
        return;
    if (ErrorHandler())
        ErrorHandler()(message);
    else
        qWarning().noquote() << message;
}

std::unique_ptr<TBitmap32> CreateBitmap32()
{
    auto bitmap = std::make_unique<TBitmap32>();
    bitmap->SetResampler(TResamplerKind::rkLanczos);
    return bitmap;
}

// A missing file returns nullptr before the try block and is therefore never reported, even with
// showErrors. Every failure inside the block raised as Exception is reported and turned into
// nullptr.
std::unique_ptr<TBitmap32> LoadImageFileToBitmap32(const QString& fileName, bool small,
    TColor32 transparentColor, bool black, bool showErrors, bool& transparent)
{
    if (!FileExistsByFind(fileName))
        return nullptr;
    const QString suffix = LowerSuffix(fileName);
    try {
        if (suffix == u"svg") {
            auto bitmap = LoadSvgFileToBitmap32(
                fileName, QRect(0, 0, SymbolSize, SymbolSize), transparentColor);
            transparent = true;
            return bitmap;
        }
        if (suffix == u"png") {
            // Read into a local flag, so that a PNG without alpha leaves the caller's transparent
            // as it was.
            bool hasAlpha = false;
            auto bitmap = CreateBitmap32();
            ReadPngFileToBitmap32(*bitmap, fileName, hasAlpha);
            if (hasAlpha) {
                FillTransparentPixels(*bitmap, transparentColor);
                transparent = true;
            }
            return bitmap;
        }
        if (IsRasterSuffix(suffix))
            return DecodeRaster(ReadWholeFile(fileName), IsJpegSuffix(suffix));
        if (IsMetafileSuffix(suffix)) {
            std::unique_ptr<IMetafile> metafile = ReadMetafile(ReadWholeFile(fileName));
            // Blackening changes the metafile itself, so it has to come before rendering.
            if (black)
                metafile->Blacken();
            auto bitmap
                = RenderMetafile(*metafile, small ? SymbolSize : 2 * SymbolSize, transparentColor);
            // Set only once rendering has succeeded; a metafile that raises leaves the caller's
            // flag untouched.
            transparent = true;
            return bitmap;
        }
        // Raised so that an unknown extension takes the same way through the catch below as a
        // broken picture.
        throw EImageError(u"Unknown picture file extension (.%1)"_s.arg(suffix));
    } catch (const Exception& e) {
        ReportPictureError(showErrors, e.Message());
        return nullptr;
    }
}

namespace {

// A symbol file loaded and fitted into the symbol square, with its size before fitting.
TSymbolFileCache::TLoaded LoadSymbolFile(const TSymbolFileRequest& request, bool showErrors)
{
    TSymbolFileCache::TLoaded loaded;
    auto bitmap = LoadImageFileToBitmap32(request.FileName, request.Small, request.TransparentColor,
        request.Black, showErrors, loaded.Transparent);
    if (!bitmap)
        return loaded;
    // The size has to be read before the bitmap is moved into FittedTo283, after which only the
    // 283 x 283 picture is left.
    loaded.Width = bitmap->Width();
    loaded.Height = bitmap->Height();
    loaded.Picture = FittedTo283(std::move(bitmap), request.TransparentColor);
    return loaded;
}

} // namespace

void DecodeSymbolFilesAhead(const std::vector<TSymbolFileRequest>& requests)
{
    // Runs the same LoadSymbolFile as a direct load, so a picture taken from the store is fitted
    // in the same way and carries its size before fitting.
    if (TSymbolFilesAhead* ahead = TSymbolFilesAhead::Current())
        ahead->Decode(requests,
            [](const TSymbolFileRequest& request) { return LoadSymbolFile(request, false); });
}

std::unique_ptr<TBitmap32> LoadSymbolFileBitmap32Ex(const QString& fileName, bool small,
    TColor32 transparentColor, bool black, bool showErrors, bool& transparent, int& width,
    int& height)
{
    // The request is the key for the store and holds every setting that changes the pixels.
    // showErrors is not part of it, as it only decides about reporting.
    const TSymbolFileRequest request { fileName, small, transparentColor, black };
    const auto load = [&] { return LoadSymbolFile(request, showErrors); };
    std::optional<TSymbolFileCache::TLoaded> ahead;
    if (TSymbolFilesAhead* store = TSymbolFilesAhead::Current())
        ahead = store->Take(request);
    TSymbolFileCache::TLoaded loaded;
    // The store is asked first, and its result is moved out rather than copied. The cache gets the
    // loader as a callback together with the same four settings.
    if (ahead)
        loaded = std::move(*ahead);
    else if (TSymbolFileCache* cache = TSymbolFileCache::Current())
        loaded = cache->Load(fileName, small, transparentColor, black, load);
    else
        loaded = load();
    // Passed on before the test for a picture, whereas width and height are written only when
    // there is one.
    if (loaded.Transparent)
        transparent = true;
    if (!loaded.Picture)
        return nullptr;
    width = loaded.Width;
    height = loaded.Height;
    // The move must be written out: return moves a local variable by itself, but not a member of
    // one.
    return std::move(loaded.Picture);
}

std::unique_ptr<TBitmap32> LoadSymbolFileBitmap32(const QString& fileName, bool small,
    TColor32 transparentColor, bool black, bool showErrors, bool& transparent)
{
    int w = 0, h = 0;
    return LoadSymbolFileBitmap32Ex(
        fileName, small, transparentColor, black, showErrors, transparent, w, h);
}

std::unique_ptr<TBitmap32> LoadImageStreamToBitmap32(
    QIODevice& stream, TColor32 transparentColor, bool showErrors, bool& transparent)
{
    if (stream.atEnd())
        return nullptr;
    TGraphicClass kind;
    // The detection has to leave the stream where it found it, since the decoders need the data
    // from the picture's first byte on. An unknown format ends here without a message.
    if (!DetectStreamGraphicClass(stream, kind))
        return nullptr;
    try {
        const QByteArray data = ReadStreamRest(stream);
        switch (kind) {
        case TGraphicClass::gcSVG:
            return RenderSvg(data, QRect(0, 0, SymbolSize, SymbolSize), transparentColor);
        case TGraphicClass::gcPNG:
            return DecodePng(data, transparentColor, transparent);
        case TGraphicClass::gcBitmap:
        case TGraphicClass::gcJPEG:
        case TGraphicClass::gcGIF:
        case TGraphicClass::gcIcon:
            return DecodeRaster(data, false);
        case TGraphicClass::gcMetafile: {
            std::unique_ptr<IMetafile> metafile = ReadMetafile(data);
            // Streams have no small variant, so the limit is always 2 * 283 = 566.
            auto bitmap = RenderMetafile(*metafile, 2 * SymbolSize, transparentColor);
            transparent = true;
            return bitmap;
        }
        case TGraphicClass::gcNone:
            break;
        }
        return nullptr;
    } catch (const Exception& e) {
        ReportPictureError(showErrors, e.Message());
        return nullptr;
    }
}

// Stream symbols go past the store and the cache that file symbols consult; each call decodes
// anew. width and height keep their values when nothing could be loaded.
std::unique_ptr<TBitmap32> LoadSymbolStreamBitmap32Ex(QIODevice& stream, TColor32 transparentColor,
    bool showErrors, bool& transparent, int& width, int& height)
{
    auto bitmap = LoadImageStreamToBitmap32(stream, transparentColor, showErrors, transparent);
    if (!bitmap)
        return nullptr;
    width = bitmap->Width();
    height = bitmap->Height();
    return FittedTo283(std::move(bitmap), transparentColor);
}

std::unique_ptr<TBitmap32> LoadSymbolStreamBitmap32(
    QIODevice& stream, TColor32 transparentColor, bool showErrors, bool& transparent)
{
    int w = 0, h = 0;
    return LoadSymbolStreamBitmap32Ex(stream, transparentColor, showErrors, transparent, w, h);
}

// Brings each format into a picture, which is then blended onto a white square; nearly square
// metafiles return early with a finished square. Errors give nullptr without reaching the error
// handler.
std::unique_ptr<TBitmap32> LoadImageFileToSquareBitmap32(
    const QString& fileName, int size, bool black)
{
    if (size <= 0 || !FileExistsByFind(fileName))
        return nullptr;
    const QString suffix = LowerSuffix(fileName);
    std::unique_ptr<TBitmap32> picture;
    try {
        if (suffix == u"svg") {
            picture = LoadSvgFileToBitmap32(
                fileName, QRect(0, 0, size, size), black ? clTransparent32 : clTransparentWhite32);
        } else if (suffix == u"png") {
            bool hasAlpha = false;
            picture = CreateBitmap32();
            ReadPngFileToBitmap32(*picture, fileName, hasAlpha);
        } else if (IsMetafileSuffix(suffix)) {
            std::unique_ptr<IMetafile> metafile = ReadMetafile(ReadWholeFile(fileName));
            if (black)
                metafile->Blacken();
            const QSize natural = metafile->NaturalSize();
            // Below 10 is the same limit as the 9 in MetafileRenderSize. Such a metafile is
            // stretched over a white square of twice the side and reduced: for size 100 it is
            // rendered at 200 x 200. It is on white already, so it needs no blending afterwards.
            if (std::abs(natural.width() - natural.height()) < 10) {
                auto big = CreateBitmap32();
                big->SetSize(2 * size, 2 * size);
                big->Clear(clWhite32);
                big->SetDrawMode(TDrawMode::dmBlend);
                metafile->Render(*big, big->BoundsRect());
                auto result = CreateBitmap32();
                *result = Resample(*big, big->BoundsRect(), size, size, TResamplerKind::rkLanczos);
                return result;
            }
            // Rendered larger than needed and reduced by DrawFitted: 400 x 200 with size 100 has
            // the limit 200 and is rendered at 200 x 100.
            const QSize renderSize = MetafileRenderSize(natural, 2 * size);
            picture = CreateBitmap32();
            picture->SetSize(renderSize.width(), renderSize.height());
            metafile->Render(*picture, picture->BoundsRect());
        } else {
            // Every other extension is tried as a raster picture, where LoadImageFileToBitmap32
            // would refuse an unknown one. JPEGs are not turned by their Exif orientation here.
            picture = DecodeRaster(ReadWholeFile(fileName), false);
        }
    } catch (const Exception&) {
        return nullptr;
    }
    auto square = CreateBitmap32();
    square->SetSize(size, size);
    square->Clear(clWhite32);
    picture->SetDrawMode(TDrawMode::dmBlend);
    // A picture of the exact size is drawn pixel for pixel; DrawFitted would leave out its last
    // column and row and rescale it.
    if (picture->Width() == size && picture->Height() == size)
        picture->DrawTo(*square, 0, 0);
    else
        DrawFitted(*picture, *square);
    return square;
}

std::unique_ptr<TBitmap32> LoadSvgFileToBitmap32(
    const QString& fileName, const QRect& rect, TColor32 fillColor)
{
    return RenderSvg(ReadWholeFile(fileName), rect, fillColor);
}

std::unique_ptr<TBitmap32> LoadSvgStreamToBitmap32(
    QIODevice& stream, const QRect& rect, TColor32 fillColor)
{
    return RenderSvg(ReadStreamRest(stream), rect, fillColor);
}

// Scales the longer side to the full square and centres the shorter one, measuring with width - 1
// and height - 1. For 567 x 284 in 283, s = 566 / 283 = 2, top = 141 - trunc(70.75) = 71 and
// bottom = 71 + trunc(141.5) = 212, so rows 71 to 211 are covered. The - 1 in the corners is
// needed because QRect built from two points includes the second one. Equal sides fill the whole
// square.
QRect FitTargetRect(int width, int height, int side)
{
    const int center = side / 2;
    const double w = width - 1;
    const double h = height - 1;
    if (w < h) {
        const double s = h / side;
        const int left = center - int(Delphi::Trunc(w / s / 2));
        const int right = left + int(Delphi::Trunc(w / s));
        return QRect(QPoint(left, 0), QPoint(right - 1, side - 1));
    }
    if (h < w) {
        const double s = w / side;
        const int top = center - int(Delphi::Trunc(h / s / 2));
        const int bottom = top + int(Delphi::Trunc(h / s));
        return QRect(QPoint(0, top), QPoint(side - 1, bottom - 1));
    }
    return QRect(0, 0, side, side);
}

std::unique_ptr<TBitmap32> FitBitmap32To283(const TBitmap32& bitmap, TColor32 fillColor)
{
    auto result = CreateBitmap32();
    if (bitmap.Width() == SymbolSize && bitmap.Height() == SymbolSize) {
        result->Assign(bitmap);
        // Set again after Assign, so the copy scales with Lanczos whatever the source used.
        result->SetResampler(TResamplerKind::rkLanczos);
        return result;
    }
    result->SetSize(SymbolSize, SymbolSize);
    result->Clear(fillColor);
    // An empty bitmap leaves just the filled square.
    if (!bitmap.Empty())
        DrawFitted(bitmap, *result);
    return result;
}

QPoint ScaleSizeToFit(const QPoint& bounds, const QPoint& size)
{
    // Keeps the division below from meeting zero.
    if (size.x() <= 0 || size.y() <= 0)
        return QPoint(0, 0);
    // The smaller factor keeps both sides within bounds, and it may also enlarge: 100 x 50 in 400
    // x 400 gives 400 x 200. Half to even shows with 100 x 5 in 50 x 50, where 2.5 becomes 2.
    const double f = std::min(double(bounds.x()) / size.x(), double(bounds.y()) / size.y());
    return QPoint(int(Delphi::Round(size.x() * f)), int(Delphi::Round(size.y() * f)));
}

void LimitBitmap32Size(TBitmap32& bitmap, const QPoint& maxSize)
{
    if (bitmap.Width() <= maxSize.x() && bitmap.Height() <= maxSize.y())
        return;
    const QPoint size = ScaleSizeToFit(maxSize, QPoint(bitmap.Width(), bitmap.Height()));
    // A very thin picture could round to nothing: 2000 x 1 limited to 100 x 100 gives a height of
    // 0.05, hence the minimum of 1 for each side.
    TBitmap32 scaled = Resample(bitmap, bitmap.BoundsRect(), std::max(size.x(), 1),
        std::max(size.y(), 1), TResamplerKind::rkLanczos);
    // The scaled bitmap is a new one, so the draw mode and resampler are carried over before it
    // takes the old one's place.
    scaled.SetDrawMode(bitmap.DrawMode());
    scaled.SetResampler(bitmap.Resampler());
    bitmap = std::move(scaled); // keeps the bitmap's handler and update bracket
    bitmap.Changed();
}

QSize MetafileRenderSize(const QSize& natural, int l)
{
    int w = natural.width();
    int h = natural.height();
    if (std::abs(w - h) <= 9 || w <= 0 || h <= 0)
        return QSize(l, l);
    // Integer halving and doubling keep the proportions nearly. For 1000 x 400 and l = 283 the
    // steps are 500 x 200, 250 x 100, then back up to 500 x 200: the longer side normally ends at
    // l or above, but below 2 * l.
    while (w > l || h > l) {
        w /= 2;
        h /= 2;
    }
    // A side halved down to 0 could not grow again, so doubling stops there: 1000 x 1 with l = 283
    // becomes 250 x 0 and is returned as 250 x 1.
    while (w < l && h < l && w > 0 && h > 0) {
        w *= 2;
        h *= 2;
    }
    return QSize(std::max(w, 1), std::max(h, 1));
}

namespace {

// The four-times picture of DrawMetafileToBitmap32 is kept per thread up to this many pixels:
// a clock is painted again every second, and a fresh picture of 1132 x 1132 pixels each time
// costs more in page faults than drawing the clock.
constexpr std::int64_t KeptFourTimesPixels = std::int64_t(2048) * 2048;

} // namespace

void DrawMetafileToBitmap32(const IMetafile& metafile, TBitmap32& bitmap)
{
    if (bitmap.Empty())
        return;
    const int width = bitmap.Width() * 4;
    const int height = bitmap.Height() * 4;
    // One set per thread needs no locking, and it stays allocated until the thread ends.
    thread_local TBitmap32 kept;
    thread_local TBitmap32 keptReduced;
    thread_local bool keptInUse = false;
    TBitmap32 own;
    TBitmap32 ownReduced;
    // A metafile that draws another metafile while it renders gets a picture of its own.
    const bool useKept = !keptInUse && std::int64_t(width) * height <= KeptFourTimesPixels;
    TBitmap32& big = useKept ? kept : own;
    TBitmap32& reduced = useKept ? keptReduced : ownReduced;
    // Frees the kept picture also when Render raises. A nested call has useKept false, so it
    // leaves the flag of the outer call alone.
    const auto release = qScopeGuard([useKept] {
        if (useKept)
            keptInUse = false;
    });
    if (useKept)
        keptInUse = true;
    // A kept picture of the right size still shows the previous drawing and must be cleared, which
    // saves allocating it again.
    if (big.Width() == width && big.Height() == height)
        big.Clear(clTransparent32);
    else
        big.SetSize(width, height);
    big.ResetClipRect();
    metafile.Render(big, big.BoundsRect());
    // Checked after rendering, because reducing by 4 yields the bitmap's size only from a picture
    // of exactly four times that size. Otherwise the Lanczos drawing below scales whatever size
    // there is.
    if (big.Width() == width && big.Height() == height) {
        // Exactly four times the size: each pixel is the average of its 4 x 4 block.
        BoxReduce(big, 4, reduced);
        CombineInto(bitmap, 0, 0, reduced, TDrawMode::dmBlend);
        bitmap.Changed();
        return;
    }
    big.SetDrawMode(TDrawMode::dmBlend);
    big.SetResampler(TResamplerKind::rkLanczos);
    big.DrawTo(bitmap, bitmap.BoundsRect());
}

std::optional<QByteArray> Bitmap32ToPngImage(const TBitmap32& bitmap, bool palette8Bit,
    bool keepAlpha, int /*interlaceMethod*/, int compressionLevel, TColor32 transparentColor)
{
    try {
        if (!palette8Bit)
            return EncodePng(bitmap, keepAlpha, std::clamp(compressionLevel, 0, 9));
        QImage source
            = keepAlpha ? bitmap.Image() : bitmap.Image().convertToFormat(QImage::Format_RGB32);
        if (keepAlpha) {
            // In a palette picture transparency is one colour: every pixel that is not opaque
            // takes the transparent colour, which then is the palette's transparent entry.
            source = source.copy();
            // The key is the transparent colour with alpha 0: with white, a half transparent red
            // 0x80FF0000 becomes 0x00FFFFFF. The loop works on a deep copy, so the caller's bitmap
            // keeps its pixels, and it reads them as 32-bit values.
            const QRgb key = Raw(transparentColor) & 0x00FFFFFFu;
            for (int y = 0; y < source.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
                for (int x = 0; x < source.width(); ++x)
                    if (qAlpha(line[x]) < 255)
                        line[x] = key;
            }
        }
        QImage indexed = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        if (keepAlpha) {
            // Entries are compared by red, green and blue alone, so opaque pixels of the
            // transparent colour turn transparent as well. colorTable returns a copy, which is why
            // the changed table has to be set again.
            QList<QRgb> table = indexed.colorTable();
            for (QRgb& entry : table)
                if ((entry & 0x00FFFFFFu) == (Raw(transparentColor) & 0x00FFFFFFu))
                    entry &= 0x00FFFFFFu;
            indexed.setColorTable(table);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setCompression(std::clamp(compressionLevel, 0, 9));
        if (!writer.write(indexed))
            return std::nullopt;
        return bytes;
    } catch (const Exception&) {
        return std::nullopt;
    }
}

bool SaveBitmap32AsPngFile(const TBitmap32& bitmap, const QString& fileName, bool keepAlpha,
    TColor transparentColor, int interlaceMethod, int compressionLevel)
{
    // Always the true-colour way, which uses neither interlaceMethod nor transparentColor. The
    // file is touched only after encoding has succeeded.
    const std::optional<QByteArray> png = Bitmap32ToPngImage(bitmap, false, keepAlpha,
        interlaceMethod, compressionLevel, ColorToColor32(transparentColor));
    if (!png)
        return false;
    try {
        WriteFileAtomically(fileName, *png);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

void SaveBitmap32AsOpaquePngFile(const TBitmap32& bitmap, const QString& fileName)
{
    const QFileInfo info(fileName);
    // completeBaseName drops only the last extension: "dir/a.b.bmp" becomes "dir/a.b.png". A name
    // without a directory gets the path ".".
    const QString pngName = info.path() + u'/' + info.completeBaseName() + u".png"_s;
    WriteFileAtomically(pngName, EncodePng(bitmap, false));
}

// False means only that the extension is not one of these; encoding and writing errors are raised
// to the caller. The picture is encoded completely before the write starts. ".jpe" and ".jfif",
// which the loaders accept, are not written.
bool SaveBitmap32ByExtension(const TBitmap32& bitmap, const QString& fileName)
{
    const QString suffix = LowerSuffix(fileName);
    if (suffix == u"bmp")
        WriteFileAtomically(fileName, EncodeBmp(bitmap));
    else if (suffix == u"jpg" || suffix == u"jpeg")
        WriteFileAtomically(fileName, EncodeJpeg(bitmap, 90));
    else if (suffix == u"png")
        WriteFileAtomically(fileName, EncodePng(bitmap, false));
    else
        return false;
    return true;
}
