#include "source/foundation/UChangeTracker.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CountingTracker : public IChangeTracker
{
public:
    void TrackChange(IChangable& changed) override
    {
        ++Calls;
        Last = &changed;
    }
    int Calls = 0;
    IChangable* Last = nullptr;
};

class Item : public TChangable
{
};

} // namespace

TEST(ChangeTracker, FlagAndTrackers)
{
    Item item;
    CountingTracker tracker;
    EXPECT_FALSE(item.IsChanged());
    item.AddTracker(tracker);
    item.Changed();
    EXPECT_TRUE(item.IsChanged());
    item.Changed();
    EXPECT_EQ(tracker.Calls, 2);
    EXPECT_EQ(tracker.Last, &item);
    item.ResetChange();
    EXPECT_FALSE(item.IsChanged());
    EXPECT_EQ(tracker.Calls, 2);
}

TEST(ChangeTracker, TrackerIsRegisteredOnce)
{
    Item item;
    CountingTracker tracker;
    item.AddTracker(tracker);
    item.AddTracker(tracker);
    item.Changed();
    EXPECT_EQ(tracker.Calls, 1);
    item.RemoveTracker(tracker);
    item.Changed();
    EXPECT_EQ(tracker.Calls, 1);
    EXPECT_EQ(item.TrackerCount(), 0);
}

TEST(ChangeTracker, DestroyedTrackerIsNotCalled)
{
    Item item;
    auto tracker = std::make_unique<CountingTracker>();
    CountingTracker other;
    item.AddTracker(*tracker);
    item.AddTracker(other);
    tracker.reset();
    item.Changed();
    EXPECT_EQ(other.Calls, 1);
    EXPECT_EQ(item.TrackerCount(), 1);
}

TEST(ChangeTracker, InterfaceReferencesDoNotOwnTheObject)
{
    auto item = std::make_unique<Item>();
    {
        IChangable& asInterface = *item;
        asInterface.Changed();
    }
    EXPECT_TRUE(item->IsChanged()); // still alive and usable
}

TEST(ChangeTracker, TrackerOutlivingTheObject)
{
    CountingTracker tracker;
    {
        Item item;
        item.AddTracker(tracker);
    }
    EXPECT_EQ(tracker.Calls, 0);
}
