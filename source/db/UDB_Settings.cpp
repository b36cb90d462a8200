/*
 * Reads, writes, lists and deletes typed values in the SETTINGS_ table. Typed reads go through
 * PrepareKeyedSelect and OpenTyped, which find the row by name key, user and computer and compare
 * its stored type before a value is handed out. Typed writes all end in WriteSetting, which reads
 * the row's id and version, raises the version by one and writes a single value column. Whole-row
 * reads share one column list, whose order FillSettingInfo relies on. Nothing is cached here, so
 * the version column is what tells a caller that a row has changed since it was read.
 */
#include "source/db/UDB_Settings.h"

#include "source/db/UDB_Interface.h"

#include "platform/db/FbDatabase.h"
#include "platform/base/UAssert.h"
#include "source/foundation/UFastKeysSS.h"
#include "source/foundation/UGuoidFactory.h"

#include <QBuffer>

#include <QStringDecoder>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Indexed by TSettingsType, so the order must stay that of the enum. StrToSettingsType also turns
// an index found here back into the enum value.
const char* const TypeTexts[] = { "Blob", "Date", "Integer", "String" };

// Parameter names without the colon. WriteSetting spells the same names inside its SQL text, so a
// change here has to be made there too.
const QString UserParam = u"USERS_ID"_s;
const QString ComputerParam = u"COMPUTERS_ID"_s;

// "... WHERE (SETTINGNAME_ = :SETTINGNAME) AND <user> AND <computer>" with the parameters set.
void PrepareKeyedSelect(TFbQuery& query, const QString& columns, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID)
{
    TDB_Interface::CheckGuoid(gsUserID);
    TDB_Interface::CheckGuoid(gsComputerID);
    // The ids go into the SQL text as well as into the parameters: an absent user or computer is
    // stored as NULL, and in SQL "= NULL" is never true, so the condition depends on the id. Each
    // condition and its BindGuoid call below must get the same id.
    query.SetSQL(u"Select "_s + columns
        + u" FROM SETTINGS_ WHERE (SETTINGNAME_ = :SETTINGNAME) AND "_s
        + TDB_Interface::SQLGuoidCondition(u"USERS_ID_"_s, UserParam, gsUserID) + u" AND "_s
        + TDB_Interface::SQLGuoidCondition(u"COMPUTERS_ID_"_s, ComputerParam, gsComputerID));
    query.SetBytes(u"SETTINGNAME"_s, SettingNameKey(strSettingName).ToByteArray());
    TDB_Interface::BindGuoid(query, UserParam, gsUserID);
    TDB_Interface::BindGuoid(query, ComputerParam, gsComputerID);
}

// Opens the select; false when there is no row. A row of another type raises.
bool OpenTyped(TFbQuery& query, int typeField, TSettingsType expected)
{
    query.Open();
    if (query.Eof())
        return false;
    // The type is compared before the caller looks at the value, so a row of another type raises
    // even when its value is NULL. Blanks around the text and its case do not matter: " string"
    // passes for stString.
    const QString stored = query.AsString(typeField).trimmed();
    if (stored.compare(SettingsTypeText(expected), Qt::CaseInsensitive) != 0)
        throw EDBInterfaceWrongSettingType(stored);
    return true;
}

// The query on the setting's row with its value in field 0, when a non-null value of the
// expected type is stored; nullptr when none is.
std::unique_ptr<TFbQuery> OpenValue(TDB_Interface& db, const QString& column,
    TSettingsType expected, const QString& strSettingName, const TGuoidString& gsUserID,
    const TGuoidString& gsComputerID)
{
    // The query is returned still open and standing on its row, so the caller can take field 0
    // straight away. The type text is always field 1, after the one value column.
    auto query = db.CreateQueryObject();
    PrepareKeyedSelect(
        *query, column + u", SETTINGTYPE_"_s, strSettingName, gsUserID, gsComputerID);
    if (!OpenTyped(*query, 1, expected) || query->IsNull(0))
        query.reset();
    return query;
}

// Tries UTF-8 first and takes Windows-1252 only when the bytes are not valid UTF-8. The bytes E9
// 74, "ét" in Windows-1252, are no UTF-8 sequence and take the second way; plain ASCII reads the
// same in both.
QString BlobToText(const QByteArray& bytes)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.mid(3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder does its work when the result is converted to QString. Keep the explicit type:
    // with auto, hasError would be asked before anything was decoded.
    const QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    return Delphi::FromWindows1252(body); // written by an older version in its code page
}

