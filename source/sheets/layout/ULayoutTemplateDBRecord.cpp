/*
 * Maps a layout template to the four columns of its database row and back, and loads the templates
 * stored for one owner. A record either borrows a template, to write an existing one, or owns a
 * fresh one that SetColumn fills. Loading then takes the owned templates out of their records.
 */
#include "source/sheets/layout/ULayoutTemplateDBRecord.h"

#include <QDebug>

namespace {

const QString ColName = QStringLiteral("NAME_");
const QString ColDescription = QStringLiteral("DESCRIPTION_");
const QString ColOriginal = QStringLiteral("ORIGINAL_");
const QString ColTemplateInfo = QStringLiteral("TEMPLATEINFO_");

} // namespace

// Borrows the template, which must outlive the record.
TLayoutTemplateRecord::TLayoutTemplateRecord(TLayoutTemplate& layoutTemplate)
    : FTemplate(&layoutTemplate)
{ }

// FTemplate is taken from FOwned after the move, so FOwned must be declared before it in the
// class.
TLayoutTemplateRecord::TLayoutTemplateRecord(std::unique_ptr<TLayoutTemplate> layoutTemplate)
    : FOwned(std::move(layoutTemplate))
    , FTemplate(FOwned.get())
{ }

QVariant TLayoutTemplateRecord::GetColumn(const QString& column)
{
    if (column == ColName)
        return FTemplate->DisplayName();
    if (column == ColDescription)
        return FTemplate->Description();
    if (column == ColOriginal)
        return FTemplate->Original();
    if (column == ColTemplateInfo)
        return FTemplate->SaveToBytes();
    // An unknown column gives an invalid QVariant, not an error.
    return QVariant();
}

void TLayoutTemplateRecord::SetColumn(const QString& column, const QVariant& value)
{
    if (column == ColName)
        FTemplate->SetDisplayName(value.toString());
    else if (column == ColDescription)
        FTemplate->SetDescription(value.toString());
    else if (column == ColOriginal)
        FTemplate->SetOriginal(value.toBool());
    else if (column == ColTemplateInfo) {
        // The stored text is the whole template; the record's own id stays its identity.
        const TGuoidString id = FTemplate->ID();
        try {
            FTemplate->LoadFromBytes(value.toByteArray());
        } catch (const Exception& e) {
            qWarning().noquote() << "Stored layout template" << id.ToString()
                                 << "cannot be read:" << e.Message();
            throw;
        }
        // LoadFromBytes may have replaced the id with the "Guid" in the stored text.
        FTemplate->SetID(id);
    }
}

void RegisterLayoutTemplateRecords(TDB_Storage& storage)
{
    storage.SetFactory(skLayoutTemplate, [] {
        return std::make_unique<TLayoutTemplateRecord>(std::make_unique<TLayoutTemplate>());
    });
}

std::vector<std::unique_ptr<TLayoutTemplate>> LoadStoredLayoutTemplates(
    TDB_Storage& storage, const TGuoidString& owner)
{
    TDBRecordList rows;
    storage.LayoutTemplatesFillList(owner, rows);
    std::vector<std::unique_ptr<TLayoutTemplate>> result;
    for (auto& row : rows) {
        // A row object of another class gives null here and is skipped without a message, as is a
        // record with no template to release.
        auto* record = dynamic_cast<TLayoutTemplateRecord*>(row.Object.get());
        if (record)
            if (auto t = record->ReleaseTemplate())
                result.push_back(std::move(t));
    }
    return result;
}
