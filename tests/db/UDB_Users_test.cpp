// Users in the database: the write frame, optimistic locking, the root user, unique names
// and passwords.

#include "source/db/UDB_Interface.h"

#include "platform/db/FbDatabase.h"
#include "tests/db/DBTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using dbtest::TTempDatabase;

// GoogleTest builds a new fixture object for every test, so FTemp and its database belong to one
// test alone. DB() is the connection under test; FTemp.Open() gives a further one to the same
// database, which the helpers use to play another program.
class UsersTest : public ::testing::Test
{
protected:
    TDB_Interface& DB() { return FTemp.DB(); }

    // Returns the object that UsersAdd has filled in, so it carries the new ID and version 0 that
    // later updates and deletes are checked against. EXPECT is used because the ASSERT macros need
    // a function returning void.
    TOXUserInfo AddUser(const QString& initials, const QString& name)
    {
        TOXUserInfo user(initials, name, QString(), 0, 0, DefaultUserRights);
        EXPECT_TRUE(DB().UsersAdd(user));
        return user;
    }

    // The table name is joined into the text because SQL takes parameters for values, not for
    // identifiers. Pass literals only.
    std::int64_t CountRows(const char* table)
    {
        auto q = DB().CreateQueryObject();
        q->SetSQL(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1StringView(table));
        q->Open();
        const auto n = q->AsInteger(0);
        q->Close(true);
        return n;
    }

    std::int64_t LogRows() { return CountRows("REP_ACTIONS_"); }

    // A row of the user's settings, which deleting the user removes with it.
    void AddSettingOf(const TGuoidString& userId)
    {
        auto q = DB().CreateQueryObject();
        // ID_ is a fixed literal, so every call writes the same ID. The tests call this once per
        // database and can then expect a count of exactly 1 or 0.
        q->SetSQL(QStringLiteral("INSERT INTO SETTINGS_ (ID_, SETTINGNAME_, USERS_ID_) VALUES "
                                 "('AAAAAAAAAAAAAAAAAAAAAg', 'Setting===============', :U)"));
        q->SetBytes(QStringLiteral("U"), userId.ToByteArray());
        q->Execute();
        q->Close(true);
    }

    // Writes the row as another program would: its own connection, version + 1.
    void ChangeElsewhere(const TGuoidString& id)
    {
        auto other = FTemp.Open();
        std::unique_ptr<TOXUserInfo> copy;
        // The copy is read fresh, so its version matches and the update goes through. The caller's
        // own object is untouched and thereby becomes outdated: it still says 0 while the row says
        // 1.
        ASSERT_TRUE(other->UsersGetById(id, copy));
        copy->SetFullname(copy->Fullname() + QStringLiteral(" (elsewhere)"));
        other->UsersUpdate(*copy);
    }

    // The version has to be the stored one, or this delete would itself be refused; for a user
    // just added that is 0.
    void DeleteElsewhere(const TGuoidString& id, int version)
    {
        auto other = FTemp.Open();
        other->UsersDelete(id, version);
    }

    TTempDatabase FTemp;
    const TGuoidString FTarget = TGuoidString::FromRaw("AAAAAAAAAAAAAAAAAAAAAw");
};