// The typed write: one transaction (or the open write batch's), the row matched by name, user
// and computer.
bool WriteSetting(TDB_Interface& db, const QString& strSettingName, const TGuoidString& gsUserID,
    const TGuoidString& gsComputerID, TSettingsType type,
    const std::function<void(TFbQuery&, const QString& param)>& bindValue,
    int* writtenVersion = nullptr, const std::function<void(int versionRead)>& beforeWrite = {})
{
    // Indexed by TSettingsType, like TypeTexts. The bare text names the parameter and the text
    // with "_" added names the column: stDate gives :VALUEDATE and VALUEDATE_.
    static const char* const Columns[]
        = { "VALUEBLOB", "VALUEDATE", "VALUEINTEGER", "VALUESTRING" };
    const QString param = QString::fromLatin1(Columns[type]);
    // Declared outside the try so that the handler can reach it. It is still null there when an id
    // check or GetTransaction itself threw, and then there is nothing to roll back.
    TFbTransaction* transaction = nullptr;
    // Inside a write batch the batch commits or rolls back, with the batch's other writes.
    const bool own = !db.InWriteBatch();
    try {
        TDB_Interface::CheckGuoid(gsUserID);
        TDB_Interface::CheckGuoid(gsComputerID);
        transaction = &db.GetTransaction();
        transaction->StartTransaction();
        int version = -1;
        // An existing row keeps its id, because the statement below writes ID_ on an update too.
        // Without a row the version comes back as -1, so a new row starts at version 0; a row at
        // version 4 becomes 5.
        TGuoidString id = SettingsGetID(db, strSettingName, gsUserID, gsComputerID, version);
        if (id == EmptyGuoid)
            id = TGuoidFactory::NewGuoidString();
        // Must run before bindValue: SettingsSetFastKeyValues builds here the bytes that bindValue
        // then binds. An exception from it ends the write before the row is touched.
        if (beforeWrite)
            beforeWrite(version);
        auto query = db.CreateQueryObject();
        // The log entry needs the final id, so it comes after the id has been chosen. New rows are
        // logged as raUpdate as well.
        if (gsComputerID == EmptyGuoid)
            db.RepActionsAdd(*query, u"SETTINGS_"_s, id, raUpdate);
        // Firebird's matching clause treats two NULLs as equal, so a row without user or computer
        // is updated and not inserted a second time. Only the value column of the given type is
        // listed: when a row changes its type the other value columns keep their old content, and
        // SETTINGTYPE_ tells which one counts.
        query->SetSQL(u"update or insert into SETTINGS_ (ID_, VERSION_, SETTINGNAME_, USERS_ID_, "
                      "COMPUTERS_ID_, "_s
            + param
            + u"_, MODIFIED_, SETTINGTYPE_) values (:ID, :VERSION, :SETTINGNAME, "
              ":USERS_ID, :COMPUTERS_ID, :"_s
            + param
            + u", :MODIFIED, :SETTINGTYPE) matching (SETTINGNAME_, USERS_ID_, COMPUTERS_ID_)"_s);
        query->SetBytes(u"ID"_s, id.ToByteArray());
        query->SetInteger(u"VERSION"_s, version + 1);
        query->SetBytes(u"SETTINGNAME"_s, SettingNameKey(strSettingName).ToByteArray());
        TDB_Interface::BindGuoidValue(*query, UserParam, gsUserID);
        TDB_Interface::BindGuoidValue(*query, ComputerParam, gsComputerID);
        bindValue(*query, param);
        query->SetDateTime(u"MODIFIED"_s, Delphi::Now());
        query->SetString(u"SETTINGTYPE"_s, SettingsTypeText(type));
        query->Execute();
        query->Close(true);
        query.reset();
        if (own)
            transaction->Commit();
        // Set only once the write has gone through, so after a failure the caller's variable is
        // unchanged. Inside a batch this is before the batch itself commits.
        if (writtenVersion)
            *writtenVersion = version + 1;
        return true;
    } catch (const std::exception&) {
        // The rollback has its own try so that a second error cannot leave the handler. Inside a
        // batch nothing is rolled back here; the caller learns of the failure from the false
        // alone.
        try {
            if (transaction && own)
                transaction->Rollback();
        } catch (const std::exception&) {
            // The connection is gone; the write has failed either way.
        }
        return false;
    }
}

