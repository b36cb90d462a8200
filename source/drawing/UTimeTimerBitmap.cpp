/*
 * Draws a countdown timer face and turns right-button presses and drags on it into minutes. A
 * change to the minutes or colours sets the repaint flag and then tells the notify object;
 * PaintTimeTimer has the face drawn from a picture object and clears the flag. That picture takes
 * its own copy of the size, minutes and colours when it is created. Painting and mouse handling
 * share one geometry, a centre at half the size with minute 0 at the top, so At and
 * MinutesFromPointer must mirror the dial in the same way.
 */
#include "source/drawing/UTimeTimerBitmap.h"

#include "platform/graphics/Bitmap32.h"
#include "source/drawing/UClockBitmap.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/graphics/UGraphicsUtils.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Holds a snapshot of the timer, so later changes to the timer do not reach a picture already
// handed out, and Blacken alters only the picture's own colours.
class TTimeTimerPicture : public IMetafile
{
public:
    TTimeTimerPicture(const TTimeTimerBitmap& timer, bool transparent)
        : FSize(timer.TimeTimerSize())
        , FMinutes(timer.Minutes())
        , FTransparent(transparent)
    {
        FColors.Assign(timer.SemioTimeTimerColors());
    }

    QSize NaturalSize() const override
    {
        return QSize(TTimeTimerBitmap::PictureFrame, TTimeTimerBitmap::PictureFrame);
    }
    void Blacken() override
    {
        // The type number is written back unchanged because it selects the face; only the eight
        // colours after it become 0.
        FColors.SetAsString(
            QString::number(FColors.TimeTimerType()) + QStringLiteral(";0;0;0;0;0;0;0;0"));
    }
    void Render(TBitmap32& bitmap, const QRect& rect) const override
    {
        QPainter canvas(&bitmap.MutableImage());
        canvas.setClipRect(rect);
        // The shift comes before the scaling, so the offset counts in bitmap pixels while Paint
        // works in drawing units.
        canvas.translate(rect.topLeft());
        canvas.scale(double(rect.width()) / TTimeTimerBitmap::PictureFrame,
            double(rect.height()) / TTimeTimerBitmap::PictureFrame);
        Paint(canvas);
    }

private:
    void Paint(QPainter& canvas) const;
    void PaintDial(QPainter& canvas, int maxMinutes) const;
    // The point of minute a at length L on a dial of maxMinutes.
    [[nodiscard]] QPoint At(double minute, int maxMinutes, int length) const;

    TSemioTimeTimerColors FColors;
    QPoint FSize;
    int FMinutes;
    bool FTransparent;
};

QPoint TTimeTimerPicture::At(double minute, int maxMinutes, int length) const
{
    // Subtracting 90 degrees puts minute 0 at the top, since y grows downwards. Minute 15 of 60
    // gives an angle of 0 and so dx = length; the negation below moves that point to the left side
    // on counter-clockwise dials.
    const double w = (minute * 360.0 / maxMinutes - 90.0) * std::numbers::pi / 180.0;
    int dx = int(Delphi::Round(length * std::cos(w)));
    if (FColors.TimeTimerType() != ctAnalog60Clockwise)
        dx = -dx; // minutes run counter-clockwise
    return QPoint(FSize.x() / 2 + dx, FSize.y() / 2 + int(Delphi::Round(length * std::sin(w))));
}

void TTimeTimerPicture::Paint(QPainter& canvas) const
{
    const int type = int(FColors.TimeTimerType());
    const int maxMinutes = TTimeTimerBitmap::MaxMinutes(type);
    if (maxMinutes == 0)
        return; // an unknown face paints nothing
    const QRect whole(0, 0, FSize.x(), FSize.y());
    const QPoint centre(FSize.x() / 2, FSize.y() / 2);
    if (type == ttLedClock || type == ttDigitalClock) {
        if (!FTransparent)
            canvas.fillRect(whole, ToQColor(FColors.TimeTimerColorsDigitalBackground()));
        const QString text = QString::number(FMinutes);
        if (type == ttLedClock) {
            TwatDigit digit;
            // The text starts 25 units left of the centre for each character: on a 283 unit face
            // "25" starts at x = 141 - 50 = 91 and y = 96.
            ClockFace::LedText(canvas, digit, text, centre.x() - 25 * int(text.size()),
                centre.y() - 45, FColors.TimeTimerColorsDigitalBackground(),
                FColors.TimeTimerColorsDigitalNumbers());
        } else {
            const int radius = (FSize.y() - 30) / 2;
            ClockFace::DigitalText(canvas, text, centre, ClockFace::Length(0.6, radius),
                FColors.TimeTimerColorsDigitalNumbers());
        }
        return;
    }
    PaintDial(canvas, maxMinutes);
}

