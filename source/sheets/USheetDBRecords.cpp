/*
 * Turns sheets and free-layout pages into named column values for the database storage and back
 * again. Both record kinds try the shared title, login and tag columns first and then their own,
 * and column names that match nothing are ignored. Objects made by the registered factories start
 * light, so the remaining columns can arrive later through the same SetColumn without disturbing
 * what the list already filled. The conflict preview feeds a stored record's values through that
 * path too, renders the result and scales it.
 */
#include "source/sheets/USheetDBRecords.h"

#include "platform/base/UException.h"

#include <QBuffer>

namespace {

const QString ColTitle = QStringLiteral("TITLE_");
const QString ColWindowsLoginUser = QStringLiteral("WINDOWSLOGINUSER_");
const QString ColTags = QStringLiteral("TAGS_");
const QString ColSheetInfo = QStringLiteral("SHEETINFO_");
const QString ColOrientation = QStringLiteral("ORIENTATION_");
const QString ColPaperType = QStringLiteral("PAPERTYPE_");
const QString ColTemplateVersion = QStringLiteral("TEMPLATEVERSION_");
const QString ColPageMem = QStringLiteral("PAGEMEM_");
const QString ColPrintPNG = QStringLiteral("PRINTPNG_");

// The columns every sheet kind shares; false when the column is not one of them.
bool GetSheetColumn(TSheetBase& sheet, const QString& column, QVariant& value)
{
    if (column == ColTitle)
        value = sheet.Title();
    else if (column == ColWindowsLoginUser)
        value = sheet.WindowsLoginUser();
    else if (column == ColTags)
        value = sheet.Tags();
    else
        return false;
    return true;
}

bool SetSheetColumn(TSheetBase& sheet, const QString& column, const QVariant& value)
{
    if (column == ColTitle)
        sheet.SetTitle(value.toString());
    else if (column == ColWindowsLoginUser)
        sheet.SetWindowsLoginUser(value.toString());
    else if (column == ColTags)
        sheet.SetTags(value.toString());
    else
        return false;
    return true;
}

} // namespace

// ---- TSemioSheetRecord -------------------------------------------------------------------

TSemioSheetRecord::TSemioSheetRecord(TSemioSheet& sheet)
    : FSheet(&sheet)
{ }

// FOwned is declared before FSheet and so is initialised first. FSheet has to be taken from
// FOwned, because the parameter is already empty after the move.
TSemioSheetRecord::TSemioSheetRecord(std::unique_ptr<TSemioSheet> sheet)
    : FOwned(std::move(sheet))
    , FSheet(FOwned.get())
{ }

void TSemioSheetRecord::MarkFullyLoaded()
{
    // From here on SetColumn takes the stored text as it stands instead of protecting the title
    // and changed flag in memory. With the full-load flag set, the sheet's accessors no longer
    // turn to the store.
    FReadWhole = true;
    FSheet->SetFullLoad(true);
}

QVariant TSemioSheetRecord::GetColumn(const QString& column)
{
    QVariant value;
    if (GetSheetColumn(*FSheet, column, value))
        return value;
    if (column == ColSheetInfo)
        return FSheet->SaveToBytes();
    return QVariant();
}

void TSemioSheetRecord::SetColumn(const QString& column, const QVariant& value)
{
    if (SetSheetColumn(*FSheet, column, value))
        return;
    // A column this record does not know is passed over without an error.
    if (column != ColSheetInfo)
        return;
    const QByteArray bytes = value.toByteArray();
    if (FReadWhole) {
        FSheet->LoadFromBytes(bytes);
        return;
    }
    // Loading the rest of a listed sheet: the title it has in memory and its unsaved state
    // stay (a renamed sheet is still to be saved).
    const QString title = FSheet->Title();
    // Both values must be read before the load, which may overwrite them.
    const bool changed = FSheet->Changed();
    FSheet->LoadFromBytes(bytes);
    FSheet->SetTitle(title);
    // The flag goes back last because SetTitle can set it: if memory holds "B" and the text says
    // "A", putting "B" back marks the sheet changed even when it was not.
    FSheet->SetChanged(changed);
}

// ---- IStoredSemioPage ---------------------------------------------------------------------

