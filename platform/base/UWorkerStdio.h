#pragma once

// The worker programs' side of their socket: exact reads from standard input and whole writes
// to standard output, going on after interruptions, and the limits a worker runs under.
// Header-only: the workers link nothing of the program.

#include <QByteArray>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <cstddef>

namespace workerstdio {

// False at the end of the input or on an error.
inline bool ReadExactly(char* to, std::size_t bytes)
{
    while (bytes > 0) {
        const ssize_t got = ::read(STDIN_FILENO, to, bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        bytes -= std::size_t(got);
    }
    return true;
}

inline bool WriteAll(const char* from, std::size_t bytes)
{
    while (bytes > 0) {
        const ssize_t put = ::write(STDOUT_FILENO, from, bytes);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        from += put;
        bytes -= std::size_t(put);
    }
    return true;
}

inline bool WriteAll(const QByteArray& bytes)
{
    return WriteAll(bytes.constData(), std::size_t(bytes.size()));
}

// Ties the worker to the program (it is killed when the program ends, whatever way) and caps
// its address space: input that asks for gigabytes ends the worker, not the computer's memory.
// (The address sanitizer reserves terabytes of address space, so the test build has no cap.)
inline void LimitThisProcess(rlim_t addressSpaceBytes)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit memory { addressSpaceBytes, addressSpaceBytes };
    ::setrlimit(RLIMIT_AS, &memory);
#else
    (void)addressSpaceBytes;
#endif
}

} // namespace workerstdio
