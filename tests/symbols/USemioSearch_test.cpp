/*
 * Checks the search behind the semio browser: typed text becomes a pattern, entries are filtered
 * by pattern, number set and hidden flags, sorted by title, and cut into pages. Kept holds the
 * catalogue indexes of all hits in order, Listed those on the chosen page whose files exist. Small
 * hand-made catalogues pin down the rules. A large generated one compares the title order that is
 * kept between searches with a plain sort, and also tries a search run in slices while entries
 * change.
 */
#include "source/symbols/USemioSearch.h"

#include "platform/base/UException.h"
#include "tests/symbols/FixtureCatalogue.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QDeadlineTimer>
#include <QLocale>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// Results hold catalogue indexes; the expectations are easier to read as semio numbers. Only the
// current page is translated, not all hits.
std::vector<std::int32_t> Numbers(const FixtureCatalogue& cat, const TSemioSearchResult& result)
{
    std::vector<std::int32_t> nrs;
    for (const int index : result.Listed)
        nrs.push_back(cat.Rows[size_t(index)].Entry.Nr);
    return nrs;
}

// A null number set means no limit to any set, which is not the same as an empty set.
TSemioSearchResult Search(const FixtureCatalogue& cat, const QString& name,
    TFilterType type = ftWords, IIntegerArrayRef nrs = nullptr, int page = 0,
    bool showHidden = false)
{
    TSemioSearchRequest request;
    request.FilterName = name;
    request.FilterType = type;
    request.KeywordNrs = std::move(nrs);
    request.Page = page;
    request.ShowHidden = showHidden;
    return RunSemioSearch(cat, request);
}

class SemioSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The third argument is the name in a second language; it takes part in the search text
        // but not in the title that is sorted on.
        FCat.Add(1, QStringLiteral("dog"), QStringLiteral("hond"));
        FCat.Add(2, QStringLiteral("Cat"), QStringLiteral("kat"));
        FCat.Add(3, QStringLiteral("dogs"), QStringLiteral("honden"));
        FCat.Add(4, QStringLiteral("dog cat"), QStringLiteral("hond kat"));
        FCat.Add(5, QStringLiteral("Ελληνικά σκύλος"), QStringLiteral("ΣΚΎΛΟΣ"));
        FCat.Add(6, QStringLiteral("what?"), QStringLiteral("wat?"));
        FCat.Add(7, QStringLiteral("star*"), QStringLiteral("ster*"));
        FCat.Add(8, QStringLiteral("horse"), QStringLiteral("paard"));
    }
    FixtureCatalogue FCat;
};

} // namespace

TEST(BuildSemioNamePattern, Table)
{
    struct Case
    {
        const char* typed;
        TFilterType type;
        const char* pattern;
    };
    // Blanks part the alternatives except with ftLiteral. The question mark, asterisk and
    // backslash are escaped so that they stand for themselves.
    const Case cases[] = {
        { "dog cat", ftWords, "dog|cat" },
        { "dog cat", ftWholeWordsOnly, "\\bdog\\b|\\bcat\\b" },
        { "dog cat", ftLiteral, "dog cat" },
        { "a?b*c\\", ftWords, "a\\?b\\*c\\\\" },
        { "a  b", ftWords, "a|b" },
        // One pass over pairs: three blanks leave two, which give an empty alternative.
        { "a   b", ftWords, "a||b" },
        { "", ftWords, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            BuildSemioNamePattern(QString::fromUtf8(c.typed), c.type), QString::fromUtf8(c.pattern))
            << c.typed;
}

TEST_F(SemioSearchTest, FilterTypesOnTwoLanguages)
{
    // Titles sort case-insensitively: Cat, dog, dog cat, dogs.
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("DOG cat"))),
        (std::vector<std::int32_t> { 2, 1, 4, 3 }));
    // Whole words leave out dogs, which the plain word search above found through its first three
    // letters.
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("dog cat"), ftWholeWordsOnly)),
        (std::vector<std::int32_t> { 2, 1, 4 }));
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("dog cat"), ftLiteral)),
        (std::vector<std::int32_t> { 4 }));
    // The second language of the search text.
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("hond"), ftWholeWordsOnly)),
        (std::vector<std::int32_t> { 1, 4 }));
    EXPECT_EQ(
        Numbers(FCat, Search(FCat, QStringLiteral("paard"))), (std::vector<std::int32_t> { 8 }));
}

