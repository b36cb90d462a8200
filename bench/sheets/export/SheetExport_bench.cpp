// The RTF and Word exports of a sheet of 100 items with 283 x 283 pictures, beside the time it
// takes to encode the same pictures as PNG alone (the part of the export the writers cannot
// avoid).

#include "source/sheets/export/USemioSheetExport.h"
#include "source/sheets/export/USemioSheetRTF.h"
#include "source/sheets/export/USemioSheetWord.h"
#include "source/sheets/USemioSheet.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "tests/sheets/SheetTestSupport.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Exports one generated sheet to RTF and to Word and compares each with drawing and PNG-encoding
// the same 100 pictures. The pictures are not stored in the sheet: MakeSheet installs a service
// that draws them by item number when the export asks, so drawing is part of the export time. main
// prints the file sizes after the benchmarks, then the comparisons from the collected times.
constexpr int ItemCount = 100;

// A symbol-like picture: a few shapes on transparency, different per item.
std::unique_ptr<TBitmap32> Picture(int nr)
{
    auto bitmap = std::make_unique<TBitmap32>(283, 283);
    QPainter painter(&bitmap->MutableImage());
    painter.setRenderHint(QPainter::Antialiasing);
    // Since 37 and 360 share no factor, the hues of items 1 to 100 all differ. Item 10 gets 370 %
    // 360 = 10, with its ellipse at x = 30 and its rectangle at y = 130.
    painter.setBrush(QColor::fromHsv(nr * 37 % 360, 200, 200));
    painter.drawEllipse(20 + nr % 30, 30, 200, 180);
    painter.setBrush(Qt::black);
    painter.drawRect(100, 120 + nr % 40, 60, 90);
    return bitmap;
}

std::unique_ptr<TSemioSheet> MakeSheet()
{
    sheettest::ResetServices();
    // Of the arguments only the number matters, so an item's picture depends on nothing else. The
    // service is installed after ResetServices, so the reset cannot undo it.
    SemioSheetExportServices().CreateSemio
        = [](TSemioSheet&, int nr, const QString&, const QString&, int) { return Picture(nr); };
    auto sheet = std::make_unique<TSemioSheet>();
    // Five by five makes 25 cells, so the 100 items fill the grid four times.
    sheet->SetColumnCount(5);
    sheet->SetRowCount(5);
    sheet->SetPrintSemioNames(pnBelowSymbol);
    for (int i = 0; i < ItemCount; ++i)
        sheet->AddSemio(
            i + 1, QStringLiteral("item %1").arg(i + 1), QString(), QString(), true, false);
    return sheet;
}

void BM_RtfExport(benchmark::State& state)
{
    auto sheet = MakeSheet();
    // Sheet and folder are made outside the timed loop. Each pass writes to the same path, and the
    // folder goes away with its contents when the benchmark ends.
    QTemporaryDir dir;
    for (auto _ : state)
        SaveSheetAsRTF(*sheet, dir.filePath(QStringLiteral("sheet.rtf")));
}
BENCHMARK(BM_RtfExport)->Unit(benchmark::kMillisecond);

void BM_DocxExport(benchmark::State& state)
{
    auto sheet = MakeSheet();
    QTemporaryDir dir;
    for (auto _ : state)
        SaveSheetAsDocx(*sheet, dir.filePath(QStringLiteral("sheet.docx")));
}
BENCHMARK(BM_DocxExport)->Unit(benchmark::kMillisecond);

// Baseline: rendering and encoding the same pictures as PNG, nothing written.
void BM_EncodePicturesOnly(benchmark::State& state)
{
    auto sheet = MakeSheet();
    for (auto _ : state)
        for (int i = 0; i < ItemCount; ++i) {
            // The picture is drawn inside the loop because the exports draw theirs too; numbers
            // start at 1 as in MakeSheet, so the pictures are the same.
            const auto bitmap = Picture(i + 1);
            benchmark::DoNotOptimize(Bitmap32ToPngImage(*bitmap, false, true, 0, 9, clWhite32));
        }
}
BENCHMARK(BM_EncodePicturesOnly)->Unit(benchmark::kMillisecond);

// The names must be spelled as registered; both exports share one baseline.
constexpr TBenchComparison Comparisons[] = {
    { "RTF export of 100 items with pictures", "BM_RtfExport", "BM_EncodePicturesOnly",
        "under 500 ms", "encoding the pictures alone" },
    { "Word export of 100 items with pictures", "BM_DocxExport", "BM_EncodePicturesOnly",
        "under 500 ms", "encoding the pictures alone" },
};

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object, which reads it on construction. A platform chosen in the
    // environment is overwritten.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    {
        // The size of what the exports write, for the report.
        auto sheet = MakeSheet();
        // The folder is removed at the end of this block, so the sizes are read inside it.
        QTemporaryDir dir;
        SaveSheetAsRTF(*sheet, dir.filePath(QStringLiteral("sheet.rtf")));
        SaveSheetAsDocx(*sheet, dir.filePath(QStringLiteral("sheet.docx")));
        std::printf("\nfile sizes: RTF %lld bytes, docx %lld bytes",
            QFileInfo(dir.filePath(QStringLiteral("sheet.rtf"))).size(),
            QFileInfo(dir.filePath(QStringLiteral("sheet.docx"))).size());
    }
    std::printf("\n");
    PrintComparisons(times, Comparisons);
    benchmark::Shutdown();
    return 0;
}
