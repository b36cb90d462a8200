// The rules of the editor's insert commands on plain lists.

#include "source/sheets/editor/USemioSheetInsertRules.h"

#include "source/sheets/USemioSheet.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks the insert rules as plain calculations: two helpers take item tags or counts and return
// what to append or remove, and a third fills an item's two extra-info strings from a sheet. The
// two short constants keep the tag lists readable as rows. No item is inserted or removed here;
// the tests look only at the returned plan, positions or strings.
constexpr int S = SEMIONR_SPACE;
constexpr int B = SEMIONR_TEXTBAR;

// One input with its expected plan. AppendSpaces is how many spaces to add, and RemoveFrom is the
// zero-based position from which the tail goes, with -1 for removing nothing.
struct TLastRowCase
{
    const char* Name;
    std::vector<int> Tags;
    int Columns;
    bool KeepSpaces;
    int AppendSpaces;
    int RemoveFrom;
};

TEST(CompleteLastRow, FollowsTheTextBarRule)
{
    // With three columns, { 1, 2, 3, 4, B } leaves two items in the last row, so one space
    // completes it. In { 1, 2, B, S, S } the last row starts at position 3 and holds only spaces,
    // so the tail is removed from 3, unless KeepSpaces is set.
    const TLastRowCase cases[] = {
        { "no text bar: nothing", { 1, 2, S, S }, 3, false, 0, -1 },
        { "text bar in a short last row fills it", { 1, 2, 3, 4, B }, 3, false, 1, -1 },
        { "text bar ending a full row: nothing", { 1, 2, B }, 3, false, 0, -1 },
        { "row of spaces only goes", { 1, 2, B, S, S }, 3, false, 0, 3 },
        { "row of spaces kept after Empty Space", { 1, 2, B, S, S }, 3, true, 0, -1 },
        { "a full row of spaces goes too", { 1, 2, B, S, S, S }, 3, false, 0, 3 },
        { "mixed last row stays", { 1, 2, B, S, 5 }, 3, false, 0, -1 },
        { "one column", { B, S }, 1, false, 0, 1 },
    };
    for (const TLastRowCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TLastRowCompletion plan = PlanCompleteLastRow(c.Tags, c.Columns, c.KeepSpaces);
        EXPECT_EQ(plan.AppendSpaces, c.AppendSpaces);
        EXPECT_EQ(plan.RemoveFrom, c.RemoveFrom);
    }
}

TEST(ColumnRemovePositions, TakesTheLastItemOfEveryOldRowFromTheEnd)
{
    // Nine items in four columns have full rows ending at 3 and 7; the ninth item sits in an
    // unfinished row and stays. The higher position comes first, so removing 7 does not shift 3.
    EXPECT_EQ(ColumnRemovePositions(9, 4), (std::vector<int> { 7, 3 }));
    EXPECT_EQ(ColumnRemovePositions(8, 4), (std::vector<int> { 7, 3 }));
    // Position 0 is never taken, even with one old column.
    EXPECT_EQ(ColumnRemovePositions(3, 1), (std::vector<int> { 2, 1 }));
    EXPECT_TRUE(ColumnRemovePositions(0, 3).empty());
}

TEST(CreateValidSemioExtraInfo, GivesTheSheetsBorderUnlessTheItemHasItsOwn)
{
    sheettest::ResetServices();
    TSemioSheet sheet;
    sheet.SetBorderWidth(5);
    sheet.SetBorderRound(16);
    sheet.SetBorderColor32(Color32FromRaw(0xFF0000FF));
    sheet.SetBorderOnOff(true);

    QString extraInfo;
    QString extraInfoEx;
    // Both strings are empty here, so width, rounding, colour and the border switch must all come
    // from the sheet.
    CreateValidSemioExtraInfo(&sheet, extraInfo, extraInfoEx);
    int width = 0;
    int round = 0;
    TSemioItemBorderStyle style = psSolid;
    TColor32 color = clBlack32;
    TSemioSheetItem::SemioGetBorderInfo(extraInfo, extraInfoEx, width, round, style, color);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(round, 16);
    EXPECT_EQ(color, Color32FromRaw(0xFF0000FF));
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBorder(extraInfo), pbBorder);

    // An item with its own border keeps it; the switch follows the sheet.
    QString own = SemioCodeDefault;
    QString ownEx;
    TSemioSheetItem::SemioSetBorderInfo(own, ownEx, 9, 32, psSolid, Color32FromRaw(0xFFFF0000));
    // The sheet still holds width 5 and rounding 16. Reading 9 and 32 afterwards shows that only
    // the switch was taken from it.
    sheet.SetBorderOnOff(false);
    CreateValidSemioExtraInfo(&sheet, own, ownEx);
    TSemioSheetItem::SemioGetBorderInfo(own, ownEx, width, round, style, color);
    EXPECT_EQ(width, 9);
    EXPECT_EQ(round, 32);
    EXPECT_EQ(color, Color32FromRaw(0xFFFF0000));
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBorder(own), pbNone);
}

} // namespace
