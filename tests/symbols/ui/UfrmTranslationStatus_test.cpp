/*
 * Checks the translation status grid and the developer commands built on it. The input is a set of
 * callbacks and counts with round results, so percentages, colours and sort order can be worked
 * out by hand. GetStatusAll fills the grid and has to run before rows are read, sorted or
 * exported. Two count rows stay on top, and the language rows below them move with the sorting.
 */
#include "source/symbols/ui/UfrmTranslationStatus.h"

#include "source/symbols/USemios.h"

#include <QComboBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Set 1 holds 1 to 4 (1 categorised); German translates everything, Dutch half, French nothing.
class TranslationStatusWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int id = 1; id <= 4; ++id)
            FSemios.AddSemio(id, u"s%1"_s.arg(id), u"s%1.png"_s.arg(id), false, 0);
        FInput.Semios = &FSemios;
        FInput.Languages = { u"de"_s, u"nl"_s, u"fr"_s };
        FInput.LanguageNames = { u"German"_s, u"Dutch"_s, u"French"_s };
        FInput.ApplicationCounts = { 10, 10, 0 };
        FInput.SetIds = [](std::int32_t set) {
            return set == 1 ? std::vector<std::int32_t> { 1, 2, 3, 4 }
                            : std::vector<std::int32_t> {};
        };
        // The comparison is by text: "s1.png" and "s2.png" sort before "s3", while "s3.png" and
        // "s4.png" do not. Dutch therefore has 2 of 4, shown as 50.00%.
        FInput.Translates = [](const QString& language, const QString& fileName) {
            return language == u"de" || (language == u"nl" && fileName < u"s3"_s);
        };
        FInput.Categorised = [](std::int32_t id) { return id == 1; };
    }

    static QStringList Names(const QTreeWidget& grid)
    {
        QStringList names;
        for (int i = 0; i < grid.topLevelItemCount(); ++i)
            names << grid.topLevelItem(i)->text(0);
        return names;
    }

    TSemios FSemios;
    TTranslationStatusInput FInput;
};

} // namespace

TEST_F(TranslationStatusWindowTest, RowsColoursAndSorting)
{
    TfrmTranslationStatus form(FInput, false);
    form.GetStatusAll();
    QTreeWidget& grid = *form.Grid();
    // The form is never shown, so isVisibleTo asks whether the commands would appear if it were.
    EXPECT_FALSE(form.DeveloperCommands()->isVisibleTo(&form));
    // Five rows are the two count rows plus German, Dutch and French.
    ASSERT_EQ(grid.topLevelItemCount(), 5);
    EXPECT_EQ(grid.headerItem()->text(2), u"Corvale");
    EXPECT_EQ(grid.topLevelItem(0)->text(2), u"4");
    // One categorised semio out of the four in set 1 gives 25.00%.
    EXPECT_EQ(grid.topLevelItem(1)->text(2), u"25.00%");
    EXPECT_EQ(grid.topLevelItem(2)->text(1), u"100.00%");
    EXPECT_EQ(grid.topLevelItem(3)->text(2), u"50.00%");
    // German 200 (div 9 = 22): black; French 0: red; the count rows black.
    EXPECT_EQ(grid.topLevelItem(2)->foreground(0).color(), QColor(Qt::black));
    EXPECT_EQ(grid.topLevelItem(4)->foreground(3).color(), QColor(Qt::red));
    EXPECT_EQ(grid.topLevelItem(0)->foreground(0).color(), QColor(Qt::black));

    // The Corvale column: first the most translated; a second click reverses; the count rows
    // stay first.
    form.SortByColumn(2);
    EXPECT_EQ(Names(grid),
        QStringList(
            { u"Number of symbols"_s, u"Categorized"_s, u"German"_s, u"Dutch"_s, u"French"_s }));
    form.SortByColumn(2);
    EXPECT_EQ(Names(grid),
        QStringList(
            { u"Number of symbols"_s, u"Categorized"_s, u"French"_s, u"Dutch"_s, u"German"_s }));
    // The name column starts in ascending order, unlike the percentage column, which starts with
    // the highest.
    form.SortByColumn(0);
    EXPECT_EQ(Names(grid).mid(2), QStringList({ u"Dutch"_s, u"French"_s, u"German"_s }));
}

TEST_F(TranslationStatusWindowTest, DeveloperCommandsReachTheBrowserAndTheClipboard)
{
    TfrmTranslationStatus form(FInput, true);
    std::vector<std::int32_t> shown;
    QString clipboard;
    form.ShowSemios = [&shown](const std::vector<std::int32_t>& ids) { shown = ids; };
    form.SetClipboardText = [&clipboard](const QString& text) { clipboard = text; };
    form.GetStatusAll();
    EXPECT_TRUE(form.DeveloperCommands()->isVisibleTo(&form));
    form.RunDeveloperCommand(0);
    // Id 1 is the categorised one, so command 0 passes on the other three. The extra parentheses
    // keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(shown, (std::vector<std::int32_t> { 2, 3, 4 }));
    form.RunDeveloperCommand(4);
    EXPECT_TRUE(clipboard.contains(u"<TD>French</TD>"_s));
    form.RunDeveloperCommand(5); // black and green only: French (0) is left out
    EXPECT_FALSE(clipboard.contains(u"French"_s));
    EXPECT_TRUE(clipboard.contains(u"German"_s));
    form.RunDeveloperCommand(6);
    EXPECT_TRUE(clipboard.startsWith(u"[easytable caption=\"Translations Status ("_s));
    // The text ends right at the closing tag, with no line break after it.
    EXPECT_TRUE(clipboard.endsWith(u"\r\n[/easytable]"_s));
}
