/*
 * Checks the zip writer and reader against each other, against the unzip and 7z programs, and
 * against archives built field by field from RawEntry records. The raw archives can hold what a
 * normal writer would not produce, such as false sizes, unsafe names or a wrong checksum. Refusal
 * comes at different stages: limits and broken end records fail when the reader is constructed,
 * unsafe names and links in ExtractAll, and damaged content when the entry is extracted. A test
 * that expects an error must therefore place it at the right call.
 */
#include "platform/archive/ZipArchive.h"

#include "tests/platform/archive/ZipFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ox::archive;
using namespace ox::archive::testing;

namespace {

// The lines are alike but numbered, so the text compresses well while a lost or swapped part still
// shows in a comparison.
QByteArray SampleText()
{
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "Line " + QByteArray::number(i) + " of a picture list, semio "
            + QByteArray::number(i * 7) + "\n";
    return text;
}

// A failed ASSERT leaves only this helper, not the calling test, which goes on without the file.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Hidden files count too, so a stray file with a leading dot is not missed. A folder that does not
// exist gives an empty list.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

class ZipArchiveTest : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    QString Path(const QString& name) const { return Dir.filePath(name); }
};

TEST_F(ZipArchiveTest, WrittenArchiveReadsBackAndIsReadableByUnzip)
{
    const QByteArray text = SampleText();
    const QByteArray binary(70000, '\x01');
    {
        ZipWriter zip(Path("a.zip"));
        zip.Add(QStringLiteral("list.txt"), text);
        // Level 0 stores the data as it is, which the method check below confirms.
        zip.Add(QStringLiteral("stored.bin"), binary, 0);
        zip.Add(QStringLiteral("Grüße/ünïcödé.txt"), "hello");
        // The writer makes this name harmless, and it reads back as "sub/back.txt". Names of this
        // kind in archives from elsewhere are refused on extraction instead.
        zip.Add(QStringLiteral("..\\sub\\back.txt"), "bs");
        zip.Close();
    }
    ZipReader reader(Path("a.zip"));
    ASSERT_EQ(reader.Entries().size(), 4u);
    EXPECT_EQ(reader.Entries()[0].Method, int(ZipMethod::Deflate));
    EXPECT_EQ(reader.Entries()[1].Method, int(ZipMethod::Stored));
    EXPECT_TRUE(reader.Entries()[2].Utf8Name);
    // The flag is set only where the name needs it; a plain ASCII name reads the same either way.
    EXPECT_FALSE(reader.Entries()[0].Utf8Name);
    EXPECT_EQ(reader.Entries()[3].Name, QStringLiteral("sub/back.txt"));
    EXPECT_EQ(reader.ExtractToBytes(0), text);
    EXPECT_EQ(reader.ExtractToBytes(1), binary);
    EXPECT_EQ(reader.ExtractToBytes(reader.IndexOf(QStringLiteral("Grüße/ünïcödé.txt"))), "hello");

    QProcess unzip;
    // With -p the content goes to standard output, so it can be compared without extracting to
    // disk.
    unzip.start(QStringLiteral("unzip"),
        { QStringLiteral("-p"), Path("a.zip"), QStringLiteral("list.txt") });
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0);
    EXPECT_EQ(unzip.readAllStandardOutput(), text);
}

// Archives made by 7-Zip with each compression method it can put into a zip.
TEST_F(ZipArchiveTest, ReadsEveryMethodSevenZipWrites)
{
    const QByteArray text = SampleText();
    WriteFile(Path("payload.txt"), text);
    const struct
    {
        const char* Option;
        ZipMethod Method;
    } cases[] = { { "Copy", ZipMethod::Stored }, { "Deflate", ZipMethod::Deflate },
        { "BZip2", ZipMethod::BZip2 }, { "LZMA", ZipMethod::Lzma }, { "PPMd", ZipMethod::Ppmd } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Option);
        const QString zipName = Path(QStringLiteral("m-%1.zip").arg(QLatin1String(c.Option)));
        QProcess p;
        // The payload is named relative to this folder, so 7z finds it without a full path.
        p.setWorkingDirectory(Dir.path());
        p.start(QStringLiteral("7z"),
            { QStringLiteral("a"), QStringLiteral("-tzip"),
                QStringLiteral("-mm=%1").arg(QLatin1String(c.Option)), zipName,
                QStringLiteral("payload.txt") });
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        ZipReader reader(zipName);
        ASSERT_EQ(reader.Entries().size(), 1u);
        // Checking the method first makes sure the decoder meant by this case is really the one
        // under test.
        EXPECT_EQ(reader.Entries()[0].Method, int(c.Method));
        EXPECT_EQ(reader.ExtractToBytes(0), text);

        // An unchanged copy into another archive keeps the method and stays readable.
        const QString copyName = zipName + QLatin1String(".copy.zip");
        {
            ZipWriter copy(copyName);
            copy.AddRaw(reader, 0, QStringLiteral("renamed.txt"));
            copy.Close();
        }
        ZipReader copied(copyName);
        EXPECT_EQ(copied.Entries()[0].Method, int(c.Method));
        EXPECT_EQ(copied.Entries()[0].Name, QStringLiteral("renamed.txt"));
        EXPECT_EQ(copied.ExtractToBytes(0), text);
    }
}

