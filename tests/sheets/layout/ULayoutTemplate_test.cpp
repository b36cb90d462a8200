// The layout template model: slot arguments, formula records, the JSON form and the checks
// that keep a template with a bad formula out.

#include "source/sheets/layout/ULayoutTemplate.h"

#include "source/sheets/layout/UCalcExpress.h"
#include "source/foundation/UGuidID.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double Pi = std::numbers::pi;

class LayoutTemplateTest : public ::testing::Test
{
protected:
    // Rectangle getters such as GetLeft and GetSymbolRectF evaluate formula text, so the evaluator
    // is created before each test body runs.
    void SetUp() override { CreateFormulaEvaluator(); }

    // 4 x 2 slots of 10 mm on a 12 mm grid, a frame after each slot.
    static std::unique_ptr<TLayoutTemplate> Grid()
    {
        auto t = std::make_unique<TLayoutTemplate>();
        t->SetGuid(u"5C42D085-4FD1-47AA-8BFC-7C629C55D6CD"_s);
        t->SetDisplayName(u"Grid \u00e9\u05d0"_s);
        t->SetColumns(4);
        t->SetRows(2);
        // All eight slots share the same formula texts; only their arguments differ. Slot i gets
        // column i % 4 and row i / 4, so slot 5 lies at column 1, row 1.
        for (int i = 0; i < 8; ++i) {
            // The name strip starts 10 below the slot's top and is 2 high, which fills the rest of
            // the 12 mm cell.
            t->AddSymbol(MakeStringRect(u"ColCur*12"_s, u"RowCur*12"_s, u"10"_s, u"10"_s),
                MakeStringRect(u"ColCur*12"_s, AddToFormula(u"RowCur*12"_s, 10), u"10"_s, u"2"_s));
            // A new frame takes the place of the last slot added so far. Adding it right after
            // slot i therefore puts frame i on slot i without a further UpdateArgs.
            t->AddFrame(MakeStringRect(u"ColCur*12"_s, u"RowCur*12"_s, u"12"_s, u"12"_s));
        }
        return t;
    }

    // Gives the message of an Exception thrown by the action, or an empty string when nothing is
    // thrown, so a contains() check on the result fails in that case. Other exception types pass
    // through.
    static QString MessageOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }
};

TEST_F(LayoutTemplateTest, SlotArgumentsFollowTheGrid)
{
    auto t = Grid();
    const TStringRect& slot5 = t->GetSymbolRect(5);
    EXPECT_EQ(slot5.FArgs[2], 1); // ColCur
    EXPECT_EQ(slot5.FArgs[3], 1); // RowCur
    EXPECT_NEAR(slot5.FArgs[4], 0, 1e-12); // pi/2 - pi/2
    // The rectangle is evaluated with the slot's own arguments: Left is 1*12 = 12 and Right is 12
    // + 10 = 22. The name strip's Top is 12 + 10 = 22.
    const TLTFloatRect r = t->GetSymbolRectF(5);
    EXPECT_EQ(r.Left, 12);
    EXPECT_EQ(r.Top, 12);
    EXPECT_EQ(r.Right, 22);
    EXPECT_EQ(t->GetSymbolTextRectF(5).Top, 22);
    // Title and footer sit outside the grid.
    EXPECT_EQ(t->TitleText().FArgs[2], -1);
    // Column -1 goes through the same angle formula as a real column: -1 * 2*pi/4 - pi/2 = -pi.
    EXPECT_NEAR(t->CopyrightText().FArgs[4], -Pi / 2 - Pi / 2, 1e-12);
}

TEST_F(LayoutTemplateTest, CircleAngles)
{
    // The angle is column * 2*pi / columns - pi/2, so column 0 of 12 is at the top of the circle
    // and column 3, a quarter turn on, is at angle 0.
    const TStringRectArgs a0 = MakeStringRectArgs(12, 1, 0, 0);
    const TStringRectArgs a3 = MakeStringRectArgs(12, 1, 3, 0);
    EXPECT_NEAR(a0[4], -Pi / 2, 1e-12);
    EXPECT_NEAR(a3[4], 0, 1e-12);
    TStringRect r = MakeStringRect(u"188/2-12.5+70*cos(Angle)"_s, u"0"_s, u"25"_s, u"25"_s);
    // Only the arguments change between the two readings; the formula is evaluated again on each
    // call. 188/2 - 12.5 is 81.5, to which cos(-pi/2) adds 0 and cos(0) adds 70.
    r.FArgs = a0;
    EXPECT_NEAR(r.GetLeft(), 81.5, 1e-9);
    r.FArgs = a3;
    EXPECT_NEAR(r.GetLeft(), 151.5, 1e-9);
}

