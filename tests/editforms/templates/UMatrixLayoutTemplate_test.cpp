/*
 * Checks how BuildMatrixTemplate turns the wizard's input, whose measures are texts, into a layout
 * template made of formulas. The tests start from Defaults, change a few fields, build, and
 * compare the formula texts, the text places and the display name. The fixture creates the formula
 * evaluator first, because some checks also evaluate the formulas. Defaults for both units and the
 * writing of measures are tested directly.
 */
#include "source/editforms/templates/UMatrixLayoutTemplate.h"

#include "source/sheets/layout/UCalcExpress.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class MatrixLayoutTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateFormulaEvaluator(); }

    // Sets just the two names that open the display name; the other fields keep the values the
    // type gives them.
    static TMatrixTemplateInput Defaults()
    {
        TMatrixTemplateInput input;
        input.PaperName = u"A4"_s;
        input.OrientationName = u"Portrait"_s;
        return input;
    }
};

} // namespace

TEST_F(MatrixLayoutTemplateTest, TheDefaultsGiveTheDocumentedGrid)
{
    TLayoutTemplate t;
    t.CreateNewGuid();
    BuildMatrixTemplate(Defaults(), t);

    EXPECT_EQ(t.Columns(), 3);
    EXPECT_EQ(t.Rows(), 3);
    ASSERT_EQ(t.SymbolCount(), 9);
    // The column pitch is 50 + 2, width and distance. The first row starts at 9, the title's 7
    // plus the distance of 2. The row pitch of 58 is 50 + 2 + 6, where 6 is the name height 5 x
    // 1.1 = 5.5, rounded.
    EXPECT_EQ(t.GetSymbolRect(0).FLeft, u"2.00 + ColCur * 52.00"_s);
    EXPECT_EQ(t.GetSymbolRect(0).FTop, u"9.00 + RowCur * 58.00"_s);
    EXPECT_EQ(t.GetSymbolRect(0).FWidth, u"50.00"_s);
    EXPECT_EQ(t.GetSymbolRect(0).FHeight, u"50.00"_s);
    EXPECT_EQ(t.GetSymbolTextRect(0).FTop, u"9.00 + RowCur * 58.00 + 50.00 + 0.50"_s);
    EXPECT_EQ(t.GetSymbolTextRect(0).FHeight, u"5"_s);
    // Every slot holds the same formulas and finds its place by its own column and row.
    const TLTFloatRect last = t.GetSymbolRectF(8);
    // Slot 8 is column 2 and row 2, both counted from 0, which gives 106 and 125.
    EXPECT_DOUBLE_EQ(last.Left, 2 + 2 * 52);
    EXPECT_DOUBLE_EQ(last.Top, 9 + 2 * 58);
    ASSERT_EQ(t.FrameCount(), 1);
    EXPECT_EQ(t.GetFrameRect(0).FWidth, u"(2.00 + ColCnt * 52.00 + 2.50)"_s);
    EXPECT_EQ(t.GetFrameRect(0).FHeight, u"(9.00 + RowCnt * 58.00 + 0.00)"_s);
    EXPECT_EQ(t.DisplayName(), u"A4 Portrait matrix (3x3) 50mm x 50mm - (160.5x183)"_s);

    // Title at the top, centred over the columns; copyright on the right, turned, centred.
    EXPECT_EQ(t.TitleText().FLeft, u"(2.00 + ColCnt * 52.00) / 2"_s);
    // Half of the title's height of 7, so the place is given by the middle of the band.
    EXPECT_EQ(t.TitleText().FTop, u"3.5"_s);
    EXPECT_EQ(t.TitleText().FHeight, u"7"_s);
    EXPECT_EQ(t.TitleText().FAlignment, taCenter);
    EXPECT_EQ(t.TitleText().FAngle, 0);
    EXPECT_EQ(t.CopyrightText().FLeft, u"(2.00 + ColCnt * 52.00)"_s);
    EXPECT_EQ(t.CopyrightText().FTop, u"(9.00 + RowCnt * 58.00) / 2"_s);
    EXPECT_EQ(t.CopyrightText().FAngle, 90);
    EXPECT_FALSE(t.SemioNamesInSymbolSpace());
    EXPECT_FALSE(t.IgnoreBorder());
    EXPECT_TRUE(t.Internalcheck());
    EXPECT_NO_THROW(t.CheckFormulas());
}

