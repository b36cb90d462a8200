/*
 * Checks the fourteen built-in symbol sets, their credit lines, the numbers they take from the
 * categories, and the nine category groups. The fixture tests work on two process-wide objects,
 * the keyword list and the symbol sets. A set looks up its category by name when its numbers are
 * first asked for and then keeps its own copy, so a test adds categories before that first use or
 * rebuilds the sets with ClearInstance. Language, locale directory and nice names are process-wide
 * too but are not covered by the fixture's reset, so the tests that change them restore them at
 * their end.
 */
#include "source/symbols/USymbolSets.h"

#include "source/symbols/UKeywords.h"

#include "platform/i18n/Gettext.h"
#include "platform/base/UException.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Every test starts with no categories and fresh symbol sets (their number caches empty).
class SymbolSetsTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // Runs before and after each fixture test, so neither a test outside the fixture nor the next
    // one inherits categories.
    static void Reset()
    {
        KeyWordsInstance().Clear();
        // Comes after Clear so that the emptied list starts out marked as unchanged, whatever
        // Clear did to that mark.
        KeyWordsInstance().SetUnChanged();
        // The sets hold copies of the category numbers, so emptying the categories alone would
        // leave the numbers of the previous test in them.
        TSymbolSets::ClearInstance();
    }

    static void AddCategory(const QString& name, std::initializer_list<std::int32_t> values)
    {
        KeyWordsInstance().AddKeyword(name, CreateIntegerArrayOf(values));
    }

    // Copies the numbers out in the order the set holds them, so comparing with a vector checks
    // the order as well as the content.
    static std::vector<std::int32_t> Values(const IIntegerArrayRef& set)
    {
        std::vector<std::int32_t> result;
        for (int i = 0; i < set->GetCount(); ++i)
            result.push_back(set->GetItem(i));
        return result;
    }
};

// One expected set; its place in the table is also its expected index in TSymbolSets.
struct SetRow
{
    // A single bit, so that several sets can be joined in one mask: 5 stands for sets 1 and 4.
    std::int32_t SymbolSetId;
    // A negative number that identifies the same set on its own; it cannot be derived from the
    // flag, as flag 64 has -984 while flag 128 has -992.
    std::int32_t SemioSetId;
    // The untranslated name; with no language chosen the nice name is expected to be the same.
    const char* RawName;
    bool IsUser;
    TDefaultTolerance Tolerance;
};

// The rows must stay in index order because the test walks them with a running index. The flags
// double from row to row except after 8, where 16 and 32 belong to no set and 64 follows as the
// fifth row.
const SetRow BuiltInSets[] = {
    { 1, -999, "Corvale Symbol Set", false, TDefaultTolerance::dt50 },
    { 2, -998, "Mulberry Symbol Set", false, TDefaultTolerance::dt160 },
    { 4, -997, "ARASAAC Symbol Set", false, TDefaultTolerance::dt160 },
    { 8, -993, "User Semios", true, TDefaultTolerance::dt160 },
    { 64, -984, "Ordanix Symbol Set", false, TDefaultTolerance::dt160 },
    { 128, -992, "Sign Language Spanish", false, TDefaultTolerance::dt160 },
    { 256, -991, "ARASAAC Symbol Set Black and White", false, TDefaultTolerance::dt160 },
    { 512, -990, "Network Semios", true, TDefaultTolerance::dt160 },
    { 1024, -996, "ARASAAC Symbol Set Danish", false, TDefaultTolerance::dt160 },
    { 2048, -989, "Semiogenda Symbol Set", false, TDefaultTolerance::dt10 },
    { 4096, -988, "Custom Semios", true, TDefaultTolerance::dt160 },
    { 8192, -987, "Semiofrance Symbol Set", false, TDefaultTolerance::dt160 },
    { 16384, -986, "United Nations OCHA Symbol Set", false, TDefaultTolerance::dt160 },
    { 32768, -985, "Ik en Ko Symbol Set", false, TDefaultTolerance::dt160 },
};

} // namespace

