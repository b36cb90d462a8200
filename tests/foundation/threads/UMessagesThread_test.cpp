/*
 * Runs worker jobs that report to an owner, ask it questions and download from a local HTTP
 * server. A job is given its owner or address, started and then waited for, and the results are
 * read only after WaitFor has returned. The waiting thread serves the job's calls meanwhile, which
 * is what lets a question be answered while the test itself is blocked. Both job classes end their
 * own thread in the destructor and call the inherited Execute as their last step.
 */
#include "source/foundation/threads/UMessagesThread.h"

#include "platform/base/UException.h"
#include "source/foundation/threads/USyncQueue.h"

#include "tests/support/LocalHttpServer.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Keeps the reports in plain fields without a lock, so a test sets Answer before Start and reads
// the rest after WaitFor.
class TRecordingOwner : public IMessagesThreadOwner
{
public:
    void AddStatus(const QString& strMessage) override { Status << strMessage; }
    void FeedbackMax(int iMax, const QString& strMessage) override
    {
        Max = iMax;
        Message = strMessage;
        // A new maximum starts a new count. The initial -1 shows that no report has come yet.
        Position = 0;
    }
    void FeedbackPosition(int iPosition) override { Position = iPosition; }
    bool AskYesNo(const QString& strMessage) override
    {
        Questions << strMessage;
        if (OnQuestion)
            OnQuestion();
        return Answer;
    }

    QStringList Status;
    QStringList Questions;
    int Max = 0;
    int Position = -1;
    QString Message;
    bool Answer = true;
    std::function<void()> OnQuestion;
};

class TCountingJob : public TMessagesThread
{
public:
    ~TCountingJob() override
    {
        // The thread must end here and not in a base destructor: Execute uses Asked and Steps,
        // which are gone once this destructor is done.
        Terminate();
        WaitFor();
    }

    // Set by the worker and polled by the test's thread, hence atomic.
    std::atomic<bool> Asked { false };
    int Steps = 10;

protected:
    void Execute() override
    {
        SendStatus(QStringLiteral("Checking %d files"), { Steps });
        SendFeedbackMax(Steps, QStringLiteral("Files"));
        // The stop request is looked at before each step, so a stopped job leaves the loop but
        // still sends its last status line.
        for (int i = 1; i <= Steps && !Terminated(); ++i) {
            SendFeedbackPosition(i);
            if (i == 3) {
                // Set before the question, because AskQuestion does not return until there is an
                // answer.
                Asked = true;
                if (!AskQuestion(QStringLiteral("Download %s?"), { QStringLiteral("pack.zip") }))
                    SendStatus(QStringLiteral("Skipped"));
            }
        }
        SendStatus(QStringLiteral("Last line of the job"));
        TMessagesThread::Execute();
    }
};

TEST(TMessagesThread, ReportsArriveInOrderAndTheJobFinishes)
{
    // Declared before the job and so destroyed after it: the job's destructor waits for the thread
    // while the owner still exists.
    TRecordingOwner owner;
    owner.Answer = false;
    TCountingJob job;
    job.SetOwner(&owner);
    job.Start();
    job.WaitFor();
    EXPECT_TRUE(job.HasFinished());
    EXPECT_EQ(owner.Status,
        (QStringList { QStringLiteral("Checking 10 files"), QStringLiteral("Skipped"),
            QStringLiteral("Last line of the job") }));
    EXPECT_EQ(owner.Questions, QStringList { QStringLiteral("Download pack.zip?") });
    EXPECT_EQ(owner.Max, 10);
    EXPECT_EQ(owner.Position, 10);
}

// Stop pressed while the job waits for an answer: the GUI thread serves the question while it
// waits, the job sees the stop and ends; nothing deadlocks.
TEST(TMessagesThread, StopWhileTheJobWaitsForAnAnswer)
{
    TRecordingOwner owner;
    TCountingJob job;
    // So many steps that the job is still in its loop when the stop arrives.
    job.Steps = 1000000;
    job.SetOwner(&owner);
    job.Start();
    // Serves the queue while it waits, for at most 10 seconds, so that the job can get as far as
    // its third step.
    ASSERT_TRUE(TSyncQueue::Instance().ProcessUntil([&] { return job.Asked.load(); }, 10000));
    job.Terminate();
    job.WaitFor();
    // A stopped job does not count as finished, although its Execute ran to the end and called the
    // inherited one.
    EXPECT_FALSE(job.HasFinished());
    EXPECT_EQ(owner.Status.last(), QStringLiteral("Last line of the job"));
    EXPECT_LT(owner.Position, 1000000);
}

class TDownloadJob : public TMessagesThread
{
public:
    ~TDownloadJob() override
    {
        Terminate();
        WaitFor();
    }
    QString Url;
    // No value means that the download failed, which an empty array could not tell from an empty
    // file.
    std::optional<QByteArray> Bytes;
    std::optional<QImage> Image;
    bool Graphic = false;

protected:
    void Execute() override
    {
        if (Graphic)
            Image = DownloadGraphic(Url);
        else
            Bytes = DownloadToStream(Url);
        TMessagesThread::Execute();
    }
};

TEST(TMessagesThread, DownloadsGiveNothingOnFailureAndStopCancelsThem)
{
    QByteArray png;
    {
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // The handlers run in the server's threads and hold references to these variables, so they are
    // atomic and declared before the server, to outlive it.
    std::atomic<int> hits { 0 };
    std::atomic<bool> stopSlow { false };
    LocalHttpServer server;
    // The upper case ending checks that the kind of picture is recognised whatever the case of its
    // name.
    server.Http().Get("/pic.PNG", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content(png.toStdString(), "image/png");
    });
    server.Http().Get("/pic.gif", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("GIF89a", "image/gif");
    });
    server.Http().Get("/slow.bin", [&](const httplib::Request&, httplib::Response& res) {
        // Holds the answer back for up to 200 * 50 ms = 10 s, twice the 5 s allowed below, so a
        // stop that merely waited for the answer would fail the test.
        for (int i = 0; i < 200 && !stopSlow; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        res.set_content("late", "application/octet-stream");
    });
    server.Start();

    const auto run = [](TDownloadJob& job) {
        job.Start();
        job.WaitFor();
    };
    {
        TDownloadJob job;
        job.Url = server.Url(QStringLiteral("/pic.PNG"));
        job.Graphic = true;
        run(job);
        ASSERT_TRUE(job.Image.has_value());
        EXPECT_EQ(job.Image->size(), QSize(4, 3));
    }
    {
        TDownloadJob job;
        job.Url = server.Url(QStringLiteral("/pic.gif"));
        job.Graphic = true;
        run(job);
        EXPECT_FALSE(job.Image.has_value());
        // The one hit is from the PNG above. A request for the GIF would have made it 2.
        EXPECT_EQ(hits.load(), 1); // not even downloaded
    }
    {
        TDownloadJob job;
        job.Url = server.Url(QStringLiteral("/missing.bin"));
        run(job);
        EXPECT_FALSE(job.Bytes.has_value());
    }
    {
        TDownloadJob job;
        job.Url = server.Url(QStringLiteral("/slow.bin"));
        job.Start();
        // Gives the request time to get under way, so that the stop meets a running download.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto started = std::chrono::steady_clock::now();
        job.Terminate();
        job.WaitFor();
        EXPECT_FALSE(job.Bytes.has_value());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
    // Lets a handler that is still sleeping end at its next turn instead of using up its 10
    // seconds.
    stopSlow = true;
}

} // namespace
