// The board's music, each beside a baseline measured in the same run:
// - parsing 10,000 MML notes into the player's queues; baseline: tokenizing the same text
//   (letters and their numbers) without queueing anything;
// - playing 60 seconds of music on the player thread: how far the last note ends from where
//   it should (drift) and how far any note's length is from its own; the ratio is the
//   elapsed time to the wall-clock time the music asks for;
// - loading the General MIDI sound font into the synthesizer; baseline: reading its file.

#include "source/board/UUtilsMidi.h"

#include "platform/audio/Synthesizer.h"
#include "source/db/USettingsAdmin.h"
#include "bench/support/BenchTimes.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// The ten entries are repeated 1,000 times and each holds one note letter. The ">" and "<" stand
// in the same group of ten, so the octave shifts cancel out instead of adding up over the text.
QString TenThousandNotes()
{
    QString text = QStringLiteral("T200 L16 ");
    static const char* const notes[] = { "C", "D8", "E", "F#", "G4", "A", "B-", ">C", "<D2", "E" };
    for (int i = 0; i < 10000; ++i)
        text += QLatin1String(notes[i % 10]);
    return text;
}

void BM_ParseTenThousandNotes(benchmark::State& state)
{
    const QString text = TenThousandNotes();
    // The factory hands out an empty pointer, so this player has no MIDI device to send to.
    TMMLPlayer player([](int) { return std::unique_ptr<IMidiDevice>(); });
    player.PlayerThread().StartStepping();
    for (auto _ : state) {
        player.Play(text, false);
        // Skipping the queued notes and the step after it run with the timer paused, so the figure
        // covers Play alone.
        state.PauseTiming();
        player.SkipAll();
        player.PlayerThread().Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ParseTenThousandNotes)->Unit(benchmark::kMillisecond);

void BM_TokenizeTenThousandNotes(benchmark::State& state)
{
    const QString text = TenThousandNotes();
    for (auto _ : state) {
        const QString upper = text.toUpper();
        long long sum = 0;
        int tokens = 0;
        for (qsizetype i = 0; i < upper.size(); ++i) {
            const char16_t c = upper[i].unicode();
            // Spaces, "#", "-", "<" and ">" are passed over here. What remains is T, L and the
            // 10,000 note letters.
            if (c < u'A' || c > u'Z')
                continue;
            ++tokens;
            int value = 0;
            // Stops on the last digit, and the loop's own ++i then moves to the next character.
            // "T200" gives the value 200 and adds 200 + 84 (the code of T) to the sum.
            while (i + 1 < upper.size() && upper[i + 1].isDigit())
                value = value * 10 + upper[++i].digitValue();
            sum += value + c;
        }
        // Both results are handed over so that the compiler cannot drop the loop that computes
        // them.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(tokens);
    }
}
BENCHMARK(BM_TokenizeTenThousandNotes)->Unit(benchmark::kMillisecond);

// When each note went on and off, on the steady clock.
class TTimingDevice : public IMidiDevice
{
public:
    // The player thread calls this while the benchmark thread looks at Off, so both take the lock.
    void ShortMessage(std::uint32_t message) override
    {
        const std::lock_guard lock(Lock);
        // The mask drops the channel in the low four bits: status 0x93, a note on with channel
        // bits 3, still gives 0x90.
        if ((message & 0xF0) == 0x90)
            On.push_back(TClock::now());
        else if ((message & 0xF0) == 0x80)
            Off.push_back(TClock::now());
    }
    void Reset() override { }

    std::mutex Lock;
    std::vector<TClock::time_point> On;
    std::vector<TClock::time_point> Off;
};

// The worst figures of every play (each repetition plays once).
double GDriftPercent = 0;
// These keep the highest value over all plays and are never set back, so main can print them after
// the benchmarks have run.
double GWorstNotePercent = 0;
double GNote95Percent = 0;

void BM_PlaySixtySeconds(benchmark::State& state)
{
    // Tempo 150, eighths: 300 notes of 200 ms (10 steps each) make 60 seconds.
    const QString text = QStringLiteral("T150 L8 ") + QString(300, QLatin1Char('C'));
    // At 150 beats a minute a quarter note lasts 60,000 / 150 = 400 ms, so an eighth lasts 200 ms.
    constexpr double NoteMs = 200.0;
    constexpr double TotalMs = 60000.0;
    for (auto _ : state) {
        auto device = std::make_shared<TTimingDevice>();
        // The player wants a device of its own, but the times must be readable from here. Each
        // call therefore returns a small forwarder that shares ownership of the one timing device.
        TMMLPlayer player([device](int) -> std::unique_ptr<IMidiDevice> {
            struct TForward : IMidiDevice
            {
                std::shared_ptr<TTimingDevice> D;
                void ShortMessage(std::uint32_t m) override { D->ShortMessage(m); }
                void Reset() override { }
            };
            auto forward = std::make_unique<TForward>();
            forward->D = device;
            return forward;
        });
        player.Play(text, false);
        // Ends only when 300 notes have gone off, so this number must match the notes in the text.
        // The lock is released before the sleep, so the player thread is not held up, and the 50
        // ms polling does not affect the times, which are taken as each message arrives.
        for (;;) {
            {
                const std::lock_guard lock(device->Lock);
                if (device->Off.size() >= 300)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Declared after the player and so released before the player is destroyed; a message sent
        // while it stops does not have to wait for this lock.
        const std::lock_guard lock(device->Lock);
        const auto ms = [](TClock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count();
        };
        const double total = ms(device->Off.back() - device->On.front());
        // Early and late endings count alike: a total of 60,030 ms is a drift of 0.05 %.
        GDriftPercent = std::max(GDriftPercent, std::abs(total - TotalMs) / TotalMs * 100.0);
        std::vector<double> off;
        // The notes follow one another, so the n-th note on belongs to the n-th note off. A note
        // on without its note off is left out.
        for (std::size_t i = 0; i < device->On.size() && i < device->Off.size(); ++i)
            off.push_back(std::abs(ms(device->Off[i] - device->On[i]) - NoteMs) / NoteMs * 100.0);
        std::sort(off.begin(), off.end());
        if (!off.empty()) {
            GWorstNotePercent = std::max(GWorstNotePercent, off.back());
            // With 300 notes the index is 285, which leaves 14 larger deviations above it. For a
            // list that is not empty the index stays below its size.
            GNote95Percent = std::max(GNote95Percent, off[off.size() * 95 / 100]);
        }
        // The library wants seconds. Giving it the time between the first and the last message
        // keeps the set-up and the last polling wait out of the figure.
        state.SetIterationTime(total / 1000.0);
    }
}
// One fixed iteration, as each takes a minute; otherwise the library would choose the number
// itself.
BENCHMARK(BM_PlaySixtySeconds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadSoundFont(benchmark::State& state)
{
    for (auto _ : state) {
        // Made anew in each iteration, so the time includes building and destroying the
        // synthesizer.
        TSynthesizer synth;
        if (!synth.LoadSoundFont(QString::fromLatin1(DefaultSemioBoardSoundFont)))
            state.SkipWithError("the sound font is not installed");
    }
}
BENCHMARK(BM_LoadSoundFont)->Unit(benchmark::kMillisecond);

void BM_ReadSoundFontFile(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(QString::fromLatin1(DefaultSemioBoardSoundFont));
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("the sound font is not installed");
        benchmark::DoNotOptimize(file.readAll());
    }
}
BENCHMARK(BM_ReadSoundFontFile)->Unit(benchmark::kMillisecond);

// The benchmarks are looked up by these strings, so renaming a function means changing its name
// here too. Playing is not listed because its ratio is to the wall clock, which main prints
// itself.
constexpr TBenchComparison Comparisons[] = {
    { "parsing 10,000 notes", "BM_ParseTenThousandNotes", "BM_TokenizeTenThousandNotes", "20 ms",
        "tokenising them" },
    { "sound font load", "BM_LoadSoundFont", "BM_ReadSoundFontFile", "500 ms", "reading its file" },
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    // The reporter passed here collects the times that the lines below read by name.
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\n");
    PrintComparisons(times, Comparisons);
    const double played = times.Nanoseconds("BM_PlaySixtySeconds");
    // The time is in nanoseconds: 60.03e9 prints as 60.030 s and 1.0005x. The drift and note
    // figures are filled by the same benchmark, so they are printed only together with its time.
    if (played > 0)
        std::printf(
            "playing 60 s: %.3f s, %.4fx the wall clock; worst play: drift %.3f %% (target under "
            "0.5 %%), notes off their length: 95 %% within %.2f %%, worst %.2f %% (target within "
            "4 %%)\n",
            played / 1e9, played / 60e9, GDriftPercent, GNote95Percent, GWorstNotePercent);
    benchmark::Shutdown();
    return 0;
}
