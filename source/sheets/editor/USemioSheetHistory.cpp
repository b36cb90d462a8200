#include "source/sheets/editor/USemioSheetHistory.h"

#include "source/sheets/USemioSheet.h"

TSemioSheetHistory::TSemioSheetHistory(TSemioSheet& sheet)
    : FSheet(sheet)
{ }

void TSemioSheetHistory::StartSnapshot()
{
    FList.Clear();
    FList.SetActive(true);
    TakeSnapshot();
}

bool TSemioSheetHistory::TakeSnapshot()
{
    if (!FList.Active())
        return false;
    const TSnapshot* before = FList.Items(FList.CurrentSnapshotIndex());
    FList.ActionDo(std::make_unique<TSnapshotSemioSheet>(FSheet));
    // At the limit the index stays while the oldest snapshot goes: the current one tells.
    return FList.Items(FList.CurrentSnapshotIndex()) != before;
}

bool TSemioSheetHistory::Undo()
{
    if (!FList.HasUndo())
        return false;
    const int before = FList.CurrentSnapshotIndex();
    return Restore(FList.ActionUndo(), before);
}

bool TSemioSheetHistory::Redo()
{
    if (!FList.HasRedo())
        return false;
    const int before = FList.CurrentSnapshotIndex();
    return Restore(FList.ActionRedo(), before);
}

bool TSemioSheetHistory::Restore(TSnapshot* snapshot, int indexBefore)
{
    auto* sheetSnapshot = dynamic_cast<TSnapshotSemioSheet*>(snapshot);
    if (!sheetSnapshot || FList.CurrentSnapshotIndex() == indexBefore)
        return false;
    // Restoring is no change of its own: the text read back is the state the user returns to.
    const bool active = FList.Active();
    FList.SetActive(false);
    sheetSnapshot->RestoreSnapshot(FSheet);
    FList.SetActive(active);
    FSheet.SetChanged(true);
    return true;
}
