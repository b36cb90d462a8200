/*
 * Holds a page layout whose places are formulas and turns them into numbers on demand. Each
 * rectangle and text carries its formulas together with an argument array saying for which column
 * and row they count, so the same formula can give a different place in each slot. Setting the
 * grid or a list's count goes through UpdateArgs, which rebinds those arrays; code that fills the
 * lists directly must call it too. Templates travel as JSON with the formulas as text and without
 * the arrays. Loading and saving evaluate the formulas, while the check against the paper size is
 * a separate call.
 */
#include "source/sheets/layout/ULayoutTemplate.h"

#include "source/sheets/layout/UCalcExpress.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UDB_Storage.h"
#include "source/sheets/layout/ULayoutTemplateDBRecord.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuidID.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"
#include "platform/print/PaperTypes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

using json = nlohmann::ordered_json;

namespace {

double Eval(const QString& formula, const TStringRectArgs& args)
{
    return GetCalcExpress().Evaluate(formula, args);
}

[[noreturn]] void RaiseIndex(int index)
{
    throw EListError(Delphi::Format(QStringLiteral("List index out of bounds (%d)"), { index }));
}

template <typename T> void CheckIndex(const std::vector<T>& list, int index)
{
    if (index < 0 || std::size_t(index) >= list.size())
        RaiseIndex(index);
}

// The formulas hold a size, the result holds edges: Left 10 and Width 50 give Right 60.
TLTFloatRect Evaluated(const TStringRect& r)
{
    TLTFloatRect f;
    f.Left = r.GetLeft();
    f.Top = r.GetTop();
    f.Right = f.Left + r.GetWidth();
    f.Bottom = f.Top + r.GetHeight();
    return f;
}

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

QString Text(const json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    // A plain number is taken as well, so a place may be written as 12.5 instead of "12.5"; a
    // missing member or null is empty text, which evaluates to 0.
    if (it->is_number())
        return Delphi::FloatToStr(it->get<double>());
    throw ELayoutTemplateError(
        Delphi::Format(_("The member \"%s\" of a layout template is no text"), { name }));
}

bool Boolean(const json& object, const char* name)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

double Number(const json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number())
        return 0;
    const double value = it->get<double>();
    return std::isfinite(value) ? value : 0;
}

// An integer member held in the range of int; 0 when missing or no number.
int Integer(const json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number())
        return 0;
    const double value = it->get<double>();
    if (!std::isfinite(value))
        return 0;
    // Cut toward zero, then held in range, as converting a double too large for int is undefined:
    // 3.9 gives 3, -3.9 gives -3 and 1e12 gives 2147483647.
    return int(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

json RectToJSON(const TStringRect& r)
{
    json o = json::object();
    o["Left"] = Utf8(r.FLeft);
    o["Top"] = Utf8(r.FTop);
    o["Width"] = Utf8(r.FWidth);
    o["Height"] = Utf8(r.FHeight);
    return o;
}

TStringRect RectFromJSON(const json& parent, const char* name)
{
    TStringRect r;
    const auto it = parent.find(name);
    if (it == parent.end() || !it->is_object())
        return r;
    r.FLeft = Text(*it, "Left");
    r.FTop = Text(*it, "Top");
    r.FWidth = Text(*it, "Width");
    r.FHeight = Text(*it, "Height");
    return r;
}

json TextInfoToJSON(const TStringTextInfo& t)
{
    json o = json::object();
    o["Left"] = Utf8(t.FLeft);
    o["Top"] = Utf8(t.FTop);
    o["Height"] = Utf8(t.FHeight);
    o["Alignment"] = Utf8(AlignmentToName(t.FAlignment));
    o["Angle"] = t.FAngle;
    return o;
}

void TextInfoFromJSON(const json& parent, const char* name, TStringTextInfo& t)
{
    // Unlike RectFromJSON this leaves the target as it was when the member is missing, so a title
    // or footer keeps its former values.
    const auto it = parent.find(name);
    if (it == parent.end() || !it->is_object())
        return;
    t.FLeft = Text(*it, "Left");
    t.FTop = Text(*it, "Top");
    t.FHeight = Text(*it, "Height");
    t.FAlignment = NameToAlignment(Text(*it, "Alignment"));
    t.SetAngle(Integer(*it, "Angle"));
}

} // namespace

