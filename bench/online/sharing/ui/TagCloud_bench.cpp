// Laying out a cloud of 500 tags against measuring the 500 words alone, in the same run.

#include "source/online/sharing/ui/IceTagCloud.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Times the layout of a tag cloud through CalcHeight and, as a yardstick, measuring the same words
// with QFontMetrics. Layout and MeasureWords each run their own timer and return milliseconds.
// main calls both once and discards the results before it takes the figures it prints.
constexpr int Tags = 500;

QString Word(int i)
{
    // Gives 500 different words: 7919 shares no factor with 100,000. For example, 13 gives 102,947
    // and so "tag2947word".
    return QStringLiteral("tag%1word").arg(i * 7919 % 100000);
}

void Fill(TIceTagCloud& cloud)
{
    for (int i = 0; i < Tags; ++i)
        cloud.AddItem(Word(i), QString(), (i * 31) % 97, i);
}

double Layout()
{
    TIceTagCloud cloud;
    cloud.resize(800, 4000);
    Fill(cloud);
    // Started after the cloud is filled, so the returned time covers CalcHeight alone. The
    // library's own figure for BM_Layout500Tags also includes creating and filling the cloud.
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(cloud.CalcHeight());
    return double(t.nsecsElapsed()) / 1e6;
}

double MeasureWords()
{
    const QFont font;
    QElapsedTimer t;
    t.start();
    int width = 0;
    for (int i = 0; i < Tags; ++i) {
        QFont sized = font;
        sized.setPointSize(10 + i % 30);
        width += QFontMetrics(sized).horizontalAdvance(Word(i));
    }
    benchmark::DoNotOptimize(width);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_Layout500Tags(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Layout());
}

BENCHMARK(BM_Layout500Tags)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin while it is constructed.
    // With offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    (void)Layout();
    (void)MeasureWords();
    const double layout = Layout();
    const double words = MeasureWords();
    std::printf("Tag cloud of %d tags: %.2f ms (target 20 ms); measuring the words alone %.2f ms; "
                "ratio %.1f\n",
        Tags, layout, words, layout / words);
    benchmark::Shutdown();
    return 0;
}
