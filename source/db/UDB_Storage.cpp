/*
 * Saves, deletes and reads database records of several kinds through one set of methods driven by
 * a table that gives each kind its SQL table and columns. Callers register a factory per kind
 * before reading, because the reads make their records with it. Writes check a version number so
 * that two users cannot silently overwrite each other, and after a lost connection they look the
 * row up again to learn whether the write arrived. Lists leave out the large columns, which
 * LoadFull fetches later for a single record. Pictures of a sheet live in OXBITMAPS_ and are
 * written, loaded and deleted along with the record that owns them.
 */
#include "source/db/UDB_Storage.h"

#include "platform/db/FbDatabase.h"
#include "platform/db/FbError.h"
#include "platform/i18n/Gettext.h"
#include "platform/base/UAssert.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"
#include "source/foundation/UUtilsStrings.h"

#include <QBuffer>
#include <QImage>

#include <cmath>

namespace {

// The type decides both how BindColumns writes a value and how ColumnValue reads it back, so a new
// type needs a case in both.
enum TColType
{
    ctText,
    ctInteger,
    ctBoolean,
    ctBlob
};

// One column of a kind. The name must end in an underscore, because Param drops the last character
// to get the parameter name.
struct TColumn
{
    const char* Name;
    TColType Type;
    int Width; // text is cut to this many characters; 0 = written as it is
    bool Large; // read only by GetById and LoadFull
};

struct TKindInfo
{
    const char* Table;
    const char* FindColumn; // the title or name: Find and the list entry text
    std::vector<TColumn> Columns;
    // Has to agree with the Large flags in Columns: LoadFull returns at once when this is false,
    // so a large column added without setting it would stay unread there.
    bool HasLargeColumns;
};

const TKindInfo& KindInfo(TDBStoredKind kind)
{
    // The enum value is the index into this array, so the rows must stand in the order of
    // TDBStoredKind. A new kind needs its row here, a larger array size and a slot in FFactories.
    static const std::array<TKindInfo, 4> kinds { {
        { "SEMIOSHEETS_", "TITLE_",
            { { "TITLE_", ctText, 80, false }, { "WINDOWSLOGINUSER_", ctText, 80, false },
                { "TAGS_", ctText, 120, false }, { "SHEETINFO_", ctBlob, 0, true } },
            true },
        { "SEMIOPAGES_", "TITLE_",
            { { "TITLE_", ctText, 80, false }, { "WINDOWSLOGINUSER_", ctText, 80, false },
                { "TAGS_", ctText, 120, false }, { "ORIENTATION_", ctInteger, 0, false },
                { "PAPERTYPE_", ctInteger, 0, false }, { "TEMPLATEVERSION_", ctInteger, 0, false },
                { "PAGEMEM_", ctBlob, 0, true }, { "PRINTPNG_", ctBlob, 0, true } },
            true },
        { "CUSTOMSEMIOS_", "SEMIONAME_",
            { { "SEMIONAME_", ctText, 80, false }, { "SEMIOCATEGORIES_", ctText, 250, false },
                { "SEMIOHASH_", ctInteger, 0, false }, { "PAGEMEM_", ctBlob, 0, true },
                { "SEMIOPNG_", ctBlob, 0, true } },
            true },
        // Templates are always read whole.
        { "LAYOUTTEMPLATES_", "NAME_",
            { { "NAME_", ctText, 0, false }, { "DESCRIPTION_", ctText, 0, false },
                { "ORIGINAL_", ctBoolean, 0, false }, { "TEMPLATEINFO_", ctBlob, 0, false } },
            false },
    } };
    // A value outside the table throws std::out_of_range instead of reading past the end.
    return kinds.at(std::size_t(kind));
}

// The parameter of a column: its name without the trailing underscore.
QString Param(const char* column)
{
    // "WINDOWSLOGINUSER_" becomes "WINDOWSLOGINUSER", which the statements then use as
    // ":WINDOWSLOGINUSER".
    QString name = QString::fromLatin1(column);
    name.chop(1);
    return name;
}

// "ID_, VERSION_, USER_ID_, CREATED_, MODIFIED_" and the kind's columns (the large ones only
// when full).
QString SelectList(const TKindInfo& info, bool full)
{
    QString list = QStringLiteral("ID_, VERSION_, USER_ID_, CREATED_, MODIFIED_");
    // For a sheet the short list adds TITLE_, WINDOWSLOGINUSER_ and TAGS_, and the full one also
    // SHEETINFO_. ReadRow must be called with the same full flag, or it would look for a column
    // that was not selected.
    for (const TColumn& c : info.Columns)
        if (full || !c.Large)
            list += QStringLiteral(", ") + QString::fromLatin1(c.Name);
    return list;
}

// Binds the parameters that INSERT and UPDATE have in common. ID, and VERSION for an update, are
// left to the caller.
void BindColumns(TFbQuery& query, const TKindInfo& info, IDBStoredRecord& record)
{
    TDBOwnedObject& r = record.Record();
    TDB_Interface::BindGuoidValue(query, QStringLiteral("USER_ID"), r.USERID());
    query.SetDateTime(QStringLiteral("CREATED"), r.CreationDate());
    query.SetDateTime(QStringLiteral("MODIFIED"), r.ModifyDate());
    for (const TColumn& c : info.Columns) {
        const QString param = Param(c.Name);
        const QVariant value = record.GetColumn(QString::fromLatin1(c.Name));
        switch (c.Type) {
        case ctText: {
            const QString text = value.toString();
            // A title of 95 characters is stored as its first 80. The record in memory keeps the
            // longer text, so the two differ until it is read again.
            query.SetString(param, c.Width > 0 ? text.left(c.Width) : text);
            break;
        }
        case ctInteger:
            query.SetInteger(param, value.toLongLong());
            break;
        case ctBoolean:
            query.SetInteger(param, value.toBool() ? 1 : 0);
            break;
        case ctBlob:
            // A null value is written as SQL NULL, which ReadRow and LoadFull later skip, while an
            // empty but non-null value goes in as a blob.
            if (value.isNull())
                query.SetBlob(param, std::nullopt);
            else
                query.SetBlob(param, value.toByteArray());
            break;
        }
    }
}

// Reads the field at the given position of the current row. A NULL blob comes back as a null
// QVariant, which callers use to tell it from stored data.
QVariant ColumnValue(TFbQuery& query, int field, TColType type)
{
    switch (type) {
    case ctText:
        return query.AsString(field);
    case ctInteger:
        return QVariant::fromValue<qint64>(query.AsInteger(field));
    // BindColumns writes 1 or 0; a stored number other than 1 reads as false.
    case ctBoolean:
        return query.AsInteger(field) == 1;
    case ctBlob:
        break;
    }
    const std::optional<QByteArray> blob = query.AsBlob(field);
    return blob ? QVariant(*blob) : QVariant();
}

// A list read in a transaction of its own: committed when the fill ends, rolled back on an
// error (which is swallowed by the caller).
void RunSilently(TFbTransaction& transaction, const std::function<void()>& body)
{
    // Asked before StartTransaction, since afterwards the answer would be the same in both cases.
    // When the caller already had a transaction open, it is neither committed nor rolled back
    // here.
    const bool started = !transaction.InTransaction();
    try {
        transaction.StartTransaction();
        body();
        if (started)
            transaction.Commit();
    } catch (const std::exception&) {
        if (started)
            transaction.Rollback();
    }
}

QString OwnerFilter(const TGuoidString& gsUserID)
{
    // An empty owner means no filter. Callers then leave out both the WHERE part and the binding
    // of USER_ID, and the two must stay in step.
    if (gsUserID == EmptyGuoid)
        return QString();
    return TDB_Interface::SQLGuoidCondition(
        QStringLiteral("USER_ID_"), QStringLiteral("USER_ID"), gsUserID);
}

QStringList SplitStoredTags(const QString& text)
{
    // Text that splits into nothing still yields one empty tag, so a row without tags shows up in
    // the list as an empty entry.
    QStringList tags = SplitToArrayOfString(text, u';');
    if (tags.isEmpty())
        tags.append(QString());
    return tags;
}

QByteArray PictureBytes(const TOXBitmapInfo& info)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Without an image the result is an empty array, which OXBitmapsFillList reads back as an
    // entry that has no picture.
    if (!info.Bitmap().Image().isNull())
        info.Bitmap().Image().save(&buffer, "PNG");
    return bytes;
}