// ---- formulas ---------------------------------------------------------------------------------

TStringRectArgs MakeStringRectArgs(double colCnt, double rowCnt, double colCur, double rowCur)
{
    constexpr double pi = std::numbers::pi;
    const double half = colCnt / 2;
    // The columns share one full turn that starts at -pi/2: with 4 columns, column 0 gives -pi/2,
    // column 1 gives 0, column 2 pi/2 and column 3 pi. The half is a double, so 5 columns divide
    // by 2.5 and not by 2. Without columns the start angle is used, which avoids a division by
    // zero.
    const double angle = half != 0 ? colCur * pi / half - pi / 2 : -pi / 2;
    return { colCnt, rowCnt, colCur, rowCur, angle, pi };
}

QString NumberToFormula(double value)
{
    return Delphi::FloatToStr(value);
}

// Evaluated anew on each call, with the program kept in the evaluator's cache; a formula that
// cannot be read or divides by zero raises EFormulaError.
double TStringRect::GetLeft() const
{
    return Eval(FLeft, FArgs);
}
double TStringRect::GetTop() const
{
    return Eval(FTop, FArgs);
}
double TStringRect::GetWidth() const
{
    return Eval(FWidth, FArgs);
}
double TStringRect::GetHeight() const
{
    return Eval(FHeight, FArgs);
}
double TStringTextInfo::GetLeft() const
{
    return Eval(FLeft, FArgs);
}
double TStringTextInfo::GetTop() const
{
    return Eval(FTop, FArgs);
}
double TStringTextInfo::GetHeight() const
{
    return Eval(FHeight, FArgs);
}

TStringRect MakeStringRect(
    const QString& left, const QString& top, const QString& width, const QString& height)
{
    TStringRect r;
    r.FLeft = left;
    r.FTop = top;
    r.FWidth = width;
    r.FHeight = height;
    return r;
}

TStringRect MakeStringRectFromValues(double left, double top, double width, double height)
{
    return MakeStringRect(NumberToFormula(left), NumberToFormula(top), NumberToFormula(width),
        NumberToFormula(height));
}

TStringTextInfo MakeStringTextInfo(
    double left, double top, double height, TAlignment alignment, int angle)
{
    TStringTextInfo t;
    t.SetLeft(left);
    t.SetTop(top);
    t.SetHeight(height);
    t.SetAlignment(alignment);
    t.SetAngle(angle);
    return t;
}

// Shifts a place while keeping it a formula: apart from the decimals, "188/2" moved by 3 becomes
// (188/2) + 3, and moved by -3 it becomes (188/2) -3, where the number's own sign serves as the
// operator. Each call wraps the text once more, so repeated shifts count toward the evaluator's
// length and depth limits.
QString AddToFormula(const QString& formula, double value)
{
    if (value < 0)
        return Delphi::Format(QStringLiteral("(%s) %f"), { formula, value });
    return Delphi::Format(QStringLiteral("(%s) + %f"), { formula, value });
}

QString StringRectToString(const TStringRect& rect)
{
    // "#####0.##": at most two decimals, no trailing zeros.
    const auto format = [](double v) {
        QString s = Delphi::FloatToText(v, 2);
        // Zeros are cut only behind a point, so 12.50 becomes 12.5 and 12.00 becomes 12, but 100
        // stays 100.
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        if (s == QStringLiteral("-0"))
            s = QStringLiteral("0");
        return s;
    };
    return format(rect.GetLeft()) + u';' + format(rect.GetTop()) + u';' + format(rect.GetWidth())
        + u';' + format(rect.GetHeight());
}

