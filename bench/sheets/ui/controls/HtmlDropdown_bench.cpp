// Opening a full colour drop-down (auto, none, good, wrong, 11 administrator colours, the 20
// default colours, a history of 20, "Other Colors"): reading its document, building its
// widgets, laying it out and showing it. Baseline: Qt's own rich-text document reading and
// laying out the same markup.

#include "source/sheets/ui/controls/UHtmlDropdown.h"

#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/sheets/UHTMLContent.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextDocument>

#include <cstdio>

namespace {

// Times opening a THtDropdownColor against a QTextDocument that lays out the same markup at the
// same width, 190. Both benchmarks take their markup from FullDropdown, which first installs fixed
// colour and history sources, so the text does not depend on a user's own data. main installs the
// user settings before the runs and clears both settings and sources afterwards.
QString FullDropdown()
{
    SetColorSectionSources({ [] {
                                std::vector<std::pair<QString, TColor32>> colors;
                                // The first component reaches 14 * 16 = 224; from i = 16 on it
                                // would wrap around in the uint8_t.
                                for (int i = 0; i < 15; ++i)
                                    colors.emplace_back(QStringLiteral("Colour %1").arg(i),
                                        Color32(std::uint8_t(i * 16), 40, 200));
                                return colors;
                            },
        [] {
            QStringList history;
            // Eight hex digits padded with zeros, different for each entry: i = 1 gives 000a0b0c
            // and i = 19 gives 00bed1e4.
            for (int i = 0; i < 20; ++i)
                history.append(QStringLiteral("%1").arg(i * 0x0A0B0C, 8, 16, QChar(u'0')));
            return history;
        } });
    return HTMLContentInstance().ColorCombo_HTML(
        Include(icsAuto) | Include(icsNone) | Include(icsGoodWrong));
}

void BM_OpenColorDropdown(benchmark::State& state)
{
    const QString html = FullDropdown();
    THtDropdownColor control;
    control.SetHtml(HTMLContentInstance().ColorCombo_Combo(-1, true, 12));
    control.SetDropdownWidth(190);
    std::int64_t now = 0;
    control.SetTickSource([&] { return now; });
    control.resize(150, 26);
    control.show();
    for (auto _ : state) {
        // The control takes its time from now, so each opening comes 1000 ticks after the last
        // one, however fast the loop runs.
        now += 1000;
        // Set again in each round so that handing over the markup is timed, as setHtml is in the
        // baseline.
        control.SetDropdownHTML(html);
        control.DropDown();
        benchmark::DoNotOptimize(control.Dropdown().height());
        // Hidden again so that the next round opens a closed drop-down.
        control.Dropdown().hide();
    }
}
BENCHMARK(BM_OpenColorDropdown)->Unit(benchmark::kMillisecond);

void BM_QtRichTextLayout(benchmark::State& state)
{
    const QString html = FullDropdown();
    for (auto _ : state) {
        QTextDocument document;
        document.setHtml(html);
        document.setTextWidth(190);
        // Asking for the size makes the document do its layout; without it mostly the reading
        // would be timed.
        benchmark::DoNotOptimize(document.size().height());
    }
}
BENCHMARK(BM_QtRichTextLayout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen in the environment is kept, so the benchmark can also run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetSettingsUserInstance(std::make_unique<TSettingsUser>());
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double open = times.Nanoseconds("BM_OpenColorDropdown");
    const double baseline = times.Nanoseconds("BM_QtRichTextLayout");
    // A time is 0 when its benchmark was not selected or failed, and then there is no ratio to
    // print.
    if (open > 0 && baseline > 0)
        std::printf("\nfull colour drop-down opened in %.2f ms (target under 50 ms), %.1fx Qt's "
                    "rich-text layout of the same markup\n",
            open / 1e6, open / baseline);
    SetColorSectionSources({});
    SetSettingsUserInstance(nullptr);
    benchmark::Shutdown();
    return 0;
}
