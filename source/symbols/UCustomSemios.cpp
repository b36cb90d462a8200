/*
 * Keeps the user's custom semios in memory, reads and writes them through a database storage, and
 * tells observers about each stored change. Records from the list query may be light: the page
 * data and picture are read when first asked for, through CheckFullLoad. A negative version marks
 * a semio that was not stored yet, and Save uses it to choose between adding and updating. An
 * attached creator, the editor side, is told of caption changes and of the semio's destruction.
 * The process shares one list, one question handler and one change subject, each created on first
 * use.
 */
#include "source/symbols/UCustomSemios.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UDB_Synchronize.h"
#include "source/symbols/UKeywords.h"
#include "source/db/UOrdanixGlobals.h"
#include "platform/base/UAssert.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UUtilsStrings.h"

#include <QBuffer>

#include <algorithm>

namespace {

const QString ColSemioName = QStringLiteral("SEMIONAME_");
const QString ColSemioCategories = QStringLiteral("SEMIOCATEGORIES_");
const QString ColSemioHash = QStringLiteral("SEMIOHASH_");
const QString ColPageMem = QStringLiteral("PAGEMEM_");
const QString ColSemioPNG = QStringLiteral("SEMIOPNG_");

// A null image gives no bytes, so a semio without a picture is stored with an empty value.
QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray DecodeText(const QString& value)
{
    // Text that cannot be decoded becomes empty bytes, which the two AsString setters take as
    // "leave the present value".
    try {
        return DecodeSixBitText(value.toLatin1());
    } catch (const std::exception&) {
        return QByteArray();
    }
}

void NotifyChange(TChangeType changeType, const TGuoidString& id)
{
    // The subject is shared and holds one change at a time, so type and ID must be set before
    // Notify lets the observers read them.
    auto subject = CustomSemioChangeSubject();
    subject->SetChangeType(changeType);
    subject->SetChangedSemioID(id);
    subject->Notify();
}

TCustomSemioQuestion& Question()
{
    static TCustomSemioQuestion question;
    return question;
}

std::unique_ptr<TCustomSemios>& Instance()
{
    static std::unique_ptr<TCustomSemios> instance;
    return instance;
}

} // namespace

// ------------------------------------------------------------------------------ TCustomSemio

TCustomSemio::TCustomSemio() = default;

TCustomSemio::~TCustomSemio()
{
    if (FCreator) {
        // The link is cleared before the call, so code reached from SemioDestroyed finds no
        // creator on this dying semio.
        ICustomSemioCreator* creator = FCreator;
        FCreator = nullptr;
        creator->SemioDestroyed();
    }
}

QString TCustomSemio::GetTableName() const
{
    return QStringLiteral("CUSTOMSEMIOS_");
}

QByteArray& TCustomSemio::PageMem()
{
    // Loading comes before the reference is handed out; otherwise a later load would overwrite
    // what the caller wrote through it.
    CheckFullLoad();
    return FPageMem;
}

QImage& TCustomSemio::SemioPNG()
{
    CheckFullLoad();
    return FSemioPNG;
}

void TCustomSemio::CheckFullLoad(TDB_Storage& storage)
{
    if (FFullLoad)
        return;
    // Set before the call, so reading PageMem or SemioPNG during the load does not start another
    // one. A failure resets it, and the next access tries again.
    FFullLoad = true;
    try {
        storage.CustomSemiosLoadFull(*this);
    } catch (...) {
        FFullLoad = false;
        throw;
    }
}

void TCustomSemio::CheckFullLoad()
{
    if (FFullLoad)
        return;
    // A semio never stored has nothing to read: no database needed.
    if (Version() < 0) {
        FFullLoad = true;
        return;
    }
    auto storage = NewCustomSemioStorage(GetDB_Interface());
    CheckFullLoad(*storage);
}

void TCustomSemio::SetSemioName(const QString& value)
{
    // Assigning the same text does not mark the semio as changed.
    if (value == FSemioName)
        return;
    FSemioName = value;
    SetChanged(true);
}

void TCustomSemio::SetSemioCategories(const QString& value)
{
    if (value == FSemioCategories)
        return;
    FSemioCategories = value;
    SetChanged(true);
}

void TCustomSemio::SetChanged(bool value)
{
    // The creator hears about transitions, not about each edit: a second edit of an already
    // changed semio refreshes no caption.
    if (value == FChanged)
        return;
    FChanged = value;
    DoChanged();
}

void TCustomSemio::DoChanged()
{
    if (FCreator)
        FCreator->RefreshCaption();
}

