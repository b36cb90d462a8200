/*
 * Keeps one replaceable function for the whole process through which dialogs are run: ExecDialog
 * copies and calls it, SetDialogRunner swaps it, and the scoped class swaps the previous one back
 * when destroyed.
 */
#include "source/foundation/ui/UDialogRunner.h"

#include <QApplication>
#include <QDialog>

#include <optional>
#include <utility>

namespace {

// Built empty on the first call, and returned by reference so that SetDialogRunner can replace it
// in place.
TDialogRunner& CurrentRunner()
{
    static TDialogRunner runner;
    return runner;
}

} // namespace

int ExecDialog(QDialog& dialog)
{
    // A copy: the runner may install another runner while it runs (nested dialogs).
    const TDialogRunner runner = CurrentRunner();
    if (runner)
        return runner(dialog);
    return dialog.exec();
}

TDialogRunner SetDialogRunner(TDialogRunner runner)
{
    return std::exchange(CurrentRunner(), std::move(runner));
}

TScopedDialogRunner::TScopedDialogRunner(TDialogRunner runner)
    : FPrevious(SetDialogRunner(std::move(runner)))
{ }

TScopedDialogRunner::~TScopedDialogRunner()
{
    SetDialogRunner(std::move(FPrevious));
}

TDialogRunner ScriptedDialogRunner(std::function<void(QDialog& dialog)> act)
{
    return [act = std::move(act)](QDialog& dialog) {
        std::optional<int> closedWith;
        const auto connection = QObject::connect(
            &dialog, &QDialog::finished, [&closedWith](int code) { closedWith = code; });
        // show() does not clear an old result as exec() does; without this, a dialog hidden
        // without done() could return the code of an earlier run.
        dialog.setResult(0);
        dialog.show();
        QApplication::processEvents();
        if (act)
            act(dialog);
        QApplication::processEvents();
        if (!closedWith && dialog.isVisible())
            dialog.reject();
        // The slot refers to the local closedWith, so it must not outlive this call.
        QObject::disconnect(connection);
        return closedWith.value_or(dialog.result());
    };
}
