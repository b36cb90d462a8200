/*
 * Pins down how item borders are drawn and how border presets are stored. The drawing tests put a
 * border on a plain one-coloured bitmap and then read single pixels or compare whole images, so
 * line, picture and clipped corner are told apart by colour alone. The cache tests count entries
 * after drawing equal and different borders. The preset tests send values through their JSON text
 * and the settings, including broken and oversized input, and check which values survive, which
 * are limited and which become defaults.
 */
#include "source/sheets/UBorderLines.h"

#include "source/sheets/USemioSheet.h"
#include "source/db/USettingsAdmin.h"

#include <gtest/gtest.h>

namespace {

const TColor32 Picture = Color32(0, 160, 0);
const TColor32 Page = Color32(10, 20, 30);
// A clipped pixel keeps the red, green and blue of the page and has alpha 0, so a corner cleared
// to transparent black would not match.
const TColor32 PageOutside = Color32(10, 20, 30, 0);

TBitmap32 Semio()
{
    return TBitmap32(283, 283, Picture);
}

// The rectangle has the same size as the bitmap from Semio(); with any other size Draw would leave
// the bitmap as it is and the tests would only see the picture.
TBitmap32 Bordered(int round, int width, TSemioItemBorderStyle style)
{
    TBitmap32 b = Semio();
    TBorderLine line(QRectF(0, 0, 283, 283), round, width, style, clBlack32, Page);
    line.Draw(b);
    return b;
}

bool SamePixels(const TBitmap32& a, const TBitmap32& b)
{
    return a.Image() == b.Image();
}

} // namespace

TEST(BorderLine, WidthZeroDrawsNoLineButStillClipsRounded)
{
    // The bitmap is 283 pixels wide, so 141 is the middle column and 282 the last one.
    const TBitmap32 b = Bordered(0, 0, psSolid);
    EXPECT_EQ(b.Pixel(141, 141), Picture);
    EXPECT_EQ(b.Pixel(141, 1), Picture); // the straight side is not clipped
    EXPECT_EQ(b.Pixel(0, 0), PageOutside); // the corner is: 5 % rounding at least
    EXPECT_EQ(b.Pixel(282, 282), PageOutside);
}

TEST(BorderLine, RoundingZeroDrawsASharpLineOverTheRoundedClip)
{
    const TBitmap32 b = Bordered(0, 4, psSolid);
    EXPECT_EQ(b.Pixel(1, 1), clBlack32); // the line's corner is square
    EXPECT_EQ(b.Pixel(141, 0), clBlack32);
    EXPECT_EQ(b.Pixel(141, 3), clBlack32);
    EXPECT_EQ(b.Pixel(141, 141), Picture);
    const TBitmap32 rounded = Bordered(48, 4, psSolid);
    EXPECT_EQ(rounded.Pixel(1, 1), PageOutside);
    EXPECT_EQ(rounded.Pixel(141, 1), clBlack32);
}

TEST(BorderLine, RoundingsAboveNinetyDrawLikeNinety)
{
    const TBitmap32 ninety = Bordered(90, 6, psSolid);
    for (int round : { 96, 112, 128 })
        EXPECT_TRUE(SamePixels(Bordered(round, 6, psSolid), ninety)) << round;
    // Shows that rounding still matters below the limit; without it the loop above would also pass
    // if the rounding were ignored altogether.
    EXPECT_FALSE(SamePixels(Bordered(80, 6, psSolid), ninety));
}

TEST(BorderLine, OddWidthsAreInsetByHalfTheWidthLessOne)
{
    // Width 5 is inset by 2: the line covers -0.5 .. 4.5 from the top edge.
    const TBitmap32 b = Bordered(0, 5, psSolid);
    // Rows 0 to 3 lie wholly under the line. Row 4 is covered only from 4 to 4.5, so it is a blend
    // that equals neither the line nor the picture, and row 5 is untouched.
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(b.Pixel(141, y), clBlack32) << y;
    EXPECT_NE(b.Pixel(141, 4), clBlack32);
    EXPECT_NE(b.Pixel(141, 4), Picture);
    EXPECT_EQ(b.Pixel(141, 5), Picture);
}

TEST(BorderLine, EveryStyleDrawsItsOwnLine)
{
    // Filled in enum order from psSolid, whose value is 0, so that a style can be used as the
    // index further down.
    std::vector<TBitmap32> drawn;
    for (int style = psSolid; style <= psDashDotDot; ++style)
        drawn.push_back(Bordered(16, 6, TSemioItemBorderStyle(style)));
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_FALSE(SamePixels(drawn[i], drawn[j])) << i << " " << j;
    // Dashes leave gaps along the top side where the picture shows inside the line's centre.
    int gaps = 0;
    // Looks at 160 columns away from the corners. A quarter of them is 40, and the limits 25 and
    // 60 leave room for blended dash ends and for where the pattern happens to start.
    for (int x = 60; x < 220; ++x)
        gaps += drawn[psDash].Pixel(x, 5) == Picture ? 1 : 0;
    // Dashes of 2w with square ends leave gaps of w in every 4w: a quarter of the side.
    EXPECT_GT(gaps, 25);
    EXPECT_LT(gaps, 60);
}

