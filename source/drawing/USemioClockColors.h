#pragma once

// The looks of clock and countdown-timer items: a face type and a set of colours, with the
// one-line text form (decimal integers joined by ';', type first) that items, sheets and the
// user settings keep. The renderers paint with these sets; this unit only holds and converts
// them.
//
// Colours are TColor values ($00BBGGRR, negative for system colours, clNone for no
// background). Setters notify the change listener on a real change; reading the text form
// notifies nobody (callers repaint themselves).

#include "platform/graphics/Color32.h"
#include "source/utils/UDBObject.h"

#include <QString>

#include <cstdint>

// Listener of a clock colour set (and of the clock component of the renderers).
class ISemioClockChanged
{
public:
    virtual ~ISemioClockChanged() = default;
    virtual void SemioClockChanged() = 0;
};

// Listener of a timer colour set.
class ISemioTimeTimerChanged
{
public:
    virtual ~ISemioTimeTimerChanged() = default;
    virtual void SemioTimeTimerChanged() = 0;
};

enum TClockType : std::uint8_t
{
    ctAnalog,
    ctLedClock,
    ctDigitalClock
};

// Face types of the countdown timer. The LED and digital members carry a "tt" prefix here so
// that they do not clash with the clock's.
enum TTimeTimerType : std::uint8_t
{
    ctAnalog60,
    ctAnalog120,
    ttLedClock,
    ttDigitalClock,
    ctAnalog60Clockwise
};

class TSemioClockColors : public TPersistent
{
public:
    // changeNotify may be nullptr; it is not owned and must outlive the set.
    explicit TSemioClockColors(ISemioClockChanged* changeNotify = nullptr);
    ~TSemioClockColors() override;
    TSemioClockColors(const TSemioClockColors&) = delete;
    TSemioClockColors& operator=(const TSemioClockColors&) = delete;

    void SetChangeNotify(ISemioClockChanged* changeNotify) { FChangeNotify = changeNotify; }

    [[nodiscard]] TClockType ClockType() const { return FClockType; }
    [[nodiscard]] TColor ClockColorsBackground() const { return FClockColorsBackground; }
    [[nodiscard]] TColor ClockColorsFace() const { return FClockColorsFace; }
    [[nodiscard]] TColor ClockColorsNumbers() const { return FClockColorsNumbers; }
    [[nodiscard]] TColor ClockColorsHourTicks() const { return FClockColorsHourTicks; }
    [[nodiscard]] TColor ClockColorsMinuteTicks() const { return FClockColorsMinuteTicks; }
    [[nodiscard]] TColor ClockColorsHourHand() const { return FClockColorsHourHand; }
    [[nodiscard]] TColor ClockColorsMinuteHand() const { return FClockColorsMinuteHand; }
    [[nodiscard]] TColor ClockColorsDigitalBackground() const
    {
        return FClockColorsDigitalBackground;
    }
    [[nodiscard]] TColor ClockColorsDigitalNumbers() const { return FClockColorsDigitalNumbers; }

    void SetClockType(TClockType value);
    void SetClockColorsBackground(TColor value);
    void SetClockColorsFace(TColor value);
    void SetClockColorsNumbers(TColor value);
    void SetClockColorsHourTicks(TColor value);
    void SetClockColorsMinuteTicks(TColor value);
    void SetClockColorsHourHand(TColor value);
    void SetClockColorsMinuteHand(TColor value);
    void SetClockColorsDigitalBackground(TColor value);
    void SetClockColorsDigitalNumbers(TColor value);

    // Ten fields: type, numbers, face, background, hour hand, minute ticks, hour ticks,
    // minute hand, digital numbers, digital background. The defaults give
    // "0;0;16777215;16777215;0;0;0;0;16777215;0".
    [[nodiscard]] QString AsString() const;
    // Fewer than ten fields change nothing; a field that is no integer keeps its value; a type
    // outside the known faces keeps the current type. No notification.
    void SetAsString(const QString& text);

protected:
    // Copies through the setters into another clock colour set.
    void AssignTo(TPersistent& dest) const override;

private:
    void Changed();
    void SetColor(TColor& field, TColor value);

