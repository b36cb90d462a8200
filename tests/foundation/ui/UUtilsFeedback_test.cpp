#include "source/foundation/ui/UUtilsFeedback.h"

#include <QApplication>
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
    Form.SetPB_Position(5); // less than a second after the last repaint: the text waits
    EXPECT_EQ(Text(), QStringLiteral("Loading semios (0 of 100)"));
    Clock->Advance(1001);
    Form.SetPB_Position(6);
    EXPECT_EQ(Text(), QStringLiteral("Loading semios (6 of 37)"));
}

TEST_F(FeedbackFormTest, ManyPositionsWithinOneSecondRepaintTheTextOnce)
{
    Form.show();
    Form.SetPB_Max(500);
    int repaints = 0;
    QString last = Text();
    for (int i = 1; i <= 500; ++i) {
        Form.SetPB_Position(i);
        EXPECT_EQ(Form.ProgressBar()->value(), i); // the bar follows every change
        if (Text() != last) {
            ++repaints;
            last = Text();
        }
    }
    EXPECT_EQ(repaints, 1); // the first change after showing repaints at once
    EXPECT_EQ(Text(), QStringLiteral(" (1 of 500)"));
    Clock->Advance(1001);
    Form.SetMessageString(QStringLiteral("Done"));
    EXPECT_EQ(Text(), QStringLiteral("Done (500 of 500)"));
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
