// Speed of the template tools: the preview of a 10 x 10 matrix template (example sheet laid out
// through the template onto a page) against the same sheet on its own grid, and the eight
// formulas of 100 slots evaluated against the same numbers added up directly.

#include "source/editforms/templates/UMatrixLayoutTemplate.h"
#include "source/editforms/templates/USheetWizardOptions.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "platform/print/PageDocument.h"
#include "bench/support/BenchTimes.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

std::unique_ptr<TLayoutTemplate> Matrix10x10()
{
    // Done before the template is built, because its rectangles are formulas that need evaluating.
    CreateFormulaEvaluator();
    TMatrixTemplateInput input;
    input.Columns = QStringLiteral("10");
    input.Rows = QStringLiteral("10");
    input.Width = QStringLiteral("15");
    input.Height = QStringLiteral("15");
    auto t = std::make_unique<TLayoutTemplate>();
    t->CreateNewGuid();
    BuildMatrixTemplate(input, *t);
    return t;
}

std::unique_ptr<TSemioSheet> ExampleSheet()
{
    // These two calls set up rendering for the whole program, not for this sheet, and come before
    // the sheet is made. A second call only sets the same things again.
    SemioRenderServices().SimpleTextMode = [] { return false; };
    InstallSemioSheetOutput();
    auto sheet = CreateExampleSemioSheet();
    sheet->SetColumnCount(10);
    sheet->SetRowCount(10);
    sheet->SetPrintTitle(true);
    sheet->SetPrintSemioNames(pnBelowSymbol);
    // 100 items fill the 10 x 10 grid exactly and match the 100 slots of Matrix10x10, so both
    // previews lay out the same content.
    SetExampleSemioCount(*sheet, 100);
    return sheet;
}

void BM_Preview10x10Template(benchmark::State& state)
{
    auto t = Matrix10x10();
    auto sheet = ExampleSheet();
    for (auto _ : state) {
        // A new document for each iteration keeps pages from piling up from one preview to the
        // next.
        TPageDocument document;
        // The sheet gets a plain pointer; t keeps ownership and has to live through the loop.
        sheet->PrintWithLayout(document, true, t.get());
        benchmark::DoNotOptimize(document.PageCount());
    }
}
BENCHMARK(BM_Preview10x10Template)->Unit(benchmark::kMillisecond);

void BM_Preview10x10Grid(benchmark::State& state)
{
    // The same sheet as in the template run, so the difference between the two times is the cost
    // of laying it out through the template.
    auto sheet = ExampleSheet();
    for (auto _ : state) {
        TPageDocument document;
        sheet->Print(document, true);
        benchmark::DoNotOptimize(document.PageCount());
    }
}
BENCHMARK(BM_Preview10x10Grid)->Unit(benchmark::kMillisecond);

void BM_Slots100Formulas(benchmark::State& state)
{
    auto t = Matrix10x10();
    for (auto _ : state) {
        double sum = 0;
        // Each slot gives two rectangles of four sides, so 100 slots mean 800 evaluated formulas.
        // Adding them up uses every result, so none can be dropped as unneeded.
        for (int i = 0; i < t->SymbolCount(); ++i) {
            const TLTFloatRect s = t->GetSymbolRectF(i);
            const TLTFloatRect n = t->GetSymbolTextRectF(i);
            sum += s.Left + s.Top + s.Right + s.Bottom + n.Left + n.Top + n.Right + n.Bottom;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Slots100Formulas)->Unit(benchmark::kMicrosecond);

// The same 800 values as plain arithmetic on the slot arguments.
void BM_Slots100Direct(benchmark::State& state)
{
    auto t = Matrix10x10();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < t->SymbolCount(); ++i) {
            const TStringRectArgs& a = t->GetSymbolRect(i).FArgs;
            // The constants repeat the layout of Matrix10x10: a slot is 15 wide and the next
            // starts 17 further on. With a[2] = 3 and a[3] = 1, left is 53, right 68, top 32 and
            // bottom 47, and the name below runs from 47.5 to 52.5. A change to the template's
            // width or height has to be carried over here, or the two benchmarks no longer compute
            // the same values.
            const double left = 2 + a[2] * 17;
            const double top = 9 + a[3] * 23;
            sum += left + top + (left + 15) + (top + 15) + left + (top + 15.5) + (left + 15)
                + (top + 20.5);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Slots100Direct)->Unit(benchmark::kMicrosecond);

// The names must match the registered functions; the targets are plain text, so a changed goal is
// edited here.
constexpr TBenchComparison Comparisons[] = {
    { "10 x 10 template preview", "BM_Preview10x10Template", "BM_Preview10x10Grid", "under 500 ms",
        "the sheet's own grid" },
    { "100 slots of 8 formulas", "BM_Slots100Formulas", "BM_Slots100Direct", "under 20 ms",
        "plain arithmetic" },
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    // The results are collected in times during this call, so the comparison can be printed only
    // after it.
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\n");
    PrintComparisons(times, Comparisons);
    benchmark::Shutdown();
    return 0;
}
