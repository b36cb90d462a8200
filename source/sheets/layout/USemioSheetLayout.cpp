/*
 * Sorts items into rows and computes a rectangle for each inside a bounding box. Drawing objects
 * are ordered by position and grouped by overlap, while a sheet page is cut into rows by index
 * because its items carry no coordinates. Both paths fill FSemioRows with raw pointers to items
 * that FItems owns, so the items must outlive the rows. GetNewLocation derives the common size
 * from the box, the options and the row and column counts on each call, so a changed box or option
 * takes effect without regrouping. ChangeToNewAlignment and DrawPreviewTo walk the rows and use
 * those rectangles.
 */
#include "source/sheets/layout/USemioSheetLayout.h"

#include "source/sheets/USemioSheet.h"
#include "source/foundation/UDelphi.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

namespace {

using Delphi::Trunc;

// Dropping the fraction makes 10.2 and 10.9 tie, so an offset below one unit does not decide the
// order and the next key does.
std::int64_t Key(float value)
{
    return Trunc(value);
}

// The position in the array is the priority: a later key counts only when all earlier ones tie.
template <std::size_t N>
int CompareKeys(const std::array<float, N>& a, const std::array<float, N>& b)
{
    for (std::size_t i = 0; i < N; ++i) {
        const std::int64_t ka = Key(a[i]);
        const std::int64_t kb = Key(b[i]);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    return 0;
}

// Indexed by the value of TSemioAlignment, so the order must follow the enum. The names are also
// the stored text, so renaming one makes older texts unreadable.
const char* const AlignmentNames[]
    = { "paAlignHorizontal", "paAlignVertical", "paSemioSizeUpperLeft", "paSemioSizeCustom",
          "paFixedSpacingHorizontal", "paFixedSpacingVertical" };

// The index is cast to and from TAlignment, so this order must match that enum too.
const char* const ColumnAlignmentNames[] = { "taLeftJustify", "taRightJustify", "taCenter" };

// The set's text: member names separated by ",", optionally in brackets and with blanks.
bool ReadAlignments(const QString& text, TSemioAlignments& result)
{
    QString body = text.trimmed();
    if (body.startsWith(u'[') && body.endsWith(u']'))
        body = body.mid(1, body.size() - 2);
    // Collected apart from the result, so a text that fails halfway leaves the caller's set
    // untouched.
    TSemioAlignments set;
    for (const QString& piece : body.split(u',')) {
        const QString name = piece.trimmed();
        // Blank pieces are skipped, so "[]" or a trailing comma is valid and "[]" gives the empty
        // set.
        if (name.isEmpty())
            continue;
        bool found = false;
        for (int i = 0; i < int(std::size(AlignmentNames)); ++i)
            if (name == QLatin1String(AlignmentNames[i])) {
                set.Include(TSemioAlignment(i));
                found = true;
            }
        // One unknown name rejects the whole text, even if the other names are valid.
        if (!found)
            return false;
    }
    result = set;
    return true;
}

} // namespace

// The answer decides heights: an item that is not square is made 5/4 as high as it is wide, for
// example 80 by 100.
bool IsSquareNamesMode(TPrintSemioNames mode)
{
    return mode != pnBelowSymbol && mode != pnAboveSymbol;
}

// ---- items ----------------------------------------------------------------------------------

TSemioSheetLayoutItem::TSemioSheetLayoutItem(ILayoutDrawObject* drawObject)
    : FPosition(drawObject ? drawObject->Location() : TLayoutFloatRect {})
    , FPrintSemioNames(drawObject ? drawObject->PrintSemioNames() : pnNone)
    , FDrawObjectsSemio(drawObject)
{ }

TSemioSheetLayoutItem::TSemioSheetLayoutItem(
    int iSemioColumn, bool blnEmpty, TPrintSemioNames printSemioNames)
    : FPrintSemioNames(printSemioNames)
    , FSemioColumn(iSemioColumn)
    , FEmpty(blnEmpty)
{ }

// Top must lead here, because CalculateRows relies on items arriving by ascending top edge.
int TSemioSheetLayoutItemComparer::Compare(
    const TSemioSheetLayoutItem& a, const TSemioSheetLayoutItem& b)
{
    const auto& p = a.Position();
    const auto& q = b.Position();
    return CompareKeys<4>(
        { p.Top, p.Left, p.Bottom, p.Right }, { q.Top, q.Left, q.Bottom, q.Right });
}

// Left leads, which gives the column grouping its items by ascending left edge.
int TSemioSheetLayoutItemComparerCols::Compare(
    const TSemioSheetLayoutItem& a, const TSemioSheetLayoutItem& b)
{
    const auto& p = a.Position();
    const auto& q = b.Position();
    return CompareKeys<4>(
        { p.Left, p.Top, p.Right, p.Bottom }, { q.Left, q.Top, q.Right, q.Bottom });
}

// Orders the members of one row from left to right; the vertical position no longer matters there.
int TSemioSheetLayoutItemComparerX::Compare(
    const TSemioSheetLayoutItem& a, const TSemioSheetLayoutItem& b)
{
    return CompareKeys<2>(
        { a.Position().Left, a.Position().Right }, { b.Position().Left, b.Position().Right });
}

// Orders the members of one column group from top to bottom.
int TSemioSheetLayoutItemComparerY::Compare(
    const TSemioSheetLayoutItem& a, const TSemioSheetLayoutItem& b)
{
    return CompareKeys<2>(
        { a.Position().Top, a.Position().Bottom }, { b.Position().Top, b.Position().Bottom });
}

// ---- options --------------------------------------------------------------------------------

TSemioSheetLayoutCalcOptions::TSemioSheetLayoutCalcOptions(const QString& strValues)
{
    SetAsString(strValues);
}

QString TSemioSheetLayoutCalcOptions::AsString() const
{
    QStringList members;
    for (int i = 0; i < int(std::size(AlignmentNames)); ++i)
        if (FSemioAlignments.Contains(TSemioAlignment(i)))
            members << QString::fromLatin1(AlignmentNames[i]);
    // Keeps the index inside the name table even if the field holds another value.
    const int column = std::clamp(int(FColumnAlignment), 0, 2);
    // The vertical spacing comes before the horizontal one; SetAsString reads by the same
    // positions, so both must change together.
    return members.join(u',') + u'\t' + QString::number(FSemioSizeCustom) + u'\t'
        + QString::number(FFixedSpacingVertical) + u'\t' + QString::number(FFixedSpacingHorizontal)
        + u'\t' + QString::fromLatin1(ColumnAlignmentNames[column]);
}

void TSemioSheetLayoutCalcOptions::SetAsString(const QString& value)
{
    const QStringList fields = value.split(u'\t');
    if (fields.size() < 5)
        return;
    TSemioAlignments set;
    // The alignments are read before anything is assigned, so an unknown name here leaves all
    // options as they were.
    if (!ReadAlignments(fields[0], set))
        return;
    FSemioAlignments = set;
    FSemioSizeCustom = Delphi::StrToIntDef(fields[1], 0);
    FFixedSpacingVertical = Delphi::StrToIntDef(fields[2], 0);
    FFixedSpacingHorizontal = Delphi::StrToIntDef(fields[3], 0);
    const QString column = fields[4].trimmed();
    // A name that matches none leaves the previous column alignment in place, with the numbers
    // already applied.
    for (int i = 0; i < int(std::size(ColumnAlignmentNames)); ++i)
        if (column == QLatin1String(ColumnAlignmentNames[i])) {
            FColumnAlignment = TAlignment(i);
            return;
        }
}

// ---- engine ---------------------------------------------------------------------------------

TSemioSheetLayoutCalculations::TSemioSheetLayoutCalculations() = default;
TSemioSheetLayoutCalculations::~TSemioSheetLayoutCalculations() = default;

void TSemioSheetLayoutCalculations::AddItems(
    const std::vector<ILayoutDrawObject*>& list, bool anyObject)
{
    FBoundingBox = {};
    FMaxColumns = -1;
    FAllSemiosAreSquare = true;
    // Marks where this call's items start. The box and the square flag are built from these items,
    // which has to happen before the sort mixes them with earlier ones.
    const std::size_t first = FItems.size();
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (anyObject) {
            // This item keeps no pointer to its drawing object, just the location, so
            // ChangeToNewAlignment passes over it.
            auto item = std::make_unique<TSemioSheetLayoutItem>(int(k), false, pnNone);
            if (list[k])
                item->SetPosition(list[k]->Location());
            FItems.push_back(std::move(item));
        } else
            FItems.push_back(std::make_unique<TSemioSheetLayoutItem>(list[k]));
    }
    for (std::size_t i = first; i < FItems.size(); ++i) {
        const TSemioSheetLayoutItem& item = *FItems[i];
        if (!IsSquareNamesMode(item.PrintSemioNames()))
            FAllSemiosAreSquare = false;
        const TLayoutFloatRect& p = item.Position();
        // The first item seeds the box; starting from the zero rectangle would pull the box to the
        // origin.
        if (i == first)
            FBoundingBox = p;
        else {
            FBoundingBox.Left = std::min(FBoundingBox.Left, p.Left);
            FBoundingBox.Top = std::min(FBoundingBox.Top, p.Top);
            FBoundingBox.Right = std::max(FBoundingBox.Right, p.Right);
            FBoundingBox.Bottom = std::max(FBoundingBox.Bottom, p.Bottom);
        }
    }
    std::sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
        return TSemioSheetLayoutItemComparer::Compare(*a, *b) < 0;
    });
    // The front item after sorting, the topmost and then leftmost, supplies the default size and
    // spacings. A width of 52 gives a custom size of 52 and a horizontal spacing of 10. These
    // three options are overwritten here, so callers must set their own values afterwards. The
    // minimum of 5 keeps the spacing at 1 or more.
    if (!FItems.empty()) {
        const TLayoutFloatRect& p = FItems.front()->Position();
        FSizeFirst = { std::max(p.Right - p.Left, 5.0f), std::max(p.Bottom - p.Top, 5.0f) };
        const int sx = int(Trunc(FSizeFirst.sx));
        FOptions.SetSemioSizeCustom(sx);
        FOptions.SetFixedSpacingHorizontal(sx / 5);
        FOptions.SetFixedSpacingVertical(int(Trunc(FSizeFirst.sy)) / 5);
    }
    // Virtual call: the derived class sorts again and groups by columns.
    CalculateRows();
}

