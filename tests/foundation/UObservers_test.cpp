/*
 * Checks how a subject calls its observers and what happens when either side is destroyed,
 * detached or copied. Recorder writes its number into a log owned by the test, so a single vector
 * shows who was called and in which order. Its OnUpdate hook lets a test change the attachments in
 * the middle of a Notify. The last test uses the subject shared by the whole process, so what it
 * sets there outlives the test.
 */
#include "source/foundation/UObservers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The log is held by reference and must outlive the recorder; a copied recorder writes to the same
// log with the same number. OnUpdate runs last, after the call has been recorded, because it may
// detach or destroy observers.
class Recorder : public IObserver
{
public:
    Recorder(std::vector<int>& log, int id)
        : FLog(log)
        , FId(id)
    { }
    void ObserverUpdate(ISubject& subject) override
    {
        FLog.push_back(FId);
        LastSubject = &subject;
        if (OnUpdate)
            OnUpdate();
    }
    ISubject* LastSubject = nullptr;
    std::function<void()> OnUpdate;

private:
    std::vector<int>& FLog;
    int FId;
};

} // namespace

TEST(Subject, NotifiesInAttachOrderWithItself)
{
    const std::shared_ptr<ISubject> subject = std::make_shared<TSubject>();
    subject->Notify(); // nobody attached: nothing happens
    std::vector<int> log;
    Recorder a(log, 1);
    Recorder b(log, 2);
    subject->Attach(b);
    subject->Attach(a);
    // Attaching twice is allowed and means two calls per Notify, so one Detach still leaves the
    // later entry in place.
    subject->Attach(b);
    subject->Notify();
    EXPECT_EQ(log, (std::vector<int> { 2, 1, 2 }));
    EXPECT_EQ(a.LastSubject, subject.get());

    log.clear();
    subject->Detach(b); // the first occurrence only
    subject->Notify();
    EXPECT_EQ(log, (std::vector<int> { 1, 2 }));
}

TEST(Subject, DestroyedObserversAreNotCalled)
{
    TSubject subject;
    std::vector<int> log;
    auto gone = std::make_unique<Recorder>(log, 1);
    Recorder stays(log, 2);
    subject.Attach(*gone);
    subject.Attach(stays);
    gone.reset(); // never detached
    subject.Notify();
    EXPECT_EQ(log, (std::vector<int> { 2 }));
    EXPECT_EQ(subject.ObserverCount(), 1);
}

TEST(Subject, ObserverDestroyedByAnEarlierOneIsSkipped)
{
    TSubject subject;
    std::vector<int> log;
    auto second = std::make_unique<Recorder>(log, 2);
    Recorder first(log, 1);
    // Destroys the second observer while Notify is still running, so the subject must check each
    // entry right before calling it.
    first.OnUpdate = [&] { second.reset(); };
    subject.Attach(first);
    subject.Attach(*second);
    subject.Notify();
    EXPECT_EQ(log, (std::vector<int> { 1 }));
}

TEST(Subject, ObserverMayDetachItselfWhileCalled)
{
    TSubject subject;
    std::vector<int> log;
    Recorder once(log, 1);
    // Removes the entry being called at that moment. The second Notify then finds nobody, which
    // leaves a single 1 in the log.
    once.OnUpdate = [&] { subject.Detach(once); };
    subject.Attach(once);
    subject.Notify();
    subject.Notify();
    EXPECT_EQ(log, (std::vector<int> { 1 }));
}

TEST(Subject, ObserverOutlivingItsSubject)
{
    std::vector<int> log;
    Recorder observer(log, 1);
    {
        // The inner block makes the subject die first, which reverses the usual order.
        TSubject subject;
        subject.Attach(observer);
    }
    SUCCEED(); // destroying the observer afterwards must not touch the subject
}

TEST(Subject, CopiedObserverIsAttachedNowhere)
{
    TSubject subject;
    std::vector<int> log;
    Recorder original(log, 1);
    subject.Attach(original);
    // If the attachment were copied too, the log would show 1 twice.
    Recorder copy(original);
    subject.Notify();
    EXPECT_EQ(log, (std::vector<int> { 1 }));
    subject.Detach(copy); // not attached: nothing happens
    EXPECT_EQ(subject.ObserverCount(), 1);
}

TEST(SnapshotSubject, IsOneProcessWideSubjectCarryingTheSheetId)
{
    const auto subject = SnapshotSubject();
    EXPECT_EQ(subject, SnapshotSubject());
    std::vector<int> log;
    Recorder editor(log, 7);
    subject->Attach(editor);
    TGuoidString id;
    id[21] = 'Q';
    subject->SetSheetID(id);
    subject->Notify();
    // The shared subject lives on after the local editor, so the observer is taken off before the
    // test ends.
    subject->Detach(editor);
    EXPECT_EQ(log, (std::vector<int> { 7 }));
    ASSERT_NE(dynamic_cast<ISubjectAddSnapshot*>(editor.LastSubject), nullptr);
    EXPECT_EQ(dynamic_cast<ISubjectAddSnapshot*>(editor.LastSubject)->GetSheetID(), id);
}
