/*
 * Converts bytes, text and pictures to base64 and back. The stream, string and picture functions
 * all pass through EncodeBase64Bytes or DecodeBase64Bytes, and both picture encoders share
 * EncodePng. Data is held in memory as a whole, so a large stream needs room for its bytes and its
 * text together. No state is kept between calls.
 */
#include "source/foundation/UBase64.h"

#include "platform/base/UAssert.h"
#include "platform/base/UException.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QStringDecoder>

namespace {

QByteArray ReadToEnd(QIODevice& stream)
{
    // Sequential devices have no size; readAll reads what is left either way.
    return stream.readAll();
}

QByteArray EncodePng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(9);
    writer.setQuality(0); // Qt's PNG writer maps quality 0 to zlib level 9
    // The conversion gives the PNG an alpha channel even when the picture had a palette or no
    // alpha.
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        throw EConvertError(QStringLiteral("Could not write PNG: %1").arg(writer.errorString()));
    return png;
}

} // namespace

std::unique_ptr<QBuffer> DecodeBase64ToNewStream(const QString& text)
{
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    // Writing leaves the position behind the data, so a reader has to seek to 0 first.
    stream->write(DecodeBase64Bytes(text));
    return stream;
}

// The stream is not shortened: 4 decoded bytes written over 10 old ones leave the last 6 in place.
void DecodeBase64ToStream(const QString& text, QIODevice& stream)
{
    stream.seek(0);
    const QByteArray bytes = DecodeBase64Bytes(text);
    if (stream.write(bytes) != bytes.size())
        throw EFileError(QStringLiteral("Stream write error"));
}

QString EncodeStreamToBase64(QIODevice* stream)
{
    OX_ASSERT(stream != nullptr,
        throw EArgumentException(QStringLiteral("nil assigned to stream parameter")));
    return EncodeBase64Bytes(ReadToEnd(*stream));
}

QString EncodeBase64Bytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray DecodeBase64Bytes(const QString& text)
{
    return QByteArray::fromBase64(text.toLatin1());
}

QString EncodeBase64String(const QString& text)
{
    return EncodeBase64Bytes(text.toUtf8());
}

QString DecodeBase64String(const QString& text)
{
    const QByteArray bytes = DecodeBase64Bytes(text);
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in this conversion to QString, so hasError has a meaning only
    // afterwards.
    QString decoded = utf8(bytes);
    if (!utf8.hasError())
        return decoded;
    // One character per byte: the bytes 4D FC 6E are no valid UTF-8 and give "M?n".
    QString ascii(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        ascii[i] = b < 128 ? QChar(b) : QChar(u'?');
    }
    return ascii;
}

QString EncodeBitmap32ToBase64Png(const QImage* bitmap)
{
    if (bitmap == nullptr || bitmap->isNull())
        return {};
    return EncodeBase64Bytes(EncodePng(*bitmap));
}

void DecodeBase64PngToBitmap32(const QString& text, QImage* bitmap)
{
    if (text.isEmpty() || bitmap == nullptr)
        return;
    const QByteArray png = DecodeBase64Bytes(text);
    // Loaded into a local picture first, so that a failure leaves the caller's bitmap unchanged.
    QImage image;
    if (!image.loadFromData(png, "png"))
        throw EConvertError(QStringLiteral("The picture is not a readable PNG image"));
    *bitmap = image.convertToFormat(QImage::Format_ARGB32);
}

QString EncodeImageFileToBase64Png(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return {};
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Asked before the conversion, since Format_ARGB32 always has an alpha channel.
    const bool hadAlpha = image.hasAlphaChannel();
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (!hadAlpha) {
        // Only exact white changes: FFFFFFFF becomes 00FFFFFF, while FFFEFEFE stays opaque.
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] == 0xFFFFFFFFu)
                    line[x] = 0x00FFFFFFu;
        }
    }
    return EncodeBase64Bytes(EncodePng(image));
}
