/*
 * Builds byte keys that describe a rendering and keeps pictures under them within a byte budget. A
 * list holds the entries in order of use and a hash index points into it, so a picture is found
 * and moved to the front without a search through the list. Keep and Forget change list, index and
 * byte total together, and the three must stay in step.
 */
#include "source/foundation/graphics/URenderedPictureCache.h"

#include <cstring>

// ---- TRenderedPictureKey ----------------------------------------------------------------------

TRenderedPictureKey::TRenderedPictureKey(QStringView kind)
{
    Add(kind);
}

void TRenderedPictureKey::Tag(char tag)
{
    FBytes.append(tag);
}

TRenderedPictureKey& TRenderedPictureKey::Add(QStringView text)
{
    Tag('s');
    // The length goes in front, so "ab" then "c" differs from "a" then "bc". A text of three
    // characters takes 1 + 9 + 6 = 16 bytes: its tag, the tagged length and the UTF-16 units.
    Add(std::int64_t(text.size()));
    FBytes.append(
        reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    return *this;
}

TRenderedPictureKey& TRenderedPictureKey::Add(std::int64_t number)
{
    Tag('i');
    char bytes[sizeof number];
    std::memcpy(bytes, &number, sizeof number);
    FBytes.append(bytes, qsizetype(sizeof bytes));
    return *this;
}

TRenderedPictureKey& TRenderedPictureKey::Add(double number)
{
    Tag('d');
    // -0 and 0 render alike.
    const double value = number == 0 ? 0.0 : number;
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    FBytes.append(bytes, qsizetype(sizeof bytes));
    return *this;
}

// ---- TRenderedPictureCache --------------------------------------------------------------------

TRenderedPictureCache::TRenderedPictureCache(qsizetype maxBytes)
    : FMaxBytes(maxBytes)
{ }

std::optional<TBitmap32> TRenderedPictureCache::Find(const TRenderedPictureKey& key)
{
    const auto found = FIndex.find(key.Bytes());
    if (found == FIndex.end())
        return std::nullopt;
    // splice moves the node without copying it, so the iterator in the index stays valid.
    FEntries.splice(FEntries.begin(), FEntries, found->second);
    ++FHits;
    return found->second->Picture.SharedCopy();
}

void TRenderedPictureCache::Keep(const TRenderedPictureKey& key, const TBitmap32& picture)
{
    // The old entry goes even when the new picture is then too big to keep, so that Find cannot
    // return an outdated one.
    if (const auto found = FIndex.find(key.Bytes()); found != FIndex.end())
        Forget(found->second);
    const qsizetype bytes = qsizetype(picture.PixelCount()) * 4;
    if (bytes > FMaxBytes)
        return;
    FEntries.push_front(TEntry { key.Bytes(), picture.SharedCopy(), bytes });
    FIndex.emplace(key.Bytes(), FEntries.begin());
    FBytes += bytes;
    ++FKept;
    Trim();
}

void TRenderedPictureCache::Forget(std::list<TEntry>::iterator entry)
{
    FBytes -= entry->Bytes;
    // The index is cleared first, because the key it is looked up by lives in the list node.
    FIndex.erase(entry->Key);
    FEntries.erase(entry);
}

void TRenderedPictureCache::Trim()
{
    // The entry just added is at the front and fits the budget alone, so it survives the trimming.
    while (FBytes > FMaxBytes && !FEntries.empty())
        Forget(std::prev(FEntries.end()));
}

TRenderedPictureCache* TRenderedPictureCache::Current()
{
    return TThreadScope<TRenderedPictureCache>::Current();
}
