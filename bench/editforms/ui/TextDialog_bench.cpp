// The text item dialogs while the user types: 20 keystrokes typed into the text, and the time
// the GUI thread spends on each (target under 20 ms), beside the same keystrokes typed into a
// bare QTextEdit (the baseline). The preview is drawn with the program's own item renderer:
// once, when the typing pauses; its time is shown too, and what each keystroke cost when every
// keystroke drew the preview.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen ordanix_text_dialog_bench

#include "source/editforms/ui/UfrmRichEditor.h"
#include "source/editforms/ui/UfrmSemioInfoText.h"

#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/sheets/UHTMLContent.h"
#include "bench/support/BenchTimes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr int Keystrokes = 20;
constexpr double TargetMs = 20;
const QString Typed = QStringLiteral("Good morning class!");

// Milliseconds per keystroke of each measurement, one figure per repetition; the previews after
// a pause are timed once each, not per keystroke.
TBenchFigures GKeystrokeMs;
TBenchFigures GOnceMs;

// Types the keystrokes one by one into the widget; the time of each includes the events it
// posts, as the event loop would run them before the next key. Returns ms per keystroke.
double TypeKeystrokes(QWidget& target, const std::function<void()>& afterEach = {})
{
    double total = 0;
    for (int i = 0; i < Keystrokes; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(&target, Typed.at(i % Typed.size()).toLatin1());
        if (afterEach)
            afterEach();
        QCoreApplication::processEvents();
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    return total / Keystrokes;
}

void Record(benchmark::State& state, const std::string& name, double total)
{
    const double ms = total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    GKeystrokeMs.Add(name, ms);
    state.counters["ms"] = ms;
}

double BaselineMs()
{
    return GKeystrokeMs.Median("bare QTextEdit");
}

void BM_Baseline_BareTextEdit(benchmark::State& state)
{
    QTextEdit edit;
    edit.resize(292, 120);
    edit.show();
    QCoreApplication::processEvents();
    double total = 0;
    for (auto _ : state) {
        edit.clear();
        total += TypeKeystrokes(edit);
    }
    Record(state, "bare QTextEdit", total);
}
BENCHMARK(BM_Baseline_BareTextEdit)->Unit(benchmark::kMillisecond)->Iterations(5);

// A text item in its dialog, shown as the editor shows it.
template <typename TDialog> std::unique_ptr<TDialog> OpenDialog()
{
    auto dialog = std::make_unique<TDialog>();
    TFontData font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Size = 20;
    ITextEditor& editor = *dialog;
    editor.SetFont(font);
    editor.SetSemioTexts(QStringLiteral("1000000200"), QString());
    editor.SetSemioTitle(QStringLiteral("Greeting"));
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
}

QWidget& TypingTarget(TfrmSemioInfoText& dialog)
{
    if (auto* rich = dialog.findChild<QTextEdit*>(QStringLiteral("Editor")))
        return *rich;
    return *dialog.findChild<QPlainTextEdit*>(QStringLiteral("mmoText"));
}

template <typename TDialog> void Keystrokes_Benchmark(benchmark::State& state, const char* name)
{
    const auto dialog = OpenDialog<TDialog>();
    double total = 0;
    for (auto _ : state)
        total += TypeKeystrokes(TypingTarget(*dialog));
    if (!dialog->PreviewPending())
        state.SkipWithError("no preview waits for the typing to pause");
    Record(state, std::string(name) + ": keystroke", total);

    // The preview, once the typing paused.
    double preview = 0;
    const int previews = 3;
    for (int i = 0; i < previews; ++i) {
        QTest::keyClick(&TypingTarget(*dialog), 'x');
        QElapsedTimer timer;
        timer.start();
        dialog->DrawPendingPreview();
        preview += double(timer.nsecsElapsed()) / 1e6;
    }
    GOnceMs.Add(std::string(name) + ": preview after the pause", preview / previews);
}

template <typename TDialog> void RedrawEveryKeystroke(benchmark::State& state, const char* name)
{
    const auto dialog = OpenDialog<TDialog>();
    double total = 0;
    for (auto _ : state)
        total += TypeKeystrokes(TypingTarget(*dialog), [&] { dialog->DrawPendingPreview(); });
    Record(state, std::string(name) + ": keystroke drawing the preview (before)", total);
}

void BM_TextDialog_Keystrokes(benchmark::State& state)
{
    Keystrokes_Benchmark<TfrmSemioInfoText>(state, "plain text dialog");
}
BENCHMARK(BM_TextDialog_Keystrokes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RichTextDialog_Keystrokes(benchmark::State& state)
{
    Keystrokes_Benchmark<TfrmRichEditor>(state, "rich text dialog");
}
BENCHMARK(BM_RichTextDialog_Keystrokes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RichTextDialog_RedrawEveryKeystroke(benchmark::State& state)
{
    RedrawEveryKeystroke<TfrmRichEditor>(state, "rich text dialog");
}
BENCHMARK(BM_RichTextDialog_RedrawEveryKeystroke)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The glyphs beside the program, user settings in memory, no administrator's colours.
    if (qEnvironmentVariableIsEmpty("ORDANIX_RESOURCES"))
        qputenv("ORDANIX_RESOURCES",
            QFile::encodeName(QCoreApplication::applicationDirPath() + u"/../bin/resources"_s));
    SetSettingsUserInstance(std::make_unique<TSettingsUser>());
    SetColorSectionSources({ [] { return std::vector<std::pair<QString, TColor32>>(); },
        [] { return QStringList(); } });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetSettingsUserInstance(nullptr);
    const double baseline = BaselineMs();
    std::printf(
        "\n%d keystrokes; baseline (bare QTextEdit) %.3f ms per keystroke\n", Keystrokes, baseline);
    for (const std::string& name : GKeystrokeMs.Names()) {
        const double ms = GKeystrokeMs.Median(name);
        std::printf("%-60s %8.3f ms per keystroke  target %2.0f ms  x%.2f of target  x%.1f of "
                    "baseline\n",
            name.c_str(), ms, TargetMs, ms / TargetMs, baseline > 0 ? ms / baseline : 0.0);
    }
    for (const std::string& name : GOnceMs.Names())
        std::printf("%-60s %8.2f ms once\n", name.c_str(), GOnceMs.Median(name));
    return 0;
}
