// Importing an archive of 2,000 pictures as user semios, against unpacking the same archive
// alone (measured in the same run; the counter "x_unpack" is the import time as a multiple of
// it), and writing the name catalogue of 60,000 semios.

#include "source/symbols/UImportUserSemios.h"
#include "source/symbols/USemios.h"
#include "source/symbols/UTranslationLogic.h"

#include "platform/archive/ZipArchive.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Two pairs of benchmarks: importing a generated archive beside unpacking it, and making and
// writing the PO and POT files beside writing ready-made lines. SharedArchive and SharedNames each
// build their data on first use and hand out the same object afterwards. UnpackNanoseconds and
// PlainWriteNanoseconds return the fastest of the runs asked for. The import and PO benchmarks
// call them with 5 before their own loops and report their mean time as a multiple of the result,
// so the counters do not need the baseline benchmarks to be selected.
constexpr int PictureCount = 2000;
constexpr int NameCount = 60000;

struct ArchiveFixture
{
    QTemporaryDir Dir;
    // Initialised from Dir, so Dir must stay declared before it.
    QString Archive = Dir.path() + QStringLiteral("/Pictures.zip");

    ArchiveFixture()
    {
        ox::archive::ZipWriter writer(Archive);
        for (int i = 0; i < PictureCount; ++i) {
            QImage image(64, 64, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(i % 360, 200, 200));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            // A hundred pictures go in each folder, which makes 20 folders: picture 250 becomes
            // set2/picture250.png. Colours repeat after 360 pictures, so some files differ only in
            // name.
            writer.Add(QStringLiteral("set%1/picture%2.png").arg(i / 100).arg(i), bytes);
        }
        // Closed here so that the archive is complete before a reader opens it.
        writer.Close();
    }
};

ArchiveFixture& SharedArchive()
{
    static ArchiveFixture fixture;
    return fixture;
}

// Each run works in a fresh folder, so every picture is written again.
double UnpackNanoseconds(int runs)
{
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        // Made before the timer starts and removed after the time is read, so neither counts in
        // the result.
        QTemporaryDir target;
        QElapsedTimer timer;
        timer.start();
        ox::archive::ZipReader reader(SharedArchive().Archive);
        reader.ExtractAll(target.path() + QStringLiteral("/Pictures"));
        const double elapsed = double(timer.nsecsElapsed());
        // The first run sets the minimum; compared with the initial 0, no run could ever replace
        // it. With runs = 0 the result stays 0, which is no use as a divisor.
        best = (i == 0) ? elapsed : std::min(best, elapsed);
    }
    return best;
}

void BM_UnpackArchiveBaseline(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(UnpackNanoseconds(1));
}
BENCHMARK(BM_UnpackArchiveBaseline)->Unit(benchmark::kMillisecond);

void BM_ImportArchive(benchmark::State& state)
{
    // Measured ahead of the loop; this call also makes sure that the archive exists before the
    // imports are timed.
    const double baseline = UnpackNanoseconds(5);
    double total = 0;
    for (auto _ : state) {
        // A new folder and a new TSemios in each round, so that an import does not meet the
        // pictures of the one before.
        QTemporaryDir userDir;
        TSemios semios;
        TImportContext context;
        // The context holds a plain pointer, so semios must outlive the import object; the order
        // of these declarations ensures it.
        context.Semios = &semios;
        context.UserSemioDir = userDir.path();
        TImportUserSemios import(context);
        // Starts after the setup, so x_unpack leaves out making the folder and the objects, while
        // the benchmark's own time includes them.
        QElapsedTimer timer;
        timer.start();
        import.ClearPackage();
        benchmark::DoNotOptimize(import.ImportFromZip(SharedArchive().Archive, QString()));
        total += double(timer.nsecsElapsed());
    }
    // The mean import divided by the fastest unpacking: 10 imports in 3 s against an unpacking of
    // 0.1 s give 3.0.
    state.counters["x_unpack"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_ImportArchive)->Unit(benchmark::kMillisecond);

struct NameFixture
{
    TSemios Semios;
    TFastKeyValuesSS Project;

    NameFixture()
    {
        Semios.Reserve(NameCount);
        for (int i = 0; i < NameCount; ++i) {
            // Backslashes and quotes are in each name because PO strings must escape both. Number
            // 5001 gives Set 1\sub "3"\picture5001.png, and the 60,000 names fall into 12 sets.
            const QString fileName = QStringLiteral("Set %1\\sub \"%2\"\\picture%3.png")
                                         .arg(i / 5000)
                                         .arg(i % 7)
                                         .arg(i);
            Semios.AddSemio(i, QString::number(i), fileName, true, 0);
            // Every third name gets a value in Project, 20,000 in all, so the PO lines are made
            // from names with and without one.
            if (i % 3 == 0)
                Project.SetValues(fileName, QStringLiteral("naam \\ %1").arg(i));
        }
    }
};

NameFixture& SharedNames()
{
    static NameFixture fixture;
    return fixture;
}

// Writing the lines of both files when they are already made: the file writing alone.
double PlainWriteNanoseconds(int runs)
{
    NameFixture& names = SharedNames();
    const auto target = [](const QString& fileName) { return fileName; };
    // Both lists are made before a timer starts, so the result covers the two WritePoLines calls
    // alone.
    const QStringList po = CreatePoFileLines(names.Semios, target, names.Project, false);
    const QStringList pot = CreateSemioNamesTemplateLines(names.Semios);
    QTemporaryDir dir;
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        WritePoLines(dir.path() + QStringLiteral("/semionames.po"), po);
        WritePoLines(dir.path() + QStringLiteral("/semionames.pot"), pot);
        const double elapsed = double(timer.nsecsElapsed());
        best = (i == 0) ? elapsed : std::min(best, elapsed);
    }
    return best;
}

void BM_WritePoLinesBaseline(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainWriteNanoseconds(1));
}
BENCHMARK(BM_WritePoLinesBaseline)->Unit(benchmark::kMillisecond);

// The PO file of a language and the POT template of 60,000 names (the target: under 1 s).
void BM_WritePoFile(benchmark::State& state)
{
    NameFixture& names = SharedNames();
    const double baseline = PlainWriteNanoseconds(5);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/semionames.po");
    // Returns the name unchanged, so the lookup of a target name adds next to nothing to the time.
    const auto target = [](const QString& fileName) { return fileName; };
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Unlike in PlainWriteNanoseconds, the lines are made inside the timed part, so
        // x_plain_write shows what making them adds to the writing.
        WritePoLines(file, CreatePoFileLines(names.Semios, target, names.Project, false));
        CreateSemioNamesTemplate(names.Semios, dir.path() + QStringLiteral("/semionames.pot"));
        total += double(timer.nsecsElapsed());
    }
    state.counters["x_plain_write"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_WritePoFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
