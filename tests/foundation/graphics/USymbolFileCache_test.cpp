#include "source/foundation/graphics/USymbolFileCache.h"

#include "source/foundation/graphics/UBitmap32Utils.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class SymbolFileCacheTest : public ::testing::Test
{
protected:
    QString WritePicture(const QString& name, QColor colour, int size = 100)
    {
        QImage picture(size, size, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString file = FDir.filePath(name);
        EXPECT_TRUE(picture.save(file));
        return file;
    }
    static std::unique_ptr<TBitmap32> Load(const QString& file, TColor32 fill = clWhite32)
    {
        bool transparent = false;
        return LoadSymbolFileBitmap32(file, false, fill, false, false, transparent);
    }

    QTemporaryDir FDir;
};

// Loading the same file again with the same options is answered from the cache with a picture
// of its own: changing one picture leaves the next untouched.
TEST_F(SymbolFileCacheTest, TheSameFileIsDecodedOnceAndEachLoadGetsItsOwnCopy)
{
    const QString red = WritePicture(u"red.png"_s, Qt::red);
    const QString blue = WritePicture(u"blue.png"_s, Qt::blue);
    TSymbolFileCache cache;
    {
        const TUseSymbolFileCache use(cache);
        EXPECT_EQ(TSymbolFileCache::Current(), &cache);
        std::unique_ptr<TBitmap32> first = Load(red);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Size(), QSize(283, 283));
        first->Clear(clBlack32);
        const std::unique_ptr<TBitmap32> second = Load(red);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(QColor(second->Image().pixel(141, 141)), QColor(Qt::red));
        EXPECT_EQ(QColor(Load(blue)->Image().pixel(141, 141)), QColor(Qt::blue));
        // Other options are another picture.
        (void)Load(red, clBlack32);
    }
    EXPECT_EQ(cache.Decodes(), 3);
    EXPECT_EQ(cache.Hits(), 1);
    EXPECT_EQ(TSymbolFileCache::Current(), nullptr);
    // Without a cache in use every load decodes.
    (void)Load(red);
    EXPECT_EQ(cache.Decodes(), 3);
}

// A file written again while the cache lives is read again; a file that cannot be read is
// not tried again; a cache in use is taken by a scope without one of its own.
TEST_F(SymbolFileCacheTest, AChangedFileIsReadAgainAndAMissingOneOnce)
{
    const QString file = WritePicture(u"item.png"_s, Qt::red, 100);
    TSymbolFileCache cache;
    const TUseSymbolFileCache use(cache);
    EXPECT_EQ(QColor(Load(file)->Image().pixel(141, 141)), QColor(Qt::red));
    (void)WritePicture(u"item.png"_s, Qt::green, 120);
    EXPECT_EQ(QColor(Load(file)->Image().pixel(141, 141)), QColor(Qt::green));
    EXPECT_EQ(cache.Decodes(), 2);

    const QString missing = FDir.filePath(u"missing.png"_s);
    EXPECT_EQ(Load(missing), nullptr);
    EXPECT_EQ(Load(missing), nullptr);
    EXPECT_EQ(cache.Decodes(), 3);
    {
        const TUseSymbolFileCache inner;
        EXPECT_EQ(&inner.Cache(), &cache);
        (void)Load(file);
    }
    EXPECT_EQ(cache.Decodes(), 3);
}

// A file replaced by another of the same size with its time of change set back, as cp -p,
// rsync -t or unzip leave it, is read again: a print that goes on meanwhile shows the new picture.
TEST_F(SymbolFileCacheTest, AFileReplacedWithItsTimeSetBackIsReadAgain)
{
    const auto bmp = [](QColor colour) {
        QImage picture(100, 100, QImage::Format_RGB32);
        picture.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        return bytes;
    };
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(bytes), bytes.size());
    };
    const struct
    {
        const char* What;
        bool InPlace;
    } cases[] = {
        { "copied over in place (cp -p)", true },
        { "a new file renamed over it (rsync -t)", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QString file = FDir.filePath(u"item.bmp"_s);
        const QByteArray red = bmp(Qt::red);
        const QByteArray green = bmp(Qt::green);
        ASSERT_EQ(red.size(), green.size());
        write(file, red);
        struct stat before = {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
        TSymbolFileCache cache;
        const TUseSymbolFileCache use(cache);
        EXPECT_EQ(QColor(Load(file)->Image().pixel(141, 141)), QColor(Qt::red));

        if (c.InPlace) {
            // The file system's clock moves on past the first write (its ticks are coarse).
            const QString tick = FDir.filePath(u"tick"_s);
            struct stat now = {};
            do {
                write(tick, "x");
                ASSERT_EQ(::stat(QFile::encodeName(tick).constData(), &now), 0);
            } while (now.st_ctim.tv_sec == before.st_ctim.tv_sec
                && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
            write(file, green);
        } else {
            const QString next = FDir.filePath(u"item.bmp.part"_s);
            write(next, green);
            ASSERT_EQ(
                ::rename(QFile::encodeName(next).constData(), QFile::encodeName(file).constData()),
                0);
        }
        const timespec times[2] = { before.st_atim, before.st_mtim };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
        struct stat after = {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

        EXPECT_EQ(QColor(Load(file)->Image().pixel(141, 141)), QColor(Qt::green));
        EXPECT_EQ(cache.Decodes(), 2);
        // Unchanged since, it comes from the cache again.
        (void)Load(file);
        EXPECT_EQ(cache.Decodes(), 2);
    }
}

// The cache keeps at most its bytes: the least recently used picture goes first.
TEST_F(SymbolFileCacheTest, TheLeastRecentlyUsedPictureGoesBeyondTheCap)
{
    const qsizetype onePicture = qsizetype(283) * 283 * 4;
    TSymbolFileCache cache(2 * onePicture);
    const TUseSymbolFileCache use(cache);
    const QString a = WritePicture(u"a.png"_s, Qt::red);
    const QString b = WritePicture(u"b.png"_s, Qt::green);
    const QString c = WritePicture(u"c.png"_s, Qt::blue);
    (void)Load(a);
    (void)Load(b);
    (void)Load(a); // a is now the most recently used
    (void)Load(c); // b goes
    EXPECT_EQ(cache.Bytes(), 2 * onePicture);
    EXPECT_EQ(cache.Decodes(), 3);
    (void)Load(a);
    (void)Load(c);
    EXPECT_EQ(cache.Decodes(), 3);
    (void)Load(b);
    EXPECT_EQ(cache.Decodes(), 4);
}

} // namespace
