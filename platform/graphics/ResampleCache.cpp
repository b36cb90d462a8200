#include "platform/graphics/ResampleCache.h"

#include "platform/graphics/Resampler.h"

#include <QHash>

TResampleCache::TResampleCache(qsizetype maxBytes)
    : FMaxBytes(maxBytes)
{ }

TResampleCache::TKey TResampleCache::KeyOf(
    const TBitmap32& src, const QRect& srcRect, int width, int height, TResamplerKind kind)
{
    // Two independent 64-bit hashes of the pixels of the part: equal keys of different
    // pictures are not a practical concern.
    TKey key { 0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, srcRect, width, height, kind };
    const std::size_t lineBytes = std::size_t(srcRect.width()) * 4;
    for (int y = srcRect.top(); y <= srcRect.bottom(); ++y) {
        const auto* line = reinterpret_cast<const char*>(src.ScanLine(y) + srcRect.left());
        key.A = std::uint64_t(qHashBits(line, lineBytes, std::size_t(key.A)));
        key.B = std::uint64_t(qHashBits(line, lineBytes, std::size_t(key.B)));
    }
    return key;
}

bool TResampleCache::Holds(
    const TBitmap32& src, const QRect& srcRect, int width, int height, TResamplerKind kind) const
{
    return FIndex.contains(KeyOf(src, srcRect.intersected(src.BoundsRect()), width, height, kind));
}

const TBitmap32& TResampleCache::Scaled(const TBitmap32& src, const QRect& srcRect, int width,
    int height, TResamplerKind kind, const TBitmap32* ready)
{
    const QRect part = srcRect.intersected(src.BoundsRect());
    TKey key = KeyOf(src, part, width, height, kind);
    if (auto found = FIndex.find(key); found != FIndex.end()) {
        FEntries.splice(FEntries.begin(), FEntries, found->second);
        ++FHits;
        return found->second->Picture;
    }
    TBitmap32 scaled;
    if (ready) {
        // The plan's pixels are shared, not copied.
        scaled.AssignImage(QImage(ready->Image()));
    } else {
        scaled = Resample(src, part, width, height, kind);
        ++FResamples;
    }
    const qsizetype bytes = qsizetype(scaled.PixelCount()) * 4;
    // A picture is kept from its second drawing on: keeping every picture of a print whose
    // items all differ would only cost fresh memory.
    const bool seenBefore = FSeen.erase(key) > 0;
    if (!seenBefore) {
        if (FSeen.size() >= MaxSeen)
            FSeen.clear();
        FSeen.insert(key);
    }
    if (!seenBefore || bytes > FMaxBytes) {
        FUnkept = std::move(scaled);
        return FUnkept;
    }
    FEntries.push_front(TEntry { key, std::move(scaled), bytes });
    FIndex.emplace(key, FEntries.begin());
    FBytes += bytes;
    Trim();
    return FEntries.front().Picture;
}

void TResampleCache::Trim()
{
    // The newest entry (the one just handed out) always stays.
    while (FBytes > FMaxBytes && FEntries.size() > 1) {
        TEntry& last = FEntries.back();
        FBytes -= last.Bytes;
        FIndex.erase(last.Key);
        FEntries.pop_back();
    }
}

TResampleCache* TResampleCache::Current()
{
    return TThreadScope<TResampleCache>::Current();
}
