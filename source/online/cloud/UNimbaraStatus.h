#pragma once

// How the logged-in user's sheets stand with the cloud: one process-wide TNimbaraStatus
// (NimbaraStatusInstance) fetches the data items and connections in a background thread and
// keeps the last lists that arrived; the sheet list asks it for each sheet's state and
// repaints when it hears that a fetch ended.
//
// Start, the lists and the flags belong to the GUI thread; the fetch runs on its own thread
// with its own client and ends in the GUI thread. A new Start stops a running fetch first
// (its answer is thrown away). A fetch that fails (offline, a wrong answer) only makes the
// status invalid: nothing is shown to the user.

#include "source/online/cloud/UNimbaraTypes.h"

#include <QString>

#include <functional>
#include <memory>

class INimbaraSheets;
class TThreadCloudStatus;

class TNimbaraStatus
{
public:
    TNimbaraStatus();
    ~TNimbaraStatus();
    TNimbaraStatus(const TNimbaraStatus&) = delete;
    TNimbaraStatus& operator=(const TNimbaraStatus&) = delete;

    // Fetches the lists again; with an empty access key nothing is fetched and the status
    // becomes invalid at once. With the local sheets (read in the GUI thread when the fetch
    // ends), a download stored here that the service has not been told of yet counts as told.
    void Start(const TGuoidString& databaseId, const TGuoidString& userId, const QString& accessKey,
        std::unique_ptr<INimbaraSheets> localSheets = nullptr);
    // Stops a running fetch and waits for it (its answer is thrown away).
    void Stop();

    [[nodiscard]] bool Valid() const { return FValid; }
    [[nodiscard]] bool Busy() const { return FBusy; }
    [[nodiscard]] const TNimbaraDataItems& DataItems() const { return FDataItems; }
    [[nodiscard]] const TNimbaraConnections& Connections() const { return FConnections; }

    // csUnknown while not valid; else how the sheet (id and stored version) stands.
    [[nodiscard]] TNimbaraStatusType GetStatus(const TGuoidString& sheetId, int sheetVersion) const;
    [[nodiscard]] static TNimbaraStatusType GetStatus(const TNimbaraDataItems& items,
        const TNimbaraConnections& connections, const TGuoidString& sheetId, int sheetVersion);
    // '' for csUnknown, else the translated short text of the state.
    [[nodiscard]] static QString StatusString(TNimbaraStatusType status);

    // Tells the windows that the status changed (posted, never sent).
    static void BroadcastNimbaraUpdated();

private:
    void FetchEnded(quint64 generation);
    // The recorded exchanges of the items the service shows as not yet taken here.
    void NoteRecordedExchanges();

    bool FValid = false;
    bool FBusy = false;
    TNimbaraDataItems FDataItems;
    TNimbaraConnections FConnections;
    TNimbaraStatusIndex FIndex;
    quint64 FGeneration = 0;
    TGuoidString FDatabaseId;
    std::unique_ptr<INimbaraSheets> FLocalSheets;
    std::unique_ptr<TThreadCloudStatus> FThread;
};

// The process-wide status, made on first use (GUI thread).
[[nodiscard]] TNimbaraStatus& NimbaraStatusInstance();
// Stops and frees it (the end of the run).
void FreeNimbaraStatusInstance();

// What BroadcastNimbaraUpdated does: the program posts its registered message to every
// top-level window. Unset: nothing.
void SetNimbaraUpdatedNotifier(std::function<void()> notifier);
