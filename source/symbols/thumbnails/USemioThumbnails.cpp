/*
 * Makes square thumbnails from semio picture files, tracks which holders keep one, and runs the
 * making on a thread pool. A job is filled on the GUI thread and handed by value to a worker; the
 * finished image returns through TSyncQueue to the delivery callback. Cancelling raises a
 * generation number in the shared state, and a request compares the number it captured before
 * making, after making and on arrival.
 */
#include "source/symbols/thumbnails/USemioThumbnails.h"

#include "source/symbols/thumbnails/USemioThumbnailFill.h"
#include "source/symbols/USymbolSets.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "platform/base/UException.h"
#include "source/foundation/UIntegerArray.h"
#include "source/foundation/threads/USyncQueue.h"

#include <QDeadlineTimer>
#include <QPainter>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

namespace { } // namespace

TColor32 SemioThumbnailBackground(TSemioItemColorize colorize)
{
    // The item colour table already holds black at 3 and white at 4.
    return SemioItemColorizeToColor32(colorize);
}

TSemioThumbnailJob MakeSemioThumbnailJob(
    std::int32_t nr, const QString& fileName, int size, TSemioItemColorize background, bool black)
{
    TSemioThumbnailJob job;
    job.FileName = fileName;
    job.Size = size;
    job.Black = black;
    // With pcNone the job stays uncoloured, so MakeSemioThumbnail takes its square-fitting path
    // and reads neither background nor fill points.
    if (background != pcNone) {
        job.Colored = true;
        job.Background = SemioThumbnailBackground(background);
        GetSemioThumbnailFill(nr, job.FillLocations, job.FillTolerance);
    }
    return job;
}

QImage MakeSemioThumbnail(const TSemioThumbnailJob& job)
{
    if (job.Size <= 0 || job.FileName.isEmpty())
        return {};
    try {
        if (!job.Colored) {
            std::unique_ptr<TBitmap32> square
                = LoadImageFileToSquareBitmap32(job.FileName, job.Size, job.Black);
            return square ? square->TakeImage() : QImage();
        }
        bool transparent = false;
        std::unique_ptr<TBitmap32> picture = LoadSymbolFileBitmap32(
            job.FileName, false, job.Background, job.Black, false, transparent);
        if (!picture || picture->Empty())
            return {};
        if (!transparent)
            FloodFillBitmap32Points(*picture, job.FillLocations, job.Background, job.FillTolerance);
        std::unique_ptr<TBitmap32> thumb = CreateBitmap32();
        thumb->SetSize(job.Size, job.Size);
        thumb->Clear(job.Background);
        picture->SetDrawMode(TDrawMode::dmOpaque);
        picture->DrawTo(*thumb, thumb->BoundsRect());
        return thumb->TakeImage();
    } catch (const Exception&) {
        // A picture that cannot be read or is too large gets no thumbnail.
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// ---- the cache ------------------------------------------------------------------------------

void TSemioThumbnailCache::Add(ISemioThumbnailHolder* holder)
{
    // Removing first keeps a holder in the list once, so that its index entry always points at its
    // only node.
    Remove(holder);
    FItems.push_back(holder);
    FIndex.emplace(holder, std::prev(FItems.end()));
}

void TSemioThumbnailCache::Remove(ISemioThumbnailHolder* holder)
{
    const auto found = FIndex.find(holder);
    if (found == FIndex.end())
        return;
    // The node goes first, because its iterator lives in the index entry erased next.
    FItems.erase(found->second);
    FIndex.erase(found);
}

void TSemioThumbnailCache::Trim(int keep)
{
    keep = std::max(keep, 0);
    while (Count() > keep) {
        // The holder has left both containers before it is told, so a Remove from inside
        // ThumbnailTakenOut finds nothing. With 1501 held and keep 500, the loop runs 1001 times.
        ISemioThumbnailHolder* oldest = FItems.front();
        FItems.pop_front();
        FIndex.erase(oldest);
        oldest->ThumbnailTakenOut();
    }
}

TSemioThumbnailCache& SemioThumbnailCache()
{
    static TSemioThumbnailCache cache;
    return cache;
}

// ---- the loader -----------------------------------------------------------------------------

QImage SemioThumbnailPlaceholder(int size)
{
    QImage placeholder(size, size, QImage::Format_ARGB32);
    placeholder.fill(Qt::transparent);
    QPainter painter(&placeholder);
    painter.setPen(QColor(0, 0, 0, 40));
    // A one-pixel pen paints one pixel beyond the rectangle's width, so size 96 needs 95 to stay
    // inside the image.
    painter.drawRect(QRect(0, 0, size - 1, size - 1));
    return placeholder;
}

TSemioThumbnailLoader::TSemioThumbnailLoader(TDelivery delivery, int threads)
    : FState(std::make_shared<TState>())
    , FPool(std::make_unique<QThreadPool>())
{
    FState->Delivery = std::move(delivery);
    if (threads <= 0)
        threads = std::max(1, QThread::idealThreadCount() - 1);
    FPool->setMaxThreadCount(threads);
}

TSemioThumbnailLoader::~TSemioThumbnailLoader()
{
    // Queued calls may outlive the loader; they share FState and find Alive false there.
    FState->Alive = false;
    CancelAll();
    FPool->waitForDone();
}

void TSemioThumbnailLoader::Request(std::int64_t key, TSemioThumbnailJob job)
{
    Request(key, [job = std::move(job)] { return MakeSemioThumbnail(job); });
}

void TSemioThumbnailLoader::Request(std::int64_t key, std::function<QImage()> make)
{
    ++FState->Pending;
    // Captured at request time, so that a later CancelAll makes this request stale.
    const std::uint64_t generation = FState->Generation.load();
    std::shared_ptr<TState> state = FState;
    FPool->start([state, generation, key, make = std::move(make)] {
        if (state->Generation.load() != generation)
            return;
        QImage thumbnail = make();
        if (state->Generation.load() != generation)
            return;
        TSyncQueue::Instance().Queue([state, generation, key, thumbnail = std::move(thumbnail)] {
            // Late results of cancelled requests, or of a loader that is gone, are dropped.
            if (!state->Alive || state->Generation.load() != generation)
                return;
            // Lowered only after the stale check, since CancelAll has already set the count to 0
            // for cancelled requests, and before the delivery, so that the callback sees its own
            // request as finished.
            --state->Pending;
            state->Delivery(key, thumbnail);
        });
    });
}

void TSemioThumbnailLoader::CancelAll()
{
    ++FState->Generation;
    FState->Pending = 0;
    FPool->clear();
}

bool TSemioThumbnailLoader::WaitForIdle(int timeoutMs)
{
    // The copy keeps the state alive should a queued call destroy the loader during the wait.
    const std::shared_ptr<TState> state = FState;
    return TSyncQueue::Instance().ProcessUntil([state] { return state->Pending == 0; }, timeoutMs);
}
