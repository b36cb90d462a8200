#include "source/creator/ui/USemioCreatorMessages.h"

#include "platform/shell/WindowMessages.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// The names the program registers its creator messages under.
constexpr const char* MessageNames[] = {
    "WM_OX_SELECTCONTROL_LAYER",
    "WM_OX_PERFORM_INSERT",
    "WM_OX_PERFORM_INITIALLAYOUT",
};

class TCreatorMessageEvent : public QEvent
{
public:
    TCreatorMessageEvent(TCreatorMessage message, std::uint64_t objectId)
        : QEvent(CreatorMessageType(message))
        , Message(message)
        , ObjectId(objectId)
    { }

    const TCreatorMessage Message;
    const std::uint64_t ObjectId;
};

} // namespace

QEvent::Type CreatorMessageType(TCreatorMessage message)
{
    return RegisterWindowMessage(QString::fromLatin1(MessageNames[int(message)]));
}

TCreatorMessages::TCreatorMessages(QObject* parent)
    : QObject(parent)
    , FIdleTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("CreatorMessages"));
    FIdleTimer->setSingleShot(true);
    FIdleTimer->setInterval(0);
    connect(FIdleTimer, &QTimer::timeout, this, [this] {
        if (OnIdle)
            OnIdle();
    });
}

void TCreatorMessages::Post(TCreatorMessage message, std::uint64_t objectId)
{
    QCoreApplication::removePostedEvents(this, CreatorMessageType(message));
    FPending[std::size_t(message)] = true;
    QCoreApplication::postEvent(this, new TCreatorMessageEvent(message, objectId));
}

bool TCreatorMessages::Pending(TCreatorMessage message) const
{
    return FPending[std::size_t(message)];
}

void TCreatorMessages::IdleDue()
{
    if (!FIdleTimer->isActive())
        FIdleTimer->start();
}

bool TCreatorMessages::IdlePending() const
{
    return FIdleTimer->isActive();
}

bool TCreatorMessages::event(QEvent* event)
{
    if (auto* message = dynamic_cast<TCreatorMessageEvent*>(event)) {
        FPending[std::size_t(message->Message)] = false;
        if (OnMessage)
            OnMessage(message->Message, message->ObjectId);
        return true;
    }
    return QObject::event(event);
}
