#pragma once

// The user's work in the database: semiosheets (SEMIOSHEETS_ with their pictures in
// OXBITMAPS_), free-layout semio pages (SEMIOPAGES_), custom semios (CUSTOMSEMIOS_) and layout
// templates (LAYOUTTEMPLATES_).
//
// The four record kinds share one family of operations (Add, Update, Delete, GetById, Find,
// FillList, IncrementVersion and, for the kinds with large columns, LoadFull). The storage
// does not know the record classes: a record hands over and takes back the values of its
// columns through IDBStoredRecord, and new records for lists and GetById come from a factory
// the owner of the record class registers (SetFactory).
//
// Light and full records: a list fill selects only the small columns, so no blob is ever read
// for a list; the large columns come later through LoadFull, or at once through GetById.
//
// Writes run in the database interface's write frame with their replication entries; updates
// and deletes are matched by id and the version the caller read. Every value is a bound
// parameter.

#include "source/db/UDB_Interface.h"
#include "source/foundation/UDBObject.h"
#include "source/foundation/UGuoid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class EFbError;
class TOXBitmapInfos;

enum TDBStoredKind
{
    skSemioSheet,
    skSemioPage,
    skCustomSemio,
    skLayoutTemplate
};

// A record as the storage sees it. Columns other than ID_, VERSION_, USER_ID_, CREATED_ and
// MODIFIED_ (which come from Record()) are exchanged by column name:
//   sheet:          TITLE_, WINDOWSLOGINUSER_, TAGS_ (QString); SHEETINFO_ (QByteArray, large)
//   page:           TITLE_, WINDOWSLOGINUSER_, TAGS_ (QString); ORIENTATION_, PAPERTYPE_,
//                   TEMPLATEVERSION_ (integer); PAGEMEM_, PRINTPNG_ (QByteArray, large)
//   custom semio:   SEMIONAME_, SEMIOCATEGORIES_ (QString); SEMIOHASH_ (integer);
//                   PAGEMEM_, SEMIOPNG_ (QByteArray, large)
//   layout template: NAME_, DESCRIPTION_ (QString); ORIGINAL_ (bool); TEMPLATEINFO_ (QByteArray)
// A large column is handed to SetColumn only when it is not NULL.
class IDBStoredRecord
{
public:
    virtual ~IDBStoredRecord() = default;

    [[nodiscard]] virtual TDBOwnedObject& Record() = 0;
    [[nodiscard]] virtual QVariant GetColumn(const QString& column) = 0;
    // May raise when the value cannot be taken; a list fill then skips the row.
    virtual void SetColumn(const QString& column, const QVariant& value) = 0;

    // Around filling the record from a row.
    virtual void BeginUpdate() { }
    virtual void EndUpdate() { }
    // The record now matches the stored row.
    virtual void MarkUnchanged() { }
    // The record holds (or is about to receive) its large columns.
    virtual void MarkFullyLoaded() { }
    // A failed full load: the next access tries again.
    virtual void ResetFullLoad() { }
    // Unsaved changes in memory; a full load of such a record checks the stored version.
    [[nodiscard]] virtual bool IsChanged() const { return false; }
    // Sheets: the pictures stored with the sheet; nullptr for every other kind.
    [[nodiscard]] virtual TOXBitmapInfos* Pictures() { return nullptr; }
};

using TDBRecordFactory = std::function<std::unique_ptr<IDBStoredRecord>()>;
using TDBRecordList = std::vector<TDBListEntry<IDBStoredRecord>>;

class TDB_Storage
{
public:
    explicit TDB_Storage(TDB_Interface& db);
    TDB_Storage(const TDB_Storage&) = delete;
    TDB_Storage& operator=(const TDB_Storage&) = delete;

    [[nodiscard]] TDB_Interface& DB() { return FDB; }

    // The factory GetById and the list fills make records of the kind with.
    void SetFactory(TDBStoredKind kind, TDBRecordFactory factory);

    // The table and the (translated) subject word of the locking errors of a kind.
    [[nodiscard]] static QString TableName(TDBStoredKind kind);
    [[nodiscard]] static QString SubjectWord(TDBStoredKind kind);