void TSemioSheetLayoutCalculations::AddSelection(const std::vector<ILayoutDrawObject*>& list)
{
    AddItems(list, false);
}

void TSemioSheetLayoutCalculations::AddSelectionDrawObjects(
    const std::vector<ILayoutDrawObject*>& list)
{
    AddItems(list, true);
}

// Items are taken in sheet order, and the grid is padded to a full page so that the index row * c
// + col below is valid for each cell. CalculateRows is not used, since all positions are zero.
void TSemioSheetLayoutCalculations::AddSemioSheet(TSemioSheet& oSemioSheet, int iPage)
{
    const int c = oSemioSheet.ColumnCount();
    const int r = oSemioSheet.RowCount();
    const TPrintSemioNames names = oSemioSheet.PrintSemioNames();
    const bool centerOnRows = oSemioSheet.CenterOnRows();
    FMaxColumns = c;
    FAllSemiosAreSquare = IsSquareNamesMode(names);
    const int perPage = c * r;
    const int count = oSemioSheet.SemioSheetItemCount();
    const std::size_t first = FItems.size();
    int made = 0;
    // The start is computed in 64 bits so that a large page number does not overflow before the
    // comparison with the count. With 4 columns and 5 rows, page 2 starts at item 40.
    for (std::int64_t j = std::int64_t(iPage) * perPage; j < count && made < perPage; ++j) {
        const auto item = oSemioSheet.GetSemioSheetItem(int(j));
        const bool empty = item && item->nr == SEMIONR_SPACE;
        FItems.push_back(std::make_unique<TSemioSheetLayoutItem>(-1, empty, names));
        ++made;
    }
    // Places past the last item become empty ones; their column is set in the loop below.
    for (; made < perPage; ++made)
        FItems.push_back(std::make_unique<TSemioSheetLayoutItem>(made, true, names));
    for (int row = 0; row < r; ++row) {
        TRow items;
        for (int col = 0; col < c; ++col) {
            TSemioSheetLayoutItem* item = FItems[first + std::size_t(row * c + col)].get();
            item->SetSemioColumn(col);
            items.push_back(item);
        }
        // Strips empty places at both ends but keeps those between items. The remaining items keep
        // their original column, so after one leading blank GetColumnIndex(row, 1) gives 0.
        // FMaxColumns stays at the full count, which lets GetNewLocation shift the shortened row.
        if (centerOnRows) {
            while (!items.empty() && items.front()->Empty())
                items.erase(items.begin());
            while (!items.empty() && items.back()->Empty())
                items.pop_back();
        }
        FSemioRows.push_back(std::move(items));
    }
}

