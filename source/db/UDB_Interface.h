#pragma once

// The program's only way to its Firebird database: one connection, one transaction object and
// a fresh statement per operation, with typed operations per table.
//
// Every add, update and delete of a replicated record runs in one transaction: the replication
// entries for the automatic synchronisation targets are written first, then the row, matched
// by id and by the version the caller read (optimistic locking). When no row was affected the
// row is read again and the operation raises EDBInterfaceIdNotFoundForAction (deleted by
// someone else), EDBInterfaceWrongVersionForAction (changed by someone else) or
// EDBInterfaceImpossibleForAction. An update conflict with a concurrent writer goes through
// the same rule. Any error rolls the whole write back and is raised again.
//
// Every value is a bound parameter; identifiers that enter from outside are checked against
// the base64 alphabet before any statement runs.

#include "source/db/UDBConnectionState.h"
#include "source/db/UOXConnectionInfo.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/URepActions.h"
#include "platform/base/UException.h"
#include "source/foundation/UGuoid.h"
#include "source/foundation/UUtils.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TFbDatabase;
class TFbTransaction;
class TFbQuery;
class TFbScript;

class EDBInterface : public Exception
{
public:
    using Exception::Exception;
};

class EDBInterfaceWrongSettingType : public EDBInterface
{
public:
    // "Setting type %s is wrong".
    explicit EDBInterfaceWrongSettingType(const QString& settingType);
};

// Base of the three locking errors: carries the (translated) action and subject words.
class EDBInterfaceForAction : public EDBInterface
{
public:
    EDBInterfaceForAction(QString message, QString action, QString subject);
    [[nodiscard]] const QString& Action() const { return FAction; }
    [[nodiscard]] const QString& Subject() const { return FSubject; }

private:
    QString FAction;
    QString FSubject;
};

// "Can not %0:s %1:s. The %1:s was changed by someone else."
class EDBInterfaceWrongVersionForAction : public EDBInterfaceForAction
{
public:
    EDBInterfaceWrongVersionForAction(const QString& strAction, const QString& strSubject);
};

// "Can not %0:s %1:s."
class EDBInterfaceImpossibleForAction : public EDBInterfaceForAction
{
public:
    EDBInterfaceImpossibleForAction(const QString& strAction, const QString& strSubject);

protected:
    EDBInterfaceImpossibleForAction(QString message, QString action, QString subject);
};

// "Can not %0:s %1:s. Another user is working on the %1:s right now; please try again in a
// moment.": the write waited for a row another connection was writing, and gave up.
class EDBInterfaceHeldForAction : public EDBInterfaceImpossibleForAction
{
public:
    EDBInterfaceHeldForAction(const QString& strAction, const QString& strSubject);
};

// "Connection with the database was lost! The %s was not saved." ("... was not deleted." for
// a delete): the connection broke during the write, and the database, asked again, shows that
// the write did not arrive.
class EDBInterfaceNotWrittenForAction : public EDBInterfaceForAction
{
public:
    EDBInterfaceNotWrittenForAction(
        const QString& strAction, const QString& strSubject, bool deleting);
};

// "Can not %0:s %1:s. The %1:s was deleted by someone else."
class EDBInterfaceIdNotFoundForAction : public EDBInterfaceForAction
{
public:
    EDBInterfaceIdNotFoundForAction(const QString& strAction, const QString& strSubject);
};

// Which pages a list of semio pages holds: ordinary pages, pages used as layout templates, or all.
enum TTemplateVersionFilter
{
    tvIsZero,
    tvNotZero,
    tvIgnore
};

// A list entry of a FillList operation: the entry text and the record it owns.
template <typename T> struct TDBListEntry
{
    QString Text;
    std::unique_ptr<T> Object;
};
using TUserList = std::vector<TDBListEntry<TOXUserInfo>>;

