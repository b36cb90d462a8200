// The semio browser on a generated catalogue of 60,000 semios with small PNG pictures in a
// temporary folder, in the browser window (offscreen):
//   - a search matching everything shows its first page (target under 150 ms),
//   - a page change (target under 100 ms),
//   - the first screen of thumbnails, from the page shown to every visible thumbnail drawn
//     (target under 200 ms), at the window's starting size and at 1280 x 960.
// The baseline, measured in the same run, is a plain case-insensitive substring scan over the
// catalogue's search texts. The summary prints each time against its target and the baseline.

#include "source/symbols/ui/UfrmSemioList.h"
#include "bench/support/BenchTimes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QTabBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Times the real browser window on a catalogue with picture files on disk. Catalogue() writes the
// files once, and Window() creates one shared window after the catalogue and the baseline are
// ready, so neither falls inside a timed loop. The benchmarks drive that window through its list,
// tabs and model, paint it, and pass their total to Record(), which stores a mean per run under a
// name. After the benchmarks, main prints the median for each name and destroys the window while
// the application object still exists.
constexpr int CatalogueSize = 60000;
constexpr int DistinctPictures = 64;

// 60,000 picture files: a few distinct pictures of the symbol size, linked under every name.
class GeneratedCatalogue : public ISemioSearchSource
{
public:
    GeneratedCatalogue()
    {
        static const char* words[]
            = { "dog", "cat", "house", "tree", "car", "ball", "apple", "school", "Käse", "σκύλος" };
        QStringList originals;
        for (int i = 0; i < DistinctPictures; ++i) {
            QImage image(283, 283, QImage::Format_ARGB32);
            // A QImage made from a size starts with undefined pixels, so it is cleared before
            // anything is drawn.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::black, 6));
            // 37 and 360 have no common factor, so the 64 pictures get 64 different hues; picture
            // 10, for example, gets 370 % 360 = 10.
            painter.setBrush(QColor::fromHsv((i * 37) % 360, 200, 230));
            if (i % 2)
                painter.drawEllipse(QRect(30 + i % 20, 30, 220 - i % 20, 200));
            else
                painter.drawRoundedRect(QRect(40, 40 + i % 30, 200, 180 - i % 30), 30, 30);
            // The painter has to finish with the image before it is saved.
            painter.end();
            const QString file = Dir.filePath(QStringLiteral("picture%1.png").arg(i));
            image.save(file, "PNG");
            originals << file;
        }
        for (int i = 0; i < CatalogueSize; ++i) {
            // A thousand files per folder, with the folder made at its first file. Semio 12345
            // becomes group12/semio12345.png, linked to picture57.png (12345 % 64 = 57).
            const QString folder = Dir.filePath(QStringLiteral("group%1").arg(i / 1000));
            if (i % 1000 == 0)
                QDir().mkpath(folder);
            const QString file = folder + QStringLiteral("/semio%1.png").arg(i);
            const QString original = originals[i % DistinctPictures];
            // A hard link gives each semio a path of its own without storing the picture again.
            // Where link() fails, for instance on a file system without hard links, the picture is
            // copied instead.
            if (::link(QFile::encodeName(original).constData(), QFile::encodeName(file).constData())
                != 0)
                QFile::copy(original, file);
            Files.push_back(file);
            const QString title = QString::fromUtf8(words[i % 10]) + QStringLiteral(" %1").arg(i);
            // Row 12345 has the title "ball 12345" and the search text "ball 12345 vertaling car".
            // The flag on multiples of 97 keeps those rows out of the search for everything, whose
            // expected count below depends on it.
            Rows.push_back({ i, title,
                title + QStringLiteral(" vertaling ") + QString::fromUtf8(words[(i / 10) % 10]),
                i % 97 == 0, false });
        }
    }
    int Count() const override { return int(Rows.size()); }
    TSemioSearchEntry Entry(int index) const override { return Rows[size_t(index)]; }
    int IndexOfId(std::int32_t nr) const override { return nr >= 0 && nr < Count() ? nr : -1; }
    bool FileExists(int index) const override { return QFileInfo::exists(Files[size_t(index)]); }
    QString ImageFileName(int index) const override { return Files[size_t(index)]; }

    QTemporaryDir Dir;
    std::vector<QString> Files;
    std::vector<TSemioSearchEntry> Rows;
};

