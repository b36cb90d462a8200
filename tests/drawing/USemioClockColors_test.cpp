/*
 * Tests the colour sets of the clock and of the time timer: their text form, their change
 * notifications and Assign. The text is a list of numbers separated by semicolons, the type first,
 * then the colours in a fixed order. Setters notify the listener when a value really changes,
 * SetAsString does not, and Assign goes through the setters.
 */
#include "source/drawing/USemioClockColors.h"

#include "platform/base/UException.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Counts the calls, so a test can tell one notification from several.
struct TCountingClockListener : ISemioClockChanged
{
    int Count = 0;
    void SemioClockChanged() override { ++Count; }
};

struct TCountingTimerListener : ISemioTimeTimerChanged
{
    int Count = 0;
    void SemioTimeTimerChanged() override { ++Count; }
};

TEST(SemioClockColors, DefaultsHaveTheirTextForm)
{
    EXPECT_EQ(TSemioClockColors().AsString(), u"0;0;16777215;16777215;0;0;0;0;16777215;0");
    EXPECT_EQ(TSemioTimeTimerColors().AsString(), u"0;0;255;16777215;0;0;16777215;16777215;0");
}

TEST(SemioClockColors, TextFormRoundTripsEveryField)
{
    TSemioClockColors a;
    // Each field has a different value, so two swapped fields would show. The last one is negative
    // because a colour is a signed 32 bit number.
    a.SetAsString(u"2;1;2;3;4;5;6;7;8;-2147483640"_s);
    EXPECT_EQ(a.ClockType(), ctDigitalClock);
    EXPECT_EQ(Raw(a.ClockColorsNumbers()), 1);
    EXPECT_EQ(Raw(a.ClockColorsFace()), 2);
    EXPECT_EQ(Raw(a.ClockColorsBackground()), 3);
    EXPECT_EQ(Raw(a.ClockColorsHourHand()), 4);
    EXPECT_EQ(Raw(a.ClockColorsMinuteTicks()), 5);
    EXPECT_EQ(Raw(a.ClockColorsHourTicks()), 6);
    EXPECT_EQ(Raw(a.ClockColorsMinuteHand()), 7);
    EXPECT_EQ(Raw(a.ClockColorsDigitalNumbers()), 8);
    EXPECT_EQ(Raw(a.ClockColorsDigitalBackground()), -2147483640);
    EXPECT_EQ(a.AsString(), u"2;1;2;3;4;5;6;7;8;-2147483640");

    TSemioTimeTimerColors t;
    t.SetAsString(u"4;1;2;536870911;4;5;6;7;8;99"_s); // clNone background, extra field ignored
    EXPECT_EQ(t.TimeTimerType(), ctAnalog60Clockwise);
    EXPECT_EQ(t.TimeTimerColorsBackground(), clNone);
    EXPECT_EQ(t.AsString(), u"4;1;2;536870911;4;5;6;7;8");
}

TEST(SemioClockColors, MalformedTextsKeepWhatTheyCannotRead)
{
    TSemioClockColors a;
    a.SetAsString(u"1;2;3"_s); // too few fields: nothing changes
    EXPECT_EQ(a.AsString(), TSemioClockColors().AsString());
    // With enough fields, each is read by itself: "x", "abc" and the empty field keep the type 0,
    // the numbers 0 and the background 16777215, and the rest is taken over.
    a.SetAsString(u"x;abc;5;;7;8;9;10;11;12"_s);
    EXPECT_EQ(a.AsString(), u"0;0;5;16777215;7;8;9;10;11;12");
    a.SetAsString(u"99;0;0;0;0;0;0;0;0;0"_s); // no such face: the type stays
    EXPECT_EQ(a.ClockType(), ctAnalog);
    a.SetAsString(u"-1;0;0;0;0;0;0;0;0;0"_s);
    EXPECT_EQ(a.ClockType(), ctAnalog);

    TSemioTimeTimerColors t;
    t.SetAsString(u"5;0;0;0;0;0;0;0;0"_s);
    EXPECT_EQ(t.TimeTimerType(), ctAnalog60);
    // Text with too few fields is refused as a whole, so nothing may differ from this state.
    const QString before = t.AsString();
    t.SetAsString(u"1;2;3;4;5;6;7;8"_s); // eight of nine fields
    EXPECT_EQ(t.AsString(), before);
}

TEST(SemioClockColors, SettersNotifyOnRealChangesOnlyAndTextDoesNot)
{
    TCountingClockListener listener;
    TSemioClockColors a(&listener);
    a.SetClockColorsFace(ColorFromRaw(0xFFFFFF)); // unchanged
    EXPECT_EQ(listener.Count, 0);
    a.SetClockColorsFace(ColorFromRaw(0x123456));
    a.SetClockType(ctLedClock);
    EXPECT_EQ(listener.Count, 2);
    a.SetAsString(u"0;0;0;0;0;0;0;0;0;0"_s);
    EXPECT_EQ(listener.Count, 2);

    TCountingTimerListener timerListener;
    TSemioTimeTimerColors t(&timerListener);
    // 255 is already the default face colour, so of these two calls just the second one notifies.
    t.SetTimeTimerColorsFace(ColorFromRaw(255));
    t.SetTimeTimerColorsFacePast(ColorFromRaw(1));
    EXPECT_EQ(timerListener.Count, 1);
}

TEST(SemioClockColors, AssignCopiesThroughTheSettersAndRejectsOtherClasses)
{
    TSemioClockColors source;
    source.SetAsString(u"1;1;2;3;4;5;6;7;8;9"_s);
    TCountingClockListener listener;
    TSemioClockColors dest(&listener);
    dest.Assign(source);
    EXPECT_EQ(dest.AsString(), source.AsString());
    // All ten values of the source differ from the defaults, so each setter notifies once.
    EXPECT_EQ(listener.Count, 10);

    TSemioTimeTimerColors timer;
    EXPECT_THROW(dest.Assign(timer), EConvertError);
    EXPECT_THROW(timer.Assign(source), EConvertError);
}

} // namespace
