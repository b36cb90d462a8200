#pragma once

// The worker programs' side of their socket: exact reads from standard input and whole writes
// to standard output, going on after interruptions. Header-only: the workers link nothing of
// the program.

#include <QByteArray>

#include <unistd.h>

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

} // namespace workerstdio
