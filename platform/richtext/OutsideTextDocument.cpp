#include "platform/richtext/OutsideTextDocument.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/richtext/TextPictureCache.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

#include <algorithm>
#include <cmath>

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
    // PNG and most other formats decode the whole picture before scaling it.
    if (pixels > MaxTextPicturePixels && reader.format() != "jpeg")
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
