#pragma once

// The few objects the whole program reaches without passing them around: the database object,
// the logged-in user, the main window's interface and the identity under which this database
// is known to the online services. Every getter checks that its object is set (an internal
// check fails otherwise: a start-up order fault, not a user error); every setter checks that it
// does not overwrite a live object. None of them owns the database object or the user.
// Main thread only.

#include "source/foundation/UGuoid.h"

#include <functional>
#include <memory>

class TDB_Synchronize;
class TOXUserInfo;
class IMainFormGUI;

// The database object, set once by the start-up. Fails its check when none is set.
[[nodiscard]] TDB_Synchronize& GetDB_Interface();
// nullptr clears; setting an object while another is set fails its check (and keeps the old).
void SetDB_Interface(TDB_Synchronize* db);
[[nodiscard]] bool IsDB_InterfaceAssigned();

[[nodiscard]] TOXUserInfo& GetLoggedinUser();
// nullptr forgets the user (the administrator flag and the settings caches stay). A user while
// another is set fails its check. Setting a user clears the read caches of the settings and
// sets the administrator flag (the user's id is RootGuoid).
void SetLoggedinUser(TOXUserInfo* user);
[[nodiscard]] bool IsLoggedinUserAssigned();
// What the settings scopes do when a user logs in: ClearReadCaches runs after the program-wide
// settings forgot their values and before the user is stored (administrator, then user
// settings); UserSet runs after the user and the administrator flag are set (the administrator's
// template for new users is loaded into the user settings there). Empty members do nothing.
struct TLoggedinUserHooks
{
    std::function<void()> ClearReadCaches;
    std::function<void(TOXUserInfo& user)> UserSet;
};
void SetLoggedinUserHooks(TLoggedinUserHooks hooks);
[[nodiscard]] bool IsLoggedinUserAdministrator();

[[nodiscard]] std::shared_ptr<IMainFormGUI> GetMainFormGUI();
// Fails its check whenever an interface is set already, whatever the new value.
void SetMainFormGUI(std::shared_ptr<IMainFormGUI> mainForm);
[[nodiscard]] bool IsMainFormGUIAssigned();

// The identity of this database towards the online services: the id of the computers row
// named OnlineDatabaseMarkerName(), added on first use; cached for the whole run.
[[nodiscard]] TGuoidString GetOnlineDatabaseID();
[[nodiscard]] QString OnlineDatabaseMarkerName();

// Forgets everything (tests; the program's end). Owns nothing, frees nothing.
void ResetOrdanixGlobals();
