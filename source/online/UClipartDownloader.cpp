/*
 * Turns requests for pictures into transfers on worker threads and hands the results back through
 * a cache. AddClipart fills in what the cache has and queues a clone when something is still
 * needed; DownloadNext moves one queued clone into a free slot and starts a thread on it. The
 * thread writes only to its own clone, so no lock is used. At its end ThreadEnded merges the
 * pictures into the cache, calls OnReady and starts the next request. OnReady has to be set before
 * the first AddClipart.
 */
#include "source/online/UClipartDownloader.h"

#include "platform/base/UAssert.h"
#include "platform/net/HttpClient.h"
#include "source/foundation/threads/UThread.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>

// One transfer: every part the copy needs and has no ready picture for, thumbnail first.
class TClipartDownloaderThread : public TThread
{
public:
    TClipartDownloaderThread(std::unique_ptr<TClipart> clipart, TTransferOptions options)
        : Clipart(std::move(clipart))
        , FOptions(std::move(options))
    { }
    ~TClipartDownloaderThread() override
    {
        // Joined here and not left to the base class: by then Clipart and FOptions, which Execute
        // still uses, would be destroyed.
        Terminate();
        WaitFor();
    }

    std::unique_ptr<TClipart> Clipart;

protected:
    void Execute() override
    {
        TTransferOptions options = FOptions;
        // The flag belongs to this thread object, so Terminate() also reaches a transfer that is
        // under way.
        options.Cancel = &TerminatedFlag();
        TClipart& c = *Clipart;
        if (c.ThumbNeeded && !c.ThumbReady && !Terminated()) {
            c.Thumb = TClipartDownloader::FetchPicture(
                c.URLThumb, options, TClipartDownloader::ThumbSide);
            // Set even when the fetch gave a null image, so a failed picture is not asked for
            // again while its entry stays in the cache.
            c.ThumbReady = true;
        }
        if (c.ImageNeeded && !c.ImageReady && !Terminated()) {
            c.Image = TClipartDownloader::FetchPicture(c.URLFull, options);
            c.ImageReady = true;
        }
    }

private:
    TTransferOptions FOptions;
};

namespace {

std::unique_ptr<TClipartDownloader>& Instance()
{
    static std::unique_ptr<TClipartDownloader> instance;
    return instance;
}

// Parts without an address can never arrive: they count as ready without a picture.
void MarkMissingAddressesReady(TClipart& c)
{
    if (c.ThumbNeeded && !c.ThumbReady && c.URLThumb.isEmpty())
        c.ThumbReady = true;
    if (c.ImageNeeded && !c.ImageReady && c.URLFull.isEmpty())
        c.ImageReady = true;
}

bool AllNeededReady(const TClipart& c)
{
    // A part that is not needed does not count, so a clip art that needs nothing is ready at once.
    return (!c.ThumbNeeded || c.ThumbReady) && (!c.ImageNeeded || c.ImageReady);
}

} // namespace

TClipartDownloader::TClipartDownloader()
{
    FOptions.ConnectTimeoutMs = 10000;
    FOptions.IdleTimeoutMs = 20000;
    FOptions.MaxBodySize = MaxPictureBytes;
}

TClipartDownloader::~TClipartDownloader()
{
    // Set before the joins below, so a thread end reported during them neither touches the slots
    // nor starts another download. All threads are told to stop before the first is joined, which
    // lets them wind down side by side.
    FClosing = true;
    OnReady = nullptr;
    for (auto& thread : FSlots)
        if (thread)
            thread->Terminate();
    for (auto& thread : FSlots)
        thread.reset();
    FEnded.clear();
}

int TClipartDownloader::RunningCount() const
{
    int n = 0;
    for (const auto& thread : FSlots)
        if (thread)
            ++n;
    return n;
}

// Uses no members, so several worker threads can run it at once. A very flat picture keeps at
// least one pixel: 2000 x 1 with maxSide 283 would scale to 283 x 0 and is raised to 283 x 1.
QImage TClipartDownloader::FetchPicture(
    const QString& url, const TTransferOptions& options, int maxSide)
{
    if (url.isEmpty())
        return QImage();
    try {
        ox::net::HttpClient client;
        client.Options() = options;
        // The caller's options can lower the cap but not raise it.
        client.Options().MaxBodySize = std::min(options.MaxBodySize, MaxPictureBytes);
        QByteArray bytes = client.Get(url);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "PNG");
        // The limit counts in megabytes: 64 Mi pixels of 4 bytes give 256. Qt keeps it for the
        // whole process, not for this reader.
        reader.setAllocationLimit(int((MaxPicturePixels * 4) >> 20));
        const QSize size = reader.size();
        // Checked before the pixels are decoded, and multiplied in 64 bits, since the product of
        // two int sides can overflow an int.
        if (!size.isValid() || qint64(size.width()) * size.height() > MaxPicturePixels)
            return QImage();
        // Decoded straight to the size it is shown at: a thumbnail of a huge picture never
        // takes the memory of the whole.
        if (maxSide > 0 && (size.width() > maxSide || size.height() > maxSide))
            reader.setScaledSize(
                size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        QImage image = reader.read();
        return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
    } catch (const std::exception& e) {
        qInfo().noquote() << "Clip art picture not fetched:" << url << QString::fromUtf8(e.what());
        return QImage();
    }
}

