#pragma once

// The pictures of one text, kept decoded between paints: a text drawn again (the same item in
// the sheet, its preview, its thumbnail at another size) takes its data: pictures from here
// instead of decoding them once more. A cache belongs to the one object that draws the text
// again and again and is dropped with it, or replaced when the text changes; a text document
// only borrows it (TOutsideTextDocument).
//
// Pictures are found by a hash of their data: address and the size they are decoded at. The
// cache holds at most its byte budget of decoded pixels: the pictures used longest ago go first,
// and a picture larger than the whole budget is decoded each time. Safe on any thread.

#include <QByteArray>
#include <QImage>
#include <QMutex>

#include <cstdint>
#include <list>

class QUrl;

// The bytes of decoded pictures a cache keeps unless told otherwise: one picture decoded at the
// full MaxTextPictureSide and a few item-sized ones. Many texts drawn by one owner share one
// cache with a budget for all of them.
inline constexpr qsizetype DefaultTextPictureCacheBytes = qsizetype(6) << 20;

class TTextPictureCache
{
public:
    explicit TTextPictureCache(qsizetype maxBytes = DefaultTextPictureCacheBytes);
    TTextPictureCache(const TTextPictureCache&) = delete;
    TTextPictureCache& operator=(const TTextPictureCache&) = delete;

    // The picture of a data: address decoded for text (DataAddressPicture), from the cache
    // when it was decoded before.
    [[nodiscard]] QImage Picture(const QUrl& address);

    // How many pictures were decoded through the cache.
    [[nodiscard]] int Decodes() const;
    // The bytes of the pictures kept.
    [[nodiscard]] qsizetype Bytes() const;

private:
    struct TEntry
    {
        QByteArray Key;
        QImage Picture;
    };

    [[nodiscard]] static qsizetype Cost(const QByteArray& key, const QImage& picture);
    void Keep(const QByteArray& key, const QImage& picture);

    const qsizetype FMaxBytes;
    mutable QMutex FMutex;
    // The most recently used first.
    std::list<TEntry> FEntries;
    qsizetype FBytes = 0;
    int FDecodes = 0;
};
