/*
 * Holds the program-wide objects in one static struct and guards access to them with checks: a
 * getter throws when its object is missing, a setter returns without storing when one is already
 * there. Logging a user in also makes the settings forget what they read for the previous user.
 * The online identity is looked up through the database object, so that has to be set first.
 */
#include "source/db/UOrdanixGlobals.h"

#include "source/db/UDB_Synchronize.h"
#include "source/db/USettings.h"

#include "platform/base/UAssert.h"

using namespace Qt::StringLiterals;

namespace {

// Host name of the sheet-sharing web site; it is part of the online identity's marker name,
// which every installation sharing a database must agree on.
const QString SharingSiteHostName = u"www.ordanix.com"_s;

struct TGlobals
{
    TDB_Synchronize* DB = nullptr;
    TOXUserInfo* LoggedinUser = nullptr;
    bool IsAdministrator = false;
    // Shared, unlike the two plain pointers above: the main form's interface stays alive at least
    // until ResetOrdanixGlobals drops it.
    std::shared_ptr<IMainFormGUI> MainForm;
    TGuoidString OnlineDatabaseID = EmptyGuoid;
};

// Kept apart from TGlobals, so ResetOrdanixGlobals leaves installed hooks in place.
TLoggedinUserHooks& UserHooks()
{
    static TLoggedinUserHooks hooks;
    return hooks;
}

TGlobals& Globals()
{
    static TGlobals globals;
    return globals;
}

} // namespace

TDB_Synchronize& GetDB_Interface()
{
    OX_ASSERT(Globals().DB != nullptr && "DB_Interface should be set before getting",
        throw Exception(u"DB_Interface should be set before getting"_s));
    return *Globals().DB;
}

void SetDB_Interface(TDB_Synchronize* db)
{
    // Clearing skips the check. To exchange the database object, pass nullptr first and then the
    // new one.
    if (db != nullptr)
        OX_ASSERT(Globals().DB == nullptr && "DB_Interface should be nil before setting", return );
    Globals().DB = db;
}

bool IsDB_InterfaceAssigned()
{
    return Globals().DB != nullptr;
}

TOXUserInfo& GetLoggedinUser()
{
    OX_ASSERT(Globals().LoggedinUser != nullptr && "LoggedinUser should be set before getting",
        throw Exception(u"LoggedinUser should be set before getting"_s));
    return *Globals().LoggedinUser;
}

void SetLoggedinUser(TOXUserInfo* user)
{
    TGlobals& g = Globals();
    if (user == nullptr) {
        g.LoggedinUser = nullptr;
        return;
    }
    OX_ASSERT(g.LoggedinUser == nullptr && "LoggedinUser should be nil before setting", return );
    // Every setting is read again for the new user.
    SettingsInstance().ClearReadStatus();
    if (UserHooks().ClearReadCaches)
        UserHooks().ClearReadCaches();
    g.LoggedinUser = user;
    // Worked out once, at login; a later change of the user's id does not reach the flag.
    g.IsAdministrator = user->ID() == RootGuoid;
    if (UserHooks().UserSet)
        UserHooks().UserSet(*user);
}

void SetLoggedinUserHooks(TLoggedinUserHooks hooks)
{
    UserHooks() = std::move(hooks);
}

bool IsLoggedinUserAssigned()
{
    return Globals().LoggedinUser != nullptr;
}

// Speaks for the user set last, even after that user was forgotten; false before the first login
// and after a reset.
bool IsLoggedinUserAdministrator()
{
    return Globals().IsAdministrator;
}

std::shared_ptr<IMainFormGUI> GetMainFormGUI()
{
    OX_ASSERT(Globals().MainForm != nullptr && "MainFormGUI interface was not set yet",
        throw Exception(u"MainFormGUI interface was not set yet"_s));
    return Globals().MainForm;
}

void SetMainFormGUI(std::shared_ptr<IMainFormGUI> mainForm)
{
    OX_ASSERT(Globals().MainForm == nullptr && "MainFormGUI interface was already set", return );
    Globals().MainForm = std::move(mainForm);
}

bool IsMainFormGUIAssigned()
{
    return Globals().MainForm != nullptr;
}

QString OnlineDatabaseMarkerName()
{
    return u"#Semiosheets-Online@"_s + SharingSiteHostName + u'#';
}

// EmptyGuoid doubles as "not looked up yet", so a search that still finds nothing after the add is
// repeated at the next call. SetDB_Interface does not clear the cached id; ResetOrdanixGlobals
// does.
TGuoidString GetOnlineDatabaseID()
{
    TGlobals& g = Globals();
    if (g.OnlineDatabaseID == EmptyGuoid) {
        TDB_Synchronize& db = GetDB_Interface();
        g.OnlineDatabaseID = db.ComputersFind(OnlineDatabaseMarkerName());
        if (g.OnlineDatabaseID == EmptyGuoid) {
            db.ComputersAdd(OnlineDatabaseMarkerName());
            // The id is read back by name, with the same marker text that was added.
            g.OnlineDatabaseID = db.ComputersFind(OnlineDatabaseMarkerName());
        }
    }
    return g.OnlineDatabaseID;
}

void ResetOrdanixGlobals()
{
    Globals() = TGlobals {};
}
