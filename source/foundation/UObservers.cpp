#include "source/foundation/UObservers.h"

#include <QMutexLocker>

#include <algorithm>

IObserver::IObserver()
    : FLink(std::make_shared<std::atomic<IObserver*>>(this))
{ }

// A copy is a new observer: it is attached nowhere.
IObserver::IObserver(const IObserver&)
    : IObserver()
{ }

IObserver& IObserver::operator=(const IObserver&)
{
    return *this;
}

IObserver::~IObserver()
{
    FLink->store(nullptr);
}

void TSubject::Attach(IObserver& observer)
{
    const QMutexLocker lock(&FLock);
    std::erase_if(FObservers, [](const Link& link) { return link->load() == nullptr; });
    FObservers.push_back(observer.FLink);
}

void TSubject::Detach(IObserver& observer)
{
    const QMutexLocker lock(&FLock);
    const auto it = std::find(FObservers.begin(), FObservers.end(), observer.FLink);
    if (it != FObservers.end())
        FObservers.erase(it);
}

void TSubject::Notify()
{
    // Work on a copy so that observers may attach or detach while they are called; each
    // link is checked right before its call, so an observer destroyed by an earlier one in
    // the same round is skipped.
    std::vector<Link> observers;
    {
        const QMutexLocker lock(&FLock);
        std::erase_if(FObservers, [](const Link& link) { return link->load() == nullptr; });
        observers = FObservers;
    }
    for (const Link& link : observers) {
        if (IObserver* observer = link->load())
            observer->ObserverUpdate(*this);
    }
}

int TSubject::ObserverCount() const
{
    const QMutexLocker lock(&FLock);
    return int(std::count_if(FObservers.begin(), FObservers.end(),
        [](const Link& link) { return link->load() != nullptr; }));
}

TGuoidString TSubjectAddSnapshot::GetSheetID() const
{
    return FSheetID;
}

void TSubjectAddSnapshot::SetSheetID(const TGuoidString& sheetID)
{
    FSheetID = sheetID;
}

std::shared_ptr<ISubjectAddSnapshot> SnapshotSubject()
{
    static const std::shared_ptr<ISubjectAddSnapshot> instance
        = std::make_shared<TSubjectAddSnapshot>();
    return instance;
}
