#pragma once

// The login tests' stage: a temporary database set up as the program's, and a dialog runner
// that plays the user through a queue of scripted steps, one per dialog shown, recording every
// message the program shows.

#include "source/foundation/ui/UDialogRunner.h"
#include "tests/db/SettingsTestSupport.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class QDialog;

namespace logintest {

// One step of the user: acts on the dialog shown (leaving it open cancels it).
using TStep = std::function<void(QDialog& dialog)>;

class TDialogScript
{
public:
    TDialogScript();
    ~TDialogScript();

    // Queues a step for the next dialog that is not a message box.
    TDialogScript& Then(TStep step);
    // Answers the next Yes/No question.
    TDialogScript& Answer(bool yes);

    // Every message shown (message boxes that are not questions are confirmed).
    [[nodiscard]] const QStringList& Messages() const { return FMessages; }
    // The messages shown in a box without the icon of their kind.
    [[nodiscard]] const QStringList& MessagesWithoutIcon() const { return FMessagesWithoutIcon; }
    [[nodiscard]] int PendingSteps() const { return int(FSteps.size()); }
    [[nodiscard]] int DialogsShown() const { return FDialogsShown; }

private:
    int Run(QDialog& dialog);

    std::deque<TStep> FSteps;
    std::deque<bool> FAnswers;
    QStringList FMessages;
    QStringList FMessagesWithoutIcon;
    int FDialogsShown = 0;
    std::unique_ptr<TScopedDialogRunner> FRunner;
};

// Steps for the login dialog and the user dialog.
TStep TypeInitials(const QString& initials, const QString& password = {});
TStep ChooseUser(const QString& text, const QString& password = {});
TStep ClickLogin();
TStep FillUserDialog(const QString& initials, const QString& fullname,
    const QString& newPassword = {}, const QString& oldPassword = {});
TStep Cancel();

// A database set up as the program's, with the logon-identity object reset.
class TLoginDatabase : public settingstest::TSettingsDatabase
{
public:
    TLoginDatabase();
    ~TLoginDatabase();

    // Gives the administrator a password (passworded login is then on).
    void SetAdministratorPassword(const QString& password);
    // Adds a user with a password (empty: none) and rights.
    TOXUserInfo& AddUserWithPassword(
        const QString& initials, const QString& password, TUserRights rights = {});
};

} // namespace logintest
