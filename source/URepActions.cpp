/*
 * Collects which actions were done to which table entries, and converts single actions to and from
 * one-letter codes. Add merges repeated reports for the same table name and id into one entry,
 * which gathers the actions as a set and keeps the earliest time. FixPriorities then reduces each
 * set to the actions that matter; run it after the last Add, since a later Add can bring a dropped
 * action back.
 */
#include "source/URepActions.h"

#include "source/utils/UAssert.h"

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
    // raNone has no letter and gives an empty string, which ReplicateActionFromLetter turns back
    // into raNone.
    return {};
}

TReplicateAction ReplicateActionFromLetter(const QString& letter)
{
    if (letter == QLatin1String("I"))
        return raInsert;
    if (letter == QLatin1String("U"))
        return raUpdate;
    if (letter == QLatin1String("D"))
        return raDelete;
    // Lower-case letters and longer strings end here too, as the comparisons are exact.
    return raNone;
}

TRepAction TRepActionsList::RepActions(int index) const
{
    OX_ASSERT(index >= 0 && index < Count(), return {});
    return FRepActions[index];
}

void TRepActionsList::SetRepActions(int index, const TRepAction& action)
{
    OX_ASSERT(index >= 0 && index < Count(), return);
    FRepActions[index] = action;
}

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
        return;
    }
    TRepAction& entry = FRepActions[index];
    entry.replicateActions.Include(replicateAction);
    // Reports may come in any order: times 5, 3 and 8 leave 3.
    if (dtWhen < entry.when)
        entry.when = dtWhen;
}

int TRepActionsList::Find(const QString& strTableName, const TGuoidString& gsTableID) const
{
    for (int i = 0; i < Count(); ++i) {
        const TRepAction& entry = FRepActions[i];
        if (entry.TableID == gsTableID &&
            entry.TableName.compare(strTableName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TRepActionsList::FindFirst(const QString& strTableName) const
{
    return FindNext(strTableName, -1);
}

// To walk all matches, pass each result back in until -1 comes; -1 as the start begins at entry 0.
int TRepActionsList::FindNext(const QString& strTableName, int iPreviousIndex) const
{
    for (int i = std::max(iPreviousIndex + 1, 0); i < Count(); ++i) {
        if (FRepActions[i].TableName == strTableName)
            return i;
    }
    return -1;
}

// An update is dropped when the same entry also has an insert or a delete: insert and update
// become insert, all three become insert and delete, and a lone update stays.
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
