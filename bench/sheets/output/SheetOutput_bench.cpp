// Sheets on paper:
// - a 20-page sheet (15 items a page) into the page document and into a PDF file, beside the
//   time to decode the same item pictures alone;
// - one A4 page of 48 items turned into a 300 dpi picture, beside decoding its pictures; and the
//   four pages of one print of such a sheet turned one after the other into one picture, beside
//   decoding their pictures;
// - a sheet of 1,000 items (250 distinct pictures) into the page document and into a PDF file,
//   with the peak memory of each, beside drawing the same items with the same renderer straight
//   into one picture per page. Each peak is measured in a process of its own (this program
//   started again with --peak-of).

#include "source/sheets/USemioSheet.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/USemioSheetRender.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PageOutput.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/symbols/USemios.h"
#include "bench/support/BenchTimes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int Pictures = 15;
constexpr int ManyItems = 1000;
constexpr int ManyPictures = 250;
constexpr int ManyFirstId = 1000;

QString PictureName(int i)
{
    return QStringLiteral("p%1.png").arg(i);
}

QString ManyPictureName(int i)
{
    return QStringLiteral("m%1.png").arg(i);
}

void WritePicture(const QString& file, int hue, int inset, const QString& label)
{
    QImage picture(283, 283, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv(hue % 360, 200, 200));
    painter.drawEllipse(QRect(20 + inset, 20, 240 - 2 * inset, 240));
    if (!label.isEmpty()) {
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 36));
        painter.drawText(picture.rect(), Qt::AlignCenter, label);
    }
    painter.end();
    picture.save(file);
}

// The pictures and the catalogue that names them. A program started with --peak-of uses the
// folder its parent wrote.
struct TFixture
{
    QTemporaryDir Own;
    QString Dir;
    explicit TFixture(const QString& existing = QString())
        : Dir(existing.isEmpty() ? Own.path() : existing)
    {
        SemioCatalogueContext().SemioDir = Dir;
        auto semios = std::make_unique<TSemios>();
        for (int i = 0; i < Pictures; ++i) {
            if (existing.isEmpty())
                WritePicture(QDir(Dir).filePath(PictureName(i)), i * 24, i, QString());
            semios->AddSemio(i + 1, PictureName(i), PictureName(i), false, 0);
        }
        for (int i = 0; i < ManyPictures; ++i) {
            if (existing.isEmpty())
                WritePicture(
                    QDir(Dir).filePath(ManyPictureName(i)), i * 7, i % 60, QString::number(i));
            semios->AddSemio(ManyFirstId + i, ManyPictureName(i), ManyPictureName(i), false, 0);
        }
        SetGlobalSemios(std::move(semios));
        SemioRenderServices().SimpleTextMode = [] { return false; };
        InstallSemioSheetOutput();
    }
};

std::unique_ptr<TFixture>& FixtureHolder()
{
    static std::unique_ptr<TFixture> fixture;
    return fixture;
}

