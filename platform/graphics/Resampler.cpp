#include "platform/graphics/Resampler.h"

#include "platform/base/UException.h"

#include <algorithm>
#include <memory>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>
#include <vector>

namespace {

constexpr double LanczosRadius = 3.0;
constexpr double BSplineRadius = 2.0;

double Sinc(double x) noexcept
{
    if (x == 0.0)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double KernelValue(TResamplerKind kind, double x) noexcept
{
    switch (kind) {
    case TResamplerKind::rkLanczos:
        return LanczosKernel(x);
    case TResamplerKind::rkBSpline:
        return BSplineKernel(x);
    case TResamplerKind::rkNearest:
        break;
    }
    return 0.0;
}

// For one output coordinate: the first source index and the normalised weights.
struct TContribution
{
    int First = 0;
    int Count = 0;
    int Offset = 0; // into the shared weight array
};

struct TWeights
{
    std::vector<TContribution> Items;
    std::vector<float> Values;
};

} // namespace

void LanczosKernelRow(double start, double step, int count, std::vector<double>& out)
{
    // The sines of consecutive arguments are found by turning the ones before by the step's
    // angle, taken afresh every so many weights so that rounding cannot add up: a few sines and
    // cosines a row instead of two sines a weight.
    constexpr int Fresh = 32;
    const double d1 = std::numbers::pi * step;
    const double ds1 = std::sin(d1);
    const double dc1 = std::cos(d1);
    const double ds3 = std::sin(d1 / LanczosRadius);
    const double dc3 = std::cos(d1 / LanczosRadius);
    double s1 = 0;
    double c1 = 0;
    double s3 = 0;
    double c3 = 0;
    for (int k = 0; k < count; ++k) {
        const double x = start + k * step;
        if (k % Fresh == 0) {
            const double a1 = std::numbers::pi * x;
            s1 = std::sin(a1);
            c1 = std::cos(a1);
            s3 = std::sin(a1 / LanczosRadius);
            c3 = std::cos(a1 / LanczosRadius);
        }
        if (std::abs(x) >= LanczosRadius)
            out.push_back(0.0);
        else if (x == 0.0)
            out.push_back(1.0);
        else {
            const double px = std::numbers::pi * x;
            out.push_back((s1 / px) * (s3 / (px / LanczosRadius)));
        }
        const double n1 = s1 * dc1 + c1 * ds1;
        c1 = c1 * dc1 - s1 * ds1;
        s1 = n1;
        const double n3 = s3 * dc3 + c3 * ds3;
        c3 = c3 * dc3 - s3 * ds3;
        s3 = n3;
    }
}

namespace {

// Weights for mapping srcLen source samples (starting at srcStart) onto dstLen samples.
TWeights BuildWeights(int srcStart, int srcLen, int dstLen, TResamplerKind kind)
{
    TWeights w;
    w.Items.resize(std::size_t(dstLen));
    const double scale = double(srcLen) / dstLen;
    // When shrinking, the kernel is stretched so it covers every source sample it stands for.
    const double filterScale = std::max(scale, 1.0);
    const double support = KernelRadius(kind) * filterScale;
    std::vector<double> tmp;
    for (int i = 0; i < dstLen; ++i) {
        const double center = (i + 0.5) * scale - 0.5; // in source coordinates, 0-based
        int lo = int(std::floor(center - support)) + 1;
        int hi = int(std::ceil(center + support)) - 1;
        lo = std::max(lo, 0);
        hi = std::min(hi, srcLen - 1);
        tmp.clear();
        if (kind == TResamplerKind::rkLanczos && lo <= hi)
            LanczosKernelRow((lo - center) / filterScale, 1.0 / filterScale, hi - lo + 1, tmp);
        else
            for (int j = lo; j <= hi; ++j)
                tmp.push_back(KernelValue(kind, (j - center) / filterScale));
        double sum = 0.0;
        for (const double v : tmp)
            sum += v;
        if (tmp.empty() || std::abs(sum) < 1e-12) {
            // Degenerate: take the nearest sample.
            lo = std::clamp(int(std::lround(center)), 0, srcLen - 1);
            tmp.assign(1, 1.0);
            sum = 1.0;
        }
        TContribution& c = w.Items[std::size_t(i)];
        c.First = srcStart + lo;
        c.Count = int(tmp.size());
        c.Offset = int(w.Values.size());
        for (double v : tmp)
            w.Values.push_back(float(v / sum));
    }
    return w;
}

// The weights of the last few resamplings on this thread: a page of many pictures of one size
// resamples each to the same size, with the same weights.
std::shared_ptr<const TWeights> CachedWeights(
    int srcStart, int srcLen, int dstLen, TResamplerKind kind)
{
    struct TEntry
    {
        int SrcStart = 0;
        int SrcLen = 0;
        int DstLen = 0;
        TResamplerKind Kind = TResamplerKind::rkNearest;
        std::shared_ptr<const TWeights> Weights;
    };
    constexpr std::size_t Kept = 4;
    thread_local std::vector<TEntry> cache;
    for (std::size_t i = 0; i < cache.size(); ++i) {
        const TEntry& e = cache[i];
        if (e.SrcStart == srcStart && e.SrcLen == srcLen && e.DstLen == dstLen && e.Kind == kind) {
            // The most recent first.
            std::rotate(cache.begin(), cache.begin() + std::ptrdiff_t(i),
                cache.begin() + std::ptrdiff_t(i) + 1);
            return cache.front().Weights;
        }
    }
    if (cache.size() == Kept)
        cache.pop_back();
    cache.insert(cache.begin(),
        TEntry { srcStart, srcLen, dstLen, kind,
            std::make_shared<const TWeights>(BuildWeights(srcStart, srcLen, dstLen, kind)) });
    return cache.front().Weights;
}

inline std::uint32_t Clamp8(float v) noexcept
{
    if (v <= 0.0f)
        return 0;
    if (v >= 255.0f)
        return 255;
    return std::uint32_t(v + 0.5f);
}

// Below this many filter taps a resampling runs on the calling thread alone: starting threads
// would cost more than they save (a picture of 283 pixels enlarged for a 300 dpi page takes
// some ten million).
constexpr std::size_t MinTapsInParts = std::size_t(1) << 21;
constexpr unsigned MaxParts = 4;

// Runs body(first, last) over the disjoint ranges of [0, count) in up to MaxParts parts side
// by side when taps is large enough; each part writes only its own rows, so the result is
// the same as that of one run.
thread_local bool OnOneThread = false;

template <typename Body> void InParts(int count, std::size_t taps, const Body& body)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int parts = taps < MinTapsInParts || OnOneThread
        ? 1
        : int(std::min({ cores, MaxParts, unsigned(count) }));
    if (parts <= 1) {
        body(0, count);
        return;
    }
    const int step = (count + parts - 1) / parts;
    std::vector<std::jthread> others;
    for (int first = step; first < count; first += step)
        others.emplace_back(
            [&body, first, last = std::min(count, first + step)] { body(first, last); });
    body(0, std::min(count, step));
}

TBitmap32 ResampleNearest(const TBitmap32& src, const QRect& r, int width, int height)
{
    TBitmap32 out = TBitmap32::Uninitialized(width, height);
    std::vector<int> xs(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        xs[std::size_t(x)] = r.left() + std::min(int((x + 0.5) * r.width() / width), r.width() - 1);
    for (int y = 0; y < height; ++y) {
        const int sy = r.top() + std::min(int((y + 0.5) * r.height() / height), r.height() - 1);
        const std::uint32_t* in = src.ScanLine(sy);
        std::uint32_t* line = out.ScanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = in[xs[std::size_t(x)]];
    }
    return out;
}

} // namespace

TResampleOnOneThread::TResampleOnOneThread()
    : FPrevious(OnOneThread)
{
    OnOneThread = true;
}

TResampleOnOneThread::~TResampleOnOneThread()
{
    OnOneThread = FPrevious;
}

double LanczosKernel(double x) noexcept
{
    x = std::abs(x);
    if (x >= LanczosRadius)
        return 0.0;
    return Sinc(x) * Sinc(x / LanczosRadius);
}

double BSplineKernel(double x) noexcept
{
    x = std::abs(x);
    if (x < 1.0)
        return 2.0 / 3.0 - x * x + x * x * x / 2.0;
    if (x < 2.0) {
        const double t = 2.0 - x;
        return t * t * t / 6.0;
    }
    return 0.0;
}

double KernelRadius(TResamplerKind kind) noexcept
{
    switch (kind) {
    case TResamplerKind::rkLanczos:
        return LanczosRadius;
    case TResamplerKind::rkBSpline:
        return BSplineRadius;
    case TResamplerKind::rkNearest:
        break;
    }
    return 0.5;
}

TBitmap32 Resample(
    const TBitmap32& src, const QRect& srcRect, int width, int height, TResamplerKind kind)
{
    const QRect r = srcRect.intersected(src.BoundsRect());
    if (r.isEmpty() || width <= 0 || height <= 0)
        return TBitmap32();
    TBitmap32::CheckSize(width, height);
    if (kind == TResamplerKind::rkNearest)
        return ResampleNearest(src, r, width, height);

    // Both held here: the cache may let go of them while they are in use.
    const std::shared_ptr<const TWeights> weightsX
        = CachedWeights(r.left(), r.width(), width, kind);
    const std::shared_ptr<const TWeights> weightsY
        = CachedWeights(r.top(), r.height(), height, kind);
    const TWeights& wx = *weightsX;
    const TWeights& wy = *weightsY;

    // Horizontal pass over the source rows the vertical pass needs, into premultiplied
    // floats (a, r*a, g*a, b*a), alpha scaled to 0..1.
    const int rowsFirst = r.top();
    const int rowsCount = r.height();
    const int colsFirst = r.left();
    // A row equal to the one above (the blank lines around a text, a plain background) gives
    // the same filtered row: equal rows share one. slot holds each source row's filtered row.
    std::vector<int> slot(static_cast<std::size_t>(rowsCount));
    int slots = 0;
    for (int y = 0; y < rowsCount; ++y) {
        const bool same = y > 0
            && std::memcmp(src.ScanLine(rowsFirst + y) + colsFirst,
                   src.ScanLine(rowsFirst + y - 1) + colsFirst,
                   std::size_t(r.width()) * sizeof(std::uint32_t))
                == 0;
        slot[std::size_t(y)] = same ? slot[std::size_t(y - 1)] : slots++;
    }
    const std::size_t midRow = std::size_t(width) * 4;
    // Every element is written before it is read: no need to clear it first.
    const std::unique_ptr<float[]> mid
        = std::make_unique_for_overwrite<float[]>(std::size_t(slots) * midRow);
    const std::size_t horizontalTaps = std::size_t(slots) * wx.Values.size();
    const std::size_t verticalTaps = wy.Values.size() * std::size_t(width);
    // Each source row is turned into premultiplied floats once, so the filter loop below is
    // plain multiply-adds on four floats. A filtered row is written by the first source row of
    // its run of equal rows.
    InParts(rowsCount, horizontalTaps, [&](int firstRow, int lastRow) {
        std::vector<float> srcRow(std::size_t(r.width()) * 4);
        for (int y = firstRow; y < lastRow; ++y) {
            if (y > 0 && slot[std::size_t(y)] == slot[std::size_t(y - 1)])
                continue;
            const std::uint32_t* in = src.ScanLine(rowsFirst + y) + colsFirst;
            for (int x = 0; x < r.width(); ++x) {
                const std::uint32_t p = in[x];
                const float pa = float(p >> 24) * (1.0f / 255.0f);
                float* o = srcRow.data() + std::size_t(x) * 4;
                o[0] = pa;
                o[1] = float((p >> 16) & 0xFF) * pa;
                o[2] = float((p >> 8) & 0xFF) * pa;
                o[3] = float(p & 0xFF) * pa;
            }
            float* out = mid.get() + std::size_t(slot[std::size_t(y)]) * midRow;
            for (int x = 0; x < width; ++x) {
                const TContribution& c = wx.Items[std::size_t(x)];
                const float* wv = wx.Values.data() + c.Offset;
                const float* px = srcRow.data() + std::size_t(c.First - colsFirst) * 4;
                float acc[4] = { 0, 0, 0, 0 };
                for (int k = 0; k < c.Count; ++k) {
                    const float wk = wv[k];
                    for (int ch = 0; ch < 4; ++ch)
                        acc[ch] += px[k * 4 + ch] * wk;
                }
                for (int ch = 0; ch < 4; ++ch)
                    out[ch] = acc[ch];
                out += 4;
            }
        }
    });

    TBitmap32 result = TBitmap32::Uninitialized(width, height);
    // Whether output row y sums the same rows with the same weights as the row above: then it
    // is the same row.
    const auto sameAsAbove = [&](int y) {
        if (y == 0)
            return false;
        const TContribution& c = wy.Items[std::size_t(y)];
        const TContribution& p = wy.Items[std::size_t(y - 1)];
        if (c.Count != p.Count
            || std::memcmp(wy.Values.data() + c.Offset, wy.Values.data() + p.Offset,
                   std::size_t(c.Count) * sizeof(float))
                != 0)
            return false;
        for (int k = 0; k < c.Count; ++k)
            if (slot[std::size_t(c.First - rowsFirst + k)]
                != slot[std::size_t(p.First - rowsFirst + k)])
                return false;
        return true;
    };
    // The first row of a part is filtered even when it equals the row above (another part
    // writes that one): the same sums give the same row.
    std::uint32_t* const resultBits = result.Bits();
    InParts(height, verticalTaps, [&](int firstRow, int lastRow) {
        std::vector<float> acc(std::size_t(width) * 4);
        for (int y = firstRow; y < lastRow; ++y) {
            std::uint32_t* line = resultBits + std::size_t(y) * std::size_t(width);
            if (y > firstRow && sameAsAbove(y)) {
                std::memcpy(line, line - width, std::size_t(width) * sizeof(std::uint32_t));
                continue;
            }
            const TContribution& c = wy.Items[std::size_t(y)];
            const float* wv = wy.Values.data() + c.Offset;
            std::fill(acc.begin(), acc.end(), 0.0f);
            for (int k = 0; k < c.Count; ++k) {
                const float wk = wv[k];
                const float* row
                    = mid.get() + std::size_t(slot[std::size_t(c.First - rowsFirst + k)]) * midRow;
                for (std::size_t i = 0; i < acc.size(); ++i)
                    acc[i] += row[i] * wk;
            }
            for (int x = 0; x < width; ++x) {
                const float* p = acc.data() + std::size_t(x) * 4;
                const float a = p[0];
                if (a <= 0.5f / 255.0f) {
                    line[x] = 0;
                    continue;
                }
                const float inv = 1.0f / a;
                line[x] = (Clamp8(a * 255.0f) << 24) | (Clamp8(p[1] * inv) << 16)
                    | (Clamp8(p[2] * inv) << 8) | Clamp8(p[3] * inv);
            }
        }
    });
    result.SetResampler(src.Resampler());
    return result;
}

void BoxReduce(const TBitmap32& src, int factor, TBitmap32& result)
{
    if (factor < 1 || factor > 16)
        throw EArgumentException(QStringLiteral("A box reduction takes a factor from 1 to 16."));
    const int width = src.Width() / factor;
    const int height = src.Height() / factor;
    if (width <= 0 || height <= 0) {
        result.SetSize(0, 0);
        return;
    }
    if (result.Width() != width || result.Height() != height)
        result = TBitmap32::Uninitialized(width, height);
    const std::uint32_t count = std::uint32_t(factor) * std::uint32_t(factor);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* rows = src.ScanLine(y * factor);
        const int stride = src.Width();
        std::uint32_t* out = result.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t* block = rows + std::size_t(x) * factor;
            // Sums of alpha and of the plain channels; at most 256 * 255 each.
            std::uint32_t alpha = 0;
            std::uint32_t red = 0;
            std::uint32_t green = 0;
            std::uint32_t blue = 0;
            std::uint32_t opaque = 0xFF000000u;
            for (int row = 0; row < factor; ++row) {
                const std::uint32_t* in = block + std::size_t(row) * stride;
                for (int k = 0; k < factor; ++k) {
                    const std::uint32_t p = in[k];
                    opaque &= p;
                    alpha += p >> 24;
                    red += (p >> 16) & 0xFF;
                    green += (p >> 8) & 0xFF;
                    blue += p & 0xFF;
                }
            }
            if (opaque == 0xFF000000u) {
                // Equal weights: the weighted average is the plain one.
                out[x] = 0xFF000000u | (((red + count / 2) / count) << 16)
                    | (((green + count / 2) / count) << 8) | ((blue + count / 2) / count);
                continue;
            }
            if (alpha == 0) {
                out[x] = 0;
                continue;
            }
            // Colours weighted by alpha: at most 256 * 255 * 255 each.
            red = green = blue = 0;
            for (int row = 0; row < factor; ++row) {
                const std::uint32_t* in = block + std::size_t(row) * stride;
                for (int k = 0; k < factor; ++k) {
                    const std::uint32_t p = in[k];
                    const std::uint32_t a = p >> 24;
                    red += ((p >> 16) & 0xFF) * a;
                    green += ((p >> 8) & 0xFF) * a;
                    blue += (p & 0xFF) * a;
                }
            }
            out[x] = (((alpha + count / 2) / count) << 24) | (((red + alpha / 2) / alpha) << 16)
                | (((green + alpha / 2) / alpha) << 8) | ((blue + alpha / 2) / alpha);
        }
    }
    result.SetDrawMode(src.DrawMode());
    result.SetResampler(src.Resampler());
    result.ResetClipRect();
    result.Changed();
}

