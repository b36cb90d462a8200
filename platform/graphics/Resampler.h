#pragma once

// Resampling of 32-bit bitmaps: our own separable Lanczos (radius 3) and cubic B-spline
// filters, and nearest neighbour. Colour channels are weighted by alpha while filtering, so
// transparent pixels do not bleed their (meaningless) colour into the edges of a picture.

#include "platform/graphics/Bitmap32.h"

#include <QRect>

#include <cstdint>
#include <vector>

// The filter kernels, exposed for tests.
[[nodiscard]] double LanczosKernel(double x) noexcept; // radius 3
[[nodiscard]] double BSplineKernel(double x) noexcept; // cubic B-spline, radius 2
[[nodiscard]] double KernelRadius(TResamplerKind kind) noexcept;
// LanczosKernel at start, start + step, ... (count values), appended to out: the same values
// to far below a float's precision, at a fraction of the cost.
void LanczosKernelRow(double start, double step, int count, std::vector<double>& out);

// srcRect of src, scaled to width x height with the given filter. srcRect is limited to src;
// an empty source or target gives an empty bitmap.
[[nodiscard]] TBitmap32 Resample(
    const TBitmap32& src, const QRect& srcRect, int width, int height, TResamplerKind kind);

// While it lives, resamplings on this thread run on it alone (a large one is otherwise split
// over a few threads): for callers that resample several pictures side by side themselves.
class TResampleOnOneThread
{
public:
    TResampleOnOneThread();
    ~TResampleOnOneThread();
    TResampleOnOneThread(const TResampleOnOneThread&) = delete;
    TResampleOnOneThread& operator=(const TResampleOnOneThread&) = delete;

private:
    bool FPrevious;
};

// Reduces src to 1/factor of its size in each direction into result: every pixel of result
// is the exact average of a factor x factor block of src, colours weighted by alpha, rounded to
// the nearest value (a block with no alpha gives transparent black). A last partial block of a
// side that is not a multiple of factor is left out. result takes that size (its memory is
// reused when it has it already), src's draw mode and resampler; it must not be src. factor
// lies in 1..16 (EArgumentException otherwise).
void BoxReduce(const TBitmap32& src, int factor, TBitmap32& result);

// Non-premultiplied "source over destination".
[[nodiscard]] std::uint32_t BlendPixelOver(std::uint32_t dst, std::uint32_t src) noexcept;

// Puts src at (x, y) of dst, clipped to dst's clipping rectangle: copied for dmOpaque,
// composed over dst for dmBlend.
void CombineInto(TBitmap32& dst, int x, int y, const TBitmap32& src, TDrawMode mode);