QStringList LayoutTemplateUnitNames()
{
    return { _("Millimeters"), _("Inches") };
}

QStringList LayoutTemplateOrientationNames()
{
    return { _("Portrait"), _("Landscape") };
}

// These names are stored in the JSON and read back by NameToAlignment, so they must stay the same
// and untranslated.
QString AlignmentToName(TAlignment value)
{
    switch (value) {
    case taRightJustify:
        return QStringLiteral("taRightJustify");
    case taCenter:
        return QStringLiteral("taCenter");
    default:
        return QStringLiteral("taLeftJustify");
    }
}

TAlignment NameToAlignment(const QString& name)
{
    if (name == QStringLiteral("taRightJustify"))
        return taRightJustify;
    if (name == QStringLiteral("taCenter"))
        return taCenter;
    return taLeftJustify;
}

// ---- TLayoutTemplate ------------------------------------------------------------------------

TLayoutTemplate::TLayoutTemplate()
{
    FTitleText = MakeStringTextInfo(0, 0, 5, taLeftJustify, 0);
    FCopyrightText = FTitleText;
}

TLayoutTemplate::~TLayoutTemplate() = default;

QString TLayoutTemplate::GetTableName() const
{
    return QStringLiteral("LAYOUTTEMPLATES_");
}

std::unique_ptr<TLayoutTemplate> TLayoutTemplate::Clone() const
{
    return std::unique_ptr<TLayoutTemplate>(new TLayoutTemplate(*this));
}

QString TLayoutTemplate::Guid() const
{
    return GuidToText(TGuoidFactory::Decode(ID()));
}

void TLayoutTemplate::SetGuid(const QString& value)
{
    SetID(TGuoidFactory::Encode(TextToGuid(value)));
}

void TLayoutTemplate::CreateNewGuid()
{
    SetID(TGuoidFactory::NewGuoidString());
}

// The value may come with the arguments of another template, so it is bound to this grid. Column
// and row -1 mark a place that belongs to no slot.
void TLayoutTemplate::SetTitleText(const TStringTextInfo& value)
{
    FTitleText = value;
    FTitleText.FArgs = MakeStringRectArgs(FColumns, FRows, -1, -1);
}

void TLayoutTemplate::SetCopyrightText(const TStringTextInfo& value)
{
    FCopyrightText = value;
    FCopyrightText.FArgs = MakeStringRectArgs(FColumns, FRows, -1, -1);
}

// The column count decides in which column and row a slot index falls, so every slot is bound
// again. The number of slots stays, and Internalcheck tells whether it still fits the grid.
void TLayoutTemplate::SetColumns(int value)
{
    FColumns = value;
    UpdateArgs();
}

void TLayoutTemplate::SetRows(int value)
{
    FRows = value;
    UpdateArgs();
}

int TLayoutTemplate::GetSymbolCount() const
{
    return int(FSymbols.size());
}

// Growing repeats the last slot, or a 1 by 1 rectangle at the origin when there is none; the
// copies share its formulas and differ only in the arguments UpdateArgs gives them. Shrinking
// drops slots from the end, and a negative count empties the list.
void TLayoutTemplate::SetSymbolCount(int value)
{
    value = std::max(value, 0);
    TLTSymbol filler;
    if (!FSymbols.empty())
        filler = FSymbols.back();
    else
        filler.symbolRect = filler.textRect = MakeStringRectFromValues(0, 0, 1, 1);
    FSymbols.resize(std::size_t(value), filler);
    UpdateArgs();
}

// Works like SetSymbolCount; UpdateArgs then binds frame i as if it were slot i.
void TLayoutTemplate::SetFrameCount(int value)
{
    value = std::max(value, 0);
    TLTFrame filler;
    if (!FFrames.empty())
        filler = FFrames.back();
    else
        filler.frame = MakeStringRectFromValues(0, 0, 1, 1);
    FFrames.resize(std::size_t(value), filler);
    UpdateArgs();
}

