/*
 * Paints one character as a segment display. SegmentMask says which segments are lit and
 * SegmentBox where each one lies; PaintToBitmap joins the two by segment number, so bit i of a
 * mask must always mean box i. The setters raise the repaint flag only when a value really
 * changes.
 */
#include "source/drawing/watDigit.h"

#include <QPainter>
#include <QPolygon>

#include <array>

namespace {

template <class T> void Store(T& field, T value, bool& needsRepaint)
{
    if (field == value)
        return;
    field = value;
    needsRepaint = true;
}

} // namespace

void TwatDigit::SetBackColor(TColor value)
{
    Store(FBackColor, value, FNeedsRepaint);
}
void TwatDigit::SetForeColor(TColor value)
{
    Store(FForeColor, value, FNeedsRepaint);
}
void TwatDigit::SetOffColor(TColor value)
{
    Store(FOffColor, value, FNeedsRepaint);
}
void TwatDigit::SetLineWidth(std::uint16_t value)
{
    Store(FLineWidth, value, FNeedsRepaint);
}
void TwatDigit::SetDigit(QChar value)
{
    Store(FDigit, value, FNeedsRepaint);
}

// A colon lights bits 7 and 8, the two dots. A character other than a digit or colon gives 0,
// which leaves every segment in the off colour.
std::uint16_t TwatDigit::SegmentMask(QChar character)
{
    static constexpr std::array<std::uint16_t, 10> digits
        = { 0x07D, 0x060, 0x037, 0x067, 0x06A, 0x04F, 0x05E, 0x061, 0x07F, 0x06F };
    const char16_t c = character.unicode();
    if (c >= u'0' && c <= u'9')
        return digits[std::size_t(c - u'0')];
    if (c == u':')
        return 0x180;
    return 0;
}

QRect TwatDigit::SegmentBox(int segment, const QRect& destinationRect, int lineWidth)
{
    const QRect& r = destinationRect;
    const int lw = lineWidth;
    // Right and bottom are exclusive edges, as in the rectangle the caller gives.
    const int left = r.left();
    const int top = r.top();
    // Computed from the width because QRect::right() is one less than the exclusive edge.
    const int right = left + r.width();
    const int bottom = top + r.height();
    const int w = r.width();
    const int hw = lw / 2;
    const int h2 = r.height() / 2;
    // Distance from the middle to the outer edge of each dot. For a 40 x 80 box at (0, 0) and line
    // width 6, q is 20 + 1 = 21, so the dots span y 19 to 25 and 55 to 61, evenly about 40.
    const int q = (h2 / 2) + (hw / 2);
    const int barW = w - 2 * hw - 2;
    const int barH = h2 - hw - 2;
    switch (segment) {
    case 0:
        return QRect(left + hw + 1, top, barW, lw);
    case 1:
        return QRect(left + hw + 1, top + h2 - hw, barW, lw);
    case 2:
        return QRect(left + hw + 1, bottom - lw - 1, barW, lw);
    case 3:
        return QRect(left, top + hw + 1, lw, barH);
    case 4:
        return QRect(left, top + h2 + 1, lw, barH);
    case 5:
        return QRect(right - lw, top + hw + 1, lw, barH);
    case 6:
        return QRect(right - lw, top + h2 + 1, lw, barH);
    case 7:
        return QRect(left + w / 2 - hw, top + h2 - q, lw, lw);
    default:
        return QRect(left + w / 2 - hw, top + h2 + q - lw, lw, lw);
    }
}

void TwatDigit::PaintToBitmap(QPainter& canvas, const QRect& destinationRect) const
{
    canvas.save();
    canvas.fillRect(destinationRect, ToQColor(FBackColor));
    const std::uint16_t mask = SegmentMask(FDigit);
    const int hw = FLineWidth / 2;
    // One pen serves all segments, so lit ones are also outlined in the off colour.
    canvas.setPen(QPen(ToQColor(FOffColor), 1.0));
    for (int i = 0; i < SegmentCount; ++i) {
        const QRect b = SegmentBox(i, destinationRect, FLineWidth);
        const int x = b.x();
        const int y = b.y();
        const int w = b.width();
        const int h = b.height();
        // The box with its corners cut by half the line width.
        const QPolygon octagon({ QPoint(x, y + hw), QPoint(x + hw, y), QPoint(x + w - hw, y),
            QPoint(x + w, y + hw), QPoint(x + w, y + h - hw), QPoint(x + w - hw, y + h),
            QPoint(x + hw, y + h), QPoint(x, y + h - hw) });
        canvas.setBrush(ToQColor((mask & (1u << i)) ? FForeColor : FOffColor));
        canvas.drawPolygon(octagon);
    }
    canvas.restore();
}