class TDB_Interface
{
public:
    explicit TDB_Interface(const TOXConnectionInfo& connectionInfo);
    virtual ~TDB_Interface();
    TDB_Interface(const TDB_Interface&) = delete;
    TDB_Interface& operator=(const TDB_Interface&) = delete;

    // ---- connection -------------------------------------------------------------------
    [[nodiscard]] const TOXConnectionInfo& ConnectionInfo() const { return FConnectionInfo; }
    // Copies the record and closes the connection; the next operation connects anew (also when
    // the connection was lost).
    void SetConnectionInfo(const TOXConnectionInfo& value);

    // The name Firebird is given for a connection: the embedded file, or for a network
    // database host + ("/" + port when the port is neither 0 nor 3050) + ":" + database.
    [[nodiscard]] static QString DatabaseConnectString(const TOXConnectionInfo& info);

    TFbDatabase& GetDatabase();
    // Waits at most LockTimeoutSeconds for a row another connection holds.
    TFbTransaction& GetTransaction();
    // How long a write waits for a row another connection is writing; then the write fails
    // with the locking error of the row as it is stored (EDBInterfaceImpossibleForAction
    // while the other writer has not finished). Applies from the next transaction on.
    [[nodiscard]] int LockTimeoutSeconds() const { return FLockTimeoutSeconds; }
    void SetLockTimeoutSeconds(int seconds);
    void FreeTransaction();
    void FreeDatabase();
    [[nodiscard]] std::unique_ptr<TFbQuery> CreateQueryObject();
    [[nodiscard]] std::unique_ptr<TFbScript> CreateScriptObject();

    // True when connected or when a connection can be made (and closed again). A failure
    // gives False when silent, else the database error is raised.
    bool CanConnect(bool blnSilent);

    // Whether the server answers (UDBConnectionState.h): every attempt to attach is asked
    // first and tells its outcome.
    [[nodiscard]] TDBConnectionState& ConnectionState() { return FConnectionState; }
    // While the connection is lost: attaches anew when an attempt is allowed (the user acted,
    // or the back-off is over). True when the connection is there (again). Never raises.
    bool RetryConnection();

    // Creates the database file (UTF8, page size 4096) for the current connection info and
    // stays connected to it. The creation script is run by the caller.
    void CreateDatabase();

    [[nodiscard]] const TGuoidStrings& SyncTargets() const { return FSyncTargets; }
    void SetSyncTargets(const TGuoidStrings& targets) { FSyncTargets = targets; }
    [[nodiscard]] bool AlwaysReadSyncTargets() const { return FAlwaysReadSyncTargets; }
    void SetAlwaysReadSyncTargets(bool value) { FAlwaysReadSyncTargets = value; }

    // Fills ConnectionTypeNames with the translated display names.
    static void SetConnectionInfoTypeNames();

    // ---- default locations of the embedded database ------------------------------------
    [[nodiscard]] static QString GetMyDocDirTorvane();
    [[nodiscard]] static QString GetCommonDocDirTorvane();
    [[nodiscard]] static QString GetAppDirTorvane();
    [[nodiscard]] static QString GetEmbeddedProgramDirDataLocation();
    [[nodiscard]] static QString GetEmbeddedMyDocumentsLocation();
    [[nodiscard]] static QString GetEmbeddedCommonDocumentsLocation();

    // ---- version row -------------------------------------------------------------------
    bool VersionGet(int& iMajor, int& iMinor);
    bool VersionGetDatabaseID(TGuoidString& gsID, QString& strDatabaseName);
    void VersionUpdateDatabaseID(const TGuoidString& gsID, const QString& strDatabaseName);
    void VersionEnsureDatabaseID();
    void VersionResetDatabaseID();

