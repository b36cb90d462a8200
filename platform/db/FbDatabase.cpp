#include "platform/db/FbDatabase.h"

#include "platform/db/FbInternal.h"
#include "platform/db/FbLockFolder.h"
#include "platform/base/UAssert.h"

#include <ibase.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

using namespace Firebird;

namespace ox::fb {

IMaster* Master()
{
    static IMaster* const master = [] {
        ChooseLockFolder();
        return fb_get_master_interface();
    }();
    return master;
}

IUtil* Util()
{
    return Master()->getUtilInterface();
}

void ThrowStatus(const IStatus* status)
{
    std::vector<std::int64_t> codes;
    QString constraint;
    const intptr_t* v = status->getErrors();
    // The status vector is a list of (kind, value...) items. A key violation names the
    // constraint in the first string argument after its code.
    bool wantConstraint = false;
    while (v != nullptr && *v != isc_arg_end) {
        const intptr_t kind = v[0];
        switch (kind) {
        case isc_arg_gds:
            codes.push_back(static_cast<std::int64_t>(v[1]));
            wantConstraint
                = v[1] == isc_unique_key_violation || v[1] == isc_foreign_key || v[1] == isc_no_dup;
            v += 2;
            break;
        case isc_arg_string:
            if (wantConstraint && constraint.isEmpty())
                constraint = QString::fromUtf8(reinterpret_cast<const char*>(v[1]));
            wantConstraint = false;
            v += 2;
            break;
        case isc_arg_cstring:
            v += 3;
            break;
        default:
            v += 2;
            break;
        }
    }
    char text[2048] = {};
    Util()->formatStatus(text, sizeof(text) - 1, const_cast<IStatus*>(status));
    int sqlCode = 0;
    if (status->getErrors() != nullptr)
        sqlCode = static_cast<int>(isc_sqlcode(status->getErrors()));
    QString message = QString::fromUtf8(text).trimmed();
    if (message.isEmpty())
        message = QStringLiteral("Unknown database error");
    throw EFbError(message, std::move(codes), constraint, sqlCode);
}

namespace {

TFbFaultHook& FaultHook()
{
    static TFbFaultHook hook;
    return hook;
}

void RunFaultHook(TFbFaultPoint point, TFbDatabase& database, const QString& sql)
{
    if (const TFbFaultHook& hook = FaultHook())
        hook(point, database, sql);
}

} // namespace

} // namespace ox::fb

void SetFbFaultHook(TFbFaultHook hook)
{
    ox::fb::FaultHook() = std::move(hook);
}

using ox::fb::Guard;
using ox::fb::Master;
using ox::fb::TStatus;
using ox::fb::Util;

namespace {

// Calls release() on a Firebird object when the scope ends.
template <typename T> struct TReleaseOnExit
{
    T* Object;
    ~TReleaseOnExit() { Object->release(); }
};

// Calls dispose() on a parameter block builder when the scope ends.
struct TDisposeOnExit
{
    IXpbBuilder* Builder;
    ~TDisposeOnExit() { Builder->dispose(); }
};

// Ends a Firebird object through end, which frees the object when it succeeds. Ending fails
// on a lost connection; the object is released all the same, as nothing is left to undo.
template <typename T, typename TEnd> void EndOrRelease(T* object, TEnd end) noexcept
{
    if (object == nullptr)
        return;
    try {
        TStatus st;
        end(object, &st);
    } catch (...) {
        object->release();
    }
}

} // namespace

// ---------------------------------------------------------------------------- TFbDatabase