TEST_F(LayoutTemplateTest, NumberSettersAndAngles)
{
    TStringRect r;
    r.SetHeight(2.5);
    r.SetWidth(24);
    // A number is stored as formula text, so a very small one gets an exponent, and the evaluator
    // has to be able to read that form back.
    r.SetLeft(1e-5);
    EXPECT_EQ(r.FHeight, u"2.5"_s);
    EXPECT_EQ(r.FWidth, u"24"_s);
    EXPECT_EQ(r.FLeft, u"1E-5"_s);
    EXPECT_NEAR(r.GetLeft(), 1e-5, 1e-15);
    EXPECT_EQ(r.GetTop(), 0); // empty formula

    // The stored angle is the remainder after whole turns and keeps the sign of the input: -450
    // becomes -90, not 270.
    const std::pair<int, int> angles[]
        = { { 370, 10 }, { 450, 90 }, { -90, -90 }, { -450, -90 }, { 360, 0 } };
    for (const auto& [given, stored] : angles) {
        TStringTextInfo t;
        t.SetAngle(given);
        EXPECT_EQ(t.FAngle, stored) << given;
    }
}

TEST_F(LayoutTemplateTest, AddToFormulaAndRectText)
{
    // The old formula is put in brackets so that the addition applies to all of it. A negative
    // amount brings its own minus sign in place of the plus, and the amount always has two
    // decimals.
    EXPECT_EQ(AddToFormula(u"3+RowCur*30"_s, 21), u"(3+RowCur*30) + 21.00"_s);
    EXPECT_EQ(AddToFormula(u"1+RowCur*28.5+6"_s, -4), u"(1+RowCur*28.5+6) -4.00"_s);
    EXPECT_EQ(AddToFormula(u"x"_s, 26.5), u"(x) + 26.50"_s);
    // The values are evaluated and rounded to at most two decimals without padding: 20.5 stays
    // 20.5, and -0.001 becomes 0 without a minus sign.
    EXPECT_EQ(StringRectToString(MakeStringRect(u"1/3"_s, u"20.5"_s, u"24"_s, u"-0.001"_s)),
        u"0.33;20.5;24;0"_s);
}

TEST_F(LayoutTemplateTest, GuidTextIsUpperCaseWithHyphens)
{
    TLayoutTemplate t;
    t.SetGuid(u"{5c42d085-4fd1-47aa-8bfc-7c629c55d6cd}"_s);
    EXPECT_EQ(t.Guid(), u"5C42D085-4FD1-47AA-8BFC-7C629C55D6CD"_s);
    // In order: empty, too short, an opening brace without its partner, a character that is not
    // hexadecimal, and no hyphens. Braces are accepted only as a pair.
    for (const QString& bad : { u""_s, u"5C42D085"_s, u"{5C42D085-4FD1-47AA-8BFC-7C629C55D6CD"_s,
             u"5C42D085-4FD1-47AA-8BFC-7C629C55D6CX"_s, u"5C42D0854FD147AA8BFC7C629C55D6CD"_s })
        EXPECT_THROW(t.SetGuid(bad), EConvertError) << bad.toStdString();
    // A refused text leaves the GUID set before it in place.
    EXPECT_EQ(t.Guid(), u"5C42D085-4FD1-47AA-8BFC-7C629C55D6CD"_s);
    TGuid g;
    EXPECT_TRUE(TryTextToGuid(u"97e5f49a-DA85-4B82-B5B5-2D0C0CA4E567", g));
    EXPECT_EQ(GuidToText(g), u"97E5F49A-DA85-4B82-B5B5-2D0C0CA4E567"_s);
}

