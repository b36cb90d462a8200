/*
 * Draws a clock face for a given time and turns mouse positions on the dial back into a time.
 * PaintClock has ClockPicture make a TClockPicture, which takes over the size, time and colours,
 * and passes it to DrawMetafileToBitmap32, whose Render call scales the drawing to the target. In
 * the other direction the mouse events turn a pointer position into a clock angle, then an hour or
 * minute, and end in SetCurrentTime. Colour and time changes meet in SemioClockChanged, which
 * marks the clock for repainting before it tells the notify object. A drag needs its press first,
 * because MouseDownEvent sets the pressing flag and the minute that later moves compare with.
 */
#include "source/drawing/UClockBitmap.h"

#include "platform/graphics/Bitmap32.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/UGraphicsUtils.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <numbers>

// -------------------------------------------------------------------------------- ClockFace

namespace ClockFace {

int Length(double f, int radius)
{
    // With the usual radius of 126, 0.6 gives 75.6 and so 76, while 0.75 gives 94.5 and so 94, the
    // even neighbour.
    return int(Delphi::Round(f * radius));
}

QFont BoldFont(int characterHeight)
{
    QFont font(QStringLiteral("Verdana"));
    // Qt accepts only pixel sizes above zero, so a tiny face still gets a font of one unit.
    font.setPixelSize(std::max(1, characterHeight));
    font.setBold(true);
    return font;
}

int TextHeight(const QFont& font, const QString& /*text*/)
{
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

int TextWidth(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

namespace {

void TextOutAt(
    QPainter& canvas, const QFont& font, const QString& text, int left, int top, TColor color)
{
    canvas.setFont(font);
    canvas.setPen(ToQColor(color));
    // drawText places the baseline at the point it is given, so the ascent is added to turn the
    // wanted top edge into a baseline.
    canvas.drawText(QPoint(left, top + QFontMetrics(font).ascent()), text);
}

} // namespace

void TextOutCentred(
    QPainter& canvas, const QFont& font, const QString& text, int x, int top, TColor color)
{
    TextOutAt(canvas, font, text, x - TextWidth(font, text) / 2, top, color);
}

void TextOutRight(
    QPainter& canvas, const QFont& font, const QString& text, int x, int top, TColor color)
{
    TextOutAt(canvas, font, text, x - TextWidth(font, text), top, color);
}

void DigitalText(QPainter& canvas, const QString& text, QPoint centre, int height, TColor color)
{
    const QFont font = BoldFont(height);
    TextOutAt(canvas, font, text, centre.x() - TextWidth(font, text) / 2,
        centre.y() - TextHeight(font, text) / 2, color);
}

TColor LedOffColor(TColor background, TColor numbers)
{
    // Only the two lightness values count; hue and saturation are overwritten by the second call
    // and not used. Equal lightness takes the darkening branch.
    std::uint8_t h, s, backLightness, numbersLightness;
    ColorToHSL(background, h, s, backLightness);
    ColorToHSL(numbers, h, s, numbersLightness);
    return backLightness < numbersLightness ? LightenColor(background, 20)
                                            : DarkenColor(background, 10);
}

void LedText(QPainter& canvas, TwatDigit& digit, const QString& text, int x0, int y0, TColor back,
    TColor fore)
{
    digit.SetBackColor(back);
    digit.SetForeColor(fore);
    digit.SetOffColor(LedOffColor(back, fore));
    digit.SetLineWidth(9);
    for (int i = 0; i < text.size(); ++i) {
        digit.SetDigit(text[i]);
        // The usual five characters of "hh:mm" cover 4 x 50 + 45 = 245 units.
        digit.PaintToBitmap(canvas, QRect(x0 + 50 * i, y0, 45, 75));
    }
}

double ScreenAngle(int dx, int dy)
{
    // The arc tangent alone covers only -90 to 90 degrees, so the signs of dx and dy pick the
    // quadrant. For (10, -10) it gives -45, which becomes 315; for (-10, -10) it gives 45, which
    // becomes 225. A dx of 0 would divide by zero, so callers handle the vertical line themselves.
    double t = std::atan(double(dy) / double(dx)) * 180.0 / std::numbers::pi;
    if (dx > 0 && dy < 0)
        t += 360.0;
    else if (dx < 0)
        t += 180.0;
    return t;
}

namespace {

std::int64_t MillisecondOfDay(TDateTime time)
{
    const double a = std::abs(time);
    // Rounding to whole milliseconds comes before any splitting into hours and minutes, so that a
    // fraction such as 635/1440 stored a hair too low still reads 10:35 and not 10:34. The
    // remainder turns a fraction that rounds up to a full day into 0:00. For a negative time the
    // fraction counts by its size: -1.25 is 6:00.
    return std::int64_t(std::llround((a - std::floor(a)) * 86400000.0)) % 86400000;
}

} // namespace

int HourOf(TDateTime time)
{
    return int(MillisecondOfDay(time) / 3600000);
}

int MinuteOf(TDateTime time)
{
    return int(MillisecondOfDay(time) / 60000 % 60);
}

} // namespace ClockFace

// ---------------------------------------------------------------------------- the picture

namespace {

// One clock face, fixed at the time and colours it was made with.
class TClockPicture : public IMetafile
{
public:
    TClockPicture(const TClockBitmap& clock, bool transparent)
        : FSize(clock.ClockSize())
        , FTime(clock.CurrentTime())
        , FTransparent(transparent)
    {
        FColors.Assign(clock.SemioClockColors());
    }

    QSize NaturalSize() const override
    {
        return QSize(TClockBitmap::PictureFrame, TClockBitmap::PictureFrame);
    }
    void Blacken() override
    {
        // The text form starts with the clock type, which is kept so that the same face is drawn;
        // the nine colours after it become 0.
        FColors.SetAsString(
            QString::number(FColors.ClockType()) + QStringLiteral(";0;0;0;0;0;0;0;0;0"));
    }
    void Render(TBitmap32& bitmap, const QRect& rect) const override
    {
        QPainter canvas(&bitmap.MutableImage());
        // The clip is set before the transform, so it is in bitmap pixels. After translate and
        // scale, Paint works in drawing units: a target 568 wide gives a factor of 2.
        canvas.setClipRect(rect);
        canvas.translate(rect.topLeft());
        canvas.scale(double(rect.width()) / TClockBitmap::PictureFrame,
            double(rect.height()) / TClockBitmap::PictureFrame);
        Paint(canvas);
    }

private:
    void Paint(QPainter& canvas) const;
    void PaintAnalog(QPainter& canvas) const;
    [[nodiscard]] QPoint At(double clockAngleDegrees, int length) const;

    TSemioClockColors FColors;
    QPoint FSize;
    TDateTime FTime;
    bool FTransparent;
};

QPoint TClockPicture::At(double clockAngleDegrees, int length) const
{
    // Clock angles start at 12 o'clock but cosine and sine start at 3 o'clock, hence the 90
    // degrees taken off. As y grows downwards, rising angles run clockwise. On a 283 face with
    // centre (141, 141), angle 90 and length 94 give (235, 141).
    const double w = (clockAngleDegrees - 90.0) * std::numbers::pi / 180.0;
    return QPoint(FSize.x() / 2 + int(Delphi::Round(std::cos(w) * length)),
        FSize.y() / 2 + int(Delphi::Round(length * std::sin(w))));
}

void TClockPicture::Paint(QPainter& canvas) const
{
    const QRect whole(0, 0, FSize.x(), FSize.y());
    const QPoint centre(FSize.x() / 2, FSize.y() / 2);
    // Both parts are padded to two digits, so 7:05 becomes "07:05" and the digital faces always
    // lay out five characters.
    const QString text = QStringLiteral("%1:%2")
                             .arg(ClockFace::HourOf(FTime), 2, 10, QChar(u'0'))
                             .arg(ClockFace::MinuteOf(FTime), 2, 10, QChar(u'0'));
    switch (int(FColors.ClockType())) {
    case ctAnalog:
        PaintAnalog(canvas);
        break;
    case ctLedClock: {
        if (!FTransparent)
            canvas.fillRect(whole, ToQColor(FColors.ClockColorsDigitalBackground()));
        TwatDigit digit;
        ClockFace::LedText(canvas, digit, text, centre.x() - 125, centre.y() - 45,
            FColors.ClockColorsDigitalBackground(), FColors.ClockColorsDigitalNumbers());
        break;
    }
    case ctDigitalClock: {
        if (!FTransparent)
            canvas.fillRect(whole, ToQColor(FColors.ClockColorsDigitalBackground()));
        const int radius = (FSize.y() - 30) / 2;
        ClockFace::DigitalText(canvas, text, centre, ClockFace::Length(0.6, radius),
            FColors.ClockColorsDigitalNumbers());
        break;
    }
    default:
        break; // an unknown face paints nothing
    }
}

// Later parts cover earlier ones, so the order matters: background, face disc, numbers, ticks,
// half-day dot, minute hand and last the hour hand. On a 283 face the radius for all lengths is
// 126.
void TClockPicture::PaintAnalog(QPainter& canvas) const
{
    const int sx = FSize.x();
    const int sy = FSize.y();
    const int radius = (sy - 30) / 2;
    const int cx = sx / 2;
    const int cy = sy / 2;
    const auto len = [radius](double f) { return ClockFace::Length(f, radius); };
    const auto penAndBrush = [&canvas](TColor color) {
        canvas.setPen(QPen(ToQColor(color), 1.0));
        canvas.setBrush(ToQColor(color));
    };

    if (!FTransparent)
        canvas.fillRect(QRect(0, 0, sx, sy), ToQColor(FColors.ClockColorsBackground()));
    penAndBrush(FColors.ClockColorsFace());
    canvas.drawEllipse(QRect(30, 30, sx - 60, sy - 60));

    const QFont font = ClockFace::BoldFont(len(0.2));
    // Text is placed by its top edge, so half the cell height is taken off to centre each number
    // on its point.
    const int h0 = ClockFace::TextHeight(font, QStringLiteral("0")) / 2;
    for (int n = 1; n <= 12; ++n) {
        const QPoint p = At(n * 30.0, len(0.75));
        ClockFace::TextOutCentred(
            canvas, font, QString::number(n), p.x(), p.y() - h0, FColors.ClockColorsNumbers());
    }

    for (int i = 1; i <= 60; ++i) {
        // At 116 units from the centre the ticks lie just outside the face disc, whose radius is
        // about 111, and so stand on the background.
        const QPoint p = At(i * 6.0, len(0.92));
        int r = 0;
        if (i % 5 == 0) {
            penAndBrush(FColors.ClockColorsHourTicks());
            r = len(0.02);
        } else {
            penAndBrush(FColors.ClockColorsMinuteTicks());
            r = len(0.005);
        }
        canvas.drawEllipse(QRect(p.x() - r, p.y() - r, 2 * r + 1, 2 * r + 1));
    }

    const int m = len(0.88);
    const int s = len(0.04);
    const int hour = ClockFace::HourOf(FTime);
    const int minute = ClockFace::MinuteOf(FTime);
    penAndBrush(FColors.ClockColorsHourTicks());
    // The dial shows twelve hours only, so a dot in a lower corner tells the halves of the day
    // apart: left before noon, right from noon on.
    if (hour < 12)
        canvas.drawEllipse(QRect(cx - m - s, cy + m - s, 2 * s, 2 * s));
    else
        canvas.drawEllipse(QRect(cx + m - s, cy + m - s, 2 * s, 2 * s));

    // Draws a kite from the centre through two side points to the tip. The offset uses the angle
    // without the 90 degree shift, which makes it perpendicular to the hand. For minute 0 on a 283
    // face the side points are (137, 109) and (145, 109) and the tip is (141, 40).
    const auto hand = [&](double clockAngle, double tip, double base, double side) {
        const QPoint tipPoint = At(clockAngle, len(tip));
        const QPoint basePoint = At(clockAngle, len(base));
        const double w = clockAngle * std::numbers::pi / 180.0;
        const int k = len(side);
        const QPoint offset(
            int(Delphi::Round(std::cos(w) * k)), int(Delphi::Round(k * std::sin(w))));
        canvas.drawPolygon(
            QPolygon({ QPoint(cx, cy), basePoint - offset, tipPoint, basePoint + offset }));
    };
    penAndBrush(FColors.ClockColorsMinuteHand());
    hand(minute * 6.0, 0.8, 0.25, 0.03);
    // Hour 0 needs no change, since 0 and 360 degrees point the same way. The hour hand moves half
    // a degree a minute, so 15:30 stands at 90 + 15 = 105 degrees.
    const int hour12 = hour > 12 ? hour - 12 : hour;
    penAndBrush(FColors.ClockColorsHourHand());
    hand(hour12 * 30.0 + minute * 0.5, 0.5, 0.15, 0.05);
}

} // namespace

// ------------------------------------------------------------------------------ TClockBitmap

TClockBitmap::TClockBitmap(ISemioClockChanged* owner)
    : FSemioClockColors(this)
    , FNotifyObject(owner)
{
    SetClockSize(QPoint(283, 283));
    // This notifies the owner while the constructor is still running, because the time moves away
    // from its initial 0.
    SetCurrentTime(Delphi::Now());
}

TClockBitmap::~TClockBitmap() = default;

// Size and notify object stay as they are. The colours and the time notify separately, so a
// listener may be called more than once.
void TClockBitmap::Assign(const TClockBitmap& other)
{
    FSemioClockColors.Assign(other.FSemioClockColors);
    SetCurrentTime(other.FCurrentTime);
}

void TClockBitmap::SemioClockChanged()
{
    // The flag is set before the call, so a listener that paints at once leaves it cleared.
    FNeedsRepaint = true;
    if (FNotifyObject)
        FNotifyObject->SemioClockChanged();
}

// Unlike a change of time or colour, a new size only marks the clock for repainting and notifies
// nobody. The centre is kept in step here because the pointer methods measure from it.
void TClockBitmap::SetClockSize(QPoint value)
{
    if (value == FClockSize)
        return;
    FClockSize = value;
    FClockCenter = QPoint(value.x() / 2, value.y() / 2);
    FNeedsRepaint = true;
}

void TClockBitmap::SetCurrentTime(TDateTime value)
{
    // An equal time ends here without a notification, so a drag within one sector does not call
    // the listener again and again.
    if (value == FCurrentTime)
        return;
    FCurrentTime = value;
    SemioClockChanged();
}

std::unique_ptr<IMetafile> TClockBitmap::ClockPicture(bool blnTransparentBackground) const
{
    return std::make_unique<TClockPicture>(*this, blnTransparentBackground);
}

void TClockBitmap::PaintClock(TBitmap32& destinationBitmap, bool blnTransparentBackground)
{
    if (int(FSemioClockColors.ClockType()) <= ClockTypeMax)
        DrawMetafileToBitmap32(*ClockPicture(blnTransparentBackground), destinationBitmap);
    // Cleared for an unknown face type too, although nothing was painted.
    FNeedsRepaint = false;
}

// ------------------------------------------------------------------------------ mouse rules

int TClockBitmap::HourOfClockAngle(double clockAngle)
{
    // Adding half a sector centres each hour on its number: 44.9 degrees gives 1 and 45 gives 2.
    // At 350 degrees the result is 0, which stands for 12.
    const int n = int(std::floor((clockAngle + 15.0) / 30.0)) % 12;
    return n <= 0 ? n + 12 : n;
}

int TClockBitmap::MinuteOfClockAngle(double clockAngle, bool snap)
{
    int minute = int(std::floor((clockAngle + 3.0) / 6.0)) % 60;
    if (minute < 0)
        minute += 60;
    // Rounds to the nearest twelfth of the hour: 33 gives 6.6, so 7 and 35 minutes. For 58 it
    // gives 12, so 60, which the remainder turns into 0.
    if (snap)
        minute = int(Delphi::Round(minute / 60.0 * 12.0)) * 5 % 60;
    return minute;
}

bool TClockBitmap::MouseActive() const
{
    return FSemioClockColors.ClockType() == ctAnalog;
}

int TClockBitmap::HourFromPointer(int X, int Y) const
{
    const int dx = X - FClockCenter.x();
    const int dy = Y - FClockCenter.y();
    // Straight above or below the centre is settled here, as ScreenAngle cannot take a dx of 0;
    // the centre itself counts as 12.
    if (dx == 0)
        return dy <= 0 ? 12 : 6;
    // The 90 degrees move the zero from 3 o'clock to 12 o'clock. A pointer 100 units right of the
    // centre has screen angle 0, so clock angle 90 and hour 3.
    return HourOfClockAngle(std::fmod(ClockFace::ScreenAngle(dx, dy) + 90.0, 360.0));
}

int TClockBitmap::MinuteFromPointer(int X, int Y, Qt::KeyboardModifiers shift) const
{
    const int dx = X - FClockCenter.x();
    const int dy = Y - FClockCenter.y();
    if (dx == 0)
        return dy <= 0 ? 0 : 30;
    return MinuteOfClockAngle(
        std::fmod(ClockFace::ScreenAngle(dx, dy) + 90.0, 360.0), !(shift & Qt::ControlModifier));
}

void TClockBitmap::SetHour(int hour)
{
    // The time is a fraction of a day of 1440 minutes; any date part is dropped.
    SetCurrentTime((hour * 60 + ClockFace::MinuteOf(FCurrentTime)) / 1440.0);
}

void TClockBitmap::SetMinute(int minute)
{
    SetCurrentTime((ClockFace::HourOf(FCurrentTime) * 60 + minute) / 1440.0);
}

void TClockBitmap::AddHours(int k)
{
    const int minutes = ClockFace::HourOf(FCurrentTime) * 60 + ClockFace::MinuteOf(FCurrentTime);
    // Today's date keeps the sum positive when the hour goes back past midnight. At 0:10 with k =
    // -1 the minutes are -50, and the date plus that is 23:10 of the day before; without the date,
    // -50/1440 would read as 0:50.
    SetCurrentTime(Delphi::Date() + (minutes + 60 * k) / 1440.0);
}

void TClockBitmap::MouseDownEvent(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y)
{
    if (!MouseActive())
        return;
    if (button == Qt::LeftButton) {
        FPressingLeft = true;
        SetHour(HourFromPointer(X, Y));
    } else if (button == Qt::RightButton) {
        FPressingRight = true;
        const int minute = MinuteFromPointer(X, Y, shift);
        // Gives the first move of the drag its starting point for telling whether 12 o'clock was
        // crossed.
        FLastMinute = minute;
        SetMinute(minute);
    } else {
        return;
    }
    FNeedsRepaint = true;
}

void TClockBitmap::MouseMoveEvent(Qt::KeyboardModifiers shift, int X, int Y)
{
    if (!MouseActive())
        return;
    // With both buttons held, the hour drag wins.
    if (FPressingLeft) {
        SetHour(HourFromPointer(X, Y));
        FNeedsRepaint = true;
    } else if (FPressingRight) {
        const int minute = MinuteFromPointer(X, Y, shift);
        // The hour follows the minute hand across 12 o'clock, in the direction of the shorter
        // way round: clockwise past 12 adds an hour, anticlockwise past 12 takes one away. A
        // step across the half hour (25 to 35) is no wrap.
        const int clockwise = ((minute - FLastMinute) % 60 + 60) % 60;
        if (clockwise > 0 && clockwise < 30 && minute < FLastMinute)
            AddHours(1);
        else if (clockwise > 30 && minute > FLastMinute)
            AddHours(-1);
        FLastMinute = minute;
        // Comes after the hour step because SetMinute keeps the hour of the current time: 10:58
        // becomes 11:58 and then 11:02.
        SetMinute(minute);
        FNeedsRepaint = true;
    }
}

void TClockBitmap::MouseUpEvent(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y)
{
    if (!MouseActive())
        return;
    if (button == Qt::LeftButton && FPressingLeft) {
        SetHour(HourFromPointer(X, Y));
        FNeedsRepaint = true;
    } else if (button == Qt::RightButton && FPressingRight) {
        SetMinute(MinuteFromPointer(X, Y, shift));
        FNeedsRepaint = true;
    }
    // Releasing any button ends both drags.
    FPressingLeft = false;
    FPressingRight = false;
}
