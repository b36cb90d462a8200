#pragma once

// Semiosheets kept in the database: the sheets table (SEMIOSHEETS_) with the sheet's text in
// its byte form as SHEETINFO_, and the photo pictures of the sheet in OXBITMAPS_ (one row per
// picture, PNG bytes, keyed by the bitmap id the photo item names).
//
// Every write is one transaction with its replication entries; updates are matched by id and
// the version the sheet was read with (optimistic locking through the database interface's
// rule). Only semiosheets are handled here; other sheets raise EArgumentException.

#include "source/USheetList.h"

class TDB_Interface;
class TSemioSheet;

class TSemioSheetDBStore : public ISheetStore
{
public:
    explicit TSemioSheetDBStore(TDB_Interface& db);

    void LoadFull(TSheetBase& sheet) override;
    bool Add(TSheetBase& sheet) override;
    bool Update(TSheetBase& sheet) override;

private:
    [[nodiscard]] static TSemioSheet& AsSemioSheet(TSheetBase& sheet);

    TDB_Interface& FDB;
};