TEST_F(ZipArchiveTest, WavPackEntriesGiveBackTheWaveFile)
{
    const struct
    {
        int Channels;
        int Bits;
        bool Trailer;
    } cases[] = { { 1, 8, false }, { 2, 16, true }, { 2, 24, false }, { 1, 32, true } };
    ZipWriter zip(Path("w.zip"));
    std::vector<QByteArray> waves;
    for (const auto& c : cases) {
        waves.push_back(MakeWave(c.Channels, c.Bits, 5000, c.Trailer));
        // The wave is added to the list before its name is made, so names start at "sound1.wav",
        // and entry i of the archive belongs to waves[i].
        zip.AddWavPack(QStringLiteral("sound%1.wav").arg(waves.size()), waves.back());
    }
    zip.Close();
    ZipReader reader(Path("w.zip"));
    ASSERT_EQ(reader.Entries().size(), waves.size());
    for (size_t i = 0; i < waves.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reader.Entries()[i].Method, int(ZipMethod::WavPack));
        EXPECT_LT(reader.Entries()[i].CompressedSize, quint64(waves[i].size()));
        // The comparison covers the whole file, so header and trailer must come back byte for
        // byte, not just the samples.
        EXPECT_EQ(reader.ExtractToBytes(int(i)), waves[i]);
    }
}

TEST_F(ZipArchiveTest, NamesWithoutUtf8FlagAreCodePage437)
{
    // The literal is split because a hex escape takes in all hex digits that follow: without the
    // break, the "be" of "ber" would become part of \x81.
    RawEntry legacy = MakeEntry(QByteArray("\x81"
                                           "ber \x9b.txt"),
        "a");
    RawEntry utf8 = MakeEntry(QStringLiteral("über.txt").toUtf8(), "b");
    // Bit 11 of the flags marks the name as UTF-8. The first entry lacks it, so its byte 0x81 is
    // read as "ü" from code page 437.
    utf8.Flags = 0x0800;
    WriteRawZip(Path("n.zip"), { legacy, utf8 });
    ZipReader reader(Path("n.zip"));
    EXPECT_EQ(reader.Entries()[0].Name, QStringLiteral("über ¢.txt"));
    EXPECT_EQ(reader.Entries()[1].Name, QStringLiteral("über.txt"));
}

TEST_F(ZipArchiveTest, UnsafeNamesRefuseTheWholeArchiveBeforeWriting)
{
    // The target lies two folders deep, so a name that climbs one or two levels still lands inside
    // the temporary folder, where the checks below can find it.
    const QString target = Path("target/inner");
    QDir().mkpath(target);
    const char* names[]
        = { "../x", "/etc/x", "C:\\x", "C:x", "a/../../x", "ok/..\\..\\x", "\\\\server\\share\\x" };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The harmless entry comes first. If names were checked one at a time during extraction,
        // first.txt would already be on disk.
        WriteRawZip(Path("h.zip"), { MakeEntry("first.txt", "harmless"), MakeEntry(name, "evil") });
        ZipReader reader(Path("h.zip"));
        EXPECT_THROW(reader.ExtractAll(target), EArchiveError);
        EXPECT_TRUE(FilesBelow(Dir.path() + QLatin1String("/target")).isEmpty());
        EXPECT_FALSE(QFile::exists(Path("x")));
        EXPECT_FALSE(QFile::exists(Path("target/x")));
    }
}

