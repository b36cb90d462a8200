/*
 * Drives the timer with a clock moved by hand, so that periods of minutes are tested without real
 * waiting. Moving the clock wakes the worker, which has its listeners called in the main thread
 * through the sync queue; the test has to serve that queue for a check to complete. A listener is
 * called when more than its period has passed since its last call or its registration. The later
 * tests look at the worker's interval, its listener slots, a timer that was never started and the
 * instance shared by the process.
 */
#include "source/foundation/threads/UTimerThread.h"

#include "platform/base/UException.h"
#include "source/foundation/threads/USyncQueue.h"

#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace {

class TRecorder : public ITimerThreadEvent
{
public:
    void TimerThreadEvent(int ID) override
    {
        // Recorded before the throw and before OnCall, so a failing call is counted too.
        Calls.push_back(ID);
        // Once false it stays false, so a single call in another thread is enough to show.
        InMainThread = InMainThread && TSyncQueue::Instance().IsMainThread();
        if (Throw)
            throw Exception(QStringLiteral("listener failed"));
        if (OnCall)
            OnCall(ID);
    }
    std::vector<int> Calls;
    bool InMainThread = true;
    bool Throw = false;
    std::function<void(int)> OnCall;
};

// A running timer on a hand-driven clock: after each Advance the worker wakes, asks for one
// check, and the test serves it.
class TimerThreadTest : public ::testing::Test
{
protected:
    void SetUp() override { Timer.Start(1000, Clock); }
    void TearDown() override { Timer.Stop(); }

    // Moves the clock and serves the checks that follow until the worker waits again.
    void Step(quint64 ms)
    {
        // The worker must have settled at the old time first; otherwise it might see only the new
        // time and miss the step between.
        WaitUntilIdle();
        Clock->Advance(ms);
        WaitUntilIdle();
    }
    void WaitUntilIdle()
    {
        // The limit is 5 seconds of real time. A failed ASSERT leaves only this helper, and the
        // calling test goes on.
        ASSERT_TRUE(TSyncQueue::Instance().ProcessUntil([&] { return Clock->IsIdle(); }, 5000));
    }

    std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>(1000);
    TTimerThread Timer;
};

TEST_F(TimerThreadTest, ListenersAreCalledInTheMainThreadAtTheirPeriods)
{
    TRecorder minute;
    TRecorder seconds;
    Timer.ListenerAdd(&minute, 7, 60000);
    Timer.ListenerAdd(&seconds, 8, 5000);
    Step(5000); // a check at exactly the period: not more than the period yet
    EXPECT_TRUE(minute.Calls.empty());
    EXPECT_TRUE(seconds.Calls.empty());
    Step(999); // before the next check
    EXPECT_TRUE(seconds.Calls.empty());
    Step(1); // the next check (interval 1000)
    EXPECT_EQ(seconds.Calls, std::vector<int> { 8 });
    // Now 66000 ms have passed for the first listener. For the second it is 60000 since its last
    // call, twelve periods, yet it gets one call and not twelve.
    Step(60000);
    EXPECT_EQ(minute.Calls, std::vector<int> { 7 });
    EXPECT_EQ(seconds.Calls.size(), 2u); // at most once per check
    EXPECT_TRUE(minute.InMainThread);
    EXPECT_TRUE(seconds.InMainThread);
}

TEST_F(TimerThreadTest, ThrowingListenerDoesNotStopTheTimer)
{
    TRecorder bad;
    bad.Throw = true;
    TRecorder good;
    // The failing listener is added first, so its exception comes before the other's turn in the
    // same check.
    Timer.ListenerAdd(&bad, 1, 100);
    Timer.ListenerAdd(&good, 2, 100);
    Step(101);
    Step(101);
    EXPECT_EQ(bad.Calls.size(), 2u);
    EXPECT_EQ(good.Calls.size(), 2u);
    EXPECT_TRUE(Timer.IsRunning());
}

TEST_F(TimerThreadTest, RemovedListenerIsNeverCalledAgain)
{
    TRecorder r;
    Timer.ListenerAdd(&r, 1, 100);
    Step(101);
    // The timer keeps the bare pointer, so a listener has to be removed before it is destroyed
    // while checks may still come.
    Timer.ListenerRemove(&r);
    Step(1000);
    EXPECT_EQ(r.Calls.size(), 1u);
}

TEST_F(TimerThreadTest, ListenerMayRemoveItselfAndAddOthersDuringItsCall)
{
    TRecorder other;
    TRecorder r;
    // Changes the list of listeners from inside a check that is going through it.
    r.OnCall = [&](int) {
        Timer.ListenerRemove(&r);
        Timer.ListenerAdd(&other, 5, 50);
    };
    Timer.ListenerAdd(&r, 1, 100);
    Step(101);
    Step(51);
    EXPECT_EQ(r.Calls.size(), 1u);
    EXPECT_EQ(other.Calls, std::vector<int> { 5 });
}

