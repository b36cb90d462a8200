#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/UPictureBlockCache.h"
#include "tests/creator/CreatorTestSupport.h"

#include <gtest/gtest.h>

namespace {

QByteArray Written(const TBitmap32& picture)
{
    QByteArray stream;
    WritePictureBlock(picture, stream);
    return stream;
}

// The drawing as an undo step writes it: reference lines, and the blocks into refs.
QByteArray WrittenForUndo(
    const TLayerCollection& layers, TPictureBlockCache& cache, std::vector<QByteArray>& refs)
{
    QByteArray compact;
    const TUsePictureBlockCache use(cache);
    cache.SetReferences(&refs);
    SaveDrawObjectsToStream(layers, compact);
    cache.SetReferences(nullptr);
    return compact;
}

} // namespace

TEST(PictureBlockCache, WritesTheSameBytesAndCompressesEachPictureOnce)
{
    const TBitmap32 a = Noise(40, 1);
    const TBitmap32 b = Noise(40, 2);
    const QByteArray plainA = Written(a);
    const QByteArray plainB = Written(b);

    TPictureBlockCache cache;
    {
        const TUsePictureBlockCache use(cache);
        EXPECT_EQ(Written(a), plainA);
        EXPECT_EQ(Written(b), plainB);
        EXPECT_EQ(Written(a), plainA);
        EXPECT_EQ(cache.Hits(), 1);
        EXPECT_EQ(cache.Count(), 2);

        // One changed pixel is another picture.
        TBitmap32 changed;
        changed.Assign(a);
        changed.Bits()[7] ^= 1;
        const QByteArray plainChanged = [&] {
            TPictureBlockCache none(0);
            const TUsePictureBlockCache off(none);
            return Written(changed);
        }();
        EXPECT_NE(plainChanged, plainA);
        EXPECT_EQ(Written(changed), plainChanged);
        EXPECT_EQ(cache.Hits(), 1);
    }
    // Outside the scope the store compresses again.
    (void)Written(a);
    EXPECT_EQ(cache.Hits(), 1);

    // A whole drawing reads back the same through cached blocks.
    RegisterTestClasses();
    TLayerCollection layers;
    auto& graphic = layers.Add<TDrawObjGraphic>();
    TBitmap32 copy;
    copy.Assign(a);
    graphic.SetPicture(std::move(copy));
    QByteArray stream;
    {
        const TUsePictureBlockCache use(cache);
        SaveDrawObjectsToStream(layers, stream);
    }
    EXPECT_EQ(cache.Hits(), 2);
    TLayerCollection read;
    TStoreReadReport report;
    EXPECT_EQ(LoadDrawObjectsFromStream(read, stream, {}, &report), 1);
    EXPECT_TRUE(report.Complete());
    ASSERT_EQ(read.Count(), 1);
    const auto* back = dynamic_cast<const TDrawObjGraphic*>(&read.Items(0));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->StorePicture(), nullptr);
    EXPECT_EQ(Written(*back->StorePicture()), plainA);
}

TEST(PictureBlockCache, StaysWithinItsBytesDroppingTheLeastRecentlyUsed)
{
    const TBitmap32 a = Noise(32, 1);
    const TBitmap32 b = Noise(32, 2);
    const TBitmap32 c = Noise(32, 3);
    const qsizetype block = Written(a).size();
    TPictureBlockCache cache(block * 2 + block / 2);
    const TUsePictureBlockCache use(cache);
    (void)Written(a);
    (void)Written(b);
    (void)Written(a); // a is now the most recently used
    (void)Written(c); // b goes
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_LE(cache.Bytes(), block * 2 + block / 2);
    const int hits = cache.Hits();
    (void)Written(a);
    EXPECT_EQ(cache.Hits(), hits + 1);
    (void)Written(b);
    EXPECT_EQ(cache.Hits(), hits + 1);

    // A block larger than the whole cache is written but not kept.
    TPictureBlockCache tiny(10);
    const TUsePictureBlockCache useTiny(tiny);
    EXPECT_EQ(Written(a).size(), block);
    EXPECT_EQ(tiny.Count(), 0);
}

TEST(PictureBlockCache, ReferenceLinesStandForSharedBlocksAndExpandToTheSameText)
{
    RegisterTestClasses();
    TLayerCollection layers;
    for (std::uint32_t seed : { 5u, 6u, 5u }) { // the third picture repeats the first
        auto& graphic = layers.Add<TDrawObjGraphic>();
        graphic.SetPicture(Noise(48, seed));
    }
    QByteArray full;
    SaveDrawObjectsToStream(layers, full);

    TPictureBlockCache cache;
    std::vector<QByteArray> refs;
    const QByteArray compact = WrittenForUndo(layers, cache, refs);
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0].constData(), refs[2].constData()); // one block, shared
    EXPECT_LT(compact.size() * 10, full.size());
    EXPECT_TRUE(compact.contains("\n  *2\n"));
    EXPECT_EQ(ExpandPictureReferences(compact, refs), full);
    // A reference to no block is dropped rather than read as picture data.
    EXPECT_EQ(ExpandPictureReferences("a\n  *7\nb\n", refs), QByteArray("a\nb\n"));
}

