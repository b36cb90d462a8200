#pragma once

// The row/column layout engine: arranges items in rows and columns inside a bounding box.
// It serves the creator's alignment of selected drawing objects (AddSelection), dynamic
// layout templates (AddSemioSheet: one printed page of a semiosheet) and the sheet's
// Change Layout command. Lengths are layout units; dynamic templates count five per
// millimetre.
//
// Calling order: construct; fill with one of AddSelection, AddSelectionDrawObjects or
// AddSemioSheet; for a sheet page set BoundingBox and the options; then query RowCount,
// GetColCount, GetSemios and GetNewLocation. Indexes outside the rows give nullptr, 0 or -1;
// nothing here raises.

#include "source/sheets/USemioSheetItem.h"
#include "source/foundation/graphics/UPrintSemioNames.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class TSemioSheet;

// A single-precision rectangle in layout units.
struct TLayoutFloatRect
{
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    friend bool operator==(const TLayoutFloatRect&, const TLayoutFloatRect&) = default;
};

struct TFloatSize
{
    float sx = 0;
    float sy = 0;
};

// A drawing object of a free-layout page as the engine moves it (the creator's objects
// implement it).
class ILayoutDrawObject
{
public:
    virtual ~ILayoutDrawObject() = default;
    // The object's layer location.
    [[nodiscard]] virtual TLayoutFloatRect Location() const = 0;
    virtual void SetLocation(const TLayoutFloatRect& value) = 0;
    [[nodiscard]] virtual TPrintSemioNames PrintSemioNames() const = 0;
    // Moves control point index to (x, y), 16.16 fixed point.
    virtual void MoveButton(int index, int x, int y) = 0;
};

enum TSemioAlignment
{
    paAlignHorizontal,
    paAlignVertical,
    paSemioSizeUpperLeft,
    paSemioSizeCustom,
    paFixedSpacingHorizontal,
    paFixedSpacingVertical
};

class TSemioAlignments
{
public:
    constexpr TSemioAlignments() = default;
    constexpr TSemioAlignments(std::initializer_list<TSemioAlignment> members)
    {
        for (TSemioAlignment m : members)
            Include(m);
    }
    [[nodiscard]] constexpr bool Contains(TSemioAlignment m) const { return (FBits >> m) & 1u; }
    constexpr void Include(TSemioAlignment m) { FBits |= 1u << m; }
    constexpr void Exclude(TSemioAlignment m) { FBits &= ~(1u << m); }
    [[nodiscard]] constexpr bool IsEmpty() const { return FBits == 0; }
    friend constexpr bool operator==(TSemioAlignments, TSemioAlignments) = default;

private:
    unsigned FBits = 0;
};

// Names square items: every mode except names below or above the symbol.
[[nodiscard]] bool IsSquareNamesMode(TPrintSemioNames mode);

class TSemioSheetLayoutItem
{
public:
    // From a drawing object: its location and names mode, column -1, not empty.
    explicit TSemioSheetLayoutItem(ILayoutDrawObject* drawObject);
    // No drawing object, position all zero.
    TSemioSheetLayoutItem(int iSemioColumn, bool blnEmpty, TPrintSemioNames printSemioNames);

    [[nodiscard]] const TLayoutFloatRect& Position() const { return FPosition; }
    void SetPosition(const TLayoutFloatRect& value) { FPosition = value; }
    [[nodiscard]] TPrintSemioNames PrintSemioNames() const { return FPrintSemioNames; }
    [[nodiscard]] ILayoutDrawObject* DrawObjectsSemio() const { return FDrawObjectsSemio; }
    [[nodiscard]] int SemioColumn() const { return FSemioColumn; }
    void SetSemioColumn(int value) { FSemioColumn = value; }
    [[nodiscard]] bool Empty() const { return FEmpty; }

private:
    TLayoutFloatRect FPosition;
    TPrintSemioNames FPrintSemioNames = pnNone;
    ILayoutDrawObject* FDrawObjectsSemio = nullptr;
    int FSemioColumn = -1;
    bool FEmpty = false;
};

// Orders of items: every key is a coordinate truncated toward zero; the first key that
// differs decides. Each gives -1, 0 or 1.
struct TSemioSheetLayoutItemComparer
{
    [[nodiscard]] static int Compare(
        const TSemioSheetLayoutItem& a, const TSemioSheetLayoutItem& b);
};
struct TSemioSheetLayoutItemComparerCols
{
    [[nodiscard]] static int Compare(
        const TSemioSheetLayoutItem& a, const TSemioSheetLayoutItem& b);
};
struct TSemioSheetLayoutItemComparerX
{
    [[nodiscard]] static int Compare(
        const TSemioSheetLayoutItem& a, const TSemioSheetLayoutItem& b);
};
struct TSemioSheetLayoutItemComparerY
{
    [[nodiscard]] static int Compare(
        const TSemioSheetLayoutItem& a, const TSemioSheetLayoutItem& b);
};

