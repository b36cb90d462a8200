#pragma once

// The undo history of a semiosheet: whole-sheet snapshots (the sheet's text form) in a
// TSnapshotList. Every editing command takes a snapshot before and after its change, so one
// command is one undo step; a snapshot equal to the current one adds nothing. Undo and redo
// read the snapshot then current back into the sheet (and its open editor).

#include "source/foundation/USnapshot.h"

#include <functional>

class TSemioSheet;

class TSemioSheetHistory
{
public:
    explicit TSemioSheetHistory(TSemioSheet& sheet);
    TSemioSheetHistory(const TSemioSheetHistory&) = delete;
    TSemioSheetHistory& operator=(const TSemioSheetHistory&) = delete;

    // Clears the history, makes it active and takes the first snapshot.
    void StartSnapshot();
    // A snapshot of the sheet when the history is active. True when it became a new step.
    bool TakeSnapshot();
    [[nodiscard]] bool HasUndo() const { return FList.HasUndo(); }
    [[nodiscard]] bool HasRedo() const { return FList.HasRedo(); }
    // Step back or forward and restore the sheet; false when there was nothing to do.
    bool Undo();
    bool Redo();
    [[nodiscard]] const TSnapshotList& List() const { return FList; }

private:
    bool Restore(TSnapshot* snapshot, int indexBefore);

    TSemioSheet& FSheet;
    TSnapshotList FList;
};
