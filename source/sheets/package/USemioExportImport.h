#pragma once

// Sheet packages: the zip files (".oxzip", and ".oxlt" for one semio page) in which semiosheets
// and semio pages travel between computers, with the pictures their items refer to and their
// preview pictures.
//
// A package holds copies: Add copies a sheet (new id, owned by the logged-in user), Load reads
// new sheet objects, and the caller's sheets are never touched. Importing is Load, then the
// caller drops what the user did not choose, then ImportPictures copies the pictures into the
// photo folder and points the items at the local copies.
//
// Entries of the archive: "bitmapinfo" (one key=value line per picture: a photo item's file
// name or a user picture's number, and the entry holding the picture's bytes), "sheetinfo"
// (one comma-delimited line per sheet, its text form), "preview_<n>.png" and the pictures.
//
// Packages come from outside, so reading trusts nothing in them: the archive is read under
// caps, pictures are extracted only under checked bare names with a picture extension, and an
// imported photo item always names a bare file inside the photo folder, whatever full path the
// package gave it. Writing carries only the program's own pictures (the photo folder, the user
// picture files of the catalogue and the pictures kept with the sheet), under neutral entry
// names that tell nothing of the writing computer's folders; photo items and the picture list
// name them by bare names, and an item whose picture does not travel keeps only its bare name.
//
// Semio pages are read and written through a page factory the page editor registers; without
// it a package holding pages is refused.

#include "platform/archive/ArchiveLimits.h"
#include "platform/base/UException.h"
#include "source/sheets/USheetDBRecords.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class TSheetBase;
class TSemioSheet;

// A file that is no sheet package, or one this program cannot read.
class ESheetPackageError : public EFileError
{
public:
    using EFileError::EFileError;
};

// The most items a sheet of a package may hold: a package whose sheet holds more is refused.
inline constexpr int MaxPackageSheetItems = 10000;

// The page class for packages (nullptr: pages are refused). Registered by the page editor.
void SetSheetPackagePageFactory(TSemioPageFactory factory);

// A new, empty sheet of the same kind (a semiosheet, or a page through the page factory);
// nullptr for other kinds and for pages without a factory.
[[nodiscard]] std::unique_ptr<TSheetBase> NewSheetLike(TSheetBase& sheet);

// The caps every package is read under.
[[nodiscard]] ox::archive::ArchiveLimits SheetPackageLimits();

// Whether the file is named as a package (".oxzip", ".oxlt", any case).
[[nodiscard]] bool IsSheetPackageName(const QString& fileName);
// "The package "name" is damaged and cannot be opened: <damage>." (see PackageDamage).
[[nodiscard]] QString DamagedPackageText(const QString& fileName, const QString& damage);

// Fills SheetServices().PackSheet with the package writer, so that file-kept sheets save.
void InstallSheetPackaging();

// Removes the work folders that runs of the program left in workFolder (the program's "Temp"
// folder when empty) because they ended without cleaning up (a crash, a kill): every folder
// whose program is no longer running. Called at start-up; folders of running programs stay.
void RemoveLeftoverWorkFolders(const QString& workFolder = QString());

class TSemioExportImport
{
public:
    // workFolder: where the files of one call are put together (a private folder is made
    // inside it and removed with the object); empty: the program's "Temp" folder.
    explicit TSemioExportImport(const QString& workFolder = QString());
    ~TSemioExportImport();
    TSemioExportImport(const TSemioExportImport&) = delete;
    TSemioExportImport& operator=(const TSemioExportImport&) = delete;

    // Adds a copy of a semiosheet or a semio page; other sheet kinds are ignored. The copy gets
    // a new id, so that importing it never meets the sheet it came from.
    void Add(TSheetBase& sheet);
    // The same, keeping the sheet's id: for what the program ships (its page layouts), which
    // every database recognises by its id whichever build drew it.
    void AddKeepingID(TSheetBase& sheet);
    void Clear();
    [[nodiscard]] int GetSheetCount() const { return int(FEntries.size()); }
    [[nodiscard]] TSheetBase& GetSheet(int index) const;
    // Drops an entry (the import chooser's unticked ones).
    void Delete(int index);
    // Keeps only the listed entries, in package order.
    void KeepOnly(const QList<TSheetBase*>& keep);

    // Writes the package, replacing an existing file only once the new one is complete.
    // createPreview: every entry makes its preview picture first.
    void Save(const QString& fileName, bool createPreview);
    // The package as bytes.
    [[nodiscard]] QByteArray SaveToBytes(bool createPreview);

    // The file exists and its archive lists "bitmapinfo" and "sheetinfo" (any case).
    [[nodiscard]] static bool IsFileExportImportFile(const QString& fileName);
    // What is wrong with a file that is meant as a package, for the user: its archive cannot be
    // read (cut off, damaged, no zip at all, beyond the limits), it lacks one or both of the
    // entries, or its list of sheets cannot be read to its end (random bytes, cut short, no
    // sheet). Empty for a sound package and for a file that is not there. Load refuses the
    // same packages for the same reasons.
    [[nodiscard]] static QString PackageDamage(const QString& fileName);

    // The name for the sheets of a package saved with an empty title; empty: none.
    using TNameForUntitled = std::function<QString()>;

    // Replaces the entries by the package's; keepID false gives each a new id. An entry saved
    // with an empty title is titled after the package's file ("walk.oxzip": "walk"; further
    // ones of the same package "walk 2", "walk 3"), so that no sheet of it is passed over.
    // nameForUntitled, when it gives a name, is taken instead of the file's: a download in a
    // temporary file has a name that means nothing to the user. It is asked once, and only
    // when the package holds such an entry.
    // Raises ESheetPackageError for a damaged package (the text of
    // DamagedPackageText with the reason PackageDamage gives) or a refused one (a sheet of
    // more than MaxPackageSheetItems items, pages without the page class); the entries are
    // then empty: a package is taken whole or not at all.
    void Load(const QString& fileName, bool keepID, const TNameForUntitled& nameForUntitled = {});
    // After Load: copies the pictures the semiosheet entries refer to into the photo folder
    // and points the items at them.
    void ImportPictures(const QString& fileName);

private:
    void AddCopy(TSheetBase& sheet, bool keepID);
    // The package into device; name is what messages call it.
    void WriteTo(QIODevice& device, const QString& name, bool createPreview);
    [[nodiscard]] const QString& WorkDir();
    // The picture-list lines of the sheet's pictures, and where each value's bytes are here.
    void CollectPictures(
        TSemioSheet& sheet, QStringList& pictures, QHash<QString, QString>& sources);
    void ImportSheetPictures(
        TSemioSheet& sheet, class TSheetPackageReader& reader, const QStringList& pictures);

    QString FWorkFolder;
    std::unique_ptr<QTemporaryDir> FWorkDir;
    QString FWorkPath;
    std::vector<std::unique_ptr<TSheetBase>> FEntries; // semiosheets and pages
};
