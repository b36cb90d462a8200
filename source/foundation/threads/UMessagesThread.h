#pragma once

// The base of every background job that reports to a status window (TfrmThreadedMessages).
// A job derives, overrides Execute, does its work there testing Terminated() between steps,
// reports through the Send... and AskQuestion methods and calls TMessagesThread::Execute()
// last. Every report is a synchronised call: the job waits until the GUI thread has shown it.

#include "source/foundation/UDelphi.h"
#include "source/foundation/threads/UThread.h"
#include "source/foundation/threads/UThreadFeedback.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

// What a job reports to; the status window implements it (GUI thread only).
class IMessagesThreadOwner
{
public:
    virtual ~IMessagesThreadOwner() = default;
    virtual void AddStatus(const QString& strMessage) = 0;
    virtual void FeedbackMax(int iMax, const QString& strMessage) = 0;
    virtual void FeedbackPosition(int iPosition) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const QString& strMessage) = 0;
};

class TMessagesThread : public TThread, public IThreadFeedback
{
public:
    TMessagesThread();
    ~TMessagesThread() override;

    [[nodiscard]] bool HasFinished() const { return FHasFinished.load(); }
    [[nodiscard]] IMessagesThreadOwner* Owner() const { return FOwner; }
    void SetOwner(IMessagesThreadOwner* owner) { FOwner = owner; }

    void SendStatus(const QString& strStatus) override;
    void SendStatus(const QString& strStatus, std::initializer_list<Delphi::FormatArg> args);
    void SendFeedbackMax(int iMax, const QString& strMessage) override;
    void SendFeedbackPosition(int iPosition) override;
    [[nodiscard]] bool IsTerminated() const override { return Terminated(); }
    // Asks the user in the GUI thread; the job waits for the answer. True for Yes.
    bool AskQuestion(const QString& strMessage);
    bool AskQuestion(const QString& strMessage, std::initializer_list<Delphi::FormatArg> args);

    // The downloaded bytes; nothing when anything failed. Stopping the job cancels it.
    [[nodiscard]] std::optional<QByteArray> DownloadToStream(const QString& URL);
    // Downloads and decodes a picture of the given format ("PNG", "JPEG"); nothing on failure.
    [[nodiscard]] std::optional<QImage> DownloadGraphicOfClass(
        const QString& URL, const char* format);
    // The format follows the address's extension (.png, .jpg, .jpeg, any case); other
    // extensions give nothing without downloading.
    [[nodiscard]] std::optional<QImage> DownloadGraphic(const QString& URL);

    // Extra trusted certificates for downloads (tests, private servers).
    void SetCaFile(const QString& caFile) { FCaFile = caFile; }

protected:
    void Execute() override;

private:
    std::atomic<bool> FHasFinished { false };
    IMessagesThreadOwner* FOwner = nullptr;
    QString FCaFile;
};

// Creates a job of some class with its plain constructor.
using TMessagesThreadClass = std::function<std::unique_ptr<TMessagesThread>()>;
