/*
 * Installs template pages from package files into a store. CheckTemplates gathers the files and
 * hands them one by one to ImportTemplateOxZip, which loads the package, rebuilds its single page
 * as a fresh object owned by the root user and asks the store through Find whether to add, update
 * or leave it. Copies under other ids are merged only after that, so the page they are redirected
 * to is already stored. TDBTemplatePages carries out these steps on the database.
 */
#include "source/sheets/package/UTemplateImport.h"

#include "source/foundation/UGuoid.h"
#include "source/foundation/UUtils.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/USheetDBRecords.h"
#include "source/sheets/package/USemioExportImport.h"

#include <QDir>

#include <memory>

using namespace Qt::StringLiterals;

std::vector<TGuoidString> ITemplatePageStore::FindCopies(const TSheetBase&)
{
    // With an empty answer the merge loop of ImportTemplateOxZip runs zero times, so a store that
    // tracks no copies need override neither this nor MergeCopy.
    return {};
}

void ITemplatePageStore::MergeCopy(const TGuoidString&, const TSheetBase&)
{ }

TDBTemplatePages::TDBTemplatePages(TSemioSheetDBStore& store)
    : FStore(store)
{ }

std::optional<ITemplatePageStore::TStored> TDBTemplatePages::Find(const TSheetBase& page)
{
    const std::unique_ptr<TSheetBase> stored = FStore.GetPageById(page.ID());
    // The cast of a null pointer gives null too, so a missing page and a sheet of another kind
    // under this id both count as not found.
    const auto* storedPage = dynamic_cast<const IStoredSemioPage*>(stored.get());
    if (!storedPage)
        return std::nullopt;
    return TStored { stored->Version(), storedPage->TemplateVersion() };
}

void TDBTemplatePages::Add(TSheetBase& page)
{
    (void)FStore.Add(page);
}

void TDBTemplatePages::Update(TSheetBase& page)
{
    (void)FStore.Update(page);
}

std::vector<TGuoidString> TDBTemplatePages::FindCopies(const TSheetBase& page)
{
    const auto* wanted = dynamic_cast<const IStoredSemioPage*>(&page);
    if (!wanted)
        return {};
    std::vector<TDBListEntry<TSheetBase>> pages;
    FStore.FillPageList(RootGuoid, QString(), pages, false, tvNotZero);
    std::vector<TGuoidString> copies;
    for (const TDBListEntry<TSheetBase>& entry : pages) {
        TSheetBase& stored = *entry.Object;
        const auto* storedPage = dynamic_cast<const IStoredSemioPage*>(&stored);
        // The page's own id is left out, since MergeCopy would otherwise delete the very page that
        // was just stored.
        if (storedPage && stored.ID() != page.ID() && stored.USERID() == RootGuoid
            && stored.Title() == page.Title() && storedPage->PaperType() == wanted->PaperType()
            && storedPage->StoredOrientation() == wanted->StoredOrientation())
            copies.push_back(stored.ID());
    }
    return copies;
}

void TDBTemplatePages::MergeCopy(const TGuoidString& copy, const TSheetBase& page)
{
    // Sheets name their page layout by its id.
    std::vector<TDBListEntry<TSemioSheet>> sheets;
    FStore.FillList(EmptyGuoid, QString(), sheets, false);
    const QString copyText = copy.ToString();
    for (TDBListEntry<TSemioSheet>& entry : sheets) {
        TSemioSheet& sheet = *entry.Object;
        sheet.CheckFullLoad(FStore);
        if (sheet.LayoutTemplate().compare(copyText, Qt::CaseInsensitive) != 0)
            continue;
        sheet.SetLayoutTemplate(page.ID().ToString());
        (void)FStore.Update(sheet);
    }
    // The copy goes last, after the sheets were redirected, so none of those is left naming a
    // deleted page. A copy that can no longer be found is skipped.
    const std::unique_ptr<TSheetBase> stored = FStore.GetPageById(copy);
    if (stored)
        FStore.DeletePage(copy, stored->Version());
}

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
    // The content travels as text. The setters below run after the load, so their values win over
    // whatever the text brought along.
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

    // With template version 3 stored and 4 in the file the page is updated; with 4 in both it
    // stays as it is unless forceRenew is set.
    const std::optional<ITemplatePageStore::TStored> existing = store.Find(*page);
    bool written = false;
    if (!existing) {
        store.Add(*page);
        written = true;
    } else if (forceRenew || existing->TemplateVersion < entryPage->TemplateVersion()) {
        // An update goes over the stored record, so that record's version replaces the
        // DBVersionNew set above.
        page->SetVersion(existing->Version);
        store.Update(*page);
        written = true;
    }
    // This runs even when nothing was written, so copies are also merged into a page that was
    // already current.
    for (const TGuoidString& copy : store.FindCopies(*page))
        store.MergeCopy(copy, *page);
    return written;
}

int CheckTemplates(const QString& folder, ITemplatePageStore& store, bool forceRenew)
{
    QStringList files;
    FindFilesByMask(files, true, QDir(folder).absolutePath() + u'/', QString(), u"*.oxlt"_s);
    // Sorting makes the install order independent of the order in which the folder is read.
    files.sort();
    int stored = 0;
    for (const QString& file : std::as_const(files)) {
        // Only EFileError is held back here; another exception leaves the loop and the remaining
        // files are not imported.
        try {
            if (ImportTemplateOxZip(QDir(folder).filePath(file), store, forceRenew))
                ++stored;
        } catch (const EFileError&) {
            // A damaged template file leaves the others to be installed.
        }
    }
    return stored;
}
