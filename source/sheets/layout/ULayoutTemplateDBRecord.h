#pragma once

// Layout templates as records of the database storage (TDB_Storage): the adapter that hands
// the storage the LAYOUTTEMPLATES_ columns (NAME_, DESCRIPTION_, ORIGINAL_ and the template's
// JSON in TEMPLATEINFO_) and takes back what it reads. A stored template whose text cannot be
// read, or whose formulas cannot be evaluated, is logged and refused, so a list fill skips
// that row.

#include "source/db/UDB_Storage.h"
#include "source/sheets/layout/ULayoutTemplate.h"

#include <memory>

class TLayoutTemplateRecord : public IDBStoredRecord
{
public:
    explicit TLayoutTemplateRecord(TLayoutTemplate& layoutTemplate);
    explicit TLayoutTemplateRecord(std::unique_ptr<TLayoutTemplate> layoutTemplate);

    [[nodiscard]] TLayoutTemplate& Template() { return *FTemplate; }
    // The owned template (nullptr for a borrowed one).
    [[nodiscard]] std::unique_ptr<TLayoutTemplate> ReleaseTemplate() { return std::move(FOwned); }

    TDBOwnedObject& Record() override { return *FTemplate; }
    QVariant GetColumn(const QString& column) override;
    void SetColumn(const QString& column, const QVariant& value) override;

private:
    std::unique_ptr<TLayoutTemplate> FOwned;
    TLayoutTemplate* FTemplate;
};

// Registers the layout template record with the storage.
void RegisterLayoutTemplateRecords(TDB_Storage& storage);

// Every template stored for the owner, in the database's order; rows that cannot be read
// are skipped. Database errors are raised.
[[nodiscard]] std::vector<std::unique_ptr<TLayoutTemplate>> LoadStoredLayoutTemplates(
    TDB_Storage& storage, const TGuoidString& owner);
