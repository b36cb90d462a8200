#include "source/foundation/graphics/UBitmap32Ops.h"

#include "platform/graphics/CurveFlattening.h"
#include "platform/graphics/OutlineText.h"
#include "platform/graphics/Resampler.h"
#include "platform/base/UAssert.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/UNameWrap.h"
#include "source/foundation/graphics/URenderedPictureCache.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

constexpr std::uint8_t CellOpen = 0;
constexpr std::uint8_t CellWall = 64;
constexpr std::uint8_t CellVisited = 128;
constexpr std::uint8_t CellStart = CellVisited | 8;

inline std::uint32_t Ch(std::uint32_t p, int shift)
{
    return (p >> shift) & 0xFF;
}

// The outline font of the titles, made on first use (fonts need the application object).
TTrueTypeFont& TitleFont()
{
    static TTrueTypeFont font;
    return font;
}

// A name band's lines may be a hair wider than the band (measured at another size than the
// print's, a line comes out a little wider): the band wraps at this share of its width.
constexpr double BandWrapSlack = 1.02;

// A tab pasted into a name separates words as a blank does (the outline font draws it as
// nothing, which glued the words together).
QString TitleText(const QString& title)
{
    QString text = title;
    text.replace(u'\t', u' ');
    return text;
}

// The lines of the title that rect's height holds at the font's current size (at least one).
int MaxTitleLines(const TTrueTypeFont& font, const QRectF& rect)
{
    const double lineHeight = std::max(QFontMetricsF(font.Font()).height(), 1.0);
    return std::max(1, int(rect.height() / lineHeight));
}

// Whether one line of the title, laid out in rect as DrawOutlineText lays it out (the line's
// height centred), keeps the ink of every letter inside rect's height: the tails of g, j, p
// and y, the dots of i and j and the marks over capitals. The ink keeps a pixel from rect's
// top and bottom, so that no letter ends where the drawing is cut off.
bool OneLineStandsInside(const QString& text, const TTrueTypeFont& font, const QRectF& rect)
{
    const QFontMetricsF metrics(font.Font());
    const double baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    const QRectF ink = GetTextFixedRect(text, font).translated(0, baseline);
    return ink.isEmpty() || (ink.top() >= rect.top() + 1 && ink.bottom() <= rect.bottom() - 1);
}

// The lines a title takes in rect at the font's current size, measured with the font's own
// advance widths: at most as many as rect's height holds (one when it holds none), and Whole
// only when every word stands on them and every letter inside rect. A line higher than rect
// is never Whole: titles made smaller to fit their band then all take the size at which a line
// fits, whichever letters they have.
TWrappedName WrapTitle(const QString& text, const TTrueTypeFont& font, const QRectF& rect)
{
    const QFontMetricsF metrics(font.Font());
    TWrappedName wrapped = WrapNameLines(text, int(rect.width()), MaxTitleLines(font, rect),
        [&metrics](const QString& s) { return int(std::ceil(metrics.horizontalAdvance(s))); });
    if (metrics.height() > rect.height())
        wrapped.Whole = false;
    else if (wrapped.Whole && wrapped.Lines.size() == 1)
        wrapped.Whole = OneLineStandsInside(wrapped.Lines.front(), font, rect);
    return wrapped;
}

// Whether the title is far too large for room in that many lines, told by the font's advance
// widths alone: then the outlines of its letters need not be measured (for a long name that
// costs as much as drawing it).
bool ClearlyLargerThan(const QString& text, const TTrueTypeFont& font, QSizeF room, int lines)
{
    const QFontMetricsF metrics(font.Font());
    return metrics.height() > 2 * room.height()
        || metrics.horizontalAdvance(text) > 2 * room.width() * lines;
}

// Whether the title, laid out in rect as DrawOutlineText lays it out, stands whole: no line
// wider than rect, all of them inside its height, and on one line every letter's ink inside
// it.
bool TitleStandsWhole(const QString& text, const TTrueTypeFont& font, const QRectF& rect)
{
    const QSizeF needed = MeasureTextWrapped(text, font, rect.width());
    const double lineHeight = QFontMetricsF(font.Font()).height();
    const bool oneLine = needed.height() <= lineHeight * 1.5;
    return needed.width() <= rect.width()
        && (oneLine ? OneLineStandsInside(text, font, rect) : needed.height() <= rect.height());
}

} // namespace

