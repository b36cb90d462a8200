#pragma once

// Symbol pictures decoded side by side before a run draws them one by one. A run that knows
// which pictures its next items show (a sheet turned into pages) has them decoded on several
// threads at once (DecodeSymbolFilesAhead, UBitmap32Utils.h); while the store is in use on its
// thread (TUseSymbolFilesAhead), LoadSymbolFileBitmap32 and LoadSymbolFileBitmap32Ex there take
// a picture decoded ahead instead of reading its file. A picture is handed out as often as it
// was asked for and is gone after that: the store holds the pictures of the next stretch of a
// run, never all of them.

#include "source/foundation/graphics/USymbolFileCache.h"

#include <QString>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// A symbol file with the options it is loaded with.
struct TSymbolFileRequest
{
    QString FileName;
    bool Small = false;
    TColor32 TransparentColor {};
    bool Black = false;
    friend bool operator==(const TSymbolFileRequest&, const TSymbolFileRequest&) = default;
};

class TSymbolFilesAhead
{
public:
    using TLoader = std::function<TSymbolFileCache::TLoaded(const TSymbolFileRequest&)>;
    static constexpr unsigned MaxThreads = 8;

    TSymbolFilesAhead() = default;
    TSymbolFilesAhead(const TSymbolFilesAhead&) = delete;
    TSymbolFilesAhead& operator=(const TSymbolFilesAhead&) = delete;

    // Decodes each file of requests that is not held yet with load, on up to MaxThreads
    // threads (load runs on any of them). A request asked for twice is decoded once and handed
    // out twice. What load cannot read is not kept: the next load of that file reads it again,
    // and reports why it cannot.
    void Decode(const std::vector<TSymbolFileRequest>& requests, const TLoader& load);
    // The picture decoded ahead for the request, taken (nullopt: none is left for it).
    [[nodiscard]] std::optional<TSymbolFileCache::TLoaded> Take(const TSymbolFileRequest& request);

    // Pictures held, and files decoded since the store was made.
    [[nodiscard]] int Held() const { return int(FEntries.size()); }
    [[nodiscard]] int Decodes() const { return FDecodes; }

    // The store in use on this thread (nullptr: none).
    [[nodiscard]] static TSymbolFilesAhead* Current();

private:
    struct THash
    {
        std::size_t operator()(const TSymbolFileRequest& request) const noexcept;
    };
    struct TEntry
    {
        TSymbolFileCache::TLoaded Loaded;
        int Uses = 0;
    };

    std::unordered_map<TSymbolFileRequest, TEntry, THash> FEntries;
    int FDecodes = 0;
};

// While it lives, symbol files loaded on this thread take the pictures of its store.
class TUseSymbolFilesAhead
{
public:
    explicit TUseSymbolFilesAhead(TSymbolFilesAhead& store);
    ~TUseSymbolFilesAhead();
    TUseSymbolFilesAhead(const TUseSymbolFilesAhead&) = delete;
    TUseSymbolFilesAhead& operator=(const TUseSymbolFilesAhead&) = delete;

private:
    TSymbolFilesAhead* FPrevious;
};