void TLayoutTemplate::SetTextCount(int value)
{
    value = std::max(value, 0);
    TLTText filler;
    if (!FTexts.empty())
        filler = FTexts.back();
    else
        filler.info = MakeStringTextInfo(0, 0, 1, taLeftJustify, 0);
    FTexts.resize(std::size_t(value), filler);
    UpdateArgs();
}

TStringRectArgs TLayoutTemplate::SlotArgs(int index) const
{
    // Columns below 1 would divide by zero; such a template has one column per row.
    const int columns = std::max(FColumns, 1);
    const int column = index % columns; // toward zero: -1 before the first slot
    // Slots run row by row: with 4 columns, index 5 is column 1 in row 1, both counted from 0.
    // Index -1 gives column -1 in row 0, or column 0 in row -1 when there is one column.
    const int row = index / columns;
    return MakeStringRectArgs(FColumns, FRows, column, row);
}

TStringRectArgs TLayoutTemplate::LastSlotArgs() const
{
    const int c = int(FSymbols.size());
    return SlotArgs(c - 1);
}

// The size before the push is the index of the new slot. Columns must be set before, or the slot
// is bound to the old grid until the next UpdateArgs.
void TLayoutTemplate::AddSymbol(const TStringRect& symbolRect, const TStringRect& symbolTextRect)
{
    const TStringRectArgs args = SlotArgs(int(FSymbols.size()));
    TLTSymbol s { symbolRect, symbolTextRect };
    s.symbolRect.FArgs = args;
    s.textRect.FArgs = args;
    FSymbols.push_back(s);
}

// A frame takes the arguments of the slot added last, so the order of AddSymbol and AddFrame calls
// matters for formulas that use the column or row.
void TLayoutTemplate::AddFrame(const TStringRect& rc)
{
    TLTFrame f { rc };
    f.frame.FArgs = LastSlotArgs();
    FFrames.push_back(f);
}

void TLayoutTemplate::AddText(const TLTText& textInfo)
{
    TLTText t = textInfo;
    t.info.FArgs = LastSlotArgs();
    FTexts.push_back(t);
}

void TLayoutTemplate::DeleteFrame(int index)
{
    CheckIndex(FFrames, index);
    FFrames.erase(FFrames.begin() + index);
}

void TLayoutTemplate::CheckSymbolIndex(int index) const
{
    CheckIndex(FSymbols, index);
}

const TStringRect& TLayoutTemplate::GetSymbolRect(int index) const
{
    CheckSymbolIndex(index);
    return FSymbols[std::size_t(index)].symbolRect;
}

const TStringRect& TLayoutTemplate::GetSymbolTextRect(int index) const
{
    CheckSymbolIndex(index);
    return FSymbols[std::size_t(index)].textRect;
}

const TStringRect& TLayoutTemplate::GetFrameRect(int index) const
{
    CheckIndex(FFrames, index);
    return FFrames[std::size_t(index)].frame;
}

const TLTText& TLayoutTemplate::GetTextInfo(int index) const
{
    CheckIndex(FTexts, index);
    return FTexts[std::size_t(index)];
}

// The value's arguments are replaced by those of this slot, so a rectangle may be copied from one
// slot to another and then follows its new column and row.
void TLayoutTemplate::SetSymbolRect(int index, const TStringRect& value)
{
    CheckSymbolIndex(index);
    TStringRect& r = FSymbols[std::size_t(index)].symbolRect;
    r = value;
    r.FArgs = SlotArgs(index);
}

void TLayoutTemplate::SetSymbolTextRect(int index, const TStringRect& value)
{
    CheckSymbolIndex(index);
    TStringRect& r = FSymbols[std::size_t(index)].textRect;
    r = value;
    r.FArgs = SlotArgs(index);
}

