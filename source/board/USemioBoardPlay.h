#pragma once

// How the semio board plays a sheet: which row is current, and how the clocks and countdown
// timers in the rows move the board on while Play is on. The board window asks this model on
// every tick (every two seconds) and carries out what it answers: play a sound and wait for
// it, show a timer's minutes afresh, go to the next row, switch Play off.
//
// Clock items hold a time of day. A clock counts as reached once the time of day has passed
// it within the last twelve hours, so a clock at 00:15 is not taken for reached at 23:40 the
// evening before, and a board started late catches up over clocks of the same half day.
// Countdowns are timed on a steady clock that no change of the computer's clock moves: a
// countdown that runs over midnight or over a clock change ends when its time is up. Its
// start and end are still cut to the whole minute of the wall clock when it starts, so Play
// pressed at 10:15:40 on a two-minute timer counts down to 10:17:00. Every countdown runs
// down, whatever its face (analog or digital), and moves the board on when it ends; on the
// last row its end switches Play off.

#include "source/drawing/USemioClockColors.h"
#include "source/sheets/USemioSheet.h"

#include <QDateTime>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The time the board plays by. Tests hand in a clock they move themselves.
class IBoardClock
{
public:
    virtual ~IBoardClock() = default;
    // The wall clock (local date and time).
    [[nodiscard]] virtual QDateTime Now() const = 0;
    // Milliseconds of a clock that only moves forward at the pace of real time.
    [[nodiscard]] virtual std::int64_t SteadyMs() const = 0;
};

class TSystemBoardClock : public IBoardClock
{
public:
    [[nodiscard]] QDateTime Now() const override;
    [[nodiscard]] std::int64_t SteadyMs() const override;
};

// A time of day in milliseconds since midnight, cut to the whole minute.
[[nodiscard]] int MinuteOfDayMs(const QTime& time);
// Whether the time of day now has passed target within the last twelve hours.
[[nodiscard]] bool TimeOfDayPassed(int nowMs, int targetMs);

// The clock and the countdown timer a row starts with (the first of each kind).
struct TBoardRowTimes
{
    int ClockItem = -1;
    // The clock's time of day, cut to the minute.
    int ClockTimeMs = 0;
    int TimerItem = -1;
    int TimerMinutes = 0;
};

// The countdown of the current row.
struct TBoardCountdown
{
    int Item = -1;
    int Minutes = 0;
    // Seconds left (the minutes at first; counted down while playing).
    int DurationSeconds = 0;
    bool SoundPlayed = false;
    // Wall-clock start and end, cut to the minute, and the end on the steady clock.
    QDateTime StartTime;
    QDateTime EndTime;
    std::int64_t EndSteadyMs = 0;
};

// What one tick asks of the window, in this order.
struct TBoardTick
{
    // A sound played before anything else (the window waits for it).
    std::optional<TSemioBoardSounds> SoundFirst;
    // The current timer's picture shows this many minutes.
    std::optional<int> TimerMinutes;
    bool NextRow = false;
    // A sound played after the row changed.
    std::optional<TSemioBoardSounds> SoundAfter;
    bool PlayOff = false;

    friend bool operator==(const TBoardTick&, const TBoardTick&) = default;
};

class TSemioBoardPlay
{
public:
    explicit TSemioBoardPlay(std::shared_ptr<IBoardClock> clock);

    [[nodiscard]] IBoardClock& Clock() const { return *FClock; }

    // New rows (after a layout): no current row, Play off, no countdown.
    void SetRows(std::vector<TBoardRowTimes> rows, TTimeTimerType timerType);
    [[nodiscard]] int RowCount() const { return int(FRows.size()); }
    [[nodiscard]] TTimeTimerType TimerType() const { return FTimerType; }

    [[nodiscard]] int CurrentRow() const { return FCurrentRow; }
    // Nothing when unchanged. A row outside the rows leaves no clock and no timer. Returns
    // the countdown item that was current before, whose picture shows its full minutes
    // again (-1: none).
    int SetCurrentRow(int row);
    // Forgets which row is current (the next SetCurrentRow always takes its row).
    void ResetCurrentRow() { FCurrentRow = -1; }

    [[nodiscard]] bool Play() const { return FPlay; }
    // Nothing when unchanged. Starting sets the countdown's start and end from now; stopping
    // keeps the seconds left.
    void SetPlay(bool value);
    // Play goes off when nothing can move the board on; while playing, the countdown's start
    // and end are set afresh from now.
    void UpdatePlayButtons();
    // The play buttons' state after UpdatePlayButtons.
    [[nodiscard]] bool PlayStartEnabled() const;
    [[nodiscard]] bool PlayPauseEnabled() const;

    // Play is on: what this tick does (nothing while Play is off).
    [[nodiscard]] TBoardTick Tick();

    [[nodiscard]] int CurrentClockItem() const { return FCurrentClock.ClockItem; }
    [[nodiscard]] int NextClockItem() const { return FNextClock.ClockItem; }
    [[nodiscard]] int NextTimerItem() const { return FNextTimer.TimerItem; }
    [[nodiscard]] const TBoardCountdown& CurrentTimer() const { return FCurrentTimer; }

    // Seconds left until the countdown's end, rounded up (0 once it is reached).
    [[nodiscard]] int SecondsLeft() const;

private:
    [[nodiscard]] bool HasTimer() const { return FCurrentTimer.Item >= 0; }
    [[nodiscard]] bool HasNextClock() const { return FNextClock.ClockItem >= 0; }
    [[nodiscard]] bool EndPassed() const;
    [[nodiscard]] int NowTimeOfDayMs() const;
    void StartCountdownNow();
    [[nodiscard]] TBoardRowTimes RowAt(int row) const;

    std::shared_ptr<IBoardClock> FClock;
    std::vector<TBoardRowTimes> FRows;
    TTimeTimerType FTimerType = ctAnalog60;
    int FCurrentRow = -1;
    bool FPlay = false;
    TBoardRowTimes FCurrentClock;
    TBoardRowTimes FNextClock;
    TBoardRowTimes FNextTimer;
    TBoardCountdown FCurrentTimer;
};