    // ---- users -------------------------------------------------------------------------
    bool UsersAdd(TOXUserInfo& oUserInfo);
    bool UsersUpdate(TOXUserInfo& oUserInfo);
    void UsersDelete(const TGuoidString& gsUserID, int iVersion);
    bool UsersGetById(const TGuoidString& gsUserID, std::unique_ptr<TOXUserInfo>& oUserInfo);
    [[nodiscard]] TGuoidString UsersFind(const QString& strInitials);
    [[nodiscard]] TGuoidString UsersFindByFullName(const QString& strFullName);
    void UsersFillList(TUserList& slUsers);
    void UsersIncrementVersion(const TGuoidString& gsID);
    // Checks a typed password against the user's stored one. A matching old-style hash is
    // replaced by the Argon2id form and stored at once.
    bool UsersVerifyPassword(TOXUserInfo& oUserInfo, const QString& strPassword);

    bool UsePasswordedLogin();
    void ResetPasswordedLogin();

    // ---- computers and Windows logon names ---------------------------------------------
    bool ComputersAdd(const QString& strComputerName);
    void ComputersDelete(const TGuoidString& gsID);
    [[nodiscard]] TGuoidString ComputersFind(const QString& strComputerName);
    bool WindowsLogonNamesAdd(const QString& strWindowsLogonName);
    void WindowsLogonNamesDelete(const TGuoidString& gsID);
    [[nodiscard]] TGuoidString WindowsLogonNamesFind(const QString& strWindowsLogonName);

    // ---- replication log and synchronisation targets -----------------------------------
    // Logs the action for the automatic targets (read from the database when
    // AlwaysReadSyncTargets, else SyncTargets) on the caller's statement, inside the caller's
    // transaction.
    void RepActionsAdd(TFbQuery& query, const QString& strTableName, const TGuoidString& gsTableID,
        TReplicateAction replicateAction);
    void RepActionsAdd(TFbQuery& query, const QString& strTableName, const TGuoidString& gsTableID,
        TReplicateAction replicateAction, const TGuoidStrings& aSyncTargets);
    // The target's log in the order it was written, so that a run carries the changes in the
    // order they were made.
    [[nodiscard]] std::unique_ptr<TRepActionsList> ReadRepActionsList(
        const TGuoidString& gsSyncTarget);
    void RepActionsDelete(const QString& strTableName, const TGuoidString& gsTableID,
        const TGuoidString& gsSyncTarget);
    // The rows of several records in one transaction.
    void RepActionsDelete(const QString& strTableName, const TGuoidStrings& tableIDs,
        const TGuoidString& gsSyncTarget);

    bool RepSynctargetsAdd(const TGuoidString& gsID, const QString& strSyncTarget, bool blnManual);
    void RepSynctargetsConnectionInfoSetByID(const TGuoidString& gsID, bool blnManual,
        const TOXConnectionInfo& conInfo, const QString& syncoptions);
    bool RepSynctargetsConnectionInfoGetByID(
        const TGuoidString& gsID, TOXConnectionInfo& conInfo, QString& syncoptions);
    void RepSynctargetsDelete(const TGuoidString& gsID);
    [[nodiscard]] TGuoidString RepSynctargetsFind(const QString& strSyncTarget);
    bool RepSynctargetsGetByID(const TGuoidString& gsID, QString& strSyncTarget, bool& blnManual);
    [[nodiscard]] TGuoidStrings RepSynctargetsList(bool blnManual);

    // ---- helpers for the table operations ---------------------------------------------
    // Raises EDBInterface unless the id is 22 characters of the base64 alphabet.
    static void CheckGuoid(const TGuoidString& gsID);

    // "(COLUMN IS NULL)" for EmptyGuoid, else "(COLUMN = :PARAM)"; BindGuoid sets the
    // parameter when the condition uses it.
    [[nodiscard]] static QString SQLGuoidCondition(
        const QString& column, const QString& param, const TGuoidString& id);
    static void BindGuoid(TFbQuery& query, const QString& param, const TGuoidString& id);
    // NULL for EmptyGuoid, else the 22 characters.
    static void BindGuoidValue(TFbQuery& query, const QString& param, const TGuoidString& id);
    // "(COLUMN IS NULL)" for an empty text, else "(COLUMN = :PARAM)"; BindText likewise.
    [[nodiscard]] static QString SQLTextCondition(
        const QString& column, const QString& param, const QString& text);
    static void BindText(TFbQuery& query, const QString& param, const QString& text);
    // Rows of everybody (NULL or empty WINDOWSLOGINUSER_) or of the given name.
    [[nodiscard]] static QString SQLWindowsLoginUserCondition(
        const QString& param, const QString& name);

