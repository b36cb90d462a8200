/*
 * Runs the program's data access over one Firebird database object and one shared transaction,
 * both made on first use. Reads open a read scope and a query on that transaction. Writes go
 * through RunWrite, which commits or rolls back by itself unless a TDBWriteBatch is open; then the
 * outermost batch ends the transaction once for all of them. Changes to users carry the version
 * they were read with, and a write that hits no row becomes an exception telling why. User changes
 * are logged for replication in the same transaction as the row.
 */
#include "source/db/UDB_Interface.h"

#include "platform/db/FbDatabase.h"
#include "platform/db/FbScript.h"
#include "platform/i18n/Gettext.h"
#include "platform/base/UAssert.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UUtilsStrings.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>

namespace {

const QString TableUsers = QStringLiteral("USERS_");

// Subject and action words of the locking errors, translated when raised.
QString SubjectUser()
{
    return _("user");
}
QString SubjectComputer()
{
    return _("computer");
}
QString SubjectWindowLogonName()
{
    return _("window logon name");
}
QString ActionUpdate()
{
    return _("update");
}
QString ActionDelete()
{
    return _("delete");
}

// Column widths the program cuts texts to before writing.
constexpr int InitialsWidth = 10;
constexpr int FullnameWidth = 50;

// Returns the remembered folder, or builds it from the system folder of the given kind plus sub,
// creates it and remembers it. When the system names no such folder, the home directory takes its
// place: /home/me with "Torvane/Ordanix/" gives /home/me/Torvane/Ordanix/. File names are appended
// directly to the result, so sub has to end in a slash.
QString CachedFolder(QString& cache, int kind, const QString& sub)
{
    if (!cache.isEmpty())
        return cache;
    QString base;
    GetSpecialFolderPath(kind, base);
    if (base.isEmpty())
        base = QDir::homePath();
    if (!base.endsWith(u'/'))
        base += u'/';
    const QString folder = base + sub;
    QDir().mkpath(folder);
    cache = folder;
    return cache;
}
} // namespace

// ------------------------------------------------------------------------------ exceptions

EDBInterfaceWrongSettingType::EDBInterfaceWrongSettingType(const QString& settingType)
    : EDBInterface(Delphi::Format(_("Setting type %s is wrong"), { settingType }))
{ }

EDBInterfaceForAction::EDBInterfaceForAction(QString message, QString action, QString subject)
    : EDBInterface(std::move(message))
    , FAction(std::move(action))
    , FSubject(std::move(subject))
{ }

// The placeholders are numbered so that the subject can appear twice from one argument: "update"
// and "user" give "Can not update user. The user was changed by someone else."
EDBInterfaceWrongVersionForAction::EDBInterfaceWrongVersionForAction(
    const QString& strAction, const QString& strSubject)
    : EDBInterfaceForAction(
        Delphi::Format(_("Can not %0:s %1:s. The %1:s was changed by someone else."),
            { strAction, strSubject }),
        strAction, strSubject)
{ }

EDBInterfaceImpossibleForAction::EDBInterfaceImpossibleForAction(
    const QString& strAction, const QString& strSubject)
    : EDBInterfaceForAction(
        Delphi::Format(_("Can not %0:s %1:s."), { strAction, strSubject }), strAction, strSubject)
{ }

EDBInterfaceImpossibleForAction::EDBInterfaceImpossibleForAction(
    QString message, QString action, QString subject)
    : EDBInterfaceForAction(std::move(message), std::move(action), std::move(subject))
{ }

// Derives from the impossible case, so a handler for that one catches this too. RunWrite raises it
// when a write met an update conflict although the stored version is still the caller's.
EDBInterfaceHeldForAction::EDBInterfaceHeldForAction(
    const QString& strAction, const QString& strSubject)
    : EDBInterfaceImpossibleForAction(
        Delphi::Format(_("Can not %0:s %1:s. Another user is working on the %1:s right now; "
                         "please try again in a moment."),
            { strAction, strSubject }),
        strAction, strSubject)
{ }

// Each outcome has a whole sentence of its own, so that a translator never has to fit a verb into
// a shared one. The action is stored but does not appear in the message.
EDBInterfaceNotWrittenForAction::EDBInterfaceNotWrittenForAction(
    const QString& strAction, const QString& strSubject, bool deleting)
    : EDBInterfaceForAction(
        Delphi::Format(deleting
                ? _("Connection with the database was lost! The %s was not deleted.")
                : _("Connection with the database was lost! The %s was not saved."),
            { strSubject }),
        strAction, strSubject)
{ }

EDBInterfaceIdNotFoundForAction::EDBInterfaceIdNotFoundForAction(
    const QString& strAction, const QString& strSubject)
    : EDBInterfaceForAction(
        Delphi::Format(_("Can not %0:s %1:s. The %1:s was deleted by someone else."),
            { strAction, strSubject }),
        strAction, strSubject)
{ }

// ------------------------------------------------------------------------------ connection

TDB_Interface::TDB_Interface(const TOXConnectionInfo& connectionInfo)
    : FConnectionInfo(connectionInfo)
{
    SetConnectionInfoTypeNames();
}

TDB_Interface::~TDB_Interface()
{
    FreeDatabase();
}

void TDB_Interface::SetConnectionInfo(const TOXConnectionInfo& value)
{
    FConnectionInfo = value;
    // The next GetDatabase builds a new object from the values just stored; the old object would
    // keep the parameters it was made with.
    FreeDatabase();
    // Another database, or the same one chosen again: tried at the next operation.
    FConnectionState.Answered();
}

QString TDB_Interface::DatabaseConnectString(const TOXConnectionInfo& info)
{
    switch (info.ConnectionType) {
    case ctEmbeddedProgramDir:
        return GetEmbeddedProgramDirDataLocation();
    case ctEmbeddedMyDocuments:
        return GetEmbeddedMyDocumentsLocation();
    case ctEmbeddedCustom:
        return info.DatabaseName;
    case ctNetwork:
        break;
    }
    // Host "db1" with port 4000 and database "stock" gives "db1/4000:stock". With port 0 or the
    // default port it is "db1:stock".
    QString name = info.HostName;
    if (info.PortNumber != 0 && info.PortNumber != DefaultFirebirdPort)
        name += u'/' + QString::number(info.PortNumber);
    return name + u':' + info.DatabaseName;
}

TFbDatabase& TDB_Interface::GetDatabase()
{
    if (!FDatabase) {
        TFbConnectParams params;
        params.DatabaseName = DatabaseConnectString(FConnectionInfo);
        params.UserName = FConnectionInfo.UserName;
        params.Password = FConnectionInfo.PassWord;
        params.Provider = FConnectionInfo.ConnectionType == ctNetwork ? TFbProvider::fpRemote
                                                                      : TFbProvider::fpEmbedded;
        // Firebird's administrator account stands in for a blank user name.
        if (params.UserName.isEmpty())
            params.UserName = QStringLiteral("SYSDBA");
        FDatabase = std::make_unique<TFbDatabase>(std::move(params));
        // The watch ties attachments to FConnectionState: the state is asked before an attachment
        // and told whether the server accepted it or could not be reached. The lambdas hold a bare
        // this, which works because the interface owns the database object and frees it in its
        // destructor.
        TFbAttachWatch watch;
        watch.MayAttach = [this] { return FConnectionState.MayAttempt(); };
        watch.Attached = [this] { FConnectionState.Answered(); };
        watch.Unreachable = [this](const EFbError&) { FConnectionState.Failed(); };
        FDatabase->SetAttachWatch(std::move(watch));
    }
    return *FDatabase;
}

