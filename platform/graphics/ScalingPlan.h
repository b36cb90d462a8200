#pragma once

// The resamplings that the drawing of one picture (a printed page) is about to do, done side
// by side before it. Each object of the page says which pictures it will draw at another size
// (Add); Run resamples them on several threads at once; while the plan is in use on a thread
// (TUseScalingPlan), TBitmap32::DrawTo there takes the scaled picture from the plan instead of
// resampling it alone. The result is the same as drawing without a plan.
//
//     TScalingPlan plan;
//     for (const auto& object : objects)
//         object.PlanScaling(plan, page, scale);
//     plan.Run();
//     const TUseScalingPlan use(plan);
//     for (const auto& object : objects)
//         object.DrawTo(page, scale);

#include "platform/graphics/Bitmap32.h"

#include <QRect>

#include <vector>

class TScalingPlan
{
public:
    TScalingPlan() = default;
    TScalingPlan(const TScalingPlan&) = delete;
    TScalingPlan& operator=(const TScalingPlan&) = delete;

    // srcRect of src will be drawn at width x height with src's filter. src must stay
    // unchanged and alive while the plan is used. A picture of the cache in use already
    // (TResampleCache) is left to it, and bitmaps that share their pixels
    // (TBitmap32::SharedCopy) are resampled once.
    void Add(const TBitmap32& src, const QRect& srcRect, int width, int height);
    // Resamples what was added and not yet done, on up to MaxThreads threads.
    void Run();

    // The scaled picture planned for exactly this drawing; nullptr when there is none (not
    // planned, not run, src changed since, or the resampling failed).
    [[nodiscard]] const TBitmap32* Find(
        const TBitmap32& src, const QRect& srcRect, int width, int height) const;

    [[nodiscard]] int Count() const { return int(FJobs.size()); }

    // The plan in use on this thread (nullptr: none).
    [[nodiscard]] static const TScalingPlan* Current();

    static constexpr unsigned MaxThreads = 8;

private:
    struct TJob
    {
        const TBitmap32* Source = nullptr;
        qint64 SourceKey = 0; // the pixels' cache key when planned
        QRect Part;
        int Width = 0;
        int Height = 0;
        TResamplerKind Kind = TResamplerKind::rkLanczos;
        bool Done = false;
        TBitmap32 Scaled; // empty when the resampling failed
    };
    [[nodiscard]] const TJob* FindJob(
        const TBitmap32& src, const QRect& part, int width, int height) const;

    std::vector<TJob> FJobs;
};

// While it lives, DrawTo on this thread takes the scaled pictures of plan.
class TUseScalingPlan
{
public:
    explicit TUseScalingPlan(const TScalingPlan& plan);
    ~TUseScalingPlan();
    TUseScalingPlan(const TUseScalingPlan&) = delete;
    TUseScalingPlan& operator=(const TUseScalingPlan&) = delete;

private:
    const TScalingPlan* FPrevious;
};
