// Light lists against full reads: 2,000 stored sheets with 200 KB texts. The light list reads
// no blob, so it should cost about what a list of sheets without texts costs (the baseline),
// while reading the texts costs the whole 400 MB.

#include "platform/db/FbDatabase.h"
#include "source/db/UDB_Storage.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/db/DBTestSupport.h"
#include "tests/db/StorageTestRecords.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int SheetCount = 2000;
constexpr int TextBytes = 200 * 1024;

struct TFixture
{
    explicit TFixture(int textBytes)
    {
        storagetest::RegisterTestRecords(Storage);
        Owner = storagetest::AddTestUser(Temp.DB(), QStringLiteral("AB"));
        const QByteArray text(textBytes, 'x');
        auto q = Temp.DB().CreateQueryObject();
        q->SetSQL(QStringLiteral("INSERT INTO SEMIOSHEETS_ (ID_, VERSION_, SHEETINFO_, USER_ID_, "
                                 "TITLE_) VALUES (:ID, 0, :SHEETINFO, :USER_ID, :TITLE)"));
        for (int i = 0; i < SheetCount; ++i) {
            q->SetBytes(QStringLiteral("ID"), TGuoidFactory::NewGuoidString().ToByteArray());
            if (textBytes > 0)
                q->SetBlob(QStringLiteral("SHEETINFO"), text);
            q->SetBytes(QStringLiteral("USER_ID"), Owner.ToByteArray());
            q->SetString(QStringLiteral("TITLE"), QStringLiteral("Sheet %1").arg(i));
            q->Execute();
        }
        Temp.DB().GetTransaction().Commit();
    }

    dbtest::TTempDatabase Temp;
    TDB_Storage Storage { Temp.DB() };
    TGuoidString Owner;
};

TFixture& WithTexts()
{
    static TFixture f(TextBytes);
    return f;
}

TFixture& WithoutTexts()
{
    static TFixture f(0);
    return f;
}

// Mean milliseconds per run of each case, for the ratios printed at the end.
// One figure per repetition of each measurement.
TBenchFigures GMillis;

void RunList(benchmark::State& state, TFixture& f, const std::string& name)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        TDBRecordList list;
        f.Storage.SemioSheetsFillList(f.Owner, QString(), list, false);
        benchmark::DoNotOptimize(list.size());
    }
    GMillis.Add(name,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
            / double(state.iterations()));
}

// Baseline: the same 2,000 sheets without any text.
void BM_LightList_Baseline_NoTexts(benchmark::State& state)
{
    RunList(state, WithoutTexts(), "baseline");
}

void BM_LightList_200KBTexts(benchmark::State& state)
{
    RunList(state, WithTexts(), "light");
}

// For comparison: every sheet fully loaded, as a list that fetched blobs would do.
void BM_FullLoadOfEverySheet_200KBTexts(benchmark::State& state)
{
    TFixture& f = WithTexts();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        TDBRecordList list;
        f.Storage.SemioSheetsFillList(f.Owner, QString(), list, false);
        for (auto& e : list)
            f.Storage.SemioSheetsLoadFull(*e.Object);
        benchmark::DoNotOptimize(list.size());
    }
    GMillis.Add("full",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
            / double(state.iterations()));
}

BENCHMARK(BM_LightList_Baseline_NoTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightList_200KBTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullLoadOfEverySheet_200KBTexts)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Ratios against the baseline (the same sheets without texts) measured in this run.
    const double base = GMillis.Median("baseline");
    if (base > 0) {
        std::printf(
            "\nlist of %d sheets (ms): without texts %.1f; with 200 KB texts %.1f (x%.2f)\n",
            SheetCount, base, GMillis.Median("light"), GMillis.Median("light") / base);
        if (GMillis.Median("full") > 0)
            std::printf("every text read (ms): %.1f (x%.2f)\n", GMillis.Median("full"),
                GMillis.Median("full") / base);
    }
    benchmark::Shutdown();
    return 0;
}
