// The synchronisation wizard: its progress window through the states of a run (with a manual
// clock), the page rules, and a manual synchronisation finished from the start page against a
// second real database.

#include "source/db/ui/UfrmSynchronization.h"

#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/threads/UClock.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsFeedback.h"
#include "tests/db/DBTestSupport.h"
#include "tests/db/SyncTestSupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbtest::TTempDatabase;

// Each test gets two new database files. The wizard is opened on the first one, and the list of
// targets is stored there as well; the second is only reached through such a target.
class SynchronizationWizardTest : public ::testing::Test
{
protected:
    SynchronizationWizardTest()
    {
        // Each file gets an ID and a name of its own, so that the two can be told apart;
        // StoreTarget reads the destination's ID back from there.
        FSourceFile.DB().VersionUpdateDatabaseID(TGuoidFactory::NewGuoidString(), u"here"_s);
        FDestFile.DB().VersionUpdateDatabaseID(TGuoidFactory::NewGuoidString(), u"there"_s);
        FSource = std::make_unique<TDB_Synchronize>(FSourceFile.ConnectionInfo());
    }

    // A manual target that leads to the destination file.
    void StoreTarget(TDateTime lastTime = 0)
    {
        // The connection says where the file is, the ID which database it must be; both are needed
        // for a target that can be synchronised.
        TOXConnectionInfo info = FDestFile.ConnectionInfo();
        info.ID = synctest::DatabaseID(FDestFile.DB());
        info.ConnectionName = u"there"_s;
        TSyncOptions options;
        options.FLastTime = lastTime;
        TOXConnectionInfos list;
        list.Add(info, options);
        ASSERT_TRUE(list.Save(*FSource, true).isEmpty());
    }

    // The methods are buttons numbered in their object names: 0 clicks
    // "rgSynchronizationMethods_0", the manual synchronisation.
    static void Choose(QDialog& wizard, int method)
    {
        wizard
            .findChild<QAbstractButton*>(u"rgSynchronizationMethods_"_s + QString::number(method))
            ->click();
    }
    static QPushButton* Button(QDialog& wizard, const QString& name)
    {
        return wizard.findChild<QPushButton*>(name);
    }

    TTempDatabase FSourceFile;
    TTempDatabase FDestFile;
    // Declared after the files, so it is destroyed before them and its connection is gone when
    // they are.
    std::unique_ptr<TDB_Synchronize> FSource;
};

TEST_F(SynchronizationWizardTest, ProgressWindowGoesThroughItsStates)
{
    // Stands at 5000 until it is advanced, so the repaint interval does not depend on the speed of
    // the machine.
    auto clock = std::make_shared<TManualClock>(5000);
    TfrmSynchronization wizard(*FSource, nullptr, clock);
    wizard.SyncFeedbackEnd(); // nothing to free
    EXPECT_EQ(wizard.Feedback(), nullptr);

    wizard.SyncFeedbackStart(u"Copying"_s, 12);
    // Turns null by itself when the window is deleted, which lets the test see that
    // SyncFeedbackEnd really freed it.
    QPointer<TFeedbackForm> window = wizard.Feedback();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible()); // prepared, not shown
    // A second start without an end in between reuses the window but sets the new text, the
    // maximum of 20 and the position 0.
    wizard.SyncFeedbackStart(u"Copying more"_s, 20);
    EXPECT_EQ(wizard.Feedback(), window.data()); // one window per run
    EXPECT_EQ(window->PB_Max(), 20);
    EXPECT_EQ(window->PB_Position(), 0);

    wizard.SyncFeedbackPosition(3);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->MessageLabel()->text(), u"Copying more (3 of 20)"_s);
    wizard.SyncFeedbackPosition(4); // the first change after showing repaints
    EXPECT_EQ(window->MessageLabel()->text(), u"Copying more (4 of 20)"_s);
    wizard.SyncFeedbackPosition(5); // within the second: the count still follows the bar
    EXPECT_EQ(window->ProgressBar()->value(), 5);
    EXPECT_EQ(window->MessageLabel()->text(), u"Copying more (5 of 20)"_s);
    // Moves the clock past the full second, the other side of the interval the call before stayed
    // within.
    clock->Advance(1500);
    wizard.SyncFeedbackPosition(6);
    EXPECT_EQ(window->MessageLabel()->text(), u"Copying more (6 of 20)"_s);

    window->hide(); // the user closed it: the next report shows it again
    wizard.SyncFeedbackPosition(7);
    EXPECT_TRUE(window->isVisible());

    wizard.SyncFeedbackEnd();
    EXPECT_TRUE(window.isNull());
    wizard.SyncFeedbackEnd();
    wizard.SyncFeedbackStart(u"Next run"_s, 5);
    EXPECT_NE(wizard.Feedback(), nullptr);
    QPointer<TFeedbackForm> second = wizard.Feedback();
    // Destroying the wizard frees a progress window that still exists.
    {
        TfrmSynchronization other(*FSource, nullptr, clock);
        other.SyncFeedbackStart(u"x"_s, 1);
        // The inner wizard goes out of scope without SyncFeedbackEnd, so only its destructor can
        // have freed this window.
        second = other.Feedback();
    }
    EXPECT_TRUE(second.isNull());
}

