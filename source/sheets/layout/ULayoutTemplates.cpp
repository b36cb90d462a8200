/*
 * Keeps an owning list of layout templates and fills it from built-in tables, the database or a
 * JSON file. Lookups scan the list by GUID, and the merging methods use them to decide between
 * appending a template and updating the listed one; templates marked as original are neither
 * overwritten by a merge nor written to a file. Two program-wide lists are created on first use,
 * and building the dynamic one needs the fixed one, which it creates if necessary. Pointers handed
 * out by lookups stay owned by the list and end with its entries.
 */
#include "source/sheets/layout/ULayoutTemplates.h"

#include "source/sheets/layout/ULayoutTemplateDBRecord.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplate_Fill.h"
#include "source/sheets/layout/ULayoutTemplate_FillDynamic.h"
#include "source/sheets/layout/ULayoutTemplate_FillPage.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UDB_Storage.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <algorithm>

using json = nlohmann::ordered_json;

TLayoutTemplate& TLayoutTemplates::GetTemplate(int index) const
{
    if (index < 0 || index >= TemplateCount())
        throw EListError(
            Delphi::Format(QStringLiteral("List index out of bounds (%d)"), { index }));
    return *FLayoutTemplates[std::size_t(index)];
}

// On success the list owns the template. A null argument also returns null and adds nothing.
std::unique_ptr<TLayoutTemplate> TLayoutTemplates::Add(
    std::unique_ptr<TLayoutTemplate> layoutTemplate)
{
    if (!layoutTemplate || IndexOf(layoutTemplate->ID()) >= 0)
        return layoutTemplate;
    if (layoutTemplate->USERID() == EmptyGuoid)
        layoutTemplate->SetUSERID(RootGuoid);
    FLayoutTemplates.push_back(std::move(layoutTemplate));
    return nullptr;
}

std::unique_ptr<TLayoutTemplate> TLayoutTemplates::Delete(const QString& strGuid)
{
    const int index = IndexOf(strGuid);
    if (index < 0)
        return nullptr;
    // The pointer is moved out before the erase, which would otherwise destroy the template along
    // with its slot.
    auto removed = std::move(FLayoutTemplates[std::size_t(index)]);
    FLayoutTemplates.erase(FLayoutTemplates.begin() + index);
    return removed;
}

int TLayoutTemplates::IndexOf(const QString& strGuid) const
{
    for (std::size_t i = 0; i < FLayoutTemplates.size(); ++i)
        if (Delphi::SameText(FLayoutTemplates[i]->Guid(), strGuid))
            return int(i);
    return -1;
}

int TLayoutTemplates::IndexOf(const TGuoidString& AGuoid) const
{
    for (std::size_t i = 0; i < FLayoutTemplates.size(); ++i)
        if (FLayoutTemplates[i]->ID() == AGuoid)
            return int(i);
    return -1;
}

TLayoutTemplate* TLayoutTemplates::Find(const QString& strGuid) const
{
    const int index = IndexOf(strGuid);
    return index >= 0 ? FLayoutTemplates[std::size_t(index)].get() : nullptr;
}

void TLayoutTemplates::Fill()
{
    // Clearing destroys the listed templates, so pointers obtained earlier from Find or
    // TemplateList must not be used after a refill.
    Clear();
    FillLayoutTemplates(*this);
}

// Only this list is cleared. The fixed list keeps its entries and gains the 2x2 template unless
// that GUID is already there.
void TLayoutTemplates::FillDynamic(TLayoutTemplates& fixedList, TDB_Storage* storage)
{
    Clear();
    FillDynamicLayoutTemplates(fixedList, *this);
    if (storage)
        FillPageLayoutTemplates(*this, *storage);
}

