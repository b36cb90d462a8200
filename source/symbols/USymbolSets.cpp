/*
 * Keeps the built-in symbol sets in one constant table and answers questions about them by flag,
 * by negative set number or by list index. TSymbolSets builds one TSymbolSet per row; a set looks
 * its semio numbers up in the categories at the first GetIds and keeps them until ClearInstance
 * drops the whole singleton. Names and credits are translated at each call, straight from the
 * table. The credit line is put together here too, and the category groups and their link to the
 * administrator settings follow at the end.
 */
#include "source/symbols/USymbolSets.h"

#include "source/symbols/UKeywords.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"

#include <QSet>

#include <array>

namespace {

// One row of the built-in table. Names and credits are message ids: stored untranslated,
// shown through the translation function.
struct TSymbolSetInfo
{
    // A single bit, unique in the table, since selections are built by OR: 2 | 4 = 6 selects
    // Mulberry and ARASAAC.
    std::int32_t SymbolSetId;
    std::int32_t SemioSetId;
    const char* RawName;
    bool IsUserSymbols;
    TDefaultTolerance DefaultTolerance;
    const char* Copyright;
};

// One message id for three rows, so their translated credits are equal and merge into one when the
// credit line drops duplicates.
const char* const ArasaacCopyright = N_("ARASAAC (https://arasaac.org)");

// Row order is the list order that GetSymbolSet and GetNiceNames follow. The array size must match
// the rows: with fewer rows the rest would be zero-filled, with null name and credit pointers.
const std::array<TSymbolSetInfo, 14> SymbolSetTable = { {
    { 1, -999, N_("Corvale Symbol Set"), false, TDefaultTolerance::dt50,
        N_("Corvale (https://www.corvale.com)") },
    { 2, -998, N_("Mulberry Symbol Set"), false, TDefaultTolerance::dt160,
        N_("Mulberry (https://mulberrysymbols.org)") },
    { 4, -997, N_("ARASAAC Symbol Set"), false, TDefaultTolerance::dt160, ArasaacCopyright },
    { 8, -993, N_("User Semios"), true, TDefaultTolerance::dt160,
        N_("User symbols (Copyright undefined)") },
    { 64, -984, N_("Ordanix Symbol Set"), false, TDefaultTolerance::dt160,
        N_("Ordanix Symbol Set") },
    { 128, -992, N_("Sign Language Spanish"), false, TDefaultTolerance::dt160,
        N_("Sign Language Spanish (https://arasaac.org)") },
    { 256, -991, N_("ARASAAC Symbol Set Black and White"), false, TDefaultTolerance::dt160,
        ArasaacCopyright },
    { 512, -990, N_("Network Semios"), true, TDefaultTolerance::dt160,
        N_("Network symbols (Copyright undefined)") },
    { 1024, -996, N_("ARASAAC Symbol Set Danish"), false, TDefaultTolerance::dt160,
        ArasaacCopyright },
    { 2048, -989, N_("Semiogenda Symbol Set"), false, TDefaultTolerance::dt10,
        N_("Semiogenda (https://www.semiogenda.com)") },
    { 4096, -988, N_("Custom Semios"), true, TDefaultTolerance::dt160,
        N_("Custom symbols (Copyright undefined)") },
    { 8192, -987, N_("Semiofrance Symbol Set"), false, TDefaultTolerance::dt160,
        N_("Semiofrance symbols (https://www.semiofrance.fr)") },
    { 16384, -986, N_("United Nations OCHA Symbol Set"), false, TDefaultTolerance::dt160,
        N_("United Nations OCHA symbols (https://www.unocha.org)") },
    { 32768, -985, N_("Ik en Ko Symbol Set"), false, TDefaultTolerance::dt160,
        N_("Ik en Ko symbols (https://www.ikenko.nl)") },
} };

// Matches one exact flag, not a mask: 4 finds ARASAAC, while 6 finds nothing and gives nullptr.
const TSymbolSetInfo* FindInfo(std::int32_t iSymbolSet)
{
    for (const TSymbolSetInfo& info : SymbolSetTable)
        if (info.SymbolSetId == iSymbolSet)
            return &info;
    return nullptr;
}

// A set is chosen by a mask when its flag ANDed with the mask is above 0. Every flag is a
// single bit below the sign bit, so the unsigned test gives the same answer.
bool IsInMask(std::int32_t iFlag, std::int32_t iMask)
{
    return (std::uint32_t(iFlag) & std::uint32_t(iMask)) != 0;
}

std::unique_ptr<TSymbolSets>& SymbolSetsSingleton()
{
    static std::unique_ptr<TSymbolSets> instance;
    return instance;
}

} // namespace

