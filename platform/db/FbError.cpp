/*
 * Sorts Firebird failures into kinds from the status codes stored at construction. Some tests look
 * only at the leading code, others search the whole vector, and an error without codes fits no
 * kind.
 */
#include "platform/db/FbError.h"

#include <ibase.h>

#include <algorithm>
#include <utility>

namespace {

constexpr std::int64_t IscDeadlock = isc_deadlock;
constexpr std::int64_t IscUpdateConflict = isc_update_conflict;
constexpr std::int64_t IscForeignKey = isc_foreign_key;
constexpr std::int64_t IscUniqueKey = isc_unique_key_violation;
constexpr std::int64_t IscNoDup = isc_no_dup;

} // namespace

EFbError::EFbError(
    QString message, std::vector<std::int64_t> gdsCodes, QString constraintName, int sqlCode)
    : Exception(std::move(message))
    , FGdsCodes(std::move(gdsCodes))
    , FConstraintName(std::move(constraintName))
    , FSqlCode(sqlCode)
{ }

std::int64_t EFbError::GdsCode() const noexcept
{
    return FGdsCodes.empty() ? 0 : FGdsCodes.front();
}

int EFbError::ErrorCode() const noexcept
{
    const std::int64_t code = GdsCode();
    // Zero is kept apart because subtracting the base from it would give -335544320.
    return code == 0 ? 0 : static_cast<int>(code - GdsBase);
}

bool EFbError::HasGdsCode(std::int64_t code) const noexcept
{
    return std::find(FGdsCodes.begin(), FGdsCodes.end(), code) != FGdsCodes.end();
}

bool EFbError::IsLostConnection() const noexcept
{
    // Only the leading code decides; one of these further down the vector does not count as a lost
    // connection.
    switch (GdsCode()) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_att_shutdown:
    case isc_shutdown:
        return true;
    default:
        return false;
    }
}

bool EFbError::IsUpdateConflict() const noexcept
{
    // A deadlock must lead the vector, while an update conflict is also found beneath another
    // code.
    return GdsCode() == IscDeadlock || HasGdsCode(IscUpdateConflict);
}

bool EFbError::IsInUseByAnotherProcess() const noexcept
{
    return HasGdsCode(isc_already_opened);
}

bool EFbError::IsUniqueViolation() const noexcept
{
    // Firebird reports a duplicate as the second code when a unique index without a constraint
    // rejects it.
    return GdsCode() == IscUniqueKey || GdsCode() == IscNoDup;
}

bool EFbError::IsForeignKeyViolation() const noexcept
{
    return GdsCode() == IscForeignKey;
}
