/*
 * Writes, reads, changes and compares records in the databases of a synchronisation test. Each
 * operation builds a short-lived storage over the given interface, with the synchroniser's record
 * type registered, so nothing is kept between calls. Changes and deletions first read the stored
 * record, because the write needs its current version. Dump turns a whole database into sorted
 * text lines, so two sides can be compared as plain lists.
 */
#include "tests/db/SyncTestSupport.h"

#include "source/db/UDB_Settings.h"
#include "platform/db/FbDatabase.h"

#include <algorithm>

namespace synctest {

namespace {

QString ContentColumn(TDBStoredKind kind)
{
    // Pages and custom semios share the default, since both keep their content in PAGEMEM_.
    switch (kind) {
    case skSemioSheet:
        return QStringLiteral("SHEETINFO_");
    case skLayoutTemplate:
        return QStringLiteral("TEMPLATEINFO_");
    default:
        return QStringLiteral("PAGEMEM_");
    }
}

QString TitleColumn(TDBStoredKind kind)
{
    switch (kind) {
    case skLayoutTemplate:
        return QStringLiteral("NAME_");
    case skCustomSemio:
        return QStringLiteral("SEMIONAME_");
    default:
        return QStringLiteral("TITLE_");
    }
}

std::unique_ptr<TDB_Storage> StorageOf(TDB_Interface& db)
{
    auto storage = std::make_unique<TDB_Storage>(db);
    RegisterSyncRecords(*storage);
    return storage;
}

} // namespace

TGuoidString AddRecord(TDB_Interface& db, TDBStoredKind kind, const QString& title,
    const QByteArray& content, const TGuoidString& owner)
{
    TSyncRecord record(kind);
    record.SetUSERID(owner);
    record.SetValue(TitleColumn(kind), title);
    record.SetValue(ContentColumn(kind), content);
    if (kind == skSemioPage)
        record.SetValue(QStringLiteral("TEMPLATEVERSION_"), 0);
    // The picture is derived from the title, so records with different titles also differ in their
    // picture bytes.
    if (kind == skCustomSemio)
        record.SetValue(
            QStringLiteral("SEMIOPNG_"), QByteArray(QByteArray("png of ") + title.toUtf8()));
    StorageOf(db)->Add(kind, record);
    return record.ID();
}

std::unique_ptr<TSyncRecord> ReadRecord(
    TDB_Interface& db, TDBStoredKind kind, const TGuoidString& id)
{
    std::unique_ptr<IDBStoredRecord> record;
    // A missing id gives nullptr; ChangeRecord and DeleteRecord turn that into an exception.
    if (!StorageOf(db)->GetById(kind, id, record))
        return nullptr;
    return std::unique_ptr<TSyncRecord>(dynamic_cast<TSyncRecord*>(record.release()));
}

void ChangeRecord(TDB_Interface& db, TDBStoredKind kind, const TGuoidString& id,
    const QByteArray& content, TDateTime modified)
{
    std::unique_ptr<TSyncRecord> record = ReadRecord(db, kind, id);
    if (!record)
        throw Exception(QStringLiteral("no record to change"));
    record->SetValue(ContentColumn(kind), content);
    // Zero means that no date was given, so the zero date itself cannot be stored through this
    // function.
    record->SetModifyDate(modified != 0 ? modified : Delphi::Now());
    StorageOf(db)->Update(kind, *record);
}

void DeleteRecord(TDB_Interface& db, TDBStoredKind kind, const TGuoidString& id)
{
    std::unique_ptr<TSyncRecord> record = ReadRecord(db, kind, id);
    if (!record)
        throw Exception(QStringLiteral("no record to delete"));
    // The version comes from the read just before, so the deletion names the record as it is
    // stored now.
    StorageOf(db)->Delete(kind, id, record->Version());
}

QStringList Dump(TDB_Interface& db)
{
    QStringList lines;
    auto storage = StorageOf(db);
    for (TDBStoredKind kind : { skSemioSheet, skSemioPage, skCustomSemio, skLayoutTemplate }) {
        TDBRecordList rows;
        storage->FillList(kind, EmptyGuoid, QString(), rows, true);
        for (auto& row : rows) {
            auto& record = dynamic_cast<TSyncRecord&>(*row.Object);
            // The content column is read only after the full load of the row.
            storage->LoadFull(kind, record);
            lines.append(
                QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(TDB_Storage::TableName(kind), record.ID().ToString(), record.Title(),
                        QString::fromUtf8(record.Value(ContentColumn(kind)).toByteArray()),
                        record.USERID().ToString()));
        }
    }
    TUserList users;
    db.UsersFillList(users);
    for (const auto& u : users)
        lines.append(
            QStringLiteral("USERS_ %1 %2 %3")
                .arg(u.Object->ID().ToString(), u.Object->Initials(), u.Object->Fullname()));
    std::vector<TSettingListEntry> settings;
    SettingsFillList(db, settings);
    // Settings bound to a computer are left out, so they cause no difference between the two
    // dumps.
    for (const auto& s : settings)
        if (s.Object->ComputerID() == EmptyGuoid)
            lines.append(QStringLiteral("SETTINGS_ %1 %2 %3")
                             .arg(QString::fromLatin1(s.SettingName), s.Object->UserID().ToString(),
                                 s.Object->StringValue()));
    // Rows come in whatever order each database gives them; sorting makes equal contents equal
    // lists.
    std::sort(lines.begin(), lines.end());
    return lines;
}

int CountRows(TDB_Interface& db, const QString& table)
{
    // Declared before the query, so the scope ends after the query is destroyed.
    TFbReadScope scope(db.GetTransaction());
    auto query = db.CreateQueryObject();
    // A table name cannot be a statement parameter, so it is joined into the text; pass only fixed
    // names.
    query->SetSQL(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    query->Open();
    const int n = int(query->AsInteger(0));
    query->Close(true);
    return n;
}

TGuoidString DatabaseID(TDB_Interface& db)
{
    TGuoidString id;
    QString name;
    if (!db.VersionGetDatabaseID(id, name))
        throw Exception(QStringLiteral("no database id"));
    return id;
}

void MakeAutomaticPartners(TDB_Interface& a, TDB_Interface& b)
{
    // Each side stores the other's id, so both need an identity first: a database fresh from the
    // scripts reports EmptyGuoid until VersionEnsureDatabaseID is called.
    a.RepSynctargetsAdd(DatabaseID(b), QStringLiteral("partner of a"), false);
    b.RepSynctargetsAdd(DatabaseID(a), QStringLiteral("partner of b"), false);
}

} // namespace synctest
