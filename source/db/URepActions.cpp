/*
 * Collects logged row changes into one entry per table row and translates actions to and from
 * their stored letters. Entries stay in the order they were added, while a hash index leads from
 * table name and row id to the first entry's position. Code that appends an entry or changes its
 * key must keep that index in step. FixPriorities is meant for the merged sets, so it belongs
 * after the last Add.
 */
#include "source/db/URepActions.h"

#include "platform/base/UAssert.h"

QString ReplicateActionLetter(TReplicateAction action)
{
    switch (action) {
    case raInsert:
        return QStringLiteral("I");
    case raUpdate:
        return QStringLiteral("U");
    case raDelete:
        return QStringLiteral("D");
    case raNone:
        break;
    }
    return {};
}

TReplicateAction ReplicateActionFromLetter(const QString& letter)
{
    // The match is case-sensitive: "i" gives raNone.
    if (letter == QLatin1String("I"))
        return raInsert;
    if (letter == QLatin1String("U"))
        return raUpdate;
    if (letter == QLatin1String("D"))
        return raDelete;
    return raNone;
}

// Returns a copy; changes go back through SetRepActions, which looks after the index.
TRepAction TRepActionsList::RepActions(int index) const
{
    OX_ASSERT(index >= 0 && index < Count(), return {});
    return FRepActions[index];
}

void TRepActionsList::SetRepActions(int index, const TRepAction& action)
{
    OX_ASSERT(index >= 0 && index < Count(), return );
    // Must be compared before the entry is overwritten. Case is ignored because Key ignores it
    // too, so a new spelling alone needs no rebuild.
    const bool keyChanged = FRepActions[index].TableID != action.TableID
        || FRepActions[index].TableName.compare(action.TableName, Qt::CaseInsensitive) != 0;
    FRepActions[index] = action;
    // A full rebuild, because the old key may now belong to a later duplicate and the new key may
    // already have an earlier entry.
    if (keyChanged)
        RebuildIndex();
}

QString TRepActionsList::Key(const QString& tableName, const TGuoidString& id)
{
    return tableName.toUpper() + QChar(0) + QString::fromLatin1(id.data(), TGuoidString::Size);
}

void TRepActionsList::RebuildIndex()
{
    FIndex.clear();
    // Later inserts replace earlier ones: walk backwards so the first entry of a key wins.
    for (int i = Count() - 1; i >= 0; --i)
        FIndex.insert(Key(FRepActions[i].TableName, FRepActions[i].TableID), i);
}

// An update at time 5.0 followed by an insert at 3.0 for the same row gives one entry with both
// actions and time 3.0. The table name keeps the spelling of the first call, which matters to the
// exact comparison in FindNext.
void TRepActionsList::Add(const QString& strTableName, const TGuoidString& gsTableID,
    TReplicateAction replicateAction, TDateTime dtWhen)
{
    const int index = Find(strTableName, gsTableID);
    if (index < 0) {
        TRepAction entry;
        entry.TableName = strTableName;
        entry.TableID = gsTableID;
        entry.replicateActions.Include(replicateAction);
        entry.when = dtWhen;
        FRepActions.append(entry);
        FIndex.insert(Key(strTableName, gsTableID), Count() - 1);
        return;
    }
    TRepAction& entry = FRepActions[index];
    entry.replicateActions.Include(replicateAction);
    if (dtWhen < entry.when)
        entry.when = dtWhen;
}

int TRepActionsList::Find(const QString& strTableName, const TGuoidString& gsTableID) const
{
    return FIndex.value(Key(strTableName, gsTableID), -1);
}

int TRepActionsList::FindFirst(const QString& strTableName) const
{
    return FindNext(strTableName, -1);
}

int TRepActionsList::FindNext(const QString& strTableName, int iPreviousIndex) const
{
    // Scans the list, as the index can't be searched by table alone. Any start below 0 begins at
    // the first entry.
    for (int i = std::max(iPreviousIndex + 1, 0); i < Count(); ++i) {
        if (FRepActions[i].TableName == strTableName)
            return i;
    }
    return -1;
}

// {insert, update} becomes {insert}, and {insert, update, delete} becomes {insert, delete}. A
// raNone bit is dropped, which can leave an entry with an empty set; the entry itself stays, so
// indexes remain valid.
void TRepActionsList::FixPriorities()
{
    for (TRepAction& entry : FRepActions) {
        const TReplicateActions old = entry.replicateActions;
        const bool insert = old.Contains(raInsert);
        const bool del = old.Contains(raDelete);
        TReplicateActions result;
        if (insert)
            result.Include(raInsert);
        if (del)
            result.Include(raDelete);
        if (!insert && !del && old.Contains(raUpdate))
            result.Include(raUpdate);
        entry.replicateActions = result;
    }
}
