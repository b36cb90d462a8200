/*
 * Turns user rights into stored text, dialog lists and back, hashes and checks passwords with
 * libsodium, and picks user or group wording. The rights functions walk ordinals 0 to 6, so one
 * table of code characters serves both writing and parsing. Which rights are listed, the host in
 * their descriptions and the wording come from callbacks in one process-wide environment. These
 * are asked at each call and not cached, so results can change once the callbacks are installed.
 */
#include "source/db/UOXUserInfo.h"

#include "platform/i18n/Gettext.h"
#include "platform/base/UException.h"
#include "source/foundation/UUtils.h"

#include <QRegularExpression>

#include <sodium.h>

#include <mutex>
#include <utility>

namespace {

// Indexed by ordinal, so the order must follow TUserRight: urManageLayoutTemplates has ordinal 2
// and code '5'. Changing a code changes what already stored texts mean.
const char RightCodes[UserRightCount] = { '3', '4', '5', '2', '1', '6', '7' };

TUserRightsEnvironment& Environment()
{
    static TUserRightsEnvironment environment;
    return environment;
}

// A callback that was not installed counts as "no".
bool Ask(const std::function<bool()>& f)
{
    return f ? f() : false;
}

void EnsureSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // A negative result alone means failure; sodium_init returns 1 when the library was
        // already set up. If the exception leaves call_once, the flag stays unset and the next
        // call tries again.
        if (sodium_init() < 0)
            throw Exception(QStringLiteral("The password library could not be initialised"));
    });
}

bool Listed(TUserRight right)
{
    switch (right) {
    case urIgnoreWindowsLoginUser:
        return Ask(Environment().UsesWindowsLogonNames);
    case urAllowDatabaseSave:
        return Ask(Environment().UsesOfficeApplication);
    default:
        return true;
    }
}

} // namespace

// strPassword is kept as given, so it must be the stored hash and not the typed text.
TOXUserInfo::TOXUserInfo(const TGuoidString& gsID, int iVersion, const QString& strInitials,
    const QString& strFullname, const QString& strPassword, TDateTime datCreated,
    TDateTime datModified, TUserRights oRights)
    : FInitials(strInitials)
    , FFullname(strFullname)
    , FPassword(strPassword)
    , FRights(oRights)
{
    SetID(gsID);
    SetVersion(iVersion);
    SetCreationDate(datCreated);
    SetModifyDate(datModified);
}

TOXUserInfo::TOXUserInfo(const QString& strInitials, const QString& strFullname,
    const QString& strPassword, TDateTime datCreated, TDateTime datModified, TUserRights oRights)
    : TOXUserInfo(EmptyGuoid, DBVersionNew, strInitials, strFullname, strPassword, datCreated,
        datModified, oRights)
{ }

TOXUserInfo::~TOXUserInfo() = default;

QString TOXUserInfo::GetTableName() const
{
    return QStringLiteral("USER_");
}

// A random salt is part of the result, so hashing one password twice gives two different strings.
// Compare through VerifyPassword, not by hashing again.
QString TOXUserInfo::HashUserPassword(const QString& plain)
{
    if (plain.isEmpty())
        return {};
    EnsureSodium();
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw Exception(QStringLiteral("Out of memory while hashing a password"));
    return QString::fromLatin1(out);
}

bool TOXUserInfo::IsLegacyPasswordHash(const QString& stored)
{
    // Upper-case digits only: "0012ABCD" counts as the old form, "0012abcd" does not.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]{8}$"));
    return hex.match(stored).hasMatch();
}