// Two modification dates are the same when they differ by less than the column keeps
// (a tenth of a millisecond) and the rounding on the way in.
bool SameModification(TDateTime stored, TDateTime written)
{
    constexpr double MillisecondsPerDay = 86400000.0;
    // A TDateTime counts days, so the difference is scaled to milliseconds. A gap of 0.00000001
    // day is 0.864 ms and counts as the same date; 0.00000002 day is 1.728 ms and does not.
    return std::abs(stored - written) * MillisecondsPerDay < 1.0;
}

// Runs fill between the record's BeginUpdate and EndUpdate; EndUpdate also runs when fill
// throws.
template <typename Fill> void FillWithinUpdate(IDBStoredRecord& record, Fill&& fill)
{
    // Stays outside the try: if BeginUpdate itself throws, there is no update to end.
    record.BeginUpdate();
    try {
        fill();
    } catch (...) {
        record.EndUpdate();
        throw;
    }
    record.EndUpdate();
}

} // namespace

TDB_Storage::TDB_Storage(TDB_Interface& db)
    : FDB(db)
{ }

// Registering a kind again replaces its earlier factory. Until one is set, NewRecord throws for
// that kind.
void TDB_Storage::SetFactory(TDBStoredKind kind, TDBRecordFactory factory)
{
    FFactories.at(std::size_t(kind)) = std::move(factory);
}

