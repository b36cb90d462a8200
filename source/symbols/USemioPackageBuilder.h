#pragma once

// What the package builder edits: the library package kept in the setting "SemioPackageFile"
// of this computer. It finds the pictures of the administrator's semio folder that the
// catalogue file does not list yet, numbers them in the range of their symbol set, and lets
// the maintainer name and categorise them per language. The catalogue applies the package at
// its next start when the package is newer than the catalogue file.

#include "source/symbols/USemioPackage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class ISemioSettingStore;
class TSemios;

// The extensions the builder looks for.
inline constexpr const char* PackageBuilderImageExtensions = ".png;.jpg;.wmf;.svg;.emf";
// Sets whose new semios take numbers of the library range (the others the external range).
inline constexpr std::int32_t LibraryRangeSetMask = 0xEC47;

struct TPackageBuilderResult
{
    int Found = 0; // pictures the catalogue file does not list
    int Added = 0;
};

class TSemioPackageBuilder
{
public:
    TSemioPackageBuilder(ISemioSettingStore* store, QString semioListFile, QString semioDir);
    ~TSemioPackageBuilder();

    // Reads the catalogue file (raises when it is missing); the global catalogue is not used.
    void ReadSemioList();
    [[nodiscard]] const QString& Version() const { return FVersion; }
    [[nodiscard]] int SemioListCount() const;

    // "Open": the package of the setting (inactive when there is none).
    void Open();
    // "Clear": empty and active.
    void Clear();
    [[nodiscard]] bool Active() const { return FPackage.Active(); }
    [[nodiscard]] int Count() const { return FPackage.Count(); }
    [[nodiscard]] const TSemioPackageItem& Item(int row) const;
    [[nodiscard]] QString Name(int row, const QString& language) const;
    [[nodiscard]] QString Categories(int row, const QString& language) const;
    void SetItem(int row, const QString& language, const QString& name, const QString& categories);

    // The four parts of the version ("1","0","0","0" unless it has exactly four).
    [[nodiscard]] std::array<QString, 4> VersionParts() const;
    // Sets "%d.%d.%d.%d" of the texts read as numbers (0 when not a number).
    void SetVersionParts(const std::array<QString, 4>& parts);

    // Adds the new pictures of the semio folder with the set's raw name as category for the
    // language. Raises when the package is not active.
    TPackageBuilderResult FindNewSemios(
        std::int32_t symbolSet, const QString& rawSetName, const QString& language);
    // Raises the last version part and stores the package; returns the new parts.
    std::array<QString, 4> Save();

    // Appends the category to (or removes it from) the language's categories of the rows.
    void AddCategory(const QList<int>& rows, const QString& language, const QString& category);
    void RemoveCategory(const QList<int>& rows, const QString& language, const QString& category);

    [[nodiscard]] const TSemioPackage& Package() const { return FPackage; }

private:
    ISemioSettingStore* FStore;
    QString FSemioListFile;
    QString FSemioDir;
    std::unique_ptr<TSemios> FSemioList;
    QString FVersion;
    TSemioPackage FPackage;
};

// Merges the library package for good: the catalogue file and the categories file are read
// afresh, the setting "SemioPackageFile" is applied to both (language "en"), and when ask
// says yes both files are written, the catalogue with the package's version. Returns whether
// they were written. The package must be newer than the catalogue file (else it raises).
bool MergeSemioPackage(ISemioSettingStore* store, const QString& semioListFile,
    const QString& categoriesFile, const std::function<bool(const QString&)>& ask);
