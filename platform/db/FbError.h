#pragma once

// Errors of the Firebird access layer. The error keeps the Firebird status codes and the
// arguments the server sent with them, so callers decide by code and by constraint name
// and never have to look into the message text (which may hold user data).

#include "platform/base/UException.h"

#include <QString>

#include <cstdint>
#include <vector>

class EFbError : public Exception
{
public:
    // Firebird's status codes start at this base; ErrorCode() is the code less the base.
    static constexpr std::int64_t GdsBase = 335544320;

    EFbError(
        QString message, std::vector<std::int64_t> gdsCodes, QString constraintName, int sqlCode);

    // The first status code of the vector as Firebird gives it (e.g. 335544665).
    [[nodiscard]] std::int64_t GdsCode() const noexcept;
    // The first status code less GdsBase (e.g. 345 for a unique key violation, 16 for an
    // update conflict, 401 for a network error); 0 when the error carries no code.
    [[nodiscard]] int ErrorCode() const noexcept;
    // Every status code of the vector, in order.
    [[nodiscard]] const std::vector<std::int64_t>& GdsCodes() const noexcept { return FGdsCodes; }
    [[nodiscard]] bool HasGdsCode(std::int64_t code) const noexcept;
    // The constraint named by a unique, primary or foreign key violation; empty otherwise.
    [[nodiscard]] const QString& ConstraintName() const noexcept { return FConstraintName; }
    [[nodiscard]] int SqlCode() const noexcept { return FSqlCode; }

    // The connection to the database is gone (network error, lost connection, shutdown).
    [[nodiscard]] bool IsLostConnection() const noexcept;
    // A concurrent transaction changed the row first (deadlock / update conflict).
    [[nodiscard]] bool IsUpdateConflict() const noexcept;
    // An embedded database file another process has open.
    [[nodiscard]] bool IsInUseByAnotherProcess() const noexcept;
    [[nodiscard]] bool IsUniqueViolation() const noexcept;
    [[nodiscard]] bool IsForeignKeyViolation() const noexcept;

private:
    std::vector<std::int64_t> FGdsCodes;
    QString FConstraintName;
    int FSqlCode;
};
