/*
 * Runs the login dialog through LoginUser against a test database and checks who ends up logged
 * in, which messages appeared and what was stored. A test adds the users it needs to FDatabase,
 * queues the reactions of the person at the screen in a TDialogScript, and then calls LoginUser,
 * which runs the dialogs and uses up the queued steps in order. Passwords are off until
 * SetAdministratorPassword is called, and much of the expected behaviour depends on that switch,
 * so it has to come before the login.
 */
#include "source/db/ui/UfrmUserLogin.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/ui/UfrmUserInfo.h"
#include "source/foundation/UUtils.h"
#include "tests/db/ui/LoginTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace logintest;

namespace {

// GoogleTest constructs a new fixture object for each test, so users added to FDatabase in one
// test are not carried by it into the next.
class LoginTest : public ::testing::Test
{
protected:
    TLoginDatabase FDatabase;
};

// Gives the entry the dialog is expected to preselect before anybody has logged in: the Windows
// user name cut to ten characters, the same limit that typed initials have. A shorter name comes
// back whole.
QString LogonEntry()
{
    return GetWindowsUserName().left(10);
}

TEST_F(LoginTest, ListedUserLogsInWithDefaultRightsWhilePasswordsAreOff)
{
    // The stored password differs from the one typed below, so a successful login shows that the
    // two were not compared.
    TOXUserInfo& stored = FDatabase.AddUserWithPassword(u"AB"_s, u"secret"_s, { urEditUserSemios });
    TDialogScript script;
    // Passwords are off: whatever is typed in the password field is not looked at.
    script.Then(ChooseUser(u"AB"_s, u"wrong"_s));

    ASSERT_TRUE(LoginUser(true));
    ASSERT_TRUE(IsLoggedinUserAssigned());
    const TOXUserInfo& user = GetLoggedinUser();
    EXPECT_EQ(user.ID(), stored.ID());
    // The expected set is a union: the one stored right joined with DefaultUserRights, which the
    // login adds for the session.
    EXPECT_EQ(user.Rights(), (TUserRights { urEditUserSemios } + DefaultUserRights));
    EXPECT_TRUE(script.Messages().isEmpty()) << qPrintable(script.Messages().join(u'|'));
    // The stored rights stay as they were.
    std::unique_ptr<TOXUserInfo> reread;
    ASSERT_TRUE(FDatabase.DB().UsersGetById(stored.ID(), reread));
    EXPECT_EQ(reread->Rights(), TUserRights { urEditUserSemios });
    // The ID is remembered as text. A later login preselects this user, as
    // FirstLoginPreselectsTheLogonUserAndLaterTheLastUser checks.
    EXPECT_EQ(LocalSettingsInstance().LastLoggedInUserID(), stored.ID().ToString());
}

TEST_F(LoginTest, TypedInitialsOfAKnownUserLogIn)
{
    TOXUserInfo& stored = FDatabase.AddUser(u"CD"_s);
    TDialogScript script;
    // No Answer is queued: initials that belong to a known user should lead straight to him,
    // without the question for new initials.
    script.Then(TypeInitials(u"CD"_s));
    ASSERT_TRUE(LoginUser(false));
    EXPECT_EQ(GetLoggedinUser().ID(), stored.ID());
}

TEST_F(LoginTest, UnknownInitialsCreateANewUserAfterConfirmation)
{
    TDialogScript script;
    // The steps follow the order of the windows: the login dialog, the question about the unknown
    // initials, then the user dialog for the new person.
    script.Then(TypeInitials(u"NEW"_s))
        .Answer(true)
        .Then(FillUserDialog(u"NEW"_s, u"New Person"_s));

    ASSERT_TRUE(LoginUser(true));
    const TOXUserInfo& user = GetLoggedinUser();
    EXPECT_NE(user.ID(), EmptyGuoid);
    EXPECT_EQ(user.Initials(), u"NEW"_s);
    EXPECT_EQ(user.Fullname(), u"New Person"_s);
    EXPECT_TRUE(user.Password().isEmpty());
    EXPECT_EQ(user.Rights(), DefaultUserRights);
    // Finding the same ID by initials shows that the user was stored and not just logged in.
    // UsersFind reports initials that nobody has with EmptyGuoid.
    EXPECT_EQ(FDatabase.DB().UsersFind(u"NEW"_s), user.ID());
    ASSERT_EQ(script.Messages().size(), 1);
    // Only the beginning is compared, so text after the question does not matter. The translation
    // is looked up first and the initials are filled in second, because the lookup needs the text
    // with its %s.
    EXPECT_TRUE(
        script.Messages()[0].startsWith(_("User with initials \"%s\" has never loggedin before, "
                                          "are you sure you want to use those initials?")
                                            .replace(u"%s"_s, u"NEW"_s)))
        << script.Messages()[0].toStdString();
}

TEST_F(LoginTest, DecliningTheNewInitialsStartsAnotherAttempt)
{
    TOXUserInfo& stored = FDatabase.AddUser(u"OLD"_s);
    TDialogScript script;
    // Answering no leads back to the login dialog within the same LoginUser call, so the third
    // step serves that second dialog.
    script.Then(TypeInitials(u"XX"_s)).Answer(false).Then(TypeInitials(u"OLD"_s));
    ASSERT_TRUE(LoginUser(true));
    EXPECT_EQ(GetLoggedinUser().ID(), stored.ID());
    EXPECT_EQ(FDatabase.DB().UsersFind(u"XX"_s), EmptyGuoid);
}

TEST_F(LoginTest, NewUserWhoseNameExistsIsRefusedAndTheLoginAsksAgain)
{
    FDatabase.AddUser(u"EF"_s); // full name "EF Test"
    TDialogScript script;
    // The initials GH are free and only the full name is taken, so the refusal must come from the
    // name. The login dialog then returns, and the last step is needed to leave it.
    script.Then(TypeInitials(u"GH"_s))
        .Answer(true)
        .Then(FillUserDialog(u"GH"_s, u"EF Test"_s))
        .Then(Cancel());
    EXPECT_FALSE(LoginUser(true));
    // The question about new initials is among the messages too, so the refusal and the cancel are
    // looked up singly instead of comparing the whole list.
    EXPECT_TRUE(script.Messages().contains(u"Unable to add a user with the initials \"GH\""_s))
        << qPrintable(script.Messages().join(u'|'));
    EXPECT_TRUE(script.Messages().contains(u"User canceled login"_s));
    // Each box shows the icon of its kind, the refusal an error's, the cancel an information's.
    EXPECT_EQ(script.MessagesWithoutIcon(), QStringList());
}

TEST_F(LoginTest, EmptyInitialsKeepTheDialogOpen)
{
    TDialogScript script;
    script.Then(TypeInitials(QString()));
    EXPECT_FALSE(LoginUser(true));
    EXPECT_TRUE(script.Messages().contains(u"Please enter your initials to start Ordanix."_s));
    EXPECT_EQ(script.MessagesWithoutIcon(), QStringList());
    EXPECT_FALSE(IsLoggedinUserAssigned());
}

TEST_F(LoginTest, CancellingKeepsThePreviousUser)
{
    TOXUserInfo& previous = FDatabase.AddUser(u"PR"_s);
    FDatabase.Login(previous);
    TDialogScript script;
    script.Then(Cancel());
    EXPECT_FALSE(LoginUser(false));
    // The addresses are compared, not the IDs: the very same object must still be logged in.
    EXPECT_EQ(&GetLoggedinUser(), &previous);
    EXPECT_EQ(script.Messages(), QStringList { u"User canceled login"_s });
    EXPECT_EQ(script.MessagesWithoutIcon(), QStringList());
}

TEST_F(LoginTest, WrongPasswordIsRefusedWhilePasswordsAreOn)
{
    FDatabase.SetAdministratorPassword(u"adminpw"_s);
    TOXUserInfo& stored
        = FDatabase.AddUserWithPassword(u"PW"_s, u"right"_s, { urEditNetworkSemios });
    TDialogScript script;
    // The wrong password uses up one step and brings the dialog back, so the right one needs a
    // second step.
    script.Then(ChooseUser(u"PW"_s, u"wrong"_s)).Then(ChooseUser(u"PW"_s, u"right"_s));

    ASSERT_TRUE(LoginUser(true));
    EXPECT_EQ(script.Messages(), QStringList { u"Please enter a correct password!"_s });
    EXPECT_EQ(script.MessagesWithoutIcon(), QStringList());
    EXPECT_EQ(GetLoggedinUser().ID(), stored.ID());
    // No default rights while passwords are on.
    EXPECT_EQ(GetLoggedinUser().Rights(), TUserRights { urEditNetworkSemios });
}

TEST_F(LoginTest, AdministratorNeedsItsPassword)
{
    FDatabase.SetAdministratorPassword(u"adminpw"_s);
    TDialogScript script;
    // With passwords on, an empty field counts as a wrong password for a user who has one.
    script.Then(ChooseUser(u"Administrator"_s, QString()))
        .Then(ChooseUser(u"Administrator"_s, u"adminpw"_s));
    ASSERT_TRUE(LoginUser(true));
    EXPECT_EQ(script.Messages(), QStringList { u"Please enter a correct password!"_s });
    EXPECT_EQ(GetLoggedinUser().ID(), RootGuoid);
    EXPECT_TRUE(IsLoggedinUserAdministrator());
}

TEST_F(LoginTest, ChoosingTheAdministratorWhilePasswordsAreOffLogsItIn)
{
    // The entry is longer than the initials that can be typed: choosing it still picks it
    // whole, without the question for new initials.
    TDialogScript script;
    script.Then(ChooseUser(u"Administrator"_s, QString()));
    ASSERT_TRUE(LoginUser(false));
    EXPECT_EQ(GetLoggedinUser().ID(), RootGuoid);
    EXPECT_TRUE(script.Messages().isEmpty()) << qPrintable(script.Messages().join(u'|'));

    // The next start offers the administrator again, whole, and Login takes it.
    QString offered;
    TDialogScript again;
    // This step picks nothing itself. It records the preselected entry and presses Login, so the
    // result depends on what the first login remembered.
    again.Then([&](QDialog& dialog) {
        offered = dialog.findChild<QComboBox*>(u"cmbUsersList"_s)->currentText();
        dialog.findChild<QPushButton*>(u"btnLogin"_s)->click();
    });
    ASSERT_TRUE(LoginUser(false));
    EXPECT_EQ(offered, u"Administrator"_s);
    EXPECT_EQ(GetLoggedinUser().ID(), RootGuoid);
}

TEST_F(LoginTest, TypedInitialsStopAtTenCharacters)
{
    TDialogScript script;
    script.Then([](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>(u"cmbUsersList"_s);
        // The preselected text is cleared first, or it would use up part of the ten characters.
        // Key events then type fourteen letters as a person would, and K to N must be dropped.
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), u"ABCDEFGHIJKLMN"_s);
        EXPECT_EQ(combo->currentText(), u"ABCDEFGHIJ"_s);
        dialog.reject();
    });
    EXPECT_FALSE(LoginUser(false));
}