TEST_F(TimerThreadTest, PausedTimerDoesNotCheck)
{
    TRecorder r;
    Timer.ListenerAdd(&r, 1, 100);
    Timer.PauseBegin();
    Timer.PauseBegin();
    // Pauses are counted: two begins and one end leave one pause open.
    Timer.PauseEnd();
    Step(500);
    EXPECT_TRUE(r.Calls.empty());
    Timer.PauseEnd();
    // The surplus end throws but is counted all the same, leaving -1. Checks run only at 0, so the
    // timer stays silent until the next PauseBegin brings the count back up.
    EXPECT_THROW(Timer.PauseEnd(), Exception);
    EXPECT_EQ(Timer.Worker()->PauseCounter(), -1);
    Step(500);
    EXPECT_TRUE(r.Calls.empty());
    Timer.PauseBegin();
    Step(500);
    // The 1500 ms since registration hold many periods of 100, but missed ones are not made up
    // for.
    EXPECT_EQ(r.Calls.size(), 1u);
}

TEST_F(TimerThreadTest, LongRunningClockKeepsWorking)
{
    // Past 2^32 ms (49.7 days) of uptime the timer still fires.
    TRecorder r;
    // The cast comes before the shift because shifting a 32-bit int by 32 is undefined.
    Step((quint64(1) << 32) + 5);
    Timer.ListenerAdd(&r, 1, 60000);
    Step(60001);
    EXPECT_EQ(r.Calls.size(), 1u);
}

TEST(TTimerThreadThread, IntervalFollowsTheShortestPeriod)
{
    auto clock = std::make_shared<TManualClock>();
    TTimerThread timer;
    timer.Start(3600000, clock);
    TTimerThreadThread& worker = *timer.Worker();
    TRecorder a;
    TRecorder b;
    timer.ListenerAdd(&a, 1, 60000);
    // 15000 is a quarter of the period. For the 30 ms below a quarter would be 7.5, but the
    // interval stops at 10.
    EXPECT_EQ(worker.IntervalMS(), 15000u);
    timer.ListenerAdd(&b, 1, 30);
    EXPECT_EQ(worker.IntervalMS(), 10u);
    timer.ListenerRemove(&b);
    EXPECT_EQ(worker.IntervalMS(), 10u); // never grows again
    // A running timer refuses a period of 0, while one that is not running ignores the call
    // altogether.
    EXPECT_THROW(timer.ListenerAdd(&b, 2, 0), Exception);
    timer.Start(5);
    EXPECT_EQ(worker.IntervalMS(), 5u); // Start on a running timer sets it unchanged
    // The recorders are declared after the timer and destroyed before it, so the worker is stopped
    // while they still exist.
    timer.Stop();
}

TEST(TTimerThreadThread, ReRegisteringKeepsOneSlotAndFreedSlotsAreReused)
{
    auto clock = std::make_shared<TManualClock>(100);
    TTimerThread timer;
    timer.Start(1000, clock);
    TRecorder a;
    TRecorder b;
    timer.ListenerAdd(&a, 1, 500);
    clock->Advance(50);
    // Registering again replaces the period and starts counting anew: the last time becomes 100 +
    // 50 = 150.
    timer.ListenerAdd(&a, 1, 700);
    auto slots = timer.Worker()->TimerThreadEventListeners();
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].TimeMS, 700u);
    EXPECT_EQ(slots[0].LastTimeMS, 150u);
    timer.ListenerRemove(&a);
    timer.ListenerAdd(&b, 3, 100);
    slots = timer.Worker()->TimerThreadEventListeners();
    // Still one slot, so the new listener took the place that the removed one had freed.
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].obj, &b);
    timer.Stop();
}

TEST(TTimerThread, StoppedTimerIgnoresEverything)
{
    TTimerThread timer;
    TRecorder r;
    EXPECT_NO_THROW(timer.ListenerAdd(&r, 1, 0));
    EXPECT_NO_THROW(timer.ListenerRemove(&r));
    EXPECT_NO_THROW(timer.PauseBegin());
    EXPECT_NO_THROW(timer.PauseEnd());
    EXPECT_NO_THROW(timer.PauseEnd());
    EXPECT_FALSE(timer.IsRunning());
}

TEST(TTimerThread, ProcessInstanceRunsWithAnHourInterval)
{
    TTimerThread& instance = TimerThreadInstance();
    EXPECT_TRUE(instance.IsRunning());
    EXPECT_EQ(instance.Worker()->IntervalMS(), 3600000u);
    EXPECT_EQ(&instance, &TimerThreadInstance());
    instance.Stop(); // the system-clock wait ends within a quarter of a second
    EXPECT_FALSE(instance.IsRunning());
}

} // namespace
