/*
 * Connects changed objects with their trackers through a shared cell that holds the tracker's
 * address. A dying tracker sets its cell to null; changables still holding the cell skip it and
 * drop it at the next AddTracker or NotifyTrackers.
 */
#include "source/foundation/UChangeTracker.h"

#include <QMutexLocker>

#include <algorithm>

IChangeTracker::IChangeTracker()
    : FLink(std::make_shared<std::atomic<IChangeTracker*>>(this))
{ }

// A copy is a new tracker: it is registered nowhere.
IChangeTracker::IChangeTracker(const IChangeTracker&)
    : IChangeTracker()
{ }

// Keeps its own link, since a shared one would be cleared by whichever tracker dies first.
IChangeTracker& IChangeTracker::operator=(const IChangeTracker&)
{
    return *this;
}

IChangeTracker::~IChangeTracker()
{
    FLink->store(nullptr);
}

void TChangable::Changed()
{
    // Set first, so that trackers already see IsChanged as true.
    FIsChanged = true;
    NotifyTrackers();
}

void TChangable::ResetChange()
{
    FIsChanged = false;
}

void TChangable::AddTracker(IChangeTracker& tracker)
{
    const QMutexLocker lock(&FLock);
    std::erase_if(FTrackingMe, [](const Link& link) { return link->load() == nullptr; });
    if (std::find(FTrackingMe.begin(), FTrackingMe.end(), tracker.FLink) == FTrackingMe.end())
        FTrackingMe.push_back(tracker.FLink);
}

void TChangable::RemoveTracker(IChangeTracker& tracker)
{
    const QMutexLocker lock(&FLock);
    std::erase(FTrackingMe, tracker.FLink);
}

int TChangable::TrackerCount() const
{
    const QMutexLocker lock(&FLock);
    return int(std::count_if(FTrackingMe.begin(), FTrackingMe.end(),
        [](const Link& link) { return link->load() != nullptr; }));
}

void TChangable::NotifyTrackers()
{
    std::vector<Link> trackers;
    {
        // Copied under the lock but called without it: FLock is not recursive, so AddTracker or
        // RemoveTracker inside TrackChange would deadlock. A tracker removed meanwhile, but still
        // alive, gets this call.
        const QMutexLocker lock(&FLock);
        std::erase_if(FTrackingMe, [](const Link& link) { return link->load() == nullptr; });
        trackers = FTrackingMe;
    }
    for (const Link& link : trackers) {
        if (IChangeTracker* tracker = link->load())
            tracker->TrackChange(*this);
    }
}
