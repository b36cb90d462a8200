/*
 * Resamples a batch of pictures ahead of their drawing, several at once on a few threads. Add
 * collects the distinct jobs, Run fills in their results, and Find hands out a finished one or
 * nullptr. Finished jobs are not run again, so Run handles just those added since the last one.
 * TUseScalingPlan makes a plan the current one for its own thread, where Current returns it.
 */
#include "platform/graphics/ScalingPlan.h"

#include "platform/graphics/ResampleCache.h"
#include "platform/graphics/Resampler.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace {

thread_local const TScalingPlan* CurrentPlan = nullptr;

} // namespace

void TScalingPlan::Add(const TBitmap32& src, const QRect& srcRect, int width, int height)
{
    const QRect part = srcRect.intersected(src.BoundsRect());
    if (src.Empty() || part.isEmpty() || width <= 0 || height <= 0
        || (part.width() == width && part.height() == height))
        return;
    if (FindJob(src, part, width, height))
        return;
    if (const TResampleCache* cache = TResampleCache::Current(); cache
        && TResampleCache::Keeps(part) && cache->Holds(src, part, width, height, src.Resampler()))
        return;
    // The job points at src and records its key now, so src must stay alive and unwritten until
    // Run has read it.
    FJobs.push_back(TJob {
        &src, src.Image().cacheKey(), part, width, height, src.Resampler(), false, TBitmap32() });
}

void TScalingPlan::Run()
{
    std::vector<TJob*> open;
    for (TJob& job : FJobs)
        if (!job.Done)
            open.push_back(&job);
    if (open.empty())
        return;
    // Each job writes only its own result; a failed resampling leaves it empty, and the drawing
    // then resamples that picture itself (and meets the failure where it can report it).
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        // The setting is per thread, so every worker makes its own; otherwise each large job would
        // start further threads.
        const TResampleOnOneThread alone;
        for (std::size_t i = next++; i < open.size(); i = next++) {
            TJob& job = *open[i];
            try {
                job.Scaled = Resample(*job.Source, job.Part, job.Width, job.Height, job.Kind);
            } catch (const std::exception&) {
                job.Scaled = TBitmap32();
            }
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread counts as one: three open jobs on eight cores start at most two others.
    const auto threads = std::min<std::size_t>({ open.size(), cores, MaxThreads });
    {
        // Leaving this block joins the threads, so all results are written before Done is set.
        std::vector<std::jthread> others;
        for (std::size_t t = 1; t < threads; ++t)
            others.emplace_back(work);
        work();
    }
    for (TJob* job : open)
        job->Done = true;
}

const TBitmap32* TScalingPlan::Find(
    const TBitmap32& src, const QRect& srcRect, int width, int height) const
{
    const TJob* job = FindJob(src, srcRect.intersected(src.BoundsRect()), width, height);
    // A failed job is done but empty, and counts as not found.
    if (!job || !job->Done || job->Scaled.Empty())
        return nullptr;
    return &job->Scaled;
}

const TScalingPlan::TJob* TScalingPlan::FindJob(
    const TBitmap32& src, const QRect& part, int width, int height) const
{
    // The same pixels (a bitmap written since has another cache key; bitmaps that share their
    // pixels have one) and filter, the same part and size.
    const auto found = std::find_if(FJobs.begin(), FJobs.end(), [&](const TJob& job) {
        return job.SourceKey == src.Image().cacheKey() && job.Part == part && job.Width == width
            && job.Height == height && job.Kind == src.Resampler();
    });
    return found == FJobs.end() ? nullptr : &*found;
}

const TScalingPlan* TScalingPlan::Current()
{
    return CurrentPlan;
}

TUseScalingPlan::TUseScalingPlan(const TScalingPlan& plan)
    : FPrevious(CurrentPlan)
{
    CurrentPlan = &plan;
}

TUseScalingPlan::~TUseScalingPlan()
{
    // Restoring the previous plan lets uses nest, provided they end in reverse order.
    CurrentPlan = FPrevious;
}
