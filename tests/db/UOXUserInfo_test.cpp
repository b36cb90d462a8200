// Users and rights: the rights text form, the rights lists and the password forms.

#include "source/db/UOXUserInfo.h"

#include "source/foundation/UUtils.h"

#include <gtest/gtest.h>

namespace {

// The digits are codes of their own, not ordinals: the right with the lowest ordinal is written
// first, and the full set gives 3452167. Code 2 comes before code 1 there, so the set of those two
// rights is written as 21, however the initializer lists them.
TEST(UserRights, TextFormWritesCodesInOrdinalOrderAndReadsAnyOrder)
{
    EXPECT_EQ(UserRightsToString(AllUserRights), QStringLiteral("3452167"));
    EXPECT_EQ(UserRightsToString(TUserRights {}), QString());
    EXPECT_EQ(UserRightsToString(TUserRights { urEditUserSemios, urEditNetworkSemios }),
        QStringLiteral("21"));
    // Reading is more tolerant than writing: the x is no code and is skipped, and 7 may stand
    // before 3 although the writer would put 3 first.
    EXPECT_EQ(StringToUserRights(QStringLiteral("7x3")),
        (TUserRights { urOrdanixComDelete, urIgnoreWindowsLoginUser }));
    EXPECT_EQ(StringToUserRights(QString()), TUserRights {});
    EXPECT_EQ(StringToUserRights(UserRightsToString(AllUserRights)), AllUserRights);
    // The result is a set, so a repeated code counts once.
    EXPECT_EQ(StringToUserRights(QStringLiteral("1111")), TUserRights { urEditUserSemios });
}

// The rights environment is global state. Each test sets it through Kind, and TearDown puts an
// empty one back so that the next test does not inherit these callbacks.
class UserRightsListTest : public ::testing::Test
{
protected:
    void TearDown() override { SetUserRightsEnvironment({}); }
    // The lambdas capture the flags by value because the environment keeps them after Kind has
    // returned; references to the parameters would dangle by then.
    static void Kind(bool logonNames, bool office)
    {
        TUserRightsEnvironment env;
        env.UsesWindowsLogonNames = [logonNames] { return logonNames; };
        env.UsesOfficeApplication = [office] { return office; };
        env.SharingHost = [] { return QStringLiteral("share.example"); };
        SetUserRightsEnvironment(env);
    }
    // Returns the ordinals in list order, so one comparison checks both which rights are listed
    // and how they are sorted.
    static QList<int> Ordinals()
    {
        TUserRightsList list;
        FillUserRightsList(list);
        QList<int> result;
        for (const auto& e : list)
            result.append(e.Ordinal);
        return result;
    }
};

// Ordinals 2 to 6 are listed in each of the three cases. Windows logon names add ordinal 0 and
// switch the wording from user to group; the office application adds ordinal 1 instead.
TEST_F(UserRightsListTest, ListedRightsFollowTheWindowsLoginKind)
{
    Kind(false, false);
    EXPECT_EQ(Ordinals(), (QList<int> { 2, 3, 4, 5, 6 }));
    EXPECT_FALSE(TOXUserInfoStrings::UseAsGroup());
    EXPECT_EQ(TOXUserInfoStrings::Get_UserOrGroup_lowercase(), QStringLiteral("user"));
    Kind(true, false);
    EXPECT_EQ(Ordinals(), (QList<int> { 0, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(TOXUserInfoStrings::Get_UsersOrGroups_camelcase(), QStringLiteral("Groups"));
    Kind(false, true);
    EXPECT_EQ(Ordinals(), (QList<int> { 1, 2, 3, 4, 5, 6 }));
}

TEST_F(UserRightsListTest, DescriptionsNameTheSharingHost)
{
    Kind(false, false);
    EXPECT_EQ(GetUserRightDescription(urOrdanixComShare),
        QStringLiteral("Share semiosheets on share.example"));
    EXPECT_EQ(GetUserRightsDescription(TUserRights {}), QString());
    // Three rights give two lines: urAllowDatabaseSave adds no text, not even an empty line, and
    // the line break stands only between descriptions.
    EXPECT_EQ(GetUserRightsDescription(
                  TUserRights { urManageLayoutTemplates, urEditUserSemios, urAllowDatabaseSave }),
        QStringLiteral("Enable manage layout templates\nEnable user semios settings"));
}

TEST(TOXUserInfo, NewUserHasNoIdentityYet)
{
    TOXUserInfo user;
    EXPECT_EQ(user.Version(), -1);
    EXPECT_EQ(user.ID(), EmptyGuoid);
    EXPECT_EQ(user.GetTableName(), QStringLiteral("USER_"));
    TOXUserInfo named(
        QStringLiteral("AB"), QStringLiteral("Anna B"), QString(), 1.0, 2.0, DefaultUserRights);
    // Passing names, dates and rights does not make a stored user: version and ID stay as in the
    // empty object.
    EXPECT_EQ(named.Version(), -1);
    EXPECT_EQ(named.ID(), EmptyGuoid);
    EXPECT_EQ(named.Rights(), DefaultUserRights);
}

TEST(TOXUserInfo, PasswordsAreStoredAsArgon2idAndVerified)
{
    TOXUserInfo user;
    user.SetPlainPassword(QStringLiteral("geheim ש"));
    EXPECT_TRUE(user.Password().startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(user.Password().contains(QStringLiteral("geheim")));
    // Starts as true so that the check below proves VerifyPassword writes false itself and does
    // not merely leave the caller's flag alone.
    bool upgraded = true;
    EXPECT_TRUE(user.VerifyPassword(QStringLiteral("geheim ש"), upgraded));
    EXPECT_FALSE(upgraded);
    EXPECT_FALSE(user.VerifyPassword(QStringLiteral("geheim"), upgraded));

    TOXUserInfo other;
    other.SetPlainPassword(QStringLiteral("geheim ש"));
    EXPECT_NE(other.Password(), user.Password()) << "hashes must be salted";

    TOXUserInfo none;
    // An empty password is kept as empty text and not hashed. It then matches the empty password
    // and refuses other input such as x.
    none.SetPlainPassword(QString());
    EXPECT_TRUE(none.Password().isEmpty());
    EXPECT_TRUE(none.VerifyPassword(QString(), upgraded));
    EXPECT_FALSE(none.VerifyPassword(QStringLiteral("x"), upgraded));
}

TEST(TOXUserInfo, LegacyHashIsAcceptedOnceAndReplaced)
{
    TOXUserInfo user;
    user.SetPassword(THashString::S_HashValueAsHex(QStringLiteral("secret")));
    ASSERT_TRUE(TOXUserInfo::IsLegacyPasswordHash(user.Password()));
    bool upgraded = false;
    // A failed attempt must not touch the stored text; otherwise a wrong guess would replace the
    // old hash and lock the user out.
    EXPECT_FALSE(user.VerifyPassword(QStringLiteral("wrong"), upgraded));
    EXPECT_FALSE(upgraded);
    EXPECT_TRUE(TOXUserInfo::IsLegacyPasswordHash(user.Password()));
    EXPECT_TRUE(user.VerifyPassword(QStringLiteral("secret"), upgraded));
    EXPECT_TRUE(upgraded);
    EXPECT_TRUE(user.Password().startsWith(QStringLiteral("$argon2id$")));
    // The same password is now checked against the new hash, so nothing is left to upgrade and the
    // flag goes back to false.
    EXPECT_TRUE(user.VerifyPassword(QStringLiteral("secret"), upgraded));
    EXPECT_FALSE(upgraded);
}

} // namespace
