/*
 * Keeps the categories as two sorted lists: a full list that owns each category and a second one
 * that only points at those not hidden. Text lines are checked, expanded into bounded number sets
 * and merged under their display names, and saving turns those names back into stored ones through
 * a pair of caches. Lookups bisect by name without case, so entries have to stay in name order and
 * a rename takes an entry out and puts it back. Anything that frees a category first drops the
 * pointers to it, in the unhidden list and in the held favourites reference. The changed flag of
 * the whole collection tells whether the file is out of date; categories marked as not saved do
 * not set it.
 */
#include "source/symbols/UKeywords.h"

#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"

#include "platform/i18n/Gettext.h"
#include "platform/base/UAssert.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "source/foundation/UFastKeysSS.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtils.h"

#include <QDebug>

#include <algorithm>

// ---- name comparison ---------------------------------------------------------------------

// The same order as the keys of the string tables that hold the name caches.
int CompareKeywordNames(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

// A linear scan, because the lists passed in need not be in category order; a hide setting, for
// example, comes in whatever order it was written.
int IndexOfKeywordName(const QStringList& list, QStringView name)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (SameKeywordName(list[i], name))
            return int(i);
    return -1;
}

void SortKeywordNames(QStringList& list, bool removeDuplicates)
{
    // The sort must be stable so that of names differing only in case the one that came first in
    // the input survives: "b", "A", "a" sorts to "A", "a", "b" and is then cut to "A", "b".
    std::stable_sort(list.begin(), list.end(),
        [](const QString& a, const QString& b) { return CompareKeywordNames(a, b) < 0; });
    if (removeDuplicates) {
        // Only neighbours are compared, so this works on the sorted list alone.
        auto last = std::unique(list.begin(), list.end(),
            [](const QString& a, const QString& b) { return SameKeywordName(a, b); });
        list.erase(last, list.end());
    }
}

// ---- name caches -------------------------------------------------------------------------

namespace {

// Stored name -> display name, and display name -> stored name; both live for the whole run.
TFastKeyValuesSS& RawToNice()
{
    static TFastKeyValuesSS cache;
    return cache;
}

TFastKeyValuesSS& NiceToRaw()
{
    static TFastKeyValuesSS cache;
    return cache;
}

// Removes every pair whose value equals the text.
void DeletePairsWithValue(TFastKeyValuesSS& table, const QString& value)
{
    // The table is keyed the other way round, so each value has to be looked at. Going backwards
    // keeps the indexes still to be visited valid after a deletion.
    for (int i = table.Count() - 1; i >= 0; --i)
        if (SameKeywordName(table.GetValueOfIndex(i), value))
            table.Delete(i);
}

} // namespace

QString GetNiceKeyword(const QString& RawName)
{
    // The empty message id would translate into a catalogue's header.
    if (RawName.isEmpty())
        return RawName;
    TFastKeyValuesSS& rawToNice = RawToNice();
    int index = -1;
    if (rawToNice.FindKey(RawName, index))
        return rawToNice.GetValueOfIndex(index);
    const QString nice = _(RawName);
    rawToNice.SetValues(RawName, nice);
    // The reverse pair is what lets saving find the stored name again; without it the translated
    // text would be written to the file.
    NiceToRaw().SetValues(nice, RawName);
    return nice;
}

QString GetRawKeyword(const QString& NiceName)
{
    TFastKeyValuesSS& niceToRaw = NiceToRaw();
    int index = -1;
    if (niceToRaw.FindKey(NiceName, index))
        return niceToRaw.GetValueOfIndex(index);
    // A name that never went through the caches stands for itself. AddKeyword enters no pair, so a
    // category made there under a new name is saved under that same name.
    return NiceName;
}

void SetNiceKeyword(const QString& RawName, const QString& NiceName)
{
    // Each table is cleared by value before the new pair goes in. If stored name A was shown as X
    // and is now bound to Y, the pair from X back to A has to go, or X would still lead to A.
    DeletePairsWithValue(RawToNice(), NiceName);
    DeletePairsWithValue(NiceToRaw(), RawName);
    RawToNice().SetValues(RawName, NiceName);
    NiceToRaw().SetValues(NiceName, RawName);
}

// ---- TKeyword ----------------------------------------------------------------------------

TKeyword::TKeyword(const QString& strName)
    : FName(strName)
    , FIntegers(CreateIntegerArray())
{ }