// The engine's options and their text form (stored as a sheet's LayoutCalcOptions).
class TSemioSheetLayoutCalcOptions
{
public:
    TSemioSheetLayoutCalcOptions() = default;
    explicit TSemioSheetLayoutCalcOptions(const QString& strValues);

    [[nodiscard]] TAlignment ColumnAlignment() const { return FColumnAlignment; }
    void SetColumnAlignment(TAlignment value) { FColumnAlignment = value; }
    [[nodiscard]] TSemioAlignments SemioAlignments() const { return FSemioAlignments; }
    void SetSemioAlignments(TSemioAlignments value) { FSemioAlignments = value; }
    [[nodiscard]] int FixedSpacingHorizontal() const { return FFixedSpacingHorizontal; }
    void SetFixedSpacingHorizontal(int value) { FFixedSpacingHorizontal = value; }
    [[nodiscard]] int FixedSpacingVertical() const { return FFixedSpacingVertical; }
    void SetFixedSpacingVertical(int value) { FFixedSpacingVertical = value; }
    [[nodiscard]] int SemioSizeCustom() const { return FSemioSizeCustom; }
    void SetSemioSizeCustom(int value) { FSemioSizeCustom = value; }

    // Five fields joined by TAB: the alignments by name joined by ",", SemioSizeCustom,
    // FixedSpacingVertical, FixedSpacingHorizontal, the column alignment by name.
    [[nodiscard]] QString AsString() const;
    // Fewer than five fields: nothing changes. A field that cannot be read ends the reading;
    // the fields before it stay applied. A number that is no integer reads as 0.
    void SetAsString(const QString& value);

private:
    TSemioAlignments FSemioAlignments;
    int FSemioSizeCustom = 0;
    int FFixedSpacingVertical = 0;
    int FFixedSpacingHorizontal = 0;
    TAlignment FColumnAlignment = taLeftJustify;
};

class TSemioSheetLayoutCalculations
{
public:
    TSemioSheetLayoutCalculations();
    virtual ~TSemioSheetLayoutCalculations();
    TSemioSheetLayoutCalculations(const TSemioSheetLayoutCalculations&) = delete;
    TSemioSheetLayoutCalculations& operator=(const TSemioSheetLayoutCalculations&) = delete;

    // Lays out drawing objects (algorithm of a selection): items in the objects' order,
    // sorted, sized from the first, grouped into rows.
    void AddSelection(const std::vector<ILayoutDrawObject*>& list);
    // The same for any drawing objects: item k is column k, names none.
    void AddSelectionDrawObjects(const std::vector<ILayoutDrawObject*>& list);
    // The rows of one printed page of the sheet, without positions.
    void AddSemioSheet(TSemioSheet& oSemioSheet, int iPage);
    // Groups the items into rows.
    virtual void CalculateRows();

    [[nodiscard]] TLayoutFloatRect GetNewLocation(int iRow, int iCol);
    // Moves every item's drawing object to its new location as the options decide.
    void ChangeToNewAlignment();
    // White background, black item places, red bounding box; one pixel per unit.
    void DrawPreviewTo(QImage& bmp32);

    [[nodiscard]] int RowCount() const { return int(FSemioRows.size()); }
    [[nodiscard]] int GetColCount(int iRow) const;
    [[nodiscard]] TSemioSheetLayoutItem* GetSemios(int iRow, int iCol) const;
    [[nodiscard]] int GetColumnIndex(int iRow, int iOldIndex) const;
    [[nodiscard]] int ItemCount() const { return int(FItems.size()); }

    [[nodiscard]] TSemioSheetLayoutCalcOptions& SemioSheetLayoutCalcOptions() { return FOptions; }
    [[nodiscard]] const TLayoutFloatRect& BoundingBox() const { return FBoundingBox; }
    void SetBoundingBox(const TLayoutFloatRect& value) { FBoundingBox = value; }
    [[nodiscard]] bool AllSemiosAreSquare() const { return FAllSemiosAreSquare; }
    void SetAllSemiosAreSquare(bool value) { FAllSemiosAreSquare = value; }
    [[nodiscard]] TFloatSize SizeFirst() const { return FSizeFirst; }
    [[nodiscard]] int MaxColumns() const { return FMaxColumns; }

protected:
    using TRow = std::vector<TSemioSheetLayoutItem*>;
    // Groups the items in their present order with the given limit and member order.
    template <typename TLimit, typename TStart, typename TOrder>
    void GroupItems(TLimit limit, TStart start, TOrder order);

    std::vector<std::unique_ptr<TSemioSheetLayoutItem>> FItems;
    std::vector<TRow> FSemioRows;

private:
    void AddItems(const std::vector<ILayoutDrawObject*>& list, bool anyObject);
    void CalculateSizes();

    TLayoutFloatRect FBoundingBox;
    int FMaxColumns = -1;
    TFloatSize FSizeFirst;
    bool FAllSemiosAreSquare = true;
    TSemioSheetLayoutCalcOptions FOptions;
};

// Groups by columns instead of rows (the creator's column-first fill orders).
class TSemioSheetLayoutCalculationsColRows : public TSemioSheetLayoutCalculations
{
public:
    void CalculateRows() override;
};
