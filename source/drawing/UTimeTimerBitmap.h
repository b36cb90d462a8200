#pragma once

// The countdown timer ("time timer") of timer items, timer drawing objects and the timer
// dialog's preview: a dial whose coloured sector shows the minutes left (60 or 120 minutes,
// counter-clockwise or clockwise), or the minutes as LED digits or bold text, with a
// TSemioTimeTimerColors look. A right-button press or drag on an analogue dial sets the
// minutes (snapped to five unless Ctrl is held).
//
// Painted like the clock: the face is a vector picture of 283 x 283 drawing units
// (TimeTimerPicture) rendered smoothly by DrawMetafileToBitmap32. A face type outside the
// known ones paints nothing and ignores the mouse.

#include "platform/graphics/Metafile.h"
#include "source/drawing/USemioClockColors.h"
#include "source/drawing/watDigit.h"

#include <QPoint>

#include <memory>

class TBitmap32;

class TTimeTimerBitmap : public ISemioTimeTimerChanged
{
public:
    // owner, when given, becomes the NotifyObject. The timer starts at 25 minutes.
    explicit TTimeTimerBitmap(ISemioTimeTimerChanged* owner = nullptr);
    ~TTimeTimerBitmap() override;
    TTimeTimerBitmap(const TTimeTimerBitmap&) = delete;
    TTimeTimerBitmap& operator=(const TTimeTimerBitmap&) = delete;

    // The other timer's colours (through the setters), then its minutes.
    void Assign(const TTimeTimerBitmap& other);

    void SemioTimeTimerChanged() override;

    [[nodiscard]] ISemioTimeTimerChanged* NotifyObject() const { return FNotifyObject; }
    void SetNotifyObject(ISemioTimeTimerChanged* value) { FNotifyObject = value; }
    [[nodiscard]] QPoint TimeTimerSize() const { return FTimeTimerSize; }
    void SetTimeTimerSize(QPoint value);
    [[nodiscard]] QPoint TimeTimerCenter() const { return FTimeTimerCenter; }
    [[nodiscard]] int Minutes() const { return FMinutes; }
    void SetMinutes(int value);
    [[nodiscard]] bool NeedsRepaint() const { return FNeedsRepaint; }
    void SetNeedsRepaint(bool value) { FNeedsRepaint = value; }
    [[nodiscard]] TSemioTimeTimerColors& SemioTimeTimerColors() { return FSemioTimeTimerColors; }
    [[nodiscard]] const TSemioTimeTimerColors& SemioTimeTimerColors() const
    {
        return FSemioTimeTimerColors;
    }

    // Paints the timer over the whole destination and clears NeedsRepaint.
    void PaintTimeTimer(TBitmap32& destinationBitmap, bool blnTransparentBackground);
    // The face as a vector picture of 283 x 283 drawing units.
    [[nodiscard]] std::unique_ptr<IMetafile> TimeTimerPicture(bool blnTransparentBackground) const;
    static constexpr int PictureFrame = 283;

    // Only the right button counts, only on the analogue dials; X and Y in drawing units.
    void MouseDownEvent(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void MouseMoveEvent(Qt::KeyboardModifiers shift, int X, int Y);
    void MouseUpEvent(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);

    // The largest number of minutes a face type shows (60, 120 or 720); 0 for an unknown type.
    [[nodiscard]] static int MaxMinutes(int timerType);
    // The minute a dial angle (degrees clockwise from the top, in the dial's own running
    // direction) stands for on a dial of maxMinutes: each minute owns the sector centred on
    // its mark, a border belongs to the later minute, the top's clockwise half gives
    // maxMinutes. Snapping gives the nearest multiple of five, 0 becoming maxMinutes.
    [[nodiscard]] static int MinutesOfDialAngle(double dialAngle, int maxMinutes, bool snap);

private:
    [[nodiscard]] bool MouseActive() const;
    [[nodiscard]] int MinutesFromPointer(int X, int Y, Qt::KeyboardModifiers shift) const;

    QPoint FTimeTimerCenter;
    bool FPressingRight = false;
    int FLastMinute = 0;
    QPoint FTimeTimerSize;
    bool FNeedsRepaint = false;
    TSemioTimeTimerColors FSemioTimeTimerColors;
    int FMinutes = 0;
    TwatDigit FDigit;
    ISemioTimeTimerChanged* FNotifyObject = nullptr;
};