GeneratedCatalogue& Catalogue()
{
    // Lives until the process ends, and the temporary folder with all its files is removed along
    // with it.
    static GeneratedCatalogue catalogue;
    return catalogue;
}

int SubstringScan()
{
    int hits = 0;
    // 11,400 rows hold "dog": 6,000 in the title, 6,000 after "vertaling", less the 600 that have
    // both.
    for (const TSemioSearchEntry& row : Catalogue().Rows)
        hits += row.SearchTitle.contains(QStringLiteral("dog"), Qt::CaseInsensitive) ? 1 : 0;
    return hits;
}

double BaselineMs()
{
    // Catalogue() is called first so that writing the files is not timed. Nanoseconds for five
    // scans divided by 5e6 give milliseconds per scan.
    static const double ms = [] {
        (void)Catalogue();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 5; ++i)
            benchmark::DoNotOptimize(SubstringScan());
        return double(timer.nsecsElapsed()) / 5e6;
    }();
    return ms;
}

// Milliseconds per run of each measurement, one figure per repetition, and its target.
TBenchFigures GFigures;
std::map<std::string, double> GTargetMs;

void Record(benchmark::State& state, const std::string& name, double totalMs, double targetMs)
{
    // The lower bound of 1 avoids a division by zero when no iteration ran.
    const double ms = totalMs / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Each call adds one figure under the name, and main takes the median of them. Calls that
    // should share a summary line must therefore pass the same name.
    GFigures.Add(name, ms);
    GTargetMs[name] = targetMs;
    state.counters["ms"] = ms;
    state.counters["x_target"] = ms / targetMs;
    state.counters["x_substring_scan"] = ms / BaselineMs();
}

// Global so that the benchmarks share one window; main must reset it before its QApplication goes.
std::unique_ptr<TfrmSemioList> GWindow;

// The browser window on the catalogue, shown offscreen, with every file made beforehand.
TfrmSemioList& Window()
{
    if (!GWindow) {
        (void)Catalogue();
        (void)BaselineMs();
        GWindow = std::make_unique<TfrmSemioList>(Catalogue());
        GWindow->show();
        QCoreApplication::processEvents();
    }
    return *GWindow;
}

// Lays the list out and paints what is visible, as the screen would.
void Paint(TfrmSemioList& window)
{
    // Pending layout and model events are handled first, because repaint() draws at once and would
    // otherwise show the list as it was before them.
    QCoreApplication::processEvents();
    window.lvSemios->viewport()->repaint();
}

void ShowFirstPage(TfrmSemioList& window)
{
    // Goes back to the first tab before filling, so that the list does not start from a page left
    // by an earlier benchmark. The tab bar can still be empty, hence the check on its count.
    if (window.tabPages->count() > 0 && window.tabPages->currentIndex() != 0)
        window.tabPages->setCurrentIndex(0);
    window.FillList(QString(), nullptr, ftWords, false);
}

void BM_Baseline_SubstringScan(benchmark::State& state)
{
    (void)Catalogue();
    for (auto _ : state)
        benchmark::DoNotOptimize(SubstringScan());
}
BENCHMARK(BM_Baseline_SubstringScan)->Unit(benchmark::kMillisecond);

void BM_SearchMatchingEverything_FirstPage(benchmark::State& state)
{
    TfrmSemioList& window = Window();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ShowFirstPage(window);
        Paint(window);
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    // Rows 0, 97, 194 and so on are left out: 60000 / 97 = 618 in whole numbers, plus one for row
    // 0, which leaves 59,381 found. The check stands after the loop and so costs no measured time.
    if (window.LastResult().Found != CatalogueSize - CatalogueSize / 97 - 1
        || window.Model->rowCount() != 500)
        state.SkipWithError("the search did not list a full first page of everything");
    Record(state, "search matching everything, first page", total, 150);
}
BENCHMARK(BM_SearchMatchingEverything_FirstPage)->Unit(benchmark::kMillisecond);

