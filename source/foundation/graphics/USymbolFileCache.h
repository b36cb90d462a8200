#pragma once

// Symbol pictures decoded once for a run that draws the same pictures again and again: while a
// cache is in use on a thread (TUseSymbolFileCache), LoadSymbolFileBitmap32 and
// LoadSymbolFileBitmap32Ex there hand out copies of the pictures decoded before from the same
// file (same size, time of change, inode and status-change time: a file replaced by one of the
// same size with its time of change set back, as cp -p, rsync -t or unzip leave it, is another
// file) with the same options, and a file that could not be read is not tried again. A print uses
// one for all its pages, so that an item printed on many pages (the semios of bingo cards) is
// decoded once. The cache holds at most MaxBytes of pictures; the least recently used go first.

#include "platform/base/ThreadScope.h"
#include "platform/graphics/Bitmap32.h"

#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <unordered_map>

class TSymbolFileCache
{
public:
    static constexpr qsizetype DefaultMaxBytes = qsizetype(96) * 1024 * 1024;

    // What loading a symbol file gave: the fitted picture (null when the file could not be
    // read), whether it had transparent pixels, and its size before fitting.
    struct TLoaded
    {
        std::unique_ptr<TBitmap32> Picture;
        bool Transparent = false;
        int Width = 0;
        int Height = 0;
    };
    using TLoader = std::function<TLoaded()>;

    explicit TSymbolFileCache(qsizetype maxBytes = DefaultMaxBytes);
    TSymbolFileCache(const TSymbolFileCache&) = delete;
    TSymbolFileCache& operator=(const TSymbolFileCache&) = delete;

    // A copy of a load's result with a picture of its own.
    [[nodiscard]] static TLoaded Copy(const TLoaded& loaded);

    // A copy of what load gave for this file and these options, loaded now or before.
    [[nodiscard]] TLoaded Load(const QString& fileName, bool small, TColor32 transparentColor,
        bool black, const TLoader& load);

    // Pictures decoded through the cache, and loads answered from it.
    [[nodiscard]] int Decodes() const { return FDecodes; }
    [[nodiscard]] int Hits() const { return FHits; }
    [[nodiscard]] qsizetype Bytes() const { return FBytes; }

    // The cache in use on this thread (nullptr: none).
    [[nodiscard]] static TSymbolFileCache* Current();

private:
    struct TKey
    {
        QString FileName;
        // From the file's status; all -1 for a file that does not exist.
        qint64 FileSize = -1;
        qint64 Changed = -1; // nanoseconds
        quint64 Device = 0;
        quint64 Inode = 0;
        qint64 StatusChanged = -1; // nanoseconds
        bool Small = false;
        TColor32 TransparentColor {};
        bool Black = false;
        friend bool operator==(const TKey&, const TKey&) = default;
    };
    struct TKeyHash
    {
        std::size_t operator()(const TKey& key) const noexcept;
    };
    struct TEntry
    {
        TKey Key;
        TLoaded Loaded;
        qsizetype Bytes = 0;
    };
    void Trim();

    qsizetype FMaxBytes;
    qsizetype FBytes = 0;
    int FDecodes = 0;
    int FHits = 0;
    // Most recently used first.
    std::list<TEntry> FEntries;
    std::unordered_map<TKey, std::list<TEntry>::iterator, TKeyHash> FIndex;
};

// While it lives, symbol files loaded on this thread go through the cache: the one given, or
// without one the cache in use already, else a cache of its own.
class TUseSymbolFileCache : public TThreadScope<TSymbolFileCache>
{
public:
    using TThreadScope::TThreadScope;

    [[nodiscard]] TSymbolFileCache& Cache() const { return Object(); }
};
