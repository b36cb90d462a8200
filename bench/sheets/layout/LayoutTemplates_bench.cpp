// Speed of layout templates: every formula of the built-in templates evaluated from its text
// (cache lookup included) against the same formulas pre-parsed, and a dynamic 25 x 25 page
// laid out against the layout engine alone.

#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplate_FillDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "bench/support/BenchTimes.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// One formula text with the arguments it is evaluated with. The text is held by value, so entries
// stay usable after the template list they were read from is gone.
struct TFormula
{
    QString Text;
    TStringRectArgs Args;
};

// Every formula of the built-in fixed templates with the arguments it is evaluated with.
std::vector<TFormula> BuiltInFormulas()
{
    CreateFormulaEvaluator();
    TLayoutTemplates list;
    list.Fill();
    std::vector<TFormula> formulas;
    // A rectangle gives four entries, one a side or size, which all share its arguments.
    const auto rect = [&](const TStringRect& r) {
        for (const QString* f : { &r.FLeft, &r.FTop, &r.FWidth, &r.FHeight })
            formulas.push_back({ *f, r.FArgs });
    };
    // A text place gives three entries, as no width formula is read from it.
    const auto text = [&](const TStringTextInfo& t) {
        for (const QString* f : { &t.FLeft, &t.FTop, &t.FHeight })
            formulas.push_back({ *f, t.FArgs });
    };
    // A template with S symbols and F frames adds 8S + 4F + 6 entries: with 24 symbols and one
    // frame that is 192 + 4 + 6 = 202. Empty texts are kept as entries too.
    for (int i = 0; i < list.TemplateCount(); ++i) {
        const TLayoutTemplate& t = list.GetTemplate(i);
        for (int s = 0; s < t.SymbolCount(); ++s) {
            rect(t.GetSymbolRect(s));
            rect(t.GetSymbolTextRect(s));
        }
        for (int f = 0; f < t.FrameCount(); ++f)
            rect(t.GetFrameRect(f));
        text(t.TitleText());
        text(t.CopyrightText());
    }
    return formulas;
}

void BM_BuiltInFormulasFromText(benchmark::State& state)
{
    // Collected before the loop, so that only the evaluations are timed.
    const auto formulas = BuiltInFormulas();
    TCalcExpress& calc = GetCalcExpress();
    for (auto _ : state) {
        double sum = 0;
        for (const TFormula& f : formulas)
            sum += calc.Evaluate(f.Text, f.Args);
        // Handing the sum over keeps the compiler from dropping evaluations whose results nothing
        // else reads.
        benchmark::DoNotOptimize(sum);
    }
    // The number of entries behind one iteration, empty texts included, for working out the time
    // per formula.
    state.counters["formulas"] = double(formulas.size());
}
BENCHMARK(BM_BuiltInFormulasFromText)->Unit(benchmark::kMicrosecond);

void BM_BuiltInFormulasPreParsed(benchmark::State& state)
{
    const auto formulas = BuiltInFormulas();
    // Runs parallel to formulas: an empty text gets a null entry instead of being left out, so
    // that index i still finds its own arguments. The timed loop skips the null entries.
    std::vector<std::shared_ptr<const TCompiledFormula>> compiled;
    for (const TFormula& f : formulas)
        compiled.push_back(f.Text.isEmpty() ? nullptr : GetCalcExpress().Parse(f.Text));
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < formulas.size(); ++i)
            if (compiled[i])
                sum += compiled[i]->Evaluate(formulas[i].Args);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BuiltInFormulasPreParsed)->Unit(benchmark::kMicrosecond);