void FloodFillBitmap32(TBitmap32& bitmap, int x, int y, TColor32 fillColor, int tolerance)
{
    if (bitmap.Empty())
        return;
    // Stored fill points may lie outside a picture that changed: they fill nothing.
    if (!bitmap.BoundsRect().contains(x, y) || !bitmap.ClipRect().contains(x, y))
        return;
    const std::uint32_t start = Raw(bitmap.Pixel(x, y));
    if (start == Raw(fillColor))
        return;
    const int tol = std::max(tolerance, 0);
    const std::uint32_t startRGB = start & 0x00FFFFFFu;
    const auto matches = [&](std::uint32_t p) {
        if (tol == 0)
            return (p & 0x00FFFFFFu) == startRGB;
        return std::abs(int(Ch(p, 16)) - int(Ch(start, 16))) <= tol
            && std::abs(int(Ch(p, 8)) - int(Ch(start, 8))) <= tol
            && std::abs(int(Ch(p, 0)) - int(Ch(start, 0))) <= tol;
    };

    const int w = bitmap.Width();
    const int h = bitmap.Height();
    const std::ptrdiff_t stride = std::ptrdiff_t(w) + 2;
    std::vector<std::uint8_t> grid(std::size_t(stride) * std::size_t(h + 2), CellWall);
    const QRect clip = bitmap.ClipRect();
    const std::uint8_t outer = matches(Raw(bitmap.OuterColor())) ? CellOpen : CellWall;
    for (int py = 0; py < h; ++py) {
        std::uint8_t* cells = grid.data() + (py + 1) * stride + 1;
        const std::uint32_t* line = bitmap.ScanLine(py);
        const bool rowInClip = py >= clip.top() && py <= clip.bottom();
        for (int px = 0; px < w; ++px) {
            if (rowInClip && px >= clip.left() && px <= clip.right())
                cells[px] = matches(line[px]) ? CellOpen : CellWall;
            else
                cells[px] = outer;
        }
    }

    // Depth-first walk that keeps its path in the grid itself: every visited cell remembers
    // the direction that led into it, so going back needs no stack.
    const std::ptrdiff_t step[4] = { 1, -1, -stride, stride };
    std::ptrdiff_t cur = (y + 1) * stride + (x + 1);
    grid[std::size_t(cur)] = CellStart;
    int dir = 0;
    for (;;) {
        if (dir < 4) {
            const std::ptrdiff_t next = cur + step[dir];
            if (grid[std::size_t(next)] == CellOpen) {
                grid[std::size_t(next)] = std::uint8_t(CellVisited | dir);
                cur = next;
                dir = dir == 1 ? 1 : 0; // after a step left, right leads straight back
            } else {
                ++dir;
            }
            continue;
        }
        const int came = grid[std::size_t(cur)] & 0x0F;
        if (came == 8)
            break;
        cur -= step[came];
        dir = came + 1;
    }

    TBitmap32UpdateScope update(bitmap);
    const std::uint32_t fill = Raw(fillColor);
    for (int py = clip.top(); py <= clip.bottom(); ++py) {
        const std::uint8_t* cells = grid.data() + (py + 1) * stride + 1;
        std::uint32_t* line = bitmap.ScanLine(py);
        for (int px = clip.left(); px <= clip.right(); ++px)
            if (cells[px] & CellVisited)
                line[px] = fill;
    }
}

void FloodFillBitmap32Points(
    TBitmap32& bitmap, const std::vector<QPoint>& points, TColor32 fillColor, int tolerance)
{
    TBitmap32UpdateScope update(bitmap);
    for (const QPoint& p : points)
        FloodFillBitmap32(bitmap, p.x(), p.y(), fillColor, tolerance);
}

