#pragma once

// A program user (initials, full name, password, rights) and the rights a user can hold,
// with their stored text form, their descriptions for the dialogs and the password hashing.

#include "source/foundation/UDBObject.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>

enum TUserRight
{
    urIgnoreWindowsLoginUser,
    urAllowDatabaseSave,
    urManageLayoutTemplates,
    urEditNetworkSemios,
    urEditUserSemios,
    urOrdanixComShare,
    urOrdanixComDelete
};

inline constexpr int UserRightCount = 7;

// A set of rights kept in one byte (bit n = the right with ordinal n).
class TUserRights
{
public:
    constexpr TUserRights() = default;
    constexpr TUserRights(std::initializer_list<TUserRight> rights)
    {
        for (TUserRight r : rights)
            FBits = static_cast<std::uint8_t>(FBits | Bit(r));
    }

    [[nodiscard]] constexpr bool Contains(TUserRight r) const { return (FBits & Bit(r)) != 0; }
    constexpr void Include(TUserRight r) { FBits = static_cast<std::uint8_t>(FBits | Bit(r)); }
    constexpr void Exclude(TUserRight r) { FBits = static_cast<std::uint8_t>(FBits & ~Bit(r)); }
    [[nodiscard]] constexpr bool IsEmpty() const { return FBits == 0; }
    [[nodiscard]] constexpr std::uint8_t Bits() const { return FBits; }
    [[nodiscard]] static constexpr TUserRights FromBits(std::uint8_t bits)
    {
        TUserRights r;
        r.FBits = static_cast<std::uint8_t>(bits & 0x7F);
        return r;
    }
    constexpr TUserRights operator+(TUserRights other) const
    {
        return FromBits(FBits | other.FBits);
    }
    constexpr TUserRights operator-(TUserRights other) const
    {
        return FromBits(static_cast<std::uint8_t>(FBits & ~other.FBits));
    }
    friend constexpr bool operator==(TUserRights, TUserRights) = default;

private:
    static constexpr std::uint8_t Bit(TUserRight r) { return static_cast<std::uint8_t>(1u << r); }
    std::uint8_t FBits = 0;
};

inline constexpr TUserRights AllUserRights { urIgnoreWindowsLoginUser, urAllowDatabaseSave,
    urManageLayoutTemplates, urEditNetworkSemios, urEditUserSemios, urOrdanixComShare,
    urOrdanixComDelete };
inline constexpr TUserRights DefaultUserRights { urAllowDatabaseSave, urOrdanixComShare,
    urOrdanixComDelete };

class TOXUserInfo : public TDBObject
{
public:
    // A user that was never stored: EmptyGuoid, version -1, dates 0, empty texts, no rights.
    TOXUserInfo() = default;
    // A user as read from the database.
    TOXUserInfo(const TGuoidString& gsID, int iVersion, const QString& strInitials,
        const QString& strFullname, const QString& strPassword, TDateTime datCreated,
        TDateTime datModified, TUserRights oRights);
    // A new user with the given values, EmptyGuoid and version -1.
    TOXUserInfo(const QString& strInitials, const QString& strFullname, const QString& strPassword,
        TDateTime datCreated, TDateTime datModified, TUserRights oRights);
    ~TOXUserInfo() override;

    // "USER_".
    [[nodiscard]] QString GetTableName() const override;

    [[nodiscard]] const QString& Initials() const { return FInitials; }
    void SetInitials(const QString& value) { FInitials = value; }
    [[nodiscard]] const QString& Fullname() const { return FFullname; }
    void SetFullname(const QString& value) { FFullname = value; }
    // The stored password hash; empty when the user has no password.
    [[nodiscard]] const QString& Password() const { return FPassword; }
    void SetPassword(const QString& value) { FPassword = value; }
    [[nodiscard]] TUserRights Rights() const { return FRights; }
    void SetRights(TUserRights value) { FRights = value; }

    // Sets the password from the typed text (empty: no password).
    void SetPlainPassword(const QString& plain) { FPassword = HashUserPassword(plain); }

    // The stored form of a typed password: a libsodium Argon2id string; empty for no password.
    [[nodiscard]] static QString HashUserPassword(const QString& plain);
    // Whether the typed text matches the stored form. An old 8-digit ELF hash still matches
    // once: upgraded is then true and the record holds the Argon2id form, to be stored.
    [[nodiscard]] bool VerifyPassword(const QString& plain, bool& upgraded);
    // The stored form is the old 8-digit hexadecimal hash.
    [[nodiscard]] static bool IsLegacyPasswordHash(const QString& stored);

private:
    QString FInitials;
    QString FFullname;
    QString FPassword;
    TUserRights FRights;
};

// Codes in ordinal order: "3", "4", "5", "2", "1", "6", "7".
[[nodiscard]] QString UserRightsToString(TUserRights rights);
// Every right whose code occurs anywhere in the text; other characters are ignored.
[[nodiscard]] TUserRights StringToUserRights(const QString& text);

// What the rights lists depend on outside this unit: the Windows-login kind of the
// administrator settings and the host name of the sheet-sharing web site. The settings and
// online layers install it; until then no Windows-login kind is in force and the host is empty.
struct TUserRightsEnvironment
{
    // The kind is "Windows user name" or "environment variable" (one user stands for a group).
    std::function<bool()> UsesWindowsLogonNames;
    // The kind is "office application".
    std::function<bool()> UsesOfficeApplication;
    std::function<QString()> SharingHost;
};
void SetUserRightsEnvironment(TUserRightsEnvironment environment);
// Only the sharing host of the environment (the online layer sets it; empty clears it).
void SetUserRightsSharingHost(std::function<QString()> host);

// One entry per right shown: the translated description and the right's ordinal.
struct TUserRightsListEntry
{
    QString Text;
    int Ordinal;
};
using TUserRightsList = QList<TUserRightsListEntry>;

// Appends the rights that apply under the current Windows-login kind (all, or those in rights).
void FillUserRightsList(TUserRightsList& list);
void FillUserRightsList(TUserRightsList& list, TUserRights rights);
[[nodiscard]] QString GetUserRightDescription(TUserRight right);
// The listed descriptions of the set joined with line breaks; empty for the empty set.
[[nodiscard]] QString GetUserRightsDescription(TUserRights rights);

// "user"/"group" wording of the user interface.
class TOXUserInfoStrings
{
public:
    TOXUserInfoStrings() = delete;
    [[nodiscard]] static bool UseAsGroup();
    [[nodiscard]] static QString Get_UserOrGroup_camelcase();
    [[nodiscard]] static QString Get_UserOrGroup_lowercase();
    [[nodiscard]] static QString Get_UserOrGroup_uppercase();
    [[nodiscard]] static QString Get_UsersOrGroups_camelcase();
};
