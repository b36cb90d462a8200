#pragma once

// The process-wide download queue of clip-art pictures: at most MaxThreads transfers at once,
// each on a copy of its clip art, and a cache of what arrived, kept by id until ClearCache, so
// that returning to a page fetches nothing again.
//
// Used in the GUI thread only: the queue, the cache and the slots change there, and OnReady is
// called there when a transfer has ended. A picture that cannot be fetched or read counts as
// ready without a picture; so does a part whose address is missing. Pictures are capped at
// MaxPictureBytes and decoded with an allocation limit.

#include "source/online/UClipart.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TClipartDownloaderThread;

class TClipartDownloader
{
public:
    static constexpr int MaxThreads = 10;
    static constexpr qint64 MaxPictureBytes = qint64(50) << 20;
    // The most pixels a picture may have (a 4 bytes per pixel image of at most 256 MB).
    static constexpr qint64 MaxPicturePixels = qint64(64) << 20;
    // Thumbnails are decoded at most this large (the browser shows them at most this large).
    static constexpr int ThumbSide = 283;
    // What the pictures of the cache may take together; the oldest entries go beyond it.
    static constexpr qint64 DefaultCacheBudget = qint64(192) << 20;

    TClipartDownloader();
    ~TClipartDownloader();
    TClipartDownloader(const TClipartDownloader&) = delete;
    TClipartDownloader& operator=(const TClipartDownloader&) = delete;

    // Asks for the parts the clip art needs (ThumbNeeded, ImageNeeded): copied from the cache
    // when there, else added to a queued request of the same id, else queued.
    void AddClipart(TClipart& clipart);
    // Starts the next queued download when a slot is free.
    void DownloadNext();
    // Drops the queued requests (running transfers finish and land in the cache).
    void ClearQueue();
    void ClearCache();

    [[nodiscard]] const TCliparts& Cache() const { return FCache; }
    // The bytes the cached pictures take, and the most they may take.
    [[nodiscard]] qint64 CacheBytes() const;
    void SetCacheBudget(qint64 bytes) { FCacheBudget = bytes; }
    [[nodiscard]] int QueueCount() const { return int(FQueue.size()); }
    [[nodiscard]] int RunningCount() const;
    // Called in the GUI thread with the cache entry of a clip art whose transfer ended.
    std::function<void(const TClipart& ready)> OnReady;
    [[nodiscard]] TTransferOptions& Options() { return FOptions; }

    // Fetches and decodes one picture (the work of a transfer); a null image when it cannot
    // be fetched or read. maxSide > 0: a larger picture is decoded down to fit that square.
    [[nodiscard]] static QImage FetchPicture(
        const QString& url, const TTransferOptions& options, int maxSide = 0);

private:
    void ThreadEnded(int slot);
    void ReapFinished();
    // Drops the oldest entries but keep until the cache fits its budget.
    void TrimCache(const TClipart* keep);

    std::array<std::unique_ptr<TClipartDownloaderThread>, MaxThreads> FSlots;
    std::vector<std::unique_ptr<TClipartDownloaderThread>> FEnded;
    TCliparts FQueue;
    TCliparts FCache;
    TTransferOptions FOptions;
    qint64 FCacheBudget = DefaultCacheBudget;
    bool FClosing = false;
};

// The downloader of the running program (made on first use) and its end.
[[nodiscard]] TClipartDownloader& ClipartDownloaderInstance();
void FreeClipartDownloaderInstance();