TEST_F(SemioSearchTest, UnicodeCaseAndWordBoundaries)
{
    // Greek: case folding and \b around non-Latin letters.
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("σκύλος"), ftWholeWordsOnly)),
        (std::vector<std::int32_t> { 5 }));
    // The title has this word in small letters, accent included, so the match relies on case
    // folding beyond ASCII.
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("ΕΛΛΗΝΙΚΆ"), ftWholeWordsOnly)),
        (std::vector<std::int32_t> { 5 }));
    // The typed part is only the start of a word; the letter after it is no boundary, so nothing
    // is found.
    EXPECT_TRUE(Search(FCat, QStringLiteral("σκύλ"), ftWholeWordsOnly).Listed.empty());
}

TEST_F(SemioSearchTest, QuestionMarkAndAsteriskMatchThemselves)
{
    // Without escaping, either character would be a quantifier with nothing to repeat, and the
    // expression would be invalid.
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("?"))), (std::vector<std::int32_t> { 6 }));
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("*"))), (std::vector<std::int32_t> { 7 }));
}

TEST_F(SemioSearchTest, InvalidExpressionRaises)
{
    // Parentheses are not escaped, so this leaves a group open and the expression cannot be
    // compiled.
    EXPECT_THROW((void)Search(FCat, QStringLiteral("dog(")), Exception);
}

TEST_F(SemioSearchTest, NumberSetHiddenAndMissingFiles)
{
    // The flags after the names are hidden, without category, and whether the file exists.
    FCat.Add(9, QStringLiteral("hidden one"), QString(), true);
    FCat.Add(10, QStringLiteral("hidden two"), QString(), true);
    FCat.Add(11, QStringLiteral("no category"), QString(), false, true);
    FCat.Add(12, QStringLiteral("no file"), QString(), false, false, false);

    TSemioSearchResult r = Search(FCat, QString());
    EXPECT_EQ(r.HiddenCount, 2);
    // Found counts hits before files are looked for and Listed leaves out the one without a file,
    // hence 9 against 8.
    EXPECT_EQ(r.Found, 9); // 8 fixtures + the entry without file; hidden ones and HideCat left out
    EXPECT_EQ(int(r.Listed.size()), 8);
    EXPECT_EQ(r.ResultText, QStringLiteral("Semios found: 9 showing 1 to 8. 2 semios are hidden."));

    r = Search(FCat, QStringLiteral("hidden"), ftWords, nullptr, 0, true);
    EXPECT_EQ(Numbers(FCat, r), (std::vector<std::int32_t> { 9, 10 }));
    EXPECT_EQ(r.HiddenText, QStringLiteral("No semios are hidden."));

    // Numbers keep to the given set; numbers outside the catalogue are passed over.
    r = Search(FCat, QString(), ftWords, CreateIntegerArrayOf({ 8, 999, 2, 9 }));
    // Number 999 does not exist and 9 is hidden. The rest come in title order, Cat before horse,
    // and not in the order of the set.
    EXPECT_EQ(Numbers(FCat, r), (std::vector<std::int32_t> { 2, 8 }));
    // Hidden semios are counted within the number set: 9 is in it, 10 is not.
    EXPECT_EQ(r.HiddenText, QStringLiteral("One semio is hidden."));

    // An empty set is a filter that lets nothing through, not even hidden semios to count.
    r = Search(FCat, QString(), ftWords, CreateIntegerArray());
    EXPECT_EQ(r.Found, 0);
    EXPECT_EQ(r.ResultText, QStringLiteral("No Semios found. No semios are hidden."));
    r = Search(FCat, QStringLiteral("horse"));
    // The count of hidden semios ignores the typed name: neither hidden title contains horse, yet
    // both are reported.
    EXPECT_EQ(r.ResultText, QStringLiteral("One Semio found. 2 semios are hidden."));
}

