#pragma once

// Settings rows: every setting kept in the database is one row of SETTINGS_, addressed by its
// name, a user id and a computer id (EmptyGuoid: no user / no computer, stored as NULL). A name
// is stored by its first 22 characters, padded with '=': two names that agree in their first 22
// characters address the same row.
//
// Each row has one value type. A typed read of a row of another type raises
// EDBInterfaceWrongSettingType naming the stored type text; a missing row or a NULL value gives
// the default. Writes never raise: any failure rolls back and returns false. A row without
// computer is logged for synchronisation; rows of a computer never are.
//
// Texts in blobs are stored as UTF-8; blobs written as Windows-1252 by older versions are still
// read.

#include "source/foundation/UDBObject.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoid.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TDB_Interface;
class TFastKeyValuesSS;

enum TSettingsType
{
    stBlob,
    stDate,
    stInteger,
    stString
};

// "Blob", "Date", "Integer", "String".
[[nodiscard]] QString SettingsTypeText(TSettingsType type);
// Compared ignoring case; any other text is stString.
[[nodiscard]] TSettingsType StrToSettingsType(const QString& text);
// The stored form of a setting name (22 characters).
[[nodiscard]] TGuoidString SettingNameKey(const QString& strSettingName);

// One whole row, for synchronisation.
class TSettingInfo : public TDBObject
{
public:
    TSettingInfo() = default;
    ~TSettingInfo() override;

    [[nodiscard]] QString GetTableName() const override;
    // The first 14 characters of the name are "CTranslations_".
    [[nodiscard]] bool IsCustomTranslation() const;

    // The blob value: reading makes an empty one when there is none.
    [[nodiscard]] QByteArray& StreamValue();
    [[nodiscard]] bool HasStreamValue() const { return FStreamValue.has_value(); }
    // std::nullopt drops the value.
    void SetStreamValue(const std::optional<QByteArray>& value) { FStreamValue = value; }

    [[nodiscard]] const TGuoidString& UserID() const { return FUserID; }
    void SetUserID(const TGuoidString& v) { FUserID = v; }
    [[nodiscard]] TDateTime DateTimeValue() const { return FDateTimeValue; }
    void SetDateTimeValue(TDateTime v) { FDateTimeValue = v; }
    // The key as stored (22 characters).
    [[nodiscard]] const QByteArray& SettingName() const { return FSettingName; }
    void SetSettingName(const QByteArray& v) { FSettingName = v; }
    [[nodiscard]] const QString& StringValue() const { return FStringValue; }
    void SetStringValue(const QString& v) { FStringValue = v; }
    [[nodiscard]] int IntegerValue() const { return FIntegerValue; }
    void SetIntegerValue(int v) { FIntegerValue = v; }
    [[nodiscard]] const TGuoidString& ComputerID() const { return FComputerID; }
    void SetComputerID(const TGuoidString& v) { FComputerID = v; }
    [[nodiscard]] TSettingsType SettingsType() const { return FSettingsType; }
    void SetSettingsType(TSettingsType v) { FSettingsType = v; }

protected:
    void AssignTo(TPersistent& dest) const override;

private:
    std::optional<QByteArray> FStreamValue;
    TGuoidString FUserID = EmptyGuoid;
    TDateTime FDateTimeValue = 0;
    QByteArray FSettingName;
    QString FStringValue;
    int FIntegerValue = 0;
    TGuoidString FComputerID = EmptyGuoid;
    TSettingsType FSettingsType = stString;
};

// ---- reads (no transaction of their own) ----------------------------------------------------
[[nodiscard]] QString SettingsGetString(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, const QString& strDefaultValue);
[[nodiscard]] int SettingsGetInteger(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, int iDefaultValue);
// True exactly when the stored integer is 1.
[[nodiscard]] bool SettingsGetBoolean(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, bool blnDefaultValue);
// Whole days.
[[nodiscard]] TDateTime SettingsGetDate(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, TDateTime datDefaultValue);
// True when a row exists; oValueBlob then holds the bytes, or std::nullopt for a NULL blob.
// False and std::nullopt when there is no row.
bool SettingsGetBlob(TDB_Interface& db, const QString& strSettingName, const TGuoidString& gsUserID,
    const TGuoidString& gsComputerID, std::optional<QByteArray>& oValueBlob);
[[nodiscard]] QString SettingsGetStringBlob(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, const QString& strDefaultValue);
// A row: a non-NULL blob is loaded into the table, whose Version becomes the row's; true. No
// row: the table is cleared, its Version -1; false.
bool SettingsGetFastKeyValues(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID,
    TFastKeyValuesSS& FastKeyValues);
// The row's id and version; EmptyGuoid and -1 when there is no row.
[[nodiscard]] TGuoidString SettingsGetID(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, int& iVersion);
[[nodiscard]] TGuoidString SettingsGetID(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID);

// ---- writes (true on success; never raise) --------------------------------------------------
bool SettingsSetString(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, const QString& strValueString);
bool SettingsSetInteger(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, int iValueInteger);
bool SettingsSetBoolean(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, bool blnValueBoolean);
// Stores the whole days of the date.
bool SettingsSetDate(TDB_Interface& db, const QString& strSettingName, const TGuoidString& gsUserID,
    const TGuoidString& gsComputerID, TDateTime datValueDate);
bool SettingsSetBlob(TDB_Interface& db, const QString& strSettingName, const TGuoidString& gsUserID,
    const TGuoidString& gsComputerID, const QByteArray& oValueBlob);
bool SettingsSetStringBlob(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID, const QString& strValueString);
// Writes the table in its stream form. When the stored row is newer than the table's Version,
// the stored table is merged into the caller's first (add and update); afterwards the caller's
// table holds what was written and its Version the written version.
bool SettingsSetFastKeyValues(TDB_Interface& db, const QString& strSettingName,
    const TGuoidString& gsUserID, const TGuoidString& gsComputerID,
    TFastKeyValuesSS& FastKeyValues);
// Writes the record by its type under its name, user and computer.
bool SettingsUpdateOrInsert(TDB_Interface& db, TSettingInfo& oSettingInfo);

// ---- whole rows -------------------------------------------------------------------------------
bool SettingGetByID(
    TDB_Interface& db, const TGuoidString& gsID, std::unique_ptr<TSettingInfo>& settingInfo);
struct TSettingListEntry
{
    QByteArray SettingName;
    std::unique_ptr<TSettingInfo> Object;
};
// Every row; the list must be empty.
void SettingsFillList(TDB_Interface& db, std::vector<TSettingListEntry>& slSettings);

// ---- deletes (raise database errors; no log entries) ----------------------------------------
// With blnDoCommit the current transaction is committed, otherwise it stays the caller's.
void SettingsDelete_UsersID(TDB_Interface& db, const TGuoidString& gsUserID, bool blnDoCommit);
void SettingsDelete_ComputerID(
    TDB_Interface& db, const TGuoidString& gsComputerID, bool blnDoCommit);
void SettingsDelete_SettingName(TDB_Interface& db, const QString& strSettingName, bool blnDoCommit);
