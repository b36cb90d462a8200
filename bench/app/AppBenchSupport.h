#pragma once

// What the sheet-list benchmarks share: the tree context of a list whose sheets belong to one
// owner of a test database.

#include "source/app/USheetTreeModel.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UOXUserInfo.h"

#include <memory>

namespace appbench {

// The owner is the logged-in user; other owners are read from the database.
[[nodiscard]] inline TSheetTreeContext OwnerContext(TDB_Interface& db, const TGuoidString& owner)
{
    TSheetTreeContext c;
    c.LoggedinUserID = [owner] { return owner; };
    c.LoadUser = [&db](const TGuoidString& id) {
        std::unique_ptr<TOXUserInfo> user;
        if (!db.UsersGetById(id, user))
            user.reset();
        return user;
    };
    return c;
}

} // namespace appbench
