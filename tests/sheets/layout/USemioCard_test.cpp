// Card options and the card grid.

#include "source/sheets/layout/USemioCard.h"

#include "source/sheets/layout/UCalcExpress.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Nine fields separated by tabs: the bottom, top, left and right margins, the glyph names for top,
// left, right and bottom, and the symbol size.
const QString Defaults = u"0\t75\t0\t0\tfa-circle-thin\t\t\t\t200"_s;

TEST(SemioCardTest, DefaultCard)
{
    TSemioCardCalculations cards;
    EXPECT_EQ(cards.SemioCardOptions(), Defaults);
    // The height is the top margin 75 plus the symbol size 200. External text adds another 50
    // below, giving 325.
    EXPECT_EQ(cards.BoundingBoxFrame(), (TLayoutFloatRect { 0, 0, 200, 275 }));
    EXPECT_EQ(cards.BoundingBoxSemio(), (TLayoutFloatRect { 0, 75, 200, 275 }));
    cards.SetSemioTextExternal(true);
    EXPECT_EQ(cards.BoundingBoxFrame().Bottom, 325);
}

TEST(SemioCardTest, OptionsText)
{
    struct TCase
    {
        QString Given;
        QString Result;
    };
    // A text with fewer than nine fields is ignored as a whole, while one with enough fields is
    // read field by field: a number that cannot be read becomes 0, and a tenth field is dropped.
    const TCase cases[] = {
        { u"1\t2\t3\t4\ta\tb\tc\td\t50"_s, u"1\t2\t3\t4\ta\tb\tc\td\t50"_s },
        { u"1\t2\t3\t4\ta\tb\tc\td"_s, Defaults }, // eight fields: unchanged
        { u"a\t2\t3\t4\t\t\t\t\t50\tmore"_s, u"0\t2\t3\t4\t\t\t\t\t50"_s },
        // Hostile texts read as the defaults.
        { u"0\t-5\t0\t0\t\t\t\t\t200"_s, Defaults },
        { u"0\t0\t0\t0\t\t\t\t\t99999999"_s, Defaults },
        { u"0\t0\t0\t0\t"_s + QString(1000, u'x') + u"\t\t\t\t200"_s, Defaults },
        { QString(100000, u'\t'), Defaults },
    };
    for (const TCase& c : cases) {
        TSemioCardOptions options;
        options.SetAsString(c.Given);
        // The input is cut to 60 characters because some cases are very long and would flood the
        // failure message.
        EXPECT_EQ(options.AsString(), c.Result) << c.Given.left(60).toStdString();
    }
}

TEST(SemioCardTest, GridCountsAndPlaces)
{
    TSemioCardCalculations cards;
    // The box is 100 wide and a card 200, but the count never drops below one.
    cards.SetBoundingBox({ 10, 20, 110, 300 }); // narrower than one card
    EXPECT_EQ(cards.GetColumnCount(), 1);
    EXPECT_EQ(cards.GetRowCount(), 1);
    cards.SetBoundingBox({ 10, 20, 1010, 600 });
    // 1000 / 200 gives 5 columns, and 580 / 275 is cut to 2 rows.
    EXPECT_EQ(cards.GetColumnCount(), 5);
    EXPECT_EQ(cards.GetRowCount(), 2);
    // Row comes first, then column, both from zero: Left is 10 + 2*200 = 410 and Top is 20 + 275 =
    // 295. The symbol box starts 75 lower.
    EXPECT_EQ(cards.GetFrameLocation(1, 2), (TLayoutFloatRect { 410, 295, 610, 570 }));
    EXPECT_EQ(cards.GetSemioLocation(1, 2), (TLayoutFloatRect { 410, 370, 610, 570 }));

    // A card of almost nothing (a few bytes of options) still has a size, and a page holds a
    // bounded number of cards.
    cards.SetSemioCardOptions(u"0\t0\t0\t0\t\t\t\t\t0"_s);
    EXPECT_GE(cards.BoundingBoxFrame().Right, CardMinSize);
    for (const TLayoutFloatRect& page : { TLayoutFloatRect { 0, 0, 1e9f, 1e9f },
             TLayoutFloatRect { 0, 0, 1050, 1485 }, TLayoutFloatRect { 0, 0, 20, 1e9f } }) {
        cards.SetBoundingBox(page);
        EXPECT_LE(cards.GetColumnCount(), CardCountMax);
        EXPECT_GE(cards.GetRowCount(), 1);
        // Limiting the columns and rows separately would not be enough; their product has its own
        // limit.
        EXPECT_LE(cards.GetColumnCount() * cards.GetRowCount(), CardsPerPageMax);
    }
    // A page of centimetre cards is not cut: A4 without margins takes 21 x 29.
    cards.SetSemioCardOptions(u"0\t0\t0\t0\t\t\t\t\t50"_s);
    cards.SetBoundingBox({ 0, 0, 1050, 1485 });
    // 1050 / 50 is exactly 21 and 1485 / 50 = 29.7 is cut to 29. The page limit must therefore
    // allow at least 609 cards.
    EXPECT_EQ(cards.GetColumnCount(), 21);
    EXPECT_EQ(cards.GetRowCount(), 29);
}