void TLayoutTemplate::SetFrameRect(int index, const TStringRect& value)
{
    CheckIndex(FFrames, index);
    FFrames[std::size_t(index)].frame = value;
}

void TLayoutTemplate::SetTextInfo(int index, const TLTText& value)
{
    CheckIndex(FTexts, index);
    FTexts[std::size_t(index)] = value;
}

TLTFloatRect TLayoutTemplate::GetSymbolRectF(int index) const
{
    return Evaluated(GetSymbolRect(index));
}

TLTFloatRect TLayoutTemplate::GetSymbolTextRectF(int index) const
{
    return Evaluated(GetSymbolTextRect(index));
}

TLTFloatRect TLayoutTemplate::GetFrameRectF(int index) const
{
    return Evaluated(GetFrameRect(index));
}

// Needed whenever the grid or the length of a list was changed directly. Symbol and name of a slot
// share the same arguments, while the title and the footer get column and row -1.
void TLayoutTemplate::UpdateArgs()
{
    for (std::size_t i = 0; i < FSymbols.size(); ++i) {
        const TStringRectArgs args = SlotArgs(int(i));
        FSymbols[i].symbolRect.FArgs = args;
        FSymbols[i].textRect.FArgs = args;
    }
    for (std::size_t i = 0; i < FFrames.size(); ++i)
        FFrames[i].frame.FArgs = SlotArgs(int(i));
    const TStringRectArgs outside = MakeStringRectArgs(FColumns, FRows, -1, -1);
    FTitleText.FArgs = outside;
    FCopyrightText.FArgs = outside;
}

bool TLayoutTemplate::Internalcheck() const
{
    // The slots must fill the grid exactly, so 4 columns and 3 rows need 12. Multiplied in 64
    // bits, since two large int factors could overflow.
    return std::int64_t(SymbolCount()) == std::int64_t(FColumns) * FRows && !Guid().isEmpty()
        && !FDisplayName.isEmpty();
}

// The sheet, the number and the size are not used here; the caller gets a copy of its own, so
// changing it leaves this template alone.
std::unique_ptr<TLayoutTemplate> TLayoutTemplate::Prepare(TSheetBase&, int, QSize) const
{
    return Clone();
}

// Evaluates instead of only parsing, so a division by zero that occurs in one slot alone is found
// too, for example 10/ColCur in column 0. The first failure ends the check with the template, slot
// and field in the message.
void TLayoutTemplate::CheckFormulas() const
{
    QString place;
    QString field;
    // place and field are captured by reference and set before each call, which is how the message
    // knows where it stands, as in: slot 3, symbol Left.
    const auto check = [&](const QString& formula, const TStringRectArgs& args) {
        try {
            (void)Eval(formula, args);
        } catch (const Exception& e) {
            throw ELayoutTemplateError(Delphi::Format(_("Layout template \"%s\", %s, %s: %s"),
                { FDisplayName.isEmpty() ? Guid() : FDisplayName, place, field, e.Message() }));
        }
    };
    const auto checkRect = [&](const TStringRect& r, const QString& what) {
        for (const auto& [f, name] : { std::pair { &r.FLeft, "Left" }, std::pair { &r.FTop, "Top" },
                 std::pair { &r.FWidth, "Width" }, std::pair { &r.FHeight, "Height" } }) {
            field = what + u' ' + QString::fromLatin1(name);
            check(*f, r.FArgs);
        }
    };
    const auto checkText = [&](const TStringTextInfo& t) {
        for (const auto& [f, name] : { std::pair { &t.FLeft, "Left" }, std::pair { &t.FTop, "Top" },
                 std::pair { &t.FHeight, "Height" } }) {
            field = QString::fromLatin1(name);
            check(*f, t.FArgs);
        }
    };
    for (std::size_t i = 0; i < FSymbols.size(); ++i) {
        place = Delphi::Format(_("slot %d"), { int(i + 1) });
        checkRect(FSymbols[i].symbolRect, _("symbol"));
        checkRect(FSymbols[i].textRect, _("name"));
    }
    for (std::size_t i = 0; i < FFrames.size(); ++i) {
        place = Delphi::Format(_("frame %d"), { int(i + 1) });
        checkRect(FFrames[i].frame, _("frame"));
    }
    for (std::size_t i = 0; i < FTexts.size(); ++i) {
        place = Delphi::Format(_("text %d"), { int(i + 1) });
        checkText(FTexts[i].info);
    }
    place = _("title");
    checkText(FTitleText);
    place = _("footer");
    checkText(FCopyrightText);
}

