/*
 * Maps the catalogue's settings to database rows addressed by a name, a user and a computer
 * identifier. ComputerID, FavouritesKeys and CustomTranslationsName work out those keys for the
 * getter and the setter alike, so both reach the same row. The writers turn a failed write into
 * EDBInterface, while a missing text comes back as std::nullopt.
 */
#include "source/symbols/USemioSettingStoreDB.h"

#include "source/db/UDB_Interface.h"
#include "source/db/UDB_Settings.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/foundation/UGuoidFactory.h"

TDBSemioSettingStore::TDBSemioSettingStore(
    TDB_Interface& db, std::function<TGuoidString()> computerID)
    : FDB(db)
    , FComputerID(std::move(computerID))
{
    // Calling an empty std::function throws, so a default is put in. It runs at each use, not once
    // here.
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
    // Only the outcome counts, not the blob: it tells a missing row (std::nullopt) from a stored
    // empty text, which the second read returns as an empty string.
    if (!SettingsGetBlob(FDB, name, EmptyGuoid, computer, blob))
        return std::nullopt;
    return SettingsGetStringBlob(FDB, name, EmptyGuoid, computer, QString());
}

void TDBSemioSettingStore::SetText(const QString& name, bool programWide, const QString& text)
{
    if (!SettingsSetStringBlob(FDB, name, EmptyGuoid, ComputerID(programWide), text))
        throw EDBInterface(QStringLiteral("The setting \"%1\" could not be stored").arg(name));
}

bool TDBSemioSettingStore::FavouritesKeys(QString& name, TGuoidString& user)
{
    if (!IsLoggedinUserAssigned())
        return false;
    const TWindowsLoginUserType type = WindowsLoginUserInstance().WindowsLoginUserType();
    // For these logon types the person is identified by the setting name and the user stays empty;
    // otherwise the name is fixed and the user's ID tells the rows apart. Changing either form
    // would leave favourites already stored out of reach.
    if (type == wlWindowsUserName || type == wlEnvironmentVar || type == wlOfficeApplication) {
        name = WindowsLoginUserInstance().StorageID().ToString();
        user = EmptyGuoid;
    } else {
        name = TGuoidFactory::StringToGuoidString(QStringView(u"FavouriteSemios")).ToString();
        user = GetLoggedinUser().ID();
    }
    return true;
}

std::optional<QString> TDBSemioSettingStore::GetFavourites()
{
    QString name;
    TGuoidString user;
    if (!FavouritesKeys(name, user))
        return std::nullopt;
    std::optional<QByteArray> blob;
    // The empty computer identifier means the favourites are not tied to one computer.
    if (!SettingsGetBlob(FDB, name, user, EmptyGuoid, blob))
        return std::nullopt;
    return SettingsGetStringBlob(FDB, name, user, EmptyGuoid, QString());
}

void TDBSemioSettingStore::SetFavourites(const QString& text)
{
    QString name;
    TGuoidString user;
    // Reading without a login just gives no favourites, but a write has to raise, or the user's
    // change would be lost unnoticed.
    if (!FavouritesKeys(name, user))
        throw EDBInterface(QStringLiteral("The favourites cannot be stored: nobody is logged in"));
    if (!SettingsSetStringBlob(FDB, name, user, EmptyGuoid, text))
        throw EDBInterface(QStringLiteral("The favourites could not be stored"));
}

namespace {

QString CustomTranslationsName(const QString& language)
{
    // Lower case makes spellings of a language share one row: "pt_BR" and "pt_br" both give
    // "CTranslations_pt_br".
    return QStringLiteral("CTranslations_") + language.toLower();
}

} // namespace

bool TDBSemioSettingStore::GetCustomTranslations(const QString& language, TFastKeyValuesSS& table)
{
    return SettingsGetFastKeyValues(
        FDB, CustomTranslationsName(language), EmptyGuoid, EmptyGuoid, table);
}

void TDBSemioSettingStore::SetCustomTranslations(const QString& language, TFastKeyValuesSS& table)
{
    if (!SettingsSetFastKeyValues(
            FDB, CustomTranslationsName(language), EmptyGuoid, EmptyGuoid, table))
        throw EDBInterface(QStringLiteral("The setting \"%1\" could not be stored")
                               .arg(CustomTranslationsName(language)));
}
