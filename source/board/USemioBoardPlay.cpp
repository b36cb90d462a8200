/*
 * Models playing a sheet row by row, with the time supplied by a clock object that can be
 * replaced. SetRows loads the rows, SetCurrentRow copies the times of the current and the next row
 * into the working fields, and SetPlay or UpdatePlayButtons starts the countdown. Tick then reads
 * these fields and reports at most one stage of progress per call; it does not change the row
 * itself, so the caller must act on NextRow through SetCurrentRow.
 */
#include "source/board/USemioBoardPlay.h"

#include <QTimeZone>

#include <chrono>

namespace {

constexpr int DayMs = 24 * 60 * 60 * 1000;
constexpr int HalfDayMs = DayMs / 2;

QDateTime CutToMinute(const QDateTime& dateTime)
{
    const QTime time = dateTime.time();
    return QDateTime(dateTime.date(), QTime(time.hour(), time.minute()), dateTime.timeZone());
}

} // namespace

QDateTime TSystemBoardClock::Now() const
{
    return QDateTime::currentDateTime();
}

std::int64_t TSystemBoardClock::SteadyMs() const
{
    using namespace std::chrono;
    // The starting point of this clock is arbitrary, so only differences between two readings mean
    // anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int MinuteOfDayMs(const QTime& time)
{
    // 10:15:40 gives 615 minutes, or 36900000; an invalid time counts as midnight.
    return time.isValid() ? (time.hour() * 60 + time.minute()) * 60 * 1000 : 0;
}

bool TimeOfDayPassed(int nowMs, int targetMs)
{
    // The remainder can be negative in C++, so a day is added and the remainder taken again. At
    // 00:05 a target of 23:50 gives 15 minutes and has passed; at 23:40 a target of 00:15 gives 23
    // h 25 min and has not. Exactly on the target is not yet passed.
    const int since = ((nowMs - targetMs) % DayMs + DayMs) % DayMs;
    return since > 0 && since < HalfDayMs;
}

// A null clock is replaced by the system clock, so the other methods use FClock without checking
// it.
TSemioBoardPlay::TSemioBoardPlay(std::shared_ptr<IBoardClock> clock)
    : FClock(clock ? std::move(clock) : std::make_shared<TSystemBoardClock>())
{ }

void TSemioBoardPlay::SetRows(std::vector<TBoardRowTimes> rows, TTimeTimerType timerType)
{
    FRows = std::move(rows);
    FTimerType = timerType;
    FCurrentRow = -1;
    FPlay = false;
    FCurrentClock = {};
    FNextClock = {};
    FNextTimer = {};
    FCurrentTimer = {};
}

TBoardRowTimes TSemioBoardPlay::RowAt(int row) const
{
    // Rows out of range give items of -1, which lets SetCurrentRow ask for the row after the last
    // one.
    if (row < 0 || row >= RowCount())
        return {};
    return FRows[std::size_t(row)];
}

int TSemioBoardPlay::SetCurrentRow(int row)
{
    if (row == FCurrentRow)
        return -1;
    // Must be read before the countdown is overwritten below.
    const int reset = FCurrentTimer.Item;
    FCurrentRow = row;
    const TBoardRowTimes current = RowAt(row);
    const TBoardRowTimes next = RowAt(row + 1);
    FCurrentClock = {};
    FCurrentClock.ClockItem = current.ClockItem;
    FCurrentClock.ClockTimeMs = current.ClockTimeMs;
    // Only the duration is set here, while the end stays 0. When Play is on, UpdatePlayButtons has
    // to follow, or the next Tick takes the countdown for finished.
    FCurrentTimer = {};
    if (current.TimerItem >= 0) {
        FCurrentTimer.Item = current.TimerItem;
        FCurrentTimer.Minutes = current.TimerMinutes;
        FCurrentTimer.DurationSeconds = current.TimerMinutes * 60;
    }
    FNextClock = {};
    FNextClock.ClockItem = next.ClockItem;
    FNextClock.ClockTimeMs = next.ClockTimeMs;
    FNextTimer = {};
    FNextTimer.TimerItem = next.TimerItem;
    FNextTimer.TimerMinutes = next.TimerMinutes;
    return reset;
}

int TSemioBoardPlay::NowTimeOfDayMs() const
{
    return FClock->Now().time().msecsSinceStartOfDay();
}

void TSemioBoardPlay::StartCountdownNow()
{
    const QDateTime now = FClock->Now();
    FCurrentTimer.StartTime = CutToMinute(now);
    FCurrentTimer.EndTime
        = CutToMinute(FCurrentTimer.StartTime.addSecs(FCurrentTimer.DurationSeconds));
    // The distance to the wall-clock end is carried over to the steady clock: started at 10:15:40
    // with an end at 10:17:00, it lies 80000 ms ahead.
    FCurrentTimer.EndSteadyMs = FClock->SteadyMs() + now.msecsTo(FCurrentTimer.EndTime);
}

int TSemioBoardPlay::SecondsLeft() const
{
    if (!HasTimer())
        return 0;
    // Whole seconds, rounded up: a countdown shows time left until its end is reached.
    const std::int64_t left = FCurrentTimer.EndSteadyMs - FClock->SteadyMs();
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

bool TSemioBoardPlay::EndPassed() const
{
    return FClock->SteadyMs() >= FCurrentTimer.EndSteadyMs;
}

void TSemioBoardPlay::SetPlay(bool value)
{
    if (value == FPlay)
        return;
    FPlay = value;
    if (!HasTimer())
        return;
    if (value)
        StartCountdownNow();
    else
        FCurrentTimer.DurationSeconds = SecondsLeft();
}

void TSemioBoardPlay::UpdatePlayButtons()
{
    // This comes first so that a countdown is not restarted once Play has gone off.
    if (!HasNextClock() && (!HasTimer() || FCurrentTimer.DurationSeconds <= 0))
        SetPlay(false);
    if (FPlay && HasTimer())
        StartCountdownNow();
}

bool TSemioBoardPlay::PlayStartEnabled() const
{
    // With a next clock or a timer exactly one of the two buttons is enabled, otherwise neither.
    return (HasNextClock() || HasTimer()) && !FPlay;
}

bool TSemioBoardPlay::PlayPauseEnabled() const
{
    return (HasNextClock() || HasTimer()) && FPlay;
}

TBoardTick TSemioBoardPlay::Tick()
{
    TBoardTick tick;
    if (!FPlay)
        return tick;
    const int now = NowTimeOfDayMs();
    // Waiting for the clock of this row.
    if (FCurrentClock.ClockItem >= 0 && !TimeOfDayPassed(now, FCurrentClock.ClockTimeMs))
        return tick;
    // The row's countdown runs down, whatever its face: it sounds at its start and its end
    // and shows the minutes left.
    if (HasTimer() && FCurrentTimer.DurationSeconds > 0) {
        // The end is reported with its sound and 0 minutes, and this tick stops there. With the
        // duration now 0, the next tick skips this block and can move on.
        if (EndPassed()) {
            FCurrentTimer.DurationSeconds = 0;
            tick.SoundFirst = pbsTimerEnd;
        } else {
            if (!FCurrentTimer.SoundPlayed) {
                FCurrentTimer.SoundPlayed = true;
                tick.SoundFirst = pbsTimerStart;
            }
            FCurrentTimer.DurationSeconds = SecondsLeft();
        }
        const int seconds = FCurrentTimer.DurationSeconds;
        // A started minute counts in full: 80 seconds show 2, 59 show 1.
        tick.TimerMinutes = seconds > 0 ? seconds / 60 + 1 : 0;
        return tick;
    }
    // The next row's clock is reached.
    if (HasNextClock() && TimeOfDayPassed(now, FNextClock.ClockTimeMs)) {
        tick.NextRow = true;
        tick.SoundAfter = pbsClockTime;
        return tick;
    }
    // A countdown that has ended moves the board on; on the last row there is nowhere to go.
    if (!HasNextClock() && HasTimer() && EndPassed() && FCurrentRow + 1 < RowCount()) {
        tick.NextRow = true;
        return tick;
    }
    if (!HasNextClock() && (!HasTimer() || FCurrentTimer.DurationSeconds <= 0)) {
        // On the last row this comes one tick after the countdown's end sound.
        SetPlay(false);
        tick.PlayOff = true;
    }
    return tick;
}