// ---- TSymbolSet --------------------------------------------------------------------------

TSymbolSet::TSymbolSet(std::int32_t iSymbolSet, std::int32_t iSemioSetId,
    TDefaultTolerance defTolerance, bool blnIsUserSymbols)
    : FSymbolSetId(iSymbolSet)
    , FIsUserSymbols(blnIsUserSymbols)
    , FDefaultTolerance(defTolerance)
    , FSemioSetId(iSemioSetId)
{ }

IIntegerArrayRef TSymbolSet::GetIds()
{
    // The search key is the translated name, so the numbers found depend on the language in force
    // at this first call.
    if (!FIds)
        FIds = KeyWordsInstance().FindValues(GetNiceSymbolSetName());
    return FIds;
}

QString TSymbolSet::GetRawSymbolSetName() const
{
    return ::GetRawSymbolSetName(FSymbolSetId);
}

QString TSymbolSet::GetNiceSymbolSetName() const
{
    const QString raw = GetRawSymbolSetName();
    // An empty name is not translated, because in gettext catalogues the empty message id stands
    // for the header entry.
    return raw.isEmpty() ? raw : _(raw);
}

QString TSymbolSet::GetNiceCopyright() const
{
    return GetSymbolSetCopyright(FSymbolSetId);
}

QString GetRawSymbolSetName(std::int32_t iSymbolSet)
{
    const TSymbolSetInfo* info = FindInfo(iSymbolSet);
    return info ? QString::fromUtf8(info->RawName) : QString();
}

QString GetSymbolSetCopyright(std::int32_t iSymbolSet)
{
    const TSymbolSetInfo* info = FindInfo(iSymbolSet);
    return info ? _(info->Copyright) : QString();
}

// ---- TSymbolSets -------------------------------------------------------------------------

TSymbolSets::TSymbolSets()
{
    FSets.reserve(SymbolSetTable.size());
    for (const TSymbolSetInfo& info : SymbolSetTable)
        FSets.push_back(std::make_unique<TSymbolSet>(
            info.SymbolSetId, info.SemioSetId, info.DefaultTolerance, info.IsUserSymbols));
}

TSymbolSets& TSymbolSets::Instance()
{
    std::unique_ptr<TSymbolSets>& instance = SymbolSetsSingleton();
    if (!instance)
        instance = std::make_unique<TSymbolSets>();
    return *instance;
}

// Destroys the sets with the singleton, so every TSymbolSet pointer or reference taken from it
// before is invalid afterwards.
void TSymbolSets::ClearInstance()
{
    SymbolSetsSingleton().reset();
}

TSymbolSet* TSymbolSets::GetSymbolSet(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FSets[std::size_t(index)].get();
}

TSymbolSet& TSymbolSets::GetBySymbolSetId(std::int32_t iId) const
{
    for (const std::unique_ptr<TSymbolSet>& set : FSets)
        if (set->SymbolSetId() == iId)
            return *set;
    throw Exception(QStringLiteral("Symbol Set Id not valid"));
}

