// Snapshot requests through the add-snapshot subject: only the edited record's id takes a step.

#include "source/creator/USemioCreatorUndo.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(CreatorSnapshotRequests, OnlyTheEditedRecordsIdTakesAStep)
{
    int steps = 0;
    std::optional<TGuoidString> id = TGuoidString::FromString(u"PageOfTheWindowxxxxxxx"_s);
    TSnapshotRequests requests;
    requests.RecordID = [&] { return id; };
    requests.TakeSnapshot = [&] { ++steps; };
    TSubjectAddSnapshot subject;
    subject.Attach(requests);
    const struct
    {
        QString Id;
        int Steps;
    } cases[] = {
        { u"AnotherPagexxxxxxxxxxx"_s, 0 },
        { u"PageOfTheWindowxxxxxxx"_s, 1 },
        // Differs only in the last of the 22 characters.
        { u"PageOfTheWindowxxxxxxy"_s, 1 },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Id.toStdString());
        subject.SetSheetID(TGuoidString::FromString(k.Id));
        subject.Notify();
        EXPECT_EQ(steps, k.Steps);
    }
    // A window without a record (not yet loaded) takes none.
    id.reset();
    subject.SetSheetID(TGuoidString::FromString(u"PageOfTheWindowxxxxxxx"_s));
    subject.Notify();
    EXPECT_EQ(steps, 1);
    subject.Detach(requests);
}
