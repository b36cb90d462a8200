// Loading Categories.txt: 2,000 categories over 60,000 semio numbers, the size of a full
// library. The baseline is reading the same file into lines, measured in the same run; the
// counter "x_read_lines" is the load time as a multiple of it.

#include "source/symbols/UKeywords.h"
#include "source/symbols/USymbolSets.h"

#include "source/foundation/UTextFiles.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

namespace {

// Measures loading, merging and saving with TKeyWords on one generated Categories.txt, which
// SharedFixture writes on first use and all the benchmarks share. The load benchmark gives its
// mean time as a multiple of the fastest of 20 plain reads of the file. The one-line benchmark
// gives its mean as a multiple of the fastest of 5 full loads. Both divisors are measured ahead of
// the loop in the same function, so either benchmark can be run by itself.
constexpr int CategoryCount = 2000;
constexpr int SemioCount = 60000;

// Categories of 5 to 60 numbers, partly in runs, plus the symbol sets that split the whole
// range between them, as the library's own file has them.
QString MakeCategoriesFile(const QString& folder)
{
    // The seed is fixed, and the standard lays down the sequence of mt19937. Taking remainders
    // instead of using a distribution keeps the drawn numbers the same with every standard
    // library.
    std::mt19937 random(20261213);
    QStringList lines;
    for (int c = 0; c < CategoryCount; ++c) {
        IIntegerArrayRef numbers = CreateIntegerArray();
        // The remainder is 0 to 55, so this makes 5 to 60 draws; the runs add numbers to that and
        // the removal of doubles takes some away.
        const int count = 5 + int(random() % 56);
        for (int i = 0; i < count; ++i) {
            const int start = int(random() % SemioCount);
            // About one draw in four may become a run of up to 7 further numbers: start 100 with
            // run 3 adds 100 to 103. The loop below stops at 59999, so start 59998 with run 5 adds
            // only two numbers.
            const int run = (random() % 4 == 0) ? int(random() % 8) : 0;
            for (int v = start; v <= std::min(start + run, SemioCount - 1); ++v)
                numbers->Add(v);
        }
        // Draws can hit the same number or overlap, so doubles go before the ranges are written.
        numbers->RemoveDoubles();
        lines.append(QStringLiteral("Category %1=").arg(c, 4, 10, QLatin1Char('0'))
            + numbers->GetAsStringRanged());
    }
    const TSymbolSets sets;
    const int perSet = SemioCount / sets.Count();
    // The sets get adjoining blocks of equal size: with 10 sets, the first would be 0-5999 and the
    // second 6000-11999.
    for (int s = 0; s < sets.Count(); ++s)
        lines.append(sets.GetSymbolSet(s)->GetRawSymbolSetName()
            + QStringLiteral("=%1-%2").arg(s * perSet).arg((s + 1) * perSet - 1));
    SortKeywordNames(lines, false);
    const QString path = QDir(folder).filePath(QStringLiteral("Categories.txt"));
    WriteTextFileLines(path, lines);
    return path;
}

struct Fixture
{
    QTemporaryDir Dir;
    // Writes the file into Dir while the fixture is constructed, so Dir must be declared first.
    QString Path = MakeCategoriesFile(Dir.path());
};

Fixture& SharedFixture()
{
    static Fixture fixture;
    return fixture;
}

double BaselineNanoseconds(const QString& path)
{
    double best = 0;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(ReadTextFileLines(path));
        const double elapsed = double(timer.nsecsElapsed());
        best = (i == 0) ? elapsed : std::min(best, elapsed);
    }
    return best;
}

void BM_ReadLinesBaseline(benchmark::State& state)
{
    const QString path = SharedFixture().Path;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTextFileLines(path));
}
BENCHMARK(BM_ReadLinesBaseline)->Unit(benchmark::kMillisecond);

void BM_LoadCategories(benchmark::State& state)
{
    const QString path = SharedFixture().Path;
    const double baseline = BaselineNanoseconds(path);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // A new object in each round, so that the file is loaded into an empty list. Its
        // destruction comes after the time is read and is not in x_read_lines.
        TKeyWords keywords;
        keywords.LoadFromFile(path);
        benchmark::DoNotOptimize(keywords.List().Count());
        total += double(timer.nsecsElapsed());
    }
    state.counters["x_read_lines"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_LoadCategories)->Unit(benchmark::kMillisecond);

// One short hostile line naming a range of 14 million numbers, against loading the whole
// library's file above (counter "x_full_library").
void BM_OneLineNamingARangeOf14MillionNumbers(benchmark::State& state)
{
    const QString path = SharedFixture().Path;
    double library = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        TKeyWords keywords;
        keywords.LoadFromFile(path);
        const double elapsed = double(timer.nsecsElapsed());
        // The fastest of the five loads is the divisor, so a disturbed load does not make the
        // single line look cheaper.
        library = (i == 0) ? elapsed : std::min(library, elapsed);
    }
    const QStringList lines { QStringLiteral("X=-14000000,0") };
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TKeyWords keywords;
        keywords.MergeFromStrings(lines);
        benchmark::DoNotOptimize(keywords.List().Count());
        total += double(timer.nsecsElapsed());
    }
    // Below 1 the single line costs less than loading the whole file.
    state.counters["x_full_library"] = total / double(state.iterations()) / library;
}
BENCHMARK(BM_OneLineNamingARangeOf14MillionNumbers)->Unit(benchmark::kMillisecond);

void BM_SaveCategories(benchmark::State& state)
{
    const QString path = SharedFixture().Path;
    TKeyWords keywords;
    // Loaded once, outside the loop, so only the saving is timed.
    keywords.LoadFromFile(path);
    // Another name than Categories.txt, which the other benchmarks still have to read unchanged.
    const QString out = QDir(SharedFixture().Dir.path()).filePath(QStringLiteral("out.txt"));
    for (auto _ : state)
        keywords.SaveToFile(out);
}
BENCHMARK(BM_SaveCategories)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
