#include "source/creator/UPictureBlockCache.h"

#include <QHash>

namespace {

thread_local TPictureBlockCache* CurrentCache = nullptr;

} // namespace

TPictureBlockCache::TPictureBlockCache(qsizetype maxBytes)
    : FMaxBytes(maxBytes)
{ }

TPictureBlockCache::TKey TPictureBlockCache::KeyOf(const TBitmap32& picture)
{
    // Two independent 64-bit hashes of the pixels: equal keys of different pictures are not
    // a practical concern.
    const auto* bytes = reinterpret_cast<const char*>(picture.Bits());
    const std::size_t n = std::size_t(picture.PixelCount()) * 4;
    TKey key;
    key.A = std::uint64_t(qHashBits(bytes, n, 0x9E3779B97F4A7C15ull));
    key.B = std::uint64_t(qHashBits(bytes, n, 0xC2B2AE3D27D4EB4Full));
    key.Width = picture.Width();
    key.Height = picture.Height();
    return key;
}

QByteArray TPictureBlockCache::Block(
    const TBitmap32& picture, const std::function<void(QByteArray&)>& write)
{
    QByteArray block = CachedBlock(picture, write);
    if (!FRefs)
        return block;
    FRefs->push_back(block);
    return QByteArrayLiteral("  *") + QByteArray::number(qsizetype(FRefs->size()) - 1) + '\n';
}

QByteArray TPictureBlockCache::CachedBlock(
    const TBitmap32& picture, const std::function<void(QByteArray&)>& write)
{
    const TKey key = KeyOf(picture);
    if (auto found = FIndex.find(key); found != FIndex.end()) {
        FEntries.splice(FEntries.begin(), FEntries, found->second);
        ++FHits;
        MarkUsed(*found->second);
        return found->second->Block;
    }
    QByteArray block;
    write(block);
    FWrittenBytes += block.size();
    // A block larger than the cache is not kept, unless a drawing written for an undo step
    // needs it (the next step would compress it again).
    if (block.size() > Capacity() && !FRefs)
        return block;
    FEntries.push_front(TEntry { key, block });
    FIndex.emplace(key, FEntries.begin());
    FBytes += block.size();
    MarkUsed(FEntries.front());
    Trim();
    return block;
}

void TPictureBlockCache::MarkUsed(TEntry& entry)
{
    if (!FRefs || entry.Drawing == FDrawing)
        return;
    entry.Drawing = FDrawing;
    FDrawingBytesSoFar += entry.Block.size();
}

void TPictureBlockCache::Trim()
{
    auto it = FEntries.end();
    while (FBytes > Capacity() && it != FEntries.begin()) {
        --it;
        if (FRefs && it->Drawing == FDrawing)
            continue;
        FBytes -= it->Block.size();
        FIndex.erase(it->Key);
        it = FEntries.erase(it);
    }
}

void TPictureBlockCache::SetReferences(std::vector<QByteArray>* refs)
{
    if (refs && !FRefs) {
        ++FDrawing;
        FDrawingBytesSoFar = 0;
    } else if (!refs && FRefs) {
        FDrawingBytes = FDrawingBytesSoFar;
    }
    FRefs = refs;
    if (!FRefs)
        Trim();
}

void TPictureBlockCache::Clear()
{
    FEntries.clear();
    FIndex.clear();
    FBytes = 0;
    FDrawingBytes = 0;
}

QByteArray ExpandPictureReferences(QByteArrayView text, const std::vector<QByteArray>& refs)
{
    qsizetype size = text.size();
    for (const QByteArray& block : refs)
        size += block.size();
    QByteArray out;
    out.reserve(size);
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        end = end < 0 ? text.size() : end + 1;
        const QByteArrayView line = text.sliced(at, end - at);
        if (line.startsWith("  *")) {
            bool ok = false;
            const qsizetype n = line.sliced(3).trimmed().toLongLong(&ok);
            if (ok && n >= 0 && n < qsizetype(refs.size()))
                out.append(refs[std::size_t(n)]);
        } else {
            out.append(line);
        }
        at = end;
    }
    return out;
}

TPictureBlockCache* TPictureBlockCache::Current()
{
    return CurrentCache;
}

TUsePictureBlockCache::TUsePictureBlockCache(TPictureBlockCache& cache)
    : FPrevious(CurrentCache)
{
    CurrentCache = &cache;
}

TUsePictureBlockCache::~TUsePictureBlockCache()
{
    CurrentCache = FPrevious;
}
