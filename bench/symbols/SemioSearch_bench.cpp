// The browser's search on a generated catalogue of 60,000 semios with names in nine
// languages: a search matching every entry (first page), a one-letter search, a whole-words
// search, a page change and making the kept title order, against a baseline of a plain
// case-insensitive substring scan over the same search texts, measured in the same run. The
// sorting of every hit per keystroke that the kept order replaced is measured beside them.

#include "source/symbols/USemioSearch.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// Times searches on rows held in memory, with no picture files behind them. Catalogue() sets the
// locale, builds the rows and makes their title order once per process, and the benchmarks share
// that one object. Apart from the plain scan itself, the benchmarks hand a lambda to Measure(),
// which averages its time and divides it by BaselineNanoseconds(). The x_substring_scan counter is
// therefore a multiple of a scan over the same rows on the same machine.
class GeneratedCatalogue : public ISemioSearchSource
{
public:
    explicit GeneratedCatalogue(int count)
    {
        static const char* words[]
            = { "dog", "cat", "house", "tree", "car", "ball", "apple", "school", "Käse", "σκύλος" };
        static const char* languages[] = { "nl", "de", "fr", "es", "he", "ar", "pt", "it" };
        for (int i = 0; i < count; ++i) {
            // Row 1234 gets the title "car 1234" (1234 % 10 = 4). Its translations use words[123 %
            // 10], "tree", and 1234 % 977 = 257, so the search text begins "car 1234 nl tree 257
            // de tree 257".
            const QString title = QString::fromUtf8(words[i % 10]) + QStringLiteral(" %1").arg(i);
            QString search = title;
            for (const char* language : languages)
                search += QStringLiteral(" %1 %2 %3")
                              .arg(QLatin1String(language), QString::fromUtf8(words[(i / 10) % 10]))
                              .arg(i % 977);
            FRows.push_back({ i, title, search, i % 97 == 0, false });
        }
    }
    int Count() const override { return int(FRows.size()); }
    TSemioSearchEntry Entry(int index) const override { return FRows[size_t(index)]; }
    // Ids are row numbers here, so the lookup is a range check; an id outside 0 to Count() - 1
    // gives -1.
    int IndexOfId(std::int32_t nr) const override { return nr >= 0 && nr < Count() ? nr : -1; }
    bool FileExists(int) const override { return true; }
    std::vector<TSemioSearchEntry> FRows;
};

const GeneratedCatalogue& Catalogue()
{
    // A user's locale with a collation of its own (the C locale has none).
    static const bool localeSet = [] {
        // The statics are initialised in the order written, so the locale is set before the title
        // order is made. A QCollator built without a locale, as in the sorting benchmark below,
        // also goes by this default.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        return true;
    }();
    static const GeneratedCatalogue catalogue(60000);
    // Refreshes the order kept with the catalogue here, outside the timed loops.
    static const bool ordered = [] {
        catalogue.SearchOrder().Refresh(catalogue);
        return true;
    }();
    (void)localeSet;
    (void)ordered;
    return catalogue;
}

int SubstringScan(const GeneratedCatalogue& cat)
{
    int hits = 0;
    // A row counts when its own word or its translated word is "dog": 6,000 + 6,000 - 600 with
    // both = 11,400 of 60,000. Reading FRows directly avoids the copy that Entry() returns.
    for (const TSemioSearchEntry& row : cat.FRows)
        hits += row.SearchTitle.contains(QStringLiteral("dog"), Qt::CaseInsensitive) ? 1 : 0;
    return hits;
}

// Nanoseconds of one baseline scan, measured in this run.
double BaselineNanoseconds()
{
    // The first scan is not timed: it makes the catalogue and touches its texts, so that the five
    // timed scans measure scanning alone.
    static const double nanoseconds = [] {
        (void)SubstringScan(Catalogue());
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
    // Fetched before the loop, because the first call builds the catalogue and runs the baseline
    // scans.
    const double baseline = BaselineNanoseconds();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        run();
        total += double(timer.nsecsElapsed());
    }
    // Total over iterations gives the mean run. With 10 runs in 50 ms and a baseline of 2.5 ms,
    // the ratio is 5 / 2.5 = 2.
    state.counters["x_substring_scan"] = total / double(state.iterations()) / baseline;
    state.counters["baseline_ms"] = baseline / 1e6;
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

void BM_SearchOneLetter_FirstPage(benchmark::State& state)
{
    const GeneratedCatalogue& cat = Catalogue();
    TSemioSearchRequest request;
    // Every search text contains the language code "de", so the letter occurs in all rows and not
    // just in those with "dog".
    request.FilterName = QStringLiteral("d");
    Measure(state, [&] { benchmark::DoNotOptimize(RunSemioSearch(cat, request).Listed.size()); });
}
BENCHMARK(BM_SearchOneLetter_FirstPage)->Unit(benchmark::kMillisecond);

void BM_SearchWholeWords_FirstPage(benchmark::State& state)
{
    const GeneratedCatalogue& cat = Catalogue();
    TSemioSearchRequest request;
    // Both words occur together in rows whose number ends in 09 or 90, 1,200 of the 60,000. Row
    // 90, for example, is "dog 90" with "σκύλος" as its translation.
    request.FilterName = QStringLiteral("dog σκύλος");
    request.FilterType = ftWholeWordsOnly;
    Measure(state, [&] { benchmark::DoNotOptimize(RunSemioSearch(cat, request).Listed.size()); });
}
BENCHMARK(BM_SearchWholeWords_FirstPage)->Unit(benchmark::kMillisecond);

void BM_PageChange(benchmark::State& state)
{
    const GeneratedCatalogue& cat = Catalogue();
    TSemioSearchResult result = RunSemioSearch(cat, TSemioSearchRequest());
    int page = 0;
    Measure(state, [&] {
        // Alternates between 3 and 4, so that each run asks for another page than the one before.
        // The search result is reused and only its page is selected again.
        page = page == 3 ? 4 : 3;
        SelectSemioSearchPage(cat, result, page);
        benchmark::DoNotOptimize(result.Listed.size());
    });
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond);

void BM_MakeTitleOrder60000(benchmark::State& state)
{
    const GeneratedCatalogue& cat = Catalogue();
    Measure(state, [&] {
        // A new order for each run, since the one kept with the catalogue was already made in
        // Catalogue().
        TSemioSearchOrder order;
        order.Refresh(cat);
        benchmark::DoNotOptimize(order.Count());
    });
}
BENCHMARK(BM_MakeTitleOrder60000)->Unit(benchmark::kMillisecond);

// What every keystroke did before the order was kept: all matches sorted with the collator.
void BM_SortingEveryMatchPerKeystroke(benchmark::State& state)
{
    const GeneratedCatalogue& cat = Catalogue();
    Measure(state, [&] {
        // Refilled in each run: the sort works in place, and a second run would otherwise start
        // from sorted input.
        std::vector<int> kept;
        for (int i = cat.Count() - 1; i >= 0; --i)
            kept.push_back(i);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
            return collator.compare(cat.FRows[size_t(a)].Title, cat.FRows[size_t(b)].Title) < 0;
        });
        benchmark::DoNotOptimize(kept.data());
    });
}
BENCHMARK(BM_SortingEveryMatchPerKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
