/*
 * Checks that a search through TSemiosSearchSource finds the right entries of a TSemios catalogue
 * in the right order, also after renames. The tests fill or load a catalogue, put a source on it
 * and hand the source and a request to RunSemioSearch, whose Kept list holds catalogue indexes.
 * The source looks at the live catalogue, so a title changed after the source was made counts in
 * the next search. SortedByComparison works out the expected order the slow way, and the last test
 * holds the kept order against it for a full library.
 */
#include "source/symbols/USemioCatalogueSource.h"

#include "platform/i18n/Gettext.h"
#include "source/symbols/USemios.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <memory>

TEST(SemiosSearchSource, SearchesTheCatalogueEntries)
{
    // The ids 5, 2 and 9 are neither consecutive nor in order, so they cannot pass for indexes by
    // accident.
    TSemios semios;
    (void)semios.AddSemio(5, QStringLiteral("dog"), QStringLiteral("animals\\dog.png"), false, 0);
    (void)semios.AddSemio(2, QStringLiteral("cat"), QStringLiteral("animals\\cat.png"), false, 0);
    (void)semios.AddSemio(
        9, QStringLiteral("hidden dog"), QStringLiteral("animals\\dog2.png"), false, 0);
    // GetSemio takes an index, so the id has to go through IndexOfId first.
    semios.GetSemio(semios.IndexOfId(9)).HidePic = true;

    TSemiosSearchSource source(semios);
    // Hiding does not take an entry out of the source; it only changes how a search counts it.
    ASSERT_EQ(source.Count(), 3);
    const int dog = source.IndexOfId(5);
    ASSERT_GE(dog, 0);
    EXPECT_EQ(source.Entry(dog).Nr, 5);
    EXPECT_EQ(source.Entry(dog).Title, QStringLiteral("dog"));
    EXPECT_EQ(source.IndexOfId(77), -1);

    TSemioSearchRequest request;
    request.FilterName = QStringLiteral("dog");
    request.FilterType = ftWholeWordsOnly;
    // Two titles hold "dog" as a whole word. The visible one goes to Found and the hidden one to
    // HiddenCount, so Found is 1 and not 2.
    const TSemioSearchResult result = RunSemioSearch(source, request);
    EXPECT_EQ(result.Found, 1);
    EXPECT_EQ(result.HiddenCount, 1);
}

TEST(SemiosSearchSource, ARenamedSemioIsFoundByItsNewTitleAtOnce)
{
    TSemios semios;
    (void)semios.AddSemio(1, QStringLiteral("dog"), QStringLiteral("a\\dog.png"), false, 0);
    (void)semios.AddSemio(2, QStringLiteral("cat"), QStringLiteral("a\\cat.png"), false, 0);
    // The order exists before the first rename, so the renames below have to keep it up to date.
    semios.RefreshSearchOrder();
    TSemiosSearchSource source(semios);
    // Gives the ids of the whole-word hits. The source is captured by reference and made only
    // once, so each call shows what that same source sees after the latest rename.
    const auto found = [&](const QString& name) {
        TSemioSearchRequest request;
        request.FilterName = name;
        request.FilterType = ftWholeWordsOnly;
        std::vector<std::int32_t> nrs;
        for (const int index : RunSemioSearch(source, request).Kept)
            nrs.push_back(source.Entry(index).Nr);
        return nrs;
    };
    using TNrs = std::vector<std::int32_t>;

    semios.ChangeCustomTranslationTitle(2, QStringLiteral("kitty"));
    EXPECT_EQ(found(QStringLiteral("kitty")), TNrs({ 2 }));
    // The old title must stop matching too; a search text left behind by the rename would still
    // find it.
    EXPECT_EQ(found(QStringLiteral("cat")), TNrs());
    // An empty title gives the semio its catalogue name back, for the search too.
    semios.ChangeCustomTranslationTitle(2, QString());
    EXPECT_EQ(found(QStringLiteral("kitty")), TNrs());
    EXPECT_EQ(found(QStringLiteral("cat")), TNrs({ 2 }));
}

