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
#include "source/foundation/UDBObject.h"

#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>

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

// A face type and a fixed number of colours, kept in the order of their text form: the type
// first, then the colours, as decimal integers joined by ';'. The clock and timer sets below
// give the type and each colour its name.
class TFaceColors : public TPersistent
{
public:
    ~TFaceColors() override;
    TFaceColors(const TFaceColors&) = delete;
    TFaceColors& operator=(const TFaceColors&) = delete;

    [[nodiscard]] QString AsString() const;
    // Fewer fields than the set has change nothing; a field that is no integer keeps its
    // value; a type outside the known faces keeps the current type. No notification.
    void SetAsString(const QString& text);

protected:
    static constexpr int MaxColors = 9;
    // The colours' starting values as raw TColor values, in text-form order.
    TFaceColors(int typeMax, std::initializer_list<std::int32_t> colors);

    [[nodiscard]] int Type() const { return FType; }
    [[nodiscard]] TColor Color(int index) const { return FColors[std::size_t(index)]; }
    // Each real change notifies once.
    void SetType(int value);
    void SetColor(int index, TColor value);
    // Copies through the setters.
    void AssignFaceColors(TFaceColors& dest) const;
    virtual void Changed() = 0;

private:
    int FTypeMax;
    int FCount;
    int FType = 0;
    std::array<TColor, MaxColors> FColors {};
};

class TSemioClockColors : public TFaceColors
{
public:
    // changeNotify may be nullptr; it is not owned and must outlive the set.
    explicit TSemioClockColors(ISemioClockChanged* changeNotify = nullptr);
    ~TSemioClockColors() override;

    void SetChangeNotify(ISemioClockChanged* changeNotify) { FChangeNotify = changeNotify; }

    // Ten fields: type, numbers, face, background, hour hand, minute ticks, hour ticks,
    // minute hand, digital numbers, digital background. The defaults give
    // "0;0;16777215;16777215;0;0;0;0;16777215;0".
    [[nodiscard]] TClockType ClockType() const { return TClockType(Type()); }
    [[nodiscard]] TColor ClockColorsBackground() const { return Color(cBackground); }
    [[nodiscard]] TColor ClockColorsFace() const { return Color(cFace); }
    [[nodiscard]] TColor ClockColorsNumbers() const { return Color(cNumbers); }
    [[nodiscard]] TColor ClockColorsHourTicks() const { return Color(cHourTicks); }
    [[nodiscard]] TColor ClockColorsMinuteTicks() const { return Color(cMinuteTicks); }
    [[nodiscard]] TColor ClockColorsHourHand() const { return Color(cHourHand); }
    [[nodiscard]] TColor ClockColorsMinuteHand() const { return Color(cMinuteHand); }
    [[nodiscard]] TColor ClockColorsDigitalBackground() const { return Color(cDigitalBackground); }
    [[nodiscard]] TColor ClockColorsDigitalNumbers() const { return Color(cDigitalNumbers); }

    void SetClockType(TClockType value) { SetType(value); }
    void SetClockColorsBackground(TColor value) { SetColor(cBackground, value); }
    void SetClockColorsFace(TColor value) { SetColor(cFace, value); }
    void SetClockColorsNumbers(TColor value) { SetColor(cNumbers, value); }
    void SetClockColorsHourTicks(TColor value) { SetColor(cHourTicks, value); }
    void SetClockColorsMinuteTicks(TColor value) { SetColor(cMinuteTicks, value); }
    void SetClockColorsHourHand(TColor value) { SetColor(cHourHand, value); }
    void SetClockColorsMinuteHand(TColor value) { SetColor(cMinuteHand, value); }
    void SetClockColorsDigitalBackground(TColor value) { SetColor(cDigitalBackground, value); }
    void SetClockColorsDigitalNumbers(TColor value) { SetColor(cDigitalNumbers, value); }

protected:
    // Copies through the setters into another clock colour set.
    void AssignTo(TPersistent& dest) const override;
    void Changed() override;

private:
    enum
    {
        cNumbers,
        cFace,
        cBackground,
        cHourHand,
        cMinuteTicks,
        cHourTicks,
        cMinuteHand,
        cDigitalNumbers,
        cDigitalBackground
    };

    ISemioClockChanged* FChangeNotify = nullptr;
};

class TSemioTimeTimerColors : public TFaceColors
{
public:
    explicit TSemioTimeTimerColors(ISemioTimeTimerChanged* changeNotify = nullptr);
    ~TSemioTimeTimerColors() override;

    void SetChangeNotify(ISemioTimeTimerChanged* changeNotify) { FChangeNotify = changeNotify; }

    // Nine fields: type, numbers, face, background, minute ticks, five-minute ticks, face
    // past, digital numbers, digital background. The defaults give
    // "0;0;255;16777215;0;0;16777215;16777215;0".
    [[nodiscard]] TTimeTimerType TimeTimerType() const { return TTimeTimerType(Type()); }
    [[nodiscard]] TColor TimeTimerColorsBackground() const { return Color(tBackground); }
    [[nodiscard]] TColor TimeTimerColorsFace() const { return Color(tFace); }
    [[nodiscard]] TColor TimeTimerColorsFacePast() const { return Color(tFacePast); }
    [[nodiscard]] TColor TimeTimerColorsNumbers() const { return Color(tNumbers); }
    [[nodiscard]] TColor TimeTimerColorsFiveMinutesTicks() const
    {
        return Color(tFiveMinutesTicks);
    }
    [[nodiscard]] TColor TimeTimerColorsMinuteTicks() const { return Color(tMinuteTicks); }
    [[nodiscard]] TColor TimeTimerColorsDigitalBackground() const
    {
        return Color(tDigitalBackground);
    }
    [[nodiscard]] TColor TimeTimerColorsDigitalNumbers() const { return Color(tDigitalNumbers); }

    void SetTimeTimerType(TTimeTimerType value) { SetType(value); }
    void SetTimeTimerColorsBackground(TColor value) { SetColor(tBackground, value); }
    void SetTimeTimerColorsFace(TColor value) { SetColor(tFace, value); }
    void SetTimeTimerColorsFacePast(TColor value) { SetColor(tFacePast, value); }
    void SetTimeTimerColorsNumbers(TColor value) { SetColor(tNumbers, value); }
    void SetTimeTimerColorsFiveMinutesTicks(TColor value) { SetColor(tFiveMinutesTicks, value); }
    void SetTimeTimerColorsMinuteTicks(TColor value) { SetColor(tMinuteTicks, value); }
    void SetTimeTimerColorsDigitalBackground(TColor value) { SetColor(tDigitalBackground, value); }
    void SetTimeTimerColorsDigitalNumbers(TColor value) { SetColor(tDigitalNumbers, value); }

protected:
    void AssignTo(TPersistent& dest) const override;
    void Changed() override;

private:
    enum
    {
        tNumbers,
        tFace,
        tBackground,
        tMinuteTicks,
        tFiveMinutesTicks,
        tFacePast,
        tDigitalNumbers,
        tDigitalBackground
    };

    ISemioTimeTimerChanged* FChangeNotify = nullptr;
};

// Largest valid ordinals of the two face types.
inline constexpr int ClockTypeMax = ctDigitalClock;
inline constexpr int TimeTimerTypeMax = ctAnalog60Clockwise;