TFbTransaction& TDB_Interface::GetTransaction()
{
    if (!FTransaction) {
        TFbTransactionOptions options;
        options.LockTimeoutSeconds = FLockTimeoutSeconds;
        FTransaction = std::make_unique<TFbTransaction>(GetDatabase(), options);
    }
    return *FTransaction;
}

void TDB_Interface::SetLockTimeoutSeconds(int seconds)
{
    // The time-out is handed over when the transaction object is made. An idle object is therefore
    // dropped, so that the next GetTransaction makes one with the new value; a running one is left
    // alone and keeps the time-out it was made with.
    FLockTimeoutSeconds = seconds;
    if (FTransaction && !FTransaction->InTransaction())
        FTransaction.reset();
}

void TDB_Interface::FreeTransaction()
{
    FTransaction.reset();
}

void TDB_Interface::FreeDatabase()
{
    // The transaction object was made on the database object, so it has to go first.
    FreeTransaction();
    FDatabase.reset();
    // Left set, the flag would let an EndKeepingUntilIdle that is still queued switch off
    // statement reuse on the next database object, possibly in the middle of a batch.
    FKeptUntilIdle = false;
}

// Returns the reuse setting that EndKeepingStatements has to put back. If a single write had
// switched reuse on until idle, the flag is taken over here and the result is false: the queued
// call then finds the flag clear and leaves the batch alone, and the end of the batch switches
// reuse off. If reuse was on for another reason, the result is true and it stays on afterwards.
bool TDB_Interface::BeginKeepingStatements()
{
    TFbDatabase& database = GetDatabase();
    // Statements kept until idle are the batch's from now on, and go with its end.
    const bool before = database.ReuseStatements() && !FKeptUntilIdle.exchange(false);
    database.SetReuseStatements(true);
    return before;
}

void TDB_Interface::EndKeepingStatements(bool before)
{
    if (FDatabase)
        FDatabase->SetReuseStatements(before);
}

void TDB_Interface::KeepStatementsUntilIdle()
{
    // The queued call below is what switches reuse off again, so without an event loop in this
    // thread nothing is switched on. When reuse is on already, a batch or an earlier call is in
    // charge of ending it.
    QAbstractEventDispatcher* const loop = QAbstractEventDispatcher::instance();
    if (!loop || !FDatabase || FDatabase->ReuseStatements())
        return;
    FDatabase->SetReuseStatements(true);
    FKeptUntilIdle = true;
    // A queued call runs only when control is back in the event loop, so writes made one after
    // another in the same handler share their prepared statements. The weak pointer turns the call
    // into nothing if the interface has gone by then.
    QMetaObject::invokeMethod(
        loop,
        [self = std::weak_ptr<TDB_Interface*>(FSelf)] {
            if (const auto alive = self.lock())
                (*alive)->EndKeepingUntilIdle();
        },
        Qt::QueuedConnection);
}

void TDB_Interface::EndKeepingUntilIdle()
{
    // Taking the flag and clearing it is one step. A clear flag means that a batch took the
    // statements over or the database object was freed, and then the reuse setting is not this
    // call's to change.
    if (FKeptUntilIdle.exchange(false) && FDatabase)
        FDatabase->SetReuseStatements(false);
}

std::unique_ptr<TFbQuery> TDB_Interface::CreateQueryObject()
{
    return std::make_unique<TFbQuery>(GetTransaction());
}

std::unique_ptr<TFbScript> TDB_Interface::CreateScriptObject()
{
    return std::make_unique<TFbScript>(GetTransaction());
}

bool TDB_Interface::CanConnect(bool blnSilent)
{
    if (FDatabase && FDatabase->Connected())
        return true;
    // Makes a real attachment and drops it again, so a successful test leaves nothing open and the
    // next operation attaches anew. A failed test drops the object as well, and blnSilent decides
    // between false and passing the exception on.
    try {
        TFbDatabase& database = GetDatabase();
        database.Connect();
        FreeDatabase();
        return true;
    } catch (const Exception&) {
        FreeDatabase();
        if (blnSilent)
            return false;
        throw;
    }
}

