/*
 * Two clocks stand behind one interface: one reads the steady clock and sleeps in slices, the
 * other keeps a counter under a mutex that moves only through Advance. A thread waiting on the
 * manual clock enters its end time in a shared set. Waiting and IsIdle read that set, so a test
 * can tell when to advance.
 */
#include "source/foundation/threads/UClock.h"

#include <chrono>
#include <thread>

quint64 TSystemClock::NowMs() const
{
    using namespace std::chrono;
    return quint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TSystemClock::WaitFor(quint64 ms, const std::function<bool()>& stopRequested)
{
    // Slices of at most 250 ms keep a stop request from waiting long.
    const quint64 end = NowMs() + ms;
    for (;;) {
        if (stopRequested && stopRequested())
            return;
        // The rest is measured anew each round: a wait of 600 ms sleeps about 250, 250 and 100 ms.
        const quint64 now = NowMs();
        if (now >= end)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(qMin<quint64>(end - now, 250)));
    }
}

TManualClock::TManualClock(quint64 startMs)
    : FNow(startMs)
{ }

quint64 TManualClock::NowMs() const
{
    std::lock_guard lock(FLock);
    return FNow;
}

void TManualClock::WaitFor(quint64 ms, const std::function<bool()>& stopRequested)
{
    std::unique_lock lock(FLock);
    const quint64 end = FNow + ms;
    // A multiset keeps equal end times of several threads apart; erasing by iterator removes just
    // this thread's entry.
    const auto entry = FWaitEnds.insert(end);
    // stopRequested runs with FLock held, so it must not call this clock. The 10 ms are real time:
    // a stop is noticed even if nobody advances.
    while (FNow < end && !(stopRequested && stopRequested()))
        FChanged.wait_for(lock, std::chrono::milliseconds(10));
    FWaitEnds.erase(entry);
}

void TManualClock::Advance(quint64 ms)
{
    std::lock_guard lock(FLock);
    FNow += ms;
    FChanged.notify_all();
}

int TManualClock::Waiting() const
{
    std::lock_guard lock(FLock);
    return int(FWaitEnds.size());
}

bool TManualClock::IsIdle() const
{
    std::lock_guard lock(FLock);
    return !FWaitEnds.empty() && *FWaitEnds.begin() > FNow;
}

std::shared_ptr<IClock> SystemClock()
{
    static const std::shared_ptr<IClock> clock = std::make_shared<TSystemClock>();
    return clock;
}
