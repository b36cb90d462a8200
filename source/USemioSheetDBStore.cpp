/*
 * Reads and writes semiosheets with their pictures through queries on one database interface. Add
 * and Update fill in missing dates, check the id, then hand RunWrite a lambda that records the
 * replication action, writes the sheet row and lets StoreBitmaps rewrite the picture rows.
 * LoadFull goes the other way and reads the row and the pictures into a sheet object that already
 * exists. The version carried by the sheet ties them together: Add sets it to 0, Update expects it
 * in the row and raises it by one.
 */
#include "source/USemioSheetDBStore.h"

#include "platform/db/FbDatabase.h"
#include "platform/i18n/Gettext.h"
#include "source/UDB_Interface.h"
#include "source/USemioSheet.h"
#include "source/utils/UDelphi.h"
#include "source/utils/UGuoidFactory.h"

#include <QBuffer>

namespace {

const QString TableSheets = QStringLiteral("SEMIOSHEETS_");
const QString TableBitmaps = QStringLiteral("OXBITMAPS_");
// Longest texts, in characters, that BindSheetColumns passes on; longer ones lose their end, so a
// title of 95 characters is stored as its first 80.
constexpr int TitleWidth = 80;
constexpr int WindowsLoginUserWidth = 80;
constexpr int TagsWidth = 120;

// A null image gives an empty array instead of a PNG. LoadFull takes an empty blob as a row
// without an image, so the two must agree.
QByteArray PngBytes(const TOXBitmapInfo& info)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!info.Bitmap().Image().isNull())
        info.Bitmap().Image().save(&buffer, "PNG");
    return bytes;
}

// Binds the parameters that the INSERT and the UPDATE share, so both statements must name all of
// them. VERSION is left to Update, as the INSERT writes a literal 0.
void BindSheetColumns(TFbQuery& query, TSemioSheet& sheet)
{
    query.SetBytes(QStringLiteral("ID"), sheet.ID().ToByteArray());
    query.SetBlob(QStringLiteral("SHEETINFO"), sheet.SaveToBytes());
    TDB_Interface::BindGuoidValue(query, QStringLiteral("USERID"), sheet.USERID());
    query.SetString(QStringLiteral("TITLE"), sheet.Title().left(TitleWidth));
    query.SetDateTime(QStringLiteral("CREATED"), sheet.CreationDate());
    query.SetDateTime(QStringLiteral("MODIFIED"), sheet.ModifyDate());
    query.SetString(
        QStringLiteral("WINDOWSLOGINUSER"), sheet.WindowsLoginUser().left(WindowsLoginUserWidth));
    query.SetString(QStringLiteral("TAGS"), sheet.Tags().left(TagsWidth));
}

// Replaces the stored pictures of the sheet by those it holds, inside the caller's transaction.
void StoreBitmaps(TFbQuery& query, TSemioSheet& sheet)
{
    // Clearing the rows first also drops pictures the sheet no longer holds and lets the same ids
    // be inserted again.
    query.SetSQL(QStringLiteral("DELETE FROM OXBITMAPS_ WHERE (SEMIOSHEET_ID_ = :SHEETID)"));
    query.SetBytes(QStringLiteral("SHEETID"), sheet.ID().ToByteArray());
    query.Execute();
    TOXBitmapInfos& infos = sheet.OXBitmapInfos();
    for (int i = 0; i < infos.Count(); ++i) {
        TOXBitmapInfo& info = infos.Items(i);
        // A picture without an id gets no row.
        if (info.ID() == EmptyGuoid)
            continue;
        query.SetSQL(
            QStringLiteral("INSERT INTO OXBITMAPS_ (ID_, VERSION_, BITMAP_, SEMIOSHEET_ID_) "
                           "VALUES (:ID, 0, :BITMAP, :SHEETID)"));
        query.SetBytes(QStringLiteral("ID"), info.ID().ToByteArray());
        query.SetBlob(QStringLiteral("BITMAP"), PngBytes(info));
        query.SetBytes(QStringLiteral("SHEETID"), sheet.ID().ToByteArray());
        query.Execute();
        // Matches the literal 0 in the INSERT; the rows are written anew each time, so their
        // version does not count up.
        info.SetVersion(0);
    }
}

// A date of 0 counts as not set; a date that is present is left alone.
void FillDates(TSheetBase& sheet)
{
    if (sheet.CreationDate() == 0)
        sheet.SetCreationDate(Delphi::Now());
    if (sheet.ModifyDate() == 0)
        sheet.SetModifyDate(Delphi::Now());
}

} // namespace

TSemioSheetDBStore::TSemioSheetDBStore(TDB_Interface& db)
    : FDB(db)
{ }

TSemioSheet& TSemioSheetDBStore::AsSemioSheet(TSheetBase& sheet)
{
    auto* semioSheet = dynamic_cast<TSemioSheet*>(&sheet);
    if (!semioSheet)
        throw EArgumentException(QStringLiteral("Only semiosheets are stored in the sheets table"));
    return *semioSheet;
}