// Paints from back to front: background, fan, numbers, ticks, label. The ticks must follow the fan
// because they lie inside its radius. Paint calls this for the analogue types alone, so maxMinutes
// is 60 or 120.
void TTimeTimerPicture::PaintDial(QPainter& canvas, int maxMinutes) const
{
    const int sx = FSize.x();
    const int sy = FSize.y();
    const int radius = (sy - 30) / 2;
    const QPoint centre(sx / 2, sy / 2);
    const auto len = [radius](double f) { return ClockFace::Length(f, radius); };
    const auto penAndBrush = [&canvas](TColor color) {
        canvas.setPen(QPen(ToQColor(color), 1.0));
        canvas.setBrush(ToQColor(color));
    };

    if (!FTransparent)
        canvas.fillRect(QRect(0, 0, sx, sy), ToQColor(FColors.TimeTimerColorsBackground()));
    const QFont font = ClockFace::BoldFont(len(0.18));

    // The fan of one triangle per minute: the remaining minutes in the face colour from the
    // top, the rest of the disc in the past colour.
    const int fan = len(0.8);
    // Minutes are stored without a range check, so the clamp keeps the fan within one turn.
    const int shown = std::clamp(FMinutes, 0, maxMinutes);
    penAndBrush(FColors.TimeTimerColorsFace());
    QPoint previous = At(0, maxMinutes, fan);
    // Triangle i covers the minute from i - 1 to i; triangle 0 has no area. With 25 minutes shown
    // the colour changes at i = 26, and with a full dial it never changes.
    for (int i = 0; i <= maxMinutes; ++i) {
        if (i == shown + 1)
            penAndBrush(FColors.TimeTimerColorsFacePast());
        const QPoint next = At(i, maxMinutes, fan);
        canvas.drawPolygon(QPolygon({ centre, previous, next }));
        previous = next;
    }

    const int h0 = ClockFace::TextHeight(font, QStringLiteral("0")) / 2;
    // Gives twelve numbers on either dial, every 5 minutes of 60 or every 10 of 120. The loop
    // stops before maxMinutes, which would land on the 0 at the top.
    const int step = maxMinutes / 12;
    for (int i = 0; i < maxMinutes; i += step) {
        const QPoint p = At(i, maxMinutes, len(0.9));
        ClockFace::TextOutCentred(
            canvas, font, QString::number(i), p.x(), p.y() - h0, FColors.TimeTimerColorsNumbers());
    }

    for (int j = 1; j <= maxMinutes; ++j) {
        const bool five = j % 5 == 0;
        canvas.setPen(QPen(ToQColor(five ? FColors.TimeTimerColorsFiveMinutesTicks()
                                         : FColors.TimeTimerColorsMinuteTicks()),
            1.0));
        canvas.drawLine(At(j, maxMinutes, five ? len(0.6) : len(0.72)), At(j, maxMinutes, fan));
    }

    if (FColors.TimeTimerType() == ctAnalog60Clockwise)
        return;
    const QFont labelFont = ClockFace::BoldFont(len(0.1));
    const TColor background = FColors.TimeTimerColorsBackground();
    std::uint8_t h, s, l;
    ColorToHSL(background, h, s, l);
    // Keeps the label readable on any background: a lightness of 128 or more gets a darker shade
    // of it, a lower one a lighter shade.
    const TColor labelColor = l >= 128 ? DarkenColor(background, 80) : LightenColor(background, 80);
    const QString label = QStringLiteral("Time Timer\u00AE");
    const int right = sx - h0;
    const int top
        = sy - int(Delphi::Round(1.2 * ClockFace::TextHeight(labelFont, QStringLiteral("Tm"))));
    if (!FTransparent) {
        const int width = ClockFace::TextWidth(labelFont, label);
        canvas.fillRect(QRect(right - width, top, width, ClockFace::TextHeight(labelFont, label)),
            ToQColor(background));
    }
    ClockFace::TextOutRight(canvas, labelFont, label, right, top, labelColor);
}

} // namespace

// -------------------------------------------------------------------------- TTimeTimerBitmap

TTimeTimerBitmap::TTimeTimerBitmap(ISemioTimeTimerChanged* owner)
    : FSemioTimeTimerColors(this)
    , FNotifyObject(owner)
{
    // Setting the size notifies nobody, but going from 0 to 25 minutes does, so an owner gets its
    // first call while this constructor is still running.
    SetTimeTimerSize(QPoint(283, 283));
    SetMinutes(25);
}

TTimeTimerBitmap::~TTimeTimerBitmap() = default;

// Size and notify object stay as they are. Equal minutes cause no notification of their own.
void TTimeTimerBitmap::Assign(const TTimeTimerBitmap& other)
{
    FSemioTimeTimerColors.Assign(other.FSemioTimeTimerColors);
    SetMinutes(other.FMinutes);
}

void TTimeTimerBitmap::SemioTimeTimerChanged()
{
    // Set before the owner is called: an owner that repaints at once clears the flag, and it then
    // stays cleared.
    FNeedsRepaint = true;
    if (FNotifyObject)
        FNotifyObject->SemioTimeTimerChanged();
}