// Changes the passed clip art in place and keeps no reference to it. When the cache or a missing
// address settles every needed part, OnReady is not called, so the caller has to look at the flags
// afterwards.
void TClipartDownloader::AddClipart(TClipart& clipart)
{
    OX_ASSERT(OnReady, throw Exception(QStringLiteral("ready event not set")));
    MarkMissingAddressesReady(clipart);
    if (TClipart* cached = FCache.GetId(clipart.Id)) {
        if (!clipart.ThumbReady && cached->ThumbReady) {
            clipart.Thumb = cached->Thumb;
            clipart.ThumbReady = true;
        }
        if (!clipart.ImageReady && cached->ImageReady) {
            clipart.Image = cached->Image;
            clipart.ImageReady = true;
        }
    }
    if (AllNeededReady(clipart))
        return;
    if (TClipart* queued = FQueue.GetId(clipart.Id)) {
        // Needs are only added: a request queued for its thumbnail and asked for again with the
        // full picture fetches both in one transfer.
        queued->ThumbNeeded = queued->ThumbNeeded || clipart.ThumbNeeded;
        queued->ImageNeeded = queued->ImageNeeded || clipart.ImageNeeded;
        return;
    }
    FQueue.push_back(clipart.Clone());
    DownloadNext();
}

// Starts at most one transfer per call. It is called for each newly queued request and after each
// ended transfer, so a freed slot is taken up again while requests wait.
void TClipartDownloader::DownloadNext()
{
    ReapFinished();
    if (FClosing || FQueue.empty())
        return;
    for (int slot = 0; slot < MaxThreads; ++slot) {
        if (FSlots[std::size_t(slot)])
            continue;
        std::unique_ptr<TClipart> next = std::move(FQueue.front());
        FQueue.erase(FQueue.begin());
        auto thread = std::make_unique<TClipartDownloaderThread>(std::move(next), FOptions);
        thread->OnTerminate = [this, slot] { ThreadEnded(slot); };
        TClipartDownloaderThread* started = thread.get();
        // Stored before Start(), so ThreadEnded finds the thread in its slot however soon the run
        // ends.
        FSlots[std::size_t(slot)] = std::move(thread);
        started->Start();
        return;
    }
}

void TClipartDownloader::ThreadEnded(int slot)
{
    if (FClosing)
        return;
    // This frees the slot before OnReady runs, so a request made inside the handler can already
    // use it.
    std::unique_ptr<TClipartDownloaderThread> thread = std::move(FSlots[std::size_t(slot)]);
    if (!thread)
        return;
    TClipart& done = *thread->Clipart;
    TClipart* entry = FCache.GetId(done.Id);
    if (entry) {
        if (done.ThumbReady && !entry->ThumbReady) {
            entry->Thumb = done.Thumb;
            entry->ThumbReady = true;
        }
        if (done.ImageReady && !entry->ImageReady) {
            entry->Image = done.Image;
            entry->ImageReady = true;
        }
    } else {
        // Only the owner changes: done still refers to the same object, while thread->Clipart is
        // null from here on.
        FCache.push_back(std::move(thread->Clipart));
        entry = FCache.back().get();
    }
    // The entry is exempt from trimming because OnReady gets a reference to it below.
    TrimCache(entry);
    // The thread object goes once its run has ended (it is still ending now).
    FEnded.push_back(std::move(thread));
    if (OnReady)
        OnReady(*entry);
    DownloadNext();
}

void TClipartDownloader::ReapFinished()
{
    // Taken out first: joining a thread serves the GUI thread's queue, which may end another
    // transfer and add to the list meanwhile.
    std::vector<std::unique_ptr<TClipartDownloaderThread>> finished;
    for (auto& thread : FEnded)
        if (thread->Finished())
            finished.push_back(std::move(thread));
    // Moving left null pointers in the list; they go before clear() joins the finished threads.
    std::erase(FEnded, nullptr);
    finished.clear();
}

qint64 TClipartDownloader::CacheBytes() const
{
    qint64 bytes = 0;
    for (const auto& c : FCache)
        bytes += c->Thumb.sizeInBytes() + c->Image.sizeInBytes();
    return bytes;
}

void TClipartDownloader::TrimCache(const TClipart* keep)
{
    qint64 bytes = CacheBytes();
    // ThreadEnded appends, so the front is the oldest. With a budget of 192 MB and entries of 100,
    // 60 and 50 MB, the last one kept, the total of 210 drops to 110 after the first goes. If keep
    // alone exceeds the budget, it stays and the cache ends above it.
    for (auto it = FCache.begin(); bytes > FCacheBudget && it != FCache.end();) {
        if (it->get() == keep) {
            ++it;
            continue;
        }
        bytes -= (*it)->Thumb.sizeInBytes() + (*it)->Image.sizeInBytes();
        it = FCache.erase(it);
    }
}

void TClipartDownloader::ClearQueue()
{
    FQueue.clear();
}

void TClipartDownloader::ClearCache()
{
    FCache.clear();
}

TClipartDownloader& ClipartDownloaderInstance()
{
    std::unique_ptr<TClipartDownloader>& instance = Instance();
    // Tested on every call, so after FreeClipartDownloaderInstance the next use makes a new
    // downloader.
    if (!instance)
        instance = std::make_unique<TClipartDownloader>();
    return *instance;
}

void FreeClipartDownloaderInstance()
{
    Instance().reset();
}