TEST_F(LayoutTemplateTest, JSONRoundTripIsByteForByte)
{
    auto t = Grid();
    t->SetDescription(u"line\u2028two \"quoted\""_s);
    t->SetMoreInfo(u"https://example.org/"_s);
    t->SetUnits(tuInch);
    t->SetMargeX(0.3);
    t->SetTitleText(MakeStringTextInfo(4.8, 0.2, 0.2, taCenter, 90));
    const QByteArray bytes = t->SaveToBytes();
    // 0xC3 is the first UTF-8 byte of the e with acute accent in the display name, so finding it
    // would mean the letter was written raw.
    EXPECT_FALSE(bytes.contains("\xc3")); // non-ASCII as \u escapes
    EXPECT_TRUE(bytes.contains("\\u00e9"));
    TLayoutTemplate back;
    back.LoadFromBytes(bytes);
    // Comparing the bytes covers every member that is written, including those not checked by name
    // below.
    EXPECT_EQ(back.SaveToBytes(), bytes);
    EXPECT_EQ(back.DisplayName(), t->DisplayName());
    EXPECT_EQ(back.Units(), tuInch);
    EXPECT_EQ(back.TitleText().FAlignment, taCenter);
    EXPECT_EQ(back.SymbolCount(), 8);
    EXPECT_EQ(back.FrameCount(), 8);
    EXPECT_EQ(back.GetSymbolTextRect(7).FTop, u"(RowCur*12) + 10.00"_s);
}

TEST_F(LayoutTemplateTest, JSONReadingFallsBackForOddMembers)
{
    TLayoutTemplate t;
    // Unknown words and a column count below 1 do not stop the reading; each such member falls
    // back to its default. The angle is reduced as in SetAngle, 450 - 360 = 90.
    t.LoadFromBytes(R"({"Guid":"5C42D085-4FD1-47AA-8BFC-7C629C55D6CD","Columns":0,
        "Units":"cm","Orientation":"landscape","TitleText":{"Alignment":"center","Angle":450}})");
    EXPECT_EQ(t.Columns(), 1);
    EXPECT_EQ(t.Rows(), 1);
    EXPECT_EQ(t.Units(), tuMM);
    EXPECT_EQ(t.Orientation(), poPortrait);
    EXPECT_EQ(t.TitleText().FAlignment, taLeftJustify);
    EXPECT_EQ(t.TitleText().FAngle, 90);
    EXPECT_EQ(t.SymbolCount(), 0);
    // Reading succeeds although Internalcheck is false, so a caller has to ask for that check
    // separately.
    EXPECT_FALSE(t.Internalcheck());
    EXPECT_FALSE(t.SemioNamesInSymbolSpace());

    TLayoutTemplate big;
    // 5e12 does not fit a 32-bit int. The count has to be limited before it is converted, or it
    // could not arrive as TemplateGridMax.
    big.LoadFromBytes(
        R"({"Guid":"5C42D085-4FD1-47AA-8BFC-7C629C55D6CD","Columns":100000,"Rows":5e12})");
    EXPECT_EQ(big.Columns(), TemplateGridMax);
    EXPECT_EQ(big.Rows(), TemplateGridMax);
    EXPECT_FALSE(big.Internalcheck());

    TLayoutTemplate noGuid;
    // A missing GUID fails as a conversion error, while broken JSON and a root that is not an
    // object fail as template errors.
    EXPECT_THROW(noGuid.LoadFromBytes(R"({"DisplayName":"x"})"), EConvertError);
    EXPECT_THROW(noGuid.LoadFromBytes("[1,2"), ELayoutTemplateError);
    EXPECT_THROW(noGuid.LoadFromBytes("[]"), ELayoutTemplateError);
}

