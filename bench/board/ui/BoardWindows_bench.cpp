// The board's windows and cards (offscreen), each beside a baseline measured in the same run:
//   - laying out and drawing a 300-item sheet (symbol pictures, a few clocks and timers) on the
//     semio board (SheetToForm; target 500 ms); baseline: drawing the same items alone;
//   - 10,000 bingo cards of 5 x 5 from 75 items (target 2 s); baseline: the same cards made
//     without the test that every card differs from the earlier ones;
//   - the two pages of a reward card with a background picture, made and painted as the
//     preview shows them (target 300 ms); baseline: one plain page made and painted.
// The summary prints the median of each time against its target and its baseline.

#include "source/board/UBingoCardsGenerator.h"
#include "source/board/URewardCardPages.h"
#include "source/board/URewardCardSettings.h"
#include "source/board/USemioSounds.h"
#include "source/board/ui/UfrmSemioBoard.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/output/USemioSheetRender.h"
#include "source/symbols/USemios.h"

#include "platform/print/PageDocument.h"
#include "bench/support/BenchTimes.h"
#include "tests/db/DBTestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Pictures = 64;

// Symbol pictures of 283 x 283 pixels in a temporary folder, as the program's catalogue.
struct TLibrary
{
    TLibrary()
    {
        SemioCatalogueContext().SemioDir = Dir.path();
        auto semios = std::make_unique<TSemios>();
        for (int i = 0; i < Pictures; ++i) {
            QImage image(283, 283, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::black, 6));
            painter.setBrush(QColor::fromHsv((i * 37) % 360, 200, 230));
            painter.drawEllipse(QRect(30 + i % 20, 30, 220 - i % 20, 200));
            painter.end();
            const QString file = QStringLiteral("p%1.png").arg(i);
            image.save(Dir.filePath(file), "PNG");
            (void)semios->AddSemio(i + 1, QStringLiteral("picture %1").arg(i), file, false, -1);
        }
        SetGlobalSemios(std::move(semios));
    }
    ~TLibrary() { SetGlobalSemios(nullptr); }
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;
    QTemporaryDir Dir;
};

// Symbol pictures with their names in 6 columns; every fifth row starts with a clock or a
// countdown timer.
std::unique_ptr<TSemioSheet> ThreeHundredItems()
{
    auto sheet = std::make_unique<TSemioSheet>();
    sheet->SetID(TGuoidFactory::NewGuoidString());
    sheet->SetTitle(QStringLiteral("Three hundred"));
    sheet->SetColumnCount(6);
    sheet->SetPrintSemioNames(pnBelowSymbol);
    for (int i = 0; i < 300; ++i) {
        QString info;
        if (i % 60 == 0) {
            TSemioSheetItem::SemioTextSetClock(info, ((i * 7) % 1440) / 1440.0);
            sheet->AddSemio(SEMIONR_CLOCK, QStringLiteral("clock"), info, QString(), true, false);
        } else if (i % 60 == 30) {
            TSemioSheetItem::SemioTextSetTimer(info, 1 + i % 30);
            sheet->AddSemio(
                SEMIONR_TIMETIMER, QStringLiteral("timer"), info, QString(), true, false);
        } else {
            sheet->AddSemio(1 + i % Pictures, QStringLiteral("picture %1").arg(i), info, QString(),
                true, false);
        }
    }
    return sheet;
}

