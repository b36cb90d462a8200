// Loading a large catalogue with names in nine languages, and applying a large package.
// Ratios are printed against reading the same catalogue file's lines alone.

#include "platform/i18n/Gettext.h"
#include "source/UKeywords.h"
#include "source/USemioPackage.h"
#include "source/USemios.h"
#include "source/utils/UTextFiles.h"
#include "tests/catalogue/SemioFixtures.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Times three jobs on generated files: reading the catalogue's lines, loading it as semios with
// names in nine languages, and applying a package. One shared fixture writes the catalogue, locale
// files and package into a temporary folder and sets the process-wide locale directory and
// language lists. The benchmarks then work from its file paths, so the fixture must outlive them.
constexpr int CatalogueSize = 60000;
constexpr int PackageSize = 10000;
// The loops below use a literal 9, so a language added here also needs those bounds, the names
// array and SearchLanguages changed.
const char* const Languages[] = {"en", "nl", "de", "fr", "es", "he", "ar", "pt", "it"};

struct TFixture
{
    TFixture()
    {
        SetLocaleDirectory(Dir.path() + QStringLiteral("/locale"));
        QStringList lines{QStringLiteral("[HEADER]"), QStringLiteral("version=1.0.0.0"),
            QStringLiteral("[SEMIOS]")};
        std::map<QByteArray, QByteArray> names[9];
        for (int i = 0; i < CatalogueSize; ++i) {
            // Every 500 semios share a group: i = 1234 gives group2\semio1234.png. The same text,
            // backslash included, is the key of the name in each language's catalogue.
            const QString file = QStringLiteral("group%1\\semio%2.png").arg(i / 500).arg(i);
            lines << QStringLiteral("0000ABCD=%1=%2").arg(i).arg(file);
            for (int l = 0; l < 9; ++l)
                names[l][file.toUtf8()] = QByteArray(Languages[l]) + " name " + QByteArray::number(i);
        }
        for (int l = 0; l < 9; ++l)
            fixtures::WriteCatalogue(Dir.path() + QStringLiteral("/locale"),
                QString::fromLatin1(Languages[l]), names[l]);
        ListFile = Dir.path() + QStringLiteral("/SemioList.txt");
        WriteTextFileLines(ListFile, lines);
        SemioCatalogueContext().SymbolLanguages = QStringLiteral("he,nl,en");
        SemioCatalogueContext().SearchLanguages = QStringLiteral("en,nl,de,fr,es,he,ar,pt,it");

        TSemioPackage package;
        package.Clear();
        package.SetPackageVersion(QStringLiteral("1.0.0.1"));
        // Ids continue after the catalogue's, 60000 to 69999, so none repeats one of its ids. The
        // categories cycle through 40 groups of 250 semios.
        for (int i = 0; i < PackageSize; ++i) {
            TTranslationString t;
            t.SetName(QStringLiteral("en"), QStringLiteral("extra %1").arg(i));
            t.SetCategory(QStringLiteral("en"), QStringLiteral("Group %1").arg(i % 40));
            package.AddSemio(CatalogueSize + i, QStringLiteral("extra/%1.png").arg(i), t.AsString(), false);
        }
        PackageFile = Dir.path() + QStringLiteral("/extra.package");
        package.Save(psFile, PackageFile, false);
    }
    QTemporaryDir Dir;
    QString ListFile;
    QString PackageFile;
};

TFixture& Fixture()
{
    // Built on the first call and kept until the program exits, when the temporary folder is
    // removed with it.
    static TFixture fixture;
    return fixture;
}

void BM_ReadLinesBaseline(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTextFileLines(Fixture().ListFile));
}
BENCHMARK(BM_ReadLinesBaseline)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogue60000NineLanguages(benchmark::State& state)
{
    for (auto _ : state) {
        QString version;
        auto semios = LoadSemioList(Fixture().ListFile, QString(), QString(), -1, nullptr, version);
        benchmark::DoNotOptimize(semios->Count());
    }
}
BENCHMARK(BM_LoadCatalogue60000NineLanguages)->Unit(benchmark::kMillisecond);

void BM_ApplyPackage10000(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TSemios semios;
        TKeyWords keywords;
        QString version = QStringLiteral("1.0.0.0");
        state.ResumeTiming();
        ApplySemioPackage(nullptr, psFile, Fixture().PackageFile, false, QStringLiteral("en"),
            QStringLiteral("Extra"), &keywords, semios, version);
        benchmark::DoNotOptimize(semios.Count());
    }
}
BENCHMARK(BM_ApplyPackage10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
