#pragma once

// Layout templates: where the items of a semiosheet go on a printed page. A template holds
// symbol slots (a rectangle for the symbol and one for the item's name), frames, extra texts
// and the places of the sheet title and of the footer line. Every coordinate is a formula
// (UCalcExpress) evaluated with six values describing the slot's place in the template's
// grid: ColCnt, RowCnt, ColCur, RowCur, Angle and Pi. Numbers are millimetres or inches
// (Units), measured from the page's top-left corner moved in by the margins.
//
// Templates are database records (LAYOUTTEMPLATES_), built into the program or entries of a
// template file; all three share one JSON form. Every formula is checked when a template is
// read or saved: a formula that cannot be evaluated raises ELayoutTemplateError naming the
// template, the slot and the field.
//
// Dynamic, card and page templates (ULayoutTemplateDynamic) compute their slots for a sheet
// page: Prepare gives a prepared copy and never changes the listed template.

#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/USheetList.h"
#include "source/foundation/UDBObject.h"
#include "platform/base/UException.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class TDB_Storage;

// Columns and rows read from a stored template are held in 1..TemplateGridMax.
inline constexpr int TemplateGridMax = 1000;

// The template's own measuring unit (not the print preview's units).
enum TLTUnits
{
    tuMM,
    tuInch
};

// A template whose formulas cannot be evaluated, or a template text that cannot be read.
class ELayoutTemplateError : public Exception
{
public:
    using Exception::Exception;
};

// ColCnt, RowCnt, ColCur, RowCur, Angle, Pi.
using TStringRectArgs = std::array<double, 6>;

// The four values, then Angle = ColCur * pi / (ColCnt / 2) - pi / 2 (the place of ColCur
// among ColCnt places on a circle, starting at the top, clockwise on a y-down page; 0 when
// ColCnt is 0), then pi.
[[nodiscard]] TStringRectArgs MakeStringRectArgs(
    double colCnt, double rowCnt, double colCur, double rowCur);

// A number as a formula: its shortest decimal text ("24", "20.5", "1E-5").
[[nodiscard]] QString NumberToFormula(double value);

struct TStringRect
{
    QString FLeft;
    QString FTop;
    QString FWidth;
    QString FHeight;
    TStringRectArgs FArgs {};

    // The evaluated formulas; an empty formula gives 0. Raise EFormulaError.
    [[nodiscard]] double GetLeft() const;
    [[nodiscard]] double GetTop() const;
    [[nodiscard]] double GetWidth() const;
    [[nodiscard]] double GetHeight() const;
    void SetLeftFormula(const QString& value) { FLeft = value; }
    void SetTopFormula(const QString& value) { FTop = value; }
    void SetWidthFormula(const QString& value) { FWidth = value; }
    void SetHeightFormula(const QString& value) { FHeight = value; }
    void SetLeft(double value) { FLeft = NumberToFormula(value); }
    void SetTop(double value) { FTop = NumberToFormula(value); }
    void SetWidth(double value) { FWidth = NumberToFormula(value); }
    void SetHeight(double value) { FHeight = NumberToFormula(value); }

    friend bool operator==(const TStringRect&, const TStringRect&) = default;
};

struct TStringTextInfo
{
    QString FLeft;
    QString FTop;
    QString FHeight;
    TAlignment FAlignment = taLeftJustify;
    int FAngle = 0; // degrees
    TStringRectArgs FArgs {};

    [[nodiscard]] double GetLeft() const;
    [[nodiscard]] double GetTop() const;
    [[nodiscard]] double GetHeight() const;
    void SetLeftFormula(const QString& value) { FLeft = value; }
    void SetTopFormula(const QString& value) { FTop = value; }
    void SetHeightFormula(const QString& value) { FHeight = value; }
    void SetLeft(double value) { FLeft = NumberToFormula(value); }
    void SetTop(double value) { FTop = NumberToFormula(value); }
    void SetHeight(double value) { FHeight = NumberToFormula(value); }
    void SetAlignment(TAlignment value) { FAlignment = value; }
    // The remainder of the value divided by 360, with the value's sign (450 -> 90, -90 -> -90).
    void SetAngle(int value) { FAngle = value % 360; }

    friend bool operator==(const TStringTextInfo&, const TStringTextInfo&) = default;
};

struct TLTSymbol
{
    TStringRect symbolRect; // the symbol
    TStringRect textRect; // the item's name
    friend bool operator==(const TLTSymbol&, const TLTSymbol&) = default;
};
using TLTSymbols = std::vector<TLTSymbol>;

struct TLTFrame
{
    TStringRect frame;
    friend bool operator==(const TLTFrame&, const TLTFrame&) = default;
};
using TLTFrames = std::vector<TLTFrame>;

