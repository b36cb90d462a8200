/*
 * Turns picture streams into 32-bit images and draws on them, with small colour, extension and
 * file-name helpers beside that. A symbol picture passes through StreamToBitmap, is shrunk or
 * enlarged by the resampler and is then drawn into the square that SymbolBitmapTargetRect
 * computes. Turned text is split in two: RotatedTextOrigin does the geometry from plain numbers,
 * and TextOutRotated measures the text and paints it. The functions share no state; results travel
 * through return values, reference parameters and the caller's painter. Decoding failures end as a
 * null image, while saving lets exceptions through.
 */
#include "source/foundation/graphics/UBitmapUtils.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Resampler.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtils.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIODevice>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// Converts points to pixels at 96 dots per inch, so 12 points give 16 pixels whatever the device's
// resolution. The lower bound of 1 matters because Qt rejects a pixel size of zero or less.
QFont PixelFont(const TFontData& font, int points)
{
    QFont f = font.ToQFont();
    f.setPixelSize(std::max(1, int(std::lround(points * 96.0 / 72.0))));
    return f;
}

} // namespace

int GetColorIntensity(TColor color)
{
    const std::uint32_t v = std::uint32_t(Raw(color));
    const std::uint32_t r = v & 0xFF;
    const std::uint32_t g = (v >> 8) & 0xFF;
    const std::uint32_t b = (v >> 16) & 0xFF;
    // The weights add up to 256, so the shift by 8 divides them out and white gives exactly 255.
    return int((r * 61 + g * 174 + b * 21) >> 8);
}

TColor GrayLevelToColor(int level)
{
    // Multiplying by 0x010101 copies the level into all three bytes, 128 becoming 0x808080.
    // Without the clamp a level above 255 would carry into the next channel.
    return ColorFromRaw(std::clamp(level, 0, 255) * 0x010101);
}

TGraphicClass GetGraphicClassByExt(const QString& ext)
{
    const QString e = ext.toLower();
    if (e == u"bmp")
        return TGraphicClass::gcBitmap;
    if (e == u"png")
        return TGraphicClass::gcPNG;
    if (e == u"jpg" || e == u"jpeg")
        return TGraphicClass::gcJPEG;
    if (e == u"wmf" || e == u"emf")
        return TGraphicClass::gcMetafile;
    return TGraphicClass::gcNone;
}

QImage StreamToBitmap(QIODevice* stream, TGraphicClass graphicClass, bool showErrors)
{
    if (stream == nullptr)
        return QImage();
    try {
        const QByteArray data = ReadStreamRest(*stream);
        switch (graphicClass) {
        case TGraphicClass::gcPNG:
            return DecodeRasterImage(data, "png").Bitmap.TakeImage();
        case TGraphicClass::gcMetafile: {
            const std::unique_ptr<IMetafile> metafile = ReadMetafile(data);
            const QSize natural = metafile->NaturalSize();
            // A square metafile takes the symbol size directly, so it is drawn once at its final
            // resolution instead of being resampled later.
            const QSize size
                = natural.width() == natural.height() ? QSize(SymbolSize, SymbolSize) : natural;
            TBitmap32 bitmap(size.width(), size.height(), clWhite32);
            metafile->Render(bitmap, bitmap.BoundsRect());
            return bitmap.TakeImage();
        }
        case TGraphicClass::gcNone:
            throw EImageError(u"Unknown picture format"_s);
        // Bitmaps, JPEG and the remaining classes are decoded without a format name, unlike PNG
        // above.
        default:
            return DecodeRasterImage(data).Bitmap.TakeImage();
        }
    } catch (const Exception& e) {
        // The message is handed over even when showErrors is false; the flag goes with it and the
        // caller gets a null image either way.
        ReportPictureError(showErrors, e.Message());
        return QImage();
    }
}

// Scales by the longer side, measured as size minus one, and centres the shorter side on
// SymbolCenter. For 142 x 283, w is 141, h is 282 and w / s is 141.5, so the rectangle starts 70
// left of the centre and is 141 wide.
QRect SymbolBitmapTargetRect(int width, int height)
{
    const double w = width - 1;
    const double h = height - 1;
    if (w < h) {
        const double s = h / SymbolSize;
        const int left = SymbolCenter - int(Delphi::Trunc(w / s / 2));
        const int right = int(Delphi::Trunc(w / s)) + left;
        // QRect built from two points includes both corners, hence right - 1; rows 0 to 281 make a
        // height of 282.
        return QRect(QPoint(left, 0), QPoint(right - 1, 281));
    }
    if (h < w) {
        const double s = w / SymbolSize;
        const int top = SymbolCenter - int(Delphi::Trunc(h / s / 2));
        const int bottom = int(Delphi::Trunc(h / s)) + top;
        return QRect(QPoint(0, top), QPoint(281, bottom - 1));
    }
    return QRect(0, 0, SymbolSize, SymbolSize);
}

