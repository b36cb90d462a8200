#pragma once

// The five cloud jobs as background jobs of a progress window (TfrmThreadedMessages): delete
// the selected sheets online, download all, download the selected, synchronise new and newer,
// upload the selected overwriting the online copies. Each job has its own client; Stop in the
// window cancels the transfer in flight. The local database is reached in the GUI thread
// only (TNimbaraSheetsInGuiThread over the sheets given).
//
// A job that changed something calls CallWhenFinished in the GUI thread (the controller
// refreshes the sheet list and the cloud status there).

#include "source/foundation/threads/UMessagesThread.h"
#include "source/online/cloud/UNimbaraOnline.h"
#include "source/online/cloud/UNimbaraSheets.h"

#include <functional>
#include <memory>
#include <vector>

class TNimbaraBaseThread : public TMessagesThread
{
public:
    // sheets: the local database, called in the GUI thread; it outlives the job.
    TNimbaraBaseThread(const TGuoidString& databaseId, const TGuoidString& userId,
        const QString& accessKey, std::vector<TNimbaraLocalSheet> selected, INimbaraSheets& sheets);
    ~TNimbaraBaseThread() override;

    [[nodiscard]] int Count() const { return FCount; }
    [[nodiscard]] const std::vector<TNimbaraLocalSheet>& Selected() const { return FSelected; }
    std::function<void()> CallWhenFinished;

protected:
    [[nodiscard]] TNimbaraOnline& Online() { return *FOnline; }
    // Stores the count, tells it (one, more or none) and calls CallWhenFinished when the job
    // changed something; then ends the job.
    void Finish(int count, const QString& one, const QString& more, const QString& none);

private:
    TNimbaraSheetsInGuiThread FSheets;
    std::unique_ptr<TNimbaraOnline> FOnline;
    std::vector<TNimbaraLocalSheet> FSelected;
    int FCount = 0;
};

class TNimbaraDeleteThread : public TNimbaraBaseThread
{
public:
    using TNimbaraBaseThread::TNimbaraBaseThread;

protected:
    void Execute() override;
};

class TNimbaraDownloadAllThread : public TNimbaraBaseThread
{
public:
    using TNimbaraBaseThread::TNimbaraBaseThread;

protected:
    void Execute() override;
};

class TNimbaraDownloadSelectedThread : public TNimbaraBaseThread
{
public:
    using TNimbaraBaseThread::TNimbaraBaseThread;

protected:
    void Execute() override;
};

class TNimbaraSyncNewAndNewerThread : public TNimbaraBaseThread
{
public:
    using TNimbaraBaseThread::TNimbaraBaseThread;

protected:
    void Execute() override;
};

class TNimbaraUploadAndOverwriteThread : public TNimbaraBaseThread
{
public:
    using TNimbaraBaseThread::TNimbaraBaseThread;

protected:
    void Execute() override;
};
