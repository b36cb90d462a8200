#include "platform/richtext/TextPictureCache.h"

#include "platform/richtext/OutsideTextDocument.h"

#include <QCryptographicHash>
#include <QMutexLocker>
#include <QUrl>

#include <algorithm>

namespace {

// What a kept picture is found by: the hash of its address and the size it is decoded at.
QByteArray PictureKey(const QUrl& address)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(address.toEncoded());
    return hash.result() + QByteArray::number(MaxTextPictureSide);
}

} // namespace

TTextPictureCache::TTextPictureCache(qsizetype maxBytes)
    : FMaxBytes(std::max<qsizetype>(0, maxBytes))
{ }

QImage TTextPictureCache::Picture(const QUrl& address)
{
    const QByteArray key = PictureKey(address);
    {
        const QMutexLocker lock(&FMutex);
        const auto found = std::find_if(FEntries.begin(), FEntries.end(),
            [&key](const TEntry& entry) { return entry.Key == key; });
        if (found != FEntries.end()) {
            FEntries.splice(FEntries.begin(), FEntries, found);
            return found->Picture;
        }
    }
    // Decoding runs unlocked: a thumbnail of another size may be drawn at the same time.
    QImage picture = DataAddressPicture(address);
    const QMutexLocker lock(&FMutex);
    ++FDecodes;
    Keep(key, picture);
    return picture;
}

int TTextPictureCache::Decodes() const
{
    const QMutexLocker lock(&FMutex);
    return FDecodes;
}

qsizetype TTextPictureCache::Bytes() const
{
    const QMutexLocker lock(&FMutex);
    return FBytes;
}

qsizetype TTextPictureCache::Cost(const QByteArray& key, const QImage& picture)
{
    return key.size() + picture.sizeInBytes();
}

void TTextPictureCache::Keep(const QByteArray& key, const QImage& picture)
{
    const qsizetype cost = Cost(key, picture);
    if (cost > FMaxBytes)
        return;
    // Another paint may have decoded the same picture meanwhile.
    const bool kept = std::any_of(
        FEntries.begin(), FEntries.end(), [&key](const TEntry& entry) { return entry.Key == key; });
    if (kept)
        return;
    while (!FEntries.empty() && FBytes + cost > FMaxBytes) {
        FBytes -= Cost(FEntries.back().Key, FEntries.back().Picture);
        FEntries.pop_back();
    }
    FEntries.push_front({ key, picture });
    FBytes += cost;
}
