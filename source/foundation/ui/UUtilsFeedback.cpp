/*
 * Shows the progress of a loop that runs in the GUI thread. A new position or message updates the
 * label and bar and then goes through Repaint, which handles pending events at limited intervals.
 * A click on Cancel is noticed only when events are handled, and it merely sets a flag, so the
 * running loop has to ask for it. TDelayedFeedback wraps the form, creating it only after a delay
 * and returning the flag from each step.
 */
#include "source/foundation/ui/UUtilsFeedback.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TFeedbackForm::TFeedbackForm(QWidget* AOwner, std::shared_ptr<IClock> clock)
    : QDialog(AOwner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , lblMessage(new QLabel(this))
    , pbProgress(new QProgressBar(this))
    , FClock(clock ? std::move(clock) : SystemClock())
{
    setObjectName(QStringLiteral("FeedbackForm"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setModal(false);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    setFixedSize(ScaleToDpi(600), ScaleToDpi(200));
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setText(_("Initializing"));
    lblMessage->adjustSize();
    lblMessage->move((width() - lblMessage->width()) / 2, ScaleToDpi(30));
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    // The maximum doubles as a state: closeEvent and reject let the user close the window only
    // while it is 100, so a run of exactly 100 steps stays closable.
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    pbProgress->setTextVisible(false);
    pbProgress->setGeometry(
        ScaleToDpi(10), ScaleToDpi(100), width() - ScaleToDpi(20), pbProgress->sizeHint().height());
    ApplyBiDiMode(*this);
}

void TFeedbackForm::ShowCancel()
{
    // The button's existence also switches closeEvent and reject from closing to cancelling.
    if (btnCancel)
        return;
    btnCancel = new QPushButton(_("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->adjustSize();
    btnCancel->move(
        (width() - btnCancel->width()) / 2, height() - btnCancel->height() - ScaleToDpi(15));
    connect(btnCancel, &QPushButton::clicked, this, [this] { FCancelled = true; });
    btnCancel->show();
}

void TFeedbackForm::SetMessageString(const QString& value)
{
    if (value == FMessageString)
        return;
    FMessageString = value;
    ShowCount();
    Repaint(false);
}

int TFeedbackForm::PB_Position() const
{
    return pbProgress->value();
}

void TFeedbackForm::SetPB_Position(int value)
{
    // Values out of range are clamped before the comparison: with a maximum of 50, a report of 70
    // shows 50 and repaints as the last step, and a following 60 changes nothing.
    const int shown = qBound(pbProgress->minimum(), value, pbProgress->maximum());
    if (shown == pbProgress->value())
        return;
    // The bar and its count move together: the window never shows one ahead of the other.
    pbProgress->setValue(shown);
    ShowCount();
    // The last step shows at once, not an earlier one while the run ends its work.
    Repaint(shown == pbProgress->maximum());
}

int TFeedbackForm::PB_Max() const
{
    return pbProgress->maximum();
}

void TFeedbackForm::SetPB_Max(int value)
{
    // A negative maximum becomes 0. The new count is set without handling events, so it appears
    // with the next repaint.
    const int maximum = qMax(0, value);
    if (maximum == pbProgress->maximum())
        return;
    pbProgress->setMaximum(maximum);
    ShowCount();
}

void TFeedbackForm::ShowCount()
{
    lblMessage->setText(FMessageString + QLatin1Char(' ')
        + Delphi::Format(_("(%d of %d)"), { pbProgress->value(), pbProgress->maximum() }));
    // The text's width changes with the count, so the label is resized and centred again at its
    // old height in the window.
    lblMessage->adjustSize();
    lblMessage->move((width() - lblMessage->width()) / 2, lblMessage->y());
}

void TFeedbackForm::Repaint(bool now)
{
    const quint64 time = FClock->NowMs();
    // With the last update at 5000, reports up to 6000 only change the widgets, and one at 6001
    // handles events.
    if (!now && FLastUpdateTime != 0 && time <= FLastUpdateTime + 1000)
        return;
    // Lets the window repaint while a loop in the GUI thread reports progress.
    QCoreApplication::processEvents();
    // The clock is read again so that time spent handling events does not count towards the next
    // second. The minimum of 1 keeps 0 free for its special meaning.
    FLastUpdateTime = qMax<quint64>(FClock->NowMs(), 1);
}

void TFeedbackForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ShowCount();
    FLastUpdateTime = 0;
}

void TFeedbackForm::closeEvent(QCloseEvent* event)
{
    // Closable only in the state it was created in; callers close it through hide()/delete.
    // A run that may be cancelled takes closing as Cancel.
    if (btnCancel) {
        FCancelled = true;
        event->ignore();
        return;
    }
    if (pbProgress->maximum() == 100)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFeedbackForm::reject()
{
    // Escape arrives here without a close event, so the rules of closeEvent are repeated. The
    // window stays open after a cancel until the caller removes it.
    if (btnCancel) {
        FCancelled = true;
        return;
    }
    if (pbProgress->maximum() == 100)
        QDialog::reject();
}

// FShowAt is computed from FClock, so FClock must stay declared before it in the class. Created at
// 5000 with a delay of 1000, a step at 5999 shows nothing and one at 6000 opens the window.
TDelayedFeedback::TDelayedFeedback(QWidget* owner, QString message, int maximum, bool cancellable,
    std::shared_ptr<IClock> clock, quint64 delayMs)
    : FOwner(owner)
    , FMessage(std::move(message))
    , FMaximum(maximum)
    , FCancellable(cancellable)
    , FClock(clock ? std::move(clock) : SystemClock())
    , FShowAt(FClock->NowMs() + delayMs)
{ }

TDelayedFeedback::~TDelayedFeedback() = default;

bool TDelayedFeedback::Step(int position)
{
    if (!FForm) {
        if (FClock->NowMs() < FShowAt)
            return true;
        FForm = std::make_unique<TFeedbackForm>(FOwner, FClock);
        if (FCancellable)
            FForm->ShowCancel();
        // Set before the message and show(), so the first count displayed already has the right
        // maximum. Showing the form then clears its last update time, which lets the position
        // below repaint at once unless it is still 0.
        FForm->SetPB_Max(FMaximum);
        FForm->SetMessageString(FMessage);
        FForm->show();
    }
    FForm->SetPB_Position(position);
    // Read after the position is set, because the events handled there may include the click on
    // Cancel. Nothing clears the flag, so later steps return false as well.
    return !FForm->Cancelled();
}