TEST_F(MatrixLayoutTemplateTest, TextPlacesFollowPositionAndAlignment)
{
    struct TCase
    {
        TWizardTextPosition Position;
        TAlignment Alignment;
        QString Left;
        QString Top;
        // On the right, where the text is turned by 90, left and right are stored swapped. On the
        // left, at 270, they are kept.
        TAlignment Stored;
        int Angle;
    };
    // Title (height 7) at the top gives a top band of 7; the copyright's band follows its place.
    const TCase cases[] = {
        { tpBottom, taLeftJustify, u"2"_s, u"(9.00 + RowCnt * 58.00)"_s, taLeftJustify, 0 },
        { tpBottom, taRightJustify, u"(2.00 + ColCnt * 52.00)"_s, u"(9.00 + RowCnt * 58.00)"_s,
            taRightJustify, 0 },
        { tpLeft, taLeftJustify, u"3.5"_s, u"2"_s, taLeftJustify, 270 },
        { tpLeft, taRightJustify, u"3.5"_s, u"(7.00 + RowCnt * 58.00)"_s, taRightJustify, 270 },
        { tpRight, taLeftJustify, u"(2.00 + ColCnt * 52.00)"_s, u"2"_s, taRightJustify, 90 },
        { tpRight, taRightJustify, u"(2.00 + ColCnt * 52.00)"_s, u"(7.00 + RowCnt * 58.00)"_s,
            taLeftJustify, 90 },
        { tpTop, taCenter, u"(2.00 + ColCnt * 52.00) / 2"_s, u"3.5"_s, taCenter, 0 },
    };
    for (const TCase& c : cases) {
        TMatrixTemplateInput input = Defaults();
        input.CopyrightPosition = c.Position;
        input.CopyrightAlignment = c.Alignment;
        TLayoutTemplate t;
        BuildMatrixTemplate(input, t);
        const TStringTextInfo& info = t.CopyrightText();
        // One number names the case: the position in the tens, the alignment in the units.
        SCOPED_TRACE(int(c.Position) * 10 + int(c.Alignment));
        EXPECT_EQ(info.FLeft, c.Left);
        EXPECT_EQ(info.FTop, c.Top);
        EXPECT_EQ(info.FAlignment, c.Stored);
        EXPECT_EQ(info.FAngle, c.Angle);
        EXPECT_EQ(info.FHeight, u"2.5"_s);
        // A band on the left moves every column right by the copyright's height.
        EXPECT_EQ(t.GetSymbolRect(0).FLeft,
            c.Position == tpLeft ? u"4.50 + ColCur * 52.00"_s : u"2.00 + ColCur * 52.00"_s);
    }
}

TEST_F(MatrixLayoutTemplateTest, UnreadableInputTakesTheDefaults)
{
    TMatrixTemplateInput input = Defaults();
    // Texts that are no number, and a fraction where a whole number is needed, fall back to 1 and
    // not to the 3 x 3 grid of the untouched input.
    input.Columns = u"three"_s;
    input.Rows = u"2.5"_s;
    input.Width = u"wide"_s;
    input.SemioTitleInSemio = true;
    input.PageBorder = false;
    input.NeverShowBorders = true;
    TLayoutTemplate t;
    BuildMatrixTemplate(input, t);
    EXPECT_EQ(t.Columns(), 1);
    EXPECT_EQ(t.Rows(), 1);
    EXPECT_EQ(t.SymbolCount(), 1);
    EXPECT_EQ(t.GetSymbolRect(0).FWidth, u"1.00"_s);
    // Titles in the semio: the row pitch is the height and the distance only.
    EXPECT_EQ(t.GetSymbolRect(0).FTop, u"9.00 + RowCur * 52.00"_s);
    EXPECT_EQ(t.FrameCount(), 0);
    EXPECT_TRUE(t.IgnoreBorder());
    EXPECT_TRUE(t.SemioNamesInSymbolSpace());

    // Built into the same template again: the new column count replaces the 1 from before, and a
    // count that is too large is cut to the limit, not refused.
    input.Columns = u"100000"_s;
    BuildMatrixTemplate(input, t);
    EXPECT_EQ(t.Columns(), WizardGridMax);
}

TEST_F(MatrixLayoutTemplateTest, InchesUseTheInchDefaultsAndName)
{
    const TWizardValue mm = WizardValueDefaults(tuMM);
    const TWizardValue inch = WizardValueDefaults(tuInch);
    EXPECT_EQ(mm.MargeX, 10);
    EXPECT_EQ(mm.CopyrightTextHeight, 2.5);
    EXPECT_EQ(inch.MargeX, 0.5);
    EXPECT_EQ(inch.SemioWidth, 2);
    EXPECT_EQ(inch.SemioDistanceX, 0.1);
    EXPECT_EQ(inch.TitleTextHeight, 0.3);

    TMatrixTemplateInput input = Defaults();
    input.Units = tuInch;
    input.Width = u"2"_s;
    input.Height = u"2"_s;
    input.DistanceX = u"0.1"_s;
    input.DistanceY = u"0.1"_s;
    input.NameHeight = u"0.2"_s;
    input.TitleHeight = u"0.3"_s;
    input.CopyrightHeight = u"0.1"_s;
    TLayoutTemplate t;
    BuildMatrixTemplate(input, t);
    EXPECT_EQ(t.GetSymbolRect(0).FLeft, u"0.10 + ColCur * 2.10"_s);
    // 0.2 x 1.1 rounds to 0: the row pitch is 2.1.
    EXPECT_EQ(t.GetSymbolRect(0).FTop, u"0.40 + RowCur * 2.10"_s);
    // The size follows from the formulas: 0.1 + 3 x 2.1 + 0.1 = 6.5 wide and 0.4 + 3 x 2.1 = 6.7
    // high.
    EXPECT_EQ(t.DisplayName(), u"A4 Portrait matrix (3x3) 2 x 2 inches - (6.5x6.7)"_s);
}

TEST_F(MatrixLayoutTemplateTest, MeasuresAreWrittenWithAtMostTwoDecimals)
{
    // Trailing zeros are dropped, unlike in the formulas with their "2.00". A small negative value
    // must give "0" without a minus sign, and the sum 0.1 + 0.2, slightly above 0.3 as a double,
    // must give "0.3".
    const std::pair<double, const char16_t*> cases[] = { { 160.5, u"160.5" }, { 183, u"183" },
        { 1.004, u"1" }, { 7.25, u"7.25" }, { -0.001, u"0" }, { 0.1 + 0.2, u"0.3" } };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(MeasureToText(value), QString::fromUtf16(text)) << value;
}
