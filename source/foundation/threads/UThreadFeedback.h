#pragma once

// The two ways long operations report progress: ISyncFeedback (database synchronisation, whose
// wizard keeps its own progress window) and IThreadFeedback (background jobs, implemented by
// TMessagesThread).

#include <QString>

class ISyncFeedback
{
public:
    virtual ~ISyncFeedback() = default;
    // The operation begins: create the progress window when there is none, set message and maximum.
    virtual void SyncFeedbackStart(const QString& strMessage, int iMax) = 0;
    // Sets the position and shows the window.
    virtual void SyncFeedbackPosition(int iPosition) = 0;
    // The operation has ended: free the progress window.
    virtual void SyncFeedbackEnd() = 0;
};

class IThreadFeedback
{
public:
    virtual ~IThreadFeedback() = default;
    virtual void SendStatus(const QString& strStatus) = 0;
    // A new maximum and message; the position goes back to 0.
    virtual void SendFeedbackMax(int iMax, const QString& strMessage) = 0;
    virtual void SendFeedbackPosition(int iPosition) = 0;
    // True when the job has been asked to stop.
    [[nodiscard]] virtual bool IsTerminated() const = 0;
};
