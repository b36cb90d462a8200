#pragma once

// The identity of this computer (exactly: of this user on this computer) in the database.
// Computer-scoped settings are stored with the id of this storage name's row in COMPUTERS_.
// Both the name and the id are found once and kept for the whole run.

#include "source/foundation/UGuoid.h"

#include <QString>

class TLocalSettings
{
public:
    // "Portable" in portable mode, else the computer's name, "/" and the login name, cut to
    // 50 characters.
    [[nodiscard]] static QString StorageName();
    // The row of StorageName in COMPUTERS_; a missing row is added (and the older version's
    // data is then to be imported).
    [[nodiscard]] static TGuoidString StorageID();

    // The user who last logged in on this computer (22-character id text).
    [[nodiscard]] QString LastLoggedInUserID() const;
    void SetLastLoggedInUserID(const QString& value);

    // Forgets the cached name and id (tests; a new database).
    static void ResetCache();
};

[[nodiscard]] TLocalSettings& LocalSettingsInstance();

// The storage name made of its parts (the rule of StorageName).
[[nodiscard]] QString MakeStorageName(
    bool portable, const QString& computerName, const QString& userName);
