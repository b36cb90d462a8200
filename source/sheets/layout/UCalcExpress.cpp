/*
 * Turns formula text into a small postfix program and runs it on a value stack. The parser goes
 * down from sums to products, signs, powers and single values, and writes each operator after its
 * operands, counting along the way how deep the stack will get. TCalcExpress puts a cache before
 * the parser, keyed by the formula text, and the finished programs are constant and shared. One
 * evaluator serves the whole program, and its variables are bound by position, so the order of its
 * names must match the order of the arguments callers pass.
 */
#include "source/sheets/layout/UCalcExpress.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"

#include <cmath>
#include <optional>

namespace {

using TStep = TCompiledFormula::TStep;
using TOp = TCompiledFormula::TOp;

// Recursive descent over the formula text, writing the program as it goes.
class TFormulaParser
{
public:
    // Only references to the text and the names are kept, so both must live until Run is done; Run
    // moves the steps out, which makes a parser good for one run.
    TFormulaParser(const QString& text, const QStringList& names)
        : FText(text)
        , FNames(names)
    { }

    std::shared_ptr<const TCompiledFormula> Run()
    {
        Expression();
        SkipBlanks();
        if (FPos < FText.size())
            Fail(Delphi::Format(_("unexpected \"%s\""), { FText.mid(FPos, 1) }));
        return std::make_shared<const TCompiledFormula>(std::move(FSteps), FMaxStack);
    }

private:
    [[noreturn]] void Fail(const QString& what) const
    {
        throw EFormulaError(Delphi::Format(_("Formula \"%s\" cannot be read at position %d: %s"),
            { Shown(), int(FPos + 1), what }));
    }

