/*
 * Finds the compressed block of a picture by a hash of its pixels, so that writing the same pixels
 * again returns the stored bytes. One list holds the entries in order of use, and two maps point
 * into it: one by pixel key, one by the address of the block's bytes. Blocks and pictures are
 * trimmed separately, each against its own limit. While references are on, blocks go to a side
 * list and the drawing text gets numbered lines; these are later expanded in the text or resolved
 * one by one through the reader object set for the thread.
 */
#include "source/creator/UPictureBlockCache.h"

#include <QHash>

namespace {

// Both pointers are per thread, so the object that sets one has to be destroyed on the thread that
// made it, or it would restore the pointer of another thread.
thread_local TPictureBlockCache* CurrentCache = nullptr;
thread_local const TReadPictureReferences* CurrentReferences = nullptr;

constexpr QByteArrayView ReferenceStart("  *");
// A kept line that begins as a reference line does, as an undo step holds it.
constexpr QByteArrayView EscapedStart("  **");

// The number of a reference line "  *<n>" (with or without its line end); -1 for any other
// line.
qsizetype ReferenceNumber(QByteArrayView line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (!line.startsWith(ReferenceStart) || line.size() == ReferenceStart.size())
        return -1;
    const QByteArrayView digits = line.sliced(ReferenceStart.size());
    // toLongLong alone would also accept a sign or surrounding spaces, as in "  *+3".
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    // Digits alone can still exceed 64 bits; ok is then false and the line names no block.
    bool ok = false;
    const qsizetype n = digits.toLongLong(&ok);
    return ok ? n : -1;
}

// A kept line as it was read: an escaped one loses the '*' that was added.
void AppendUnescaped(QByteArray& out, QByteArrayView line)
{
    // Keeps the two spaces and skips one '*': "  **7" becomes "  *7".
    if (line.startsWith(EscapedStart))
        out.append(line.first(2)).append(line.sliced(3));
    else
        out.append(line);
}

qsizetype PictureSize(const QImage& picture)
{
    return picture.isNull() ? 0 : qsizetype(picture.sizeInBytes());
}

} // namespace

TPictureBlockCache::TPictureBlockCache(qsizetype maxBytes, qsizetype maxPictureBytes)
    : FMaxBytes(maxBytes)
    , FMaxPictureBytes(maxPictureBytes)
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
    // The hashes see only a run of bytes, so a 2 by 8 and a 4 by 4 picture of one colour hash
    // alike; the size keeps them apart.
    key.Width = picture.Width();
    key.Height = picture.Height();
    return key;
}

QByteArray TPictureBlockCache::Block(
    const TBitmap32& picture, const std::function<void(QByteArray&)>& write)
{
    // A picture shown twice has one cache entry but gets a number for each use: starting from
    // empty refs the lines are "  *0" and "  *1", and both elements of refs share the same bytes.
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
        // splice relinks the node without moving it, so the iterators in FIndex and FByBlock stay
        // valid.
        FEntries.splice(FEntries.begin(), FEntries, found->second);
        ++FHits;
        MarkUsed(*found->second);
        // The picture that is written now is the one an undo step gives back.
        KeepPicture(*found->second, picture.Image());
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
    // The entry and the block handed out share one buffer, so its address identifies the entry,
    // and no other block can take that address while the entry lives. Changing the entry's Block
    // in place would break this index.
    FByBlock.emplace(block.constData(), FEntries.begin());
    FBytes += block.size();
    // Has to come before Trim, which spares only blocks marked for the current drawing.
    MarkUsed(FEntries.front());
    KeepPicture(FEntries.front(), picture.Image());
    Trim();
    return block;
}

void TPictureBlockCache::KeepPicture(TEntry& entry, const QImage& picture)
{
    // The same address means the same shared pixels, which are already counted.
    if (entry.Picture.constBits() == picture.constBits())
        return;
    FPictureBytes += PictureSize(picture) - PictureSize(entry.Picture);
    entry.Picture = picture;
    TrimPictures();
}

void TPictureBlockCache::TrimPictures()
{
    // The most recently used picture stays, however large it is.
    for (auto it = FEntries.rbegin(); FPictureBytes > FMaxPictureBytes && it != FEntries.rend();
         ++it) {
        if (std::next(it) == FEntries.rend())
            break;
        FPictureBytes -= PictureSize(it->Picture);
        it->Picture = QImage();
    }
}

TBitmap32 TPictureBlockCache::PictureOfBlock(const QByteArray& block)
{
    TBitmap32 picture;
    const auto found = FByBlock.find(block.constData());
    // The lookup goes by address: a deep copy of a block is not found, even with equal bytes.
    if (found == FByBlock.end() || found->second->Block.size() != block.size()
        || found->second->Picture.isNull())
        return picture;
    FEntries.splice(FEntries.begin(), FEntries, found->second);
    // Shared, not copied: the first write to the picture copies it (AssignImage would copy
    // it at once).
    picture.MutableImage() = found->second->Picture;
    picture.ResetClipRect();
    ++FPictureReuses;
    return picture;
}