void TLayoutTemplate::CheckOnPaper() const
{
    // Every value below can be evaluated.
    CheckFormulas();
    // The longest side of the largest paper the program knows, in the template's units.
    static const double largestMM = [] {
        int tenths = 0;
        for (int i = 0; i < PaperTypeCount; ++i) {
            const QSize size = PaperSize(TPaperType(i));
            tenths = std::max({ tenths, size.width(), size.height() });
        }
        // Paper sizes are in tenths of a millimeter: 2540 becomes 254 mm, which is 10 in for a
        // template in inches. Computed once, on first use.
        return tenths / 10.0;
    }();
    const bool inches = FLTUnits == tuInch;
    const double largest = inches ? largestMM / 25.4 : largestMM;
    const QString unit = inches ? QStringLiteral("in") : QStringLiteral("mm");
    const QString name = FDisplayName.isEmpty() ? Guid() : FDisplayName;
    const auto refuse = [&](const QString& what, double value) {
        throw ELayoutTemplateError(Delphi::Format(
            _("Layout template \"%s\": %s is %s %s, where no paper holds it (a template with "
              "its margins lies within %s %s of the paper's top left corner)"),
            { name, what, Delphi::FloatToStr(value), unit, Delphi::FloatToStr(largest), unit }));
    };
    // A margin, and a place measured from inside the margins (a place may reach into its
    // margin, not off the paper): on the paper, with the margin again on the far side.
    const auto checkMargin = [&](double margin, const QString& what) {
        // NaN fails both comparisons and would slip through, hence the test for a finite value.
        // Two margins must fit: with a largest side of 1000, a margin may be at most 500.
        if (!std::isfinite(margin) || margin < 0 || 2 * margin > largest)
            refuse(what, margin);
    };
    checkMargin(FMargeX, _("the left margin"));
    checkMargin(FMargeY, _("the top margin"));
    const auto checkAt = [&](double value, double margin, const QString& what) {
        // The value counts from inside the margin. With a margin of 10 and a largest side of 1000
        // it may run from -10, the paper's edge, to 980, where the far margin begins.
        if (!std::isfinite(value) || margin + value < 0 || value + 2 * margin > largest)
            refuse(what, value);
    };
    const auto checkRect = [&](const TStringRect& r, const QString& what) {
        const double left = r.GetLeft();
        const double top = r.GetTop();
        const double width = r.GetWidth();
        const double height = r.GetHeight();
        checkAt(left, FMargeX, Delphi::Format(_("the left of %s"), { what }));
        checkAt(top, FMargeY, Delphi::Format(_("the top of %s"), { what }));
        checkAt(left + width, FMargeX, Delphi::Format(_("the right of %s"), { what }));
        checkAt(top + height, FMargeY, Delphi::Format(_("the bottom of %s"), { what }));
    };
    for (std::size_t i = 0; i < FSymbols.size(); ++i) {
        checkRect(FSymbols[i].symbolRect, Delphi::Format(_("slot %d"), { int(i + 1) }));
        checkRect(
            FSymbols[i].textRect, Delphi::Format(_("the name place of slot %d"), { int(i + 1) }));
    }
    for (std::size_t i = 0; i < FFrames.size(); ++i)
        checkRect(FFrames[i].frame, Delphi::Format(_("frame %d"), { int(i + 1) }));
    const auto checkText = [&](const TStringTextInfo& t, const QString& what) {
        checkAt(t.GetLeft(), FMargeX, Delphi::Format(_("the left of %s"), { what }));
        checkAt(t.GetTop(), FMargeY, Delphi::Format(_("the top of %s"), { what }));
        const double height = t.GetHeight();
        if (!std::isfinite(height) || std::abs(height) > largest)
            refuse(Delphi::Format(_("the height of %s"), { what }), height);
    };
    for (std::size_t i = 0; i < FTexts.size(); ++i)
        checkText(FTexts[i].info, Delphi::Format(_("text %d"), { int(i + 1) }));
    checkText(FTitleText, _("the title"));
    checkText(FCopyrightText, _("the footer"));
}