TEST(SemioCardTest, MarginGlyphs)
{
    CreateFormulaEvaluator();
    TSemioCardCalculations cards;
    cards.SetSemioCardOptions(u"20\t40\t0\t10\ttop\tleft\tright\tbottom\t200"_s);
    cards.SetBoundingBox({ 0, 0, 1000, 1000 });
    TLTText top, bottom, left, right, other;
    // The last argument selects the margin: 0 top, 1 bottom, 2 left, 3 right. Another value leaves
    // the text as it was, which the 7 set in advance shows.
    cards.GetTextLocation(0, 1, top, 0);
    cards.GetTextLocation(0, 1, bottom, 1);
    cards.GetTextLocation(0, 1, left, 2);
    cards.GetTextLocation(0, 1, right, 3);
    other.info.SetLeft(7);
    cards.GetTextLocation(0, 1, other, 4);
    // Card 1: 210 wide (200 + right margin 10), 260 high.
    EXPECT_EQ(top.text, u"top"_s);
    // Glyphs are centred in their margin. Card 1 starts at 210, so its middle is 210 + 105 = 315,
    // and half of the top margin 40 gives 20.
    EXPECT_EQ(top.info.GetLeft(), 315);
    EXPECT_EQ(top.info.GetTop(), 20);
    EXPECT_EQ(top.info.GetHeight(), 20);
    EXPECT_EQ(top.info.FAlignment, taCenter);
    EXPECT_EQ(bottom.text, u"bottom"_s);
    // The bottom margin 20 ends at 260, so its middle is 250.
    EXPECT_EQ(bottom.info.GetTop(), 250);
    EXPECT_EQ(left.text, QString()); // margin 0: no glyph, the name stays in the options
    EXPECT_EQ(right.text, u"right"_s);
    // 210 + 200 + 10/2 = 415; the height is the middle of the whole card, 260 / 2 = 130.
    EXPECT_EQ(right.info.GetLeft(), 415);
    EXPECT_EQ(right.info.GetTop(), 130);
    EXPECT_EQ(other.info.FLeft, u"7"_s);
    EXPECT_TRUE(cards.SemioCardOptions().contains(u"left"_s));
}

TEST(SemioCardTest, PreviewUsesTheGlyphSeam)
{
    CreateFormulaEvaluator();
    int asked = 0;
    SemioCardServices().GlyphOfName = [&](const QString& name, QString& font, char32_t& c) {
        ++asked;
        font = u"DejaVu Sans"_s;
        c = name == u"fa-circle-thin"_s ? U'\u25CB' : 0;
        return c != 0;
    };
    TSemioCardCalculations cards;
    cards.SetBoundingBox({ 0, 0, 400, 275 });
    QImage image(400, 275, QImage::Format_ARGB32);
    cards.DrawPreviewTo(image);
    // The hook refers to a local variable of this test, so it must be cleared before the test
    // ends.
    SemioCardServices().GlyphOfName = nullptr;
    // Two cards fit on the page and each has one named glyph, so the empty names are not asked
    // for.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(image.pixel(100, 200), 0xFF0000FFu); // symbol box
    EXPECT_EQ(image.pixel(0, 100), 0xFFFF0000u); // card outline
    // The first card is 200 wide, so its right outline falls on pixel column 199.
    EXPECT_EQ(image.pixel(199, 100), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(5, 5), 0xFFFFFFFFu);
}

} // namespace
