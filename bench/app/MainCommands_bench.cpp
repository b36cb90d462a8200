// One pass of the main window's command update with 1,000 selected sheets: counting the
// selection, evaluating every rule and setting the actions. The baseline is the counting
// alone, so the ratio shows what the rules and the actions add.

#include "source/app/UMainCommands.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QGuiApplication>

#include <memory>
#include <vector>

namespace {

std::vector<TSelectedNode> ThousandSheets()
{
    std::vector<TSelectedNode> nodes;
    for (int i = 0; i < 1000; ++i)
        nodes.push_back(
            { i % 7 == 0 ? TSelectedNode::Page : TSelectedNode::SemioSheet, i % 3 == 0, true });
    return nodes;
}

void BM_CountSelectionBaseline(benchmark::State& state)
{
    const std::vector<TSelectedNode> nodes = ThousandSheets();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountSelection(nodes));
}
BENCHMARK(BM_CountSelectionBaseline)->Unit(benchmark::kMicrosecond);

void BM_ActionUpdatePass(benchmark::State& state)
{
    const std::vector<TSelectedNode> nodes = ThousandSheets();
    std::vector<std::unique_ptr<QAction>> owned;
    std::vector<QAction*> actions;
    for (std::size_t i = 0; i < MainCommandCount; ++i) {
        owned.push_back(
            std::make_unique<QAction>(QString::fromLatin1(MainCommandName(TMainCommand(i)))));
        owned.back()->setCheckable(true);
        actions.push_back(owned.back().get());
    }
    TMainCommandContext context;
    context.Handled.set(); // every command has its handler
    context.ExpertMode = true;
    context.Rights = TUserRights { urOrdanixComShare, urOrdanixComDelete };
    bool flip = false;
    for (auto _ : state) {
        // Every other pass changes the mode so that the actions really change.
        context.ExpertMode = (flip = !flip);
        context.Selection = CountSelection(nodes);
        ApplyMainCommandStates(ComputeMainCommandStates(context), actions);
    }
}
BENCHMARK(BM_ActionUpdatePass)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