namespace {

std::vector<unsigned char> BuildDpb(const TFbConnectParams& params, bool create, int pageSize)
{
    TStatus st;
    IXpbBuilder* dpb = Util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    const TDisposeOnExit guard { dpb };
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    if (!params.UserName.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, params.UserName.toUtf8().constData());
    if (!params.Password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, params.Password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    // Keep embedded files away from the network client and server names away from the
    // engine, whatever the name looks like.
    dpb->insertString(&st, isc_dpb_config,
        params.Provider == TFbProvider::fpEmbedded ? "Providers = Engine12" : "Providers = Remote");
    if (create) {
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    }
    const unsigned char* buffer = dpb->getBuffer(&st);
    return { buffer, buffer + dpb->getBufferLength(&st) };
}

// Attaches to the database or, with create, creates it first.
IAttachment* Attach(const TFbConnectParams& params, bool create, int pageSize)
{
    return Guard([&] {
        const std::vector<unsigned char> dpb = BuildDpb(params, create, pageSize);
        TStatus st;
        IProvider* provider = Master()->getDispatcher();
        const TReleaseOnExit<IProvider> guard { provider };
        const QByteArray name = params.DatabaseName.toUtf8();
        const auto length = static_cast<unsigned>(dpb.size());
        return create ? provider->createDatabase(&st, name.constData(), length, dpb.data())
                      : provider->attachDatabase(&st, name.constData(), length, dpb.data());
    });
}

} // namespace

TFbDatabase::TFbDatabase(TFbConnectParams params)
    : FParams(std::move(params))
    , FImpl(std::make_unique<TImpl>())
{ }

TFbDatabase::~TFbDatabase()
{
    Disconnect();
}

void TFbDatabase::SetAttachWatch(TFbAttachWatch watch)
{
    FWatch = std::move(watch);
}

void TFbDatabase::Connect()
{
    if (FImpl->Attachment != nullptr)
        return;
    if (FWatch.MayAttach && !FWatch.MayAttach())
        throw EFbError(QStringLiteral("The database server cannot be reached."),
            { isc_network_error }, QString(), -902);
    try {
        FImpl->Attachment = Attach(FParams, false, 0);
    } catch (const EFbError& e) {
        if (e.IsLostConnection() && FWatch.Unreachable)
            FWatch.Unreachable(e);
        throw;
    }
    ++FImpl->Attachments;
    if (FWatch.Attached)
        FWatch.Attached();
}

void TFbDatabase::Disconnect() noexcept
{
    DropPreparedStatements();
    EndOrRelease(std::exchange(FImpl->Attachment, nullptr),
        [](IAttachment* attachment, TStatus* st) { attachment->detach(st); });
}

bool TFbDatabase::Connected() const noexcept
{
    return FImpl->Attachment != nullptr;
}

void TFbDatabase::Reconnect()
{
    Disconnect();
    Connect();
}

void TFbDatabase::CreateDatabase(int pageSize)
{
    OX_ASSERT(FImpl->Attachment == nullptr, Disconnect());
    FImpl->Attachment = Attach(FParams, true, pageSize);
    ++FImpl->Attachments;
}

void TFbDatabase::DropDatabase()
{
    Connect();
    DropPreparedStatements();
    Guard([&] {
        TStatus st;
        FImpl->Attachment->dropDatabase(&st); // releases the object on success
        FImpl->Attachment = nullptr;
    });
}

void TFbDatabase::SetReuseStatements(bool value)
{
    FImpl->ReuseStatements = value;
    if (!value)
        DropPreparedStatements();
}

bool TFbDatabase::ReuseStatements() const noexcept
{
    return FImpl->ReuseStatements;
}

void TFbDatabase::DropPreparedStatements() noexcept
{
    std::multimap<QString, ox::fb::TPrepared> dropped;
    {
        const std::lock_guard lock(FImpl->StatementsLock);
        dropped.swap(FImpl->Statements);
    }
    for (auto& [sql, prepared] : dropped)
        ox::fb::FreePrepared(prepared);
}

// ------------------------------------------------------------------------- TFbTransaction

TFbTransaction::TFbTransaction(TFbDatabase& database, TFbTransactionOptions options)
    : FDatabase(database)
    , FOptions(options)
    , FImpl(std::make_unique<TImpl>())
{ }

TFbTransaction::~TFbTransaction()
{
    Rollback();
}

void TFbTransaction::StartTransaction()
{
    if (FImpl->Transaction != nullptr)
        return;
    FDatabase.Connect();
    const auto start = [&] {
        Guard([&] {
            TStatus st;
            IXpbBuilder* tpb = Util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
            const TDisposeOnExit guard { tpb };
            tpb->insertTag(&st, FOptions.ReadOnly ? isc_tpb_read : isc_tpb_write);
            if (FOptions.ReadCommitted) {
                tpb->insertTag(&st, isc_tpb_read_committed);
                tpb->insertTag(&st, isc_tpb_rec_version);
            } else {
                tpb->insertTag(&st, isc_tpb_concurrency);
            }
            tpb->insertTag(&st, FOptions.Wait ? isc_tpb_wait : isc_tpb_nowait);
            if (FOptions.Wait && FOptions.LockTimeoutSeconds > 0)
                tpb->insertInt(&st, isc_tpb_lock_timeout, FOptions.LockTimeoutSeconds);
            FImpl->Transaction = FDatabase.Impl().Attachment->startTransaction(
                &st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        });
    };
    try {
        start();
    } catch (const EFbError& e) {
        if (!e.IsLostConnection())
            throw;
        FDatabase.Reconnect();
        start();
    }
}

void TFbTransaction::Commit()
{
    if (FImpl->Transaction == nullptr)
        return;
    Guard([&] {
        TStatus st;
        FImpl->Transaction->commit(&st); // releases the object on success
        FImpl->Transaction = nullptr;
    });
    ox::fb::RunFaultHook(TFbFaultPoint::AfterCommit, FDatabase, QString());
}

TFbReadScope::TFbReadScope(TFbTransaction& transaction)
    : FTransaction(transaction)
    , FStarted(!transaction.InTransaction())
{ }

TFbReadScope::~TFbReadScope()
{
    if (FStarted && FTransaction.InTransaction()) {
        try {
            FTransaction.Commit();
        } catch (...) {
            FTransaction.Rollback();
        }
    }
}

void TFbTransaction::Rollback()
{
    // Nothing to undo on a lost connection; the caller's own error is what matters.
    EndOrRelease(std::exchange(FImpl->Transaction, nullptr),
        [](ITransaction* transaction, TStatus* st) { transaction->rollback(st); });
}

bool TFbTransaction::InTransaction() const noexcept
{
    return FImpl->Transaction != nullptr;
}

// ------------------------------------------------------------------------------- TFbQuery

namespace {

std::atomic<std::uint64_t> GStatementCount { 0 };
std::atomic<std::uint64_t> GBlobReadCount { 0 };
std::atomic<std::uint64_t> GPrepareCount { 0 };

// Firebird character set numbers.
constexpr unsigned CS_NONE = 0;
constexpr unsigned CS_BINARY = 1; // OCTETS
constexpr unsigned CS_UTF8 = 4;

// Days between Firebird's date origin (1858-11-17) and the program's (1899-12-30).
constexpr int DateOffset = 15018;
constexpr std::int64_t TimeUnitsPerDay = 864000000; // 1/10000 s

void DateTimeToIsc(double dateTime, ISC_DATE& date, ISC_TIME& time)
{
    double days = std::floor(dateTime);
    std::int64_t units = std::llround((dateTime - days) * static_cast<double>(TimeUnitsPerDay));
    if (units >= TimeUnitsPerDay) {
        units -= TimeUnitsPerDay;
        days += 1;
    }
    date = static_cast<ISC_DATE>(static_cast<std::int64_t>(days) + DateOffset);
    time = static_cast<ISC_TIME>(units);
}

double IscToDateTime(ISC_DATE date, ISC_TIME time)
{
    return static_cast<double>(static_cast<std::int64_t>(date) - DateOffset)
        + static_cast<double>(time) / static_cast<double>(TimeUnitsPerDay);
}

enum class TParamKind
{
    pkNull,
    pkText,
    pkBytes,
    pkInteger,
    pkDouble,
    pkDate,
    pkDateTime,
    pkBlob
};

struct TParamValue
{
    TParamKind Kind = TParamKind::pkNull;
    QByteArray Bytes;
    std::int64_t Integer = 0;
    double Double = 0;
    bool BlobNull = false;
};

bool IsIdentStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool IsIdentChar(QChar c)
{
    return IsIdentStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// Rewrites ":NAME" to "?" outside quotes and comments; the names in order of appearance.
QString RewriteNamedParams(const QString& sql, std::vector<QString>& names)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i++;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out += sql.mid(start, i - start);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype start = i;
            while (i < n && sql[i] != u'\n')
                ++i;
            out += sql.mid(start, i - start);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype start = i;
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out += sql.mid(start, i - start);
        } else if (c == u':' && i + 1 < n && IsIdentStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && IsIdentChar(sql[j]))
                ++j;
            names.push_back(sql.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

template <typename T> void Put(std::vector<unsigned char>& buffer, unsigned offset, const T& value)
{
    std::memcpy(buffer.data() + offset, &value, sizeof(T));
}

template <typename T> T Get(const std::vector<unsigned char>& buffer, unsigned offset)
{
    T value {};
    std::memcpy(&value, buffer.data() + offset, sizeof(T));
    return value;
}

} // namespace

using ox::fb::TFieldInfo;
using ox::fb::TPrepared;

void ox::fb::FreePrepared(TPrepared& prepared) noexcept
{
    if (prepared.OutMeta != nullptr) {
        prepared.OutMeta->release();
        prepared.OutMeta = nullptr;
    }
    prepared.Fields.clear();
    EndOrRelease(std::exchange(prepared.Statement, nullptr),
        [](IStatement* statement, TStatus* st) { statement->free(st); });
}

namespace {
// Statements kept per connection at most; more distinct texts than this are freed as before.
constexpr std::size_t MaxKeptStatements = 64;
} // namespace

struct TFbQuery::TImpl
{
    explicit TImpl(TFbDatabase::TImpl& db)
        : Db(db)
    { }

    TFbDatabase::TImpl& Db;
    QString Sql;
    QString PositionalSql;
    std::vector<QString> Names; // one per "?", upper case
    std::map<QString, TParamValue> Values;

    IStatement* Statement = nullptr;
    unsigned StatementType = 0;
    IResultSet* Cursor = nullptr;
    IMessageMetadata* OutMeta = nullptr;
    std::vector<TFieldInfo> Fields;
    std::vector<unsigned char> OutBuffer;
    bool HasRow = false;
    std::int64_t Affected = 0;
    // The attachment the statement was prepared on (TFbDatabase::TImpl::Attachments).
    std::uint64_t PreparedOn = 0;
    // False once a run of the statement failed: it is freed, never kept for reuse.
    bool Reusable = true;

    ~TImpl() { Unprepare(); }

    // False when the cursor could not be closed (it is released all the same).
    [[nodiscard]] bool CloseCursor() noexcept
    {
        HasRow = false;
        IResultSet* cursor = std::exchange(Cursor, nullptr);
        if (cursor == nullptr)
            return true;
        try {
            TStatus st;
            cursor->close(&st);
            return true;
        } catch (...) {
            cursor->release();
            return false;
        }
    }

    [[nodiscard]] bool Keepable() const noexcept
    {
        return Statement != nullptr && Reusable && Db.ReuseStatements && Db.Attachment != nullptr
            && PreparedOn == Db.Attachments && StatementType != isc_info_sql_stmt_ddl;
    }

    // Ends the statement: kept for the next one of the same text when the connection reuses
    // statements and this one never failed, else freed.
    void Unprepare() noexcept
    {
        const bool keep = CloseCursor() && Keepable();
        TPrepared prepared { std::exchange(Statement, nullptr), StatementType,
            std::exchange(OutMeta, nullptr), std::move(Fields),
            static_cast<unsigned>(OutBuffer.size()) };
        Fields.clear();
        OutBuffer.clear();
        Reusable = true;
        if (prepared.Statement == nullptr)
            return;
        if (keep) {
            try {
                const std::lock_guard lock(Db.StatementsLock);
                if (Db.ReuseStatements && Db.Statements.size() < MaxKeptStatements) {
                    Db.Statements.emplace(PositionalSql, std::move(prepared));
                    return;
                }
            } catch (...) {
                // Not kept: freed below.
            }
        }
        ox::fb::FreePrepared(prepared);
    }

    // Takes a kept statement of this text; false when there is none.
    bool TakeKept()
    {
        const std::lock_guard lock(Db.StatementsLock);
        const auto it = Db.Statements.find(PositionalSql);
        if (it == Db.Statements.end())
            return false;
        TPrepared& prepared = it->second;
        Statement = prepared.Statement;
        StatementType = prepared.Type;
        OutMeta = prepared.OutMeta;
        Fields = std::move(prepared.Fields);
        OutBuffer.assign(prepared.OutLength, 0);
        PreparedOn = Db.Attachments;
        Db.Statements.erase(it);
        return true;
    }

    void SetValue(const QString& name, TParamValue value)
    {
        Values[name.toUpper()] = std::move(value);
    }
};

TFbQuery::TFbQuery(TFbTransaction& transaction)
    : FTransaction(transaction)
    , FImpl(std::make_unique<TImpl>(transaction.Database().Impl()))
{ }

TFbQuery::~TFbQuery() = default;

void TFbQuery::SetSQL(const QString& sql)
{
    FImpl->Unprepare();
    FImpl->Values.clear();
    FImpl->Names.clear();
    FImpl->Sql = sql;
    FImpl->PositionalSql = RewriteNamedParams(sql, FImpl->Names);
}

const QString& TFbQuery::SQL() const noexcept
{
    return FImpl->Sql;
}

void TFbQuery::Prepare()
{
    if (FImpl->Statement != nullptr)
        return;
    FTransaction.StartTransaction();
    if (FImpl->Db.ReuseStatements && FImpl->TakeKept())
        return;
    // A preparation that failed half-way is never kept.
    FImpl->Reusable = false;
    Guard([&] {
        TStatus st;
        IAttachment* attachment = FTransaction.Database().Impl().Attachment;
        ++GPrepareCount;
        FImpl->PreparedOn = FTransaction.Database().Impl().Attachments;
        FImpl->Statement = attachment->prepare(&st, FTransaction.Impl().Transaction, 0,
            FImpl->PositionalSql.toUtf8().constData(), SQL_DIALECT_V6,
            IStatement::PREPARE_PREFETCH_METADATA);
        FImpl->StatementType = FImpl->Statement->getType(&st);
        IMessageMetadata* meta = FImpl->Statement->getOutputMetadata(&st);
        FImpl->OutMeta = meta;
        FImpl->OutBuffer.assign(meta->getMessageLength(&st), 0);
        const unsigned count = meta->getCount(&st);
        FImpl->Fields.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            TFieldInfo& f = FImpl->Fields[i];
            f.Type = meta->getType(&st, i) & ~1u;
            f.SubType = meta->getSubType(&st, i);
            f.Scale = meta->getScale(&st, i);
            f.CharSet = meta->getCharSet(&st, i);
            f.Length = meta->getLength(&st, i);
            f.Offset = meta->getOffset(&st, i);
            f.NullOffset = meta->getNullOffset(&st, i);
            f.Nullable = meta->isNullable(&st, i);
            f.Null = false;
        }
    });
    FImpl->Reusable = true;
}

void TFbQuery::SetString(const QString& name, const QString& value)
{
    TParamValue v;
    v.Kind = TParamKind::pkText;
    v.Bytes = value.toUtf8();
    FImpl->SetValue(name, std::move(v));
}

void TFbQuery::SetBytes(const QString& name, const QByteArray& value)
{
    TParamValue v;
    v.Kind = TParamKind::pkBytes;
    v.Bytes = value;
    FImpl->SetValue(name, std::move(v));
}

void TFbQuery::SetInteger(const QString& name, std::int64_t value)
{
    TParamValue v;
    v.Kind = TParamKind::pkInteger;
    v.Integer = value;
    FImpl->SetValue(name, std::move(v));
}

void TFbQuery::SetDouble(const QString& name, double value)
{
    TParamValue v;
    v.Kind = TParamKind::pkDouble;
    v.Double = value;
    FImpl->SetValue(name, std::move(v));
}

void TFbQuery::SetDate(const QString& name, double dateTime)
{
    TParamValue v;
    v.Kind = TParamKind::pkDate;
    v.Double = std::floor(dateTime);
    FImpl->SetValue(name, std::move(v));
}

void TFbQuery::SetDateTime(const QString& name, double dateTime)
{
    TParamValue v;
    v.Kind = TParamKind::pkDateTime;
    v.Double = dateTime;
    FImpl->SetValue(name, std::move(v));
}

void TFbQuery::SetBlob(const QString& name, const std::optional<QByteArray>& value)
{
    TParamValue v;
    v.Kind = TParamKind::pkBlob;
    v.BlobNull = !value.has_value();
    if (value)
        v.Bytes = *value;
    FImpl->SetValue(name, std::move(v));
}

void TFbQuery::SetNull(const QString& name)
{
    FImpl->SetValue(name, TParamValue {});
}

bool TFbQuery::HasParam(const QString& name) const
{
    const QString upper = name.toUpper();
    return std::find(FImpl->Names.begin(), FImpl->Names.end(), upper) != FImpl->Names.end();
}

namespace {

// Builds the input message for the current values; the caller releases the metadata.
IMessageMetadata* BuildInput(const std::vector<QString>& names,
    const std::map<QString, TParamValue>& values, IAttachment* attachment,
    ITransaction* transaction, std::vector<unsigned char>& buffer)
{
    TStatus st;
    const auto count = static_cast<unsigned>(names.size());
    static const TParamValue nullValue;
    auto valueAt = [&](unsigned i) -> const TParamValue& {
        const auto it = values.find(names[i]);
        return it == values.end() ? nullValue : it->second;
    };
    IMetadataBuilder* builder = Master()->getMetadataBuilder(&st, count);
    const TReleaseOnExit<IMetadataBuilder> guard { builder };
    for (unsigned i = 0; i < count; ++i) {
        const TParamValue& v = valueAt(i);
        switch (v.Kind) {
        case TParamKind::pkNull:
            builder->setType(&st, i, SQL_VARYING + 1);
            builder->setLength(&st, i, 1);
            builder->setCharSet(&st, i, CS_NONE);
            break;
        case TParamKind::pkText:
        case TParamKind::pkBytes:
            if (v.Bytes.size() > 32765)
                throw EFbError(
                    QStringLiteral("Text parameter %1 is too long").arg(names[i]), {}, {}, 0);
            builder->setType(&st, i, SQL_VARYING + 1);
            builder->setLength(
                &st, i, static_cast<unsigned>(std::max<qsizetype>(1, v.Bytes.size())));
            builder->setCharSet(&st, i, v.Kind == TParamKind::pkText ? CS_UTF8 : CS_BINARY);
            break;
        case TParamKind::pkInteger:
            builder->setType(&st, i, SQL_INT64 + 1);
            builder->setLength(&st, i, sizeof(ISC_INT64));
            builder->setScale(&st, i, 0);
            break;
        case TParamKind::pkDouble:
            builder->setType(&st, i, SQL_DOUBLE + 1);
            builder->setLength(&st, i, sizeof(double));
            break;
        case TParamKind::pkDate:
            builder->setType(&st, i, SQL_TYPE_DATE + 1);
            builder->setLength(&st, i, sizeof(ISC_DATE));
            break;
        case TParamKind::pkDateTime:
            builder->setType(&st, i, SQL_TIMESTAMP + 1);
            builder->setLength(&st, i, sizeof(ISC_TIMESTAMP));
            break;
        case TParamKind::pkBlob:
            builder->setType(&st, i, SQL_BLOB + 1);
            builder->setLength(&st, i, sizeof(ISC_QUAD));
            builder->setSubType(&st, i, 0);
            break;
        }
    }
    IMessageMetadata* meta = builder->getMetadata(&st);
    try {
        buffer.assign(meta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < count; ++i) {
            const TParamValue& v = valueAt(i);
            const unsigned offset = meta->getOffset(&st, i);
            const unsigned nullOffset = meta->getNullOffset(&st, i);
            const bool isNull
                = v.Kind == TParamKind::pkNull || (v.Kind == TParamKind::pkBlob && v.BlobNull);
            Put<short>(buffer, nullOffset, isNull ? -1 : 0);
            if (isNull)
                continue;
            switch (v.Kind) {
            case TParamKind::pkNull:
                break;
            case TParamKind::pkText:
            case TParamKind::pkBytes:
                Put<ISC_USHORT>(buffer, offset, static_cast<ISC_USHORT>(v.Bytes.size()));
                if (!v.Bytes.isEmpty())
                    std::memcpy(buffer.data() + offset + sizeof(ISC_USHORT), v.Bytes.constData(),
                        static_cast<size_t>(v.Bytes.size()));
                break;
            case TParamKind::pkInteger:
                Put<ISC_INT64>(buffer, offset, v.Integer);
                break;
            case TParamKind::pkDouble:
                Put<double>(buffer, offset, v.Double);
                break;
            case TParamKind::pkDate: {
                ISC_DATE date = 0;
                ISC_TIME time = 0;
                DateTimeToIsc(v.Double, date, time);
                Put<ISC_DATE>(buffer, offset, date);
                break;
            }
            case TParamKind::pkDateTime: {
                ISC_TIMESTAMP ts {};
                DateTimeToIsc(v.Double, ts.timestamp_date, ts.timestamp_time);
                Put<ISC_TIMESTAMP>(buffer, offset, ts);
                break;
            }
            case TParamKind::pkBlob: {
                ISC_QUAD id {};
                IBlob* blob = attachment->createBlob(&st, transaction, &id, 0, nullptr);
                try {
                    constexpr qsizetype Segment = 32768;
                    for (qsizetype pos = 0; pos < v.Bytes.size(); pos += Segment) {
                        const qsizetype len = std::min(Segment, v.Bytes.size() - pos);
                        blob->putSegment(
                            &st, static_cast<unsigned>(len), v.Bytes.constData() + pos);
                    }
                    blob->close(&st);
                } catch (...) {
                    blob->release();
                    throw;
                }
                Put<ISC_QUAD>(buffer, offset, id);
                break;
            }
            }
        }
    } catch (...) {
        meta->release();
        throw;
    }
    return meta;
}

} // namespace

// Prepares, starts the transaction and binds the parameters, then hands the bound input to
// Run; every statement sent to the server passes here once and is counted.
template <typename TRun> void TFbQuery::RunWithInput(TRun&& Run)
{
    ox::fb::RunFaultHook(TFbFaultPoint::BeforeStatement, FTransaction.Database(), SQL());
    Prepare();
    // A schema change waits for no statement of this connection that names its tables.
    if (FImpl->StatementType == isc_info_sql_stmt_ddl)
        FTransaction.Database().DropPreparedStatements();
    if (!FImpl->CloseCursor())
        FImpl->Reusable = false;
    FTransaction.StartTransaction();
    try {
        Guard([&] {
            TStatus st;
            IAttachment* attachment = FTransaction.Database().Impl().Attachment;
            ITransaction* transaction = FTransaction.Impl().Transaction;
            std::vector<unsigned char> input;
            IMessageMetadata* inMeta
                = BuildInput(FImpl->Names, FImpl->Values, attachment, transaction, input);
            const TReleaseOnExit<IMessageMetadata> guard { inMeta };
            ++GStatementCount;
            Run(st, transaction, inMeta, input);
        });
    } catch (...) {
        FImpl->Reusable = false;
        throw;
    }
}

void TFbQuery::Execute()
{
    RunWithInput([&](TStatus& st, ITransaction* transaction, IMessageMetadata* inMeta,
                     std::vector<unsigned char>& input) {
        if (FImpl->StatementType == isc_info_sql_stmt_select) {
            // A select run for its effect: open and drop the cursor.
            IResultSet* cursor = FImpl->Statement->openCursor(
                &st, transaction, inMeta, input.data(), FImpl->OutMeta, 0);
            cursor->close(&st);
            FImpl->Affected = 0;
            return;
        }
        const bool hasOutput = FImpl->OutMeta->getCount(&st) > 0;
        FImpl->Statement->execute(&st, transaction, inMeta, input.data(),
            hasOutput ? FImpl->OutMeta : nullptr, hasOutput ? FImpl->OutBuffer.data() : nullptr);
        FImpl->HasRow = hasOutput;
        FImpl->Affected = static_cast<std::int64_t>(FImpl->Statement->getAffectedRecords(&st));
    });
}

std::int64_t TFbQuery::RowsAffected() const
{
    return FImpl->Affected;
}

void TFbQuery::Open()
{
    RunWithInput([&](TStatus& st, ITransaction* transaction, IMessageMetadata* inMeta,
                     std::vector<unsigned char>& input) {
        FImpl->Cursor = FImpl->Statement->openCursor(
            &st, transaction, inMeta, input.data(), FImpl->OutMeta, 0);
        FImpl->HasRow
            = FImpl->Cursor->fetchNext(&st, FImpl->OutBuffer.data()) == IStatus::RESULT_OK;
    });
}

bool TFbQuery::Eof() const noexcept
{
    return !FImpl->HasRow;
}

void TFbQuery::Next()
{
    if (FImpl->Cursor == nullptr) {
        FImpl->HasRow = false;
        return;
    }
    try {
        Guard([&] {
            TStatus st;
            FImpl->HasRow
                = FImpl->Cursor->fetchNext(&st, FImpl->OutBuffer.data()) == IStatus::RESULT_OK;
        });
    } catch (...) {
        FImpl->Reusable = false;
        throw;
    }
}

void TFbQuery::Close(bool commit)
{
    if (!FImpl->CloseCursor())
        FImpl->Reusable = false;
    if (commit)
        FTransaction.Commit();
}

int TFbQuery::FieldCount() const
{
    return static_cast<int>(FImpl->Fields.size());
}

int TFbQuery::FieldIndex(const QString& name) const
{
    const int count = FieldCount();
    return Guard([&] {
        TStatus st;
        for (int i = 0; i < count; ++i) {
            if (name.compare(
                    QString::fromUtf8(FImpl->OutMeta->getAlias(&st, static_cast<unsigned>(i))),
                    Qt::CaseInsensitive)
                == 0)
                return i;
        }
        return -1;
    });
}

namespace {

TFieldInfo FieldInfo(const std::vector<TFieldInfo>& fields,
    const std::vector<unsigned char>& buffer, bool hasRow, int field)
{
    if (!hasRow)
        throw EFbError(
            QStringLiteral("No current row to read field %1 from").arg(field), {}, {}, 0);
    if (field < 0 || static_cast<size_t>(field) >= fields.size())
        throw EFbError(QStringLiteral("Field index %1 out of range").arg(field), {}, {}, 0);
    TFieldInfo info = fields[static_cast<size_t>(field)];
    info.Null = info.Nullable && Get<short>(buffer, info.NullOffset) != 0;
    return info;
}

QByteArray RawText(const TFieldInfo& f, const std::vector<unsigned char>& buffer)
{
    if (f.Type == SQL_VARYING) {
        const auto len = Get<ISC_USHORT>(buffer, f.Offset);
        return { reinterpret_cast<const char*>(buffer.data() + f.Offset + sizeof(ISC_USHORT)),
            static_cast<qsizetype>(len) };
    }
    QByteArray text(
        reinterpret_cast<const char*>(buffer.data() + f.Offset), static_cast<qsizetype>(f.Length));
    // CHAR columns arrive padded; binary ones keep their bytes.
    if (f.CharSet != CS_BINARY) {
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == ' ')
            --end;
        text.truncate(end);
    }
    return text;
}

double Scaled(std::int64_t value, int scale)
{
    return static_cast<double>(value) * std::pow(10.0, scale);
}

} // namespace

bool TFbQuery::IsNull(int field) const
{
    return FieldInfo(FImpl->Fields, FImpl->OutBuffer, FImpl->HasRow, field).Null;
}

QByteArray TFbQuery::AsBytes(int field) const
{
    const TFieldInfo f = FieldInfo(FImpl->Fields, FImpl->OutBuffer, FImpl->HasRow, field);
    if (f.Null)
        return {};
    if (f.Type == SQL_TEXT || f.Type == SQL_VARYING)
        return RawText(f, FImpl->OutBuffer);
    if (f.Type == SQL_BLOB)
        return AsBlob(field).value_or(QByteArray());
    return AsString(field).toUtf8();
}

QString TFbQuery::AsString(int field) const
{
    const TFieldInfo f = FieldInfo(FImpl->Fields, FImpl->OutBuffer, FImpl->HasRow, field);
    if (f.Null)
        return {};
    switch (f.Type) {
    case SQL_TEXT:
    case SQL_VARYING:
        return QString::fromUtf8(RawText(f, FImpl->OutBuffer));
    case SQL_BLOB:
        return QString::fromUtf8(AsBlob(field).value_or(QByteArray()));
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (f.Scale == 0)
            return QString::number(AsInteger(field));
        return QString::number(AsDouble(field), 'g', 15);
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QString::number(AsDouble(field), 'g', 15);
    case SQL_BOOLEAN:
        return Get<FB_BOOLEAN>(FImpl->OutBuffer, f.Offset) ? QStringLiteral("1")
                                                           : QStringLiteral("0");
    default:
        return QString::number(AsDateTime(field), 'g', 15);
    }
}

std::int64_t TFbQuery::AsInteger(int field) const
{
    const TFieldInfo f = FieldInfo(FImpl->Fields, FImpl->OutBuffer, FImpl->HasRow, field);
    if (f.Null)
        return 0;
    const auto& buf = FImpl->OutBuffer;
    std::int64_t raw = 0;
    switch (f.Type) {
    case SQL_SHORT:
        raw = Get<ISC_SHORT>(buf, f.Offset);
        break;
    case SQL_LONG:
        raw = Get<ISC_LONG>(buf, f.Offset);
        break;
    case SQL_INT64:
        raw = Get<ISC_INT64>(buf, f.Offset);
        break;
    case SQL_BOOLEAN:
        return Get<FB_BOOLEAN>(buf, f.Offset) ? 1 : 0;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return std::llround(AsDouble(field));
    case SQL_TEXT:
    case SQL_VARYING: {
        bool ok = false;
        const std::int64_t v = QString::fromUtf8(RawText(f, buf)).trimmed().toLongLong(&ok);
        if (!ok)
            throw EFbError(QStringLiteral("Field %1 is not an integer").arg(field), {}, {}, 0);
        return v;
    }
    default:
        throw EFbError(QStringLiteral("Field %1 is not an integer").arg(field), {}, {}, 0);
    }
    if (f.Scale == 0)
        return raw;
    return std::llround(Scaled(raw, f.Scale));
}

double TFbQuery::AsDouble(int field) const
{
    const TFieldInfo f = FieldInfo(FImpl->Fields, FImpl->OutBuffer, FImpl->HasRow, field);
    if (f.Null)
        return 0;
    const auto& buf = FImpl->OutBuffer;
    switch (f.Type) {
    case SQL_FLOAT:
        return Get<float>(buf, f.Offset);
    case SQL_DOUBLE:
        return Get<double>(buf, f.Offset);
    case SQL_SHORT:
        return Scaled(Get<ISC_SHORT>(buf, f.Offset), f.Scale);
    case SQL_LONG:
        return Scaled(Get<ISC_LONG>(buf, f.Offset), f.Scale);
    case SQL_INT64:
        return Scaled(Get<ISC_INT64>(buf, f.Offset), f.Scale);
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return AsDateTime(field);
    default:
        throw EFbError(QStringLiteral("Field %1 is not a number").arg(field), {}, {}, 0);
    }
}

double TFbQuery::AsDateTime(int field) const
{
    const TFieldInfo f = FieldInfo(FImpl->Fields, FImpl->OutBuffer, FImpl->HasRow, field);
    if (f.Null)
        return 0;
    const auto& buf = FImpl->OutBuffer;
    switch (f.Type) {
    case SQL_TIMESTAMP: {
        const auto ts = Get<ISC_TIMESTAMP>(buf, f.Offset);
        return IscToDateTime(ts.timestamp_date, ts.timestamp_time);
    }
    case SQL_TYPE_DATE:
        return IscToDateTime(Get<ISC_DATE>(buf, f.Offset), 0);
    case SQL_TYPE_TIME:
        return static_cast<double>(Get<ISC_TIME>(buf, f.Offset))
            / static_cast<double>(TimeUnitsPerDay);
    default:
        throw EFbError(QStringLiteral("Field %1 is not a date").arg(field), {}, {}, 0);
    }
}

std::optional<QByteArray> TFbQuery::AsBlob(int field) const
{
    const TFieldInfo f = FieldInfo(FImpl->Fields, FImpl->OutBuffer, FImpl->HasRow, field);
    if (f.Null)
        return std::nullopt;
    if (f.Type != SQL_BLOB)
        return RawText(f, FImpl->OutBuffer);
    return Guard([&] {
        TStatus st;
        ISC_QUAD id = Get<ISC_QUAD>(FImpl->OutBuffer, f.Offset);
        ++GBlobReadCount;
        IBlob* blob = FTransaction.Database().Impl().Attachment->openBlob(
            &st, FTransaction.Impl().Transaction, &id, 0, nullptr);
        QByteArray data;
        try {
            char chunk[32768];
            for (;;) {
                unsigned got = 0;
                const int rc = blob->getSegment(&st, sizeof(chunk), chunk, &got);
                if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
                    data.append(chunk, static_cast<qsizetype>(got));
                else
                    break;
            }
            blob->close(&st);
        } catch (...) {
            blob->release();
            throw;
        }
        return std::optional<QByteArray>(std::move(data));
    });
}

void ox::fb::CountStatement() noexcept
{
    ++GStatementCount;
}

std::uint64_t TFbQuery::StatementCount() noexcept
{
    return GStatementCount.load();
}

std::uint64_t TFbQuery::BlobReadCount() noexcept
{
    return GBlobReadCount.load();
}

std::uint64_t TFbQuery::PrepareCount() noexcept
{
    return GPrepareCount.load();
}
