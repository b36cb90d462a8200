#pragma once

// What the creator window posts to itself and does when the program is idle.
//
// Messages are the program's registered window messages (by name, so that every unit agrees
// on their numbers). A message names a drawing object by its ObjectId, never by its address:
// an object deleted before the message is handled is simply not found. Before a message is
// posted, a queued message of the same kind is taken back, so at most one of each kind waits.
//
// Idle work (the next free slot, the commands' states, a page asking for its first layout)
// becomes due with IdleDue() and runs once from a zero-millisecond single-shot timer, that is
// when the events queued before it have been handled.

#include <QEvent>
#include <QObject>

#include <array>
#include <cstdint>
#include <functional>

class QTimer;

enum class TCreatorMessage
{
    SelectControlLayer, // select the object of the id
    PerformInsert, // the pending insertion into the chosen slot
    PerformInitialLayout // the layout dialog of a new page
};

// The registered event type of a message.
[[nodiscard]] QEvent::Type CreatorMessageType(TCreatorMessage message);

class TCreatorMessages : public QObject
{
public:
    explicit TCreatorMessages(QObject* parent = nullptr);

    // Handles a message when the event loop delivers it.
    std::function<void(TCreatorMessage message, std::uint64_t objectId)> OnMessage;
    // The idle work.
    std::function<void()> OnIdle;

    // Posts the message (a queued one of the same kind is dropped first).
    void Post(TCreatorMessage message, std::uint64_t objectId = 0);
    // A message of the kind waits in the queue.
    [[nodiscard]] bool Pending(TCreatorMessage message) const;
    // The idle work runs at the next idle moment (once, however often it became due).
    void IdleDue();
    [[nodiscard]] bool IdlePending() const;

protected:
    bool event(QEvent* event) override;

private:
    std::array<bool, 3> FPending {};
    QTimer* FIdleTimer = nullptr;
};
