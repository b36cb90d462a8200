#pragma once

// The records a synchronisation moves between two databases, and the rules that say when two
// records of a kind hold the same content and how one is copied over the other.
//
// The synchroniser works below the record classes (sheets, pages, templates and custom semios
// live in higher libraries): it moves the stored columns themselves. TSyncRecord keeps every
// column the storage hands it and, for sheets, the stored pictures, so a copy carries exactly
// what the owning class wrote. Users and settings are the database layer's own records.

#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Storage.h"
#include "source/db/UOXUserInfo.h"
#include "source/foundation/UDBObject.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"

#include <QMap>
#include <QString>
#include <QVariant>

class TSyncRecord : public TDBOwnedObject, public IDBStoredRecord
{
public:
    explicit TSyncRecord(TDBStoredKind kind);
    ~TSyncRecord() override;

    [[nodiscard]] TDBStoredKind Kind() const { return FKind; }
    [[nodiscard]] QString GetTableName() const override;
    TDBOwnedObject& Record() override { return *this; }
    QVariant GetColumn(const QString& column) override { return FValues.value(column); }
    void SetColumn(const QString& column, const QVariant& value) override;
    TOXBitmapInfos* Pictures() override { return FKind == skSemioSheet ? &FPictures : nullptr; }

    [[nodiscard]] const QMap<QString, QVariant>& Values() const { return FValues; }
    [[nodiscard]] QVariant Value(const QString& column) const { return FValues.value(column); }
    void SetValue(const QString& column, const QVariant& value) { FValues.insert(column, value); }
    [[nodiscard]] const TOXBitmapInfos& StoredPictures() const { return FPictures; }
    // The title of a sheet or page, the name of a template or custom semio.
    [[nodiscard]] QString Title() const;

private:
    TDBStoredKind FKind;
    QMap<QString, QVariant> FValues;
    TOXBitmapInfos FPictures;
};

// Makes the storage fill TSyncRecord for every kind.
void RegisterSyncRecords(TDB_Storage& storage);

// ---- record rules ----------------------------------------------------------------------------
// Users: equal initials, full names and rights, and equal password hashes when passwords count.
[[nodiscard]] bool SameUser(const TOXUserInfo& a, const TOXUserInfo& b, bool passwordsCount);
// Identifier, initials, full name, rights and, when passwords count, the password hash.
void CopyUser(const TOXUserInfo& from, TOXUserInfo& to, bool passwordsCount);

// Settings: equal name, type, user and computer, and equal values by type.
[[nodiscard]] bool SameSetting(const TSettingInfo& a, const TSettingInfo& b);
// A custom translation is merged into the destination's table (added and updated keys; keys
// only the destination has survive); any other setting is copied whole, keeping to's version.
void CopySetting(const TSettingInfo& from, TSettingInfo& to);

// Sheets, pages, templates and custom semios: equal owner and equal content columns (the
// columns that are only a picture drawn from the content do not count).
[[nodiscard]] bool SameStoredRecord(const TSyncRecord& a, const TSyncRecord& b);
// Every column, the identifier, owner and both dates, and for sheets the stored pictures;
// to keeps its version.
void CopyStoredRecord(const TSyncRecord& from, TSyncRecord& to);
