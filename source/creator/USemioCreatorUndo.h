#pragma once

// Undo and redo of the creator: whole-record snapshots (the page's or custom semio's text form)
// in a TSnapshotList. The window hands the history two routines, one that makes a snapshot of
// the edited record and one that restores one (the record reloads the window), and takes a
// snapshot at the end of every command that changed the record. A snapshot equal to the last
// one adds no step, so commands may take one whether or not they changed anything.
//
// Other parts of the program ask for a snapshot through the add-snapshot subject with a
// record id: the history takes one only when the id is the id of its own record.

#include "source/foundation/UGuoid.h"
#include "source/foundation/UObservers.h"
#include "source/foundation/USnapshot.h"

#include <functional>
#include <memory>

class TSemioCreatorUndo final : public IUndoRedo, public IObserver
{
public:
    TSemioCreatorUndo() = default;
    ~TSemioCreatorUndo() override = default;
    TSemioCreatorUndo(const TSemioCreatorUndo&) = delete;
    TSemioCreatorUndo& operator=(const TSemioCreatorUndo&) = delete;

    // A snapshot of the edited record as it is now.
    std::function<std::unique_ptr<TSnapshot>()> MakeSnapshot;
    // Puts a snapshot back into the record (which shows it again).
    std::function<void(const TSnapshot& snapshot)> RestoreSnapshot;
    // The id of the edited record (22 characters).
    std::function<TGuoidString()> RecordID;
    // Told after every step taken, undone or redone (menus update their state).
    std::function<void()> OnHistoryChanged;

    // Clears the history, makes it active and takes the first snapshot (the record as loaded).
    void Start();
    // A snapshot of the record, when the history is active.
    void Take();
    [[nodiscard]] bool Active() const { return FList.Active(); }
    [[nodiscard]] const TSnapshotList& List() const { return FList; }

    // ---- IUndoRedo
    [[nodiscard]] bool CanUndo() const override { return FList.HasUndo(); }
    [[nodiscard]] bool CanRedo() const override { return FList.HasRedo(); }
    void Undo() override;
    void Redo() override;

    // ---- IObserver: an add-snapshot request for this record takes a snapshot.
    void ObserverUpdate(ISubject& subject) override;

private:
    void Restore(TSnapshot* snapshot);

    TSnapshotList FList;
    bool FRestoring = false;
};
