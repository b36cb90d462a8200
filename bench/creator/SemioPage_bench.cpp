// Semio page speed, each against a simple baseline measured in the same run:
// - the page's text form written and read back with 100 objects and a picture of about 1 MB,
//   against copying the same bytes (target: under 200 ms);
// - an A4 page (1050 x 1485) with 100 objects rendered to PNG, against encoding a blank
//   picture of its size (target: under 500 ms);
// - 120 items of a semiosheet printed through a page template of 6 empty slots, against the
//   same sheet printed on its own grid (target: under 1 s); the items show pictures of a small
//   catalogue written into a temporary folder, so both sides decode and draw real pictures;
// - a page of 1,000 objects opened as the creator opens it (read into its layers and shown at
//   100 % in a window of 1050 x 740), against reading the page's text alone into name/value
//   lists (target: under 100 ms).

#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "platform/print/PageDocument.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/symbols/USemios.h"

#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <random>

namespace {

QByteArray HundredObjects()
{
    TLayerCollection c;
    c.SetViewBitmapSize(QSize(1050, 1485));
    c.Add<TDrawObjectMetaData>();
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(0, 950);
    for (int i = 0; i < 100; ++i) {
        auto& shape = i % 2 ? static_cast<TDrawObjLayerBase&>(c.Add<TDrawObjRectangle>())
                            : static_cast<TDrawObjLayerBase&>(c.Add<TDrawObjStar>());
        shape.SetLocation(QRectF(
            at(random), at(random) * 1.4, shape.Location().width(), shape.Location().height()));
        shape.SetFillColors({ Color32FromRaw(0xFF000000u | std::uint32_t(random())) });
    }
    QByteArray out;
    SaveDrawObjectsToStream(c, out);
    return out;
}

// A noisy picture whose PNG is about 1 MB.
QByteArray MegabytePng()
{
    QImage image(600, 450, QImage::Format_ARGB32);
    std::mt19937 random(5);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | std::uint32_t(random()));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

TSemioPage& BigPage()
{
    static TSemioPage page;
    static const bool filled = [] {
        page.SetTitle(QStringLiteral("Benchmark"));
        page.SetPageMem(HundredObjects());
        page.SetPrintPNGData(MegabytePng());
        return true;
    }();
    (void)filled;
    return page;
}

void BM_PageTextRoundTrip(benchmark::State& state)
{
    TSemioPage& page = BigPage();
    for (auto _ : state) {
        QStringList lines;
        page.SaveToStrings(lines);
        TSemioPage read;
        read.LoadFromStrings(lines);
        benchmark::DoNotOptimize(read.PrintPNGData().size());
    }
}
BENCHMARK(BM_PageTextRoundTrip)->Unit(benchmark::kMillisecond);

void BM_CopyPageBytes(benchmark::State& state)
{
    TSemioPage& page = BigPage();
    const QByteArray bytes = page.PageMem() + page.PrintPNGData();
    for (auto _ : state) {
        QByteArray copy(bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyPageBytes)->Unit(benchmark::kMillisecond);

void BM_A4PageToPng(benchmark::State& state)
{
    TSemioPage page;
    page.SetPageMem(HundredObjects());
    for (auto _ : state) {
        TSemioPageHelperImage helper;
        helper.LoadSemioPageIntoImage(page);
        benchmark::DoNotOptimize(helper.GetAsPNG().size());
    }
}
BENCHMARK(BM_A4PageToPng)->Unit(benchmark::kMillisecond);

void BM_BlankA4Png(benchmark::State& state)
{
    for (auto _ : state) {
        QImage blank(1050, 1485, QImage::Format_ARGB32);
        blank.fill(0x00FFFFFF);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        blank.save(&buffer, "PNG", 0);
        benchmark::DoNotOptimize(png.size());
    }
}
BENCHMARK(BM_BlankA4Png)->Unit(benchmark::kMillisecond);

// An A4 page of 1,000 shapes and texts, some of them turned.
QByteArray ThousandObjects()
{
    TLayerCollection c;
    c.SetViewBitmapSize(QSize(1050, 1485));
    c.Add<TDrawObjectMetaData>();
    std::mt19937 random(17);
    std::uniform_real_distribution<double> at(0, 950);
    for (int i = 0; i < 1000; ++i) {
        auto& shape = i % 2 ? static_cast<TDrawObjTextBase&>(c.Add<TDrawObjRectangle>())
                            : static_cast<TDrawObjTextBase&>(c.Add<TDrawObjEllipse>());
        shape.Position(
            QRectF(at(random), at(random) * 1.4, 30 + i % 60, 20 + i % 40), i % 7 == 0 ? 20 : 0);
        shape.SetFillColors({ Color32FromRaw(0xFF000000u | std::uint32_t(random())) });
        if (i % 3 == 0)
            shape.SetText(QStringLiteral("Word %1").arg(i));
    }
    QByteArray out;
    SaveDrawObjectsToStream(c, out);
    return out;
}

void BM_Open1000ObjectPage(benchmark::State& state)
{
    TSemioPage page;
    page.SetPageMem(ThousandObjects());
    for (auto _ : state) {
        TSemioPageHelperImage helper;
        helper.LoadSemioPageIntoImage(page);
        TBitmap32 window(1050, 740, clWhite32);
        helper.Layers().PaintTo(window);
        benchmark::DoNotOptimize(window.Pixel(500, 300));
    }
}
BENCHMARK(BM_Open1000ObjectPage)->Unit(benchmark::kMillisecond);

void BM_Read1000ObjectPageText(benchmark::State& state)
{
    const QByteArray store = ThousandObjects();
    for (auto _ : state) {
        std::size_t lines = 0;
        ScanDrawObjectsToLists(
            store, [&](const TStoreValueList& list) { lines += list.Items().size(); });
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_Read1000ObjectPageText)->Unit(benchmark::kMillisecond);

// A template of six empty slots (three by two) on A4.
TSemioPage& SixSlotTemplate()
{
    static TSemioPage page;
    static const bool filled = [] {
        TSemioPageHelperImage helper;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                auto& slot = helper.Layers().Add<TDrawObjectsSemioEmpty>();
                slot.Position(QRectF(100 + 300 * c, 200 + 500 * r, 250, 250), 0);
            }
        helper.UpdateWorkspaceSize();
        helper.SaveSemioPageFromImage(page);
        page.SetTemplateVersion(1);
        return true;
    }();
    (void)filled;
    return page;
}

constexpr int SheetPictures = 24;

// The catalogue of the sheet's items: semios 1 to SheetPictures, each a picture of the
// renderer's size (a coloured disc) in a temporary folder.
struct TPictureCatalogue
{
    QTemporaryDir Dir;
    TPictureCatalogue()
    {
        SemioCatalogueContext().SemioDir = Dir.path();
        auto semios = std::make_unique<TSemios>();
        for (int i = 0; i < SheetPictures; ++i) {
            QImage picture(283, 283, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor::fromHsv(i * 360 / SheetPictures, 200, 200));
            painter.drawEllipse(QRect(20 + i, 20, 240 - 2 * i, 240));
            painter.end();
            const QString file = QStringLiteral("p%1.png").arg(i);
            picture.save(QDir(Dir.path()).filePath(file));
            (void)semios->AddSemio(i + 1, file, file, false, 0);
        }
        SetGlobalSemios(std::move(semios));
        SemioRenderServices().SimpleTextMode = [] { return false; };
    }
};

std::unique_ptr<TPictureCatalogue>& CatalogueHolder()
{
    static std::unique_ptr<TPictureCatalogue> catalogue;
    return catalogue;
}

// 120 items over the catalogue's pictures, their names below them.
TSemioSheet& HundredTwentyItems()
{
    static TSemioSheet sheet;
    static const bool filled = [] {
        if (!CatalogueHolder())
            CatalogueHolder() = std::make_unique<TPictureCatalogue>();
        sheet.SetTitle(QStringLiteral("Benchmark"));
        sheet.SetPrintSemioNames(pnBelowSymbol);
        for (int i = 0; i < 120; ++i)
            sheet.AddSemio(i % SheetPictures + 1, QStringLiteral("item %1").arg(i), QString(),
                QString(), true, false);
        return true;
    }();
    (void)filled;
    return sheet;
}

void BM_SheetThroughPageTemplate(benchmark::State& state)
{
    TSemioPage& layout = SixSlotTemplate();
    TSemioSheet& sheet = HundredTwentyItems();
    for (auto _ : state) {
        TPageDocument document;
        PrintSemioSheetThroughPage(layout, document, sheet, true);
        benchmark::DoNotOptimize(document.PageCount());
    }
}
BENCHMARK(BM_SheetThroughPageTemplate)->Unit(benchmark::kMillisecond);

void BM_SheetOnItsGrid(benchmark::State& state)
{
    TSemioSheet& sheet = HundredTwentyItems();
    for (auto _ : state) {
        TPageDocument document;
        sheet.Print(document, true);
        benchmark::DoNotOptimize(document.PageCount());
    }
}
BENCHMARK(BM_SheetOnItsGrid)->Unit(benchmark::kMillisecond);

// Each measurement beside its baseline, printed after the runs.
const TBenchComparison Comparisons[] = {
    { "page text round trip (100 objects, 1 MB picture)", "BM_PageTextRoundTrip",
        "BM_CopyPageBytes", "under 200 ms", "copying the bytes" },
    { "an A4 page with 100 objects to PNG", "BM_A4PageToPng", "BM_BlankA4Png", "under 500 ms",
        "a blank picture of its size encoded" },
    { "120 items through a 6-slot page template", "BM_SheetThroughPageTemplate",
        "BM_SheetOnItsGrid", "under 1 s", "the sheet on its grid" },
    { "open a page of 1,000 objects and show it", "BM_Open1000ObjectPage",
        "BM_Read1000ObjectPageText", "under 100 ms", "reading its text alone" },
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    RegisterAllDrawObjClasses();
    InstallSemioSheetOutput();
    const int code = RunAndCompare(argc, argv, Comparisons);
    CatalogueHolder().reset();
    SetGlobalSemios(nullptr);
    return code;
}
