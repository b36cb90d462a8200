/*
 * Lowers the process's file size limit for an object's lifetime.
 */
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

TFileSizeLimit::TFileSizeLimit(qint64 bytes)
    : FOldHandler(std::signal(SIGXFSZ, SIG_IGN))
{
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &FOld), 0);
    rlimit small = FOld;
    // Only the soft limit falls, so the destructor can raise it again.
    small.rlim_cur = rlim_t(bytes);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
}

TFileSizeLimit::~TFileSizeLimit()
{
    (void)setrlimit(RLIMIT_FSIZE, &FOld);
    (void)std::signal(SIGXFSZ, FOldHandler);
}