void BM_PageChange(benchmark::State& state)
{
    TfrmSemioList& window = Window();
    // Fills the list before the loop, so that the tabs to switch between exist.
    ShowFirstPage(window);
    Paint(window);
    double total = 0;
    int page = 0;
    for (auto _ : state) {
        // Alternates between tabs 1 and 2, because setting a QTabBar to the index it already has
        // changes nothing and would time an empty step.
        page = page == 1 ? 2 : 1;
        QElapsedTimer timer;
        timer.start();
        window.tabPages->setCurrentIndex(page);
        Paint(window);
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    if (window.ShownPage() != page)
        state.SkipWithError("the page did not change");
    Record(state, "page change", total, 100);
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond);

// The parts of a page change: the search alone, and the list filled with a page and painted.
void BM_Part_SearchAlone(benchmark::State& state)
{
    (void)Window();
    TSemioSearchRequest request;
    // Page 1 is also the first page BM_PageChange switches to, so the parts can be set beside the
    // whole.
    request.Page = 1;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(RunSemioSearch(Catalogue(), request).Listed.size());
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    Record(state, "part: search alone", total, 100);
}
BENCHMARK(BM_Part_SearchAlone)->Unit(benchmark::kMillisecond);

void BM_Part_ListOnePage(benchmark::State& state)
{
    TfrmSemioList& window = Window();
    TSemioSearchRequest request;
    request.Page = 1;
    // Searched once before the loop, so that the runs time only handing the rows to the model and
    // painting them.
    const std::vector<int> listed = RunSemioSearch(Catalogue(), request).Listed;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        window.Model->SetPage(&Catalogue(), listed, window.Model->SemioSize());
        Paint(window);
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    Record(state, "part: list and paint one page", total, 100);
}
BENCHMARK(BM_Part_ListOnePage)->Unit(benchmark::kMillisecond);

void BM_FirstScreenOfThumbnails(benchmark::State& state)
{
    TfrmSemioList& window = Window();
    // Remembered because the window is shared: the benchmark puts this size back at its end for
    // those that follow.
    const QSize startSize = window.size();
    // A width of 0 stands for the size the window already has.
    if (state.range(0) > 0)
        window.resize(int(state.range(0)), int(state.range(1)));
    // Lets the resize reach the list before the timing starts.
    QCoreApplication::processEvents();
    double total = 0;
    int made = 0;
    for (auto _ : state) {
        // Refilling the page is kept out of both clocks: the library's is paused, and the local
        // timer starts only after the refill.
        state.PauseTiming();
        // A new page: its items have no thumbnails yet.
        ShowFirstPage(window);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        // The first repaint draws the new page, the wait lets its thumbnails be finished, and the
        // second repaint draws them. All three belong to the measured time.
        window.lvSemios->viewport()->repaint();
        window.Model->WaitForThumbnails(10000);
        window.lvSemios->viewport()->repaint();
        total += double(timer.nsecsElapsed()) / 1e6;
        // Reset in each run, so the counter holds the thumbnails of the last run and not a sum.
        made = 0;
        for (int row = 0; row < window.Model->rowCount(); ++row)
            made += window.Model->Item(row)->FExtracted ? 1 : 0;
    }
    state.counters["thumbnails"] = made;
    // Size and count are part of the name, so the two window sizes get separate summary lines, as
    // does a run that made another number of thumbnails. It must be built before the size is put
    // back.
    const std::string name = "first screen of thumbnails (" + std::to_string(window.width()) + "x"
        + std::to_string(window.height()) + ", " + std::to_string(made) + " thumbnails)";
    Record(state, name, total, 200);
    window.resize(startSize);
}
BENCHMARK(BM_FirstScreenOfThumbnails)
    ->Args({ 0, 0 })
    ->Args({ 1280, 960 })
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is made, which picks its platform then. A value already
    // in the environment is kept, so the benchmarks can also run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made before the benchmarks run, since widgets need it, and before Initialize(), so that Qt
    // takes its own options out of the arguments first.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%d semios; baseline substring scan %.2f ms\n", CatalogueSize, BaselineMs());
    // Only names that were recorded appear here, so a filtered run prints fewer lines. A median of
    // 90 ms against a target of 150 ms prints as x0.60 of target.
    for (const std::string& name : GFigures.Names()) {
        const double ms = GFigures.Median(name);
        const double target = GTargetMs[name];
        std::printf("%-60s %8.2f ms  target %4.0f ms  x%.2f of target  x%.1f of baseline\n",
            name.c_str(), ms, target, ms / target, ms / BaselineMs());
    }
    // The window has to go while app still exists; left to the global's own destructor, it would
    // be destroyed after main had returned and the QApplication was gone.
    GWindow.reset();
    return 0;
}
