#pragma once

// The fourteen built-in symbol sets and the nine category groups.
//
// A symbol set is named two ways: by a bit flag (a selection of sets is one mask) and by a
// negative set number, which is how sheets, statistics and filters refer to a set where semio
// numbers stand. A set has no member list of its own: its semios are those of the category
// (TKeyWords) whose display name is the set's display name.
//
// A category group g (1..9) is referred to where a set number stands by g with the sign bit
// set. Names of sets and groups are stored untranslated and shown translated.

#include "source/db/USettingsAdmin.h"
#include "source/foundation/UIntegerArray.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// The default colour tolerance for replacing the background colour of a set's pictures.
enum class TDefaultTolerance
{
    dt10,
    dt50,
    dt160
};

class TSymbolSet
{
public:
    TSymbolSet(std::int32_t iSymbolSet, std::int32_t iSemioSetId, TDefaultTolerance defTolerance,
        bool blnIsUserSymbols = false);
    TSymbolSet(const TSymbolSet&) = delete;
    TSymbolSet& operator=(const TSymbolSet&) = delete;

    // The set's semio numbers. The first call copies the numbers of the category named
    // GetNiceSymbolSetName() (an empty set when there is none); every later call returns that
    // same cached object: changes made to it stay, later category changes do not reach it.
    [[nodiscard]] IIntegerArrayRef GetIds();

    [[nodiscard]] std::int32_t SymbolSetId() const { return FSymbolSetId; }
    [[nodiscard]] std::int32_t SemioSetId() const { return FSemioSetId; }
    [[nodiscard]] bool IsUserSymbols() const { return FIsUserSymbols; }
    [[nodiscard]] TDefaultTolerance DefaultTolerance() const { return FDefaultTolerance; }

    // The untranslated name; also the stored name of the set's category.
    [[nodiscard]] QString GetRawSymbolSetName() const;
    // The translated name.
    [[nodiscard]] QString GetNiceSymbolSetName() const;
    // The translated credit text; empty for a flag outside the table.
    [[nodiscard]] QString GetNiceCopyright() const;

private:
    IIntegerArrayRef FIds;
    std::int32_t FSymbolSetId;
    bool FIsUserSymbols;
    TDefaultTolerance FDefaultTolerance;
    std::int32_t FSemioSetId;
};

// The raw name and translated credit of a set flag; empty for a flag outside the table.
[[nodiscard]] QString GetRawSymbolSetName(std::int32_t iSymbolSet);
[[nodiscard]] QString GetSymbolSetCopyright(std::int32_t iSymbolSet);

class TSymbolSets
{
public:
    // The fourteen sets in their fixed order.
    TSymbolSets();
    TSymbolSets(const TSymbolSets&) = delete;
    TSymbolSets& operator=(const TSymbolSets&) = delete;

    // The singleton, made on first use. ClearInstance frees it; the next Instance builds a
    // new one whose number sets and names are computed afresh.
    static TSymbolSets& Instance();
    static void ClearInstance();

    [[nodiscard]] int Count() const { return int(FSets.size()); }
    // The set at a list index (0..Count()-1); nullptr outside.
    [[nodiscard]] TSymbolSet* GetSymbolSet(int index) const;

    // Raise Exception "Symbol Set Id not valid" when no set matches.
    [[nodiscard]] TSymbolSet& GetBySymbolSetId(std::int32_t iId) const;
    [[nodiscard]] TSymbolSet& GetBySemioSetId(std::int32_t iId) const;

    // A new set: the union of the numbers of every set whose flag is in the mask.
    [[nodiscard]] IIntegerArrayRef CreateSelectedSetsIds(std::int32_t iSelectedSets);

    // The display names of all fourteen sets, in list order.
    [[nodiscard]] QStringList GetNiceNames() const;

private:
    std::vector<std::unique_ptr<TSymbolSet>> FSets;
};

// The emoji credit, untranslated: "Emoji" and the emoji set's web address in parentheses.
[[nodiscard]] QString GetEmojiCopyright();

