#pragma once

// The catalogue's text settings (hidden semios, symbol packages) kept in the database's
// settings rows as text blobs. Always with the empty identifier as user; program-wide texts
// also with the empty identifier as computer, the others under this computer's storage
// identifier.

#include "source/symbols/USemios.h"
#include "source/foundation/UGuoid.h"

#include <functional>

class TDB_Interface;

class TDBSemioSettingStore : public ISemioSettingStore
{
public:
    // computerID: this computer's storage identifier; unset: TLocalSettings::StorageID.
    explicit TDBSemioSettingStore(TDB_Interface& db, std::function<TGuoidString()> computerID = {});

    // std::nullopt when no row exists.
    [[nodiscard]] std::optional<QString> GetText(const QString& name, bool programWide) override;
    // Raises EDBInterface when the row cannot be written.
    void SetText(const QString& name, bool programWide, const QString& text) override;
    // Per logged-in user; with logon names recognised, per logon name instead.
    [[nodiscard]] std::optional<QString> GetFavourites() override;
    void SetFavourites(const QString& text) override;
    // Program-wide: "CTranslations_" and the language.
    bool GetCustomTranslations(const QString& language, TFastKeyValuesSS& table) override;
    void SetCustomTranslations(const QString& language, TFastKeyValuesSS& table) override;

private:
    // The setting name and user the favourites are kept under; false when nobody is logged in.
    [[nodiscard]] static bool FavouritesKeys(QString& name, TGuoidString& user);

    [[nodiscard]] TGuoidString ComputerID(bool programWide) const;

    TDB_Interface& FDB;
    std::function<TGuoidString()> FComputerID;
};
