// Dynamic and card templates on A4 and Letter: the page box, slot rectangles in
// millimetres, title and footer places, and that preparing never changes the listed template.

#include "source/sheets/layout/ULayoutTemplateDynamic.h"

#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/layout/ULayoutTemplate_FillDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString A4Portrait = u"A112F25F-68B2-4206-9DBC-6111BC7E64DA"_s;
const QString A4Card = u"39259D4C-7A25-4FF0-B3EA-212C46DB8C4E"_s;
const QString LetterCard = u"5C99FCE4-BF71-433B-82E3-FF0F86797D4E"_s;
const QString LetterLandscape = u"0323EE61-F8DB-4B24-B946-A027A40BB3A9"_s;
const QString TwoByTwo = u"CAF6C9D2-150D-48CD-89B6-AC9B7BE060C4"_s;

// Gives each test fresh template lists and a sheet with title, names, row centring and cutting
// edges switched off. A test then turns on just the options whose effect on the measurements it
// checks.
class DynamicTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFormulaEvaluator();
        sheettest::ResetServices();
        // Fills two lists in one call, and T() has to search both of them.
        FillDynamicLayoutTemplates(Fixed, Dynamic);
        Sheet.SetPrintTitle(false);
        Sheet.SetPrintSemioNames(pnNone);
        Sheet.SetCenterOnRows(false);
        Sheet.SetPrintCuttingEdges(false);
    }
    void AddItems(int count)
    {
        for (int i = 0; i < count; ++i)
            Sheet.AddSemio(i + 1, QString(), QString(), QString(), true, false);
    }
    // The guid must be in one of the two lists, because the result of the second search is
    // dereferenced without a check. The cast to a reference throws std::bad_cast if the template
    // found is not a dynamic one.
    TLayoutTemplateDynamic& T(const QString& guid)
    {
        TLayoutTemplate* t = Dynamic.Find(guid);
        if (!t)
            t = Fixed.Find(guid);
        return dynamic_cast<TLayoutTemplateDynamic&>(*t);
    }
    TLayoutTemplates Fixed;
    TLayoutTemplates Dynamic;
    TSemioSheet Sheet;
};

TEST_F(DynamicTemplateTest, BuiltInDynamicTemplates)
{
    EXPECT_EQ(Dynamic.TemplateCount(), 6);
    ASSERT_EQ(Fixed.TemplateCount(), 1);
    const TLayoutTemplateDynamic& twoByTwo = T(TwoByTwo);
    EXPECT_FALSE(twoByTwo.ChangeLayoutVisible());
    EXPECT_FALSE(twoByTwo.ColumnChangeVisible());
    EXPECT_EQ(twoByTwo.DefaultSheetValues().last(),
        u"LayoutCalcOptions=paAlignHorizontal,paAlignVertical,paSemioSizeCustom\t475\t300\t110\ttaLeftJustify"_s);
    EXPECT_EQ(T(LetterLandscape).PaperType(), PaperTypeLetter);
    EXPECT_EQ(T(LetterLandscape).Orientation(), poLandscape);
    EXPECT_TRUE(T(A4Portrait).ShowTitle());
    EXPECT_FALSE(T(A4Card).ShowTitle());
    // The card template is a class of its own, derived from the dynamic one, so T() can return it
    // as well.
    EXPECT_TRUE(dynamic_cast<TLayoutTemplateSemioCard*>(&T(LetterCard)));
}

TEST_F(DynamicTemplateTest, PageBoxWithTitle)
{
    Sheet.SetPrintTitle(true);
    Sheet.SetColumnCount(3);
    Sheet.SetRowCount(5);
    AddItems(40);
    TLayoutTemplateDynamic& t = T(A4Portrait);
    TSemioSheetLayoutCalculations engine;
    int offset = 0;
    t.InitLayoutCalculations(engine, Sheet, 0, QSize(500, 80), offset);
    // The title is measured in tenths of a millimetre and the box in fifths. 2970 - 80 - 50 = 2840
    // gives 284 mm, less 20 is 264, times 5 is 1320. The width is (210 - 20) * 5 = 950.
    EXPECT_EQ(engine.BoundingBox().Bottom, 1320); // ((2970 - 80 - 50) div 10 - 20) * 5
    EXPECT_EQ(engine.BoundingBox().Right, 950);
    // The title height of 80 tenths comes back as 8 whole millimetres, by which the content moves
    // down.
    EXPECT_EQ(offset, 8);
    EXPECT_EQ(t.CopyrightText().GetTop(), 278);
    EXPECT_EQ(t.TitleText().GetLeft(), 95);
    EXPECT_EQ(engine.SemioSheetLayoutCalcOptions().AsString(),
        u"paAlignHorizontal,paAlignVertical,paSemioSizeUpperLeft\t200\t50\t50\ttaCenter"_s);

    // Page 1 without PrintTitleAllPages: the title takes no room.
    TSemioSheetLayoutCalculations page1;
    t.InitLayoutCalculations(page1, Sheet, 1, QSize(500, 80), offset);
    // offset still holds 8 from the call for page 0, so 0 shows that it is written even when no
    // title is printed. The box gains the same 8 mm: 1360 - 1320 = 40 units.
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(page1.BoundingBox().Bottom, 1360);
}

