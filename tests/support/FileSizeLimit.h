#pragma once

// A full disk for the tests without a file system of its own: while it lives, no file this
// process writes grows beyond a size. A write past it fails with "File too large" (EFBIG; the
// signal the system would send instead is ignored meanwhile), as a write on a full disk fails
// with "No space left on device". Files that are already larger stay as they are.
//
//     {
//         TFileSizeLimit limit(64 * 1024);
//         ... write a file that does not fit ...
//     }

#include <QtGlobal>

#include <csignal>

#include <sys/resource.h>

class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(qint64 bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FOld {};
    void (*FOldHandler)(int) = SIG_DFL;
};
