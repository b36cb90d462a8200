#pragma once

// Shared by the .cpp files of the access layer only: Firebird's interfaces, the status
// wrapper that turns failed calls into EFbError, and the handles behind the public classes.
// Never include this from a header outside platform/db.

#include "platform/db/FbDatabase.h"

#include <firebird/Interface.h>

#include <utility>

namespace ox::fb {

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// Turns a failed status into EFbError (codes, constraint name, message).
[[noreturn]] void ThrowStatus(const Firebird::IStatus* status);

// Adds one to the statement counter that TFbQuery::StatementCount reads.
void CountStatement() noexcept;

// A throwing status wrapper that is disposed of with its scope.
class TStatus : public Firebird::ThrowStatusWrapper
{
public:
    TStatus()
        : Firebird::ThrowStatusWrapper(Master()->getStatus())
    { }
    ~TStatus() { dispose(); }
    TStatus(const TStatus&) = delete;
    TStatus& operator=(const TStatus&) = delete;
};

// Runs f; a Firebird failure inside becomes EFbError.
template <typename F> decltype(auto) Guard(F&& f)
{
    try {
        return std::forward<F>(f)();
    } catch (const Firebird::FbException& e) {
        ThrowStatus(e.getStatus());
    }
}

} // namespace ox::fb

struct TFbDatabase::TImpl
{
    Firebird::IAttachment* Attachment = nullptr;
};

struct TFbTransaction::TImpl
{
    Firebird::ITransaction* Transaction = nullptr;
};
