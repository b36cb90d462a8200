// Laying sheets out: a landscape 4 x 8 sheet with its title printed and names below the
// pictures (rows that cannot give the names their lines at the sheet's sizes), and an
// ordinary 4 x 3 sheet one of whose names is 10,000 characters long, each beside the same
// ordinary 4 x 3 sheet with short names, printed into the page document in the same run.

#include "source/sheets/USemioSheet.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "platform/print/PageDocument.h"
#include "source/symbols/USemios.h"
#include "bench/support/BenchTimes.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// One pale picture and the catalogue that names it.
struct TFixture
{
    QTemporaryDir Dir;
    TFixture()
    {
        SemioCatalogueContext().SemioDir = Dir.path();
        QImage picture(283, 283, QImage::Format_ARGB32);
        picture.fill(QColor(200, 220, 240));
        picture.save(QDir(Dir.path()).filePath(QStringLiteral("p.png")));
        auto semios = std::make_unique<TSemios>();
        semios->AddSemio(1, QStringLiteral("p"), QStringLiteral("p.png"), false, 0);
        SetGlobalSemios(std::move(semios));
        SemioRenderServices().SimpleTextMode = [] { return false; };
        InstallSemioSheetOutput();
    }
    ~TFixture() { SetGlobalSemios(nullptr); }
    TFixture(const TFixture&) = delete;
    TFixture& operator=(const TFixture&) = delete;
};

// A sheet with the fonts every new user gets, its title printed at 36 pt, names below the
// pictures at 16 pt, one item a cell; the first item's name is firstName when given.
std::unique_ptr<TSemioSheet> MakeSheet(
    TPrinterOrientation orientation, int columns, int rows, const QString& firstName = QString())
{
    auto sheet = std::make_unique<TSemioSheet>();
    sheet->SetOrientation(orientation);
    sheet->SetColumnCount(columns);
    sheet->SetRowCount(rows);
    sheet->SetPrintSemioNames(pnBelowSymbol);
    sheet->SetPrintCuttingEdges(true);
    sheet->SetTitle(QStringLiteral("Our week"));
    sheet->SetPrintTitle(true);
    TFontData title = sheet->PrintTitleFont();
    title.Size = 36;
    sheet->SetPrintTitleFont(title);
    TFontData names = sheet->PrintSemioNameFont();
    names.Size = 16;
    sheet->SetPrintSemioNameFont(names);
    for (int i = 0; i < columns * rows; ++i)
        sheet->AddSemio(1,
            i == 0 && !firstName.isEmpty() ? firstName : QStringLiteral("item %1").arg(i),
            QStringLiteral("0000000200"), QString(), true, false);
    return sheet;
}

void LayOut(TSemioSheet& sheet)
{
    TPageDocument document;
    document.SetOrientation(sheet.GetOrientation());
    sheet.Print(document, false);
    benchmark::DoNotOptimize(document.PageCount());
}

void BM_Ordinary4x3Sheet(benchmark::State& state)
{
    const auto sheet = MakeSheet(poLandscape, 4, 3);
    for (auto _ : state)
        LayOut(*sheet);
}
void BM_Landscape4x8SheetWithTitle(benchmark::State& state)
{
    const auto sheet = MakeSheet(poLandscape, 4, 8);
    for (auto _ : state)
        LayOut(*sheet);
}
void BM_4x3SheetWithA10000CharacterName(benchmark::State& state)
{
    const auto sheet
        = MakeSheet(poLandscape, 4, 3, QStringLiteral("Wednesday swimming ").repeated(527));
    for (auto _ : state)
        LayOut(*sheet);
}
void BM_4x3SheetWithA10000CharacterWord(benchmark::State& state)
{
    const auto sheet = MakeSheet(
        poLandscape, 4, 3, QStringLiteral("m").repeated(10000) + QStringLiteral(" and more"));
    for (auto _ : state)
        LayOut(*sheet);
}
BENCHMARK(BM_Ordinary4x3Sheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Landscape4x8SheetWithTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_4x3SheetWithA10000CharacterName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_4x3SheetWithA10000CharacterWord)->Unit(benchmark::kMillisecond);

constexpr TBenchComparison Comparisons[] = {
    { "landscape 4 x 8 sheet, title 36 pt, names below at 16 pt", "BM_Landscape4x8SheetWithTitle",
        "BM_Ordinary4x3Sheet", "about 3 x (32 cells against 12)", "an ordinary 4 x 3 sheet" },
    { "4 x 3 sheet, one name of 10,000 characters in words", "BM_4x3SheetWithA10000CharacterName",
        "BM_Ordinary4x3Sheet", "well under 1000 ms", "an ordinary 4 x 3 sheet" },
    { "4 x 3 sheet, one name of a 10,000-character word", "BM_4x3SheetWithA10000CharacterWord",
        "BM_Ordinary4x3Sheet", "well under 1000 ms", "an ordinary 4 x 3 sheet" },
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const TFixture fixture;
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\n");
    PrintComparisons(times, Comparisons);
    benchmark::Shutdown();
    return 0;
}
