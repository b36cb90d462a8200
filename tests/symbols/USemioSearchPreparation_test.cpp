#include "source/symbols/USemioSearchPreparation.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/threads/USyncQueue.h"
#include "source/symbols/USemioCatalogueSource.h"
#include "source/symbols/USemioSearch.h"
#include "source/symbols/USemios.h"
#include "tests/symbols/SemioFixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using TNrs = std::vector<std::int32_t>;

// A catalogue of animals named in four languages: titles in Dutch and Hebrew, searched in
// Dutch, German and Arabic. Semio i is animals\<word i>.png; the words repeat with a number.
class SemioSearchPreparationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSavedLocale = GetLocaleDirectory();
        FSavedContext = SemioCatalogueContext();
        SetLocaleDirectory(FDir.path() + u"/locale"_s);
        SemioCatalogueContext() = TSemioCatalogueContext {};
        SemioCatalogueContext().SemioDir = FDir.path();
        SemioCatalogueContext().SymbolLanguages = u"nl,he"_s;
        SemioCatalogueContext().SearchLanguages = u"nl,de,ar"_s;
    }
    void TearDown() override
    {
        SetLocaleDirectory(FSavedLocale);
        SemioCatalogueContext() = FSavedContext;
    }

    // Writes the catalogue of count semios and its name catalogues; loads it.
    std::unique_ptr<TSemios> Load(int count)
    {
        static const char* const english[] = { "dog", "cat", "horse", "sun", "tree" };
        static const char* const dutch[] = { "hond", "kat", "paard", nullptr, "boom" };
        static const char* const german[] = { "Hund", "Katze", "Pferd", "Sonne", nullptr };
        static const char* const arabic[] = { "كلب", "قطة", "حصان", "شمس", "شجرة" };
        static const char* const hebrew[] = { "כלב", nullptr, "סוס", "שמש", nullptr };
        std::map<QByteArray, QByteArray> nl, de, ar, he;
        QString list = u"[SEMIOS]\r\n"_s;
        for (int i = 0; i < count; ++i) {
            const int w = i % 5;
            const QByteArray number = QByteArray::number(i);
            const QByteArray file = "animals\\" + QByteArray(english[w]) + number + ".png";
            const auto name = [&](const char* word, std::map<QByteArray, QByteArray>& names) {
                if (word)
                    names[file] = QByteArray(word) + ' ' + number;
            };
            name(dutch[w], nl);
            name(german[w], de);
            name(arabic[w], ar);
            name(hebrew[w], he);
            list += u"00000000=%1=%2\r\n"_s.arg(i).arg(QString::fromUtf8(file));
        }
        const QString locale = GetLocaleDirectory();
        fixtures::WriteCatalogue(locale, u"nl"_s, nl);
        fixtures::WriteCatalogue(locale, u"de"_s, de);
        fixtures::WriteCatalogue(locale, u"ar"_s, ar);
        fixtures::WriteCatalogue(locale, u"he"_s, he);
        const QString file = FDir.path() + u"/SemioList.txt"_s;
        WriteTextFile(file, list);
        QString version;
        return LoadSemioList(file, QString(), QString(), -1, nullptr, version);
    }

    static bool WaitForPreparation(const TSemios& semios)
    {
        return TSyncQueue::Instance().ProcessUntil(
            [&semios] { return !semios.PreparingSearch(); }, 30000);
    }

    static int PendingCount(const TSemios& semios)
    {
        int pending = 0;
        for (int i = 0; i < semios.Count(); ++i)
            pending += semios.GetSemio(i).PendingSearchTitle() ? 1 : 0;
        return pending;
    }

    static TNrs Search(TSemios& semios, const QString& name, TFilterType type)
    {
        const TSemiosSearchSource source(semios);
        TSemioSearchRequest request;
        request.FilterName = name;
        request.FilterType = type;
        TNrs nrs;
        for (const int index : RunSemioSearch(source, request).Kept)
            nrs.push_back(semios.GetSemio(index).Id);
        return nrs;
    }

    QTemporaryDir FDir;
    QString FSavedLocale;
    TSemioCatalogueContext FSavedContext;
};

} // namespace

