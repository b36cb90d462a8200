// The clock at four times the size, icon-name lookups and cached glyph pictures, each beside
// a baseline measured in the same run:
// - a clock of 283 x 283 pixels painted through its vector picture; baseline: the same
//   picture route (render at four times the size, Lanczos down) with a picture that only
//   fills its rectangle;
// - 100,000 icon-text lookups across the four fonts; baseline: 100,000 lookups of the same
//   texts in a plain QHash;
// - a glyph picture already made; baseline: one QHash lookup of its key.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/FontSubstitutions.h"
#include "source/drawing/UClockBitmap.h"
#include "source/drawing/UExtFonts.h"
#include "source/drawing/URegisterIconFonts.h"
#include "source/foundation/graphics/UBitmap32Utils.h"

#include <QGuiApplication>
#include <QHash>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList& IconTexts()
{
    static const QStringList texts = { u"fa-glass"_s, u"FA-Chevron-Right"_s, u"wi-day-sunny"_s,
        u"icofont-zipped"_s, u"icofont-law"_s, u"co--space"_s, u"fa-meetup"_s, u"wi-moon-alt-0"_s,
        u"icofont-abacus"_s, u"fa-no-such-glyph"_s };
    return texts;
}

void BM_Clock283AtFourTimes(benchmark::State& state)
{
    TClockBitmap clock;
    clock.SetCurrentTime((14 * 60 + 35) / 1440.0);
    TBitmap32 bitmap(283, 283, clWhite32);
    for (auto _ : state) {
        clock.PaintClock(bitmap, false);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}
BENCHMARK(BM_Clock283AtFourTimes)->Unit(benchmark::kMillisecond);

void BM_FillPictureAtFourTimes(benchmark::State& state)
{
    class TFillPicture : public IMetafile
    {
    public:
        QSize NaturalSize() const override { return QSize(284, 284); }
        void Blacken() override { }
        void Render(TBitmap32& bitmap, const QRect& rect) const override
        {
            bitmap.FillRect(rect, clWhite32);
        }
    } picture;
    TBitmap32 bitmap(283, 283, clWhite32);
    for (auto _ : state) {
        DrawMetafileToBitmap32(picture, bitmap);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}
BENCHMARK(BM_FillPictureAtFourTimes)->Unit(benchmark::kMillisecond);

void BM_NameLookups100k(benchmark::State& state)
{
    TExtFonts& registry = ExtFontRegistry();
    (void)registry.GetUnicodeOfName(u"fa-glass"); // makes the fonts
    const QStringList& texts = IconTexts();
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < 100000; ++i)
            sum += registry.GetUnicodeOfName(texts[i % texts.size()]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_NameLookups100k)->Unit(benchmark::kMillisecond);

void BM_PlainHashLookups100k(benchmark::State& state)
{
    QHash<QString, int> hash;
    for (const QString& t : IconTexts())
        hash.insert(t, int(t.size()));
    const QStringList& texts = IconTexts();
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < 100000; ++i)
            sum += hash.value(texts[i % texts.size()]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainHashLookups100k)->Unit(benchmark::kMillisecond);

void BM_CachedGlyphPicture(benchmark::State& state)
{
    TExtFonts& registry = ExtFontRegistry();
    (void)registry.GetImageList32Index(u"fa-heart"_s, clRed);
    const QString icon = u"fa-heart"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.GetImageList32Index(icon, clRed));
}
BENCHMARK(BM_CachedGlyphPicture)->Unit(benchmark::kMicrosecond);

void BM_PlainKeyLookup(benchmark::State& state)
{
    QHash<QString, int> hash;
    hash.insert(QString::number(255) + QChar(8) + u"fa-heart"_s, 1);
    const QString icon = u"fa-heart"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(hash.value(QString::number(255) + QChar(8) + icon));
}
BENCHMARK(BM_PlainKeyLookup)->Unit(benchmark::kMicrosecond);

std::map<std::string, double> GNanoseconds;

class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            double ns = run.GetAdjustedRealTime();
            if (run.time_unit == benchmark::kMillisecond)
                ns *= 1e6;
            else if (run.time_unit == benchmark::kMicrosecond)
                ns *= 1e3;
            GNanoseconds[run.benchmark_name()] = ns;
        }
    }
};

void PrintRatio(const char* what, const char* name, const char* baseline, double scale,
    const char* unit, const char* target)
{
    const double a = GNanoseconds[name];
    const double b = GNanoseconds[baseline];
    if (a > 0 && b > 0)
        std::printf(
            "%s: %.2f %s (target %s), %.1fx the baseline\n", what, a / scale, unit, target, a / b);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    RegisterIconFonts();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatio("clock 283 x 283 at four times", "BM_Clock283AtFourTimes",
        "BM_FillPictureAtFourTimes", 1e6, "ms", "under 15 ms");
    PrintRatio("100,000 name lookups", "BM_NameLookups100k", "BM_PlainHashLookups100k", 1e6, "ms",
        "under 100 ms");
    PrintRatio("cached glyph picture", "BM_CachedGlyphPicture", "BM_PlainKeyLookup", 1e3, "us",
        "under 10 us");
    benchmark::Shutdown();
    return 0;
}
