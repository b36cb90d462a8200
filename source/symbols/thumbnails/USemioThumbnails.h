#pragma once

// The thumbnails of the semio browser: how one is made from a semio's picture file, the
// process-wide cache of made thumbnails (oldest first, trimmed when it grows too long), and
// the loader that makes them on worker threads and hands them to the GUI thread.
//
// The loader never touches its caller's objects from a worker: a job carries everything it
// needs (file name, size, colours) and its result travels back through the synchronised-call
// queue. A generation number makes results of cancelled requests (an earlier page, an earlier
// search, an earlier colour) disappear on arrival.

#include "platform/graphics/Color32.h"
#include "source/symbols/USemioItemColorize.h"
#include "source/symbols/UUnOchaSymbols.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

class QThreadPool;

// What a worker needs to make one thumbnail.
struct TSemioThumbnailJob
{
    QString FileName;
    int Size = 96;
    // false: the picture fitted on white as it is; true: on Background.
    bool Colored = false;
    TColor32 Background = clWhite32;
    // Semios of the UN OCHA set are drawn black.
    bool Black = false;
    // Where a picture without transparency is flood-filled with Background, and how loosely.
    std::vector<QPoint> FillLocations;
    std::int32_t FillTolerance = 0;
};

// The colour of a thumbnail background choice (the values 3 and 4 are black and white).
[[nodiscard]] TColor32 SemioThumbnailBackground(TSemioItemColorize colorize);

// The job for one catalogue semio: the fill points come from the semio's background record.
// GUI thread (reads the process's background records).
[[nodiscard]] TSemioThumbnailJob MakeSemioThumbnailJob(
    std::int32_t nr, const QString& fileName, int size, TSemioItemColorize background, bool black);

// A Size x Size picture (QImage::Format_ARGB32); a null image when the file is missing or
// cannot be read. Safe on any thread.
[[nodiscard]] QImage MakeSemioThumbnail(const TSemioThumbnailJob& job);

// What a list shows while a thumbnail is being made: a faint frame of size x size.
[[nodiscard]] QImage SemioThumbnailPlaceholder(int size);

// ---- the cache ------------------------------------------------------------------------------

// Something that holds a made thumbnail. Taken out of the cache, it empties its thumbnail
// (it is made again when next shown).
class ISemioThumbnailHolder
{
public:
    virtual ~ISemioThumbnailHolder() = default;
    virtual void ThumbnailTakenOut() = 0;
};

// The holders whose thumbnail is made, oldest first. GUI thread only.
class TSemioThumbnailCache
{
public:
    // More than this many made thumbnails ask for a trimming, which keeps TrimKeep.
    static constexpr int TrimAbove = 1500;
    static constexpr int TrimKeep = 500;

    TSemioThumbnailCache() = default;
    TSemioThumbnailCache(const TSemioThumbnailCache&) = delete;
    TSemioThumbnailCache& operator=(const TSemioThumbnailCache&) = delete;

    // To the end (as the newest); a holder already held moves to the end.
    void Add(ISemioThumbnailHolder* holder);
    // Out without telling the holder (it is going away or dropped its thumbnail itself).
    void Remove(ISemioThumbnailHolder* holder);
    [[nodiscard]] bool Contains(ISemioThumbnailHolder* holder) const
    {
        return FIndex.contains(holder);
    }
    [[nodiscard]] int Count() const { return int(FItems.size()); }
    [[nodiscard]] bool NeedsTrim() const { return Count() > TrimAbove; }
    // The oldest taken out, each told, until keep are left.
    void Trim(int keep = TrimKeep);
    // All taken out, each told.
    void Clear() { Trim(0); }

private:
    std::list<ISemioThumbnailHolder*> FItems;
    std::unordered_map<ISemioThumbnailHolder*, std::list<ISemioThumbnailHolder*>::iterator> FIndex;
};

// The cache of the process (every browser window's items).
[[nodiscard]] TSemioThumbnailCache& SemioThumbnailCache();

// ---- the loader -----------------------------------------------------------------------------

class TSemioThumbnailLoader
{
public:
    // Called in the GUI thread with the key of a request and its thumbnail (null when the
    // picture could not be read); never for a request cancelled before its result arrived.
    using TDelivery = std::function<void(std::int64_t key, const QImage& thumbnail)>;

    // threads <= 0: as many as the machine has cores, less one for the GUI, at least one.
    explicit TSemioThumbnailLoader(TDelivery delivery, int threads = 0);
    // Cancels everything and waits for the jobs already running.
    ~TSemioThumbnailLoader();
    TSemioThumbnailLoader(const TSemioThumbnailLoader&) = delete;
    TSemioThumbnailLoader& operator=(const TSemioThumbnailLoader&) = delete;

    // Queues a job; its result arrives with key. GUI thread.
    void Request(std::int64_t key, TSemioThumbnailJob job);
    // Queues any picture-making job; make runs on a worker and must touch nothing of the GUI
    // thread's (it carries copies of what it needs).
    void Request(std::int64_t key, std::function<QImage()> make);
    // Jobs not started are dropped, results of running ones ignored. GUI thread.
    void CancelAll();
    // Requests whose result has neither arrived nor been cancelled.
    [[nodiscard]] int Pending() const { return FState->Pending; }
    // GUI thread: runs queued calls until nothing is pending; false after timeoutMs.
    bool WaitForIdle(int timeoutMs);

private:
    struct TState
    {
        std::atomic<std::uint64_t> Generation { 0 };
        bool Alive = true; // GUI thread only
        int Pending = 0; // GUI thread only
        TDelivery Delivery;
    };
    std::shared_ptr<TState> FState;
    std::unique_ptr<QThreadPool> FPool;
};
