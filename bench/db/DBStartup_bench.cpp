// Speed of the database start-up and of one settings read, each beside a bare baseline
// measured in the same run:
// - opening an existing database to ready (connection file, connect, version check, id,
//   computer registration) against a bare connect of the same file;
// - a first start: creating the database and running the creation script and every update,
//   against a bare create of an empty database;
// - one typed setting read against a bare select of the same row by its id.

#include "platform/db/FbDatabase.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UDBConnectionFile.h"
#include "source/db/UDatabase.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettings.h"
#include "tests/db/StartupTestSupport.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
// One figure per repetition of each measurement.
TBenchFigures GMillis;

// Converts to a floating-point count, so parts of a millisecond are kept: 1500 microseconds become
// 1.5.
double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A program folder whose first-run wizard picks a database file in the folder.
class TProgram
{
public:
    // Only installs the callbacks; no database is opened until Start. The wizard callback keeps a
    // pointer to this object, so the object must still exist when a start calls it.
    TProgram()
    {
        FFile = FDir.filePath(QStringLiteral("store/ordanix.fdb"));
        TDatabaseStartupUI ui;
        ui.ShowMessage = [](const QString& text) {
            std::fprintf(stderr, "message: %s\n", qUtf8Printable(text));
        };
        ui.ShowWelcomeWizard = [this](TOXConnectionInfo& c) {
            c.ConnectionType = ctEmbeddedCustom;
            c.DatabaseName = FFile;
            return true;
        };
        SetDatabaseStartupUI(ui);
    }
    // The body runs before the members are destroyed, so the database is closed before FDir
    // removes its folder.
    ~TProgram() { Stop(); }

    // Acts like a new run of the program within one process: the settings object is replaced and
    // the remembered connection file name and local settings are reset before the database is
    // opened, so the start does not build on what the last one left in memory.
    void Start()
    {
        // Makes a second Start without a Stop in between a restart.
        Stop();
        const TProgramEnvironment env = startuptest::TempEnvironment(FDir);
        QDir().mkpath(env.ProgramDir);
        SetSettingsInstance(std::make_unique<TSettings>(env));
        ResetConnectionIniFileName();
        TLocalSettings::ResetCache();
        OpenStartupDatabase();
    }
    // Called again by the destructor and at the top of Start, so it also has to work when nothing
    // is open.
    void Stop()
    {
        CloseStartupDatabase();
        ResetOrdanixGlobals();
    }
    [[nodiscard]] const QString& File() const { return FFile; }

private:
    QTemporaryDir FDir;
    QString FFile;
};

// Each pass gets a new TProgram with its own empty folder, so every start has to create its
// database. The figures for the printed summary come from the steady clock, not from the library's
// timer.
void BM_FirstStartCreateAndUpgrade(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TProgram program;
        state.ResumeTiming();
        auto start = Clock::now();
        program.Start();
        GMillis.Add("first start", Millis(Clock::now() - start));
        // Runs after the figure is taken, so closing is not part of the start time.
        program.Stop();

        state.PauseTiming();
        QTemporaryDir bare;
        TFbConnectParams params;
        params.DatabaseName = bare.filePath(QStringLiteral("bare.fdb"));
        params.UserName = QStringLiteral("SYSDBA");
        state.ResumeTiming();
        start = Clock::now();
        {
            // The inner scope destroys the database object before the clock is read again, so the
            // bare figure includes disconnecting and clean-up.
            TFbDatabase db(params);
            db.CreateDatabase(4096);
            db.Disconnect();
        }
        GMillis.Add("bare create", Millis(Clock::now() - start));
    }
}