// Reads by position, so the indexes must follow RowColumns. NULL values are skipped and leave the
// field as it was, which is why callers pass a newly made record. ID_ is not among the columns;
// the callers set the id themselves.
void FillSettingInfo(TFbQuery& query, TSettingInfo& info)
{
    // Columns: SETTINGNAME_, USERS_ID_, COMPUTERS_ID_, VERSION_, CREATED_, MODIFIED_,
    // SETTINGTYPE_, VALUESTRING_, VALUEINTEGER_, VALUEDATE_, VALUEBLOB_
    info.SetSettingName(query.AsBytes(0));
    info.SetUserID(query.IsNull(1) ? EmptyGuoid : TGuoidString::FromBytes(query.AsBytes(1)));
    info.SetComputerID(query.IsNull(2) ? EmptyGuoid : TGuoidString::FromBytes(query.AsBytes(2)));
    info.SetVersion(static_cast<int>(query.AsInteger(3)));
    info.SetCreationDate(query.AsDateTime(4));
    info.SetModifyDate(query.AsDateTime(5));
    // A type text that is not known becomes stString here, whereas the typed reads raise on it.
    info.SetSettingsType(StrToSettingsType(query.AsString(6).trimmed()));
    if (!query.IsNull(7))
        info.SetStringValue(query.AsString(7));
    if (!query.IsNull(8))
        info.SetIntegerValue(static_cast<int>(query.AsInteger(8)));
    if (!query.IsNull(9))
        info.SetDateTimeValue(query.AsDateTime(9));
    if (!query.IsNull(10))
        info.SetStreamValue(query.AsBlob(10));
}

// Eleven columns, fields 0 to 10 in FillSettingInfo. SettingsFillList appends ID_ as field 11, so
// a column added here moves that index as well.
const QString RowColumns
    = u"SETTINGNAME_, USERS_ID_, COMPUTERS_ID_, VERSION_, CREATED_, MODIFIED_, SETTINGTYPE_, "
      "VALUESTRING_, VALUEINTEGER_, VALUEDATE_, VALUEBLOB_"_s;

} // namespace

// Indexes the table without a range check; the type must be one of the four enum values.
QString SettingsTypeText(TSettingsType type)
{
    return QString::fromLatin1(TypeTexts[type]);
}

// The loop runs over the enum from its first to its last value, so "INTEGER" matches at index 2
// and gives stInteger. A type added after stString would need a new upper bound.
TSettingsType StrToSettingsType(const QString& text)
{
    for (int i = stBlob; i <= stString; ++i)
        if (text.compare(QLatin1String(TypeTexts[i]), Qt::CaseInsensitive) == 0)
            return static_cast<TSettingsType>(i);
    return stString;
}

// Every lookup, write and delete by name passes through here, so they all agree on the key. A name
// of 6 characters is filled up with 16 "=".
TGuoidString SettingNameKey(const QString& strSettingName)
{
    return TGuoidFactory::StringToGuoidString(QStringView(strSettingName));
}

// ---- TSettingInfo -------------------------------------------------------------------------------

TSettingInfo::~TSettingInfo() = default;

QString TSettingInfo::GetTableName() const
{
    return u"SETTINGS_"_s;
}

// Case matters in this test. The prefix takes 14 of the 22 key characters, which leaves 8 to tell
// such names apart.
bool TSettingInfo::IsCustomTranslation() const
{
    return FSettingName.startsWith("CTranslations_");
}

// Calling this makes HasStreamValue true from then on. Ask HasStreamValue first where a missing
// blob must stay distinct from an empty one.
QByteArray& TSettingInfo::StreamValue()
{
    if (!FStreamValue)
        FStreamValue.emplace();
    return *FStreamValue;
}

// A target of another class is left wholly to the base class. For a TSettingInfo the base part is
// copied first, then each field by hand, so a new field has to be added here too.
void TSettingInfo::AssignTo(TPersistent& dest) const
{
    auto* other = dynamic_cast<TSettingInfo*>(&dest);
    if (!other) {
        TDBObject::AssignTo(dest);
        return;
    }
    TDBObject::AssignTo(dest);
    other->FSettingName = FSettingName;
    other->FUserID = FUserID;
    other->FComputerID = FComputerID;
    other->FSettingsType = FSettingsType;
    other->FStringValue = FStringValue;
    other->FIntegerValue = FIntegerValue;
    other->FDateTimeValue = FDateTimeValue;
    other->FStreamValue = FStreamValue;
}

