#pragma once

// Pictures rendered once for a run that renders the same picture again and again: a page that
// shows a few symbols in many places, converted or printed. While a cache is in use on a thread
// (TUseRenderedPictureCache), code that renders a picture from a description first asks it for
// a picture rendered before from an equal description, and gets one that shares its pixels
// (TBitmap32::SharedCopy): a user that changes its picture later takes a copy of its own.
//
// The description is everything the rendering reads: the code that keeps its pictures here
// builds the key (TRenderedPictureKey) from every input of its rendering. What a rendering
// reads beyond its inputs (the symbol library's files) stays as it is while one run lasts. The
// cache keeps at most MaxBytes of pictures; the least recently used go first.

#include "platform/base/ThreadScope.h"
#include "platform/graphics/Bitmap32.h"

#include <QByteArray>
#include <QString>

#include <any>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

// What a picture is rendered from, written field by field: two keys are equal when the same
// fields were written in the same order. Texts carry their length, so no two lists of texts
// give the same key.
class TRenderedPictureKey
{
public:
    // kind names the rendering; keys of different kinds are never equal.
    explicit TRenderedPictureKey(QStringView kind);

    TRenderedPictureKey& Add(QStringView text);
    TRenderedPictureKey& Add(std::int64_t number);
    TRenderedPictureKey& Add(double number);
    TRenderedPictureKey& Add(bool value) { return Add(std::int64_t(value ? 1 : 0)); }
    TRenderedPictureKey& Add(int number) { return Add(std::int64_t(number)); }
    TRenderedPictureKey& Add(std::uint32_t number) { return Add(std::int64_t(number)); }

    [[nodiscard]] const QByteArray& Bytes() const noexcept { return FBytes; }
    friend bool operator==(const TRenderedPictureKey&, const TRenderedPictureKey&) = default;

private:
    void Tag(char tag);
    QByteArray FBytes;
};

class TRenderedPictureCache
{
public:
    static constexpr qsizetype DefaultMaxBytes = qsizetype(128) * 1024 * 1024;

    explicit TRenderedPictureCache(qsizetype maxBytes = DefaultMaxBytes);
    TRenderedPictureCache(const TRenderedPictureCache&) = delete;
    TRenderedPictureCache& operator=(const TRenderedPictureCache&) = delete;

    // The picture kept for key, sharing its pixels; nullopt when there is none.
    [[nodiscard]] std::optional<TBitmap32> Find(const TRenderedPictureKey& key);
    // Keeps picture for key (sharing its pixels), in place of what key had. An empty picture is
    // kept too: a description that renders nothing renders nothing again.
    void Keep(const TRenderedPictureKey& key, const TBitmap32& picture);

    // Other results of a rendering kept beside its pictures (a name's lines laid out in its
    // band), under keys of their own kind; nullptr when there is none of type T. At most
    // MaxLayouts are kept: past that they are all forgotten and kept anew.
    template <class T> [[nodiscard]] const T* FindLayout(const TRenderedPictureKey& key)
    {
        const auto found = FLayouts.find(key.Bytes());
        const T* layout = found == FLayouts.end() ? nullptr : std::any_cast<T>(&found->second);
        FLayoutHits += layout ? 1 : 0;
        return layout;
    }
    template <class T> void KeepLayout(const TRenderedPictureKey& key, T layout)
    {
        if (FLayouts.size() >= MaxLayouts)
            FLayouts.clear();
        FLayouts.insert_or_assign(key.Bytes(), std::any(std::move(layout)));
    }
    static constexpr std::size_t MaxLayouts = 20000;

    // Pictures kept, and finds answered from the cache.
    [[nodiscard]] int Kept() const { return FKept; }
    [[nodiscard]] int Hits() const { return FHits; }
    [[nodiscard]] qsizetype Bytes() const { return FBytes; }
    // Finds of other results answered from the cache.
    [[nodiscard]] int LayoutHits() const { return FLayoutHits; }

    // The cache in use on this thread (nullptr: none).
    [[nodiscard]] static TRenderedPictureCache* Current();

private:
    struct TEntry
    {
        QByteArray Key;
        TBitmap32 Picture;
        qsizetype Bytes = 0;
    };
    void Forget(std::list<TEntry>::iterator entry);
    void Trim();

    qsizetype FMaxBytes;
    qsizetype FBytes = 0;
    int FKept = 0;
    int FHits = 0;
    int FLayoutHits = 0;
    // Most recently used first.
    std::list<TEntry> FEntries;
    std::unordered_map<QByteArray, std::list<TEntry>::iterator> FIndex;
    std::unordered_map<QByteArray, std::any> FLayouts;
};

// While it lives, pictures rendered on this thread go through the cache in use already, or
// without one through a cache of its own.
class TUseRenderedPictureCache : public TThreadScope<TRenderedPictureCache>
{
public:
    TUseRenderedPictureCache() = default;

    [[nodiscard]] TRenderedPictureCache& Cache() const { return Object(); }
};
