// The layout engine: rows from rectangles, the size calculation, new locations and the
// options text.

#include "source/sheets/layout/USemioSheetLayout.h"

#include "source/sheets/USemioSheet.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A drawing object without a real page: it holds a rectangle and remembers the last MoveButton
// call. Button stays -1 until the engine moves one.
class TObject : public ILayoutDrawObject
{
public:
    TObject(float l, float t, float r, float b, TPrintSemioNames names = pnNone)
        : FRect { l, t, r, b }
        , FNames(names)
    { }
    TLayoutFloatRect Location() const override { return FRect; }
    void SetLocation(const TLayoutFloatRect& value) override { FRect = value; }
    TPrintSemioNames PrintSemioNames() const override { return FNames; }
    void MoveButton(int index, int x, int y) override
    {
        Button = index;
        ButtonX = x;
        ButtonY = y;
    }
    TLayoutFloatRect FRect;
    TPrintSemioNames FNames;
    int Button = -1, ButtonX = 0, ButtonY = 0;
};

// The pointers lead into the caller's vector, so it must outlive the engine and must not grow
// afterwards.
std::vector<ILayoutDrawObject*> Pointers(std::vector<TObject>& objects)
{
    std::vector<ILayoutDrawObject*> list;
    for (TObject& o : objects)
        list.push_back(&o);
    return list;
}

TEST(SemioSheetLayoutTest, RowsFollowTheFirstItemsBottom)
{
    // b overlaps a; c overlaps b but lies wholly below a's bottom; d starts at a's bottom.
    std::vector<TObject> objects { { 50, 5, 90, 45 }, { 0, 0, 40, 40 }, { 50, 41, 90, 81 },
        { 100, 40, 140, 80 } };
    TSemioSheetLayoutCalculations engine;
    engine.AddSelection(Pointers(objects));
    // An item joins a row when its top lies above the bottom of that row's first item. The first
    // sorted item ends at 40, so the one with top 5 joins it and the one with top 40 opens row 1.
    // The item with top 41 then joins that row, whose limit is 80.
    ASSERT_EQ(engine.RowCount(), 2);
    EXPECT_EQ(engine.GetColCount(0), 2);
    EXPECT_EQ(engine.GetSemios(0, 0)->DrawObjectsSemio(), &objects[1]);
    EXPECT_EQ(engine.GetSemios(0, 1)->DrawObjectsSemio(), &objects[0]);
    EXPECT_EQ(engine.GetColCount(1), 2);
    EXPECT_EQ(engine.MaxColumns(), 2);
    // The right edge 140 and the bottom 81 come from different items; the box encloses all of
    // them.
    EXPECT_EQ(engine.BoundingBox(), (TLayoutFloatRect { 0, 0, 140, 81 }));
    // Sized from the first sorted item.
    EXPECT_EQ(engine.SizeFirst().sx, 40);
    EXPECT_EQ(engine.SemioSheetLayoutCalcOptions().SemioSizeCustom(), 40);
    // The starting distance is a fifth of the size, 40 / 5 = 8.
    EXPECT_EQ(engine.SemioSheetLayoutCalcOptions().FixedSpacingHorizontal(), 8);
    // Outside the rows.
    EXPECT_EQ(engine.GetSemios(2, 0), nullptr);
    EXPECT_EQ(engine.GetSemios(0, 2), nullptr);
    EXPECT_EQ(engine.GetColCount(-1), 0);
    EXPECT_EQ(engine.GetColumnIndex(5, 0), -1);
}

TEST(SemioSheetLayoutTest, ComparersTruncateTheirKeys)
{
    TSemioSheetLayoutItem a(0, false, pnNone);
    TSemioSheetLayoutItem b(0, false, pnNone);
    // Left and Top differ only in their fractions and both count as 10, so the comparison goes on
    // to the next key, where 20 is below 21. Without the cut, the fractions would decide.
    a.SetPosition({ 10.9f, 10.2f, 20, 30 });
    b.SetPosition({ 10.2f, 10.9f, 21, 30 });
    EXPECT_EQ(
        TSemioSheetLayoutItemComparer::Compare(a, b), -1); // Top and Left equal, Right decides
    EXPECT_EQ(TSemioSheetLayoutItemComparerX::Compare(a, b), -1); // Right decides
    EXPECT_EQ(TSemioSheetLayoutItemComparerCols::Compare(b, a), 1);
    // This order looks at vertical positions only: both items run from 10 to 30, so they are equal
    // in spite of their different right edges.
    EXPECT_EQ(TSemioSheetLayoutItemComparerY::Compare(a, b), 0);
}