TEST(SemioSearchPaging, PagesOf500)
{
    FixtureCatalogue cat;
    // The numbers are padded to five digits so that title order equals number order.
    for (int i = 0; i < 1234; ++i)
        cat.Add(i, QStringLiteral("item %1").arg(i, 5, 10, QLatin1Char('0')));
    TSemioSearchResult r = Search(cat, QString(), ftWords, nullptr, 2);
    EXPECT_EQ(r.PageCount, 3);
    EXPECT_EQ(r.Page, 2);
    // 1234 hits give pages of 500, 500 and 234. Pages count from 0, so page 2 starts at index
    // 1000, while the text counts from 1 and says 1001.
    EXPECT_EQ(int(r.Listed.size()), 234);
    EXPECT_EQ(r.ResultText,
        QStringLiteral("Semios found: 1234 showing 1001 to 1234. No semios are hidden."));
    EXPECT_EQ(cat.Rows[size_t(r.Listed.front())].Entry.Nr, 1000);

    // A page beyond the last falls back to the first.
    r = Search(cat, QStringLiteral("item 0000"), ftLiteral, nullptr, 2);
    EXPECT_EQ(r.Page, 0);
    EXPECT_EQ(r.PageCount, 1);
    // The literal text fits item 00000 up to item 00009, ten titles and so a single page.
    EXPECT_EQ(r.Found, 10);

    // Exactly 500 hits must not open an empty second page; the entry added next makes it 501 and
    // two pages.
    cat.Rows.resize(500);
    EXPECT_EQ(Search(cat, QString()).PageCount, 1);
    cat.Add(5000, QStringLiteral("one more"));
    EXPECT_EQ(Search(cat, QString()).PageCount, 2);
}

TEST(SemioSearchPaging, EqualTitlesPutTheLaterEntryFirst)
{
    FixtureCatalogue cat;
    cat.Add(1, QStringLiteral("Ball"));
    cat.Add(2, QStringLiteral("apple"));
    cat.Add(3, QStringLiteral("ball"));
    // Ball and ball are equal when case is ignored, so number 3, added later, comes before 1.
    EXPECT_EQ(Numbers(cat, Search(cat, QString())), (std::vector<std::int32_t> { 2, 3, 1 }));
}

TEST(CombineSemioFilters, NilMeansNoFilter)
{
    const IIntegerArrayRef sets = CreateIntegerArrayOf({ 1, 2, 3 });
    const IIntegerArrayRef cats = CreateIntegerArrayOf({ 3, 4, 1 });
    EXPECT_EQ(CombineSemioFilters(nullptr, nullptr), nullptr);
    // With one side null the other comes back as the same object, not a copy.
    EXPECT_EQ(CombineSemioFilters(sets, nullptr), sets);
    EXPECT_EQ(CombineSemioFilters(nullptr, cats), cats);
    const IIntegerArrayRef both = CombineSemioFilters(sets, cats);
    // A set is used because the order of the numbers in the intersection is not part of the rule.
    std::set<std::int32_t> values;
    for (int i = 0; i < both->GetCount(); ++i)
        values.insert(both->GetItem(i));
    EXPECT_EQ(values, (std::set<std::int32_t> { 1, 3 }));
    EXPECT_EQ(cats->GetCount(), 3); // the category's own set is left alone
}

// ---- the kept title order ------------------------------------------------------------------