TEST_F(UsersTest, AddGivesIdVersionAndDatesAndReadsBack)
{
    // The initials are 12 characters long on purpose: the object is added whole, but the row read
    // back and the search below use only the first 10.
    TOXUserInfo user(QStringLiteral("ABCDEFGHIJKL"), QStringLiteral("Anna Berg"),
        QStringLiteral("$argon2id$x"), 0, 0,
        TUserRights { urEditUserSemios, urManageLayoutTemplates });
    ASSERT_TRUE(DB().UsersAdd(user));
    EXPECT_NE(user.ID(), EmptyGuoid);
    EXPECT_EQ(user.Version(), 0);
    // Only a lower bound is checked, which is enough to show that UsersAdd has set the dates; the
    // constructor call above passes none.
    EXPECT_GT(user.CreationDate(), 40000.0);
    EXPECT_GT(user.ModifyDate(), 40000.0);

    std::unique_ptr<TOXUserInfo> read;
    ASSERT_TRUE(DB().UsersGetById(user.ID(), read));
    EXPECT_EQ(read->Initials(), QStringLiteral("ABCDEFGHIJ")) << "initials keep 10 characters";
    EXPECT_EQ(read->Fullname(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(read->Password(), QStringLiteral("$argon2id$x"));
    EXPECT_EQ(read->Rights(), (TUserRights { urEditUserSemios, urManageLayoutTemplates }));
    EXPECT_EQ(read->Version(), 0);
    // Dates are counted in days, so the tolerance of 1e-6 is a little under a tenth of a second.
    // It allows for rounding on the way through the database.
    EXPECT_NEAR(read->CreationDate(), user.CreationDate(), 1e-6);

    EXPECT_EQ(DB().UsersFind(QStringLiteral("ABCDEFGHIJ")), user.ID());
    EXPECT_EQ(DB().UsersFindByFullName(QStringLiteral("Anna Berg")), user.ID());
    EXPECT_EQ(DB().UsersFind(QStringLiteral("nobody")), EmptyGuoid);
    // The pointer still holds Anna from the lookup above. A lookup that finds nothing has to clear
    // it, so that a caller who ignores the result can't go on with the previous user.
    EXPECT_FALSE(DB().UsersGetById(TGuoidString::FromRaw("ZZZZZZZZZZZZZZZZZZZZZw"), read));
    EXPECT_EQ(read, nullptr);
}

TEST_F(UsersTest, UpdateRaisesVersionAndDeleteRemovesUserAndSettings)
{
    TOXUserInfo user = AddUser(QStringLiteral("AB"), QStringLiteral("Anna"));
    user.SetFullname(QStringLiteral("Anna Berg"));
    ASSERT_TRUE(DB().UsersUpdate(user));
    EXPECT_EQ(user.Version(), 1);
    // This call gets only the ID, so it raises the stored version to 2 while the local object
    // stays at 1.
    DB().UsersIncrementVersion(user.ID());
    std::unique_ptr<TOXUserInfo> read;
    ASSERT_TRUE(DB().UsersGetById(user.ID(), read));
    EXPECT_EQ(read->Version(), 2);
    EXPECT_EQ(read->Fullname(), QStringLiteral("Anna Berg"));

    AddSettingOf(user.ID());

    // The stored version is passed as a number because user.Version() is still 1 here and would be
    // refused as outdated.
    DB().UsersDelete(user.ID(), 2);
    EXPECT_FALSE(DB().UsersGetById(user.ID(), read));
    EXPECT_EQ(CountRows("SETTINGS_"), 0);
}

// The locking rule: what was done to the row in between decides the error and its text.
TEST_F(UsersTest, LockingRuleTexts)
{
    DB().RepSynctargetsAdd(FTarget, QStringLiteral("laptop"), false);

    TOXUserInfo stale = AddUser(QStringLiteral("ST"), QStringLiteral("Stale"));
    ChangeElsewhere(stale.ID());
    // Counted after the target, the user and the foreign change are in place, so that only the
    // refused update below could alter the number.
    const auto logBefore = LogRows();
    stale.SetFullname(QStringLiteral("mine"));
    try {
        // The object has version 0 and the row has version 1 since ChangeElsewhere. The row still
        // exists, so the error is the one for a changed user, not for a deleted one.
        DB().UsersUpdate(stale);
        FAIL() << "stale update accepted";
    } catch (const EDBInterfaceWrongVersionForAction& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("Can not update user. The user was changed by someone else."));
    }
    // Had the failed update raised the object to 1, a simple retry would match the row and
    // overwrite the other program's change.
    EXPECT_EQ(stale.Version(), 0) << "the caller's object keeps its version";
    EXPECT_EQ(LogRows(), logBefore) << "no replication entry remains";
    std::unique_ptr<TOXUserInfo> read;
    ASSERT_TRUE(DB().UsersGetById(stale.ID(), read));
    EXPECT_EQ(read->Fullname(), QStringLiteral("Stale (elsewhere)"));

    TOXUserInfo gone = AddUser(QStringLiteral("GO"), QStringLiteral("Gone"));
    // Now the row is missing altogether. Update and delete must both report this as a deleted
    // user, each with its own verb in the text, even though version 0 was correct when the user
    // was added.
    DeleteElsewhere(gone.ID(), 0);
    try {
        DB().UsersUpdate(gone);
        FAIL();
    } catch (const EDBInterfaceIdNotFoundForAction& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("Can not update user. The user was deleted by someone else."));
    }
    try {
        DB().UsersDelete(gone.ID(), 0);
        FAIL();
    } catch (const EDBInterfaceIdNotFoundForAction& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("Can not delete user. The user was deleted by someone else."));
    }

    TOXUserInfo old = AddUser(QStringLiteral("OL"), QStringLiteral("Old"));
    ChangeElsewhere(old.ID());
    // The same conflict for a delete: version 0 is passed while the row is at 1. The lookup after
    // it shows that the refused delete left the user in place.
    EXPECT_THROW(DB().UsersDelete(old.ID(), 0), EDBInterfaceWrongVersionForAction);
    ASSERT_TRUE(DB().UsersGetById(old.ID(), read));
}

