#pragma once

// The arithmetic of layout-template formulas. A formula is a text such as
// "188/2-12.5+70*cos(Angle)": decimal numbers with '.' and an optional exponent ("1E-5"),
// + - * / and ^ (power, right-associative) with the usual precedence, unary minus and plus,
// parentheses, the functions cos and sin of radians and the variables the evaluator was
// made with, matched without regard to letter case.
//
// A formula is parsed once into a small program and kept in the evaluator's cache; later
// evaluations of the same text only run it. Formulas longer than FormulaMaxLength or nested
// deeper than FormulaMaxDepth are refused, and a result that is not a finite number (division
// by zero, overflow) raises EFormulaError instead of reaching integer conversions.
//
// The program has one evaluator (GetCalcExpress) with the six variables of a template slot,
// made at start-up by CreateFormulaEvaluator. It is used from the main thread only.

#include "platform/base/UException.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class EFormulaError : public Exception
{
public:
    using Exception::Exception;
};

inline constexpr int FormulaMaxLength = 4096;
inline constexpr int FormulaMaxDepth = 64;

// A parsed formula: a program for a value stack.
class TCompiledFormula
{
public:
    enum TOp : std::uint8_t
    {
        opConst,
        opVar,
        opNeg,
        opAdd,
        opSub,
        opMul,
        opDiv,
        opPow,
        opCos,
        opSin
    };
    struct TStep
    {
        TOp Op;
        std::uint8_t Var;
        double Value;
    };

    TCompiledFormula(std::vector<TStep> steps, int stackSize)
        : FSteps(std::move(steps))
        , FStackSize(stackSize)
    { }

    // The value with args bound to the variables by position; raises EFormulaError for a
    // division by zero or a result that is not finite.
    [[nodiscard]] double Evaluate(std::span<const double> args) const;

private:
    std::vector<TStep> FSteps;
    int FStackSize;
};

class TCalcExpress
{
public:
    // The variable names in argument order (at most 255).
    explicit TCalcExpress(const QStringList& variableNames);
    TCalcExpress(const TCalcExpress&) = delete;
    TCalcExpress& operator=(const TCalcExpress&) = delete;

    // Parses the text (or takes it from the cache); raises EFormulaError for a text that is
    // not a formula.
    [[nodiscard]] std::shared_ptr<const TCompiledFormula> Compile(const QString& formula);
    // Parses without the cache.
    [[nodiscard]] std::shared_ptr<const TCompiledFormula> Parse(const QString& formula) const;
    // Compile and evaluate; an empty text gives 0.
    [[nodiscard]] double Evaluate(const QString& formula, std::span<const double> args);

    [[nodiscard]] const QStringList& VariableNames() const { return FNames; }

private:
    QStringList FNames;
    QHash<QString, std::shared_ptr<const TCompiledFormula>> FCache;
};

// The six variables of a template slot, in argument order.
inline constexpr int LayoutFormulaVariableCount = 6;

// Makes the program's evaluator with the variables "ColCnt", "RowCnt", "ColCur", "RowCur",
// "Angle" and "Pi", and fills the table of orientation names. Called once at start-up; a
// second call keeps what the first made.
void CreateFormulaEvaluator();
// The program's evaluator; made on first use should start-up not have made it.
[[nodiscard]] TCalcExpress& GetCalcExpress();
// "Portrait" and "Landscape", translated, indexed by orientation.
[[nodiscard]] const std::array<QString, 2>& OrientationNames();
