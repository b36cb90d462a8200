// Loading a large catalogue with names in nine languages, and applying a large package.
// Ratios are printed against reading the same catalogue file's lines alone; the loads with
// long names and the making of the browser's title order also against a case-insensitive
// substring scan over the loaded search texts.

#include "platform/i18n/Gettext.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioCatalogueSource.h"
#include "source/symbols/USemioPackage.h"
#include "source/symbols/USemioSearch.h"
#include "source/symbols/USemios.h"
#include "source/foundation/UTextFiles.h"
#include "tests/symbols/SemioFixtures.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>

#include <functional>

namespace {

constexpr int CatalogueSize = 60000;
constexpr int PackageSize = 10000;
const char* const Languages[] = { "en", "nl", "de", "fr", "es", "he", "ar", "pt", "it" };

// Writes a catalogue file of CatalogueSize semios into the folder and their names in the nine
// languages below its "locale" folder; returns the catalogue file.
QString WriteGeneratedCatalogue(
    const QString& dir, const std::function<QByteArray(const char* language, int i)>& name)
{
    QStringList lines { QStringLiteral("[HEADER]"), QStringLiteral("version=1.0.0.0"),
        QStringLiteral("[SEMIOS]") };
    std::map<QByteArray, QByteArray> names[9];
    for (int i = 0; i < CatalogueSize; ++i) {
        const QString file = QStringLiteral("group%1\\semio%2.png").arg(i / 500).arg(i);
        lines << QStringLiteral("0000ABCD=%1=%2").arg(i).arg(file);
        for (int l = 0; l < 9; ++l)
            names[l][file.toUtf8()] = name(Languages[l], i);
    }
    for (int l = 0; l < 9; ++l)
        fixtures::WriteCatalogue(
            dir + QStringLiteral("/locale"), QString::fromLatin1(Languages[l]), names[l]);
    const QString listFile = dir + QStringLiteral("/SemioList.txt");
    WriteTextFileLines(listFile, lines);
    return listFile;
}

struct TFixture
{
    TFixture()
    {
        SetLocaleDirectory(Dir.path() + QStringLiteral("/locale"));
        ListFile
            = WriteGeneratedCatalogue(Dir.path(), [](const char* language, int i) -> QByteArray {
                  return QByteArray(language) + " name " + QByteArray::number(i);
              });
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

// The same catalogue with long names (about 70 characters, accents and other scripts) in its
// own folder.
struct TLongNames
{
    TLongNames()
    {
        ListFile
            = WriteGeneratedCatalogue(Dir.path(), [](const char* language, int i) -> QByteArray {
                  return QByteArray(language)
                      + " Straßenbahnhaltestelle mit überdachtem Wartebereich, Fahrkartenautomat "
                      + QByteArray::number(i * 7 % 10007) + " \xd7\x9b\xd7\x9c\xd7\x91";
              });
    }
    QTemporaryDir Dir;
    QString ListFile;
};

TLongNames& LongNames()
{
    static TLongNames names;
    return names;
}

std::unique_ptr<TSemios> LoadLongNames()
{
    SetLocaleDirectory(LongNames().Dir.path() + QStringLiteral("/locale"));
    QString version;
    auto semios = LoadSemioList(LongNames().ListFile, QString(), QString(), -1, nullptr, version);
    SetLocaleDirectory(Fixture().Dir.path() + QStringLiteral("/locale"));
    return semios;
}

// A case-insensitive substring scan over the search texts of the catalogue with long names,
// measured once: the yardstick of the search's ratios.
double SubstringScanSeconds()
{
    static const double seconds = [] {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const auto semios = LoadLongNames();
        // A semio makes its search text when first asked for: the scan reads made texts.
        for (int i = 0; i < semios->Count(); ++i)
            benchmark::DoNotOptimize((*semios)[i].SearchTitle().size());
        QElapsedTimer timer;
        timer.start();
        int hits = 0;
        for (int round = 0; round < 5; ++round)
            for (int i = 0; i < semios->Count(); ++i)
                hits += (*semios)[i].SearchTitle().contains(u"haltestelle", Qt::CaseInsensitive)
                    ? 1
                    : 0;
        benchmark::DoNotOptimize(hits);
        return double(timer.nsecsElapsed()) / 5e9;
    }();
    return seconds;
}

void SetRatios(benchmark::State& state, double seconds)
{
    SetRatio(state, seconds);
    state.counters["x_substring_scan"]
        = seconds / double(state.iterations()) / SubstringScanSeconds();
    state.counters["substring_scan_ms"] = SubstringScanSeconds() * 1e3;
}

// Registered twice: first the first load of the files in this process (nothing of them is
// held yet), then repeated loads.
void BM_LoadCatalogue60000NineLanguagesLongNames(benchmark::State& state)
{
    (void)LongNames();
    (void)BaselineSeconds();
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto semios = LoadLongNames();
        seconds += double(timer.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(semios->Count());
    }
    SetRatios(state, seconds);
}
BENCHMARK(BM_LoadCatalogue60000NineLanguagesLongNames)
    ->Name("BM_LoadCatalogue60000NineLanguagesLongNames/cold")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LoadCatalogue60000NineLanguagesLongNames)->Unit(benchmark::kMillisecond);

// The search texts of the loaded catalogue made, as the first search makes them (a load leaves
// them to it).
void BM_MakeSearchTexts60000NineLanguages(benchmark::State& state)
{
    (void)SubstringScanSeconds();
    double seconds = 0;
    for (auto _ : state) {
        const auto semios = LoadLongNames();
        QElapsedTimer timer;
        timer.start();
        qsizetype size = 0;
        for (int i = 0; i < semios->Count(); ++i)
            size += (*semios)[i].SearchTitle().size();
        seconds += double(timer.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(size);
    }
    SetRatios(state, seconds);
}
BENCHMARK(BM_MakeSearchTexts60000NineLanguages)->Unit(benchmark::kMillisecond);

// The browser's title order made for the loaded catalogue, as the first search makes it.
void BM_MakeTitleOrder60000NineLanguages(benchmark::State& state)
{
    (void)SubstringScanSeconds();
    const auto semios = LoadLongNames();
    const TSemiosSearchSource source(*semios);
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TSemioSearchOrder order;
        order.Refresh(source);
        seconds += double(timer.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(order.Count());
    }
    SetRatios(state, seconds);
}
BENCHMARK(BM_MakeTitleOrder60000NineLanguages)->Unit(benchmark::kMillisecond);

// With ORDANIX_SHIPPED_BIN set to a program folder holding the shipped library: its load,
// with the number of semios and of named semios per symbol language as counters. Without it
// the benchmark is not registered.
void BM_LoadShippedLibrary(benchmark::State& state)
{
    const QString bin = qEnvironmentVariable("ORDANIX_SHIPPED_BIN");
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
} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("ORDANIX_SHIPPED_BIN"))
        benchmark::RegisterBenchmark("BM_LoadShippedLibrary", BM_LoadShippedLibrary)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
