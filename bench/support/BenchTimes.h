#pragma once

// The console reporter of a benchmark program that prints ratios after its runs: it shows the
// usual table and keeps each benchmark's time. Under --benchmark_repetitions the time kept is
// the mean of the repetitions; the rows of statistics (mean, median, deviation, variation)
// never stand in for it, unless only they are reported (--benchmark_report_aggregates_only),
// when the mean row is taken.
//
//     TBenchTimes times;
//     benchmark::RunSpecifiedBenchmarks(&times);
//     const double ratio = times.Nanoseconds("BM_Work") / times.Nanoseconds("BM_Baseline");
//
// PrintComparisons prints a table of such figures, each beside its baseline and its target;
// RunAndCompare runs a program's benchmarks and then prints its table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

class TBenchTimes : public benchmark::ConsoleReporter
{
public:
    // Coloured only on a terminal, so that the output can be read by other programs.
    TBenchTimes()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular)
    { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const double ns
                = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            TTime& time = FTimes[NameOf(run)];
            if (run.run_type == Run::RT_Iteration) {
                time.Sum += ns;
                ++time.Count;
            } else if (run.aggregate_name == "mean") {
                time.Mean = ns;
            }
        }
    }

    // The real time of one iteration in nanoseconds of the benchmark named as registered, with
    // its arguments ("BM_Read/10"); 0 when it did not run.
    [[nodiscard]] double Nanoseconds(const std::string& name) const
    {
        const auto it = FTimes.find(name);
        if (it == FTimes.end())
            return 0;
        return it->second.Count > 0 ? it->second.Sum / it->second.Count : it->second.Mean;
    }

private:
    struct TTime
    {
        double Sum = 0;
        int Count = 0;
        double Mean = 0;
    };

    static std::string NameOf(const Run& run)
    {
        const benchmark::BenchmarkName& name = run.run_name;
        return name.args.empty() ? name.function_name : name.function_name + '/' + name.args;
    }

    std::map<std::string, TTime> FTimes;
};

// One figure of a benchmark program: its benchmark beside a baseline measured in the same run,
// and the target it should meet.
struct TBenchComparison
{
    const char* What;
    const char* Ours;
    const char* Baseline;
    const char* Target;
    const char* BaselineName = "baseline";
};

// Prints each figure that ran, in milliseconds and as a multiple of its baseline; a figure
// whose baseline did not run is printed alone.
inline void PrintComparisons(const TBenchTimes& times, std::span<const TBenchComparison> figures)
{
    for (const TBenchComparison& c : figures) {
        const double ours = times.Nanoseconds(c.Ours) / 1e6;
        const double base = times.Nanoseconds(c.Baseline) / 1e6;
        if (ours <= 0)
            continue;
        if (base > 0)
            std::printf("%s: %.4f ms, %.2f x %s (%.4f ms); target %s\n", c.What, ours, ours / base,
                c.BaselineName, base, c.Target);
        else
            std::printf("%s: %.4f ms; target %s\n", c.What, ours, c.Target);
    }
}

// Runs the benchmarks the command line selects, then prints the figures of those that ran.
inline int RunAndCompare(int& argc, char** argv, std::span<const TBenchComparison> figures)
{
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    PrintComparisons(times, figures);
    benchmark::Shutdown();
    return 0;
}
