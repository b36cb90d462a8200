/*
 * Checks how thumbnails are made, cached and loaded in the background, using small pictures drawn
 * on the spot. WriteDisc saves a disc as a PNG in a temporary folder; its path goes through
 * MakeSemioThumbnailJob into MakeSemioThumbnail or into a loader's Request, and the pixels that
 * come back are checked. The cache tests need no pictures: Holder objects stand in the cache by
 * address and count how often they are told that they were taken out. The loader tests count
 * callback deliveries in variables declared before the loader, because the callback writes to them
 * by reference.
 */
#include "source/symbols/thumbnails/USemioThumbnails.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// A red disc on a transparent (or, opaque, white) square.
QString WriteDisc(
    const QTemporaryDir& dir, const QString& name, bool transparent, QColor disc = Qt::red)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(transparent ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRect(16, 16, 32, 32));
    painter.end();
    const QString file = dir.filePath(name);
    // Dropping the alpha channel makes the saved PNG a picture without transparency, not just one
    // whose pixels happen to be opaque.
    if (!transparent)
        image = image.convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(image.save(file, "PNG"));
    return file;
}

// Sets alpha to 255, so that a pixel can be compared with a qRgb() value on its colour alone.
QRgb Opaque(QRgb c)
{
    return qRgb(qRed(c), qGreen(c), qBlue(c));
}

class Holder : public ISemioThumbnailHolder
{
public:
    void ThumbnailTakenOut() override { ++TakenOut; }
    int TakenOut = 0;
};

} // namespace

