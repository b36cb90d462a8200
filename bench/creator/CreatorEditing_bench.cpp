// Editing speed of the creator, each against a baseline measured in the same run:
// - an undo snapshot of a 200-shape page, against writing its store text (target: under
//   30 ms); the same page with four 1024 x 1024 pictures through the cache of compressed
//   picture blocks, against the same snapshot compressing every picture again (target: under
//   60 ms);
// - an edit (one shape moved, and its undo step) on a page with four 2048 x 2048 pictures,
//   against the same edit on a page without pictures;
// - an undo on that page (the step before the edit read back into the drawing), against taking
//   a step (target: within 3 x); the same undo decoding every picture again is shown beside;
// - a rubber band over 1,000 objects, against a scan of their bounding boxes (target: under
//   10 ms);
// - one mouse move dragging 50 selected objects, against dragging one (target: under 16 ms).

#include "source/creator/UDesignerLayer.h"
#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UPictureBlockCache.h"
#include "source/creator/USemioCreatorEditing.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageSnapshot.h"
#include "source/creator/UDrawObjStore.h"

#include "bench/support/BenchTimes.h"
#include "tests/creator/DrawingPageEditor.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <random>

namespace {

void AddShapes(TLayerCollection& layers, int count, int seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> at(0, 950);
    for (int i = 0; i < count; ++i) {
        auto& shape = layers.Add<TDrawObjRectangle>();
        shape.Position(
            QRectF(at(random), at(random), 30 + i % 50, 20 + i % 40), i % 9 == 0 ? 20 : 0);
        shape.SetFillColors({ Color32FromRaw(0xFF000000u | std::uint32_t(random())) });
        if (i % 4 == 0)
            shape.SetText(QStringLiteral("Shape %1").arg(i));
    }
}

void AddPictures(TLayerCollection& layers, int side = 1024)
{
    std::mt19937 random(3);
    for (int p = 0; p < 4; ++p) {
        TBitmap32 picture(side, side, clWhite32);
        // A photograph-like picture: smooth gradients with noise (compresses like a photo).
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                picture.Bits()[y * side + x] = 0xFF000000u | std::uint32_t((x + p * 40) & 255) << 16
                    | std::uint32_t((y * 3) & 255) << 8 | (random() & 31);
        auto& graphic = layers.Add<TDrawObjGraphic>();
        graphic.SetPicture(std::move(picture));
        graphic.Position(QRectF(p * 200, 100, 180, 180), 0);
    }
}

// One undo step of a page open in the window, as the window takes it.
void SnapshotSteps(benchmark::State& state, bool pictures, bool compact)
{
    TLayerCollection layers;
    AddShapes(layers, 200, 1);
    if (pictures)
        AddPictures(layers);
    TSemioPage page;
    TDrawingPageEditor editor(layers);
    page.SetForm(&editor);
    TPictureBlockCache cache;
    // The first step of an editing session compresses each picture once.
    (void)TCompactPageSnapshot(page, cache);
    for (auto _ : state) {
        if (compact) {
            TCompactPageSnapshot snapshot(page, cache);
            benchmark::DoNotOptimize(snapshot.ByteSize());
        } else {
            TSnapshotSemioPage snapshot(page);
            benchmark::DoNotOptimize(snapshot.ByteSize());
        }
    }
    page.SetForm(nullptr);
}

void BM_Snapshot200Shapes(benchmark::State& state)
{
    SnapshotSteps(state, false, true);
}
BENCHMARK(BM_Snapshot200Shapes)->Unit(benchmark::kMillisecond);

void BM_Baseline_StoreText200Shapes(benchmark::State& state)
{
    TLayerCollection layers;
    AddShapes(layers, 200, 1);
    for (auto _ : state) {
        QByteArray stream;
        SaveDrawObjectsToStream(layers, stream);
        benchmark::DoNotOptimize(stream.size());
    }
}
BENCHMARK(BM_Baseline_StoreText200Shapes)->Unit(benchmark::kMillisecond);

void BM_SnapshotWithPictures(benchmark::State& state)
{
    SnapshotSteps(state, true, true);
}
BENCHMARK(BM_SnapshotWithPictures)->Unit(benchmark::kMillisecond);

void BM_Baseline_SnapshotWithPicturesCompressedAgain(benchmark::State& state)
{
    SnapshotSteps(state, true, false);
}
BENCHMARK(BM_Baseline_SnapshotWithPicturesCompressedAgain)->Unit(benchmark::kMillisecond);

// A page open in the window with one shape, and four 2048 x 2048 pictures when asked for.
struct TShapePage
{
    explicit TShapePage(bool pictures)
        : Shape(Layers.Add<TDrawObjRectangle>())
    {
        Shape.Position(QRectF(50, 50, 80, 60), 0);
        if (pictures)
            AddPictures(Layers, 2048);
        Page.SetForm(&Editor);
    }
    ~TShapePage() { Page.SetForm(nullptr); }
    TShapePage(const TShapePage&) = delete;
    TShapePage& operator=(const TShapePage&) = delete;