    // ---- the family ---------------------------------------------------------------------
    // Dates that are 0 become now, an empty id a new one; afterwards Version is 0.
    // A write whose connection breaks is judged by the row as the database then holds it: a
    // write that arrived (the commit reached the database, its answer did not) counts as
    // done; one that did not raises EDBInterfaceNotWrittenForAction; when the database cannot
    // be asked, the lost-connection error stands.
    bool Add(TDBStoredKind kind, IDBStoredRecord& record);
    // Matched by id and Version; afterwards Version + 1.
    bool Update(TDBStoredKind kind, IDBStoredRecord& record);
    void Delete(TDBStoredKind kind, const TGuoidString& gsID, int iVersion);
    // The whole row, large columns included, in a new record; False when there is no row or
    // the record cannot be filled from it. A database error (a lost connection) is raised: a
    // read that broke off is no missing record.
    bool GetById(
        TDBStoredKind kind, const TGuoidString& gsID, std::unique_ptr<IDBStoredRecord>& record);
    // Reads the large columns into the record; nothing for a record never stored. Raises
    // EDBInterfaceIdNotFoundForAction when the row is gone and, for a changed record,
    // EDBInterfaceWrongVersionForAction when the row was changed elsewhere.
    void LoadFull(TDBStoredKind kind, IDBStoredRecord& record);
    // The id of the first row whose title (name) equals the text; EmptyGuoid when none.
    [[nodiscard]] TGuoidString Find(TDBStoredKind kind, const QString& text);
    void IncrementVersion(TDBStoredKind kind, const TGuoidString& gsID);

    // Light records (no large column read) appended to list. Entry text: the 22 characters
    // of the id when blnUseGUIDKey, else the title (name for templates and custom semios).
    // EmptyGuoid selects every owner, an empty login name every login. Sheets, pages and
    // custom semios: database errors end the fill silently (the list keeps what it got).
    // Layout templates: complete records, the list must be empty, errors are raised.
    void FillList(TDBStoredKind kind, const TGuoidString& gsUserID,
        const QString& strWindowsLoginUser, TDBRecordList& list, bool blnUseGUIDKey,
        TTemplateVersionFilter templateVersion = tvIgnore);

    // ---- named members --------------------------------------------------------------------
    bool SemioSheetsAdd(IDBStoredRecord& r) { return Add(skSemioSheet, r); }
    bool SemioSheetsUpdate(IDBStoredRecord& r) { return Update(skSemioSheet, r); }
    void SemioSheetsDelete(const TGuoidString& id, int v) { Delete(skSemioSheet, id, v); }
    bool SemioSheetsGetById(const TGuoidString& id, std::unique_ptr<IDBStoredRecord>& r)
    {
        return GetById(skSemioSheet, id, r);
    }
    void SemioSheetsLoadFull(IDBStoredRecord& r) { LoadFull(skSemioSheet, r); }
    [[nodiscard]] TGuoidString SemioSheetsFind(const QString& t) { return Find(skSemioSheet, t); }
    void SemioSheetsIncrementVersion(const TGuoidString& id) { IncrementVersion(skSemioSheet, id); }
    void SemioSheetsFillList(const TGuoidString& gsUserID, const QString& strWindowsLoginUser,
        TDBRecordList& slSemioSheets, bool blnUseGUIDKey)
    {
        FillList(skSemioSheet, gsUserID, strWindowsLoginUser, slSemioSheets, blnUseGUIDKey);
    }

    bool SemioPagesAdd(IDBStoredRecord& r) { return Add(skSemioPage, r); }
    bool SemioPagesUpdate(IDBStoredRecord& r) { return Update(skSemioPage, r); }
    void SemioPagesDelete(const TGuoidString& id, int v) { Delete(skSemioPage, id, v); }
    bool SemioPagesGetById(const TGuoidString& id, std::unique_ptr<IDBStoredRecord>& r)
    {
        return GetById(skSemioPage, id, r);
    }
    void SemioPagesLoadFull(IDBStoredRecord& r) { LoadFull(skSemioPage, r); }
    [[nodiscard]] TGuoidString SemioPagesFind(const QString& t) { return Find(skSemioPage, t); }
    void SemioPagesIncrementVersion(const TGuoidString& id) { IncrementVersion(skSemioPage, id); }
    void SemioPagesFillList(const TGuoidString& gsUserID, const QString& strWindowsLoginUser,
        TDBRecordList& slSemioPages, bool blnUseGUIDKey,
        TTemplateVersionFilter ATemplateVersionIsZero)
    {
        FillList(skSemioPage, gsUserID, strWindowsLoginUser, slSemioPages, blnUseGUIDKey,
            ATemplateVersionIsZero);
    }

