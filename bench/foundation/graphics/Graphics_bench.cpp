// Picture pipeline speed, each against a simple baseline measured in the same run:
// - loading and fitting 100 mixed pictures (PNG, JPEG, BMP, GIF, SVG) into 283 x 283, against
//   QImage loading plus QImage::scaled (smooth) of the same files (target: under 1 s);
// - Lanczos downscale of a 4000 x 3000 picture to 283 x 212, against QImage::scaled with
//   Qt::SmoothTransformation;
// - flood fill of a 16-megapixel region, against filling the same pixels with std::fill
//   (target: under 300 ms).

#include "platform/graphics/Resampler.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "tests/platform/graphics/PictureFixtures.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Runs picture loading, downscaling and filling next to Qt or standard-library equivalents and
// prints the ratios. main first writes a hundred generated pictures to a temporary folder;
// WritePictures appends their paths to the list kept here, and both loading benchmarks walk that
// list, so it must be filled before they run. The downscale benchmarks share one large picture
// made on first use, while each fill benchmark repaints a bitmap of its own. The strings in
// Comparisons pair the timings by benchmark function name.
QStringList& Pictures()
{
    static QStringList files;
    return files;
}

void WritePictures(const QString& folder)
{
    const char* formats[] = { "png", "jpeg", "bmp", "gif", "svg" };
    for (int i = 0; i < 100; ++i) {
        // Cycles through the five formats, which gives twenty files of each.
        const char* format = formats[i % 5];
        // Widths run from 200 to 799 and heights from 150 to 599. Picture 0 is 200 x 150; picture
        // 20 is 340 x 310, from 740 % 600 and 1060 % 450.
        const int w = 200 + (i * 37) % 600;
        const int h = 150 + (i * 53) % 450;
        // The encoder is given "jpeg" but the file is named .jpg. The comparison goes through
        // std::string because == on two char pointers would compare addresses, not text.
        const QString name = QDir(folder).filePath(QStringLiteral("p%1.%2").arg(i).arg(
            QString::fromLatin1(format == std::string("jpeg") ? "jpg" : format)));
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        // SVG takes its own path, since it is written as a ready document and not encoded from a
        // raster picture like the other four.
        if (std::string(format) == "svg")
            file.write(fixtures::SvgSquare(w, h));
        else
            file.write(fixtures::Encode(fixtures::MarkedPicture(w, h), format, 90));
        Pictures().append(name);
    }
}

void BM_LoadAndFit100Pictures(benchmark::State& state)
{
    for (auto _ : state) {
        int loaded = 0;
        for (const QString& file : Pictures()) {
            bool transparent = false;
            const auto b
                = LoadSymbolFileBitmap32(file, false, clWhite32, false, false, transparent);
            loaded += b ? 1 : 0;
        }
        // Each round must load all hundred files; otherwise a failed load would make the time look
        // better than it is.
        if (loaded != 100)
            state.SkipWithError("a picture did not load");
    }
}
BENCHMARK(BM_LoadAndFit100Pictures)->Unit(benchmark::kMillisecond);

void BM_QImageLoadAndScale100Pictures(benchmark::State& state)
{
    for (auto _ : state)
        for (const QString& file : Pictures()) {
            const QImage image(file);
            // Fits the picture inside the square and also enlarges small ones: picture 0, at 200 x
            // 150, becomes 283 x 212.
            benchmark::DoNotOptimize(
                image.scaled(283, 283, Qt::KeepAspectRatio, Qt::SmoothTransformation).width());
        }
}
BENCHMARK(BM_QImageLoadAndScale100Pictures)->Unit(benchmark::kMillisecond);

const TBitmap32& BigPicture()
{
    // Built once, at the first call, and returned by reference, so the later iterations do not pay
    // for making or copying 12 million pixels.
    static const TBitmap32 picture = [] {
        TBitmap32 b;
        b.AssignImage(fixtures::MarkedPicture(4000, 3000));
        return b;
    }();
    return picture;
}

void BM_LanczosDownscale4000x3000(benchmark::State& state)
{
    for (auto _ : state) {
        // Takes the whole picture as its source. Both sides shrink by about 14.1 times, so the 4:3
        // shape is kept to within a pixel.
        const TBitmap32 small = Resample(
            BigPicture(), BigPicture().BoundsRect(), 283, 212, TResamplerKind::rkLanczos);
        benchmark::DoNotOptimize(small.Bits());
    }
}
BENCHMARK(BM_LanczosDownscale4000x3000)->Unit(benchmark::kMillisecond);

void BM_QImageSmoothDownscale4000x3000(benchmark::State& state)
{
    // IgnoreAspectRatio makes Qt deliver exactly 283 x 212, the same size as the Lanczos
    // benchmark.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            BigPicture()
                .Image()
                .scaled(283, 212, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .width());
}
BENCHMARK(BM_QImageSmoothDownscale4000x3000)->Unit(benchmark::kMillisecond);

void BM_FloodFill16Mpx(benchmark::State& state)
{
    // 4096 x 4096 is 16,777,216 pixels. The bitmap is made once, outside the timing, and starts in
    // a single colour, so the region around the seed point is the whole picture.
    TBitmap32 b(4096, 4096, clWhite32);
    bool red = false;
    for (auto _ : state) {
        // The colour alternates so that each pass has something to change: the first paints white
        // to red, the second red to white. Repeating one colour would leave later passes with
        // pixels that already match.
        red = !red;
        FloodFillBitmap32(b, 2048, 2048, red ? clRed32 : clWhite32, 0);
    }
    benchmark::DoNotOptimize(b.Bits());
}
BENCHMARK(BM_FloodFill16Mpx)->Unit(benchmark::kMillisecond);

void BM_StdFill16Mpx(benchmark::State& state)
{
    TBitmap32 b(4096, 4096, clWhite32);
    bool red = false;
    for (auto _ : state) {
        red = !red;
        std::fill(b.Bits(), b.Bits() + b.PixelCount(), Raw(red ? clRed32 : clWhite32));
        // Makes the compiler treat the filled memory as read, so that it cannot drop the writes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StdFill16Mpx)->Unit(benchmark::kMillisecond);

constexpr TBenchComparison Comparisons[] = {
    { "loading and fitting 100 mixed pictures into 283 x 283", "BM_LoadAndFit100Pictures",
        "BM_QImageLoadAndScale100Pictures", "under 1000 ms", "QImage load + smooth scale" },
    { "Lanczos downscale of 4000 x 3000 to 283 x 212", "BM_LanczosDownscale4000x3000",
        "BM_QImageSmoothDownscale4000x3000", "none", "QImage::scaled smooth" },
    { "flood fill of a 16-megapixel region", "BM_FloodFill16Mpx", "BM_StdFill16Mpx", "under 300 ms",
        "std::fill of the same pixels" },
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Must outlive the benchmarks, since its destructor deletes the picture files.
    QTemporaryDir dir;
    WritePictures(dir.path());
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    PrintComparisons(times, Comparisons);
    benchmark::Shutdown();
    return 0;
}