// ---- reads ------------------------------------------------------------------------------------

QString SettingsGetString(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, const QString& strDefaultValue)
{
    const auto query
        = OpenValue(db, u"VALUESTRING_"_s, stString, strSettingName, gsUserID, gsComputerID);
    // Only a missing row or a NULL gives the default; a stored empty text comes back as empty.
    return query ? query->AsString(0) : strDefaultValue;
}

int SettingsGetInteger(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, int iDefaultValue)
{
    const auto query
        = OpenValue(db, u"VALUEINTEGER_"_s, stInteger, strSettingName, gsUserID, gsComputerID);
    return query ? static_cast<int>(query->AsInteger(0)) : iDefaultValue;
}

// The default travels through the integer read as 1 or 0, so it comes out unchanged when nothing
// is stored. A stored 2 reads as false.
bool SettingsGetBoolean(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, bool blnDefaultValue)
{
    return SettingsGetInteger(db, strSettingName, gsUserID, gsComputerID, blnDefaultValue ? 1 : 0)
        == 1;
}

TDateTime SettingsGetDate(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, TDateTime datDefaultValue)
{
    const auto query
        = OpenValue(db, u"VALUEDATE_"_s, stDate, strSettingName, gsUserID, gsComputerID);
    // TDateTime counts days with the time as fraction, so 45000.75 becomes 45000. The default is
    // returned as passed, with its time of day.
    return query ? std::floor(query->AsDateTime(0)) : datDefaultValue;
}

// Does not use OpenValue, which treats a NULL value like a missing row; here the two must stay
// apart. The output is emptied first, so no old bytes remain even if the query raises.
bool SettingsGetBlob(TDB_Interface& db, const QString& strSettingName, const TGuoidString& gsUserID,
    const TGuoidString& gsComputerID, std::optional<QByteArray>& oValueBlob)
{
    oValueBlob.reset();
    auto query = db.CreateQueryObject();
    PrepareKeyedSelect(
        *query, u"VALUEBLOB_, SETTINGTYPE_"_s, strSettingName, gsUserID, gsComputerID);
    if (!OpenTyped(*query, 1, stBlob))
        return false;
    oValueBlob = query->AsBlob(0);
    return true;
}

QString SettingsGetStringBlob(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, const QString& strDefaultValue)
{
    std::optional<QByteArray> blob;
    // The second test catches a row whose blob is NULL: SettingsGetBlob returns true for it
    // without any bytes.
    if (!SettingsGetBlob(db, strSettingName, gsUserID, gsComputerID, blob) || !blob)
        return strDefaultValue;
    return BlobToText(*blob);
}

bool SettingsGetFastKeyValues(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, TFastKeyValuesSS& FastKeyValues)
{
    auto query = db.CreateQueryObject();
    // The version is read in the same select as the blob, so it belongs to exactly these bytes.
    // SettingsSetFastKeyValues later compares it with the stored one.
    PrepareKeyedSelect(
        *query, u"VALUEBLOB_, SETTINGTYPE_, VERSION_"_s, strSettingName, gsUserID, gsComputerID);
    if (!OpenTyped(*query, 1, stBlob)) {
        FastKeyValues.Clear();
        FastKeyValues.SetVersion(-1);
        return false;
    }
    if (std::optional<QByteArray> blob = query->AsBlob(0)) {
        // The buffer reads the bytes in place, so the blob has to live until loading is done.
        QBuffer buffer(&*blob);
        buffer.open(QIODevice::ReadOnly);
        FastKeyValues.LoadFromStream(buffer);
    }
    FastKeyValues.SetVersion(static_cast<int>(query->AsInteger(2)));
    return true;
}

// Does not look at the type, so WriteSetting also finds a row of another type and can overwrite
// it.
TGuoidString SettingsGetID(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, int& iVersion)
{
    auto query = db.CreateQueryObject();
    PrepareKeyedSelect(*query, u"ID_, VERSION_"_s, strSettingName, gsUserID, gsComputerID);
    query->Open();
    if (query->Eof()) {
        iVersion = -1;
        return EmptyGuoid;
    }
    iVersion = static_cast<int>(query->AsInteger(1));
    return TGuoidString::FromBytes(query->AsBytes(0));
}