TEST_F(LoginTest, UserWithoutPasswordPassesWhilePasswordsAreOn)
{
    FDatabase.SetAdministratorPassword(u"adminpw"_s);
    // NP has no password and the script types none, so switching passwords on must not lock such a
    // user out.
    TOXUserInfo& stored = FDatabase.AddUser(u"NP"_s);
    TDialogScript script;
    script.Then(ChooseUser(u"NP"_s));
    ASSERT_TRUE(LoginUser(true));
    EXPECT_EQ(GetLoggedinUser().ID(), stored.ID());
}

TEST_F(LoginTest, PasswordsOnAllowOnlyListedUsers)
{
    FDatabase.SetAdministratorPassword(u"adminpw"_s);
    FDatabase.AddUser(u"LS"_s);
    TDialogScript script;
    QStringList entries;
    // Both flags start with the opposite of the expected value, so the test also fails if the step
    // never runs.
    bool editable = true;
    bool passwordVisible = false;
    script.Then([&](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>(u"cmbUsersList"_s);
        editable = combo->isEditable();
        passwordVisible = dialog.findChild<QLineEdit*>(u"edtPassword"_s)->isVisible();
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        dialog.reject();
    });
    EXPECT_FALSE(LoginUser(true));
    EXPECT_FALSE(editable);
    EXPECT_TRUE(passwordVisible);
    // The logon name is not offered as a new entry.
    EXPECT_EQ(entries.size(), 2) << qPrintable(entries.join(u','));
    EXPECT_TRUE(entries.contains(u"Administrator"_s));
    EXPECT_TRUE(entries.contains(u"LS"_s));
}

