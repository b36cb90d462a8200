// Zipping 1,000 small PNG files and unpacking them again, against the zip and unzip tools
// measured in the same run.

#include "platform/archive/ZipArchive.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Compares writing and extracting an archive in process with running the zip and unzip programs on
// the same pictures. The constructor draws the PNG files, writes them to a temporary folder and
// keeps their bytes in memory too. OurZipAndBack adds those bytes from memory, while the tools
// read the files from disk. Shared builds one instance on first use for the benchmarks and for
// Measure, which main calls for the printed ratio.
struct Fixture
{
    QTemporaryDir Dir;
    // Paths relative to Dir, used both as names in the archive and as arguments for zip. Entry i
    // belongs to Pngs[i].
    QStringList Files;
    std::vector<QByteArray> Pngs;

    Fixture()
    {
        // QFile does not create missing folders, so this one must exist before the first picture
        // is written.
        QDir().mkpath(Dir.filePath(QStringLiteral("png")));
        for (int i = 0; i < 1000; ++i) {
            QImage image(64, 64, QImage::Format_ARGB32);
            // The hue repeats after 360 pictures, but the number drawn on top still makes each one
            // different.
            image.fill(QColor::fromHsv(i % 360, 200, 200));
            QPainter p(&image);
            p.drawText(5, 30, QString::number(i));
            // Painting is finished before the image is encoded.
            p.end();
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            const QString name = QStringLiteral("png/%1.png").arg(i);
            QFile f(Dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(png);
            Files << name;
            Pngs.push_back(png);
        }
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void OurZipAndBack(const Fixture& f)
{
    const QString zip = f.Dir.filePath(QStringLiteral("ours.zip"));
    {
        ox::archive::ZipWriter writer(zip);
        for (size_t i = 0; i < f.Pngs.size(); ++i)
            writer.Add(f.Files[qsizetype(i)], f.Pngs[i]);
        // The archive is closed, and the writer destroyed at the end of the block, before the
        // reader opens the same path.
        writer.Close();
    }
    ox::archive::ZipReader reader(zip);
    reader.ExtractAll(f.Dir.filePath(QStringLiteral("ours-out")));
}

void ToolsZipAndBack(const Fixture& f)
{
    const QString zip = f.Dir.filePath(QStringLiteral("tools.zip"));
    // zip adds to an archive that already exists, so the one from the previous round is removed to
    // start from nothing each time.
    QFile::remove(zip);
    QProcess z;
    // Lets zip find the files by their relative names and store them as png/0.png and so on.
    z.setWorkingDirectory(f.Dir.path());
    z.start(QStringLiteral("zip"), QStringList { QStringLiteral("-q"), zip } + f.Files);
    z.waitForFinished(-1);
    QProcess u;
    // The o option overwrites without asking. Later rounds unpack into the same folder, where
    // unzip would otherwise stop at a prompt.
    u.start(QStringLiteral("unzip"),
        { QStringLiteral("-qo"), zip, QStringLiteral("-d"),
            f.Dir.filePath(QStringLiteral("tools-out")) });
    u.waitForFinished(-1);
}

void BM_ZipPngs_Ordanix(benchmark::State& state)
{
    for (auto _ : state)
        OurZipAndBack(Shared());
}

void BM_ZipPngs_ZipUnzipTools(benchmark::State& state)
{
    for (auto _ : state)
        ToolsZipAndBack(Shared());
}

BENCHMARK(BM_ZipPngs_Ordanix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipPngs_ZipUnzipTools)->Unit(benchmark::kMillisecond);

double Measure(void (*run)(const Fixture&))
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 3; ++i)
        run(Shared());
    // Divides by three rounds and by a million at once: 90,000,000 ns in total gives 30 ms a
    // round.
    return double(t.nsecsElapsed()) / 3e6;
}

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the user is kept; otherwise offscreen is set, before QGuiApplication
    // reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double ours = Measure(&OurZipAndBack);
    const double tools = Measure(&ToolsZipAndBack);
    std::printf("1000 PNGs zip+unzip: ours %.1f ms, zip/unzip tools %.1f ms, ratio %.2f\n", ours,
        tools, ours / tools);
    benchmark::Shutdown();
    return 0;
}
