#pragma once

// The console reporter of a benchmark program that prints ratios after its runs: it shows the
// usual table and keeps each benchmark's time. Under --benchmark_repetitions the time kept is
// the median of the repetitions, so that one disturbed repetition does not move the figure; the
// rows of statistics (mean, median, deviation, variation) never stand in for it, unless only they
// are reported (--benchmark_report_aggregates_only), when the median row is taken.
//
//     TBenchTimes times;
//     benchmark::RunSpecifiedBenchmarks(&times);
//     const double ratio = times.Nanoseconds("BM_Work") / times.Nanoseconds("BM_Baseline");
//
// A benchmark is named as registered, with its arguments ("BM_Read/10") but without the run
// options that follow them (min_time, iterations, manual_time).
//
// TBenchFigures keeps the figures a benchmark measures itself and gives their medians.
//
// PrintComparisons prints a table of such figures, each beside its baseline and its target;
// RunAndCompare runs a program's benchmarks and then prints its table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

// The median of measured values (the mean of the middle two of an even count); 0 when empty.
[[nodiscard]] inline double MedianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// Figures that a benchmark measures itself, one each time it runs (so one per repetition):
// Add keeps every value under its name, Median gives the median of those of one name.
class TBenchFigures
{
public:
    void Add(const std::string& name, double value) { FValues[name].push_back(value); }

    [[nodiscard]] double Median(const std::string& name) const
    {
        const auto it = FValues.find(name);
        return it == FValues.end() ? 0 : MedianOf(it->second);
    }

    // The names of the figures, in sorted order.
    [[nodiscard]] std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& [name, values] : FValues)
            names.push_back(name);
        return names;
    }

private:
    std::map<std::string, std::vector<double>> FValues;
};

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
            if (run.run_type == Run::RT_Iteration)
                time.Repetitions.push_back(ns);
            else if (run.aggregate_name == "median")
                time.Median = ns;
        }
    }

    // The real time of one iteration in nanoseconds (the median of the repetitions) of the
    // benchmark named as registered; 0 when it did not run or failed.
    [[nodiscard]] double Nanoseconds(const std::string& name) const
    {
        const auto it = FTimes.find(name);
        if (it == FTimes.end())
            return 0;
        return it->second.Repetitions.empty() ? it->second.Median
                                              : MedianOf(it->second.Repetitions);
    }

    [[nodiscard]] double Milliseconds(const std::string& name) const
    {
        return Nanoseconds(name) / 1e6;
    }

private:
    struct TTime
    {
        std::vector<double> Repetitions;
        double Median = 0;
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
