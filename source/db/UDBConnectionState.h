#pragma once

// Whether the program's database answers. A lost connection is one state of the program, not
// one message a call: the first failure begins it and is told once; while it lasts, operations
// fail at once without asking the server, except when an attempt is allowed: right after the
// user acted, and on a back-off that grows from 2 to 30 seconds. An attachment the server
// accepts ends it.
//
// The clock is injectable so that the back-off is tested without waiting. The object is safe
// to use from several threads.

#include <chrono>
#include <functional>
#include <mutex>

class TDBConnectionState
{
public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds FirstBackoff { 2000 };
    static constexpr std::chrono::milliseconds LongestBackoff { 30000 };

    // Without a clock the steady clock is used.
    explicit TDBConnectionState(TClock clock = {});
    TDBConnectionState(const TDBConnectionState&) = delete;
    TDBConnectionState& operator=(const TDBConnectionState&) = delete;

    void SetClock(TClock clock);

    [[nodiscard]] bool Lost() const;
    // How often the state changed (lost or back); a watcher compares it with what it showed.
    [[nodiscard]] int Changes() const;

    // The server could not be reached: begins the lost state, or pushes the next attempt back.
    void Failed();
    // The server answered: the lost state ends.
    void Answered();
    // The user did something: the next operation asks the server again.
    void UserActed();
    // Whether an operation may ask the server now: always while the connection is there; while
    // it is lost after the user acted (once) or when the back-off is over, which starts the next.
    [[nodiscard]] bool MayAttempt();
    // True once for each loss: whether the loss is still to be told to the user.
    [[nodiscard]] bool TakeReport();

private:
    [[nodiscard]] std::chrono::steady_clock::time_point Now() const;

    mutable std::mutex FLock;
    TClock FClock;
    bool FLost = false;
    bool FReported = false;
    bool FUserActed = false;
    int FChanges = 0;
    std::chrono::milliseconds FBackoff = FirstBackoff;
    std::chrono::steady_clock::time_point FNextAttempt;
};
