#include "source/drawing/UClockColorSettings.h"

#include <gtest/gtest.h>

TEST(ClockColorSettings, DefaultsInSettingsKeyOrder)
{
    // type, background, face, numbers, hour ticks, minute ticks, hour hand, minute hand,
    // digital background, digital numbers
    const TSettingsClockColorValues clock = { 0, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0xFFFFFF };
    EXPECT_EQ(ClockColorsToSettings(TSemioClockColors()), clock);
    // type, background, face, face past, numbers, five-minute ticks, minute ticks,
    // digital background, digital numbers
    const TSettingsTimeTimerColorValues timer
        = { 0, 0xFFFFFF, 0x0000FF, 0xFFFFFF, 0, 0, 0, 0, 0xFFFFFF };
    EXPECT_EQ(TimeTimerColorsToSettings(TSemioTimeTimerColors()), timer);
}

TEST(ClockColorSettings, EachValueLandsInItsNamedField)
{
    const TSettingsClockColorValues values = { 2, 11, 12, 13, 14, 15, 16, 17, 18, 19 };
    TSemioClockColors clock;
    SettingsToClockColors(values, clock);
    EXPECT_EQ(clock.ClockType(), ctDigitalClock);
    EXPECT_EQ(Raw(clock.ClockColorsBackground()), 11);
    EXPECT_EQ(Raw(clock.ClockColorsFace()), 12);
    EXPECT_EQ(Raw(clock.ClockColorsNumbers()), 13);
    EXPECT_EQ(Raw(clock.ClockColorsHourTicks()), 14);
    EXPECT_EQ(Raw(clock.ClockColorsMinuteTicks()), 15);
    EXPECT_EQ(Raw(clock.ClockColorsHourHand()), 16);
    EXPECT_EQ(Raw(clock.ClockColorsMinuteHand()), 17);
    EXPECT_EQ(Raw(clock.ClockColorsDigitalBackground()), 18);
    EXPECT_EQ(Raw(clock.ClockColorsDigitalNumbers()), 19);
    // The text form has its own order: numbers, face, background, hour hand, minute ticks,
    // hour ticks, minute hand, digital numbers, digital background.
    EXPECT_EQ(clock.AsString(), u"2;13;12;11;16;15;14;17;19;18");
    EXPECT_EQ(ClockColorsToSettings(clock), values);

    const TSettingsTimeTimerColorValues timerValues = { 4, 21, 22, 23, 24, 25, 26, 27, 28 };
    TSemioTimeTimerColors timer;
    SettingsToTimeTimerColors(timerValues, timer);
    EXPECT_EQ(timer.TimeTimerType(), ctAnalog60Clockwise);
    EXPECT_EQ(Raw(timer.TimeTimerColorsBackground()), 21);
    EXPECT_EQ(Raw(timer.TimeTimerColorsFace()), 22);
    EXPECT_EQ(Raw(timer.TimeTimerColorsFacePast()), 23);
    EXPECT_EQ(Raw(timer.TimeTimerColorsNumbers()), 24);
    EXPECT_EQ(Raw(timer.TimeTimerColorsFiveMinutesTicks()), 25);
    EXPECT_EQ(Raw(timer.TimeTimerColorsMinuteTicks()), 26);
    EXPECT_EQ(Raw(timer.TimeTimerColorsDigitalBackground()), 27);
    EXPECT_EQ(Raw(timer.TimeTimerColorsDigitalNumbers()), 28);
    // Text form: numbers, face, background, minute ticks, five-minute ticks, face past,
    // digital numbers, digital background.
    EXPECT_EQ(timer.AsString(), u"4;24;22;21;26;25;23;28;27");
    EXPECT_EQ(TimeTimerColorsToSettings(timer), timerValues);
}

TEST(ClockColorSettings, ReadingNotifiesOncePerChangedField)
{
    struct TCounter : ISemioClockChanged
    {
        void SemioClockChanged() override { ++Count; }
        int Count = 0;
    } counter;
    TSemioClockColors clock(&counter);
    TSettingsClockColorValues values = ClockColorsToSettings(clock);
    SettingsToClockColors(values, clock);
    EXPECT_EQ(counter.Count, 0);
    values[1] = 255; // background
    values[9] = 0; // digital numbers
    SettingsToClockColors(values, clock);
    EXPECT_EQ(counter.Count, 2);
}
