// Sheets on paper: a 20-page sheet (15 items a page) into the page document and into a PDF
// file, and one A4 page of 48 items turned into a 300 dpi picture, each beside the time to
// decode the same item pictures alone.

#include "source/sheets/USemioSheet.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PageOutput.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/symbols/USemios.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Pictures = 15;

struct TFixture
{
    QTemporaryDir Dir;
    TFixture()
    {
        SemioCatalogueContext().SemioDir = Dir.path();
        auto semios = std::make_unique<TSemios>();
        for (int i = 0; i < Pictures; ++i) {
            QImage picture(283, 283, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor::fromHsv(i * 24, 200, 200));
            painter.drawEllipse(QRect(20 + i, 20, 240 - 2 * i, 240));
            painter.end();
            const QString name = QStringLiteral("p%1.png").arg(i);
            picture.save(Dir.filePath(name));
            semios->AddSemio(i + 1, name, name, false, 0);
        }
        SetGlobalSemios(std::move(semios));
        SemioRenderServices().SimpleTextMode = [] { return false; };
        InstallSemioSheetOutput();
    }
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

std::unique_ptr<TSemioSheet> MakeSheet(int columns, int rows, int items)
{
    auto sheet = std::make_unique<TSemioSheet>();
    sheet->SetColumnCount(columns);
    sheet->SetRowCount(rows);
    sheet->SetPrintSemioNames(pnBelowSymbol);
    for (int i = 0; i < items; ++i)
        sheet->AddSemio(i % Pictures + 1, QStringLiteral("item %1").arg(i),
            QStringLiteral("0000000200"), QString(), true, false);
    return sheet;
}

void DecodeAlone(int items)
{
    for (int i = 0; i < items; ++i) {
        bool transparent = false;
        auto bitmap = LoadSymbolFileBitmap32(
            Fixture().Dir.filePath(QStringLiteral("p%1.png").arg(i % Pictures)), false, clWhite32,
            false, false, transparent);
        benchmark::DoNotOptimize(bitmap);
    }
}

void SheetToDocument(TSemioSheet& sheet)
{
    TPageDocument document;
    sheet.Print(document, false);
    benchmark::DoNotOptimize(document.PageCount());
}

void SheetToPdf(TSemioSheet& sheet)
{
    sheet.CreatePDF(Fixture().Dir.filePath(QStringLiteral("out.pdf")));
}

void PageAt300Dpi(TSemioSheet& sheet)
{
    TPageDocument document;
    sheet.Print(document, false);
    const QImage page = document.PageImage(0, 300);
    benchmark::DoNotOptimize(page.width());
}

void BM_DecodePictures300(benchmark::State& state)
{
    for (auto _ : state)
        DecodeAlone(300);
}
void BM_SheetOf20PagesToDocument(benchmark::State& state)
{
    const auto sheet = MakeSheet(3, 5, 300);
    for (auto _ : state)
        SheetToDocument(*sheet);
}
void BM_SheetOf20PagesToPdf(benchmark::State& state)
{
    const auto sheet = MakeSheet(3, 5, 300);
    for (auto _ : state)
        SheetToPdf(*sheet);
}
void BM_DecodePictures48(benchmark::State& state)
{
    for (auto _ : state)
        DecodeAlone(48);
}
void BM_A4PageOf48ItemsAt300Dpi(benchmark::State& state)
{
    const auto sheet = MakeSheet(6, 8, 48);
    for (auto _ : state)
        PageAt300Dpi(*sheet);
}
BENCHMARK(BM_DecodePictures300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetOf20PagesToDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetOf20PagesToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePictures48)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A4PageOf48ItemsAt300Dpi)->Unit(benchmark::kMillisecond);

template <class F> double Measure(F run)
{
    run();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 3; ++i)
        run();
    return double(t.nsecsElapsed()) / 3e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    (void)Fixture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const auto sheet = MakeSheet(3, 5, 300);
    const auto page = MakeSheet(6, 8, 48);
    const double decode300 = Measure([] { DecodeAlone(300); });
    const double document = Measure([&] { SheetToDocument(*sheet); });
    const double pdf = Measure([&] { SheetToPdf(*sheet); });
    const double decode48 = Measure([] { DecodeAlone(48); });
    const double picture = Measure([&] { PageAt300Dpi(*page); });
    std::printf("20 pages x 15 items into the page document: %.1f ms (target < 1000 ms), decoding "
                "the 300 pictures alone %.1f ms, ratio %.2f\n",
        document, decode300, document / decode300);
    std::printf("the same sheet as PDF file: %.1f ms (target < 1000 ms), ratio to decoding %.2f\n",
        pdf, pdf / decode300);
    std::printf(
        "A4 page of 48 items at 300 dpi into a picture: %.1f ms (target < 100 ms), decoding "
        "the 48 pictures alone %.1f ms, ratio %.2f\n",
        picture, decode48, picture / decode48);
    benchmark::Shutdown();
    SetGlobalSemios(nullptr);
    return 0;
}
