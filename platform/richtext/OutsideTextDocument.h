#pragma once

// A text document for text that comes from outside: the items, sheets and pages that other
// people share, send or synchronise. Such text is laid out without reaching beyond itself: a
// picture, style sheet or other resource it names is loaded only when it is a picture written
// into the text as a data: address (base64 or percent-encoded) that decodes within the picture
// caps. A local path, a file: or network address, a device or a pipe gives nothing, and the
// application's default resource provider is never asked.
//
// Pictures in text are drawn small: each is decoded with at most MaxTextPictureSide pixels on
// its longer side (it keeps the size the stored picture lays out at), a stored picture that
// would have to be decoded whole beyond MaxTextPicturePixels is shown as a grey stand-in of its
// size, and a text decodes at most MaxTextPictures pictures, each once. A document given a
// TTextPictureCache takes the pictures decoded for an earlier paint of the same text from it.

#include <QImage>
#include <QTextDocument>

#include <cstdint>

class QUrl;
class TTextPictureCache;

// The most bytes a data: picture may hold once decoded.
inline constexpr qsizetype MaxDataPictureBytes = qsizetype(32) << 20;
// The longest side a picture in text is decoded with.
inline constexpr int MaxTextPictureSide = 1024;
// The most pixels a stored picture may have when its format is decoded whole before scaling
// (a sequential JPEG, which decodes at a reduced size, keeps the general cap of the image
// codec; a progressive one is decoded whole).
inline constexpr std::int64_t MaxTextPicturePixels = std::int64_t(4) << 20;
// The most pictures one text decodes; the rest stay empty.
inline constexpr int MaxTextPictures = 32;

class TOutsideTextDocument : public QTextDocument
{
public:
    explicit TOutsideTextDocument(QObject* parent = nullptr);
    // pictures, when given, outlives the document.
    explicit TOutsideTextDocument(TTextPictureCache* pictures, QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    TTextPictureCache* FPictureCache = nullptr;
    int FPictures = 0;
};

// The picture a data: address holds, decoded for text as above; a null image for any other
// address, for data that is no picture, and for a picture beyond the image codec's caps.
[[nodiscard]] QImage DataAddressPicture(const QUrl& address);
