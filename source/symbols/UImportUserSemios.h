#pragma once

// Importing pictures into the library: a folder of the user's own pictures, an archive of user
// semios (".OXSemios", or any zip unpacked into the user semio folder) and the archives that
// fill in the images of library symbol sets installed without them.
//
// User and network semios are entries of the symbol package kept in the setting
// "SemioPackageUser" or "SemioPackageNetwork" (USemioPackage.h); names and categories go into
// the pseudo-language "user" of each entry.
//
// Archives come from outside: they are read under the archive layer's caps, an entry with an
// unsafe name (absolute, "..", drive letters) or a link refuses the whole archive before
// anything is written, every file goes below its target folder only, and each is written
// through a temporary file, so a broken entry leaves no half file behind. Existing files are
// never overwritten.

#include "source/symbols/USemioPackage.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class TKeyWords;
class ISemioSettingStore;
class TSemios;

// The extensions of pictures an import takes, and those of photos whose metadata is read.
inline constexpr const char* ImportImageExtensions = ".png;.jpg;.jpeg;.bmp;.wmf;.svg";
inline constexpr const char* ImportPhotoExtensions = ".jpg;.jpeg;.tif;.tiff;.psd";

// What an import shows the user. Unset parts show nothing; an unset question answers no.
struct TImportFeedback
{
    std::function<void(const QString& text)> Message;
    std::function<bool(const QString& question)> AskYesNo;
    // A progress window with a title, a text and a bar up to max; Step moves the bar; End
    // closes it.
    std::function<void(const QString& title, const QString& text, int max)> ProgressStart;
    std::function<void(int position)> ProgressStep;
    std::function<void()> ProgressEnd;
};

// Where imports write and what they extend.
struct TImportContext
{
    TSemios* Semios = nullptr; // the catalogue; GlobalSemios() when unset
    ISemioSettingStore* Store = nullptr; // the package settings
    TKeyWords* KeyWords = nullptr; // the categories; none: semios join no category
    QString UserSemioDir; // ends with a separator or not
    // The user semio folder lies on a network share: the import is for network semios.
    bool NetworkSymbols = false;
    // Portable mode: files below the user semio folder are named relative to it.
    bool Portable = false;
    TImportFeedback Feedback;
};

class TImportUserSemios
{
public:
    explicit TImportUserSemios(const TImportContext& context);

    // Loads the package from its setting; an empty package on any failure.
    void Load();
    // An empty, active package with the version "1.0.0.0".
    void ClearPackage();
    // Adds every new picture below the folder; returns the number added.
    int ImportFromFolder(const QString& strFolderName, const QString& strCategory);
    // Unpacks the pictures of the archive into a subfolder of the user semio folder named
    // after the archive, then imports that folder; returns the number added. Raises
    // EArchiveError for a damaged or refused archive (nothing is imported then).
    int ImportFromZip(const QString& strZipFileName, const QString& strCategory);
    // Stores the package and applies it to the catalogue and the categories.
    void Save();

    [[nodiscard]] bool NetworkSymbols() const { return FNetworkSymbols; }
    void SetNetworkSymbols(bool value) { FNetworkSymbols = value; }
    [[nodiscard]] TSemioPackage& SemioPackage() { return FSemioPackage; }

    // The folder and category name an archive is unpacked under: the file name without
    // folder and extension, cut before its first "." when that stands beyond the fourth
    // character ("Holiday.2017.zip" gives "Holiday", "Pic.x.zip" gives "Pic.x").
    [[nodiscard]] static QString ArchiveBaseName(const QString& strZipFileName);

private:
    [[nodiscard]] QString SettingName() const;
    [[nodiscard]] QString StoredFileName(const QString& fullPath) const;
    [[nodiscard]] QString UserSemiosKeyword() const;

    TImportContext FContext;
    TSemioPackage FSemioPackage;
    TTranslationString FTranslationString;
    bool FNetworkSymbols = false;
};

// The picture files below the folder whose extension is one of the ";"-separated list
// (compared without case), sorted, without the files the catalogue already holds.
[[nodiscard]] QStringList ListNewPictureFiles(
    const QString& strFolderName, const char* extensions, const TSemios& semios);
// The file is a photo whose metadata is read (ImportPhotoExtensions).
[[nodiscard]] bool IsPhotoFile(const QString& fileName);
// The translated "Network Semios" or "User Semios".
[[nodiscard]] QString UserSemiosKeywordName(bool network);
// Stores the package in the setting "SemioPackageNetwork" or "SemioPackageUser" and applies it
// to the catalogue at once (version "0.0.0.9", the keyword of UserSemiosKeywordName, language
// "user"); the categories' changed flag stays false when it was false.
void StoreAndApplyUserPackage(TSemioPackage& package, bool network, ISemioSettingStore* store,
    TKeyWords* keyWords, TSemios& semios);

// Asks whether to import the user semios of the archive, then imports them into the user's or
// the network's package.
void ImportUserSemiosFile(const QString& FileName, const TImportContext& context);
// One parameter of the command line (or of a second start): a trimmed argument matching
// "*.OXSemios" (without regard to case) is imported with ImportUserSemiosFile. False for any
// other parameter, which the caller takes (sheet packages).
bool ImportUserSemiosParam(const QString& Param, const TImportContext& context);
// The same for a folder of pictures; its semios get the folder's name as category.
void ImportUserSemiosFolder(const QString& FolderName, const TImportContext& context);

// Imports an archive by its name: the images of the sign language set or the black and white
// symbol set, an archive of user semios, or (a folder) the pictures of a folder. Any other
// file is not recognised and the user is told so. Returns whether anything was imported.
bool ImportSymbolSetPackage(const QString& FileName, const TImportContext& context);

// The developer's look into a symbol-set archive: every entry with a picture extension (bmp,
// png, jpg, jpeg, wmf, emf) is written below folder with its path from the archive, metafiles
// as they are and all other pictures converted to PNG (extension ".png"); files there are
// replaced. Entries whose picture cannot be read are passed over. An archive with an unsafe
// entry name is refused before anything is written. Returns the number of files written.
int DumpSymbolSetPackage(
    const QString& FileName, const QString& folder, const TImportFeedback& feedback = {});

// The open-dialog filter of the archives ImportSymbolSetPackage takes.
[[nodiscard]] QString GetSymbolSetPackageFilter();

// Writes the images of a symbol-set archive to the catalogue's missing files: entries whose
// stored name (prefix and entry name) is a semio of the set whose file does not exist yet.
// Returns the number of files written.
int ImportSymbolSetImages(const QString& FileName, std::int32_t iSymbolSet,
    const QString& strPrefix, TSemios& semios, const TImportFeedback& feedback = {});
