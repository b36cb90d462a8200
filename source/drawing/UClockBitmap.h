#pragma once

// The clock of clock items, clock drawing objects and the clock dialog's preview: paints a
// clock of a given time in one of three faces (analogue dial, LED digits, bold digital text)
// with a TSemioClockColors look, and turns mouse actions on the analogue face into a new time
// (left button: the hour, right button: the minute, Ctrl: no snapping to five minutes).
//
// Painting records the face as a vector picture (ClockPicture, an IMetafile of 284 x 284
// drawing units) and hands it to DrawMetafileToBitmap32, which renders it at four times the
// destination size and draws it down smoothly; places the picture leaves unpainted keep the
// destination's pixels. A face type outside the known ones paints nothing and ignores the
// mouse.
//
// The helpers in ClockFace are shared with the countdown timer, which is drawn the same way.

#include "platform/graphics/Color32.h"
#include "platform/graphics/Metafile.h"
#include "source/drawing/USemioClockColors.h"
#include "source/drawing/watDigit.h"
#include "source/foundation/UDelphi.h"

#include <QFont>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class TBitmap32;

namespace ClockFace {

// Round(f x radius), ties to even: every length of a face is a whole drawing unit.
[[nodiscard]] int Length(double f, int radius);
// "Verdana", bold, the given character height in drawing units.
[[nodiscard]] QFont BoldFont(int characterHeight);
// Height of a text's cell (ascent and descent) in the font.
[[nodiscard]] int TextHeight(const QFont& font, const QString& text);
[[nodiscard]] int TextWidth(const QFont& font, const QString& text);
// Writes text with a clear background, its top at top; centred on x, or ending at x.
void TextOutCentred(
    QPainter& canvas, const QFont& font, const QString& text, int x, int top, TColor color);
void TextOutRight(
    QPainter& canvas, const QFont& font, const QString& text, int x, int top, TColor color);
// Bold text of the given height with its extent centred on centre.
void DigitalText(QPainter& canvas, const QString& text, QPoint centre, int height, TColor color);
// The colour of unlit LED segments: the background lightened by 20 when it is darker than the
// numbers, else darkened by 10.
[[nodiscard]] TColor LedOffColor(TColor background, TColor numbers);
// Paints text character by character into 45 x 75 boxes 50 units apart from (x0, y0), line
// width 9. Each box is filled with the back colour.
void LedText(QPainter& canvas, TwatDigit& digit, const QString& text, int x0, int y0, TColor back,
    TColor fore);
// Screen angle in degrees of the direction (dx, dy), dx not 0: 0 towards 3 o'clock, growing
// clockwise on the screen (y down), in [0, 360).
[[nodiscard]] double ScreenAngle(int dx, int dy);
// Hour and minute of day of a time (the date part, if any, does not count).
[[nodiscard]] int HourOf(TDateTime time);
[[nodiscard]] int MinuteOf(TDateTime time);

} // namespace ClockFace

class TClockBitmap : public ISemioClockChanged
{
public:
    // owner, when given, becomes the NotifyObject. The time starts as now.
    explicit TClockBitmap(ISemioClockChanged* owner = nullptr);
    ~TClockBitmap() override;
    TClockBitmap(const TClockBitmap&) = delete;
    TClockBitmap& operator=(const TClockBitmap&) = delete;

    // The other clock's colours (through the setters), then its time.
    void Assign(const TClockBitmap& other);

    void SemioClockChanged() override;

    [[nodiscard]] ISemioClockChanged* NotifyObject() const { return FNotifyObject; }
    void SetNotifyObject(ISemioClockChanged* value) { FNotifyObject = value; }
    [[nodiscard]] QPoint ClockSize() const { return FClockSize; }
    void SetClockSize(QPoint value);
    [[nodiscard]] QPoint ClockCenter() const { return FClockCenter; }
    [[nodiscard]] TDateTime CurrentTime() const { return FCurrentTime; }
    void SetCurrentTime(TDateTime value);
    [[nodiscard]] bool NeedsRepaint() const { return FNeedsRepaint; }
    void SetNeedsRepaint(bool value) { FNeedsRepaint = value; }
    [[nodiscard]] TSemioClockColors& SemioClockColors() { return FSemioClockColors; }
    [[nodiscard]] const TSemioClockColors& SemioClockColors() const { return FSemioClockColors; }

    // Paints the clock over the whole destination and clears NeedsRepaint.
    void PaintClock(TBitmap32& destinationBitmap, bool blnTransparentBackground);
    // The face as a vector picture of 284 x 284 drawing units, fixed at the current time and
    // colours; it repaints at any size it is rendered to.
    [[nodiscard]] std::unique_ptr<IMetafile> ClockPicture(bool blnTransparentBackground) const;
    static constexpr int PictureFrame = 284;

    // X and Y in clock units (0..283). Only on an analogue face.
    void MouseDownEvent(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void MouseMoveEvent(Qt::KeyboardModifiers shift, int X, int Y);
    void MouseUpEvent(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);

    // The hour 1..12 whose 30-degree sector holds the clock angle (degrees clockwise from
    // 12 o'clock); a border belongs to the later hour.
    [[nodiscard]] static int HourOfClockAngle(double clockAngle);
    // The minute 0..59 whose 6-degree sector holds the clock angle; snapped to the nearest
    // multiple of five (58 and 59 giving 0) when snap is set.
    [[nodiscard]] static int MinuteOfClockAngle(double clockAngle, bool snap);

private:
    [[nodiscard]] bool MouseActive() const;
    [[nodiscard]] int HourFromPointer(int X, int Y) const;
    [[nodiscard]] int MinuteFromPointer(int X, int Y, Qt::KeyboardModifiers shift) const;
    void SetHour(int hour);
    void SetMinute(int minute);
    void AddHours(int k);

    QPoint FClockCenter;
    bool FPressingLeft = false;
    bool FPressingRight = false;
    int FLastMinute = 0;
    QPoint FClockSize;
    bool FNeedsRepaint = false;
    TSemioClockColors FSemioClockColors;
    TDateTime FCurrentTime = 0;
    TwatDigit FDigit;
    ISemioClockChanged* FNotifyObject = nullptr;
};