    // "(TEMPLATEVERSION_ = 0)", "(TEMPLATEVERSION_ > 0)" or empty for tvIgnore.
    [[nodiscard]] static QString SQLTemplateVersionCondition(TTemplateVersionFilter filter);

    // The rule applied when an update or delete affected no row: reads VERSION_ of the row in
    // the current transaction and raises the matching EDBInterface...ForAction.
    [[noreturn]] void RaiseLockingError(const QString& table, const TGuoidString& id, int version,
        const QString& action, const QString& subject);

    // "UPDATE table SET VERSION_ = VERSION_ +1 WHERE ID_ = :ID", committed; not logged.
    void TableIncrementVersion(const QString& table, const TGuoidString& id);

    // The write frame: starts the transaction, runs body with a new statement, commits; on any
    // error rolls back and raises again (an update conflict becomes the locking error
    // described by conflict when given).
    struct TConflictInfo
    {
        QString Table;
        TGuoidString ID;
        int Version = 0;
        QString Action;
        QString Subject;
    };
    void RunWrite(const std::function<void(TFbQuery&)>& body,
        const std::optional<TConflictInfo>& conflict = std::nullopt);
    // Whether a TDBWriteBatch is open: RunWrite then neither commits nor rolls back.
    [[nodiscard]] bool InWriteBatch() const { return FWriteBatches > 0; }

    // For a batch or run that reuses the connection's prepared statements from its start to
    // its end: Begin turns reuse on and says what End restores.
    [[nodiscard]] bool BeginKeepingStatements();
    void EndKeepingStatements(bool before);

private:
    friend class TDBWriteBatch;
    void ExecuteAffectingRow(TFbQuery& query, const TConflictInfo& conflict);
    // A write outside a batch keeps its prepared statements until this thread's event loop
    // runs again: a command that writes record after record prepares each text once, and no
    // statement stays prepared (holding the tables it names) while the program waits for the
    // user. A thread without an event loop keeps nothing.
    void KeepStatementsUntilIdle();
    void EndKeepingUntilIdle();

    TOXConnectionInfo FConnectionInfo;
    TDBConnectionState FConnectionState;
    std::unique_ptr<TFbDatabase> FDatabase;
    std::unique_ptr<TFbTransaction> FTransaction;
    int FLockTimeoutSeconds = 10;
    TGuoidStrings FSyncTargets;
    bool FAlwaysReadSyncTargets = true;
    TCachedBoolean FUsePasswordedLogin = cbUnknown;
    int FWriteBatches = 0;
    std::atomic<bool> FKeptUntilIdle = false;
    // Expires with this object: an end of keeping still queued then finds nothing.
    std::shared_ptr<TDB_Interface*> FSelf = std::make_shared<TDB_Interface*>(this);
};

// Many writes as one: while the batch is open every RunWrite runs in its transaction, which
// Commit commits once; a batch ended without Commit (an error on the way) rolls all of them
// back. A batch opened inside another one leaves the decision to the outer one. While it is
// open the connection reuses its prepared statements (reads and writes alike).
class TDBWriteBatch
{
public:
    explicit TDBWriteBatch(TDB_Interface& db);
    ~TDBWriteBatch();
    TDBWriteBatch(const TDBWriteBatch&) = delete;
    TDBWriteBatch& operator=(const TDBWriteBatch&) = delete;

    // Raises (and rolls back) when the commit fails.
    void Commit();

private:
    TDB_Interface& FDB;
    bool FOuter;
    // Whether the connection reused its statements before: so it does again after the batch.
    bool FReusedBefore = false;
    bool FDone = false;
};