// The credit of the open symbol library that ships with the program, untranslated:
// "OpenMoji", its licence and its web address.
[[nodiscard]] QString GetOpenMojiCopyright();

// The credit line printed on output pages. When user photos, emoji or any set is asked for,
// Result starts with the translated "Semios:"; then the credits of the chosen sets (each text
// once, sorted), user photos and emoji follow, each after one blank, and one blank closes the
// line. With nothing asked for, Result is left as it is.
void GetSymbolSetsCopyright(std::int32_t iSets, bool blnUserPhotos, bool blnEmoji, QString& Result);
// The same; blnOpenMoji adds the shipped library's credit after the sets' credits (it counts
// as a set asked for).
void GetSymbolSetsCopyright(
    std::int32_t iSets, bool blnUserPhotos, bool blnEmoji, bool blnOpenMoji, QString& Result);

// ---- category groups ---------------------------------------------------------------------

// CategoryGroupCount comes with the administrator settings, which keep one name per group.

// The set number of group g: g with the sign bit set, as a signed 32-bit value.
[[nodiscard]] constexpr std::int32_t CategoryGroupSetNumber(int iCategoryGroup)
{
    return std::int32_t(std::uint32_t(iCategoryGroup) | 0x80000000u);
}

// The group a set number denotes (1..9), or 0 when it denotes none: the number must be
// negative, not the sign bit alone, and its low 31 bits must be below 10.
[[nodiscard]] constexpr int CategoryGroupOfSet(std::int32_t iSet)
{
    const std::uint32_t bits = std::uint32_t(iSet);
    if ((bits & 0x80000000u) == 0)
        return 0;
    const std::uint32_t group = bits & 0x7FFFFFFFu;
    return (group >= 1 && group < 10) ? int(group) : 0;
}

class TCategoryGroups
{
public:
    TCategoryGroups();
    TCategoryGroups(const TCategoryGroups&) = delete;
    TCategoryGroups& operator=(const TCategoryGroups&) = delete;

    // "Category Group %d", untranslated: the stored name of the group's category.
    [[nodiscard]] static QString GetName(int iCategoryGroup);
    // The display name of GetName through the category name caches (where the administrator's
    // descriptions of the groups are bound).
    [[nodiscard]] static QString GetNiceName(int iCategoryGroup);
    // The translated "Category Group %d".
    [[nodiscard]] static QString GetDefaultDescription(int iCategoryGroup);

    // The group strings of groups 1..9 ("1".."9" at first); other indexes are ignored
    // (reading gives an empty text).
    [[nodiscard]] QString GetCategoryGroupsArray(int index) const;
    void SetCategoryGroupsArray(int index, const QString& Value);

    // Appends the group's string to Result when iSet denotes a group.
    void GetCategoryGroupStringFromSet(std::int32_t iSet, QString& Result) const;
    // True when iSet denotes a group whose string occurs in the text.
    [[nodiscard]] bool IsSetInCategoryGroupString(
        std::int32_t iSet, const QString& strCategoryGroupString) const;
    // Removes the display names of the nine groups from a list of display names (each once).
    static void RemoveFromList(QStringList& slKeywords);

private:
    std::vector<QString> FCategoryGroupsArray;
};

// The singleton, made on first use.
[[nodiscard]] TCategoryGroups& CategoryGroupsInstance();

// The program's categories (KeyWordsInstance) and category groups as the administrator
// settings reach them: the hidden-categories list and the group descriptions, which rename
// the groups' categories.
class TCategoryKeywords : public ICategoryKeywords
{
public:
    QString DefaultDescription(int group) override;
    QString GroupName(int group) override;
    QString GroupNiceName(int group) override;
    QStringList RawKeywords() override;
    QString NiceKeyword(const QString& raw) override;
    // A category that is not there (no semio in it yet) keeps only the name binding.
    void ChangeName(const QString& oldName, const QString& newName) override;
    void SetNiceKeyword(const QString& raw, const QString& nice) override;
};

// Makes TCategoryKeywords the program's category keywords (SetCategoryKeywords).
void InstallCategoryKeywords();