QString TDB_Storage::TableName(TDBStoredKind kind)
{
    return QString::fromLatin1(KindInfo(kind).Table);
}

// The translated word put into error messages. Sheets and pages share the same one.
QString TDB_Storage::SubjectWord(TDBStoredKind kind)
{
    switch (kind) {
    case skCustomSemio:
        return _("custom semio");
    case skLayoutTemplate:
        return _("layout template");
    case skSemioSheet:
    case skSemioPage:
        break;
    }
    return _("semiosheet");
}

// Returns a record or throws, so callers can use the pointer without a null check.
std::unique_ptr<IDBStoredRecord> TDB_Storage::NewRecord(TDBStoredKind kind) const
{
    const TDBRecordFactory& factory = FFactories.at(std::size_t(kind));
    if (!factory)
        throw EDBInterface(QStringLiteral("No record class is registered for ") + TableName(kind));
    auto record = factory();
    if (!record)
        throw EDBInterface(QStringLiteral("No record made for ") + TableName(kind));
    return record;
}

// ---------------------------------------------------------------------------------- writes

bool TDB_Storage::Add(TDBStoredKind kind, IDBStoredRecord& record)
{
    const TKindInfo& info = KindInfo(kind);
    TDBOwnedObject& r = record.Record();
    const TDateTime now = Delphi::Now();
    // A date of 0 means not set. Both dates take the same now, so a new record starts with equal
    // creation and modification dates. The dates and the ID are put into the record itself and
    // stay there even if the write fails.
    if (r.CreationDate() == 0)
        r.SetCreationDate(now);
    if (r.ModifyDate() == 0)
        r.SetModifyDate(now);
    // The ID is made before the write, so the same ID serves for the row, its pictures and the
    // lookup after a lost connection.
    if (r.ID() == EmptyGuoid)
        r.SetID(TGuoidFactory::NewGuoidString());
    TDB_Interface::CheckGuoid(r.ID());
    if (r.USERID() != EmptyGuoid)
        TDB_Interface::CheckGuoid(r.USERID());

    // Columns and values are built side by side and must keep the same order. For a sheet the
    // values end in ":TITLE, :WINDOWSLOGINUSER, :TAGS, :SHEETINFO". The version is written as a
    // literal 0.
    QString columns = QStringLiteral("ID_, VERSION_, USER_ID_, CREATED_, MODIFIED_");
    QString values = QStringLiteral(":ID, 0, :USER_ID, :CREATED, :MODIFIED");
    for (const TColumn& c : info.Columns) {
        columns += QStringLiteral(", ") + QString::fromLatin1(c.Name);
        values += QStringLiteral(", :") + Param(c.Name);
    }
    try {
        FDB.RunWrite([&](TFbQuery& query) {
            // RepActionsAdd is given the same query object, so the SQL and parameters of the
            // INSERT are set after it.
            FDB.RepActionsAdd(query, TableName(kind), r.ID(), raInsert);
            query.SetSQL(QStringLiteral("INSERT INTO ") + TableName(kind) + QStringLiteral(" (")
                + columns + QStringLiteral(") VALUES (") + values + QStringLiteral(")"));
            query.SetBytes(QStringLiteral("ID"), r.ID().ToByteArray());
            BindColumns(query, info, record);
            query.Execute();
            // The row goes in first, since the pictures refer to its ID. OXBitmapsSave then
            // replaces the SQL of this query, so nothing may rely on the INSERT statement
            // afterwards.
            if (TOXBitmapInfos* pictures = record.Pictures())
                OXBitmapsSave(query, r.ID(), *pictures);
        });
    } catch (const EFbError& e) {
        if (!e.IsLostConnection())
            throw;
        const TStoredRow row = StoredRowAfterLoss(kind, r.ID(), e);
        // The INSERT counts as done when the row is there with version 0 and the modification date
        // just written. A row with another version or date is reported as not written.
        if (!row.Exists || row.Version != 0 || !SameModification(row.Modified, r.ModifyDate()))
            throw EDBInterfaceNotWrittenForAction(_("update"), SubjectWord(kind), false);
    }
    r.SetVersion(0);
    return true;
}

