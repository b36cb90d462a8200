#include "source/foundation/graphics/URenderedPictureCache.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

TRenderedPictureKey Key(int nr, const QString& text = u"apple"_s)
{
    return std::move(TRenderedPictureKey(u"item"_s).Add(nr).Add(text));
}

} // namespace

// Keys are equal only for the same fields in the same order: texts that run into each other,
// numbers of other types or a field more make other keys.
TEST(RenderedPictureKey, KeysDifferWhereTheirFieldsDo)
{
    const auto key = [](auto&&... fields) {
        TRenderedPictureKey k(u"kind"_s);
        (k.Add(fields), ...);
        return k;
    };
    EXPECT_EQ(key(u"ab"_s, u"c"_s), key(u"ab"_s, u"c"_s));
    EXPECT_EQ(key(1, 0.0), key(1, -0.0));
    const std::vector<std::pair<TRenderedPictureKey, TRenderedPictureKey>> apart {
        { key(u"ab"_s, u"c"_s), key(u"a"_s, u"bc"_s) },
        { key(u"abc"_s), key(u"ab"_s, u"c"_s) },
        { key(1), key(1.0) },
        { key(1), key(1, 1) },
        { key(true), key(2) },
        { key(1.0), key(1.0000001) },
        { key(u""_s), key() },
        { TRenderedPictureKey(u"one"_s).Add(1), TRenderedPictureKey(u"two"_s).Add(1) },
    };
    for (std::size_t i = 0; i < apart.size(); ++i)
        EXPECT_NE(apart[i].first, apart[i].second) << "pair " << i;
}

// A kept picture comes back sharing its pixels with the user that kept it; a user that draws
// on its picture afterwards changes neither the cache's nor the others'.
TEST(RenderedPictureCache, APictureKeptIsHandedOutSharedAndEachUserWritesToItsOwn)
{
    TRenderedPictureCache cache;
    TBitmap32 rendered(4, 3, clWhite32);
    EXPECT_FALSE(cache.Find(Key(1)));
    cache.Keep(Key(1), rendered);
    std::optional<TBitmap32> first = cache.Find(Key(1));
    std::optional<TBitmap32> second = cache.Find(Key(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Image().constBits(), rendered.Image().constBits());
    EXPECT_EQ(second->Image().constBits(), rendered.Image().constBits());
    EXPECT_FALSE(cache.Find(Key(1, u"pear"_s)));
    EXPECT_FALSE(cache.Find(Key(2)));
    first->SetPixel(0, 0, clBlack32);
    rendered.SetPixel(1, 0, clBlack32);
    EXPECT_EQ(Raw(second->Pixel(0, 0)), Raw(clWhite32));
    EXPECT_EQ(Raw(second->Pixel(1, 0)), Raw(clWhite32));
    EXPECT_EQ(Raw(cache.Find(Key(1))->Pixel(0, 0)), Raw(clWhite32));
    EXPECT_EQ(cache.Hits(), 3);
    EXPECT_EQ(cache.Kept(), 1);
    // Kept again, the key has the new picture.
    cache.Keep(Key(1), TBitmap32(2, 2, clBlack32));
    EXPECT_EQ(cache.Find(Key(1))->Width(), 2);
    EXPECT_EQ(cache.Bytes(), 2 * 2 * 4);
}

TEST(RenderedPictureCache, KeepsNoMoreThanItsBytesAndForgetsTheLeastRecentlyUsedFirst)
{
    // Room for two 10 x 10 pictures.
    TRenderedPictureCache cache(2 * 10 * 10 * 4);
    cache.Keep(Key(1), TBitmap32(10, 10));
    cache.Keep(Key(2), TBitmap32(10, 10));
    (void)cache.Find(Key(1));
    cache.Keep(Key(3), TBitmap32(10, 10));
    EXPECT_TRUE(cache.Find(Key(1)));
    EXPECT_FALSE(cache.Find(Key(2)));
    EXPECT_TRUE(cache.Find(Key(3)));
    EXPECT_EQ(cache.Bytes(), 2 * 10 * 10 * 4);
    // A picture larger than the whole cache is not kept, and leaves the others.
    cache.Keep(Key(4), TBitmap32(30, 30));
    EXPECT_FALSE(cache.Find(Key(4)));
    EXPECT_TRUE(cache.Find(Key(1)));
    // An empty picture is kept: rendering nothing is not tried again.
    cache.Keep(Key(5), TBitmap32());
    const std::optional<TBitmap32> nothing = cache.Find(Key(5));
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->Empty());
}

TEST(RenderedPictureCache, AScopeUsesTheCacheInUseOrItsOwnAndRestoresWhatWasBefore)
{
    EXPECT_EQ(TRenderedPictureCache::Current(), nullptr);
    {
        const TUseRenderedPictureCache outer;
        TRenderedPictureCache* cache = TRenderedPictureCache::Current();
        ASSERT_NE(cache, nullptr);
        cache->Keep(Key(1), TBitmap32(1, 1));
        {
            const TUseRenderedPictureCache inner;
            EXPECT_EQ(TRenderedPictureCache::Current(), cache);
            EXPECT_TRUE(inner.Cache().Find(Key(1)));
        }
        EXPECT_EQ(TRenderedPictureCache::Current(), cache);
    }
    EXPECT_EQ(TRenderedPictureCache::Current(), nullptr);
}