QImage MakeSymbolBitmap(QIODevice* stream, TGraphicClass graphicClass, int& width, int& height)
{
    if (stream == nullptr)
        return QImage();
    QImage picture = StreamToBitmap(stream, graphicClass, true);
    // On failure width and height keep the values the caller passed in; they are written only once
    // a picture has been decoded.
    if (picture.isNull())
        return QImage();
    width = picture.width();
    height = picture.height();

    TBitmap32 source;
    source.AssignImage(std::move(picture));
    // The ratio brings the longer side to SymbolSize: 566 x 200 gives 2 and a resampled size of
    // 283 x 100. The lower bound of 1 keeps a very thin picture from losing a side altogether.
    const double r = double(std::max(width, height)) / SymbolSize;
    const int w = std::max(1, int(Delphi::Round(width / r)));
    const int h = std::max(1, int(Delphi::Round(height / r)));
    TBitmap32 resampled = Resample(source, source.BoundsRect(), w, h, TResamplerKind::rkBSpline);

    TBitmap32 symbol(SymbolSize, SymbolSize, clWhite32);
    // Colour-on-colour stretching is nearest neighbour; transparent parts keep the white.
    resampled.SetResampler(TResamplerKind::rkNearest);
    resampled.SetDrawMode(TDrawMode::dmBlend);
    // The source leaves out the last column and row, matching the size minus one used for the
    // target, but stays at least one pixel each way.
    const QRect src(0, 0, std::max(w - 1, 1), std::max(h - 1, 1));
    resampled.DrawTo(symbol, SymbolBitmapTargetRect(w, h), src);
    return symbol.TakeImage();
}

QImage MakeSymbolBitmapNoSize(QIODevice* stream, TGraphicClass graphicClass)
{
    int w = 0, h = 0;
    return MakeSymbolBitmap(stream, graphicClass, w, h);
}

void SaveBitmapAsPngFile(const QImage& bitmap, QString& fileName)
{
    const QFileInfo info(fileName);
    // Only the last extension is replaced, so "a.b.bmp" becomes "a.b.png". The caller's string is
    // changed before the write and keeps the new name even if writing raises.
    fileName = info.path() + u'/' + info.completeBaseName() + u".png"_s;
    TBitmap32 b;
    b.AssignImage(bitmap);
    WriteFileAtomically(fileName, EncodePng(b, true));
}

// Computes where the text's top left corner must lie before the painter turns around it. For a
// text of 100 x 20 at 90 degrees and anchor 2, x is 0 and y is 100; taking off half the turned
// box, 10 and 50, leaves a start 10 left of and 50 below the point. Anchors other than 0, 1 and 2
// return the corner of rect unchanged.
QPoint RotatedTextOrigin(const QRect& rect, int textWidth, int textHeight, int angle, int anchor)
{
    const int cx = textWidth;
    const int cy = textHeight;
    angle %= 360; // a negative angle stays negative
    const double d = angle * std::numbers::pi / 180.0;
    const auto T = [](double v) { return int(Delphi::Trunc(v)); };
    int x = 0;
    int y = 0;
    // x and y lead from the top left of the turned text's bounding box to the text's start, and
    // only anchor 2 uses them. Negative angles also take this first branch.
    if (angle <= 90) {
        y = T(std::sin(d) * cx);
    } else if (angle <= 180) {
        x = T(-std::cos(d) * cx);
        y = T(std::sin(d) * cx + std::cos((180 - angle) * std::numbers::pi / 180.0) * cy);
    } else if (angle > 270) {
        x = T(std::sin((360 - angle) * std::numbers::pi / 180.0) * cy);
    } else {
        x = T(-std::cos(d) * cx + std::sin((angle - 180) * std::numbers::pi / 180.0) * cy);
        y = T(std::sin((270 - angle) * std::numbers::pi / 180.0) * cy);
    }
    QPoint p = rect.topLeft();
    if (anchor == 0 || anchor == 1) {
        // Half the height in whole pixels, as the text has always been placed.
        p.ry() -= T(std::cos(d) * (cy / 2));
        // Together with the line above this moves the start half a text height across the writing
        // direction, so the point lies on the text's middle line.
        p.rx() -= T(std::sin(d) * (cy / 2));
    } else if (anchor == 2) {
        p += QPoint(x, y);
    }
    if (anchor == 2) {
        p.rx() -= (std::abs(T(std::cos(d) * cx)) + std::abs(T(std::sin(d) * cy))) / 2;
        p.ry() -= (std::abs(T(std::sin(d) * cx)) + std::abs(T(std::cos(d) * cy))) / 2;
    } else if (anchor == 1) {
        // Steps back one text width along the writing direction, so that the text ends at the
        // point.
        p.rx() -= T(std::cos(d) * cx);
        p.ry() += T(std::sin(d) * cx);
    }
    return p;
}

