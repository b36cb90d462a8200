// Loading a large catalogue with names in nine languages, and applying a large package.
// Ratios are printed against reading the same catalogue file's lines alone.

#include "platform/i18n/Gettext.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioPackage.h"
#include "source/symbols/USemios.h"
#include "source/foundation/UTextFiles.h"
#include "tests/symbols/SemioFixtures.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

constexpr int CatalogueSize = 60000;
constexpr int PackageSize = 10000;
const char* const Languages[] = { "en", "nl", "de", "fr", "es", "he", "ar", "pt", "it" };

struct TFixture
{
    TFixture()
    {
        SetLocaleDirectory(Dir.path() + QStringLiteral("/locale"));
        QStringList lines { QStringLiteral("[HEADER]"), QStringLiteral("version=1.0.0.0"),
            QStringLiteral("[SEMIOS]") };
        std::map<QByteArray, QByteArray> names[9];
        for (int i = 0; i < CatalogueSize; ++i) {
            const QString file = QStringLiteral("group%1\\semio%2.png").arg(i / 500).arg(i);
            lines << QStringLiteral("0000ABCD=%1=%2").arg(i).arg(file);
            for (int l = 0; l < 9; ++l)
                names[l][file.toUtf8()]
                    = QByteArray(Languages[l]) + " name " + QByteArray::number(i);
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
        for (int i = 0; i < PackageSize; ++i) {
            TTranslationString t;
            t.SetName(QStringLiteral("en"), QStringLiteral("extra %1").arg(i));
            t.SetCategory(QStringLiteral("en"), QStringLiteral("Group %1").arg(i % 40));
            package.AddSemio(
                CatalogueSize + i, QStringLiteral("extra/%1.png").arg(i), t.AsString(), false);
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
    static TFixture fixture;
    return fixture;
}

// Reading the catalogue file's lines alone, measured once: the yardstick of the ratios.
double BaselineSeconds()
{
    static const double seconds = [] {
        (void)Fixture();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 3; ++i)
            benchmark::DoNotOptimize(ReadTextFileLines(Fixture().ListFile));
        return double(timer.nsecsElapsed()) / 3e9;
    }();
    return seconds;
}

void SetRatio(benchmark::State& state, double seconds)
{
    state.counters["x_read_lines"] = seconds / double(state.iterations()) / BaselineSeconds();
}

void BM_ReadLinesBaseline(benchmark::State& state)
{
    (void)Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTextFileLines(Fixture().ListFile));
}
BENCHMARK(BM_ReadLinesBaseline)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogue60000NineLanguages(benchmark::State& state)
{
    (void)BaselineSeconds();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        QString version;
        auto semios = LoadSemioList(Fixture().ListFile, QString(), QString(), -1, nullptr, version);
        benchmark::DoNotOptimize(semios->Count());
    }
    SetRatio(state, double(timer.nsecsElapsed()) / 1e9);
}
BENCHMARK(BM_LoadCatalogue60000NineLanguages)->Unit(benchmark::kMillisecond);

void BM_ApplyPackage10000(benchmark::State& state)
{
    (void)BaselineSeconds();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TSemios semios;
        TKeyWords keywords;
        QString version = QStringLiteral("1.0.0.0");
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        ApplySemioPackage(nullptr, psFile, Fixture().PackageFile, false, QStringLiteral("en"),
            QStringLiteral("Extra"), &keywords, semios, version);
        seconds += double(timer.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(semios.Count());
    }
    SetRatio(state, seconds);
}
BENCHMARK(BM_ApplyPackage10000)->Unit(benchmark::kMillisecond);

// With ORDANIX_SHIPPED_BIN set to a program folder holding the shipped library: its load,
// with the number of semios and of named semios per symbol language as counters.
void BM_LoadShippedLibrary(benchmark::State& state)
{
    const QString bin = qEnvironmentVariable("ORDANIX_SHIPPED_BIN");
    if (bin.isEmpty()) {
        state.SkipWithError("ORDANIX_SHIPPED_BIN not set");
        return;
    }
    (void)Fixture();
    SetLocaleDirectory(bin + QStringLiteral("/resources/locale"));
    const QStringList languages = GetInstalledLanguages("semionames");
    SemioCatalogueContext().SymbolLanguages = QStringLiteral("he");
    SemioCatalogueContext().SearchLanguages = languages.join(QLatin1Char(','));
    SemioCatalogueContext().SemioDir = bin + QStringLiteral("/png");
    int count = 0;
    int named = 0;
    int present = 0;
    for (auto _ : state) {
        QString version;
        auto semios = LoadSemioList(
            bin + QStringLiteral("/SemioList.txt"), QString(), QString(), -1, nullptr, version);
        count = semios->Count();
        named = 0;
        present = 0;
        for (int i = 0; i < count; ++i) {
            named += (*semios)[i].Title != (*semios)[i].FileName ? 1 : 0;
            present += (i % 100 == 0 && (*semios)[i].FileExists()) ? 1 : 0;
        }
    }
    state.counters["semios"] = count;
    state.counters["languages"] = double(languages.size());
    state.counters["named_he"] = named;
    state.counters["sampled_files_present"] = present;
    SetLocaleDirectory(Fixture().Dir.path() + QStringLiteral("/locale"));
}
BENCHMARK(BM_LoadShippedLibrary)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
