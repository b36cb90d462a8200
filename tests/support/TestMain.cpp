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

#include <cstdlib>

namespace {

void FailOnAssert(const char* condition, const char* file, int line)
{
    ADD_FAILURE_AT(file, line) << "Internal check failed: " << condition;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    InstallFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    ox::SetAssertHandler(&FailOnAssert);
    return RUN_ALL_TESTS();
}