TEST_F(SynchronizationWizardTest, PagesEnableNextOnlyWithAChoice)
{
    // A time other than 0 makes the target count as synchronised before, so its status is not
    // "Never" until the options are rebuilt further down.
    StoreTarget(46000);
    TfrmSynchronization wizard(*FSource);
    EXPECT_FALSE(Button(wizard, u"btnNext"_s)->isEnabled());
    Choose(wizard, 0);
    ASSERT_TRUE(Button(wizard, u"btnNext"_s)->isEnabled());
    wizard.Next();
    EXPECT_EQ(wizard.ActivePage(), TfrmSynchronization::wpManualSyncLocation);
    EXPECT_FALSE(Button(wizard, u"btnSyncAll"_s)->isVisibleTo(&wizard)); // manual mode
    EXPECT_FALSE(Button(wizard, u"btnDBSelectionManualSync"_s)->isVisibleTo(&wizard));
    EXPECT_FALSE(Button(wizard, u"btnNext"_s)->isEnabled()); // nothing selected
    ASSERT_EQ(wizard.Targets().Count(), 1);
    EXPECT_NE(wizard.RowStatus(0), u"Never"_s);
    wizard.SelectTarget(0);
    EXPECT_FALSE(
        wizard.findChild<QPlainTextEdit*>(u"mmoManualSyncLocationInfo"_s)->toPlainText().isEmpty());
    wizard.Next();
    ASSERT_EQ(wizard.ActivePage(), TfrmSynchronization::wpManualSyncSettings);
    auto* directions = wizard.findChild<QListWidget*>(u"lbManualSyncSettings"_s);
    // With both directions off there would be nothing to copy, so Next is disabled; one of them is
    // enough to go on.
    directions->item(0)->setCheckState(Qt::Unchecked);
    directions->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(Button(wizard, u"btnNext"_s)->isEnabled());
    directions->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(Button(wizard, u"btnNext"_s)->isEnabled());
    wizard.Next();
    // Options rebuilt from the page: the target counts as never synchronised.
    EXPECT_EQ(wizard.RowStatus(0), u"Never"_s);
    const QString summary
        = wizard.findChild<QPlainTextEdit*>(u"mmoManualSyncStart"_s)->toPlainText();
    // Only the first direction was checked again, so the summary must name that one and leave out
    // the other.
    EXPECT_TRUE(summary.contains(u"Copy information only in source to destination"_s));
    EXPECT_FALSE(summary.contains(u"Copy information only in destination to source"_s));
    EXPECT_TRUE(summary.contains(
        u"Ask which semiosheet should be used when it already exists but has changed."_s));
}

TEST_F(SynchronizationWizardTest, FinishCopiesASheetToTheSecondDatabase)
{
    StoreTarget();
    // Exists only in the source, so finding it in the destination under the same ID proves that it
    // was copied.
    const TGuoidString sheet
        = synctest::AddRecord(*FSource, skSemioSheet, u"Breakfast"_s, "bread, milk");
    TfrmSynchronization wizard(*FSource);
    Choose(wizard, 0);
    wizard.Next();
    wizard.SelectTarget(0);
    wizard.Next();
    // Passes the settings page without touching it, so the run uses the options the page starts
    // with.
    wizard.Next();
    ASSERT_EQ(wizard.ActivePage(), TfrmSynchronization::wpManualSyncStart);

    QStringList messages;
    // Clicks nothing and only collects label texts, so the windows of the run end by themselves
    // and the closing message can be looked for afterwards.
    TScopedDialogRunner runner(ScriptedDialogRunner([&messages](QDialog& dialog) {
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                messages.append(label->text());
    }));
    wizard.Finish();
    EXPECT_TRUE(messages.contains(u"Synchronisation succeeded!"_s))
        << messages.join(u'|').toStdString();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(wizard.RowStatus(0), u"Success"_s);
    ASSERT_TRUE(synctest::ReadRecord(FDestFile.DB(), skSemioSheet, sheet));
    EXPECT_EQ(wizard.Feedback(), nullptr); // the run's progress window is gone

    // The stored target remembers the time of the run.
    TOXConnectionInfos stored;
    // Read anew from the source database, not taken from the wizard's list, so the time must
    // really have been saved.
    stored.Load(*FSource, true);
    TSyncOptions options;
    stored.GetSyncOptions(0, options);
    // StoreTarget saved 0, so any other value was written by this run.
    EXPECT_NE(options.FLastTime, 0);
}

} // namespace
