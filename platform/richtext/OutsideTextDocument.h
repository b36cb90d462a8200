#pragma once

// A text document for text that comes from outside: the items, sheets and pages that other
// people share, send or synchronise. Such text is laid out without reaching beyond itself: a
// picture, style sheet or other resource it names is loaded only when it is a picture written
// into the text as a data: address (base64 or percent-encoded) that decodes within the picture
// caps. A local path, a file: or network address, a device or a pipe gives nothing, and the
// application's default resource provider is never asked.

#include <QImage>
#include <QTextDocument>

class QUrl;

// The most bytes a data: picture may hold once decoded.
inline constexpr qsizetype MaxDataPictureBytes = qsizetype(32) << 20;

class TOutsideTextDocument : public QTextDocument
{
public:
    explicit TOutsideTextDocument(QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// The picture a data: address holds; a null image for any other address, for data that is no
// picture, and for a picture beyond the caps.
[[nodiscard]] QImage DataAddressPicture(const QUrl& address);
