#include "platform/print/RecordedPictures.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Symbol number n: a disc of its own colour and size.
QImage Symbol(int n)
{
    QImage image(283, 283, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv((n * 37) % 360, 200, 200));
    painter.drawEllipse(QRectF(20 + n % 50, 20, 200 - n % 50, 240));
    return image;
}

constexpr qsizetype SymbolBytes = 283 * 283 * 4;

TEST(RecordedPictures, EachDistinctPictureIsKeptOnce)
{
    TRecordedPictures pictures;
    const QImage first = Symbol(1);
    const int id = pictures.Keep(first);
    EXPECT_EQ(pictures.Keep(first), id);
    // Drawn again from another image with the same pixels.
    EXPECT_EQ(pictures.Keep(Symbol(1)), id);
    const int other = pictures.Keep(Symbol(2));
    EXPECT_NE(other, id);
    EXPECT_EQ(pictures.Count(), 2);
    EXPECT_EQ(pictures.UnpackedBytes(), 2 * SymbolBytes);
    EXPECT_EQ(pictures.Picture(id), first);
    // One pixel apart is another picture.
    QImage almost = Symbol(1);
    almost.setPixel(282, 282, qRgb(0, 0, 1));
    EXPECT_NE(pictures.Keep(almost), id);

    EXPECT_EQ(pictures.Keep(QImage()), -1);
    EXPECT_TRUE(pictures.Picture(-1).isNull());
    EXPECT_TRUE(pictures.Picture(99).isNull());
}

TEST(RecordedPictures, BeyondTheBudgetTheLeastRecentlyUsedArePacked)
{
    TRecordedPictures pictures(3 * SymbolBytes);
    std::vector<int> ids;
    for (int n = 0; n < 12; ++n)
        ids.push_back(pictures.Keep(Symbol(n)));
    EXPECT_EQ(pictures.Count(), 12);
    EXPECT_LE(pictures.UnpackedBytes(), 3 * SymbolBytes);
    EXPECT_GT(pictures.PackedBytes(), 0);
    EXPECT_LT(pictures.PackedBytes(), 12 * SymbolBytes / 10);

    // Every picture comes back with its pixels, packed or not, and a packed one that equals a
    // new image is still found.
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(pictures.Picture(ids[std::size_t(n)]), Symbol(n)) << n;
    EXPECT_EQ(pictures.Keep(Symbol(0)), ids[0]);
    EXPECT_EQ(pictures.Count(), 12);
    EXPECT_LE(pictures.UnpackedBytes(), 3 * SymbolBytes);

    // The picture just asked for stays unpacked: drawn twice, it is the same image object.
    const QImage once = pictures.Picture(ids[5]);
    EXPECT_EQ(pictures.Picture(ids[5]).cacheKey(), once.cacheKey());
}

TEST(RecordedPictures, APictureDeeperThanThirtyTwoBitsStaysAsItIs)
{
    TRecordedPictures pictures(SymbolBytes);
    QImage deep(100, 100, QImage::Format_RGBA64);
    deep.fill(QColor(10, 20, 30));
    const int id = pictures.Keep(deep);
    for (int n = 0; n < 4; ++n)
        (void)pictures.Keep(Symbol(n));
    EXPECT_EQ(pictures.Picture(id), deep);
    EXPECT_LE(pictures.UnpackedBytes(), SymbolBytes + deep.sizeInBytes());
}

// A page at print resolution: a white page (opaque or not) with a coloured band of its own.
QImage Page(int n, bool opaque)
{
    QImage page(2480, 1200, QImage::Format_ARGB32);
    page.fill(opaque ? qRgba(255, 255, 255, 255) : qRgba(255, 255, 255, 0));
    QPainter painter(&page);
    painter.fillRect(
        QRect(100, 100 + 40 * n, 2000, 300), QColor::fromHsv((n * 53) % 360, 200, 200));
    return page;
}

// Pages are packed ahead on another thread. The print loop draws each page into the memory of
// the page before last: that memory must be the caller's alone again once the next page is
// kept (no packing still holds it), and every page comes back with its pixels and opacity.
TEST(RecordedPictures, PagesArePackedAheadAndTheirMemoryIsFreeForThePageAfterNext)
{
    const QImage probe = Page(0, true);
    ASSERT_GE(probe.sizeInBytes(), TRecordedPictures::PackAheadBytes);
    TRecordedPictures pictures(probe.sizeInBytes());
    std::vector<QImage> drawn;
    std::vector<int> ids;
    for (int n = 0; n < 5; ++n) {
        drawn.push_back(Page(n, n % 2 == 0));
        ids.push_back(pictures.Keep(drawn.back()));
        if (n > 0) {
            EXPECT_TRUE(drawn[std::size_t(n - 1)].isDetached()) << n;
        }
    }
    EXPECT_EQ(pictures.Count(), 5);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(pictures.Opaque(ids[std::size_t(n)], QRectF()), n % 2 == 0) << n;
        EXPECT_EQ(pictures.Picture(ids[std::size_t(n)]), Page(n, n % 2 == 0)) << n;
    }
    EXPECT_GT(pictures.PackedBytes(), 0);
    EXPECT_LE(pictures.UnpackedBytes(), probe.sizeInBytes());
    // A page drawn again from other memory is still found among the packed ones.
    EXPECT_EQ(pictures.Keep(Page(1, false)), ids[1]);
}

} // namespace
