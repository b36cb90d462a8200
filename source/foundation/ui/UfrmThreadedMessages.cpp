/*
 * Connects a background job to a status window and a separate progress window. Showing the dialog
 * posts one queued call that starts the job; the job then reports through AddStatus, FeedbackMax,
 * FeedbackPosition and AskYesNo. Its end arrives in ThreadTerminated, which deletes the progress
 * window, so the feedback methods check FFeedback first. Both the button and closing the window go
 * through StopThread, which waits for a running job.
 */
#include "source/foundation/ui/UfrmThreadedMessages.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UUtilsFeedback.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

TfrmThreadedMessages::TfrmThreadedMessages(
    QWidget* AOwner, std::unique_ptr<TMessagesThread> AThread)
    : QDialog(AOwner)
    , FMessagesThread(std::move(AThread))
    , lblStatusDescription(new QLabel(this))
    , mmoStatus(new QPlainTextEdit(this))
    , btnStopReady(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmThreadedMessages"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(9);
    setFont(f);
    resize(ScaleToDpi(505), ScaleToDpi(425));
    lblStatusDescription->setObjectName(QStringLiteral("lblStatusDescription"));
    mmoStatus->setObjectName(QStringLiteral("mmoStatus"));
    mmoStatus->setReadOnly(true);
    mmoStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnStopReady->setObjectName(QStringLiteral("btnStopReady"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatusDescription);
    layout->addWidget(mmoStatus, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStopReady);
    layout->addLayout(buttons);
    connect(btnStopReady, &QPushButton::clicked, this, [this] { StopReadyClick(); });

    // The window works without a job too. Owner and end handler are set before the job can start,
    // so no report is missed.
    if (FMessagesThread) {
        FMessagesThread->SetOwner(this);
        FMessagesThread->OnTerminate = [this] { ThreadTerminated(); };
    }
    ApplyBiDiMode(*this);
    setWindowTitle(_("Online Semio Check"));
    lblStatusDescription->setText(_("Status"));
    btnStopReady->setText(_("Stop"));
    FitButtonFonts(*this);

    // As a child object it is deleted with this dialog, while Qt::Window lets it float as a window
    // of its own. The range of 100 holds until the job calls FeedbackMax.
    FFeedback = new TFeedbackForm(this);
    FFeedback->setWindowFlag(Qt::Window);
    FFeedback->SetMessageString(_("Started"));
    FFeedback->SetPB_Max(100);
}

TfrmThreadedMessages::TfrmThreadedMessages(
    QWidget* AOwner, const TMessagesThreadClass& AThreadClass)
    : TfrmThreadedMessages(AOwner, AThreadClass())
{ }

// The job is ended here, in the destructor's body, because its last reports run during WaitFor and
// write to widgets that must still exist. The handler is detached after the wait.
TfrmThreadedMessages::~TfrmThreadedMessages()
{
    if (FMessagesThread) {
        FMessagesThread->Terminate();
        FMessagesThread->WaitFor();
        FMessagesThread->OnTerminate = nullptr;
        FMessagesThread.reset();
    }
}

QStringList TfrmThreadedMessages::StatusLines() const
{
    const QString text = mmoStatus->toPlainText();
    // Splitting an empty text would give one empty line, so an empty box is answered with an empty
    // list.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TfrmThreadedMessages::AddStatus(const QString& strMessage)
{
    QString text = strMessage;
    // Pairs are replaced before single returns; the other way round "\r\n" would become two line
    // breaks. "a\r\nb\rc" ends up as three lines.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        mmoStatus->appendPlainText(line);
    mmoStatus->verticalScrollBar()->setValue(mmoStatus->verticalScrollBar()->maximum());
}

void TfrmThreadedMessages::ShowFeedbackIfHidden()
{
    if (FFeedback && isVisible() && !FFeedback->isVisible())
        FFeedback->show();
}

void TfrmThreadedMessages::FeedbackMax(int iMax, const QString& strMessage)
{
    if (!FFeedback)
        return;
    // The position goes back before the range changes, so 80 of an old 100 is never held against a
    // new maximum of 20.
    FFeedback->SetPB_Position(0);
    FFeedback->SetPB_Max(iMax);
    FFeedback->SetMessageString(strMessage);
    ShowFeedbackIfHidden();
}

void TfrmThreadedMessages::FeedbackPosition(int iPosition)
{
    if (!FFeedback)
        return;
    FFeedback->SetPB_Position(iPosition);
    ShowFeedbackIfHidden();
}

bool TfrmThreadedMessages::AskYesNo(const QString& strMessage)
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::AskYesNo(strMessage);
}

void TfrmThreadedMessages::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The job starts only after the window has been drawn.
    if (!FStartPosted) {
        // A window hidden and shown again gets another showEvent; the flag keeps the start from
        // being posted twice.
        FStartPosted = true;
        QMetaObject::invokeMethod(
            this, [this] { StartThread(); }, Qt::QueuedConnection);
    }
}

void TfrmThreadedMessages::StartThread()
{
    if (FFeedback && !FFeedback->MessageString().isEmpty())
        FFeedback->show();
    if (FMessagesThread && !FMessagesThread->Started())
        FMessagesThread->Start();
}

void TfrmThreadedMessages::ThreadTerminated()
{
    if (FFeedback) {
        FFeedback->hide();
        // Deleted and cleared at once, so a report that still comes in finds no progress window
        // and is dropped.
        delete FFeedback;
        FFeedback = nullptr;
    }
    if (FMessagesThread && !FMessagesThread->FatalException().isEmpty())
        AddStatus(FMessagesThread->FatalException());
    btnStopReady->setText(_("Ready"));
    if (FCloseWhenDone)
        accept();
}

// Does nothing for a job that has not started, has ended or is already being stopped, so the
// button and closeEvent may both call it.
void TfrmThreadedMessages::StopThread()
{
    if (FMessagesThread && FMessagesThread->Started() && !FMessagesThread->Terminated()
        && !FMessagesThread->HasFinished() && !FMessagesThread->Finished()) {
        FMessagesThread->Terminate();
        btnStopReady->setText(_("Wait"));
        AddStatus(_("Aborting..."));
        // The job's last reports and its end run while we wait.
        FMessagesThread->WaitFor();
    }
}

void TfrmThreadedMessages::StopReadyClick()
{
    // Once the job has ended this returns at once, and the button reading "Ready" simply closes
    // the window.
    StopThread();
    accept();
}

void TfrmThreadedMessages::closeEvent(QCloseEvent* event)
{
    StopThread();
    QDialog::closeEvent(event);
}