TEST_F(LoginTest, FirstLoginPreselectsTheLogonUserAndLaterTheLastUser)
{
    FDatabase.AddUser(u"ZZ"_s);
    QString firstSelection;
    bool firstPasswordVisible = true;
    {
        // Each login has its own script in its own block, so one script is gone before the next is
        // set up.
        TDialogScript script;
        script.Then([&](QDialog& dialog) {
            firstSelection = dialog.findChild<QComboBox*>(u"cmbUsersList"_s)->currentText();
            firstPasswordVisible = dialog.findChild<QLineEdit*>(u"edtPassword"_s)->isVisible();
            dialog.reject();
        });
        EXPECT_FALSE(LoginUser(true));
    }
    EXPECT_EQ(firstSelection, LogonEntry());
    EXPECT_FALSE(firstPasswordVisible);

    {
        TDialogScript script;
        script.Then(ChooseUser(u"ZZ"_s));
        // The cancelled login above left no user to remember. This one succeeds, so ZZ should now
        // take the place of the logon name.
        ASSERT_TRUE(LoginUser(true));
    }
    QString secondSelection;
    {
        TDialogScript script;
        script.Then([&](QDialog& dialog) {
            secondSelection = dialog.findChild<QComboBox*>(u"cmbUsersList"_s)->currentText();
            dialog.reject();
        });
        EXPECT_FALSE(LoginUser(true));
    }
    EXPECT_EQ(secondSelection, u"ZZ"_s);
}

TEST_F(LoginTest, SwitchingUsersReplacesTheLoggedInUser)
{
    FDatabase.AddUser(u"U1"_s);
    TOXUserInfo& second = FDatabase.AddUser(u"U2"_s);
    TDialogScript script;
    // One script serves both LoginUser calls: the first takes U1, the second takes U2.
    script.Then(ChooseUser(u"U1"_s)).Then(ChooseUser(u"U2"_s));
    ASSERT_TRUE(LoginUser(true));
    ASSERT_TRUE(LoginUser(false));
    EXPECT_EQ(GetLoggedinUser().ID(), second.ID());
}

} // namespace