std::uint32_t BlendPixelOver(std::uint32_t dst, std::uint32_t src) noexcept
{
    const std::uint32_t sa = src >> 24;
    if (sa == 255)
        return src;
    if (sa == 0)
        return dst;
    const std::uint32_t da = dst >> 24;
    if (da == 255) {
        // Onto an opaque pixel (a page): each channel is the weighted mean, rounded; the same
        // as the general rule below, with its divisor known.
        const auto channel = [&](int shift) {
            const std::uint32_t s = (src >> shift) & 0xFF;
            const std::uint32_t d = (dst >> shift) & 0xFF;
            return (s * sa + d * (255 - sa) + 127) / 255;
        };
        return 0xFF000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
    // Result alpha and colour of non-premultiplied "over", in integers scaled by 255*255.
    const std::uint32_t dw = da * (255 - sa); // destination weight * 255
    const std::uint32_t outA255 = sa * 255 + dw; // result alpha * 255
    const auto channel = [&](int shift) {
        const std::uint32_t s = (src >> shift) & 0xFF;
        const std::uint32_t d = (dst >> shift) & 0xFF;
        return (s * sa * 255 + d * dw + outA255 / 2) / outA255;
    };
    const std::uint32_t outA = (outA255 + 127) / 255;
    return (outA << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

void CombineInto(TBitmap32& dst, int x, int y, const TBitmap32& src, TDrawMode mode)
{
    if (dst.Empty() || src.Empty())
        return;
    const QRect target = QRect(x, y, src.Width(), src.Height()).intersected(dst.ClipRect());
    if (target.isEmpty())
        return;
    for (int ty = target.top(); ty <= target.bottom(); ++ty) {
        const std::uint32_t* in = src.ScanLine(ty - y) + (target.left() - x);
        std::uint32_t* out = dst.ScanLine(ty) + target.left();
        if (mode == TDrawMode::dmOpaque) {
            std::copy(in, in + target.width(), out);
        } else {
            for (int i = 0; i < target.width(); ++i)
                out[i] = BlendPixelOver(out[i], in[i]);
        }
    }
}