struct TLTText
{
    TStringTextInfo info;
    QString text;
    friend bool operator==(const TLTText&, const TLTText&) = default;
};
using TLTTexts = std::vector<TLTText>;

struct TLTFloatPoint
{
    double X = 0;
    double Y = 0;
};

// An evaluated rectangle, template units.
struct TLTFloatRect
{
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    [[nodiscard]] TLTFloatPoint TopLeft() const { return { Left, Top }; }
    [[nodiscard]] TLTFloatPoint BottomRight() const { return { Right, Bottom }; }
};

[[nodiscard]] TStringRect MakeStringRect(
    const QString& left, const QString& top, const QString& width, const QString& height);
[[nodiscard]] TStringRect MakeStringRectFromValues(
    double left, double top, double width, double height);
[[nodiscard]] TStringTextInfo MakeStringTextInfo(
    double left, double top, double height, TAlignment alignment, int angle);

// "(formula) + 21.00", or "(formula) -4.00" for a negative number.
[[nodiscard]] QString AddToFormula(const QString& formula, double value);
// The evaluated left, top, width and height, each with at most two decimals, joined by ";".
[[nodiscard]] QString StringRectToString(const TStringRect& rect);

// The texts of the unit and orientation choices of the template tools, translated, indexed
// by TLTUnits and TPrinterOrientation.
[[nodiscard]] QStringList LayoutTemplateUnitNames();
[[nodiscard]] QStringList LayoutTemplateOrientationNames();

[[nodiscard]] QString AlignmentToName(TAlignment value);
// taLeftJustify for a text that names no alignment (compared exactly).
[[nodiscard]] TAlignment NameToAlignment(const QString& name);

class TLayoutTemplate : public TDBOwnedObject
{
public:
    TLayoutTemplate();
    ~TLayoutTemplate() override;
    TLayoutTemplate& operator=(const TLayoutTemplate&) = delete;

    [[nodiscard]] QString GetTableName() const override;

    // A new object of the same class with every field, slots, frames and texts included.
    [[nodiscard]] virtual std::unique_ptr<TLayoutTemplate> Clone() const;

    // ---- identity --------------------------------------------------------------------------
    // The record id as GUID text: 36 upper-case characters with hyphens, no braces.
    [[nodiscard]] QString Guid() const;
    // GUID text of either case, with or without braces; raises EConvertError otherwise.
    void SetGuid(const QString& value);
    void CreateNewGuid();

