#include "source/sheets/package/UTemplateImport.h"

#include "source/foundation/UGuoid.h"
#include "source/foundation/UUtils.h"
#include "source/sheets/USheetDBRecords.h"
#include "source/sheets/package/USemioExportImport.h"

#include <QDir>

#include <memory>

using namespace Qt::StringLiterals;

bool ImportTemplateOxZip(const QString& fileName, ITemplatePageStore& store, bool forceRenew)
{
    if (!TSemioExportImport::IsFileExportImportFile(fileName))
        return false;
    TSemioExportImport package;
    package.Load(fileName, true);
    if (package.GetSheetCount() != 1)
        return false;
    TSheetBase& entry = package.GetSheet(0);
    auto* entryPage = dynamic_cast<IStoredSemioPage*>(&entry);
    if (!entryPage)
        return false;
    package.ImportPictures(fileName);

    std::unique_ptr<TSheetBase> page = NewSheetLike(entry);
    if (!page)
        return false;
    QStringList text;
    entry.SaveToStrings(text);
    page->BeginUpdate();
    page->LoadFromStrings(text);
    page->EndUpdate();
    page->SetFullLoad(true);
    page->SetPreviewPng(entry.PreviewPng());
    page->SetID(entry.ID());
    page->SetUSERID(RootGuoid);
    page->SetVersion(DBVersionNew);
    page->SetWindowsLoginUser(QString());
    auto* stored = dynamic_cast<IStoredSemioPage*>(page.get());
    stored->SetTemplateVersion(entryPage->TemplateVersion());

    const std::optional<ITemplatePageStore::TStored> existing = store.Find(*page);
    if (!existing) {
        store.Add(*page);
        return true;
    }
    if (!forceRenew && existing->TemplateVersion >= entryPage->TemplateVersion())
        return false;
    page->SetVersion(existing->Version);
    store.Update(*page);
    return true;
}

int CheckTemplates(const QString& folder, ITemplatePageStore& store, bool forceRenew)
{
    QStringList files;
    FindFilesByMask(files, true, QDir(folder).absolutePath() + u'/', QString(), u"*.oxlt"_s);
    files.sort();
    int stored = 0;
    for (const QString& file : std::as_const(files)) {
        try {
            if (ImportTemplateOxZip(QDir(folder).filePath(file), store, forceRenew))
                ++stored;
        } catch (const EFileError&) {
            // A damaged template file leaves the others to be installed.
        }
    }
    return stored;
}