QString TCustomSemio::PageMemAsString()
{
    return QString::fromLatin1(EncodeSixBitText(PageMem()));
}

void TCustomSemio::SetPageMemAsString(const QString& value)
{
    const QByteArray bytes = DecodeText(value);
    if (bytes.isEmpty())
        return;
    // The stored blobs are read first; otherwise the next access to PageMem or SemioPNG would load
    // them over the new bytes.
    CheckFullLoad();
    FPageMem = bytes;
}

QString TCustomSemio::SemioPNGAsString()
{
    return QString::fromLatin1(EncodeSixBitText(PngBytes(SemioPNG())));
}

void TCustomSemio::SetSemioPNGAsString(const QString& value)
{
    const QByteArray bytes = DecodeText(value);
    if (bytes.isEmpty())
        return;
    CheckFullLoad();
    // Decoded into a local image, so unreadable bytes leave the present picture alone.
    QImage image;
    if (image.loadFromData(bytes))
        FSemioPNG = std::move(image);
}

void TCustomSemio::CategoriesToList(QStringList& slStrings, const QString& strCategories)
{
    slStrings.clear();
    for (const QString& raw : SplitToArrayOfString(strCategories, u','))
        slStrings << GetNiceKeyword(raw);
}

QString TCustomSemio::CategoriesToString(const QStringList& slStrings)
{
    QStringList raw;
    raw.reserve(slStrings.size());
    for (const QString& nice : slStrings)
        raw << GetRawKeyword(nice);
    return raw.join(u',');
}

void TCustomSemio::AssignTo(TPersistent& dest) const
{
    // The load runs before anything is copied, so if it fails the destination is still untouched.
    // It is skipped for a destination of another type, which takes no blobs.
    auto* semio = dynamic_cast<TCustomSemio*>(&dest);
    if (semio) {
        // Reading the blobs of a light record loads them first; that changes no value the
        // caller can see, only fills in what was not read yet.
        auto& self = const_cast<TCustomSemio&>(*this);
        self.CheckFullLoad();
    }
    TDBOwnedObject::AssignTo(dest);
    if (!semio)
        return;
    semio->FPageMem = FPageMem;
    semio->FSemioPNG = FSemioPNG;
    // The destination now holds complete blobs and must not read its own from the database over
    // them. Its changed flag and creator are not set here.
    semio->FFullLoad = true;
    semio->FSemioHash = FSemioHash;
    semio->FSemioName = FSemioName;
    semio->FSemioCategories = FSemioCategories;
}

bool TCustomSemio::Save(TDB_Storage& storage, bool blnIgnoreOwner)
{
    // A stored semio must have been loaded in full before saving; reading PageMem or SemioPNG is
    // enough to do that.
    OX_ASSERT(FFullLoad || Version() < 0,
        throw EArgumentException(
            QStringLiteral("Custom Semio that was not fully loaded can not be saved")));
    bool result = false;
    if (Version() < 0) {
        // The blobs in memory are the whole truth for a new semio. Without this flag, an access
        // after the add had given it a version would go to the database.
        FFullLoad = true;
        const TDateTime now = Delphi::Now();
        SetCreationDate(now);
        SetModifyDate(now);
        result = storage.CustomSemiosAdd(*this);
        // Observers run before the changed flag is cleared at the end, so they may still see
        // Changed() as true.
        NotifyChange(ctAdded, ID());
    } else if (blnIgnoreOwner || USERID() == GetLoggedinUser().ID()
        || IsLoggedinUserAdministrator()) {
        SetModifyDate(Delphi::Now());
        result = storage.CustomSemiosUpdate(*this);
        NotifyChange(ctUpdated, ID());
    } else {
        const QString message = Delphi::Format(
            _("Custom Semio \"%s\" has been changed but belongs to someone else. Do you want to "
              "make a copy for those changes or discard them?"),
            { FSemioName });
        // Answer 1 gives up the save and returns false, 2 stores a copy, and anything else raises
        // EAbort. Without a handler the answer is 0, so the save is aborted.
        const int answer = Question() ? Question()(message) : 0;
        if (answer == 1)
            return false;
        if (answer != 2)
            throw EAbort();
        TCustomSemio copy;
        copy.Assign(*this);
        copy.FSemioName = FSemioName + QStringLiteral(" - ") + _("(Copy)");
        // The logged-in user owns the copy, so the nested Save cannot ask the question again. The
        // new ID keeps the copy apart from the other user's record.
        copy.SetUSERID(GetLoggedinUser().ID());
        copy.SetID(TGuoidFactory::NewGuoidString());
        copy.SetVersion(DBVersionNew);
        result = copy.Save(storage, false);
    }
    SetChanged(false);
    return result;
}

