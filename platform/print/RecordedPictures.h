#pragma once

// The pictures drawn on the pages of one page document. Each picture is kept once, however
// often it is drawn: the same image again, or another image with the same pixels, gets the
// number of the first. The pictures used last stay unpacked up to a budget of memory; the
// others are kept packed (PackedImage.h) and unpacked when a page that shows them is drawn
// again. So a document costs about what its distinct pictures cost packed, not what its drawn
// items cost, and a page drawn again shows the same image objects (a PDF writer stores each
// once).
//
//     auto pictures = std::make_shared<TRecordedPictures>();
//     const int id = pictures->Keep(item.Image());     // once per drawn picture
//     painter.drawImage(target, pictures->Picture(id));
//
// Keep and Picture may be called from several threads. A picture of a page's size is packed
// on a thread of its own as soon as it is kept, so that when the next page pushes it out of the
// budget its packed form is (mostly) ready and its memory is free for that page's successor.

#include <QHash>
#include <QImage>
#include <QByteArray>
#include <QRectF>
#include <QSize>

#include <cstddef>
#include <future>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

class TRecordedPictures
{
public:
    // Unpacked pictures kept beyond this many bytes are packed, the least recently used first.
    static constexpr qsizetype DefaultUnpackedBudget = qsizetype(32) << 20;
    // Pictures of at least this many bytes are packed ahead, on another thread.
    static constexpr qsizetype PackAheadBytes = qsizetype(8) << 20;

    explicit TRecordedPictures(qsizetype unpackedBudget = DefaultUnpackedBudget);
    ~TRecordedPictures();
    TRecordedPictures(const TRecordedPictures&) = delete;
    TRecordedPictures& operator=(const TRecordedPictures&) = delete;

    // The number under which the picture is kept; -1 for a null image.
    [[nodiscard]] int Keep(const QImage& image);
    // The picture kept under id (a null image for an unknown id).
    [[nodiscard]] QImage Picture(int id) const;
    // Whether every pixel of the picture kept under id is opaque within source (in its pixels),
    // so that drawing that part hides what lies beneath; false for an unknown id and for a
    // source reaching outside the picture.
    [[nodiscard]] bool Opaque(int id, const QRectF& source) const;

    // The number of distinct pictures, and the bytes they take now.
    [[nodiscard]] int Count() const;
    [[nodiscard]] qsizetype UnpackedBytes() const;
    [[nodiscard]] qsizetype PackedBytes() const;

private:
    struct TEntry
    {
        QImage Unpacked; // null while only packed
        QByteArray Packed; // empty until packed
        qsizetype Bytes = 0; // of the unpacked picture
        QSize Size;
        bool Opaque = false; // every pixel
        // Pictures that are never packed (more than 32 bits a pixel) stay outside the budget.
        bool Pinned = false;
        bool Recent = false; // in FRecent
        std::list<int>::iterator RecentPosition;
        // The packing ahead while it runs (valid until taken into Packed and Opaque).
        std::future<std::pair<QByteArray, bool>> PackingAhead;
    };

    [[nodiscard]] int Find(const QImage& image, std::size_t hash) const;
    [[nodiscard]] static QImage UnpackedOf(const TEntry& entry);
    // Makes the entry the most recently used, unpacked as `unpacked` when it was packed.
    void Hold(int id, const QImage& unpacked) const;
    void TrimToBudget() const;
    // Starts packing the picture of a new entry (and reading whether it is opaque).
    static void PackAhead(TEntry& entry, const QImage& image);
    // Packed and Opaque, once a packing ahead has finished (waits for it).
    static void TakePackingAhead(TEntry& entry);

    qsizetype FBudget;
    mutable std::mutex FMutex;
    mutable std::vector<TEntry> FEntries;
    QHash<qint64, int> FByCacheKey;
    QMultiHash<std::size_t, int> FByHash;
    // Unpacked pictures, the most recently used first.
    mutable std::list<int> FRecent;
    mutable qsizetype FUnpackedBytes = 0;
};