// Takes the negative number, for example -998 for Mulberry, whose flag is 2; the two kinds of
// number are not interchangeable.
TSymbolSet& TSymbolSets::GetBySemioSetId(std::int32_t iId) const
{
    for (const std::unique_ptr<TSymbolSet>& set : FSets)
        if (set->SemioSetId() == iId)
            return *set;
    throw Exception(QStringLiteral("Symbol Set Id not valid"));
}

IIntegerArrayRef TSymbolSets::CreateSelectedSetsIds(std::int32_t iSelectedSets)
{
    // The union goes into a new array, because GetIds returns each set's cached object and a union
    // into that would change the set itself. With mask 0 no set is added.
    IIntegerArrayRef result = CreateIntegerArray();
    for (const std::unique_ptr<TSymbolSet>& set : FSets)
        if (IsInMask(set->SymbolSetId(), iSelectedSets))
            result->Do_Union(*set->GetIds());
    return result;
}

QStringList TSymbolSets::GetNiceNames() const
{
    QStringList names;
    names.reserve(Count());
    for (const std::unique_ptr<TSymbolSet>& set : FSets)
        names.append(set->GetNiceSymbolSetName());
    return names;
}

// ---- credits -----------------------------------------------------------------------------

QString GetEmojiCopyright()
{
    return QStringLiteral("Emoji (OpenMoji, CC BY-SA 4.0, https://openmoji.org)");
}

QString GetOpenMojiCopyright()
{
    return QStringLiteral("OpenMoji (CC BY-SA 4.0, https://openmoji.org)");
}

void GetSymbolSetsCopyright(std::int32_t iSets, bool blnUserPhotos, bool blnEmoji, QString& Result)
{
    GetSymbolSetsCopyright(iSets, blnUserPhotos, blnEmoji, false, Result);
}

void GetSymbolSetsCopyright(
    std::int32_t iSets, bool blnUserPhotos, bool blnEmoji, bool blnOpenMoji, QString& Result)
{
    // Result is left alone here, so a caller's earlier text survives; from the next statement on
    // it is replaced. A negative iSets asks for nothing by itself.
    if (!(blnUserPhotos || iSets > 0 || blnEmoji || blnOpenMoji))
        return;
    Result = _("Semios:");

    // Sorted without duplicates: the ARASAAC sets share one credit, named once.
    QStringList credits;
    // The texts are translated before sorting, so order and duplicates follow the language shown.
    for (const TSymbolSetInfo& info : SymbolSetTable)
        if (IsInMask(info.SymbolSetId, iSets))
            credits.append(_(info.Copyright));
    SortKeywordNames(credits, true);

    // Each piece is joined on with one blank. In English, mask 6 with emoji gives the label, then
    // ARASAAC, Mulberry and Emoji; OpenMoji, photos and emoji stay outside the sorting.
    const QString pieceFormat = QStringLiteral("%s %s");
    for (const QString& credit : std::as_const(credits))
        Result = Delphi::Format(pieceFormat, { Result, credit });
    if (blnOpenMoji)
        Result = Delphi::Format(pieceFormat, { Result, GetOpenMojiCopyright() });
    if (blnUserPhotos)
        Result = Delphi::Format(pieceFormat, { Result, _("User photos (Copyright undefined)") });
    if (blnEmoji)
        Result = Delphi::Format(pieceFormat, { Result, GetEmojiCopyright() });
    Result += u' ';
}

// ---- TCategoryGroups ---------------------------------------------------------------------

TCategoryGroups::TCategoryGroups()
{
    // Group g is kept at position g - 1, here and in the two accessors; group 1 starts as "1" at
    // position 0.
    FCategoryGroupsArray.reserve(CategoryGroupCount);
    for (int g = 1; g <= CategoryGroupCount; ++g)
        FCategoryGroupsArray.push_back(QString::number(g));
}

QString TCategoryGroups::GetName(int iCategoryGroup)
{
    return Delphi::Format(QStringLiteral("Category Group %d"), { iCategoryGroup });
}

