#include "source/sheets/package/USheetImport.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USheetDBRecords.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/sheets/package/USemioExportImport.h"

#include <memory>

using namespace Qt::StringLiterals;

void KeepPhotoPictures(TSemioSheet& sheet)
{
    const int count = sheet.SemioSheetItemCount();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(i);
        if (item->nr != SEMIONR_PHOTO)
            continue;
        QString extraInfo = item->GetExtraInfo();
        (void)CreatePhotoSemioBitmap(extraInfo, &sheet.OXBitmapInfos(), true);
        item->SetExtraInfo(extraInfo);
        sheet.SetSemioSheetItem(i, *item);
    }
    sheet.OXBitmapInfosRemoveUnused();
}

std::unique_ptr<TSheetBase> CopyOfPackageEntry(TSheetBase& entry)
{
    std::unique_ptr<TSheetBase> sheet = NewSheetLike(entry);
    if (!sheet)
        return nullptr;
    QStringList text;
    entry.SaveToStrings(text);
    sheet->BeginUpdate();
    sheet->LoadFromStrings(text);
    sheet->EndUpdate();
    sheet->SetFullLoad(true);
    return sheet;
}

int ImportSheets(const QString& fileName, ISheetImportChooser* chooser)
{
    if (!TSemioExportImport::IsFileExportImportFile(fileName))
        return 0;
    TSemioExportImport package;
    package.Load(fileName, false);
    const int packageCount = package.GetSheetCount();
    QList<TSheetBase*> sheets;
    for (int i = 0; i < packageCount; ++i)
        sheets.append(&package.GetSheet(i));
    bool addImported = false;
    if (chooser) {
        QList<TSheetBase*> checked;
        if (!chooser->Choose(sheets, checked, addImported))
            return 0;
        package.KeepOnly(checked);
    }
    if (package.GetSheetCount() == 0)
        return 0;
    package.ImportPictures(fileName);

    const TSheetServices& services = SheetServices();
    const bool databaseSave = !services.AllowDatabaseSave || services.AllowDatabaseSave();
    TGuoidString first = EmptyGuoid;
    int added = 0;
    for (int i = 0; i < package.GetSheetCount(); ++i) {
        TSheetBase& entry = package.GetSheet(i);
        std::unique_ptr<TSheetBase> sheet = CopyOfPackageEntry(entry);
        if (!sheet)
            continue;
        sheet->SetPreviewPng(entry.PreviewPng());
        if (chooser && addImported)
            sheet->SetTitle(entry.Title() + u" - "_s + _("Import"));
        sheet->SetUSERID(services.LoggedinUserID ? services.LoggedinUserID() : EmptyGuoid);
        sheet->SetID(TGuoidFactory::NewGuoidString());
        sheet->SetWindowsLoginUser(
            services.SearchWindowsLoginUser ? services.SearchWindowsLoginUser() : QString());
        if (auto* semioSheet = dynamic_cast<TSemioSheet*>(sheet.get()))
            KeepPhotoPictures(*semioSheet);
        if (auto* page = dynamic_cast<IStoredSemioPage*>(sheet.get()))
            page->SetTemplateVersion(0);
        if (packageCount == 1)
            sheet->SetFileSystemLocation(fileName);
        TSheetBase& kept = *sheet;
        if (!databaseSave) {
            sheet->SetChanged(false);
            sheet->SetVersion(-2);
        }
        if (first == EmptyGuoid)
            first = sheet->ID();
        if (!services.AddSheet)
            continue;
        services.AddSheet(std::move(sheet));
        ++added;
        if (!databaseSave)
            kept.ShowForm();
    }
    if (added > 0 && services.SelectSheet)
        services.SelectSheet(first);
    return added;
}
