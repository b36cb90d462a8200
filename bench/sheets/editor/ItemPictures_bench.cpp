// An open sheet editor with 300 HTML items, each holding one 1024 x 1024 PNG: every thumbnail
// made, with the bytes of decoded pictures the items keep afterwards and the most memory the
// making took (peak resident memory above what was resident before). Beside it the same 300
// items holding text only.

#include "source/sheets/editor/USemioSheetItemModel.h"

#include "source/sheets/USemioSheetItem.h"
#include "platform/richtext/TextPictureCache.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchTimes.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace {

// Each iteration fills a fresh model, asks it for every decoration and waits until the thumbnails
// are finished. A painter hook put in front of the normal painting notes the picture cache of each
// job, so the bytes held can be added up while the model still exists. Those bytes and the memory
// peak go into a shared set of figures, and main prints their medians after the run. The clock is
// stopped around the bookkeeping.
constexpr int ItemCount = 300;

// The extra info of an HTML item; with a picture, a 1024 x 1024 PNG of a colour of its own.
QString HtmlItem(int number, bool picture)
{
    QString html = QStringLiteral("<p>Item %1</p>").arg(number);
    if (picture) {
        QImage image(1024, 1024, QImage::Format_ARGB32);
        // The odd factor gives each item a colour of its own, so no two items hold the same PNG.
        // Item 1 becomes 0x009E37, and item 299 reaches 12,110,397, still within the 24 colour
        // bits.
        image.fill(QColor::fromRgb(QRgb(0xFF000000U | unsigned(number * 40503))));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        html += QStringLiteral("<p><img src=\"data:image/png;base64,%1\"></p>")
                    .arg(QString::fromLatin1(png.toBase64()));
    }
    QString info = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetText(info, html);
    return info;
}

const std::vector<QString>& Items(bool pictures)
{
    static const auto make = [](bool withPictures) {
        std::vector<QString> items;
        for (int i = 0; i < ItemCount; ++i)
            items.push_back(HtmlItem(i, withPictures));
        return items;
    };
    // The first call builds both lists, whichever is asked for. main makes that call before the
    // benchmarks, so encoding 300 PNGs is not timed and the strings already count as resident
    // memory.
    static const std::vector<QString> withPictures = make(true);
    static const std::vector<QString> textOnly = make(false);
    return pictures ? withPictures : textOnly;
}

TBenchFigures& Figures()
{
    static TBenchFigures figures;
    return figures;
}

void MakeAllThumbnails(benchmark::State& state, bool pictures)
{
    const std::vector<QString>& items = Items(pictures);
    const std::string name = pictures ? "pictures" : "text";
    for (auto _ : state) {
        state.PauseTiming();
        std::mutex mutex;
        // A set counts a cache once even if several jobs carry it, and the shared pointers keep it
        // alive until it is measured.
        std::set<std::shared_ptr<TTextPictureCache>> caches;
        SetSemioSheetItemPainter([&](const TSemioSheetItemPictureJob& job) {
            {
                // The lock covers only the insertion, so painters running in parallel do not hold
                // each other up while drawing.
                const std::lock_guard lock(mutex);
                caches.insert(job.TextPictures);
            }
            return PaintSemioSheetItemFinished(job);
        });
        // The resident size is the base line and the peak is reset right after it. With 204800 KiB
        // before and a peak of 307200 KiB, the figure added below is 100 MiB.
        const long before = MemoryKiB("VmRSS");
        ResetPeakMemory();
        state.ResumeTiming();
        {
            TSemioSheetItemModel model;
            for (int i = 0; i < ItemCount; ++i)
                model.Insert(i, { SEMIONR_HTML, QString::number(i), items[std::size_t(i)], {} });
            // The returned values are dropped; the requests are there to set off the thumbnails.
            // The wait below gives up after 600000 ms, ten minutes.
            for (int i = 0; i < ItemCount; ++i)
                (void)model.data(model.index(i), Qt::DecorationRole);
            if (!model.WaitForThumbnails(600000))
                state.SkipWithError("the thumbnails did not come");
            // Stopped here and resumed only after the block, so destroying the model is not timed
            // either.
            state.PauseTiming();
            qsizetype kept = 0;
            for (const auto& cache : caches)
                if (cache)
                    kept += cache->Bytes();
            // The keys are put together from the name, such as "pictures kept" or "text peak";
            // main looks them up by exactly these texts.
            Figures().Add(name + " kept", double(kept) / 1048576.0);
            Figures().Add(name + " peak", double(MemoryKiB("VmHWM") - before) / 1024.0);
            caches.clear();
        }
        // The hook refers to the local mutex and set, so it must be removed before they go out of
        // scope at the end of the iteration.
        SetSemioSheetItemPainter({});
        state.ResumeTiming();
    }
}

void BM_ThumbnailsOf300HtmlItemsWithA1024PixelPicture(benchmark::State& state)
{
    MakeAllThumbnails(state, true);
}
void BM_ThumbnailsOf300HtmlItemsOfTextOnly(benchmark::State& state)
{
    MakeAllThumbnails(state, false);
}
// The fixed count keeps a costly benchmark short and gives each median three values.
BENCHMARK(BM_ThumbnailsOf300HtmlItemsWithA1024PixelPicture)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ThumbnailsOf300HtmlItemsOfTextOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    (void)Items(true);
    (void)Items(false);
    const TBenchComparison figures[] = {
        { "Every thumbnail of 300 HTML items, each with a 1024 x 1024 PNG",
            "BM_ThumbnailsOf300HtmlItemsWithA1024PixelPicture",
            "BM_ThumbnailsOf300HtmlItemsOfTextOnly", "-", "the same items of text only" },
    };
    const int result = RunAndCompare(argc, argv, figures);
    std::printf("Decoded pictures the 300 items keep: %.0f MiB (target at most 64 MiB); most "
                "memory the thumbnails took: %.0f MiB, of text only: %.0f MiB\n",
        Figures().Median("pictures kept"), Figures().Median("pictures peak"),
        Figures().Median("text peak"));
    return result;
}
