#pragma once

// Rules the semiosheet editor's insert commands follow, kept apart from the window so they can
// be checked on plain lists: the border a new item takes from its sheet, the completion of
// the last row of a sheet with a text bar, and the re-flow of items when one column is added
// or removed.

#include <QString>

#include <vector>

class TSheetBase;

// Gives a new item the sheet's border: the sheet's border values (the user's defaults for a
// sheet that is not a semiosheet, or no sheet), replaced by the item's own where it has them,
// its border switch set to the sheet's on/off value, all written back into the item.
void CreateValidSemioExtraInfo(TSheetBase* sheet, QString& extraInfo, QString& extraInfoEx);

// What CompleteLastRow does to a list of item tags with columns columns.
struct TLastRowCompletion
{
    // Empty spaces to append (the last row holds a text bar).
    int AppendSpaces = 0;
    // The items from this position to the end are removed (a last row of spaces only); -1
    // when nothing is removed.
    int RemoveFrom = -1;
};
// Nothing unless the list holds a text bar.
[[nodiscard]] TLastRowCompletion PlanCompleteLastRow(
    const std::vector<int>& tags, int columns, bool keepSpaces);

// The positions to delete, highest first, when one column is removed from oldColumns: the last
// item of every old row (its position + 1 a multiple of oldColumns), never position 0.
[[nodiscard]] std::vector<int> ColumnRemovePositions(int count, int oldColumns);
