#pragma once

// The main window's private messages: work that must not run inside the caller's event
// (close or reload a sheet, open queued sheets, refresh or repaint the sheet list, the check
// for missing semios, the statistics question) is posted and carried out later, in the main
// thread, in the order it was posted.
//
// Messages are custom events posted to this object. A refresh and the two version-check
// messages are coalesced: posting one removes the copy still waiting, so at most one is
// pending. Sheets are named by id, never by pointer, so a sheet freed in between is simply
// not found. Handlers that are unset do nothing.

#include "source/foundation/UGuoid.h"

#include <QEvent>
#include <QObject>

#include <functional>

class TSheetBase;

// The private messages (the offsets keep the order the main window has always used; 7, which
// ran a downloaded installer, is gone: a newer version only opens its download page).
enum class TMainMessage : int
{
    OnlineSemioCheck = 2,
    CloseSheet = 3,
    ReloadSheet = 4,
    Refresh = 5,
    OpenSheets = 6,
    Repaint = 8,
    AskStatistics = 9,
};

// The event type of a message.
[[nodiscard]] QEvent::Type MainMessageEventType(TMainMessage message);
// The event every editor window receives to refill its lists of layout templates.
[[nodiscard]] QEvent::Type RefillLayoutTemplatesEventType();

struct TMainMessageHandlers
{
    std::function<void()> StartOnlineSemioCheck;
    // Closes every editor window of the sheet with this id.
    std::function<void(const TGuoidString&)> CloseSheet;
    // The sheet list reloads the sheet with this id.
    std::function<void(const TGuoidString&)> ReloadSheet;
    std::function<void()> DoRefresh;
    std::function<void()> DoRepaint;
    std::function<void()> DoAskStatistics;
    // The listed sheet with this id; nullptr when it is not listed.
    std::function<TSheetBase*(const TGuoidString&)> FindSheet;
    // Whether the program is closing (reloads are skipped then).
    std::function<bool()> IsTerminating;
    // Whether this run is in upgrade mode (the statistics question is skipped then).
    std::function<bool()> IsUpgradeMode;
};

class TMainMessages : public QObject
{
public:
    explicit TMainMessages(TMainMessageHandlers handlers, QObject* parent = nullptr);

    [[nodiscard]] TMainMessageHandlers& Handlers() { return FHandlers; }

    void PostCloseSheet(const TSheetBase& sheet);
    void PostReloadSemioSheet(const TSheetBase& sheet);
    // At most one refresh is pending.
    void PostRefresh();
    void PostRepaint();
    // Queues the sheet's id for opening in its editor (after reloading it when reload).
    void PostOpenSemioSheet(const TSheetBase* sheet, bool reload);
    void PostDoAskStatistics();
    // The version check found this version current: at most one check is pending.
    void PostOnlineSemioCheck();
    // Posts the refill event to each window.
    static void RefillLayoutTemplateLists(const QList<QObject*>& windows);

    // Takes the open queue: each listed sheet is reloaded first when reload, then shown in
    // its editor; ids of sheets not listed are dropped.
    void DoOpenSheetForm(bool reload);
    [[nodiscard]] const QList<TGuoidString>& SheetsToOpen() const { return FSheetsToOpenIDs; }

protected:
    bool event(QEvent* e) override;

private:
    void Post(TMainMessage message, const TGuoidString& id = EmptyGuoid, bool flag = false,
        bool coalesce = false);

    TMainMessageHandlers FHandlers;
    QList<TGuoidString> FSheetsToOpenIDs;
};