// Reaches each set by index, by flag and by semio set number, and compares addresses to prove that
// the three ways lead to one object and not to equal copies.
TEST_F(SymbolSetsTest, FourteenSetsInTheirFixedOrder)
{
    TSymbolSets& sets = TSymbolSets::Instance();
    ASSERT_EQ(sets.Count(), 14);
    int index = 0;
    for (const SetRow& row : BuiltInSets) {
        // Adds the set's name to a failure message, since the failing line is the same for all the
        // rows.
        SCOPED_TRACE(row.RawName);
        TSymbolSet* set = sets.GetSymbolSet(index++);
        // Must be an ASSERT: the lines below dereference the pointer.
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->SymbolSetId(), row.SymbolSetId);
        EXPECT_EQ(set->SemioSetId(), row.SemioSetId);
        EXPECT_EQ(set->GetRawSymbolSetName(), QString::fromUtf8(row.RawName));
        EXPECT_EQ(set->GetNiceSymbolSetName(), QString::fromUtf8(row.RawName));
        EXPECT_EQ(set->IsUserSymbols(), row.IsUser);
        EXPECT_EQ(set->DefaultTolerance(), row.Tolerance);
        EXPECT_FALSE(set->GetNiceCopyright().isEmpty());
        EXPECT_EQ(&sets.GetBySymbolSetId(row.SymbolSetId), set);
        EXPECT_EQ(&sets.GetBySemioSetId(row.SemioSetId), set);
    }
    // An index outside 0 to 13 gives null, whereas the lookups by flag or number throw.
    EXPECT_EQ(sets.GetSymbolSet(-1), nullptr);
    EXPECT_EQ(sets.GetSymbolSet(14), nullptr);
}

// Flags and numbers that match no set raise an exception, so callers of these two lookups get a
// reference that needs no null check.
TEST_F(SymbolSetsTest, UnusedFlagsAndNumbersAreRefused)
{
    TSymbolSets& sets = TSymbolSets::Instance();
    // 16 and 32 are the gaps between the flags, 65536 lies just above the highest one, and 3 is a
    // mask of sets 1 and 2: the lookup takes exactly one flag and does not pick a set out of a
    // mask.
    for (const std::int32_t flag : { 0, 16, 32, 3, 65536, -1 }) {
        SCOPED_TRACE(flag);
        // Written out instead of EXPECT_THROW because the message is checked too.
        try {
            (void)sets.GetBySymbolSetId(flag);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Symbol Set Id not valid"));
        }
    }
    // -995 and -994 lie inside the range of used numbers, -999 to -984, yet belong to no set, so a
    // range check alone would not be enough.
    for (const std::int32_t number : { -995, -994, -1000, 0, 999 })
        EXPECT_THROW((void)sets.GetBySemioSetId(number), Exception) << number;
}

TEST_F(SymbolSetsTest, CreditsOfSetsAndTheSharedArasaacCredit)
{
    TSymbolSets& sets = TSymbolSets::Instance();
    const QString arasaac = sets.GetBySymbolSetId(4).GetNiceCopyright();
    EXPECT_TRUE(arasaac.startsWith(QStringLiteral("ARASAAC (")));
    EXPECT_EQ(sets.GetBySymbolSetId(256).GetNiceCopyright(), arasaac);
    EXPECT_EQ(sets.GetBySymbolSetId(1024).GetNiceCopyright(), arasaac);
    EXPECT_EQ(sets.GetBySymbolSetId(8).GetNiceCopyright(),
        QStringLiteral("User symbols (Copyright undefined)"));
    // For this set the credit is no more than its name.
    EXPECT_EQ(sets.GetBySymbolSetId(64).GetNiceCopyright(), QStringLiteral("Ordanix Symbol Set"));
    // The free functions answer an unused flag with an empty string, where GetBySymbolSetId
    // throws.
    EXPECT_TRUE(GetSymbolSetCopyright(16).isEmpty());
    EXPECT_TRUE(GetRawSymbolSetName(32).isEmpty());
}

