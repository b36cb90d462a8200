/*
 * Runs dialogs through a replaceable runner: ExecDialog hands the dialog to the runner of the
 * innermost living TScopedDialogRunner and returns its result, so a lambda can stand in for the
 * user.
 */
#include "source/foundation/ui/UDialogRunner.h"

#include <gtest/gtest.h>

#include <QDialog>

TEST(DialogRunner, ScriptedRunnerReturnsTheCodeTheDialogClosedWith)
{
    QDialog dialog;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        d.done(7);
    }));
    EXPECT_EQ(ExecDialog(dialog), 7);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DialogRunner, DialogLeftOpenIsClosedLikeTheCloseBox)
{
    QDialog dialog;
    TScopedDialogRunner runner(ScriptedDialogRunner({}));
    EXPECT_EQ(ExecDialog(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DialogRunner, ScopedRunnersNestAndRestore)
{
    QDialog dialog;
    TScopedDialogRunner outer([](QDialog&) { return 1; });
    {
        // Lives only to the end of this block; its destruction puts the outer runner back.
        TScopedDialogRunner inner([](QDialog&) { return 2; });
        EXPECT_EQ(ExecDialog(dialog), 2);
    }
    EXPECT_EQ(ExecDialog(dialog), 1);
}