TEST_F(UsersTest, OutdatedDeleteKeepsTheUsersSettings)
{
    TOXUserInfo user = AddUser(QStringLiteral("AB"), QStringLiteral("Anna"));
    AddSettingOf(user.ID());
    // The row is at version 0, so 5 can't match. Deleting a user also removes the settings, which
    // makes the count below the proof that a refusal undoes the whole delete and not just the part
    // on USERS_.
    EXPECT_THROW(DB().UsersDelete(user.ID(), 5), EDBInterfaceWrongVersionForAction);
    EXPECT_EQ(CountRows("SETTINGS_"), 1) << "the rollback restores the settings rows";
}

// A row whose version matches but that is not affected: the third outcome of the rule.
TEST_F(UsersTest, UnaffectedRowWithMatchingVersionIsImpossible)
{
    TOXUserInfo user = AddUser(QStringLiteral("AB"), QStringLiteral("Anna"));
    try {
        // Called directly, since an ordinary update with a matching version would simply succeed.
        // The row exists and is at version 0 as passed, so neither "changed" nor "deleted" applies
        // and the message ends without a reason.
        DB().RaiseLockingError(QStringLiteral("USERS_"), user.ID(), 0, QStringLiteral("update"),
            QStringLiteral("user"));
        FAIL();
    } catch (const EDBInterfaceImpossibleForAction& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can not update user."));
    }
}

// Another connection holds an uncommitted change of the row: the update waits, then meets
// Firebird's update conflict, which goes through the same rule.
TEST_F(UsersTest, ConcurrentWriterGivesChangedBySomeoneElse)
{
    TOXUserInfo user = AddUser(QStringLiteral("AB"), QStringLiteral("Anna"));
    auto other = FTemp.Open();
    TFbTransaction& tr = other->GetTransaction();
    tr.StartTransaction();
    {
        // The block ends the query object's life before the writer thread commits the transaction
        // it ran in.
        auto q = other->CreateQueryObject();
        q->SetSQL(QStringLiteral("UPDATE USERS_ SET VERSION_ = VERSION_ + 1, FULLNAME_ = 'Other' "
                                 "WHERE ID_ = :ID"));
        q->SetBytes(QStringLiteral("ID"), user.ID().ToByteArray());
        q->Execute();
    }
    std::atomic<bool> started { false };
    // From here on the second connection belongs to the writer thread alone. If its commit comes
    // late, the update waits for the row and then gets the conflict; if it comes early, the update
    // finds version 1 instead of 0.
    std::thread writer([&] {
        while (!started.load())
            std::this_thread::yield();
        // Give the update time to reach the lock; both outcomes below give the same error.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tr.Commit();
    });
    user.SetFullname(QStringLiteral("Mine"));
    // Set before the call, because UsersUpdate may block this thread until the writer commits; set
    // afterwards, both would wait for each other.
    started = true;
    EXPECT_THROW(DB().UsersUpdate(user), EDBInterfaceWrongVersionForAction);
    // The thread uses tr and started by reference, so it must end before they go out of scope.
    // Destroying a thread that was not joined would also terminate the program.
    writer.join();
    EXPECT_EQ(user.Version(), 0);
}

