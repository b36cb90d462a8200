#pragma once

// TBitmap32: the program's 32-bit bitmap. Every picture that is loaded, fitted, coloured,
// titled or drawn by the later drawing code lives in one of these.
//
// - Pixels are non-premultiplied ARGB, one uint32_t each ($AARRGGBB, QImage::Format_ARGB32),
//   rows top to bottom without padding, so Bits()[y * Width() + x] is pixel (x, y).
// - A bitmap owns its pixels. Copying is explicit (Assign, Clone); moving is cheap. The
//   QImage inside is shared with no one, so writing pixels never copies them behind the
//   caller's back, except after SharedCopy: a picture that many users read alike (the same
//   item drawn many times on a page) is kept once, and the first of them that writes to it
//   takes a copy of its own. Image() gives read access without a copy; TakeImage() moves it
//   out.
// - Sizes are checked before allocation (MaxBitmapSide, MaxBitmapPixels); a request above
//   the caps raises EArgumentException instead of allocating.
// - Operations that change pixels may be bracketed by BeginUpdate/EndUpdate; Changed()
//   calls OnChange only outside such a bracket, so a whole operation notifies once.

#include "platform/graphics/Color32.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>

// Draw modes of a bitmap that is drawn onto another: opaque copies all four channels, blend
// composes the source over the destination by the source's alpha.
enum class TDrawMode
{
    dmOpaque,
    dmBlend
};

// The filters used when a bitmap is drawn at another size.
enum class TResamplerKind
{
    rkNearest,
    rkLanczos,
    rkBSpline
};

inline constexpr int MaxBitmapSide = 32767;
inline constexpr std::int64_t MaxBitmapPixels = std::int64_t(1) << 27; // 128 Mpx, 512 MB

class TBitmap32
{
public:
    TBitmap32() = default;
    TBitmap32(int width, int height, TColor32 fill = clTransparent32);
    ~TBitmap32() = default;

    TBitmap32(const TBitmap32&) = delete;
    TBitmap32& operator=(const TBitmap32&) = delete;
    // Moving takes pixels, clipping, colours and modes. The change handler and the update
    // bracket belong to the object, not to its pixels: they are neither moved nor replaced.
    TBitmap32(TBitmap32&& other) noexcept;
    TBitmap32& operator=(TBitmap32&& other) noexcept;

    // An independent copy: pixels, draw mode, resampler, outer colour (not the handler).
    [[nodiscard]] std::unique_ptr<TBitmap32> Clone() const;
    // A copy that shares these pixels until one of the two writes to them: the writer then
    // takes a copy of its own (in Bits, ScanLine, MutableImage, ...), the other keeps them.
    // Draw mode, resampler, outer colour and clipping as Clone gives them.
    [[nodiscard]] TBitmap32 SharedCopy() const;
    // Whether another bitmap or image shares these pixels (the next write copies them).
    [[nodiscard]] bool SharesPixels() const noexcept
    {
        return !FImage.isNull() && !FImage.isDetached();
    }
    void Assign(const TBitmap32& source);
    // Takes any QImage (converted to non-premultiplied ARGB32, deep copy).
    void AssignImage(const QImage& image);
    // Takes an image by move; no pixel copy when it already is Format_ARGB32.
    void AssignImage(QImage&& image);

    [[nodiscard]] int Width() const noexcept { return FImage.width(); }
    [[nodiscard]] int Height() const noexcept { return FImage.height(); }
    [[nodiscard]] QSize Size() const noexcept { return FImage.size(); }
    [[nodiscard]] QRect BoundsRect() const noexcept { return QRect(0, 0, Width(), Height()); }
    [[nodiscard]] bool Empty() const noexcept { return FImage.isNull(); }

    // Resizes; the content becomes transparent black. A size of 0 in either direction
    // empties the bitmap. Resets the clipping rectangle.
    void SetSize(int width, int height);
    // A bitmap whose pixels are not set: for code that writes every pixel at once.
    [[nodiscard]] static TBitmap32 Uninitialized(int width, int height);
    // The same for a bitmap of many megabytes (a page at the print resolution): its memory is
    // asked for in large pages where the system offers them, which makes writing to it the
    // first time many times faster.
    [[nodiscard]] static TBitmap32 UninitializedLarge(int width, int height);
    // Raises EArgumentException when a bitmap of that size may not be made.
    static void CheckSize(std::int64_t width, std::int64_t height);

