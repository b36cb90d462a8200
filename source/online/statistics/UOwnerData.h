#pragma once

// A small typed table for list views that ask for their rows on demand: columns of one value
// type each, rows of one value per column with a group number that keeps rows together, and a
// display order (the sort list) through which every row is reached.
//
// Sorting compares groups first (a lower group comes first, whatever the columns say), then
// the sort columns in turn: texts in natural order (digit runs by value, letters without
// regard to case), variants only when both hold the same kind, every other type larger values
// and later dates first. Each column's direction (1 or -1) and the overall SortSwap multiply
// the result. Sorting by the same single column again reverses the order.

#include "source/foundation/UFastVariant.h"

#include <cstdint>
#include <memory>
#include <vector>

class TOwnerDataItem
{
public:
    std::vector<TFastVariant> Values;
    int Group = 0;
    const void* Owner = nullptr;
};

class TOwnerData
{
public:
    // That many text columns, direction 1.
    explicit TOwnerData(int columnCount);
    // One column per type code (3, 5, 7, 8, 12, 256; any other raises EArgumentException
    // "Type not supported as ownerdata"), direction 1, or -1 for the flagged columns.
    explicit TOwnerData(
        const std::vector<std::uint16_t>& types, const std::vector<bool>& descending = {});

    // Resizes the columns and every row; new columns are text, direction 1, empty; the sort
    // columns are cleared.
    void SetColumnCount(int count);
    [[nodiscard]] int ColumnCount() const { return int(FTypes.size()); }
    // A new row of empty values, group 0, at the end of the display order.
    TOwnerDataItem& AddData();
    // No rows, no sort columns, SortSwap 1.
    void Clear();

    // Rows by display position. Raise EArgumentException "Row index %d out of bounds" and
    // "Column index %d out of bounds".
    [[nodiscard]] const TFastVariant& GetColumnData(int row, int column) const;
    // Converted to the column's type (variant columns store the value unchanged).
    void SetColumnData(int row, int column, const TFastVariant& value);
    [[nodiscard]] std::uint16_t GetColumnDataType(int column) const;
    void SetColumnDataType(int column, std::uint16_t type);
    [[nodiscard]] int GetColumnSwapOrder(int column) const;
    void SetColumnSwapOrder(int column, int order);
    [[nodiscard]] int GetRowCount() const { return int(FRows.size()); }
    [[nodiscard]] int GetRowGroup(int row) const;
    [[nodiscard]] TOwnerDataItem& GetRow(int row);
    [[nodiscard]] int GetSortColumn(int index) const;
    [[nodiscard]] int SortColumnCount() const { return int(FSortColumns.size()); }
    [[nodiscard]] int SortSwap() const { return FSortSwap; }

    // These columns become the sort columns, SortSwap 1, then the rows are sorted.
    void Sort(const std::vector<int>& columns);
    // The only sort column already: SortSwap changes sign; else it becomes the only sort
    // column with SortSwap 1. Then the rows are sorted.
    void Sort(int column);

    // <0, 0 or >0: row a (storage index) before, with or after row b.
    [[nodiscard]] int CompareRows(int a, int b) const;

private:
    void CheckColumn(int column) const;
    void CheckRow(int row) const;
    void DoSort();
    [[nodiscard]] static TFastVariant EmptyOf(std::uint16_t type);

    std::vector<std::uint16_t> FTypes;
    std::vector<int> FSwapOrder;
    std::vector<std::unique_ptr<TOwnerDataItem>> FRows;
    std::vector<int> FSortList;
    std::vector<int> FSortColumns;
    int FSortSwap = 1;
};
