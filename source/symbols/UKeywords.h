#pragma once

// Categories (called keywords in the code): each a name with a set of semio numbers. A semio
// may be in any number of categories. The library's categories come from the file
// Categories.txt beside the program; packages, custom semios and users add more at run time.
//
// Names are stored untranslated in the file and shown translated: the lists hold display
// names, and two name caches translate between stored and display names. Names are compared
// without regard to case everywhere (lists and caches), except by the partial searches, which
// find a text inside a name with regard to case.
//
// Categories.txt: one line per category in the order of the sorted display names, the stored
// name, "=", and the numbers as ranged text ("1-5,7,9"). It is written as UTF-8 with a
// byte-order mark and CR LF line ends, and read with byte-order-mark detection.

#include "source/foundation/UIntegerArray.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

// ---- name comparison and translation -----------------------------------------------------

// The order of category names: case-insensitive, the order of every sorted list of names.
[[nodiscard]] int CompareKeywordNames(QStringView a, QStringView b);
[[nodiscard]] inline bool SameKeywordName(QStringView a, QStringView b)
{
    return CompareKeywordNames(a, b) == 0;
}
// The index of the first entry equal to the name (case-insensitive), or -1.
[[nodiscard]] int IndexOfKeywordName(const QStringList& list, QStringView name);
// Sorts the names in category order; with removeDuplicates keeps the first of equal names.
void SortKeywordNames(QStringList& list, bool removeDuplicates);

// The display name of a stored name: from the cache; when absent, the translation of the
// stored name, which then enters both caches.
[[nodiscard]] QString GetNiceKeyword(const QString& RawName);
// The stored name of a display name from the cache; the text itself when absent.
[[nodiscard]] QString GetRawKeyword(const QString& NiceName);
// Binds a stored name to a display name, dropping older bindings of either.
void SetNiceKeyword(const QString& RawName, const QString& NiceName);

// ---- one category ------------------------------------------------------------------------

class TKeyword
{
public:
    // An empty sorted number set.
    explicit TKeyword(const QString& strName);
    // The numbers read from a comma-separated text, sorted, without duplicates.
    static std::unique_ptr<TKeyword> CreateWithString(
        const QString& strName, const QString& strValues);
    // Takes the given set itself (not a copy), sorts it and removes duplicates.
    static std::unique_ptr<TKeyword> CreateWithArray(
        const QString& strName, IIntegerArrayRef aValues);
    TKeyword(const TKeyword&) = delete;
    TKeyword& operator=(const TKeyword&) = delete;

    // The display name.
    [[nodiscard]] const QString& Name() const { return FName; }
    // Sets the name only; the lists are not re-sorted (use TKeyWords::ChangeName).
    void ChangeName(const QString& strNewName) { FName = strNewName; }

    // The semio numbers, kept sorted.
    [[nodiscard]] const IIntegerArrayRef& Integers() const { return FIntegers; }

    // Hidden by the administrator's HideCategories setting.
    [[nodiscard]] bool Hide() const { return FHide; }
    void SetHide(bool value) { FHide = value; }
    // Changed since its user last stored it; setting it clears Saved.
    [[nodiscard]] bool Changed() const { return FChanged; }
    void SetChanged(bool value);
    // Never written to the file; its changes do not mark the list changed (the favourites).
    [[nodiscard]] bool DoNotSave() const { return FDoNotSave; }
    void SetDoNotSave(bool value) { FDoNotSave = value; }
    // Set by an owner that stores the category elsewhere than in the file.
    [[nodiscard]] bool Saved() const { return FSaved; }
    void SetSaved(bool value) { FSaved = value; }

private:
    QString FName;
    IIntegerArrayRef FIntegers;
    bool FHide = false;
    bool FChanged = false;
    bool FDoNotSave = false;
    bool FSaved = false;
};

// A sorted list of display names, each with its category. The full list of TKeyWords owns
// its categories and refuses duplicates; the list of categories that are not hidden only
// points at them and ignores duplicates.
class TKeywordList
{
public:
    TKeywordList(bool ownsObjects, bool duplicatesAreErrors);
    TKeywordList(const TKeywordList&) = delete;
    TKeywordList& operator=(const TKeywordList&) = delete;

    [[nodiscard]] int Count() const { return int(FItems.size()); }
    [[nodiscard]] const QString& Strings(int index) const;
    [[nodiscard]] TKeyword* Objects(int index) const;
    // Bisection; index is the position of the name or where it would go.
    [[nodiscard]] bool Find(QStringView name, int& index) const;
    [[nodiscard]] int IndexOf(QStringView name) const;
    // All names in list order.
    [[nodiscard]] QStringList Names() const;

private:
    friend class TKeyWords;

    struct Entry
    {
        QString Name;
        TKeyword* Object = nullptr;
        std::unique_ptr<TKeyword> Owned;
    };

    // Enters a category under a name. An owning list takes the category over. An existing
    // name raises (duplicates are errors) or is left as it is (the index of the present entry
    // is returned; a category handed over is then freed).
    int Add(const QString& name, std::unique_ptr<TKeyword> keyword);
    int AddObject(const QString& name, TKeyword* keyword);
    // Removes the entry; hands back the category when the list owned it.
    std::unique_ptr<TKeyword> Extract(int index);
    void Clear();
    void ReserveMore(std::size_t count) { FItems.reserve(FItems.size() + count); }