// A negative version returns before the type check and before any query. Commit and rollback
// happen here only if no transaction was active on entry; otherwise they are left to the caller.
void TSemioSheetDBStore::LoadFull(TSheetBase& base)
{
    if (base.Version() < 0)
        return;
    TSemioSheet& sheet = AsSemioSheet(base);
    TDB_Interface::CheckGuoid(sheet.ID());
    TFbTransaction& transaction = FDB.GetTransaction();
    const bool started = !transaction.InTransaction();
    sheet.BeginUpdate();
    try {
        transaction.StartTransaction();
        auto query = FDB.CreateQueryObject();
        query->SetSQL(
            QStringLiteral("SELECT VERSION_, SHEETINFO_ FROM SEMIOSHEETS_ WHERE (ID_ = :ID)"));
        query->SetBytes(QStringLiteral("ID"), sheet.ID().ToByteArray());
        query->Open();
        if (query->Eof())
            throw EDBInterfaceIdNotFoundForAction(_("load"), _("semiosheet"));
        const int version = int(query->AsInteger(0));
        // A sheet marked as changed must still match its row: version 3 in the sheet against 4 in
        // the row raises before anything in the sheet is overwritten.
        if (sheet.Changed() && version != sheet.Version())
            throw EDBInterfaceWrongVersionForAction(_("load"), _("semiosheet"));
        const std::optional<QByteArray> info = query->AsBlob(1);
        query->Close();
        // The title the sheet came with wins over one that LoadFromBytes may set. The changed mark
        // is cleared after both steps, so loading does not count as an edit.
        const QString title = sheet.Title();
        if (info && !info->isEmpty())
            sheet.LoadFromBytes(*info);
        sheet.SetTitle(title);
        sheet.SetChanged(false);

        TOXBitmapInfos& infos = sheet.OXBitmapInfos();
        infos.Clear();
        query->SetSQL(QStringLiteral(
            "SELECT ID_, VERSION_, BITMAP_ FROM OXBITMAPS_ WHERE (SEMIOSHEET_ID_ = :SHEETID)"));
        query->SetBytes(QStringLiteral("SHEETID"), sheet.ID().ToByteArray());
        query->Open();
        while (!query->Eof()) {
            auto bitmap = std::make_unique<TOXBitmapInfo>();
            bitmap->SetID(TGuoidString::FromBytes(query->AsBytes(0)));
            bitmap->SetVersion(int(query->AsInteger(1)));
            const std::optional<QByteArray> png = query->AsBlob(2);
            // A missing, empty or unreadable PNG still yields an entry with its id and version,
            // only without an image.
            if (png && !png->isEmpty()) {
                QImage image;
                if (image.loadFromData(*png, "PNG"))
                    bitmap->Bitmap().AssignImage(image);
            }
            infos.Add(std::move(bitmap));
            query->Next();
        }
        query->Close();
        // The query object is destroyed before the commit; on an exception, unwinding destroys it
        // before the rollback.
        query.reset();
        if (started)
            transaction.Commit();
    } catch (...) {
        if (started)
            transaction.Rollback();
        // The sheet may be partly filled here, so its full-load state is reset before the error
        // goes on to the caller.
        sheet.EndUpdate();
        sheet.ResetFullLoad();
        throw;
    }
    sheet.EndUpdate();
}

bool TSemioSheetDBStore::Add(TSheetBase& base)
{
    TSemioSheet& sheet = AsSemioSheet(base);
    FillDates(sheet);
    // The id has to exist before the lambda runs, since the replication entry, the sheet row and
    // the picture rows all use it.
    if (sheet.ID() == EmptyGuoid)
        sheet.SetID(TGuoidFactory::NewGuoidString());
    TDB_Interface::CheckGuoid(sheet.ID());
    FDB.RunWrite([&](TFbQuery& query) {
        FDB.RepActionsAdd(query, TableSheets, sheet.ID(), raInsert);
        query.SetSQL(QStringLiteral(
            "INSERT INTO SEMIOSHEETS_ (ID_, VERSION_, SHEETINFO_, USER_ID_, TITLE_, CREATED_, "
            "MODIFIED_, WINDOWSLOGINUSER_, TAGS_) VALUES (:ID, 0, :SHEETINFO, :USERID, :TITLE, "
            ":CREATED, :MODIFIED, :WINDOWSLOGINUSER, :TAGS)"));
        BindSheetColumns(query, sheet);
        query.Execute();
        StoreBitmaps(query, sheet);
    });
    sheet.SetVersion(0);
    return true;
}

bool TSemioSheetDBStore::Update(TSheetBase& base)
{
    TSemioSheet& sheet = AsSemioSheet(base);
    FillDates(sheet);
    TDB_Interface::CheckGuoid(sheet.ID());
    const int version = sheet.Version();
    TDB_Interface::TConflictInfo conflict { TableSheets, sheet.ID(), version, _("update"),
        _("semiosheet") };
    FDB.RunWrite(
        [&](TFbQuery& query) {
            FDB.RepActionsAdd(query, TableSheets, sheet.ID(), raUpdate);
            query.SetSQL(QStringLiteral(
                "UPDATE SEMIOSHEETS_ SET VERSION_ = VERSION_ + 1, SHEETINFO_ = :SHEETINFO, "
                "USER_ID_ = :USERID, TITLE_ = :TITLE, CREATED_ = :CREATED, MODIFIED_ = :MODIFIED, "
                "WINDOWSLOGINUSER_ = :WINDOWSLOGINUSER, TAGS_ = :TAGS "
                "WHERE (ID_ = :ID) AND (VERSION_ = :VERSION)"));
            BindSheetColumns(query, sheet);
            query.SetInteger(QStringLiteral("VERSION"), version);
            query.Execute();
            // No row matches if the id is gone or the version has moved on. The error is raised
            // before StoreBitmaps can replace the pictures of the newer sheet.
            if (query.RowsAffected() == 0)
                FDB.RaiseLockingError(
                    TableSheets, sheet.ID(), version, conflict.Action, conflict.Subject);
            StoreBitmaps(query, sheet);
        },
        conflict);
    // Repeats the VERSION_ + 1 of the statement, so the next Update from this object matches: read
    // as 3, stored and held as 4.
    sheet.SetVersion(version + 1);
    return true;
}
