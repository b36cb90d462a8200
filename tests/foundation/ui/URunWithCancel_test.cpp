#include "source/foundation/ui/URunWithCancel.h"

#include "platform/base/UException.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The waiting window while it shows, or nullptr.
QWidget* WaitWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("WaitForm") && widget->isVisible())
            return widget;
    return nullptr;
}

// Work that runs until it is cancelled, while the window thread goes on handling events, and
// each way the user stops it: Cancel, Escape, closing the window.
TEST(RunWithCancelTest, TheWindowThreadRunsOnAndEveryWayOfStoppingCancelsTheWork)
{
    struct Case
    {
        const char* Name;
        std::function<void(QWidget& window)> Stop;
    };
    const Case cases[] = {
        { "Cancel",
            [](QWidget& window) {
                window.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            } },
        { "Escape",
            [](QWidget& window) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&window, &press);
            } },
        { "close", [](QWidget& window) { window.close(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int ticks = 0;
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
        clock.start(10);
        int ticksWhenStopped = -1;
        // The window shows after a moment; the user stops the work a while later.
        QTimer::singleShot(800, [&] {
            if (QWidget* window = WaitWindow()) {
                ticksWhenStopped = ticks;
                c.Stop(*window);
            }
        });
        bool stopped = false;
        RunWithCancel(
            nullptr, QStringLiteral("Waiting"), [&stopped](const std::atomic<bool>& cancel) {
                // Ends by itself only after a long time.
                for (int i = 0; i < 1000 && !cancel; ++i)
                    std::this_thread::sleep_for(10ms);
                stopped = cancel;
            });
        EXPECT_GT(ticksWhenStopped, 5);
        EXPECT_TRUE(stopped);
        EXPECT_EQ(WaitWindow(), nullptr);
    }
}

// Work that ends at once shows no window and handles no events meanwhile: nothing the user
// does can reach the program in the middle of a quick call.
TEST(RunWithCancelTest, QuickWorkShowsNoWindowAndHandlesNoEvents)
{
    bool timerRan = false;
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    bool done = false;
    RunWithCancel(nullptr, QStringLiteral("Waiting"), [&done](const std::atomic<bool>&) {
        std::this_thread::sleep_for(50ms);
        done = true;
    });
    EXPECT_TRUE(done);
    EXPECT_FALSE(timerRan);
    EXPECT_EQ(WaitWindow(), nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(timerRan);
}

TEST(RunWithCancelTest, TheWorksFailureIsRaisedOnTheCallingThread)
{
    try {
        RunWithCancel(nullptr, QStringLiteral("Waiting"),
            [](const std::atomic<bool>&) { throw Exception(QStringLiteral("disk full")); });
        FAIL() << "nothing raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("disk full"));
    }
    EXPECT_EQ(WaitWindow(), nullptr);
}

} // namespace