    bool CustomSemiosAdd(IDBStoredRecord& r) { return Add(skCustomSemio, r); }
    bool CustomSemiosUpdate(IDBStoredRecord& r) { return Update(skCustomSemio, r); }
    void CustomSemiosDelete(const TGuoidString& id, int v) { Delete(skCustomSemio, id, v); }
    bool CustomSemiosGetById(const TGuoidString& id, std::unique_ptr<IDBStoredRecord>& r)
    {
        return GetById(skCustomSemio, id, r);
    }
    void CustomSemiosLoadFull(IDBStoredRecord& r) { LoadFull(skCustomSemio, r); }
    [[nodiscard]] TGuoidString CustomSemiosFind(const QString& t) { return Find(skCustomSemio, t); }
    void CustomSemiosIncrementVersion(const TGuoidString& id)
    {
        IncrementVersion(skCustomSemio, id);
    }
    void CustomSemiosFillList(const TGuoidString& gsUserID, TDBRecordList& list)
    {
        FillList(skCustomSemio, gsUserID, QString(), list, false);
    }

    bool LayoutTemplatesAdd(IDBStoredRecord& r) { return Add(skLayoutTemplate, r); }
    bool LayoutTemplatesUpdate(IDBStoredRecord& r) { return Update(skLayoutTemplate, r); }
    void LayoutTemplatesDelete(const TGuoidString& id, int v) { Delete(skLayoutTemplate, id, v); }
    bool LayoutTemplatesGetById(const TGuoidString& id, std::unique_ptr<IDBStoredRecord>& r)
    {
        return GetById(skLayoutTemplate, id, r);
    }
    [[nodiscard]] TGuoidString LayoutTemplatesFind(const QString& t)
    {
        return Find(skLayoutTemplate, t);
    }
    void LayoutTemplatesIncrementVersion(const TGuoidString& id)
    {
        IncrementVersion(skLayoutTemplate, id);
    }
    void LayoutTemplatesFillList(const TGuoidString& gsUserID, TDBRecordList& slLayoutTemplates)
    {
        FillList(skLayoutTemplate, gsUserID, QString(), slLayoutTemplates, false);
    }

    // ---- tags and login names of sheets and pages ------------------------------------------
    // Every tag of every sheet and page (of the owner, or of all for EmptyGuoid), split at
    // ';' (an empty value gives one empty tag); the same tag may come more than once.
    // Database errors end the fill silently.
    void TagsFillList(const TGuoidString& gsUserID, QStringList& ATags);
    // Every distinct login name of the sheets and of the pages (NULL as an empty text).
    void WindowsLoginUserFillList(const TGuoidString& gsUserID, QStringList& slUsers);

    // ---- sheet pictures ---------------------------------------------------------------------
    // Appends the pictures stored with the sheet; runs in the caller's transaction (or a
    // read of its own). A picture that cannot be read raises.
    void OXBitmapsFillList(const TGuoidString& gsSemioSheetID, TOXBitmapInfos& list);
    // Replaces the stored pictures of the sheet with those of the list that have an id, on
    // the caller's statement inside the caller's transaction; their Version becomes 0.
    static void OXBitmapsSave(
        TFbQuery& query, const TGuoidString& gsSemioSheetID, TOXBitmapInfos& list);

private:
    // The row as it is stored now: whether it exists, and its version and modification date.
    struct TStoredRow
    {
        bool Exists = false;
        int Version = 0;
        TDateTime Modified = 0;
    };
    // After a write whose connection broke: the row read again on a new connection. When the
    // database cannot be reached either, lost (the error of the write) is raised again.
    [[nodiscard]] TStoredRow StoredRowAfterLoss(
        TDBStoredKind kind, const TGuoidString& id, const EFbError& lost);
    [[nodiscard]] std::unique_ptr<IDBStoredRecord> NewRecord(TDBStoredKind kind) const;
    void ReadRow(TDBStoredKind kind, TFbQuery& query, IDBStoredRecord& record, bool full);
    // The record's stored pictures replace those in memory (no doubles when a load is
    // repeated); the query is closed first, its row is read.
    void ReplacePictures(IDBStoredRecord& record, TFbQuery& query, const TGuoidString& id);

    TDB_Interface& FDB;
    std::array<TDBRecordFactory, 4> FFactories;
};
