// The browser's search on a generated catalogue of 60,000 semios: a search matching every
// entry (filter, sort, first page) and a whole-words search, against a baseline of a plain
// case-insensitive substring scan over the same search texts.

#include "source/symbols/USemioSearch.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class GeneratedCatalogue : public ISemioSearchSource
{
public:
    explicit GeneratedCatalogue(int count)
    {
        static const char* words[] = {"dog", "cat", "house", "tree", "car", "ball", "apple", "school", "Käse", "σκύλος"};
        for (int i = 0; i < count; ++i)
        {
            const QString title = QString::fromUtf8(words[i % 10]) + QStringLiteral(" %1").arg(i);
            FRows.push_back({i, title, title + QStringLiteral(" vertaling ") + QString::fromUtf8(words[(i / 10) % 10]),
                             i % 97 == 0, false});
        }
    }
    int Count() const override { return int(FRows.size()); }
    TSemioSearchEntry Entry(int index) const override { return FRows[size_t(index)]; }
    int IndexOfId(std::int32_t nr) const override { return nr >= 0 && nr < Count() ? nr : -1; }
    bool FileExists(int) const override { return true; }
    std::vector<TSemioSearchEntry> FRows;
};

const GeneratedCatalogue& Catalogue()
{
    static const GeneratedCatalogue catalogue(60000);
    return catalogue;
}

int SubstringScan(const GeneratedCatalogue& cat)
{
    int hits = 0;
    for (const TSemioSearchEntry& row : cat.FRows)
        hits += row.SearchTitle.contains(QStringLiteral("dog"), Qt::CaseInsensitive) ? 1 : 0;
    return hits;
}

// Nanoseconds of one baseline scan, measured in this run.
double BaselineNanoseconds()
{
    static const double nanoseconds = [] {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 5; ++i)
            benchmark::DoNotOptimize(SubstringScan(Catalogue()));
        return double(timer.nsecsElapsed()) / 5;
    }();
    return nanoseconds;
}

template <typename F> void Measure(benchmark::State& state, F&& run)
{
    const double baseline = BaselineNanoseconds();
    double total = 0;
    for (auto _ : state)
    {
        QElapsedTimer timer;
        timer.start();
        run();
        total += double(timer.nsecsElapsed());
    }
    state.counters["x_substring_scan"] = total / double(state.iterations()) / baseline;
}

void BM_Baseline_SubstringScan(benchmark::State& state)
{
    (void)Catalogue();
    for (auto _ : state)
        benchmark::DoNotOptimize(SubstringScan(Catalogue()));
}
BENCHMARK(BM_Baseline_SubstringScan)->Unit(benchmark::kMillisecond);

void BM_SearchMatchingEverything_FirstPage(benchmark::State& state)
{
    const GeneratedCatalogue& cat = Catalogue();
    TSemioSearchRequest request;
    Measure(state, [&] { benchmark::DoNotOptimize(RunSemioSearch(cat, request).Listed.size()); });
}
BENCHMARK(BM_SearchMatchingEverything_FirstPage)->Unit(benchmark::kMillisecond);

void BM_SearchWholeWords_PageChange(benchmark::State& state)
{
    const GeneratedCatalogue& cat = Catalogue();
    TSemioSearchRequest request;
    request.FilterName = QStringLiteral("dog σκύλος");
    request.FilterType = ftWholeWordsOnly;
    request.Page = 3;
    Measure(state, [&] { benchmark::DoNotOptimize(RunSemioSearch(cat, request).Listed.size()); });
}
BENCHMARK(BM_SearchWholeWords_PageChange)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