QString TCategoryGroups::GetNiceName(int iCategoryGroup)
{
    return GetNiceKeyword(GetName(iCategoryGroup));
}

QString TCategoryGroups::GetDefaultDescription(int iCategoryGroup)
{
    return Delphi::Format(_("Category Group %d"), { iCategoryGroup });
}

QString TCategoryGroups::GetCategoryGroupsArray(int index) const
{
    if (index < 1 || index > CategoryGroupCount)
        return QString();
    return FCategoryGroupsArray[std::size_t(index - 1)];
}

void TCategoryGroups::SetCategoryGroupsArray(int index, const QString& Value)
{
    if (index < 1 || index > CategoryGroupCount)
        return;
    FCategoryGroupsArray[std::size_t(index - 1)] = Value;
}

void TCategoryGroups::GetCategoryGroupStringFromSet(std::int32_t iSet, QString& Result) const
{
    // For example 0x80000003 gives group 3, whose string is "3" until it is changed; a symbol set
    // number such as -998 gives 0.
    const int group = CategoryGroupOfSet(iSet);
    if (group != 0)
        Result += GetCategoryGroupsArray(group);
}

bool TCategoryGroups::IsSetInCategoryGroupString(
    std::int32_t iSet, const QString& strCategoryGroupString) const
{
    const int group = CategoryGroupOfSet(iSet);
    if (group == 0)
        return false;
    // A plain substring test: with the initial strings, the text "135" contains groups 1, 3 and 5.
    // Strings set for the groups should therefore not occur inside each other.
    return strCategoryGroupString.contains(GetCategoryGroupsArray(group));
}

void TCategoryGroups::RemoveFromList(QStringList& slKeywords)
{
    for (int g = 1; g <= CategoryGroupCount; ++g) {
        // The index is looked up anew for each group, as every removal shifts the entries behind
        // it.
        const int index = IndexOfKeywordName(slKeywords, GetNiceName(g));
        if (index >= 0)
            slKeywords.removeAt(index);
    }
}

TCategoryGroups& CategoryGroupsInstance()
{
    static TCategoryGroups instance;
    return instance;
}

// ---- TCategoryKeywords ----------------------------------------------------------------------

QString TCategoryKeywords::DefaultDescription(int group)
{
    return TCategoryGroups::GetDefaultDescription(group);
}

QString TCategoryKeywords::GroupName(int group)
{
    return TCategoryGroups::GetName(group);
}

QString TCategoryKeywords::GroupNiceName(int group)
{
    return TCategoryGroups::GetNiceName(group);
}

QStringList TCategoryKeywords::RawKeywords()
{
    QStringList raw;
    QSet<QString> seen;
    for (const QString& name : KeyWordsInstance().GetList(true).Names()) {
        const QString stored = GetRawKeyword(name);
        // Two display names can lead to one stored name. Names differing only in case count as the
        // same, and the first spelling met is kept, in list order.
        if (!seen.contains(stored.toCaseFolded())) {
            seen.insert(stored.toCaseFolded());
            raw.append(stored);
        }
    }
    return raw;
}

QString TCategoryKeywords::NiceKeyword(const QString& raw)
{
    return GetNiceKeyword(raw);
}

void TCategoryKeywords::ChangeName(const QString& oldName, const QString& newName)
{
    TKeyWords& keywords = KeyWordsInstance();
    if (oldName == newName || !keywords.FindKeyword(oldName))
        return;
    keywords.ChangeName(oldName, newName);
}

// The global qualifier in the body is needed: without it the call would find this member and
// recurse without end.
void TCategoryKeywords::SetNiceKeyword(const QString& raw, const QString& nice)
{
    ::SetNiceKeyword(raw, nice);
}

void InstallCategoryKeywords()
{
    // Static because SetCategoryKeywords receives its address, which must stay valid after this
    // function returns.
    static TCategoryKeywords keywords;
    SetCategoryKeywords(&keywords);
}
