// Entry of every test executable: a Qt application on the offscreen platform, and failed
// internal checks turned into test failures.

#include "platform/base/UAssert.h"
#include "platform/graphics/FontSubstitutions.h"

#include <gtest/gtest.h>

#ifdef ORDANIX_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <QDir>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

void FailOnAssert(const char* condition, const char* file, int line)
{
    ADD_FAILURE_AT(file, line) << "Internal check failed: " << condition;
}

// The threads of this process, this one included.
qsizetype ThreadCount()
{
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

// Qt's painting spreads large fills over a pool of threads that the application object ends as
// it goes; a thread told to end may still be leaving when main returns. LeakSanitizer stops
// every thread at exit to look for leaks, and its tracer can crash on one that is leaving, so
// those threads are let go first: until only this one is left, or the count has stopped falling
// for a while (a thread that stays, such as the database engine's, is not waited for).
void LetEndingThreadsGo()
{
    using namespace std::chrono_literals;
    constexpr auto step = 5ms;
    constexpr auto still = 200ms;
    auto unchanged = 0ms;
    for (qsizetype count = ThreadCount(); count > 1 && unchanged < still;) {
        std::this_thread::sleep_for(step);
        const qsizetype now = ThreadCount();
        unchanged = now < count ? 0ms : unchanged + step;
        count = now;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        TestApplication app(argc, argv);
        InstallFontSubstitutions();
        ::testing::InitGoogleTest(&argc, argv);
        ox::SetAssertHandler(&FailOnAssert);
        result = RUN_ALL_TESTS();
    }
    LetEndingThreadsGo();
    return result;
}
