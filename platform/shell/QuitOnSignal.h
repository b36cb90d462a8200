#pragma once

// Ends the program cleanly when the system asks it to stop (SIGTERM at logout or shutdown,
// SIGINT from a terminal, SIGHUP when the terminal goes away).
//
// The database engine installs handlers of its own for these signals that only drop its
// connections and leave the process running with no database. While a TQuitOnSignal lives, its
// handler replaces them: the handler only writes a byte to a socket pair, and the object's
// thread reads it and calls the given function, which closes the windows and ends the event
// loop, so the usual shutdown (settings stored, database detached) runs. Install it after the
// database is open, because the engine installs its handlers when it is first used. The
// previous handlers come back when the object is destroyed. One object at a time.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TQuitOnSignal : public QObject
{
public:
    explicit TQuitOnSignal(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TQuitOnSignal() override;
    TQuitOnSignal(const TQuitOnSignal&) = delete;
    TQuitOnSignal& operator=(const TQuitOnSignal&) = delete;

private:
    void SignalArrived();

    std::function<void()> FOnSignal;
    QSocketNotifier* FNotifier = nullptr;
};
