#pragma once

// One character of an LED display: a digit 0 to 9 or a colon, painted as seven bar segments
// and two colon dots. Lit segments take the fore colour, unlit ones the off colour; every
// segment is outlined in the off colour. Any other character shows all segments unlit.
// The LED faces of clocks and countdown timers paint their text with one of these each.

#include "platform/graphics/Color32.h"

#include <QChar>
#include <QRect>

#include <cstdint>

class QPainter;

class TwatDigit
{
public:
    TwatDigit() = default;
    TwatDigit(const TwatDigit&) = delete;
    TwatDigit& operator=(const TwatDigit&) = delete;

    [[nodiscard]] TColor BackColor() const { return FBackColor; }
    [[nodiscard]] TColor ForeColor() const { return FForeColor; }
    [[nodiscard]] TColor OffColor() const { return FOffColor; }
    [[nodiscard]] std::uint16_t LineWidth() const { return FLineWidth; }
    [[nodiscard]] QChar Digit() const { return FDigit; }
    [[nodiscard]] bool NeedsRepaint() const { return FNeedsRepaint; }

    // A different value is stored and sets NeedsRepaint; an equal one changes nothing.
    void SetBackColor(TColor value);
    void SetForeColor(TColor value);
    void SetOffColor(TColor value);
    void SetLineWidth(std::uint16_t value);
    void SetDigit(QChar value);
    void SetNeedsRepaint(bool value) { FNeedsRepaint = value; }

    // Fills destinationRect with the back colour and paints all nine segments into it. The
    // painter's coordinates are the caller's drawing units. NeedsRepaint is left as it is.
    void PaintToBitmap(QPainter& canvas, const QRect& destinationRect) const;

    // The segments a character lights: bit 0 top, 1 middle, 2 bottom, 3 upper left, 4 lower
    // left, 5 upper right, 6 lower right, 7 upper colon dot, 8 lower colon dot.
    [[nodiscard]] static std::uint16_t SegmentMask(QChar character);
    // Segment i's box (x, y, w, h) in destinationRect, in the order of the mask bits.
    [[nodiscard]] static QRect SegmentBox(int segment, const QRect& destinationRect, int lineWidth);

    static constexpr int SegmentCount = 9;

private:
    TColor FBackColor = clBlack;
    TColor FForeColor = clRed;
    TColor FOffColor = TColor { 0x000080 }; // maroon
    std::uint16_t FLineWidth = 7;
    QChar FDigit = QChar(0);
    bool FNeedsRepaint = false;
};