void TLayoutTemplates::Load(TDB_Storage& storage)
{
    // Read first: a database error leaves the list as it was.
    auto stored = LoadStoredLayoutTemplates(storage, RootGuoid);
    Fill();
    // A stored template whose GUID belongs to a built-in one matches neither branch and is
    // dropped, so the built-in values win. Otherwise Assign changes the listed object in place,
    // which keeps existing pointers to it usable.
    for (auto& t : stored) {
        const int k = IndexOf(t->ID());
        if (k < 0)
            FLayoutTemplates.push_back(std::move(t));
        else if (!FLayoutTemplates[std::size_t(k)]->Original())
            FLayoutTemplates[std::size_t(k)]->Assign(*t);
    }
}

bool TLayoutTemplates::Load(const QString& strFileName, TDB_Storage* storage)
{
    if (!QFileInfo::exists(strFileName))
        return false;
    QFile file(strFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            Delphi::Format(_("The template file \"%s\" cannot be opened"), { strFileName }));
    const QByteArray bytes = file.readAll();

    // Returns the exception instead of throwing it, so each call site reads as a throw and all
    // import errors name the file.
    const auto fail = [&](const QString& why) {
        return ELayoutTemplateError(Delphi::Format(
            _("The template file \"%s\" cannot be imported: %s"), { strFileName, why }));
    };
    json root;
    try {
        root = json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const json::exception& e) {
        throw fail(QString::fromUtf8(e.what()));
    }
    // An empty array passes this check; the import then changes nothing and returns true.
    if (!root.is_array())
        throw fail(_("it is no list of templates"));

    // Read and check every element before anything changes.
    std::vector<std::unique_ptr<TLayoutTemplate>> read;
    for (std::size_t i = 0; i < root.size(); ++i) {
        auto t = std::make_unique<TLayoutTemplate>();
        try {
            t->ReadJSON(root[i]);
            t->CheckFormulas();
        } catch (const Exception& e) {
            // Elements are counted from 1 in the message: a failure at index 0 is reported as
            // template 1.
            throw fail(Delphi::Format(_("template %d: %s"), { int(i + 1), e.Message() }));
        }
        read.push_back(std::move(t));
    }

    // A listed template changed in the database since it was read is not overwritten.
    std::vector<std::pair<TLayoutTemplate*, int>> takeVersions;
    if (storage) {
        for (const auto& t : read) {
            // Only listed templates that are not built in can conflict here. New ones have no
            // version in the list to compare, and built-in ones are not changed by the import.
            const int k = IndexOf(t->ID());
            if (k < 0 || FLayoutTemplates[std::size_t(k)]->Original())
                continue;
            TLayoutTemplate& listed = *FLayoutTemplates[std::size_t(k)];
            std::unique_ptr<IDBStoredRecord> stored;
            if (!storage->LayoutTemplatesGetById(t->ID(), stored))
                continue;
            const int storedVersion = stored->Record().Version();
            // A template without a database version takes over the stored one. Any other must
            // match: listed version 3 against stored version 4 means someone saved in between, and
            // the import stops.
            if (listed.Version() == DBVersionNew)
                takeVersions.emplace_back(&listed, storedVersion); // known from a file only
            else if (listed.Version() != storedVersion)
                throw EDBInterfaceWrongVersionForAction(
                    _("import"), TDB_Storage::SubjectWord(skLayoutTemplate));
        }
    }

    // The versions are set only after the whole check loop has passed, so a conflict at a later
    // element leaves the earlier templates untouched.
    for (const auto& [listed, version] : takeVersions)
        listed->SetVersion(version);
    for (std::size_t i = 0; i < read.size(); ++i) {
        auto& t = read[i];
        // The index is looked up again for each element because the list grows in this loop. If a
        // file holds the same new GUID twice, the second element finds the first one already
        // listed and is read over it, so the later values win.
        const int k = IndexOf(t->ID());
        if (k < 0) {
            if (storage) {
                t->SetUSERID(RootGuoid);
                t->Save(*storage);
            }
            FLayoutTemplates.push_back(std::move(t));
        } else if (!FLayoutTemplates[std::size_t(k)]->Original()) {
            TLayoutTemplate& listed = *FLayoutTemplates[std::size_t(k)];
            // The JSON is read a second time, now into the listed object, so pointers to that
            // template stay valid.
            listed.ReadJSON(root[i]);
            if (storage) {
                listed.SetUSERID(RootGuoid);
                listed.Save(*storage);
            }
        }
    }
    return true;
}

