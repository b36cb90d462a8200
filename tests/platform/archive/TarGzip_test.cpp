/*
 * Packs data with gzip and tar, reads it back and compares it, then feeds in damaged or hostile
 * input and expects EArchiveError. Files live in a temporary folder that is removed with the test.
 * The hostile archives come from a Python script, so python3 must be on the path.
 */
#include "platform/archive/TarGzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ox::archive;

namespace {

TEST(Gzip, RoundTripAndLimits)
{
    QByteArray data;
    for (int i = 0; i < 10000; ++i)
        data += QByteArray::number(i) + ',';
    const QByteArray packed = GzipCompress(data);
    EXPECT_LT(packed.size(), data.size());
    EXPECT_EQ(GzipDecompress(packed), data);
    EXPECT_EQ(GzipDecompress(GzipCompress(QByteArray())), QByteArray());

    // Deflate shrinks zeros about a thousandfold, so these 32 MB become some 32 KB, far beyond the
    // allowed ratio of 100.
    const QByteArray bomb = GzipCompress(QByteArray(32 * 1024 * 1024, '\0'), 9);
    ArchiveLimits limits;
    limits.MaxRatio = 100;
    EXPECT_THROW((void)GzipDecompress(bomb, limits), EArchiveError);
    // Half a stream has no proper end and must throw rather than return the part that could be
    // unpacked.
    EXPECT_THROW((void)GzipDecompress(packed.left(packed.size() / 2)), EArchiveError);
    EXPECT_THROW((void)GzipDecompress("not gzip data"), EArchiveError);
}

TEST(Tar, RoundTripPlainAndGzip)
{
    QTemporaryDir dir;
    for (const bool gzip : { false, true }) {
        SCOPED_TRACE(gzip);
        const QString tar
            = dir.filePath(gzip ? QStringLiteral("a.tar.gz") : QStringLiteral("a.tar"));
        TarWrite(tar,
            { { QStringLiteral("a.txt"), "alpha" },
                { QStringLiteral("sub/ß.txt"), QByteArray(100000, 'b') } },
            gzip);
        // Neither listing nor extracting is told about gzip, so both must find it out from the
        // file.
        EXPECT_EQ(TarList(tar),
            (std::vector<QString> { QStringLiteral("a.txt"), QStringLiteral("sub/ß.txt") }));
        const QString out = dir.filePath(gzip ? QStringLiteral("outgz") : QStringLiteral("out"));
        TarExtractAll(tar, out);
        QFile f(out + QStringLiteral("/sub/ß.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(100000, 'b'));
    }
}

// Archives made by Python's tarfile with traversal names and links.
TEST(Tar, HostileEntriesRefuseTheArchive)
{
    QTemporaryDir dir;
    const char* script = R"(
import io, sys, tarfile
kind, path = sys.argv[1], sys.argv[2]
with tarfile.open(path, 'w') as t:
    def add(name, data=b'x', **kw):
        info = tarfile.TarInfo(name)
        for k, v in kw.items(): setattr(info, k, v)
        info.size = len(data) if info.type == tarfile.REGTYPE else 0
        t.addfile(info, io.BytesIO(data) if info.type == tarfile.REGTYPE else None)
    add('fine.txt')
    if kind == 'dotdot': add('../escape.txt')
    if kind == 'abs': add('/tmp/ordanix-abs.txt')
    if kind == 'symlink': add('link', type=tarfile.SYMTYPE, linkname='/etc')
    if kind == 'hardlink': add('hl', type=tarfile.LNKTYPE, linkname='/etc/passwd')
)";
    // Each kind puts the good fine.txt first and one bad entry after it.
    for (const char* kind : { "dotdot", "abs", "symlink", "hardlink" }) {
        SCOPED_TRACE(kind);
        const QString tar = dir.filePath(QStringLiteral("%1.tar").arg(QLatin1String(kind)));
        QProcess p;
        p.start(QStringLiteral("python3"),
            { QStringLiteral("-c"), QString::fromUtf8(script), QLatin1String(kind), tar });
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        // The target lies one folder deeper than needed, so "../escape.txt" would land in
        // "out-dotdot", still inside the temporary folder, where the check below looks.
        const QString out = dir.filePath(QStringLiteral("out-%1/inner").arg(QLatin1String(kind)));
        EXPECT_THROW(TarExtractAll(tar, out), EArchiveError);
        // The good entry comes first in the archive, so its absence shows that nothing was left
        // behind from a refused archive.
        EXPECT_FALSE(QFile::exists(out + QStringLiteral("/fine.txt")));
        EXPECT_FALSE(QFile::exists(
            dir.filePath(QStringLiteral("out-%1/escape.txt").arg(QLatin1String(kind)))));
    }
}

} // namespace
