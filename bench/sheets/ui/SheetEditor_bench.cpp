// The semiosheet editor on generated 283 x 283 PNG pictures in a temporary folder (offscreen):
//   - a 1,000-item sheet from opening to the first paint of the window (target under 1 s),
//     thumbnails lazy: only the visible ones are asked for;
//   - a viewport of 40 thumbnails painted once they are made (target under 50 ms).
// The baseline, measured in the same run, decodes the pictures of the visible items alone.
// The summary prints each time against its target and the baseline.

#include "source/sheets/USemioSheet.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "bench/support/BenchTimes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int Pictures = 64;

struct TLibrary
{
    TLibrary()
    {
        for (int i = 0; i < Pictures; ++i) {
            QImage image(283, 283, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::black, 6));
            painter.setBrush(QColor::fromHsv((i * 37) % 360, 200, 230));
            painter.drawEllipse(QRect(30 + i % 20, 30, 220 - i % 20, 200));
            painter.end();
            image.save(FileOf(i), "PNG");
        }
    }
    [[nodiscard]] QString FileOf(int nr) const
    {
        return Dir.filePath(QStringLiteral("p%1.png").arg(nr % Pictures));
    }
    QTemporaryDir Dir;
};

TLibrary& Library()
{
    static TLibrary library;
    return library;
}

// Milliseconds of each measurement and of its baseline, one figure per repetition.
TBenchFigures GMs;
TBenchFigures GBaselineMs;
std::map<std::string, double> GTargetMs;

void Record(const std::string& name, double ms, double targetMs, double baselineMs)
{
    GMs.Add(name, ms);
    GBaselineMs.Add(name, baselineMs);
    GTargetMs[name] = targetMs;
}

// Decoding the pictures of count items, the work the visible thumbnails cannot avoid.
double DecodeMs(int count)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        QImage image(Library().FileOf(i));
        benchmark::DoNotOptimize(image);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

void Fill(TSemioSheet& sheet, int items)
{
    sheet.SetColumnCount(5);
    for (int i = 0; i < items; ++i)
        sheet.AddSemio(i, QStringLiteral("item %1").arg(i), QString(), QString(), true, false);
}

int VisibleItems(TfrmSemioSheet& form)
{
    int visible = 0;
    const QRect area = form.ListView().viewport()->rect();
    for (int row = 0; row < form.SemioCount(); ++row)
        if (area.intersects(form.ListView().visualRect(form.Model().index(row))))
            ++visible;
    return visible;
}

void BM_OpenThousandItemsToFirstPaint(benchmark::State& state)
{
    double total = 0;
    double baseline = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TSemioSheet sheet;
        Fill(sheet, 1000);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        sheet.ShowForm();
        auto* form = dynamic_cast<TfrmSemioSheet*>(sheet.Editor());
        form->resize(1000, 760);
        const QPixmap first = form->grab();
        benchmark::DoNotOptimize(first);
        total += double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        baseline += DecodeMs(VisibleItems(*form));
        ++runs;
        sheet.SetChanged(false);
        form->Model().WaitForThumbnails(30000);
        delete form;
        state.ResumeTiming();
    }
    Record("1,000-item sheet to first paint", total / runs, 1000, baseline / runs);
}
BENCHMARK(BM_OpenThousandItemsToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PaintFortyThumbnails(benchmark::State& state)
{
    TSemioSheet sheet;
    Fill(sheet, 40);
    sheet.ShowForm();
    auto* form = dynamic_cast<TfrmSemioSheet*>(sheet.Editor());
    // A window tall enough for all 40 items (5 columns, 8 rows).
    form->resize(1000, 1700);
    (void)form->grab();
    form->Model().WaitForThumbnails(30000);
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QPixmap shot = form->ListView().viewport()->grab();
        benchmark::DoNotOptimize(shot);
        total += double(timer.nsecsElapsed()) / 1e6;
        ++runs;
    }
    state.counters["visible"] = VisibleItems(*form);
    Record("viewport of 40 thumbnails painted", total / runs, 50, DecodeMs(40));
    sheet.SetChanged(false);
    delete form;
}
BENCHMARK(BM_PaintFortyThumbnails)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const TLibrary& library = Library();
    SemioSheetEditorServices().SemioFileName = [&library](int nr) { return library.FileOf(nr); };
    InstallSemioSheetEditor();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    for (const std::string& name : GMs.Names()) {
        const double ms = GMs.Median(name);
        const double target = GTargetMs[name];
        const double baseline = GBaselineMs.Median(name);
        std::printf("%-40s %8.2f ms  target %5.0f ms  x%.2f of target  baseline (decoding the "
                    "visible pictures) %.2f ms  x%.2f of baseline\n",
            name.c_str(), ms, target, ms / target, baseline, ms / std::max(0.001, baseline));
    }
    return 0;
}
