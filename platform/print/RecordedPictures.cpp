/*
 * Keeps pictures without duplicates and holds the unpacked ones to a budget of bytes. Keep looks a
 * picture up by its cache key, then by a hash of its pixels confirmed by a comparison, and adds an
 * entry only when both miss. Keep and Picture end alike: Hold moves the entry to the front of the
 * recent list, then TrimToBudget packs from the back. Keep and the public queries lock FMutex; the
 * private helpers rely on that lock and must not take it again, as the mutex is not recursive.
 */
#include "platform/print/RecordedPictures.h"

#include "platform/print/PackedImage.h"

#include <QByteArrayView>

#include <cstring>
#include <system_error>
#include <tuple>

namespace {

std::size_t PixelHash(const QImage& image)
{
    std::size_t hash = qHashMulti(0, image.width(), image.height(), int(image.format()));
    // Rows are padded to a multiple of 4 bytes and the padding may hold anything, so it stays out
    // of the hash: 3 pixels of 24 bits use 9 of their 12 bytes.
    const qsizetype rowBytes = qsizetype(image.width()) * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y)
        hash = qHash(QByteArrayView(image.constScanLine(y), rowBytes), hash);
    return hash;
}

bool EveryPixelOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    // The loop below reads 32-bit pixels with alpha in the top byte. Other formats with alpha
    // count as not opaque without a look at their pixels.
    if (image.format() != QImage::Format_ARGB32
        && image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    // A page picture holds millions of pixels: the sizes are read once, not for each pixel.
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

bool SamePixels(const QImage& a, const QImage& b)
{
    // A different format makes a different picture even when both would look the same on the page.
    if (a.size() != b.size() || a.format() != b.format() || a.colorTable() != b.colorTable())
        return false;
    const std::size_t rowBytes = std::size_t(a.width()) * std::size_t(a.depth()) / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return false;
    return true;
}

} // namespace

TRecordedPictures::TRecordedPictures(qsizetype unpackedBudget)
    : FBudget(unpackedBudget)
{ }

// The futures of packings ahead wait for them when the entries go.
TRecordedPictures::~TRecordedPictures() = default;

int TRecordedPictures::Keep(const QImage& image)
{
    if (image.isNull())
        return -1;
    const std::lock_guard lock(FMutex);
    // Copies that share their pixels have the same key, so drawing one image repeatedly costs a
    // lookup instead of a hash over its pixels.
    const qint64 cacheKey = image.cacheKey();
    int id = FByCacheKey.value(cacheKey, -1);
    if (id < 0) {
        const std::size_t hash = PixelHash(image);
        id = Find(image, hash);
        if (id < 0) {
            id = int(FEntries.size());
            TEntry entry;
            entry.Bytes = image.sizeInBytes();
            entry.Size = image.size();
            // Hold passes over pinned entries, so their pixels have to be stored here.
            entry.Pinned = image.depth() > 32;
            if (entry.Pinned)
                entry.Unpacked = image;
            if (!entry.Pinned && entry.Bytes >= PackAheadBytes)
                PackAhead(entry, image);
            else
                entry.Opaque = EveryPixelOpaque(image);
            FEntries.push_back(std::move(entry));
            FByHash.insert(hash, id);
        }
        // The key of a duplicate found by its pixels is noted too, so its next use takes the short
        // way.
        FByCacheKey.insert(cacheKey, id);
    }
    // If the entry was only packed, the caller's image becomes its unpacked form and nothing has
    // to be unpacked. The entry must already be in FEntries, as Hold reaches it by index.
    Hold(id, image);
    TrimToBudget();
    return id;
}

QImage TRecordedPictures::Picture(int id) const
{
    const std::lock_guard lock(FMutex);
    if (id < 0 || std::size_t(id) >= FEntries.size())
        return {};
    const TEntry& entry = FEntries[std::size_t(id)];
    Hold(id, entry.Unpacked.isNull() ? UnpackImage(entry.Packed) : entry.Unpacked);
    QImage picture = entry.Unpacked;
    TrimToBudget();
    return picture;
}