// Writes the record only if the stored version is still the one it was read with, and raises the
// version by one. The modification date is taken as the record holds it, so the caller sets a new
// one beforehand; the check after a lost connection depends on it.
bool TDB_Storage::Update(TDBStoredKind kind, IDBStoredRecord& record)
{
    const TKindInfo& info = KindInfo(kind);
    TDBOwnedObject& r = record.Record();
    TDB_Interface::CheckGuoid(r.ID());
    if (r.USERID() != EmptyGuoid)
        TDB_Interface::CheckGuoid(r.USERID());

    // :VERSION appears here and in the WHERE clause, and one binding serves both. With version 4
    // in the record, the statement looks for a row at 4 and stores 5. The columns of the kind are
    // all written, large ones included.
    QString sets = QStringLiteral(
        "VERSION_ = :VERSION + 1, USER_ID_ = :USER_ID, CREATED_ = :CREATED, MODIFIED_ = :MODIFIED");
    for (const TColumn& c : info.Columns)
        sets += QStringLiteral(", ") + QString::fromLatin1(c.Name) + QStringLiteral(" = :")
            + Param(c.Name);
    const TDB_Interface::TConflictInfo conflict { TableName(kind), r.ID(), r.Version(), _("update"),
        SubjectWord(kind) };
    try {
        FDB.RunWrite(
            [&](TFbQuery& query) {
                FDB.RepActionsAdd(query, TableName(kind), r.ID(), raUpdate);
                query.SetSQL(QStringLiteral("UPDATE ") + TableName(kind) + QStringLiteral(" SET ")
                    + sets + QStringLiteral(" WHERE (ID_ = :ID) AND (VERSION_ = :VERSION)"));
                query.SetBytes(QStringLiteral("ID"), r.ID().ToByteArray());
                query.SetInteger(QStringLiteral("VERSION"), r.Version());
                BindColumns(query, info, record);
                query.Execute();
                // No row matched: it was deleted, or another save already moved its version on.
                // This is tested before the pictures are saved, because OXBitmapsSave deletes the
                // stored ones first.
                if (query.RowsAffected() == 0)
                    FDB.RaiseLockingError(conflict.Table, conflict.ID, conflict.Version,
                        conflict.Action, conflict.Subject);
                if (TOXBitmapInfos* pictures = record.Pictures())
                    OXBitmapsSave(query, r.ID(), *pictures);
            },
            conflict);
    } catch (const EFbError& e) {
        if (!e.IsLostConnection())
            throw;
        // Saved when the row carries the next version with this write's modification date;
        // another user's save in between would carry its own date.
        const TStoredRow row = StoredRowAfterLoss(kind, r.ID(), e);
        // The record still holds the old version here, so a record at 4 expects to find 5 in the
        // row.
        if (!row.Exists || row.Version != r.Version() + 1
            || !SameModification(row.Modified, r.ModifyDate()))
            throw EDBInterfaceNotWrittenForAction(_("update"), SubjectWord(kind), false);
    }
    // Keeps the record in step with the row, so that it can be saved again without being read
    // first.
    r.SetVersion(r.Version() + 1);
    return true;
}

