/*
 * Checks the user manager's list and its adding, editing and deleting of users, together with the
 * user dialog it opens. Most tests store users, log somebody in directly through FDatabase, build
 * a filled manager with Manager and call its methods, while a TDialogScript handles the dialogs
 * and message boxes that follow. Results are read back from the database and not just from the
 * window. Who may change whom depends on the logged-in user and on whether passwords are on, so
 * both are settled before the manager is used.
 */
#include "source/db/ui/UfrmUserManager.h"

#include "source/db/UDB_Synchronize.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/ui/UfrmUserInfo.h"
#include "source/db/ui/UfrmUserLogin.h"
#include "tests/db/ui/LoginTestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace logintest;

namespace {

class UserManagerTest : public ::testing::Test
{
protected:
    // Builds an Administrator object with RootGuoid, an empty password and all rights, ready to be
    // logged in. The database has its own entry for the same ID, which is the one the list shows
    // and UsersGetById reads.
    UserManagerTest()
    {
        FAdmin = std::make_unique<TOXUserInfo>(
            RootGuoid, 0, u"Administrator"_s, u"Administrator"_s, QString(), 0, 0, AllUserRights);
    }

    // Logs in without the dialog and so without a password, which lets it work after
    // SetAdministratorPassword as well.
    void LoginAdministrator() { FDatabase.Login(*FAdmin); }

    // A manager filled with the users and the row of initials selected.
    std::unique_ptr<TfrmUserManager> Manager(const QString& select = {})
    {
        auto manager = std::make_unique<TfrmUserManager>();
        // The list has to be filled before a row can be searched. EmptyGuoid selects nobody, so
        // without a name in select the manager starts with no selected user.
        manager->FillList(EmptyGuoid);
        if (!select.isEmpty()) {
            QTreeWidget& list = manager->ListView();
            const auto found = list.findItems(select, Qt::MatchExactly, 0);
            // An ASSERT cannot be used here because it returns without a value. The test therefore
            // goes on after a failure, and the check below keeps first() away from an empty list.
            EXPECT_EQ(found.size(), 1) << qPrintable(select);
            if (!found.isEmpty())
                list.setCurrentItem(found.first());
        }
        return manager;
    }

    // Gives the rows from top to bottom as initials, a slash and the full name, for example "AZ/AZ
    // Test", so comparing the result checks the order along with the content.
    [[nodiscard]] QStringList Rows(TfrmUserManager& manager) const
    {
        QStringList rows;
        QTreeWidget& list = manager.ListView();
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            rows << list.topLevelItem(i)->text(0) + u'/' + list.topLevelItem(i)->text(1);
        return rows;
    }

