#pragma once

// Snapshot requests for the creator's undo history. Other parts of the program (the property
// inspector) ask for an undo step of a record through the add-snapshot subject with the
// record's id; the creator window listens with one of these and takes the step only when the
// id is the id of the record it edits.

#include "source/foundation/UGuoid.h"
#include "source/foundation/UObservers.h"

#include <functional>
#include <optional>

class TSnapshotRequests final : public IObserver
{
public:
    TSnapshotRequests() = default;
    ~TSnapshotRequests() override = default;
    TSnapshotRequests(const TSnapshotRequests&) = delete;
    TSnapshotRequests& operator=(const TSnapshotRequests&) = delete;

    // The id of the edited record (22 characters); unset: no request is taken.
    std::function<std::optional<TGuoidString>()> RecordID;
    // Takes the undo step.
    std::function<void()> TakeSnapshot;

    // An add-snapshot request whose id is the edited record's, all 22 characters: the step.
    void ObserverUpdate(ISubject& subject) override;
};
