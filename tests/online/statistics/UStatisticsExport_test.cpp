// The statistics as tables, as the list of the most used semios and as report pages.

#include "source/online/statistics/UStatisticsExport.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UTextFiles.h"
#include "source/sheets/USemioSheetItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the output that the export classes make from one small set of statistics: the user and
// semio tables, the list of the most used semios and the HTML report pages. The constructor fills
// Stats and Lookups anew for each test; a test may still change them before it hands both to an
// exporter. Tables are read back as pairs of text and group, while the list and the pages are
// compared as text or looked up as files in a temporary folder.
class StatisticsExportTest : public ::testing::Test
{
protected:
    StatisticsExportTest()
    {
        // 404 is the semio that can't be looked up. It gets the highest count below, 50, so it
        // shows at once where an unknown semio is listed and where it is dropped.
        Lookups.Semio = [](int nr) -> std::optional<TStatisticsSemio> {
            if (nr == 404)
                return std::nullopt;
            if (nr == 7)
                return TStatisticsSemio { u"Clip"_s, u"old\\clip.wmf"_s, u"/pics/old/clip.wmf"_s };
            return TStatisticsSemio { u"Semio %1"_s.arg(nr), u"set\\s%1.png"_s.arg(nr),
                u"/pics/set/s%1.png"_s.arg(nr) };
        };
        Lookups.SymbolSetName = [](int id) { return u"Set %1"_s.arg(id); };
        Stats.SemioStats.SetValues(10, 5);
        Stats.SemioStats.SetValues(11, 9);
        Stats.SemioStats.SetValues(404, 50);
        Stats.SemioStats.SetValues(7, 3);
        // Item kinds and the set -801 share one table with the semios; the key alone decides the
        // section a count lands in.
        Stats.SemioStats.SetValues(SEMIONR_TEXT, 4);
        Stats.SemioStats.SetValues(SEMIONR_EMOJI, 1);
        Stats.SemioStats.SetValues(-801, 2);
        // Markup as a user name: the tables keep it as it is, and the HTML page has to escape it.
        Stats.UserStats.SetValues(
            TFastVariant(u"<script>alert(1)</script>"_s), TFastVariant(std::int32_t(3)));
        Stats.LanguageCodes.SetValues(TFastVariant(u"nl"_s), TFastVariant(std::int32_t(2)));
        Stats.LanguageCodes.SetValues(TFastVariant(u"de"_s), TFastVariant(std::int32_t(5)));
    }

    // Pairs the first column with the group of the row, so one comparison covers both order and
    // nesting. Entries have a group one higher than their header.
    static std::vector<std::pair<QString, int>> Rows(const TOwnerData& table)
    {
        std::vector<std::pair<QString, int>> rows;
        for (int row = 0; row < table.GetRowCount(); ++row)
            rows.emplace_back(table.GetColumnData(row, 0).AsString(), table.GetRowGroup(row));
        return rows;
    }

    TStatistics Stats;
    TStatisticsLookups Lookups;
};

TEST_F(StatisticsExportTest, TheUserTableHasASectionPerFilledTable)
{
    TOwnerData table = TStatisticsExport::NewUserTable();
    TStatisticsExport(Stats, false, true, Lookups).WriteUserInfo(table);
    // No countries merged: no "Countries:" section at all.
    const std::vector<std::pair<QString, int>> expected { { u"Languages:"_s, 0 }, { u"de"_s, 1 },
        { u"nl"_s, 1 }, { u"Sheets per user:"_s, 2 }, { u"<script>alert(1)</script>"_s, 3 } };
    EXPECT_EQ(Rows(table), expected);
    EXPECT_EQ(table.GetColumnData(0, 1).AsInteger(), 2); // the entries of the section

    TOwnerData withoutUsers = TStatisticsExport::NewUserTable();
    TStatisticsExport(Stats, false, false, Lookups).WriteUserInfo(withoutUsers);
    EXPECT_EQ(withoutUsers.GetRowCount(), 3);
}

TEST_F(StatisticsExportTest, TheSemioTableNamesSetsKindsAndSemios)
{
    TOwnerData table = TStatisticsExport::NewSemioTable();
    TStatisticsExport(Stats, false, false, Lookups).WriteSemioInfo(table);
    // Within a section the highest count comes first: 50 for 404, then 9, 5 and 3. Groups start at
    // -1 here, not at 0 as in the user table.
    const std::vector<std::pair<QString, int>> expected { { u"Symbolsets:"_s, -1 },
        { u"Set -801"_s, 0 }, { u"Symboltypes:"_s, 1 }, { u"Text Semio"_s, 2 }, { u"Emoji"_s, 2 },
        { u"Symbols:"_s, 3 }, { u"Unknown: 404"_s, 4 }, { u"Semio 11"_s, 4 }, { u"Semio 10"_s, 4 },
        { u"Clip"_s, 4 } };
    EXPECT_EQ(Rows(table), expected);
    // The file: the full name on this computer, the stored one for internal use; none for an
    // unknown semio.
    EXPECT_EQ(table.GetColumnData(7, 2).AsString(), u"/pics/set/s11.png"_s);
    EXPECT_EQ(table.GetColumnData(6, 2).AsString(), QString());
    TOwnerData internal = TStatisticsExport::NewSemioTable();
    TStatisticsExport(Stats, true, false, Lookups).WriteSemioInfo(internal);
    EXPECT_EQ(internal.GetColumnData(7, 2).AsString(), u"set\\s11.png"_s);
}

