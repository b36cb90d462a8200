#include "source/creator/USemioCreatorUndo.h"

void TSemioCreatorUndo::Start()
{
    FList.Clear();
    FList.SetActive(true);
    Take();
}

void TSemioCreatorUndo::Take()
{
    // Restoring reloads the window, whose commands must not record the reload as a step.
    if (!FList.Active() || FRestoring || !MakeSnapshot)
        return;
    FList.ActionDo(MakeSnapshot());
    if (OnHistoryChanged)
        OnHistoryChanged();
}

void TSemioCreatorUndo::Restore(TSnapshot* snapshot)
{
    if (!snapshot || !RestoreSnapshot)
        return;
    FRestoring = true;
    try {
        RestoreSnapshot(*snapshot);
    } catch (...) {
        FRestoring = false;
        throw;
    }
    FRestoring = false;
    if (OnHistoryChanged)
        OnHistoryChanged();
}

void TSemioCreatorUndo::Undo()
{
    if (FList.Active() && FList.HasUndo())
        Restore(FList.ActionUndo());
}

void TSemioCreatorUndo::Redo()
{
    if (FList.Active() && FList.HasRedo())
        Restore(FList.ActionRedo());
}

void TSemioCreatorUndo::ObserverUpdate(ISubject& subject)
{
    auto* request = dynamic_cast<ISubjectAddSnapshot*>(&subject);
    if (!request || !RecordID)
        return;
    if (request->GetSheetID() == RecordID())
        Take();
}
