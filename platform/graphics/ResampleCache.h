#pragma once

// Scaled pictures kept for a run that draws the same pictures at the same sizes again and again
// (the items of a print that come back on later pages or cards): while a cache is in use on a
// thread (TUseResampleCache), TBitmap32::DrawTo there takes the scaled picture of the same
// pixels, part, size and filter from the cache instead of resampling again. A picture is kept
// once it has been drawn a second time. The cache holds at most MaxBytes of pictures; the
// least recently used go first.

#include "platform/base/ThreadScope.h"
#include "platform/graphics/Bitmap32.h"

#include <QRect>

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>

class TResampleCache
{
public:
    static constexpr qsizetype DefaultMaxBytes = qsizetype(128) * 1024 * 1024;

    explicit TResampleCache(qsizetype maxBytes = DefaultMaxBytes);
    TResampleCache(const TResampleCache&) = delete;
    TResampleCache& operator=(const TResampleCache&) = delete;

    // srcRect of src scaled to width x height with the filter (as Resample): the kept picture,
    // or one resampled now and kept. ready, when given, is that picture scaled already (by a
    // TScalingPlan) and is taken instead of resampling. It stays valid until the next call.
    [[nodiscard]] const TBitmap32& Scaled(const TBitmap32& src, const QRect& srcRect, int width,
        int height, TResamplerKind kind, const TBitmap32* ready = nullptr);
    // Whether Scaled would answer from the kept pictures.
    [[nodiscard]] bool Holds(const TBitmap32& src, const QRect& srcRect, int width, int height,
        TResamplerKind kind) const;

    // Whether pictures of this part's size go through the cache: item and background pictures
    // do, anything beyond 64 MB of pixels is not hashed.
    [[nodiscard]] static bool Keeps(const QRect& srcRect)
    {
        return qint64(srcRect.width()) * srcRect.height() <= MaxSourcePixels;
    }
    static constexpr qint64 MaxSourcePixels = qint64(4096) * 4096;

    // Pictures resampled through the cache, and calls answered from it.
    [[nodiscard]] int Resamples() const { return FResamples; }
    [[nodiscard]] int Hits() const { return FHits; }
    [[nodiscard]] qsizetype Bytes() const { return FBytes; }

    // The cache in use on this thread (nullptr: none).
    [[nodiscard]] static TResampleCache* Current();

private:
    struct TKey
    {
        std::uint64_t A = 0;
        std::uint64_t B = 0;
        QRect Source;
        int Width = 0;
        int Height = 0;
        TResamplerKind Kind = TResamplerKind::rkLanczos;
        friend bool operator==(const TKey&, const TKey&) = default;
    };
    struct TKeyHash
    {
        std::size_t operator()(const TKey& key) const noexcept { return std::size_t(key.A); }
    };
    struct TEntry
    {
        TKey Key;
        TBitmap32 Picture;
        qsizetype Bytes = 0;
    };
    [[nodiscard]] static TKey KeyOf(
        const TBitmap32& src, const QRect& srcRect, int width, int height, TResamplerKind kind);
    void Trim();

    // Pictures drawn once and not kept (forgotten all together beyond MaxSeen).
    static constexpr std::size_t MaxSeen = 4096;
    std::unordered_set<TKey, TKeyHash> FSeen;
    qsizetype FMaxBytes;
    qsizetype FBytes = 0;
    int FResamples = 0;
    int FHits = 0;
    // A picture too large to keep, handed out once.
    TBitmap32 FUnkept;
    // Most recently used first.
    std::list<TEntry> FEntries;
    std::unordered_map<TKey, std::list<TEntry>::iterator, TKeyHash> FIndex;
};

// While it lives, DrawTo on this thread goes through a cache: the one given, or without one
// the cache in use already, else a cache of its own.
class TUseResampleCache : public TThreadScope<TResampleCache>
{
public:
    using TThreadScope::TThreadScope;
};
