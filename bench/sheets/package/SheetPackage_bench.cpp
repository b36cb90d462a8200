// Exporting and importing a package of 200 sheets that use 100 photos, beside zipping and
// unzipping the same photo files alone (the part of the work the package cannot avoid).

#include "platform/archive/ZipArchive.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/package/USemioExportImport.h"
#include "tests/sheets/SheetTestSupport.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One lazily built fixture holds photo files, sheets and a finished package in a temporary folder,
// and the four benchmarks share it through Fixture(). Its constructor draws the photos, fills the
// sheets with items that name them, and exports once so that there is a package to import. Export
// and Import go through TSemioExportImport, while the two baselines pass the same photo files
// through ZipWriter and ZipReader. The PhotoDir service is shared state: Import points it at
// another folder for the length of a load and then puts it back. main collects the times in a
// TBenchTimes and prints each package time beside its baseline.
constexpr int SheetCount = 200;
constexpr int PhotoCount = 100;
// 200 sheets with 6 photos make 1,200 references to 100 files, so each photo is named by 12
// different sheets.
constexpr int PhotosPerSheet = 6;

struct TFixture
{
    QTemporaryDir Temp;
    QString PhotoDir;
    QString ImportDir;
    QString Work;
    std::vector<std::unique_ptr<TSemioSheet>> Sheets;
    QString Package;

    TFixture()
    {
        sheettest::ResetServices();
        // The closing slash matters: file names are appended to PhotoDir with a plain +, both here
        // and in ZipPhotos.
        PhotoDir = Temp.filePath(QStringLiteral("photos/"));
        ImportDir = Temp.filePath(QStringLiteral("imported/"));
        Work = Temp.filePath(QStringLiteral("work/"));
        QDir().mkpath(PhotoDir);
        QDir().mkpath(Work);
        for (int i = 0; i < PhotoCount; ++i) {
            // A photo-like picture: a gradient with shapes, different per photo.
            QImage image(640, 480, QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, 640, 480);
            // 37 and 53 share no factor with 360, so neither hue repeats within the 100 photos;
            // photo 10, for one, starts at 370 % 360 = 10.
            gradient.setColorAt(0, QColor::fromHsv(i * 37 % 360, 180, 220));
            gradient.setColorAt(1, QColor::fromHsv(i * 53 % 360, 120, 90));
            painter.fillRect(image.rect(), gradient);
            painter.setBrush(Qt::white);
            painter.drawEllipse(100 + i, 80, 300, 200);
            // The painter must let go of the image before the image is saved.
            painter.end();
            image.save(PhotoDir + QStringLiteral("photo%1.jpg").arg(i), "JPG", 85);
        }
        // The callback reads the member through this at each call, so the fixture must stay at one
        // address for as long as the service is used; the static in Fixture() sees to that.
        SemioSheetServices().PhotoDir = [this] { return PhotoDir; };
        for (int s = 0; s < SheetCount; ++s) {
            auto sheet = std::make_unique<TSemioSheet>();
            sheet->SetTitle(QStringLiteral("Sheet %1").arg(s));
            for (int p = 0; p < PhotosPerSheet; ++p) {
                QString extraInfo = SemioCodePhoto;
                // The photo numbers run on from sheet to sheet and wrap at 100: sheet 16 names
                // photos 96 to 99, then 0 and 1, and sheet 17 goes on with 2 to 7.
                TSemioSheetItem::SemioTextSetPhoto(extraInfo,
                    QStringLiteral("photo%1.jpg").arg((s * PhotosPerSheet + p) % PhotoCount),
                    { 0, 0, 640, 480 }, EmptyGuoid, QString(), true);
                sheet->AddSemio(
                    SEMIONR_PHOTO, QStringLiteral("photo"), extraInfo, QString(), true, false);
                sheet->AddSemio(SEMIONR_TEXT, QStringLiteral("text %1").arg(p), SemioCodeDefault,
                    QString(), true, false);
            }
            Sheets.push_back(std::move(sheet));
        }
        Package = Temp.filePath(QStringLiteral("sheets.oxzip"));
        // Exporting here gives Import its package even when the command line selects only the
        // import benchmark.
        Export(Package);
    }