TEST_F(ZipArchiveTest, LinksInTheTargetFolderAreNotFollowed)
{
    QDir().mkpath(Path("outside"));
    QDir().mkpath(Path("target"));
    // The entry name "pics/x.png" is fine by itself; only the link in the target leads outside.
    // Checking names is thus not enough, the folders on disk must be looked at too.
    ASSERT_TRUE(QFile::link(Path("outside"), Path("target/pics")));
    WriteRawZip(Path("l.zip"), { MakeEntry("pics/x.png", "data") });
    ZipReader reader(Path("l.zip"));
    EXPECT_THROW(reader.ExtractAll(Path("target")), EArchiveError);
    EXPECT_FALSE(QFile::exists(Path("outside/x.png")));
}

TEST_F(ZipArchiveTest, ExtractAllWritesBelowTheTarget)
{
    // These cover a backslash as separator, a leading "./" that is dropped, and a folder entry
    // that comes after a file inside that folder.
    WriteRawZip(Path("ok.zip"),
        { MakeEntry("dir\\a.txt", "A", true), MakeEntry("./b.txt", "B"), MakeEntry("dir/", "") });
    ZipReader reader(Path("ok.zip"));
    reader.ExtractAll(Path("out"));
    QFile a(Path("out/dir/a.txt"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "A");
    EXPECT_TRUE(QFile::exists(Path("out/b.txt")));
}

// End records whose zip64 offsets lie near the end of the number range are refused as
// damaged (reading them must not overflow).
TEST_F(ZipArchiveTest, Zip64OffsetsNearTheEndOfTheRangeAreRefused)
{
    // Appends the lowest byte first, as zip files store numbers: 0x06054b50 becomes 50 4b 05 06.
    const auto le = [](QByteArray& b, quint64 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
    };
    // The first value is 15 below the largest signed 64-bit number, so adding even a small record
    // size passes the end. The second is that number itself, and the third is -16 when read as
    // signed.
    for (const quint64 target :
        { 0x7FFFFFFFFFFFFFF0ull, 0x7FFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF0ull }) {
        SCOPED_TRACE(target);
        QByteArray zip(51, 'x');
        // zip64 end locator: signature, disk, offset of the zip64 end record, disks.
        le(zip, 0x07064b50, 4);
        le(zip, 0, 4);
        le(zip, target, 8);
        le(zip, 1, 4);
        // end of central directory: every field "see zip64".
        le(zip, 0x06054b50, 4);
        le(zip, 0, 4);
        le(zip, 0xFFFF, 2);
        le(zip, 0xFFFF, 2);
        le(zip, 0xFFFFFFFF, 4);
        le(zip, 0xFFFFFFFF, 4);
        le(zip, 0, 2);
        // 51 filler bytes, 20 for the locator and 22 for the end record make 93. A wrong sum would
        // mean a field of the wrong width, and the refusal would prove nothing.
        ASSERT_EQ(zip.size(), 93);
        WriteFile(Path("far.zip"), zip);
        EXPECT_THROW(ZipReader(Path("far.zip")), EArchiveError);
    }
}

TEST_F(ZipArchiveTest, DeclaredHugeEntryIsRefusedWhenOpened)
{
    // 1 KB of stored data that claims to unpack to 10 GB.
    RawEntry bomb = MakeEntry("bomb.bin", RawDeflate(QByteArray(1024 * 1024, '\0')), false);
    // The data was deflated beforehand and the entry made without compression, so the method has
    // to be set to deflate by hand.
    bomb.Method = 8;
    bomb.DeclaredSize = 10ull << 30;
    ASSERT_LE(bomb.Data.size(), 1100);
    WriteRawZip(Path("bomb.zip"), { bomb });
    // The claimed size in the headers is enough for the refusal; nothing has been unpacked yet.
    EXPECT_THROW(ZipReader(Path("bomb.zip")), EArchiveError);
}

TEST_F(ZipArchiveTest, EntryThatInflatesBeyondItsHeaderStops)
{
    // Headers claim 1,000 bytes; the data inflates to 64 MB.
    const QByteArray zeros(64 * 1024 * 1024, '\0');
    RawEntry liar = MakeEntry("liar.bin", zeros, true);
    // The claim is smaller than the truth, so the size limits find nothing wrong when the archive
    // is opened. Only unpacking can notice it.
    liar.DeclaredSize = 1000;
    WriteRawZip(Path("liar.zip"), { liar });
    ZipReader reader(Path("liar.zip"));
    qint64 received = 0;
    EXPECT_THROW(reader.Extract(0, [&](const char*, qint64 n) { received += n; }), EArchiveError);
    // Output may already have been handed over when the error comes, but no more than the declared
    // 1,000 bytes. A caller has to discard that part.
    EXPECT_LE(received, 1000);
}

TEST_F(ZipArchiveTest, RatioAndTotalLimitsApply)
{
    const QByteArray zeros(8 * 1024 * 1024, '\0');
    WriteRawZip(Path("r.zip"), { MakeEntry("zeros.bin", zeros, true) });
    ArchiveLimits strict;
    // 8 MB of zeros deflate to roughly 8 KB, a ratio near 1000. The last check shows that the
    // default limits let the same file through.
    strict.MaxRatio = 100;
    EXPECT_THROW(ZipReader(Path("r.zip"), strict), EArchiveError);
    ArchiveLimits small;
    small.MaxTotalSize = 1024 * 1024;
    EXPECT_THROW(ZipReader(Path("r.zip"), small), EArchiveError);
    EXPECT_EQ(ZipReader(Path("r.zip")).ExtractToBytes(0), zeros);
}

TEST_F(ZipArchiveTest, HundredThousandEntriesAreRefused)
{
    std::vector<RawEntry> entries;
    entries.reserve(100000);
    // The entries are empty, so neither size nor ratio can cause the refusal, only their number.
    for (int i = 0; i < 100000; ++i)
        entries.push_back(MakeEntry("f" + QByteArray::number(i), QByteArray()));
    WriteRawZip(Path("many.zip"), entries);
    EXPECT_THROW(ZipReader(Path("many.zip")), EArchiveError);
    ArchiveLimits roomy;
    roomy.MaxEntries = 200000;
    EXPECT_EQ(ZipReader(Path("many.zip"), roomy).Entries().size(), 100000u);
}

TEST_F(ZipArchiveTest, DamagedAndEncryptedEntriesAreErrors)
{
    RawEntry damaged = MakeEntry("d.txt", SampleText(), true);
    // Flipping bits in the middle hits the compressed stream, while the next entry keeps its data
    // and gets only a wrong checksum.
    damaged.Data[damaged.Data.size() / 2] = char(damaged.Data[damaged.Data.size() / 2] ^ 0x55);
    RawEntry badCrc = MakeEntry("c.txt", "content");
    badCrc.Crc ^= 1;
    RawEntry encrypted = MakeEntry("e.txt", "secret");
    // Bit 0 of the flags marks an encrypted entry.
    encrypted.Flags = 1;
    WriteRawZip(Path("d.zip"), { damaged, badCrc, encrypted });
    // Opening works in spite of the three bad entries, so each one must fail by itself on
    // extraction.
    ZipReader reader(Path("d.zip"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW((void)reader.ExtractToBytes(i), EArchiveError);
    }
    WriteFile(Path("junk.zip"), "this is not a zip archive at all");
    EXPECT_THROW(ZipReader(Path("junk.zip")), EArchiveError);
}

// A ".." step is refused wherever it stands, even in "a/..", which would not leave the folder. In
// "..a/b.." the dots belong to longer names, so it stays as it is. Names with nothing left after
// cleaning, such as "./", are refused too.
TEST(CleanEntryName, Table)
{
    const struct
    {
        const char* In;
        const char* Out; // nullptr: unsafe
    } cases[] = { { "a.txt", "a.txt" }, { "dir\\sub\\a.txt", "dir/sub/a.txt" }, { "./a//b", "a/b" },
        { "a/./b/", "a/b" }, { "../a", nullptr }, { "a/..", nullptr }, { "/abs", nullptr },
        { "\\abs", nullptr }, { "C:\\x", nullptr }, { "c:x", nullptr }, { "", nullptr },
        { "./", nullptr }, { "a\tb", nullptr }, { "..a/b..", "..a/b.." } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.In);
        const auto out = CleanEntryName(QString::fromUtf8(c.In));
        if (c.Out)
            EXPECT_EQ(out.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.Out));
        else
            EXPECT_FALSE(out.has_value());
    }
}

} // namespace
