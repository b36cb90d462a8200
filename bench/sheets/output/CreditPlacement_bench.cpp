// Placing a sheet's credit on a layout template: the "A4 Horizontal matrix (6x4)" printed on
// Letter (the credit turned along the template's side) and "Agenda stickers (7x11) 20mm" on A4
// (a template that fills the page) under long credits - emoji in about 3,000 UTF-16 units,
// 16,500 characters of right-to-left words, 400 ordinary words, 3,000 words - each beside the
// same sheet with a short credit, printed into the page document in the same run. The long
// credit costs in proportion to its length: every page well under a second.

#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PrinterSettings.h"
#include "source/symbols/USemios.h"
#include "bench/support/BenchTimes.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Guids of the two templates; the matrix is printed on Letter and the stickers on A4.
const QString Matrix = QStringLiteral("D36C0AD9-2540-42D7-8F06-5642F6E7EFE2");
const QString Agenda = QStringLiteral("F22BBE9D-FEBC-4D9F-9214-16610F0FCE0E");

// One pale picture and the catalogue that names it; the layout templates.
struct TFixture
{
    // Removes its folder when destroyed, so the picture file exists as long as the fixture does.
    QTemporaryDir Dir;
    TFixture()
    {
        SemioCatalogueContext().SemioDir = Dir.path();
        QImage picture(283, 283, QImage::Format_ARGB32);
        picture.fill(QColor(200, 220, 240));
        picture.save(QDir(Dir.path()).filePath(QStringLiteral("p.png")));
        auto semios = std::make_unique<TSemios>();
        // Number 1 and the file name tie the parts together: the file was saved as p.png above,
        // and MakeSheet adds its items under number 1.
        semios->AddSemio(1, QStringLiteral("p"), QStringLiteral("p.png"), false, 0);
        SetGlobalSemios(std::move(semios));
        SemioRenderServices().SimpleTextMode = [] { return false; };
        InstallSemioSheetOutput();
        CreateFormulaEvaluator();
    }
    // Runs before Dir is destroyed, so the global catalogue is let go while its folder still
    // exists.
    ~TFixture() { SetGlobalSemios(nullptr); }
    // Not copyable, since the destructor of a copy would clear the global catalogue under the
    // original.
    TFixture(const TFixture&) = delete;
    TFixture& operator=(const TFixture&) = delete;
};

// Appends whole pieces until length is reached, then cuts to length and trims, so the result may
// be slightly shorter than asked. Length counts UTF-16 units. The piece must not be empty, or the
// loop would not end.
QString Repeated(const QString& piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length).trimmed();
}

// The piece has 42 units, two for each emoji: 72 copies make 3,024, and the cut at 3,000 falls
// between two emoji, so no surrogate pair is split. Check this again when changing the piece or
// the length.
QString EmojiCredit()
{
    return Repeated(QStringLiteral("\U0001F34E\U0001F436\U0001F600 \U0001F3EB\U0001F68C "
                                   "\U0001F31E\U0001F308\U0001F3A8\U0001F3B5 class 3B "
                                   "\U0001F431\U0001F42D \U0001F6B2\U0001F697\U0001F680 "),
        3000);
}

// The piece has 29 characters of one unit each: 569 copies make 16,501, and the cut at 16,500
// takes off just the last space.
QString RightToLeftCredit()
{
    return Repeated(QStringLiteral("\u05EA\u05DE\u05D5\u05E0\u05D5\u05EA \u05E9\u05DC "
                                   "\u05D4\u05D9\u05DC\u05D3\u05D9\u05DD \u0635\u0648\u0631 "
                                   "\u0627\u0644\u0623\u0637\u0641\u0627\u0644 "),
        16500);
}

// The number makes each word different, so no word repeats. 400 words come to 5,489 characters and
// 3,000 words to 43,889, spaces between them included.
QString Words(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("photograph%1 ").arg(i);
    return text.trimmed();
}