TEST(SemioSheetLayoutTest, ColumnsFirstVariantGroupsByLeft)
{
    std::vector<TObject> objects { { 0, 50, 40, 90 }, { 0, 0, 40, 40 }, { 50, 0, 90, 40 } };
    TSemioSheetLayoutCalculationsColRows engine;
    engine.AddSelection(Pointers(objects));
    ASSERT_EQ(engine.RowCount(), 2);
    // Here a row index stands for a column on the page: the two items with Left 0 form group 0,
    // sorted from top to bottom, and the item at 50 forms group 1.
    EXPECT_EQ(engine.GetColCount(0), 2);
    EXPECT_EQ(engine.GetSemios(0, 0)->DrawObjectsSemio(), &objects[1]);
    EXPECT_EQ(engine.GetSemios(0, 1)->DrawObjectsSemio(), &objects[0]);
}

TEST(SemioSheetLayoutTest, NewLocationsSpreadTheItems)
{
    std::vector<TObject> objects { { 0, 0, 20, 20 }, { 30, 2, 50, 22 }, { 100, 0, 120, 20 },
        { 0, 100, 20, 120, pnBelowSymbol } };
    TSemioSheetLayoutCalculations engine;
    engine.AddSelection(Pointers(objects));
    // All four rectangles are 20 by 20, so it is the item with names below that makes the answer
    // false.
    EXPECT_FALSE(engine.AllSemiosAreSquare());
    auto& options = engine.SemioSheetLayoutCalcOptions();
    options.SetSemioAlignments({ paAlignHorizontal, paAlignVertical });
    // Row 0 of 3: spread over the 120 wide box; row 1 (last) at the bottom.
    EXPECT_EQ(engine.GetNewLocation(0, 1), (TLayoutFloatRect { 50, 0, 70, 20 }));
    EXPECT_EQ(engine.GetNewLocation(1, 0), (TLayoutFloatRect { 0, 100, 20, 120 }));
    // A row shorter than the longest one is shifted by whole column places: one place for centred
    // and two for right-aligned, at 50 each.
    options.SetColumnAlignment(taCenter);
    EXPECT_EQ(engine.GetNewLocation(1, 0).Left, 50); // one of three, in the middle
    options.SetColumnAlignment(taRightJustify);
    EXPECT_EQ(engine.GetNewLocation(1, 0).Left, 100);

    options.SetColumnAlignment(taLeftJustify);
    options.SetSemioAlignments(
        { paSemioSizeCustom, paFixedSpacingHorizontal, paFixedSpacingVertical });
    options.SetSemioSizeCustom(16);
    options.SetFixedSpacingHorizontal(4);
    options.SetFixedSpacingVertical(2);
    // Items of names below are 5/4 as high; rows are the custom height 20 plus 2 apart.
    EXPECT_EQ(engine.GetNewLocation(1, 0), (TLayoutFloatRect { 0, 22, 16, 42 }));
    // Column 2 starts at 2 * (16 + 4) = 40.
    EXPECT_EQ(engine.GetNewLocation(0, 2), (TLayoutFloatRect { 40, 0, 56, 16 }));

    // Until here the locations were only calculated; this call writes them to the objects.
    engine.ChangeToNewAlignment();
    EXPECT_EQ(objects[2].FRect, (TLayoutFloatRect { 40, 0, 56, 16 }));
    EXPECT_EQ(objects[2].Button, 1);
    // Button coordinates are passed multiplied by 65536; 56 is the item's new right edge.
    EXPECT_EQ(objects[2].ButtonX, 56 * 65536);
}

TEST(SemioSheetLayoutTest, CalculatedSize)
{
    std::vector<TObject> objects { { 0, 0, 10, 10 }, { 20, 0, 30, 10 }, { 90, 0, 100, 10 } };
    TSemioSheetLayoutCalculations engine;
    engine.AddSelection(Pointers(objects));
    engine.SemioSheetLayoutCalcOptions().SetSemioAlignments({ paSemioSizeUpperLeft });
    // GetNewLocation is called below only for its effect: the size is worked out from the box
    // before SizeFirst is read.
    engine.SetBoundingBox({ 0, 0, 100, 500 });
    (void)engine.GetNewLocation(0, 0);
    EXPECT_EQ(engine.SizeFirst().sx, 30); // Trunc(100 / 3.25)
    engine.SetBoundingBox({ 0, 0, 10, 500 });
    (void)engine.GetNewLocation(0, 0);
    // Trunc(10 / 3.25) would be 3, so the calculated size has a lower limit of 5.
    EXPECT_EQ(engine.SizeFirst().sx, 5);
}

