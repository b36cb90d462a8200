#include "platform/graphics/ImageCodec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

void CheckDecodeSize(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        throw EImageError(u"The picture has no pixels (%1 x %2)"_s.arg(width).arg(height));
    if (width > MaxDecodeSide || height > MaxDecodeSide || width * height > MaxDecodePixels)
        throw EImageError(u"The picture is too large (%1 x %2 pixels)"_s.arg(width).arg(height));
}

namespace {

int ExifFromTransformation(QImageIOHandler::Transformations t)
{
    switch (int(t)) {
    case QImageIOHandler::TransformationNone:
        return 1;
    case QImageIOHandler::TransformationMirror:
        return 2;
    case QImageIOHandler::TransformationRotate180:
        return 3;
    case QImageIOHandler::TransformationFlip:
        return 4;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return 5;
    case QImageIOHandler::TransformationRotate90:
        return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return 7;
    case QImageIOHandler::TransformationRotate270:
        return 8;
    default:
        return 1;
    }
}

bool StartsWith(const QByteArray& data, const char* sig, int len)
{
    return data.size() >= len && std::memcmp(data.constData(), sig, std::size_t(len)) == 0;
}

// Qt's JPEG and GIF decoders fill a cut-off picture with grey or leave it half drawn and
// still report success; a picture that lost its end marker is refused instead.
void CheckComplete(const QByteArray& data)
{
    if (StartsWith(data, "\xFF\xD8", 2)) {
        const qsizetype from = std::max<qsizetype>(0, data.size() - 4096);
        if (data.lastIndexOf(QByteArrayView("\xFF\xD9", 2)) < from)
            throw EImageError(u"The JPEG picture is incomplete"_s);
    } else if (StartsWith(data, "GIF", 3)) {
        qsizetype end = data.size();
        while (end > 0 && data[end - 1] == '\0')
            --end;
        if (end == 0 || data[end - 1] != ';')
            throw EImageError(u"The GIF picture is incomplete"_s);
    }
}

void FlipHorizontal(TBitmap32& b)
{
    for (int y = 0; y < b.Height(); ++y)
        std::reverse(b.ScanLine(y), b.ScanLine(y) + b.Width());
}

} // namespace

TDecodedImage DecodeRasterImage(const QByteArray& data, const QByteArray& format)
{
    if (data.isEmpty())
        throw EImageError(u"The picture is empty"_s);
    QByteArray bytes = data; // shared, not copied: the buffer only reads
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    reader.setDecideFormatFromContent(format.isEmpty());
    if (!reader.canRead())
        throw EImageError(u"The picture's format is not recognised"_s);
    const QSize headerSize = reader.size();
    if (headerSize.isValid())
        CheckDecodeSize(headerSize.width(), headerSize.height());
    QImageReader::setAllocationLimit(int(MaxDecodePixels * 4 / (1024 * 1024)) + 1);
    const int orientation = ExifFromTransformation(reader.transformation());
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw EImageError(u"The picture cannot be read: %1"_s.arg(reader.errorString()));
    CheckDecodeSize(image.width(), image.height());
    CheckComplete(data);

    TDecodedImage result;
    result.HasAlpha = image.hasAlphaChannel();
    result.ExifOrientation = orientation;
    result.Bitmap.AssignImage(std::move(image));
    return result;
}

TBitmap32 ApplyExifOrientation(TBitmap32 bitmap, int orientation)
{
    switch (orientation) {
    case 2:
        FlipHorizontal(bitmap);
        return bitmap;
    case 3:
        return bitmap.Rotated180();
    case 4: {
        TBitmap32 r = bitmap.Rotated180();
        FlipHorizontal(r);
        return r;
    }
    case 5: { // transpose
        TBitmap32 r = bitmap.Rotated90Clockwise();
        FlipHorizontal(r);
        return r;
    }
    case 6:
        return bitmap.Rotated90Clockwise();
    case 7: { // transverse
        TBitmap32 r = bitmap.Rotated90CounterClockwise();
        FlipHorizontal(r);
        return r;
    }
    case 8:
        return bitmap.Rotated90CounterClockwise();
    default:
        return bitmap;
    }
}

