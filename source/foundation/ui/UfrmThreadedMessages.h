#pragma once

// The status window of a background job (TMessagesThread): a read-only list of status lines,
// a Stop/Ready button and a progress window beside it. The window owns the job, starts it once
// it is on screen and stops it on request: Stop asks the job to end, writes "Aborting..." and
// waits for it, serving the job's last reports (and questions) while it waits, then closes.
// When the job ends (normally, stopped or by an exception, whose message becomes the last
// line) the progress window goes and the button reads "Ready".

#include "source/foundation/threads/UMessagesThread.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TFeedbackForm;

class TfrmThreadedMessages : public QDialog, public IMessagesThreadOwner
{
public:
    TfrmThreadedMessages(QWidget* AOwner, std::unique_ptr<TMessagesThread> AThread);
    TfrmThreadedMessages(QWidget* AOwner, const TMessagesThreadClass& AThreadClass);
    ~TfrmThreadedMessages() override;

    void AddStatus(const QString& strMessage) override;
    void FeedbackMax(int iMax, const QString& strMessage) override;
    void FeedbackPosition(int iPosition) override;
    bool AskYesNo(const QString& strMessage) override;

    [[nodiscard]] TMessagesThread* MessagesThread() const { return FMessagesThread.get(); }
    [[nodiscard]] TFeedbackForm* Feedback() const { return FFeedback; }
    [[nodiscard]] QStringList StatusLines() const;
    [[nodiscard]] QPushButton* StopReadyButton() const { return btnStopReady; }
    // The window closes by itself once the job has ended (work the user only waits for).
    void SetCloseWhenDone(bool value) { FCloseWhenDone = value; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void StartThread();
    void ThreadTerminated();
    void StopReadyClick();
    void StopThread();
    void ShowFeedbackIfHidden();

    TFeedbackForm* FFeedback = nullptr; // owned by this window; nil once the job has ended
    std::unique_ptr<TMessagesThread> FMessagesThread;
    bool FStartPosted = false;
    bool FCloseWhenDone = false;
    QLabel* lblStatusDescription;
    QPlainTextEdit* mmoStatus;
    QPushButton* btnStopReady;
};
