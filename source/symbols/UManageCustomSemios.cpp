/*
 * Moves custom semios between an INI exchange file and a database. On export each semio is loaded
 * in full and written to its own numbered section; on import the sections become free-standing
 * objects, which are then matched by identifier against the list and either passed over, copied
 * into the list's object or added to it. Reader and writer depend on the same section and key
 * constants and on sections numbered without gaps from 0. After each semio it has tried to store,
 * the import notifies the observers of custom semio changes.
 */
#include "source/symbols/UManageCustomSemios.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/db/UIniFile.h"
#include "source/db/USyncRecords.h"
#include "source/db/UDB_Synchronize.h"
#include "source/foundation/UDBObject.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/symbols/UCustomSemios.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// These strings are the file format, shared by writer and reader. Renaming one makes existing
// files unreadable in that part: with another page key, for example, ReadSection would find no
// page and drop each older section.
const QString GlobalSection = QStringLiteral("_global_");
const QString SemioSectionPrefix = QStringLiteral("_SemioInfo_");
const QString KeyCount = QStringLiteral("Count");
const QString KeyName = QStringLiteral("SemioName");
const QString KeyCategories = QStringLiteral("SemioCategories");
const QString KeyPage = QStringLiteral("PageMemAsString");
const QString KeyPicture = QStringLiteral("SemioPNGAsString");
const QString KeyOwner = QStringLiteral("USERID");
const QString KeyId = QStringLiteral("ID");
const QString KeyHash = QStringLiteral("SemioHash");
const QString KeyVersion = QStringLiteral("Version");
const QString KeyCreated = QStringLiteral("CreationDate");
const QString KeyModified = QStringLiteral("ModifyDate");

// Numbering starts at 0, so a file of three semios has _SemioInfo_0 to _SemioInfo_2.
QString SemioSection(int index)
{
    return SemioSectionPrefix + QString::number(index);
}

// An identifier of the file; anything but 22 single-byte characters gives the empty one.
TGuoidString FileGuoid(const QString& text)
{
    try {
        return TGuoidString::FromString(text);
    } catch (const EConvertError&) {
        // For an identifier this leads the import to assign a new one if the list has no match;
        // for an owner it leads to the logged-in user, unless userIds contains the empty value.
        return EmptyGuoid;
    }
}

std::unique_ptr<TCustomSemio> ReadSection(const TIniFile& ini, const QString& section)
{
    const QString page = ini.ReadString(section, KeyPage, QString());
    const QString picture = ini.ReadString(section, KeyPicture, QString());
    if (page.isEmpty() || picture.isEmpty())
        return nullptr;
    auto semio = std::make_unique<TCustomSemio>();
    semio->SetSemioName(ini.ReadString(section, KeyName, QString()));
    semio->SetSemioCategories(ini.ReadString(section, KeyCategories, QString()));
    semio->SetUSERID(FileGuoid(ini.ReadString(section, KeyOwner, QString())));
    semio->SetID(FileGuoid(ini.ReadString(section, KeyId, QString())));
    // Parsed with 64 bits because an unsigned 32-bit hash such as 4000000000 does not fit a signed
    // 32-bit integer. Missing or unreadable text gives -1, which the cast below turns into
    // 4294967295.
    std::int64_t hash = -1;
    if (!Delphi::TryStrToInt64(ini.ReadString(section, KeyHash, QString()), hash))
        hash = -1;
    semio->SetSemioHash(std::uint32_t(hash));
    semio->SetVersion(Delphi::StrToIntDef(ini.ReadString(section, KeyVersion, QString()), -1));
    semio->SetCreationDate(
        Delphi::StrToFloatDef(ini.ReadString(section, KeyCreated, QString()), 0));
    semio->SetModifyDate(Delphi::StrToFloatDef(ini.ReadString(section, KeyModified, QString()), 0));
    // A new semio has both blobs in hand: nothing is read from a database later.
    semio->MarkFullyLoaded();
    semio->SetPageMemAsString(page);
    semio->SetSemioPNGAsString(picture);
    // The setters keep the old (empty) value for text they cannot decode.
    if (semio->PageMem().isEmpty() || semio->SemioPNG().isNull())
        return nullptr;
    // The setters above only restored file content, so the semio starts out unchanged; the import
    // marks it again when it decides to store it.
    semio->SetChanged(false);
    return semio;
}

// Copies what the exchange file carries from one semio into another (the list's own object),
// keeping the target's version so that storing overwrites its record.
void TakeImported(const TCustomSemio& from, TCustomSemio& to)
{
    // Read before Assign, which overwrites the target. With version 7 in the list and 3 in the
    // file, the target ends up with the file's content and version 7.
    const int version = to.Version();
    to.Assign(from);
    to.SetVersion(version);
}

} // namespace

void WriteCustomSemioFile(const QString& fileName, const std::vector<TCustomSemio*>& semios)
{
    TIniFile ini(fileName);
    // An older file of that name is replaced, not merged.
    ini.SetText(QString());
    ini.WriteInteger(GlobalSection, KeyCount, int(semios.size()));
    // Counts in step with the loop, so the sections match the range 0 to Count - 1 that
    // ReadCustomSemioFile walks through.
    int index = 0;
    for (TCustomSemio* semio : semios) {
        const QString section = SemioSection(index++);
        // Has to come before the page and picture are read below, since a semio from the list may
        // not have its blobs in memory yet. The pointers are used without a test and must not be
        // null.
        semio->CheckFullLoad();
        ini.WriteString(section, KeyName, semio->SemioName());
        ini.WriteString(section, KeyCategories, semio->SemioCategories());
        ini.WriteString(section, KeyPage, semio->PageMemAsString());
        ini.WriteString(section, KeyPicture, semio->SemioPNGAsString());
        ini.WriteString(section, KeyOwner, semio->USERID().ToString());
        ini.WriteString(section, KeyId, semio->ID().ToString());
        ini.WriteString(section, KeyHash, QString::number(semio->SemioHash()));
        ini.WriteInteger(section, KeyVersion, semio->Version());
        ini.WriteString(section, KeyCreated, Delphi::FloatToStr(semio->CreationDate()));
        ini.WriteString(section, KeyModified, Delphi::FloatToStr(semio->ModifyDate()));
    }
    ini.UpdateFile();
}