// The line is built as "Semios: " followed by the credits, each with a space after it, the last
// one included. Sorting goes by the credit text and not by flag: mask 5 names set 1 and set 4, yet
// ARASAAC comes before Corvale.
TEST_F(SymbolSetsTest, CopyrightLineOfSetsSortedWithEachCreditOnce)
{
    TSymbolSets& sets = TSymbolSets::Instance();
    const QString arasaac = sets.GetBySymbolSetId(4).GetNiceCopyright();
    const QString corvale = sets.GetBySymbolSetId(1).GetNiceCopyright();

    // The old text shows that the function replaces the line instead of appending to it.
    QString line = QStringLiteral("untouched");
    GetSymbolSetsCopyright(5, false, false, line);
    EXPECT_EQ(line, QStringLiteral("Semios: ") + arasaac + u' ' + corvale + u' ');

    // The three ARASAAC sets share one credit.
    line.clear();
    GetSymbolSetsCopyright(4 | 256 | 1024, false, false, line);
    EXPECT_EQ(line, QStringLiteral("Semios: ") + arasaac + u' ');

    // With an empty mask and both switches off there is nothing to credit, and the caller's string
    // is left as it was.
    line = QStringLiteral("untouched");
    GetSymbolSetsCopyright(0, false, false, line);
    EXPECT_EQ(line, QStringLiteral("untouched"));

    // The two switches add the user photos and the emoji credit without any set. Photos come
    // before Emoji, so these two are not put in alphabetical order.
    line.clear();
    GetSymbolSetsCopyright(0, true, true, line);
    EXPECT_EQ(line,
        QStringLiteral("Semios: User photos (Copyright undefined) ") + GetEmojiCopyright() + u' ');

    // A mask of unused flags still opens the line, with no credit in it.
    line = QStringLiteral("untouched");
    GetSymbolSetsCopyright(16 | 32, false, false, line);
    EXPECT_EQ(line, QStringLiteral("Semios: "));

    line.clear();
    GetSymbolSetsCopyright(1, false, true, line);
    EXPECT_EQ(line, QStringLiteral("Semios: ") + corvale + u' ' + GetEmojiCopyright() + u' ');
    EXPECT_TRUE(GetEmojiCopyright().startsWith(QStringLiteral("Emoji (")));
    EXPECT_TRUE(GetEmojiCopyright().contains(QStringLiteral("CC BY-SA 4.0")));
}

// The result holds each number once and in ascending order, whatever the order of the flags or of
// the category's own numbers.
TEST_F(SymbolSetsTest, SelectedSetsAreTheUnionOfTheirCategories)
{
    // 1000002 is in this category and the next one, so the union of the two sets has three
    // numbers, not four.
    AddCategory(QStringLiteral("User Semios"), { 1000001, 1000002 });
    AddCategory(QStringLiteral("Network Semios"), { 1000002, 1000007 });
    // Given out of order on purpose; the numbers come back as 1, 3, 5.
    AddCategory(QStringLiteral("Corvale Symbol Set"), { 5, 1, 3 });

    TSymbolSets& sets = TSymbolSets::Instance();
    EXPECT_EQ(sets.CreateSelectedSetsIds(0)->GetCount(), 0);
    EXPECT_EQ(
        Values(sets.CreateSelectedSetsIds(8)), (std::vector<std::int32_t> { 1000001, 1000002 }));
    EXPECT_EQ(
        Values(sets.CreateSelectedSetsIds(512)), (std::vector<std::int32_t> { 1000002, 1000007 }));
    // Flag 4 is a valid set, but no category has its name here, so it adds nothing and causes no
    // error.
    EXPECT_EQ(Values(sets.CreateSelectedSetsIds(1 | 8 | 512 | 4)),
        (std::vector<std::int32_t> { 1, 3, 5, 1000001, 1000002, 1000007 }));

    // Flags no set has (16, 32, high bits) choose nothing.
    EXPECT_EQ(sets.CreateSelectedSetsIds(16 | 32 | 0x40000000)->GetCount(), 0);
    // Unused flags mixed with a used one are skipped and do not spoil the rest of the mask.
    EXPECT_EQ(Values(sets.CreateSelectedSetsIds(8 | 16 | 0x10000)),
        (std::vector<std::int32_t> { 1000001, 1000002 }));

    // A new set each time: changing it changes no set.
    IIntegerArrayRef selected = sets.CreateSelectedSetsIds(8);
    selected->Add(42);
    EXPECT_EQ(sets.GetBySymbolSetId(8).GetIds()->GetCount(), 2);
}

