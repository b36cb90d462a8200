/*
 * Checks how a board decides, from its rows and the time, when to count down, ask for a sound, ask
 * for the next row or switch Play off. Start builds a board on a test clock, PressPlay switches
 * Play on, and TickAfter moves the clock and returns a TBoardTick with what that tick asks for.
 * Test and board share the clock object, so time passes only when a test moves it and the expected
 * seconds are exact. Start and PressPlay end with UpdatePlayButtons, because the tests read the
 * button and Play states straight afterwards.
 */
#include "source/board/USemioBoardPlay.h"

#include "tests/board/BoardTestSupport.h"

#include <gtest/gtest.h>

namespace {

using TTestClock = TTestBoardClock;

QDateTime At(int h, int m, int s, int day = 14)
{
    return QDateTime(QDate(2024, 3, day), QTime(h, m, s));
}

// The clock time is kept in milliseconds since midnight: 10:15 gives (10 * 60 + 15) * 60000 =
// 36900000.
TBoardRowTimes ClockRow(int h, int m)
{
    TBoardRowTimes row;
    row.ClockItem = 0;
    row.ClockTimeMs = (h * 60 + m) * 60000;
    return row;
}

// The item number is independent of the row's position, so a test can tell which of the two the
// board returns.
TBoardRowTimes Timer(int minutes, int item = 1)
{
    TBoardRowTimes row;
    row.TimerItem = item;
    row.TimerMinutes = minutes;
    return row;
}

class BoardPlay : public ::testing::Test
{
protected:
    // Makes a new clock and a new board on each call, so one test can run several boards in turn
    // with no state carried over. The row is set before UpdatePlayButtons, because whether Play is
    // possible depends on that row's timer and on the clocks ahead.
    void Start(std::vector<TBoardRowTimes> rows, TTimeTimerType type, const QDateTime& now)
    {
        Clock = std::make_shared<TTestClock>(now);
        Play = std::make_unique<TSemioBoardPlay>(Clock);
        Play->SetRows(std::move(rows), type);
        (void)Play->SetCurrentRow(0);
        Play->UpdatePlayButtons();
    }
    void PressPlay()
    {
        Play->SetPlay(true);
        Play->UpdatePlayButtons();
    }
    TBoardTick TickAfter(int ms)
    {
        // The whole time passes in one jump before a single tick, so the board sees only the
        // moment at its end.
        Clock->Advance(ms);
        return Play->Tick();
    }

