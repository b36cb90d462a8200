#pragma once

// A thin access layer on Firebird's client interface: one connection (TFbDatabase), a
// transaction bound to it (TFbTransaction), statements with named parameters (TFbQuery) and
// a script runner (TFbScript, in FbScript.h). Firebird's own headers stay in the .cpp files.
//
// Every value reaches the server as a bound parameter. Named parameters (":NAME") are
// rewritten to positional ones; one name may appear several times and is set once. Texts
// travel as UTF-8 (the connection always uses the UTF8 character set), byte strings as
// OCTETS. Dates are the program's date-time doubles (days since 1899-12-30).
//
// Errors are thrown as EFbError (FbError.h) carrying Firebird's status codes.

#include "platform/db/FbError.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TFbDatabase;
class TFbTransaction;

// Fault injection for the reliability tests: the places where a connection can be made to
// break at a chosen moment. The hook runs before every statement is sent (with its text) and
// after every commit the server confirmed; it may break the connection through another one or
// raise what the client library raises when the answer is lost.
enum class TFbFaultPoint
{
    BeforeStatement,
    AfterCommit
};
using TFbFaultHook
    = std::function<void(TFbFaultPoint point, TFbDatabase& database, const QString& sql)>;
// One hook for the whole process; an empty function removes it. Never set by the program.
void SetFbFaultHook(TFbFaultHook hook);

// Which Firebird provider a connection may use: the engine inside this process for database
// files, or the network client for a server ("host:path", "host/port:path").
enum class TFbProvider
{
    fpEmbedded,
    fpRemote
};

// Watches the attachments of one connection (the program keeps its connection state with it):
// asked before each attempt to attach, where false raises the lost-connection error at once
// without asking the server; told of each attachment made and of each attempt that found the
// server unreachable. Members left empty are not called.
struct TFbAttachWatch
{
    std::function<bool()> MayAttach;
    std::function<void()> Attached;
    std::function<void(const EFbError& error)> Unreachable;
};

struct TFbConnectParams
{
    QString DatabaseName; // file path, or host[/port]:path or host[/port]:alias
    QString UserName;
    QString Password;
    TFbProvider Provider = TFbProvider::fpEmbedded;
};

class TFbDatabase
{
public:
    explicit TFbDatabase(TFbConnectParams params);
    ~TFbDatabase();
    TFbDatabase(const TFbDatabase&) = delete;
    TFbDatabase& operator=(const TFbDatabase&) = delete;

    [[nodiscard]] const TFbConnectParams& Params() const noexcept { return FParams; }

    void SetAttachWatch(TFbAttachWatch watch);

    // Attaches when not attached yet; a no-op otherwise.
    void Connect();
    // Detaches; the transactions bound to this connection must have ended. Never throws.
    void Disconnect() noexcept;
    [[nodiscard]] bool Connected() const noexcept;
    // Drops the attachment (also a dead one, without asking the server) and attaches anew.
    void Reconnect();

    // Creates the database file with the UTF8 character set and stays connected to it.
    void CreateDatabase(int pageSize = 4096);
    // Drops the database this object points to (connecting first); ends the connection.
    void DropDatabase();

    // While on, a statement's preparation is kept when the statement is done with and reused
    // by the next statement of the same text on this connection (many similar writes in a
    // row). Kept statements are dropped when this is turned off, before a statement or script
    // changes the schema (they hold locks on the tables they name), and when the connection
    // ends. A statement whose run failed is never kept. Off by default. Turning it off and
    // dropping may come from another thread than the one running statements.
    void SetReuseStatements(bool value);
    [[nodiscard]] bool ReuseStatements() const noexcept;
    // Frees the kept statements.
    void DropPreparedStatements() noexcept;

    // Opaque handle for the other classes of this layer.
    struct TImpl;
    [[nodiscard]] TImpl& Impl() { return *FImpl; }

private:
    TFbConnectParams FParams;
    TFbAttachWatch FWatch;
    std::unique_ptr<TImpl> FImpl;
    friend class TFbTransaction;
};

// Transaction options: wait on lock conflicts, read-write, read committed (record versions).
struct TFbTransactionOptions
{
    bool Wait = true;
    // With Wait: how many seconds to wait for a row another transaction holds; 0 waits as
    // long as the other transaction runs.
    int LockTimeoutSeconds = 0;
    bool ReadOnly = false;
    bool ReadCommitted = true;
};

