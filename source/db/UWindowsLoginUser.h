#pragma once

// Which logon identity is at work and what follows from the administrator's choice of how
// users are recognised: sheets and pages are stamped with the logon name, sheet lists are
// filtered by it, sheets of another logon user are protected, and in office-application mode
// only privileged users may save to the database. One object serves the process.
//
// The kind, the storage name and its record id are fixed by their first use; the rights tests
// need a logged-in user.

#include "source/db/USettingsAdmin.h"
#include "source/foundation/UGuoid.h"

#include <QList>
#include <QString>

#include <initializer_list>

// The environment variable that names the identity in wlEnvironmentVar mode.
inline constexpr const char* SemioUserEnvironmentVariable = "SEMIOUSER";
// Logon names are kept with at most this many characters.
inline constexpr int WindowsLoginUserMaxLength = 80;

// One choice of the kind: its display text and the kind.
struct TWindowsLoginUserTypeEntry
{
    QString Text;
    TWindowsLoginUserType Type;
};
using TWindowsLoginUserTypeList = QList<TWindowsLoginUserTypeEntry>;

class TWindowsLoginUser
{
public:
    TWindowsLoginUser() = default;
    TWindowsLoginUser(const TWindowsLoginUser&) = delete;
    TWindowsLoginUser& operator=(const TWindowsLoginUser&) = delete;

    // The administrator setting on first read (wlUnknown reads as wlNo), then kept.
    [[nodiscard]] TWindowsLoginUserType WindowsLoginUserType();
    void SetWindowsLoginUserType(TWindowsLoginUserType value);

    // The identity text for the kind in use (empty for wlNo and wlOfficeApplication).
    [[nodiscard]] QString GetWindowsLoginUser();
    // The identity sheet lists are filtered on and new sheets are stamped with: empty for the
    // administrator and users who ignore the logon name.
    [[nodiscard]] QString SearchWindowsLoginUser();
    // Whether a sheet stamped with username may be used by the logged-in user.
    [[nodiscard]] bool AllowWindowsLoginUser(const QString& username);
    // Whether the logged-in user may save to the database.
    [[nodiscard]] bool AllowDatabaseSave();

    // The identity as kept in the logon-names table, and its record (added when missing).
    [[nodiscard]] QString StorageName();
    [[nodiscard]] TGuoidString StorageID();

    // The translated "<no username>".
    [[nodiscard]] static QString GetNoUsername();

private:
    // SEMIOUSER, or the logon name when it is empty.
    [[nodiscard]] static QString EnvironmentOrLogonName();
    [[nodiscard]] static bool LoggedinUserIgnoresLogonName();

    TWindowsLoginUserType FWindowsLoginUserType = wlUnknown;
    TGuoidString FStorageID = EmptyGuoid;
    QString FStorageName;
};

// The process's object, made on first use.
[[nodiscard]] TWindowsLoginUser& WindowsLoginUserInstance();
// Forgets the object, so that the next call reads the settings again (tests).
void ResetWindowsLoginUserInstance();

// The translated text a kind is shown with.
[[nodiscard]] QString WindowsLoginUserTypeToDisplayString(TWindowsLoginUserType type);
// Appends, for every kind given, its display text with the kind.
void FillWindowsLoginUserTypes(
    TWindowsLoginUserTypeList& list, std::initializer_list<TWindowsLoginUserType> types);

// Lets the rights lists and the "user"/"group" wording follow the kind in use.
void InstallWindowsLoginRightsEnvironment();
