// Speed of the replication-log run, beside a bare baseline measured in the same run on the same
// kind of embedded database: 1,000 sheets changed in one database and carried into the other
// by SynchronizeTo, against 1,000 bare inserts of a sheet row with a commit each. Both with the
// databases writing asynchronously (as the tests' databases do) and with forced writes (every
// commit waits for the disk, as a database the program creates does).

#include "platform/db/FbDatabase.h"
#include "source/db/UDB_Synchronize.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/db/DBTestSupport.h"
#include "tests/db/SyncTestSupport.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// One figure per repetition of each measurement.
TBenchFigures GMillis;

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

constexpr int Sheets = 1000;
const QByteArray SheetText(2000, 'x');

// The name of a figure with the benchmark's forced-write argument.
std::string Figure(const char* what, const benchmark::State& state)
{
    return std::string(what) + (state.range(0) != 0 ? " forced" : "");
}

void BM_BareSheetInsertsWithCommit(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        dbtest::TTempDatabase temp;
        dbtest::SetForcedWrites(temp.FileName(), state.range(0) != 0);
        TFbTransaction& tr = temp.DB().GetTransaction();
        state.ResumeTiming();
        const auto start = Clock::now();
        for (int i = 0; i < Sheets; ++i) {
            tr.StartTransaction();
            TFbQuery q(tr);
            q.SetSQL(QStringLiteral("insert into SEMIOSHEETS_ (ID_, VERSION_, TITLE_, SHEETINFO_) "
                                    "values (:ID, 0, :TITLE, :INFO)"));
            q.SetBytes(QStringLiteral("ID"), TGuoidFactory::NewGuoidString().ToByteArray());
            q.SetString(QStringLiteral("TITLE"), QStringLiteral("Sheet %1").arg(i));
            q.SetBlob(QStringLiteral("INFO"), SheetText);
            q.Execute();
            tr.Commit();
        }
        GMillis.Add(Figure("bare", state), Millis(Clock::now() - start));
    }
}

void BM_SynchronizeChangedSheets(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        dbtest::TTempDatabase sourceFile;
        dbtest::TTempDatabase destFile;
        dbtest::SetForcedWrites(sourceFile.FileName(), state.range(0) != 0);
        dbtest::SetForcedWrites(destFile.FileName(), state.range(0) != 0);
        sourceFile.DB().VersionUpdateDatabaseID(TGuoidFactory::NewGuoidString(), u"source"_s);
        destFile.DB().VersionUpdateDatabaseID(TGuoidFactory::NewGuoidString(), u"destination"_s);
        TDB_Synchronize source(sourceFile.ConnectionInfo());
        std::vector<TGuoidString> ids;
        for (int i = 0; i < Sheets; ++i)
            ids.push_back(synctest::AddRecord(
                source, skSemioSheet, QStringLiteral("Sheet %1").arg(i), SheetText));
        synctest::MakeAutomaticPartners(source, destFile.DB());
        // Both sides hold the sheets; then every sheet is changed in the source.
        if (!source.ManualSynchronizeTo(destFile.DB(), nullptr, nullptr, TSyncOptions()))
            state.SkipWithError("the first run failed");
        for (const TGuoidString& id : ids)
            synctest::ChangeRecord(source, skSemioSheet, id, QByteArray(SheetText + "changed"));
        state.ResumeTiming();
        const auto start = Clock::now();
        if (!source.SynchronizeTo(destFile.DB(), nullptr, nullptr, TSyncOptions()))
            state.SkipWithError("the run failed");
        GMillis.Add(Figure("sync", state), Millis(Clock::now() - start));
    }
}

} // namespace

BENCHMARK(BM_BareSheetInsertsWithCommit)
    ->ArgName("forced")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynchronizeChangedSheets)
    ->ArgName("forced")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    for (const char* mode : { "", " forced" }) {
        const double bare = GMillis.Median(std::string("bare") + mode);
        const double sync = GMillis.Median(std::string("sync") + mode);
        if (bare > 0 && sync > 0)
            std::printf("1000 sheets%s (ms): bare inserts with commit %.1f, replication-log run "
                        "%.1f (x%.2f)  [target: within x4]\n",
                *mode ? ", forced writes" : "", bare, sync, sync / bare);
    }
    return 0;
}
