#include "source/foundation/ui/UUtilsFeedback.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

class FeedbackFormTest : public ::testing::Test
{
protected:
    std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>(100000);
    TFeedbackForm Form { nullptr, Clock };

    QString Text() const { return Form.MessageLabel()->text(); }
};

TEST_F(FeedbackFormTest, StartsWithInitializingAndShowsMessageWithCount)
{
    EXPECT_EQ(Text(), QStringLiteral("Initializing"));
    EXPECT_EQ(Form.PB_Max(), 100);
    EXPECT_EQ(Form.PB_Position(), 0);
    Form.show();
    Form.SetMessageString(QStringLiteral("Loading semios"));
    Form.SetPB_Max(37);
    EXPECT_EQ(Text(), QStringLiteral("Loading semios (0 of 37)"));
    Form.SetPB_Position(5);
    EXPECT_EQ(Text(), QStringLiteral("Loading semios (5 of 37)"));
    Clock->Advance(1001);
    Form.SetPB_Position(6);
    EXPECT_EQ(Text(), QStringLiteral("Loading semios (6 of 37)"));
    // Beyond the maximum the bar and its count stop there.
    Form.SetPB_Position(50);
    EXPECT_EQ(Form.ProgressBar()->value(), 37);
    EXPECT_EQ(Text(), QStringLiteral("Loading semios (37 of 37)"));
}

// Counts how often the GUI thread's events ran: one event waits at a time, and each run of
// the events delivers it.
class TEventRuns : public QObject
{
public:
    // Puts an event in the queue unless one waits already.
    void Wait()
    {
        if (FWaiting)
            return;
        FWaiting = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    int Count = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        FWaiting = false;
        ++Count;
        return true;
    }

private:
    bool FWaiting = false;
};

// The bar never runs ahead of its count: at every step of a run the count shown is the bar's
// position, up to the last; the GUI thread's events run once a second and at the last step,
// however many steps there are in between.
TEST_F(FeedbackFormTest, TheBarAndItsCountMoveTogetherAtEveryStep)
{
    Form.show();
    Form.SetMessageString(QStringLiteral("Converting"));
    TEventRuns runs;
    for (const int steps : { 700, 10000 }) {
        SCOPED_TRACE(steps);
        Form.SetPB_Position(0);
        Form.SetPB_Max(steps);
        Clock->Advance(1001);
        runs.Count = 0;
        for (int i = 1; i <= steps; ++i) {
            runs.Wait();
            Form.SetPB_Position(i);
            ASSERT_EQ(Form.ProgressBar()->value(), i);
            ASSERT_EQ(Text(), QStringLiteral("Converting (%1 of %2)").arg(i).arg(steps));
            if (i == steps / 2)
                Clock->Advance(1001);
        }
        // The first step, the one a second later and the last.
        EXPECT_EQ(runs.Count, 3);
    }
}

TEST_F(FeedbackFormTest, ClosesOnlyWithMaximumHundred)
{
    Form.show();
    Form.SetPB_Max(37);
    Form.close();
    EXPECT_TRUE(Form.isVisible());
    Form.SetPB_Max(100);
    Form.close();
    EXPECT_FALSE(Form.isVisible());
}

} // namespace
