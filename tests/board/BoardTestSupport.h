#pragma once

// What the board's tests share: the recording output without real time, completions through
// the GUI thread's queue, in-memory administrator settings, and a MIDI device that records
// what it is sent with the player's step number.

#include "source/board/USemioBoardPlay.h"
#include "source/board/UUtilsMidi.h"

#include <QDateTime>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TBoardAudioTestScope
{
public:
    TBoardAudioTestScope();
    ~TBoardAudioTestScope();
    TBoardAudioTestScope(const TBoardAudioTestScope&) = delete;
    TBoardAudioTestScope& operator=(const TBoardAudioTestScope&) = delete;

    // Runs the GUI thread's queue until done() (at most ten seconds).
    static bool ProcessUntil(const std::function<bool()>& done);
};

struct TRecordedMidi
{
    int Step = 0;
    std::uint32_t Message = 0; // 0 for a reset
    friend bool operator==(const TRecordedMidi&, const TRecordedMidi&) = default;
};

// The messages a recording device received; Step is set by whoever steps the player.
struct TMidiRecord
{
    int Step = 0;
    int Opened = 0;
    std::vector<TRecordedMidi> Events;
};

// Devices on the record: every index opens one.
[[nodiscard]] TMidiDeviceFactory RecordingMidiDevices(std::shared_ptr<TMidiRecord> record);

// "90 3C 7F": a note-on short message written as the three bytes in order.
[[nodiscard]] std::uint32_t Msg(int status, int data1, int data2);

// A clock the test moves: the wall clock and the steady clock advance together unless the
// wall clock is set on its own (a change of the computer's clock).
class TTestBoardClock : public IBoardClock
{
public:
    explicit TTestBoardClock(const QDateTime& now)
        : FNow(now)
    { }
    QDateTime Now() const override { return FNow; }
    std::int64_t SteadyMs() const override { return FSteady; }
    void Advance(int ms)
    {
        FNow = FNow.addMSecs(ms);
        FSteady += ms;
    }
    void SetWallClock(const QDateTime& now) { FNow = now; }

private:
    QDateTime FNow;
    std::int64_t FSteady = 1000000;
};