    [[nodiscard]] QString Shown() const
    {
        return FText.size() > 60 ? FText.left(60) + QStringLiteral("...") : FText;
    }

    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos].unicode() <= 32)
            ++FPos;
    }

    bool Take(char16_t c)
    {
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }

    // Follows the stack as the steps will move it: a value adds one, a two-operand step turns two
    // into one, the rest replace the top. For 1+2*3 the depth goes 1, 2, 3, 2, 1, so the program
    // asks for a stack of 3.
    void Emit(TOp op, double value = 0, std::uint8_t var = 0)
    {
        FSteps.push_back(TStep { op, var, value });
        switch (op) {
        case TCompiledFormula::opConst:
        case TCompiledFormula::opVar:
            ++FStack;
            break;
        case TCompiledFormula::opAdd:
        case TCompiledFormula::opSub:
        case TCompiledFormula::opMul:
        case TCompiledFormula::opDiv:
        case TCompiledFormula::opPow:
            --FStack;
            break;
        default:
            break;
        }
        FMaxStack = std::max(FMaxStack, FStack);
    }

    // Guards every level of recursion.
    struct TDepth
    {
        explicit TDepth(TFormulaParser& p)
            : P(p)
        {
            // Expression and Unary both count, so a pair of parentheses costs two levels: "((1))"
            // reaches 6, and 31 nested pairs around a number just fit into 64. The limit keeps the
            // recursion from growing with the text.
            if (++P.FDepth > FormulaMaxDepth)
                P.Fail(Delphi::Format(_("nested deeper than %d levels"), { FormulaMaxDepth }));
        }
        ~TDepth() { --P.FDepth; }
        TFormulaParser& P;
    };

    // The operator is written after each right operand, so sums group from the left: 8-3-2 runs as
    // (8-3)-2 and gives 3.
    void Expression()
    {
        TDepth depth(*this);
        Term();
        for (;;) {
            if (Take(u'+')) {
                Term();
                Emit(TCompiledFormula::opAdd);
            } else if (Take(u'-')) {
                Term();
                Emit(TCompiledFormula::opSub);
            } else
                return;
        }
    }

    void Term()
    {
        Unary();
        for (;;) {
            if (Take(u'*')) {
                Unary();
                Emit(TCompiledFormula::opMul);
            } else if (Take(u'/')) {
                Unary();
                Emit(TCompiledFormula::opDiv);
            } else
                return;
        }
    }

    // The sign is applied after the power, so -2^2 gives -4, and a sign may follow another
    // operator as in 2*-3.
    void Unary()
    {
        TDepth depth(*this);
        if (Take(u'-')) {
            Unary();
            Emit(TCompiledFormula::opNeg);
        } else if (Take(u'+'))
            Unary();
        else
            Power();
    }

    void Power()
    {
        Primary();
        if (Take(u'^')) {
            // 2^3^2 is read as 2^(3^2) and gives 512.
            Unary(); // right-associative, and 2^-1 is allowed
            Emit(TCompiledFormula::opPow);
        }
    }

    void Primary()
    {
        SkipBlanks();
        if (FPos >= FText.size())
            Fail(_("a number, name or \"(\" is missing"));
        const QChar c = FText[FPos];
        if (c == u'(') {
            ++FPos;
            Expression();
            if (!Take(u')'))
                Fail(_("\")\" is missing"));
            return;
        }
        if (c.isDigit() || c == u'.') {
            Number();
            return;
        }
        if (IsNameStart(c)) {
            Name();
            return;
        }
        Fail(Delphi::Format(_("unexpected \"%s\""), { QString(c) }));
    }

    static bool IsNameStart(QChar c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    }
    static bool IsNameChar(QChar c) { return IsNameStart(c) || (c >= u'0' && c <= u'9'); }
    static bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    void Number()
    {
        const qsizetype start = FPos;
        while (FPos < FText.size() && IsDigit(FText[FPos]))
            ++FPos;
        if (FPos < FText.size() && FText[FPos] == u'.') {
            ++FPos;
            while (FPos < FText.size() && IsDigit(FText[FPos]))
                ++FPos;
        }
        if (FPos < FText.size() && (FText[FPos] == u'e' || FText[FPos] == u'E')) {
            qsizetype p = FPos + 1;
            if (p < FText.size() && (FText[p] == u'+' || FText[p] == u'-'))
                ++p;
            // The exponent is taken only when digits follow it; otherwise "2e" ends at the 2, and
            // Run then refuses the "e".
            if (p < FText.size() && IsDigit(FText[p])) {
                while (p < FText.size() && IsDigit(FText[p]))
                    ++p;
                FPos = p;
            }
        }
        double value = 0;
        if (!Delphi::TryStrToFloat(QStringView(FText).mid(start, FPos - start), value)
            || !std::isfinite(value)) {
            FPos = start;
            Fail(_("not a number"));
        }
        Emit(TCompiledFormula::opConst, value);
    }

    void Name()
    {
        const qsizetype start = FPos;
        while (FPos < FText.size() && IsNameChar(FText[FPos]))
            ++FPos;
        const QStringView name = QStringView(FText).mid(start, FPos - start);
        SkipBlanks();
        // A following parenthesis makes the name a function, so cos without one is looked up among
        // the variables, and a variable such as Pi before "(" is refused as an unknown function.
        if (FPos < FText.size() && FText[FPos] == u'(') {
            TOp op;
            if (Delphi::SameText(name, u"cos"))
                op = TCompiledFormula::opCos;
            else if (Delphi::SameText(name, u"sin"))
                op = TCompiledFormula::opSin;
            else {
                FPos = start;
                Fail(Delphi::Format(_("unknown function \"%s\""), { name }));
            }
            ++FPos;
            Expression();
            if (!Take(u')'))
                Fail(_("\")\" is missing"));
            Emit(op);
            return;
        }
        for (int i = 0; i < FNames.size(); ++i)
            if (Delphi::SameText(name, FNames[i])) {
                // The index fits the one-byte field because TCalcExpress keeps at most 255 names;
                // the first of two equal names wins.
                Emit(TCompiledFormula::opVar, 0, std::uint8_t(i));
                return;
            }
        FPos = start;
        Fail(Delphi::Format(_("unknown name \"%s\""), { name }));
    }

    const QString& FText;
    const QStringList& FNames;
    qsizetype FPos = 0;
    int FDepth = 0;
    int FStack = 0;
    int FMaxStack = 0;
    std::vector<TStep> FSteps;
};

// Keeps the cache from growing without end when tools generate many formulas.
constexpr qsizetype CacheLimit = 8192;

std::unique_ptr<TCalcExpress>& EvaluatorInstance()
{
    static std::unique_ptr<TCalcExpress> instance;
    return instance;
}

std::array<QString, 2>& OrientationNameTable()
{
    static std::array<QString, 2> names;
    return names;
}

} // namespace

