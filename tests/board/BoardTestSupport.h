#pragma once

// What the board's tests share: the recording output without real time, completions through
// the GUI thread's queue, in-memory administrator settings, and a MIDI device that records
// what it is sent with the player's step number.

#include "source/board/UUtilsMidi.h"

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
