/*
 * Sets up the program-wide state a settings test runs against and takes it down again. The
 * constructor first clears what an earlier test left, then installs settings whose folders lie
 * below the temporary one, and last publishes the database interface. The destructor withdraws all
 * of this while the objects behind it still exist. Because that state is global, two of these
 * objects must not live at the same time.
 */
#include "tests/db/SettingsTestSupport.h"

#include "platform/db/FbDatabase.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettingsDB.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsDBUser.h"

#include "platform/base/UException.h"
#include "tests/db/StartupTestSupport.h"

using namespace Qt::StringLiterals;

namespace settingstest {

TSettingsDatabase::TSettingsDatabase(
    const QStringList& arguments, const std::optional<TOXConnectionInfo>& database)
{
    ResetOrdanixGlobals();
    TLocalSettings::ResetCache();
    SetSettingsInstance(
        std::make_unique<TSettingsDB>(startuptest::TempEnvironment(FDir, arguments, u"Ordanix"_s)));
    SetSettingsAdminInstance(nullptr);
    SetSettingsUserInstance(nullptr);
    // FTemp is a member, so its embedded database is made even when a server's database is given
    // and opened here instead.
    FDB = std::make_unique<TDB_Synchronize>(database ? *database : FTemp.ConnectionInfo());
    SetDB_Interface(FDB.get());
}

TSettingsDatabase::~TSettingsDatabase()
{
    SetSettingsUserInstance(nullptr);
    SetSettingsAdminInstance(nullptr);
    SetLoggedinUser(nullptr);
    SetDB_Interface(nullptr);
    SetSettingsInstance(nullptr);
    TLocalSettings::ResetCache();
    ResetOrdanixGlobals();
}

QString TSettingsDatabase::ProgramDir() const
{
    return FDir.filePath(u"prog/"_s);
}

TOXUserInfo& TSettingsDatabase::AddUser(const QString& initials)
{
    auto user = std::make_unique<TOXUserInfo>(
        initials, initials + u" Test"_s, QString(), 0, 0, TUserRights {});
    if (!FDB->UsersAdd(*user))
        throw Exception(u"The test user could not be added"_s);
    // The vector holds pointers, so the returned reference stays valid when later users make it
    // grow.
    FUsers.push_back(std::move(user));
    return *FUsers.back();
}

void TSettingsDatabase::Login(TOXUserInfo& user)
{
    SetLoggedinUser(nullptr);
    SetLoggedinUser(&user);
}

void TSettingsDatabase::Logout()
{
    SetLoggedinUser(nullptr);
}

std::uint64_t TSettingsDatabase::Statements()
{
    return TFbQuery::StatementCount();
}

} // namespace settingstest