TEST(BorderLine, ABitmapOfAnotherSizeIsLeftAlone)
{
    TBorderLine line(QRectF(0, 0, 100, 100), 16, 4, psSolid, clBlack32, Page);
    TBitmap32 first(100, 100, Picture);
    line.Draw(first);
    TBitmap32 other(50, 50, Picture);
    line.Draw(other);
    // The corner would change if the clip were applied and the middle of the top edge if the line
    // were drawn, so the two pixels cover both steps.
    EXPECT_EQ(other.Pixel(0, 0), Picture);
    EXPECT_EQ(other.Pixel(25, 0), Picture);
}

TEST(BorderLines, EqualBordersShareOneEntryAndTheCacheStaysSmall)
{
    TBorderLines cache;
    TBitmap32 a = Semio();
    TBitmap32 b = Semio();
    cache.Draw(a, 16, 4, psDash, clBlack32, Page);
    cache.Draw(b, 16, 4, psDash, clBlack32, Page);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_TRUE(SamePixels(a, b));
    TBitmap32 c = Semio();
    // Differs from the first two borders only in the page colour, which therefore has to be part
    // of what the cache compares.
    cache.Draw(c, 16, 4, psDash, clBlack32, clWhite32);
    EXPECT_EQ(cache.Count(), 2u);
    // Adds 40 borders that differ in their line colour, which makes 42 different ones in all. The
    // count ending at Limit shows that entries are dropped and not just added.
    for (int i = 0; i < 40; ++i) {
        TBitmap32 d(40, 40, Picture);
        cache.Draw(d, 16, 2, psSolid, Color32FromRaw(0xFF000000u + std::uint32_t(i)), Page);
    }
    EXPECT_EQ(cache.Count(), TBorderLines::Limit);
    TBitmap32 empty;
    cache.Draw(empty, 16, 4, psDash, clBlack32, Page);
    EXPECT_TRUE(empty.Empty());
}

TEST(BorderPresets, DefaultsAndTheirCompactText)
{
    // The colour 4278190080 is 0xFF000000, opaque black. The text is compared as a whole, so the
    // order of the keys and the lack of spaces are part of the stored form.
    const TItemListBorder preset;
    EXPECT_EQ(preset.AsJsonString(),
        QStringLiteral(R"({"Color":4278190080,"Name":"","Width":2,"Round":0,"Style":0})"));
    TItemListBorder read;
    read.SetAsJsonString(QStringLiteral(R"({"Name":"Thin","Style":3})"));
    EXPECT_EQ(read.Name(), QStringLiteral("Thin"));
    EXPECT_EQ(read.Width(), 2); // missing: the default
    EXPECT_EQ(read.Style(), psDashDot);
    read.SetAsJsonString(QStringLiteral("not json"));
    EXPECT_EQ(read.Name(), QStringLiteral("Thin")); // unchanged
    read.SetAsJsonString(QStringLiteral("[1,2]"));
    EXPECT_EQ(read.Style(), psDashDot);
}

TEST(BorderPresets, ListsRoundTripThroughTheirTextAndTheSettings)
{
    TItemListBorders list;
    TItemListBorder& a = list.Add();
    a.SetName(QStringLiteral("Rot gestrichelt \u00e9\u05d0"));
    a.SetColor(Color32(255, 0, 0));
    a.SetWidth(7);
    a.SetRound(48);
    a.SetStyle(psDash);
    // The reference a is still read after this second Add, so the list must keep its items at
    // fixed addresses while it grows.
    TItemListBorder& b = list.Add();
    b.SetName(QStringLiteral("Half see-through"));
    b.SetColor(Color32(0, 0, 255, 128));
    const QString text = list.AsJsonString();
    // 4294901760 is 0xFFFF0000: the opaque alpha that Color32 adds is stored along with the red.
    EXPECT_TRUE(text.startsWith(QStringLiteral(R"({"Items":[{"Color":4294901760,"Name":)")));

    TSettingsAdmin settings;
    list.SaveToSettings(settings);
    TItemListBorders back;
    back.LoadFromSettings(settings);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Item(0).Name(), a.Name());
    EXPECT_EQ(back.Item(0).Color(), a.Color());
    EXPECT_EQ(back.Item(0).Width(), 7);
    EXPECT_EQ(back.Item(0).Round(), 48);
    EXPECT_EQ(back.Item(0).Style(), psDash);
    EXPECT_EQ(back.Item(1).Color(), b.Color());
    // Covers what is not compared one by one above, such as the second item's name, width and
    // style.
    EXPECT_EQ(back.AsJsonString(), text);
}