namespace {

// A generated catalogue whose number is its index, with many equal titles in different case,
// empty titles, accents, sharp s and names in other scripts.
class GeneratedCatalogue : public ISemioSearchSource
{
public:
    explicit GeneratedCatalogue(int count)
    {
        static const char* const titles[] = { "Ball", "ball", "BALL", "apple", "Apple", "Äpfel",
            "äpfel", "apfel", "é", "E", "e", "", "zebra", "Zebra crossing", "Straße", "STRASSE",
            "strasse", "כלב", "كلب", "日本", "ア", "ｱ", "dog", "Dog house", "dog-house" };
        constexpr int titleCount = int(sizeof(titles) / sizeof(titles[0]));
        // There are 25 base titles, and every third index gets a number behind it. Index 0 and
        // index 50 are both plain Ball, while 25 becomes Ball 25, so there are many ties as well
        // as near neighbours.
        for (int i = 0; i < count; ++i) {
            QString title = QString::fromUtf8(titles[i % titleCount]);
            if (i % 3 == 1)
                title += QStringLiteral(" %1").arg(i % 89);
            TSemioSearchEntry entry;
            entry.Nr = i;
            entry.Title = title;
            // The second part comes from another base title, so an entry can match a word that its
            // own title lacks.
            entry.SearchTitle = title + QStringLiteral(" vertaling ")
                + QString::fromUtf8(titles[(i / 7) % titleCount]);
            entry.HidePic = i % 101 == 0;
            // The steps of 101 and 211 spread both flags thinly over the catalogue; index 0
            // carries both.
            entry.HideCat = i % 211 == 0;
            Rows.push_back(entry);
        }
    }
    int Count() const override { return int(Rows.size()); }
    TSemioSearchEntry Entry(int index) const override { return Rows[size_t(index)]; }
    // Numbers equal indexes, so those outside the range give -1, as for an unknown semio.
    int IndexOfId(std::int32_t nr) const override { return nr >= 0 && nr < Count() ? nr : -1; }
    bool FileExists(int) const override { return true; }
    std::vector<TSemioSearchEntry> Rows;
};

// What the browser listed before it kept an order: every candidate that passes the filters,
// from last to first, sorted stably with the collator of the user's locale.
std::vector<int> SortedByComparison(
    const ISemioSearchSource& source, const TSemioSearchRequest& request)
{
    const QString pattern = BuildSemioNamePattern(request.FilterName, request.FilterType);
    std::unique_ptr<TSemioNameMatcher> matcher;
    if (!pattern.isEmpty())
        matcher = std::make_unique<TSemioNameMatcher>(pattern);
    std::vector<int> candidates;
    const auto consider = [&](int index) {
        const TSemioSearchEntry entry = source.Entry(index);
        // An entry without category stays out even when hidden ones are shown.
        if (entry.HideCat || (entry.HidePic && !request.ShowHidden))
            return;
        if (!matcher || matcher->Matches(entry.SearchTitle))
            candidates.push_back(index);
    };
    // Candidates follow the order of the set and may repeat: a number that is in it twice is
    // considered twice.
    if (request.KeywordNrs) {
        for (int i = 0; i < request.KeywordNrs->GetCount(); ++i)
            if (const int index = source.IndexOfId(request.KeywordNrs->GetItem(i)); index >= 0)
                consider(index);
    } else {
        for (int index = 0; index < source.Count(); ++index)
            consider(index);
    }
    std::vector<QString> titles;
    for (int index = 0; index < source.Count(); ++index)
        titles.push_back(source.Entry(index).Title);
    // Reversing first and then sorting stably puts the later candidate first among equal titles.
    // With an unstable sort the order of ties would be undefined and the comparison worthless.
    std::reverse(candidates.begin(), candidates.end());
    // A default-constructed collator takes the current default locale, which is how LocaleScope
    // reaches the expected order.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(candidates.begin(), candidates.end(),
        [&](int a, int b) { return collator.compare(titles[size_t(a)], titles[size_t(b)]) < 0; });
    return candidates;
}