TEST_F(UsersTest, DuplicateInitialsAndNamesNameTheirConstraint)
{
    AddUser(QStringLiteral("AB"), QStringLiteral("Anna"));
    // Each case repeats just one value of the existing user, AB or Anna, and keeps the other one
    // new. Only one constraint can then be broken, which makes the expected name unambiguous.
    const struct
    {
        const char* initials;
        const char* name;
        const char* constraint;
    } cases[]
        = { { "AB", "Someone", "UQ_USERS__INITIALS_" }, { "XY", "Anna", "UQ_USERS__FULLNAME_" } };
    for (const auto& c : cases) {
        TOXUserInfo user(
            QString::fromLatin1(c.initials), QString::fromLatin1(c.name), QString(), 0, 0, {});
        try {
            DB().UsersAdd(user);
            FAIL() << c.constraint;
        } catch (const EFbError& e) {
            EXPECT_TRUE(e.IsUniqueViolation());
            EXPECT_EQ(e.ConstraintName(), QString::fromLatin1(c.constraint));
        }
    }
}

TEST_F(UsersTest, UserOwningASheetIsNotDeletedAndKeepsSettings)
{
    TOXUserInfo user = AddUser(QStringLiteral("AB"), QStringLiteral("Anna"));
    AddSettingOf(user.ID());
    auto q = DB().CreateQueryObject();
    q->SetSQL(QStringLiteral("INSERT INTO SEMIOSHEETS_ (ID_, USER_ID_) VALUES "
                             "('AAAAAAAAAAAAAAAAAAAAAh', :U)"));
    q->SetBytes(QStringLiteral("U"), user.ID().ToByteArray());
    q->Execute();
    q->Close(true);
    try {
        // The version is correct, so locking doesn't refuse this delete; the foreign key of the
        // sheet does. The error arrives as an EFbError with the constraint's name, and the
        // settings must survive it.
        DB().UsersDelete(user.ID(), 0);
        FAIL() << "a user owning a sheet was deleted";
    } catch (const EFbError& e) {
        EXPECT_TRUE(e.IsForeignKeyViolation());
        EXPECT_EQ(e.ErrorCode(), 146);
        EXPECT_EQ(e.ConstraintName(), QStringLiteral("FK_SEMIOSHEETS__USERS_"));
    }
    std::unique_ptr<TOXUserInfo> read;
    EXPECT_TRUE(DB().UsersGetById(user.ID(), read));
    EXPECT_EQ(CountRows("SETTINGS_"), 1);
}

TEST_F(UsersTest, RootUserIsStoredAsRootShownAsAdministratorAndNeverDeleted)
{
    std::unique_ptr<TOXUserInfo> root;
    ASSERT_TRUE(DB().UsersGetById(RootGuoid, root));
    root->SetInitials(QStringLiteral("BOSS"));
    root->SetRights({});
    // The update itself puts back what was changed: BOSS becomes root and the empty rights become
    // all rights, in the caller's object as well as in the row.
    ASSERT_TRUE(DB().UsersUpdate(*root));
    EXPECT_EQ(root->Initials(), QStringLiteral("root"));
    EXPECT_EQ(root->Rights(), AllUserRights);
    // Read with plain SQL because UsersGetById gives the display name Administrator and would hide
    // what is stored.
    auto q = DB().CreateQueryObject();
    q->SetSQL(QStringLiteral("SELECT INITIALS_, FULLNAME_, RIGHTS_ FROM USERS_ WHERE ID_ = :ID"));
    q->SetBytes(QStringLiteral("ID"), RootGuoid.ToByteArray());
    q->Open();
    EXPECT_EQ(q->AsString(0), QStringLiteral("root"));
    EXPECT_EQ(q->AsString(1), QStringLiteral("root"));
    EXPECT_EQ(q->AsString(2), QStringLiteral("3452167"));
    q->Close(true);

    ASSERT_TRUE(DB().UsersGetById(RootGuoid, root));
    EXPECT_EQ(root->Initials(), QStringLiteral("Administrator"));
    // The search takes the display name, not the stored one, and ignores case.
    EXPECT_EQ(DB().UsersFind(QStringLiteral("aDMINISTRATOR")), RootGuoid);

    // Taken directly before the delete, so any statement the delete sent would show as a
    // difference. The version passed is the current one, which rules out a locking error as the
    // cause.
    const auto before = TFbQuery::StatementCount();
    try {
        DB().UsersDelete(RootGuoid, root->Version());
        FAIL();
    } catch (const EDBInterface& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to delete the root user"));
    }
    EXPECT_EQ(TFbQuery::StatementCount(), before) << "refused before any statement";
    EXPECT_TRUE(DB().UsersGetById(RootGuoid, root));
}

