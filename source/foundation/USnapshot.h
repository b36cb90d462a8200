#pragma once

// Undo and redo by whole-document snapshots. After each change an editor turns its document
// into a text snapshot and hands it to its TSnapshotList, which keeps the most recent
// MaxSnapshots of them and moves back and forth between them.
//
// Starting undo: Clear(), SetActive(true), then ActionDo with the snapshot of the unchanged
// document (current index 0). Each change adds a snapshot; a snapshot equal to the current
// one adds nothing; a change after an undo discards the undone snapshots. The limit counts
// every held snapshot, so at most MaxSnapshots - 1 steps can be undone; the held snapshots
// together also stay within MaxBytes (the oldest go first).

#include <QString>

#include <memory>
#include <vector>

class TSnapshot
{
public:
    TSnapshot() = default;
    virtual ~TSnapshot() = default;
    TSnapshot(const TSnapshot&) = delete;
    TSnapshot& operator=(const TSnapshot&) = delete;

    // The document's text form.
    [[nodiscard]] virtual QString GetAsString() const = 0;
    virtual void SetAsString(const QString& text) = 0;

    // True when both texts are equal, character for character.
    [[nodiscard]] virtual bool Equals(const TSnapshot& other) const;
    // The memory the snapshot holds (its text).
    [[nodiscard]] virtual qsizetype ByteSize() const;
};

class TSnapshotList
{
public:
    static constexpr int MaxSnapshots = 30;
    // Together the held snapshots stay below this many bytes: the oldest are dropped (the
    // current one always stays).
    static constexpr qsizetype DefaultMaxBytes = qsizetype(256) * 1024 * 1024;

    TSnapshotList() = default;
    TSnapshotList(const TSnapshotList&) = delete;
    TSnapshotList& operator=(const TSnapshotList&) = delete;

    // Frees every snapshot; current index -1; inactive.
    void Clear();

    // Takes the new snapshot (see the unit comment). Nothing happens while inactive.
    void ActionDo(std::unique_ptr<TSnapshot> snapshot);
    // Steps back when there is something to undo and returns the current snapshot (the same
    // one again when there is nothing left), for the editor to restore. nullptr when inactive.
    TSnapshot* ActionUndo();
    // Steps forward when there is something to redo and returns the current snapshot.
    TSnapshot* ActionRedo();

    [[nodiscard]] bool HasUndo() const;
    [[nodiscard]] bool HasRedo() const;

    [[nodiscard]] bool Active() const { return FActive; }
    void SetActive(bool active) { FActive = active; }
    [[nodiscard]] int CurrentSnapshotIndex() const { return FCurrentSnapshotIndex; }
    // Ignored unless index lies in 0..Count()-1.
    void SetCurrentSnapshotIndex(int index);

    [[nodiscard]] int Count() const { return int(FSnapshots.size()); }
    [[nodiscard]] qsizetype Bytes() const { return FBytes; }
    [[nodiscard]] qsizetype MaxBytes() const { return FMaxBytes; }
    void SetMaxBytes(qsizetype value);
    // The snapshot at index, nullptr when index is out of range.
    [[nodiscard]] TSnapshot* Items(int index) const;

private:
    std::vector<std::unique_ptr<TSnapshot>> FSnapshots;
    // The byte size of each held snapshot when it was taken.
    std::vector<qsizetype> FSizes;
    void DropOldest();

    int FCurrentSnapshotIndex = -1;
    bool FActive = false;
    qsizetype FBytes = 0;
    qsizetype FMaxBytes = DefaultMaxBytes;
};
