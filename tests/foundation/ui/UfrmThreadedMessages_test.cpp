/*
 * Checks the window that runs a job on a thread of its own and shows its messages, progress and
 * questions. TStoppableJob reports through the calls of TMessagesThread and then loops until it is
 * told to stop, while the fixture answers its question with Yes. ProcessUntil keeps the main
 * thread handling events while a test waits for the job. The job begins when the window is shown,
 * and the window owns it.
 */
#include "source/foundation/ui/UfrmThreadedMessages.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "platform/base/UException.h"
#include "source/foundation/threads/USyncQueue.h"
#include "source/foundation/ui/UUtilsFeedback.h"
#include "source/foundation/ui/UUtilsForms.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class TStoppableJob : public TMessagesThread
{
public:
    // Atomic because the job's thread writes these flags while the test's thread reads them.
    // ThrowAtEnd can be a plain bool: it is set before the job is handed over.
    std::atomic<bool> InLoop { false };
    std::atomic<bool> Answer { false };
    bool ThrowAtEnd = false;

protected:
    void Execute() override
    {
        SendStatus(QStringLiteral("Checking semios"));
        SendFeedbackMax(5, QStringLiteral("Semios"));
        SendFeedbackPosition(2);
        Answer = AskQuestion(QStringLiteral("Download %d files?"), { 3 });
        if (ThrowAtEnd)
            throw EFileError(QStringLiteral("The disk is full"));
        // Only a stop request ends this loop. InLoop is set inside it, so a test that sees it
        // knows that the question has been answered.
        while (!Terminated()) {
            InLoop = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        SendStatus(QStringLiteral("Job stopped"));
        TMessagesThread::Execute();
    }
};

bool ProcessUntil(const std::function<bool()>& done)
{
    // The limit turns a job that hangs into a failed test instead of an endless run. The condition
    // is asked once more at the end, so a late success still counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class ThreadedMessagesTest : public ::testing::Test
{
protected:
    // The script counts the questions and closes each dialog with Yes, so no test waits for a
    // user.
    TScopedDialogRunner Runner { ScriptedDialogRunner([this](QDialog& dialog) {
        ++Questions;
        dialog.done(mrYes);
    }) };
    int Questions = 0;
};

TEST_F(ThreadedMessagesTest, StopMidWayEndsInReady)
{
    auto owned = std::make_unique<TStoppableJob>();
    // The plain pointer is taken before ownership moves into the window, and may be used only
    // while the window exists.
    TStoppableJob* job = owned.get();
    TfrmThreadedMessages form(nullptr, std::move(owned));
    EXPECT_FALSE(form.Feedback()->isVisible());
    form.show();
    ASSERT_TRUE(ProcessUntil([&] { return job->InLoop.load(); }));
    EXPECT_EQ(Questions, 1);
    EXPECT_TRUE(job->Answer.load());
    ASSERT_NE(form.Feedback(), nullptr);
    EXPECT_TRUE(form.Feedback()->isVisible());
    EXPECT_EQ(form.Feedback()->PB_Max(), 5);
    EXPECT_EQ(form.Feedback()->PB_Position(), 2);
    EXPECT_EQ(form.StopReadyButton()->text(), QStringLiteral("Stop"));

    form.StopReadyButton()->click();

    // No events are processed after the click, so it must return only when the job has ended and
    // its last line has arrived.
    EXPECT_EQ(form.StatusLines(),
        (QStringList { QStringLiteral("Checking semios"), QStringLiteral("Aborting..."),
            QStringLiteral("Job stopped") }));
    EXPECT_EQ(form.StopReadyButton()->text(), QStringLiteral("Ready"));
    EXPECT_EQ(form.Feedback(), nullptr);
    EXPECT_FALSE(form.isVisible());
    // A stopped job does not count as finished, although its Execute ran to the end.
    EXPECT_FALSE(job->HasFinished());
}

TEST_F(ThreadedMessagesTest, JobExceptionBecomesTheLastLine)
{
    auto owned = std::make_unique<TStoppableJob>();
    owned->ThrowAtEnd = true;
    TStoppableJob* job = owned.get();
    TfrmThreadedMessages form(nullptr, std::move(owned));
    form.show();
    ASSERT_TRUE(ProcessUntil([&] { return job->Finished(); }));
    // The exception does not leave the thread; its message is added as a status line.
    EXPECT_EQ(form.StatusLines().last(), QStringLiteral("The disk is full"));
    EXPECT_EQ(form.StopReadyButton()->text(), QStringLiteral("Ready"));
    EXPECT_FALSE(job->HasFinished());
    // The job has ended: the button closes at once, without "Aborting...".
    form.StopReadyButton()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.StatusLines().contains(QStringLiteral("Aborting...")));
}

TEST_F(ThreadedMessagesTest, ProgressWhileHiddenDoesNotShowTheProgressWindow)
{
    // This constructor takes a function that makes the job instead of a finished job.
    TfrmThreadedMessages form(nullptr, [] { return std::make_unique<TStoppableJob>(); });
    form.FeedbackMax(40, QStringLiteral("Preparing"));
    form.FeedbackPosition(3);
    EXPECT_EQ(form.Feedback()->PB_Max(), 40);
    EXPECT_EQ(form.Feedback()->PB_Position(), 3);
    EXPECT_FALSE(form.Feedback()->isVisible());
    // Both kinds of line end split the text, and "\r\n" must not leave an empty line or a stray
    // "\r".
    form.AddStatus(QStringLiteral("one\r\ntwo\nthree"));
    EXPECT_EQ(form.StatusLines(),
        (QStringList { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") }));
    // Never shown: the job never started; destroying the window is safe.
}

} // namespace
