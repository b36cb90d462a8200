/*
 * Gives the storage tests a record that keeps its columns in a map, plus the factories and sample
 * rows to use it with.
 */
#include "tests/db/StorageTestRecords.h"

#include "source/db/UOXUserInfo.h"

namespace storagetest {

void TTestRecord::SetColumn(const QString& column, const QVariant& value)
{
    // An empty RefuseValue refuses nothing; without the first check every empty column value would
    // match it.
    if (!RefuseValue.isEmpty() && value.toString() == RefuseValue)
        throw EConvertError(QStringLiteral("refused"));
    Values.insert(column, value);
}

void RegisterTestRecords(TDB_Storage& storage)
{
    // Each factory captures its own copy of kind, as it is called after the loop has ended.
    for (TDBStoredKind kind : { skSemioSheet, skSemioPage, skCustomSemio, skLayoutTemplate })
        storage.SetFactory(kind, [kind] { return std::make_unique<TTestRecord>(kind); });
}

TGuoidString AddTestUser(TDB_Interface& db, const QString& initials)
{
    TOXUserInfo user(
        initials, initials + QStringLiteral(" Name"), QString(), 0, 0, DefaultUserRights);
    // The id is read only after this call, which assigns it.
    db.UsersAdd(user);
    return user.ID();
}

std::unique_ptr<TTestRecord> MakeSheet(
    const QString& title, int textBytes, const TGuoidString& owner)
{
    auto sheet = std::make_unique<TTestRecord>(skSemioSheet);
    sheet->SetUSERID(owner);
    sheet->Values[QStringLiteral("TITLE_")] = title;
    sheet->Values[QStringLiteral("SHEETINFO_")] = QByteArray(textBytes, 'x');
    return sheet;
}

} // namespace storagetest