    std::shared_ptr<TTestClock> Clock;
    std::unique_ptr<TSemioBoardPlay> Play;
};

// A time counts as passed when it lies less than twelve hours back, reckoned round midnight. At
// 21:00, 10:15 is 10 h 45 min back and has passed; at 22:30, 8:00 is 14 h 30 min back and so is
// taken as 9 h 30 min ahead. The exact time itself has not passed yet.
TEST(BoardTimes, AClockIsReachedWithinTheTwelveHoursAfterIt)
{
    const auto ms = [](int h, int m, int s = 0) { return ((h * 60 + m) * 60 + s) * 1000; };
    EXPECT_FALSE(TimeOfDayPassed(ms(10, 14, 59), ms(10, 15)));
    EXPECT_FALSE(TimeOfDayPassed(ms(10, 15), ms(10, 15)));
    EXPECT_TRUE(TimeOfDayPassed(ms(10, 15, 1), ms(10, 15)));
    EXPECT_TRUE(TimeOfDayPassed(ms(21, 0), ms(10, 15)));
    // Across midnight: 00:15 is ahead at 23:40 and behind at 00:16.
    EXPECT_FALSE(TimeOfDayPassed(ms(23, 40), ms(0, 15)));
    EXPECT_TRUE(TimeOfDayPassed(ms(0, 16), ms(0, 15)));
    EXPECT_TRUE(TimeOfDayPassed(ms(0, 5), ms(23, 50)));
    // More than twelve hours back counts as tomorrow's.
    EXPECT_FALSE(TimeOfDayPassed(ms(22, 30), ms(8, 0)));
    EXPECT_EQ(MinuteOfDayMs(QTime(10, 15, 40, 300)), ms(10, 15));
}

TEST_F(BoardPlay, PlayOnATwoMinuteTimerCountsToTheWholeMinute)
{
    Start({ Timer(2), {} }, ttLedClock, At(10, 15, 40));
    EXPECT_TRUE(Play->PlayStartEnabled());
    PressPlay();
    // The start is cut to the whole minute, 10:15:40 to 10:15:00, before the two minutes are
    // added. That leaves 80 seconds from the moment Play was pressed, not 120.
    EXPECT_EQ(Play->CurrentTimer().StartTime, At(10, 15, 0));
    EXPECT_EQ(Play->CurrentTimer().EndTime, At(10, 17, 0));
    EXPECT_EQ(Play->SecondsLeft(), 80);
    EXPECT_TRUE(Play->PlayPauseEnabled());
    EXPECT_FALSE(Play->PlayStartEnabled());
}

TEST_F(BoardPlay, ALedTimerSoundsAtItsStartAndEndAndThenMovesOn)
{
    Start({ Timer(2), {}, {} }, ttLedClock, At(10, 15, 40));
    PressPlay();
    TBoardTick tick = TickAfter(2000);
    EXPECT_EQ(tick.SoundFirst, pbsTimerStart);
    // At 10:15:42 there are 78 seconds left, and a begun minute counts as a whole one: 2.
    EXPECT_EQ(tick.TimerMinutes, 2);
    EXPECT_FALSE(tick.NextRow);
    tick = TickAfter(2000);
    EXPECT_FALSE(tick.SoundFirst);
    EXPECT_EQ(tick.TimerMinutes, 2);
    // 10:16:02: 58 seconds left.
    tick = TickAfter(18000);
    EXPECT_EQ(tick.TimerMinutes, 1);
    EXPECT_FALSE(tick.SoundFirst);
    // 10:17:02: the end has passed.
    tick = TickAfter(60000);
    EXPECT_EQ(tick.SoundFirst, pbsTimerEnd);
    EXPECT_EQ(tick.TimerMinutes, 0);
    EXPECT_FALSE(tick.NextRow);
    // The request for the next row comes one tick after the end sound, so the two never share a
    // tick here.
    tick = TickAfter(2000);
    EXPECT_TRUE(tick.NextRow);
    EXPECT_FALSE(tick.SoundAfter);
    EXPECT_TRUE(Play->Play());
}

TEST_F(BoardPlay, EveryTimerFaceCountsDownAndMovesOnAfterItsEnd)
{
    for (const TTimeTimerType type :
        { ctAnalog60, ctAnalog120, ttLedClock, ttDigitalClock, ctAnalog60Clockwise }) {
        SCOPED_TRACE(int(type));
        // Started at 9:00:30, a one-minute timer ends at 9:01:00, so each face has 30 seconds to
        // run.
        Start({ Timer(1), {}, {} }, type, At(9, 0, 30));
        PressPlay();
        TBoardTick tick = TickAfter(2000);
        EXPECT_EQ(tick.SoundFirst, pbsTimerStart);
        EXPECT_EQ(tick.TimerMinutes, 1);
        EXPECT_FALSE(tick.PlayOff);
        EXPECT_TRUE(Play->Play());
        // 09:01:02: the end has passed.
        tick = TickAfter(30000);
        EXPECT_EQ(tick.SoundFirst, pbsTimerEnd);
        EXPECT_EQ(tick.TimerMinutes, 0);
        tick = TickAfter(2000);
        EXPECT_TRUE(tick.NextRow);
        EXPECT_TRUE(Play->Play());
    }
}

TEST_F(BoardPlay, ATimerOnTheLastRowSwitchesPlayOffAfterItsEnd)
{
    Start({ {}, Timer(1) }, ctAnalog60, At(9, 0, 30));
    (void)Play->SetCurrentRow(1);
    PressPlay();
    EXPECT_EQ(TickAfter(2000).SoundFirst, pbsTimerStart);
    EXPECT_EQ(TickAfter(30000).SoundFirst, pbsTimerEnd);
    const TBoardTick tick = TickAfter(2000);
    // With no row left to go to, the tick that would ask for the next row reports PlayOff instead,
    // and the current row stays.
    EXPECT_FALSE(tick.NextRow);
    EXPECT_TRUE(tick.PlayOff);
    EXPECT_FALSE(Play->Play());
    EXPECT_EQ(Play->CurrentRow(), 1);
}

TEST_F(BoardPlay, TheNextRowsClockMovesTheBoardOnOnceItsTimeHasPassed)
{
    Start({ {}, ClockRow(10, 15), {} }, ctAnalog60, At(10, 14, 56));
    EXPECT_EQ(Play->NextClockItem(), 0);
    PressPlay();
    EXPECT_TRUE(Play->Play());
    EXPECT_EQ(TickAfter(2000), TBoardTick {});
    // 10:15:00 has not passed yet.
    EXPECT_EQ(TickAfter(2000), TBoardTick {});
    const TBoardTick tick = TickAfter(2000);
    EXPECT_TRUE(tick.NextRow);
    // The clock's sound is reported in SoundAfter, together with the move, while the timer sounds
    // come in SoundFirst.
    EXPECT_EQ(tick.SoundAfter, pbsClockTime);
}

TEST_F(BoardPlay, ARowWaitsForItsOwnClock)
{
    Start({ ClockRow(11, 0), ClockRow(11, 30) }, ttLedClock, At(10, 59, 0));
    PressPlay();
    EXPECT_EQ(TickAfter(2000), TBoardTick {});
    Clock->Advance(60000);
    // Its own clock passed, the next one not yet: nothing to do, Play stays on.
    EXPECT_EQ(Play->Tick(), TBoardTick {});
    EXPECT_TRUE(Play->Play());
}

TEST_F(BoardPlay, AClockAfterMidnightIsAheadInTheEvening)
{
    Start({ {}, ClockRow(0, 15) }, ctAnalog60, At(23, 40, 0));
    PressPlay();
    EXPECT_FALSE(TickAfter(2000).NextRow);
    // 00:14:58, then 00:15:02.
    Clock->Advance((34 * 60 + 56) * 1000);
    EXPECT_FALSE(Play->Tick().NextRow);
    Clock->Advance(4000);
    EXPECT_TRUE(Play->Tick().NextRow);
    EXPECT_EQ(Clock->Now().date(), QDate(2024, 3, 15));
}

TEST_F(BoardPlay, ACountdownEndsOnTimeWhenTheComputersClockChanges)
{
    Start({ Timer(3), {} }, ttDigitalClock, At(23, 58, 10));
    PressPlay();
    // Ends at 00:01:00 on the next day, 170 seconds from now.
    EXPECT_EQ(Play->SecondsLeft(), 170);
    EXPECT_EQ(TickAfter(2000).SoundFirst, pbsTimerStart);
    // The computer's clock is put back an hour (and later forward two): the countdown does
    // not notice.
    Clock->SetWallClock(At(22, 58, 12));
    EXPECT_EQ(TickAfter(60000).TimerMinutes, 2);
    Clock->SetWallClock(At(2, 0, 0, 15));
    EXPECT_EQ(TickAfter(60000).TimerMinutes, 1);
    // 170 - 2 - 60 - 60 - 47.5 leaves half a second, which still shows as one minute. The end
    // sound comes when the rest reaches exactly zero, unlike a clock row, whose time must have
    // passed.
    EXPECT_EQ(TickAfter(47500).TimerMinutes, 1);
    const TBoardTick end = TickAfter(500);
    EXPECT_EQ(end.SoundFirst, pbsTimerEnd);
    EXPECT_EQ(end.TimerMinutes, 0);
}

TEST_F(BoardPlay, PauseKeepsTheSecondsLeftAndPlayGoesOnFromThem)
{
    Start({ Timer(2), {} }, ttLedClock, At(8, 0, 0));
    PressPlay();
    (void)TickAfter(30000);
    Play->SetPlay(false);
    Play->UpdatePlayButtons();
    // Of 120 seconds 30 have run. The rest becomes the timer's duration, from which the next Play
    // works out its end.
    EXPECT_EQ(Play->CurrentTimer().DurationSeconds, 90);
    EXPECT_TRUE(Play->PlayStartEnabled());
    EXPECT_EQ(Play->Tick(), TBoardTick {});
    Clock->Advance(300000);
    // 08:05:30 cut to 08:05, plus 90 seconds cut to 08:06.
    PressPlay();
    EXPECT_EQ(Play->CurrentTimer().EndTime, At(8, 6, 0));
}

TEST_F(BoardPlay, NothingToMoveOnSwitchesPlayOff)
{
    Start({ {}, {} }, ttLedClock, At(8, 0, 0));
    EXPECT_FALSE(Play->PlayStartEnabled());
    PressPlay();
    // Play does not stay on when there is neither a running timer nor a clock ahead to wait for.
    EXPECT_FALSE(Play->Play());
    EXPECT_FALSE(Play->PlayPauseEnabled());
    // A timer that has run out, with no clock ahead, cannot play either.
    Start({ Timer(0), {} }, ttLedClock, At(8, 0, 0));
    PressPlay();
    EXPECT_FALSE(Play->Play());
}

TEST_F(BoardPlay, ChangingRowsGivesTheTimerLeftItsFullMinutesAgain)
{
    Start({ Timer(4, 3), Timer(1, 7), {} }, ttLedClock, At(8, 0, 0));
    EXPECT_EQ(Play->CurrentTimer().Item, 3);
    EXPECT_EQ(Play->NextTimerItem(), 7);
    // Returns the item of the timer on the row being left, here 3 and not the row number 0, so the
    // caller knows which timer was reset.
    EXPECT_EQ(Play->SetCurrentRow(1), 3);
    EXPECT_EQ(Play->CurrentTimer().DurationSeconds, 60);
    // Staying on the same row leaves no timer, hence -1; so does leaving a row without one, as
    // below.
    EXPECT_EQ(Play->SetCurrentRow(1), -1);
    EXPECT_EQ(Play->SetCurrentRow(2), 7);
    EXPECT_EQ(Play->CurrentTimer().Item, -1);
    // Past the end: no clock and no timer.
    EXPECT_EQ(Play->SetCurrentRow(5), -1);
    EXPECT_EQ(Play->CurrentTimer().Item, -1);
    EXPECT_EQ(Play->NextClockItem(), -1);
}

} // namespace
