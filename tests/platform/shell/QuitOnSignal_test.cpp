/*
 * Raises real stop signals in the test process and checks that the quit function runs later, from
 * the event loop, that destruction restores the old handler, and that a second live object throws.
 */
#include "platform/shell/QuitOnSignal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until the condition holds or five seconds passed.
template <typename Condition> bool ProcessEventsUntil(Condition condition)
{
    const QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asked again because the last round of events may fulfil the condition just as the deadline
    // expires.
    return condition();
}

// A null new action makes sigaction only report the current one.
struct sigaction CurrentAction(int signal)
{
    struct sigaction action
    {
    };
    ::sigaction(signal, nullptr, &action);
    return action;
}

} // namespace

TEST(QuitOnSignal, EachStopSignalReachesTheFunctionOnTheEventLoop)
{
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        int calls = 0;
        // Destroyed at the end of each pass, since two may not coexist.
        TQuitOnSignal quit([&calls] { ++calls; });
        // raise returns only after the handler has run, so the zero below is conclusive.
        ASSERT_EQ(::raise(signal), 0);
        // The handler itself calls nothing: the function runs from the event loop.
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(ProcessEventsUntil([&calls] { return calls > 0; })) << signal;
        EXPECT_EQ(calls, 1) << signal;
    }
}

TEST(QuitOnSignal, TheReplacedHandlersComeBack)
{
    const auto before = CurrentAction(SIGTERM).sa_handler;
    {
        TQuitOnSignal quit([] {});
        EXPECT_NE(CurrentAction(SIGTERM).sa_handler, before);
    }
    EXPECT_EQ(CurrentAction(SIGTERM).sa_handler, before);
}

TEST(QuitOnSignal, OnlyOneAtATime)
{
    TQuitOnSignal first([] {});
    EXPECT_THROW(TQuitOnSignal([] {}), std::logic_error);
}