// A destination of another class receives just what the base copies.
void TLayoutTemplate::AssignTo(TPersistent& dest) const
{
    TDBOwnedObject::AssignTo(dest);
    auto* d = dynamic_cast<TLayoutTemplate*>(&dest);
    if (!d)
        return;
    d->FDisplayName = FDisplayName;
    d->FDescription = FDescription;
    d->FMoreInfo = FMoreInfo;
    d->FOriginal = FOriginal;
    d->FLTUnits = FLTUnits;
    // Grid before slots: AddSymbol below computes the arguments from the destination's columns.
    // Counts below 1 are raised to 1 in the copy.
    d->SetColumns(std::max(FColumns, 1));
    d->SetRows(std::max(FRows, 1));
    d->FOrientation = FOrientation;
    d->FMargeX = FMargeX;
    d->FMargeY = FMargeY;
    d->FSemioNamesInSymbolSpace = FSemioNamesInSymbolSpace;
    d->FIgnoreBorder = FIgnoreBorder;
    d->FCopyrightText = FCopyrightText;
    d->FTitleText = FTitleText;
    d->FSymbols.clear();
    for (const TLTSymbol& s : FSymbols)
        d->AddSymbol(s.symbolRect, s.textRect);
    d->FFrames.clear();
    for (const TLTFrame& f : FFrames)
        d->AddFrame(f.frame);
}

// Replaces the object's former content. Keys come out in the order they are set, enumerations go
// out by name, and the arguments are left out because ReadJSON derives them from the grid and the
// position in the list.
void TLayoutTemplate::WriteJSON(json& object) const
{
    json& o = object;
    o = json::object();
    o["Guid"] = Utf8(Guid());
    o["DisplayName"] = Utf8(FDisplayName);
    o["Description"] = Utf8(FDescription);
    o["MoreInfo"] = Utf8(FMoreInfo);
    o["Original"] = FOriginal;
    o["Units"] = FLTUnits == tuInch ? "tuInch" : "tuMM";
    o["Columns"] = std::max(FColumns, 1);
    o["Rows"] = std::max(FRows, 1);
    o["Orientation"] = FOrientation == poLandscape ? "poLandscape" : "poPortrait";
    o["MargeX"] = FMargeX;
    o["MargeY"] = FMargeY;
    o["SemioNamesInSymbolSpace"] = FSemioNamesInSymbolSpace;
    o["IgnoreBorder"] = FIgnoreBorder;
    o["CopyrightText"] = TextInfoToJSON(FCopyrightText);
    o["TitleText"] = TextInfoToJSON(FTitleText);
    json symbols = json::array();
    for (const TLTSymbol& s : FSymbols) {
        json slot = json::object();
        slot["symbolRect"] = RectToJSON(s.symbolRect);
        slot["textRect"] = RectToJSON(s.textRect);
        symbols.push_back(std::move(slot));
    }
    o["Symbols"] = std::move(symbols);
    json frames = json::array();
    for (const TLTFrame& f : FFrames) {
        json frame = json::object();
        frame["frame"] = RectToJSON(f.frame);
        frames.push_back(std::move(frame));
    }
    o["Frames"] = std::move(frames);
}