namespace {

// What the browser listed before it kept an order: the found entries from last to first,
// sorted stably with the collator of the user's locale.
std::vector<int> SortedByComparison(const TSemios& semios, const TSemioSearchRequest& request)
{
    // An empty pattern leaves the matcher null, and the condition in the loop then lets every
    // visible entry through.
    const QString pattern = BuildSemioNamePattern(request.FilterName, request.FilterType);
    std::unique_ptr<TSemioNameMatcher> matcher;
    if (!pattern.isEmpty())
        matcher = std::make_unique<TSemioNameMatcher>(pattern);
    std::vector<int> found;
    // Walking backwards puts later entries first, and the stable sort keeps it that way for equal
    // titles.
    for (int index = semios.Count() - 1; index >= 0; --index) {
        const TSemio& semio = semios[index];
        if (!semio.HideCat && !semio.HidePic && (!matcher || matcher->Matches(semio.SearchTitle())))
            found.push_back(index);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The match is made on SearchTitle() but the order on Title, so the two must not be swapped
    // here.
    std::stable_sort(found.begin(), found.end(),
        [&](int a, int b) { return collator.compare(semios[a].Title, semios[b].Title) < 0; });
    return found;
}

std::vector<std::int32_t> Numbers(const TSemios& semios, const std::vector<int>& indexes)
{
    std::vector<std::int32_t> nrs;
    for (const int index : indexes)
        nrs.push_back(semios[index].Id);
    return nrs;
}

} // namespace

TEST(SemiosSearchSource, TheCatalogueKeepsItsOrderThroughRenames)
{
    TSemios semios;
    (void)semios.AddSemio(1, QStringLiteral("dog"), QStringLiteral("a\\dog.png"), false, 0);
    (void)semios.AddSemio(2, QStringLiteral("cat"), QStringLiteral("a\\cat.png"), false, 0);
    (void)semios.AddSemio(3, QStringLiteral("Cat"), QStringLiteral("a\\cat2.png"), false, 0);
    // Builds the order that the rename further down has to mend.
    semios.RefreshSearchOrder();
    TSemiosSearchSource source(semios);
    const TSemioSearchRequest everything;
    // "Cat" and "cat" are equal without case, so the later entry comes first: 3 before 2, and then
    // "dog" with 1.
    EXPECT_EQ(Numbers(semios, RunSemioSearch(source, everything).Kept),
        (std::vector<std::int32_t> { 3, 2, 1 }));

    semios.ChangeCustomTranslationTitle(1, QStringLiteral("aardvark"));
    EXPECT_TRUE(semios.SearchOrder().Fits(source));
    // No search has run since the rename, so it cannot have been a search that brought the order
    // up to date. Index 0 is the renamed semio 1.
    EXPECT_TRUE(semios.SearchOrder().Knows(0, semios[0].Title)) << "mended by the rename itself";
    EXPECT_EQ(Numbers(semios, RunSemioSearch(source, everything).Kept),
        (std::vector<std::int32_t> { 1, 3, 2 }));

    // Two windows on the catalogue share its order.
    TSemiosSearchSource other(semios);
    // Comparing addresses shows that both sources use one object and not two equal copies.
    EXPECT_EQ(&other.SearchOrder(), &source.SearchOrder());
}

// With ORDANIX_SHIPPED_BIN set to a program folder holding the shipped library (see
// scripts/fetch-openmoji.sh): the kept order of its names in several languages equals sorting
// every result with the collator of a matching locale.
TEST(SemiosSearchSource, ShippedLibraryKeepsTheOrderOfSortingEveryResult)
{
    const QString bin = qEnvironmentVariable("ORDANIX_SHIPPED_BIN");
    if (bin.isEmpty())
        GTEST_SKIP() << "ORDANIX_SHIPPED_BIN not set";
    // These settings hold for the whole process and other tests use them, so they are copied here
    // and put back at the end.
    const QString savedLocale = GetLocaleDirectory();
    const TSemioCatalogueContext savedContext = SemioCatalogueContext();
    SetLocaleDirectory(bin + QStringLiteral("/resources/locale"));
    SemioCatalogueContext().SemioDir = bin + QStringLiteral("/png");
    SemioCatalogueContext().SearchLanguages
        = GetInstalledLanguages("semionames").join(QLatin1Char(','));
    struct Case
    {
        const char* languages;
        QLocale locale;
    };
    // Each case pairs the languages of the names with the locale whose collation sorts them; the
    // last one sorts Arabic names under the C locale.
    const Case cases[] = {
        { "en", QLocale(QLocale::English, QLocale::UnitedStates) },
        { "de,en", QLocale(QLocale::German, QLocale::Germany) },
        { "he,en", QLocale(QLocale::Hebrew, QLocale::Israel) },
        { "ar", QLocale::c() },
    };
    const QLocale saved;
    for (const Case& c : cases) {
        // The collator in SortedByComparison is made without a locale and so follows the default
        // one. It has to be set before the list is loaded and its order built, or the two sides
        // would sort by different rules.
        QLocale::setDefault(c.locale);
        SemioCatalogueContext().SymbolLanguages = QString::fromLatin1(c.languages);
        QString version;
        const auto semios = LoadSemioList(
            bin + QStringLiteral("/SemioList.txt"), QString(), QString(), -1, nullptr, version);
        // A nearly empty list would make the comparison below pass without proving much.
        ASSERT_GT(semios->Count(), 1000);
        semios->RefreshSearchOrder();
        const TSemiosSearchSource source(*semios);
        for (const char* filter : { "", "face", "cat dog" }) {
            TSemioSearchRequest request;
            request.FilterName = QString::fromUtf8(filter);
            // Both sides are lists of indexes, so even two entries with equal titles must come in
            // the same sequence.
            EXPECT_EQ(RunSemioSearch(source, request).Kept, SortedByComparison(*semios, request))
                << c.languages << " '" << filter << "'";
        }
    }
    QLocale::setDefault(saved);
    SetLocaleDirectory(savedLocale);
    SemioCatalogueContext() = savedContext;
}
