// Undo and redo of a sheet by whole-text snapshots, without a window.

#include "source/sheets/editor/USemioSheetHistory.h"

#include "source/sheets/USemioSheet.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

namespace {

using sheettest::TextOf;

// Edits a sheet, lets the history record its text, then steps back and forward and compares the
// text or title with what was recorded. The history is tied to one sheet at construction, and Undo
// and Redo write straight into that sheet. Recording works only after StartSnapshot. The shared
// services are reset before and after each test, so nothing one test leaves in them reaches the
// next.
class SemioSheetHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override { sheettest::ResetServices(); }
    void TearDown() override { sheettest::ResetServices(); }
};

TEST_F(SemioSheetHistoryTest, UndoAndRedoRestoreTheWholeSheetText)
{
    TSemioSheet sheet;
    sheet.SetTitle(QStringLiteral("Morning"));
    sheet.AddSemio(1, QStringLiteral("one"), QString(), QString(), true, false);
    TSemioSheetHistory history(sheet);
    // This records the state that the first Undo returns to. It is a base and not a step, so
    // HasUndo stays false until a later snapshot differs from it.
    history.StartSnapshot();
    const QStringList start = TextOf(sheet);
    EXPECT_FALSE(history.HasUndo());

    sheet.AddSemio(2, QStringLiteral("two"), QString(), QString(), true, false);
    sheet.SetColumnCount(5);
    EXPECT_TRUE(history.TakeSnapshot());
    const QStringList changed = TextOf(sheet);
    // An unchanged sheet adds no step.
    EXPECT_FALSE(history.TakeSnapshot());

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(TextOf(sheet), start);
    // Going back to the starting text does not clear the changed mark.
    EXPECT_TRUE(sheet.Changed());
    EXPECT_FALSE(history.Undo());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(TextOf(sheet), changed);
    EXPECT_FALSE(history.Redo());
}

TEST_F(SemioSheetHistoryTest, InactiveUntilStarted)
{
    TSemioSheet sheet;
    TSemioSheetHistory history(sheet);
    sheet.SetTitle(QStringLiteral("x"));
    EXPECT_FALSE(history.TakeSnapshot());
    EXPECT_FALSE(history.HasUndo());
    EXPECT_FALSE(history.Undo());
}

TEST_F(SemioSheetHistoryTest, AtTheLimitEveryChangeIsStillAStep)
{
    TSemioSheet sheet;
    TSemioSheetHistory history(sheet);
    history.StartSnapshot();
    for (int i = 0; i < TSnapshotList::MaxSnapshots + 5; ++i) {
        sheet.SetTitle(QStringLiteral("t%1").arg(i));
        EXPECT_TRUE(history.TakeSnapshot()) << i;
    }
    EXPECT_EQ(history.List().Count(), TSnapshotList::MaxSnapshots);
    // The last title set is MaxSnapshots + 4, so one step back gives MaxSnapshots + 3. The count
    // stays at the limit while new steps are still accepted.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(sheet.Title(), QStringLiteral("t%1").arg(TSnapshotList::MaxSnapshots + 3));
}

} // namespace
