// The move arrows of the editor's item grid.

#include "source/sheets/ui/USemioSheetListView.h"

#include <gtest/gtest.h>

namespace {

TEST(MoveArrows, AreShownOnlyWhereTheTargetLiesInsideTheList)
{
    struct TCase
    {
        int I, Columns, N;
        bool Up, Next, Down, Previous;
    };
    const TCase cases[] = {
        { 0, 3, 7, false, true, true, false }, // first item
        { 6, 3, 7, true, false, false, false }, // last item, alone in its row
        { 2, 3, 7, false, false, true, true }, // end of the first row
        { 4, 3, 7, true, true, false, true }, // middle of the last full row: nothing below
        { 3, 3, 7, true, true, true, false },
        { 1, 1, 3, true, false, true, false }, // one column: never sideways
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.I << " of " << c.N << " in " << c.Columns);
        EXPECT_EQ(MoveArrowShown(maUp, c.I, c.Columns, c.N), c.Up);
        EXPECT_EQ(MoveArrowShown(maNext, c.I, c.Columns, c.N), c.Next);
        EXPECT_EQ(MoveArrowShown(maDown, c.I, c.Columns, c.N), c.Down);
        EXPECT_EQ(MoveArrowShown(maPrevious, c.I, c.Columns, c.N), c.Previous);
    }
    EXPECT_EQ(MoveArrowTarget(maUp, 4, 3), 1);
    EXPECT_EQ(MoveArrowTarget(maDown, 4, 3), 7);
    EXPECT_EQ(MoveArrowTarget(maNext, 4, 3), 5);
    EXPECT_EQ(MoveArrowTarget(maPrevious, 4, 3), 3);
}

TEST(MoveArrows, RectanglesSitOnTheEdgesOfThePicture)
{
    const auto rects = GetMoveArrowRects(QRect(100, 200, 150, 150), 1.0);
    EXPECT_EQ(rects[maUp], QRect(QPoint(159, 190), QPoint(190, 231)));
    EXPECT_EQ(rects[maNext], QRect(QPoint(228, 259), QPoint(249, 290)));
    EXPECT_EQ(rects[maDown], QRect(QPoint(159, 328), QPoint(190, 349)));
    EXPECT_EQ(rects[maPrevious], QRect(QPoint(90, 259), QPoint(131, 290)));
}

} // namespace
