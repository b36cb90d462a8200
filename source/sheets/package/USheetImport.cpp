#include "source/sheets/package/USheetImport.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UUtilsStrings.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USheetDBRecords.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/sheets/package/USemioExportImport.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What makes two photo items' kept pictures the same: the file, its hash, the part shown, the
// framing, and a picture the sheet keeps already when there is one.
QString KeptPictureKey(TSemioSheet& sheet, const QString& extraInfo)
{
    const TSemioPhotoText photo = TSemioSheetItem::SemioTextGetPhotoText(extraInfo);
    const TRect& s = photo.Selection;
    QStringList key { photo.FileName, photo.Hash,
        u"%1,%2,%3,%4"_s.arg(s.Left).arg(s.Top).arg(s.Right).arg(s.Bottom),
        QString::number(int(photo.KeepAspect)),
        QString::number(int(TSemioSheetItem::SemioTextGetBorder(extraInfo))) };
    if (photo.BitmapId != EmptyGuoid && sheet.OXBitmapInfos().IndexOfID(photo.BitmapId) >= 0)
        key << photo.BitmapId.ToString();
    return key.join(u'\n');
}

} // namespace

// A picture is made once for all photo items that share it.
void KeepPhotoPictures(TSemioSheet& sheet)
{
    QHash<QString, TSemioPhotoText> kept; // the photo fields the first item of a key got
    const int count = sheet.SemioSheetItemCount();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(i);
        if (item->nr != SEMIONR_PHOTO)
            continue;
        QString extraInfo = item->GetExtraInfo();
        const QString key = KeptPictureKey(sheet, extraInfo);
        if (const auto known = kept.constFind(key); known != kept.cend()) {
            TSemioSheetItem::SemioTextSetPhotoText(extraInfo, *known);
        } else if (kept.size() < MaxKeptPicturesPerImportedSheet) {
            (void)CreatePhotoSemioBitmap(extraInfo, &sheet.OXBitmapInfos(), true);
            kept.insert(key, TSemioSheetItem::SemioTextGetPhotoText(extraInfo));
        } else {
            continue;
        }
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

TSheetPackageProblem SheetPackageProblem(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return { TSheetPackageProblem::OtherKind, {} };
    QString damage = TSemioExportImport::PackageDamage(fileName);
    if (damage.isEmpty())
        return {};
    // A file named as a package, or one that lists both entries, was meant as one: it is a
    // damaged package, not a file of another kind.
    if (IsSheetPackageName(fileName) || TSemioExportImport::IsFileExportImportFile(fileName))
        return { TSheetPackageProblem::Damaged, std::move(damage) };
    return { TSheetPackageProblem::OtherKind, {} };
}

void CheckSheetPackageFile(const QString& fileName)
{
    const TSheetPackageProblem problem = SheetPackageProblem(fileName);
    switch (problem.Kind) {
    case TSheetPackageProblem::None:
        return;
    case TSheetPackageProblem::Damaged:
        throw ESheetPackageError(DamagedPackageText(fileName, problem.Damage));
    case TSheetPackageProblem::OtherKind:
        break;
    }
    throw ESheetPackageError(
        Delphi::Format(_("\"%s\" is not an Ordanix export file."), { fileName }));
}

int ImportSheets(
    const QString& fileName, ISheetImportChooser* chooser, const TSheetImportOptions& options)
{
    CheckSheetPackageFile(fileName);
    TSemioExportImport package;
    package.Load(fileName, false, options.NameForUntitled);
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
    // A file is kept by one sheet at a time: a file an open sheet keeps already comes in again
    // as a sheet kept in no file, whose first save asks where, so that saving either never
    // writes over the other.
    const bool keepInFile = packageCount == 1 && options.KeepInPackageFile
        && !(services.ListedSheets && SheetKeptIn(services.ListedSheets(), fileName));
    TGuoidString first = EmptyGuoid;
    int added = 0;
    for (int i = 0; i < package.GetSheetCount(); ++i) {
        TSheetBase& entry = package.GetSheet(i);
        std::unique_ptr<TSheetBase> sheet = CopyOfPackageEntry(entry);
        if (!sheet)
            continue;
        sheet->SetPreviewPng(entry.PreviewPng());
        if (chooser && addImported)
            sheet->SetTitle(SheetTitleWithSuffix(entry.Title(), u" - "_s + _("Import")));
        sheet->SetUSERID(services.LoggedinUserID ? services.LoggedinUserID() : EmptyGuoid);
        sheet->SetID(TGuoidFactory::NewGuoidString());
        sheet->SetWindowsLoginUser(
            services.SearchWindowsLoginUser ? services.SearchWindowsLoginUser() : QString());
        if (auto* semioSheet = dynamic_cast<TSemioSheet*>(sheet.get()))
            KeepPhotoPictures(*semioSheet);
        if (auto* page = dynamic_cast<IStoredSemioPage*>(sheet.get()))
            page->SetTemplateVersion(0);
        if (keepInFile)
            sheet->SetFileSystemLocation(fileName);
        TSheetBase& kept = *sheet;
        if (!databaseSave) {
            // A sheet of a package of several, or of a file that is not the user's, is kept in
            // no file yet: like a sheet not yet stored in the database it is unsaved until the
            // user saves it into a file.
            sheet->SetChanged(sheet->FileSystemLocation().isEmpty());
            sheet->SetVersion(DBVersionFileOnly);
        }
        if (first == EmptyGuoid)
            first = sheet->ID();
        if (!services.AddSheet)
            continue;
        services.AddSheet(std::move(sheet));
        ++added;
        if (!databaseSave && options.OpenEditors)
            kept.ShowForm();
    }
    if (added > 0 && services.SelectSheet)
        services.SelectSheet(first);
    return added;
}