    int Insert(const QString& name, TKeyword* object, std::unique_ptr<TKeyword> owned);

    std::vector<Entry> FItems;
    bool FOwnsObjects;
    bool FDuplicatesAreErrors;
};

// ---- all categories ----------------------------------------------------------------------

class TKeyWords
{
public:
    TKeyWords();
    ~TKeyWords();
    TKeyWords(const TKeyWords&) = delete;
    TKeyWords& operator=(const TKeyWords&) = delete;

    // Frees every category and empties both lists; Changed stays.
    void Clear();

    // Clear, MergeFromFile, then Changed false; returns the merge result.
    bool LoadFromFile(const QString& strFileName);
    // Adds the categories of a file; false when it does not exist. Changed is not touched.
    bool MergeFromFile(const QString& strFileName);
    // The same for lines already read.
    void MergeFromStrings(const QStringList& lines);
    // Writes every category that is not DoNotSave, in list order; Changed becomes false.
    // Raises EFileError when the file cannot be written (the old file is then kept).
    void SaveToFile(const QString& strFileName);
    // The lines SaveToFile writes.
    [[nodiscard]] QStringList SaveToStrings() const;

    // The list must be written to the file; true on creation.
    [[nodiscard]] bool Changed() const { return FChanged; }
    void SetChanged(bool value) { FChanged = value; }
    void SetUnChanged() { FChanged = false; }

    // Hides the categories whose stored names are in the comma-separated text and shows all
    // others; an empty text shows every category.
    void HideKeywords(const QString& strKeywords);

    // Sorts aValues (the caller's set) and adds its numbers to the named category, which is
    // made when it does not exist. Marks the list changed unless the category is DoNotSave.
    TKeyword& AddKeyword(const QString& strKeyword, const IIntegerArrayRef& aValues);
    // Enters the category under a new name in both lists. Changed is not touched. Raises when
    // another category already has the new name.
    void ChangeName(const QString& strOldName, const QString& strNewName);
    // Removes and frees the category.
    void DeleteKeyword(const QString& strKeyword);
    // Removes numbers from the category; a category left empty is deleted, except the held
    // favourites category, which stays (empty).
    void DeleteValues(const QString& strKeyword, const IIntegerArrayRef& aValues);

    // By exact name (case-insensitive), or nullptr.
    [[nodiscard]] TKeyword* FindKeyword(QStringView strKeyword) const;
    // The categories whose names contain the text (case-sensitive), in list order.
    [[nodiscard]] std::vector<TKeyword*> FindKeywordPartial(QStringView strKeyword) const;
    // Fills slKeywords (cleared first) with the names of the categories that hold the number;
    // true when any. False, touching nothing, when slKeywords is missing.
    bool FindKeywordsWithValue(int iValue, QStringList* slKeywords) const;
    // The same for categories sharing at least one number with aValues.
    bool FindKeywordsWithValues(const IIntegerArrayRef& aValues, QStringList* slKeywords) const;
    // A copy of the category's numbers, or a new empty set.
    [[nodiscard]] IIntegerArrayRef FindValues(QStringView strKeyword) const;
    // The union of the numbers of the named categories (comma-separated).
    [[nodiscard]] IIntegerArrayRef FindValuesFromMultiUnion(const QString& strCommaKeywords) const;
    // The intersection of the numbers of the named categories that exist.
    [[nodiscard]] IIntegerArrayRef FindValuesFromMultiIntersection(
        const QString& strCommaKeywords) const;
    // The category's numbers that no other category holds.
    [[nodiscard]] IIntegerArrayRef FindValuesOnlyInSingle(QStringView strKeyword) const;
    // The union of the numbers of every category whose name contains the text; their names
    // go into slKeywords (cleared first) when it is given.
    [[nodiscard]] IIntegerArrayRef FindValuesPartial(
        QStringView strKeyword, QStringList* slKeywords = nullptr) const;

    // true: every category; false: the categories that are not hidden.
    [[nodiscard]] const TKeywordList& GetList(bool blnAll) const
    {
        return blnAll ? FList : FUnhiddenList;
    }
    [[nodiscard]] const TKeywordList& List() const { return FList; }

    // The favourites category (display name of "Favourites"): looked up once and held; made
    // empty with DoNotSave when missing, without marking the list changed. Deleting it drops
    // the held reference, so the next call looks it up or makes it again.
    TKeyword& FavouritesKeyword();

private:
    TKeyword& Enter(const QString& name, std::unique_ptr<TKeyword> keyword);
    void MarkChanged(const TKeyword& keyword);
    void ForgetFavourites(const TKeyword* keyword);

    TKeywordList FList;
    TKeywordList FUnhiddenList;
    bool FChanged = true;
    TKeyword* FFavourites = nullptr;
};

// The singleton, made on first use.
[[nodiscard]] TKeyWords& KeyWordsInstance();
// KeyWordsInstance().FavouritesKeyword().
[[nodiscard]] TKeyword& FavouritesKeyword();
// Takes nr out of the keyword's numbers when it is there, else adds it (kept sorted), and marks
// the keyword changed.
void SwapKeywordMember(TKeyword& keyword, std::int32_t nr);

// A copy of the names without the display names of the fourteen symbol sets and the nine
// category groups.
[[nodiscard]] QStringList KeywordsWithoutSets(const QStringList& List);