// Needs FItems sorted by the start edge. The limit comes from the first item of a group and is not
// extended by later members: with a first item from 0 to 50, one starting at 40 joins, even if it
// ends at 90, and one starting at 50 opens the next group.
template <typename TLimit, typename TStart, typename TOrder>
void TSemioSheetLayoutCalculations::GroupItems(TLimit limit, TStart start, TOrder order)
{
    FMaxColumns = 0;
    FSemioRows.clear();
    std::size_t i = 0;
    while (i < FItems.size()) {
        // The first item is taken without a test, so the loop advances even for an item of zero
        // extent.
        TRow row { FItems[i].get() };
        const float rowLimit = limit(*FItems[i]);
        ++i;
        while (i < FItems.size() && rowLimit > start(*FItems[i])) {
            row.push_back(FItems[i].get());
            ++i;
        }
        FMaxColumns = std::max(FMaxColumns, int(row.size()));
        std::sort(row.begin(), row.end(), [&](auto* a, auto* b) { return order(*a, *b) < 0; });
        FSemioRows.push_back(std::move(row));
    }
}

// Does no sorting of its own; AddItems has already ordered the items by top edge.
void TSemioSheetLayoutCalculations::CalculateRows()
{
    GroupItems([](const TSemioSheetLayoutItem& it) { return it.Position().Bottom; },
        [](const TSemioSheetLayoutItem& it) { return it.Position().Top; },
        &TSemioSheetLayoutItemComparerX::Compare);
}

