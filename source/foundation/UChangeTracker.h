#pragma once

// Objects that remember whether they were changed since the last save and tell registered
// trackers about each change. The items and the document of the view export derive from
// TChangable. IChangable is not reference counted: the owner of the object frees it.
//
// A changable does not keep its trackers alive and never calls one that is gone: a tracker
// destroyed while still registered is skipped and dropped. Trackers may add or remove
// themselves (or be destroyed) from inside TrackChange.

#include <QMutex>

#include <atomic>
#include <memory>
#include <vector>

class IChangable;

class IChangeTracker
{
public:
    // The given object has just changed.
    virtual void TrackChange(IChangable& changed) = 0;

protected:
    IChangeTracker();
    IChangeTracker(const IChangeTracker& other);
    IChangeTracker& operator=(const IChangeTracker& other);
    virtual ~IChangeTracker();

private:
    friend class TChangable;
    // Points at this tracker until it is destroyed; changables hold a share of it.
    std::shared_ptr<std::atomic<IChangeTracker*>> FLink;
};

class IChangable
{
public:
    [[nodiscard]] virtual bool IsChanged() const = 0;
    // Sets the changed flag and tells every tracker.
    virtual void Changed() = 0;
    // Clears the flag; trackers are not told.
    virtual void ResetChange() = 0;
    // Registers the tracker unless it is registered already.
    virtual void AddTracker(IChangeTracker& tracker) = 0;
    virtual void RemoveTracker(IChangeTracker& tracker) = 0;

protected:
    virtual ~IChangable() = default;
};

class TChangable : public IChangable
{
public:
    TChangable() = default;
    ~TChangable() override = default;
    TChangable(const TChangable&) = delete;
    TChangable& operator=(const TChangable&) = delete;

    [[nodiscard]] bool IsChanged() const override { return FIsChanged; }
    void Changed() override;
    void ResetChange() override;
    void AddTracker(IChangeTracker& tracker) override;
    void RemoveTracker(IChangeTracker& tracker) override;

    // Number of registered trackers that are still alive.
    [[nodiscard]] int TrackerCount() const;

protected:
    // Calls TrackChange of every live tracker in the order they were added.
    virtual void NotifyTrackers();

    bool FIsChanged = false;

private:
    using Link = std::shared_ptr<std::atomic<IChangeTracker*>>;
    mutable QMutex FLock;
    std::vector<Link> FTrackingMe;
};