void TextOutRotated(
    QPainter& painter, const QRect& rect, const QString& text, int angle, int anchor)
{
    const QFontMetrics metrics(painter.font());
    const int cx = metrics.horizontalAdvance(text);
    const int cy = metrics.height();
    const QPoint origin = RotatedTextOrigin(rect, cx, cy, angle, anchor);
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    // Translating before rotating makes the origin the centre of the turn; the other order would
    // swing the origin itself around.
    painter.translate(origin);
    // Angles are counter-clockwise on the screen; QPainter turns clockwise (y points down).
    painter.rotate(-(angle % 360));
    // drawText takes a baseline position, so the ascent is added to put the text's top at the
    // origin.
    painter.drawText(QPoint(0, metrics.ascent()), text);
    painter.restore();
}

void AddCaptionToBitmap(QImage& bitmap, const QString& text, const TFontData& font,
    TColor backColor, TPrintSemioNames position, int margin, bool autoSize)
{
    if (position == pnNone || bitmap.isNull())
        return;
    // The row copy below counts four bytes a pixel, so the format must be settled first.
    if (bitmap.format() != QImage::Format_ARGB32)
        bitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
    const int w = bitmap.width();
    const int h = bitmap.height();
    QRect band;
    if (position == pnBelowSymbol || position == pnAboveSymbol) {
        // A height of 100 grows to 125, leaving a band of 25 rows.
        const int grown = int(Delphi::Trunc(h / 4.0 * 5.0));
        const int bandHeight = grown - h;
        TBitmap32::CheckSize(w, grown);
        QImage larger(w, grown, QImage::Format_ARGB32);
        larger.fill(Raw(ColorToColor32(backColor)));
        const int top = position == pnAboveSymbol ? bandHeight : 0;
        for (int y = 0; y < h; ++y)
            std::copy_n(bitmap.constScanLine(y), std::size_t(w) * 4, larger.scanLine(y + top));
        bitmap = std::move(larger);
        band = position == pnAboveSymbol ? QRect(0, 0, w, bandHeight) : QRect(0, h, w, bandHeight);
    } else if (position == pnInSymbolTop || position == pnInBorderTop) {
        band = QRect(0, 0, w, h / 6);
    } else {
        band = QRect(0, h - h / 6, w, h / 6);
    }
    band.adjust(margin, margin, -margin, margin);
    // This test follows the enlargement, so an empty text still gets its blank band above or below
    // the picture.
    if (text.isEmpty())
        return;
    const QRect rect = band.adjusted(5, 5, -5, -5);
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    int points = font.Size;
    if (autoSize) {
        int size = 2;
        for (; size <= 71; ++size) {
            // Width is tested too, because word wrapping does not split a single long word and it
            // can stick out sideways.
            const QRect r = QFontMetrics(PixelFont(font, size)).boundingRect(rect, flags, text);
            if (r.height() > rect.height() || r.width() > rect.width())
                break;
        }
        // The loop stops at the first size that is too big, so the one before it is taken: a stop
        // at 24 gives 23.
        points = size - 1;
    }
    const QFont qfont = PixelFont(font, points);
    QRect target = rect;
    const QRect measured = QFontMetrics(qfont).boundingRect(rect, flags, text);
    // The flags centre only horizontally, so the top is lowered by half the spare height: 40 rows
    // of room and 16 of text move it down 12. Text taller than the room starts at the top.
    if (measured.height() < rect.height())
        target.setTop(rect.top() + (rect.height() - measured.height()) / 2);
    // The painter must be created after the bitmap may have been replaced by the larger one, since
    // it draws on that image's pixels.
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(qfont);
    painter.setPen(ToQColor(ColorFromRaw(font.Color)));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(target, flags, text);
}
