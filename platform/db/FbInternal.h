#pragma once

// Shared by the .cpp files of the access layer only: Firebird's interfaces, the status
// wrapper that turns failed calls into EFbError, and the handles behind the public classes.
// Never include this from a header outside platform/db.

#include "platform/db/FbDatabase.h"

#include <firebird/Interface.h>

#include <QString>

#include <cstdint>
#include <atomic>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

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

// What a column is, read once per prepared statement; Null is filled per row.
struct TFieldInfo
{
    unsigned Type;
    int SubType;
    int Scale;
    unsigned CharSet;
    unsigned Length;
    unsigned Offset;
    unsigned NullOffset;
    bool Nullable;
    bool Null;
};

// A prepared statement with what was read of it once, as the connection keeps it for reuse.
struct TPrepared
{
    Firebird::IStatement* Statement = nullptr;
    unsigned Type = 0;
    Firebird::IMessageMetadata* OutMeta = nullptr;
    std::vector<TFieldInfo> Fields;
    unsigned OutLength = 0;
};

// Frees the statement and its metadata; on a lost connection only the objects go.
void FreePrepared(TPrepared& prepared) noexcept;

} // namespace ox::fb

struct TFbDatabase::TImpl
{
    Firebird::IAttachment* Attachment = nullptr;
    // Counts the attachments made: a statement is reused only on the one it was prepared on.
    std::uint64_t Attachments = 0;
    std::atomic<bool> ReuseStatements = false;
    // Idle prepared statements by their positional text, while ReuseStatements. Guarded, as
    // they may be dropped from another thread than the one running this connection's
    // statements (what is kept is used by no statement, and the attachment serialises calls).
    std::mutex StatementsLock;
    std::multimap<QString, ox::fb::TPrepared> Statements;
};

struct TFbTransaction::TImpl
{
    Firebird::ITransaction* Transaction = nullptr;
};
