#pragma once

// Custom semios: semios a user drew in the semio creator, kept as records of CUSTOMSEMIOS_
// (the creator's page of drawing objects, the rendered PNG, a name and categories). They
// belong to the user who made them and are visible to everybody.
//
// A custom semio read by a list is light: its page and picture are read from the database on
// first access (CheckFullLoad). Saving a semio of someone else asks whether to store a copy
// for the current user instead. Saving, deleting and reloading announce their effect through
// CustomSemioChangeSubject(), which the semio catalogue listens to.

#include "source/db/UDB_Storage.h"
#include "source/foundation/UDBObject.h"
#include "source/foundation/UObservers.h"
#include "source/foundation/USnapshot.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCustomSemio;

// The semio creator window, as a custom semio sees it. Not owned by the semio.
class ICustomSemioCreator
{
public:
    virtual ~ICustomSemioCreator() = default;
    // The semio is being destroyed: forget it and close (free) the window.
    virtual void SemioDestroyed() = 0;
    // The semio's Changed flag moved: refresh the caption.
    virtual void RefreshCaption() = 0;
    // Writes the window's current objects into the semio's page.
    virtual void SaveToCustomSemio(TCustomSemio& semio) = 0;
    // Shows the objects of the semio's page again.
    virtual void LoadFromCustomSemio(TCustomSemio& semio) = 0;
};

class TCustomSemio : public TDBOwnedObject, public IDBStoredRecord
{
public:
    // An empty page and picture, Unsynchronized, version -1, empty id and owner.
    TCustomSemio();
    ~TCustomSemio() override;
    TCustomSemio(const TCustomSemio&) = delete;
    TCustomSemio& operator=(const TCustomSemio&) = delete;

    [[nodiscard]] QString GetTableName() const override; // "CUSTOMSEMIOS_"

    // ---- blobs, read on first access ---------------------------------------------------------
    [[nodiscard]] QByteArray& PageMem();
    [[nodiscard]] QImage& SemioPNG();
    // Reads the blobs of the stored record unless FullLoad; on an error FullLoad is cleared
    // and the error raised again. Without argument through the program's database.
    void CheckFullLoad(TDB_Storage& storage);
    void CheckFullLoad();
    void ResetFullLoad() override { FFullLoad = false; }
    [[nodiscard]] bool FullLoad() const { return FFullLoad; }

    // ---- small properties ----------------------------------------------------------------------
    [[nodiscard]] const QString& SemioName() const { return FSemioName; }
    void SetSemioName(const QString& value);
    // Comma-separated stored (untranslated) category names.
    [[nodiscard]] const QString& SemioCategories() const { return FSemioCategories; }
    void SetSemioCategories(const QString& value);
    [[nodiscard]] std::uint32_t SemioHash() const { return FSemioHash; }
    void SetSemioHash(std::uint32_t value) { FSemioHash = value; }
    [[nodiscard]] bool Changed() const { return FChanged; }
    void SetChanged(bool value);
    [[nodiscard]] bool Unsynchronized() const { return FUnsynchronized; }
    void SetUnsynchronized(bool value) { FUnsynchronized = value; }

    // The page and the picture (as PNG) as six-bit text; setting ignores empty or damaged text.
    [[nodiscard]] QString PageMemAsString();
    void SetPageMemAsString(const QString& value);
    [[nodiscard]] QString SemioPNGAsString();
    void SetSemioPNGAsString(const QString& value);

    // The display names of the stored names of strCategories.
    static void CategoriesToList(QStringList& slStrings, const QString& strCategories);
    // The stored names of the display names, joined by ",".
    [[nodiscard]] static QString CategoriesToString(const QStringList& slStrings);

    // Stores the semio (see the unit comment); true when a record was written. Raises EAbort
    // when the user cancels. Without storage through the program's database.
    bool Save(TDB_Storage& storage, bool blnIgnoreOwner);
    bool Save(bool blnIgnoreOwner);
    // Deletes the record and announces it; the semio stays in its list.
    void Delete(TDB_Storage& storage);
    void Delete();

    [[nodiscard]] ICustomSemioCreator* Creator() const { return FCreator; }
    void SetCreator(ICustomSemioCreator* creator) { FCreator = creator; }

