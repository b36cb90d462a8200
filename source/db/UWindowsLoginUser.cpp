/*
 * Works out the logon identity and what it may open or save, from a login kind held by one object
 * for the whole process. The kind is read from the administrator's settings when first needed and
 * then kept. The storage name is derived from the kind and the record id from the name, and both
 * are kept as well. A different kind must therefore be set before either is first asked for,
 * because setting it does not clear them.
 */
#include "source/db/UWindowsLoginUser.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/UUtils.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A static inside the function is built on the first call, so use during program start does not
// depend on initialisation order.
std::unique_ptr<TWindowsLoginUser>& Instance()
{
    static std::unique_ptr<TWindowsLoginUser> instance;
    return instance;
}

// Compared and stored names both pass through here, so a long name is shortened the same way
// everywhere.
QString Cut(const QString& text)
{
    return text.left(WindowsLoginUserMaxLength);
}

} // namespace

TWindowsLoginUserType TWindowsLoginUser::WindowsLoginUserType()
{
    // wlUnknown also means "not read yet". A stored wlUnknown is turned into wlNo, or each call
    // would read the settings again.
    if (FWindowsLoginUserType == wlUnknown) {
        FWindowsLoginUserType = SettingsAdminInstance().GetWindowsLoginUserType();
        if (FWindowsLoginUserType == wlUnknown)
            FWindowsLoginUserType = wlNo;
    }
    return FWindowsLoginUserType;
}

void TWindowsLoginUser::SetWindowsLoginUserType(TWindowsLoginUserType value)
{
    if (FWindowsLoginUserType != value)
        FWindowsLoginUserType = value;
}

QString TWindowsLoginUser::EnvironmentOrLogonName()
{
    // An unset variable reads as empty too.
    const QString value = qEnvironmentVariable(SemioUserEnvironmentVariable);
    return value.isEmpty() ? GetWindowsUserName() : value;
}

// The list filter and the access test share this rule, so users with unfiltered lists may also use
// the sheets of others.
bool TWindowsLoginUser::LoggedinUserIgnoresLogonName()
{
    return IsLoggedinUserAdministrator()
        || GetLoggedinUser().Rights().Contains(urIgnoreWindowsLoginUser);
}

QString TWindowsLoginUser::GetWindowsLoginUser()
{
    switch (WindowsLoginUserType()) {
    case wlWindowsUserName:
        return Cut(GetWindowsUserName());
    case wlEnvironmentVar:
        return Cut(EnvironmentOrLogonName());
    default:
        return {};
    }
}

QString TWindowsLoginUser::SearchWindowsLoginUser()
{
    if (LoggedinUserIgnoresLogonName())
        return {};
    return GetWindowsLoginUser();
}

bool TWindowsLoginUser::AllowWindowsLoginUser(const QString& username)
{
    // Kinds without a logon name allow every sheet, and leave before a logged-in user is needed.
    const TWindowsLoginUserType type = WindowsLoginUserType();
    if (type != wlWindowsUserName && type != wlEnvironmentVar)
        return true;
    if (LoggedinUserIgnoresLogonName())
        return true;
    // With the identity "anna", a sheet stamped "ANNA" passes and one with an empty stamp does
    // not.
    return username.compare(GetWindowsLoginUser(), Qt::CaseInsensitive) == 0;
}

bool TWindowsLoginUser::AllowDatabaseSave()
{
    if (WindowsLoginUserType() != wlOfficeApplication)
        return true;
    return IsLoggedinUserAdministrator()
        || GetLoggedinUser().Rights().Contains(urAllowDatabaseSave);
}

// Unlike GetWindowsLoginUser, this gives the Windows name for wlNo and wlOfficeApplication too.
QString TWindowsLoginUser::StorageName()
{
    if (FStorageName.isEmpty()) {
        FStorageName = Cut(WindowsLoginUserType() == wlEnvironmentVar ? EnvironmentOrLogonName()
                                                                      : GetWindowsUserName());
    }
    return FStorageName;
}

TGuoidString TWindowsLoginUser::StorageID()
{
    if (FStorageID == EmptyGuoid) {
        TDB_Interface& db = GetDB_Interface();
        const QString name = StorageName();
        TGuoidString id = db.WindowsLogonNamesFind(name);
        // The id of a new name comes from a second search. If that finds nothing, the id stays
        // EmptyGuoid and the next call tries again.
        if (id == EmptyGuoid) {
            db.WindowsLogonNamesAdd(name);
            id = db.WindowsLogonNamesFind(name);
        }
        FStorageID = id;
    }
    return FStorageID;
}

QString TWindowsLoginUser::GetNoUsername()
{
    return _("<no username>");
}

TWindowsLoginUser& WindowsLoginUserInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance = std::make_unique<TWindowsLoginUser>();
    return *instance;
}

void ResetWindowsLoginUserInstance()
{
    // References handed out earlier must not be used after this.
    Instance().reset();
}

QString WindowsLoginUserTypeToDisplayString(TWindowsLoginUserType type)
{
    switch (type) {
    case wlUnknown:
        return _("Unknown");
    case wlNo:
        return _("No");
    case wlWindowsUserName:
        return _("Windows Logon username");
    case wlEnvironmentVar:
        return _("Environment variable ") + u'"' + QLatin1StringView(SemioUserEnvironmentVariable)
            + u'"';
    case wlOfficeApplication:
        return _("Office Application mode");
    }
    return {};
}

void FillWindowsLoginUserTypes(
    TWindowsLoginUserTypeList& list, std::initializer_list<TWindowsLoginUserType> types)
{
    // The list is not cleared first, so filling it twice doubles the entries.
    for (TWindowsLoginUserType type : types)
        list.append({ WindowsLoginUserTypeToDisplayString(type), type });
}

void InstallWindowsLoginRightsEnvironment()
{
    TUserRightsEnvironment environment;
    // The kind is asked for at each call, so a later change takes effect without installing again.
    environment.UsesWindowsLogonNames = [] {
        const TWindowsLoginUserType type = WindowsLoginUserInstance().WindowsLoginUserType();
        return type == wlWindowsUserName || type == wlEnvironmentVar;
    };
    environment.UsesOfficeApplication
        = [] { return WindowsLoginUserInstance().WindowsLoginUserType() == wlOfficeApplication; };
    SetUserRightsEnvironment(std::move(environment));
}
