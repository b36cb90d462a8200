/*
 * Connects sheet objects to the database storage by wrapping each one in a record for the length
 * of a call. Load, add and update first ask whether the sheet is a stored page and otherwise
 * require a semiosheet, so both kinds share one entry point. Reading goes the other way: the
 * storage hands back generic records, which are cast to the expected kind and give up the object
 * they own. The page factory decides whether sheets are treated as pages at all.
 */
#include "source/sheets/USemioSheetDBStore.h"

#include "platform/base/UException.h"
#include "source/db/UDB_Interface.h"

namespace {

// The page as a sheet the list can own: only a page that is itself the sheet it reports.
std::unique_ptr<TSheetBase> PageAsSheet(std::unique_ptr<IStoredSemioPage> page)
{
    if (!page)
        return nullptr;
    // The cast goes from the page interface across to the sheet base. The address test then makes
    // sure that page and sheet are one object, since ownership of the page is about to become
    // ownership of the sheet.
    auto* sheet = dynamic_cast<TSheetBase*>(page.get());
    if (!sheet || sheet != &page->Sheet())
        return nullptr;
    (void)page.release();
    // Release comes only after both checks. On the failure paths above the page still belongs to
    // its unique_ptr and is destroyed on return.
    return std::unique_ptr<TSheetBase>(sheet);
}

} // namespace

TSemioSheetDBStore::TSemioSheetDBStore(TDB_Interface& db, TSemioPageFactory pageFactory)
    : FStorage(db)
    , FPageFactory(pageFactory)
{
    // The member took its own copy beforehand, so the parameter can be moved away here.
    // FPageFactory stays usable for the checks in the other methods.
    RegisterSheetRecords(FStorage, std::move(pageFactory));
}

TSemioSheet& TSemioSheetDBStore::AsSemioSheet(TSheetBase& sheet)
{
    auto* semioSheet = dynamic_cast<TSemioSheet*>(&sheet);
    if (!semioSheet)
        throw EArgumentException(QStringLiteral("Only semiosheets are stored in the sheets table"));
    return *semioSheet;
}

IStoredSemioPage* TSemioSheetDBStore::AsPage(TSheetBase& sheet) const
{
    // Without the factory even a page object is not recognised, and the callers fall through to
    // AsSemioSheet.
    if (!FPageFactory)
        return nullptr;
    auto* page = dynamic_cast<IStoredSemioPage*>(&sheet);
    return page && &page->Sheet() == &sheet ? page : nullptr;
}

void TSemioSheetDBStore::LoadFull(TSheetBase& sheet)
{
    // Pages are tested first because AsSemioSheet raises for a sheet that is not a TSemioSheet.
    // Add and Update keep the same order.
    if (IStoredSemioPage* page = AsPage(sheet)) {
        TSemioPageRecord record(*page);
        FStorage.SemioPagesLoadFull(record);
        return;
    }
    TSemioSheetRecord record(AsSemioSheet(sheet));
    FStorage.SemioSheetsLoadFull(record);
}

bool TSemioSheetDBStore::Add(TSheetBase& sheet)
{
    if (IStoredSemioPage* page = AsPage(sheet)) {
        TSemioPageRecord record(*page);
        return FStorage.SemioPagesAdd(record);
    }
    TSemioSheetRecord record(AsSemioSheet(sheet));
    return FStorage.SemioSheetsAdd(record);
}

bool TSemioSheetDBStore::Update(TSheetBase& sheet)
{
    if (IStoredSemioPage* page = AsPage(sheet)) {
        TSemioPageRecord record(*page);
        return FStorage.SemioPagesUpdate(record);
    }
    TSemioSheetRecord record(AsSemioSheet(sheet));
    return FStorage.SemioSheetsUpdate(record);
}

namespace {

class TDBSheetWrites : public ISheetStoreWrites
{
public:
    explicit TDBSheetWrites(TDB_Interface& db)
        : FBatch(db)
    { }
    void Commit() override { FBatch.Commit(); }

private:
    // The batch is a member, so it lives as long as the object BeginWrites returns. The caller has
    // to hold that object until Commit.
    TDBWriteBatch FBatch;
};

} // namespace

std::unique_ptr<ISheetStoreWrites> TSemioSheetDBStore::BeginWrites()
{
    return std::make_unique<TDBSheetWrites>(FStorage.DB());
}

void TSemioSheetDBStore::FillList(const TGuoidString& gsUserID, const QString& strWindowsLoginUser,
    std::vector<TDBListEntry<TSemioSheet>>& list, bool blnUseGUIDKey)
{
    TDBRecordList records;
    FStorage.SemioSheetsFillList(gsUserID, strWindowsLoginUser, records, blnUseGUIDKey);
    list.reserve(list.size() + records.size());
    for (TDBListEntry<IDBStoredRecord>& entry : records) {
        auto* record = dynamic_cast<TSemioSheetRecord*>(entry.Object.get());
        // A record of another kind is passed over, so the list can grow by fewer entries than were
        // read.
        if (!record)
            continue;
        list.push_back({ entry.Text, record->ReleaseSheet() });
    }
}

std::unique_ptr<TSemioSheet> TSemioSheetDBStore::GetById(const TGuoidString& gsID)
{
    std::unique_ptr<IDBStoredRecord> read;
    if (!FStorage.SemioSheetsGetById(gsID, read))
        return nullptr;
    auto* record = dynamic_cast<TSemioSheetRecord*>(read.get());
    // The sheet is taken out of the record, which is itself destroyed when the method returns.
    return record ? record->ReleaseSheet() : nullptr;
}

void TSemioSheetDBStore::Delete(const TGuoidString& gsID, int iVersion)
{
    FStorage.SemioSheetsDelete(gsID, iVersion);
}

void TSemioSheetDBStore::FillPageList(const TGuoidString& gsUserID,
    const QString& strWindowsLoginUser, std::vector<TDBListEntry<TSheetBase>>& list,
    bool blnUseGUIDKey, TTemplateVersionFilter templateVersion)
{
    if (!FPageFactory)
        return;
    TDBRecordList records;
    FStorage.SemioPagesFillList(
        gsUserID, strWindowsLoginUser, records, blnUseGUIDKey, templateVersion);
    list.reserve(list.size() + records.size());
    for (TDBListEntry<IDBStoredRecord>& entry : records) {
        auto* record = dynamic_cast<TSemioPageRecord*>(entry.Object.get());
        if (!record)
            continue;
        // Entries whose page is not its own sheet are dropped here together with their caption, so
        // no null sheet gets into the list.
        if (std::unique_ptr<TSheetBase> sheet = PageAsSheet(record->ReleasePage()))
            list.push_back({ entry.Text, std::move(sheet) });
    }
}

std::unique_ptr<TSheetBase> TSemioSheetDBStore::GetPageById(const TGuoidString& gsID)
{
    if (!FPageFactory)
        return nullptr;
    std::unique_ptr<IDBStoredRecord> read;
    if (!FStorage.SemioPagesGetById(gsID, read))
        return nullptr;
    auto* record = dynamic_cast<TSemioPageRecord*>(read.get());
    return record ? PageAsSheet(record->ReleasePage()) : nullptr;
}

void TSemioSheetDBStore::DeletePage(const TGuoidString& gsID, int iVersion)
{
    FStorage.SemioPagesDelete(gsID, iVersion);
}
