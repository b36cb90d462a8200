#pragma once

// Symbol packages: lists of semios with numbers, image files, and names and categories per
// language, that add to the catalogue (USemios.h). A package lives in a compressed file or in
// a text setting of the database.
//
// Package text:
//   [Header]
//   Version=1.0.0.1
//   [Semios]
//   <number>=<file name>=<translations>
// The translations field is the TTranslationString text form, as UTF-8 bytes through the
// six-bit codec (older packages hold single-byte text, still read).
//
// Compressed file: an 8-byte little-endian signed length of the text, then the text as one
// zlib stream (level 9). The text is UTF-8 with a byte-order mark; files without one are read
// as UTF-8 or, when not valid UTF-8, Windows-1252.
//
// Packages come from outside: a file name that is not a clean relative name (absolute, "..",
// drive letters, control characters) is dropped, except absolute names of user semios
// (1000000..1999999), which name the user's own folders. Bad numbers drop their line. A
// damaged or truncated compressed file raises EFileError and changes nothing.

#include "source/symbols/USemios.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QIODevice;
class TKeyWords;

// Announced lengths above this are refused before anything is allocated.
inline constexpr std::int64_t MaxSemioPackageTextSize = std::int64_t(256) << 20;
// A compressed package may hold at most this many times its own size (and one MiB more).
inline constexpr std::int64_t MaxSemioPackageInflation = 100;

struct TSemioPackageItem
{
    std::int32_t Nr = 0;
    QString FileName;
    QString Translations;
};
using TSemioPackageItems = std::vector<TSemioPackageItem>;

enum TSemioPackageStorageType
{
    psFile,
    psSetting
};

// Names and categories of one semio per language. Text form: per language "lang<TAB>name
// <TAB>categories", the entries joined by the character with code 8.
class TTranslationString
{
public:
    void Clear();
    [[nodiscard]] QString GetName(const QString& language) const;
    [[nodiscard]] QString GetCategory(const QString& language) const;
    void SetName(const QString& language, const QString& value);
    void SetCategory(const QString& language, const QString& value);
    [[nodiscard]] int GetLanguageCount() const { return int(FLanguages.size()); }
    [[nodiscard]] QString GetLanguageByIndex(int index) const { return FLanguages.value(index); }
    [[nodiscard]] QString GetNameByLanguageIndex(int index) const { return FNames.value(index); }
    void SetNameByLanguageIndex(int index, const QString& value);
    [[nodiscard]] QString GetCategoryByLanguageIndex(int index) const
    {
        return FCategories.value(index);
    }
    void SetCategoryByLanguageIndex(int index, const QString& value);
    [[nodiscard]] QString AsString() const;
    // Clears first; entries without exactly three fields or with no language are passed over.
    void SetAsString(const QString& text);

private:
    [[nodiscard]] int IndexOfLanguage(const QString& language) const;
    int LanguageIndexForWrite(const QString& language);

    QStringList FLanguages;
    QStringList FNames;
    QStringList FCategories;
};

// A text from outside (a photo's subject, a name taken from a file name) fit to be a semio's
// name or category: control characters (tabs, line breaks...) become spaces, runs of spaces
// become one and the ends are trimmed. A tab would split the translation text's fields.
[[nodiscard]] QString CleanSemioText(const QString& text);

// Whether a package written and read again keeps the file name: no "=" (the field separator)
// and no control characters (reading drops such names).
[[nodiscard]] bool SemioPackageKeepsFileName(const QString& fileName);

// The categories of a translation: a comma-separated list (strict delimiter).
[[nodiscard]] QStringList SplitTranslationCategories(const QString& text);
[[nodiscard]] QString JoinTranslationCategories(const QStringList& categories);

class TSemioPackage
{
public:
    // Inactive and empty.
    TSemioPackage() = default;

    // Empty and active.
    void Clear();
    // True when a package was read. A missing file or setting gives false.
    bool Load(TSemioPackageStorageType storageType, const QString& strFileName,
        bool blnIsNetworkSymbols, ISemioSettingStore* store = nullptr);
    void Save(TSemioPackageStorageType storageType, const QString& strFileName,
        bool blnIsNetworkSymbols, ISemioSettingStore* store = nullptr);
    // Reads / writes the package text (lines).
    void LoadFromText(const QString& text);
    [[nodiscard]] QString SaveToText() const;

    [[nodiscard]] int Count() const;
    // Overwrites the item of the same number, else of the same file name (unless
    // blnFailOnExist, which raises); else appends. Returns the index.
    int AddSemio(std::int32_t iNr, const QString& strFileName, const QString& strTranslations,
        bool blnFailOnExist);
    void Delete(int index);
    void GetSemio(
        int index, std::int32_t& iNr, QString& strFileName, QString& strTranslations) const;
    void SetSemio(int index, const QString& strTranslations);
    [[nodiscard]] int IndexOf(std::int32_t iNr) const;
    [[nodiscard]] int IndexOf(const QString& strFileName) const;
    [[nodiscard]] QString GetPackageVersion() const;
    void SetPackageVersion(const QString& version);

    [[nodiscard]] bool Active() const { return FActive; }
    void SetActive(bool value) { FActive = value; }
    [[nodiscard]] const TSemioPackageItems& Items() const { return FItems; }

private:
    void CheckActive() const;
    void CheckIndex(int index) const;

    QString FPackageVersion;
    TSemioPackageItems FItems;
    bool FActive = false;
};

// The file form.
void SaveCompressedStream(const QString& FileName, const QByteArray& data);
[[nodiscard]] QByteArray LoadCompressedStream(const QString& FileName);
// The same on bytes (the file's whole contents).
[[nodiscard]] QByteArray CompressPackageBytes(const QByteArray& data);
[[nodiscard]] QByteArray DecompressPackageBytes(const QByteArray& packed);

// Loads a package and merges it into the catalogue: only a package newer than Version applies,
// and Version becomes its version; an older, equal or incomparable one raises before anything
// changes. With a keyword every number joins it; each item's categories for Language too.
void ApplySemioPackage(ISemioSettingStore* store, TSemioPackageStorageType StorageType,
    const QString& FileName, bool blnIsNetworkSymbols, const QString& Language,
    const QString& Keyword, TKeyWords* KeyWords, TSemios& Semios, QString& Version);