TEST(PictureBlockCache, ADrawingWrittenForUndoKeepsItsPicturesAndCompressesOnlyChangedOnes)
{
    // Four pictures whose blocks together are four times what the cache may hold.
    RegisterTestClasses();
    TLayerCollection layers;
    std::vector<TDrawObjGraphic*> graphics;
    for (std::uint32_t seed : { 11u, 12u, 13u, 14u }) {
        graphics.push_back(&layers.Add<TDrawObjGraphic>());
        graphics.back()->SetPicture(Noise(48, seed));
    }
    const qsizetype block = Written(Noise(48, 11)).size();
    TPictureBlockCache cache(block);
    const auto writeForUndo = [&] {
        std::vector<QByteArray> refs;
        (void)WrittenForUndo(layers, cache, refs);
        return refs.size();
    };
    EXPECT_EQ(writeForUndo(), 4U);
    const qsizetype written = cache.WrittenBytes();
    EXPECT_NEAR(double(written), 4.0 * block, block / 20.0); // each compressed once
    EXPECT_EQ(cache.Count(), 4);
    // The next step takes every unchanged picture from the cache.
    int hits = cache.Hits();
    writeForUndo();
    EXPECT_EQ(cache.Hits(), hits + 4);
    EXPECT_EQ(cache.WrittenBytes(), written);
    // One changed picture is the only one compressed again; the others stay.
    TBitmap32 changed;
    changed.Assign(*graphics[2]->StorePicture());
    changed.Bits()[5] ^= 1;
    graphics[2]->SetPicture(std::move(changed));
    hits = cache.Hits();
    writeForUndo();
    EXPECT_EQ(cache.Hits(), hits + 3);
    EXPECT_NEAR(double(cache.WrittenBytes() - written), double(block), block / 20.0);
    hits = cache.Hits();
    writeForUndo();
    EXPECT_EQ(cache.Hits(), hits + 4);
    // The cache holds what the page needs, not more than twice that.
    EXPECT_LE(cache.Bytes(), 2 * 4 * block);
}

// Reading an undo step back: a reference to a block the cache wrote gives the picture it was
// written from (the same pixels, not decoded again); a block the cache no longer knows is
// decoded; the pictures kept never take more than the cache's picture bytes (the least
// recently used are let go, their blocks stay).
TEST(PictureBlockCache, ReferencesReadBackAsTheKeptPicturesOrDecoded)
{
    RegisterTestClasses();
    TLayerCollection layers;
    for (std::uint32_t seed : { 21u, 22u, 23u })
        layers.Add<TDrawObjGraphic>().SetPicture(Noise(40, seed));
    const qsizetype pictureBytes = qsizetype(40) * 40 * 4;
    TPictureBlockCache cache(TPictureBlockCache::DefaultMaxBytes, 2 * pictureBytes);
    std::vector<QByteArray> refs;
    const QByteArray compact = WrittenForUndo(layers, cache, refs);
    ASSERT_EQ(refs.size(), 3u);
    // The most recently written two pictures are kept.
    EXPECT_EQ(cache.PictureBytes(), 2 * pictureBytes);
    EXPECT_TRUE(cache.PictureOfBlock(refs[0]).Empty());
    EXPECT_EQ(cache.PictureOfBlock(refs[2]).Image(), Noise(40, 23).Image());
    // Equal bytes that the cache did not hand out are no block of it.
    EXPECT_TRUE(cache.PictureOfBlock(QByteArray(refs[2].constData(), refs[2].size())).Empty());
    const int reuses = cache.PictureReuses();

    TLayerCollection read;
    TStoreReadReport report;
    {
        const TReadPictureReferences references(refs, &cache);
        EXPECT_EQ(LoadDrawObjectsFromStream(read, compact, {}, &report), 3);
    }
    EXPECT_TRUE(report.Complete()) << report.Messages.join(u'\n').toStdString();
    ASSERT_EQ(read.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dynamic_cast<TDrawObjLayerBase&>(read.Items(i)).StorePicture()->Image(),
            Noise(40, 21 + std::uint32_t(i)).Image());
    EXPECT_EQ(cache.PictureReuses(), reuses + 2);
    EXPECT_EQ(cache.PictureBytes(), 2 * pictureBytes);

    // Without references being read, a reference line is no picture.
    TLayerCollection plain;
    TStoreReadReport plainReport;
    (void)LoadDrawObjectsFromStream(plain, compact, {}, &plainReport);
    EXPECT_FALSE(plainReport.Complete());
}