// Deletes the row only at the given version. The caller learns of a conflict or a failed delete
// through an exception.
void TDB_Storage::Delete(TDBStoredKind kind, const TGuoidString& gsID, int iVersion)
{
    TDB_Interface::CheckGuoid(gsID);
    const TDB_Interface::TConflictInfo conflict { TableName(kind), gsID, iVersion, _("delete"),
        SubjectWord(kind) };
    try {
        FDB.RunWrite(
            [&](TFbQuery& query) {
                FDB.RepActionsAdd(query, TableName(kind), gsID, raDelete);
                query.SetSQL(QStringLiteral("DELETE FROM ") + TableName(kind)
                    + QStringLiteral(" WHERE (ID_ = :ID) AND (VERSION_ = :VERSION)"));
                query.SetBytes(QStringLiteral("ID"), gsID.ToByteArray());
                query.SetInteger(QStringLiteral("VERSION"), iVersion);
                query.Execute();
                // Checked before the pictures are touched, so a sheet that was changed or already
                // removed by someone else does not lose them here.
                if (query.RowsAffected() == 0)
                    FDB.RaiseLockingError(conflict.Table, conflict.ID, conflict.Version,
                        conflict.Action, conflict.Subject);
                if (kind == skSemioSheet) {
                    // The pictures travel with their sheet and go with it.
                    query.SetSQL(QStringLiteral(
                        "DELETE FROM OXBITMAPS_ WHERE (SEMIOSHEET_ID_ = :SEMIOSHEET_ID)"));
                    query.SetBytes(QStringLiteral("SEMIOSHEET_ID"), gsID.ToByteArray());
                    query.Execute();
                }
            },
            conflict);
    } catch (const EFbError& e) {
        if (!e.IsLostConnection())
            throw;
        // After a lost connection a missing row means the delete went through. A row that is still
        // there, at whatever version, is reported as not deleted.
        if (StoredRowAfterLoss(kind, gsID, e).Exists)
            throw EDBInterfaceNotWrittenForAction(_("delete"), SubjectWord(kind), true);
    }
}

// Reads the version and modification date back so that Add, Update and Delete can judge whether
// their write arrived. For a missing row the result keeps its initial values, and the callers
// count on Exists being false then.
TDB_Storage::TStoredRow TDB_Storage::StoredRowAfterLoss(
    TDBStoredKind kind, const TGuoidString& id, const EFbError& lost)
{
    TStoredRow row;
    try {
        TFbReadScope scope(FDB.GetTransaction());
        auto query = FDB.CreateQueryObject();
        query->SetSQL(QStringLiteral("SELECT VERSION_, MODIFIED_ FROM ") + TableName(kind)
            + QStringLiteral(" WHERE (ID_ = :ID)"));
        query->SetBytes(QStringLiteral("ID"), id.ToByteArray());
        query->Open();
        if (!query->Eof()) {
            row.Exists = true;
            row.Version = int(query->AsInteger(0));
            row.Modified = query->AsDateTime(1);
        }
        query->Close();
    } catch (const EFbError&) {
        // Not known whether the write arrived: the lost connection is all there is to say.
        throw lost;
    }
    return row;
}

void TDB_Storage::IncrementVersion(TDBStoredKind kind, const TGuoidString& gsID)
{
    FDB.TableIncrementVersion(TableName(kind), gsID);
}

// ----------------------------------------------------------------------------------- reads

void TDB_Storage::ReplacePictures(IDBStoredRecord& record, TFbQuery& query, const TGuoidString& id)
{
    // Must be the last step of a fill: it closes the caller's query, so no more fields can be read
    // from it. Records without a picture list are left alone and their query stays open.
    if (TOXBitmapInfos* pictures = record.Pictures()) {
        pictures->Clear();
        // The row has been read by now, and the pictures are fetched through a query of their own.
        query.Close();
        OXBitmapsFillList(id, *pictures);
    }
}

// Copies the current row into the record. Fields are found by name, so their order in the SELECT
// does not matter, but full may be true only if the large columns were selected.
void TDB_Storage::ReadRow(TDBStoredKind kind, TFbQuery& query, IDBStoredRecord& record, bool full)
{
    const TKindInfo& info = KindInfo(kind);
    TDBOwnedObject& r = record.Record();
    r.SetID(TGuoidString::FromBytes(query.AsBytes(query.FieldIndex(QStringLiteral("ID_")))));
    r.SetVersion(int(query.AsInteger(query.FieldIndex(QStringLiteral("VERSION_")))));
    const int owner = query.FieldIndex(QStringLiteral("USER_ID_"));
    // A row without an owner has NULL here, which the record shows as EmptyGuoid.
    r.SetUSERID(query.IsNull(owner) ? EmptyGuoid : TGuoidString::FromBytes(query.AsBytes(owner)));
    r.SetCreationDate(query.AsDateTime(query.FieldIndex(QStringLiteral("CREATED_"))));
    r.SetModifyDate(query.AsDateTime(query.FieldIndex(QStringLiteral("MODIFIED_"))));
    for (const TColumn& c : info.Columns) {
        if (c.Large && !full)
            continue;
        const QString name = QString::fromLatin1(c.Name);
        const QVariant value = ColumnValue(query, query.FieldIndex(name), c.Type);
        // A NULL blob is not passed on, so the record keeps the value it was created with. Other
        // types are set in every case.
        if (c.Type == ctBlob && value.isNull())
            continue;
        record.SetColumn(name, value);
    }
}

