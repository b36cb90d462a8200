#pragma once

// The clocks of timers and throttles. Everything that waits or compares times takes an
// IClock, so that tests drive time by hand (TManualClock) and never sleep.

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

class IClock
{
public:
    virtual ~IClock() = default;
    // Milliseconds of a monotonic 64-bit clock (never wraps, never goes back).
    [[nodiscard]] virtual quint64 NowMs() const = 0;
    // Waits until ms milliseconds of this clock have passed or stopRequested() is true; the
    // stop request is seen within about a quarter of a second.
    virtual void WaitFor(quint64 ms, const std::function<bool()>& stopRequested) = 0;
};

// The system's monotonic clock.
class TSystemClock : public IClock
{
public:
    [[nodiscard]] quint64 NowMs() const override;
    void WaitFor(quint64 ms, const std::function<bool()>& stopRequested) override;
};

// A clock that moves only when told to; waiting threads wake when it passes their time.
class TManualClock : public IClock
{
public:
    explicit TManualClock(quint64 startMs = 0);
    [[nodiscard]] quint64 NowMs() const override;
    void WaitFor(quint64 ms, const std::function<bool()>& stopRequested) override;
    void Advance(quint64 ms);
    // Number of threads waiting in WaitFor right now.
    [[nodiscard]] int Waiting() const;
    // True when some thread waits and every waiting thread's time still lies ahead: nothing
    // will move until the clock is advanced.
    [[nodiscard]] bool IsIdle() const;

private:
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    quint64 FNow;
    std::multiset<quint64> FWaitEnds;
};

// The process's system clock.
[[nodiscard]] std::shared_ptr<IClock> SystemClock();