bool TCustomSemio::Save(bool blnIgnoreOwner)
{
    auto storage = NewCustomSemioStorage(GetDB_Interface());
    return Save(*storage, blnIgnoreOwner);
}

void TCustomSemio::Delete(TDB_Storage& storage)
{
    storage.CustomSemiosDelete(ID(), Version());
    // Reached when the storage call did not throw. This object stays alive and in its list;
    // removing it there is up to others.
    NotifyChange(ctDeleted, ID());
}

void TCustomSemio::Delete()
{
    auto storage = NewCustomSemioStorage(GetDB_Interface());
    Delete(*storage);
}

QVariant TCustomSemio::GetColumn(const QString& column)
{
    if (column == ColSemioName)
        return FSemioName;
    if (column == ColSemioCategories)
        return FSemioCategories;
    // The unsigned 32-bit hash travels as a signed 64-bit number, so 4294967295 stays positive;
    // SetColumn casts it back to the same value.
    if (column == ColSemioHash)
        return QVariant::fromValue<qint64>(FSemioHash);
    // Asking a light record for either blob column triggers the full load.
    if (column == ColPageMem)
        return PageMem();
    if (column == ColSemioPNG)
        return PngBytes(SemioPNG());
    return QVariant();
}

void TCustomSemio::SetColumn(const QString& column, const QVariant& value)
{
    // Fields are written directly, not through the setters, so filling a record from the database
    // neither marks it as changed nor refreshes a caption.
    if (column == ColSemioName) {
        FSemioName = value.toString();
    } else if (column == ColSemioCategories) {
        FSemioCategories = value.toString();
    } else if (column == ColSemioHash) {
        FSemioHash = std::uint32_t(value.toLongLong());
    } else if (column == ColPageMem) {
        FPageMem = value.toByteArray();
    } else if (column == ColSemioPNG) {
        // A picture that cannot be read leaves the semio without one.
        QImage image;
        const QByteArray bytes = value.toByteArray();
        if (bytes.isEmpty() || !image.loadFromData(bytes))
            image = QImage();
        FSemioPNG = std::move(image);
    }
}

QStringList CustomSemioContentColumns()
{
    return { ColSemioName, ColSemioCategories, ColSemioHash, ColPageMem, ColSemioPNG };
}

std::unique_ptr<TDB_Storage> NewCustomSemioStorage(TDB_Interface& db)
{
    auto storage = std::make_unique<TDB_Storage>(db);
    // The factory makes the storage create TCustomSemio objects for this kind of record; Reload
    // passes over records of another type.
    storage->SetFactory(skCustomSemio, [] { return std::make_unique<TCustomSemio>(); });
    return storage;
}

TCustomSemioQuestion SetCustomSemioQuestion(TCustomSemioQuestion question)
{
    // The earlier handler is handed back, so a caller can install its own for a while and restore
    // the old one afterwards.
    TCustomSemioQuestion previous = std::move(Question());
    Question() = std::move(question);
    return previous;
}

// ----------------------------------------------------------------------------- TCustomSemios

TCustomSemio& TCustomSemios::Items(int index) const
{
    // The methods below that take an index call Items just for this check, before they touch the
    // vector.
    OX_ASSERT(index >= 0 && index < Count(),
        throw EArgumentException(QStringLiteral("List index out of bounds (%1)").arg(index)));
    return *FItems[std::size_t(index)];
}

void TCustomSemios::SetItems(int index, std::unique_ptr<TCustomSemio> semio)
{
    (void)Items(index);
    // The semio that was here is destroyed, which also tells its creator.
    FItems[std::size_t(index)] = std::move(semio);
}

TCustomSemio& TCustomSemios::Add(std::unique_ptr<TCustomSemio> semio)
{
    FItems.push_back(std::move(semio));
    return *FItems.back();
}

void TCustomSemios::Delete(int index)
{
    (void)Items(index);
    FItems.erase(FItems.begin() + index);
}

std::unique_ptr<TCustomSemio> TCustomSemios::Extract(int index)
{
    (void)Items(index);
    // Ownership moves to the caller before the empty slot is erased, so the semio lives on and its
    // creator is not told of a destruction.
    auto semio = std::move(FItems[std::size_t(index)]);
    FItems.erase(FItems.begin() + index);
    return semio;
}