void BM_OpenExistingToReady(benchmark::State& state)
{
    TProgram program;
    // Creates the database file once, outside the loop, so that the starts measured below find an
    // existing one.
    program.Start();
    program.Stop();
    for (auto _ : state) {
        auto start = Clock::now();
        program.Start();
        GMillis.Add("open to ready", Millis(Clock::now() - start));
        // Closes the program's connection before the bare connect opens the same file.
        program.Stop();

        TFbConnectParams params;
        params.DatabaseName = program.File();
        params.UserName = QStringLiteral("SYSDBA");
        start = Clock::now();
        {
            TFbDatabase db(params);
            db.Connect();
            db.Disconnect();
        }
        GMillis.Add("bare connect", Millis(Clock::now() - start));
    }
}

void BM_TypedSettingRead(benchmark::State& state)
{
    TProgram program;
    program.Start();
    TDB_Synchronize& db = GetDB_Interface();
    const TGuoidString user = RootGuoid;
    // Writes the value first, so both ways of reading find a row.
    SettingsSetString(db, QStringLiteral("EmailFrom"), user, EmptyGuoid,
        QStringLiteral("teacher@school.example"));
    // The id is looked up once outside the timed parts; the bare select then goes straight to the
    // row, while the typed read has to find it by name, user and the empty id.
    const TGuoidString id = SettingsGetID(db, QStringLiteral("EmailFrom"), user, EmptyGuoid);
    constexpr int Reads = 1000;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < Reads; ++i)
            benchmark::DoNotOptimize(
                SettingsGetString(db, QStringLiteral("EmailFrom"), user, EmptyGuoid, QString()));
        // Stores the mean of one read: 250 ms for 1000 reads is recorded as 0.25 ms.
        GMillis.Add("setting read", Millis(Clock::now() - start) / Reads);

        start = Clock::now();
        for (int i = 0; i < Reads; ++i) {
            // A new query for each read, so setting the SQL, binding the id and opening are all
            // part of the bare figure.
            TFbQuery q(db.GetTransaction());
            q.SetSQL(QStringLiteral("SELECT VALUESTRING_ FROM SETTINGS_ WHERE ID_ = :ID"));
            q.SetBytes(QStringLiteral("ID"), id.ToByteArray());
            q.Open();
            benchmark::DoNotOptimize(q.AsString(0));
        }
        GMillis.Add("bare select", Millis(Clock::now() - start) / Reads);
    }
    program.Stop();
}

} // namespace

// Fixed counts keep these slow runs short, where the library would otherwise choose the number of
// passes itself. They also set how many figures each median rests on: two here, three for the
// others.
BENCHMARK(BM_FirstStartCreateAndUpgrade)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenExistingToReady)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedSettingRead)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Sets the built-in folder only when the variable is missing or empty, so a value given by the
    // caller wins. It must be set before the benchmarks run.
    if (qEnvironmentVariableIsEmpty("ORDANIX_RESOURCES"))
        qputenv("ORDANIX_RESOURCES", ORDANIX_RESOURCES_DIR);
    benchmark::Initialize(&argc, argv);
    // Fills GMillis, so the summary can only be printed after it.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Gives 0 when the baseline is 0, which avoids a division by zero; 900 ms against 300 ms gives
    // 3.0.
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\nfirst start, create + all upgrades: %.0f ms; bare create %.0f ms (x%.1f)  "
                "[target: under 10 s]\n",
        GMillis.Median("first start"), GMillis.Median("bare create"),
        ratio(GMillis.Median("first start"), GMillis.Median("bare create")));
    std::printf("open existing database to ready: %.0f ms; bare connect %.0f ms (x%.1f)  "
                "[target: under 1 s]\n",
        GMillis.Median("open to ready"), GMillis.Median("bare connect"),
        ratio(GMillis.Median("open to ready"), GMillis.Median("bare connect")));
    std::printf("one typed setting read: %.3f ms; bare select by id %.3f ms (x%.2f)\n",
        GMillis.Median("setting read"), GMillis.Median("bare select"),
        ratio(GMillis.Median("setting read"), GMillis.Median("bare select")));
    // The targets are only printed beside the figures; a slow result does not change the exit
    // code.
    return 0;
}