TEST_F(UsersTest, FillListGivesEveryUserOnceWithItsInitials)
{
    const TOXUserInfo anna = AddUser(QStringLiteral("AB"), QStringLiteral("Anna"));
    AddUser(QStringLiteral("CD"), QStringLiteral("Carl"));
    TUserList list;
    DB().UsersFillList(list);
    // Two users were added; the third is the root user that a new database already contains.
    ASSERT_EQ(list.size(), 3u);
    QStringList texts;
    for (const auto& entry : list) {
        texts.append(entry.Text);
        EXPECT_EQ(entry.Text, entry.Object->Initials());
        if (entry.Object->ID() == anna.ID()) {
            EXPECT_EQ(entry.Object->Rights(), DefaultUserRights);
        }
    }
    // Sorted so that the test doesn't depend on the list's order. The comparison is by character
    // code, which puts AB before Administrator: 'B' is less than 'd'.
    texts.sort();
    EXPECT_EQ(texts, (QStringList { "AB", "Administrator", "CD" }));
}

TEST_F(UsersTest, PasswordedLoginFollowsTheRootPasswordAfterReset)
{
    // This first call also fills the cache. Without it the check after the update would read the
    // new root password at once and see true.
    EXPECT_FALSE(DB().UsePasswordedLogin());
    std::unique_ptr<TOXUserInfo> root;
    ASSERT_TRUE(DB().UsersGetById(RootGuoid, root));
    root->SetPlainPassword(QStringLiteral("admin pw"));
    DB().UsersUpdate(*root);
    EXPECT_FALSE(DB().UsePasswordedLogin()) << "cached until reset";
    DB().ResetPasswordedLogin();
    EXPECT_TRUE(DB().UsePasswordedLogin());
}

TEST_F(UsersTest, LegacyPasswordIsReplacedInTheDatabaseOnFirstLogin)
{
    TOXUserInfo user(QStringLiteral("AB"), QStringLiteral("Anna"),
        THashString::S_HashValueAsHex(QStringLiteral("pw")), 0, 0, {});
    DB().UsersAdd(user);
    EXPECT_FALSE(DB().UsersVerifyPassword(user, QStringLiteral("nope")));
    // The successful check replaces the old hash and saves the user, which raises the version from
    // 0 to 1. The failed attempt before it must not write, or the version read below would be 2.
    EXPECT_TRUE(DB().UsersVerifyPassword(user, QStringLiteral("pw")));
    std::unique_ptr<TOXUserInfo> read;
    ASSERT_TRUE(DB().UsersGetById(user.ID(), read));
    EXPECT_TRUE(read->Password().startsWith(QStringLiteral("$argon2id$")));
    EXPECT_EQ(read->Version(), 1);
    // Repeated with the object read back, so the password is now checked against the new hash; the
    // last line shows that case matters.
    EXPECT_TRUE(DB().UsersVerifyPassword(*read, QStringLiteral("pw")));
    EXPECT_FALSE(DB().UsersVerifyPassword(*read, QStringLiteral("PW")));
}

} // namespace