bool TDB_Storage::GetById(
    TDBStoredKind kind, const TGuoidString& gsID, std::unique_ptr<IDBStoredRecord>& record)
{
    // Cleared first, so the caller holds no old record when the result is false or an exception is
    // thrown.
    record.reset();
    TDB_Interface::CheckGuoid(gsID);
    TFbReadScope scope(FDB.GetTransaction());
    auto query = FDB.CreateQueryObject();
    query->SetSQL(QStringLiteral("SELECT ") + SelectList(KindInfo(kind), true)
        + QStringLiteral(" FROM ") + TableName(kind) + QStringLiteral(" WHERE (ID_ = :ID)"));
    query->SetBytes(QStringLiteral("ID"), gsID.ToByteArray());
    query->Open();
    if (query->Eof())
        return false;
    // Outside the try, so a missing factory is reported as an error and not as a record that was
    // not found.
    auto result = NewRecord(kind);
    try {
        result->MarkFullyLoaded();
        FillWithinUpdate(*result, [&] {
            ReadRow(kind, *query, *result, true);
            ReplacePictures(*result, *query, gsID);
        });
        // Comes after the fill, because setting the columns must not leave a freshly read record
        // counted as changed.
        result->MarkUnchanged();
    } catch (const EFbError&) {
        throw; // the database failed (a lost connection): the record may well exist
    } catch (const Exception&) {
        // A row that exists but cannot be turned into a record gives the same answer as a missing
        // one.
        return false;
    }
    record = std::move(result);
    return true;
}

// Adds the large columns and the pictures to a record that came from a list. Nothing happens for a
// negative version or for a kind without large columns.
void TDB_Storage::LoadFull(TDBStoredKind kind, IDBStoredRecord& record)
{
    const TKindInfo& info = KindInfo(kind);
    TDBOwnedObject& r = record.Record();
    if (r.Version() < 0 || !info.HasLargeColumns)
        return;
    try {
        TDB_Interface::CheckGuoid(r.ID());
        QString columns = QStringLiteral("VERSION_");
        for (const TColumn& c : info.Columns)
            if (c.Large)
                columns += QStringLiteral(", ") + QString::fromLatin1(c.Name);
        FDB.RunWrite([&](TFbQuery& query) {
            query.SetSQL(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ")
                + TableName(kind) + QStringLiteral(" WHERE (ID_ = :ID)"));
            query.SetBytes(QStringLiteral("ID"), r.ID().ToByteArray());
            query.Open();
            if (query.Eof())
                throw EDBInterfaceIdNotFoundForAction(_("load"), SubjectWord(kind));
            // A record with unsaved changes must not be mixed with large columns from a newer row.
            // An unchanged one accepts them but keeps its own version number, so a later Update is
            // still tested against that.
            if (record.IsChanged() && int(query.AsInteger(0)) != r.Version())
                throw EDBInterfaceWrongVersionForAction(_("load"), SubjectWord(kind));
            FillWithinUpdate(record, [&] {
                // Field 0 is VERSION_, so the large columns start at 1; for a page PAGEMEM_ is 1
                // and PRINTPNG_ is 2. The loop must skip and count exactly as the one that built
                // the column list.
                int field = 1;
                for (const TColumn& c : info.Columns) {
                    if (!c.Large)
                        continue;
                    const QVariant value = ColumnValue(query, field++, c.Type);
                    if (!value.isNull())
                        record.SetColumn(QString::fromLatin1(c.Name), value);
                }
                ReplacePictures(record, query, r.ID());
            });
        });
    } catch (...) {
        // Failures inside the try, a bad ID included, reset the full-load state before they reach
        // the caller.
        record.ResetFullLoad();
        throw;
    }
}

// Looks for an exact match in the title or name column. If several rows match, the first one
// delivered is taken, and no order is asked for; EmptyGuoid means none was found.
TGuoidString TDB_Storage::Find(TDBStoredKind kind, const QString& text)
{
    const TKindInfo& info = KindInfo(kind);
    TFbReadScope scope(FDB.GetTransaction());
    auto query = FDB.CreateQueryObject();
    query->SetSQL(QStringLiteral("SELECT ID_ FROM ") + TableName(kind) + QStringLiteral(" WHERE (")
        + QString::fromLatin1(info.FindColumn) + QStringLiteral(" = :TEXT)"));
    query->SetString(QStringLiteral("TEXT"), text);
    query->Open();
    if (query->Eof())
        return EmptyGuoid;
    return TGuoidString::FromBytes(query->AsBytes(0));
}

