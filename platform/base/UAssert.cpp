#include "platform/base/UAssert.h"

#include <atomic>
#include <cstdio>

namespace ox {
namespace {

void DefaultHandler(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "Internal check failed: %s (%s:%d)\n", condition, file, line);
}

std::atomic<AssertHandler> currentHandler { &DefaultHandler };

} // namespace

AssertHandler SetAssertHandler(AssertHandler handler)
{
    return currentHandler.exchange(handler ? handler : &DefaultHandler);
}

void AssertFailed(const char* condition, const char* file, int line)
{
    currentHandler.load()(condition, file, line);
}

} // namespace ox