    TLoginDatabase FDatabase;
    std::unique_ptr<TOXUserInfo> FAdmin;
};

TEST_F(UserManagerTest, ListIsSortedByInitialsAndSelectsTheGivenUser)
{
    // The mixed case matters for the order. Sorting by character code would give AZ,
    // Administrator, CA, bb, while the expected order ignores case: Administrator, AZ, bb, CA.
    FDatabase.AddUser(u"bb"_s);
    TOXUserInfo& ca = FDatabase.AddUser(u"CA"_s);
    FDatabase.AddUser(u"AZ"_s);
    LoginAdministrator();
    TfrmUserManager manager;
    manager.FillList(ca.ID());
    EXPECT_EQ(Rows(manager),
        (QStringList {
            u"Administrator/Administrator"_s, u"AZ/AZ Test"_s, u"bb/bb Test"_s, u"CA/CA Test"_s }));
    ASSERT_NE(manager.SelectedUser(), nullptr);
    EXPECT_EQ(manager.SelectedUser()->ID(), ca.ID());
    EXPECT_TRUE(manager.findChild<QPushButton*>(u"btnDelete"_s)->isEnabled());
    // Filling again with EmptyGuoid must drop the former selection, and the Edit button has to
    // follow and go off.
    manager.FillList(EmptyGuoid);
    EXPECT_EQ(manager.SelectedUser(), nullptr);
    EXPECT_FALSE(manager.findChild<QPushButton*>(u"btnEdit"_s)->isEnabled());
}

TEST_F(UserManagerTest, AddStoresTheUserAndItCanLogInWithItsPassword)
{
    // Passwords must be on before the user is added, since the password fields of an ordinary user
    // are disabled while they are off.
    FDatabase.SetAdministratorPassword(u"adminpw"_s);
    LoginAdministrator();
    auto manager = Manager();
    {
        TDialogScript script;
        script.Then(FillUserDialog(u"NU"_s, u"New User"_s, u"pw1"_s));
        manager->AddUser();
        EXPECT_TRUE(script.Messages().isEmpty()) << qPrintable(script.Messages().join(u'|'));
    }
    const TGuoidString id = FDatabase.DB().UsersFind(u"NU"_s);
    ASSERT_NE(id, EmptyGuoid);
    // After adding, the new user must also be the selected row, so the list was filled again with
    // his ID.
    ASSERT_NE(manager->SelectedUser(), nullptr);
    EXPECT_EQ(manager->SelectedUser()->ID(), id);

    // Logging out first makes sure that the user found at the end comes from the login dialog,
    // where the password entered above is put to the test.
    FDatabase.Logout();
    TDialogScript script;
    script.Then(ChooseUser(u"NU"_s, u"pw1"_s));
    ASSERT_TRUE(LoginUser(false));
    EXPECT_EQ(GetLoggedinUser().ID(), id);
}

TEST_F(UserManagerTest, AddWithDuplicateInitialsOrNameShowsTheDialogAgain)
{
    FDatabase.AddUser(u"DU"_s); // name "DU Test"
    LoginAdministrator();
    auto manager = Manager();
    TDialogScript script;
    // The first try clashes only in the initials and the second only in the full name, so each
    // check is reached separately. Every refusal shows the dialog again, and Cancel ends the
    // round.
    script.Then(FillUserDialog(u"DU"_s, u"Other"_s))
        .Then(FillUserDialog(u"D2"_s, u"DU Test"_s))
        .Then(Cancel());
    manager->AddUser();
    EXPECT_EQ(script.Messages(),
        (QStringList { u"A user with those initials already exists!"_s,
            u"A user with this name already exists!"_s }));
    // No step left over means that the dialog did come back a second time and took the Cancel.
    EXPECT_EQ(script.PendingSteps(), 0);
    EXPECT_EQ(FDatabase.DB().UsersFind(u"D2"_s), EmptyGuoid);
}

TEST_F(UserManagerTest, EditWithDuplicateInitialsStoresNothing)
{
    FDatabase.AddUser(u"E1"_s);
    TOXUserInfo& e2 = FDatabase.AddUser(u"E2"_s);
    LoginAdministrator();
    auto manager = Manager(u"E2"_s);
    TDialogScript script;
    // Initials and name are both changed, but only the initials clash. The refusal must hold back
    // the whole edit, which is why the stored full name is read afterwards.
    script.Then(FillUserDialog(u"E1"_s, u"Renamed"_s));
    manager->EditUser();
    EXPECT_EQ(script.Messages(), QStringList { u"A user with those initials already exists!"_s });
    std::unique_ptr<TOXUserInfo> stored;
    ASSERT_TRUE(FDatabase.DB().UsersGetById(e2.ID(), stored));
    EXPECT_EQ(stored->Fullname(), u"E2 Test"_s);
}

TEST_F(UserManagerTest, EditChangingOnlyTheCaseOfInitialsStoresThemAsTyped)
{
    TOXUserInfo& user = FDatabase.AddUser(u"ab"_s);
    LoginAdministrator();
    auto manager = Manager(u"ab"_s);
    TDialogScript script;
    // The name stays the same and the initials differ only in case. The search for duplicates must
    // not hold the user's own entry against him, and the new spelling must still be written.
    script.Then(FillUserDialog(u"AB"_s, u"ab Test"_s));
    manager->EditUser();
    EXPECT_TRUE(script.Messages().isEmpty()) << qPrintable(script.Messages().join(u'|'));
    std::unique_ptr<TOXUserInfo> stored;
    ASSERT_TRUE(FDatabase.DB().UsersGetById(user.ID(), stored));
    EXPECT_EQ(stored->Initials(), u"AB"_s);
}

TEST_F(UserManagerTest, EditNeedsTheOldPasswordAndEmptyNewPasswordRemovesIt)
{
    FDatabase.SetAdministratorPassword(u"adminpw"_s);
    TOXUserInfo& user = FDatabase.AddUserWithPassword(u"OP"_s, u"old"_s);
    LoginAdministrator();
    auto manager = Manager(u"OP"_s);
    TDialogScript script;
    // The placeholder left in place is not the old password; the dialog stays open.
    script.Then([](QDialog& dialog) {
        dialog.findChild<QPushButton*>(u"btnOK"_s)->click();
        EXPECT_TRUE(dialog.isVisible());
        // Only the old password is corrected between the two clicks. The new password was left
        // empty, so the second OK is accepted and takes the password away.
        dialog.findChild<QLineEdit*>(u"edtPasswordOld"_s)->setText(u"old"_s);
        dialog.findChild<QPushButton*>(u"btnOK"_s)->click();
    });
    manager->EditUser();
    EXPECT_EQ(script.Messages(), QStringList { u"Please enter the correct old password"_s });
    std::unique_ptr<TOXUserInfo> stored;
    ASSERT_TRUE(FDatabase.DB().UsersGetById(user.ID(), stored));
    EXPECT_TRUE(stored->Password().isEmpty());
}

TEST_F(UserManagerTest, EditingTheAdministratorTurnsPasswordsOn)
{
    LoginAdministrator();
    // Passwords have to be off at the start, or the last check of this test would prove nothing.
    ASSERT_FALSE(FDatabase.DB().UsePasswordedLogin());
    auto manager = Manager(u"Administrator"_s);
    TDialogScript script;
    bool initialsReadOnly = false;
    bool passwordEnabled = false;
    script.Then([&](QDialog& dialog) {
        initialsReadOnly = dialog.findChild<QLineEdit*>(u"edtInitials"_s)->isReadOnly();
        // For the Administrator the password field is enabled even while passwords are off, unlike
        // for other users. Storing a password here is what turns them on.
        passwordEnabled = dialog.findChild<QLineEdit*>(u"edtPasswordNew"_s)->isEnabled();
        dialog.findChild<QLineEdit*>(u"edtPasswordNew"_s)->setText(u"root!"_s);
        dialog.findChild<QLineEdit*>(u"edtPasswordRepeat"_s)->setText(u"root!"_s);
        dialog.findChild<QPushButton*>(u"btnOK"_s)->click();
    });
    manager->EditUser();
    EXPECT_TRUE(initialsReadOnly);
    EXPECT_TRUE(passwordEnabled);
    EXPECT_TRUE(FDatabase.DB().UsePasswordedLogin());
}

// Settings > User Manager, Edit on the Administrator: the dialog shows its whole name, a new
// password typed there is stored, and it stays the built-in Administrator (its name, every
// right, its login), also beside a user whose initials are its name's first ten letters.
TEST_F(UserManagerTest, EditingTheAdministratorShowsItsWholeNameAndKeepsIt)
{
    // "Administra" is "Administrator" cut from thirteen letters to ten. If the dialog shortened
    // the name, the edit would run into this user's initials.
    TOXUserInfo& other = FDatabase.AddUser(u"Administra"_s);
    LoginAdministrator();
    QString shownInitials;
    QString shownName;
    QString typedInitials;
    TDialogScript script;
    script
        .Then([](QDialog& manager) {
            auto* list = manager.findChild<QTreeWidget*>(u"lvUsers"_s);
            const auto rows = list->findItems(u"Administrator"_s, Qt::MatchExactly, 0);
            // A failing ASSERT leaves only this step, not the test. The buttons would then stay
            // unpressed, and the count of pending steps below would show it.
            ASSERT_EQ(rows.size(), 1);
            list->setCurrentItem(rows.first());
            // The click returns only when the user dialog it opens has closed, so the second step
            // runs inside this one. The click on Add does the same with the third step, and Close
            // comes last.
            manager.findChild<QPushButton*>(u"btnEdit"_s)->click();
            manager.findChild<QPushButton*>(u"btnAdd"_s)->click();
            manager.findChild<QPushButton*>(u"btnClose"_s)->click();
        })
        .Then([&](QDialog& info) {
            shownInitials = info.findChild<QLineEdit*>(u"edtInitials"_s)->text();
            shownName = info.findChild<QLineEdit*>(u"edtFullname"_s)->text();
            info.findChild<QLineEdit*>(u"edtPasswordNew"_s)->setText(u"root!"_s);
            info.findChild<QLineEdit*>(u"edtPasswordRepeat"_s)->setText(u"root!"_s);
            info.findChild<QPushButton*>(u"btnOK"_s)->click();
        })
        .Then([&](QDialog& info) {
            // Typed initials still stop at ten characters.
            QTest::keyClicks(info.findChild<QLineEdit*>(u"edtInitials"_s), u"ABCDEFGHIJKLMN"_s);
            // The cast to a reference throws if another kind of dialog is open. The step presses
            // no button, so the Add dialog is not confirmed.
            typedInitials = dynamic_cast<TfrmUserInfo&>(info).Initials();
        });
    ShowUserManager(nullptr);
    EXPECT_EQ(script.PendingSteps(), 0);
    EXPECT_TRUE(script.Messages().isEmpty()) << qPrintable(script.Messages().join(u'|'));
    EXPECT_EQ(shownInitials.toStdString(), "Administrator");
    EXPECT_EQ(shownName.toStdString(), "Administrator");
    EXPECT_EQ(typedInitials.toStdString(), "ABCDEFGHIJ");

    TDB_Interface& db = FDatabase.DB();
    std::unique_ptr<TOXUserInfo> root;
    ASSERT_TRUE(db.UsersGetById(RootGuoid, root));
    EXPECT_EQ(root->Initials(), u"Administrator"_s);
    EXPECT_EQ(root->Rights(), AllUserRights);
    EXPECT_FALSE(root->Password().isEmpty()) << "the new password was not stored";
    EXPECT_TRUE(db.UsePasswordedLogin());
    EXPECT_EQ(db.UsersFind(u"Administra"_s), other.ID()) << "the other user keeps his initials";
    FDatabase.Logout();
    // A fresh login with the new password shows that the stored password works and still leads to
    // the built-in user.
    TDialogScript login;
    login.Then(ChooseUser(u"Administrator"_s, u"root!"_s));
    ASSERT_TRUE(LoginUser(false));
    EXPECT_EQ(GetLoggedinUser().ID(), RootGuoid);
    EXPECT_TRUE(IsLoggedinUserAdministrator());
}

TEST_F(UserManagerTest, WithoutPasswordsTheFieldsAreOffAndEditStoresNoRights)
{
    TOXUserInfo& user = FDatabase.AddUserWithPassword(u"NR"_s, QString(), { urEditUserSemios });
    LoginAdministrator();
    auto manager = Manager(u"NR"_s);
    TDialogScript script;
    bool passwordEnabled = true;
    bool rightsVisible = true;
    script.Then([&](QDialog& dialog) {
        passwordEnabled = dialog.findChild<QLineEdit*>(u"edtPasswordNew"_s)->isEnabled();
        rightsVisible = dialog.findChild<QListWidget*>(u"lstRights"_s)->isVisible();
        dialog.findChild<QPushButton*>(u"btnOK"_s)->click();
    });
    manager->EditUser();
    EXPECT_FALSE(passwordEnabled);
    EXPECT_FALSE(rightsVisible);
    std::unique_ptr<TOXUserInfo> stored;
    ASSERT_TRUE(FDatabase.DB().UsersGetById(user.ID(), stored));
    // The user had urEditUserSemios before. With the rights list hidden, the edit stores an empty
    // set and does not keep the old right.
    EXPECT_TRUE(stored->Rights().IsEmpty());
}

TEST_F(UserManagerTest, NobodyDeletesTheLoggedInUser)
{
    TOXUserInfo& user = FDatabase.AddUser(u"ME"_s);
    FDatabase.Login(user);
    auto manager = Manager(u"ME"_s);
    TDialogScript script;
    // No Answer is queued, because the refusal must come before any question. Passwords are off
    // here, so it has nothing to do with who may manage others.
    manager->DeleteUser();
    EXPECT_EQ(
        script.Messages(), QStringList { u"You are not allowed to delete the current user!"_s });
    EXPECT_EQ(FDatabase.DB().UsersFind(u"ME"_s), user.ID());
}

TEST_F(UserManagerTest, AdministratorDeletesAnotherUserAfterConfirmation)
{
    FDatabase.AddUser(u"GO"_s);
    LoginAdministrator();
    auto manager = Manager(u"GO"_s);
    TDialogScript script;
    script.Answer(true);
    manager->DeleteUser();
    ASSERT_EQ(script.Messages().size(), 1);
    // The question names the user by his full name, not by the initials GO.
    EXPECT_EQ(script.Messages()[0],
        u"Are you sure you want to delete user GO Test and all its sheets?"_s);
    EXPECT_EQ(FDatabase.DB().UsersFind(u"GO"_s), EmptyGuoid);
    // The open list must lose the row as well, not just the database.
    EXPECT_FALSE(Rows(*manager).contains(u"GO/GO Test"_s));
}

TEST_F(UserManagerTest, RootUserCannotBeDeleted)
{
    LoginAdministrator();
    TOXUserInfo& other = FDatabase.AddUser(u"OT"_s);
    // Another user is logged in on purpose: deleting the current user is refused earlier and with
    // a different message.
    FDatabase.Login(other);
    auto manager = Manager(u"Administrator"_s);
    TDialogScript script;
    script.Answer(true);
    manager->DeleteUser();
    // The first message is the question, which is answered with yes. The refusal comes second, so
    // the root user is protected even after a confirmation.
    ASSERT_EQ(script.Messages().size(), 2) << qPrintable(script.Messages().join(u'|'));
    EXPECT_EQ(script.Messages()[1], u"Unable to delete the root user"_s);
    EXPECT_TRUE(Rows(*manager).contains(u"Administrator/Administrator"_s));
}

TEST_F(UserManagerTest, WithPasswordsOnlyTheAdministratorManagesOtherUsers)
{
    FDatabase.SetAdministratorPassword(u"adminpw"_s);
    TOXUserInfo& me = FDatabase.AddUser(u"ME"_s);
    TOXUserInfo& other = FDatabase.AddUser(u"OT"_s);
    FDatabase.Login(me);
    auto manager = Manager(u"OT"_s);
    const QString refusal = u"Only the Administrator can change another user."_s;
    {
        // The script has no steps, since each of the three calls must refuse before it opens a
        // user dialog. The count of three dialogs covers just the three refusals.
        TDialogScript script;
        manager->DeleteUser();
        manager->EditUser();
        manager->AddUser();
        EXPECT_EQ(script.Messages(), (QStringList { refusal, refusal, refusal }));
        EXPECT_EQ(script.DialogsShown(), 3);
    }
    EXPECT_EQ(FDatabase.DB().UsersFind(u"OT"_s), other.ID());

    // The user may still edit himself.
    manager = Manager(u"ME"_s);
    TDialogScript script;
    // The initials stay ME and only the full name changes, so the edit has no reason to be
    // refused.
    script.Then(FillUserDialog(u"ME"_s, u"Myself"_s));
    manager->EditUser();
    EXPECT_TRUE(script.Messages().isEmpty()) << qPrintable(script.Messages().join(u'|'));
    std::unique_ptr<TOXUserInfo> stored;
    ASSERT_TRUE(FDatabase.DB().UsersGetById(me.ID(), stored));
    EXPECT_EQ(stored->Fullname(), u"Myself"_s);
}

TEST_F(UserManagerTest, WithoutPasswordsAnyUserManagesOthers)
{
    TOXUserInfo& me = FDatabase.AddUser(u"ME"_s);
    FDatabase.AddUser(u"OT"_s);
    // The users are the same as in the test before, but no Administrator password is set. ME may
    // therefore delete OT once the question is answered with yes.
    FDatabase.Login(me);
    auto manager = Manager(u"OT"_s);
    TDialogScript script;
    script.Answer(true);
    manager->DeleteUser();
    EXPECT_EQ(FDatabase.DB().UsersFind(u"OT"_s), EmptyGuoid);
}

} // namespace
