// An HTML item holding an 8000 x 8000 PNG (a few KB stored) drawn into its 283-pixel picture,
// against the same item holding a picture of the item's own size; the next paint of the same
// item, which takes its pictures from the item's picture cache, against its first paint; and
// the size of what is kept of the large picture.

#include "platform/richtext/OutsideTextDocument.h"
#include "platform/richtext/TextPictureCache.h"
#include "bench/support/BenchTimes.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>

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
BENCHMARK(BM_HtmlItemWith8000PixelPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlItemWithItemSizedPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintOfAnItemWithPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextPaintOfTheSameItem)->Unit(benchmark::kMillisecond);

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
    };
    return RunAndCompare(argc, argv, figures);
}
