/*
 * Checks how worker threads hand calls to the main thread, either waiting for the result with
 * Synchronize or going on at once with Queue. The tests run in the main thread, and WaitFor serves
 * the waiting calls, since a worker blocked in Synchronize could otherwise never end. Errors
 * travel back to the worker that made the call, and an error that leaves the job is kept by the
 * thread.
 */
#include "source/foundation/threads/USyncQueue.h"

#include "platform/base/UException.h"
#include "source/foundation/threads/UThread.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

class TLambdaThread : public TThread
{
public:
    explicit TLambdaThread(std::function<void(TLambdaThread&)> job)
        : FJob(std::move(job))
    { }
    // Waits here because Execute runs FJob, which is destroyed right after this body.
    ~TLambdaThread() override { WaitFor(); }
    using TThread::Synchronize;

protected:
    void Execute() override { FJob(*this); }

private:
    std::function<void(TLambdaThread&)> FJob;
};

TEST(TSyncQueue, CallsRunInTheMainThreadAndReturnTheirErrors)
{
    QThread* main = QThread::currentThread();
    QThread* seen = nullptr;
    QString error;
    TLambdaThread worker([&](TLambdaThread& self) {
        self.Synchronize([&] { seen = QThread::currentThread(); });
        try {
            // Thrown in the main thread and caught in the worker with its type kept, as the catch
            // for EConvertError shows.
            self.Synchronize([] { throw EConvertError(QStringLiteral("bad value")); });
        } catch (const EConvertError& e) {
            error = e.Message();
        }
    });
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(seen, main);
    EXPECT_EQ(error, QStringLiteral("bad value"));
}

TEST(TSyncQueue, SynchronizeInTheMainThreadRunsAtOnce)
{
    bool ran = false;
    // No other thread is there to serve the queue, so a call that was queued and waited for would
    // never return.
    TSyncQueue::Instance().Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// The main thread waits for a worker that waits for the main thread: no deadlock, because
// waiting serves the queue.
TEST(TSyncQueue, WaitingForAWorkerServesItsCalls)
{
    std::atomic<int> served { 0 };
    TLambdaThread worker([&](TLambdaThread& self) {
        for (int i = 0; i < 50; ++i)
            self.Synchronize([&] { ++served; });
    });
    bool ended = false;
    worker.OnTerminate = [&] { ended = TSyncQueue::Instance().IsMainThread(); };
    worker.Start();
    // Only asks the worker to stop. The lambda never looks at that request, so all 50 calls are
    // still made and served.
    worker.Terminate();
    worker.WaitFor();
    EXPECT_EQ(served.load(), 50);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(worker.Finished());
}

TEST(TThread, ExceptionEndsTheJobAndIsKept)
{
    TLambdaThread worker([](TLambdaThread&) { throw EFileError(QStringLiteral("disk full")); });
    bool endedInMain = false;
    worker.OnTerminate = [&] { endedInMain = TSyncQueue::Instance().IsMainThread(); };
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(worker.FatalException(), QStringLiteral("disk full"));
    EXPECT_TRUE(endedInMain);
}

TEST(TSyncQueue, QueuedCallsRunFromTheEventLoop)
{
    bool ran = false;
    TLambdaThread worker(
        [&](TLambdaThread&) { TSyncQueue::Instance().Queue([&] { ran = true; }); });
    worker.Start();
    worker.WaitFor();
    // Queue does not wait, so the worker may be gone before its call has run. The event loop gets
    // up to 100 rounds of at most 10 ms to run it.
    for (int i = 0; i < 100 && !ran; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(ran);
}

} // namespace
