#pragma once

// A worker thread in the manner of the old class library: derive, override Execute, Start.
// The job tests Terminated() between its steps; Terminate() only asks. Reports to the GUI
// go through Synchronize (see USyncQueue.h). When Execute has returned (or thrown), OnTerminate
// runs in the GUI thread; an exception that escaped Execute is kept as FatalException.
//
// The owner calls WaitFor() before destroying a running thread object (the destructor of a
// derived class must not run while Execute still runs); the base destructor terminates and
// waits as a last resort. WaitFor in the GUI thread keeps serving synchronised calls.

#include <QString>

#include <atomic>
#include <functional>
#include <thread>

class TThread
{
public:
    TThread();
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Start();
    void Terminate();
    [[nodiscard]] bool Terminated() const { return FTerminated.load(); }
    [[nodiscard]] const std::atomic<bool>& TerminatedFlag() const { return FTerminated; }
    [[nodiscard]] bool Started() const { return FStarted; }
    // Execute has returned and OnTerminate has run.
    [[nodiscard]] bool Finished() const { return FFinished.load(); }
    // Waits for the end of the thread (at once when it never started).
    void WaitFor();

    // Message of the exception that ended Execute; empty when none did.
    [[nodiscard]] const QString& FatalException() const { return FFatalException; }

    // Runs in the GUI thread after Execute.
    std::function<void()> OnTerminate;

protected:
    virtual void Execute() = 0;
    // Runs call in the GUI thread and waits for it.
    static void Synchronize(const std::function<void()>& call);

private:
    void Run();

    std::thread FThread;
    std::atomic<bool> FTerminated { false };
    std::atomic<bool> FFinished { false };
    bool FStarted = false;
    QString FFatalException;
};
