/*
 * Implements a 32-bit ARGB bitmap on top of QImage: sizing, copying, filling, drawing at another
 * size and quarter turns. Width and height come from the QImage while the clipping rectangle is
 * kept beside it, so code that swaps the image has to bring the rectangle into line as well. New
 * sizes pass CheckSize before memory is asked for. Drawing picks unscaled pixels, a ready or
 * cached scaled bitmap, or a fresh resampling, and hands it to CombineInto with the source's draw
 * mode. Clear, FillRect and DrawTo report through Changed, which stays silent inside an update
 * bracket.
 */
#include "platform/graphics/Bitmap32.h"

#include "platform/graphics/Resampler.h"
#include "platform/graphics/ResampleCache.h"
#include "platform/graphics/ScalingPlan.h"
#include "platform/base/UException.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/mman.h>

using namespace Qt::StringLiterals;

TBitmap32::TBitmap32(int width, int height, TColor32 fill)
{
    SetSize(width, height);
    if (!Empty())
        Clear(fill);
}

TBitmap32::TBitmap32(TBitmap32&& other) noexcept
    : FImage(std::move(other.FImage))
    , FClipRect(other.FClipRect)
    , FOuterColor(other.FOuterColor)
    , FDrawMode(other.FDrawMode)
    , FResampler(other.FResampler)
{
    other.FImage = QImage();
    // PixelS and SetPixelS test the clip alone, so an emptied bitmap must not keep its old
    // rectangle: they would go on to pixels that are gone.
    other.FClipRect = QRect();
}

TBitmap32& TBitmap32::operator=(TBitmap32&& other) noexcept
{
    // Without this test a move onto itself would run into the resets below and lose the pixels.
    if (this != &other) {
        FImage = std::move(other.FImage);
        FClipRect = other.FClipRect;
        FOuterColor = other.FOuterColor;
        FDrawMode = other.FDrawMode;
        FResampler = other.FResampler;
        other.FImage = QImage();
        other.FClipRect = QRect();
    }
    return *this;
}

std::unique_ptr<TBitmap32> TBitmap32::Clone() const
{
    auto copy = std::make_unique<TBitmap32>();
    copy->Assign(*this);
    return copy;
}

TBitmap32 TBitmap32::SharedCopy() const
{
    TBitmap32 copy;
    // Copying a QImage only adds a reference to its pixels; the copy is made later, when one side
    // asks for write access.
    copy.FImage = FImage;
    copy.AssignSettings(*this);
    return copy;
}

void TBitmap32::Assign(const TBitmap32& source)
{
    if (this == &source)
        return;
    // copy() makes the deep copy now, so neither side is shared afterwards.
    FImage = source.FImage.copy();
    // The source's clip can be taken unchecked because both bitmaps now have the same size.
    AssignSettings(source);
}

void TBitmap32::AssignSettings(const TBitmap32& source)
{
    FClipRect = source.FClipRect;
    FOuterColor = source.FOuterColor;
    FDrawMode = source.FDrawMode;
    FResampler = source.FResampler;
}

void TBitmap32::AssignImage(const QImage& image)
{
    if (image.isNull()) {
        SetSize(0, 0);
        return;
    }
    // Checked before FImage is touched, so an image that is too large leaves the present content
    // as it was.
    CheckSize(image.width(), image.height());
    if (image.format() == QImage::Format_ARGB32)
        FImage = image.copy();
    else
        FImage = image.convertToFormat(QImage::Format_ARGB32);
    if (FImage.isNull())
        throw EArgumentException(
            u"Not enough memory for a bitmap of %1 x %2 pixels"_s.arg(image.width())
                .arg(image.height()));
    ResetClipRect();
}

void TBitmap32::AssignImage(QImage&& image)
{
    if (image.isNull()) {
        SetSize(0, 0);
        return;
    }
    CheckSize(image.width(), image.height());
    if (image.format() == QImage::Format_ARGB32)
        FImage = std::move(image);
    else
        FImage = image.convertToFormat(QImage::Format_ARGB32);
    // Lets go of whatever the argument still holds, so that its reference does not make the pixels
    // look shared in the test below.
    image = QImage();
    // A moved-in image may still be shared with a copy the caller kept; make it ours.
    if (!FImage.isNull() && FImage.isDetached() == false)
        FImage = FImage.copy();
    ResetClipRect();
}

void TBitmap32::CheckSize(std::int64_t width, std::int64_t height)
{
    // The 64-bit parameters keep the product from overflowing. Both limits count: 32767 x 4096 is
    // 134,213,632 pixels and passes, 32767 x 4097 is 134,246,399 and raises although each side is
    // allowed. Zero passes; the callers treat it as an empty bitmap.
    if (width < 0 || height < 0 || width > MaxBitmapSide || height > MaxBitmapSide
        || width * height > MaxBitmapPixels)
        throw EArgumentException(
            u"A bitmap of %1 x %2 pixels is too large"_s.arg(width).arg(height));
}