std::unique_ptr<TKeyword> TKeyword::CreateWithString(
    const QString& strName, const QString& strValues)
{
    return CreateWithArray(strName, CreateIntegerArrayFromString(strValues, u','));
}

std::unique_ptr<TKeyword> TKeyword::CreateWithArray(
    const QString& strName, IIntegerArrayRef aValues)
{
    auto keyword = std::make_unique<TKeyword>(strName);
    if (aValues) {
        // This works on the very set handed in, so a caller that goes on using its set shares it
        // with the category. AddKeyword passes a copy for that reason.
        aValues->Sort();
        aValues->RemoveDoubles();
        keyword->FIntegers = std::move(aValues);
    }
    return keyword;
}

void TKeyword::SetChanged(bool value)
{
    // Setting false leaves Saved as it is; only a new change makes an earlier save out of date.
    FChanged = value;
    if (value)
        FSaved = false;
}

// ---- TKeywordList ------------------------------------------------------------------------

TKeywordList::TKeywordList(bool ownsObjects, bool duplicatesAreErrors)
    : FOwnsObjects(ownsObjects)
    , FDuplicatesAreErrors(duplicatesAreErrors)
{ }

const QString& TKeywordList::Strings(int index) const
{
    OX_ASSERT(index >= 0 && index < Count(),
        throw EArgumentException(QStringLiteral("List index out of bounds")));
    return FItems[std::size_t(index)].Name;
}

TKeyword* TKeywordList::Objects(int index) const
{
    OX_ASSERT(index >= 0 && index < Count(), return nullptr);
    return FItems[std::size_t(index)].Object;
}

bool TKeywordList::Find(QStringView name, int& index) const
{
    // The file is written in list order, so most names arrive after the last one.
    if (!FItems.empty() && CompareKeywordNames(FItems.back().Name, name) < 0) {
        index = Count();
        return false;
    }
    // When the name is absent, low ends at the place that keeps the order. Looking for D in A, C,
    // E: the middle is 1 (C, too small), so low becomes 2; the middle is 2 (E, too big), so high
    // becomes 1; the loop ends and index is 2, between C and E.
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int c = CompareKeywordNames(FItems[std::size_t(middle)].Name, name);
        if (c < 0) {
            low = middle + 1;
        } else if (c > 0) {
            high = middle - 1;
        } else {
            index = middle;
            return true;
        }
    }
    index = low;
    return false;
}

int TKeywordList::IndexOf(QStringView name) const
{
    int index = -1;
    return Find(name, index) ? index : -1;
}

QStringList TKeywordList::Names() const
{
    QStringList names;
    names.reserve(Count());
    for (const Entry& entry : FItems)
        names.append(entry.Name);
    return names;
}

int TKeywordList::Insert(const QString& name, TKeyword* object, std::unique_ptr<TKeyword> owned)
{
    int index = -1;
    // After a hit, index is the entry already there; after a miss, it is the insertion point used
    // below. Inserting anywhere else would break the order that Find relies on.
    if (Find(name, index)) {
        if (FDuplicatesAreErrors)
            throw Exception(QStringLiteral("List does not allow duplicates"));
        return index;
    }
    Entry entry;
    entry.Name = name;
    entry.Object = object;
    entry.Owned = std::move(owned);
    FItems.insert(FItems.begin() + index, std::move(entry));
    return index;
}

int TKeywordList::Add(const QString& name, std::unique_ptr<TKeyword> keyword)
{
    TKeyword* object = keyword.get();
    if (!FOwnsObjects)
        keyword.reset();
    return Insert(name, object, std::move(keyword));
}

int TKeywordList::AddObject(const QString& name, TKeyword* keyword)
{
    // An entry made here carries no ownership, so an owning list would never free the category.
    // Such a list is left unchanged and the answer is -1.
    OX_ASSERT(!FOwnsObjects, return -1);
    return Insert(name, keyword, nullptr);
}

std::unique_ptr<TKeyword> TKeywordList::Extract(int index)
{
    OX_ASSERT(index >= 0 && index < Count(), return nullptr);
    // Ownership is moved out before the entry is erased, since erasing would free the category.
    // For a list that only points, the result is empty and the category lives on in its owner.
    std::unique_ptr<TKeyword> owned = std::move(FItems[std::size_t(index)].Owned);
    FItems.erase(FItems.begin() + index);
    return owned;
}

void TKeywordList::Clear()
{
    FItems.clear();
}

