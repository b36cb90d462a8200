// The cloud state of 5,000 sheets against a fetch of 5,000 data items and their connections
// (what the sheet list asks at a repaint), against building the index of that fetch, measured
// in the same run.

#include "source/online/cloud/UNimbaraTypes.h"

#include "source/foundation/UGuoidFactory.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Times two steps of one job: building a TNimbaraStatusIndex from items and connections, and
// asking it for the state of each sheet. Fetch makes the data once and both steps share it;
// AllStates does the asking. After the library's benchmarks, main times one build and one round of
// queries itself and prints their ratio.
constexpr int Count = 5000;

struct TFetch
{
    TNimbaraDataItems Items;
    TNimbaraConnections Connections;
    // Runs parallel to Items: the id at position i is the one given to item i.
    std::vector<TGuoidString> Sheets;
};

const TFetch& Fetch()
{
    static const TFetch fetch = [] {
        TFetch f;
        for (int i = 0; i < Count; ++i) {
            const TGuoidString id = TGuoidFactory::NewGuoidString();
            f.Sheets.push_back(id);
            TNimbaraDataItem item(QStringLiteral("Sheet %1").arg(i), id);
            item.ID = i + 1;
            item.Version = 3;
            f.Items.push_back(item);
            // The third value alternates between 3 for even i and 2 for odd i, so half the
            // connections carry the item's Version and half are one below it.
            f.Connections.push_back({ i + 1, i + 1, 3 - i % 2, EmptyGuoid, 2, 0 });
        }
        return f;
    }();
    return fetch;
}

int AllStates(const TNimbaraStatusIndex& index)
{
    int same = 0;
    // Each comparison adds 0 or 1, so the sum depends on every lookup and none can be optimized
    // away.
    for (const TGuoidString& id : Fetch().Sheets)
        same += index.Status(id, 2) == csOnlineSame;
    return same;
}

void BM_StatusOf5000Sheets(benchmark::State& state)
{
    // Built before the loop, so only the lookups are timed here.
    const TNimbaraStatusIndex index(Fetch().Items, Fetch().Connections);
    for (auto _ : state)
        benchmark::DoNotOptimize(AllStates(index));
}

void BM_BuildTheIndex(benchmark::State& state)
{
    for (auto _ : state) {
        TNimbaraStatusIndex index(Fetch().Items, Fetch().Connections);
        benchmark::DoNotOptimize(&index);
    }
}

BENCHMARK(BM_StatusOf5000Sheets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTheIndex)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    (void)Fetch();
    // Starts after the Fetch call above, so that making the data is not counted even if a filter
    // kept the benchmarks from running.
    QElapsedTimer t;
    t.start();
    const TNimbaraStatusIndex index(Fetch().Items, Fetch().Connections);
    const double build = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    const int same = AllStates(index);
    const double states = double(t.nsecsElapsed()) / 1e6;
    std::printf("Cloud state of %d sheets: %.2f ms (target 50 ms), building the index %.2f ms, "
                "ratio %.2f (%d the same online)\n",
        Count, states, build, states / build, same);
    benchmark::Shutdown();
    return 0;
}