    // ---- properties ------------------------------------------------------------------------
    [[nodiscard]] const QString& DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString& value) { FDisplayName = value; }
    [[nodiscard]] const QString& Description() const { return FDescription; }
    void SetDescription(const QString& value) { FDescription = value; }
    [[nodiscard]] const QString& MoreInfo() const { return FMoreInfo; }
    void SetMoreInfo(const QString& value) { FMoreInfo = value; }
    [[nodiscard]] TLTUnits Units() const { return FLTUnits; }
    void SetUnits(TLTUnits value) { FLTUnits = value; }
    [[nodiscard]] int Columns() const { return FColumns; }
    void SetColumns(int value);
    [[nodiscard]] int Rows() const { return FRows; }
    void SetRows(int value);
    [[nodiscard]] TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation value) { FOrientation = value; }
    [[nodiscard]] double MargeX() const { return FMargeX; }
    void SetMargeX(double value) { FMargeX = value; }
    [[nodiscard]] double MargeY() const { return FMargeY; }
    void SetMargeY(double value) { FMargeY = value; }
    [[nodiscard]] bool Original() const { return FOriginal; }
    void SetOriginal(bool value) { FOriginal = value; }
    [[nodiscard]] bool SemioNamesInSymbolSpace() const { return FSemioNamesInSymbolSpace; }
    void SetSemioNamesInSymbolSpace(bool value) { FSemioNamesInSymbolSpace = value; }
    [[nodiscard]] bool IgnoreBorder() const { return FIgnoreBorder; }
    void SetIgnoreBorder(bool value) { FIgnoreBorder = value; }
    [[nodiscard]] const TStringTextInfo& TitleText() const { return FTitleText; }
    // Title and footer always evaluate with column and row -1.
    void SetTitleText(const TStringTextInfo& value);
    [[nodiscard]] const TStringTextInfo& CopyrightText() const { return FCopyrightText; }
    void SetCopyrightText(const TStringTextInfo& value);
    [[nodiscard]] bool ShowTitle() const { return FShowTitle; }

    // ---- slots, frames, texts --------------------------------------------------------------
    [[nodiscard]] virtual int GetSymbolCount() const;
    [[nodiscard]] int SymbolCount() const { return GetSymbolCount(); }
    // Longer: copies of the last slot (or 0, 0, 1, 1 rectangles); shorter: cut. Then UpdateArgs.
    void SetSymbolCount(int value);
    [[nodiscard]] int FrameCount() const { return int(FFrames.size()); }
    void SetFrameCount(int value);
    [[nodiscard]] int TextCount() const { return int(FTexts.size()); }
    void SetTextCount(int value);

    // Appends a slot with the arguments of its index.
    void AddSymbol(const TStringRect& symbolRect, const TStringRect& symbolTextRect);
    // Appends a frame (a text) with the arguments of the last slot.
    void AddFrame(const TStringRect& rc);
    void AddText(const TLTText& textInfo);
    // Raises EListError "List index out of bounds (%d)" for an index outside the list.
    void DeleteFrame(int index);

    [[nodiscard]] const TStringRect& GetSymbolRect(int index) const;
    [[nodiscard]] const TStringRect& GetSymbolTextRect(int index) const;
    [[nodiscard]] const TStringRect& GetFrameRect(int index) const;
    [[nodiscard]] const TLTText& GetTextInfo(int index) const;
    // The rectangle with the arguments of slot index.
    void SetSymbolRect(int index, const TStringRect& value);
    void SetSymbolTextRect(int index, const TStringRect& value);
    // The whole record, arguments included.
    void SetFrameRect(int index, const TStringRect& value);
    void SetTextInfo(int index, const TLTText& value);

    [[nodiscard]] TLTFloatRect GetSymbolRectF(int index) const;
    [[nodiscard]] TLTFloatRect GetSymbolTextRectF(int index) const;
    [[nodiscard]] TLTFloatRect GetFrameRectF(int index) const;

    // Slot i and frame i get the arguments of place i; title and footer column and row -1.
    void UpdateArgs();

    // Slots for Columns x Rows places, a GUID and a display name.
    [[nodiscard]] virtual bool Internalcheck() const;

    // The template laid out for page iPage of the sheet. A fixed template is complete and
    // gives a copy of itself; dynamic ones compute their slots. The listed template stays
    // as it is. szTitleSize: the sheet title's measured size in tenths of a millimetre.
    [[nodiscard]] virtual std::unique_ptr<TLayoutTemplate> Prepare(
        TSheetBase& oSemioBase, int iPage, QSize szTitleSize) const;

    // Evaluates every formula with its arguments; raises ELayoutTemplateError naming the
    // template, the slot (frame, text, title or footer) and the field.
    void CheckFormulas() const;
    // Raises ELayoutTemplateError naming the template and the value when a margin, a slot's
    // symbol or name place, a frame, or the title's or footer's place lies where no paper holds
    // it: off the paper's top or left edge, not a number, or with the margins beyond the
    // longest side of the largest paper there is. Every value it lets pass can be turned into the
    // page's units and added up without overflow.
    void CheckOnPaper() const;

    // ---- stored forms ----------------------------------------------------------------------
    void WriteJSON(nlohmann::ordered_json& object) const;
    // Reads the members it knows; a bad "Guid" raises EConvertError with the members before
    // it set. Does not check the formulas.
    void ReadJSON(const nlohmann::ordered_json& object);
    // Compact JSON, every character outside ASCII as \u escape.
    [[nodiscard]] QByteArray SaveToBytes() const;
    // Lenient JSON; raises ELayoutTemplateError for text that is no template object and
    // for a formula that cannot be evaluated.
    void LoadFromBytes(const QByteArray& bytes);

    // Added as a new record when never stored, else updated (optimistic locking). The
    // formulas are checked first.
    bool Save(TDB_Storage& storage);

protected:
    TLayoutTemplate(const TLayoutTemplate&) = default;
    // The identity, and of another template the page fields, slots and frames (ShowTitle,
    // the texts and the fields of dynamic templates stay).
    void AssignTo(TPersistent& dest) const override;
    void SetShowTitle(bool value) { FShowTitle = value; }
    [[nodiscard]] TStringRectArgs SlotArgs(int index) const;
    [[nodiscard]] TStringRectArgs LastSlotArgs() const;

private:
    void CheckSymbolIndex(int index) const;

    int FRows = 0;
    int FColumns = 0;
    double FMargeX = 0;
    double FMargeY = 0;
    TPrinterOrientation FOrientation = poLandscape;
    QString FDescription;
    TLTSymbols FSymbols;
    TLTFrames FFrames;
    TLTTexts FTexts;
    QString FDisplayName;
    TLTUnits FLTUnits = tuMM;
    bool FSemioNamesInSymbolSpace = true;
    bool FIgnoreBorder = true;
    bool FOriginal = false;
    TStringTextInfo FTitleText;
    TStringTextInfo FCopyrightText;
    bool FShowTitle = true;
    QString FMoreInfo;
};
