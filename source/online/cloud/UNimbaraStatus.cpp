/*
 * Fetches two lists from the cloud in a worker thread and turns them into one status per sheet.
 * Start creates a TThreadCloudStatus whose end is reported to FetchEnded, which takes over the
 * lists, adds exchanges recorded locally, builds the index and broadcasts. GetStatus then answers
 * from that index without touching the network. A generation number ties each end report to the
 * Start it came from, and the notifier has its own lock.
 */
#include "source/online/cloud/UNimbaraStatus.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/threads/UThread.h"
#include "source/online/cloud/UNimbaraOnline.h"

#include <QDebug>

#include <mutex>
#include <optional>

// One fetch of the data items and the connections, with its own client and no feedback.
class TThreadCloudStatus : public TThread
{
public:
    TThreadCloudStatus(TGuoidString databaseId, TGuoidString userId, QString accessKey)
        : FDatabaseId(databaseId)
        , FUserId(userId)
        , FAccessKey(std::move(accessKey))
    { }
    ~TThreadCloudStatus() override
    {
        // The wait has to happen here: Execute uses this class's members, which are destroyed
        // before the base class destructor runs.
        Terminate();
        WaitFor();
    }

    // Both are read by FetchEnded once the thread has ended. An empty one marks the fetch as
    // failed or stopped.
    std::optional<TNimbaraDataItems> DataItems;
    std::optional<TNimbaraConnections> Connections;

protected:
    void Execute() override
    {
        try {
            TNimbaraOnline client(
                FDatabaseId, FUserId, FAccessKey, nullptr, nullptr, &TerminatedFlag());
            DataItems = client.GetDataItems();
            // A stop between the two requests skips the second one, which leaves Connections
            // empty.
            if (DataItems && !Terminated())
                Connections = client.GetConnections();
        } catch (const std::exception& e) {
            qInfo().noquote() << "Cloud status:" << QString::fromUtf8(e.what());
            // The items may already be stored when the second request throws, so both are cleared
            // and no half result remains.
            DataItems.reset();
            Connections.reset();
        }
    }

private:
    TGuoidString FDatabaseId;
    TGuoidString FUserId;
    QString FAccessKey;
};

namespace {

std::mutex gNotifierLock;
std::function<void()> gNotifier;

std::unique_ptr<TNimbaraStatus>& Instance()
{
    static std::unique_ptr<TNimbaraStatus> instance;
    return instance;
}

} // namespace

TNimbaraStatus::TNimbaraStatus() = default;

TNimbaraStatus::~TNimbaraStatus()
{
    Stop();
}

void TNimbaraStatus::Start(const TGuoidString& databaseId, const TGuoidString& userId,
    const QString& accessKey, std::unique_ptr<INimbaraSheets> localSheets)
{
    Stop();
    FDatabaseId = databaseId;
    // Replaced on each Start, also by null, in which case NoteRecordedExchanges does nothing.
    FLocalSheets = std::move(localSheets);
    if (accessKey.isEmpty()) {
        FValid = false;
        FBusy = false;
        return;
    }
    FBusy = true;
    // The callback captures the number by value. The first Start uses 1; a second one raises it to
    // 2 in Stop and then to 3, so a late report carrying 1 no longer matches.
    const quint64 generation = ++FGeneration;
    FThread = std::make_unique<TThreadCloudStatus>(databaseId, userId, accessKey);
    FThread->OnTerminate = [this, generation] { FetchEnded(generation); };
    FThread->Start();
}

void TNimbaraStatus::Stop()
{
    if (!FThread)
        return;
    ++FGeneration; // whatever the running fetch still reports is ignored
    FThread.reset();
    FBusy = false;
}

void TNimbaraStatus::FetchEnded(quint64 generation)
{
    if (generation != FGeneration || !FThread)
        return;
    // Invalid until both lists are in. After a failed fetch the old lists stay in place, but
    // GetStatus gives csUnknown.
    FValid = false;
    if (FThread->DataItems && FThread->Connections) {
        FDataItems = std::move(*FThread->DataItems);
        FConnections = std::move(*FThread->Connections);
        // Must come before the index is built: the index keeps pointers to the elements, and a
        // connection added afterwards could move them.
        NoteRecordedExchanges();
        FIndex = TNimbaraStatusIndex(FDataItems, FConnections);
        FValid = true;
    }
    // Cleared before the broadcast, so a listener that asks at once sees the final flags.
    FBusy = false;
    BroadcastNimbaraUpdated();
}

void TNimbaraStatus::NoteRecordedExchanges()
{
    if (!FLocalSheets)
        return;
    for (const TNimbaraDataItem& item : FDataItems) {
        // Only an item newer than what the service knows was taken here can have an exchange
        // the service has not been told of.
        const TNimbaraConnection* c = FConnections.GetByDataitems_Id(item.ID);
        // With item version 5, a connection at 5 is passed over; one at 4, or none, makes the
        // local database be asked.
        if (c && c->DataItems_Version >= item.Version)
            continue;
        // Caught per item, so one unreadable record does not keep the others from being noted.
        try {
            const std::optional<TNimbaraExchange> recorded
                = FLocalSheets->RecordedExchange(item.GUID);
            if (recorded && !NimbaraConnectionsHoldExchange(FConnections, item, *recorded))
                NimbaraNoteExchange(FConnections, item, *recorded, FDatabaseId);
        } catch (const std::exception& e) {
            // The status stays as the service tells it.
            qInfo().noquote() << "Cloud status:" << QString::fromUtf8(e.what());
        }
    }
}

TNimbaraStatusType TNimbaraStatus::GetStatus(const TGuoidString& sheetId, int sheetVersion) const
{
    if (!FValid)
        return csUnknown;
    return FIndex.Status(sheetId, sheetVersion);
}

TNimbaraStatusType TNimbaraStatus::GetStatus(const TNimbaraDataItems& items,
    const TNimbaraConnections& connections, const TGuoidString& sheetId, int sheetVersion)
{
    return NimbaraSheetStatus(items, connections, sheetId, sheetVersion);
}

QString TNimbaraStatus::StatusString(TNimbaraStatusType status)
{
    switch (status) {
    case csUnknown:
        return QString();
    case csNotOnline:
        return _("not online");
    case csOnlineRemoved:
        return _("removed online");
    case csOnlineNewer:
        return _("newer online");
    case csLocalNewer:
        return _("local newer");
    case csDifferent:
        return _("different");
    case csOnlineSame:
        return _("same online");
    }
    return QString();
}

void TNimbaraStatus::BroadcastNimbaraUpdated()
{
    // Copied under the lock but called after it is released, so a notifier may itself call
    // SetNimbaraUpdatedNotifier without a deadlock.
    std::function<void()> notify;
    {
        std::lock_guard lock(gNotifierLock);
        notify = gNotifier;
    }
    if (notify)
        notify();
}

TNimbaraStatus& NimbaraStatusInstance()
{
    std::unique_ptr<TNimbaraStatus>& instance = Instance();
    if (!instance)
        instance = std::make_unique<TNimbaraStatus>();
    return *instance;
}

void FreeNimbaraStatusInstance()
{
    // The destructor calls Stop, so this waits for a running fetch. A later NimbaraStatusInstance
    // would make a new object.
    Instance().reset();
}

void SetNimbaraUpdatedNotifier(std::function<void()> notifier)
{
    std::lock_guard lock(gNotifierLock);
    gNotifier = std::move(notifier);
}
