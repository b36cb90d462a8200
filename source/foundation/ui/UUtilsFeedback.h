#pragma once

// The small progress window of long operations: a line of text with "(position of maximum)"
// behind it and a progress bar. The bar and the count follow every change together; the GUI
// thread's pending events (the window's repainting) are processed at most once a second, and at
// the last step, so a tight loop in the GUI thread can report every step cheaply. The user can
// close the window only while the maximum is 100. A run the user may stop shows "Cancel"
// (ShowCancel); pressing it, or closing the window then, is seen in Cancelled() at the next report.
// The progress interfaces live in UThreadFeedback.h.

#include "source/foundation/threads/UClock.h"
#include "source/foundation/threads/UThreadFeedback.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

class TFeedbackForm : public QDialog
{
public:
    explicit TFeedbackForm(QWidget* AOwner, std::shared_ptr<IClock> clock = {});

    [[nodiscard]] const QString& MessageString() const { return FMessageString; }
    void SetMessageString(const QString& value);
    [[nodiscard]] int PB_Position() const;
    void SetPB_Position(int value);
    [[nodiscard]] int PB_Max() const;
    void SetPB_Max(int value);

    [[nodiscard]] QLabel* MessageLabel() const { return lblMessage; }
    [[nodiscard]] QProgressBar* ProgressBar() const { return pbProgress; }

    // Shows "Cancel" under the bar.
    void ShowCancel();
    [[nodiscard]] bool Cancelled() const { return FCancelled; }
    [[nodiscard]] QPushButton* CancelButton() const { return btnCancel; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The message with the bar's position and maximum.
    void ShowCount();
    // Processes the pending events: now, or once a second has passed since the last time.
    void Repaint(bool now);

    QString FMessageString;
    QLabel* lblMessage;
    QProgressBar* pbProgress;
    QPushButton* btnCancel = nullptr;
    bool FCancelled = false;
    quint64 FLastUpdateTime = 0; // 0: the next change repaints
    std::shared_ptr<IClock> FClock;
};

// The progress of a run in the GUI thread that is mostly short: nothing shows while the run
// takes less than a moment; once it has taken longer, a TFeedbackForm with the message and the
// position appears (with "Cancel" when the run may be stopped) and follows every step.
class TDelayedFeedback
{
public:
    // Runs taking at least this long show their progress.
    static constexpr quint64 DefaultDelayMs = 1000;

    TDelayedFeedback(QWidget* owner, QString message, int maximum, bool cancellable,
        std::shared_ptr<IClock> clock = {}, quint64 delayMs = DefaultDelayMs);
    ~TDelayedFeedback();
    TDelayedFeedback(const TDelayedFeedback&) = delete;
    TDelayedFeedback& operator=(const TDelayedFeedback&) = delete;

    // Reports the position; shows the window once the run has taken the delay. False when
    // the user cancelled.
    [[nodiscard]] bool Step(int position);
    // The window, or null while it has not been shown.
    [[nodiscard]] TFeedbackForm* Form() const { return FForm.get(); }

private:
    QWidget* FOwner;
    QString FMessage;
    int FMaximum;
    bool FCancellable;
    std::shared_ptr<IClock> FClock;
    quint64 FShowAt;
    std::unique_ptr<TFeedbackForm> FForm;
};