TEST(SemioSheetLayoutTest, OptionsText)
{
    TSemioSheetLayoutCalcOptions options;
    options.SetSemioAlignments({ paAlignHorizontal, paAlignVertical, paSemioSizeUpperLeft });
    options.SetSemioSizeCustom(200);
    options.SetFixedSpacingVertical(50);
    options.SetFixedSpacingHorizontal(50);
    options.SetColumnAlignment(taCenter);
    const QString text
        = u"paAlignHorizontal,paAlignVertical,paSemioSizeUpperLeft\t200\t50\t50\ttaCenter"_s;
    EXPECT_EQ(options.AsString(), text);
    TSemioSheetLayoutCalcOptions back(text);
    EXPECT_EQ(back.AsString(), text);
    EXPECT_EQ(TSemioSheetLayoutCalcOptions().AsString(), u"\t0\t0\t0\ttaLeftJustify"_s);

    struct TCase
    {
        QString Given;
        QString Result;
    };
    // Too few fields or an unknown alignment name leave all options as they were. A number that
    // cannot be read becomes 0, and an unknown column alignment keeps the old one. Brackets,
    // blanks and extra fields are accepted.
    const TCase cases[] = {
        { u"paAlignVertical\t1\t2\t3"_s, text }, // four fields
        { u"paAlignVertical,paNothing\t1\t2\t3\ttaLeftJustify"_s, text },
        { u"paAlignVertical\t1\tx\t3\ttaWhatever"_s, u"paAlignVertical\t1\t0\t3\ttaCenter"_s },
        { u"[paAlignVertical, paFixedSpacingVertical]\t7\t8\t9\ttaRightJustify\textra"_s,
            u"paAlignVertical,paFixedSpacingVertical\t7\t8\t9\ttaRightJustify"_s },
        { u"\t0\t0\t0\ttaLeftJustify"_s, u"\t0\t0\t0\ttaLeftJustify"_s },
    };
    for (const TCase& c : cases) {
        // Each case starts from options that differ from the defaults, so that "left unchanged"
        // and "reset" can be told apart.
        TSemioSheetLayoutCalcOptions o(text);
        o.SetAsString(c.Given);
        EXPECT_EQ(o.AsString(), c.Result) << c.Given.toStdString();
    }
}

TEST(SemioSheetLayoutTest, SheetPageWithCenteredRows)
{
    sheettest::ResetServices();
    TSemioSheet sheet;
    sheet.SetColumnCount(4);
    sheet.SetRowCount(2);
    sheet.SetCenterOnRows(true);
    for (int nr : { 1, 2, 3, 4, 5, 6 })
        sheet.AddSemio(nr, QString(), QString(), QString(), true, false);
    TSemioSheetLayoutCalculations engine;
    engine.AddSemioSheet(sheet, 0);
    ASSERT_EQ(engine.RowCount(), 2);
    EXPECT_EQ(engine.GetColCount(0), 4);
    // The row has four places but only two items; the empty places at its end are trimmed, which
    // is what lets the row be centred.
    ASSERT_EQ(engine.GetColCount(1), 2);
    EXPECT_EQ(engine.GetSemios(1, 0)->SemioColumn(), 0);
    EXPECT_EQ(engine.GetSemios(1, 1)->SemioColumn(), 1);
    engine.SetBoundingBox({ 0, 0, 400, 200 });
    auto& options = engine.SemioSheetLayoutCalcOptions();
    options.SetSemioAlignments({ paSemioSizeCustom, paFixedSpacingHorizontal });
    options.SetSemioSizeCustom(90);
    options.SetFixedSpacingHorizontal(10);
    options.SetColumnAlignment(taCenter);
    // A step is 90 + 10 = 100. Two items in four columns leave two places free, so the row moves
    // right by one.
    EXPECT_EQ(engine.GetNewLocation(1, 0).Left, 100); // column place 1
    EXPECT_EQ(engine.GetNewLocation(1, 1).Left, 200); // column place 2
    // The second page holds no items: empty places only, all trimmed away.
    TSemioSheetLayoutCalculations page2;
    // A page has 4 * 2 = 8 places and the sheet only six items, so page index 1 is empty.
    page2.AddSemioSheet(sheet, 1);
    EXPECT_EQ(page2.GetColCount(0), 0);
}

TEST(SemioSheetLayoutTest, PreviewPaintsPlacesAndBox)
{
    std::vector<TObject> objects { { 2, 2, 6, 6 }, { 10, 2, 14, 6 } };
    TSemioSheetLayoutCalculations engine;
    engine.AddSelection(Pointers(objects));
    QImage image(20, 10, QImage::Format_ARGB32);
    engine.DrawPreviewTo(image);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(4, 4), 0xFF000000u);
    // This pixel belongs to both the first place and the box, so the box has to be painted after
    // the places.
    EXPECT_EQ(image.pixel(2, 2), 0xFFFF0000u); // the box's corner
    // The gap between the items, from 6 to 10, stays white: the box is an outline and is not
    // filled.
    EXPECT_EQ(image.pixel(8, 4), 0xFFFFFFFFu);
}

} // namespace