TEST_F(DynamicTemplateTest, SlotsOfAFullA4Page)
{
    Sheet.SetColumnCount(3);
    Sheet.SetRowCount(5);
    Sheet.SetPrintSemioNames(pnBelowSymbol);
    Sheet.SetPrintCuttingEdges(true);
    AddItems(15);
    const TLayoutTemplateDynamic& listed = T(A4Portrait);
    // Prepare works on a copy. The bytes are taken before and compared afterwards, because the
    // listed template is shared and slots left behind in it would leak into the next sheet.
    const QByteArray before = listed.SaveToBytes();
    auto prepared = listed.Prepare(Sheet, 0, QSize());
    EXPECT_EQ(listed.SaveToBytes(), before); // the shared template is untouched
    EXPECT_EQ(listed.SymbolCount(), 0);
    ASSERT_EQ(prepared->SymbolCount(), 15);
    EXPECT_EQ(prepared->FrameCount(), 15);
    EXPECT_EQ(prepared->Columns(), 3);
    // Box 950 x 1360; names below: h = Trunc(Trunc(1360 / 5.25) / 5 * 4) = 207, w = 292.
    const TLTFloatRect s0 = prepared->GetSymbolRectF(0);
    EXPECT_NEAR(s0.Left, 0, 1e-4);
    // The smaller of height 207 and width 292 sets the square symbol, and dividing by 5 turns
    // units into millimetres: 41.4 mm.
    EXPECT_NEAR(s0.Right - s0.Left, 207 / 5.0, 1e-4);
    EXPECT_NEAR(s0.Bottom - s0.Top, 207 / 5.0, 1e-4);
    const TLTFloatRect s4 = prepared->GetSymbolRectF(4); // row 1, column 1
    // Three columns leave two gaps, so column 1 starts at half of the free width: (950 - 207) / 2
    // = 371.5 units, or 74.3 mm.
    EXPECT_NEAR(s4.Left, (950 - 207) / 2.0 / 5, 1e-4);
    // A row takes the symbol plus a quarter of it for the name: 207 / 4 * 5 = 258.75 units. The
    // remaining 1101.25 units are spread over the four steps between five rows, which puts row 1
    // at 55.0625 mm.
    EXPECT_NEAR(s4.Top, (1360 - 207 / 4.0 * 5) / 4 / 5, 1e-3);
    const TLTFloatRect n4 = prepared->GetSymbolTextRectF(4);
    EXPECT_NEAR(n4.Top, s4.Bottom + 0.25, 1e-4);
    EXPECT_EQ(n4.Bottom - n4.Top, FontHeightValue(Sheet.PrintSemioNameFont()) / 4.0);
    const TLTFloatRect last = prepared->GetSymbolRectF(14);
    EXPECT_NEAR(last.Top, (1360 - 207 / 4.0 * 5) / 5, 1e-3); // the last row at the bottom
    EXPECT_NO_THROW(prepared->CheckFormulas());
}

TEST_F(DynamicTemplateTest, CenteredShortRow)
{
    Sheet.SetColumnCount(3);
    Sheet.SetRowCount(1);
    Sheet.SetCenterOnRows(true);
    AddItems(2);
    auto prepared = T(A4Portrait).Prepare(Sheet, 0, QSize());
    // The grid keeps its three slots although the sheet has two items.
    ASSERT_EQ(prepared->SymbolCount(), 3);
    // One row: size Trunc(950 / 3.25) = 292; column places 0.5 and 1.5 of (950 - 292) / 2.
    const double step = (950 - 292) / 2.0;
    // One of three places is empty, so the row moves right by half a place. The step is 329 units,
    // which puts the two symbols at 32.9 mm and 98.7 mm.
    EXPECT_NEAR(prepared->GetSymbolRectF(0).Left, 0.5 * step / 5, 1e-3);
    EXPECT_NEAR(prepared->GetSymbolRectF(1).Left, 1.5 * step / 5, 1e-3);
    // Slot 2 keeps what the template held there (a new template: a 1 x 1 place).
    EXPECT_EQ(prepared->GetSymbolRect(2).FWidth, u"1"_s);
}