    TLayerCollection Layers;
    TDrawObjRectangle& Shape;
    TSemioPage Page;
    TDrawingPageEditor Editor { Layers };
    TPictureBlockCache Cache;
};

// One edit as the window makes it: a shape moved and the undo step taken.
void EditSteps(benchmark::State& state, bool pictures)
{
    TShapePage page(pictures);
    TSnapshotList steps;
    steps.SetActive(true);
    steps.ActionDo(std::make_unique<TCompactPageSnapshot>(page.Page, page.Cache));
    int step = 0;
    for (auto _ : state) {
        page.Shape.SetLeft(50 + ++step % 100);
        steps.ActionDo(std::make_unique<TCompactPageSnapshot>(page.Page, page.Cache));
    }
    state.counters["undo steps"] = double(steps.CurrentSnapshotIndex());
}

void BM_EditWithFour2048Pictures(benchmark::State& state)
{
    EditSteps(state, true);
}
BENCHMARK(BM_EditWithFour2048Pictures)->Unit(benchmark::kMillisecond);

void BM_Baseline_EditOnAnEmptyPage(benchmark::State& state)
{
    EditSteps(state, false);
}
BENCHMARK(BM_Baseline_EditOnAnEmptyPage)->Unit(benchmark::kMillisecond);

// Undo and redo of one edit on the page with four 2048 x 2048 pictures, as the window does
// them: the kept step read back into the drawing, each unchanged picture taken from the cache
// (or, for the comparison, decoded again).
void UndoSteps(benchmark::State& state, bool keptPictures)
{
    TShapePage page(true);
    const TCompactPageSnapshot before(page.Page, page.Cache);
    page.Shape.SetLeft(60);
    const TCompactPageSnapshot after(page.Page, page.Cache);
    int step = 0;
    for (auto _ : state) {
        const TCompactPageSnapshot& restored = ++step % 2 == 1 ? before : after;
        restored.RestoreSnapshot(page.Page, keptPictures ? &page.Cache : nullptr);
        benchmark::DoNotOptimize(page.Layers.Count());
    }
    state.counters["pictures reused"] = double(page.Cache.PictureReuses());
}

void BM_UndoWithFour2048Pictures(benchmark::State& state)
{
    UndoSteps(state, true);
}
BENCHMARK(BM_UndoWithFour2048Pictures)->Unit(benchmark::kMillisecond);

void BM_Baseline_UndoDecodingFour2048Pictures(benchmark::State& state)
{
    UndoSteps(state, false);
}
BENCHMARK(BM_Baseline_UndoDecodingFour2048Pictures)->Unit(benchmark::kMillisecond);

void BM_RubberBand1000Objects(benchmark::State& state)
{
    TLayerCollection layers;
    AddShapes(layers, 1000, 2);
    TSemioCreatorEditing editing(layers);
    const QRectF band(200, 200, 400, 300);
    for (auto _ : state) {
        editing.SelectInRect(band);
        benchmark::DoNotOptimize(editing.CountSelected());
        state.PauseTiming();
        editing.DeselectAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RubberBand1000Objects)->Unit(benchmark::kMillisecond);

void BM_Baseline_BoundingBoxScan1000Objects(benchmark::State& state)
{
    TLayerCollection layers;
    AddShapes(layers, 1000, 2);
    const QRect band(200, 200, 400, 300);
    for (auto _ : state) {
        int hits = 0;
        for (TDrawObjLayerBase* object : DrawObjectsOf(layers))
            hits += object->Location().toAlignedRect().intersects(band) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_Baseline_BoundingBoxScan1000Objects)->Unit(benchmark::kMillisecond);

// One mouse move of a drag of the given number of selected objects.
void DragMoves(benchmark::State& state, int selected)
{
    TLayerCollection layers;
    for (int i = 0; i < selected; ++i) {
        auto& shape = layers.Add<TDrawObjRectangle>();
        shape.Position(QRectF(20 + (i % 10) * 90, 20 + (i / 10) * 90, 60, 60), 0);
    }
    TSemioCreatorEditing editing(layers);
    editing.SelectInRect(QRectF(0, 0, 2000, 2000));
    TDesignerLayer* frame = editing.FrameOf(*DrawObjectsOf(layers).front());
    const QPointF start = frame->Location().center();
    TLayerMouseEvent event;
    event.Button = Qt::LeftButton;
    event.Buttons = Qt::LeftButton;
    event.Pos = start;
    frame->MouseDown(event);
    int step = 0;
    for (auto _ : state) {
        ++step;
        event.Pos = start + QPointF(step % 2 == 0 ? 7 : 13, step % 2 == 0 ? 5 : 11);
        frame->MouseMove(event);
    }
    frame->MouseUp(event);
}

void BM_Drag50Selected(benchmark::State& state)
{
    DragMoves(state, 50);
}
BENCHMARK(BM_Drag50Selected)->Unit(benchmark::kMillisecond);

void BM_Baseline_DragOne(benchmark::State& state)
{
    DragMoves(state, 1);
}
BENCHMARK(BM_Baseline_DragOne)->Unit(benchmark::kMillisecond);

const TBenchComparison Comparisons[] = {
    { "snapshot of 200 shapes", "BM_Snapshot200Shapes", "BM_Baseline_StoreText200Shapes", "30 ms" },
    { "snapshot with four 1024x1024 pictures", "BM_SnapshotWithPictures",
        "BM_Baseline_SnapshotWithPicturesCompressedAgain", "60 ms" },
    { "an edit with four 2048x2048 pictures", "BM_EditWithFour2048Pictures",
        "BM_Baseline_EditOnAnEmptyPage", "ratio reported", "an edit on an empty page" },
    { "an undo with four 2048x2048 pictures", "BM_UndoWithFour2048Pictures",
        "BM_EditWithFour2048Pictures", "3 x", "taking a step" },
    { "an undo with four 2048x2048 pictures, each decoded again",
        "BM_Baseline_UndoDecodingFour2048Pictures", "BM_UndoWithFour2048Pictures", "ratio reported",
        "an undo taking kept pictures" },
    { "rubber band over 1000 objects", "BM_RubberBand1000Objects",
        "BM_Baseline_BoundingBoxScan1000Objects", "10 ms" },
    { "mouse move dragging 50 selected", "BM_Drag50Selected", "BM_Baseline_DragOne", "16 ms" },
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    RegisterAllDrawObjClasses();
    return RunAndCompare(argc, argv, Comparisons);
}