// Runs the steps over one stack whose last value is the result: 1+2*3 puts down 1, 2 and 3, turns
// them into 1 and 6, then into 7. Nothing in the program changes, so one compiled formula can be
// run again with other arguments.
double TCompiledFormula::Evaluate(std::span<const double> args) const
{
    // Small programs run on the machine stack; the stack size is known from parsing.
    constexpr int LocalStack = 32;
    double local[LocalStack];
    std::vector<double> heap;
    double* stack = local;
    if (FStackSize > LocalStack) {
        heap.resize(std::size_t(FStackSize));
        stack = heap.data();
    }
    int top = -1;
    for (const TStep& s : FSteps) {
        switch (s.Op) {
        case opConst:
            stack[++top] = s.Value;
            break;
        case opVar:
            stack[++top] = s.Var < args.size() ? args[s.Var] : 0.0;
            break;
        case opNeg:
            stack[top] = -stack[top];
            break;
        case opAdd:
            stack[top - 1] += stack[top];
            --top;
            break;
        case opSub:
            stack[top - 1] -= stack[top];
            --top;
            break;
        case opMul:
            stack[top - 1] *= stack[top];
            --top;
            break;
        case opDiv:
            // Tested here because 1/0 would give infinity, and a later division by that would hide
            // it as 0.
            if (stack[top] == 0.0)
                throw EFormulaError(_("Division by zero"));
            stack[top - 1] /= stack[top];
            --top;
            break;
        case opPow:
            // A negative base with a fractional exponent, such as (-8)^0.5, gives NaN, which is
            // caught at the end.
            stack[top - 1] = std::pow(stack[top - 1], stack[top]);
            --top;
            break;
        case opCos:
            stack[top] = std::cos(stack[top]);
            break;
        case opSin:
            stack[top] = std::sin(stack[top]);
            break;
        }
    }
    const double result = top == 0 ? stack[0] : 0.0;
    if (std::isnan(result))
        throw EFormulaError(_("The formula has no numeric result"));
    if (!std::isfinite(result))
        throw EFormulaError(_("Numeric overflow"));
    return result;
}

TCalcExpress::TCalcExpress(const QStringList& variableNames)
    : FNames(variableNames)
{
    if (FNames.size() > 255)
        FNames.resize(255);
}

std::shared_ptr<const TCompiledFormula> TCalcExpress::Parse(const QString& formula) const
{
    if (formula.size() > FormulaMaxLength)
        throw EFormulaError(
            Delphi::Format(_("Formula is too long (%d characters, at most %d are allowed)"),
                { int(formula.size()), FormulaMaxLength }));
    return TFormulaParser(formula, FNames).Run();
}

std::shared_ptr<const TCompiledFormula> TCalcExpress::Compile(const QString& formula)
{
    const auto it = FCache.constFind(formula);
    if (it != FCache.constEnd())
        return it.value();
    auto compiled = Parse(formula);
    // A full cache is emptied as a whole; programs callers still hold live on through their shared
    // pointers. A text that fails to parse never gets here, so it is parsed anew on each call.
    if (FCache.size() >= CacheLimit)
        FCache.clear();
    FCache.insert(formula, compiled);
    return compiled;
}

double TCalcExpress::Evaluate(const QString& formula, std::span<const double> args)
{
    // The parser would refuse an empty text, so it is answered here; a text of blanks alone does
    // reach the parser and raises.
    if (formula.isEmpty())
        return 0;
    return Compile(formula)->Evaluate(args);
}

void CreateFormulaEvaluator()
{
    auto& instance = EvaluatorInstance();
    if (!instance) {
        QStringList names;
        // Must keep the order in which MakeStringRectArgs lays out its array, since values are
        // bound by position.
        for (const char* n : { "ColCnt", "RowCnt", "ColCur", "RowCur", "Angle", "Pi" })
            names << QString::fromLatin1(n).toLower();
        instance = std::make_unique<TCalcExpress>(names);
    }
    auto& orientations = OrientationNameTable();
    orientations[0] = _("Portrait");
    orientations[1] = _("Landscape");
}

TCalcExpress& GetCalcExpress()
{
    if (!EvaluatorInstance())
        CreateFormulaEvaluator();
    return *EvaluatorInstance();
}

// Gives two empty texts until CreateFormulaEvaluator has run, as reading does not fill the table.
const std::array<QString, 2>& OrientationNames()
{
    return OrientationNameTable();
}