// GetIds hands out the cached set itself, so its callers share one object, and a category that
// changes later is not seen until ClearInstance.
TEST_F(SymbolSetsTest, NumbersAreCachedOnFirstUseUntilTheSetsAreRebuilt)
{
    TSymbolSet& custom = TSymbolSets::Instance().GetBySymbolSetId(4096);
    // This first call fills the cache. No category exists yet, and the empty result is cached like
    // any other.
    IIntegerArrayRef ids = custom.GetIds();
    EXPECT_EQ(ids->GetCount(), 0);

    // The category arriving later does not reach the cache...
    AddCategory(QStringLiteral("Custom Semios"), { 2000001 });
    // Compares the references, not the contents: both calls return the same object.
    EXPECT_EQ(custom.GetIds(), ids);
    EXPECT_EQ(custom.GetIds()->GetCount(), 0);

    // ...but what callers put into the cached set stays there.
    ids->Add(2000005);
    EXPECT_EQ(custom.GetIds()->GetItem(0), 2000005);

    // The cache holds a copy: the category keeps its own numbers.
    EXPECT_EQ(KeyWordsInstance().FindKeyword(u"Custom Semios")->Integers()->GetCount(), 1);

    TSymbolSets::ClearInstance();
    // The set is looked up again because the reference taken above belongs to the sets from before
    // ClearInstance. The new set reads the category afresh, so 2000001 appears and the added
    // 2000005 is gone.
    EXPECT_EQ(Values(TSymbolSets::Instance().GetBySymbolSetId(4096).GetIds()),
        std::vector<std::int32_t> { 2000001 });
}

// ---- category groups ---------------------------------------------------------------------

