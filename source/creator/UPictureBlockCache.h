#pragma once

// Compressed picture blocks kept for the next writing of the same picture. Writing a drawing
// compresses every picture again (zlib level 9), which makes each undo step of a page with
// large pictures slow; while a cache is in use on a thread, the store takes the block of a
// picture whose pixels it has written before from the cache. The cache holds at most MaxBytes
// of blocks; the least recently used go first.

#include "platform/graphics/Bitmap32.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

class TPictureBlockCache
{
public:
    static constexpr qsizetype DefaultMaxBytes = qsizetype(64) * 1024 * 1024;

    explicit TPictureBlockCache(qsizetype maxBytes = DefaultMaxBytes);
    TPictureBlockCache(const TPictureBlockCache&) = delete;
    TPictureBlockCache& operator=(const TPictureBlockCache&) = delete;

    // The block of the picture: the kept one when the same pixels were written before, else
    // what write appends, kept for the next time.
    [[nodiscard]] QByteArray Block(
        const TBitmap32& picture, const std::function<void(QByteArray&)>& write);

    // While refs is set, Block hands out a reference line "  *<n>" instead of the block and
    // appends the block to refs (it stays shared, not copied): undo steps keep the text of a
    // drawing small and its picture blocks once. nullptr: blocks are written again.
    void SetReferences(std::vector<QByteArray>* refs) { FRefs = refs; }

    [[nodiscard]] int Count() const { return int(FEntries.size()); }
    [[nodiscard]] qsizetype Bytes() const { return FBytes; }
    [[nodiscard]] int Hits() const { return FHits; }
    void Clear();

    // The cache WritePictureBlock uses on this thread (nullptr: none).
    [[nodiscard]] static TPictureBlockCache* Current();

private:
    struct TKey
    {
        std::uint64_t A = 0;
        std::uint64_t B = 0;
        int Width = 0;
        int Height = 0;
        friend bool operator==(const TKey&, const TKey&) = default;
    };
    struct TKeyHash
    {
        std::size_t operator()(const TKey& key) const noexcept { return std::size_t(key.A); }
    };
    struct TEntry
    {
        TKey Key;
        QByteArray Block;
    };
    [[nodiscard]] static TKey KeyOf(const TBitmap32& picture);
    [[nodiscard]] QByteArray CachedBlock(
        const TBitmap32& picture, const std::function<void(QByteArray&)>& write);

    qsizetype FMaxBytes;
    std::vector<QByteArray>* FRefs = nullptr;
    qsizetype FBytes = 0;
    int FHits = 0;
    // Most recently used first.
    std::list<TEntry> FEntries;
    std::unordered_map<TKey, std::list<TEntry>::iterator, TKeyHash> FIndex;

    friend class TUsePictureBlockCache;
};

// The store text with every reference line "  *<n>" replaced by the n-th block; a reference
// to no block is dropped.
[[nodiscard]] QByteArray ExpandPictureReferences(
    QByteArrayView text, const std::vector<QByteArray>& refs);

// While it lives, WritePictureBlock on this thread goes through the cache.
class TUsePictureBlockCache
{
public:
    explicit TUsePictureBlockCache(TPictureBlockCache& cache);
    ~TUsePictureBlockCache();
    TUsePictureBlockCache(const TUsePictureBlockCache&) = delete;
    TUsePictureBlockCache& operator=(const TUsePictureBlockCache&) = delete;

private:
    TPictureBlockCache* FPrevious;
};