QByteArray TLayoutTemplates::SaveToBytes() const
{
    json root = json::array();
    for (const auto& t : FLayoutTemplates) {
        if (t->Original())
            continue;
        json o;
        t->WriteJSON(o);
        root.push_back(std::move(o));
    }
    const std::string text = root.dump(2, ' ', true);
    return QByteArray(text.data(), qsizetype(text.size()));
}

void TLayoutTemplates::Save(const QString& strFileName) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves an existing template file as it was.
    QSaveFile file(strFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(SaveToBytes()) < 0 || !file.commit())
        throw EFileError(
            Delphi::Format(_("The template file \"%s\" cannot be written"), { strFileName }));
}

std::vector<std::pair<QString, TLayoutTemplate*>> TLayoutTemplates::TemplateList() const
{
    std::vector<std::pair<QString, TLayoutTemplate*>> list;
    for (const auto& t : FLayoutTemplates)
        list.emplace_back(t->DisplayName(), t.get());
    // The stable sort keeps templates whose names differ only in case, or not at all, in list
    // order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    return list;
}

std::vector<TLayoutTemplates::TSection> TLayoutTemplates::TemplateSections() const
{
    std::vector<TSection> sections;
    for (const auto& [name, t] : TemplateList()) {
        // Page templates are tested separately because they may also pass the dynamic test;
        // without this they would be left out along with the dynamic and card ones.
        const bool page = dynamic_cast<TLayoutTemplatePage*>(t) != nullptr;
        const bool dynamic = dynamic_cast<TLayoutTemplateDynamic*>(t) != nullptr;
        if (dynamic && !page)
            continue;
        sections.push_back({ name, t->MoreInfo(), t->Guid() });
    }
    return sections;
}

// ---- program-wide lists ---------------------------------------------------------------------

namespace {

// The pointer sits behind a function so that the getter and FreeLayoutTemplateLists reach the same
// instance, and it is created only when first asked for.
std::unique_ptr<TLayoutTemplates>& FixedInstance()
{
    static std::unique_ptr<TLayoutTemplates> instance;
    return instance;
}

std::unique_ptr<TLayoutTemplates>& DynamicInstance()
{
    static std::unique_ptr<TLayoutTemplates> instance;
    return instance;
}

} // namespace

TLayoutTemplateListServices& LayoutTemplateListServices()
{
    static TLayoutTemplateListServices services;
    return services;
}

TLayoutTemplates& GetLayoutTemplates()
{
    auto& instance = FixedInstance();
    if (!instance) {
        instance = std::make_unique<TLayoutTemplates>();
        instance->Fill();
    }
    return *instance;
}

TLayoutTemplates& GetDynamicLayoutTemplates()
{
    auto& instance = DynamicInstance();
    if (!instance) {
        instance = std::make_unique<TLayoutTemplates>();
        // The storage service is asked only while the list is being built. Setting it later has no
        // effect until the lists are freed and built again.
        const auto& storage = LayoutTemplateListServices().Storage;
        instance->FillDynamic(GetLayoutTemplates(), storage ? storage() : nullptr);
    }
    return *instance;
}

// Every template pointer taken from either list is invalid after this. The next call of a getter
// builds its list anew.
void FreeLayoutTemplateLists()
{
    DynamicInstance().reset();
    FixedInstance().reset();
}

TLayoutTemplate* FindLayoutTemplate(const QString& strGuid)
{
    if (TLayoutTemplate* t = GetLayoutTemplates().Find(strGuid))
        return t;
    return GetDynamicLayoutTemplates().Find(strGuid);
}
