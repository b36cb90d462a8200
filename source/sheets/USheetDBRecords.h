#pragma once

// Semiosheets and free-layout semio pages as records of the database storage (TDB_Storage):
// the adapters that hand the storage the values of their columns and take back what it reads.
//
// A record either borrows a sheet (saving and loading a sheet the program holds) or owns one
// (the sheets a list fill or a read by id makes). Sheets made for a list are light: they hold
// their id, version, owner, dates, title, login name and tags, and load the rest on first use.
//
// The page class comes with the page editor; the storage reaches it through IStoredSemioPage
// and a factory handed to RegisterSheetRecords.

#include "source/db/UDB_Storage.h"
#include "source/db/USyncRecords.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USheetList.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class TSemioSheetRecord : public IDBStoredRecord
{
public:
    explicit TSemioSheetRecord(TSemioSheet& sheet);
    explicit TSemioSheetRecord(std::unique_ptr<TSemioSheet> sheet);

    [[nodiscard]] TSemioSheet& Sheet() { return *FSheet; }
    // The owned sheet (nullptr for a borrowed one); the record must not be used afterwards.
    [[nodiscard]] std::unique_ptr<TSemioSheet> ReleaseSheet() { return std::move(FOwned); }

    TDBOwnedObject& Record() override { return *FSheet; }
    QVariant GetColumn(const QString& column) override;
    void SetColumn(const QString& column, const QVariant& value) override;
    void BeginUpdate() override { FSheet->BeginUpdate(); }
    void EndUpdate() override { FSheet->EndUpdate(); }
    void MarkUnchanged() override { FSheet->SetChanged(false); }
    void MarkFullyLoaded() override;
    void ResetFullLoad() override { FSheet->ResetFullLoad(); }
    [[nodiscard]] bool IsChanged() const override { return FSheet->Changed(); }
    [[nodiscard]] TOXBitmapInfos* Pictures() override { return &FSheet->OXBitmapInfos(); }

private:
    std::unique_ptr<TSemioSheet> FOwned;
    TSemioSheet* FSheet;
    // Read whole by id: the stored text decides everything, its title included.
    bool FReadWhole = false;
};

// A free-layout semio page as the storage sees it.
class IStoredSemioPage
{
public:
    virtual ~IStoredSemioPage() = default;
    // Id, version, owner, dates, title, login name, tags, changed and full-load state.
    [[nodiscard]] virtual TSheetBase& Sheet() = 0;
    // Without loading the full record.
    [[nodiscard]] virtual TPrinterOrientation StoredOrientation() const = 0;
    virtual void SetStoredOrientation(TPrinterOrientation value) = 0;
    [[nodiscard]] virtual int PaperType() const = 0; // one byte
    virtual void SetPaperType(int value) = 0;
    [[nodiscard]] virtual int TemplateVersion() const = 0;
    virtual void SetTemplateVersion(int value) = 0;
    // The drawing objects (large).
    [[nodiscard]] virtual QByteArray PageMem() = 0;
    virtual void SetPageMem(const QByteArray& value) = 0;
    // The printed page as PNG (large); a null image when there is none.
    [[nodiscard]] virtual QImage PrintPNG() = 0;
    virtual void SetPrintPNG(const QImage& value) = 0;
    // The same as the PNG file that is stored; empty when there is none. By default PrintPNG
    // encoded; a page that keeps its file gives it as it is.
    [[nodiscard]] virtual QByteArray PrintPNGFile();
};

using TSemioPageFactory = std::function<std::unique_ptr<IStoredSemioPage>()>;

class TSemioPageRecord : public IDBStoredRecord
{
public:
    explicit TSemioPageRecord(IStoredSemioPage& page);
    explicit TSemioPageRecord(std::unique_ptr<IStoredSemioPage> page);

    [[nodiscard]] IStoredSemioPage& Page() { return *FPage; }
    [[nodiscard]] std::unique_ptr<IStoredSemioPage> ReleasePage() { return std::move(FOwned); }

    TDBOwnedObject& Record() override { return FPage->Sheet(); }
    QVariant GetColumn(const QString& column) override;
    void SetColumn(const QString& column, const QVariant& value) override;
    void BeginUpdate() override { FPage->Sheet().BeginUpdate(); }
    void EndUpdate() override { FPage->Sheet().EndUpdate(); }
    void MarkUnchanged() override { FPage->Sheet().SetChanged(false); }
    void MarkFullyLoaded() override { FPage->Sheet().SetFullLoad(true); }
    void ResetFullLoad() override { FPage->Sheet().ResetFullLoad(); }
    [[nodiscard]] bool IsChanged() const override { return FPage->Sheet().Changed(); }

private:
    std::unique_ptr<IStoredSemioPage> FOwned;
    IStoredSemioPage* FPage;
};

// The picture the synchronisation's conflict dialog shows for a stored record, fitted into
// size: a semiosheet rendered from its stored text and pictures, a page's printed page, a
// custom semio's picture. A null picture for other kinds and for records that cannot be read.
[[nodiscard]] QImage StoredRecordPreview(const TSyncRecord& record, QSize size);

// Registers the semiosheet record, and the page record when a page factory is given.
void RegisterSheetRecords(TDB_Storage& storage, TSemioPageFactory pageFactory = {});
