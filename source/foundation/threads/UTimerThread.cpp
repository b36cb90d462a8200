/*
 * Calls registered listeners back in the GUI thread when their periods have run out. The worker
 * alternates between a synchronised CheckListeners and a wait on its clock, whose length
 * EventListenersAdd shortens to suit the periods. The listener slots are shared between threads
 * under FLock. TTimerThread owns the worker and forwards to it, and TimerThreadInstance keeps one
 * such timer for the process.
 */
#include "source/foundation/threads/UTimerThread.h"

#include "platform/i18n/Gettext.h"
#include "platform/base/UException.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

constexpr quint64 kMinimumIntervalMS = 10;

} // namespace

TTimerThreadThread::TTimerThreadThread(quint64 iIntervalMS, std::shared_ptr<IClock> clock)
    : FClock(clock ? std::move(clock) : SystemClock())
    , FIntervalMS(qMax(iIntervalMS, kMinimumIntervalMS))
{
    // The new thread uses the clock and the interval at once, so it starts only after the members
    // are initialised. The class is final, so no derived part can still be under construction.
    Start();
}

TTimerThreadThread::~TTimerThreadThread()
{
    // Execute uses members of this class, which are gone by the time the base destructor runs; the
    // thread must therefore end here.
    Terminate();
    WaitFor();
}

TTimerThreadItems TTimerThreadThread::TimerThreadEventListeners() const
{
    std::lock_guard lock(FLock);
    return FTimerThreadEventListeners;
}

void TTimerThreadThread::EventListenersAdd(ITimerThreadEvent* Obj, int ID, quint64 TimeMS)
{
    if (TimeMS == 0)
        throw EArgumentException(_("Can not use 0 for the thread time"));
    std::lock_guard lock(FLock);
    // A period of 1000 ms gives checks 250 ms apart; one of 20 ms gives 5, which is raised to 10.
    // Adding a listener never lengthens an interval of 10 ms or more, and removing one leaves it
    // as it is.
    const quint64 quarter = TimeMS / 4;
    if (quarter < FIntervalMS.load())
        FIntervalMS = qMax(quarter, kMinimumIntervalMS);
    TTimerThreadItem* slot = nullptr;
    for (TTimerThreadItem& item : FTimerThreadEventListeners) {
        if (!item.obj || (item.obj == Obj && item.ID == ID)) {
            slot = &item;
            break;
        }
    }
    if (!slot) {
        FTimerThreadEventListeners.emplace_back();
        slot = &FTimerThreadEventListeners.back();
    }
    slot->obj = Obj;
    slot->ID = ID;
    slot->TimeMS = TimeMS;
    // The period counts from the registration, so the first callback does not come at once.
    slot->LastTimeMS = FClock->NowMs();
}

void TTimerThreadThread::EventListenersRemove(ITimerThreadEvent* Obj)
{
    std::lock_guard lock(FLock);
    for (TTimerThreadItem& item : FTimerThreadEventListeners) {
        if (item.obj == Obj) {
            // The slot is emptied rather than erased, because a listener may remove itself during
            // CheckListeners, which walks the slots by index.
            item.obj = nullptr;
            item.ID = -1;
        }
    }
}

void TTimerThreadThread::EventListenersRemove(ITimerThreadEvent* Obj, int ID)
{
    std::lock_guard lock(FLock);
    for (TTimerThreadItem& item : FTimerThreadEventListeners) {
        if (item.obj == Obj && item.ID == ID) {
            item.obj = nullptr;
            item.ID = -1;
            return;
        }
    }
}

void TTimerThreadThread::PauseBegin()
{
    ++FPauseCounter;
}

void TTimerThreadThread::PauseEnd()
{
    if (--FPauseCounter < 0)
        throw Exception(_("Timer Thread PauseEnd too many decrements"));
}