TEST_F(DynamicTemplateTest, CardsOnA4AndLetter)
{
    struct TCase
    {
        QString Guid;
        int Columns, Rows;
    };
    // A4: box 950 x 1360 units; Letter: 975 x 1270. Default cards are 200 x 275.
    const TCase cases[] = { { A4Card, 4, 4 }, { LetterCard, 4, 4 } };
    Sheet.SetPrintTitle(true); // cards leave no room for a title
    AddItems(3);
    for (const TCase& c : cases) {
        auto prepared = T(c.Guid).Prepare(Sheet, 0, QSize(500, 80));
        EXPECT_EQ(prepared->Columns(), c.Columns);
        EXPECT_EQ(prepared->Rows(), c.Rows);
        EXPECT_EQ(prepared->Orientation(), poPortrait); // cards print upright
        EXPECT_FALSE(prepared->ShowTitle());
        // Cards fill the whole grid, 16 slots for three items, frames and glyphs included.
        ASSERT_EQ(prepared->SymbolCount(), c.Columns * c.Rows);
        ASSERT_EQ(prepared->FrameCount(), c.Columns * c.Rows);
        EXPECT_EQ(prepared->TextCount(), c.Columns * c.Rows); // one top glyph per card
        // Row 1, column 2: card at (400, 275) units, symbol box 75 below its top.
        const int slot = 1 * c.Columns + 2;
        const TLTFloatRect s = prepared->GetSymbolRectF(slot);
        // Card units are fifths of a millimetre as well: 400 / 5 = 80 from the left and (275 + 75)
        // / 5 = 70 from the top. The frame starts at the card's own top, 275 / 5 = 55.
        EXPECT_EQ(s.Left, 80);
        EXPECT_EQ(s.Top, 70);
        EXPECT_EQ(s.Right - s.Left, 40);
        EXPECT_EQ(s.Bottom - s.Top, 40);
        const TLTFloatRect f = prepared->GetFrameRectF(slot);
        EXPECT_EQ(f.Left, 80);
        EXPECT_EQ(f.Top, 55);
        EXPECT_EQ(f.Bottom - f.Top, 55);
        const TLTText& glyph = prepared->GetTextInfo(slot);
        EXPECT_EQ(glyph.text, u"fa-circle-thin"_s);
        // The glyph sits at the middle of the 40 mm wide card, 80 + 20. The strip above the symbol
        // is 15 mm high; the glyph takes half of it, 7.5 mm, and starts at 55 + 7.5 = 62.5.
        EXPECT_EQ(glyph.info.GetLeft(), 100);
        EXPECT_NEAR(glyph.info.GetTop(), 62.5, 1e-9);
        EXPECT_NEAR(glyph.info.GetHeight(), 7.5, 1e-9);
    }
}

TEST_F(DynamicTemplateTest, CardOptionsOfTheSheetDecide)
{
    // Symbols 100 units, no margins: 9 x 13 cards on A4.
    Sheet.SetSemioCardOptions(u"0\t0\t0\t0\t\t\t\t\t100"_s);
    auto prepared = T(A4Card).Prepare(Sheet, 0, QSize());
    // With no margins a card is as wide and high as its symbol: 950 / 100 gives 9 columns and 1360
    // / 100 gives 13 rows, the rest being cut off.
    EXPECT_EQ(prepared->Columns(), 9);
    EXPECT_EQ(prepared->Rows(), 13);
    EXPECT_EQ(prepared->TextCount(), 0);
    // A hostile options text reads as the defaults.
    Sheet.SetSemioCardOptions(u"0\t-1\t0\t0\t\t\t\t\t0"_s);
    // Back to the four columns of the default card, so a negative margin or a size of 0 never
    // reaches the division that counts the cards.
    EXPECT_EQ(T(A4Card).Prepare(Sheet, 0, QSize())->Columns(), 4);
}

} // namespace
