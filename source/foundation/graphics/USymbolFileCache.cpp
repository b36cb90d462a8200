/*
 * Keeps decoded pictures in a list ordered by last use, with a hash index from file status and
 * options to the list entries. A load builds its key from the file's present status, answers a hit
 * with a copy and otherwise runs the caller's loader and stores a second copy. Entries leave from
 * the back once the byte total passes the limit.
 */
#include "source/foundation/graphics/USymbolFileCache.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>

namespace {

qint64 Nanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

std::size_t TSymbolFileCache::TKeyHash::operator()(const TKey& key) const noexcept
{
    // Device and the two times are left out of the hash but still compared by operator==, so keys
    // differing only there share a hash value and stay distinct.
    return std::size_t(qHashMulti(0, key.FileName, key.FileSize, key.Inode, key.Small,
        std::uint32_t(key.TransparentColor), key.Black));
}

TSymbolFileCache::TSymbolFileCache(qsizetype maxBytes)
    : FMaxBytes(maxBytes)
{ }

TSymbolFileCache::TLoaded TSymbolFileCache::Copy(const TLoaded& loaded)
{
    TLoaded copy;
    copy.Picture = loaded.Picture ? loaded.Picture->Clone() : nullptr;
    copy.Transparent = loaded.Transparent;
    copy.Width = loaded.Width;
    copy.Height = loaded.Height;
    return copy;
}

TSymbolFileCache::TLoaded TSymbolFileCache::Load(
    const QString& fileName, bool small, TColor32 transparentColor, bool black, const TLoader& load)
{
    // A file changed or replaced while the cache lives is read again.
    TKey key { fileName, -1, -1, 0, 0, -1, small, transparentColor, black };
    struct stat status = {};
    // When stat fails the key keeps its -1 values, so a missing file's failed load is remembered
    // until the file appears.
    if (::stat(QFile::encodeName(fileName).constData(), &status) == 0) {
        key.FileSize = qint64(status.st_size);
        key.Changed = Nanoseconds(status.st_mtim);
        key.Device = quint64(status.st_dev);
        key.Inode = quint64(status.st_ino);
        key.StatusChanged = Nanoseconds(status.st_ctim);
    }
    if (auto found = FIndex.find(key); found != FIndex.end()) {
        // splice relinks the node without invalidating iterators, so those held in FIndex stay
        // good.
        FEntries.splice(FEntries.begin(), FEntries, found->second);
        ++FHits;
        return Copy(found->second->Loaded);
    }
    TLoaded loaded = load();
    ++FDecodes;
    // At 4 bytes a pixel, 1000 by 500 counts as 2,000,000; a null picture counts 0. One larger
    // than the whole limit is returned unkept, since Trim would empty the list over it.
    const qsizetype bytes = loaded.Picture ? qsizetype(loaded.Picture->PixelCount()) * 4 : 0;
    if (bytes > FMaxBytes)
        return loaded;
    TLoaded kept = Copy(loaded);
    FEntries.push_front(TEntry { key, std::move(kept), bytes });
    FIndex.emplace(std::move(key), FEntries.begin());
    FBytes += bytes;
    Trim();
    return loaded;
}

void TSymbolFileCache::Trim()
{
    while (FBytes > FMaxBytes && !FEntries.empty()) {
        TEntry& last = FEntries.back();
        FBytes -= last.Bytes;
        FIndex.erase(last.Key);
        FEntries.pop_back();
    }
}

TSymbolFileCache* TSymbolFileCache::Current()
{
    return TThreadScope<TSymbolFileCache>::Current();
}