namespace {

template <typename Op> void ForEachPixel(TBitmap32& bitmap, Op op)
{
    if (bitmap.Empty())
        return;
    TBitmap32UpdateScope update(bitmap);
    std::uint32_t* p = bitmap.Bits();
    std::uint32_t* const end = p + bitmap.PixelCount();
    for (; p != end; ++p)
        *p = op(*p);
}

} // namespace

void InvertBitmap32(TBitmap32& bitmap)
{
    ForEachPixel(bitmap, [](std::uint32_t p) { return p ^ 0x00FFFFFFu; });
}

void GrayscaleBitmap32(TBitmap32& bitmap)
{
    ForEachPixel(bitmap, [](std::uint32_t p) {
        const std::uint32_t g = (Ch(p, 16) * 61 + Ch(p, 8) * 174 + Ch(p, 0) * 21) >> 8;
        return (p & 0xFF000000u) | (g << 16) | (g << 8) | g;
    });
}

void BlendBitmap32(TBitmap32& dest, const TBitmap32& src, int opacity)
{
    if (dest.Empty() || src.Empty())
        return;
    const std::uint32_t o = std::uint32_t(std::clamp(opacity, 0, 255));
    const int w = std::min(dest.Width(), src.Width());
    const int h = std::min(dest.Height(), src.Height());
    TBitmap32UpdateScope update(dest);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* d = dest.ScanLine(y);
        const std::uint32_t* s = src.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t wt = (o * (s[x] >> 24)) >> 8;
            std::uint32_t out = 0;
            for (int shift = 0; shift <= 24; shift += 8)
                out |= (((255 - wt) * Ch(d[x], shift) + wt * Ch(s[x], shift)) >> 8) << shift;
            d[x] = out;
        }
    }
}

void ColorizeBitmap32(TBitmap32& bitmap, TColor32 color, bool silhouette)
{
    const std::uint32_t c = Raw(color);
    if (silhouette) {
        ForEachPixel(bitmap,
            [c](std::uint32_t p) { return (p & 0x00FFFFFFu) == 0x00FFFFFFu ? 0x00FFFFFFu : c; });
        return;
    }
    ForEachPixel(bitmap, [c](std::uint32_t p) {
        const auto add
            = [&](int shift) { return std::min<std::uint32_t>(255, Ch(p, shift) + Ch(c, shift)); };
        return 0xFF000000u | (add(16) << 16) | (add(8) << 8) | add(0);
    });
}

TColor32 FadeColor32(TColor32 pixel, TColor32 color, int opacity)
{
    const std::uint32_t p = Raw(pixel);
    const std::uint32_t c = Raw(color);
    const int e = std::clamp(opacity, 0, 255) * int(p >> 24) / 255;
    if (e == 0)
        return color;
    std::uint32_t out = (p & 0xFF000000u) | (c & 0xFF000000u);
    for (int shift = 0; shift <= 16; shift += 8) {
        const int pc = int(Ch(p, shift));
        const int cc = int(Ch(c, shift));
        const int v = ((pc * cc / 255) * e + cc * (255 - e)) / 255;
        out |= std::uint32_t(v) << shift;
    }
    return TColor32 { out };
}

void FadeBitmap32(TBitmap32& bitmap, TColor32 color, int opacity)
{
    ForEachPixel(bitmap, [color, opacity](std::uint32_t p) {
        return Raw(FadeColor32(TColor32 { p }, color, opacity));
    });
}

void ShrinkBitmap32(TBitmap32& bitmap, double percent, TColor32 fillColor)
{
    if (bitmap.Empty())
        return;
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    const int c = int(Delphi::Trunc(std::abs(percent) * 283 / 100));
    const int d = c + 10;
    TBitmap32UpdateScope update(bitmap);
    if (w - d <= 0 || h - d <= 0) {
        bitmap.Clear(fillColor);
        return;
    }
    TBitmap32 copy = Resample(bitmap, bitmap.BoundsRect(), w - d, h - d, TResamplerKind::rkLanczos);
    bitmap.Clear(fillColor);
    const int left = d / 2;
    const int right = w - d / 2;
    const int top = percent >= 0 ? c : 10;
    const int bottom = percent >= 0 ? h - 10 : h - c;
    if (right > left && bottom > top)
        copy.DrawTo(bitmap, QRect(left, top, right - left, bottom - top));
}

