/*
 * Polls a path with access() on a second thread until stopped, counting looks and misses.
 */
#include "tests/support/FileWatch.h"

#include <QFile>

#include <unistd.h>

TMissingFileWatch::TMissingFileWatch(const QString& fileName)
    : FPath(QFile::encodeName(fileName))
{
    FThread = std::thread([this] {
        while (!FStop.load()) {
            if (::access(FPath.constData(), F_OK) != 0)
                ++FMissing;
            ++FLooks;
        }
    });
}

TMissingFileWatch::~TMissingFileWatch()
{
    Stop();
}

// Joins only once, so the destructor may call it after the test did.
int TMissingFileWatch::Stop()
{
    FStop.store(true);
    if (FThread.joinable())
        FThread.join();
    return FMissing.load();
}