    // ---- IDBStoredRecord
    // -------------------------------------------------------------------------
    TDBOwnedObject& Record() override { return *this; }
    QVariant GetColumn(const QString& column) override;
    void SetColumn(const QString& column, const QVariant& value) override;
    void MarkUnchanged() override { SetChanged(false); }
    void MarkFullyLoaded() override { FFullLoad = true; }
    [[nodiscard]] bool IsChanged() const override { return FChanged; }

protected:
    // The record fields; into a custom semio also the page, picture, hash, name and categories
    // (the source's blobs are read first).
    void AssignTo(TPersistent& dest) const override;
    virtual void DoChanged();

private:
    QByteArray FPageMem;
    QImage FSemioPNG;
    bool FFullLoad = false;
    bool FChanged = false;
    QString FSemioName;
    QString FSemioCategories;
    std::uint32_t FSemioHash = 0;
    bool FUnsynchronized = true;
    ICustomSemioCreator* FCreator = nullptr;
};

// The columns of a custom semio record besides the record fields (name, categories, hash,
// page and picture), in the order they are stored.
[[nodiscard]] QStringList CustomSemioContentColumns();

// A storage over the database with the custom semio registered as the record of its kind.
[[nodiscard]] std::unique_ptr<TDB_Storage> NewCustomSemioStorage(TDB_Interface& db);

// How Save asks about a semio of someone else: 2 Yes (store a copy), 1 No (discard the
// changes), 0 Cancel. The program installs its Yes/No/Cancel dialog; unset means Cancel.
using TCustomSemioQuestion = std::function<int(const QString& message)>;
TCustomSemioQuestion SetCustomSemioQuestion(TCustomSemioQuestion question);

class TCustomSemios
{
public:
    TCustomSemios() = default;
    TCustomSemios(const TCustomSemios&) = delete;
    TCustomSemios& operator=(const TCustomSemios&) = delete;

    [[nodiscard]] int Count() const { return int(FItems.size()); }
    [[nodiscard]] TCustomSemio& Items(int index) const;
    // Puts the semio at index; the one that stood there is freed.
    void SetItems(int index, std::unique_ptr<TCustomSemio> semio);
    TCustomSemio& Add(std::unique_ptr<TCustomSemio> semio);
    void Delete(int index);
    [[nodiscard]] std::unique_ptr<TCustomSemio> Extract(int index);
    void Clear() { FItems.clear(); }

    // A new semio named "Unnamed n" (the first free n below 100, else 99), owned by the
    // logged-in user, with a new id; in the list, not yet stored.
    TCustomSemio& AddNew();
    [[nodiscard]] TCustomSemio* GetById(const TGuoidString& ID) const;
    [[nodiscard]] int GetIndexOfId(const TGuoidString& ID) const;
    // Reads every custom semio of every user (see the unit comment).
    void Reload(TDB_Storage& storage);
    void Reload();
    void SetUnsynchronized();

private:
    std::vector<std::unique_ptr<TCustomSemio>> FItems;
};

// The program's list of custom semios, made and filled (Reload) on first use.
[[nodiscard]] TCustomSemios& CustomSemiosInstance();
// Frees the program's list (the next use makes it again).
void FreeCustomSemiosInstance();

// The creator's undo snapshot of one custom semio: its page as text and its Changed flag.
class TSnapshotCustomSemio : public TSnapshot
{
public:
    explicit TSnapshotCustomSemio(TCustomSemio& oSemio);
    [[nodiscard]] QString GetAsString() const override { return FAsString; }
    void SetAsString(const QString& text) override { FAsString = text; }
    [[nodiscard]] bool Changed() const { return FChanged; }
    void RestoreSnapshot(TCustomSemio& oSemio);

private:
    QString FAsString;
    bool FChanged = false;
};

enum TChangeType
{
    ctAdded,
    ctUpdated,
    ctDeleted
};

class ISubjectCustomSemioChange : public virtual ISubject
{
public:
    virtual void SetChangedSemioID(const TGuoidString& id) = 0;
    virtual void SetChangeType(TChangeType changeType) = 0;
    [[nodiscard]] virtual TGuoidString GetChangedSemioID() const = 0;
    [[nodiscard]] virtual TChangeType GetChangeType() const = 0;
};

class TSubjectCustomSemioChange final : public TSubject, public ISubjectCustomSemioChange
{
public:
    void SetChangedSemioID(const TGuoidString& id) override { FChangedSemioID = id; }
    void SetChangeType(TChangeType changeType) override { FChangeType = changeType; }
    [[nodiscard]] TGuoidString GetChangedSemioID() const override { return FChangedSemioID; }
    [[nodiscard]] TChangeType GetChangeType() const override { return FChangeType; }

private:
    TGuoidString FChangedSemioID = EmptyGuoid;
    TChangeType FChangeType = ctAdded;
};

// The process-wide subject of custom semio changes, made on first use.
[[nodiscard]] std::shared_ptr<ISubjectCustomSemioChange> CustomSemioChangeSubject();
