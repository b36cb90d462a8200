#pragma once

// The observer pattern of the program: a subject keeps a list of observers and calls each of
// them, in the order they were attached, when told to notify. Subjects are handed out as
// std::shared_ptr<ISubject>.
//
// A subject does not keep its observers alive and never calls one that is gone: an observer
// that is destroyed while still attached is skipped (and dropped from the list) by every
// later Notify, so forgetting to detach in a destructor cannot lead to a call into a dead
// object. Observers may attach, detach or be destroyed from inside ObserverUpdate.

#include "source/foundation/UGuoid.h"

#include <QMutex>

#include <atomic>
#include <memory>
#include <vector>

class ISubject;

class IObserver
{
public:
    // The subject has changed.
    virtual void ObserverUpdate(ISubject& subject) = 0;

protected:
    IObserver();
    IObserver(const IObserver& other);
    IObserver& operator=(const IObserver& other);
    virtual ~IObserver();

private:
    friend class TSubject;
    // Points at this observer until it is destroyed; subjects hold a share of it.
    std::shared_ptr<std::atomic<IObserver*>> FLink;
};

class ISubject
{
public:
    virtual ~ISubject() = default;
    // Appends the observer; the same observer may be attached twice and is then called twice.
    virtual void Attach(IObserver& observer) = 0;
    // Removes the first occurrence of the observer.
    virtual void Detach(IObserver& observer) = 0;
    // Calls ObserverUpdate of every live observer in list order.
    virtual void Notify() = 0;
};

// Asks for an undo snapshot of one sheet or page: the drawing-object inspector sets the id
// and notifies; the editor that shows that sheet takes the snapshot.
class ISubjectAddSnapshot : public virtual ISubject
{
public:
    [[nodiscard]] virtual TGuoidString GetSheetID() const = 0;
    virtual void SetSheetID(const TGuoidString& sheetID) = 0;
};

// Implemented by the editors that answer undo and redo from their snapshot list.
class IUndoRedo
{
public:
    virtual ~IUndoRedo() = default;
    [[nodiscard]] virtual bool CanUndo() const = 0;
    [[nodiscard]] virtual bool CanRedo() const = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
};

class TSubject : public virtual ISubject
{
public:
    TSubject() = default;
    ~TSubject() override = default;
    TSubject(const TSubject&) = delete;
    TSubject& operator=(const TSubject&) = delete;

    void Attach(IObserver& observer) override;
    void Detach(IObserver& observer) override;
    void Notify() override;

    // Number of attached observers that are still alive.
    [[nodiscard]] int ObserverCount() const;

private:
    using Link = std::shared_ptr<std::atomic<IObserver*>>;
    mutable QMutex FLock;
    std::vector<Link> FObservers;
};

class TSubjectAddSnapshot final : public TSubject, public ISubjectAddSnapshot
{
public:
    [[nodiscard]] TGuoidString GetSheetID() const override;
    void SetSheetID(const TGuoidString& sheetID) override;

private:
    TGuoidString FSheetID;
};

// The process-wide subject that asks for undo snapshots, made on first use.
[[nodiscard]] std::shared_ptr<ISubjectAddSnapshot> SnapshotSubject();
