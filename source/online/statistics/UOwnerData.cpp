/*
 * Keeps rows in the order they were added and displays them in another without moving them:
 * sorting rearranges only FSortList, whose entries are positions in FRows. Accessors that take a
 * row number check it and then go through that list, while CompareRows takes positions in FRows
 * directly. Both Sort overloads check and store their columns and leave the ordering to DoSort.
 * Adding a row, writing a cell or changing a direction does not sort again, so the order follows
 * such changes only after the next Sort.
 */
#include "source/online/statistics/UOwnerData.h"

#include "platform/base/UException.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UStringLogicalComparer.h"

#include <algorithm>
#include <cmath>

namespace {

bool Supported(std::uint16_t type)
{
    switch (type) {
    case varInteger:
    case varDouble:
    case varDate:
    case varOleStr:
    case varVariant:
    case varString:
        return true;
    default:
        return false;
    }
}

void CheckType(std::uint16_t type)
{
    if (!Supported(type))
        throw EArgumentException(QStringLiteral("Type not supported as ownerdata"));
}

bool IsText(std::uint16_t type)
{
    return type == varOleStr || type == varString;
}

int Sign(double d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

int CompareVariants(const TFastVariant& a, const TFastVariant& b)
{
    if (a.GetKind() != b.GetKind())
        return 0;
    switch (a.GetKind()) {
    case TFastVariant::Kind::Integer:
    case TFastVariant::Kind::Double:
    case TFastVariant::Kind::Date:
        return Sign(a.AsDouble() - b.AsDouble());
    case TFastVariant::Kind::String: {
        const int c = a.AsString().compare(b.AsString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case TFastVariant::Kind::Empty:
    case TFastVariant::Kind::Null:
        return 0;
    }
    return 0;
}

} // namespace

TOwnerData::TOwnerData(int columnCount)
{
    SetColumnCount(columnCount);
}

// The types are checked before a field is set. Flags beyond the number of types are ignored and
// missing ones mean 1: four types with the flags {false, true} give the directions 1, -1, 1, 1.
TOwnerData::TOwnerData(const std::vector<std::uint16_t>& types, const std::vector<bool>& descending)
{
    for (const std::uint16_t type : types)
        CheckType(type);
    FTypes = types;
    FSwapOrder.assign(types.size(), 1);
    for (std::size_t i = 0; i < descending.size() && i < types.size(); ++i)
        if (descending[i])
            FSwapOrder[i] = -1;
}

TFastVariant TOwnerData::EmptyOf(std::uint16_t type)
{
    switch (type) {
    case varInteger:
        return TFastVariant(std::int32_t(0));
    case varDouble:
        return TFastVariant(0.0);
    case varDate:
        return TFastVariant::FromDate(0);
    case varVariant:
        return TFastVariant();
    default:
        return TFastVariant(QString());
    }
}

void TOwnerData::SetColumnCount(int count)
{
    count = std::max(0, count);
    FTypes.resize(std::size_t(count), varString);
    FSwapOrder.resize(std::size_t(count), 1);
    for (const auto& row : FRows)
        while (int(row->Values.size()) != count) {
            if (int(row->Values.size()) > count)
                row->Values.pop_back();
            else
                row->Values.push_back(EmptyOf(varString));
        }
    // The stored sort columns could point past the new width, and CompareRows indexes cells
    // without a check. FSortList is kept, so the rows stay in their present order.
    FSortColumns.clear();
}

// The returned reference stays valid while further rows are added, because FRows holds pointers
// and only these move when it grows; Clear ends it.
TOwnerDataItem& TOwnerData::AddData()
{
    auto item = std::make_unique<TOwnerDataItem>();
    item->Values.reserve(FTypes.size());
    for (const std::uint16_t type : FTypes)
        item->Values.push_back(EmptyOf(type));
    FRows.push_back(std::move(item));
    FSortList.push_back(int(FRows.size()) - 1);
    return *FRows.back();
}

void TOwnerData::Clear()
{
    FRows.clear();
    FSortList.clear();
    FSortColumns.clear();
    FSortSwap = 1;
}

void TOwnerData::CheckColumn(int column) const
{
    if (column < 0 || column >= ColumnCount())
        throw EArgumentException(
            Delphi::Format(QStringLiteral("Column index %d out of bounds"), { column }));
}

void TOwnerData::CheckRow(int row) const
{
    if (row < 0 || row >= GetRowCount())
        throw EArgumentException(
            Delphi::Format(QStringLiteral("Row index %d out of bounds"), { row }));
}

const TFastVariant& TOwnerData::GetColumnData(int row, int column) const
{
    CheckColumn(column);
    CheckRow(row);
    // With FSortList {2, 0, 1}, display row 0 is the row that was added third.
    return FRows[std::size_t(FSortList[std::size_t(row)])]->Values[std::size_t(column)];
}

void TOwnerData::SetColumnData(int row, int column, const TFastVariant& value)
{
    CheckColumn(column);
    CheckRow(row);
    FRows[std::size_t(FSortList[std::size_t(row)])]->Values[std::size_t(column)]
        = value.ConvertTo(FTypes[std::size_t(column)]);
}

std::uint16_t TOwnerData::GetColumnDataType(int column) const
{
    CheckColumn(column);
    return FTypes[std::size_t(column)];
}

// Cells already stored keep their values; only a later SetColumnData converts to the new type.
void TOwnerData::SetColumnDataType(int column, std::uint16_t type)
{
    CheckColumn(column);
    CheckType(type);
    FTypes[std::size_t(column)] = type;
}

int TOwnerData::GetColumnSwapOrder(int column) const
{
    CheckColumn(column);
    return FSwapOrder[std::size_t(column)];
}

void TOwnerData::SetColumnSwapOrder(int column, int order)
{
    CheckColumn(column);
    // Zero counts as 1, so the factor cannot wipe out a comparison result in CompareRows.
    FSwapOrder[std::size_t(column)] = order < 0 ? -1 : 1;
}

int TOwnerData::GetRowGroup(int row) const
{
    CheckRow(row);
    return FRows[std::size_t(FSortList[std::size_t(row)])]->Group;
}

TOwnerDataItem& TOwnerData::GetRow(int row)
{
    CheckRow(row);
    return *FRows[std::size_t(FSortList[std::size_t(row)])];
}

int TOwnerData::GetSortColumn(int index) const
{
    if (index < 0 || index >= SortColumnCount())
        throw EArgumentException(
            Delphi::Format(QStringLiteral("Column index %d out of bounds"), { index }));
    return FSortColumns[std::size_t(index)];
}

// The columns are checked before anything is stored, so a bad index raises and leaves the earlier
// sort columns and order in place.
void TOwnerData::Sort(const std::vector<int>& columns)
{
    for (const int column : columns)
        CheckColumn(column);
    FSortColumns = columns;
    FSortSwap = 1;
    DoSort();
}

void TOwnerData::Sort(int column)
{
    CheckColumn(column);
    // Three calls in a row for column 2, after a sort by another column, give SortSwap 1, -1 and
    // 1.
    if (FSortColumns.size() == 1 && FSortColumns.front() == column) {
        FSortSwap = -FSortSwap;
    } else {
        FSortColumns = { column };
        FSortSwap = 1;
    }
    DoSort();
}

int TOwnerData::CompareRows(int a, int b) const
{
    if (a == b)
        return 0;
    const TOwnerDataItem& ra = *FRows[std::size_t(a)];
    const TOwnerDataItem& rb = *FRows[std::size_t(b)];
    // Returning here keeps FSwapOrder and FSortSwap away from the group order, so reversing a sort
    // turns rows around only within their group.
    if (ra.Group != rb.Group)
        return ra.Group < rb.Group ? -1 : 1;
    int result = 0;
    for (const int column : FSortColumns) {
        const std::size_t c = std::size_t(column);
        const std::uint16_t type = FTypes[c];
        const TFastVariant& va = ra.Values[c];
        const TFastVariant& vb = rb.Values[c];
        // In the last branch a is taken from b, which puts larger numbers first: 3 in row a
        // against 10 in row b gives 7, so row a comes after.
        if (IsText(type))
            result = CompareTextLogical(va.AsString(), vb.AsString());
        else if (type == varVariant)
            result = CompareVariants(va, vb);
        else
            result = Sign(std::trunc(vb.AsDouble() - va.AsDouble()));
        if (result != 0) {
            result = (result < 0 ? -1 : 1) * FSwapOrder[c];
            break;
        }
    }
    return result * FSortSwap;
}

// Without sort columns the order is left alone, so groups do not take effect either.
void TOwnerData::DoSort()
{
    if (FSortColumns.empty() || FRows.empty())
        return;
    // Rows that compare equal keep their order from before this call, which may come from an
    // earlier sort rather than from AddData.
    std::stable_sort(
        FSortList.begin(), FSortList.end(), [this](int a, int b) { return CompareRows(a, b) < 0; });
}