void TPictureBlockCache::KeepPictureOfBlock(const QByteArray& block, const TBitmap32& picture)
{
    // Only into free room: the pictures kept are those of the drawings written last.
    const auto found = FByBlock.find(block.constData());
    // KeepPicture ends in TrimPictures, but the test for room leaves nothing to trim, so no other
    // picture is pushed out. The entry keeps its place in the order of use.
    if (found != FByBlock.end() && found->second->Block.size() == block.size()
        && found->second->Picture.isNull()
        && FPictureBytes + PictureSize(picture.Image()) <= FMaxPictureBytes)
        KeepPicture(*found->second, picture.Image());
}

std::list<TPictureBlockCache::TEntry>::iterator TPictureBlockCache::Erase(
    std::list<TEntry>::iterator entry)
{
    FBytes -= entry->Block.size();
    FPictureBytes -= PictureSize(entry->Picture);
    // Both maps are cleared through the entry's own key and block address, so the list node has to
    // go last.
    FIndex.erase(entry->Key);
    FByBlock.erase(entry->Block.constData());
    return FEntries.erase(entry);
}

void TPictureBlockCache::MarkUsed(TEntry& entry)
{
    // A block counts once for each drawing: one of 10 MB shown three times adds 10 MB, not 30.
    if (!FRefs || entry.Drawing == FDrawing)
        return;
    entry.Drawing = FDrawing;
    FDrawingBytesSoFar += entry.Block.size();
}

void TPictureBlockCache::Trim()
{
    // Starts at the least recently used end. Erase returns the position behind the erased entry,
    // so the next --it reaches the entry used just after it. FBytes may stay above Capacity while
    // the current drawing's blocks are passed over.
    auto it = FEntries.end();
    while (FBytes > Capacity() && it != FEntries.begin()) {
        --it;
        if (FRefs && it->Drawing == FDrawing)
            continue;
        it = Erase(it);
    }
}

void TPictureBlockCache::SetReferences(std::vector<QByteArray>* refs)
{
    // Only the change from null to a list starts a drawing; swapping one list for another
    // continues the same one.
    if (refs && !FRefs) {
        ++FDrawing;
        FDrawingBytesSoFar = 0;
    } else if (!refs && FRefs) {
        // Set before Trim runs, so the new Capacity already applies: with the default of 64 MB, a
        // drawing of 50 MB raises it to 100 MB, and one of 20 MB leaves it at 64 MB.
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
    FByBlock.clear();
    FBytes = 0;
    FPictureBytes = 0;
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
        // Tested first, because an escaped line also begins with ReferenceStart.
        if (line.startsWith(EscapedStart)) {
            AppendUnescaped(out, line);
        } else if (line.startsWith(ReferenceStart)) {
            const qsizetype n = ReferenceNumber(line);
            if (n >= 0 && n < qsizetype(refs.size()))
                out.append(refs[std::size_t(n)]);
        } else {
            out.append(line);
        }
        at = end;
    }
    return out;
}

void AppendKeptLines(QByteArray& stream, QByteArrayView kept)
{
    const TPictureBlockCache* cache = TPictureBlockCache::Current();
    if (!cache || !cache->WritesReferences()) {
        stream.append(kept);
        return;
    }
    qsizetype at = 0;
    while (at < kept.size()) {
        qsizetype end = kept.indexOf('\n', at);
        end = end < 0 ? kept.size() : end + 1;
        const QByteArrayView line = kept.sliced(at, end - at);
        // A line that already begins "  **" gets a third '*', so taking one off gives back the
        // original in that case too.
        if (line.startsWith(ReferenceStart))
            stream.append(EscapedStart).append(line.sliced(ReferenceStart.size()));
        else
            stream.append(line);
        at = end;
    }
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
    // Restoring the previous cache lets these objects nest, provided they are destroyed in reverse
    // order of creation.
    CurrentCache = FPrevious;
}

TReadPictureReferences::TReadPictureReferences(
    const std::vector<QByteArray>& blocks, TPictureBlockCache* cache)
    : FBlocks(blocks)
    , FCache(cache)
    , FPrevious(CurrentReferences)
{
    CurrentReferences = this;
}

TReadPictureReferences::~TReadPictureReferences()
{
    CurrentReferences = FPrevious;
}

const TReadPictureReferences* TReadPictureReferences::Current()
{
    return CurrentReferences;
}

const QByteArray* TReadPictureReferences::Block(QByteArrayView line) const
{
    const qsizetype n = ReferenceNumber(line);
    return n >= 0 && n < qsizetype(FBlocks.size()) ? &FBlocks[std::size_t(n)] : nullptr;
}

void TReadPictureReferences::AppendKeptLine(QByteArray& kept, QByteArrayView line)
{
    // When no references are being read, a leading "  **" is the line's own text and has to stay
    // whole.
    if (CurrentReferences)
        AppendUnescaped(kept, line);
    else
        kept.append(line);
    kept.append('\n');
}
