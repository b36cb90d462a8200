/*
 * Passes calls from worker threads to the GUI thread in the order they were queued. A call goes
 * into FPending under FLock, and Post wakes both a waiting ProcessUntil and the event loop;
 * whichever comes first empties the queue through ProcessPending. A waiting worker then sees its
 * item marked done and takes over its exception.
 */
#include "source/foundation/threads/USyncQueue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QThread>

#include <chrono>

TSyncQueue& TSyncQueue::Instance()
{
    static TSyncQueue queue;
    return queue;
}

TSyncQueue::TSyncQueue()
    : FMainThread(QCoreApplication::instance() ? QCoreApplication::instance()->thread()
                                               : QThread::currentThread())
{ }

bool TSyncQueue::IsMainThread() const
{
    return QThread::currentThread() == FMainThread;
}

void TSyncQueue::Post()
{
    // Both callers hold FLock here, so the signal cannot fall between ProcessUntil's look at the
    // empty queue and its sleep.
    FMainWake.notify_all();
    // Wakes the event loop; the queue is emptied there when nobody waits in ProcessUntil.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { TSyncQueue::Instance().ProcessPending(); }, Qt::QueuedConnection);
}

void TSyncQueue::Synchronize(const std::function<void()>& call)
{
    if (IsMainThread()) {
        // Waiting here would block the very thread that has to empty the queue.
        call();
        return;
    }
    auto item = std::make_shared<TCall>();
    item->Fn = call;
    item->Waited = true;
    {
        std::unique_lock lock(FLock);
        FPending.push_back(item);
        Post();
        // The wait releases FLock so the GUI thread can take the item. Each worker tests its own
        // item, because notify_all wakes all of them.
        FDoneWake.wait(lock, [&] { return item->Done; });
    }
    if (item->Error)
        std::rethrow_exception(item->Error);
}

void TSyncQueue::Queue(std::function<void()> call)
{
    auto item = std::make_shared<TCall>();
    item->Fn = std::move(call);
    std::lock_guard lock(FLock);
    FPending.push_back(std::move(item));
    Post();
}

int TSyncQueue::ProcessPending()
{
    if (!IsMainThread())
        return 0;
    int count = 0;
    for (;;) {
        std::shared_ptr<TCall> item;
        {
            std::lock_guard lock(FLock);
            if (FPending.empty())
                break;
            // The item leaves the queue before it runs, and it runs without the lock, so a call
            // may itself queue calls or process the queue; calls added meanwhile run in this same
            // loop.
            item = FPending.front();
            FPending.pop_front();
        }
        try {
            item->Fn();
        } catch (const std::exception& e) {
            item->Error = std::current_exception();
            if (!item->Waited)
                qWarning() << "Queued call failed:" << e.what();
        } catch (...) {
            item->Error = std::current_exception();
        }
        ++count;
        {
            std::lock_guard lock(FLock);
            // Set under the lock so that the worker cannot miss it between its test and its sleep.
            // Error is written earlier and is therefore complete when the worker reads it.
            item->Done = true;
        }
        FDoneWake.notify_all();
    }
    return count;
}

bool TSyncQueue::ProcessUntil(const std::function<bool()>& done, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        // Queued calls run before the first test, so even a timeout of 0 serves the queue once.
        ProcessPending();
        if (done())
            return true;
        if (timeoutMs >= 0 && Clock::now() >= deadline)
            return false;
        std::unique_lock lock(FLock);
        // The 20 ms limit means a condition that changed without a Wake is still noticed soon.
        if (FPending.empty())
            FMainWake.wait_for(lock, std::chrono::milliseconds(20));
    }
}

void TSyncQueue::Wake()
{
    std::lock_guard lock(FLock);
    FMainWake.notify_all();
}