TFixture& Fixture()
{
    if (!FixtureHolder())
        FixtureHolder() = std::make_unique<TFixture>();
    return *FixtureHolder();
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

// 1,000 items over 250 distinct pictures, 15 a page.
std::unique_ptr<TSemioSheet> MakeManySheet()
{
    auto sheet = std::make_unique<TSemioSheet>();
    sheet->SetColumnCount(3);
    sheet->SetRowCount(5);
    sheet->SetPrintSemioNames(pnBelowSymbol);
    for (int i = 0; i < ManyItems; ++i)
        sheet->AddSemio(ManyFirstId + i % ManyPictures, QStringLiteral("item %1").arg(i),
            QStringLiteral("0000000200"), QString(), true, false);
    return sheet;
}

void DecodeAlone(int items)
{
    for (int i = 0; i < items; ++i) {
        bool transparent = false;
        auto bitmap
            = LoadSymbolFileBitmap32(QDir(Fixture().Dir).filePath(PictureName(i % Pictures)), false,
                clWhite32, false, false, transparent);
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
    sheet.CreatePDF(QDir(Fixture().Dir).filePath(QStringLiteral("out.pdf")));
}

void PageAt300Dpi(TSemioSheet& sheet)
{
    TPageDocument document;
    sheet.Print(document, false);
    const QImage page = document.PageImage(0, 300);
    benchmark::DoNotOptimize(page.width());
}

constexpr int PrintPages = 4;

// Every page of one print into the same picture, as a print of pictures draws them.
void PagesAt300Dpi(TSemioSheet& sheet)
{
    TPageDocument document;
    sheet.Print(document, false);
    QImage picture;
    for (int page = 0; page < document.PageCount(); ++page) {
        if (!document.PageImage(page, 300, picture))
            return;
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// The same items through the same renderer drawn straight into an A4 picture at 96 dpi, one
// page at a time, in the cells of the sheet's grid: what printing costs without keeping pages.
void StraightToPagePictures(TSemioSheet& sheet)
{
    const TSemioRenderSettings settings = TSemioSheetRender::SheetSettings(sheet);
    const int columns = sheet.ColumnCount();
    const int perPage = columns * sheet.RowCount();
    QImage page(794, 1123, QImage::Format_ARGB32);
    QPainter painter;
    for (int i = 0; i < sheet.SemioSheetItemCount(); ++i) {
        const int cell = i % perPage;
        if (cell == 0) {
            if (painter.isActive())
                painter.end();
            page.fill(Qt::white);
            painter.begin(&page);
        }
        const std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(i);
        QString extraInfo = item->GetExtraInfo();
        const std::unique_ptr<TBitmap32> bitmap = TSemioSheetRender::CreatePageSemio(item->nr,
            extraInfo, item->ExtraInfoEx(), settings, 0, false, false, &sheet.OXBitmapInfos());
        if (bitmap)
            painter.drawImage(
                QRect(40 + (cell % columns) * 240, 60 + (cell / columns) * 200, 180, 180),
                bitmap->Image());
    }
    painter.end();
    benchmark::DoNotOptimize(page.constBits());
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
void BM_DecodePicturesOfFourPages(benchmark::State& state)
{
    for (auto _ : state)
        DecodeAlone(48 * PrintPages);
}
void BM_FourA4PagesAt300Dpi(benchmark::State& state)
{
    const auto sheet = MakeSheet(6, 8, 48 * PrintPages);
    for (auto _ : state)
        PagesAt300Dpi(*sheet);
}
void BM_1000ItemsStraightToPagePictures(benchmark::State& state)
{
    const auto sheet = MakeManySheet();
    for (auto _ : state)
        StraightToPagePictures(*sheet);
}
void BM_1000ItemsToDocument(benchmark::State& state)
{
    const auto sheet = MakeManySheet();
    for (auto _ : state)
        SheetToDocument(*sheet);
}
void BM_1000ItemsToPdf(benchmark::State& state)
{
    const auto sheet = MakeManySheet();
    for (auto _ : state)
        SheetToPdf(*sheet);
}
BENCHMARK(BM_DecodePictures300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetOf20PagesToDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetOf20PagesToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePictures48)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A4PageOf48ItemsAt300Dpi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePicturesOfFourPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourA4PagesAt300Dpi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_1000ItemsStraightToPagePictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_1000ItemsToDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_1000ItemsToPdf)->Unit(benchmark::kMillisecond);

// The process's peak resident memory in megabytes (0 where the system does not tell).
double PeakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Runs one of the 1,000-item cases once, in this process, and prints its peak memory.
int RunPeakCase(const char* name, const QString& dir)
{
    FixtureHolder() = std::make_unique<TFixture>(dir);
    const auto sheet = MakeManySheet();
    if (std::strcmp(name, "document") == 0)
        SheetToDocument(*sheet);
    else if (std::strcmp(name, "pdf") == 0)
        SheetToPdf(*sheet);
    else
        StraightToPagePictures(*sheet);
    std::printf("%.1f\n", PeakMegabytes());
    return 0;
}

// The peak memory of one case in a process of its own; -1 when it cannot be measured.
double PeakOf(const char* name)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--peak-of=%1").arg(QLatin1String(name)), Fixture().Dir });
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const double megabytes = child.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? megabytes : -1;
}

constexpr TBenchComparison Comparisons[] = {
    { "20 pages x 15 items into the page document", "BM_SheetOf20PagesToDocument",
        "BM_DecodePictures300", "under 1000 ms", "decoding the 300 pictures alone" },
    { "the same sheet as PDF file", "BM_SheetOf20PagesToPdf", "BM_DecodePictures300",
        "under 1000 ms", "decoding the 300 pictures alone" },
    { "A4 page of 48 items at 300 dpi into a picture", "BM_A4PageOf48ItemsAt300Dpi",
        "BM_DecodePictures48", "under 100 ms and 1.5 x", "decoding the 48 pictures alone" },
    { "a print of four such pages into one picture, page after page", "BM_FourA4PagesAt300Dpi",
        "BM_DecodePicturesOfFourPages", "1.5 x", "decoding their 192 pictures alone" },
    { "1,000 items into the page document", "BM_1000ItemsToDocument",
        "BM_1000ItemsStraightToPagePictures", "under 5000 ms",
        "drawing them straight into one picture per page" },
    { "1,000 items as PDF file", "BM_1000ItemsToPdf", "BM_1000ItemsStraightToPagePictures",
        "under 5000 ms", "drawing them straight into one picture per page" },
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strncmp(argv[1], "--peak-of=", 10) == 0) {
        const int code = RunPeakCase(argv[1] + 10, QString::fromLocal8Bit(argv[2]));
        FixtureHolder().reset();
        SetGlobalSemios(nullptr);
        return code;
    }
    (void)Fixture();
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\n");
    PrintComparisons(times, Comparisons);
    const double perPage = times.Milliseconds("BM_FourA4PagesAt300Dpi") / PrintPages;
    if (perPage > 0)
        std::printf("per page of that print: %.1f ms, decoding its 48 pictures %.1f ms\n", perPage,
            times.Milliseconds("BM_DecodePicturesOfFourPages") / PrintPages);
    const double straightPeak = PeakOf("straight");
    const double documentPeak = PeakOf("document");
    const double pdfPeak = PeakOf("pdf");
    std::printf("peak memory of 1,000 items: straight into one picture per page %.0f MB, into the "
                "page document %.0f MB, as PDF file %.0f MB (target < 300 MB)\n",
        straightPeak, documentPeak, pdfPeak);
    benchmark::Shutdown();
    FixtureHolder().reset();
    SetGlobalSemios(nullptr);
    return 0;
}