QByteArray IStoredSemioPage::PrintPNGFile()
{
    const QImage image = PrintPNG();
    // No picture gives empty bytes, which GetColumn hands to the storage as a null value.
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// ---- TSemioPageRecord --------------------------------------------------------------------

TSemioPageRecord::TSemioPageRecord(IStoredSemioPage& page)
    : FPage(&page)
{ }

TSemioPageRecord::TSemioPageRecord(std::unique_ptr<IStoredSemioPage> page)
    : FOwned(std::move(page))
    , FPage(FOwned.get())
{ }

QVariant TSemioPageRecord::GetColumn(const QString& column)
{
    QVariant value;
    if (GetSheetColumn(FPage->Sheet(), column, value))
        return value;
    if (column == ColOrientation)
        return int(FPage->StoredOrientation());
    // Keeps the low byte on the way out as SetColumn does on the way in: 265 becomes 9.
    if (column == ColPaperType)
        return FPage->PaperType() & 0xFF;
    if (column == ColTemplateVersion)
        return FPage->TemplateVersion();
    if (column == ColPageMem)
        return FPage->PageMem();
    if (column == ColPrintPNG) {
        const QByteArray bytes = FPage->PrintPNGFile();
        // An invalid QVariant stands for "no picture", as distinct from a byte array of length
        // zero.
        if (bytes.isEmpty())
            return QVariant();
        return bytes;
    }
    return QVariant();
}

void TSemioPageRecord::SetColumn(const QString& column, const QVariant& value)
{
    if (SetSheetColumn(FPage->Sheet(), column, value))
        return;
    // Any number other than the landscape value is read as portrait, so an unexpected one still
    // gives a valid orientation.
    if (column == ColOrientation)
        FPage->SetStoredOrientation(value.toInt() == int(poLandscape) ? poLandscape : poPortrait);
    else if (column == ColPaperType)
        FPage->SetPaperType(value.toInt() & 0xFF);
    else if (column == ColTemplateVersion)
        FPage->SetTemplateVersion(value.toInt());
    else if (column == ColPageMem)
        FPage->SetPageMem(value.toByteArray());
    else if (column == ColPrintPNG) {
        // A picture that cannot be read is passed over.
        const QByteArray bytes = value.toByteArray();
        QImage image;
        if (!bytes.isEmpty() && image.loadFromData(bytes, "PNG"))
            FPage->SetPrintPNG(image);
    }
}

// ---- registration ------------------------------------------------------------------------

void RegisterSheetRecords(TDB_Storage& storage, TSemioPageFactory pageFactory)
{
    storage.SetFactory(skSemioSheet, [] {
        auto sheet = std::make_unique<TSemioSheet>();
        sheet->SetFullLoad(false); // light until its text is read
        return std::make_unique<TSemioSheetRecord>(std::move(sheet));
    });
    // Without a page factory nothing is registered for the page kind.
    if (pageFactory) {
        // The factory moves into the closure, which outlives this call. Both returns name
        // std::unique_ptr<IDBStoredRecord> because a lambda with a deduced return type needs the
        // same type in each return.
        storage.SetFactory(skSemioPage, [factory = std::move(pageFactory)]() {
            std::unique_ptr<IStoredSemioPage> page = factory();
            // A factory that makes no page leads to a null record; wrapping it would dereference
            // null in the next step.
            if (!page)
                return std::unique_ptr<IDBStoredRecord>();
            page->Sheet().SetFullLoad(false);
            return std::unique_ptr<IDBStoredRecord>(
                std::make_unique<TSemioPageRecord>(std::move(page)));
        });
    }
}

QImage StoredRecordPreview(const TSyncRecord& record, QSize size)
{
    QImage picture;
    try {
        switch (record.Kind()) {
        case skSemioSheet: {
            TSemioSheetRecord sheet(std::make_unique<TSemioSheet>());
            // Must come before the columns are set, so that the title in the text is accepted, and
            // before rendering, so that printing does not try to load the sheet from the store.
            sheet.MarkFullyLoaded();
            const auto& values = record.Values();
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                sheet.SetColumn(it.key(), it.value());
            // The pictures are copied in before the preview is rendered, since the rendering
            // prints the sheet.
            sheet.Sheet().OXBitmapInfos().CopyFrom(record.StoredPictures());
            sheet.Sheet().CreatePreviewBitmap();
            picture = sheet.Sheet().PreviewPng();
            break;
        }
        case skSemioPage:
            // With no format named, Qt detects it from the bytes. Empty or unreadable bytes leave
            // the picture null, which the check after the switch handles.
            picture.loadFromData(record.Value(ColPrintPNG).toByteArray());
            break;
        case skCustomSemio:
            picture.loadFromData(record.Value(QStringLiteral("SEMIOPNG_")).toByteArray());
            break;
        default:
            break;
        }
    } catch (const Exception&) {
        // A record whose content cannot be read is shown without a picture.
        return QImage();
    }
    // QSize::isEmpty also holds when just one side is zero or negative.
    if (picture.isNull() || size.isEmpty())
        return QImage();
    // Fits inside size without distortion: a 280 x 200 picture in a 140 x 140 box becomes 140 x
    // 100.
    return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
