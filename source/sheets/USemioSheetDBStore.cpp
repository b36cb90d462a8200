#include "source/sheets/USemioSheetDBStore.h"

#include "platform/base/UException.h"

TSemioSheetDBStore::TSemioSheetDBStore(TDB_Interface& db, TSemioPageFactory pageFactory)
    : FStorage(db)
{
    RegisterSheetRecords(FStorage, std::move(pageFactory));
}

TSemioSheet& TSemioSheetDBStore::AsSemioSheet(TSheetBase& sheet)
{
    auto* semioSheet = dynamic_cast<TSemioSheet*>(&sheet);
    if (!semioSheet)
        throw EArgumentException(QStringLiteral("Only semiosheets are stored in the sheets table"));
    return *semioSheet;
}

void TSemioSheetDBStore::LoadFull(TSheetBase& sheet)
{
    TSemioSheetRecord record(AsSemioSheet(sheet));
    FStorage.SemioSheetsLoadFull(record);
}

bool TSemioSheetDBStore::Add(TSheetBase& sheet)
{
    TSemioSheetRecord record(AsSemioSheet(sheet));
    return FStorage.SemioSheetsAdd(record);
}

bool TSemioSheetDBStore::Update(TSheetBase& sheet)
{
    TSemioSheetRecord record(AsSemioSheet(sheet));
    return FStorage.SemioSheetsUpdate(record);
}

void TSemioSheetDBStore::FillList(const TGuoidString& gsUserID, const QString& strWindowsLoginUser,
    std::vector<TDBListEntry<TSemioSheet>>& list, bool blnUseGUIDKey)
{
    TDBRecordList records;
    FStorage.SemioSheetsFillList(gsUserID, strWindowsLoginUser, records, blnUseGUIDKey);
    list.reserve(list.size() + records.size());
    for (TDBListEntry<IDBStoredRecord>& entry : records) {
        auto* record = dynamic_cast<TSemioSheetRecord*>(entry.Object.get());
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
    return record ? record->ReleaseSheet() : nullptr;
}

void TSemioSheetDBStore::Delete(const TGuoidString& gsID, int iVersion)
{
    FStorage.SemioSheetsDelete(gsID, iVersion);
}
