#include "source/app/UMainMessages.h"

#include "source/sheets/layout/ULayoutTemplateEvents.h"

#include "source/sheets/USheetList.h"

#include <QCoreApplication>

namespace {

// QEvent::User plus the message's offset from the application range the messages had.
constexpr int MessageBase = QEvent::User + 0x400;

class TMainMessageEvent : public QEvent
{
public:
    TMainMessageEvent(TMainMessage message, const TGuoidString& id, bool flag)
        : QEvent(MainMessageEventType(message))
        , Message(message)
        , ID(id)
        , Flag(flag)
    { }
    TMainMessage Message;
    TGuoidString ID;
    bool Flag;
};

template <typename F, typename... A> void Call(const F& f, A&&... args)
{
    if (f)
        f(std::forward<A>(args)...);
}

} // namespace

QEvent::Type MainMessageEventType(TMainMessage message)
{
    return QEvent::Type(MessageBase + int(message));
}

QEvent::Type RefillLayoutTemplatesEventType()
{
    return LayoutTemplatesChangedEventType();
}

TMainMessages::TMainMessages(TMainMessageHandlers handlers, QObject* parent)
    : QObject(parent)
    , FHandlers(std::move(handlers))
{ }

void TMainMessages::Post(TMainMessage message, const TGuoidString& id, bool flag, bool coalesce)
{
    if (coalesce)
        QCoreApplication::removePostedEvents(this, MainMessageEventType(message));
    QCoreApplication::postEvent(this, new TMainMessageEvent(message, id, flag));
}

void TMainMessages::PostCloseSheet(const TSheetBase& sheet)
{
    Post(TMainMessage::CloseSheet, sheet.ID());
}

void TMainMessages::PostReloadSemioSheet(const TSheetBase& sheet)
{
    Post(TMainMessage::ReloadSheet, sheet.ID());
}

void TMainMessages::PostRefresh()
{
    Post(TMainMessage::Refresh, EmptyGuoid, false, true);
}

void TMainMessages::PostRepaint()
{
    Post(TMainMessage::Repaint);
}

void TMainMessages::PostOpenSemioSheet(const TSheetBase* sheet, bool reload)
{
    if (!sheet)
        return;
    FSheetsToOpenIDs.append(sheet->ID());
    Post(TMainMessage::OpenSheets, EmptyGuoid, reload);
}

void TMainMessages::PostDoAskStatistics()
{
    Post(TMainMessage::AskStatistics);
}

void TMainMessages::PostOnlineSemioCheck()
{
    Post(TMainMessage::OnlineSemioCheck, EmptyGuoid, false, true);
}

void TMainMessages::RefillLayoutTemplateLists(const QList<QObject*>& windows)
{
    for (QObject* window : windows)
        if (window)
            QCoreApplication::postEvent(window, new QEvent(RefillLayoutTemplatesEventType()));
}

void TMainMessages::DoOpenSheetForm(bool reload)
{
    while (!FSheetsToOpenIDs.isEmpty()) {
        const TGuoidString id = FSheetsToOpenIDs.takeFirst();
        TSheetBase* sheet = FHandlers.FindSheet ? FHandlers.FindSheet(id) : nullptr;
        if (!sheet)
            continue;
        if (reload) {
            Call(FHandlers.ReloadSheet, id);
            // Reloading may replace the listed object.
            sheet = FHandlers.FindSheet(id);
            if (!sheet)
                continue;
        }
        sheet->ShowForm();
    }
}

bool TMainMessages::event(QEvent* e)
{
    const int offset = int(e->type()) - MessageBase;
    if (offset < int(TMainMessage::OnlineSemioCheck) || offset > int(TMainMessage::AskStatistics))
        return QObject::event(e);
    const auto& m = *static_cast<TMainMessageEvent*>(e);
    switch (m.Message) {
    case TMainMessage::OnlineSemioCheck:
        Call(FHandlers.StartOnlineSemioCheck);
        break;
    case TMainMessage::CloseSheet:
        Call(FHandlers.CloseSheet, m.ID);
        break;
    case TMainMessage::ReloadSheet:
        if (!(FHandlers.IsTerminating && FHandlers.IsTerminating()))
            Call(FHandlers.ReloadSheet, m.ID);
        break;
    case TMainMessage::Refresh:
        Call(FHandlers.DoRefresh);
        break;
    case TMainMessage::OpenSheets:
        DoOpenSheetForm(m.Flag);
        break;
    case TMainMessage::Repaint:
        Call(FHandlers.DoRepaint);
        break;
    case TMainMessage::AskStatistics:
        if (!(FHandlers.IsUpgradeMode && FHandlers.IsUpgradeMode()))
            Call(FHandlers.DoAskStatistics);
        break;
    }
    return true;
}