    // Direct pixel access (valid until the next SetSize/Assign/TakeImage).
    [[nodiscard]] std::uint32_t* Bits() noexcept;
    [[nodiscard]] const std::uint32_t* Bits() const noexcept;
    [[nodiscard]] std::uint32_t* ScanLine(int y) noexcept
    {
        return Bits() + std::size_t(y) * Width();
    }
    [[nodiscard]] const std::uint32_t* ScanLine(int y) const noexcept
    {
        return Bits() + std::size_t(y) * Width();
    }
    [[nodiscard]] std::int64_t PixelCount() const noexcept
    {
        return std::int64_t(Width()) * Height();
    }

    // Unchecked pixel access; the caller guarantees 0 <= x < Width, 0 <= y < Height.
    [[nodiscard]] TColor32 Pixel(int x, int y) const noexcept
    {
        return TColor32 { ScanLine(y)[x] };
    }
    void SetPixel(int x, int y, TColor32 c) noexcept { ScanLine(y)[x] = Raw(c); }
    // Clip-aware access: outside the clipping rectangle reads give OuterColor, writes do nothing.
    [[nodiscard]] TColor32 PixelS(int x, int y) const noexcept;
    void SetPixelS(int x, int y, TColor32 c) noexcept;

    void Clear(TColor32 color);
    void FillRect(const QRect& rect, TColor32 color); // clipped to the clipping rectangle

    [[nodiscard]] QRect ClipRect() const noexcept { return FClipRect; }
    void SetClipRect(const QRect& rect); // limited to the bitmap
    void ResetClipRect() { FClipRect = BoundsRect(); }

    [[nodiscard]] TColor32 OuterColor() const noexcept { return FOuterColor; }
    void SetOuterColor(TColor32 c) noexcept { FOuterColor = c; }
    [[nodiscard]] TDrawMode DrawMode() const noexcept { return FDrawMode; }
    void SetDrawMode(TDrawMode m) noexcept { FDrawMode = m; }
    [[nodiscard]] TResamplerKind Resampler() const noexcept { return FResampler; }
    void SetResampler(TResamplerKind k) noexcept { FResampler = k; }

    // Draws this bitmap (all of it, or srcRect of it) into dstRect of dest, scaled with this
    // bitmap's resampler and composed by this bitmap's draw mode. Clipped to dest's clipping
    // rectangle.
    void DrawTo(TBitmap32& dest, const QRect& dstRect) const;
    void DrawTo(TBitmap32& dest, const QRect& dstRect, const QRect& srcRect) const;
    void DrawTo(TBitmap32& dest, int x, int y) const;

    // Turned copies. Directions are as seen on the screen (y down): Rotate90Clockwise moves the
    // top row to the right column.
    [[nodiscard]] TBitmap32 Rotated90Clockwise() const;
    [[nodiscard]] TBitmap32 Rotated180() const;
    [[nodiscard]] TBitmap32 Rotated90CounterClockwise() const;

    // Read access for drawing with QPainter or saving; no copy.
    [[nodiscard]] const QImage& Image() const noexcept { return FImage; }
    // Write access for QPainter (a QPainter on Format_ARGB32 keeps the format). Keep no
    // copy of the returned image: a shared image would be copied on the next write.
    [[nodiscard]] QImage& MutableImage() noexcept { return FImage; }
    // Moves the pixels out; the bitmap is empty afterwards.
    [[nodiscard]] QImage TakeImage() noexcept;

    // Change notification.
    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate() noexcept
    {
        if (FUpdateCount > 0)
            --FUpdateCount;
    }
    [[nodiscard]] int UpdateCount() const noexcept { return FUpdateCount; }
    void Changed();
    std::function<void()> OnChange;

private:
    // Clipping, outer colour, draw mode and resampler of source.
    void AssignSettings(const TBitmap32& source);

    QImage FImage;
    QRect FClipRect;
    TColor32 FOuterColor = clTransparent32;
    TDrawMode FDrawMode = TDrawMode::dmOpaque;
    TResamplerKind FResampler = TResamplerKind::rkLanczos;
    int FUpdateCount = 0;
};

// Brackets a change of a bitmap: BeginUpdate now, EndUpdate and one Changed at the end.
class TBitmap32UpdateScope
{
public:
    explicit TBitmap32UpdateScope(TBitmap32& bitmap)
        : FBitmap(bitmap)
    {
        FBitmap.BeginUpdate();
    }
    ~TBitmap32UpdateScope()
    {
        FBitmap.EndUpdate();
        FBitmap.Changed();
    }
    TBitmap32UpdateScope(const TBitmap32UpdateScope&) = delete;
    TBitmap32UpdateScope& operator=(const TBitmap32UpdateScope&) = delete;

private:
    TBitmap32& FBitmap;
};