void FillTransparentPixels(TBitmap32& bitmap, TColor32 color)
{
    const std::uint32_t c = Raw(color);
    ForEachPixel(bitmap, [c](std::uint32_t p) { return (p >> 24) == 0 ? c : p; });
}

QRect TitleBandRect(int w, int h, TPrintSemioNames position)
{
    switch (position) {
    case pnBelowSymbol:
        return QRect(0, h, w, int(Delphi::Trunc(h / 4.0 * 5.0)) - h);
    case pnAboveSymbol:
        return QRect(0, 0, w, int(Delphi::Trunc(h / 4.0 * 5.0)) - h);
    case pnInSymbolTop:
    case pnInBorderTop:
        return QRect(0, 0, w, h / 6);
    case pnInSymbolBottom:
    case pnInBorderBottom:
        return QRect(0, h - h / 6, w, h / 6);
    case pnNone:
        break;
    }
    return QRect();
}

void AddTitleToBitmap32(TBitmap32& bitmap, const QString& title, const TFontData& font,
    TColor32 backColor, TPrintSemioNames position, bool autoSize, bool framed, double sizeScale)
{
    if (position == pnNone || bitmap.Empty())
        return;
    TBitmap32UpdateScope update(bitmap);
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    QRect band = TitleBandRect(w, h, position);
    if (position == pnBelowSymbol || position == pnAboveSymbol) {
        const int grown = int(Delphi::Trunc(h / 4.0 * 5.0));
        const int bandHeight = grown - h;
        TBitmap32 larger(w, grown);
        larger.SetDrawMode(bitmap.DrawMode());
        larger.SetResampler(bitmap.Resampler());
        larger.SetOuterColor(bitmap.OuterColor());
        const int pictureTop = position == pnAboveSymbol ? bandHeight : 0;
        // Read without writing: a picture that shares its pixels is not copied for this.
        const TBitmap32& picture = bitmap;
        std::copy(
            picture.Bits(), picture.Bits() + picture.PixelCount(), larger.ScanLine(pictureTop));
        bitmap = std::move(larger); // keeps the bitmap's handler and update bracket
        bitmap.FillRect(band, backColor);
        if (framed) {
            const TColor32 frame = TColor32 { Raw(backColor) ^ 0x00FFFFFFu };
            bitmap.FillRect(QRect(band.left(), band.top(), band.width(), 1), frame);
            bitmap.FillRect(QRect(band.left(), band.bottom(), band.width(), 1), frame);
            bitmap.FillRect(QRect(band.left(), band.top(), 1, band.height()), frame);
            bitmap.FillRect(QRect(band.right(), band.top(), 1, band.height()), frame);
        }
    }
    if (title.isEmpty())
        return;

    TTrueTypeFont& outline = TitleFont();
    outline.Assign(font.ToQFont());
    // Letters larger than the band show no more of the name than letters that fill it.
    if (sizeScale > 0 && sizeScale != 1)
        outline.SetSize(std::min(outline.Size() * sizeScale, band.height() * 72.0 / 96));
    const TColor32 color = ColorToColor32(ColorFromRaw(font.Color));
    const QRectF rect = QRectF(band).adjusted(5, 5, -5, -5);
    const QString text = TitleText(title);
    // A band too small for any letter shows nothing.
    if (rect.width() < 1 || rect.height() < 1)
        return;
    if (autoSize) {
        // The largest size up to 70 points at which the title fits on one line.
        auto fits = [&](int points) {
            outline.SetSize(points);
            if (ClearlyLargerThan(text, outline, rect.size(), 1))
                return false;
            const QRectF r = GetTextFixedRect(text, outline);
            return r.width() <= rect.width() && OneLineStandsInside(text, outline, rect);
        };
        if (fits(1)) {
            outline.SetSize(LargestFittingSize(1, 70, fits));
            // Sized for one line, drawn on one line: a wrap would put the second line outside
            // the band.
            DrawOutlineText(bitmap, rect, text, outline, color, TTextAlignH::aCenter,
                TTextAlignV::aMiddle, false);
            return;
        }
        // Not even the smallest size holds it on one line: wrapped as below.
        outline.SetSize(1);
    } else if (!ClearlyLargerThan(text, outline, rect.size(), MaxTitleLines(outline, rect))
        && TitleStandsWhole(text, outline, rect)) {
        DrawOutlineText(
            bitmap, rect, text, outline, color, TTextAlignH::aCenter, TTextAlignV::aMiddle, true);
        return;
    }
    // A title that would run out of its band is printed smaller, wrapped at its blanks, until
    // every word stands whole inside the band; what even the smallest size cannot hold is cut
    // at the band's last line.
    const int size = LargestFittingSize(1, std::max(1, int(outline.Size())), [&](int points) {
        outline.SetSize(points);
        return WrapTitle(text, outline, rect).Whole;
    });
    outline.SetSize(size);
    const TWrappedName wrapped = WrapTitle(text, outline, rect);
    const QStringList lines(wrapped.Lines.begin(), wrapped.Lines.end());
    DrawOutlineText(bitmap, rect, lines.join(u'\n'), outline, color, TTextAlignH::aCenter,
        TTextAlignV::aMiddle, false);
}

