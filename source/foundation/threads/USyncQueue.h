#pragma once

// The one queue through which worker threads reach the GUI thread.
//
// A worker calls Synchronize(fn): fn runs in the GUI thread and the worker waits until it has
// run (an exception thrown by fn is raised again in the worker). The GUI thread runs the
// queued calls from its event loop, and also while it waits for a worker (ProcessUntil), so a
// GUI thread that waits for a worker which waits for the GUI thread does not deadlock.
// Called in the GUI thread, Synchronize runs fn at once.

#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

class TSyncQueue
{
public:
    // The process's queue; its GUI thread is the application's thread (or the first caller's
    // when there is no application object).
    static TSyncQueue& Instance();

    [[nodiscard]] bool IsMainThread() const;

    void Synchronize(const std::function<void()>& call);
    // Queues a call for the GUI thread without waiting for it.
    void Queue(std::function<void()> call);

    // GUI thread: runs every call queued so far; returns how many ran.
    int ProcessPending();
    // GUI thread: runs queued calls until done() is true, sleeping while nothing is queued.
    // timeoutMs < 0 waits without limit; returns done().
    bool ProcessUntil(const std::function<bool()>& done, int timeoutMs = -1);
    // Lets a ProcessUntil look at its condition again (call after changing what it waits for).
    void Wake();

private:
    TSyncQueue();

    struct TCall
    {
        std::function<void()> Fn;
        std::exception_ptr Error;
        bool Done = false;
        bool Waited = false; // a Synchronize call: the caller receives the error
    };

    void Post();

    QThread* FMainThread;
    std::mutex FLock;
    std::condition_variable FMainWake;
    std::condition_variable FDoneWake;
    std::deque<std::shared_ptr<TCall>> FPending;
};
