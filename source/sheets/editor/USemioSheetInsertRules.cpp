/*
 * Works out the border texts of a new item and the positions affected when a last row is completed
 * or a column is taken away. The border routine writes into the two strings it is given. The row
 * and column routines work on plain numbers and only return a plan, so the caller has to carry it
 * out on the items.
 */
#include "source/sheets/editor/USemioSheetInsertRules.h"

#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"

#include <algorithm>

void CreateValidSemioExtraInfo(TSheetBase* sheet, QString& extraInfo, QString& extraInfoEx)
{
    TColor32 color = clBlack32;
    int width = 0;
    int round = 0;
    TSemioItemBorderStyle style = psSolid;
    bool onOff = true;
    if (auto* semioSheet = dynamic_cast<TSemioSheet*>(sheet)) {
        color = semioSheet->BorderColor32();
        width = semioSheet->BorderWidth();
        round = semioSheet->BorderRound();
        style = semioSheet->BorderStyle();
        onOff = semioSheet->BorderOnOff();
    } else {
        const TSemioSheetServices& services = SemioSheetServices();
        const TSemioSheetDefaults d
            = services.Defaults ? services.Defaults() : TSemioSheetDefaults();
        color = d.BorderColor32;
        width = d.BorderWidth;
        round = d.BorderRound;
        style = d.BorderStyle;
        onOff = d.BorderOnOff;
    }
    TSemioSheetItem::SemioGetBorderInfo(extraInfo, extraInfoEx, width, round, style, color);
    // A code shorter than the default, an empty one included, is replaced whole before the switch
    // and values are written into it.
    if (extraInfo.size() < SemioCodeDefault.size())
        extraInfo = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetBorder(extraInfo, onOff);
    TSemioSheetItem::SemioSetBorderInfo(extraInfo, extraInfoEx, width, round, style, color);
}

TLastRowCompletion PlanCompleteLastRow(const std::vector<int>& tags, int columns, bool keepSpaces)
{
    TLastRowCompletion plan;
    if (std::find(tags.begin(), tags.end(), SEMIONR_TEXTBAR) == tags.end())
        return plan;
    const int n = int(tags.size());
    const int c = std::max(1, columns);
    // Counts the rows before the last one. With 3 columns, 7 tags give 2 and start 6; 6 tags give
    // 2, lowered to 1, so a full last row is still examined, from 3.
    int rows = n / c;
    if (rows > 0 && n % c == 0)
        --rows;
    const int start = rows * c;
    if (start >= n)
        return plan;
    const auto first = tags.begin() + start;
    if (std::find(first, tags.end(), SEMIONR_TEXTBAR) != tags.end()) {
        plan.AppendSpaces = c - (n - start);
        return plan;
    }
    const bool spacesOnly
        = std::all_of(first, tags.end(), [](int tag) { return tag == SEMIONR_SPACE; });
    if (spacesOnly && !keepSpaces)
        plan.RemoveFrom = start;
    return plan;
}

std::vector<int> ColumnRemovePositions(int count, int oldColumns)
{
    std::vector<int> positions;
    if (oldColumns < 1)
        return positions;
    // Going down lets the caller delete in this order without shifting positions still to come: 6
    // items in 3 columns give 5, then 2.
    for (int i = count - 1; i >= 1; --i)
        if ((i + 1) % oldColumns == 0)
            positions.push_back(i);
    return positions;
}
