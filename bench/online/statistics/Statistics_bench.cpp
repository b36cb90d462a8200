// Sorting a 20,000-row statistics table against std::sort of the same keys, and merging 1,000
// statistics zips against only opening them, each pair measured in the same run.

#include "source/online/statistics/UOwnerData.h"
#include "source/online/statistics/UStatistics.h"

#include "platform/archive/ZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// Times sorting a table and merging a folder of zips, each against a bare version of the same
// work. SortTable, SortKeys, MergeAll and OpenAll prepare their input first, then run their own
// timer and return milliseconds. Table and Keys draw from generators with the same seed, and the
// zip folder is written once and shared. main calls all four after the library's benchmarks and
// prints the ratios from those calls.
constexpr int Rows = 20000;
constexpr int Zips = 1000;

TOwnerData Table()
{
    TOwnerData table({ varString, varInteger });
    std::mt19937 random(7);
    for (int i = 0; i < Rows; ++i) {
        // Groups are the odd numbers 1 to 19; row 3, for instance, is in group 7.
        table.AddData().Group = (i % 10) * 2 + 1;
        // Each row takes two draws, the text first and the number second. Keys relies on this
        // order.
        table.SetColumnData(i, 0, TFastVariant(QStringLiteral("Semio %1").arg(random() % 100000)));
        table.SetColumnData(i, 1, TFastVariant(std::int32_t(random() % 5000)));
    }
    return table;
}

std::vector<std::pair<int, int>> Keys()
{
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> keys;
    for (int i = 0; i < Rows; ++i) {
        (void)random();
        // The draw thrown away above stands for the text column, so this one equals the number in
        // column 1 of the same row. A change to the draws in Table has to be repeated here.
        keys.emplace_back((i % 10) * 2 + 1, int(random() % 5000));
    }
    return keys;
}

double SortTable()
{
    // Made anew for each call, because sorting changes the table and a second sort would meet rows
    // already in order.
    TOwnerData table = Table();
    QElapsedTimer t;
    t.start();
    table.Sort(std::vector<int> { 1, 0 });
    return double(t.nsecsElapsed()) / 1e6;
}

double SortKeys()
{
    std::vector<std::pair<int, int>> keys = Keys();
    QElapsedTimer t;
    t.start();
    // Orders by group ascending, then by number descending: (1, 5) comes before (3, 10), which
    // comes before (3, 4). Equal pairs compare false both ways, as std::sort requires.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    return double(t.nsecsElapsed()) / 1e6;
}

QString ZipFolder()
{
    // Declared before made, whose initializer writes into this folder. Being static, it keeps the
    // zips until the program ends.
    static QTemporaryDir dir;
    static const bool made = [] {
        for (int i = 0; i < Zips; ++i) {
            TStatistics s;
            // Pads the number with zeros to twenty digits, so 42 becomes Db00000000000000000042.
            s.DatabaseId = QStringLiteral("Db%1").arg(i, 20, 10, QLatin1Char('0'));
            s.UseLoggingTotal = i;
            s.UseLoggingFirst = 44000 + i;
            s.LanguageCode = QStringLiteral("nl");
            // The 200 keys within one zip all differ, since 37 and 3000 share no factor. The start
            // shifts with i, so zips overlap in part: zip 0 and zip 37 share most of their keys.
            for (int k = 0; k < 200; ++k)
                s.SemioStats.SetValues((k * 37 + i) % 3000, k + 1);
            s.UserStats.SetValues(
                TFastVariant(QStringLiteral("User 1")), TFastVariant(std::int32_t(3)));
            s.WriteToZip(QDir(dir.path()).filePath(QStringLiteral("NL_") + s.GetFileName()));
        }
        return true;
    }();
    (void)made;
    return dir.path();
}

double MergeAll()
{
    // ZipFolder is called before the timer starts, so writing the files on the first call is not
    // counted.
    const QDir dir(ZipFolder());
    QElapsedTimer t;
    t.start();
    TStatistics total;
    // Listing the folder falls inside the timing here and in OpenAll alike.
    for (const QString& zip : dir.entryList({ QStringLiteral("*.zip") }, QDir::Files))
        (void)total.MergeFromZip(dir.filePath(zip));
    return double(t.nsecsElapsed()) / 1e6;
}

double OpenAll()
{
    const QDir dir(ZipFolder());
    QElapsedTimer t;
    t.start();
    qint64 entries = 0;
    for (const QString& zip : dir.entryList({ QStringLiteral("*.zip") }, QDir::Files)) {
        ox::archive::ZipReader reader(dir.filePath(zip));
        entries += qint64(reader.Entries().size());
    }
    benchmark::DoNotOptimize(entries);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_Sort20000Rows(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SortTable());
}

void BM_Merge1000Zips(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MergeAll());
}

BENCHMARK(BM_Sort20000Rows)->Unit(benchmark::kMillisecond);
// One iteration, as a single pass already goes through all thousand files.
BENCHMARK(BM_Merge1000Zips)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double table = SortTable();
    const double keys = SortKeys();
    std::printf(
        "Sorting %d rows: %.2f ms (target 100 ms); std::sort of the keys %.2f ms; ratio %.1f\n",
        Rows, table, keys, table / keys);
    const double merge = MergeAll();
    const double open = OpenAll();
    std::printf(
        "Merging %d zips: %.0f ms (target 10000 ms); only opening them %.0f ms; ratio %.1f\n", Zips,
        merge, open, merge / open);
    benchmark::Shutdown();
    return 0;
}
