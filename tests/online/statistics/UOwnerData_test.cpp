// The sortable table behind the statistics lists.

#include "source/online/statistics/UOwnerData.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// name (text), count (integer); rows with their groups.
TOwnerData Table(const std::vector<std::tuple<QString, int, int>>& rows)
{
    TOwnerData table({ varString, varInteger });
    for (const auto& [name, count, group] : rows) {
        // AddData returns the new row, so its group can be set in place. The row is appended,
        // which is why the last index is used for its cells.
        table.AddData().Group = group;
        const int row = table.GetRowCount() - 1;
        table.SetColumnData(row, 0, TFastVariant(name));
        table.SetColumnData(row, 1, TFastVariant(std::int32_t(count)));
    }
    return table;
}

// Reads the first column from top to bottom, which shows the order the last sort left behind.
QStringList Names(const TOwnerData& table)
{
    QStringList names;
    for (int row = 0; row < table.GetRowCount(); ++row)
        names.append(table.GetColumnData(row, 0).AsString());
    return names;
}

TEST(OwnerData, ColumnsSortInTheirNaturalDirectionAndFlipOnTheSecondClick)
{
    TOwnerData table
        = Table({ { u"item10"_s, 5, 0 }, { u"Item9"_s, 20, 0 }, { u"apple"_s, 7, 0 } });
    table.Sort(0);
    // Letter case is ignored and digits count as a number: 9 comes before 10. Compared character
    // by character, "item10" would precede "Item9".
    EXPECT_EQ(Names(table), (QStringList { u"apple"_s, u"Item9"_s, u"item10"_s }));
    table.Sort(0);
    EXPECT_EQ(Names(table), (QStringList { u"item10"_s, u"Item9"_s, u"apple"_s }));
    EXPECT_EQ(table.SortSwap(), -1);
    // Another column starts in its own direction: numbers largest first.
    table.Sort(1);
    EXPECT_EQ(table.SortSwap(), 1);
    // The counts are 20, 7 and 5 in this order.
    EXPECT_EQ(Names(table), (QStringList { u"Item9"_s, u"apple"_s, u"item10"_s }));
    table.Sort(1);
    EXPECT_EQ(Names(table), (QStringList { u"item10"_s, u"apple"_s, u"Item9"_s }));
}

TEST(OwnerData, GroupsStayTogetherWhateverTheSort)
{
    // Header rows (even groups) above their entries (odd groups).
    TOwnerData table = Table({ { u"Languages:"_s, 2, 0 }, { u"nl"_s, 5, 1 }, { u"de"_s, 9, 1 },
        { u"Countries:"_s, 1, 2 }, { u"Spain"_s, 3, 3 } });
    // Each column twice in a row, so both directions are tried.
    for (const int column : { 0, 0, 1, 1 }) {
        table.Sort(column);
        SCOPED_TRACE(column);
        for (int row = 1; row < table.GetRowCount(); ++row)
            EXPECT_LE(table.GetRowGroup(row - 1), table.GetRowGroup(row));
        // This header is alone in group 0, the lowest, so no sort can move it from the top.
        EXPECT_EQ(Names(table).front(), u"Languages:"_s);
    }
    // A list of columns starts in the natural direction, although the last click had turned column
    // 1 round: within group 1, "de" with 9 comes before "nl" with 5.
    table.Sort(std::vector<int> { 1, 0 });
    EXPECT_EQ(Names(table),
        (QStringList { u"Languages:"_s, u"de"_s, u"nl"_s, u"Countries:"_s, u"Spain"_s }));
}

TEST(OwnerData, ADescendingColumnAndTiesBrokenByTheNextColumn)
{
    // The second list holds one flag per column that turns its natural direction round.
    TOwnerData table({ varInteger, varString }, { true, false });
    for (const auto& [count, name] :
        { std::pair { 3, u"b"_s }, std::pair { 1, u"a"_s }, std::pair { 3, u"a"_s } }) {
        table.AddData();
        table.SetColumnData(table.GetRowCount() - 1, 0, TFastVariant(std::int32_t(count)));
        table.SetColumnData(table.GetRowCount() - 1, 1, TFastVariant(name));
    }
    // The rows end up as 1 a, 3 a, 3 b: the two threes tie in the first column and the name
    // decides.
    table.Sort(std::vector<int> { 0, 1 });
    // Flagged descending: the natural "largest first" turned round.
    EXPECT_EQ(table.GetColumnData(0, 0).AsInteger(), 1);
    EXPECT_EQ(table.GetColumnData(1, 1).AsString(), u"a"_s);
    EXPECT_EQ(table.GetColumnData(2, 1).AsString(), u"b"_s);
}

TEST(OwnerData, ValuesTakeTheirColumnTypeAndIndicesAreChecked)
{
    TOwnerData table({ varInteger, varDate, varVariant });
    table.AddData();
    // Text put into an integer column is converted on storing, while the variant column below
    // keeps the kind it is given.
    table.SetColumnData(0, 0, TFastVariant(u"42"_s));
    EXPECT_EQ(table.GetColumnData(0, 0).GetKind(), TFastVariant::Kind::Integer);
    EXPECT_EQ(table.GetColumnData(0, 0).AsInteger(), 42);
    table.SetColumnData(0, 2, TFastVariant(u"text"_s));
    EXPECT_EQ(table.GetColumnData(0, 2).GetKind(), TFastVariant::Kind::String);
    // This date cell was not set, and it reads as zero.
    EXPECT_EQ(table.GetColumnData(0, 1).AsDouble(), 0.0);
    try {
        (void)table.GetColumnData(1, 0);
        // Reached only if the call above did not throw. The try block is used because the message
        // is checked too.
        FAIL();
    } catch (const EArgumentException& e) {
        EXPECT_EQ(e.Message(), u"Row index 1 out of bounds"_s);
    }
    try {
        // The table has three columns, 0 to 2, so 3 is the first index out of range.
        table.SetColumnData(0, 3, TFastVariant(std::int32_t(1)));
        FAIL();
    } catch (const EArgumentException& e) {
        EXPECT_EQ(e.Message(), u"Column index 3 out of bounds"_s);
    }
    EXPECT_THROW(TOwnerData(std::vector<std::uint16_t> { 99 }), EArgumentException);
    // An unsupported type is refused for an existing column just as it is when a table is built.
    EXPECT_THROW(table.SetColumnDataType(0, 1), EArgumentException);

    // More columns: text, empty; the sort columns are forgotten.
    table.Sort(0);
    // Index 3, refused above, becomes valid with this call, and the row already there gets a cell
    // for it.
    table.SetColumnCount(4);
    EXPECT_EQ(table.SortColumnCount(), 0);
    EXPECT_EQ(table.GetColumnDataType(3), varString);
    EXPECT_EQ(table.GetColumnData(0, 3).AsString(), QString());
    table.Clear();
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_EQ(table.SortSwap(), 1);
}

} // namespace
