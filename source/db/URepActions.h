#pragma once

// The replication log as the synchroniser works on it: per table row, the set of actions
// (insert, update, delete) logged for one synchronisation target since the last run.

#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoid.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

enum TReplicateAction
{
    raNone,
    raInsert,
    raUpdate,
    raDelete
};

// A set of TReplicateAction.
class TReplicateActions
{
public:
    constexpr TReplicateActions() = default;
    constexpr TReplicateActions(std::initializer_list<TReplicateAction> actions)
    {
        for (TReplicateAction a : actions)
            Include(a);
    }
    [[nodiscard]] constexpr bool Contains(TReplicateAction a) const
    {
        return (FBits & Bit(a)) != 0;
    }
    constexpr void Include(TReplicateAction a)
    {
        FBits = static_cast<std::uint8_t>(FBits | Bit(a));
    }
    constexpr void Exclude(TReplicateAction a)
    {
        FBits = static_cast<std::uint8_t>(FBits & ~Bit(a));
    }
    [[nodiscard]] constexpr bool IsEmpty() const { return FBits == 0; }
    friend constexpr bool operator==(TReplicateActions, TReplicateActions) = default;

private:
    static constexpr std::uint8_t Bit(TReplicateAction a)
    {
        return static_cast<std::uint8_t>(1u << a);
    }
    std::uint8_t FBits = 0;
};

// The letter stored in ACTION_ ("I", "U", "D"); empty for raNone.
[[nodiscard]] QString ReplicateActionLetter(TReplicateAction action);
// raNone for any other letter.
[[nodiscard]] TReplicateAction ReplicateActionFromLetter(const QString& letter);

struct TRepAction
{
    QString TableName;
    TGuoidString TableID;
    TReplicateActions replicateActions;
    TDateTime when = 0;
};
using TRepActions = QList<TRepAction>;

class TRepActionsList
{
public:
    explicit TRepActionsList(const TGuoidString& syncTarget = EmptyGuoid)
        : FSyncTarget(syncTarget)
    { }

    [[nodiscard]] int Count() const { return static_cast<int>(FRepActions.size()); }
    [[nodiscard]] const TGuoidString& SyncTarget() const { return FSyncTarget; }
    void SetSyncTarget(const TGuoidString& target) { FSyncTarget = target; }
    [[nodiscard]] TRepAction RepActions(int index) const;
    void SetRepActions(int index, const TRepAction& action);

    // Joins the action to the entry of the row (the entry keeps its earliest time), or
    // appends a new entry.
    void Add(const QString& strTableName, const TGuoidString& gsTableID,
        TReplicateAction replicateAction, TDateTime dtWhen);
    // The first entry of that table (ignoring case) and row; -1 when none.
    [[nodiscard]] int Find(const QString& strTableName, const TGuoidString& gsTableID) const;
    // Walks one table's entries (exact table name): FindFirst, then FindNext with the last index.
    [[nodiscard]] int FindFirst(const QString& strTableName) const;
    [[nodiscard]] int FindNext(const QString& strTableName, int iPreviousIndex) const;
    // Reduces every entry to the actions that matter: insert and delete stay together; an
    // insert swallows updates; a delete swallows updates.
    void FixPriorities();

private:
    [[nodiscard]] static QString Key(const QString& tableName, const TGuoidString& id);
    void RebuildIndex();

    TRepActions FRepActions;
    TGuoidString FSyncTarget;
    // First entry per (table name in upper case, id): Find stays fast on long logs.
    QHash<QString, int> FIndex;
};