void TBitmap32::SetSize(int width, int height)
{
    CheckSize(width, height);
    if (width == 0 || height == 0) {
        FImage = QImage();
        FClipRect = QRect();
        return;
    }
    // An unchanged size keeps the present image and skips the allocation; the fill below clears
    // the old content in either case.
    if (width != Width() || height != Height())
        FImage = QImage(width, height, QImage::Format_ARGB32);
    if (FImage.isNull())
        throw EArgumentException(
            u"Not enough memory for a bitmap of %1 x %2 pixels"_s.arg(width).arg(height));
    FImage.fill(0u);
    ResetClipRect();
}

TBitmap32 TBitmap32::Uninitialized(int width, int height)
{
    CheckSize(width, height);
    TBitmap32 result;
    if (width == 0 || height == 0)
        return result;
    result.FImage = QImage(width, height, QImage::Format_ARGB32);
    if (result.FImage.isNull())
        throw EArgumentException(
            u"Not enough memory for a bitmap of %1 x %2 pixels"_s.arg(width).arg(height));
    result.ResetClipRect();
    return result;
}

TBitmap32 TBitmap32::UninitializedLarge(int width, int height)
{
    CheckSize(width, height);
    // Fresh memory is handed out one small page at a time on first writing; for tens of
    // megabytes that costs more than the drawing that follows.
    constexpr std::size_t largePage = std::size_t(2) << 20;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * sizeof(std::uint32_t);
    // Below 8 MiB, which includes a size of zero, the ordinary allocation is used.
    if (bytes < 4 * largePage)
        return Uninitialized(width, height);
    // Rounded up to whole large pages, as aligned_alloc wants a multiple of the alignment. For
    // 2480 x 3508 pixels, 34,799,360 bytes become 17 pages, 35,651,584 bytes.
    const std::size_t mapped = (bytes + largePage - 1) / largePage * largePage;
    void* pixels = std::aligned_alloc(largePage, mapped);
    if (!pixels)
        return Uninitialized(width, height);
#ifdef MADV_HUGEPAGE
    (void)madvise(pixels, mapped, MADV_HUGEPAGE);
#endif
    TBitmap32 result;
    // The QImage only borrows this memory, so the cleanup function frees it when the last image
    // sharing it goes, also after TakeImage. The explicit row length keeps the rows without
    // padding, as ScanLine expects.
    result.FImage = QImage(
        static_cast<uchar*>(pixels), width, height,
        qsizetype(width) * qsizetype(sizeof(std::uint32_t)), QImage::Format_ARGB32,
        [](void* memory) { std::free(memory); }, pixels);
    if (result.FImage.isNull()) {
        // A null image has not taken over the memory and will not run the cleanup, so it is freed
        // here.
        std::free(pixels);
        return Uninitialized(width, height);
    }
    result.ResetClipRect();
    return result;
}

std::uint32_t* TBitmap32::Bits() noexcept
{
    if (FImage.isNull())
        return nullptr;
    // QImage guarantees 4-byte aligned rows; ARGB32 rows have no padding.
    return reinterpret_cast<std::uint32_t*>(FImage.bits());
}

const std::uint32_t* TBitmap32::Bits() const noexcept
{
    if (FImage.isNull())
        return nullptr;
    // constBits never detaches, so reading through a const bitmap leaves shared pixels shared,
    // whereas bits() above first copies them.
    return reinterpret_cast<const std::uint32_t*>(FImage.constBits());
}

TColor32 TBitmap32::PixelS(int x, int y) const noexcept
{
    if (!FClipRect.contains(x, y))
        return FOuterColor;
    return Pixel(x, y);
}

void TBitmap32::SetPixelS(int x, int y, TColor32 c) noexcept
{
    if (FClipRect.contains(x, y))
        SetPixel(x, y, c);
}

void TBitmap32::Clear(TColor32 color)
{
    // Fills the whole bitmap whatever the clipping rectangle is, unlike FillRect.
    if (Empty())
        return;
    std::uint32_t* p = Bits();
    std::fill(p, p + PixelCount(), Raw(color));
    Changed();
}

void TBitmap32::FillRect(const QRect& rect, TColor32 color)
{
    const QRect r = rect.intersected(FClipRect);
    if (r.isEmpty())
        return;
    // QRect's right() and bottom() are the last pixel inside, hence <= here and + 1 below: left 2
    // with width 3 has right 4 and fills columns 2 to 4.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::uint32_t* line = ScanLine(y);
        std::fill(line + r.left(), line + r.right() + 1, Raw(color));
    }
    Changed();
}

