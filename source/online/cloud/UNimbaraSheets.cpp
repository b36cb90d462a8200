/*
 * Gives the cloud jobs their view of the local database: snapshots of the user's sheets and pages
 * going out, packages coming in. A stored download leaves a small text record in the user's
 * settings, which is read back later and blanked once it is no longer needed. Storing, reading and
 * forgetting meet at the same setting because its name is derived from the sheet id alone. The
 * second class adds no logic of its own: it runs the same calls in the GUI thread and carries the
 * results back to the calling thread.
 */
#include "source/online/cloud/UNimbaraSheets.h"

#include "source/db/UDB_Interface.h"
#include "source/db/UDB_Settings.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/threads/USyncQueue.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/USheetListHelper.h"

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
    // The id is tried as a semiosheet first; only when none is found is it looked up as a page.
    if (std::unique_ptr<TSheetBase> sheet = FStore.GetById(id))
        return sheet;
    return FStore.GetPageById(id);
}

std::optional<TNimbaraPackedSheet> TNimbaraSheetStore::PackSheet(const TGuoidString& id)
{
    std::unique_ptr<TSheetBase> sheet = SheetOrPage(id);
    // The lookup goes by id alone, so the owner is compared here; another user's sheet is treated
    // like a missing one.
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

namespace {

// The user's setting that records the exchange of one sheet.
QString ExchangeSetting(const TGuoidString& id)
{
    // Hashing gives every id a hex name, and the same id always leads to the same setting.
    return QStringLiteral("Cloud.") + THashString::S_HashValueAsHex(id.ToString());
}

// This database's id: a record that came here from another database by synchronisation is
// none of this one's.
TGuoidString DatabaseIdOf(TDB_Interface& db)
{
    TGuoidString id;
    QString name;
    // When the database gives no id, EmptyGuoid stands in, both in writing a record and in
    // checking it.
    return db.VersionGetDatabaseID(id, name) ? id : EmptyGuoid;
}

} // namespace

std::optional<TNimbaraLocalSheet> TNimbaraSheetStore::StorePackage(
    const QString& packageFile, const TGuoidString& id, int cloudVersion)
{
    // A null local sheet is no error: the download then becomes a new sheet of this user.
    const std::unique_ptr<TSheetBase> local = SheetOrPage(id);
    if (local && local->USERID() != FUserId) {
        qInfo().noquote() << "Cloud service: a sheet of another user has the id of a download;"
                          << "the download was skipped.";
        return std::nullopt;
    }
    // The download's file is a temporary one: a sheet without a title is named as File > New
    // names a sheet, which the user knows.
    std::unique_ptr<TSheetBase> sheet
        = TNimbaraOnline::LoadSheetFromOxZip(packageFile, local.get(), FUserId, [this] {
              QStringList titles;
              for (const TNimbaraLocalSheet& listed : LocalSheets())
                  titles.append(listed.Title);
              return UnnamedSheetTitle(titles);
          });
    if (!sheet)
        return std::nullopt;
    // A sheet loaded without a local counterpart keeps the id of its package entry, so the
    // requested id is set before saving; the record below is filed under that id too.
    sheet->SetID(id);
    // The sheet and the record of its exchange are stored together or not at all.
    TDB_Interface& db = FStore.Storage().DB();
    TDBWriteBatch batch(db);
    sheet->Save(false);
    // Built after Save so that Version() is that of the stored sheet. Cloud version 7 stored as
    // local version 3 gives the database id, the sheet id, 7 and 3, joined by commas.
    const QString record = QStringList { DatabaseIdOf(db).ToString(), id.ToString(),
        QString::number(cloudVersion), QString::number(sheet->Version()) }
                               .join(u',');
    // Throwing here skips Commit, so the sheet is not kept without its record.
    if (!SettingsSetString(db, ExchangeSetting(id), FUserId, EmptyGuoid, record))
        throw EDBInterface(QStringLiteral("The download could not be recorded."));
    batch.Commit();
    return TNimbaraLocalSheet { sheet->ID(), sheet->Title(), sheet->Version() };
}

std::optional<TNimbaraExchange> TNimbaraSheetStore::RecordedExchange(const TGuoidString& id)
{
    TDB_Interface& db = FStore.Storage().DB();
    const QStringList record
        = SettingsGetString(db, ExchangeSetting(id), FUserId, EmptyGuoid, QString()).split(u',');
    // A missing or blanked setting splits into one empty part, not four, and so counts as no
    // record.
    if (record.size() != 4 || record[0] != DatabaseIdOf(db).ToString()
        || record[1] != id.ToString())
        return std::nullopt;
    bool cloudOk = false;
    bool localOk = false;
    // toInt gives 0 for text that is no number, so the flags, not the values, tell a damaged
    // record from a real version 0.
    const TNimbaraExchange exchange { record[2].toInt(&cloudOk), record[3].toInt(&localOk) };
    if (!cloudOk || !localOk)
        return std::nullopt;
    return exchange;
}

// Blanks the setting instead of removing it; RecordedExchange then finds no four parts and returns
// nothing.
void TNimbaraSheetStore::ForgetExchange(const TGuoidString& id)
{
    (void)SettingsSetString(
        FStore.Storage().DB(), ExchangeSetting(id), FUserId, EmptyGuoid, QString());
}

namespace {

// T must be default-constructible and assignable, as the result is created first and filled in the
// GUI thread. Capturing by reference relies on Synchronize returning only after the call has run.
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
    const QString& packageFile, const TGuoidString& id, int cloudVersion)
{
    return InGuiThread<std::optional<TNimbaraLocalSheet>>([this, &packageFile, &id, cloudVersion] {
        return FSheets.StorePackage(packageFile, id, cloudVersion);
    });
}

std::optional<TNimbaraExchange> TNimbaraSheetsInGuiThread::RecordedExchange(const TGuoidString& id)
{
    return InGuiThread<std::optional<TNimbaraExchange>>(
        [this, &id] { return FSheets.RecordedExchange(id); });
}

void TNimbaraSheetsInGuiThread::ForgetExchange(const TGuoidString& id)
{
    // There is no result to carry back, and InGuiThread cannot hold a void one, so the queue is
    // used directly.
    TSyncQueue::Instance().Synchronize([this, &id] { FSheets.ForgetExchange(id); });
}