// A sheet on the template with every place filled, names below at 12 pt, its title printed.
std::unique_ptr<TSemioSheet> MakeSheet(const QString& guid, const QString& credit)
{
    auto sheet = std::make_unique<TSemioSheet>();
    sheet->SetLayoutTemplate(guid);
    sheet->SetPrintSemioNames(pnBelowSymbol);
    sheet->SetTitle(QStringLiteral("Our week"));
    sheet->SetPrintTitle(true);
    sheet->SetCustomCopyright(credit);
    // The places are counted on the still empty sheet, but after the template, names, title and
    // credit are set, so the count is made with the settings that are printed.
    const int slots = FindLayoutTemplate(guid)->Prepare(*sheet, 0, QSize())->SymbolCount();
    for (int i = 0; i < slots; ++i)
        sheet->AddSemio(1, QStringLiteral("item %1").arg(i), QStringLiteral("0000000200"),
            QString(), true, false);
    return sheet;
}

// The printer settings are shared by all cases, so each sets its own paper and does not depend on
// which case ran before. Sheet and credit are ready before the loop; what is timed is creating the
// document and destroying it.
void Print(benchmark::State& state, const QString& guid, TPaperType paper, const QString& credit)
{
    PrinterSettingsInstance().SetPaperType(paper);
    const auto sheet = MakeSheet(guid, credit);
    for (auto _ : state) {
        const std::unique_ptr<TPageDocument> document = sheet->CreatePrintDocument(false);
        benchmark::DoNotOptimize(document->PageCount());
    }
}

void BM_MatrixShortCredit(benchmark::State& state)
{
    Print(state, Matrix, pLetter, QStringLiteral("Semios: OpenMoji"));
}
void BM_MatrixEmojiCredit(benchmark::State& state)
{
    Print(state, Matrix, pLetter, EmojiCredit());
}
void BM_MatrixRightToLeftCredit(benchmark::State& state)
{
    Print(state, Matrix, pLetter, RightToLeftCredit());
}
void BM_Matrix400WordCredit(benchmark::State& state)
{
    Print(state, Matrix, pLetter, Words(400));
}
// Eight times the text of the 400-word case on the same sheet, so the two times together show how
// the cost grows with length.
void BM_Matrix3000WordCredit(benchmark::State& state)
{
    Print(state, Matrix, pLetter, Words(3000));
}
void BM_AgendaShortCredit(benchmark::State& state)
{
    Print(state, Agenda, pA4, QStringLiteral("Semios: OpenMoji"));
}
void BM_Agenda3000WordCredit(benchmark::State& state)
{
    Print(state, Agenda, pA4, Words(3000));
}
BENCHMARK(BM_MatrixShortCredit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixEmojiCredit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixRightToLeftCredit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Matrix400WordCredit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Matrix3000WordCredit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgendaShortCredit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Agenda3000WordCredit)->Unit(benchmark::kMillisecond);

// Each long credit is set against the short one on the same template and paper, so that the credit
// is the only difference between the two.
constexpr TBenchComparison Comparisons[] = {
    { "6x4 matrix on Letter, emoji credit of 3,000 UTF-16 units", "BM_MatrixEmojiCredit",
        "BM_MatrixShortCredit", "well under 1000 ms a page", "the same sheet, a short credit" },
    { "6x4 matrix on Letter, right-to-left credit of 16,500 characters",
        "BM_MatrixRightToLeftCredit", "BM_MatrixShortCredit", "well under 1000 ms a page",
        "the same sheet, a short credit" },
    { "6x4 matrix on Letter, credit of 400 words", "BM_Matrix400WordCredit", "BM_MatrixShortCredit",
        "well under 1000 ms a page", "the same sheet, a short credit" },
    { "6x4 matrix on Letter, credit of 3,000 words", "BM_Matrix3000WordCredit",
        "BM_MatrixShortCredit", "well under 1000 ms a page", "the same sheet, a short credit" },
    { "Agenda stickers on A4, credit of 3,000 words", "BM_Agenda3000WordCredit",
        "BM_AgendaShortCredit", "well under 1000 ms a page", "the same sheet, a short credit" },
};

} // namespace

int main(int argc, char** argv)
{
    // Lets the program run without a display, while a platform set by the caller is kept. It has
    // to come before QGuiApplication, which picks its platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Made after app and so destroyed before it; it must live through the whole run, as every
    // sheet draws from its catalogue.
    const TFixture fixture;
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\n");
    PrintComparisons(times, Comparisons);
    benchmark::Shutdown();
    return 0;
}