// Each entry of FSemioRows is a vertical group here, so the row index selects a column of the
// original arrangement.
void TSemioSheetLayoutCalculationsColRows::CalculateRows()
{
    std::sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
        return TSemioSheetLayoutItemComparerCols::Compare(*a, *b) < 0;
    });
    GroupItems([](const TSemioSheetLayoutItem& it) { return it.Position().Right; },
        [](const TSemioSheetLayoutItem& it) { return it.Position().Left; },
        &TSemioSheetLayoutItemComparerY::Compare);
}

int TSemioSheetLayoutCalculations::GetColCount(int iRow) const
{
    if (iRow < 0 || iRow >= RowCount())
        return 0;
    return int(FSemioRows[std::size_t(iRow)].size());
}

TSemioSheetLayoutItem* TSemioSheetLayoutCalculations::GetSemios(int iRow, int iCol) const
{
    // GetColCount gives 0 for a row out of range, so this one test covers both indexes.
    if (iCol < 0 || iCol >= GetColCount(iRow))
        return nullptr;
    return FSemioRows[std::size_t(iRow)][std::size_t(iCol)];
}

int TSemioSheetLayoutCalculations::GetColumnIndex(int iRow, int iOldIndex) const
{
    const int n = GetColCount(iRow);
    for (int i = 0; i < n; ++i)
        if (FSemioRows[std::size_t(iRow)][std::size_t(i)]->SemioColumn() == iOldIndex)
            return i;
    return -1;
}

// Finds the largest common size that fits the columns and the rows. For a box 410 wide with 4
// columns, a fixed spacing of 10 gives (410 - 30) / 4 = 95; without it, 410 / 4.25 gives 96 and
// leaves a quarter item to share as gaps. A single column or row takes the full extent.
void TSemioSheetLayoutCalculations::CalculateSizes()
{
    const bool fixedH = FOptions.SemioAlignments().Contains(paFixedSpacingHorizontal);
    const bool fixedV = FOptions.SemioAlignments().Contains(paFixedSpacingVertical);
    std::int64_t w = Trunc(double(FBoundingBox.Right) - FBoundingBox.Left);
    std::int64_t h = Trunc(double(FBoundingBox.Bottom) - FBoundingBox.Top);
    if (FMaxColumns > 1) {
        if (fixedH)
            w = Trunc(double(w - std::int64_t(FMaxColumns - 1) * FOptions.FixedSpacingHorizontal())
                / FMaxColumns);
        else
            w = Trunc(double(w) / (FMaxColumns + 0.25));
    }
    w = std::max<std::int64_t>(w, 5);
    const int rows = RowCount();
    if (rows > 1) {
        if (fixedV)
            h = Trunc(double(h - std::int64_t(rows - 1) * FOptions.FixedSpacingVertical()) / rows);
        else
            h = Trunc(double(h) / (rows + 0.25));
    }
    h = std::max<std::int64_t>(h, 5);
    // The size is a width, and these items are 5/4 as high, so a row height of 100 allows a width
    // of 80.
    if (!FAllSemiosAreSquare)
        h = Trunc(double(h) / 5 * 4);
    const float size = float(std::min(w, h));
    FSizeFirst = { size, size };
}

