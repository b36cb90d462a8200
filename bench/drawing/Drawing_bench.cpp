// Vector drawing speed, each against QPainter doing the same job in the same run:
// - the outline of a 100,000-point polyline with rounded joins and ends, against
//   QPainterPathStroker on the same points (target: under 40 ms);
// - 10,000 antialiased thick polylines on a 283 x 283 picture, against QPainter::drawPolyline
//   with an equal pen (target: under 1 s);
// - a dash-dot border round a rounded 283 x 283 square, against QPainter with a dash-dot pen
//   on the same outline (target: under 2 ms).

#include "source/drawing/UThickLines.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// A wandering polyline of count points inside 283 x 283.
std::vector<QPointF> Wander(int count, unsigned seed)
{
    // The seed alone fixes the walk, so a run repeats the same points and both sides of a pair
    // draw the same shape.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-20, 20);
    std::vector<QPointF> pts;
    pts.reserve(std::size_t(count));
    QPointF p(141, 141);
    for (int i = 0; i < count; ++i) {
        // Each step moves up to 20 along each axis and is then held to 5..278, which keeps thick
        // strokes off the picture's edge. From x = 270 a step of +15 gives 278, not 285. A walk
        // stuck in a corner can yield the same point twice in a row, so the drawing code also
        // meets zero-length segments.
        p = QPointF(std::clamp(p.x() + step(random), 5.0, 278.0),
            std::clamp(p.y() + step(random), 5.0, 278.0));
        pts.push_back(p);
    }
    return pts;
}

// Built on the first call and kept until the program ends, so both outline benchmarks read the
// same 100,000 points.
const std::vector<QPointF>& LongLine()
{
    static const std::vector<QPointF> pts = Wander(100000, 1);
    return pts;
}

const std::vector<std::vector<QPointF>>& ShortLines()
{
    static const std::vector<std::vector<QPointF>> lines = [] {
        std::vector<std::vector<QPointF>> all;
        // Seeds 2 to 10001 give each line its own walk and leave out seed 1, which LongLine uses.
        for (int i = 0; i < 10000; ++i)
            all.push_back(Wander(6, unsigned(i) + 2));
        return all;
    }();
    return lines;
}

std::vector<QPointF> BorderPoints()
{
    // The square spans 3 to 280, so a pen 6 wide, reaching 3 to each side, covers 0 to 283 and
    // just fits the bitmap. Change the pen width and this inset together.
    std::vector<QPointF> pts = GetRoundedRectPoints(QRectF(3, 3, 277, 277), 32);
    pts.push_back(pts.front());
    return pts;
}

void BM_OutlineOf100kPointsRounded(benchmark::State& state)
{
    TLine32 line;
    line.SetJoinStyle(TJoinStyle::jsRounded);
    line.SetEndStyle(TEndStyle::esRounded);
    for (auto _ : state) {
        // Handing over the points is part of the measured time, just as the stroker benchmark
        // builds its path inside the loop.
        line.SetPoints(LongLine());
        benchmark::DoNotOptimize(line.GetOutline(6).size());
    }
}
BENCHMARK(BM_OutlineOf100kPointsRounded)->Unit(benchmark::kMillisecond);

void BM_StrokerOf100kPointsRounded(benchmark::State& state)
{
    QPainterPathStroker stroker;
    // Width, join and cap repeat the 6, jsRounded and esRounded of the other benchmark; the ratio
    // means something only while they agree.
    stroker.setWidth(6);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    for (auto _ : state) {
        QPainterPath path;
        // The points are copied into a list and then into the path in each iteration, so the
        // figure holds this preparation as well as the stroking.
        path.addPolygon(QPolygonF(QList<QPointF>(LongLine().begin(), LongLine().end())));
        benchmark::DoNotOptimize(stroker.createStroke(path).elementCount());
    }
}
BENCHMARK(BM_StrokerOf100kPointsRounded)->Unit(benchmark::kMillisecond);

