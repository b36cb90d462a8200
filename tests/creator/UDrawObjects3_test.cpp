/*
 * Checks the layer that holds a page's settings and the layer that draws its grid. The tests add
 * objects to a TLayerCollection, change a setting and read back indexes, pixels or text. For the
 * credit line, a small semio class supplies nothing but a number, so no semio has to be rendered.
 * The test that compares a page with a TSemioSheet also relies on the global catalogue, keywords
 * and symbol sets, which it installs before its cases and resets after them.
 */
#include "source/creator/UDrawObjects3.h"

#include "source/creator/UDrawObjShapes.h"
#include "source/foundation/UIntegerArray.h"
#include "source/sheets/USemioSheet.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"
#include "tests/creator/CreatorTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A drawing object that stands for a semio of the given number.
class TSemioStandIn : public TDrawObjRectangle, public IDrawObjSemio
{
public:
    // Add passes the collection first and then its own arguments, so c.Add<TSemioStandIn>(-12)
    // ends up here with nr = -12.
    TSemioStandIn(TLayerCollection& c, int nr)
        : TDrawObjRectangle(c)
        , FNr(nr)
    { }
    int SemioNr() const override { return FNr; }

private:
    int FNr;
};

} // namespace

TEST(MetaData, CoversThePageFromTheBack)
{
    TLayerCollection c;
    // At 0.2 mm a unit this is 210 x 297 mm, upright A4. It is set before the meta data is added,
    // whose box must span it.
    c.SetViewBitmapSize(QSize(1050, 1485));
    // Added first on purpose: the meta data must still take index 0 and push this rectangle to 1.
    auto& rectangle = c.Add<TDrawObjRectangle>();
    auto& meta = c.Add<TDrawObjectMetaData>();
    EXPECT_EQ(meta.Index(), 0);
    EXPECT_EQ(rectangle.Index(), 1);
    EXPECT_EQ(meta.ControlBtnsAsFloat(), (TArrayOfFloatPoint { { 0, 0 }, { 1050, 1485 } }));
    EXPECT_EQ(meta.PaperType(), pA4);
    EXPECT_EQ(meta.PrinterOrientation(), poPortrait);
    EXPECT_DOUBLE_EQ(meta.GridSize(), 25);
    EXPECT_FALSE(meta.GridShow());
    EXPECT_FALSE(meta.GridSnap());
    EXPECT_TRUE(meta.DisplayID().isEmpty());
    // An empty spot of the page selects nothing, and the meta data never answers a hit.
    EXPECT_EQ(c.FindLayerAtPos(QPointF(500, 500)), nullptr);
    EXPECT_FALSE(meta.HitTest(QPointF(10, 10)));
}