void BM_SheetToFormThreeHundredItems(benchmark::State& state)
{
    const auto sheet = ThreeHundredItems();
    TSemioBoardEnvironment env;
    env.MidiOutName = [] { return QString(); };
    auto board = std::make_unique<TfrmSemioBoard>(std::move(env));
    board->setAttribute(Qt::WA_DeleteOnClose, false);
    board->resize(1000, 760);
    board->show();
    board->ShowSheetBase(*sheet, EmptyGuoid);
    for (auto _ : state)
        board->SheetToForm(false, true);
    state.counters["items"] = board->ItemCount();
    board->close();
}
BENCHMARK(BM_SheetToFormThreeHundredItems)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same items drawn alone with the sheet's settings.
void BM_DrawThreeHundredItemsAlone(benchmark::State& state)
{
    const auto sheet = ThreeHundredItems();
    TSemioRenderSettings settings = TSemioSheetRender::SheetSettings(*sheet);
    // The board shows pictures without ink saving.
    settings.SaveInks = {};
    for (auto _ : state) {
        for (int i = 0; i < sheet->SemioSheetItemCount(); ++i) {
            const auto item = sheet->GetSemioSheetItem(i);
            QString info = item->GetExtraInfo();
            auto bitmap = TSemioSheetRender::CreatePageSemio(
                item->nr, info, item->ExtraInfoEx(), settings, 0, false, false, nullptr);
            benchmark::DoNotOptimize(bitmap);
        }
    }
}
BENCHMARK(BM_DrawThreeHundredItemsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

void TenThousandBingoCards(benchmark::State& state, bool unique)
{
    TBingoOptions options;
    options.Unique = unique;
    for (auto _ : state) {
        std::vector<int> used;
        std::vector<TBingoCard> cards;
        GenerateBingoCards(75, { 5, 5, 5, 5, 5 }, 10000, 20261214, used, cards, options);
        benchmark::DoNotOptimize(cards);
    }
}

void BM_TenThousandBingoCards(benchmark::State& state)
{
    TenThousandBingoCards(state, true);
}
BENCHMARK(BM_TenThousandBingoCards)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same cards made without the test that every card differs from the earlier ones.
void BM_TenThousandBingoCardsNotUnique(benchmark::State& state)
{
    TenThousandBingoCards(state, false);
}
BENCHMARK(BM_TenThousandBingoCardsNotUnique)->Unit(benchmark::kMillisecond)->Iterations(5);

// The preview's screen resolution.
constexpr double PreviewDpi = 96;

QImage BackgroundPicture()
{
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv((i * 29) % 360, 180, 240));
        painter.drawEllipse(QRect(20 * i, 15 * i, 120, 90));
    }
    return image;
}

void BM_TwoRewardCardPages(benchmark::State& state)
{
    TRewardCardSettings settings;
    settings.HeaderText = { QStringLiteral("Great work!"), QStringLiteral("Stars") };
    settings.Image = BackgroundPicture();
    settings.Opacity = 40;
    const TRewardCartInfo& card = PredefinedRewardCards()[0];
    for (auto _ : state) {
        TPageDocument document;
        PrintRewardCardFront(document, card, settings);
        PrintRewardCardBack(document, card, settings);
        for (int page = 0; page < document.PageCount(); ++page)
            benchmark::DoNotOptimize(document.PageImage(page, PreviewDpi));
    }
}
BENCHMARK(BM_TwoRewardCardPages)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OnePlainPage(benchmark::State& state)
{
    for (auto _ : state) {
        TPageDocument plain;
        QPainter& painter = plain.BeginPage();
        painter.drawRect(QRect(100, 100, 1000, 1000));
        plain.EndPage();
        benchmark::DoNotOptimize(plain.PageImage(0, PreviewDpi));
    }
}
BENCHMARK(BM_OnePlainPage)->Unit(benchmark::kMillisecond)->Iterations(10);

constexpr TBenchComparison Comparisons[] = {
    { "SheetToForm of 300 items", "BM_SheetToFormThreeHundredItems",
        "BM_DrawThreeHundredItemsAlone", "500 ms", "drawing the items alone" },
    { "10,000 bingo cards of 5 x 5", "BM_TenThousandBingoCards",
        "BM_TenThousandBingoCardsNotUnique", "2000 ms", "without the uniqueness test" },
    { "two reward card preview pages", "BM_TwoRewardCardPages", "BM_OnePlainPage", "300 ms",
        "one plain page" },
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ORDANIX_AUDIO"))
        qputenv("ORDANIX_AUDIO", "null");
    QApplication app(argc, argv);
    const QTemporaryDir sounds;
    // The program's database, as the board finds it: the administrator's settings name sounds.
    dbtest::TTempDatabase database;
    TDB_Synchronize db(database.ConnectionInfo());
    SetDB_Interface(&db);
    const TLibrary library;
    SetSemioSoundsDir(sounds.path());
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\n");
    PrintComparisons(times, Comparisons);
    benchmark::Shutdown();
    SetDB_Interface(nullptr);
    return 0;
}
