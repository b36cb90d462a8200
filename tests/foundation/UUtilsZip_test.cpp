/*
 * Checks adding entries to zip archives with TZipper and reading them back with TUnZipper. A
 * zipper holds one archive open across several additions and writes it when it is closed,
 * destroyed or given another archive, so the tests put it in an inner scope and look at the file
 * afterwards. The fixture supplies a temporary folder and short helpers for adding, reading and
 * listing.
 */
#include "source/foundation/UUtilsZip.h"

#include "platform/archive/ZipArchive.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UUtilsZipTest : public ::testing::Test
{
protected:
    // Every test gets its own fixture object and so its own empty folder; names such as "a.zip"
    // never meet between tests.
    QTemporaryDir Dir;
    QString Path(const QString& name) const { return Dir.filePath(name); }

    // The data is taken by value because QBuffer needs a modifiable array to point at. Both are
    // gone on return, while the zipper may write the archive much later, so it must have taken the
    // bytes by then.
    void AddBytes(TZipper& zipper, const QString& zip, const QString& name, QByteArray data)
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(data.size() / 2); // the whole stream is added, whatever its position
        zipper.CopyStreamToZip(zip, buffer, name);
    }

    // An entry that does not exist also gives an empty array, so an empty result alone does not
    // show that the entry is there.
    QByteArray Read(const QString& zip, const QString& name)
    {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        TUnZipper().CopyZipToStream(zip, name, buffer);
        return out;
    }

    QStringList List(const QString& zip)
    {
        QStringList names;
        TUnZipper().ListFiles(zip, names);
        return names;
    }
};

TEST_F(UUtilsZipTest, TwoStreamsGiveBothEntriesOnceTheZipperIsFreed)
{
    {
        // The scope ends before the archive is read, because the destructor is what writes the
        // pending entries.
        TZipper zipper;
        AddBytes(zipper, Path("a.zip"), QStringLiteral("one.txt"), "first entry");
        AddBytes(zipper, Path("a.zip"), QStringLiteral("two.txt"), "second entry");
    }
    EXPECT_EQ(List(Path("a.zip")),
        (QStringList { QStringLiteral("one.txt"), QStringLiteral("two.txt") }));
    EXPECT_EQ(Read(Path("a.zip"), QStringLiteral("two.txt")), "second entry");
}

TEST_F(UUtilsZipTest, AddingToAnExistingArchiveKeepsItsEntriesAndReplacesSameNames)
{
    {
        TZipper zipper;
        AddBytes(zipper, Path("a.zip"), QStringLiteral("keep.txt"), "old keep");
        AddBytes(zipper, Path("a.zip"), QStringLiteral("replace.txt"), "old version");
    }
    {
        TZipper zipper;
        AddBytes(zipper, Path("a.zip"), QStringLiteral("replace.txt"), "new version");
        AddBytes(zipper, Path("a.zip"), QStringLiteral("new.txt"), "brand new");
        // Switching to another archive writes the first one.
        AddBytes(zipper, Path("b.zip"), QStringLiteral("other.txt"), "b");
        // Read while the zipper still lives, which proves that the switch to b.zip wrote a.zip and
        // not the destructor.
        EXPECT_EQ(Read(Path("a.zip"), QStringLiteral("new.txt")), "brand new");
    }
    EXPECT_EQ(List(Path("a.zip")),
        (QStringList { QStringLiteral("keep.txt"), QStringLiteral("replace.txt"),
            QStringLiteral("new.txt") }));
    EXPECT_EQ(Read(Path("a.zip"), QStringLiteral("replace.txt")), "new version");
    EXPECT_EQ(Read(Path("a.zip"), QStringLiteral("keep.txt")), "old keep");
    EXPECT_EQ(List(Path("b.zip")), QStringList { QStringLiteral("other.txt") });
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 2); // no temporary files left
}

TEST_F(UUtilsZipTest, MissingSourceFileLeavesTheArchiveUnchanged)
{
    {
        TZipper zipper;
        AddBytes(zipper, Path("a.zip"), QStringLiteral("one.txt"), "1");
    }
    // The bytes of the whole file are compared, so even rewriting the archive with the same
    // entries could be noticed.
    QFile f(Path("a.zip"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    {
        TZipper zipper;
        // The missing source raises nothing here, and the zipper is destroyed before the file is
        // read again.
        zipper.CopyFileToZip(Path("a.zip"), Path("missing.png"), QStringLiteral("missing.png"));
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(UUtilsZipTest, CopyFileToZipAndBackToFile)
{
    QFile src(Path("src.bin"));
    ASSERT_TRUE(src.open(QIODevice::WriteOnly));
    src.write(QByteArray(30000, 'z'));
    src.close();
    {
        TZipper zipper;
        // The entry is added with a backslash but fetched below with a slash, the separator that
        // zip names use.
        zipper.CopyFileToZip(Path("a.zip"), Path("src.bin"), QStringLiteral("pics\\src.bin"));
        // An explicit close followed by the destructor must work, with nothing left to write the
        // second time.
        zipper.Close();
    }
    TUnZipper unzipper;
    unzipper.CopyZipToFile(Path("a.zip"), QStringLiteral("pics/src.bin"), Path("copy.bin"));
    QFile copy(Path("copy.bin"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray(30000, 'z'));
    copy.close();

    // A name that is not there deletes the older target and creates none.
    unzipper.CopyZipToFile(Path("a.zip"), QStringLiteral("nothing.bin"), Path("copy.bin"));
    EXPECT_FALSE(QFile::exists(Path("copy.bin")));
}

TEST_F(UUtilsZipTest, EmptyArchiveListsNothingAndMissingEntryStreamsNothing)
{
    {
        // Made with the writer directly, since a zipper is only ever given an archive together
        // with something to add.
        ox::archive::ZipWriter empty(Path("empty.zip"));
        empty.Close();
    }
    // The entry put in beforehand must survive, which shows that ListFiles appends to the list and
    // does not clear it.
    QStringList names { QStringLiteral("before") };
    TUnZipper().ListFiles(Path("empty.zip"), names);
    EXPECT_EQ(names, QStringList { QStringLiteral("before") });
    EXPECT_TRUE(Read(Path("empty.zip"), QStringLiteral("x")).isEmpty());
    // A missing archive raises, unlike a missing entry in an archive that exists.
    EXPECT_THROW(List(Path("does-not-exist.zip")), ox::archive::EArchiveError);
}

} // namespace
