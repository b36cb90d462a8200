/*
 * Keeps a linear undo history in which FSnapshots, FSizes and FBytes must change together.
 * ActionDo cuts what follows the current index, appends, then trims from the front, while undo and
 * redo only move the index. Returned pointers stay owned by the list, so a later ActionDo or Clear
 * may free them.
 */
#include "source/foundation/USnapshot.h"

bool TSnapshot::Equals(const TSnapshot& other) const
{
    return GetAsString() == other.GetAsString();
}

qsizetype TSnapshot::ByteSize() const
{
    return GetAsString().size() * qsizetype(sizeof(QChar));
}

void TSnapshotList::Clear()
{
    FSnapshots.clear();
    FSizes.clear();
    FBytes = 0;
    FCurrentSnapshotIndex = -1;
    FActive = false;
}

void TSnapshotList::ActionDo(std::unique_ptr<TSnapshot> snapshot)
{
    if (!FActive || !snapshot)
        return;
    // Items(-1) is nullptr, so the first snapshot after Clear skips the comparison.
    if (TSnapshot* current = Items(FCurrentSnapshotIndex); current && current->Equals(*snapshot))
        return;
    for (auto it = FSizes.begin() + (FCurrentSnapshotIndex + 1); it != FSizes.end(); ++it)
        FBytes -= *it;
    FSnapshots.erase(FSnapshots.begin() + (FCurrentSnapshotIndex + 1), FSnapshots.end());
    FSizes.erase(FSizes.begin() + (FCurrentSnapshotIndex + 1), FSizes.end());
    FSizes.push_back(snapshot->ByteSize());
    FBytes += FSizes.back();
    FSnapshots.push_back(std::move(snapshot));
    FCurrentSnapshotIndex = Count() - 1;
    while (Count() > MaxSnapshots)
        DropOldest();
    // The current snapshot is last here, so a single one larger than FMaxBytes stays.
    while (Count() > 1 && FBytes > FMaxBytes)
        DropOldest();
}

void TSnapshotList::SetMaxBytes(qsizetype value)
{
    FMaxBytes = value;
    // After undos the current snapshot may be at the front; the index check then ends the loop
    // even above the limit.
    while (Count() > 1 && FCurrentSnapshotIndex > 0 && FBytes > FMaxBytes)
        DropOldest();
}

void TSnapshotList::DropOldest()
{
    FBytes -= FSizes.front();
    FSizes.erase(FSizes.begin());
    FSnapshots.erase(FSnapshots.begin());
    // Keeps the index on the same snapshot: 31 held at index 30 become 30 at index 29.
    --FCurrentSnapshotIndex;
}

TSnapshot* TSnapshotList::ActionUndo()
{
    if (!FActive)
        return nullptr;
    if (HasUndo())
        --FCurrentSnapshotIndex;
    return Items(FCurrentSnapshotIndex);
}

TSnapshot* TSnapshotList::ActionRedo()
{
    if (!FActive)
        return nullptr;
    if (HasRedo())
        ++FCurrentSnapshotIndex;
    return Items(FCurrentSnapshotIndex);
}

bool TSnapshotList::HasUndo() const
{
    return FActive && FCurrentSnapshotIndex > 0;
}

bool TSnapshotList::HasRedo() const
{
    return FActive && FCurrentSnapshotIndex + 1 < Count();
}

void TSnapshotList::SetCurrentSnapshotIndex(int index)
{
    if (index >= 0 && index < Count())
        FCurrentSnapshotIndex = index;
}

TSnapshot* TSnapshotList::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FSnapshots[std::size_t(index)].get();
}
