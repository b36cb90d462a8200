// The in-memory replication list: merging entries and reducing them for synchronisation.

#include "source/db/URepActions.h"

#include <gtest/gtest.h>

namespace {

// The two IDs differ in the last character only, so a comparison that stops early would take them
// for the same row.
const TGuoidString A = TGuoidString::FromRaw("AAAAAAAAAAAAAAAAAAAAAB");
const TGuoidString B = TGuoidString::FromRaw("AAAAAAAAAAAAAAAAAAAAAC");

// Table name without regard to case and row ID together identify an entry. The three calls for the
// first table join their actions in one set, and of the times 10.5, 10.0 and 12.0 the smallest is
// kept.
TEST(TRepActionsList, AddMergesActionsAndKeepsEarliestTime)
{
    TRepActionsList list(A);
    list.Add(QStringLiteral("SEMIOSHEETS_"), A, raUpdate, 10.5);
    list.Add(QStringLiteral("semiosheets_"), A, raInsert, 10.0);
    list.Add(QStringLiteral("SEMIOSHEETS_"), A, raDelete, 12.0);
    list.Add(QStringLiteral("USERS_"), A, raUpdate, 11.0);
    ASSERT_EQ(list.Count(), 2);
    const TRepAction first = list.RepActions(0);
    EXPECT_EQ(first.replicateActions, (TReplicateActions { raInsert, raUpdate, raDelete }));
    EXPECT_DOUBLE_EQ(first.when, 10.0);
    EXPECT_EQ(list.Find(QStringLiteral("Semiosheets_"), A), 0);
    EXPECT_EQ(list.Find(QStringLiteral("SEMIOSHEETS_"), B), -1);
}

// Unlike Find, this search compares the table name exactly. Entry 0 keeps the spelling it was
// first added with, so after the merge users_ is still not found. FindNext starts behind the given
// index: from 0 it reaches 2, from 2 nothing is left.
TEST(TRepActionsList, FindFirstAndNextWalkOneTableExactly)
{
    TRepActionsList list;
    list.Add(QStringLiteral("USERS_"), A, raInsert, 1);
    list.Add(QStringLiteral("SEMIOSHEETS_"), A, raInsert, 1);
    list.Add(QStringLiteral("USERS_"), B, raInsert, 1);
    list.Add(QStringLiteral("users_"), A, raUpdate, 1); // merges into entry 0
    EXPECT_EQ(list.FindFirst(QStringLiteral("USERS_")), 0);
    EXPECT_EQ(list.FindNext(QStringLiteral("USERS_"), 0), 2);
    EXPECT_EQ(list.FindNext(QStringLiteral("USERS_"), 2), -1);
    EXPECT_EQ(list.FindFirst(QStringLiteral("users_")), -1);
}

// An update is dropped when the entry also holds an insert or a delete, since either of them
// covers it. Insert and delete stay together, and a single action or an empty set is unchanged.
TEST(TRepActionsList, FixPrioritiesReducesEachEntry)
{
    const struct
    {
        TReplicateActions in;
        TReplicateActions out;
    } cases[] = {
        { { raInsert, raUpdate, raDelete }, { raInsert, raDelete } },
        { { raInsert, raUpdate }, { raInsert } },
        { { raUpdate, raDelete }, { raDelete } },
        { { raUpdate }, { raUpdate } },
        { {}, {} },
    };
    // One entry per case, set directly so every case keeps its own set.
    TRepActionsList reduced;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        char raw[23] = "AAAAAAAAAAAAAAAAAAAAAA";
        // Gives each case its own row, B to F at this position. With equal IDs Add would merge the
        // cases into one entry and the index i would no longer fit.
        raw[20] = static_cast<char>('B' + i);
        reduced.Add(QStringLiteral("USERS_"), TGuoidString::FromRaw(raw), raNone, 3);
        TRepAction entry = reduced.RepActions(i);
        entry.replicateActions = cases[i].in;
        // RepActions was copied into entry, so the changed set has to be stored back.
        reduced.SetRepActions(i, entry);
    }
    reduced.FixPriorities();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        EXPECT_EQ(reduced.RepActions(i).replicateActions, cases[i].out) << i;
        EXPECT_DOUBLE_EQ(reduced.RepActions(i).when, 3);
    }
}

// After the replacement both entries name row B. Find must no longer answer for the old row A, and
// for a doubled row it gives the lower index.
TEST(TRepActionsList, ReplacedEntryIsFoundUnderItsNewRow)
{
    TRepActionsList list;
    list.Add(QStringLiteral("USERS_"), A, raInsert, 1);
    list.Add(QStringLiteral("USERS_"), B, raInsert, 1);
    TRepAction entry = list.RepActions(0);
    entry.TableID = B;
    list.SetRepActions(0, entry);
    EXPECT_EQ(list.Find(QStringLiteral("USERS_"), A), -1);
    EXPECT_EQ(list.Find(QStringLiteral("USERS_"), B), 0) << "the first entry of the row";
}

TEST(ReplicateAction, LettersRoundTrip)
{
    for (TReplicateAction a : { raInsert, raUpdate, raDelete })
        EXPECT_EQ(ReplicateActionFromLetter(ReplicateActionLetter(a)), a);
    // An unknown letter reads as raNone, and raNone itself has no letter, so the round trip covers
    // the three real actions only.
    EXPECT_EQ(ReplicateActionFromLetter(QStringLiteral("X")), raNone);
    EXPECT_TRUE(ReplicateActionLetter(raNone).isEmpty());
}

} // namespace