TGuoidString SettingsGetID(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID)
{
    int version = 0;
    return SettingsGetID(db, strSettingName, gsUserID, gsComputerID, version);
}

// ---- writes -----------------------------------------------------------------------------------

bool SettingsSetString(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, const QString& strValueString)
{
    // WriteSetting calls the function before it returns, so capturing the value by reference is
    // enough; the other setters do the same.
    return WriteSetting(db, strSettingName, gsUserID, gsComputerID, stString,
        [&](TFbQuery& q, const QString& p) { q.SetString(p, strValueString); });
}

bool SettingsSetInteger(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, int iValueInteger)
{
    return WriteSetting(db, strSettingName, gsUserID, gsComputerID, stInteger,
        [&](TFbQuery& q, const QString& p) { q.SetInteger(p, iValueInteger); });
}

bool SettingsSetBoolean(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, bool blnValueBoolean)
{
    // Stored as an stInteger row, so SettingsGetInteger reads it too, as 1 or 0.
    return SettingsSetInteger(db, strSettingName, gsUserID, gsComputerID, blnValueBoolean ? 1 : 0);
}

bool SettingsSetDate(TDB_Interface& db, const QString& strSettingName, const TGuoidString& gsUserID,
    const TGuoidString& gsComputerID, TDateTime datValueDate)
{
    // Cuts the time of day off before storing, as SettingsGetDate does after reading.
    return WriteSetting(db, strSettingName, gsUserID, gsComputerID, stDate,
        [&](TFbQuery& q, const QString& p) { q.SetDate(p, std::floor(datValueDate)); });
}

bool SettingsSetBlob(TDB_Interface& db, const QString& strSettingName, const TGuoidString& gsUserID,
    const TGuoidString& gsComputerID, const QByteArray& oValueBlob)
{
    return WriteSetting(db, strSettingName, gsUserID, gsComputerID, stBlob,
        [&](TFbQuery& q, const QString& p) { q.SetBlob(p, oValueBlob); });
}

bool SettingsSetStringBlob(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, const QString& strValueString)
{
    // Written without a byte order mark; BlobToText takes texts with and without one.
    return SettingsSetBlob(db, strSettingName, gsUserID, gsComputerID, strValueString.toUtf8());
}

