#pragma once

// Importing a sheet package into the sheet list: the package is read, the user ticks the
// sheets to take over in the import chooser, their pictures are copied into the photo folder,
// and each ticked sheet becomes a new sheet of the list (through SheetServices: database
// right, logon name, AddSheet, SelectSheet). Files given on the command line or handed over
// by a second start come through here too, so a package never enters the list unseen.

#include "source/sheets/package/USemioExportImport.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TSemioSheet;
class TSheetBase;

// The import chooser as the import sees it.
class ISheetImportChooser
{
public:
    virtual ~ISheetImportChooser() = default;
    // Shows the sheets; true on OK. checked receives the ticked ones in list order,
    // addImported whether their titles are to be marked as imported.
    virtual bool Choose(
        const QList<TSheetBase*>& sheets, QList<TSheetBase*>& checked, bool& addImported)
        = 0;
};

// The chooser as a function (the UI's dialog, or a test's script).
class TSheetImportChooser : public ISheetImportChooser
{
public:
    using TChoose = std::function<bool(const QList<TSheetBase*>&, QList<TSheetBase*>&, bool&)>;
    explicit TSheetImportChooser(TChoose choose)
        : FChoose(std::move(choose))
    { }
    bool Choose(
        const QList<TSheetBase*>& sheets, QList<TSheetBase*>& checked, bool& addImported) override
    {
        return FChoose && FChoose(sheets, checked, addImported);
    }

private:
    TChoose FChoose;
};

// The pictures an imported sheet keeps for its photo items: items that show the same part of
// the same file (and frame it alike) share one kept picture, and a sheet keeps at most this
// many; the photos of further items show from the photo folder only.
inline constexpr int MaxKeptPicturesPerImportedSheet = 256;

// Why a file cannot be imported as a sheet package. A file named as a package, or one whose
// archive lists both entries, that cannot be read whole is a damaged package (Damage says what
// is wrong, see PackageDamage); a missing file and any other file are of another kind.
struct TSheetPackageProblem
{
    enum TKind
    {
        None, // a sound package
        OtherKind,
        Damaged
    };
    TKind Kind = None;
    QString Damage;
};
[[nodiscard]] TSheetPackageProblem SheetPackageProblem(const QString& fileName);
// The check every way of opening a package goes through (File > Import, File > Load, the
// sheet list's Open, the hand-over, the command line): raises ESheetPackageError, naming the
// file, when it is no sheet package (missing, another kind of file, another program's zip) or
// a damaged one (DamagedPackageText, naming what is wrong).
void CheckSheetPackageFile(const QString& fileName);

// How a package comes into the sheet list.
struct TSheetImportOptions
{
    // The editors of sheets kept in no file open (not for a file-kept sheet listed again).
    bool OpenEditors = true;
    // The package is the user's own file: without database saving the sheet of a package of one
    // stays kept in it, unless a listed sheet keeps that file already (a file is kept by one
    // sheet at a time). false for a file the program put somewhere for the time being (a
    // download): its sheets come in unsaved, and the first save asks where.
    bool KeepInPackageFile = true;
    // The title of a sheet saved without one; empty: named after the package's file (see
    // Load).
    TSemioExportImport::TNameForUntitled NameForUntitled;
};

// Imports the package file into the sheet list. chooser nullptr: every sheet is taken
// without asking (callers that already settled the choice). Returns the number of sheets
// added: 0 when the user cancelled or ticked nothing. The first added sheet is selected.
// Without database saving the sheet of a package of one is kept in the file, the sheets of a
// package of several are unsaved until the user saves each into a file, and their editors
// open. Raises ESheetPackageError for a file that CheckSheetPackageFile refuses, and for a
// package refused as it is read: nothing of it is added then.
int ImportSheets(
    const QString& fileName, ISheetImportChooser* chooser, const TSheetImportOptions& options = {});

// A new sheet of the entry's kind made from the entry's text form, fully loaded; nullptr for
// a kind the program cannot make (see NewSheetLike).
[[nodiscard]] std::unique_ptr<TSheetBase> CopyOfPackageEntry(TSheetBase& entry);

// Keeps the pictures of the sheet's photo items with the sheet (its bitmap store), so that it
// shows them on every computer the database reaches. Every sheet that enters the database
// from a package passes here.
void KeepPhotoPictures(TSemioSheet& sheet);
