// 500 point rules (discs of radius 6 along a spiral) applied to a 283 x 283 picture, beside the
// same 500 discs filled by QPainter directly onto a copy of the picture as the baseline.

#include "source/sheets/output/USemioReplaceColor.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

constexpr int RuleCount = 500;
constexpr int Radius = 6;

QList<QPoint> Points()
{
    QList<QPoint> points;
    for (int i = 0; i < RuleCount; ++i) {
        const double angle = i * 0.25;
        const double distance = 10 + i * 0.25;
        // The remainder is taken before 141 is added, so offsets stay within -129 to 129 and
        // centres within 12 to 270: a disc of radius 6 never leaves the 283-pixel picture. Point 0
        // has angle 0 and distance 10 and lands on (151, 141).
        points.append(QPoint(141 + int(distance * std::cos(angle)) % 130,
            141 + int(distance * std::sin(angle)) % 130));
    }
    return points;
}

QImage Picture()
{
    QImage image(283, 283, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Black from 60 to 219 both ways, so the discs fall on black as well as on white.
    painter.fillRect(60, 60, 160, 160, Qt::black);
    return image;
}

void BM_ApplyPointRules(benchmark::State& state)
{
    TSemioReplaceColorInfoItems rules;
    int i = 0;
    // The cast wraps the first colour value after 255, so rule 256 starts again at 0, just as i++
    // % 256 does in the painter case.
    for (const QPoint& point : Points())
        rules.Add(std::make_unique<TSemioReplaceColorInfoItem>(
            point, Color32(std::uint8_t(i++), 0, 255), Radius, 0, prPoint));
    const QString text = rules.AsString();
    const QImage picture = Picture();
    for (auto _ : state) {
        // A new bitmap each round, so the rules meet the unchanged picture every time. They are
        // passed as text, so reading them is timed too.
        TBitmap32 bitmap;
        bitmap.AssignImage(picture);
        ApplyReplaceColorInfo(bitmap, text);
        benchmark::DoNotOptimize(bitmap.Image().constBits());
    }
    state.counters["rules"] = RuleCount;
}
BENCHMARK(BM_ApplyPointRules)->Unit(benchmark::kMillisecond);

void BM_PainterDiscs(benchmark::State& state)
{
    const QList<QPoint> points = Points();
    const QImage picture = Picture();
    for (auto _ : state) {
        // A deep copy, so painting leaves picture as it was for the next round.
        QImage image = picture.copy();
        QPainter painter(&image);
        // Source mode replaces the pixels instead of blending with them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        int i = 0;
        for (const QPoint& point : points) {
            painter.setBrush(QColor(i++ % 256, 0, 255));
            painter.drawEllipse(point, Radius, Radius);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PainterDiscs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double rules = times.Nanoseconds("BM_ApplyPointRules");
    const double painter = times.Nanoseconds("BM_PainterDiscs");
    // Skips the line unless both times are positive, which also keeps the ratio from dividing by
    // zero. Nanoseconds / 1e6 gives milliseconds.
    if (rules > 0 && painter > 0)
        std::printf("\n%d point rules on a 283 x 283 picture: %.2f ms (target under 50 ms), "
                    "%.1fx QPainter filling the same discs\n",
            RuleCount, rules / 1e6, rules / painter);
    benchmark::Shutdown();
    return 0;
}
