// Layout-template formulas: the grammar the built-in templates and the tools use, variables
// without regard to case, and hostile formulas refused with a message instead of a value.

#include "source/sheets/layout/UCalcExpress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace {

struct TCase
{
    const char16_t* Formula;
    double Expected;
};

class CalcExpressTest : public ::testing::Test
{
protected:
    // GetCalcExpress needs the evaluator to exist. Creating it again for each test is harmless,
    // since a later call keeps the first one.
    void SetUp() override { CreateFormulaEvaluator(); }
    // ColCnt 12, RowCnt 1, ColCur 3, RowCur 0, Angle 0, Pi.
    const std::array<double, 6> Args { 12, 1, 3, 0, 0, std::numbers::pi };
};

TEST_F(CalcExpressTest, EvaluatesTheFormulasTemplatesUse)
{
    // Worked with the values in Args: 2+ColCur*(48 + 10) is 2 + 3 * 58 = 176, and
    // 188/2-12.5+70*cos(Angle) is 94 - 12.5 + 70 = 151.5. Powers group from the right, so 2^3^2 is
    // 2^9 = 512, and bind tighter than a leading minus, so -2^2 is -4.
    const TCase cases[] = {
        { u"24", 24 },
        { u"20.5", 20.5 },
        { u"-2", -2 },
        { u"1E-5", 1e-5 },
        { u"1.5e+2", 150 },
        { u"3+RowCur*30", 3 },
        { u"(3+RowCur*30) + 21.00", 24 },
        { u"(1+RowCur*28.5+6) -4.00", 3 },
        { u"2+ColCur*(48 + 10)", 176 },
        { u"188/2-12.5+70*cos(Angle)", 151.5 },
        { u"188/2-12.5+70*SIN(angle)", 81.5 },
        { u"(2.00 + (colcnt+1) * 47.00 + 2.50)", 615.5 },
        { u"10-4-3", 3 },
        { u"2*-3", -6 },
        { u"--2", 2 },
        { u"2^3^2", 512 },
        { u"-2^2", -4 },
        { u"2^-1", 0.5 },
        { u"pI", std::numbers::pi },
        { u"  7 / 2 ", 3.5 },
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(
            GetCalcExpress().Evaluate(QString::fromUtf16(c.Formula), Args), c.Expected, 1e-9)
            << QString::fromUtf16(c.Formula).toStdString();
}

TEST_F(CalcExpressTest, EmptyFormulaIsZero)
{
    EXPECT_EQ(GetCalcExpress().Evaluate(QString(), Args), 0.0);
}

TEST_F(CalcExpressTest, HostileFormulasAreRefusedWithAMessage)
{
    const QString nested = QString(10000, u'(') + u'1' + QString(10000, u')');
    const QString huge = QString(1024 * 1024, u'1');
    // 1/(ColCur-3) is well formed and fails because ColCur is 3 here, so such an error shows up
    // during evaluation. 2^10000 is beyond the range of a double, "1 2" lacks an operator, and the
    // decimal sign is a point, never a comma.
    const QString cases[] = { u"1/0"_s, u"1/(ColCur-3)"_s, nested, huge, u"Width*2"_s, u"tan(1)"_s,
        u"1+"_s, u"(1"_s, u"1 2"_s, u"2^10000"_s, u"1,5"_s, u"$FF"_s };
    for (const QString& formula : cases) {
        try {
            (void)GetCalcExpress().Evaluate(formula, Args);
            ADD_FAILURE() << "accepted: " << formula.left(40).toStdString();
        } catch (const EFormulaError& e) {
            EXPECT_FALSE(e.Message().isEmpty());
        }
    }
}

TEST_F(CalcExpressTest, MessagesSayWhatIsWrong)
{
    const auto message = [&](const QString& formula) {
        try {
            (void)GetCalcExpress().Evaluate(formula, Args);
        } catch (const EFormulaError& e) {
            return e.Message();
        }
        // An accepted formula gives an empty string, which fails each of the checks below.
        return QString();
    };
    EXPECT_EQ(message(u"1/0"_s), u"Division by zero"_s);
    EXPECT_TRUE(message(u"1+Width"_s).contains(u"\"Width\""_s));
    EXPECT_TRUE(message(QString(5000, u'1')).contains(u"too long"_s));
    // One hundred bracket pairs around a 1 make just 201 characters, so the nesting depth is what
    // gets refused here, not the length.
    EXPECT_TRUE(message(QString(100, u'(') + u'1' + QString(100, u')')).contains(u"nested"_s));
}

TEST_F(CalcExpressTest, AFormulaIsParsedOnce)
{
    TCalcExpress& calc = GetCalcExpress();
    // Both results are held at once, so equal addresses mean one shared parsed formula and not
    // reused memory. The variables are passed at evaluation, which lets one parse serve every
    // slot: 3 + 3 * 30 = 93.
    const auto first = calc.Compile(u"3+ColCur*30"_s);
    const auto second = calc.Compile(u"3+ColCur*30"_s);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->Evaluate(Args), 93);
}

TEST_F(CalcExpressTest, StartUpMakesOneEvaluatorWithTheOrientationNames)
{
    TCalcExpress* before = &GetCalcExpress();
    CreateFormulaEvaluator();
    EXPECT_EQ(&GetCalcExpress(), before);
    EXPECT_EQ(OrientationNames()[0], u"Portrait"_s);
    EXPECT_EQ(OrientationNames()[1], u"Landscape"_s);
    // The order of the names is the order of the values in Args; moving a name would feed formulas
    // the wrong numbers.
    EXPECT_EQ(GetCalcExpress().VariableNames(),
        (QStringList { u"colcnt"_s, u"rowcnt"_s, u"colcur"_s, u"rowcur"_s, u"angle"_s, u"pi"_s }));
}

} // namespace
