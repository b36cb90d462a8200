/*
 * Runs Execute in a std::thread and brings its end back to the GUI thread. Run keeps the message
 * of an escaped exception, calls OnTerminate through the queue, and only then sets FFinished,
 * which WaitFor watches before joining.
 */
#include "source/foundation/threads/UThread.h"

#include "platform/base/UAssert.h"
#include "platform/base/UException.h"
#include "source/foundation/threads/USyncQueue.h"

#include <QDebug>

TThread::TThread() = default;

TThread::~TThread()
{
    OX_ASSERT(!FStarted || FFinished.load(), Terminate());
    WaitFor();
}

void TThread::Start()
{
    OX_ASSERT(!FStarted, return );
    FStarted = true;
    FThread = std::thread([this] { Run(); });
}

void TThread::Terminate()
{
    FTerminated = true;
    TSyncQueue::Instance().Wake();
}

void TThread::Run()
{
    try {
        Execute();
    } catch (const std::exception& e) {
        FFatalException = QString::fromUtf8(e.what());
        // An empty text means that no exception occurred, so a blank message needs a substitute.
        if (FFatalException.isEmpty())
            FFatalException = QStringLiteral("Unknown error");
    } catch (...) {
        FFatalException = QStringLiteral("Unknown error");
    }
    if (OnTerminate) {
        try {
            // This comes before FFinished is set, so a GUI thread in WaitFor still serves the
            // handler's call.
            Synchronize(OnTerminate);
        } catch (const std::exception& e) {
            qWarning() << "Thread end handler failed:" << e.what();
        }
    }
    FFinished = true;
    TSyncQueue::Instance().Wake();
}

void TThread::WaitFor()
{
    if (!FThread.joinable())
        return;
    TSyncQueue& queue = TSyncQueue::Instance();
    // A bare join would deadlock when the worker is itself waiting for a synchronised call.
    if (queue.IsMainThread())
        queue.ProcessUntil([this] { return FFinished.load(); });
    FThread.join();
}

void TThread::Synchronize(const std::function<void()>& call)
{
    TSyncQueue::Instance().Synchronize(call);
}