// ---- TKeyWords ---------------------------------------------------------------------------

TKeyWords::TKeyWords()
    : FList(true, true)
    , FUnhiddenList(false, false)
{ }

TKeyWords::~TKeyWords()
{
    // The unhidden list points into the full list: empty it first.
    FUnhiddenList.Clear();
    FList.Clear();
}

void TKeyWords::Clear()
{
    // The held favourites pointer refers to a category of the full list and must not outlive it.
    FFavourites = nullptr;
    FUnhiddenList.Clear();
    FList.Clear();
}

bool TKeyWords::LoadFromFile(const QString& strFileName)
{
    // The lists are emptied before the file is looked for, so a missing file leaves them empty
    // with Changed false. If the merge raises, Changed keeps its former value.
    Clear();
    const bool result = MergeFromFile(strFileName);
    FChanged = false;
    return result;
}

bool TKeyWords::MergeFromFile(const QString& strFileName)
{
    if (!FileExistsByFind(strFileName))
        return false;
    MergeFromStrings(ReadTextFileLines(strFileName));
    return true;
}

namespace {

// Numbers, ranges and commas, blanks only beside them: anything else would be dropped unseen
// and change the numbers ("10-12 500" is not 10 to 12500).
bool IsRangedNumbersText(QStringView text)
{
    // In "10-12 500" the digit 2 sets the first flag, the blank then sets the second, and the 5 is
    // refused. "1 - 5, 7" passes, because '-' and ',' clear both flags. An empty text passes too,
    // so a line "Name=" gives a category without numbers.
    bool digitBeforeBlank = false;
    bool blankAfterDigit = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            if (blankAfterDigit)
                return false;
            digitBeforeBlank = true;
        } else if (c == u' ' || c == u'\t') {
            blankAfterDigit = digitBeforeBlank;
        } else if (c == u'-' || c == u',') {
            digitBeforeBlank = false;
            blankAfterDigit = false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

void TKeyWords::MergeFromStrings(const QStringList& lines)
{
    FList.ReserveMore(std::size_t(lines.size()));
    FUnhiddenList.ReserveMore(std::size_t(lines.size()));
    // All lines together hold no more numbers than one set may: repeated names would otherwise
    // merge without limit.
    std::int64_t total = 0;
    int lineNumber = 0;
    for (const QString& line : lines) {
        // Blank lines are counted as well, so the number in a warning matches the line in the
        // file.
        ++lineNumber;
        // A blank line names no category (the file's writers never write one).
        if (Delphi::Trim(line).isEmpty())
            continue;
        // The first "=" divides the line. Without one the whole line is taken as numbers under an
        // empty name, so a bare word fails the number check below and is skipped.
        const qsizetype equals = line.indexOf(u'=');
        const QString rawName = equals < 0 ? QString() : line.left(equals);
        const QStringView numbersText
            = equals < 0 ? QStringView(line) : QStringView(line).mid(equals + 1);
        if (!IsRangedNumbersText(numbersText)) {
            qWarning().noquote() << "Categories: skipped line" << lineNumber << "of" << rawName
                                 << ": it holds other characters than numbers, '-' and ','" << line;
            continue;
        }

        // Numbers no semio can have are left out before the ranges are expanded: a short line
        // naming millions of them costs nothing.
        TBoundedIntegerSet read;
        try {
            read = CreateIntegerSetFromRangedText(numbersText.toString(), SemioNumbers);
        } catch (const Exception& e) {
            // Only this line is lost; reading goes on with the next one.
            qWarning().noquote() << "Categories: skipped line" << lineNumber << "of" << rawName
                                 << ":" << e.Message();
            continue;
        }
        if (read.LeftOut)
            qWarning().noquote() << "Categories: line" << lineNumber << "of" << rawName
                                 << ": left out numbers no semio can have (below"
                                 << SemioNumbers.Lowest << "or above" << SemioNumbers.Highest << ")"
                                 << line;
        const IIntegerArrayRef& numbers = read.Set;
        // Numbers are counted per line before merging, so two lines "1-5" of the same category
        // count as ten. When the limit is passed, the categories of earlier lines stay entered.
        total += numbers->GetCount();
        if (total > MaxIntegerArrayTextValues)
            throw EFileError(Delphi::Format(
                _("The categories hold more than %d semio numbers; they are not read further."),
                { int(MaxIntegerArrayTextValues) }));

        // Categories are looked up by display name, so two stored names with the same translation
        // end up in one category.
        const QString name = GetNiceKeyword(rawName);
        TKeyword* keyword = FindKeyword(name);
        if (!keyword) {
            keyword = &Enter(name, std::make_unique<TKeyword>(name));
            keyword->Integers()->Assign(*numbers);
        } else {
            keyword->Integers()->Do_Union(*numbers);
        }
        keyword->Integers()->RemoveDoubles();
        // A name already in this list is left as it is. Hiding is not considered here, so
        // HideKeywords has to run after a merge to take hidden names out.
        FUnhiddenList.AddObject(name, keyword);
    }
}

QStringList TKeyWords::SaveToStrings() const
{
    QStringList lines;
    lines.reserve(FList.Count());
    for (const TKeywordList::Entry& entry : FList.FItems) {
        const TKeyword& keyword = *entry.Object;
        if (keyword.DoNotSave())
            continue;
        // A category stored as "Animals" and shown as "Tiere" with the numbers 1 to 5, 7 and 9
        // becomes "Animals=1-5,7,9", whatever the display language.
        lines.append(
            GetRawKeyword(keyword.Name()) + u'=' + keyword.Integers()->GetAsStringRanged());
    }
    return lines;
}

void TKeyWords::SaveToFile(const QString& strFileName)
{
    WriteTextFileLines(strFileName, SaveToStrings());
    // Reached only when the write did not raise, so after a failed save the list still counts as
    // changed.
    FChanged = false;
}

void TKeyWords::HideKeywords(const QString& strKeywords)
{
    FUnhiddenList.Clear();
    // The full list is already sorted, so its entries can be appended directly without a search
    // for each.
    for (const TKeywordList::Entry& entry : FList.FItems)
        FUnhiddenList.FItems.push_back({ entry.Name, entry.Object, nullptr });

    const QStringList hidden = Delphi::SetDelimitedText(strKeywords, u',', u'"', true);
    // Both lists hold the same entries at the same indexes at the start. Going backwards keeps
    // that true for the indexes still to come: with A, B, C, D and B and D hidden, D goes at 3 and
    // then B at 1. A forward loop would remove the wrong entries after the first hit.
    for (int i = FList.Count() - 1; i >= 0; --i) {
        TKeyword& keyword = *FList.Objects(i);
        keyword.SetHide(false);
        if (IndexOfKeywordName(hidden, GetRawKeyword(keyword.Name())) >= 0) {
            keyword.SetHide(true);
            FUnhiddenList.Extract(i);
        }
    }
}

TKeyword& TKeyWords::Enter(const QString& name, std::unique_ptr<TKeyword> keyword)
{
    // The pointer is taken before ownership moves into the list. Add raises on a name already
    // present, so callers look the name up with FindKeyword first.
    TKeyword* object = keyword.get();
    FList.Add(name, std::move(keyword));
    return *object;
}

void TKeyWords::MarkChanged(const TKeyword& keyword)
{
    if (!keyword.DoNotSave())
        FChanged = true;
}

void TKeyWords::ForgetFavourites(const TKeyword* keyword)
{
    if (keyword == FFavourites)
        FFavourites = nullptr;
}

TKeyword& TKeyWords::AddKeyword(const QString& strKeyword, const IIntegerArrayRef& aValues)
{
    // A missing set counts as empty, so the call can be used just to make a category.
    IIntegerArrayRef values = aValues ? aValues : CreateIntegerArray();
    values->Sort();
    TKeyword* keyword = FindKeyword(strKeyword);
    if (!keyword) {
        // The copy keeps the new category's numbers apart from the caller's set, which
        // CreateWithArray would otherwise take over.
        keyword = &Enter(strKeyword, TKeyword::CreateWithArray(strKeyword, values->Copy()));
        FUnhiddenList.AddObject(strKeyword, keyword);
    } else {
        keyword->Integers()->Do_Union(*values);
        keyword->Integers()->RemoveDoubles();
    }
    // The list is marked even when the category already held all the numbers.
    MarkChanged(*keyword);
    return *keyword;
}

void TKeyWords::ChangeName(const QString& strOldName, const QString& strNewName)
{
    const int oldIndex = FList.IndexOf(strOldName);
    const int newIndex = FList.IndexOf(strNewName);
    // Equal indexes mean the names differ at most in case, so "cats" may become "Cats". The check
    // comes before either list is touched; a clash found only at the Add below would come after
    // the category had left the full list, and it would be freed.
    if (newIndex >= 0 && newIndex != oldIndex)
        throw Exception(QStringLiteral("List does not allow duplicates"));

    // The position depends on the name, so the entry is taken out, renamed and entered again. A
    // hidden category is missing from this list and is renamed by the second block alone.
    const int unhiddenIndex = FUnhiddenList.IndexOf(strOldName);
    if (unhiddenIndex >= 0) {
        TKeyword* keyword = FUnhiddenList.Objects(unhiddenIndex);
        FUnhiddenList.Extract(unhiddenIndex);
        keyword->ChangeName(strNewName);
        FUnhiddenList.AddObject(strNewName, keyword);
    }
    if (oldIndex >= 0) {
        std::unique_ptr<TKeyword> keyword = FList.Extract(oldIndex);
        keyword->ChangeName(strNewName);
        FList.Add(strNewName, std::move(keyword));
    }
}

void TKeyWords::DeleteKeyword(const QString& strKeyword)
{
    const int unhiddenIndex = FUnhiddenList.IndexOf(strKeyword);
    if (unhiddenIndex >= 0)
        FUnhiddenList.Extract(unhiddenIndex);
    const int index = FList.IndexOf(strKeyword);
    if (index < 0)
        return;
    const TKeyword* keyword = FList.Objects(index);
    // The category must still exist for these two calls. The Extract after them frees it, because
    // the returned owner is dropped.
    MarkChanged(*keyword);
    ForgetFavourites(keyword);
    FList.Extract(index);
}

void TKeyWords::DeleteValues(const QString& strKeyword, const IIntegerArrayRef& aValues)
{
    TKeyword* keyword = FindKeyword(strKeyword);
    if (!keyword || !aValues)
        return;
    // Taking 2, 3 and 9 from a category with 1, 2 and 3 leaves 1; taking 1, 2 and 3 empties it,
    // which normally removes the category.
    keyword->Integers()->Do_Difference(*aValues);
    // The favourites are held by their users for the whole run: an empty favourites
    // category stays in the lists instead of being freed under them.
    if (keyword->Integers()->GetCount() == 0 && keyword != FFavourites)
        DeleteKeyword(strKeyword);
    else
        MarkChanged(*keyword);
}

TKeyword* TKeyWords::FindKeyword(QStringView strKeyword) const
{
    const int index = FList.IndexOf(strKeyword);
    return index < 0 ? nullptr : FList.Objects(index);
}

std::vector<TKeyword*> TKeyWords::FindKeywordPartial(QStringView strKeyword) const
{
    std::vector<TKeyword*> result;
    for (const TKeywordList::Entry& entry : FList.FItems)
        if (entry.Name.contains(strKeyword))
            result.push_back(entry.Object);
    return result;
}

bool TKeyWords::FindKeywordsWithValue(int iValue, QStringList* slKeywords) const
{
    if (!slKeywords)
        return false;
    slKeywords->clear();
    for (const TKeywordList::Entry& entry : FList.FItems)
        if (entry.Object->Integers()->Operation_Membership(iValue))
            slKeywords->append(entry.Name);
    return !slKeywords->isEmpty();
}

bool TKeyWords::FindKeywordsWithValues(
    const IIntegerArrayRef& aValues, QStringList* slKeywords) const
{
    if (!aValues || !slKeywords)
        return false;
    slKeywords->clear();
    for (const TKeywordList::Entry& entry : FList.FItems)
        if (entry.Object->Integers()->Operation_Intersection(*aValues)->GetCount() > 0)
            slKeywords->append(entry.Name);
    return !slKeywords->isEmpty();
}

IIntegerArrayRef TKeyWords::FindValues(QStringView strKeyword) const
{
    // Callers get their own set and can change it without altering the category.
    const TKeyword* keyword = FindKeyword(strKeyword);
    return keyword ? keyword->Integers()->Copy() : CreateIntegerArray();
}

namespace {

QStringList SplitCommaNames(const QString& text)
{
    return Delphi::SetDelimitedText(text, u',', u'"', true);
}

} // namespace

IIntegerArrayRef TKeyWords::FindValuesFromMultiUnion(const QString& strCommaKeywords) const
{
    IIntegerArrayRef result = CreateIntegerArray();
    // Names that match no category are skipped; if none matches, the result is an empty set.
    for (const QString& name : SplitCommaNames(strCommaKeywords))
        if (const TKeyword* keyword = FindKeyword(name))
            result->Do_Union(*keyword->Integers());
    return result;
}

IIntegerArrayRef TKeyWords::FindValuesFromMultiIntersection(const QString& strCommaKeywords) const
{
    // Unset means that no named category has been found yet. Starting from an empty set would make
    // every intersection empty. With A holding 1, 2, 3 and B holding 2, 3, 4, "A,X,B" gives 2 and
    // 3 when X does not exist.
    IIntegerArrayRef result;
    for (const QString& name : SplitCommaNames(strCommaKeywords)) {
        const TKeyword* keyword = FindKeyword(name);
        if (!keyword)
            continue;
        if (!result)
            result = keyword->Integers()->Copy();
        else
            result->Do_Intersection(*keyword->Integers());
    }
    return result ? result : CreateIntegerArray();
}

IIntegerArrayRef TKeyWords::FindValuesOnlyInSingle(QStringView strKeyword) const
{
    const TKeyword* single = FindKeyword(strKeyword);
    if (!single)
        return CreateIntegerArray();
    // The work is done on a copy, so the category keeps its numbers. From 1, 2, 3, with other
    // categories holding 2 and 3, 5, only 1 remains. Hidden categories count as well, since the
    // full list is walked.
    IIntegerArrayRef result = single->Integers()->Copy();
    for (const TKeywordList::Entry& entry : FList.FItems) {
        if (result->GetCount() == 0)
            break;
        if (!SameKeywordName(entry.Name, strKeyword))
            result->Do_Difference(*entry.Object->Integers());
    }
    return result;
}

IIntegerArrayRef TKeyWords::FindValuesPartial(QStringView strKeyword, QStringList* slKeywords) const
{
    if (slKeywords)
        slKeywords->clear();
    IIntegerArrayRef result = CreateIntegerArray();
    for (const TKeywordList::Entry& entry : FList.FItems) {
        // An empty text is contained in every name and so gives the numbers of all categories.
        if (!entry.Name.contains(strKeyword))
            continue;
        result->Do_Union(*entry.Object->Integers());
        if (slKeywords)
            slKeywords->append(entry.Name);
    }
    return result;
}

TKeyword& TKeyWords::FavouritesKeyword()
{
    if (FFavourites)
        return *FFavourites;
    const QString name = GetNiceKeyword(QStringLiteral("Favourites"));
    TKeyword* keyword = FindKeyword(name);
    if (!keyword) {
        // AddKeyword marks the list changed, because DoNotSave can be set only once the category
        // exists. The flag is therefore put back, but only if it was false before, so that earlier
        // unsaved changes are not forgotten.
        const bool wasChanged = FChanged;
        keyword = &AddKeyword(name, CreateIntegerArray());
        keyword->SetDoNotSave(true);
        if (!wasChanged)
            FChanged = false;
    }
    // The pointer stays valid while entries move within the list, because each entry owns its
    // category through a pointer. A category of this name that already existed is held as it is,
    // without setting DoNotSave.
    FFavourites = keyword;
    return *keyword;
}

TKeyWords& KeyWordsInstance()
{
    static TKeyWords instance;
    return instance;
}

TKeyword& FavouritesKeyword()
{
    return KeyWordsInstance().FavouritesKeyword();
}

void SwapKeywordMember(TKeyword& keyword, std::int32_t nr)
{
    const IIntegerArrayRef& numbers = keyword.Integers();
    if (numbers->Operation_Membership(nr))
        numbers->Remove(nr);
    else {
        // Adding does not by itself promise the sorted order that Integers keeps, hence the sort.
        numbers->Add(nr);
        numbers->Sort();
    }
    // Only the category's own flag is set, which also clears Saved; the changed flag of TKeyWords
    // is not touched.
    keyword.SetChanged(true);
}

QStringList KeywordsWithoutSets(const QStringList& List)
{
    QStringList result = List;
    const TSymbolSets& sets = TSymbolSets::Instance();
    for (int i = 0; i < sets.Count(); ++i) {
        // The index is looked up anew for each set, since earlier removals shift the entries. At
        // most one entry goes per set, which is enough for lists that hold each name once.
        const int index = IndexOfKeywordName(result, sets.GetSymbolSet(i)->GetNiceSymbolSetName());
        if (index >= 0)
            result.removeAt(index);
    }
    TCategoryGroups::RemoveFromList(result);
    return result;
}
