#include "source/symbols/USemioSettingStoreDB.h"

#include "source/db/UDB_Interface.h"
#include "source/db/UDB_Settings.h"
#include "source/db/ULocalSettings.h"

TDBSemioSettingStore::TDBSemioSettingStore(
    TDB_Interface& db, std::function<TGuoidString()> computerID)
    : FDB(db)
    , FComputerID(std::move(computerID))
{
    if (!FComputerID)
        FComputerID = [] { return TLocalSettings::StorageID(); };
}

TGuoidString TDBSemioSettingStore::ComputerID(bool programWide) const
{
    return programWide ? EmptyGuoid : FComputerID();
}

std::optional<QString> TDBSemioSettingStore::GetText(const QString& name, bool programWide)
{
    const TGuoidString computer = ComputerID(programWide);
    std::optional<QByteArray> blob;
    if (!SettingsGetBlob(FDB, name, EmptyGuoid, computer, blob))
        return std::nullopt;
    return SettingsGetStringBlob(FDB, name, EmptyGuoid, computer, QString());
}

void TDBSemioSettingStore::SetText(const QString& name, bool programWide, const QString& text)
{
    if (!SettingsSetStringBlob(FDB, name, EmptyGuoid, ComputerID(programWide), text))
        throw EDBInterface(QStringLiteral("The setting \"%1\" could not be stored").arg(name));
}