void TBitmap32::SetClipRect(const QRect& rect)
{
    // A rectangle wholly outside the bitmap leaves an empty clip; PixelS then gives the outer
    // colour everywhere and SetPixelS writes nothing.
    FClipRect = rect.intersected(BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32& dest, int x, int y) const
{
    DrawTo(dest, QRect(x, y, Width(), Height()), BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32& dest, const QRect& dstRect) const
{
    DrawTo(dest, dstRect, BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32& dest, const QRect& dstRect, const QRect& srcRect) const
{
    const QRect src = srcRect.intersected(BoundsRect());
    if (Empty() || dest.Empty() || src.isEmpty() || dstRect.isEmpty())
        return;
    // Equal sizes need no filter, so the resampler, plan and cache are left out.
    if (src.size() == dstRect.size()) {
        if (src == BoundsRect()) {
            CombineInto(dest, dstRect.left(), dstRect.top(), *this, FDrawMode);
        } else {
            // CombineInto is given a whole bitmap, so the wanted part is cut out first. The
            // cut-out has default settings, which is why this bitmap's own draw mode is passed
            // along.
            TBitmap32 part;
            part.AssignImage(FImage.copy(src));
            CombineInto(dest, dstRect.left(), dstRect.top(), part, FDrawMode);
        }
    } else {
        // Both the plan and the cache may be absent. The cache goes first for sources it keeps and
        // is handed the plan's bitmap, which may be null; otherwise that bitmap is drawn directly,
        // and resampling here is the last resort.
        const TScalingPlan* plan = TScalingPlan::Current();
        const TBitmap32* ready
            = plan ? plan->Find(*this, src, dstRect.width(), dstRect.height()) : nullptr;
        TResampleCache* cache = TResampleCache::Current();
        if (cache && TResampleCache::Keeps(src)) {
            CombineInto(dest, dstRect.left(), dstRect.top(),
                cache->Scaled(*this, src, dstRect.width(), dstRect.height(), FResampler, ready),
                FDrawMode);
        } else if (ready) {
            CombineInto(dest, dstRect.left(), dstRect.top(), *ready, FDrawMode);
        } else {
            const TBitmap32 scaled
                = Resample(*this, src, dstRect.width(), dstRect.height(), FResampler);
            CombineInto(dest, dstRect.left(), dstRect.top(), scaled, FDrawMode);
        }
    }
    // The handler called is that of dest, whose pixels change; the early return above skips it
    // when there is nothing to draw.
    dest.Changed();
}

namespace {

// Writes pixel (x, y) of src to (tx(x, y), ty(x, y)) of a new bitmap of size w x h.
template <typename Map> TBitmap32 Remap(const TBitmap32& src, int w, int h, Map map)
{
    // The map must send each source pixel to a different place inside w x h, since targets are not
    // checked. The result's clip is its full area; the source's clip is not carried over.
    TBitmap32 result(w, h);
    result.SetDrawMode(src.DrawMode());
    result.SetResampler(src.Resampler());
    result.SetOuterColor(src.OuterColor());
    std::uint32_t* out = result.Bits();
    for (int y = 0; y < src.Height(); ++y) {
        const std::uint32_t* line = src.ScanLine(y);
        for (int x = 0; x < src.Width(); ++x) {
            const auto [tx, ty] = map(x, y);
            out[std::size_t(ty) * w + tx] = line[x];
        }
    }
    return result;
}

} // namespace

TBitmap32 TBitmap32::Rotated90Clockwise() const
{
    // The old height becomes the new width. In a 3 x 2 bitmap, pixel (0, 0) goes to (1, 0) and (2,
    // 1) to (0, 2) of the 2 x 3 result.
    const int h = Height();
    return Remap(
        *this, Height(), Width(), [h](int x, int y) { return std::pair<int, int>(h - 1 - y, x); });
}

TBitmap32 TBitmap32::Rotated180() const
{
    // Both axes are mirrored: in a 3 x 2 bitmap, (0, 0) goes to (2, 1).
    const int w = Width();
    const int h = Height();
    return Remap(
        *this, w, h, [w, h](int x, int y) { return std::pair<int, int>(w - 1 - x, h - 1 - y); });
}

TBitmap32 TBitmap32::Rotated90CounterClockwise() const
{
    // The right column becomes the top row: in a 3 x 2 bitmap, (2, 0) goes to (0, 0) and (0, 0) to
    // (0, 2).
    const int w = Width();
    return Remap(
        *this, Height(), Width(), [w](int x, int y) { return std::pair<int, int>(y, w - 1 - x); });
}

QImage TBitmap32::TakeImage() noexcept
{
    QImage result = std::move(FImage);
    FImage = QImage();
    // Draw mode, resampler, outer colour and handler stay for the next content; the handler is not
    // called.
    FClipRect = QRect();
    return result;
}

void TBitmap32::Changed()
{
    // A call inside a bracket is dropped, not remembered, and EndUpdate does not make up for it.
    // TBitmap32UpdateScope therefore calls this after its EndUpdate; when scopes are nested, the
    // outermost one notifies.
    if (FUpdateCount == 0 && OnChange)
        OnChange();
}
