#pragma once

// What the user semio window edits: the package of the user's own semios, or in network mode
// the package of the network semios all computers share (settings "SemioPackageUser" and
// "SemioPackageNetwork"). Pictures of a chosen folder are added, items renamed, given
// categories or removed, and on OK the package is stored and applied to the catalogue.
//
// An item's name and categories are those of the pseudo-language "user" of its translations;
// categories are a comma-separated list.

#include "source/symbols/USemioPackage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ISemioSettingStore;
class TKeyWords;
class TSemios;

// The extensions the window takes (the importer's and ".gif").
inline constexpr const char* UserSemioImageExtensions = ".png;.jpg;.jpeg;.bmp;.wmf;.svg;.gif";

struct TUserSemiosContext
{
    TSemios* Semios = nullptr; // the catalogue; GlobalSemios() when unset
    ISemioSettingStore* Store = nullptr;
    TKeyWords* KeyWords = nullptr;
    QString UserSemioDir; // the user semio folder of the settings
    QString AdminSemioDir; // the administrator's semio folder (the library)
    bool Portable = false; // stored names are relative to the user semio folder
    bool Developer = false; // the switch develop: network mode takes any folder
    std::function<bool(const QString&)> IsNetworkPath;
};

// What adding a folder did.
struct TUserSemiosAddResult
{
    bool LibraryFolder = false; // the administrator's semio folder: nothing was looked at
    int Found = 0; // pictures not in the catalogue
    int Added = 0;
};

class TUserSemiosModel
{
public:
    TUserSemiosModel(const TUserSemiosContext& context, bool networkSymbols);

    // The package from its setting; an empty one with version "1.0.0.0" on any failure.
    void Load();
    // Empty, active, version "1.0.0.0".
    void Clear();

    [[nodiscard]] bool NetworkSymbols() const { return FNetworkSymbols; }
    [[nodiscard]] int Count() const { return FPackage.Count(); }
    [[nodiscard]] QString StoredFileName(int row) const;
    [[nodiscard]] QString Name(int row) const;
    // One category per entry.
    [[nodiscard]] QStringList Categories(int row) const;
    void SetItem(int row, const QString& name, const QStringList& categories);
    // The picture's path: in portable mode the stored name is below the user semio folder.
    [[nodiscard]] QString ImageFile(int row) const;

    // Adds the new pictures below the folder; categoryGroup above 0 adds the category
    // "Category Group %d". Raises Exception when network mode is given a local folder.
    TUserSemiosAddResult AddFolder(const QString& folder, int categoryGroup);
    // Deletes the rows (any order), from the last upwards.
    void DeleteRows(QList<int> rows);
    // Appends the category to each row that does not list it yet.
    void AddCategory(const QList<int>& rows, const QString& category);
    // Removes the category from each row that lists it.
    void RemoveCategory(const QList<int>& rows, const QString& category);
    // The categories the rows list, sorted, without duplicates.
    [[nodiscard]] QStringList CategoriesOf(const QList<int>& rows) const;
    // The picture files that cannot be loaded as a 100 x 100 test image.
    [[nodiscard]] QStringList UnreadableFiles() const;
    // Stores the package and applies it to the catalogue; the catalogue's user semio folder
    // becomes the one of the settings.
    void Save();

    [[nodiscard]] const TSemioPackage& Package() const { return FPackage; }

private:
    [[nodiscard]] QString SettingName() const;
    void ReadItem(int row);
    void WriteItem(int row);

    TUserSemiosContext FContext;
    bool FNetworkSymbols;
    TSemioPackage FPackage;
    TTranslationString FTranslationString;
};