// Lenient about missing members, which mostly become empty text, 0, false, millimeters or
// portrait, but a truth value, list or object where text is wanted raises ELayoutTemplateError.
void TLayoutTemplate::ReadJSON(const json& object)
{
    const json& o = object;
    if (!o.is_object())
        throw ELayoutTemplateError(_("A layout template is no JSON object"));
    SetGuid(Text(o, "Guid"));
    FDisplayName = Text(o, "DisplayName");
    FDescription = Text(o, "Description");
    FMoreInfo = Text(o, "MoreInfo");
    FOriginal = Boolean(o, "Original");
    FLTUnits = Text(o, "Units") == QStringLiteral("tuInch") ? tuInch : tuMM;
    // Held between 1 and TemplateGridMax, so a missing count, which reads as 0, becomes 1 and an
    // oversized one is cut.
    SetColumns(std::clamp(Integer(o, "Columns"), 1, TemplateGridMax));
    SetRows(std::clamp(Integer(o, "Rows"), 1, TemplateGridMax));
    FOrientation
        = Text(o, "Orientation") == QStringLiteral("poLandscape") ? poLandscape : poPortrait;
    FMargeX = Number(o, "MargeX");
    FMargeY = Number(o, "MargeY");
    FSemioNamesInSymbolSpace = Boolean(o, "SemioNamesInSymbolSpace");
    FIgnoreBorder = Boolean(o, "IgnoreBorder");
    TextInfoFromJSON(o, "CopyrightText", FCopyrightText);
    TextInfoFromJSON(o, "TitleText", FTitleText);
    FSymbols.clear();
    if (const auto it = o.find("Symbols"); it != o.end() && it->is_array()) {
        FSymbols.resize(it->size());
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& slot = (*it)[i];
            // An entry that is no object stays a new slot with its index kept, so the slots after
            // it do not shift to another column.
            if (!slot.is_object())
                continue;
            FSymbols[i].symbolRect = RectFromJSON(slot, "symbolRect");
            FSymbols[i].textRect = RectFromJSON(slot, "textRect");
        }
    }
    FFrames.clear();
    if (const auto it = o.find("Frames"); it != o.end() && it->is_array()) {
        FFrames.resize(it->size());
        for (std::size_t i = 0; i < it->size(); ++i)
            if ((*it)[i].is_object())
                FFrames[i].frame = RectFromJSON((*it)[i], "frame");
    }
    // The lists were filled without arguments, so they are bound only now; the grid had to be read
    // before.
    UpdateArgs();
}

QByteArray TLayoutTemplate::SaveToBytes() const
{
    json o;
    WriteJSON(o);
    // Compact text with other characters written as escapes, so the bytes are plain ASCII.
    const std::string text = o.dump(-1, ' ', true);
    return QByteArray(text.data(), qsizetype(text.size()));
}

void TLayoutTemplate::LoadFromBytes(const QByteArray& bytes)
{
    json o;
    try {
        // Comments in the text are skipped and syntax errors arrive as exceptions, which leave
        // this template unchanged since nothing has been read into it yet.
        o = json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, true, true);
    } catch (const json::exception& e) {
        throw ELayoutTemplateError(
            Delphi::Format(_("A layout template cannot be read: %s"), { e.what() }));
    }
    ReadJSON(o);
    // Runs after ReadJSON, because the formulas need their arguments; when it raises, the template
    // already holds the new content.
    CheckFormulas();
}

bool TLayoutTemplate::Save(TDB_Storage& storage)
{
    // Checked first, so a formula that cannot be evaluated raises before the storage is touched.
    CheckFormulas();
    TLayoutTemplateRecord record(*this);
    if (Version() == DBVersionNew)
        return storage.LayoutTemplatesAdd(record);
    return storage.LayoutTemplatesUpdate(record);
}
