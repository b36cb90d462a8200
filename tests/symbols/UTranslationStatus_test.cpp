/*
 * Checks the figures that show how far each language is translated, and how they are coloured,
 * sorted and exported. ComputeTranslationStatus turns an input of languages, counts and callbacks
 * into two count rows followed by one row per language, each with a name, nine cells and a
 * RowValue. That value decides the row's colour and whether a filtered export keeps it. Most tests
 * build rows or callbacks by hand; the last one derives the input from catalogues written to a
 * temporary locale folder.
 */
#include "source/symbols/UTranslationStatus.h"

#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "tests/symbols/SemioFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Set 1 holds 1..4, set 4 holds 5..6 and a number the catalogue lacks; the others are empty.
TTranslationStatus Compute(TSemios& semios)
{
    // The numbers 1 to 6 get the pictures s1.png to s6.png. Number 99, used in a set below, is
    // deliberately not added.
    for (int i = 1; i <= 6; ++i)
        semios.AddSemio(i, QString::number(i), u"s%1.png"_s.arg(i), true, 0);
    TTranslationStatusInput input;
    input.Semios = &semios;
    input.Languages = { u"nl"_s, u"de"_s };
    input.LanguageNames = { u"Dutch"_s, u"German"_s };
    // These counts become percentages of the largest one: Dutch has 400 of 400, or 100%, and
    // German 100 of 400, or 25%.
    input.ApplicationCounts = { 400, 100 };
    input.SetIds = [](std::int32_t flag) -> std::vector<std::int32_t> {
        if (flag == 1)
            return { 1, 2, 3, 4 };
        if (flag == 4)
            return { 5, 6, 99 };
        return {};
    };
    // Dutch translates everything and German only s1.png, so German gets one of the four in set 1
    // and nothing in set 4.
    input.Translates = [](const QString& language, const QString& fileName) {
        return language == u"nl" || fileName == u"s1.png";
    };
    input.Categorised = [](std::int32_t id) { return id == 1 || id == 5; };
    return ComputeTranslationStatus(input);
}

} // namespace

TEST(TranslationStatus, FiguresPerLanguageAndSet)
{
    TSemios semios;
    const TTranslationStatus status = Compute(semios);
    ASSERT_EQ(status.Rows.size(), 4u);
    EXPECT_EQ(status.Rows[0].Name, u"Number of symbols");
    // Cell 0 belongs to the application and stays empty in this row; the eight sets follow. Flag 4
    // fills cell 3, and its count of 3 includes number 99.
    EXPECT_EQ(status.Rows[0].Cells,
        QStringList({ QString(), u"4"_s, u"0"_s, u"3"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s }));
    // Only number 1 of the four in set 1 has a category, which gives 25%. In set 4 it is number 5
    // of three, because the unknown 99 counts in this row: 33.33%.
    EXPECT_EQ(status.Rows[1].Cells[1], u"25.00%");
    EXPECT_EQ(status.Rows[1].Cells[3], u"33.33%");
    EXPECT_EQ(status.Rows[1].Cells[2], u"0.00%"); // an empty set divides by nothing
    EXPECT_EQ(status.Rows[0].RowValue, 250);

    const TTranslationStatusRow& dutch = status.Rows[2];
    EXPECT_EQ(dutch.Name, u"Dutch");
    EXPECT_EQ(dutch.Cells[0], u"100.00%");
    EXPECT_EQ(dutch.Cells[1], u"100.00%");
    EXPECT_EQ(dutch.Cells[3], u"100.00%"); // 99 is not in the catalogue: 2 of 2
    // RowValue is the sum of the row's percentages: 100 for the application, 100 for set 1 and 100
    // for set 4, while the empty sets add 0.
    EXPECT_EQ(dutch.RowValue, 300);
    const TTranslationStatusRow& german = status.Rows[3];
    EXPECT_EQ(german.Cells[0], u"25.00%");
    EXPECT_EQ(german.Cells[1], u"25.00%");
    // The application gives 25 and set 1 gives 25; neither s5.png nor s6.png is translated, so set
    // 4 adds 0.
    EXPECT_EQ(german.RowValue, 50);

    ASSERT_EQ(status.Uncategorised.size(), 8u);
    EXPECT_EQ(status.Uncategorised[0], (std::vector<std::int32_t> { 2, 3, 4 }));
    // Sets are indexed from 0 here, without the application cell, so set 4 is at index 2 and not
    // 3. The unknown 99 is listed as uncategorised too.
    EXPECT_EQ(status.Uncategorised[2], (std::vector<std::int32_t> { 6, 99 }));
}

