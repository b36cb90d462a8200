/*
 * Finds out under which name and database row this computer's settings are kept, and stores the
 * last logged-in user there. The name leads to the id, and the id scopes the setting; both are
 * cached in one process-wide state.
 */
#include "source/db/ULocalSettings.h"

#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UDatabase.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettings.h"

#include "source/foundation/UUtils.h"

using namespace Qt::StringLiterals;

namespace {

struct TLocalState
{
    QString StorageName;
    TGuoidString StorageID = EmptyGuoid;
};

TLocalState& State()
{
    static TLocalState state;
    return state;
}

const QString LastLoggedInUserKey = u"LastLoggedInUserID"_s;

} // namespace

QString MakeStorageName(bool portable, const QString& computerName, const QString& userName)
{
    if (portable)
        return u"Portable"_s;
    // The cut falls on the end: a 45-character computer name leaves four characters of the login
    // name after the slash.
    return QString(computerName + u'/' + userName).left(50);
}

QString TLocalSettings::StorageName()
{
    QString& name = State().StorageName;
    if (name.isEmpty())
        name = MakeStorageName(
            SettingsInstance().IsPortable(), GetLocalComputerName(), GetWindowsUserName());
    return name;
}

TGuoidString TLocalSettings::StorageID()
{
    TGuoidString& id = State().StorageID;
    if (id == EmptyGuoid) {
        TDB_Synchronize& db = GetDB_Interface();
        id = db.ComputersFind(StorageName());
        if (id == EmptyGuoid) {
            // A computer new to this database: its older version's data may be waiting.
            SetMustImportOlderVersion(true);
            db.ComputersAdd(StorageName());
            // The id is looked up again after the insert, so the cache holds what the database now
            // returns for this name.
            id = db.ComputersFind(StorageName());
        }
    }
    return id;
}

QString TLocalSettings::LastLoggedInUserID() const
{
    // StorageID may add the computer's row here, so even this read can write to the database.
    return SettingsGetString(
        GetDB_Interface(), LastLoggedInUserKey, EmptyGuoid, StorageID(), QString());
}

void TLocalSettings::SetLastLoggedInUserID(const QString& value)
{
    SettingsSetString(GetDB_Interface(), LastLoggedInUserKey, EmptyGuoid, StorageID(), value);
}

void TLocalSettings::ResetCache()
{
    // Name and id go together, since the id belongs to a row found by that name.
    State() = TLocalState {};
}

TLocalSettings& LocalSettingsInstance()
{
    static TLocalSettings instance;
    return instance;
}