// Sets the default locale for the life of the object.
class LocaleScope
{
public:
    // FSaved is built before this body runs, and a default-constructed QLocale is the default of
    // that moment, so it holds the old locale before the new one is set.
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(FSaved); }
    // A copy would restore the locale a second time, at the end of its own life.
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale FSaved;
};

} // namespace

TEST(SemioSearchOrder, KeptOrderEqualsSortingEveryResultOn60000Semios)
{
    GeneratedCatalogue cat(60000);
    // Numbers of a set: out of order, some twice, some not in the catalogue.
    const IIntegerArrayRef nrs = CreateIntegerArray();
    // The products modulo 61000 jump through the range, and results from 60000 up are not in the
    // catalogue. For i = 1271 the product is 10065049, which leaves 49, so the Add(49) below puts
    // that number in a second time.
    for (int i = 0; i < 6000; ++i)
        nrs->Add((i * 7919) % 61000);
    nrs->Add(24);
    nrs->Add(49);
    struct Case
    {
        const char* name;
        const char* filter;
        TFilterType type;
        bool withNumbers;
        bool showHidden;
    };
    const Case cases[] = {
        { "everything", "", ftWords, false, false },
        { "one of the words", "ball äpfel", ftWords, false, true },
        { "whole words in a number set", "ball dog e", ftWholeWordsOnly, true, false },
        { "a number set", "", ftWords, true, true },
    };
    // One catalogue serves all three locales, so an order kept from the previous one would show up
    // here. German sorts Ä with A, Swedish after Z.
    for (const QLocale& locale : { QLocale(QLocale::German, QLocale::Germany), QLocale::c(),
             QLocale(QLocale::Swedish, QLocale::Sweden) }) {
        const LocaleScope scope(locale);
        for (const Case& c : cases) {
            TSemioSearchRequest request;
            request.FilterName = QString::fromUtf8(c.filter);
            request.FilterType = c.type;
            request.KeywordNrs = c.withNumbers ? nrs : nullptr;
            request.ShowHidden = c.showHidden;
            const TSemioSearchResult result = RunSemioSearch(cat, request);
            const std::vector<int> expected = SortedByComparison(cat, request);
            // Guards against a comparison that passes because hardly anything was found.
            ASSERT_GT(expected.size(), 100u) << c.name;
            // Kept is compared by index and not by title, so a swap of two equal titles fails as
            // well.
            EXPECT_EQ(result.Kept, expected) << c.name << " in " << locale.name().toStdString();
        }
    }
}

TEST(SemioSearchOrder, ChangedAndAddedTitlesAreOrderedAtTheNextSearch)
{
    FixtureCatalogue cat;
    // Forty entries share ten titles, so each title occurs four times and ties matter.
    for (int i = 0; i < 40; ++i)
        cat.Add(i, QStringLiteral("name %1").arg(i % 10), QString());
    TSemioSearchRequest request;
    // This first search makes the title order that the changes below leave out of date.
    EXPECT_EQ(RunSemioSearch(cat, request).Kept, SortedByComparison(cat, request));

    // A rename outside the catalogue's own operations, a title equal to others in another
    // case, and entries added after the order was made.
    cat.Rows[3].Entry.Title = QStringLiteral("aardvark");
    // Index 17 was name 7 and now ties with 4, 14, 24 and 34, as the comparison ignores case.
    cat.Rows[17].Entry.Title = QStringLiteral("NAME 4");
    cat.Add(40, QStringLiteral("Name 4"), QString());
    cat.Add(41, QString(), QString());
    const TSemioSearchResult result = RunSemioSearch(cat, request);
    EXPECT_EQ(result.Kept, SortedByComparison(cat, request));
    EXPECT_EQ(cat.Rows[size_t(result.Kept[0])].Entry.Nr, 41) << "an empty title goes first";
    EXPECT_EQ(cat.Rows[size_t(result.Kept[1])].Entry.Nr, 3);

    // With a number set, equal titles keep the set's order reversed.
    request.KeywordNrs = CreateIntegerArrayOf({ 4, 40, 17, 14 });
    // All four titles are name 4 in some case, so only the order of the set decides: 4, 40, 17, 14
    // comes out backwards.
    EXPECT_EQ(
        Numbers(cat, RunSemioSearch(cat, request)), (std::vector<std::int32_t> { 14, 17, 40, 4 }));
}

