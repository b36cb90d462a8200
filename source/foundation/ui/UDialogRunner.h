#pragma once

// How the program shows modal dialogs. Every modal dialog is shown through ExecDialog()
// instead of QDialog::exec(), so that tests can replace the modal loop and play the user:
//
//     // in a form or helper
//     const int result = ExecDialog(dialog);
//
//     // in a test: nothing blocks, the callback sees the dialog shown and closes it
//     TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
//         dialog.findChild<QPushButton*>(QStringLiteral("Yes"))->click();
//     }));
//     EXPECT_TRUE(AskYesNo(u"Save?"_s));
//
// A runner receives the fully built dialog and returns its result code (for the program's own
// dialogs the modal results of TModalResult). The default runner calls QDialog::exec().
// Runners nest: TScopedDialogRunner puts the previous runner back when it goes out of scope.
// GUI thread only.

#include <functional>

class QDialog;

using TDialogRunner = std::function<int(QDialog& dialog)>;

// Shows the dialog modally through the current runner and returns its result.
int ExecDialog(QDialog& dialog);

// Installs a runner and returns the previous one; an empty runner restores QDialog::exec().
TDialogRunner SetDialogRunner(TDialogRunner runner);

class TScopedDialogRunner
{
public:
    explicit TScopedDialogRunner(TDialogRunner runner);
    ~TScopedDialogRunner();
    TScopedDialogRunner(const TScopedDialogRunner&) = delete;
    TScopedDialogRunner& operator=(const TScopedDialogRunner&) = delete;

private:
    TDialogRunner FPrevious;
};

// A runner for tests: shows the dialog without a modal loop (so focus, default buttons and
// key presses behave as on screen), processes pending events, lets Act play the user and
// returns the code the dialog was closed with (QDialog::done). When Act leaves the dialog
// open, it is closed like the window's close box (QDialog::reject) and that code returned.
[[nodiscard]] TDialogRunner ScriptedDialogRunner(std::function<void(QDialog& dialog)> act);