std::vector<std::unique_ptr<TCustomSemio>> ReadCustomSemioFile(const QString& fileName)
{
    // isFile is false for a missing path and also for a folder, so both raise the error before the
    // INI is opened.
    if (!QFileInfo(fileName).isFile())
        throw EFileError(Delphi::Format(_("Cannot open file \"%s\"."), { fileName }));
    const TIniFile ini(fileName);
    // A count beyond the sections the file holds reads no further than its last section.
    const int count
        = std::min(ini.ReadInteger(GlobalSection, KeyCount, 0), int(ini.ReadSections().size()));
    std::vector<std::unique_ptr<TCustomSemio>> semios;
    // The section total includes the global one: three semios give min(3, 4) = 3. A count of 1000
    // in that file is cut to 4, and index 3 then finds no page and yields nothing. A zero, missing
    // or negative count skips the loop.
    for (int i = 0; i < count; ++i) {
        try {
            if (auto semio = ReadSection(ini, SemioSection(i)))
                semios.push_back(std::move(semio));
        } catch (const Exception&) {
            // A damaged section is passed over; the next one may be fine.
        }
    }
    return semios;
}

bool CanDeleteCustomSemios(
    const std::vector<const TCustomSemio*>& semios, const TGuoidString& userId, bool administrator)
{
    // Needs its own test, because all_of is true for an empty range and an administrator would
    // pass without any check.
    if (semios.empty())
        return false;
    return administrator
        || std::all_of(semios.begin(), semios.end(),
            [&](const TCustomSemio* semio) { return semio->USERID() == userId; });
}

std::unique_ptr<TSyncRecord> CustomSemioSyncRecord(TCustomSemio& semio)
{
    auto record = std::make_unique<TSyncRecord>(skCustomSemio);
    // The content columns are copied by name; identifier, owner, version and dates are record
    // fields of their own and are set one by one below.
    for (const QString& column : CustomSemioContentColumns())
        record->SetColumn(column, semio.GetColumn(column));
    record->SetID(semio.ID());
    record->SetUSERID(semio.USERID());
    record->SetVersion(semio.Version());
    record->SetCreationDate(semio.CreationDate());
    record->SetModifyDate(semio.ModifyDate());
    return record;
}

TCustomSemioImportResult ImportCustomSemios(std::vector<std::unique_ptr<TCustomSemio>> semios,
    TDB_Storage& storage, TCustomSemios& list, const std::vector<TGuoidString>& userIds,
    const TGuoidString& loggedInUser, const TCustomSemioConflict& decide)
{
    TCustomSemioImportResult result;
    for (auto& imported : semios) {
        // Done before the comparison, so the record shown in a conflict already carries the owner
        // that would be stored.
        if (std::find(userIds.begin(), userIds.end(), imported->USERID()) == userIds.end())
            imported->SetUSERID(loggedInUser);
        // Declared outside the try block because the notification after it needs the stored
        // object, whichever branch supplied it.
        TCustomSemio* target = nullptr;
        try {
            if (TCustomSemio* existing = list.GetById(imported->ID())) {
                // The page is compared next, so the blobs must be in memory first.
                existing->CheckFullLoad(storage);
                // Only the page counts as content here: an import with the same page but another
                // name or picture is passed over without a question.
                if (existing->PageMemAsString() == imported->PageMemAsString())
                    continue;
                const auto existingRecord = CustomSemioSyncRecord(*existing);
                const auto importedRecord = CustomSemioSyncRecord(*imported);
                // Without a decide callback the existing semio stays. The callback runs inside the
                // try block, so an EAbort it raises ends the import as cancelled.
                if (!decide || decide(*existingRecord, *importedRecord) != sdKeepDestination)
                    continue;
                TakeImported(*imported, *existing);
                target = existing;
            } else {
                // A semio of the file without identifier gets one of its own here.
                if (imported->ID() == EmptyGuoid)
                    imported->SetID(TGuoidFactory::NewGuoidString());
                imported->SetVersion(DBVersionNew);
                // Ownership passes to the list and imported is empty from here on; the rest of the
                // loop must use target.
                target = &list.Add(std::move(imported));
            }
            target->SetChanged(true);
            if (target->Save(storage, false))
                ++result.Stored;
        } catch (const EAbort&) {
            // Handled ahead of the general handler, so that a cancelled question sets the flag and
            // does not appear as an error text.
            result.Cancelled = true;
            return result;
        } catch (const Exception& error) {
            result.Error = error.Message();
            return result;
        }
        // Reached only by semios that were taken over; those passed over have left through
        // continue. It also runs when Save returned false, and it lies outside the try block, so
        // an exception from an observer reaches the caller.
        auto subject = CustomSemioChangeSubject();
        subject->SetChangedSemioID(target->ID());
        subject->Notify();
    }
    return result;
}
