/*
 * Decodes a batch of pictures on several threads into a store that counts how often each may be
 * handed out. Decode sets aside duplicates and requests already held on the calling thread, lets
 * the workers fill separate slots, and adds to the store only after they have joined. Take then
 * gives the pictures out one by one. A thread-local pointer, set and restored by a scope object,
 * names the store in use.
 */
#include "source/foundation/graphics/USymbolFilesAhead.h"

#include "platform/graphics/Resampler.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

thread_local TSymbolFilesAhead* CurrentStore = nullptr;

} // namespace

std::size_t TSymbolFilesAhead::THash::operator()(const TSymbolFileRequest& request) const noexcept
{
    return std::size_t(qHashMulti(0, request.FileName, request.Small,
        std::uint32_t(request.TransparentColor), request.Black));
}

void TSymbolFilesAhead::Decode(const std::vector<TSymbolFileRequest>& requests, const TLoader& load)
{
    // The files not held yet, each once; one held or asked for again is handed out once more.
    std::vector<const TSymbolFileRequest*> wanted;
    // Counts requests per picture: A, B, A gives wanted A and B, with 2 for A. The pointers in
    // wanted refer into requests, which must not change until the end.
    std::unordered_map<TSymbolFileRequest, int, THash> asked;
    for (const TSymbolFileRequest& request : requests) {
        if (auto held = FEntries.find(request); held != FEntries.end()) {
            ++held->second.Uses;
            continue;
        }
        if (++asked[request] == 1)
            wanted.push_back(&request);
    }
    if (wanted.empty())
        return;
    std::vector<TSymbolFileCache::TLoaded> loaded(wanted.size());
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        // The threads share the cores already: a picture scaled while it loads is scaled on
        // its thread alone.
        const TResampleOnOneThread oneThread;
        // The atomic counter gives each index to one thread, so slots are written without a lock.
        for (std::size_t i = next++; i < wanted.size(); i = next++) {
            // An exception leaving a thread's function would end the program.
            try {
                loaded[i] = load(*wanted[i]);
            } catch (...) {
                // Not kept: its own load reads it again and says why it cannot.
                loaded[i] = {};
            }
        }
    };
    // hardware_concurrency may return 0, hence the 1. The calling thread counts too: 3 files on 16
    // cores start two others.
    const std::size_t threads = std::min<std::size_t>(
        { std::max(1u, std::thread::hardware_concurrency()), MaxThreads, wanted.size() });
    {
        // The jthreads join at the end of this block, so every slot is final before it is read
        // below.
        std::vector<std::jthread> others;
        for (std::size_t t = 1; t < threads; ++t)
            others.emplace_back(work);
        work();
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        FDecodes += 1;
        if (!loaded[i].Picture)
            continue;
        FEntries.emplace(*wanted[i], TEntry { std::move(loaded[i]), asked[*wanted[i]] });
    }
}

std::optional<TSymbolFileCache::TLoaded> TSymbolFilesAhead::Take(const TSymbolFileRequest& request)
{
    const auto held = FEntries.find(request);
    if (held == FEntries.end())
        return std::nullopt;
    TEntry& entry = held->second;
    // With Uses at 2, the first call copies and the second reaches 0, moves the picture out and
    // erases the entry.
    if (--entry.Uses > 0)
        return TSymbolFileCache::Copy(entry.Loaded);
    TSymbolFileCache::TLoaded last = std::move(entry.Loaded);
    FEntries.erase(held);
    return last;
}

TSymbolFilesAhead* TSymbolFilesAhead::Current()
{
    return CurrentStore;
}

TUseSymbolFilesAhead::TUseSymbolFilesAhead(TSymbolFilesAhead& store)
    : FPrevious(CurrentStore)
{
    CurrentStore = &store;
}

TUseSymbolFilesAhead::~TUseSymbolFilesAhead()
{
    // Putting the former store back lets uses nest; they must end in reverse order on the thread
    // that began them.
    CurrentStore = FPrevious;
}