TEST(MetaData, TheIdKeepsItsFirst22Characters)
{
    TLayerCollection c;
    auto& meta = c.Add<TDrawObjectMetaData>();
    // Of these 30 characters the 22nd is V, so W to Z and the digits are cut off.
    meta.SetDisplayID(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"_s);
    EXPECT_EQ(meta.DisplayID(), u"ABCDEFGHIJKLMNOPQRSTUV"_s);
    ASSERT_TRUE(meta.ID().has_value());
    // An empty text removes the id altogether, leaving the optional without a value.
    meta.SetDisplayID(QString());
    EXPECT_FALSE(meta.ID().has_value());
}

TEST(MetaData, WithoutAPictureThePageTakesTheBackgroundColour)
{
    TLayerCollection c;
    auto& meta = c.Add<TDrawObjectMetaData>();
    TBitmap32 page(30, 20, clBlack32);
    meta.SetBackgroundColor32(Color32FromRaw(0xFF336699));
    meta.DrawTo(page, QPointF(0, 0), 0.5);
    EXPECT_EQ(Raw(page.Pixel(0, 0)), 0xFF336699u);
    EXPECT_EQ(Raw(page.Pixel(29, 19)), 0xFF336699u);
    meta.SetBackgroundColor32(clTransparentWhite32);
    // The page still holds the opaque fill from before. Blending a transparent colour over it
    // would change nothing, so the fill has to replace the pixels.
    meta.DrawTo(page, QPointF(0, 0), 1);
    EXPECT_TRUE(AllTransparent(page));
    // With a picture the picture is drawn instead; cleared, it is transparent white.
    meta.SetPicture(TBitmap32(4, 4, clRed32));
    meta.ClearBackGround();
    EXPECT_EQ(Raw(meta.Pic().Pixel(1, 1)), 0x00FFFFFFu);
}

TEST(MetaData, GridSizesStayInTheDialogsRange)
{
    TLayerCollection c;
    auto& meta = c.Add<TDrawObjectMetaData>();
    // Values beyond either limit land on that limit, while 0.5 and 12.5 show that fractions inside
    // the range are kept unrounded.
    const struct
    {
        double Set;
        double Stored;
    } sizes[] = { { 0, MinGridSize }, { -5, MinGridSize }, { 0.5, 0.5 }, { 101, MaxGridSize },
        { 1e300, MaxGridSize }, { 12.5, 12.5 } };
    for (const auto& s : sizes) {
        meta.SetGridSize(s.Set);
        EXPECT_DOUBLE_EQ(meta.GridSize(), s.Stored) << s.Set;
    }
}

TEST(MetaData, TheCopyrightLineNamesWhatThePageUses)
{
    TLayerCollection c;
    auto& meta = c.Add<TDrawObjectMetaData>();
    meta.SetCustomCopyright(u"(c) Class 3"_s);
    c.Add<TSemioStandIn>(-12); // an emoji
    c.Add<TSemioStandIn>(-3); // a text item
    QString expected;
    // The second argument asks for the photo credit and the third for the emoji credit; the text
    // item needs neither.
    GetSymbolSetsCopyright(0, false, true, expected);
    // With an empty expectation the next check would prove only that the custom text is there.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(meta.GetUsedSymbolSets(), u"(c) Class 3 "_s + expected);
    // The line is worked out again at each call, so a photo added later must show up in it.
    c.Add<TSemioStandIn>(-4); // a photo
    expected.clear();
    GetSymbolSetsCopyright(0, true, true, expected);
    EXPECT_EQ(meta.GetUsedSymbolSets(), u"(c) Class 3 "_s + expected);
}

// A page credits the shipped library, the built-in sets, photos and emoji of its semios with
// the very line a sheet of the same items prints.
TEST(MetaData, APageCreditsItsSemiosAsASheetOfThemDoes)
{
    auto semios = std::make_unique<TSemios>();
    (void)semios->AddSemio(0, u"red apple"_s, u"OpenMoji\\color\\1F34E.png"_s, true, -1);
    (void)semios->AddSemio(1, u"dog"_s, u"corvale\\dog.png"_s, true, -1);
    SetGlobalSemios(std::move(semios));
    KeyWordsInstance().Clear();
    KeyWordsInstance().AddKeyword(u"Corvale Symbol Set"_s, CreateIntegerArrayOf({ 1 }));
    // Drops symbol sets left from earlier, which would not reflect the catalogue and keyword just
    // installed.
    TSymbolSets::ClearInstance();
    const struct
    {
        const char* Name;
        std::vector<int> Numbers;
        bool OpenMoji;
        // True just for the cases that contain semio 1, the one listed under the keyword.
        bool Set;
    } cases[] = {
        { "the shipped library", { 0 }, true, false },
        { "a built-in set", { 1 }, false, true },
        { "library, set, photo, emoji and text", { 0, 1, -4, -12, -3 }, true, true },
        { "a text alone", { -3 }, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLayerCollection layers;
        auto& meta = layers.Add<TDrawObjectMetaData>();
        meta.SetCustomCopyright(u"(c) Class 3"_s);
        TSemioSheet sheet;
        sheet.SetCustomCopyright(u"(c) Class 3"_s);
        for (const int nr : c.Numbers) {
            layers.Add<TSemioStandIn>(nr);
            sheet.AddSemio(nr, QString(), QString(), QString(), true, false);
        }
        const QString credits = meta.GetUsedSymbolSets();
        EXPECT_EQ(credits, sheet.GetUsedSymbolSets());
        // Equal lines alone would also pass if page and sheet both left out a credit, so each
        // expected credit is looked for by itself.
        EXPECT_EQ(credits.contains(GetOpenMojiCopyright()), c.OpenMoji) << credits.toStdString();
        EXPECT_EQ(credits.contains(GetSymbolSetCopyright(1)), c.Set);
    }
    // The loop uses only EXPECT checks, so a failing case still gets here. An ASSERT would return
    // early and leave these globals to later tests.
    SetGlobalSemios(nullptr);
    KeyWordsInstance().Clear();
    TSymbolSets::ClearInstance();
}

TEST(GridLayer, StippledLinesEveryGridSize)
{
    TLayerCollection c;
    c.SetViewBitmapSize(QSize(100, 60));
    auto& grid = c.Add<TGridLayer>();
    EXPECT_EQ(grid.Bitmap().Size(), QSize(100, 60));
    // Nothing is drawn until a grid size is set.
    EXPECT_TRUE(AllTransparent(grid.Bitmap()));
    grid.SetGridSize(25);
    const TBitmap32& b = grid.Bitmap();
    for (int x : { 0, 25, 50, 75 }) {
        // The pattern repeats every four pixels: row 6 is 6 mod 4 = 2, the first black one, and
        // row 1 is the second white one.
        EXPECT_EQ(Raw(b.Pixel(x, 6)), 0xFF000000u) << x; // two white, two black
        EXPECT_EQ(Raw(b.Pixel(x, 1)), 0xFFFFFFFFu) << x;
    }
    for (int y : { 0, 25, 50 })
        EXPECT_NE(AlphaComponent(b.Pixel(13, y)), 0) << y;
    EXPECT_EQ(AlphaComponent(b.Pixel(13, 12)), 0);
    // The next line would fall on column 100, outside the bitmap, and no closing line is drawn at
    // the edge.
    EXPECT_EQ(AlphaComponent(b.Pixel(99, 12)), 0);
    EXPECT_EQ(AlphaComponent(b.Pixel(13, 59)), 0);
    // Even a point where two lines cross is no hit.
    EXPECT_FALSE(grid.HitTest(QPointF(25, 25)));
    // Clamped like the page's grid size.
    grid.SetGridSize(0);
    EXPECT_DOUBLE_EQ(grid.GridSize(), MinGridSize);
    grid.SetGridSize(1000);
    EXPECT_DOUBLE_EQ(grid.GridSize(), MaxGridSize);
}
