// An HTML item holding an 8000 x 8000 PNG (a few KB stored) drawn into its 283-pixel picture,
// against the same item holding a picture of the item's own size; the next paint of the same
// item, which takes its pictures from the item's picture cache, against its first paint; and
// the size of what is kept of the large picture. An item holding 32 progressive 8000 x 8000
// JPEGs (quality 5) drawn, against the same item with sequential JPEGs, with the most memory
// each draw took (peak resident memory above what was resident before it).

#include "platform/richtext/OutsideTextDocument.h"
#include "platform/richtext/TextPictureCache.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchTimes.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// An item of text and a PNG of side x side pixels in one colour, written small: the large one
// as one bit per pixel, as a hostile item would.
QString PngItem(int side, QImage::Format format)
{
    QImage picture(side, side, format);
    picture.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("<p>Snack</p><p><img src=\"data:image/png;base64,%1\"></p>")
        .arg(QString::fromLatin1(png.toBase64()));
}

// One paint of the item, as the sheet draws it: a fresh document laid out and drawn.
void DrawItem(const QString& html, TTextPictureCache* pictures = nullptr)
{
    QImage item(283, 283, QImage::Format_ARGB32);
    item.fill(Qt::white);
    TOutsideTextDocument document(pictures);
    document.setHtml(html);
    document.setTextWidth(284);
    QPainter painter(&item);
    document.drawContents(&painter, QRectF(0, 0, 284, 283));
}

const QString& LargeItem()
{
    static const QString html = PngItem(8000, QImage::Format_Mono);
    return html;
}
const QString& ItemSizedItem()
{
    static const QString html = PngItem(283, QImage::Format_ARGB32);
    return html;
}

void BM_HtmlItemWith8000PixelPicture(benchmark::State& state)
{
    for (auto _ : state)
        DrawItem(LargeItem());
}
void BM_HtmlItemWithItemSizedPicture(benchmark::State& state)
{
    for (auto _ : state)
        DrawItem(ItemSizedItem());
}
// The first paint of an item that keeps its pictures: everything is decoded.
void BM_FirstPaintOfAnItemWithPictures(benchmark::State& state)
{
    for (auto _ : state) {
        TTextPictureCache pictures;
        DrawItem(ItemSizedItem(), &pictures);
    }
}
// The next paint of the same item: its picture comes from the item's cache.
void BM_NextPaintOfTheSameItem(benchmark::State& state)
{
    TTextPictureCache pictures;
    DrawItem(ItemSizedItem(), &pictures);
    for (auto _ : state)
        DrawItem(ItemSizedItem(), &pictures);
    if (pictures.Decodes() != 1)
        state.SkipWithError("the next paint decoded its picture again");
}

// An item of 32 JPEGs of 8000 x 8000 pixels at quality 5, each made different by a comment
// right after its start marker.
QString JpegItem(bool progressive)
{
    QImage picture(8000, 8000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb(x / 32, y / 32, (x + y) / 64);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(5);
    writer.setProgressiveScanWrite(progressive);
    writer.write(picture);
    std::printf("Each %s JPEG holds %lld bytes\n", progressive ? "progressive" : "sequential",
        static_cast<long long>(jpeg.size()));
    QString html = QStringLiteral("<p>Snack</p><p>");
    for (int i = 0; i < 32; ++i) {
        const QByteArray comment = "picture " + QByteArray::number(i);
        QByteArray one = jpeg;
        QByteArray segment("\xFF\xFE");
        segment.append(char((comment.size() + 2) >> 8));
        segment.append(char((comment.size() + 2) & 0xFF));
        segment.append(comment);
        one.insert(2, segment);
        html += QStringLiteral("<img src=\"data:image/jpeg;base64,%1\">")
                    .arg(QString::fromLatin1(one.toBase64()));
    }
    return html + QStringLiteral("</p>");
}

const QString& ProgressiveJpegItem()
{
    static const QString html = JpegItem(true);
    return html;
}
const QString& SequentialJpegItem()
{
    static const QString html = JpegItem(false);
    return html;
}

TBenchFigures& Figures()
{
    static TBenchFigures figures;
    return figures;
}

void DrawMeasured(benchmark::State& state, const QString& html, const char* figure)
{
    for (auto _ : state) {
        state.PauseTiming();
        const long before = MemoryKiB("VmRSS");
        ResetPeakMemory();
        state.ResumeTiming();
        DrawItem(html);
        state.PauseTiming();
        Figures().Add(figure, double(MemoryKiB("VmHWM") - before) / 1024.0);
        state.ResumeTiming();
    }
}

void BM_HtmlItemWith32ProgressiveJpegs(benchmark::State& state)
{
    DrawMeasured(state, ProgressiveJpegItem(), "progressive");
}
void BM_HtmlItemWith32SequentialJpegs(benchmark::State& state)
{
    DrawMeasured(state, SequentialJpegItem(), "sequential");
}

BENCHMARK(BM_HtmlItemWith8000PixelPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlItemWithItemSizedPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintOfAnItemWithPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextPaintOfTheSameItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlItemWith32ProgressiveJpegs)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HtmlItemWith32SequentialJpegs)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TOutsideTextDocument document;
    document.setHtml(LargeItem());
    document.setTextWidth(284);
    const QImage kept
        = document.resource(QTextDocument::ImageResource, QUrl(LargeItem().section(u'"', 1, 1)))
              .value<QImage>();
    std::printf("The %d-byte 8000 x 8000 PNG is kept as %d x %d pixels, %.3f MiB\n",
        int(LargeItem().size() * 3 / 4), kept.width(), kept.height(),
        double(kept.sizeInBytes()) / 1048576.0);
    const TBenchComparison figures[] = {
        { "HTML item with an 8000 x 8000 PNG drawn at 283 pixels",
            "BM_HtmlItemWith8000PixelPicture", "BM_HtmlItemWithItemSizedPicture", "< 100 ms",
            "the item with a 283 x 283 picture" },
        { "The next paint of an HTML item with a 283 x 283 PNG", "BM_NextPaintOfTheSameItem",
            "BM_FirstPaintOfAnItemWithPictures", "< 1x", "its first paint" },
        { "HTML item with 32 progressive 8000 x 8000 JPEGs drawn at 283 pixels",
            "BM_HtmlItemWith32ProgressiveJpegs", "BM_HtmlItemWith32SequentialJpegs", "< 1500 ms",
            "the item with 32 sequential JPEGs" },
    };
    const int result = RunAndCompare(argc, argv, figures);
    std::printf("Most memory one draw took: 32 progressive JPEGs %.0f MiB (target < 200 MiB), "
                "32 sequential JPEGs %.0f MiB\n",
        Figures().Median("progressive"), Figures().Median("sequential"));
    return result;
}
