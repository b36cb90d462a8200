#include "source/symbols/USemioSearch.h"

#include "platform/base/UException.h"
#include "tests/symbols/FixtureCatalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::vector<std::int32_t> Numbers(const FixtureCatalogue& cat, const TSemioSearchResult& result)
{
    std::vector<std::int32_t> nrs;
    for (const int index : result.Listed)
        nrs.push_back(cat.Rows[size_t(index)].Entry.Nr);
    return nrs;
}

TSemioSearchResult Search(const FixtureCatalogue& cat, const QString& name, TFilterType type = ftWords,
                          IIntegerArrayRef nrs = nullptr, int page = 0, bool showHidden = false)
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
    const Case cases[] = {
        {"dog cat", ftWords, "dog|cat"},
        {"dog cat", ftWholeWordsOnly, "\\bdog\\b|\\bcat\\b"},
        {"dog cat", ftLiteral, "dog cat"},
        {"a?b*c\\", ftWords, "a\\?b\\*c\\\\"},
        {"a  b", ftWords, "a|b"},
        // One pass over pairs: three blanks leave two, which give an empty alternative.
        {"a   b", ftWords, "a||b"},
        {"", ftWords, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildSemioNamePattern(QString::fromUtf8(c.typed), c.type), QString::fromUtf8(c.pattern)) << c.typed;
}

TEST_F(SemioSearchTest, FilterTypesOnTwoLanguages)
{
    // Titles sort case-insensitively: Cat, dog, dog cat, dogs.
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("DOG cat"))), (std::vector<std::int32_t> {2, 1, 4, 3}));
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("dog cat"), ftWholeWordsOnly)),
              (std::vector<std::int32_t> {2, 1, 4}));
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("dog cat"), ftLiteral)), (std::vector<std::int32_t> {4}));
    // The second language of the search text.
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("hond"), ftWholeWordsOnly)),
              (std::vector<std::int32_t> {1, 4}));
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("paard"))), (std::vector<std::int32_t> {8}));
}

TEST_F(SemioSearchTest, UnicodeCaseAndWordBoundaries)
{
    // Greek: case folding and \b around non-Latin letters.
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("σκύλος"), ftWholeWordsOnly)),
              (std::vector<std::int32_t> {5}));
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("ΕΛΛΗΝΙΚΆ"), ftWholeWordsOnly)),
              (std::vector<std::int32_t> {5}));
    EXPECT_TRUE(Search(FCat, QStringLiteral("σκύλ"), ftWholeWordsOnly).Listed.empty());
}

TEST_F(SemioSearchTest, QuestionMarkAndAsteriskMatchThemselves)
{
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("?"))), (std::vector<std::int32_t> {6}));
    EXPECT_EQ(Numbers(FCat, Search(FCat, QStringLiteral("*"))), (std::vector<std::int32_t> {7}));
}

TEST_F(SemioSearchTest, InvalidExpressionRaises)
{
    EXPECT_THROW((void)Search(FCat, QStringLiteral("dog(")), Exception);
}

TEST_F(SemioSearchTest, NumberSetHiddenAndMissingFiles)
{
    FCat.Add(9, QStringLiteral("hidden one"), QString(), true);
    FCat.Add(10, QStringLiteral("hidden two"), QString(), true);
    FCat.Add(11, QStringLiteral("no category"), QString(), false, true);
    FCat.Add(12, QStringLiteral("no file"), QString(), false, false, false);

    TSemioSearchResult r = Search(FCat, QString());
    EXPECT_EQ(r.HiddenCount, 2);
    EXPECT_EQ(r.Found, 9); // 8 fixtures + the entry without file; hidden ones and HideCat left out
    EXPECT_EQ(int(r.Listed.size()), 8);
    EXPECT_EQ(r.ResultText, QStringLiteral("Semios found: 9 showing 1 to 8. 2 semios are hidden."));

    r = Search(FCat, QStringLiteral("hidden"), ftWords, nullptr, 0, true);
    EXPECT_EQ(Numbers(FCat, r), (std::vector<std::int32_t> {9, 10}));
    EXPECT_EQ(r.HiddenText, QStringLiteral("No semios are hidden."));

    // Numbers keep to the given set; numbers outside the catalogue are passed over.
    r = Search(FCat, QString(), ftWords, CreateIntegerArrayOf({8, 999, 2, 9}));
    EXPECT_EQ(Numbers(FCat, r), (std::vector<std::int32_t> {2, 8}));
    EXPECT_EQ(r.HiddenText, QStringLiteral("One semio is hidden."));

    r = Search(FCat, QString(), ftWords, CreateIntegerArray());
    EXPECT_EQ(r.Found, 0);
    EXPECT_EQ(r.ResultText, QStringLiteral("No Semios found. No semios are hidden."));
    r = Search(FCat, QStringLiteral("horse"));
    EXPECT_EQ(r.ResultText, QStringLiteral("One Semio found. 2 semios are hidden."));
}

TEST(SemioSearchPaging, PagesOf500)
{
    FixtureCatalogue cat;
    for (int i = 0; i < 1234; ++i)
        cat.Add(i, QStringLiteral("item %1").arg(i, 5, 10, QLatin1Char('0')));
    TSemioSearchResult r = Search(cat, QString(), ftWords, nullptr, 2);
    EXPECT_EQ(r.PageCount, 3);
    EXPECT_EQ(r.Page, 2);
    EXPECT_EQ(int(r.Listed.size()), 234);
    EXPECT_EQ(r.ResultText, QStringLiteral("Semios found: 1234 showing 1001 to 1234. No semios are hidden."));
    EXPECT_EQ(cat.Rows[size_t(r.Listed.front())].Entry.Nr, 1000);

    // A page beyond the last falls back to the first.
    r = Search(cat, QStringLiteral("item 0000"), ftLiteral, nullptr, 2);
    EXPECT_EQ(r.Page, 0);
    EXPECT_EQ(r.PageCount, 1);
    EXPECT_EQ(r.Found, 10);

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
    EXPECT_EQ(Numbers(cat, Search(cat, QString())), (std::vector<std::int32_t> {2, 3, 1}));
}

TEST(CombineSemioFilters, NilMeansNoFilter)
{
    const IIntegerArrayRef sets = CreateIntegerArrayOf({1, 2, 3});
    const IIntegerArrayRef cats = CreateIntegerArrayOf({3, 4, 1});
    EXPECT_EQ(CombineSemioFilters(nullptr, nullptr), nullptr);
    EXPECT_EQ(CombineSemioFilters(sets, nullptr), sets);
    EXPECT_EQ(CombineSemioFilters(nullptr, cats), cats);
    const IIntegerArrayRef both = CombineSemioFilters(sets, cats);
    std::set<std::int32_t> values;
    for (int i = 0; i < both->GetCount(); ++i)
        values.insert(both->GetItem(i));
    EXPECT_EQ(values, (std::set<std::int32_t> {1, 3}));
    EXPECT_EQ(cats->GetCount(), 3); // the category's own set is left alone
}
