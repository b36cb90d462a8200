// Speed of opening the login dialog on a database of 500 users (reading the users, building
// the dialog, showing it offscreen and closing it), beside the bare read of the same users
// measured in the same run.

#include "source/db/UDB_Synchronize.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/db/ui/UfrmUserLogin.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "tests/db/SettingsTestSupport.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QString>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
// One figure per repetition of each measurement.
TBenchFigures GMillis;
// Made on first use and shared by both benchmarks. Main destroys it explicitly, so that it does
// not live on until the static objects are destroyed, after the application object has gone.
std::unique_ptr<settingstest::TSettingsDatabase> GDatabase;

constexpr int UserCount = 500;

settingstest::TSettingsDatabase& Database()
{
    if (!GDatabase) {
        GDatabase = std::make_unique<settingstest::TSettingsDatabase>();
        // The number is padded to three digits, giving U000 to U499, so all names are distinct and
        // equally long.
        for (int i = 0; i < UserCount; ++i)
            GDatabase->AddUser(QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0')));
        InstallWindowsLoginRightsEnvironment();
    }
    return *GDatabase;
}

// To be called after the loop, when state.iterations() is the number of passes made: a total of
// 200 ms over 50 passes is stored as 4 ms.
void Record(const char* name, Clock::duration total, benchmark::State& state)
{
    GMillis.Add(name,
        std::chrono::duration<double, std::milli>(total).count() / double(state.iterations()));
}

void BM_ReadUsers(benchmark::State& state)
{
    auto& db = Database();
    Clock::duration total {};
    for (auto _ : state) {
        const auto start = Clock::now();
        // A new list for each pass, so it is always filled from empty.
        TUserList users;
        db.DB().UsersFillList(users);
        benchmark::DoNotOptimize(users.size());
        total += Clock::now() - start;
    }
    Record("read users", total, state);
}
BENCHMARK(BM_ReadUsers)->Unit(benchmark::kMillisecond);

void BM_OpenLoginDialog(benchmark::State& state)
{
    // Called only for its effect: LoginUser is given no database, and the users must exist before
    // the clock starts.
    Database();
    int listed = 0;
    // The runner answers each dialog from code, so no one has to close it. It has to stay in scope
    // for the whole loop, and listed, which it captures by reference, is declared before it.
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        // The login dialog, then the message that the login was cancelled.
        if (auto* login = qobject_cast<TfrmUserLogin*>(&dialog))
            listed = login->UserCount();
        // Every dialog is rejected, the message too, so the time of a pass covers a cancelled
        // login up to its end.
        dialog.reject();
    }));
    Clock::duration total {};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(LoginUser(true));
        total += Clock::now() - start;
    }
    // Checks the count from the last login dialog. It is still 0 if none appeared, so a run that
    // never opened the dialog is reported as an error.
    if (listed < UserCount)
        state.SkipWithError("the dialog did not list every user");
    Record("open login dialog", total, state);
}
BENCHMARK(BM_OpenLoginDialog)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is made, since its constructor loads the platform
    // plugin. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("ORDANIX_RESOURCES"))
        qputenv("ORDANIX_RESOURCES", ORDANIX_RESOURCES_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Releases the database while the application object still exists.
    GDatabase.reset();
    const double read = GMillis.Median("read users");
    const double open = GMillis.Median("open login dialog");
    // Printed in any case, so the division is guarded here, and a missing baseline shows x0.0.
    // With 12 ms for the dialog and 2 ms for the read, it shows x6.0.
    std::printf("\nlogin dialog with %d users opened and closed: %.1f ms; bare read of the users "
                "%.1f ms (x%.1f)\n",
        UserCount, open, read, read > 0 ? open / read : 0.0);
    return 0;
}