TEST(CategoryGroupNumbers, SignBitMarksAGroup)
{
    EXPECT_EQ(CategoryGroupSetNumber(1), INT32_MIN + 1);
    EXPECT_EQ(CategoryGroupSetNumber(9), INT32_MIN + 9);

    struct Case
    {
        std::int32_t Set;
        int Group;
    };
    // Being negative is not enough to be a group. Without its sign bit -999 leaves 2147482649, far
    // above 9, so the semio set numbers of the symbol sets are not mistaken for groups.
    const Case cases[] = {
        { INT32_MIN + 1, 1 },
        { INT32_MIN + 5, 5 },
        { INT32_MIN + 9, 9 },
        { INT32_MIN, 0 }, // the sign bit alone
        { INT32_MIN + 10, 0 }, // group numbers from 10 on
        { INT32_MIN + 123, 0 },
        { -999, 0 },
        { -1, 0 },
        { 0, 0 },
        { 5, 0 },
        { INT32_MAX, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CategoryGroupOfSet(c.Set), c.Group) << c.Set;
}

// Each group has a short string, at first its own digit, and a group string is these pieces joined
// together. Group numbers outside 1 to 9 read as empty and are ignored when written.
TEST(CategoryGroups, GroupStringsNamesAndMembership)
{
    TCategoryGroups groups;
    for (int g = 1; g <= 9; ++g)
        EXPECT_EQ(groups.GetCategoryGroupsArray(g), QString::number(g));
    EXPECT_EQ(groups.GetCategoryGroupsArray(0), QString());
    EXPECT_EQ(groups.GetCategoryGroupsArray(10), QString());
    groups.SetCategoryGroupsArray(10, QStringLiteral("x")); // ignored
    groups.SetCategoryGroupsArray(0, QStringLiteral("x")); // ignored
    EXPECT_EQ(groups.GetCategoryGroupsArray(10), QString());

    EXPECT_EQ(TCategoryGroups::GetName(3), QStringLiteral("Category Group 3"));
    EXPECT_EQ(TCategoryGroups::GetDefaultDescription(3), QStringLiteral("Category Group 3"));

    // Each call appends to the string. The set number -999 and the bare sign bit are no groups and
    // append nothing, so groups 1, 3 and 5 give "135".
    QString groupString;
    groups.GetCategoryGroupStringFromSet(CategoryGroupSetNumber(1), groupString);
    groups.GetCategoryGroupStringFromSet(-999, groupString);
    groups.GetCategoryGroupStringFromSet(CategoryGroupSetNumber(3), groupString);
    groups.GetCategoryGroupStringFromSet(INT32_MIN, groupString);
    groups.GetCategoryGroupStringFromSet(CategoryGroupSetNumber(5), groupString);
    EXPECT_EQ(groupString, QStringLiteral("135"));

    EXPECT_TRUE(groups.IsSetInCategoryGroupString(CategoryGroupSetNumber(3), groupString));
    EXPECT_FALSE(groups.IsSetInCategoryGroupString(CategoryGroupSetNumber(2), groupString));
    // The number must be a group before the text is searched: -997 is refused although the text
    // spells it out.
    EXPECT_FALSE(groups.IsSetInCategoryGroupString(-997, QStringLiteral("-997")));
    // Group 13 does not exist, and the number is not split into groups 1 and 3.
    EXPECT_FALSE(groups.IsSetInCategoryGroupString(INT32_MIN + 13, QStringLiteral("13")));

    // Membership searches for the group's current string, not its digit, so once group 2 is "B" it
    // is found in "AB".
    groups.SetCategoryGroupsArray(2, QStringLiteral("B"));
    EXPECT_TRUE(groups.IsSetInCategoryGroupString(CategoryGroupSetNumber(2), QStringLiteral("AB")));
}

TEST(CategoryGroups, NiceNamesFollowTheBoundDescriptions)
{
    // Binds a nice name to the raw one; the lookup back to the raw name ignores case, as the
    // lower-case query below shows.
    SetNiceKeyword(TCategoryGroups::GetName(7), QStringLiteral("Daily routine"));
    EXPECT_EQ(TCategoryGroups::GetNiceName(7), QStringLiteral("Daily routine"));
    EXPECT_EQ(GetRawKeyword(QStringLiteral("daily routine")), QStringLiteral("Category Group 7"));

    // Group 7 stands here under its nice name in other letter case, and group 1 twice under its
    // default name.
    QStringList names = { QStringLiteral("Animals"), QStringLiteral("daily ROUTINE"),
        QStringLiteral("Category Group 1"), QStringLiteral("Category Group 1"),
        QStringLiteral("Food") };
    TCategoryGroups::RemoveFromList(names);
    // Each group's name is removed once.
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("Animals"), QStringLiteral("Category Group 1"),
            QStringLiteral("Food") }));
    // Binding the name to itself undoes the change, which would otherwise reach the tests that run
    // later.
    SetNiceKeyword(TCategoryGroups::GetName(7), TCategoryGroups::GetName(7));
}

TEST(CategoryGroups, SingletonStartsWithDigits)
{
    EXPECT_EQ(&CategoryGroupsInstance(), &CategoryGroupsInstance());
    EXPECT_EQ(CategoryGroupsInstance().GetCategoryGroupsArray(9), QStringLiteral("9"));
}

