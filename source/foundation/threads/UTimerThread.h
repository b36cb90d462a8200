#pragma once

// The process-wide coarse timer. Objects register with an identifier and a period and are
// called back in the GUI thread once their period has run out, at the first check after it.
// A worker thread waits an interval (a quarter of the shortest period, at least 10 ms) between
// checks and asks the GUI thread to run each check; pauses (which nest) switch checks off.
//
// Times are 64-bit milliseconds of an injectable monotonic clock, so the timer does not stop
// after 49.7 days. A listener that throws is logged and the timer goes on with the others.

#include "source/foundation/threads/UClock.h"
#include "source/foundation/threads/UThread.h"

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class ITimerThreadEvent
{
public:
    virtual ~ITimerThreadEvent() = default;
    // Called in the GUI thread when the listener's period has run out; ID as registered.
    virtual void TimerThreadEvent(int ID) = 0;
};

struct TTimerThreadItem
{
    ITimerThreadEvent* obj = nullptr; // nil marks a free slot
    int ID = -1;
    quint64 TimeMS = 0;
    quint64 LastTimeMS = 0;
};

using TTimerThreadItems = std::vector<TTimerThreadItem>;

class TTimerThreadThread final : public TThread
{
public:
    // Starts running at once; the interval is at least 10 ms.
    TTimerThreadThread(quint64 iIntervalMS, std::shared_ptr<IClock> clock);
    ~TTimerThreadThread() override;

    [[nodiscard]] quint64 IntervalMS() const { return FIntervalMS.load(); }
    void SetIntervalMS(quint64 value) { FIntervalMS = value; }
    [[nodiscard]] int PauseCounter() const { return FPauseCounter.load(); }
    // A copy of the listener slots.
    [[nodiscard]] TTimerThreadItems TimerThreadEventListeners() const;

    // Raises "Can not use 0 for the thread time" for a period of 0.
    void EventListenersAdd(ITimerThreadEvent* Obj, int ID, quint64 TimeMS);
    void EventListenersRemove(ITimerThreadEvent* Obj);
    void EventListenersRemove(ITimerThreadEvent* Obj, int ID);
    void PauseBegin();
    // Raises "Timer Thread PauseEnd too many decrements" below 0 (the counter stays there).
    void PauseEnd();

    // One check of the listeners (GUI thread); the worker asks for it after every wait.
    void CheckListeners();

protected:
    void Execute() override;

private:
    std::shared_ptr<IClock> FClock;
    std::atomic<quint64> FIntervalMS;
    std::atomic<int> FPauseCounter { 0 };
    mutable std::recursive_mutex FLock; // re-entrant: a listener may add or remove listeners
    TTimerThreadItems FTimerThreadEventListeners;
};

class TTimerThread
{
public:
    TTimerThread();
    ~TTimerThread();
    TTimerThread(const TTimerThread&) = delete;
    TTimerThread& operator=(const TTimerThread&) = delete;

    // Starts the worker, or sets the running worker's interval. clock: the system clock when empty.
    void Start(quint64 iIntervalMS, std::shared_ptr<IClock> clock = {});
    // Stops the worker and waits for it; the listeners go with it.
    void Stop();
    [[nodiscard]] bool IsRunning() const { return FTimerThreadThread != nullptr; }
    [[nodiscard]] TTimerThreadThread* Worker() const { return FTimerThreadThread.get(); }

    // These do nothing while the timer is stopped.
    void ListenerAdd(ITimerThreadEvent* Obj, int ID, quint64 TimeMS);
    void ListenerRemove(ITimerThreadEvent* Obj);
    void PauseBegin();
    void PauseEnd();

private:
    std::unique_ptr<TTimerThreadThread> FTimerThreadThread;
};

// The process-wide timer, created and started (one hour) on first use; stopped when the
// application object goes.
[[nodiscard]] TTimerThread& TimerThreadInstance();
