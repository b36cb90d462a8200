#include "platform/richtext/OutsideTextDocument.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/richtext/TextPictureCache.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// An empty pixel for every picture that is not written into the text.
QImage EmptyPicture()
{
    QImage none(1, 1, QImage::Format_ARGB32);
    none.fill(Qt::transparent);
    return none;
}

// A light grey area of the stored picture's size, held in a few pixels.
QImage StandIn(const QSize& stored)
{
    constexpr int Side = 16;
    const double factor = std::max(1.0, std::max(stored.width(), stored.height()) / double(Side));
    QImage grey(std::max(1, int(std::lround(stored.width() / factor))),
        std::max(1, int(std::lround(stored.height() / factor))), QImage::Format_ARGB32);
    grey.fill(QColor(0xE0, 0xE0, 0xE0));
    grey.setDevicePixelRatio(1 / factor);
    return grey;
}

// Whether a JPEG decodes at a reduced size: only a sequential frame does. A progressive one
// (and every other kind) keeps the coefficients of the whole picture until its last scan, so it
// costs as much as decoding it whole. Read from the frame header that comes before the first scan.
bool JpegDecodesReduced(const QByteArray& bytes)
{
    const auto byteAt = [&bytes](qsizetype i) { return std::uint8_t(bytes[i]); };
    if (bytes.size() < 4 || byteAt(0) != 0xFF || byteAt(1) != 0xD8)
        return false;
    qsizetype at = 2;
    while (at + 1 < bytes.size()) {
        if (byteAt(at) != 0xFF)
            return false;
        const std::uint8_t marker = byteAt(at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        at += 2;
        // Markers without a segment: restarts and the temporary marker.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
            && marker != 0xCC;
        if (frame)
            return marker == 0xC0 || marker == 0xC1 || marker == 0xC9;
        // A scan or the end before any frame header: no picture to speak of.
        if (marker == 0xDA || marker == 0xD9 || at + 1 >= bytes.size())
            return false;
        at += (qsizetype(byteAt(at)) << 8) | byteAt(at + 1);
    }
    return false;
}

// Decodes a picture for text: no larger than it can be drawn, without ever decoding a large
// picture whole. The device pixel ratio keeps the stored picture's size for the layout.
QImage DecodeTextPicture(const QByteArray& bytes)
{
    QByteArray data = bytes; // shared, not copied: the buffer only reads
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return {};
    const QSize stored = reader.size();
    if (stored.isEmpty())
        return {};
    const std::int64_t pixels = std::int64_t(stored.width()) * stored.height();
    if (pixels > MaxDecodePixels)
        return {};
    // PNG, progressive JPEG and most other formats decode the whole picture before scaling it.
    if (pixels > MaxTextPicturePixels && (reader.format() != "jpeg" || !JpegDecodesReduced(bytes)))
        return StandIn(stored);
    const double factor
        = std::max(1.0, std::max(stored.width(), stored.height()) / double(MaxTextPictureSide));
    if (factor > 1)
        reader.setScaledSize(QSize(std::max(1, int(std::lround(stored.width() / factor))),
            std::max(1, int(std::lround(stored.height() / factor)))));
    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        return {};
    picture.setDevicePixelRatio(1 / factor);
    return picture;
}

} // namespace

TOutsideTextDocument::TOutsideTextDocument(QObject* parent)
    : TOutsideTextDocument(nullptr, parent)
{ }

TOutsideTextDocument::TOutsideTextDocument(TTextPictureCache* pictures, QObject* parent)
    : QTextDocument(parent)
    , FPictureCache(pictures)
{
    // What loadResource leaves unanswered stays unanswered.
    setResourceProvider([](const QUrl&) { return QVariant(); });
}

QVariant TOutsideTextDocument::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource)
        return QByteArray();
    // Qt's image handler reads a file itself when a picture resource comes back empty: an
    // empty pixel stands in for every picture that is not written into the text. What is
    // answered is kept: layout and drawing ask for each picture several times.
    QImage picture;
    if (FPictures < MaxTextPictures && name.scheme().compare(u"data", Qt::CaseInsensitive) == 0) {
        ++FPictures;
        picture = FPictureCache ? FPictureCache->Picture(name) : DataAddressPicture(name);
    }
    if (picture.isNull())
        picture = EmptyPicture();
    addResource(type, name, picture);
    return picture;
}

QImage DataAddressPicture(const QUrl& address)
{
    if (address.scheme().compare(u"data", Qt::CaseInsensitive) != 0)
        return {};
    // The size is checked on the text before anything is decoded (base64 takes four letters
    // for three bytes; percent-encoding may take three for one).
    const QByteArray text = address.toEncoded(QUrl::RemoveScheme);
    if (text.size() > MaxDataPictureBytes * 4)
        return {};
    const qsizetype comma = text.indexOf(',');
    if (comma < 0)
        return {};
    const QByteArray header = text.left(comma).toLower();
    if (!header.startsWith("image/"))
        return {};
    const QByteArray body = text.mid(comma + 1);
    QByteArray bytes;
    if (header.endsWith(";base64")) {
        const auto decoded = QByteArray::fromBase64Encoding(
            QByteArray::fromPercentEncoding(body), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return {};
        bytes = *decoded;
    } else {
        bytes = QByteArray::fromPercentEncoding(body);
    }
    if (bytes.isEmpty() || bytes.size() > MaxDataPictureBytes)
        return {};
    return DecodeTextPicture(bytes);
}
