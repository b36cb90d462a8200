#pragma once

// What the semio browser's commands do to the catalogue, the categories and the file system,
// apart from any window: saving semio files into a folder, hiding semios, the favourites,
// setting and removing categories, the user's own names (restoring, renaming, machine
// translation) and the transparent PNG files put on the clipboard.
//
// Numbers not in the catalogue are passed over by every operation.

#include "source/foundation/UIntegerArray.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QMimeData;
class TBitmap32;
class TKeyWords;
class TSemios;

// ---- saving files ---------------------------------------------------------------------------

enum class TSaveSemioFileResult
{
    sfCopied, // a copy was made
    sfSameExists, // a file with the same bytes is there already
    sfNoFreeName, // every numbered name holds another file
    sfFailed // the folder or the copy could not be made
};

// Copies sourceFile into folder as `baseName` + extension, never overwriting: a file of that
// name with the same bytes means nothing to do; otherwise "%s_%d%s" (name, 1..98, extension)
// are tried in turn, a name with the same bytes ending the search. target receives the copy's
// name (empty when none was made).
TSaveSemioFileResult SaveFileWithoutOverwrite(const QString& sourceFile, const QString& folder,
    const QString& baseName, QString* target = nullptr);

// The folder a semio's file goes to: the chosen folder for an absolute stored name, else the
// chosen folder joined with the folder part of the stored name. A folder part that would lead
// outside the chosen folder is dropped.
[[nodiscard]] QString SemioTargetFolder(const QString& chosenFolder, const QString& storedFileName);

// Saves the files of the numbers (in order) under their cleaned titles into the chosen
// folder, rebuilding the sets' sub-folders. progress(position) is called before each number.
// Returns the names of the copies made.
QStringList SaveSemiosToFolderFiles(TSemios& semios, const IIntegerArrayRef& nrs,
    const QString& chosenFolder, const std::function<void(int)>& progress = {});

// ---- hiding ---------------------------------------------------------------------------------

// Gives HidePic = hide to each number whose mark differs; HiddenSemiosChanged is set when any
// changed. True when any changed.
bool HideOrShowSemios(TSemios& semios, const IIntegerArrayRef& nrs, bool hide);
// Clears every hide mark; HiddenSemiosChanged is set when any was set. True when any was.
bool UnhideAllSemios(TSemios& semios);

// ---- favourites and categories --------------------------------------------------------------

// Adds the numbers to / removes them from the favourites category of keyWords. When its count
// changed the category is marked changed and true returned.
bool AddToFavourites(TKeyWords& keyWords, const IIntegerArrayRef& nrs);
bool RemoveFromFavourites(TKeyWords& keyWords, const IIntegerArrayRef& nrs);

// Every non-empty, trimmed name of the comma-separated text gets the numbers (a new category
// when the name is new).
void AddSemiosToCategories(
    TKeyWords& keyWords, const QString& commaNames, const IIntegerArrayRef& nrs);
// Every non-empty, trimmed name of the text loses the numbers (an emptied category goes).
void RemoveSemiosFromCategories(
    TKeyWords& keyWords, const QString& commaNames, const IIntegerArrayRef& nrs);
// The names of the categories holding at least one of the numbers.
[[nodiscard]] QStringList CategoriesOfSemios(
    const TKeyWords& keyWords, const IIntegerArrayRef& nrs);

// ---- names ----------------------------------------------------------------------------------

// For each number of 0 or more: the title comes from the name catalogues again and the user's
// own name for its file is removed. changed(nr) is called for every semio handled.
void RestoreOriginalNames(TSemios& semios, const IIntegerArrayRef& nrs,
    const std::function<void(std::int32_t)>& changed = {});

// The user's own title for the semio (stored as a custom translation, every listener told)
// when it differs from the present title. True when it did.
bool RenameSemio(TSemios& semios, std::int32_t nr, const QString& newTitle);

// The languages whose name catalogues a machine translation starts from: "en", "nl", "es",
// "de" without the one sharing the first two letters of currentLanguage.
[[nodiscard]] QStringList MachineTranslationSourceLanguages(const QString& currentLanguage);

// Translates text from one two-letter language to another; raises Exception with the
// service's message on failure.
using TMachineTranslator
    = std::function<QString(const QString& text, const QString& from, const QString& to)>;
// The Microsoft service (TranslateTextMicrosoft).
[[nodiscard]] QString MicrosoftMachineTranslate(
    const QString& text, const QString& from, const QString& to);

// For each number of 0 or more: the first source language whose "semionames" catalogue (read
// on its own, the program's catalogues untouched) names the semio's file gives the text that
// is machine-translated into currentLanguage; the result becomes the title and the user's
// own name of the file. changed(nr) is called for every renamed semio. A failed translation
// raises and ends the run; semios before it keep their new names.
void MachineTranslateSemioNames(TSemios& semios, const IIntegerArrayRef& nrs,
    const QString& currentLanguage, const TMachineTranslator& translate = MicrosoftMachineTranslate,
    const std::function<void(std::int32_t)>& changed = {});

// ---- clipboard ------------------------------------------------------------------------------

// The semio's picture with transparent white where its background is (a picture without
// transparency of its own is flood-filled from its background points); nullptr when the
// catalogue does not know the number or the picture cannot be read.
[[nodiscard]] std::unique_ptr<TBitmap32> LoadTransparentSemioBitmap(TSemios& semios, int nr);
// A transparent PNG file (alpha kept, compression 9) in the temporary folder for each number's
// picture; pictures without transparency have their background fill points cleared. Pictures
// that cannot be read are reported through the picture error handler and passed over.
[[nodiscard]] QStringList MakeTransparentPngFiles(TSemios& semios, const IIntegerArrayRef& nrs);
// New mime data holding the files as a list of file URLs.
[[nodiscard]] std::unique_ptr<QMimeData> CreateFileListMimeData(const QStringList& files);

// ---- drops ----------------------------------------------------------------------------------

// The files whose extension is ".zip" (any case) and the folders, in order: what a drop
// on the browser imports.
[[nodiscard]] QStringList SymbolSetPackageFiles(const QStringList& files);
