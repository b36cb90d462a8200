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
    [[nodiscard]] int QueueCount() const { return int(FQueue.size()); }
    [[nodiscard]] int RunningCount() const;
    // Called in the GUI thread with the cache entry of a clip art whose transfer ended.
    std::function<void(const TClipart& ready)> OnReady;
    [[nodiscard]] TTransferOptions& Options() { return FOptions; }

    // Fetches and decodes one picture (the work of a transfer); a null image when it cannot
    // be fetched or read.
    [[nodiscard]] static QImage FetchPicture(const QString& url, const TTransferOptions& options);

private:
    void ThreadEnded(int slot);
    void ReapFinished();

    std::array<std::unique_ptr<TClipartDownloaderThread>, MaxThreads> FSlots;
    std::vector<std::unique_ptr<TClipartDownloaderThread>> FEnded;
    TCliparts FQueue;
    TCliparts FCache;
    TTransferOptions FOptions;
    bool FClosing = false;
};

// The downloader of the running program (made on first use) and its end.
[[nodiscard]] TClipartDownloader& ClipartDownloaderInstance();
void FreeClipartDownloaderInstance();
