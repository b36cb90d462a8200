#pragma once

// Semiosheets kept in the database: the sheets table (SEMIOSHEETS_) with the sheet's text in
// its byte form as SHEETINFO_, and the photo pictures of the sheet in OXBITMAPS_ (one row per
// picture, PNG bytes, keyed by the bitmap id the photo item names).
//
// The store works through the database storage (TDB_Storage) with the sheet records of
// USheetDBRecords.h: every write is one transaction with its replication entries; updates are
// matched by id and the version the sheet was read with; lists never read a blob.

#include "source/sheets/USheetDBRecords.h"

class TDB_Interface;

// The program's sheet store over the database storage: loads, adds and updates semiosheets,
// and lists them light; free-layout semio pages (SEMIOPAGES_) likewise when it was given the
// page factory.
class TSemioSheetDBStore : public ISheetStore
{
public:
    explicit TSemioSheetDBStore(TDB_Interface& db, TSemioPageFactory pageFactory = {});

    [[nodiscard]] TDB_Storage& Storage() { return FStorage; }

    // Semiosheets, and pages when the store has the page factory; other sheets raise
    // EArgumentException.
    void LoadFull(TSheetBase& sheet) override;
    bool Add(TSheetBase& sheet) override;
    bool Update(TSheetBase& sheet) override;
    // One database transaction for the writes until Commit (TDBWriteBatch).
    [[nodiscard]] std::unique_ptr<ISheetStoreWrites> BeginWrites() override;

    // Light semiosheets appended to list (see TDB_Storage::FillList).
    void FillList(const TGuoidString& gsUserID, const QString& strWindowsLoginUser,
        std::vector<TDBListEntry<TSemioSheet>>& list, bool blnUseGUIDKey);
    // The whole sheet with its pictures; nullptr when there is no such row.
    [[nodiscard]] std::unique_ptr<TSemioSheet> GetById(const TGuoidString& gsID);
    void Delete(const TGuoidString& gsID, int iVersion);

    // ---- semio pages -------------------------------------------------------------------------
    [[nodiscard]] bool HasPageFactory() const { return static_cast<bool>(FPageFactory); }
    // Light pages appended to list, as their sheets; nothing without the page factory.
    void FillPageList(const TGuoidString& gsUserID, const QString& strWindowsLoginUser,
        std::vector<TDBListEntry<TSheetBase>>& list, bool blnUseGUIDKey,
        TTemplateVersionFilter templateVersion);
    // The whole page; nullptr when there is no such row or no page factory.
    [[nodiscard]] std::unique_ptr<TSheetBase> GetPageById(const TGuoidString& gsID);
    void DeletePage(const TGuoidString& gsID, int iVersion);

private:
    // The page's stored view; nullptr for every other sheet and without the page factory.
    [[nodiscard]] IStoredSemioPage* AsPage(TSheetBase& sheet) const;
    [[nodiscard]] static TSemioSheet& AsSemioSheet(TSheetBase& sheet);

    TDB_Storage FStorage;
    TSemioPageFactory FPageFactory;
};