// The raw name stays the same in any language while the nice name follows the translation, and it
// is the nice name that finds the set's category.
TEST_F(SymbolSetsTest, TranslatedNamesAndCreditLine)
{
    SetLocaleDirectory(QStringLiteral(ORDANIX_BINARY_DIR "/tests/symbols/locale"));
    UseLanguage(QStringLiteral("nl"));
    // Rebuilds the sets after the language switch, so that none made under the earlier language is
    // used.
    TSymbolSets::ClearInstance();
    TSymbolSet& arasaac = TSymbolSets::Instance().GetBySymbolSetId(4);
    EXPECT_EQ(arasaac.GetRawSymbolSetName(), QStringLiteral("ARASAAC Symbol Set"));
    EXPECT_EQ(arasaac.GetNiceSymbolSetName(), QStringLiteral("ARASAAC-symboolset"));
    // The description is translated but the name is not, because the name is the key under which a
    // group is stored.
    EXPECT_EQ(TCategoryGroups::GetDefaultDescription(4), QStringLiteral("Categoriegroep 4"));
    EXPECT_EQ(TCategoryGroups::GetName(4), QStringLiteral("Category Group 4"));

    // The set's numbers are those of the category with the translated name.
    AddCategory(QStringLiteral("ARASAAC-symboolset"), { 11, 12 });
    EXPECT_EQ(Values(arasaac.GetIds()), (std::vector<std::int32_t> { 11, 12 }));

    QString line;
    GetSymbolSetsCopyright(4, false, false, line);
    EXPECT_TRUE(line.startsWith(QStringLiteral("Semio's: ARASAAC")));

    // Language and locale directory are not part of Reset, so they are put back here for the tests
    // that follow.
    UseLanguage(QStringLiteral("en"));
    SetLocaleDirectory(QString());
}

// The administrator settings reach the program's categories: Hide Categories lists the
// library's stored names, and a group's description renames the group's category (and names
// it when the category comes later).
TEST_F(SymbolSetsTest, TheAdministratorSettingsReachTheCategoriesAndRenameTheGroups)
{
    // Group 2 gets a category now and group 3 does not, so the renaming is tested both on an
    // existing category and on one that arrives later.
    KeyWordsInstance().MergeFromStrings({ QStringLiteral("ordanixtestanimals=1-3"),
        TCategoryGroups::GetName(2) + QStringLiteral("=4,5") });
    // Sets the process-wide object that CategoryKeywords returns; it is taken away again at the
    // end of the test.
    InstallCategoryKeywords();
    ICategoryKeywords* keywords = CategoryKeywords();
    ASSERT_NE(keywords, nullptr);
    const QStringList raw = keywords->RawKeywords();
    EXPECT_TRUE(raw.contains(QStringLiteral("ordanixtestanimals")));
    EXPECT_TRUE(raw.contains(TCategoryGroups::GetName(2)));

    TSettingsAdmin admin;
    admin.SetCategoryGroupDescriptions(2, QStringLiteral("Food"));
    admin.SetCategoryGroupDescriptions(3, QStringLiteral("Drinks"));
    // One call handles both groups: the category of group 2 is renamed at once, while group 3 only
    // gets its nice name bound.
    admin.ApplyCategoryGroupTranslations();
    const TKeyword* food = KeyWordsInstance().FindKeyword(u"Food");
    ASSERT_NE(food, nullptr);
    // The numbers survive the renaming; 4 and 5 are neighbours and are therefore written as a
    // range.
    EXPECT_EQ(food->Integers()->GetAsStringRanged(), QStringLiteral("4-5"));
    EXPECT_EQ(KeyWordsInstance().FindKeyword(TCategoryGroups::GetName(2)), nullptr);
    EXPECT_EQ(TCategoryGroups::GetNiceName(2), QStringLiteral("Food"));
    EXPECT_TRUE(keywords->RawKeywords().contains(TCategoryGroups::GetName(2)))
        << "stored under its own name";
    // Group 3 has no semios yet: its category takes the description once it is read.
    EXPECT_EQ(TCategoryGroups::GetNiceName(3), QStringLiteral("Drinks"));
    // The stored text uses the raw name, and reading it creates the category under the bound
    // description.
    KeyWordsInstance().MergeFromStrings({ TCategoryGroups::GetName(3) + QStringLiteral("=9") });
    EXPECT_NE(KeyWordsInstance().FindKeyword(u"Drinks"), nullptr);

    SetCategoryKeywords(nullptr);
    for (int group : { 2, 3 })
        SetNiceKeyword(TCategoryGroups::GetName(group), TCategoryGroups::GetName(group));
}