TEST_F(LayoutTemplateTest, BadFormulasNameTemplateSlotAndField)
{
    struct TCase
    {
        QString Formula;
        const char16_t* Expect;
    };
    // The bracket cases reach two different limits: 10000 pairs make 20001 characters and fail on
    // length, while 2000 pairs make only 4001 and get as far as the nesting limit.
    const TCase cases[] = { { u"1/0"_s, u"Division by zero" }, { u"Width"_s, u"\"Width\"" },
        { QString(10000, u'(') + u'1' + QString(10000, u')'), u"too long" },
        { QString(2000, u'(') + u'1' + QString(2000, u')'), u"nested" },
        { QString(1024 * 1024, u'9'), u"too long" } };
    for (const TCase& c : cases) {
        auto t = Grid();
        TStringRect r = t->GetSymbolTextRect(2);
        r.SetHeightFormula(c.Formula);
        // Storing a bad formula raises nothing; it is found only when CheckFormulas evaluates it.
        t->SetSymbolTextRect(2, r);
        const QString message = MessageOf([&] { t->CheckFormulas(); });
        EXPECT_TRUE(message.contains(u"\"Grid \u00e9\u05d0\""_s)) << message.toStdString();
        // Messages count from one, so index 2 is reported as slot 3.
        EXPECT_TRUE(message.contains(u"slot 3"_s)) << message.toStdString();
        EXPECT_TRUE(message.contains(u"name Height"_s)) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf16(c.Expect))) << message.toStdString();
        // The stored form is refused on reading as well.
        TLayoutTemplate back;
        EXPECT_THROW(back.LoadFromBytes(t->SaveToBytes()), ELayoutTemplateError);
    }
    // A formula dividing by zero only in one slot names that slot.
    auto t = Grid();
    TStringRect r = t->GetFrameRect(2);
    // The divisor is 0 at column 2 only; at column 3 the result is 12/1. The check must therefore
    // evaluate each frame with its own arguments.
    r.SetLeftFormula(u"12/(ColCur-2)"_s);
    t->SetFrameRect(2, r);
    t->SetColumns(4); // frame i takes the place of slot i
    EXPECT_TRUE(MessageOf([&] { t->CheckFormulas(); }).contains(u"frame 3, frame Left"_s));
}

TEST_F(LayoutTemplateTest, CountsAndIndexes)
{
    auto t = Grid();
    // The two added slots take over the formulas of the existing ones. Slot 9 falls on row 9 / 4 =
    // 2, beyond the two rows of the grid, and is still accepted.
    t->SetSymbolCount(10);
    EXPECT_EQ(t->GetSymbolRect(9).FLeft, u"ColCur*12"_s);
    EXPECT_EQ(t->GetSymbolRect(9).FArgs[3], 2); // row 2 after UpdateArgs
    TLayoutTemplate empty;
    empty.SetColumns(1);
    // With no slot to copy from, a new one gets the formula "1" as its width instead of an empty
    // text, which would evaluate to 0.
    empty.SetSymbolCount(1);
    EXPECT_EQ(empty.GetSymbolRect(0).FWidth, u"1"_s);
    empty.SetTextCount(1);
    EXPECT_EQ(empty.GetTextInfo(0).info.FHeight, u"1"_s);

    TLayoutTemplate frames;
    frames.SetColumns(4);
    for (const char16_t* left : { u"0", u"1", u"2" })
        frames.AddFrame(MakeStringRect(QString::fromUtf16(left), u"0"_s, u"1"_s, u"1"_s));
    EXPECT_EQ(frames.GetFrameRect(0).FArgs[2], -1); // no slot yet: column -1
    // Deleting moves the later frames down by one, so the frame that was at index 1 is now at 0.
    frames.DeleteFrame(0);
    EXPECT_EQ(frames.FrameCount(), 2);
    EXPECT_EQ(frames.GetFrameRect(0).FLeft, u"1"_s);
    EXPECT_EQ(frames.GetFrameRect(1).FLeft, u"2"_s);
    frames.DeleteFrame(1);
    EXPECT_EQ(frames.GetFrameRect(0).FLeft, u"1"_s);
    // An index equal to the count is already out of range, and the message carries the index that
    // was asked for.
    EXPECT_EQ(MessageOf([&] { frames.DeleteFrame(1); }), u"List index out of bounds (1)"_s);
    EXPECT_THROW((void)frames.GetSymbolRect(-1), EListError);
    EXPECT_THROW((void)frames.GetTextInfo(0), EListError);
}

TEST_F(LayoutTemplateTest, AssignCopiesSlotsAndFramesNotTexts)
{
    auto source = Grid();
    source->SetTextCount(2);
    TLayoutTemplate dest;
    dest.Assign(*source);
    EXPECT_EQ(dest.Guid(), source->Guid());
    EXPECT_EQ(dest.SymbolCount(), 8);
    EXPECT_EQ(dest.FrameCount(), 8);
    EXPECT_EQ(dest.TextCount(), 0);
    // Frames take the last slot's place until the next UpdateArgs.
    EXPECT_EQ(dest.GetFrameRect(0).FArgs[2], 3);
    EXPECT_EQ(dest.GetFrameRectF(0).Left, 36);
    dest.SetColumns(4);
    EXPECT_EQ(dest.GetFrameRectF(0).Left, 0);
}

} // namespace