bool SettingsSetFastKeyValues(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, TFastKeyValuesSS& FastKeyValues)
{
    QByteArray bytes;
    // Runs inside WriteSetting, between reading the stored version and binding the blob. With the
    // table at version 3 and the row at 5, the stored entries are merged in first and the result
    // is written as 6; with both at 5 the table is written as it stands. Without a row the version
    // read is -1, and the inner read finds nothing to merge.
    const auto mergeAndSave = [&](int versionRead) {
        if (FastKeyValues.Version() != versionRead) {
            TFastKeyValuesSS stored;
            if (SettingsGetFastKeyValues(db, strSettingName, gsUserID, gsComputerID, stored))
                FastKeyValues.Merge(stored, TFastKeyMergeOptions { moAdd, moUpdate });
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        FastKeyValues.SaveToStream(buffer);
    };
    int written = -1;
    const bool ok = WriteSetting(
        db, strSettingName, gsUserID, gsComputerID, stBlob,
        [&](TFbQuery& q, const QString& p) { q.SetBlob(p, bytes); }, &written, mergeAndSave);
    // Lets the next save see equal versions and skip the merge, unless the row has been written
    // again meanwhile. After a failure the version is not set, though entries already merged stay
    // in the caller's table.
    if (ok)
        FastKeyValues.SetVersion(written);
    return ok;
}

// Only name, user, computer and the value of the record's type are passed on. The record's own id,
// version and dates are not: the row keeps its id or gets a new one, and its version counts on
// from the stored one.
bool SettingsUpdateOrInsert(TDB_Interface& db, TSettingInfo& oSettingInfo)
{
    // The stored name is already the 22-character key; as single-byte text it maps back to
    // itself.
    const QString name = QString::fromLatin1(oSettingInfo.SettingName());
    const TGuoidString& user = oSettingInfo.UserID();
    const TGuoidString& computer = oSettingInfo.ComputerID();
    switch (oSettingInfo.SettingsType()) {
    case stBlob:
        // StreamValue makes an empty blob when the record has none, so a NULL blob is written back
        // as an empty one. This is also why the record is not const.
        return SettingsSetBlob(db, name, user, computer, oSettingInfo.StreamValue());
    case stDate:
        return SettingsSetDate(db, name, user, computer, oSettingInfo.DateTimeValue());
    case stInteger:
        return SettingsSetInteger(db, name, user, computer, oSettingInfo.IntegerValue());
    case stString:
        return SettingsSetString(db, name, user, computer, oSettingInfo.StringValue());
    }
    // Reached only when the type holds a number outside the enum.
    return false;
}

// ---- whole rows ---------------------------------------------------------------------------------

bool SettingGetByID(
    TDB_Interface& db, const TGuoidString& gsID, std::unique_ptr<TSettingInfo>& settingInfo)
{
    // Emptied first and filled only at the end, so the caller never gets a half-read record: it
    // stays null when there is no row or an error is raised.
    settingInfo.reset();
    TDB_Interface::CheckGuoid(gsID);
    auto query = db.CreateQueryObject();
    query->SetSQL(u"Select "_s + RowColumns + u" FROM SETTINGS_ WHERE (ID_ = :ID)"_s);
    query->SetBytes(u"ID"_s, gsID.ToByteArray());
    query->Open();
    if (query->Eof())
        return false;
    auto info = std::make_unique<TSettingInfo>();
    FillSettingInfo(*query, *info);
    info->SetID(gsID);
    settingInfo = std::move(info);
    return true;
}

void SettingsFillList(TDB_Interface& db, std::vector<TSettingListEntry>& slSettings)
{
    OX_ASSERT(slSettings.empty(), slSettings.clear());
    auto query = db.CreateQueryObject();
    query->SetSQL(u"Select "_s + RowColumns + u", ID_ FROM SETTINGS_"_s);
    query->Open();
    while (!query->Eof()) {
        auto info = std::make_unique<TSettingInfo>();
        FillSettingInfo(*query, *info);
        // ID_ follows the eleven columns 0 to 10 of RowColumns.
        info->SetID(TGuoidString::FromBytes(query->AsBytes(11)));
        // A copy, so the entry's name does not change when the record is altered later.
        QByteArray name = info->SettingName();
        slSettings.push_back(TSettingListEntry { std::move(name), std::move(info) });
        query->Next();
    }
}

// ---- deletes ------------------------------------------------------------------------------------

void SettingsDelete_UsersID(TDB_Interface& db, const TGuoidString& gsUserID, bool blnDoCommit)
{
    TDB_Interface::CheckGuoid(gsUserID);
    auto query = db.CreateQueryObject();
    // The condition is built from the id, as in PrepareKeyedSelect, so that an empty id can
    // address the rows without user.
    query->SetSQL(u"DELETE FROM SETTINGS_ WHERE"_s
        + TDB_Interface::SQLGuoidCondition(u"USERS_ID_"_s, UserParam, gsUserID));
    TDB_Interface::BindGuoid(*query, UserParam, gsUserID);
    query->Execute();
    query->Close(blnDoCommit);
}

void SettingsDelete_ComputerID(
    TDB_Interface& db, const TGuoidString& gsComputerID, bool blnDoCommit)
{
    TDB_Interface::CheckGuoid(gsComputerID);
    auto query = db.CreateQueryObject();
    // A plain comparison, unlike the one for users: a NULL column equals no parameter, so rows
    // without computer are never deleted here.
    query->SetSQL(u"DELETE FROM SETTINGS_ WHERE (COMPUTERS_ID_ = :COMPUTERS_ID)"_s);
    query->SetBytes(ComputerParam, gsComputerID.ToByteArray());
    query->Execute();
    query->Close(blnDoCommit);
}

// Removes the setting for all users and computers at once, along with any other name that shares
// its first 22 characters.
void SettingsDelete_SettingName(TDB_Interface& db, const QString& strSettingName, bool blnDoCommit)
{
    auto query = db.CreateQueryObject();
    query->SetSQL(u"DELETE FROM SETTINGS_ WHERE (SETTINGNAME_ = :SETTINGNAME)"_s);
    query->SetBytes(u"SETTINGNAME"_s, SettingNameKey(strSettingName).ToByteArray());
    query->Execute();
    query->Close(blnDoCommit);
}