// Appends one entry per row that passes the filters, without large columns or pictures. A template
// list must come in empty, while the other kinds add to what the list already holds.
void TDB_Storage::FillList(TDBStoredKind kind, const TGuoidString& gsUserID,
    const QString& strWindowsLoginUser, TDBRecordList& list, bool blnUseGUIDKey,
    TTemplateVersionFilter templateVersion)
{
    const TKindInfo& info = KindInfo(kind);
    if (kind == skLayoutTemplate)
        OX_ASSERT(list.empty(), return );
    if (gsUserID != EmptyGuoid)
        TDB_Interface::CheckGuoid(gsUserID);

    // A condition added here with a parameter needs its binding under the same test in the fill
    // below, or statement and parameters no longer match.
    QStringList conditions;
    if (gsUserID != EmptyGuoid)
        conditions << OwnerFilter(gsUserID);
    // Sheets and pages are the kinds with a WINDOWSLOGINUSER_ column; for the others the login
    // name is ignored.
    const bool hasLogin = kind == skSemioSheet || kind == skSemioPage;
    if (hasLogin && !strWindowsLoginUser.isEmpty())
        conditions << TDB_Interface::SQLWindowsLoginUserCondition(
            QStringLiteral("WINDOWSLOGINUSER"), strWindowsLoginUser);
    if (kind == skSemioPage) {
        const QString tv = TDB_Interface::SQLTemplateVersionCondition(templateVersion);
        if (!tv.isEmpty())
            conditions << tv;
    }
    QString sql = QStringLiteral("SELECT ") + SelectList(info, false) + QStringLiteral(" FROM ")
        + TableName(kind);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const QString textColumn = QString::fromLatin1(info.FindColumn);

    const auto fill = [&] {
        auto query = FDB.CreateQueryObject();
        query->SetSQL(sql);
        if (gsUserID != EmptyGuoid)
            TDB_Interface::BindGuoid(*query, QStringLiteral("USER_ID"), gsUserID);
        if (hasLogin && !strWindowsLoginUser.isEmpty())
            TDB_Interface::BindText(
                *query, QStringLiteral("WINDOWSLOGINUSER"), strWindowsLoginUser);
        query->Open();
        const int textField = query->FieldIndex(textColumn);
        for (; !query->Eof(); query->Next()) {
            auto record = NewRecord(kind);
            try {
                // Templates are read with full set although the SELECT was built without large
                // columns. That works because none of their columns is marked large.
                FillWithinUpdate(
                    *record, [&] { ReadRow(kind, *query, *record, kind == skLayoutTemplate); });
                record->MarkUnchanged();
            } catch (const Exception&) {
                continue; // a row that cannot be filled is skipped
            }
            TDBListEntry<IDBStoredRecord> entry;
            // The title is taken from the query, which still stands on this row since ReadRow
            // neither moves nor closes it.
            entry.Text
                = blnUseGUIDKey ? record->Record().ID().ToString() : query->AsString(textField);
            entry.Object = std::move(record);
            list.push_back(std::move(entry));
        }
        query->Close();
    };

    // Errors while listing templates reach the caller. For the other kinds RunSilently swallows
    // them, and the list keeps the entries added before the failure.
    if (kind == skLayoutTemplate) {
        TFbReadScope scope(FDB.GetTransaction());
        fill();
    } else {
        RunSilently(FDB.GetTransaction(), fill);
    }
}

// ---------------------------------------------------------------------- tags and login names

void TDB_Storage::TagsFillList(const TGuoidString& gsUserID, QStringList& ATags)
{
    if (gsUserID != EmptyGuoid)
        TDB_Interface::CheckGuoid(gsUserID);
    RunSilently(FDB.GetTransaction(), [&] {
        // DISTINCT compares whole TAGS_ texts within one table, not single tags. Rows with "a;b"
        // and "b;c" therefore add a, b, b, c, and callers who need unique tags must remove the
        // repeats.
        for (const char* table : { "SEMIOSHEETS_", "SEMIOPAGES_" }) {
            auto query = FDB.CreateQueryObject();
            QString sql
                = QStringLiteral("SELECT DISTINCT TAGS_ FROM ") + QString::fromLatin1(table);
            if (gsUserID != EmptyGuoid)
                sql += QStringLiteral(" WHERE ") + OwnerFilter(gsUserID);
            query->SetSQL(sql);
            if (gsUserID != EmptyGuoid)
                TDB_Interface::BindGuoid(*query, QStringLiteral("USER_ID"), gsUserID);
            for (query->Open(); !query->Eof(); query->Next())
                ATags << SplitStoredTags(query->AsString(0));
            query->Close();
        }
    });
}

