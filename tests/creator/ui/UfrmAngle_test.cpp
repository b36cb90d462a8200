// The angle and zoom pop-ups: one report per burst of changes, the start value back when they
// are left without OK, and where they open.

#include "source/creator/ui/UfrmAngle.h"
#include "source/creator/ui/UfrmZoom.h"

#include "source/foundation/ui/UDialogRunner.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Searches all descendants by object name. The check records a failure without ending the test, so
// the message carries the name that was not found.
QPushButton* Button(QDialog& dialog, const QString& name)
{
    auto* button = dialog.findChild<QPushButton*>(name);
    EXPECT_NE(button, nullptr) << name.toStdString();
    return button;
}

} // namespace

TEST(ChangePopups, AStepReportsItsValueOnceAndStopsAtTheEndOfTheRange)
{
    // Declared before the runner because both the script and the report callback capture it by
    // reference. The script runs while ExecuteAngle has the dialog open.
    std::vector<int> reports;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        Button(dialog, u"StepUp"_s)->click(); // 170 -> 180
        // Lets the pending report out between the clicks, so a second report from the click at 180
        // would show up as an extra entry.
        QApplication::processEvents();
        Button(dialog, u"StepUp"_s)->click(); // stays at 180
        QApplication::processEvents();
        EXPECT_EQ(static_cast<TfrmChangeValue&>(dialog).LabelText(), u"&Rotation Angle: 180"_s);
        Button(dialog, u"OK"_s)->click();
    }));
    EXPECT_TRUE(ExecuteAngle(nullptr, {}, 170, [&](int v) { reports.push_back(v); }));
    EXPECT_EQ(reports, std::vector<int> { 180 });
}

// Three changes, 150, 170 and the step to 180, happen before events are processed, so only 180 may
// be reported.
TEST(ChangePopups, ABurstOfChangesIsReportedOnceWithTheLastValue)
{
    std::vector<int> reports;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        auto* track = dialog.findChild<QSlider*>(u"TrackBar"_s);
        track->setValue(150);
        track->setValue(170);
        Button(dialog, u"StepUp"_s)->click();
        QApplication::processEvents();
        EXPECT_EQ(reports, std::vector<int> { 180 });
        // OK before the event loop ran: the last change still reaches the caller.
        track->setValue(300);
        // No processEvents between the change to 300 and this click, or the test would no longer
        // cover a report still pending at OK.
        Button(dialog, u"OK"_s)->click();
    }));
    EXPECT_TRUE(ExecuteZoom(nullptr, {}, 100, [&](int v) { reports.push_back(v); }));
    EXPECT_EQ(reports, (std::vector<int> { 180, 300 }));
}

TEST(ChangePopups, LeavingWithoutOkGivesTheStartValueBack)
{
    for (const bool closeBox : { false, true }) {
        std::vector<int> reports;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            dialog.findChild<QSlider*>(u"TrackBar"_s)->setValue(250);
            // Sends 250 out first, so the caller has really seen a new value that must then be
            // taken back.
            QApplication::processEvents();
            if (closeBox)
                dialog.close();
            else
                Button(dialog, u"Cancel"_s)->click();
        }));
        EXPECT_FALSE(ExecuteZoom(nullptr, {}, 100, [&](int v) { reports.push_back(v); }));
        // front() and back() are undefined on an empty vector, so this check has to end the test.
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front(), 250);
        EXPECT_EQ(reports.back(), 100) << "close box: " << closeBox;
    }
}

TEST(ChangePopups, EscapeKeepsTheNewValueAndResetGoesToTheDesignValue)
{
    std::vector<int> reports;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        Button(dialog, u"StepDown"_s)->click();
        QApplication::processEvents();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    // Escape counts as acceptance here: the call returns true and 40 is not reported again after
    // 25.
    EXPECT_TRUE(ExecuteAngle(nullptr, {}, 40, [&](int v) { reports.push_back(v); }));
    EXPECT_EQ(reports, std::vector<int> { 25 });

    TfrmZoom zoom(nullptr);
    zoom.SetStartPosition(5000); // outside the range: the nearer end
    EXPECT_EQ(zoom.Position(), 1000);
    Button(zoom, u"Reset"_s)->click();
    // Reset gives 100 although the start position was held to 1000, so it does not depend on the
    // start value.
    EXPECT_EQ(zoom.Position(), 100);
}

TEST(ChangePopups, APopUpStaysInsideItsOwnersLeftAndBottomEdges)
{
    const QRect owner(100, 50, 800, 600);
    const QSize size(200, 150);
    EXPECT_EQ(TfrmChangeValue::Placement(owner, { 20, 100 }, size), QPoint(100, 100));
    // The owner ends at 50 + 600 = 650, so a height of 150 puts the top at 500. QRect::bottom()
    // would give 649, one less.
    EXPECT_EQ(TfrmChangeValue::Placement(owner, { 300, 600 }, size), QPoint(300, 500));
    EXPECT_EQ(TfrmChangeValue::Placement(owner, { 300, 200 }, size), QPoint(300, 200));
}