class TFbTransaction
{
public:
    explicit TFbTransaction(TFbDatabase& database, TFbTransactionOptions options = {});
    // Rolls a running transaction back.
    ~TFbTransaction();
    TFbTransaction(const TFbTransaction&) = delete;
    TFbTransaction& operator=(const TFbTransaction&) = delete;

    [[nodiscard]] TFbDatabase& Database() noexcept { return FDatabase; }

    // Starts the transaction (connecting when needed); nothing when one is running. A
    // connection found lost is dropped and made again once, so the program goes on after the
    // server restarted or the connection was cut.
    void StartTransaction();
    void Commit();
    // Rolls back a running transaction; nothing when none runs. A failure of the rollback on
    // a lost connection only ends the transaction object.
    void Rollback();
    [[nodiscard]] bool InTransaction() const noexcept;

    struct TImpl;
    [[nodiscard]] TImpl& Impl() { return *FImpl; }

private:
    TFbDatabase& FDatabase;
    TFbTransactionOptions FOptions;
    std::unique_ptr<TImpl> FImpl;
};

// Runs a read in a shared transaction: a transaction started for the read ends with it, so
// that no read keeps a transaction open between operations. One already running is left alone.
class TFbReadScope
{
public:
    explicit TFbReadScope(TFbTransaction& transaction);
    ~TFbReadScope();
    TFbReadScope(const TFbReadScope&) = delete;
    TFbReadScope& operator=(const TFbReadScope&) = delete;

private:
    TFbTransaction& FTransaction;
    bool FStarted;
};

// One statement. Set the text, set parameters by name, then Execute (statements without
// rows) or Open/Eof/Next (selects). The transaction is started on demand.
class TFbQuery
{
public:
    explicit TFbQuery(TFbTransaction& transaction);
    ~TFbQuery();
    TFbQuery(const TFbQuery&) = delete;
    TFbQuery& operator=(const TFbQuery&) = delete;

    // Setting a new text drops the prepared statement and every parameter value.
    void SetSQL(const QString& sql);
    [[nodiscard]] const QString& SQL() const noexcept;
    void Prepare();

    // Parameters by name (without the colon, any letter case). Unset parameters are NULL.
    void SetString(const QString& name, const QString& value);
    void SetBytes(const QString& name, const QByteArray& value); // single-byte text (OCTETS)
    void SetInteger(const QString& name, std::int64_t value);
    void SetDouble(const QString& name, double value);
    void SetDate(const QString& name, double dateTime); // the date part only
    void SetDateTime(const QString& name, double dateTime); // date and time
    // Blob: std::nullopt gives NULL, an empty array an empty blob.
    void SetBlob(const QString& name, const std::optional<QByteArray>& value);
    void SetNull(const QString& name);
    [[nodiscard]] bool HasParam(const QString& name) const;

    void Execute();
    // Rows changed by the last Execute of an INSERT, UPDATE or DELETE.
    [[nodiscard]] std::int64_t RowsAffected() const;

    void Open();
    [[nodiscard]] bool Eof() const noexcept;
    void Next();
    // Ends the cursor; with commit also the transaction.
    void Close(bool commit = false);

    [[nodiscard]] int FieldCount() const;
    [[nodiscard]] int FieldIndex(const QString& name) const; // -1 when no such column
    [[nodiscard]] bool IsNull(int field) const;
    [[nodiscard]] QString AsString(int field) const; // NULL gives an empty text
    [[nodiscard]] QByteArray AsBytes(int field) const; // raw bytes of a text column
    [[nodiscard]] std::int64_t AsInteger(int field) const;
    [[nodiscard]] double AsDouble(int field) const;
    [[nodiscard]] double AsDateTime(int field) const; // 0 for NULL
    // Reads the blob column of the current row in segments; NULL gives std::nullopt.
    [[nodiscard]] std::optional<QByteArray> AsBlob(int field) const;

    // Counts every statement executed or opened through this layer in this process.
    [[nodiscard]] static std::uint64_t StatementCount() noexcept;
    // Counts every blob opened for reading (AsBlob of a blob column) in this process.
    [[nodiscard]] static std::uint64_t BlobReadCount() noexcept;
    // Counts every statement prepared by the server (not taken from the kept ones).
    [[nodiscard]] static std::uint64_t PrepareCount() noexcept;

    struct TImpl;

private:
    template <typename TRun> void RunWithInput(TRun&& Run);

    TFbTransaction& FTransaction;
    std::unique_ptr<TImpl> FImpl;
};