TLayoutFloatRect TSemioSheetLayoutCalculations::GetNewLocation(int iRow, int iCol)
{
    // Replaces the size that AddItems took from the first item.
    CalculateSizes();
    const TSemioSheetLayoutItem* item = GetSemios(iRow, iCol);
    if (!item)
        return {};
    const TSemioAlignments a = FOptions.SemioAlignments();
    using real = long double;
    real left = item->Position().Left;
    real top = item->Position().Top;
    real right = item->Position().Right;
    real bottom = item->Position().Bottom;
    const bool square = IsSquareNamesMode(item->PrintSemioNames());
    const int n = GetColCount(iRow);
    real s = FSizeFirst.sx;
    // Without either size option the item keeps its own width and height. If both are set, the
    // custom size below wins.
    if (a.Contains(paSemioSizeUpperLeft)) {
        right = left + s;
        bottom = square ? top + s : top + s / 4 * 5;
    }
    if (a.Contains(paSemioSizeCustom)) {
        const real custom = FOptions.SemioSizeCustom();
        right = left + custom;
        bottom = square ? top + custom : top + custom / 4 * 5;
        s = custom;
    }
    // One non-square item makes the pitch of all rows 5/4 of the size, so that rows stay evenly
    // spaced.
    const real t = FAllSemiosAreSquare ? s : s / 4 * 5;
    const real w = right - left;
    const real h = bottom - top;
    real c = iCol;
    // Shifts a row shorter than FMaxColumns. With 2 items and 5 columns, right alignment adds 3
    // and centring adds 1.5, which is why c is not an integer.
    switch (FOptions.ColumnAlignment()) {
    case taRightJustify:
        c = iCol + std::max(FMaxColumns - n, 0);
        break;
    case taCenter:
        c = iCol + std::max(real(FMaxColumns - n) / 2, real(0));
        break;
    default:
        break;
    }
    const TLayoutFloatRect& bb = FBoundingBox;
    if (a.Contains(paAlignHorizontal)) {
        // Spreads the left edges so that the last column ends at the box's right edge: width 400,
        // items of 100 and 4 columns give steps of 100. The divisor is at least 1, so a single
        // column does not divide by zero.
        left = bb.Left + c * (real(bb.Right) - bb.Left - w) / std::max(FMaxColumns - 1, 1);
        right = left + w;
    }
    if (a.Contains(paAlignVertical)) {
        // The first and last rows are set directly on the box edges. Row 0 is tested first, so a
        // single row sits at the top.
        if (iRow == 0)
            top = bb.Top;
        else if (iRow == RowCount() - 1)
            top = bb.Bottom - h;
        else
            top = bb.Top + iRow * (real(bb.Bottom) - bb.Top - h) / std::max(RowCount() - 1, 1);
        bottom = top + h;
    }
    // Comes after the alignment steps and so overrides them. The pitch uses the common size s,
    // while the item keeps its own width w.
    if (a.Contains(paFixedSpacingHorizontal)) {
        left = bb.Left + c * (s + FOptions.FixedSpacingHorizontal());
        right = left + w;
    }
    if (a.Contains(paFixedSpacingVertical)) {
        top = bb.Top + iRow * (t + FOptions.FixedSpacingVertical());
        bottom = top + h;
    }
    return { float(left), float(top), float(right), float(bottom) };
}

// The items' stored positions are not updated, so the rows stay valid and a further call starts
// from the positions read when the items were added.
void TSemioSheetLayoutCalculations::ChangeToNewAlignment()
{
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < GetColCount(r); ++c) {
            TSemioSheetLayoutItem* item = GetSemios(r, c);
            ILayoutDrawObject* object = item->DrawObjectsSemio();
            if (!object)
                continue;
            const TLayoutFloatRect rect = GetNewLocation(r, c);
            object->SetLocation(rect);
            // Control point 1 follows the bottom right corner; 12.5 becomes 819200 in fixed point.
            object->MoveButton(1, int(Delphi::Round(double(rect.Right) * 65536)),
                int(Delphi::Round(double(rect.Bottom) * 65536)));
        }
}

void TSemioSheetLayoutCalculations::DrawPreviewTo(QImage& bmp32)
{
    bmp32.fill(QColor::fromRgba(0xFFFFFFFF));
    QPainter painter(&bmp32);
    // Edges are truncated before subtracting, so places that share an edge also share it in
    // pixels.
    const auto truncated = [](const TLayoutFloatRect& r) {
        const int l = int(Trunc(r.Left));
        const int t = int(Trunc(r.Top));
        return QRect(l, t, int(Trunc(r.Right)) - l, int(Trunc(r.Bottom)) - t);
    };
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < GetColCount(r); ++c)
            painter.fillRect(truncated(GetNewLocation(r, c)), QColor::fromRgba(0xFF000000));
    const QRect box = truncated(FBoundingBox);
    if (box.width() > 0 && box.height() > 0) {
        painter.setPen(QColor::fromRgba(0xFFFF0000));
        // The outline of a one-pixel pen extends one pixel beyond the rectangle's width and
        // height, so shrinking it keeps the line inside the box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
}
