#pragma once

// Worker programs of our own that run libraries which take untrusted input (metafile readers,
// speech synthesis) in a child process: a fault or an endless loop there costs one answer,
// never the program. The worker's standard input and output are one end of a socket pair;
// every exchange has a deadline, and a worker that misses it is killed.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <chrono>
#include <utility>

using TChildClock = std::chrono::steady_clock;

// A running worker: its process and our end of the socket that is its input and output.
class TWorkerProcess
{
public:
    TWorkerProcess() = default;
    TWorkerProcess(pid_t pid, int socket)
        : FPid(pid)
        , FSocket(socket)
    { }
    TWorkerProcess(TWorkerProcess&& other) noexcept
        : FPid(std::exchange(other.FPid, -1))
        , FSocket(std::exchange(other.FSocket, -1))
    { }
    TWorkerProcess& operator=(TWorkerProcess&& other) noexcept;
    TWorkerProcess(const TWorkerProcess&) = delete;
    TWorkerProcess& operator=(const TWorkerProcess&) = delete;
    ~TWorkerProcess() { Stop(); }

    [[nodiscard]] bool Running() const { return FPid > 0; }
    [[nodiscard]] int Socket() const { return FSocket; }

    // Kills the process and waits for it, so that no zombie stays behind.
    void Stop();

private:
    pid_t FPid = -1;
    int FSocket = -1;
};

enum class TIoResult
{
    Done,
    TimedOut,
    Failed, // the worker went away or answered nonsense
};

[[nodiscard]] TIoResult SendAll(
    int socket, const QByteArray& bytes, TChildClock::time_point deadline);
[[nodiscard]] TIoResult ReceiveExactly(
    int socket, char* to, qsizetype bytes, TChildClock::time_point deadline);

// The worker program named name: program when not empty, else beside the running program, in
// the folder above ORDANIX_RESOURCES, or in the build's bin folder beside the tests' folder
// (the first that is executable; the first place when none is).
[[nodiscard]] QString FindWorkerProgram(const QString& name, const QString& program);

// Starts the program with the socket as its input and output (its errors go nowhere) and
// waits until it says the four bytes of ready. A worker that is not running is returned when
// it cannot be started or does not say ready within startLimit.
[[nodiscard]] TWorkerProcess StartWorkerProcess(
    const QString& program, const char (&ready)[4], std::chrono::milliseconds startLimit);
