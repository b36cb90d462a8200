/*
 * Runs the work on a second thread while the calling thread first waits without handling events
 * and then, if the delay runs out, shows a modal window with its own event loop. The worker
 * reports its end through a future and, when a window has been published in shown, by posting
 * done() to it. The cancel flag, the exception and the lock live on the caller's stack, so both
 * returns go through finish, which joins the worker first.
 */
#include "source/foundation/ui/URunWithCancel.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

void RunWithCancel(QWidget* owner, const QString& text,
    const std::function<void(const std::atomic<bool>& cancel)>& work, int showAfterMs)
{
    std::atomic<bool> cancel { false };
    std::exception_ptr failure;
    std::promise<void> ended;
    std::future<void> endedFuture = ended.get_future();
    // Set once the window exists: the worker then also ends the window's loop.
    std::atomic<QDialog*> shown { nullptr };
    // Makes "ended" and "published" exclude each other: either the worker ends first and the
    // window is never published, or it finds the window and closes it. Without the lock it could
    // read null just before publication, and exec() would then run with nothing to end it.
    std::mutex shownLock;
    std::thread worker([&] {
        try {
            work(cancel);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(shownLock);
        ended.set_value();
        if (QDialog* form = shown.load())
            QMetaObject::invokeMethod(
                form, [form] { form->done(QDialog::Accepted); }, Qt::QueuedConnection);
    });
    const auto finish = [&] {
        worker.join();
        // Needs no lock, because the join above orders the worker's write before this read.
        if (failure)
            std::rethrow_exception(failure);
    };
    // A negative delay counts as 0, which only polls once.
    if (endedFuture.wait_for(std::chrono::milliseconds(std::max(0, showAfterMs)))
        == std::future_status::ready) {
        finish();
        return;
    }

    QDialog form(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    form.setObjectName(QStringLiteral("WaitForm"));
    form.setWindowTitle(QGuiApplication::applicationDisplayName());
    form.setModal(true);
    auto* layout = new QVBoxLayout(&form);
    auto* label = new QLabel(text, &form);
    label->setObjectName(QStringLiteral("lblMessage"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto* bar = new QProgressBar(&form);
    bar->setObjectName(QStringLiteral("pbProgress"));
    // Equal bounds turn the bar into a busy indicator, as the work reports no position.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    auto* button = new QPushButton(_("Cancel"), &form);
    button->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    form.setMinimumWidth(ScaleToDpi(400));
    ApplyBiDiMode(form);

    const auto finished = [&endedFuture] {
        return endedFuture.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    // Cancel asks the work to stop; the window stays until it has.
    const auto stop = [&cancel, button] {
        cancel = true;
        button->setEnabled(false);
    };
    QObject::connect(button, &QPushButton::clicked, &form, stop);
    {
        std::lock_guard lock(shownLock);
        if (!finished())
            shown = &form;
    }
    // Escape and closing the window end the window's loop: they too only cancel, and the
    // window shows again until the work has ended.
    while (shown.load() && !finished()) {
        (void)form.exec();
        if (!finished())
            stop();
    }
    // Must run while form still exists: the future can be ready a moment before the worker posts
    // to the window.
    finish();
}