TEST(SemioThumbnail, FitsThePictureOnTheChosenBackground)
{
    QTemporaryDir dir;
    const QString transparent = WriteDisc(dir, QStringLiteral("t.png"), true);
    const QString opaque = WriteDisc(dir, QStringLiteral("o.png"), false);
    struct Case
    {
        const char* Name;
        QString File;
        TSemioItemColorize Background;
        // Expected colour at pixel (1, 1), which lies outside the disc and so shows the
        // background.
        QRgb Corner;
    };
    const Case cases[] = {
        { "as it is, on white", transparent, pcNone, qRgb(255, 255, 255) },
        { "transparent parts yellow", transparent, pcYellow, qRgb(255, 255, 0) },
        { "value 3 is black", transparent, pcGood, qRgb(0, 0, 0) },
        { "value 4 is white", transparent, pcWrong, qRgb(255, 255, 255) },
        { "opaque picture flood-filled", opaque, pcBlue, qRgb(0, 0, 255) },
        { "opaque picture as it is", opaque, pcNone, qRgb(255, 255, 255) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage thumb
            = MakeSemioThumbnail(MakeSemioThumbnailJob(7, c.File, 40, c.Background, false));
        // The disc covers 16 to 48 of 64 pixels; at 40 pixels that becomes 10 to 30, so (1, 1) is
        // background and (20, 20) is the disc's centre.
        ASSERT_EQ(thumb.size(), QSize(40, 40));
        EXPECT_EQ(Opaque(thumb.pixel(1, 1)), c.Corner);
        // The disc stays red in the middle.
        const QRgb middle = thumb.pixel(20, 20);
        // Limits instead of exact values leave room for small colour changes from scaling.
        EXPECT_GT(qRed(middle), 200);
        EXPECT_LT(qGreen(middle), 60);
    }
}

TEST(SemioThumbnail, BlackSemiosAndUnreadableFiles)
{
    QTemporaryDir dir;
    const QString file = WriteDisc(dir, QStringLiteral("t.png"), true);
    // Drawn black: the loader blackens only vector pictures, a bitmap keeps its colours.
    EXPECT_EQ(
        MakeSemioThumbnail(MakeSemioThumbnailJob(1, file, 24, pcNone, true)).size(), QSize(24, 24));
    EXPECT_TRUE(MakeSemioThumbnail(
        MakeSemioThumbnailJob(1, dir.filePath(QStringLiteral("missing.png")), 24, pcNone, false))
                    .isNull());
    // This file exists but cannot be decoded, unlike the missing one above. Both backgrounds are
    // tried, since filling a background must not turn a failed load into a picture.
    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    for (TSemioItemColorize background : { pcNone, pcRed })
        EXPECT_TRUE(
            MakeSemioThumbnail(MakeSemioThumbnailJob(1, broken.fileName(), 24, background, false))
                .isNull());
    // A size of 0 gives a null image even though the file is readable.
    EXPECT_TRUE(MakeSemioThumbnail(MakeSemioThumbnailJob(1, file, 0, pcNone, false)).isNull());
}

TEST(SemioThumbnailCache, TrimmingKeepsTheNewest)
{
    TSemioThumbnailCache cache;
    // The cache is given the addresses of these elements, so the vector gets its full size here
    // and must not grow later.
    std::vector<Holder> holders(10);
    for (Holder& h : holders)
        cache.Add(&h);
    // Made again: the first holder becomes the newest.
    cache.Add(&holders[0]);
    // Eleven calls to Add for ten holders: adding one again moves it and does not count it twice.
    EXPECT_EQ(cache.Count(), 10);
    // Remove is the caller's own doing, so the holder is not told; Trim and Clear do tell the
    // holders they drop.
    cache.Remove(&holders[5]);
    EXPECT_EQ(holders[5].TakenOut, 0);
    EXPECT_FALSE(cache.Contains(&holders[5]));

    // From oldest to newest the cache now holds 1, 2, 3, 4, 6, 7, 8, 9, 0, so trimming to three
    // drops the first six.
    cache.Trim(3);
    EXPECT_EQ(cache.Count(), 3);
    // Kept: 8, 9 and 0 (re-added last); the others were told, 5 was not (already out).
    for (int i = 0; i < 10; ++i) {
        const bool kept = i == 0 || i == 8 || i == 9;
        EXPECT_EQ(cache.Contains(&holders[size_t(i)]), kept) << i;
        EXPECT_EQ(holders[size_t(i)].TakenOut, (kept || i == 5) ? 0 : 1) << i;
    }
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(holders[0].TakenOut, 1);
}

TEST(SemioThumbnailCache, AsksForTrimmingAboveItsLimit)
{
    TSemioThumbnailCache cache;
    std::vector<Holder> holders(TSemioThumbnailCache::TrimAbove + 1);
    // Stops one short of the end, which fills the cache to exactly TrimAbove entries; that many is
    // still allowed.
    for (size_t i = 0; i + 1 < holders.size(); ++i)
        cache.Add(&holders[i]);
    EXPECT_FALSE(cache.NeedsTrim());
    cache.Add(&holders.back());
    EXPECT_TRUE(cache.NeedsTrim());
    cache.Trim();
    EXPECT_EQ(cache.Count(), TSemioThumbnailCache::TrimKeep);
    EXPECT_TRUE(cache.Contains(&holders.back()));
    // The last TrimKeep holders stay, so this index is the newest of those that were dropped.
    EXPECT_FALSE(cache.Contains(&holders[holders.size() - TSemioThumbnailCache::TrimKeep - 1]));
}

TEST(SemioThumbnailLoader, DeliversEachRequestOnceAndDropsCancelledOnes)
{
    QTemporaryDir dir;
    const QString red = WriteDisc(dir, QStringLiteral("r.png"), true, Qt::red);
    const QString blue = WriteDisc(dir, QStringLiteral("b.png"), true, Qt::blue);
    std::map<std::int64_t, QImage> arrived;
    int deliveries = 0;
    TSemioThumbnailLoader loader(
        [&](std::int64_t key, const QImage& image) {
            // Counted apart from the map, because a key delivered twice would leave only one map
            // entry.
            ++deliveries;
            arrived[key] = image;
        },
        3);

    // Cancelled before the GUI thread looked at the queue: nothing of these arrives.
    for (int key = 0; key < 20; ++key)
        loader.Request(key, MakeSemioThumbnailJob(key, red, 32, pcNone, false));
    // Nothing between the requests and this call runs the event loop, so no result can have been
    // delivered yet.
    loader.CancelAll();
    EXPECT_EQ(loader.Pending(), 0);

    for (int key = 100; key < 120; ++key)
        loader.Request(key, MakeSemioThumbnailJob(key, key % 2 ? blue : red, 32, pcNone, false));
    // A file that cannot be read still counts as a request and is answered with a null image; 20
    // discs and this one make 21.
    loader.Request(500,
        MakeSemioThumbnailJob(500, dir.filePath(QStringLiteral("none.png")), 32, pcNone, false));
    EXPECT_EQ(loader.Pending(), 21);
    ASSERT_TRUE(loader.WaitForIdle(20000));
    // The cancelled jobs that were running may end late; their results are still dropped.
    loader.WaitForIdle(50);
    EXPECT_EQ(deliveries, 21);
    for (const auto& [key, image] : arrived) {
        ASSERT_TRUE(key >= 100) << key;
        if (key == 500) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        ASSERT_EQ(image.size(), QSize(32, 32));
        const QRgb middle = image.pixel(16, 16);
        // Odd keys were given the blue disc and even keys the red one, so a result delivered under
        // the wrong key shows up here.
        EXPECT_EQ(qBlue(middle) > 200, key % 2 == 1) << key;
    }
}

TEST(SemioThumbnailLoader, ResultsOfALoaderThatIsGoneAreDropped)
{
    QTemporaryDir dir;
    const QString red = WriteDisc(dir, QStringLiteral("r.png"), true);
    // Declared outside the block, so that the counter outlives the loader whose callback refers to
    // it.
    int deliveries = 0;
    {
        TSemioThumbnailLoader loader([&](std::int64_t, const QImage&) { ++deliveries; }, 2);
        for (int key = 0; key < 10; ++key)
            loader.Request(key, MakeSemioThumbnailJob(key, red, 32, pcNone, false));
    }
    TSemioThumbnailLoader other([](std::int64_t, const QImage&) {}, 1);
    // Waiting on a second loader gives late results of the destroyed one time to turn up before
    // the count is checked.
    other.WaitForIdle(100);
    EXPECT_EQ(deliveries, 0);
}
