// Speed of the six-bit codec against memcpy, and of file hashing against a plain read of the
// same file. Each pair is measured in the same run and printed as a ratio at the end.

#include "source/foundation/UUtils.h"
#include "source/foundation/UUtilsStrings.h"
#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/resource.h>

namespace {

// Times a codec round trip and a file hash, each beside a bare memory or disk operation on the
// same bytes. CodecInput and BigFile make their data on first use and keep it, so the two
// benchmarks of a pair share it. TBenchTimes collects the timings, and PrintComparisons receives
// them with the Comparisons table, which refers to the benchmarks by name. Renaming a benchmark
// function therefore means changing its string in that table too.
constexpr qsizetype CodecBytes = 10 * 1024 * 1024;
constexpr qsizetype FileBytes = 100 * 1024 * 1024;

const QByteArray& CodecInput()
{
    static const QByteArray data = [] {
        QByteArray d(CodecBytes, Qt::Uninitialized);
        QRandomGenerator random(1);
        // fillRange counts 32-bit words, not bytes: 10,485,760 bytes are 2,621,440 words. The size
        // divides by four, so no uninitialized byte is left at the end.
        random.fillRange(reinterpret_cast<quint32*>(d.data()), d.size() / 4);
        return d;
    }();
    return data;
}

// A 100 MiB file of random bytes, written block by block.
const QString& BigFile()
{
    // Static, because QTemporaryDir deletes its folder when destroyed; the file has to outlast
    // this call and serve both file benchmarks.
    static std::unique_ptr<QTemporaryDir> dir;
    static QString name;
    // An empty name marks the first call; later calls return the path without writing again.
    if (name.isEmpty()) {
        dir = std::make_unique<QTemporaryDir>();
        name = dir->filePath(QStringLiteral("big.bin"));
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        QRandomGenerator random(2);
        // FileBytes is a whole number of blocks, so 100 rounds of 1 MiB end exactly at the wanted
        // size.
        for (qsizetype written = 0; written < FileBytes; written += block.size()) {
            random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            f.write(block);
        }
    }
    return name;
}

long PeakRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux this is in KiB and is the highest value the process has reached, so it never goes
    // down.
    return usage.ru_maxrss;
}

void BM_Memcpy10MiB(benchmark::State& state)
{
    const QByteArray& input = CodecInput();
    QByteArray copy(input.size(), Qt::Uninitialized);
    QByteArray back(input.size(), Qt::Uninitialized);
    for (auto _ : state) {
        // Two copies, as the codec goes there and back.
        std::memcpy(copy.data(), input.constData(), size_t(input.size()));
        std::memcpy(back.data(), copy.constData(), size_t(copy.size()));
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    // Counts the input once per iteration although it is copied twice. The codec benchmark counts
    // the same way, so the two throughputs can be compared.
    state.SetBytesProcessed(state.iterations() * input.size());
}
BENCHMARK(BM_Memcpy10MiB)->Unit(benchmark::kMillisecond);

void BM_SixBitEncodeDecode10MiB(benchmark::State& state)
{
    const QByteArray& input = CodecInput();
    for (auto _ : state) {
        const QByteArray text = EncodeSixBitText(input);
        const QByteArray back = DecodeSixBitText(text);
        benchmark::DoNotOptimize(back.constData());
        // Only the lengths are compared, which adds next to nothing to the timed loop.
        if (back.size() != input.size())
            state.SkipWithError("codec round trip lost bytes");
    }
    state.SetBytesProcessed(state.iterations() * input.size());
}
BENCHMARK(BM_SixBitEncodeDecode10MiB)->Unit(benchmark::kMillisecond);

void BM_RawRead100MiB(benchmark::State& state)
{
    const QString& name = BigFile();
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (auto _ : state) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open");
            // SkipWithError does not leave the loop body by itself; without the break the code
            // would go on to read from a file that is not open.
            break;
        }
        qint64 total = 0;
        // read returns 0 at the end of the file and -1 on an error, and both end the loop.
        for (qint64 n; (n = f.read(block.data(), block.size())) > 0;)
            total += n;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * FileBytes);
}
BENCHMARK(BM_RawRead100MiB)->Unit(benchmark::kMillisecond);

void BM_HashFile100MiB(benchmark::State& state)
{
    const QString& name = BigFile();
    // Taken after BigFile, so that writing the file is not counted as growth. Since the figure is
    // a peak, hashing shows up only where it rises above what earlier work in the process already
    // used.
    const long before = PeakRssKiB();
    for (auto _ : state) {
        const QString hex = THashFile::HashValueAsHex(name);
        benchmark::DoNotOptimize(hex.constData());
    }
    state.SetBytesProcessed(state.iterations() * FileBytes);
    // Hashing reads in blocks: the peak memory must not grow with the file.
    state.counters["peak_rss_growth_KiB"] = double(PeakRssKiB() - before);
}
BENCHMARK(BM_HashFile100MiB)->Unit(benchmark::kMillisecond);

constexpr TBenchComparison Comparisons[] = {
    { "six-bit encode+decode of 10 MiB", "BM_SixBitEncodeDecode10MiB", "BM_Memcpy10MiB",
        "no target", "memcpy" },
    { "ELF hash of a 100 MiB file", "BM_HashFile100MiB", "BM_RawRead100MiB", "no target",
        "reading it raw" },
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\n");
    PrintComparisons(times, Comparisons);
    benchmark::Shutdown();
    return 0;
}