TEST(SemioSearchOrder, AnotherPageSlicesTheKeptResult)
{
    GeneratedCatalogue cat(1600);
    TSemioSearchRequest request;
    request.FilterName = QStringLiteral("e dog");
    TSemioSearchResult kept = RunSemioSearch(cat, request);
    ASSERT_GT(kept.PageCount, 1);
    // Goes forward, back to the first, to the last, and past the end, where both ways must fall
    // back to the first page in the same manner.
    for (const int page : { 1, 0, kept.PageCount - 1, kept.PageCount + 3 }) {
        request.Page = page;
        const TSemioSearchResult searched = RunSemioSearch(cat, request);
        // Takes another page from the hits already kept; the full search above serves as the model
        // for page, list and text.
        SelectSemioSearchPage(cat, kept, page);
        EXPECT_EQ(kept.Page, searched.Page) << page;
        EXPECT_EQ(kept.Listed, searched.Listed) << page;
        EXPECT_EQ(kept.ResultText, searched.ResultText) << page;
    }
}

TEST(SemioSearchOrder, ARunInSlicesGivesTheWholeResultAndFollowsARenameBetweenSlices)
{
    GeneratedCatalogue cat(5000);
    TSemioSearchRequest request;
    request.FilterName = QStringLiteral("dog e");
    const TSemioSearchResult whole = RunSemioSearch(cat, request);

    TSemioSearchRun run(cat, request);
    int slices = 0;
    // A deadline of 0 has passed already, yet every call must still make some progress, or this
    // loop would never end.
    while (!run.Step(QDeadlineTimer(0)))
        ++slices;
    EXPECT_GT(slices, 1);
    EXPECT_EQ(run.TakeResult().Kept, whole.Kept);

    TSemioSearchRun renamed(cat, request);
    // One slice has to leave work over, or the changes below would come after the search instead
    // of during it.
    EXPECT_FALSE(renamed.Step(QDeadlineTimer(0)));
    // Entry 4999 is dog-house 15 and matches dog before and after the change, but its new title
    // moves it towards the front. That is the case where an entry could be missed or be taken
    // twice.
    cat.Rows[4999].SearchTitle = QStringLiteral("dog");
    cat.Rows[4999].Title = QStringLiteral("aaa dog");
    while (!renamed.Step(QDeadlineTimer(0))) { }
    const TSemioSearchResult result = renamed.TakeResult();
    EXPECT_EQ(result.Kept, SortedByComparison(cat, request));
    EXPECT_EQ(std::count(result.Kept.begin(), result.Kept.end(), 4999), 1);
}

TEST(SemioSearchOrder, ASearchTextThatIsNoValidUtf16MatchesNothingUntilMended)
{
    FixtureCatalogue cat;
    cat.Add(1, QStringLiteral("dog"), QString());
    cat.Add(2, QStringLiteral("cat"), QString());
    // 0xD800 is the first half of a surrogate pair without its second half, so the text is not
    // valid UTF-16. It does contain dog, and still must not match or raise.
    cat.Rows[1].Entry.SearchTitle = QStringLiteral("cat dog") + QChar(0xD800);
    EXPECT_EQ(Numbers(cat, Search(cat, QStringLiteral("dog"))), (std::vector<std::int32_t> { 1 }));
    cat.Rows[1].Entry.SearchTitle = QStringLiteral("cat dog");
    // The repaired text is read afresh at the next search, and cat sorts before dog.
    EXPECT_EQ(
        Numbers(cat, Search(cat, QStringLiteral("dog"))), (std::vector<std::int32_t> { 2, 1 }));
}