TEST(TranslationStatus, ColoursAndExportFilter)
{
    // Nine cells of 100% add up to 900, so green means complete in every column. Black runs from
    // 90 to 899, and the pairs sit on both sides of each limit.
    const std::pair<int, TStatusColour> colours[] = { { 900, TStatusColour::Green },
        { 899, TStatusColour::Black }, { 250, TStatusColour::Black }, { 90, TStatusColour::Black },
        { 89, TStatusColour::Red } };
    for (const auto& [value, colour] : colours)
        EXPECT_EQ(StatusRowColour(value), colour) << value;
    EXPECT_FALSE(StatusRowExported(65));
    EXPECT_TRUE(StatusRowExported(66));
    EXPECT_TRUE(StatusRowExported(250));
}

TEST(TranslationStatus, HtmlAndTableExports)
{
    std::vector<TTranslationStatusRow> rows(3);
    rows[0].Name = u"Number of symbols"_s;
    rows[0].Cells[1] = u"4"_s;
    rows[1].Name = u"Full"_s;
    rows[1].Cells.fill(u"100.00%"_s);
    rows[1].RowValue = 900;
    rows[2].Name = u"Low, \"ish\""_s;
    rows[2].RowValue = 65;
    const QStringList captions = { QString(), u"Application"_s };
    // With true the export colours the rows and applies the filter, so the row with value 65 is
    // missing.
    const QString html = TranslationStatusHtml(captions, rows, true);
    EXPECT_TRUE(html.startsWith(
        u"<p>Translations Status:<TABLE style=\"text-align: right;\" border=\"1\" cellpadding=\"2\" cellspacing=\"2\"><TR><TD></TD><TD>Application</TD></TR><TR><TD>Number of symbols</TD><TD></TD><TD>4</TD>"_s));
    EXPECT_TRUE(html.contains(
        u"<TR><TD><FONT COLOR = \"green\">Full</FONT></TD><TD><FONT COLOR = \"green\">100.00%</FONT></TD>"_s));
    EXPECT_FALSE(html.contains(u"Low"_s));
    EXPECT_TRUE(html.endsWith(u"</TR></TABLE></p>"_s));
    // With false the same row is present, and without a FONT tag although its value is in the red
    // range.
    EXPECT_TRUE(TranslationStatusHtml(captions, rows, false).contains(u"<TD>Low, \"ish\"</TD>"_s));

    rows[2].RowValue = 66;
    const QStringList table = TranslationStatusTable(captions, rows, QDate(2026, 12, 13));
    // Six lines: the opening tag, the captions, three rows and the closing tag.
    ASSERT_EQ(table.size(), 6);
    // Only the text before the date and the year at its end are compared, so the test does not
    // depend on how day and month are written.
    EXPECT_TRUE(table[0].startsWith(u"[easytable caption=\"Translations Status ("_s));
    EXPECT_TRUE(table[0].endsWith(u"2026)\" class=\"table-bordered\"]"_s));
    EXPECT_EQ(table[1], u",Application");
    // A name and nine cells make ten fields and so nine commas. Text with spaces, commas or quotes
    // is put in quotes, and quotes inside it are doubled.
    EXPECT_EQ(table[2], u"\"Number of symbols\",,4,,,,,,,");
    EXPECT_EQ(table[4], u"\"Low, \"\"ish\"\"\",,,,,,,,,");
    EXPECT_EQ(table[5], u"[/easytable]");
}