TNamedPictureLayout NamedPictureLayout(QSize picture, bool above, const TNameBandShape& shape)
{
    const int w = std::max(0, picture.width());
    const int h = std::max(0, picture.height());
    const int bandWidth = std::max(1, int(std::lround(w * std::clamp(shape.Width, 0.01, 100.0))));
    const int bandHeight = std::max(1, int(std::lround(w * std::clamp(shape.Height, 0.0, 100.0))));
    TNamedPictureLayout layout;
    layout.Size = QSize(std::max(w, bandWidth), h + bandHeight);
    const int width = layout.Size.width();
    layout.Picture = QRect((width - w) / 2, above ? bandHeight : 0, w, h);
    layout.Band = QRect((width - bandWidth) / 2, above ? 0 : h, bandWidth, bandHeight);
    return layout;
}

void AddNameBandToBitmap32(TBitmap32& bitmap, const QString& title, const TFontData& font,
    TColor32 backColor, bool above, const TNameBandShape& shape, double sizeScale)
{
    if (bitmap.Empty())
        return;
    TBitmap32UpdateScope update(bitmap);
    const TNamedPictureLayout layout = NamedPictureLayout(bitmap.Size(), above, shape);
    // Every pixel is written once: the picture's, the band's colour, and transparent beside
    // whichever of the two is narrower (a page of hundreds of named items makes hundreds of
    // these).
    TBitmap32 larger = TBitmap32::Uninitialized(layout.Size.width(), layout.Size.height());
    larger.SetDrawMode(bitmap.DrawMode());
    larger.SetResampler(bitmap.Resampler());
    larger.SetOuterColor(bitmap.OuterColor());
    const QRect band = layout.Band;
    const auto fillBeside = [&larger](const QRect& part) {
        larger.FillRect(QRect(0, part.top(), part.left(), part.height()), clTransparent32);
        larger.FillRect(
            QRect(part.right() + 1, part.top(), larger.Width() - part.right() - 1, part.height()),
            clTransparent32);
    };
    fillBeside(layout.Picture);
    fillBeside(band);
    // Read without writing: a picture that shares its pixels is not copied for this.
    const TBitmap32& picture = bitmap;
    for (int y = 0; y < picture.Height(); ++y)
        std::copy(picture.ScanLine(y), picture.ScanLine(y) + picture.Width(),
            larger.ScanLine(layout.Picture.top() + y) + layout.Picture.left());
    larger.FillRect(band, backColor);
    bitmap = std::move(larger); // keeps the bitmap's handler and update bracket
    const QString text = TitleText(title);
    if (text.trimmed().isEmpty())
        return;
    TTrueTypeFont& outline = TitleFont();
    outline.Assign(font.ToQFont());
    if (sizeScale > 0 && sizeScale != 1)
        outline.SetSize(outline.Size() * sizeScale);
    const QRectF rect(band);
    // The band was shaped to the name's lines at its size: a line's height more than a whole
    // number of them is the room kept between name and picture, and a band a hair lower than
    // its lines (pixels are whole) still holds them.
    auto layOut = [&] {
        const QFontMetricsF metrics(outline.Font());
        const double lineHeight = std::max(metrics.height(), 1.0);
        const int lines = std::max(1, int(rect.height() / lineHeight + 0.15));
        TWrappedName wrapped = WrapNameLines(text, int(rect.width() * BandWrapSlack), lines,
            [&metrics](const QString& s) { return int(std::ceil(metrics.horizontalAdvance(s))); });
        if (lineHeight > rect.height() * 1.15 || int(wrapped.Lines.size()) > lines)
            wrapped.Whole = false;
        return wrapped;
    };
    TWrappedName wrapped = layOut();
    if (!wrapped.Whole) {
        // Only a name its band cannot hold at its size is printed smaller.
        const int size = LargestFittingSize(1, std::max(1, int(outline.Size())), [&](int points) {
            outline.SetSize(points);
            return layOut().Whole;
        });
        outline.SetSize(size);
        wrapped = layOut();
    }
    const QStringList lines(wrapped.Lines.begin(), wrapped.Lines.end());
    const TColor32 color = ColorToColor32(ColorFromRaw(font.Color));
    const QRectF room = rect.adjusted(-0.01 * rect.width(), 0, 0.01 * rect.width(), 0)
                            .intersected(QRectF(QPointF(0, 0), QSizeF(bitmap.Size())));
    DrawOutlineText(bitmap, room, lines.join(u'\n'), outline, color, TTextAlignH::aCenter,
        TTextAlignV::aBottom, false);
}