    void Export(const QString& file)
    {
        // A new object for each export, so that the sheets added in an earlier round are not in
        // it.
        TSemioExportImport package(Work);
        for (const auto& sheet : Sheets)
            package.Add(*sheet);
        package.Save(file, false);
    }

    void Import()
    {
        // The folder is emptied first so that no picture of an earlier round is there already.
        // This is part of the measured time, as it is in the unzip baseline.
        QDir(ImportDir).removeRecursively();
        QDir().mkpath(ImportDir);
        SemioSheetServices().PhotoDir = [this] { return ImportDir; };
        TSemioExportImport package(Work);
        package.Load(Package, false);
        package.ImportPictures(Package);
        // Back to the original photos, since a later export must find its pictures there and not
        // in the import folder.
        SemioSheetServices().PhotoDir = [this] { return PhotoDir; };
        // A wrong count is only reported on stderr; the run goes on and its time still counts.
        if (package.GetSheetCount() != SheetCount)
            std::fprintf(stderr, "imported %d sheets\n", package.GetSheetCount());
    }
};

TFixture& Fixture()
{
    // Built on the first call. The benchmarks call this ahead of their loops, so drawing photos
    // and filling sheets stays out of the measured times.
    static TFixture fixture;
    return fixture;
}

// The photo files alone in a zip, stored as the package stores them.
void ZipPhotos(const TFixture& f, const QString& file)
{
    ox::archive::ZipWriter zip(file);
    for (int i = 0; i < PhotoCount; ++i) {
        const QString name = QStringLiteral("photo%1.jpg").arg(i);
        QFile photo(f.PhotoDir + name);
        photo.open(QIODevice::ReadOnly);
        zip.AddFromDevice(name, photo, 0);
    }
    zip.Close();
}

void BM_ExportPackage(benchmark::State& state)
{
    TFixture& f = Fixture();
    const QString file = f.Temp.filePath(QStringLiteral("export.oxzip"));
    for (auto _ : state)
        f.Export(file);
}
BENCHMARK(BM_ExportPackage)->Unit(benchmark::kMillisecond);

// Baseline: the same photo files zipped alone.
void BM_ZipPhotosOnly(benchmark::State& state)
{
    TFixture& f = Fixture();
    const QString file = f.Temp.filePath(QStringLiteral("photos.zip"));
    for (auto _ : state)
        ZipPhotos(f, file);
}
BENCHMARK(BM_ZipPhotosOnly)->Unit(benchmark::kMillisecond);

void BM_ImportPackage(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state)
        f.Import();
}
BENCHMARK(BM_ImportPackage)->Unit(benchmark::kMillisecond);

// Baseline: the same photo files unzipped alone into an empty folder.
void BM_UnzipPhotosOnly(benchmark::State& state)
{
    TFixture& f = Fixture();
    const QString file = f.Temp.filePath(QStringLiteral("photos.zip"));
    // Writes its own archive, so that this benchmark also works when BM_ZipPhotosOnly is not
    // selected.
    ZipPhotos(f, file);
    const QString target = f.Temp.filePath(QStringLiteral("unzipped"));
    for (auto _ : state) {
        QDir(target).removeRecursively();
        ox::archive::ZipReader reader(file);
        reader.ExtractAll(target);
    }
}
BENCHMARK(BM_UnzipPhotosOnly)->Unit(benchmark::kMillisecond);

// The second and third strings must match the registered benchmark names exactly: PrintComparisons
// looks the times up by them, leaves out a row whose own time is missing, and prints a row without
// a ratio if the baseline is missing. The target is only printed, not checked.
constexpr TBenchComparison Comparisons[] = {
    { "exporting 200 sheets with 100 photos", "BM_ExportPackage", "BM_ZipPhotosOnly",
        "under 3000 ms", "zipping the photos alone" },
    { "importing 200 sheets with 100 photos", "BM_ImportPackage", "BM_UnzipPhotosOnly",
        "under 3000 ms", "unzipping the photos alone" },
};

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QGuiApplication, which picks its platform plugin when it is
    // constructed. It replaces a value set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\n");
    PrintComparisons(times, Comparisons);
    benchmark::Shutdown();
    return 0;
}