TEST(TranslationStatus, SortingKeepsTheCountRowsFirst)
{
    std::vector<TTranslationStatusRow> rows(5);
    rows[0].Name = u"Number of symbols"_s;
    rows[1].Name = u"Categorized"_s;
    const double arasaac[] = { 0, 0, 12.5, 80.25, 40 };
    for (int i = 2; i < 5; ++i) {
        rows[std::size_t(i)].Name = u"L%1"_s.arg(i);
        rows[std::size_t(i)].Cells[3] = StatusPercentText(arasaac[i]);
    }
    const auto sorted = [&](int direction) {
        // Only the language rows are sorted. The count rows compare equal to rows that differ from
        // each other, which breaks the strict weak ordering std::stable_sort requires, so they
        // must stay out of the list.
        std::vector<int> order = { 2, 3, 4 };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            // Column 0 is the name, so column 4 stands for Cells[3], the one filled above.
            return CompareTranslationStatusRows(
                       rows[std::size_t(a)], a, rows[std::size_t(b)], b, 4, direction)
                < 0;
        });
        return order;
    };
    // Direction 1 puts the highest percentage first: 80.25, 40, 12.5. Direction -1 reverses that.
    EXPECT_EQ(sorted(1), (std::vector<int> { 3, 4, 2 }));
    EXPECT_EQ(sorted(-1), (std::vector<int> { 2, 4, 3 }));
    // The count rows compare equal to every row in both directions: they stay where they are.
    for (int i = 2; i < 5; ++i)
        for (int direction : { 1, -1 }) {
            EXPECT_EQ(
                CompareTranslationStatusRows(rows[0], 0, rows[std::size_t(i)], i, 4, direction), 0);
            EXPECT_EQ(
                CompareTranslationStatusRows(rows[std::size_t(i)], i, rows[1], 1, 0, direction), 0);
        }
}

TEST(TranslationStatus, InputFromTheCataloguesBelowTheLocaleFolder)
{
    QTemporaryDir dir;
    // The catalogue written without a fourth argument holds the picture names; the one called
    // "default" holds the application's texts, two for Dutch and one for German.
    fixtures::WriteCatalogue(dir.path(), u"nl"_s, { { "a.png", "appel" }, { "b.png", "b.png" } });
    fixtures::WriteCatalogue(dir.path(), u"nl"_s, { { "x", "y" }, { "z", "w" } }, "default");
    fixtures::WriteCatalogue(dir.path(), u"de"_s, { { "a.png", "Apfel" }, { "b.png", "Birne" } });
    fixtures::WriteCatalogue(dir.path(), u"de"_s, { { "x", "y" } }, "default");
    fixtures::WriteCatalogue(dir.path(), u"fr"_s, { { "x", "y" } }, "default"); // no names
    TSemios semios;
    TKeyWords keyWords;
    keyWords.AddKeyword(u"Food"_s, CreateIntegerArrayOf({ 1 }));
    keyWords.AddKeyword(u"Secret"_s, CreateIntegerArrayOf({ 3 }));
    keyWords.AddKeyword(u"prohibitions"_s, CreateIntegerArrayOf({ 2 }));
    keyWords.HideKeywords(u"Secret"_s);

    const TTranslationStatusInput input
        = TranslationStatusInputFromLocale(dir.path(), semios, keyWords);
    // French has no catalogue of picture names and is left out. The codes set the order here: de
    // comes before nl, although Dutch would precede German by name.
    EXPECT_EQ(input.Languages, QStringList({ u"de"_s, u"nl"_s }));
    EXPECT_EQ(input.LanguageNames, QStringList({ u"German"_s, u"Dutch"_s }));
    ASSERT_EQ(input.ApplicationCounts.size(), 2u);
    EXPECT_LT(input.ApplicationCounts[0], input.ApplicationCounts[1]);
    EXPECT_TRUE(input.Translates(u"de"_s, u"b.png"_s));
    EXPECT_TRUE(input.Translates(u"nl"_s, u"a.png"_s));
    EXPECT_FALSE(input.Translates(u"nl"_s, u"b.png"_s)); // the translation is the name itself
    EXPECT_FALSE(input.Translates(u"nl"_s, u"c.png"_s));
    EXPECT_FALSE(input.Translates(u"fr"_s, u"a.png"_s));
    EXPECT_TRUE(input.Categorised(1));
    EXPECT_TRUE(input.Categorised(3)); // hidden categories count
    // Number 2 is only listed under prohibitions, and that keyword does not count as a category.
    EXPECT_FALSE(input.Categorised(2));
}