void TTimeTimerBitmap::SetTimeTimerSize(QPoint value)
{
    if (value == FTimeTimerSize)
        return;
    FTimeTimerSize = value;
    FTimeTimerCenter = QPoint(value.x() / 2, value.y() / 2);
    FNeedsRepaint = true;
}

void TTimeTimerBitmap::SetMinutes(int value)
{
    // Dragging within the same minute ends here, so the owner hears only of real changes.
    if (value == FMinutes)
        return;
    FMinutes = value;
    SemioTimeTimerChanged();
}

std::unique_ptr<IMetafile> TTimeTimerBitmap::TimeTimerPicture(bool blnTransparentBackground) const
{
    return std::make_unique<TTimeTimerPicture>(*this, blnTransparentBackground);
}

void TTimeTimerBitmap::PaintTimeTimer(TBitmap32& destinationBitmap, bool blnTransparentBackground)
{
    if (MaxMinutes(FSemioTimeTimerColors.TimeTimerType()) > 0)
        DrawMetafileToBitmap32(*TimeTimerPicture(blnTransparentBackground), destinationBitmap);
    // Cleared for an unknown face too, although nothing was painted.
    FNeedsRepaint = false;
}

int TTimeTimerBitmap::MaxMinutes(int timerType)
{
    switch (timerType) {
    case ctAnalog60:
    case ctAnalog60Clockwise:
        return 60;
    case ctAnalog120:
        return 120;
    case ttLedClock:
    case ttDigitalClock:
        return 720;
    default:
        return 0;
    }
}

// On a 60 minute dial the border before minute i lies at 6i - 3 degrees: 150 is below 153, the
// border of 26, and gives 25. From 357 degrees on no border matches and the initial maxMinutes
// stands. maxMinutes must be above 0, as snapping divides by it.
int TTimeTimerBitmap::MinutesOfDialAngle(double dialAngle, int maxMinutes, bool snap)
{
    int result = maxMinutes;
    for (int i = 1; i <= maxMinutes; ++i)
        if (dialAngle < i * 360.0 / maxMinutes - 180.0 / maxMinutes) {
            result = i - 1;
            break;
        }
    if (snap) {
        const int fiveMinuteSteps = maxMinutes / 5; // whole steps of the dial
        // Rounds to a whole five-minute step: 27 of 60 is 5.4 steps and gives 25, 28 is 5.6 steps
        // and gives 30.
        result = int(Delphi::Round(double(result) / maxMinutes * fiveMinuteSteps)) * 5;
        if (result == 0)
            result = maxMinutes;
    }
    return result;
}

// Guards the mouse handlers, so that MinutesFromPointer works with a dial of 60 or 120 minutes.
bool TTimeTimerBitmap::MouseActive() const
{
    const TTimeTimerType type = FSemioTimeTimerColors.TimeTimerType();
    return type == ctAnalog60 || type == ctAnalog120 || type == ctAnalog60Clockwise;
}

int TTimeTimerBitmap::MinutesFromPointer(int X, int Y, Qt::KeyboardModifiers shift) const
{
    const int maxMinutes = MaxMinutes(FSemioTimeTimerColors.TimeTimerType());
    // Mirrors x on counter-clockwise dials, as At does, so the angle grows in the direction the
    // minutes run.
    const int dx = FSemioTimeTimerColors.TimeTimerType() == ctAnalog60Clockwise
        ? X - FTimeTimerCenter.x()
        : FTimeTimerCenter.x() - X;
    const int dy = Y - FTimeTimerCenter.y();
    // Straight above the centre, or on it, means a full dial; straight below means half. This
    // bypasses the snapping.
    if (dx == 0)
        return dy <= 0 ? maxMinutes : maxMinutes / 2;
    double g = ClockFace::ScreenAngle(dx, dy) + 90.0;
    if (g > 360.0)
        g -= 360.0;
    return MinutesOfDialAngle(g, maxMinutes, !(shift & Qt::ControlModifier));
}

void TTimeTimerBitmap::MouseDownEvent(
    Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y)
{
    if (!MouseActive() || button != Qt::RightButton)
        return;
    FPressingRight = true;
    SetMinutes(MinutesFromPointer(X, Y, shift));
    FLastMinute = FMinutes;
    FNeedsRepaint = true;
}

void TTimeTimerBitmap::MouseMoveEvent(Qt::KeyboardModifiers shift, int X, int Y)
{
    if (!MouseActive() || !FPressingRight)
        return;
    SetMinutes(MinutesFromPointer(X, Y, shift));
    FLastMinute = FMinutes;
    FNeedsRepaint = true;
}

void TTimeTimerBitmap::MouseUpEvent(
    Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y)
{
    if (!MouseActive())
        return;
    if (button == Qt::RightButton && FPressingRight) {
        SetMinutes(MinutesFromPointer(X, Y, shift));
        FNeedsRepaint = true;
    }
    // Releasing any button ends the drag, though only the right one sets the minutes a last time.
    FPressingRight = false;
}
