// Printing bingo cards through a page template of 5 x 5 places (offscreen), each beside a
// baseline measured in the same run: one card page drawn through the template 100 times.
//   - 100 different cards printed by the generator dialog into its preview document (with the
//     progress window of long runs); target: at most twice the baseline;
//   - the same 100 cards made as stored pages (drawing kept, picture encoded) and printed from
//     their pictures, as the cards were printed before: how much the direct drawing saves.

#include "source/board/UBingoCardsGenerator.h"
#include "source/board/UBoardPageServices.h"
#include "source/board/ui/UfrmBingoCardsGenerator.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "tests/board/ui/BingoTestSupport.h"

#include "platform/print/PageDocument.h"
#include "bench/support/BenchTimes.h"

#include <QApplication>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int Cards = 100;
constexpr int Items = 40;
constexpr int Seed = 4711;

struct TBingoBench
{
    TBingoBench()
        : Layout(5, 5)
        , Sheet(BingoTextSheet(QStringLiteral("Animals"), Items))
    {
        std::vector<int> used;
        GenerateBingoCards(Items, Layout.Layout().RowInfo(), Cards, Seed, used, CardList);
    }
    TBingoLayoutScope Layout;
    std::unique_ptr<TSemioSheet> Sheet;
    std::vector<TBingoCard> CardList;
};

// Made in main while the application object lives.
std::unique_ptr<TBingoBench> GBench;

TBingoBench& Bench()
{
    return *GBench;
}

void BM_OneCardPageDrawn100Times(benchmark::State& state)
{
    TBingoBench& bench = Bench();
    const std::unique_ptr<TSemioSheet> card = BuildBingoSheet(*bench.Sheet, { bench.CardList[0] });
    const auto& print = SemioSheetOutputServices().PrintPageTemplate;
    for (auto _ : state) {
        TPageDocument document;
        for (int i = 0; i < Cards; ++i)
            print(bench.Layout.Layout(), document, *card, false);
        benchmark::DoNotOptimize(document.PageCount());
    }
}

void BM_HundredCardsPrinted(benchmark::State& state)
{
    TBingoBench& bench = Bench();
    TBingoEnvironment env;
    env.FindSheet = [&bench](const TGuoidString&) -> TSheetBase* { return bench.Sheet.get(); };
    int pages = 0;
    env.ShowPreview = [&pages](TPageDocument& document) { pages = document.PageCount(); };
    TfrmBingoCardsGenerator dialog(env);
    dialog.SetRandomSeed(Seed);
    dialog.SetSemioSheet(bench.Sheet->ID(), bench.Sheet->Title());
    dialog.SetLayout(bench.Layout.LayoutId(), QStringLiteral("5 x 5"));
    dialog.edtCardsWanted->setValue(Cards);
    for (auto _ : state) {
        dialog.Generate(true);
        if (pages != Cards)
            state.SkipWithError("not every card was printed");
    }
}

void BM_HundredCardsThroughStoredPages(benchmark::State& state)
{
    TBingoBench& bench = Bench();
    const std::unique_ptr<TSemioSheet> cards = BuildBingoSheet(*bench.Sheet, bench.CardList);
    for (auto _ : state) {
        std::vector<std::unique_ptr<TSheetBase>> pages
            = BoardPageServices().SheetToPages(*cards, bench.Layout.Layout());
        TPageDocument document;
        for (const std::unique_ptr<TSheetBase>& page : pages)
            page->Print(document, false);
        if (document.PageCount() != Cards)
            state.SkipWithError("not every card was printed");
    }
}

BENCHMARK(BM_OneCardPageDrawn100Times)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HundredCardsPrinted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HundredCardsThroughStoredPages)->Unit(benchmark::kMillisecond)->Iterations(3);

const TBenchComparison Figures[] = {
    { "100 cards of 5 x 5 printed", "BM_HundredCardsPrinted", "BM_OneCardPageDrawn100Times",
        "at most 2 x", "one page drawn 100 times" },
    { "100 cards as stored pages, then printed", "BM_HundredCardsThroughStoredPages",
        "BM_OneCardPageDrawn100Times", "(for comparison)", "one page drawn 100 times" },
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GBench = std::make_unique<TBingoBench>();
    const int result = RunAndCompare(argc, argv, Figures);
    GBench.reset();
    return result;
}
