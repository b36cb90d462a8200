#pragma once

// Watches a file name from a second thread while a test replaces the file again and again,
// and counts the moments in which no file had the name: a replacement that removes the old
// file before the new one is in place shows up here.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

class TMissingFileWatch
{
public:
    // Starts watching; the file should exist already.
    explicit TMissingFileWatch(const QString& fileName);
    // Stops watching.
    ~TMissingFileWatch();
    TMissingFileWatch(const TMissingFileWatch&) = delete;
    TMissingFileWatch& operator=(const TMissingFileWatch&) = delete;

    // Stops watching and gives the number of looks that found no file, and of all looks.
    int Stop();
    [[nodiscard]] long Looks() const { return FLooks.load(); }

private:
    QByteArray FPath;
    std::atomic<bool> FStop { false };
    std::atomic<int> FMissing { 0 };
    std::atomic<long> FLooks { 0 };
    std::thread FThread;
};