bool TOXUserInfo::VerifyPassword(const QString& plain, bool& upgraded)
{
    upgraded = false;
    if (FPassword.isEmpty())
        return plain.isEmpty();
    if (IsLegacyPasswordHash(FPassword)) {
        if (THashString::S_HashValueAsHex(plain) != FPassword)
            return false;
        // Changes this object only; the caller has to write the record. If hashing throws, the old
        // hash and upgraded = false both remain.
        FPassword = HashUserPassword(plain);
        upgraded = true;
        return true;
    }
    EnsureSodium();
    // The verify call expects a zero-terminated string, which QByteArray provides.
    const QByteArray stored = FPassword.toLatin1();
    const QByteArray bytes = plain.toUtf8();
    return crypto_pwhash_str_verify(
               stored.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size()))
        == 0;
}

// DefaultUserRights holds ordinals 1, 5 and 6 and so gives "467".
QString UserRightsToString(TUserRights rights)
{
    QString text;
    for (int i = 0; i < UserRightCount; ++i) {
        if (rights.Contains(static_cast<TUserRight>(i)))
            text += QLatin1Char(RightCodes[i]);
    }
    return text;
}

// Order and repeats don't matter: "764" and "4677" give the same set as "467".
TUserRights StringToUserRights(const QString& text)
{
    TUserRights rights;
    for (int i = 0; i < UserRightCount; ++i) {
        if (text.contains(QLatin1Char(RightCodes[i])))
            rights.Include(static_cast<TUserRight>(i));
    }
    return rights;
}

void SetUserRightsEnvironment(TUserRightsEnvironment environment)
{
    // Replaces all three callbacks, so a sharing host installed earlier is lost unless the new
    // environment brings its own.
    Environment() = std::move(environment);
}

void SetUserRightsSharingHost(std::function<QString()> host)
{
    Environment().SharingHost = std::move(host);
}

QString GetUserRightDescription(TUserRight right)
{
    const QString host = Environment().SharingHost ? Environment().SharingHost() : QString();
    switch (right) {
    case urIgnoreWindowsLoginUser:
        return _("Do not use the Windows logon name");
    case urAllowDatabaseSave:
        return _("Allow saving to database");
    case urManageLayoutTemplates:
        return _("Enable manage layout templates");
    case urEditNetworkSemios:
        return _("Enable network semios settings");
    case urEditUserSemios:
        return _("Enable user semios settings");
    case urOrdanixComShare:
        return _("Share semiosheets on") + u' ' + host;
    case urOrdanixComDelete:
        return _("Delete semiosheets from") + u' ' + host;
    }
    return {};
}

void FillUserRightsList(TUserRightsList& list)
{
    FillUserRightsList(list, AllUserRights);
}

void FillUserRightsList(TUserRightsList& list, TUserRights rights)
{
    for (int i = 0; i < UserRightCount; ++i) {
        const auto right = static_cast<TUserRight>(i);
        // The ordinal travels with the text because hidden rights shift the positions: with no
        // callbacks installed, the full set gives five entries and the first has ordinal 2.
        if (rights.Contains(right) && Listed(right))
            list.append({ GetUserRightDescription(right), i });
    }
}

QString GetUserRightsDescription(TUserRights rights)
{
    TUserRightsList list;
    FillUserRightsList(list, rights);
    QStringList lines;
    for (const auto& entry : list)
        lines.append(entry.Text);
    // Rights hidden by Listed are missing here too, so a set that is not empty can still give an
    // empty text. Trimming removes the space left at the end when the host is empty.
    return lines.join(u'\n').trimmed();
}

bool TOXUserInfoStrings::UseAsGroup()
{
    return Ask(Environment().UsesWindowsLogonNames);
}

QString TOXUserInfoStrings::Get_UserOrGroup_camelcase()
{
    return UseAsGroup() ? _("Group") : _("User");
}

QString TOXUserInfoStrings::Get_UserOrGroup_lowercase()
{
    return UseAsGroup() ? _("group") : _("user");
}

QString TOXUserInfoStrings::Get_UserOrGroup_uppercase()
{
    return UseAsGroup() ? _("GROUP") : _("USER");
}

QString TOXUserInfoStrings::Get_UsersOrGroups_camelcase()
{
    return UseAsGroup() ? _("Groups") : _("Users");
}
