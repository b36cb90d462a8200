// The clock at four times the size, icon-name lookups and cached glyph pictures, each beside
// a baseline measured in the same run:
// - a clock of 283 x 283 pixels painted through its vector picture; baseline: the same
//   picture route (render at four times the size, reduce by 4 x 4 blocks) with a picture that
//   only fills its rectangle;
// - 100,000 icon-text lookups across the four fonts; baseline: 100,000 lookups of the same
//   texts in a plain QHash;
// - a glyph picture already made; baseline: one QHash lookup of its key.
// The font benchmarks are skipped, with a message, when the icon fonts are not found.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/FontSubstitutions.h"
#include "source/drawing/UClockBitmap.h"
#include "source/drawing/UExtFonts.h"
#include "source/drawing/URegisterIconFonts.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "platform/base/UException.h"
#include "bench/support/BenchTimes.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

#include <benchmark/benchmark.h>

#include <cstdio>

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

bool GIconFonts = false;

void BM_NameLookups100k(benchmark::State& state)
{
    if (!GIconFonts) {
        state.SkipWithError("the icon fonts are missing");
        return;
    }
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
    if (!GIconFonts) {
        state.SkipWithError("the icon fonts are missing");
        return;
    }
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

// The icon fonts are found as the tests find them: in ORDANIX_RESOURCES, else beside the
// program's build (build/<kind>/bin/resources, where ./run.sh and ./test.sh fetch them). True
// when they are there.
bool FindIconFonts()
{
    if (qEnvironmentVariableIsEmpty("ORDANIX_RESOURCES"))
        qputenv("ORDANIX_RESOURCES", ORDANIX_RESOURCES_DIR);
    try {
        (void)ExtFontRegistry().GetUnicodeOfName(u"fa-glass"_s);
        return true;
    } catch (const Exception& e) {
        std::fprintf(stderr,
            "The icon font benchmarks are skipped: %s\n(./scripts/fetch-icon-fonts.sh %s fetches "
            "them.)\n",
            qUtf8Printable(e.Message()),
            qUtf8Printable(QFileInfo(QStringLiteral(ORDANIX_RESOURCES_DIR)).absolutePath()));
        return false;
    }
}

void PrintRatio(const TBenchTimes& times, const char* what, const char* name, const char* baseline,
    double scale, const char* unit, const char* target)
{
    const double a = times.Nanoseconds(name);
    const double b = times.Nanoseconds(baseline);
    if (a > 0 && b > 0)
        std::printf(
            "%s: %.2f %s (target %s), %.1fx the baseline\n", what, a / scale, unit, target, a / b);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    RegisterIconFonts();
    GIconFonts = FindIconFonts();
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\n");
    PrintRatio(times, "clock 283 x 283 at four times", "BM_Clock283AtFourTimes",
        "BM_FillPictureAtFourTimes", 1e6, "ms", "under 15 ms");
    PrintRatio(times, "100,000 name lookups", "BM_NameLookups100k", "BM_PlainHashLookups100k", 1e6,
        "ms", "under 100 ms");
    PrintRatio(times, "cached glyph picture", "BM_CachedGlyphPicture", "BM_PlainKeyLookup", 1e3,
        "us", "under 10 us");
    benchmark::Shutdown();
    return 0;
}
