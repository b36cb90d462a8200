#include "source/online/cloud/UNimbaraSheets.h"

#include "source/foundation/threads/USyncQueue.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"

#include <QDebug>

TNimbaraSheetStore::TNimbaraSheetStore(
    TSemioSheetDBStore& store, const TGuoidString& userId, const QString& windowsLoginUser)
    : FStore(store)
    , FUserId(userId)
    , FWindowsLoginUser(windowsLoginUser)
{ }

std::vector<TNimbaraLocalSheet> TNimbaraSheetStore::LocalSheets()
{
    std::vector<TDBListEntry<TSemioSheet>> entries;
    FStore.FillList(FUserId, FWindowsLoginUser, entries, false);
    std::vector<TNimbaraLocalSheet> sheets;
    sheets.reserve(entries.size());
    for (const TDBListEntry<TSemioSheet>& entry : entries)
        if (entry.Object)
            sheets.push_back(
                { entry.Object->ID(), entry.Object->Title(), entry.Object->Version() });
    // The user's own pages travel too (installed page layouts, the templates, stay local).
    std::vector<TDBListEntry<TSheetBase>> pages;
    FStore.FillPageList(FUserId, FWindowsLoginUser, pages, false, tvIsZero);
    for (const TDBListEntry<TSheetBase>& entry : pages)
        if (entry.Object)
            sheets.push_back(
                { entry.Object->ID(), entry.Object->Title(), entry.Object->Version() });
    return sheets;
}

std::unique_ptr<TSheetBase> TNimbaraSheetStore::SheetOrPage(const TGuoidString& id)
{
    if (std::unique_ptr<TSheetBase> sheet = FStore.GetById(id))
        return sheet;
    return FStore.GetPageById(id);
}

std::optional<TNimbaraPackedSheet> TNimbaraSheetStore::PackSheet(const TGuoidString& id)
{
    std::unique_ptr<TSheetBase> sheet = SheetOrPage(id);
    if (!sheet || sheet->USERID() != FUserId)
        return std::nullopt;
    TNimbaraPackedSheet packed;
    packed.Package = TNimbaraOnline::CreateOxZip(*sheet);
    if (packed.Package.isEmpty())
        return std::nullopt;
    packed.Title = sheet->Title();
    packed.Version = sheet->Version();
    return packed;
}

std::optional<TNimbaraLocalSheet> TNimbaraSheetStore::StorePackage(
    const QString& packageFile, const TGuoidString& id)
{
    const std::unique_ptr<TSheetBase> local = SheetOrPage(id);
    if (local && local->USERID() != FUserId) {
        qInfo().noquote() << "Cloud service: a sheet of another user has the id of a download;"
                          << "the download was skipped.";
        return std::nullopt;
    }
    std::unique_ptr<TSheetBase> sheet
        = TNimbaraOnline::LoadSheetFromOxZip(packageFile, local.get(), FUserId);
    if (!sheet)
        return std::nullopt;
    sheet->SetID(id);
    sheet->Save(false);
    return TNimbaraLocalSheet { sheet->ID(), sheet->Title(), sheet->Version() };
}

namespace {

template <typename T, typename F> T InGuiThread(F&& call)
{
    T result {};
    TSyncQueue::Instance().Synchronize([&] { result = call(); });
    return result;
}

} // namespace

std::vector<TNimbaraLocalSheet> TNimbaraSheetsInGuiThread::LocalSheets()
{
    return InGuiThread<std::vector<TNimbaraLocalSheet>>([this] { return FSheets.LocalSheets(); });
}

std::optional<TNimbaraPackedSheet> TNimbaraSheetsInGuiThread::PackSheet(const TGuoidString& id)
{
    return InGuiThread<std::optional<TNimbaraPackedSheet>>(
        [this, &id] { return FSheets.PackSheet(id); });
}

std::optional<TNimbaraLocalSheet> TNimbaraSheetsInGuiThread::StorePackage(
    const QString& packageFile, const TGuoidString& id)
{
    return InGuiThread<std::optional<TNimbaraLocalSheet>>(
        [this, &packageFile, &id] { return FSheets.StorePackage(packageFile, id); });
}
