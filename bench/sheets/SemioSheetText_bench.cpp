// Writing a semiosheet of 5,000 items to its byte form and reading it back, beside a plain
// split of the same text into lines and key/value pairs as the baseline. A text holding one
// very long line (10 and 20 MB) is read beside the bare decoding and splitting of the same
// bytes: the ratio stays flat when reading is linear in the size of the text.

#include "source/sheets/USemioSheet.h"
#include "source/foundation/UTextFiles.h"
#include "bench/support/BenchTimes.h"
#include "tests/sheets/SheetTestSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int ItemCount = 5000;

std::unique_ptr<TSemioSheet> MakeSheet()
{
    sheettest::ResetServices();
    auto sheet = std::make_unique<TSemioSheet>();
    // The full mix of item kinds, repeated up to the item count.
    TSemioSheet mix;
    sheettest::FillEverything(mix);
    sheettest::FillEverything(*sheet);
    for (int i = sheet->SemioSheetItemCount(); i < ItemCount; ++i) {
        auto item = mix.GetSemioSheetItem(i % mix.SemioSheetItemCount());
        sheet->AddSemio(
            item->nr, item->Name, item->GetExtraInfo(), item->ExtraInfoEx(), true, false);
    }
    return sheet;
}

// An item whose extra info is one line of the given size: the slowest key to read.
QByteArray LongLineText(qsizetype bytes)
{
    QByteArray text("Title=long\r\nSemionr=1\r\nSemioextrainfo=");
    text += QByteArray(bytes, 'x');
    text += "\r\n";
    return text;
}

void BM_SheetWriteAndRead(benchmark::State& state)
{
    auto sheet = MakeSheet();
    for (auto _ : state) {
        const QByteArray bytes = sheet->SaveToBytes();
        TSemioSheet back;
        back.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(back.SemioSheetItemCount());
    }
    state.counters["items"] = ItemCount;
}
BENCHMARK(BM_SheetWriteAndRead)->Unit(benchmark::kMillisecond);

// The two halves of the round trip apart.
void BM_SheetWrite(benchmark::State& state)
{
    auto sheet = MakeSheet();
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet->SaveToBytes().size());
}
BENCHMARK(BM_SheetWrite)->Unit(benchmark::kMillisecond);

void BM_SheetRead(benchmark::State& state)
{
    const QByteArray bytes = MakeSheet()->SaveToBytes();
    for (auto _ : state) {
        TSemioSheet back;
        back.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(back.SemioSheetItemCount());
    }
}
BENCHMARK(BM_SheetRead)->Unit(benchmark::kMillisecond);

// Baseline: the same bytes decoded and split into lines and key/value halves.
void BM_PlainSplit(benchmark::State& state)
{
    auto sheet = MakeSheet();
    const QByteArray bytes = sheet->SaveToBytes();
    for (auto _ : state) {
        const QString text = DecodeTextBytes(bytes);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        qsizetype total = 0;
        for (const QString& line : lines) {
            const qsizetype eq = line.indexOf(u'=');
            total += line.left(eq).size() + line.mid(eq + 1).size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond);

void BM_LongLineRead(benchmark::State& state)
{
    const QByteArray bytes = LongLineText(state.range(0) * 1024 * 1024);
    for (auto _ : state) {
        TSemioSheet sheet;
        sheet.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(sheet.SemioSheetItemCount());
    }
}
BENCHMARK(BM_LongLineRead)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_LongLineSplit(benchmark::State& state)
{
    const QByteArray bytes = LongLineText(state.range(0) * 1024 * 1024);
    for (auto _ : state) {
        const QStringList lines = DecodeTextBytes(bytes).split(QStringLiteral("\r\n"));
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_LongLineSplit)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double roundTrip = times.Nanoseconds("BM_SheetWriteAndRead");
    const double split = times.Nanoseconds("BM_PlainSplit");
    if (roundTrip > 0 && split > 0)
        std::printf("\nsheet of %d items: write + read %.1f ms (target under 150 ms, 2x), %.1fx a "
                    "plain QString split\n",
            ItemCount, roundTrip / 1e6, roundTrip / split);
    for (const int mb : { 10, 20 }) {
        const std::string arg = "/" + std::to_string(mb);
        const double read = times.Nanoseconds("BM_LongLineRead" + arg);
        const double lineSplit = times.Nanoseconds("BM_LongLineSplit" + arg);
        if (read > 0 && lineSplit > 0)
            std::printf("one %d MB line: read %.1f ms, %.1fx decoding and splitting it\n", mb,
                read / 1e6, read / lineSplit);
    }
    benchmark::Shutdown();
    return 0;
}
