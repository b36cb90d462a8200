// The crop control of the photo dialog: a 4000 x 3000 JPEG read and shown with its thumbnail,
// against decoding the file alone; and one step of a frame drag repainted, against drawing the
// thumbnail alone.

#include "source/editforms/ui/CropImage.h"

#include "platform/graphics/ImageCodec.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A photo-like 4000 x 3000 JPEG (gradients and noise, so that it does not compress to nothing).
const QString& BigJpeg()
{
    // Declared before path, whose initialiser writes into it. The folder and the JPEG in it are
    // removed when the program ends.
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        quint32 seed = 12345;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // The multiplication wraps at 32 bits, which is well defined for unsigned values,
                // and the fixed seed gives the same picture in every run. The noise comes from the
                // top four bits, 0 to 15, because the low bits of such a generator repeat after
                // short cycles.
                seed = seed * 1664525u + 1013904223u;
                const int noise = int(seed >> 28);
                // The mask keeps the sum of gradient and noise in one byte: at x = 3999 the
                // gradient is 249, and with noise 15 the sum 264 wraps to 8. Blue has no noise and
                // ends at 249.
                line[x]
                    = qRgb((x / 16 + noise) & 0xFF, (y / 12 + noise) & 0xFF, ((x + y) / 28) & 0xFF);
            }
        }
        const QString file = dir.filePath(QStringLiteral("photo.jpg"));
        image.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

void BM_CropImageOpensBigJpeg(benchmark::State& state)
{
    const QString& file = BigJpeg(); // made once, outside the timing
    TCropImage crop;
    crop.resize(400, 300);
    for (auto _ : state) {
        bool transparent = false;
        auto bitmap = LoadImageFileToBitmap32(file, false, clWhite32, false, true, transparent);
        // The picture is moved into the control, so each iteration has to load a new one.
        crop.SetPicture(std::move(*bitmap));
        // Asking for the thumbnail inside the loop counts the work of making it, whether that is
        // done in SetPicture or only on request.
        benchmark::DoNotOptimize(crop.Thumbnail().width());
    }
}
// One iteration is slow, so the run lasts at least three seconds to average over more of them.
BENCHMARK(BM_CropImageOpensBigJpeg)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_DecodeBigJpegBaseline(benchmark::State& state)
{
    QFile file(BigJpeg());
    file.open(QIODevice::ReadOnly);
    // The bytes are read before the loop, so this baseline is decoding alone; the crop benchmark
    // pays for reading the file too.
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        TDecodedImage decoded = DecodeRasterImage(bytes, "jpeg");
        benchmark::DoNotOptimize(decoded.Bitmap.Width());
    }
}
BENCHMARK(BM_DecodeBigJpegBaseline)->Unit(benchmark::kMillisecond)->MinTime(3);

void Send(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // Qt's convention is followed here: a move names no button of its own and reports the held
    // ones in buttons, while a release names the left button with buttons already empty. sendEvent
    // returns after the widget has handled the event, so the event can live on the stack.
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

void BM_CropFrameDragStep(benchmark::State& state)
{
    TCropImage crop;
    crop.resize(400, 300);
    TBitmap32 picture(4000, 3000, clWhite32);
    crop.SetPicture(std::move(picture));
    QImage screen(crop.size(), QImage::Format_ARGB32_Premultiplied);
    // Takes the left line of the frame and moves it to and fro.
    const QRect thumb = crop.ThumbRect();
    const int y = thumb.center().y();
    // The press stays outside the loop, so one held drag runs through all iterations until the
    // release after it.
    Send(crop, QEvent::MouseButtonPress, QPoint(thumb.left() + 2, y), Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // The offset runs 1 to 39 and then back to 0, so no two moves in a row land on the same
        // place and every step really shifts the pointer.
        step = (step + 1) % 40;
        Send(crop, QEvent::MouseMove, QPoint(thumb.left() + 2 + step, y), Qt::LeftButton);
        // render paints the control at once into the image, without a visible window or a wait for
        // the event loop.
        crop.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    Send(crop, QEvent::MouseButtonRelease, QPoint(thumb.left() + 2 + step, y), Qt::NoButton);
}
BENCHMARK(BM_CropFrameDragStep)->Unit(benchmark::kMillisecond);

void BM_DrawThumbnailBaseline(benchmark::State& state)
{
    TCropImage crop;
    crop.resize(400, 300);
    crop.SetPicture(TBitmap32(4000, 3000, clWhite32));
    QImage screen(crop.size(), QImage::Format_ARGB32_Premultiplied);
    // Fetched before the loop so that only the drawing is timed.
    const QImage& thumbnail = crop.Thumbnail();
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.drawImage(0, 0, thumbnail);
        // Painting is closed before the pixels are looked at.
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_DrawThumbnailBaseline)->Unit(benchmark::kMillisecond);

constexpr TBenchComparison Comparisons[] = {
    { "4000 x 3000 JPEG into the crop control", "BM_CropImageOpensBigJpeg",
        "BM_DecodeBigJpegBaseline", "under 500 ms", "decoding it" },
    { "one crop-frame drag step", "BM_CropFrameDragStep", "BM_DrawThumbnailBaseline", "under 16 ms",
        "drawing the thumbnail" },
};

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin while it is constructed, so the variable has to be
    // set before that. A value the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\n");
    PrintComparisons(times, Comparisons);
    benchmark::Shutdown();
    return 0;
}