// First use of every formula: parsing included (the cache emptied each round).
void BM_BuiltInFormulasFirstParse(benchmark::State& state)
{
    const auto formulas = BuiltInFormulas();
    for (auto _ : state) {
        // A calculator of its own each round, given the variable names of the shared one so that
        // the same formulas parse. The shared one and its cache stay as they were. Building and
        // destroying this calculator is part of the measured time.
        TCalcExpress calc(GetCalcExpress().VariableNames());
        double sum = 0;
        for (const TFormula& f : formulas)
            sum += calc.Evaluate(f.Text, f.Args);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BuiltInFormulasFirstParse)->Unit(benchmark::kMicrosecond);

// The page that both layout cases measure. Sharing the setup keeps them comparable: a change to
// the grid or the names here reaches both.
struct TPage
{
    TPage()
    {
        CreateFormulaEvaluator();
        FillDynamicLayoutTemplates(Fixed, Dynamic);
        Sheet.SetColumnCount(25);
        Sheet.SetRowCount(25);
        Sheet.SetPrintSemioNames(pnBelowSymbol);
        Sheet.SetPrintCuttingEdges(true);
        // 25 x 25 = 625 items, one for each cell, numbered from 1.
        for (int i = 0; i < 625; ++i)
            Sheet.AddSemio(i + 1, QString(), QString(), QString(), true, false);
    }
    TLayoutTemplates Fixed;
    TLayoutTemplates Dynamic;
    TSemioSheet Sheet;
};

void BM_DynamicPage25x25(benchmark::State& state)
{
    TPage page;
    // The result is dereferenced at once, so this guid has to be among the dynamic templates. The
    // reference must not outlive page.
    const TLayoutTemplate& t
        = *page.Dynamic.Find(QStringLiteral("A112F25F-68B2-4206-9DBC-6111BC7E64DA"));
    for (auto _ : state) {
        // Prepare stands inside the loop because laying out the page is the work being measured;
        // the sum then reads one picture and one text rectangle for each place.
        auto prepared = t.Prepare(page.Sheet, 0, QSize());
        double sum = 0;
        for (int i = 0; i < prepared->SymbolCount(); ++i)
            sum += prepared->GetSymbolRectF(i).Left + prepared->GetSymbolTextRectF(i).Top;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DynamicPage25x25)->Unit(benchmark::kMicrosecond);

// The layout engine alone on the same page: the places without template slots.
void BM_EnginePage25x25(benchmark::State& state)
{
    TPage page;
    for (auto _ : state) {
        // A new engine each round, so that no places worked out in an earlier round are reused.
        TSemioSheetLayoutCalculations engine;
        engine.AddSemioSheet(page.Sheet, 0);
        engine.SetBoundingBox({ 0, 0, 950, 1360 });
        engine.SemioSheetLayoutCalcOptions().SetSemioAlignments(
            { paAlignHorizontal, paAlignVertical, paSemioSizeUpperLeft });
        float sum = 0;
        // The column count is asked for row by row instead of being taken as 25 throughout.
        for (int r = 0; r < engine.RowCount(); ++r)
            for (int c = 0; c < engine.GetColCount(r); ++c)
                sum += engine.GetNewLocation(r, c).Left;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EnginePage25x25)->Unit(benchmark::kMicrosecond);

// Each entry holds a label, the measured case, its baseline, the target and a label for the
// baseline. The cases are given as strings, so renaming a benchmark function means changing its
// name here too.
constexpr TBenchComparison Comparisons[] = {
    { "every built-in formula from text", "BM_BuiltInFormulasFromText",
        "BM_BuiltInFormulasPreParsed", "under 20 ms", "pre-parsed" },
    { "every built-in formula, first parse", "BM_BuiltInFormulasFirstParse",
        "BM_BuiltInFormulasPreParsed", "under 20 ms", "pre-parsed" },
    { "dynamic 25 x 25 page", "BM_DynamicPage25x25", "BM_EnginePage25x25", "under 20 ms",
        "the layout engine alone" },
};

} // namespace

int main(int argc, char** argv)
{
    // Comes before benchmark::Initialize, so Qt takes its own options out of argc and argv first.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    // times is the reporter of the run and gathers the results, so the comparisons can be printed
    // only afterwards.
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\n");
    PrintComparisons(times, Comparisons);
    benchmark::Shutdown();
    return 0;
}