void TTimerThreadThread::CheckListeners()
{
    // The lock stays held during the callbacks, so a removal from another thread returns only
    // after a running callback has ended.
    std::lock_guard lock(FLock);
    // By index: a listener may append slots while we walk them.
    for (size_t i = 0; i < FTimerThreadEventListeners.size(); ++i) {
        ITimerThreadEvent* obj = FTimerThreadEventListeners[i].obj;
        if (!obj)
            continue;
        // A copy, since a callback that adds a listener can make the vector reallocate and leave a
        // reference dangling.
        const TTimerThreadItem item = FTimerThreadEventListeners[i];
        // The period must be exceeded, not just reached: registered at 5000 with 1000 ms, a
        // listener is due from 6001 on.
        if (FClock->NowMs() <= item.LastTimeMS + item.TimeMS)
            continue;
        try {
            obj->TimerThreadEvent(item.ID);
        } catch (const std::exception& e) {
            qWarning() << "Timer listener" << item.ID << "failed:" << e.what();
        } catch (...) {
            qWarning() << "Timer listener" << item.ID << "failed";
        }
        // The next period starts when the callback has returned, also after an exception, so late
        // checks do not pile up into several calls.
        if (i < FTimerThreadEventListeners.size())
            FTimerThreadEventListeners[i].LastTimeMS = FClock->NowMs();
    }
}

void TTimerThreadThread::Execute()
{
    while (!Terminated()) {
        // A pause skips the check but not the wait, so the thread keeps running. Periods go on
        // counting, and a listener that fell due meanwhile is called at the first check after the
        // pause.
        if (FPauseCounter.load() == 0)
            Synchronize([this] { CheckListeners(); });
        FClock->WaitFor(FIntervalMS.load(), [this] { return Terminated(); });
    }
    std::lock_guard lock(FLock);
    FTimerThreadEventListeners.clear();
}

// ---------------------------------------------------------------------------------------------

TTimerThread::TTimerThread() = default;

TTimerThread::~TTimerThread()
{
    Stop();
}

void TTimerThread::Start(quint64 iIntervalMS, std::shared_ptr<IClock> clock)
{
    if (FTimerThreadThread) {
        FTimerThreadThread->SetIntervalMS(iIntervalMS);
        return;
    }
    FTimerThreadThread = std::make_unique<TTimerThreadThread>(iIntervalMS, std::move(clock));
}

void TTimerThread::Stop()
{
    if (!FTimerThreadThread)
        return;
    // In the GUI thread, WaitFor may still serve a last check whose listeners call this timer, so
    // the pointer is kept until the thread has ended.
    FTimerThreadThread->Terminate();
    FTimerThreadThread->WaitFor();
    FTimerThreadThread.reset();
}

void TTimerThread::ListenerAdd(ITimerThreadEvent* Obj, int ID, quint64 TimeMS)
{
    if (FTimerThreadThread)
        FTimerThreadThread->EventListenersAdd(Obj, ID, TimeMS);
}

void TTimerThread::ListenerRemove(ITimerThreadEvent* Obj)
{
    if (FTimerThreadThread)
        FTimerThreadThread->EventListenersRemove(Obj);
}

void TTimerThread::PauseBegin()
{
    if (FTimerThreadThread)
        FTimerThreadThread->PauseBegin();
}

void TTimerThread::PauseEnd()
{
    if (FTimerThreadThread)
        FTimerThreadThread->PauseEnd();
}

namespace {

// A function-local slot lets both the accessor and the plain function registered with Qt reach the
// same instance.
std::unique_ptr<TTimerThread>& InstanceSlot()
{
    static std::unique_ptr<TTimerThread> instance;
    return instance;
}

void FreeTimerThreadInstance()
{
    InstanceSlot().reset();
}

} // namespace

TTimerThread& TimerThreadInstance()
{
    std::unique_ptr<TTimerThread>& instance = InstanceSlot();
    if (!instance) {
        instance = std::make_unique<TTimerThread>();
        instance->Start(3600000);
        // Stops the worker while the application object still exists.
        qAddPostRoutine(&FreeTimerThreadInstance);
    }
    return *instance;
}