bool TDB_Interface::RetryConnection()
{
    if (!FConnectionState.Lost())
        return true;
    // A transaction still running holds the old attachment; it ends with an error of its own.
    if (FTransaction && FTransaction->InTransaction())
        return false;
    // Reconnects the existing database object instead of building a new one. The lost state is not
    // changed here; it hears of the outcome through the watch set up in GetDatabase.
    try {
        GetDatabase().Reconnect();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void TDB_Interface::CreateDatabase()
{
    // Any open attachment goes first, so that creation starts from a new object with the current
    // connection values.
    FreeDatabase();
    GetDatabase().CreateDatabase(4096);
}

void TDB_Interface::SetConnectionInfoTypeNames()
{
    // The texts are translated at the time of the call, so a change of language shows only after
    // the table is filled again. The table is shared by the whole program, not kept per interface.
    auto& names = ConnectionTypeNames();
    names[ctEmbeddedProgramDir] = _("Local Database in application folder");
    names[ctEmbeddedMyDocuments] = _("Local Database my documents location");
    names[ctEmbeddedCustom] = _("Local Database custom location");
    names[ctNetwork] = _("Network Database");
}

// --------------------------------------------------------------------------------- folders

namespace {
QString GMyDocDir;
QString GCommonDocDir;
QString GAppDir;
} // namespace

QString TDB_Interface::GetMyDocDirTorvane()
{
    return CachedFolder(GMyDocDir, 4, QStringLiteral("Torvane/Ordanix/"));
}

QString TDB_Interface::GetCommonDocDirTorvane()
{
    return CachedFolder(GCommonDocDir, 10, QStringLiteral("Torvane/Ordanix/"));
}

QString TDB_Interface::GetAppDirTorvane()
{
    return CachedFolder(GAppDir, 5, QStringLiteral("Torvane/"));
}

QString TDB_Interface::GetEmbeddedProgramDirDataLocation()
{
    // Only names the file; unlike the two documents locations, this one neither creates its folder
    // nor remembers the result.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/OrdanixDatabase.fdb");
}

QString TDB_Interface::GetEmbeddedMyDocumentsLocation()
{
    return GetMyDocDirTorvane() + QStringLiteral("OrdanixDatabase.fdb");
}

QString TDB_Interface::GetEmbeddedCommonDocumentsLocation()
{
    return GetCommonDocDirTorvane() + QStringLiteral("OrdanixDatabase.fdb");
}

// ------------------------------------------------------------------------- SQL and binding

void TDB_Interface::CheckGuoid(const TGuoidString& gsID)
{
    // Looks at the identifier alone and asks no database, so passing the check does not mean that
    // the record exists.
    if (!TGuoidFactory::IsEncodedGuoid(gsID.View()))
        throw EDBInterface(_("Invalid record identifier"));
}

QString TDB_Interface::SQLGuoidCondition(
    const QString& column, const QString& param, const TGuoidString& id)
{
    // In SQL a comparison with NULL is never true, so an empty identifier needs IS NULL. That form
    // holds no parameter: column PARENT_ with parameter PARENT gives "(PARENT_ = :PARENT)" for a
    // real identifier, but "(PARENT_ IS NULL)" for the empty one.
    if (id == EmptyGuoid)
        return u'(' + column + QStringLiteral(" IS NULL)");
    return u'(' + column + QStringLiteral(" = :") + param + u')';
}

void TDB_Interface::BindGuoid(TFbQuery& query, const QString& param, const TGuoidString& id)
{
    // Counterpart of SQLGuoidCondition, whose text has no parameter for an empty identifier. Both
    // have to be given the same identifier, or the parameters set will not match those in the
    // statement.
    if (id == EmptyGuoid)
        return;
    CheckGuoid(id);
    query.SetBytes(param, id.ToByteArray());
}

void TDB_Interface::BindGuoidValue(TFbQuery& query, const QString& param, const TGuoidString& id)
{
    // For statements that name the parameter in any case, such as a value list or a SET clause:
    // the empty identifier is written as NULL there instead of being skipped.
    if (id == EmptyGuoid) {
        query.SetNull(param);
        return;
    }
    CheckGuoid(id);
    query.SetBytes(param, id.ToByteArray());
}

QString TDB_Interface::SQLTextCondition(
    const QString& column, const QString& param, const QString& text)
{
    // Follows the same scheme as SQLGuoidCondition, with BindText as its partner. An empty text
    // finds rows holding NULL, not rows holding an empty string.
    if (text.isEmpty())
        return u'(' + column + QStringLiteral(" IS NULL)");
    return u'(' + column + QStringLiteral(" = :") + param + u')';
}

void TDB_Interface::BindText(TFbQuery& query, const QString& param, const QString& text)
{
    if (!text.isEmpty())
        query.SetString(param, text);
}

QString TDB_Interface::SQLWindowsLoginUserCondition(const QString& param, const QString& name)
{
    // Rows without a login name belong to everyone: for "anna" the condition finds her rows and
    // those where the column is NULL or empty. The parameter has to be set with BindText, since an
    // empty name leaves it out of the text.
    return u'(' + SQLTextCondition(QStringLiteral("WINDOWSLOGINUSER_"), param, name)
        + QStringLiteral(" OR (WINDOWSLOGINUSER_ IS NULL) OR (WINDOWSLOGINUSER_ = '') )");
}

QString TDB_Interface::SQLTemplateVersionCondition(TTemplateVersionFilter filter)
{
    // tvIgnore gives an empty string, not a condition that is always true, so the caller has to
    // leave out the joining AND as well.
    switch (filter) {
    case tvIsZero:
        return QStringLiteral("(TEMPLATEVERSION_ = 0)");
    case tvNotZero:
        return QStringLiteral("(TEMPLATEVERSION_ > 0)");
    case tvIgnore:
        break;
    }
    return {};
}

// ------------------------------------------------------------------------------ write frame

void TDB_Interface::RaiseLockingError(const QString& table, const TGuoidString& id, int version,
    const QString& action, const QString& subject)
{
    // Leaves only by an exception, chosen by reading the stored version. For a caller who read
    // version 5: no row means that the record was deleted, a stored 5 that the write was
    // impossible for some other reason, and a stored 6 that someone else changed it.
    std::optional<std::int64_t> stored;
    {
        // The inner block ends the query and the read scope before one of the exceptions below is
        // thrown.
        TFbReadScope scope(GetTransaction());
        auto query = CreateQueryObject();
        query->SetSQL(
            QStringLiteral("SELECT VERSION_ FROM ") + table + QStringLiteral(" WHERE (ID_ = :ID)"));
        query->SetBytes(QStringLiteral("ID"), id.ToByteArray());
        query->Open();
        if (!query->Eof())
            stored = query->AsInteger(0);
        query->Close();
    }
    if (!stored)
        throw EDBInterfaceIdNotFoundForAction(action, subject);
    if (*stored == version)
        throw EDBInterfaceImpossibleForAction(action, subject);
    throw EDBInterfaceWrongVersionForAction(action, subject);
}

void TDB_Interface::ExecuteAffectingRow(TFbQuery& query, const TConflictInfo& conflict)
{
    // The statement is expected to match on both identifier and version, so zero rows means that
    // one of them no longer fits. The exception leaves through the body given to RunWrite, which
    // then undoes the statements that ran before it.
    query.Execute();
    if (query.RowsAffected() == 0)
        RaiseLockingError(
            conflict.Table, conflict.ID, conflict.Version, conflict.Action, conflict.Subject);
}

// Runs body with a new query as one unit: start, body, commit, and on any exception roll back and
// throw on. Inside a write batch the commit and the rollback are both left to the batch. A
// conflict record is needed only to turn an update conflict of the server into an error that names
// the action and the subject; without it the database's own exception is passed on.
void TDB_Interface::RunWrite(
    const std::function<void(TFbQuery&)>& body, const std::optional<TConflictInfo>& conflict)
{
    TFbTransaction& transaction = GetTransaction();
    // Inside a write batch the batch commits or rolls back, once, for all its writes.
    const bool own = !InWriteBatch();
    const auto rollback = [&] {
        if (own)
            transaction.Rollback();
    };
    // This is reached inside a batch too, where the transaction is already running, so
    // StartTransaction has to accept that.
    transaction.StartTransaction();
    if (own)
        KeepStatementsUntilIdle();
    try {
        {
            // The inner block destroys the query before the transaction it belongs to is
            // committed.
            auto query = CreateQueryObject();
            body(*query);
        }
        if (own)
            transaction.Commit();
    } catch (const EFbError& e) {
        // The failed transaction ends before the row is judged, so that the check below reads in a
        // new one; the old one might still show the row as it was before the other writer. Inside
        // a batch this does nothing and the check reads in the batch's transaction.
        rollback();
        if (conflict && e.IsUpdateConflict()) {
            // Judge the row as it is now: changed or deleted by the other writer, or still as
            // the caller read it, when the other writer holds it beyond the lock time-out.
            try {
                // This call always throws, so with a conflict record the final rethrow of the
                // database error is not reached. A version that is still the caller's means that
                // the other writer has not committed, hence the change from "impossible" to
                // "held".
                RaiseLockingError(conflict->Table, conflict->ID, conflict->Version,
                    conflict->Action, conflict->Subject);
            } catch (const EDBInterfaceImpossibleForAction&) {
                // Ends the transaction that the check itself may have opened for its read.
                rollback();
                throw EDBInterfaceHeldForAction(conflict->Action, conflict->Subject);
            } catch (...) {
                rollback();
                throw;
            }
        }
        throw;
    } catch (...) {
        rollback();
        throw;
    }
}

TDBWriteBatch::TDBWriteBatch(TDB_Interface& db)
    : FDB(db)
    , FOuter(!db.InWriteBatch())
{
    // FOuter was settled before the counter below was raised, so only the first of several nested
    // batches starts the transaction and later ends it.
    if (FOuter) {
        FDB.GetTransaction().StartTransaction();
        // The batch's writes run the same few statements again and again.
        FReusedBefore = FDB.BeginKeepingStatements();
    }
    // Counted only once the start has succeeded. If the constructor throws, the destructor does
    // not run, and a count raised earlier would stay up and keep RunWrite from ever committing
    // again.
    ++FDB.FWriteBatches;
}

TDBWriteBatch::~TDBWriteBatch()
{
    --FDB.FWriteBatches;
    if (!FOuter)
        return;
    FDB.EndKeepingStatements(FReusedBefore);
    // A batch that goes out of scope without Commit, for example through an exception, is rolled
    // back below.
    if (FDone)
        return;
    try {
        FDB.GetTransaction().Rollback();
    } catch (...) {
        // Nothing more can be done: the connection drops the transaction when it goes.
    }
}

void TDBWriteBatch::Commit()
{
    // An inner batch commits nothing: its writes stand or fall with the outer one. A second call
    // on the outer batch does nothing either.
    if (!FOuter || FDone)
        return;
    // Set before the attempt because a failed commit is rolled back right here, and the destructor
    // must not do it a second time.
    FDone = true;
    TFbTransaction& transaction = FDB.GetTransaction();
    try {
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        throw;
    }
}

void TDB_Interface::TableIncrementVersion(const QString& table, const TGuoidString& id)
{
    CheckGuoid(id);
    // Raises the stored version without comparing it to one the caller knows, so a copy read
    // earlier fails at its next update as changed by someone else. A missing row raises no error.
    // The table name becomes part of the SQL text, since a name cannot be a parameter, so it has
    // to come from the code and not from input.
    RunWrite([&](TFbQuery& query) {
        query.SetSQL(QStringLiteral("UPDATE ") + table
            + QStringLiteral(" SET VERSION_ = VERSION_ +1 WHERE (ID_ = :ID)"));
        query.SetBytes(QStringLiteral("ID"), id.ToByteArray());
        query.Execute();
    });
}

// ------------------------------------------------------------------------------ version row

bool TDB_Interface::VersionGet(int& iMajor, int& iMinor)
{
    // Cleared first, so that a result of false comes with 0 and 0.
    iMajor = 0;
    iMinor = 0;
    TFbReadScope scope(GetTransaction());
    auto query = CreateQueryObject();
    query->SetSQL(QStringLiteral("Select MAJOR_, MINOR_ FROM VERSION_ WHERE (ID_ = :ID)"));
    // The version table is read through the single row stored under the root identifier.
    query->SetBytes(QStringLiteral("ID"), RootGuoid.ToByteArray());
    query->Open();
    if (query->Eof())
        return false;
    iMajor = static_cast<int>(query->AsInteger(0));
    iMinor = static_cast<int>(query->AsInteger(1));
    return true;
}

bool TDB_Interface::VersionGetDatabaseID(TGuoidString& gsID, QString& strDatabaseName)
{
    gsID = EmptyGuoid;
    strDatabaseName.clear();
    TFbReadScope scope(GetTransaction());
    auto query = CreateQueryObject();
    query->SetSQL(
        QStringLiteral("Select DATABASEID_, DATABASENAME_ FROM VERSION_ WHERE (ID_ = :ID)"));
    query->SetBytes(QStringLiteral("ID"), RootGuoid.ToByteArray());
    query->Open();
    if (query->Eof())
        return false;
    gsID = TGuoidFactory::StringToGuoidString(QByteArrayView(query->AsBytes(0)));
    strDatabaseName = query->AsString(1);
    return true;
}

void TDB_Interface::VersionUpdateDatabaseID(
    const TGuoidString& gsID, const QString& strDatabaseName)
{
    RunWrite([&](TFbQuery& query) {
        query.SetSQL(QStringLiteral("UPDATE VERSION_ SET DATABASEID_ = :DATABASEID, "
                                    "DATABASENAME_ = :DATABASENAME  WHERE (ID_ = :ID)"));
        query.SetBytes(QStringLiteral("DATABASEID"), gsID.ToByteArray());
        query.SetString(QStringLiteral("DATABASENAME"), strDatabaseName);
        query.SetBytes(QStringLiteral("ID"), RootGuoid.ToByteArray());
        query.Execute();
    });
}

void TDB_Interface::VersionEnsureDatabaseID()
{
    TGuoidString id;
    QString name;
    if (!VersionGetDatabaseID(id, name))
        throw Exception(_("Error retrieving database id"));
    // An identifier once given is kept, so this can be called at each start without changing the
    // database's identity.
    if (id != EmptyGuoid)
        return;
    // The name records where the identifier was made, for example "PC1/anna".
    VersionUpdateDatabaseID(
        TGuoidFactory::NewGuoidString(), GetLocalComputerName() + u'/' + GetWindowsUserName());
}

void TDB_Interface::VersionResetDatabaseID()
{
    // Puts back the empty identifier, the state in which VersionEnsureDatabaseID gives out a new
    // one.
    VersionUpdateDatabaseID(EmptyGuoid, QString());
}

// ------------------------------------------------------------------------------------ users

namespace {

// Builds a user from the current row. first lets two SELECT lists share the code: 0 when they
// begin with VERSION_, 1 when ID_ comes before it. The order of the remaining columns has to be
// the same in both.
std::unique_ptr<TOXUserInfo> UserFromRow(const TGuoidString& id, TFbQuery& q, int first)
{
    // Columns from `first`: VERSION_, INITIALS_, FULLNAME_, PASSWORD_, CREATED_, MODIFIED_, RIGHTS_
    auto user = std::make_unique<TOXUserInfo>(id, static_cast<int>(q.AsInteger(first)),
        q.AsString(first + 1), q.AsString(first + 2), q.AsString(first + 3),
        q.AsDateTime(first + 4), q.AsDateTime(first + 5),
        StringToUserRights(q.AsString(first + 6)));
    // For the root user the stored names and rights are not used: the name is shown in the
    // program's language and the rights are always complete, whatever the row holds.
    if (id == RootGuoid) {
        user->SetInitials(_("Administrator"));
        user->SetFullname(_("Administrator"));
        user->SetRights(AllUserRights);
    }
    return user;
}

void StampDates(TDBObject& record)
{
    // Zero stands for a date not set. Dates already present are kept, so an update does not move
    // the modification date by itself; the caller sets it, or zeroes it to have the current time
    // filled in.
    const TDateTime now = Delphi::Now();
    if (record.CreationDate() == 0)
        record.SetCreationDate(now);
    if (record.ModifyDate() == 0)
        record.SetModifyDate(now);
}

} // namespace

bool TDB_Interface::UsersAdd(TOXUserInfo& oUserInfo)
{
    CheckGuoid(oUserInfo.ID());
    TGuoidString id = oUserInfo.ID();
    if (id == EmptyGuoid)
        id = TGuoidFactory::NewGuoidString();
    // Kept so that a failed insert leaves the caller's object with the dates it came with.
    const TDateTime oldCreated = oUserInfo.CreationDate();
    const TDateTime oldModified = oUserInfo.ModifyDate();
    StampDates(oUserInfo);
    try {
        RunWrite([&](TFbQuery& query) {
            // Has to come before SetSQL, because it runs its own statements on this same query and
            // replaces its text. Log entry and row share one transaction, so neither is stored
            // without the other.
            RepActionsAdd(query, TableUsers, id, raInsert);
            query.SetSQL(QStringLiteral(
                "insert into USERS_ (ID_, VERSION_, INITIALS_, FULLNAME_, PASSWORD_, RIGHTS_, "
                "CREATED_, MODIFIED_) values (:ID, 0, :INITIALS, :FULLNAME, :PASSWORD, :RIGHTS, "
                ":CREATED, :MODIFIED)"));
            query.SetBytes(QStringLiteral("ID"), id.ToByteArray());
            // The row gets the cut text while the object keeps the full one: "Administrators" is
            // stored as "Administra".
            query.SetString(QStringLiteral("INITIALS"), oUserInfo.Initials().left(InitialsWidth));
            query.SetString(QStringLiteral("FULLNAME"), oUserInfo.Fullname().left(FullnameWidth));
            query.SetString(QStringLiteral("PASSWORD"), oUserInfo.Password());
            query.SetString(QStringLiteral("RIGHTS"), UserRightsToString(oUserInfo.Rights()));
            query.SetDateTime(QStringLiteral("CREATED"), oUserInfo.CreationDate());
            query.SetDateTime(QStringLiteral("MODIFIED"), oUserInfo.ModifyDate());
            query.Execute();
        });
    } catch (...) {
        oUserInfo.SetCreationDate(oldCreated);
        oUserInfo.SetModifyDate(oldModified);
        throw;
    }
    // The object takes its identifier and version only after the write has gone through; version 0
    // matches the value in the INSERT.
    oUserInfo.SetID(id);
    oUserInfo.SetVersion(0);
    return true;
}

bool TDB_Interface::UsersUpdate(TOXUserInfo& oUserInfo)
{
    CheckGuoid(oUserInfo.ID());
    // The root row is stored under a fixed, untranslated name, whatever the caller put into the
    // object. UserFromRow replaces it with the translated name when reading, so the stored text
    // does not depend on the language.
    if (oUserInfo.ID() == RootGuoid) {
        oUserInfo.SetInitials(QStringLiteral("root"));
        oUserInfo.SetFullname(QStringLiteral("root"));
        oUserInfo.SetRights(AllUserRights);
    }
    StampDates(oUserInfo);
    const TConflictInfo conflict { TableUsers, oUserInfo.ID(), oUserInfo.Version(), ActionUpdate(),
        SubjectUser() };
    RunWrite(
        [&](TFbQuery& query) {
            RepActionsAdd(query, TableUsers, oUserInfo.ID(), raUpdate);
            query.SetSQL(QStringLiteral(
                "UPDATE USERS_ SET VERSION_ = :VERSION + 1, INITIALS_ = :INITIALS, FULLNAME_ = "
                ":FULLNAME, PASSWORD_ = :PASSWORD, CREATED_ = :CREATED, MODIFIED_  = :MODIFIED, "
                "RIGHTS_ = :RIGHTS WHERE (ID_ = :ID) AND (VERSION_ = :VERSION)"));
            // The parameter stands twice in the statement but is set once. A copy read at version
            // 3 changes the row only while that is still at 3, and makes it 4; the object follows
            // after the write.
            query.SetInteger(QStringLiteral("VERSION"), oUserInfo.Version());
            query.SetString(QStringLiteral("INITIALS"), oUserInfo.Initials().left(InitialsWidth));
            query.SetString(QStringLiteral("FULLNAME"), oUserInfo.Fullname().left(FullnameWidth));
            query.SetString(QStringLiteral("PASSWORD"), oUserInfo.Password());
            query.SetDateTime(QStringLiteral("CREATED"), oUserInfo.CreationDate());
            query.SetDateTime(QStringLiteral("MODIFIED"), oUserInfo.ModifyDate());
            query.SetString(QStringLiteral("RIGHTS"), UserRightsToString(oUserInfo.Rights()));
            query.SetBytes(QStringLiteral("ID"), oUserInfo.ID().ToByteArray());
            ExecuteAffectingRow(query, conflict);
        },
        conflict);
    oUserInfo.SetVersion(oUserInfo.Version() + 1);
    return true;
}

void TDB_Interface::UsersDelete(const TGuoidString& gsUserID, int iVersion)
{
    if (gsUserID == RootGuoid)
        throw EDBInterface(_("Unable to delete the root user"));
    CheckGuoid(gsUserID);
    const TConflictInfo conflict { TableUsers, gsUserID, iVersion, ActionDelete(), SubjectUser() };
    // The settings rows, the log entry and the user go in one transaction. When the version does
    // not match, the last statement hits no row, and the rollback brings the settings back and
    // removes the log entry.
    RunWrite(
        [&](TFbQuery& query) {
            // The user's settings rows go with the user; their removal is not replicated.
            query.SetSQL(QStringLiteral("DELETE FROM SETTINGS_ WHERE (USERS_ID_ = :USERS_ID)"));
            query.SetBytes(QStringLiteral("USERS_ID"), gsUserID.ToByteArray());
            query.Execute();
            RepActionsAdd(query, TableUsers, gsUserID, raDelete);
            query.SetSQL(
                QStringLiteral("DELETE FROM USERS_ WHERE (ID_=:ID) AND (VERSION_=:VERSION)"));
            query.SetBytes(QStringLiteral("ID"), gsUserID.ToByteArray());
            query.SetInteger(QStringLiteral("VERSION"), iVersion);
            ExecuteAffectingRow(query, conflict);
        },
        conflict);
}

bool TDB_Interface::UsersGetById(
    const TGuoidString& gsUserID, std::unique_ptr<TOXUserInfo>& oUserInfo)
{
    oUserInfo.reset();
    CheckGuoid(gsUserID);
    TFbReadScope scope(GetTransaction());
    auto query = CreateQueryObject();
    query->SetSQL(QStringLiteral("Select VERSION_, INITIALS_, FULLNAME_, PASSWORD_, CREATED_, "
                                 "MODIFIED_, RIGHTS_ FROM USERS_ WHERE (ID_ = :ID)"));
    query->SetBytes(QStringLiteral("ID"), gsUserID.ToByteArray());
    query->Open();
    if (query->Eof())
        return false;
    // A row that cannot be turned into a user counts as not found. A malformed identifier, by
    // contrast, has already raised an exception above.
    try {
        oUserInfo = UserFromRow(gsUserID, *query, 0);
    } catch (const Exception&) {
        oUserInfo.reset();
        return false;
    }
    return true;
}

namespace {

// Shared lookup by one text value. The statement has to select the identifier as its first column
// and use exactly the given parameter. No row gives EmptyGuoid; if several rows match, the first
// one delivered is taken.
TGuoidString FindId(
    TDB_Interface& db, const QString& sql, const QString& param, const QString& value)
{
    TFbReadScope scope(db.GetTransaction());
    auto query = db.CreateQueryObject();
    query->SetSQL(sql);
    query->SetString(param, value);
    query->Open();
    if (query->Eof())
        return EmptyGuoid;
    return TGuoidFactory::StringToGuoidString(QByteArrayView(query->AsBytes(0)));
}

} // namespace

TGuoidString TDB_Interface::UsersFind(const QString& strInitials)
{
    // The root row does not hold the name that users see, as UserFromRow puts that in when
    // reading. A query would miss it, so the translated name is answered here, in upper or lower
    // case.
    if (strInitials.compare(_("Administrator"), Qt::CaseInsensitive) == 0)
        return RootGuoid;
    return FindId(*this, QStringLiteral("Select ID_ FROM USERS_ WHERE (INITIALS_ = :INITIALS)"),
        QStringLiteral("INITIALS"), strInitials);
}

TGuoidString TDB_Interface::UsersFindByFullName(const QString& strFullName)
{
    return FindId(*this, QStringLiteral("Select ID_ FROM USERS_ WHERE (FULLNAME_ = :FULLNAME)"),
        QStringLiteral("FULLNAME"), strFullName);
}

void TDB_Interface::UsersFillList(TUserList& slUsers)
{
    OX_ASSERT(slUsers.empty(), return );
    TFbReadScope scope(GetTransaction());
    auto query = CreateQueryObject();
    query->SetSQL(QStringLiteral("SELECT ID_, VERSION_, INITIALS_, FULLNAME_, PASSWORD_, CREATED_, "
                                 "MODIFIED_, RIGHTS_ FROM USERS_"));
    for (query->Open(); !query->Eof(); query->Next()) {
        try {
            const TGuoidString id = TGuoidString::FromBytes(QByteArrayView(query->AsBytes(0)));
            // The columns start at 1 because this statement selects ID_ first.
            auto user = UserFromRow(id, *query, 1);
            QString text = user->Initials();
            slUsers.push_back({ std::move(text), std::move(user) });
        } catch (const Exception&) {
            // A row that cannot be read is left out.
        }
    }
}

void TDB_Interface::UsersIncrementVersion(const TGuoidString& gsID)
{
    TableIncrementVersion(TableUsers, gsID);
}

bool TDB_Interface::UsersVerifyPassword(TOXUserInfo& oUserInfo, const QString& strPassword)
{
    bool upgraded = false;
    if (!oUserInfo.VerifyPassword(strPassword, upgraded))
        return false;
    // When the check reports an upgrade, the user is written back at once. That raises its version
    // like any update, and an error in that write reaches the caller as an exception.
    if (upgraded)
        UsersUpdate(oUserInfo);
    return true;
}

bool TDB_Interface::UsePasswordedLogin()
{
    // The answer depends on whether the root user has a password. It is read once and kept, so
    // after that password is set or removed, ResetPasswordedLogin has to be called before the
    // change counts.
    if (FUsePasswordedLogin == cbUnknown) {
        FUsePasswordedLogin = cbFalse;
        std::unique_ptr<TOXUserInfo> root;
        if (UsersGetById(RootGuoid, root) && root && !root->Password().isEmpty())
            FUsePasswordedLogin = cbTrue;
    }
    return FUsePasswordedLogin == cbTrue;
}

void TDB_Interface::ResetPasswordedLogin()
{
    FUsePasswordedLogin = cbUnknown;
}

// ------------------------------------------------------------ computers and logon names

bool TDB_Interface::ComputersAdd(const QString& strComputerName)
{
    // The new identifier is not handed back; ComputersFind gets it by name.
    const TGuoidString id = TGuoidFactory::NewGuoidString();
    RunWrite([&](TFbQuery& query) {
        query.SetSQL(QStringLiteral(
            "insert into COMPUTERS_ (ID_, COMPUTERNAME_) values (:ID, :COMPUTERNAME)"));
        query.SetBytes(QStringLiteral("ID"), id.ToByteArray());
        query.SetString(QStringLiteral("COMPUTERNAME"), strComputerName);
        query.Execute();
    });
    return true;
}

void TDB_Interface::ComputersDelete(const TGuoidString& gsID)
{
    CheckGuoid(gsID);
    RunWrite([&](TFbQuery& query) {
        query.SetSQL(QStringLiteral("DELETE FROM COMPUTERS_ WHERE (ID_=:ID)"));
        query.SetBytes(QStringLiteral("ID"), gsID.ToByteArray());
        query.Execute();
        // There is no version in the condition, so zero rows can only mean that the row is gone,
        // and no second look at the table is needed. Throwing from inside the body makes RunWrite
        // roll back.
        if (query.RowsAffected() == 0)
            throw EDBInterfaceIdNotFoundForAction(ActionDelete(), SubjectComputer());
    });
}

TGuoidString TDB_Interface::ComputersFind(const QString& strComputerName)
{
    return FindId(*this,
        QStringLiteral("Select ID_ FROM COMPUTERS_ WHERE (COMPUTERNAME_ = :COMPUTERNAME)"),
        QStringLiteral("COMPUTERNAME"), strComputerName);
}

bool TDB_Interface::WindowsLogonNamesAdd(const QString& strWindowsLogonName)
{
    const TGuoidString id = TGuoidFactory::NewGuoidString();
    RunWrite([&](TFbQuery& query) {
        query.SetSQL(QStringLiteral("insert into WINDOWLOGONNAMES_ (ID_, WINDOWLOGONNAME_) values "
                                    "(:ID, :WINDOWLOGONNAME)"));
        query.SetBytes(QStringLiteral("ID"), id.ToByteArray());
        query.SetString(QStringLiteral("WINDOWLOGONNAME"), strWindowsLogonName);
        query.Execute();
    });
    return true;
}

void TDB_Interface::WindowsLogonNamesDelete(const TGuoidString& gsID)
{
    CheckGuoid(gsID);
    RunWrite([&](TFbQuery& query) {
        query.SetSQL(QStringLiteral("DELETE FROM WINDOWLOGONNAMES_ WHERE (ID_=:ID)"));
        query.SetBytes(QStringLiteral("ID"), gsID.ToByteArray());
        query.Execute();
        // As for computers, a miss means that the row no longer exists.
        if (query.RowsAffected() == 0)
            throw EDBInterfaceIdNotFoundForAction(ActionDelete(), SubjectWindowLogonName());
    });
}

TGuoidString TDB_Interface::WindowsLogonNamesFind(const QString& strWindowsLogonName)
{
    return FindId(*this,
        QStringLiteral("Select ID_ FROM WINDOWLOGONNAMES_ WHERE (WINDOWLOGONNAME_ = "
                       ":WINDOWLOGONNAME)"),
        QStringLiteral("WINDOWLOGONNAME"), strWindowsLogonName);
}

// ---------------------------------------------------------------------- replication log

void TDB_Interface::RepActionsAdd(TFbQuery& query, const QString& strTableName,
    const TGuoidString& gsTableID, TReplicateAction replicateAction)
{
    // Logs the change for each synchronisation target, and leaves the query with another statement
    // in it, so the caller sets its own SQL afterwards. The targets are either read afresh, and
    // then only those not marked manual, or taken from the list kept in FSyncTargets.
    if (replicateAction == raNone)
        return;
    if (FAlwaysReadSyncTargets) {
        // Read on the caller's transaction so the targets and the write see the same state.
        TGuoidStrings targets;
        query.SetSQL(QStringLiteral("SELECT ID_ FROM REP_SYNCTARGETS_ WHERE MANUAL_ = 0"));
        for (query.Open(); !query.Eof(); query.Next())
            targets.append(TGuoidString::FromBytes(QByteArrayView(query.AsBytes(0))));
        // The list is complete and the cursor closed before the other overload puts a new
        // statement into the same query.
        query.Close();
        RepActionsAdd(query, strTableName, gsTableID, replicateAction, targets);
    } else {
        RepActionsAdd(query, strTableName, gsTableID, replicateAction, FSyncTargets);
    }
}

void TDB_Interface::RepActionsAdd(TFbQuery& query, const QString& strTableName,
    const TGuoidString& gsTableID, TReplicateAction replicateAction,
    const TGuoidStrings& aSyncTargets)
{
    // Without targets there is nobody to tell, and the change is not logged at all.
    if (replicateAction == raNone || aSyncTargets.isEmpty())
        return;
    CheckGuoid(gsTableID);
    // One row is kept for each combination of table, record, target and action. Two updates of the
    // same user before a synchronisation leave a single entry per target, whereas an insert
    // followed by an update leaves two, because the action is part of the match.
    query.SetSQL(QStringLiteral(
        "UPDATE OR INSERT INTO REP_ACTIONS_ ( TABLENAME_, TABLEID_, REP_SYNCTARGETS_SYNCTARGET_, "
        "ACTION_)VALUES (:TABLENAME, :TABLEID, :SYNCTARGET, :ACTION )MATCHING (TABLENAME_, "
        "TABLEID_, REP_SYNCTARGETS_SYNCTARGET_, ACTION_)"));
    // The statement is set once and only its values change from target to target.
    for (const TGuoidString& target : aSyncTargets) {
        CheckGuoid(target);
        query.SetString(QStringLiteral("TABLENAME"), strTableName);
        query.SetBytes(QStringLiteral("TABLEID"), gsTableID.ToByteArray());
        query.SetBytes(QStringLiteral("SYNCTARGET"), target.ToByteArray());
        query.SetString(QStringLiteral("ACTION"), ReplicateActionLetter(replicateAction));
        query.Execute();
    }
    query.Close();
}

std::unique_ptr<TRepActionsList> TDB_Interface::ReadRepActionsList(const TGuoidString& gsSyncTarget)
{
    CheckGuoid(gsSyncTarget);
    auto list = std::make_unique<TRepActionsList>(gsSyncTarget);
    TFbReadScope scope(GetTransaction());
    auto query = CreateQueryObject();
    // Sorted by time, so that the list gives the actions in the order in which they were logged.
    query->SetSQL(
        QStringLiteral("SELECT TABLENAME_, TABLEID_, DATETIME_, ACTION_ FROM REP_ACTIONS_ "
                       "WHERE REP_SYNCTARGETS_SYNCTARGET_ = :REP_SYNCTARGETS_SYNCTARGET "
                       "ORDER BY DATETIME_"));
    query->SetBytes(QStringLiteral("REP_SYNCTARGETS_SYNCTARGET"), gsSyncTarget.ToByteArray());
    for (query->Open(); !query->Eof(); query->Next()) {
        const TReplicateAction action = ReplicateActionFromLetter(query->AsString(3));
        // Entries whose letter stands for no known action are passed over and do not end the
        // reading.
        if (action == raNone)
            continue;
        list->Add(query->AsString(0),
            TGuoidFactory::StringToGuoidString(QByteArrayView(query->AsBytes(1))), action,
            query->AsDateTime(2));
    }
    return list;
}

void TDB_Interface::RepActionsDelete(
    const QString& strTableName, const TGuoidString& gsTableID, const TGuoidString& gsSyncTarget)
{
    RepActionsDelete(strTableName, TGuoidStrings { gsTableID }, gsSyncTarget);
}

void TDB_Interface::RepActionsDelete(
    const QString& strTableName, const TGuoidStrings& tableIDs, const TGuoidString& gsSyncTarget)
{
    // All identifiers are checked before anything is deleted, so a malformed one cannot stop the
    // work halfway.
    for (const TGuoidString& id : tableIDs)
        CheckGuoid(id);
    CheckGuoid(gsSyncTarget);
    if (tableIDs.isEmpty())
        return;
    // One transaction covers the whole list, so either all entries go or none. The action is not
    // part of the condition: an insert and an update logged for the same record are both removed.
    RunWrite([&](TFbQuery& query) {
        query.SetSQL(QStringLiteral(
            "DELETE FROM REP_ACTIONS_ WHERE (TABLENAME_ = :TABLENAME) AND (TABLEID_ = :TABLEID) "
            "AND (REP_SYNCTARGETS_SYNCTARGET_ = :REP_SYNCTARGETS_SYNCTARGET)"));
        for (const TGuoidString& id : tableIDs) {
            query.SetString(QStringLiteral("TABLENAME"), strTableName);
            query.SetBytes(QStringLiteral("TABLEID"), id.ToByteArray());
            query.SetBytes(
                QStringLiteral("REP_SYNCTARGETS_SYNCTARGET"), gsSyncTarget.ToByteArray());
            query.Execute();
        }
    });
}

// ------------------------------------------------------------------- synchronisation targets

bool TDB_Interface::RepSynctargetsAdd(
    const TGuoidString& gsID, const QString& strSyncTarget, bool blnManual)
{
    CheckGuoid(gsID);
    RunWrite([&](TFbQuery& query) {
        // Only name and manual mark are written. The connection columns are left to
        // RepSynctargetsConnectionInfoSetByID, and until then RepSynctargetsConnectionInfoGetByID
        // replaces those that are NULL with defaults.
        query.SetSQL(QStringLiteral("INSERT into REP_SYNCTARGETS_ (ID_, SYNCTARGET_, MANUAL_) "
                                    "values (:ID, :SYNCTARGET, :MANUAL)"));
        query.SetBytes(QStringLiteral("ID"), gsID.ToByteArray());
        query.SetString(QStringLiteral("SYNCTARGET"), strSyncTarget);
        query.SetInteger(QStringLiteral("MANUAL"), blnManual ? 1 : 0);
        query.Execute();
    });
    return true;
}

void TDB_Interface::RepSynctargetsConnectionInfoSetByID(const TGuoidString& gsID, bool blnManual,
    const TOXConnectionInfo& conInfo, const QString& syncoptions)
{
    CheckGuoid(gsID);
    RunWrite([&](TFbQuery& query) {
        query.SetSQL(QStringLiteral(
            "UPDATE REP_SYNCTARGETS_ SET MANUAL_ = :MANUAL, SYNCTARGET_ = :SYNCTARGET, "
            "CONNECTIONTYPE_ = :CONNECTIONTYPE, HOSTNAME_ = :HOSTNAME, PORTNUMBER_ = :PORTNUMBER, "
            "DATABASENAME_ = :DATABASENAME, USERNAME_ = :USERNAME, PASSWORD_ = :PASSWORD, "
            "SYNCOPTIONS_ = :SYNCOPTIONS WHERE (ID_ = :ID)"));
        query.SetInteger(QStringLiteral("MANUAL"), blnManual ? 1 : 0);
        // The connection's name serves as the target's name, so saving under another name renames
        // the target that RepSynctargetsFind looks up.
        query.SetString(QStringLiteral("SYNCTARGET"), conInfo.ConnectionName);
        query.SetString(
            QStringLiteral("CONNECTIONTYPE"), ConnectionTypeText(conInfo.ConnectionType));
        query.SetString(QStringLiteral("HOSTNAME"), conInfo.HostName);
        query.SetInteger(QStringLiteral("PORTNUMBER"), conInfo.PortNumber);
        query.SetString(QStringLiteral("DATABASENAME"), conInfo.DatabaseName);
        query.SetString(QStringLiteral("USERNAME"), conInfo.UserName);
        // Stored in encoded form; RepSynctargetsConnectionInfoGetByID decodes it with the matching
        // function, so the two have to be changed together.
        query.SetString(
            QStringLiteral("PASSWORD"), QString::fromLatin1(EncodeSixBitString(conInfo.PassWord)));
        query.SetBlob(QStringLiteral("SYNCOPTIONS"), syncoptions.toUtf8());
        query.SetBytes(QStringLiteral("ID"), gsID.ToByteArray());
        query.Execute();
        // No version is compared, so the last writer wins, and zero rows means that the target
        // does not exist.
        if (query.RowsAffected() == 0)
            throw EDBInterface(_("Synchronization target not found!"));
    });
}

bool TDB_Interface::RepSynctargetsConnectionInfoGetByID(
    const TGuoidString& gsID, TOXConnectionInfo& conInfo, QString& syncoptions)
{
    CheckGuoid(gsID);
    syncoptions.clear();
    TFbReadScope scope(GetTransaction());
    auto query = CreateQueryObject();
    query->SetSQL(QStringLiteral("SELECT SYNCTARGET_, CONNECTIONTYPE_, HOSTNAME_, PORTNUMBER_, "
                                 "DATABASENAME_, USERNAME_, PASSWORD_, SYNCOPTIONS_ FROM "
                                 "REP_SYNCTARGETS_ WHERE (ID_ = :ID)"));
    query->SetBytes(QStringLiteral("ID"), gsID.ToByteArray());
    query->Open();
    // A missing target is an exception here, so the method never returns false.
    // RepSynctargetsGetByID reports the same case by its result.
    if (query->Eof())
        throw EDBInterface(_("Synchronization target not found!"));
    auto text = [&](int field, const QString& fallback) {
        return query->IsNull(field) ? fallback : query->AsString(field);
    };
    // The columns are read by position and have to follow the SELECT list. A target whose
    // connection columns are all NULL comes out as a network connection on the default port for
    // SYSDBA with the default password. The record's ID is not touched.
    conInfo.ConnectionName = text(0, QString());
    conInfo.ConnectionType = query->IsNull(1) ? ctNetwork : StrToConnectionType(query->AsString(1));
    conInfo.HostName = text(2, QString());
    conInfo.PortNumber
        = query->IsNull(3) ? DefaultFirebirdPort : static_cast<int>(query->AsInteger(3));
    conInfo.DatabaseName = text(4, QString());
    conInfo.UserName = text(5, QStringLiteral("SYSDBA"));
    conInfo.PassWord
        = query->IsNull(6) ? DefaultDatabasePassword() : DecodeSixBitString(query->AsBytes(6));
    if (!query->IsNull(7))
        syncoptions = QString::fromUtf8(query->AsBlob(7).value_or(QByteArray()));
    query->Close();
    return true;
}

void TDB_Interface::RepSynctargetsDelete(const TGuoidString& gsID)
{
    CheckGuoid(gsID);
    RunWrite([&](TFbQuery& query) {
        query.SetSQL(QStringLiteral("DELETE FROM REP_SYNCTARGETS_ WHERE (ID_=:ID)"));
        query.SetBytes(QStringLiteral("ID"), gsID.ToByteArray());
        // Deleting a target that is already gone raises no error, unlike the deletion of a
        // computer or a logon name.
        query.Execute();
    });
}

TGuoidString TDB_Interface::RepSynctargetsFind(const QString& strSyncTarget)
{
    return FindId(*this,
        QStringLiteral("Select ID_ FROM REP_SYNCTARGETS_ WHERE (SYNCTARGET_ = :SYNCTARGET)"),
        QStringLiteral("SYNCTARGET"), strSyncTarget);
}

bool TDB_Interface::RepSynctargetsGetByID(
    const TGuoidString& gsID, QString& strSyncTarget, bool& blnManual)
{
    CheckGuoid(gsID);
    // Both results are cleared first, so after false they hold an empty name and not manual.
    strSyncTarget.clear();
    blnManual = false;
    TFbReadScope scope(GetTransaction());
    auto query = CreateQueryObject();
    query->SetSQL(
        QStringLiteral("SELECT SYNCTARGET_, MANUAL_ FROM REP_SYNCTARGETS_ WHERE (ID_=:ID)"));
    query->SetBytes(QStringLiteral("ID"), gsID.ToByteArray());
    query->Open();
    if (query->Eof())
        return false;
    strSyncTarget = query->AsString(0);
    blnManual = query->AsInteger(1) == 1;
    return true;
}

TGuoidStrings TDB_Interface::RepSynctargetsList(bool blnManual)
{
    TGuoidStrings ids;
    TFbReadScope scope(GetTransaction());
    auto query = CreateQueryObject();
    // Gives either the manual or the automatic targets, never both; a row whose mark is NULL
    // appears in neither list.
    query->SetSQL(QStringLiteral("SELECT ID_ FROM REP_SYNCTARGETS_ ")
        + (blnManual ? QStringLiteral("WHERE MANUAL_ = 1") : QStringLiteral("WHERE MANUAL_ = 0")));
    for (query->Open(); !query->Eof(); query->Next())
        ids.append(TGuoidFactory::StringToGuoidString(QByteArrayView(query->AsBytes(0))));
    return ids;
}