TEST(BorderPresets, HostileValuesReadAsDefaultsOrAreLimited)
{
    struct TCase
    {
        const char* Json;
        int Width;
        int Round;
        TSemioItemBorderStyle Style;
        std::uint32_t Color;
    };
    // Wrong types and numbers too large for a 64-bit integer give the default, so a width of 1e300
    // reads as 2. Others lose their fraction and keep the low 32 bits: 4294967299 is 2^32 + 3 and
    // gives width 3, and 12.9 gives round 12. Only then are the limits applied, so width 1000
    // becomes the maximum, round 500 becomes 90 and width -5 becomes 0. A style outside the enum
    // reads as psSolid.
    const TCase cases[] = {
        { R"({"Width":"7","Round":[1],"Style":{},"Color":"red"})", 2, 0, psSolid, 0xFF000000u },
        { R"({"Width":1e300,"Round":-1e300,"Style":99999999999999999999,"Color":1.5e19})", 2, 0,
            psSolid, 0xFF000000u },
        { R"({"Width":1000,"Round":500,"Style":7,"Color":-1})", SheetBorderWidthMax, 90, psSolid,
            0xFFFFFFFFu },
        { R"({"Width":-5,"Round":-3,"Style":-1,"Color":4294967296})", 0, 0, psSolid, 0 },
        { R"({"Width":4294967299,"Round":12.9,"Style":2.7,"Color":null})", 3, 12, psDot,
            0xFF000000u },
    };
    for (const TCase& c : cases) {
        TItemListBorders list;
        // The tested object is followed by a good one, which shows that a bad value neither stops
        // the reading nor shifts later items.
        list.SetAsJsonString(QStringLiteral(R"({"Items":[)") + QString::fromUtf8(c.Json)
            + QStringLiteral(R"(,{"Name":"kept","Width":9}]})"));
        ASSERT_EQ(list.Count(), 2) << c.Json;
        EXPECT_EQ(list.Item(0).Width(), c.Width) << c.Json;
        EXPECT_EQ(list.Item(0).Round(), c.Round) << c.Json;
        EXPECT_EQ(list.Item(0).Style(), c.Style) << c.Json;
        EXPECT_EQ(Raw(list.Item(0).Color()), c.Color) << c.Json;
        EXPECT_EQ(list.Item(1).Name(), QStringLiteral("kept")) << c.Json;
        EXPECT_EQ(list.Item(1).Width(), 9) << c.Json;
    }
}

TEST(BorderPresets, HugeAndMalformedTextsLoseNothingElse)
{
    const QString huge(10 * 1024 * 1024, u'x');
    TItemListBorders list;
    list.SetAsJsonString(QStringLiteral(R"({"Items":[{"Name":")") + huge
        + QStringLiteral(R"(","Width":5},"no object",{"Name":"kept"}]})"));
    ASSERT_EQ(list.Count(), 3);
    // An overlong name is dropped whole and not cut, while the width beside it is kept.
    EXPECT_TRUE(list.Item(0).Name().isEmpty());
    EXPECT_EQ(list.Item(0).Width(), 5);
    EXPECT_EQ(list.Item(1).Width(), 2); // an element that is no object reads as the defaults
    EXPECT_EQ(list.Item(2).Name(), QStringLiteral("kept"));

    const QString texts[] = { huge, QString(5 * 1024 * 1024, u'[') + QString(5 * 1024 * 1024, u']'),
        QString(), QStringLiteral("{}"), QStringLiteral(R"({"Items":3})"), QStringLiteral("[]"),
        QStringLiteral(R"({"Items":[)") };
    for (const QString& text : texts) {
        TItemListBorders other;
        // The list starts with one item, so a count of 0 proves that an unreadable text empties
        // it. A single preset behaves differently and keeps its old values.
        other.Add();
        other.SetAsJsonString(text);
        EXPECT_EQ(other.Count(), 0) << text.left(20).toStdString();
    }
}

TEST(BorderPresets, PreviewShowsThePresetOnTheSemioColour)
{
    TItemListBorder preset;
    preset.SetWidth(6);
    preset.SetColor(clRed32);
    const auto preview = preset.CreatePreview(QSize(60, 40), clWhite32, Page);
    ASSERT_EQ(preview->Size(), QSize(60, 40));
    EXPECT_EQ(preview->Pixel(30, 20), clWhite32);
    EXPECT_EQ(preview->Pixel(30, 1), clRed32);
    // A negative size still returns a bitmap object, only an empty one, so the result can be used
    // without a null check.
    EXPECT_TRUE(preset.CreatePreview(QSize(-3, 10), clWhite32, Page)->Empty());
}
