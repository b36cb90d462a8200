#include "platform/richtext/OutsideTextDocument.h"

#include "platform/graphics/ImageCodec.h"

#include <QUrl>

TOutsideTextDocument::TOutsideTextDocument(QObject* parent)
    : QTextDocument(parent)
{
    // What loadResource leaves unanswered stays unanswered.
    setResourceProvider([](const QUrl&) { return QVariant(); });
}

QVariant TOutsideTextDocument::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource)
        return QByteArray();
    const QImage picture = DataAddressPicture(name);
    if (!picture.isNull())
        return picture;
    // Qt's image handler reads a file itself when a picture resource comes back empty: an
    // empty pixel stands in for every picture that is not written into the text.
    QImage none(1, 1, QImage::Format_ARGB32);
    none.fill(Qt::transparent);
    return none;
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
    try {
        return DecodeRasterImage(bytes).Bitmap.TakeImage();
    } catch (const EImageError&) {
        return {};
    }
}
