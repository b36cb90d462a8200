#pragma once

// Compressed picture blocks kept for the next writing of the same picture. Writing a drawing
// compresses every picture again (zlib level 9), which makes each undo step of a page with
// large pictures slow; while a cache is in use on a thread, the store takes the block of a
// picture whose pixels it has written before from the cache. The cache holds at most MaxBytes
// of blocks; the least recently used go first. A drawing written for an undo step (with
// references) keeps all of its blocks, and from then on the cache holds at least twice what
// that drawing's pictures took, so that the next step compresses only the pictures that
// changed.
//
// Each kept block also keeps the picture it was written from (shared with the object that
// holds it, so it costs no memory while the object keeps it unchanged): reading an undo step
// back takes the picture of an unchanged block as it is instead of decoding the block again.
// The pictures kept apart from their objects take at most MaxPictureBytes; the least recently
// used are let go first (their blocks stay).

#include "platform/graphics/Bitmap32.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

class TPictureBlockCache
{
public:
    static constexpr qsizetype DefaultMaxBytes = qsizetype(64) * 1024 * 1024;
    static constexpr qsizetype DefaultMaxPictureBytes = qsizetype(512) * 1024 * 1024;

    explicit TPictureBlockCache(
        qsizetype maxBytes = DefaultMaxBytes, qsizetype maxPictureBytes = DefaultMaxPictureBytes);
    TPictureBlockCache(const TPictureBlockCache&) = delete;
    TPictureBlockCache& operator=(const TPictureBlockCache&) = delete;

    // The block of the picture: the kept one when the same pixels were written before, else
    // what write appends, kept for the next time.
    [[nodiscard]] QByteArray Block(
        const TBitmap32& picture, const std::function<void(QByteArray&)>& write);

    // While refs is set, Block hands out a reference line "  *<n>" instead of the block and
    // appends the block to refs (it stays shared, not copied): undo steps keep the text of a
    // drawing small and its picture blocks once. nullptr: blocks are written again. Setting
    // refs starts one drawing's writing, clearing it ends it.
    void SetReferences(std::vector<QByteArray>* refs);
    [[nodiscard]] bool WritesReferences() const { return FRefs != nullptr; }

    // The picture a kept block was written from: block is one of the blocks the cache handed
    // out (the same bytes, shared). An empty bitmap when the block is not kept or its picture
    // was let go.
    [[nodiscard]] TBitmap32 PictureOfBlock(const QByteArray& block);
    // The picture decoded from a kept block whose picture was let go is kept again, when there
    // is room for it.
    void KeepPictureOfBlock(const QByteArray& block, const TBitmap32& picture);

    [[nodiscard]] int Count() const { return int(FEntries.size()); }
    [[nodiscard]] qsizetype Bytes() const { return FBytes; }
    [[nodiscard]] int Hits() const { return FHits; }
    // The bytes of all blocks compressed so far (those not taken from the cache).
    [[nodiscard]] qsizetype WrittenBytes() const { return FWrittenBytes; }
    // The pictures PictureOfBlock gave, and the bytes of the pictures kept.
    [[nodiscard]] int PictureReuses() const { return FPictureReuses; }
    [[nodiscard]] qsizetype PictureBytes() const { return FPictureBytes; }
    // The bytes the cache may hold now: MaxBytes, or twice the last drawing written with
    // references when that is more.
    [[nodiscard]] qsizetype Capacity() const { return std::max(FMaxBytes, 2 * FDrawingBytes); }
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
        // The drawing written with references that used the block last (0: none).
        std::uint64_t Drawing = 0;
        // The pixels the block was written from (shared; null when let go).
        QImage Picture;
    };
    [[nodiscard]] static TKey KeyOf(const TBitmap32& picture);
    [[nodiscard]] QByteArray CachedBlock(
        const TBitmap32& picture, const std::function<void(QByteArray&)>& write);
    // The entry belongs to the drawing being written with references.
    void MarkUsed(TEntry& entry);
    // Drops the least recently used blocks beyond Capacity, except those of the drawing being
    // written with references.
    void Trim();
    // Takes the entry out of the cache and its indexes.
    std::list<TEntry>::iterator Erase(std::list<TEntry>::iterator entry);
    void KeepPicture(TEntry& entry, const QImage& picture);
    // Lets go of the least recently used pictures beyond FMaxPictureBytes.
    void TrimPictures();

    qsizetype FMaxBytes;
    qsizetype FMaxPictureBytes;
    std::vector<QByteArray>* FRefs = nullptr;
    qsizetype FBytes = 0;
    int FHits = 0;
    qsizetype FWrittenBytes = 0;
    int FPictureReuses = 0;
    qsizetype FPictureBytes = 0;
    // The drawing being written with references (counted from 1) and its blocks' bytes so far;
    // the bytes of the last one finished.
    std::uint64_t FDrawing = 0;
    qsizetype FDrawingBytesSoFar = 0;
    qsizetype FDrawingBytes = 0;
    // Most recently used first.
    std::list<TEntry> FEntries;
    std::unordered_map<TKey, std::list<TEntry>::iterator, TKeyHash> FIndex;
    // The entries by the bytes of their blocks (blocks handed out share them).
    std::unordered_map<const char*, std::list<TEntry>::iterator> FByBlock;

    friend class TUsePictureBlockCache;
};

// The drawing text of an undo step, with the blocks it refers to, in the form the store
// reads: every reference line "  *<n>" replaced by the n-th block, and each kept line as it
// was read (AppendKeptLines). A reference to no block is dropped.
[[nodiscard]] QByteArray ExpandPictureReferences(
    QByteArrayView text, const std::vector<QByteArray>& refs);

// Appends text this program kept as it was read (lines it could not read, each with its line
// feed) to the store text. While a drawing is written for an undo step, a kept line that
// begins as a reference line does ("  *") gets one '*' more, which ExpandPictureReferences
// and the reading of references take off again: no kept line is ever taken for a reference.
void AppendKeptLines(QByteArray& stream, QByteArrayView kept);

// While it lives, a picture block of the store that is one reference line "  *<n>" reads, on
// this thread, as the n-th of blocks (the blocks an undo step keeps): the cache's picture of
// that block when it has one, else the block decoded. Neither the blocks nor the cache are
// copied; both outlive this object.
class TReadPictureReferences
{
public:
    TReadPictureReferences(const std::vector<QByteArray>& blocks, TPictureBlockCache* cache);
    ~TReadPictureReferences();
    TReadPictureReferences(const TReadPictureReferences&) = delete;
    TReadPictureReferences& operator=(const TReadPictureReferences&) = delete;

    // The references being read on this thread (nullptr: none).
    [[nodiscard]] static const TReadPictureReferences* Current();
    // The block a reference line names; nullptr for a line that is no reference or names no
    // block.
    [[nodiscard]] const QByteArray* Block(QByteArrayView line) const;
    // Appends a line (without its line feed) to the kept text as it was first read: while
    // references are read, without the '*' that AppendKeptLines added; then a line feed.
    static void AppendKeptLine(QByteArray& kept, QByteArrayView line);
    [[nodiscard]] TPictureBlockCache* Cache() const { return FCache; }

private:
    const std::vector<QByteArray>& FBlocks;
    TPictureBlockCache* FCache;
    const TReadPictureReferences* FPrevious;
};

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