bool TRecordedPictures::Opaque(int id, const QRectF& source) const
{
    const std::lock_guard lock(FMutex);
    if (id < 0 || std::size_t(id) >= FEntries.size())
        return false;
    TEntry& entry = FEntries[std::size_t(id)];
    // Until a packing ahead is taken, Opaque still has its initial false, so this may wait for
    // that thread.
    TakePackingAhead(entry);
    // A null source stands for the whole picture.
    return entry.Opaque
        && (source.isNull() || QRectF(QPointF(0, 0), QSizeF(entry.Size)).contains(source));
}

int TRecordedPictures::Count() const
{
    const std::lock_guard lock(FMutex);
    return int(FEntries.size());
}

// Counts pinned pictures too, which FUnpackedBytes leaves out.
qsizetype TRecordedPictures::UnpackedBytes() const
{
    const std::lock_guard lock(FMutex);
    qsizetype bytes = 0;
    for (const TEntry& entry : FEntries)
        if (!entry.Unpacked.isNull())
            bytes += entry.Bytes;
    return bytes;
}

qsizetype TRecordedPictures::PackedBytes() const
{
    const std::lock_guard lock(FMutex);
    qsizetype bytes = 0;
    for (TEntry& entry : FEntries) {
        // Waits for packings still running, so that their bytes are counted. A picture held in
        // both forms counts here and in UnpackedBytes.
        TakePackingAhead(entry);
        bytes += entry.Packed.size();
    }
    return bytes;
}

// Equal hashes only name candidates. A packed candidate is unpacked just for the comparison,
// without Hold, so the budget and the recent order stay as they are.
int TRecordedPictures::Find(const QImage& image, std::size_t hash) const
{
    const auto [first, last] = FByHash.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (SamePixels(UnpackedOf(FEntries[std::size_t(it.value())]), image))
            return it.value();
    return -1;
}

QImage TRecordedPictures::UnpackedOf(const TEntry& entry)
{
    return entry.Unpacked.isNull() ? UnpackImage(entry.Packed) : entry.Unpacked;
}

void TRecordedPictures::Hold(int id, const QImage& unpacked) const
{
    TEntry& entry = FEntries[std::size_t(id)];
    if (entry.Pinned)
        return;
    // Bytes are added only when an entry goes from packed to unpacked, so holding it again does
    // not count it twice.
    if (entry.Unpacked.isNull()) {
        entry.Unpacked = unpacked;
        FUnpackedBytes += entry.Bytes;
    }
    if (entry.Recent)
        FRecent.erase(entry.RecentPosition);
    FRecent.push_front(id);
    entry.RecentPosition = FRecent.begin();
    entry.Recent = true;
}

void TRecordedPictures::TrimToBudget() const
{
    // The picture used last stays unpacked whatever its size: it is about to be drawn.
    while (FUnpackedBytes > FBudget && FRecent.size() > 1) {
        // With the default 32 MiB budget, a third picture of 12 MiB brings the sum to 36 MiB; the
        // one used longest ago is packed and 24 MiB remain.
        const int id = FRecent.back();
        FRecent.pop_back();
        TEntry& entry = FEntries[std::size_t(id)];
        entry.Recent = false;
        TakePackingAhead(entry);
        // The packed form is kept when a picture is unpacked again, so dropping it a second time
        // needs no new packing.
        if (entry.Packed.isEmpty())
            entry.Packed = PackImage(entry.Unpacked);
        entry.Unpacked = QImage();
        FUnpackedBytes -= entry.Bytes;
    }
}

void TRecordedPictures::PackAhead(TEntry& entry, const QImage& image)
{
    try {
        // The packing holds its own reference to the pixels: the caller's image stays shared
        // (and so is not drawn into) until the packing is taken.
        entry.PackingAhead = std::async(std::launch::async, [image] {
            // The thread works on its own image and never touches the entry, which may move when
            // FEntries grows. The results reach the entry in TakePackingAhead.
            return std::pair { PackImage(image), EveryPixelOpaque(image) };
        });
    } catch (const std::system_error&) {
        // No thread to spare: packed when the budget asks for it.
        entry.Opaque = EveryPixelOpaque(image);
    }
}

void TRecordedPictures::TakePackingAhead(TEntry& entry)
{
    // Taking the result leaves the future invalid, so later calls do nothing.
    if (entry.PackingAhead.valid())
        std::tie(entry.Packed, entry.Opaque) = entry.PackingAhead.get();
}
