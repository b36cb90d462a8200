// Reading the emoji catalogue (the shipped archive when ORDANIX_EMOJI_ARCHIVE names it, else a
// generated archive of the same size), against extracting and parsing its catalogue file alone;
// and opening the emoji picker on a category of 500 emoji up to its first painted screen,
// against drawing every picture of that category (what a picker without lazy pictures does).

#include "source/editforms/UEmojiOne.h"
#include "source/editforms/ui/UfrmEmojiPicker.h"
#include "tests/editforms/EmojiFixture.h"
#include "bench/support/BenchTimes.h"

#include "platform/archive/ZipArchive.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// Both generated archives live in this one folder, which is deleted with its contents when the
// program ends.
QTemporaryDir& FixtureDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Entries in the shipped catalogue's shape: 4,500 emoji over ten groups.
QString GeneratedArchive(int count, const char* folder)
{
    // The entries are given raw pointers into these byte arrays. The list is therefore filled
    // completely before the first entry is made, and cleared only by the next call, when the
    // entries of the last one are gone.
    static std::vector<QByteArray> codes;
    std::vector<TEmojiFixtureEntry> entries;
    static const char* const groups[]
        = { "smileys-emotion", "people-body", "animals-nature", "food-drink", "travel-places",
              "activities", "objects", "symbols", "flags", "extras-openmoji" };
    codes.clear();
    codes.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        codes.push_back(QByteArray::number(0xF0000 + i, 16).toUpper());
    // Up to 500 entries all go into the first group, which makes the single full category the
    // picker needs. A larger count is dealt out in turn: entry 23 goes to groups[3], and 4,500
    // entries make 450 in each group.
    for (int i = 0; i < count; ++i)
        entries.push_back({ codes[std::size_t(i)].constData(), "generated emoji",
            count <= 500 ? groups[0] : groups[i % 10], "x", i + 1, "#ff8800" });
    // Each archive gets its own subfolder because the file name is the same for both; without it
    // the second would overwrite the first.
    QDir(FixtureDir().path()).mkpath(QString::fromLatin1(folder));
    QTemporaryDir* dir = &FixtureDir();
    const QString path = dir->filePath(QString::fromLatin1(folder));
    ox::archive::ZipWriter zip(path + QStringLiteral("/") + QString::fromLatin1(EmojiArchiveName));
    zip.Add(QString::fromLatin1(EmojiCatalogueName), EmojiFixtureCatalogue(entries));
    for (const TEmojiFixtureEntry& e : entries)
        zip.Add(QString::fromLatin1(e.Hexcode) + QStringLiteral(".svg"), EmojiFixtureSvg(e.Color));
    // The archive has to be finished before its path is returned, since callers open it for
    // reading straight away.
    zip.Close();
    return path + QStringLiteral("/") + QString::fromLatin1(EmojiArchiveName);
}

const QString& CatalogueArchive()
{
    static const QString archive = [] {
        const QString shipped = qEnvironmentVariable("ORDANIX_EMOJI_ARCHIVE");
        // A path that names no existing file falls back to the generated archive instead of
        // failing, and the printed line tells which one was measured.
        if (!shipped.isEmpty() && QFileInfo::exists(shipped)) {
            std::printf("emoji archive: %s\n", qPrintable(shipped));
            return shipped;
        }
        std::printf("emoji archive: generated (set ORDANIX_EMOJI_ARCHIVE for the shipped one)\n");
        return GeneratedArchive(4500, "all");
    }();
    return archive;
}

void BM_ReadEmojiCatalogue(benchmark::State& state)
{
    TEmojiOne catalogue;
    for (auto _ : state) {
        catalogue.Read(CatalogueArchive());
        benchmark::DoNotOptimize(catalogue.Count());
    }
    // Shown beside the time because a shipped archive may hold another number of emoji than the
    // generated one.
    state.counters["emoji"] = catalogue.Count();
}
BENCHMARK(BM_ReadEmojiCatalogue)->Unit(benchmark::kMillisecond);

void BM_ParseCatalogueFileBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        // The archive is opened anew in each iteration, since the catalogue's Read also starts
        // from the bare path.
        ox::archive::ZipReader zip(CatalogueArchive());
        const QByteArray json
            = zip.ExtractToBytes(zip.IndexOf(QString::fromLatin1(EmojiCatalogueName)));
        benchmark::DoNotOptimize(QJsonDocument::fromJson(json).array().size());
    }
}
BENCHMARK(BM_ParseCatalogueFileBaseline)->Unit(benchmark::kMillisecond);

TEmojiOne& Category500()
{
    static TEmojiOne catalogue;
    // Read on the first call only, and before the timed loops of both callers, so neither figure
    // includes loading the catalogue.
    if (catalogue.Count() == 0)
        catalogue.Read(GeneratedArchive(500, "five-hundred"));
    return catalogue;
}

void BM_PickerFirstScreen500(benchmark::State& state)
{
    TEmojiOne& catalogue = Category500();
    for (auto _ : state) {
        // The dialog is built and destroyed in each iteration, so its construction and its
        // clean-up are both in the time.
        TfrmEmojiPicker picker(catalogue);
        picker.resize(550, 540);
        // All 500 entries share one group, so choosing the first emoji opens the picker on the
        // full category.
        picker.SetEmoji(catalogue.GetItem(0).ShortName);
        picker.show();
        picker.grab(); // paints the first screen
        benchmark::DoNotOptimize(picker.RenderedPictures());
        // Each iteration overwrites the counter, so the last one is reported. Set against 500, it
        // tells how many pictures the first screen really drew.
        state.counters["pictures_drawn"] = picker.RenderedPictures();
    }
}
BENCHMARK(BM_PickerFirstScreen500)->Unit(benchmark::kMillisecond);

void BM_DrawAll500Baseline(benchmark::State& state)
{
    TEmojiOne& catalogue = Category500();
    for (auto _ : state) {
        for (int i = 0; i < catalogue.Count(); ++i) {
            // The image is declared before the painter, so the painter is destroyed first and
            // never outlives what it paints on.
            QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QSvgRenderer renderer(catalogue.GetStream(i));
            QPainter painter(&image);
            renderer.render(&painter);
        }
    }
}
BENCHMARK(BM_DrawAll500Baseline)->Unit(benchmark::kMillisecond);

// The fifth field, which names the baseline in other benches, is left at its default here.
constexpr TBenchComparison Comparisons[] = {
    { "reading the emoji catalogue", "BM_ReadEmojiCatalogue", "BM_ParseCatalogueFileBaseline",
        "under 300 ms" },
    { "picker first screen of a 500-emoji category", "BM_PickerFirstScreen500",
        "BM_DrawAll500Baseline", "under 200 ms" },
};

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which chooses its platform plugin on construction.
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
