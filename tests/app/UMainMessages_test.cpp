/*
 * Checks the main window's posted messages with handlers that only write to a log, so each test
 * compares a list of strings with what should have run and in which order. A post queues work on
 * the message object; Run delivers it and hands back the log, emptied for the next round. The last
 * test does without the fixture's object and counts events arriving at plain Qt objects.
 */
#include "source/app/UMainMessages.h"

#include "source/foundation/UGuoidFactory.h"
#include "source/sheets/USemioSheet.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MainMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        // Makes no editor: the log entry alone shows that a sheet was to be opened.
        SemioSheetServices().CreateEditor = [this](TSemioSheet& sheet) {
            FCalls.append(u"open "_s + sheet.Title());
            return nullptr;
        };
        FListed.SetTitle(u"Listed"_s);
        FListed.SetID(TGuoidFactory::NewGuoidString());
        FOther.SetID(TGuoidFactory::NewGuoidString());
        TMainMessageHandlers h;
        h.StartOnlineSemioCheck = [this] { FCalls.append(u"semio check"_s); };
        h.CloseSheet = [this](const TGuoidString& id) { FCalls.append(u"close "_s + Name(id)); };
        h.ReloadSheet = [this](const TGuoidString& id) { FCalls.append(u"reload "_s + Name(id)); };
        h.DoRefresh = [this] { FCalls.append(u"refresh"_s); };
        h.DoRepaint = [this] { FCalls.append(u"repaint"_s); };
        h.DoAskStatistics = [this] { FCalls.append(u"statistics"_s); };
        // Only FListed can be found by its ID. FOther has an ID too but counts as not listed,
        // which the test of queued sheets relies on.
        h.FindSheet
            = [this](const TGuoidString& id) { return id == FListed.ID() ? &FListed : nullptr; };
        h.IsTerminating = [this] { return FTerminating; };
        h.IsUpgradeMode = [this] { return FUpgrade; };
        FMessages = std::make_unique<TMainMessages>(std::move(h));
    }
    void TearDown() override { sheettest::ResetServices(); }
    QString Name(const TGuoidString& id) const
    {
        return id == FListed.ID() ? u"listed"_s : u"other"_s;
    }
    QStringList Run()
    {
        QCoreApplication::sendPostedEvents(FMessages.get());
        // Leaves the log empty, so the next Run reports only its own calls.
        return std::exchange(FCalls, {});
    }

    TSemioSheet FListed;
    TSemioSheet FOther;
    QStringList FCalls;
    bool FTerminating = false;
    bool FUpgrade = false;
    // Declared last and so destroyed first, while the log and sheets its handlers use still exist.
    std::unique_ptr<TMainMessages> FMessages;
};

TEST_F(MainMessagesTest, PostedWorkRunsLaterInOrderWithOneRefreshPending)
{
    FMessages->PostRefresh();
    FMessages->PostCloseSheet(FListed);
    FMessages->PostRefresh();
    FMessages->PostRepaint();
    FMessages->PostReloadSemioSheet(FOther);
    FMessages->PostRefresh();
    // Two checks posted in a row give one entry below, while the two repaints, posted apart, both
    // run.
    FMessages->PostOnlineSemioCheck();
    FMessages->PostOnlineSemioCheck();
    FMessages->PostRepaint();
    EXPECT_TRUE(FCalls.isEmpty()); // nothing runs inside the caller's event
    // Three refresh posts give one refresh, at the place of the last one.
    EXPECT_EQ(Run(),
        (QStringList { u"close listed"_s, u"repaint"_s, u"reload other"_s, u"refresh"_s,
            u"semio check"_s, u"repaint"_s }));
}

TEST_F(MainMessagesTest, ClosingAndUpgradeRunsSkipTheirMessages)
{
    // Both flags are set together, so this test does not tell which of them holds back which
    // message.
    FTerminating = true;
    FUpgrade = true;
    FMessages->PostReloadSemioSheet(FListed);
    FMessages->PostDoAskStatistics();
    EXPECT_TRUE(Run().isEmpty());
    FTerminating = false;
    FUpgrade = false;
    // The skipped messages are gone, not kept: the second round shows one reload and one
    // statistics call.
    FMessages->PostReloadSemioSheet(FListed);
    FMessages->PostDoAskStatistics();
    EXPECT_EQ(Run(), (QStringList { u"reload listed"_s, u"statistics"_s }));
}

TEST_F(MainMessagesTest, QueuedSheetsOpenOnceAndUnlistedOnesAreDropped)
{
    FMessages->PostOpenSemioSheet(nullptr, true);
    // This sheet is queued although it is not listed, so with the null one refused two entries
    // remain; it drops out on delivery, when FindSheet returns null.
    FMessages->PostOpenSemioSheet(&FOther, true);
    FMessages->PostOpenSemioSheet(&FListed, true);
    EXPECT_EQ(FMessages->SheetsToOpen().size(), 2);
    // The first message empties the queue; the second finds nothing left.
    EXPECT_EQ(Run(), (QStringList { u"reload listed"_s, u"open Listed"_s }));
    EXPECT_TRUE(FMessages->SheetsToOpen().isEmpty());
}

TEST_F(MainMessagesTest, EveryWindowIsAskedToRefillItsTemplateLists)
{
    struct TWindow : QObject
    {
        int Refills = 0;
        bool event(QEvent* e) override
        {
            if (e->type() == RefillLayoutTemplatesEventType())
                ++Refills;
            return QObject::event(e);
        }
    };
    TWindow a;
    TWindow b;
    TMainMessages::RefillLayoutTemplateLists({ &a, nullptr, &b });
    // Still zero: the events are posted, not sent. The null entry in the list is passed over.
    EXPECT_EQ(a.Refills + b.Refills, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(a.Refills, 1);
    EXPECT_EQ(b.Refills, 1);
}

} // namespace