void BM_Draw10kThickPolylines(benchmark::State& state)
{
    TBitmap32 b(283, 283, clWhite32);
    TLine32 line;
    line.SetJoinStyle(TJoinStyle::jsMitered);
    line.SetEndStyle(TEndStyle::esSquared);
    // One iteration draws all 10,000 lines, so the reported time is for the whole set and can be
    // held against the 1000 ms target directly. The bitmap is not cleared in between: the colour's
    // alpha of 180 makes later lines blend over earlier ones, here and in the QPainter run.
    for (auto _ : state)
        for (const auto& pts : ShortLines()) {
            line.SetPoints(pts);
            line.Draw(b, 4, Color32(0, 0, 200, 180), clTransparent32);
        }
}
BENCHMARK(BM_Draw10kThickPolylines)->Unit(benchmark::kMillisecond);

void BM_QPainter10kThickPolylines(benchmark::State& state)
{
    TBitmap32 b(283, 283, clWhite32);
    for (auto _ : state)
        for (const auto& pts : ShortLines()) {
            // A new painter for each line puts its setup, and its end at the close of the loop
            // body, into the time, as each Draw call on the other side also stands alone.
            QPainter painter(&b.MutableImage());
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(
                QPen(QColor(0, 0, 200, 180), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawPolyline(pts.data(), int(pts.size()));
        }
}
BENCHMARK(BM_QPainter10kThickPolylines)->Unit(benchmark::kMillisecond);

void BM_DashDotRoundedBorder(benchmark::State& state)
{
    TBitmap32 b(283, 283, clTransparentWhite32);
    const std::vector<QPointF> pts = BorderPoints();
    TLine32 line;
    line.SetJoinStyle(TJoinStyle::jsMitered);
    line.SetEndStyle(TEndStyle::esClosed);
    for (auto _ : state) {
        line.SetPoints(pts);
        line.Draw(b, 6, psDashDot, clBlack32);
    }
}
BENCHMARK(BM_DashDotRoundedBorder)->Unit(benchmark::kMicrosecond);

void BM_QPainterDashDotRoundedBorder(benchmark::State& state)
{
    TBitmap32 b(283, 283, clTransparentWhite32);
    const std::vector<QPointF> pts = BorderPoints();
    for (auto _ : state) {
        QPainter painter(&b.MutableImage());
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::black, 6, Qt::CustomDashLine, Qt::SquareCap, Qt::MiterJoin);
        // With a pen 6 wide the pattern is a dash of 3, a gap of 12, a dash of 12 and a gap of 12.
        // The square caps add 3 to both ends of a dash, so 9 and 18 are painted with gaps of 6
        // between them.
        pen.setDashPattern({ 0.5, 2, 2, 2 }); // Qt counts dash lengths in pen widths
        painter.setPen(pen);
        // drawPolygon joins the last point to the first by itself; as BorderPoints repeats the
        // first point, that extra edge has no length.
        painter.drawPolygon(pts.data(), int(pts.size()));
    }
}
BENCHMARK(BM_QPainterDashDotRoundedBorder)->Unit(benchmark::kMicrosecond);

// The second and third strings are the names under which BENCHMARK registers the functions, so
// renaming a function means changing its string here too.
constexpr TBenchComparison Comparisons[] = {
    { "outline of a 100,000-point polyline, rounded joins", "BM_OutlineOf100kPointsRounded",
        "BM_StrokerOf100kPointsRounded", "under 40 ms", "QPainter" },
    { "10,000 antialiased thick polylines on 283 x 283", "BM_Draw10kThickPolylines",
        "BM_QPainter10kThickPolylines", "under 1000 ms", "QPainter" },
    { "dash-dot rounded border on 283 x 283", "BM_DashDotRoundedBorder",
        "BM_QPainterDashDotRoundedBorder", "under 2 ms", "QPainter" },
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Qt has already taken its own options out of argv; this call takes out the benchmark flags
    // from what is left.
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    PrintComparisons(times, Comparisons);
    benchmark::Shutdown();
    return 0;
}