TCustomSemio& TCustomSemios::AddNew()
{
    QString name;
    for (int i = 1;; ++i) {
        name = Delphi::Format(_("Unnamed %d"), { i });
        // Case is ignored: with "Unnamed 1" and "unnamed 2" in the list the new name is "Unnamed
        // 3". The search ends at 99, so "Unnamed 99" is used even when it is taken.
        const bool taken = std::any_of(FItems.begin(), FItems.end(), [&](const auto& semio) {
            return semio->SemioName().compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!taken || i >= 99)
            break;
    }
    auto semio = std::make_unique<TCustomSemio>();
    semio->SetSemioName(name);
    semio->SetUSERID(GetLoggedinUser().ID());
    semio->SetID(TGuoidFactory::NewGuoidString());
    return Add(std::move(semio));
}

TCustomSemio* TCustomSemios::GetById(const TGuoidString& ID) const
{
    const int index = GetIndexOfId(ID);
    return index < 0 ? nullptr : FItems[std::size_t(index)].get();
}

int TCustomSemios::GetIndexOfId(const TGuoidString& ID) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->ID() == ID)
            return int(i);
    return -1;
}

void TCustomSemios::Reload(TDB_Storage& storage)
{
    TDBRecordList records;
    storage.CustomSemiosFillList(EmptyGuoid, records);
    // Remembered before the loop, since the loop itself adds items. A first fill takes the light
    // records as they are, without loading blobs or notifying observers.
    const bool wasEmpty = FItems.empty();
    for (auto& entry : records) {
        std::unique_ptr<TCustomSemio> record(dynamic_cast<TCustomSemio*>(entry.Object.release()));
        if (!record)
            continue;
        if (wasEmpty) {
            FItems.push_back(std::move(record));
            continue;
        }
        TCustomSemio* semio = GetById(record->ID());
        TChangeType changeType = ctUpdated;
        if (semio) {
            // An equal version means nothing new was stored, so the semio in memory is kept, with
            // any unsaved edits. A different version replaces its content.
            if (semio->Version() == record->Version())
                continue;
        } else {
            semio = &Add(std::make_unique<TCustomSemio>());
            changeType = ctAdded;
        }
        // Loaded here with the caller's storage; otherwise Assign would find a light record and
        // open a storage of its own.
        record->CheckFullLoad(storage);
        // The existing object is filled instead of replaced, so pointers to it and its creator
        // link stay valid.
        semio->Assign(*record);
        semio->SetChanged(false);
        NotifyChange(changeType, semio->ID());
    }
}

void TCustomSemios::Reload()
{
    auto storage = NewCustomSemioStorage(GetDB_Interface());
    Reload(*storage);
}

void TCustomSemios::SetUnsynchronized()
{
    for (auto& semio : FItems)
        semio->SetUnsynchronized(true);
}

TCustomSemios& CustomSemiosInstance()
{
    auto& instance = Instance();
    if (!instance) {
        // Stored before Reload, so a call that comes back here during the load gets this list
        // instead of starting another one.
        instance = std::make_unique<TCustomSemios>();
        instance->Reload();
    }
    return *instance;
}

void FreeCustomSemiosInstance()
{
    // Destroys the semios the list owns, so references to them become invalid. The next
    // CustomSemiosInstance call builds and loads a new list.
    Instance().reset();
}

// ---------------------------------------------------------------------- TSnapshotCustomSemio

TSnapshotCustomSemio::TSnapshotCustomSemio(TCustomSemio& oSemio)
    : FChanged(oSemio.Changed())
{
    // FChanged was taken in the initialiser, before the creator writes its state into the semio,
    // so it tells how things stood before the snapshot.
    if (ICustomSemioCreator* creator = oSemio.Creator())
        creator->SaveToCustomSemio(oSemio);
    FAsString = oSemio.PageMemAsString();
}

void TSnapshotCustomSemio::RestoreSnapshot(TCustomSemio& oSemio)
{
    // The order matters: the page data must be back before the creator reads it, and the flag
    // comes last so that nothing the creator does while loading can alter it.
    oSemio.SetPageMemAsString(FAsString);
    if (ICustomSemioCreator* creator = oSemio.Creator())
        creator->LoadFromCustomSemio(oSemio);
    oSemio.SetChanged(FChanged);
}

// ------------------------------------------------------------------------ change subject

std::shared_ptr<ISubjectCustomSemioChange> CustomSemioChangeSubject()
{
    static std::shared_ptr<ISubjectCustomSemioChange> subject
        = std::make_shared<TSubjectCustomSemioChange>();
    return subject;
}