// The browser must find the same semios, in the same order, whether the worker made the search
// texts and the title order or the first search made them.
TEST_F(SemioSearchPreparationTest, SearchesFindTheSameWhetherTheTextsWerePreparedOrNot)
{
    auto prepared = Load(600);
    auto unprepared = Load(600);
    ASSERT_EQ(prepared->Count(), 600);
    prepared->PrepareSearchInBackground();
    ASSERT_TRUE(WaitForPreparation(*prepared));
    EXPECT_EQ(PendingCount(*prepared), 0);
    EXPECT_TRUE(prepared->SearchOrder().Fits(TSemiosSearchSource(*prepared)));
    EXPECT_EQ(PendingCount(*unprepared), 600);

    const struct
    {
        QString Name;
        TFilterType Type;
        std::size_t Found; // in either catalogue
    } cases[] = {
        { QString(), ftWords, 600 }, // every semio, in title order
        { u"hond"_s, ftWords, 120 }, // a title word
        { u"Katze"_s, ftWholeWordsOnly, 120 }, // German: a search language only
        { u"شمس 3"_s, ftLiteral, 23 }, // Arabic, literally: suns 3, 33, 38, 300, ...
        { u"Pferd paard"_s, ftWords, 120 },
        { u"Sonne 597"_s, ftWholeWordsOnly, 121 }, // the suns and horse 597
        { u"hund"_s, ftWords, 120 }, // case folded
        { u"dog1"_s, ftWords, 0 }, // file names are not searched
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const TNrs found = Search(*prepared, c.Name, c.Type);
        EXPECT_EQ(found, Search(*unprepared, c.Name, c.Type));
        EXPECT_EQ(found.size(), c.Found);
    }
}

// Whatever happened to the catalogue between the copy the worker made and its results coming
// back wins over those results.
TEST_F(SemioSearchPreparationTest, ChangesMadeWhileTheWorkerRanWinOverItsResults)
{
    auto semios = Load(50);
    semios->PrepareSearchInBackground();
    // Before the results come back: a new title, other search names, another file.
    semios->ChangeCustomTranslationTitle(0, u"Zebra"_s);
    semios->ResetSearchLanguage(1);
    const QString searchTextOfOne = semios->GetSemio(1).SearchTitle();
    (void)semios->AddSemio(2, u"Aardvark"_s, u"animals\\aardvark.png"_s, false, 0);
    ASSERT_TRUE(WaitForPreparation(*semios));

    EXPECT_TRUE(semios->GetSemio(0).SearchTitle().startsWith(u"Zebra"));
    EXPECT_EQ(semios->GetSemio(1).SearchTitle(), searchTextOfOne);
    // A semio added again keeps the search text of the file it was read with.
    EXPECT_EQ(semios->GetSemio(2).SearchTitle(), u"paard 2 paard 2 Pferd 2 حصان 2");
    EXPECT_EQ(Search(*semios, u"Zebra"_s, ftWords), TNrs({ 0 }));
    // The title order follows the new titles.
    const TNrs all = Search(*semios, QString(), ftWords);
    ASSERT_EQ(all.size(), 50u);
    EXPECT_EQ(all.front(), 2);
    // After the aardvark, 10 trees, 9 dogs, 10 cats and 9 horses; before the Hebrew titles.
    EXPECT_EQ(all[39], 0);
}

// A catalogue that goes while its worker still runs, or while its results wait in the queue,
// takes nothing and leaves nothing behind.
TEST_F(SemioSearchPreparationTest, ACatalogueThatGoesFirstTakesNoResults)
{
    for (const int count : { 3, 20000 }) {
        SCOPED_TRACE(count);
        auto semios = Load(count);
        semios->PrepareSearchInBackground();
        semios.reset();
        (void)TSyncQueue::Instance().ProcessPending();
    }
    // A preparation started again drops the first one's results.
    auto semios = Load(30);
    semios->PrepareSearchInBackground();
    semios->PrepareSearchInBackground();
    ASSERT_TRUE(WaitForPreparation(*semios));
    EXPECT_EQ(PendingCount(*semios), 0);
}

// Opening the browser lists every semio in title order; that needs no search text.
TEST_F(SemioSearchPreparationTest, ASearchWithoutANameMakesNoSearchText)
{
    auto semios = Load(40);
    EXPECT_EQ(Search(*semios, QString(), ftWords).size(), 40u);
    EXPECT_EQ(PendingCount(*semios), 40);
    EXPECT_EQ(Search(*semios, u"Hund"_s, ftWords).size(), 8u);
    EXPECT_EQ(PendingCount(*semios), 0);
}