QSizeF SvgNaturalSize(const QByteArray& data)
{
    QSvgRenderer renderer(data);
    if (!renderer.isValid())
        throw EImageError(u"The SVG document cannot be read"_s);
    QSizeF size = renderer.viewBoxF().size();
    if (size.isEmpty())
        size = renderer.defaultSize();
    return size;
}

void RenderSvgInto(TBitmap32& bitmap, const QByteArray& data, const QRectF& rect)
{
    QSvgRenderer renderer(data);
    if (!renderer.isValid())
        throw EImageError(u"The SVG document cannot be read"_s);
    if (bitmap.Empty() || rect.isEmpty())
        return;
    QSizeF natural = renderer.viewBoxF().size();
    if (natural.isEmpty())
        natural = renderer.defaultSize();
    QRectF target = rect;
    if (!natural.isEmpty()) {
        const QSizeF fitted = natural.scaled(rect.size(), Qt::KeepAspectRatio);
        target = QRectF(rect.left() + (rect.width() - fitted.width()) / 2,
            rect.top() + (rect.height() - fitted.height()) / 2, fitted.width(), fitted.height());
    }
    {
        QPainter painter(&bitmap.MutableImage());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, target);
    }
    bitmap.Changed();
}

namespace {

QByteArray Encode(const QImage& image, const char* format, int quality, int compression)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (compression >= 0)
        writer.setCompression(compression);
    if (!writer.write(image))
        throw EImageError(u"The picture cannot be written: %1"_s.arg(writer.errorString()));
    return bytes;
}

} // namespace

QByteArray EncodePng(const TBitmap32& bitmap, bool keepAlpha, int compressionLevel)
{
    if (bitmap.Empty())
        throw EImageError(u"An empty bitmap cannot be saved"_s);
    const QImage& image = bitmap.Image();
    // Qt's PNG writer reads its compression on a scale of 0 to 100 (levels 0 to 9 all come
    // out uncompressed): zlib's level 0..9 is spread over that scale.
    const int qtCompression = std::clamp(compressionLevel, 0, 9) * 100 / 9;
    if (keepAlpha)
        return Encode(image, "png", -1, qtCompression);
    return Encode(image.convertToFormat(QImage::Format_RGB32), "png", -1, qtCompression);
}

QByteArray EncodeJpeg(const TBitmap32& bitmap, int quality)
{
    if (bitmap.Empty())
        throw EImageError(u"An empty bitmap cannot be saved"_s);
    return Encode(bitmap.Image().convertToFormat(QImage::Format_RGB32), "jpeg", quality, -1);
}

QByteArray EncodeBmp(const TBitmap32& bitmap)
{
    if (bitmap.Empty())
        throw EImageError(u"An empty bitmap cannot be saved"_s);
    return Encode(bitmap.Image().convertToFormat(QImage::Format_RGB32), "bmp", -1, -1);
}

QByteArray ReadWholeFile(const QString& fileName, std::int64_t maxBytes)
{
    // Opened without waiting, so that a pipe named like a picture cannot hold the caller, and
    // read only when it is a regular file: a device (a link to /dev/zero) never ends.
    const int fd
        = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw EFileError(u"Cannot open the file %1: %2"_s.arg(
            fileName, QString::fromLocal8Bit(std::strerror(errno))));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EFileError(u"Cannot open the file %1: %2"_s.arg(fileName, file.errorString()));
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        throw EFileError(u"The file %1 is not a regular file"_s.arg(fileName));
    if (status.st_size > maxBytes)
        throw EFileError(u"The file %1 is too large"_s.arg(fileName));
    // As long as it was when opened: a file that grows meanwhile is read no further.
    QByteArray bytes = file.read(qint64(status.st_size));
    if (file.error() != QFileDevice::NoError)
        throw EFileError(u"Cannot read the file %1: %2"_s.arg(fileName, file.errorString()));
    return bytes;
}