namespace {

// Where DrawNameBandLines sets a name's lines: the font at the size they are drawn at, the
// lines as one text and the room they are laid out in. No text where nothing is drawn.
struct TNameBandLines
{
    TTrueTypeFont Outline;
    QString Text;
    QRectF Room;
};

TNameBandLines LayNameBandLines(const QRectF& band, const std::vector<QString>& lines,
    const TFontData& font, double sizeScale, bool fromTop)
{
    TNameBandLines laid;
    const bool finite = std::isfinite(band.left()) && std::isfinite(band.top())
        && std::isfinite(band.width()) && std::isfinite(band.height());
    if (lines.empty() || !finite || !(band.width() > 0) || !(band.height() > 0) || !(sizeScale > 0)
        || !std::isfinite(sizeScale))
        return laid;
    // The lines are set as the sheet's print sets them: without kerning or other shaping, so
    // that each is as wide as printed.
    QFont face = font.ToQFont();
    face.setStyleStrategy(QFont::PreferNoShaping);
    TTrueTypeFont outline(face);
    // Letters higher than the band show no more of the name than letters that fill it.
    const double largest = band.height() * 72.0 / 96 + 1;
    outline.SetSize(std::min(outline.Size() * sizeScale, largest));
    QStringList text;
    for (const QString& line : lines)
        text.append(TitleText(line).trimmed());
    const double count = double(text.size());
    // The band's width holds the widest line, as AddNameBandToBitmap32 measures it. The lines
    // were set in the band's height at their size (the print may set them closer than the
    // font's own line spacing): only lines far higher than it are made smaller.
    const auto widest = [&text](const QFontMetricsF& metrics) {
        double width = 0;
        for (const QString& line : text)
            width = std::max(width, metrics.horizontalAdvance(line));
        return width;
    };
    for (int tries = 0; tries < 8; ++tries) {
        const QFontMetricsF metrics(outline.Font());
        const double share = std::min(band.width() * BandWrapSlack / std::max(widest(metrics), 1.0),
            band.height() * 2 / std::max(count * metrics.height(), 1.0));
        if (share >= 1 || outline.Size() <= 1)
            break;
        outline.SetSize(std::max(1.0, outline.Size() * std::min(share, 0.99)));
    }
    const QFontMetricsF metrics(outline.Font());
    // Room for each line on its own: the text is laid out with a wrap that must not break them.
    const double width = std::max(band.width() * BandWrapSlack, widest(metrics) + 2) + 2;
    const double height = std::max(band.height(), count * metrics.height());
    laid.Room = QRectF(band.center().x() - width / 2, fromTop ? band.top() : band.bottom() - height,
        width, height);
    laid.Outline = outline;
    laid.Text = text.join(u'\n');
    return laid;
}

// A name's lines laid out in a band of a size at (0, 0), each line's baseline start with its
// text: the same in every band of that size, so a page that repeats its names lays each out
// once while a rendering cache is in use.
struct TLaidNameBand
{
    TNameBandLines Laid;
    std::vector<TText32::TLine> Lines;
};

TLaidNameBand LaidNameBand(QSizeF band, const std::vector<QString>& lines, const TFontData& font,
    double sizeScale, double angle, bool fromTop)
{
    const auto layOut = [&] {
        TLaidNameBand laid {
            LayNameBandLines(QRectF(QPointF(0, 0), band), lines, font, sizeScale, fromTop), {}
        };
        TText32 turned;
        turned.SetAngle(angle);
        laid.Lines = turned.Lines(laid.Laid.Room, laid.Laid.Text, laid.Laid.Outline,
            TTextAlignH::aCenter, fromTop ? TTextAlignV::aTop : TTextAlignV::aBottom, false);
        return laid;
    };
    TRenderedPictureCache* cache = TRenderedPictureCache::Current();
    if (!cache)
        return layOut();
    TRenderedPictureKey key(u"name band lines");
    key.Add(band.width()).Add(band.height()).Add(int(lines.size()));
    for (const QString& line : lines)
        key.Add(line);
    key.Add(font.Name).Add(font.Size).Add(font.Style).Add(sizeScale).Add(angle).Add(fromTop);
    if (const TLaidNameBand* kept = cache->FindLayout<TLaidNameBand>(key))
        return *kept;
    TLaidNameBand laid = layOut();
    cache->KeepLayout(key, laid);
    return laid;
}

} // namespace

