// Loading a 100,000-line string key/value file, against reading the same file into a
// std::vector<std::string>; and union/intersection of two 60,000-number integer sets, against
// std::set_union/std::set_intersection of the same sorted vectors.

#include "source/foundation/UFastKeysSS.h"
#include "source/foundation/UIntegerArray.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Times loading a text table and combining integer sets, each next to a plain standard-library
// baseline. main stores a path in the shared FileName string and writes the table there before the
// benchmarks start, because both loading benchmarks only read that path. The set benchmarks need
// no file: both build their input from the same two seeds. After the run, main looks the figures
// up in TBenchTimes by benchmark name and prints the ratios.
constexpr int FileLines = 100000;
constexpr int SetSize = 60000;

// Returned by reference so that main can assign the path. Until it does, the name is empty and the
// loading benchmarks have no file to open.
QString& FileName()
{
    static QString name;
    return name;
}

void WriteTableFile(const QString& name)
{
    // Holds each index from 0 to FileLines - 1 once, so the keys in the file are all different and
    // the loaded count can be compared with FileLines.
    std::vector<int> order(FileLines);
    for (int i = 0; i < FileLines; ++i)
        order[std::size_t(i)] = i;
    // The fixed seed gives the same shuffled order on each run of a build, with the keys arriving
    // unsorted.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    QString text;
    for (int i : order)
        text += QStringLiteral("SemioName%1=Translated name %2 \u00e9\u05e9\r\n").arg(i).arg(i * 7);
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    // The UTF-8 byte order mark has to go first; toUtf8 does not add one itself.
    file.write("\xef\xbb\xbf");
    file.write(text.toUtf8());
}

void BM_LoadFastKeysSSFile(benchmark::State& state)
{
    for (auto _ : state) {
        TFastKeyValuesSS table;
        table.LoadFromFile(FileName());
        if (table.Count() != FileLines)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(table.Count());
    }
}
// Several rounds, so that the figure is the steady state rather than the first fault-in of the
// process heap.
BENCHMARK(BM_LoadFastKeysSSFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadLinesIntoVector(benchmark::State& state)
{
    const std::string name = QFile::encodeName(FileName()).toStdString();
    for (auto _ : state) {
        // Binary mode and getline split at the line feed only, so the carriage return stays at the
        // end of each string. Nothing is decoded or split into key and value.
        std::ifstream in(name, std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_ReadLinesIntoVector)->Unit(benchmark::kMillisecond);

std::vector<std::int32_t> RandomSorted(unsigned seed)
{
    std::mt19937 random(seed);
    // Draws from 0 to 240,000 inclusive, so values can repeat. Repeats stay in the result, which
    // std::set_union and std::set_intersection accept as long as the input is sorted.
    std::uniform_int_distribution<std::int32_t> value(0, 4 * SetSize);
    std::vector<std::int32_t> v(SetSize);
    for (auto& x : v)
        x = value(random);
    std::sort(v.begin(), v.end());
    return v;
}

void BM_IntegerArrayUnionIntersection(benchmark::State& state)
{
    // Both arrays are built before the loop, so the timing covers the two operations and the
    // release of their results, not the sorting or the conversion.
    const IIntegerArrayRef a = CreateIntegerArrayOf(RandomSorted(1));
    const IIntegerArrayRef b = CreateIntegerArrayOf(RandomSorted(2));
    for (auto _ : state) {
        const IIntegerArrayRef u = a->Operation_Union(*b);
        const IIntegerArrayRef i = a->Operation_Intersection(*b);
        benchmark::DoNotOptimize(u->GetCount() + i->GetCount());
    }
}
BENCHMARK(BM_IntegerArrayUnionIntersection)->Unit(benchmark::kMicrosecond);

void BM_StdSetUnionIntersection(benchmark::State& state)
{
    const std::vector<std::int32_t> a = RandomSorted(1);
    const std::vector<std::int32_t> b = RandomSorted(2);
    for (auto _ : state) {
        std::vector<std::int32_t> u;
        // The union can hold at most 120,000 numbers and the intersection at most a.size(), so
        // neither vector has to grow while it is filled.
        u.reserve(a.size() + b.size());
        std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(u));
        std::vector<std::int32_t> i;
        i.reserve(a.size());
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(i));
        benchmark::DoNotOptimize(u.size() + i.size());
    }
}
BENCHMARK(BM_StdSetUnionIntersection)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    FileName() = dir.filePath(QStringLiteral("table.txt"));
    WriteTableFile(FileName());
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double load = times.Nanoseconds("BM_LoadFastKeysSSFile");
    const double read = times.Nanoseconds("BM_ReadLinesIntoVector");
    // The ratio is printed only when both figures are positive, which also keeps the division away
    // from zero. Times are in nanoseconds; dividing by 1e6 gives milliseconds.
    if (load > 0 && read > 0)
        std::printf("TFastKeyValuesSS load of %d lines: %.1f ms, %.2f x reading the lines into "
                    "a std::vector<std::string> (target: under 300 ms, within 5 x)\n",
            FileLines, load / 1e6, load / read);
    const double sets = times.Nanoseconds("BM_IntegerArrayUnionIntersection");
    const double stdSets = times.Nanoseconds("BM_StdSetUnionIntersection");
    if (sets > 0 && stdSets > 0)
        std::printf("union + intersection of two %d-number sets: %.3f ms, %.2f x "
                    "std::set_union + std::set_intersection (target: under 2 ms)\n",
            SetSize, sets / 1e6, sets / stdSets);
    benchmark::Shutdown();
    return 0;
}