    ISemioClockChanged* FChangeNotify = nullptr;
    TClockType FClockType = ctAnalog;
    TColor FClockColorsNumbers = ColorFromRaw(0);
    TColor FClockColorsFace = ColorFromRaw(0xFFFFFF);
    TColor FClockColorsBackground = ColorFromRaw(0xFFFFFF);
    TColor FClockColorsHourHand = ColorFromRaw(0);
    TColor FClockColorsMinuteTicks = ColorFromRaw(0);
    TColor FClockColorsHourTicks = ColorFromRaw(0);
    TColor FClockColorsMinuteHand = ColorFromRaw(0);
    TColor FClockColorsDigitalNumbers = ColorFromRaw(0xFFFFFF);
    TColor FClockColorsDigitalBackground = ColorFromRaw(0);
};

class TSemioTimeTimerColors : public TPersistent
{
public:
    explicit TSemioTimeTimerColors(ISemioTimeTimerChanged* changeNotify = nullptr);
    ~TSemioTimeTimerColors() override;
    TSemioTimeTimerColors(const TSemioTimeTimerColors&) = delete;
    TSemioTimeTimerColors& operator=(const TSemioTimeTimerColors&) = delete;

    void SetChangeNotify(ISemioTimeTimerChanged* changeNotify) { FChangeNotify = changeNotify; }

    [[nodiscard]] TTimeTimerType TimeTimerType() const { return FTimeTimerType; }
    [[nodiscard]] TColor TimeTimerColorsBackground() const { return FTimeTimerColorsBackground; }
    [[nodiscard]] TColor TimeTimerColorsFace() const { return FTimeTimerColorsFace; }
    [[nodiscard]] TColor TimeTimerColorsFacePast() const { return FTimeTimerColorsFacePast; }
    [[nodiscard]] TColor TimeTimerColorsNumbers() const { return FTimeTimerColorsNumbers; }
    [[nodiscard]] TColor TimeTimerColorsFiveMinutesTicks() const
    {
        return FTimeTimerColorsFiveMinutesTicks;
    }
    [[nodiscard]] TColor TimeTimerColorsMinuteTicks() const { return FTimeTimerColorsMinuteTicks; }
    [[nodiscard]] TColor TimeTimerColorsDigitalBackground() const
    {
        return FTimeTimerColorsDigitalBackground;
    }
    [[nodiscard]] TColor TimeTimerColorsDigitalNumbers() const
    {
        return FTimeTimerColorsDigitalNumbers;
    }

    void SetTimeTimerType(TTimeTimerType value);
    void SetTimeTimerColorsBackground(TColor value);
    void SetTimeTimerColorsFace(TColor value);
    void SetTimeTimerColorsFacePast(TColor value);
    void SetTimeTimerColorsNumbers(TColor value);
    void SetTimeTimerColorsFiveMinutesTicks(TColor value);
    void SetTimeTimerColorsMinuteTicks(TColor value);
    void SetTimeTimerColorsDigitalBackground(TColor value);
    void SetTimeTimerColorsDigitalNumbers(TColor value);

    // Nine fields: type, numbers, face, background, minute ticks, five-minute ticks, face
    // past, digital numbers, digital background. The defaults give
    // "0;0;255;16777215;0;0;16777215;16777215;0".
    [[nodiscard]] QString AsString() const;
    // The clock's rule with nine fields.
    void SetAsString(const QString& text);

protected:
    void AssignTo(TPersistent& dest) const override;

private:
    void Changed();
    void SetColor(TColor& field, TColor value);

    ISemioTimeTimerChanged* FChangeNotify = nullptr;
    TTimeTimerType FTimeTimerType = ctAnalog60;
    TColor FTimeTimerColorsNumbers = ColorFromRaw(0);
    TColor FTimeTimerColorsFace = ColorFromRaw(255);
    TColor FTimeTimerColorsBackground = ColorFromRaw(0xFFFFFF);
    TColor FTimeTimerColorsMinuteTicks = ColorFromRaw(0);
    TColor FTimeTimerColorsFiveMinutesTicks = ColorFromRaw(0);
    TColor FTimeTimerColorsFacePast = ColorFromRaw(0xFFFFFF);
    TColor FTimeTimerColorsDigitalNumbers = ColorFromRaw(0xFFFFFF);
    TColor FTimeTimerColorsDigitalBackground = ColorFromRaw(0);
};

// Largest valid ordinals of the two face types.
inline constexpr int ClockTypeMax = ctDigitalClock;
inline constexpr int TimeTimerTypeMax = ctAnalog60Clockwise;