void DrawNameBandLines(TBitmap32& bitmap, const QRectF& band, const std::vector<QString>& lines,
    const TFontData& font, double sizeScale, double angle, bool fromTop)
{
    if (bitmap.Empty())
        return;
    // As text: the letters come from the font engine's cache of drawn letters, where filling
    // each letter's outline again takes many times longer on a page of hundreds of names.
    {
        QPainter painter(&bitmap.MutableImage());
        DrawNameBandLinesText(painter, band, lines, font, sizeScale, angle, fromTop);
    }
    bitmap.Changed();
}

TColor32 NameBandLinesColor(const TFontData& font)
{
    return ColorToColor32(ColorFromRaw(font.Color));
}

void DrawNameBandLinesText(QPainter& painter, const QRectF& band, const std::vector<QString>& lines,
    const TFontData& font, double sizeScale, double angle, bool fromTop)
{
    const TColor32 color = NameBandLinesColor(font);
    if (AlphaComponent(color) == 0 || !std::isfinite(band.left()) || !std::isfinite(band.top()))
        return;
    const TLaidNameBand laid = LaidNameBand(band.size(), lines, font, sizeScale, angle, fromTop);
    if (laid.Laid.Text.isEmpty() || laid.Lines.empty())
        return;
    // Laid out in a band at (0, 0): moved to this one.
    const QPointF shift = band.topLeft();
    const QRectF room = laid.Laid.Room.translated(shift);
    TText32 turned;
    turned.SetAngle(angle);
    painter.save();
    if (angle == 0)
        painter.setClipRect(room, Qt::IntersectClip);
    painter.setWorldTransform(turned.Turn(room), true);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor::fromRgba(Raw(color)));
    painter.setFont(laid.Laid.Outline.Font());
    for (const TText32::TLine& line : laid.Lines)
        painter.drawText(line.Origin + shift, line.Text);
    painter.restore();
}

void BuildRoundRectPoints(const QRectF& rect, double radius, std::vector<QPointF>& points)
{
    points = GetRoundRectArcPoints(rect, radius / 2, radius / 2);
}