void TDB_Storage::WindowsLoginUserFillList(const TGuoidString& gsUserID, QStringList& slUsers)
{
    if (gsUserID != EmptyGuoid)
        TDB_Interface::CheckGuoid(gsUserID);
    RunSilently(FDB.GetTransaction(), [&] {
        // Names are distinct within one table only, so a user with both sheets and pages is added
        // twice.
        for (const char* table : { "SEMIOSHEETS_", "SEMIOPAGES_" }) {
            auto query = FDB.CreateQueryObject();
            QString sql = QStringLiteral("SELECT DISTINCT WINDOWSLOGINUSER_ FROM ")
                + QString::fromLatin1(table);
            if (gsUserID != EmptyGuoid)
                sql += QStringLiteral(" WHERE ") + OwnerFilter(gsUserID);
            query->SetSQL(sql);
            if (gsUserID != EmptyGuoid)
                TDB_Interface::BindGuoid(*query, QStringLiteral("USER_ID"), gsUserID);
            for (query->Open(); !query->Eof(); query->Next())
                slUsers << query->AsString(0);
            query->Close();
        }
    });
}

// ---------------------------------------------------------------------------- sheet pictures

void TDB_Storage::OXBitmapsFillList(const TGuoidString& gsSemioSheetID, TOXBitmapInfos& list)
{
    // Appends to the list without clearing it; ReplacePictures does that beforehand.
    TDB_Interface::CheckGuoid(gsSemioSheetID);
    TFbReadScope scope(FDB.GetTransaction());
    auto query = FDB.CreateQueryObject();
    query->SetSQL(QStringLiteral("SELECT ID_, VERSION_, BITMAP_, SEMIOSHEET_ID_ FROM OXBITMAPS_ "
                                 "WHERE (SEMIOSHEET_ID_ = :ID)"));
    query->SetBytes(QStringLiteral("ID"), gsSemioSheetID.ToByteArray());
    for (query->Open(); !query->Eof(); query->Next()) {
        auto info = std::make_unique<TOXBitmapInfo>();
        info->SetID(TGuoidString::FromBytes(query->AsBytes(0)));
        info->SetVersion(int(query->AsInteger(1)));
        // A NULL or empty blob still gives an entry, with ID and version but no image.
        if (const std::optional<QByteArray> bytes = query->AsBlob(2); bytes && !bytes->isEmpty()) {
            QImage image;
            // One unreadable picture stops the whole load, so a sheet is not handed over with part
            // of its pictures missing.
            if (!image.loadFromData(*bytes))
                throw EDBInterface(_("The picture of a sheet can not be read"));
            info->Bitmap().AssignImage(std::move(image));
        }
        list.Add(std::move(info));
    }
    query->Close();
}

// Replaces the stored pictures of a sheet by deleting them and inserting the list anew. It works
// on the caller's query, so the changes belong to the same write as the row of the sheet.
void TDB_Storage::OXBitmapsSave(
    TFbQuery& query, const TGuoidString& gsSemioSheetID, TOXBitmapInfos& list)
{
    query.SetSQL(QStringLiteral("DELETE FROM OXBITMAPS_ WHERE (SEMIOSHEET_ID_ = :SEMIOSHEET_ID)"));
    query.SetBytes(QStringLiteral("SEMIOSHEET_ID"), gsSemioSheetID.ToByteArray());
    query.Execute();
    for (int i = 0; i < list.Count(); ++i) {
        TOXBitmapInfo& info = list.Items(i);
        // Entries without an ID are not stored. As the old rows are already gone, the table ends
        // up with just the entries that have one.
        if (info.ID() == EmptyGuoid)
            continue;
        TDB_Interface::CheckGuoid(info.ID());
        query.SetSQL(
            QStringLiteral("INSERT INTO OXBITMAPS_ (ID_, VERSION_, BITMAP_, SEMIOSHEET_ID_) "
                           "VALUES (:ID, 0, :BITMAP, :SEMIOSHEET_ID)"));
        query.SetBytes(QStringLiteral("ID"), info.ID().ToByteArray());
        query.SetBlob(QStringLiteral("BITMAP"), PictureBytes(info));
        query.SetBytes(QStringLiteral("SEMIOSHEET_ID"), gsSemioSheetID.ToByteArray());
        query.Execute();
        // Matches the 0 in the INSERT: the rows are new at each save, so picture versions do not
        // count up.
        info.SetVersion(0);
    }
}
