/*
 * Plays the user in login tests and prepares the database they run on. TDialogScript passes every
 * dialog to Run, which answers message boxes from one queue and hands other dialogs to the next
 * step in another, so both must be filled before the tested code shows anything. The free
 * functions build such steps as closures that fill in fields and press buttons. TLoginDatabase
 * installs the logon and startup hooks and clears the logged-in user and rights afterwards.
 */
#include "tests/db/ui/LoginTestSupport.h"

#include "source/db/UDB_Synchronize.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/db/ui/UDatabaseStartupUI.h"
#include "source/db/ui/UfrmUserInfo.h"
#include "source/db/ui/UfrmUserLogin.h"
#include "source/foundation/ui/UUtilsForms.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace logintest {

// The runner's callback points to this object. FRunner is declared last and therefore destroyed
// first, while the queues it uses still exist.
TDialogScript::TDialogScript()
{
    FRunner = std::make_unique<TScopedDialogRunner>(
        ScriptedDialogRunner([this](QDialog& dialog) { Run(dialog); }));
}

TDialogScript::~TDialogScript() = default;

TDialogScript& TDialogScript::Then(TStep step)
{
    FSteps.push_back(std::move(step));
    return *this;
}

TDialogScript& TDialogScript::Answer(bool yes)
{
    FAnswers.push_back(yes);
    return *this;
}

int TDialogScript::Run(QDialog& dialog)
{
    ++FDialogsShown;
    // Message boxes never use up a step, so an extra message does not shift the steps meant for
    // later dialogs.
    if (auto* message = qobject_cast<TMessageForm*>(&dialog)) {
        const auto* text = message->findChild<QLabel*>(u"Message"_s);
        // A box without a text label is recorded as an empty string, which keeps one entry per
        // box.
        FMessages.append(text ? text->text() : QString());
        if (!message->findChild<QLabel*>(u"Image"_s))
            FMessagesWithoutIcon.append(FMessages.back());
        if (auto* yes = message->findChild<QPushButton*>(u"Yes"_s)) {
            // With no answer queued, a question is answered with No.
            const bool answer = FAnswers.empty() ? false : FAnswers.front();
            if (!FAnswers.empty())
                FAnswers.pop_front();
            (answer ? yes : message->findChild<QPushButton*>(u"No"_s))->click();
        } else if (auto* ok = message->findChild<QPushButton*>(u"OK"_s)) {
            ok->click();
        }
        return 0;
    }
    if (FSteps.empty()) {
        // The failure is recorded without stopping, so the tested code can return normally.
        ADD_FAILURE() << "no step left for dialog " << qPrintable(dialog.objectName());
        return 0;
    }
    // The step leaves the queue before it runs, because its click may open another dialog and
    // enter Run again, which must then find the following step.
    TStep step = std::move(FSteps.front());
    FSteps.pop_front();
    step(dialog);
    return 0;
}

TStep TypeInitials(const QString& initials, const QString& password)
{
    // The texts are copied into the closure, as it runs long after the arguments are gone. The
    // cast to a reference throws if another kind of dialog appears.
    return [=](QDialog& dialog) {
        auto& login = dynamic_cast<TfrmUserLogin&>(dialog);
        login.SetUserInitials(initials);
        login.SetPassword(password);
        login.findChild<QPushButton*>(u"btnLogin"_s)->click();
    };
}

TStep ChooseUser(const QString& text, const QString& password)
{
    return [=](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>(u"cmbUsersList"_s);
        const int index = combo->findText(text);
        // A missing entry ends the step here, before a password is typed or the button pressed.
        ASSERT_GE(index, 0) << qPrintable(text);
        combo->setCurrentIndex(index);
        dynamic_cast<TfrmUserLogin&>(dialog).SetPassword(password);
        dialog.findChild<QPushButton*>(u"btnLogin"_s)->click();
    };
}

TStep ClickLogin()
{
    return [](QDialog& dialog) { dialog.findChild<QPushButton*>(u"btnLogin"_s)->click(); };
}

TStep FillUserDialog(const QString& initials, const QString& fullname, const QString& newPassword,
    const QString& oldPassword)
{
    return [=](QDialog& dialog) {
        auto& info = dynamic_cast<TfrmUserInfo&>(dialog);
        info.SetInitials(initials);
        info.SetFullname(fullname);
        dialog.findChild<QLineEdit*>(u"edtPasswordNew"_s)->setText(newPassword);
        // The new password is typed twice so that the two fields agree.
        dialog.findChild<QLineEdit*>(u"edtPasswordRepeat"_s)->setText(newPassword);
        // A null old password leaves the field untouched, whereas an empty one that is not null is
        // entered.
        if (!oldPassword.isNull())
            dialog.findChild<QLineEdit*>(u"edtPasswordOld"_s)->setText(oldPassword);
        dialog.findChild<QPushButton*>(u"btnOK"_s)->click();
    };
}

TStep Cancel()
{
    return [](QDialog& dialog) { dialog.reject(); };
}

TLoginDatabase::TLoginDatabase()
{
    ResetWindowsLoginUserInstance();
    InstallWindowsLoginRightsEnvironment();
    InstallDatabaseStartupUI();
}

// This body runs before the base class destructor, so the user and the hooks are gone before the
// database is.
TLoginDatabase::~TLoginDatabase()
{
    FreeLoggedinUser();
    SetUserRightsEnvironment({});
    ResetWindowsLoginUserInstance();
}

void TLoginDatabase::SetAdministratorPassword(const QString& password)
{
    std::unique_ptr<TOXUserInfo> root;
    // Leaving early on a failed read keeps the null root from being used below.
    ASSERT_TRUE(DB().UsersGetById(RootGuoid, root));
    root->SetPlainPassword(password);
    ASSERT_TRUE(DB().UsersUpdate(*root));
    DB().ResetPasswordedLogin();
}

TOXUserInfo& TLoginDatabase::AddUserWithPassword(
    const QString& initials, const QString& password, TUserRights rights)
{
    TOXUserInfo& user = AddUser(initials);
    if (!password.isEmpty())
        user.SetPlainPassword(password);
    user.SetRights(rights);
    // EXPECT_TRUE is used because the ASSERT macros cannot return from a function that has a
    // result.
    EXPECT_TRUE(DB().UsersUpdate(user));
    return user;
}

} // namespace logintest