TEST_F(StatisticsExportTest, TheMostPopularListLeavesUnknownSemiosOut)
{
    const TStatisticsExportMostPopular popular(Stats, true, false, Lookups);
    // Numbers are listed in ascending order and neighbours are joined, so 10 and 11 become 10-11.
    // The item kinds and the set -801 are left out as well as 404.
    EXPECT_EQ(popular.MostPopular(400), u"7,10-11"_s);
    // 404 is used most but takes up no place: a limit of 1 gives 11, with its 9 uses, and not an
    // empty text.
    EXPECT_EQ(popular.MostPopular(1), u"11"_s);
    QTemporaryDir dir;
    popular.WriteToFile(dir.path(), 400);
    EXPECT_EQ(ReadTextFile(QDir(dir.path()).filePath(u"_MostPopular.txt"_s)), u"7,10-11"_s);
}

TEST_F(StatisticsExportTest, ReportPagesEscapeEveryTextAndCarryNoScripts)
{
    Stats.CountryCodes.SetValues(
        TFastVariant(u"<b>Land</b> & \"Co\""_s), TFastVariant(std::int32_t(1)));
    // Now even 404 is found, and each semio has markup in its title and a quote in its file names.
    // Unescaped, such a quote would end an attribute value early and the rest would be read as a
    // tag.
    Lookups.Semio = [](int) -> std::optional<TStatisticsSemio> {
        return TStatisticsSemio { u"<img src=x onerror=alert(1)>"_s, u"a\"b.png"_s,
            u"/pics/a\"><script>b.png"_s };
    };
    const TStatisticsExportHTML html(Stats, false, true, Lookups);
    const QString page = html.PageHtml({});
    EXPECT_FALSE(page.contains(u"<script"_s, Qt::CaseInsensitive));
    EXPECT_FALSE(page.contains(u"<img src=x"_s));
    EXPECT_FALSE(page.contains(u"<b>Land"_s));
    EXPECT_TRUE(page.contains(u"&lt;script&gt;alert(1)&lt;/script&gt;"_s));
    EXPECT_TRUE(page.contains(u"&lt;b&gt;Land&lt;/b&gt; &amp; &quot;Co&quot;"_s));
    EXPECT_FALSE(page.contains(u"cookie"_s, Qt::CaseInsensitive));
    EXPECT_FALSE(page.contains(u"http://"_s));
    EXPECT_TRUE(page.startsWith(u"<html><head>"_s));
    EXPECT_TRUE(page.endsWith(u"</body></html>"_s));

    QTemporaryDir dir;
    const QString current = html.CreateHTMLFiles(dir.path());
    EXPECT_EQ(current, TStatisticsExportHTML::PageName(GetCurrentLanguage()));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(u"index.html"_s)));
    for (const QString& code : TStatisticsExportHTML::ReportLanguages())
        EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(TStatisticsExportHTML::PageName(code))))
            << code.toStdString();
    for (const QString& file : QDir(dir.path()).entryList(QDir::Files)) {
        // Cuts out the language code, which has six characters before it and five after it. For
        // index.html mid(6) would leave only the four letters html, too few for chopped(5), so
        // that page is taken as en.
        const QString code = file == u"index.html"_s ? u"en"_s : file.mid(6).chopped(5);
        EXPECT_TRUE(
            u",ar,ca,cs,da,de,en,es,eu,fr,hu,id,it,nl,pt,pt_BR,"_s.contains(u',' + code + u','))
            << file.toStdString();
    }
}

// Every report page names the semios in its own language; a semio the language has no name for
// keeps its title.
TEST_F(StatisticsExportTest, EachReportPageNamesTheSemiosInItsLanguage)
{
    std::vector<QString> asked;
    // For a language the lookup returns a function from the stored file name to a name. Giving the
    // file name back unchanged means that there is no name, as for Semio 11 here.
    Lookups.SemioNames = [&](const QString& language) -> TSemioNameOf {
        asked.push_back(language);
        return [language](const QString& file) {
            return file == u"set\\s10.png"_s ? u"s10 in "_s + language : file;
        };
    };
    const TStatisticsExportHTML html(Stats, false, false, Lookups);
    QTemporaryDir dir;
    (void)html.CreateHTMLFiles(dir.path());
    const QStringList languages = TStatisticsExportHTML::ReportLanguages();
    // One request for each report language; index.html adds none.
    ASSERT_EQ(asked.size(), std::size_t(languages.size()));
    for (const QString& code : languages) {
        SCOPED_TRACE(code.toStdString());
        const QString page
            = ReadTextFile(QDir(dir.path()).filePath(TStatisticsExportHTML::PageName(code)));
        // The end of the table cell belongs to the search text: without it, the loop below would
        // find the pt name inside the pt_BR one.
        EXPECT_TRUE(page.contains(u"s10 in "_s + code + u"</td>"_s));
        for (const QString& other : languages) {
            if (other != code) {
                EXPECT_FALSE(page.contains(u"s10 in "_s + other + u"</td>"_s));
            }
        }
        EXPECT_TRUE(page.contains(u">Semio 11</td>"_s));
    }
}

} // namespace
