#pragma once

// A plain record for the storage tests and benchmarks: keeps every column value it is given,
// counts the calls the storage makes and, for sheets, holds a picture list.

#include "source/db/UDB_Storage.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"

#include <QMap>

namespace storagetest {

class TTestRecord : public TDBOwnedObject, public IDBStoredRecord
{
public:
    explicit TTestRecord(TDBStoredKind kind)
        : FKind(kind)
    { }

    [[nodiscard]] QString GetTableName() const override { return TDB_Storage::TableName(FKind); }
    TDBOwnedObject& Record() override { return *this; }
    QVariant GetColumn(const QString& column) override { return Values.value(column); }
    void SetColumn(const QString& column, const QVariant& value) override;
    void BeginUpdate() override { ++UpdateDepth; }
    void EndUpdate() override { --UpdateDepth; }
    void MarkUnchanged() override { Changed = false; }
    void MarkFullyLoaded() override { FullLoad = true; }
    void ResetFullLoad() override
    {
        FullLoad = false;
        ++Resets;
    }
    [[nodiscard]] bool IsChanged() const override { return Changed; }
    TOXBitmapInfos* Pictures() override { return FKind == skSemioSheet ? &FPictures : nullptr; }

    QMap<QString, QVariant> Values;
    bool Changed = false;
    bool FullLoad = false;
    int UpdateDepth = 0;
    int Resets = 0;
    // A value of this column makes SetColumn raise (a record that cannot be filled).
    QString RefuseValue;

private:
    TDBStoredKind FKind;
    TOXBitmapInfos FPictures;
};

// Registers TTestRecord for every kind.
void RegisterTestRecords(TDB_Storage& storage);

// A user row to own records (USER_ID_ refers to USERS_).
[[nodiscard]] TGuoidString AddTestUser(TDB_Interface& db, const QString& initials);

// A sheet record with a title and a sheet text of the given size.
[[nodiscard]] std::unique_ptr<TTestRecord> MakeSheet(
    const QString& title, int textBytes, const TGuoidString& owner);

} // namespace storagetest
