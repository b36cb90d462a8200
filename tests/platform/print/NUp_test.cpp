/*
 * Checks the sheet size and the page places for one, two, four and eight pages per sheet, with
 * ExpectTiled testing the rules common to the layouts.
 */
#include "platform/print/NUp.h"

#include <gtest/gtest.h>

namespace {

const QSizeF A4(2100, 2970);

// Pages lie inside the sheet, do not overlap and keep the page's proportions.
void ExpectTiled(const QList<QRectF>& rects, QSizeF sheet, int count)
{
    ASSERT_EQ(rects.size(), count);
    for (int i = 0; i < rects.size(); ++i) {
        // The sheet is widened a little, so that rounding at its edge does not fail the test.
        EXPECT_TRUE(
            QRectF(QPointF(0, 0), sheet).adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(rects[i]));
        EXPECT_NEAR(rects[i].width() / rects[i].height(), A4.width() / A4.height(), 1e-9);
        // Neighbours may share an edge, so one of them is shrunk by 0.01 before the overlap test.
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(rects[i].adjusted(0.01, 0.01, -0.01, -0.01).intersects(rects[j]));
    }
}

TEST(NUp, SheetsAndPlacesOfPages)
{
    EXPECT_EQ(NUpSheetSize(A4, pfNormal), A4);
    EXPECT_EQ(NUpSheetSize(A4, pf2On1), A4.transposed());
    EXPECT_EQ(NUpSheetSize(A4, pf4On1), A4);
    EXPECT_EQ(NUpSheetSize(A4, pf8On1), A4.transposed());

    EXPECT_EQ(NUpPageRects(A4, A4, pfNormal), QList<QRectF> { QRectF(QPointF(0, 0), A4) });

    const QList<QRectF> two = NUpPageRects(A4.transposed(), A4, pf2On1);
    ExpectTiled(two, A4.transposed(), 2);
    EXPECT_LT(two[0].left(), two[1].left()); // side by side, left first
    EXPECT_DOUBLE_EQ(two[0].top(), two[1].top());

    const QList<QRectF> four = NUpPageRects(A4, A4, pf4On1);
    ExpectTiled(four, A4, 4);
    // The last of four pages is the lower right quarter: 2100 / 2 = 1050 and 2970 / 2 = 1485.
    EXPECT_EQ(four[3], QRectF(1050, 1485, 1050, 1485));

    const QList<QRectF> eight = NUpPageRects(A4.transposed(), A4, pf8On1);
    ExpectTiled(eight, A4.transposed(), 8);
    EXPECT_LT(eight[3].top(), eight[4].top()); // four in the first row
    EXPECT_EQ(PagesPerSheet(pf8On1), 8);
}

} // namespace
