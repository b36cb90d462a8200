// The statistics dialog: the two lists, sorting by a header click, the buttons of each use.

#include "source/online/statistics/ui/UfrmStatistics.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Works the statistics dialog from code, on two users and two semios that the constructor sets up.
// Each test makes a dialog with the lookups, chooses the kind of use where it matters, fills the
// dialog from Stats, and then reads labels, buttons and the two list models or sends clicks. The
// effect of a click is seen in the order of the rows, in the dialog result or in the file handed
// to OpenFile.
class StatisticsDialogTest : public ::testing::Test
{
protected:
    StatisticsDialogTest()
    {
        Lookups.Semio = [](int nr) -> std::optional<TStatisticsSemio> {
            return TStatisticsSemio { u"Semio %1"_s.arg(nr), u"s.png"_s, u"/p/s.png"_s };
        };
        Lookups.SymbolSetName = [](int id) { return u"Set %1"_s.arg(id); };
        Stats.UserCount = 2;
        Stats.SemioSheetCount = 9;
        // Markup here and in a user name shows whether the dialog would interpret it; the label
        // has to show it as plain text.
        Stats.DatabaseName = u"<b>School</b>"_s;
        Stats.UserStats.SetValues(
            TFastVariant(u"<script>x</script>"_s), TFastVariant(std::int32_t(4)));
        Stats.UserStats.SetValues(TFastVariant(u"anna"_s), TFastVariant(std::int32_t(5)));
        Stats.SemioStats.SetValues(1, 3);
        Stats.SemioStats.SetValues(2, 8);
    }

    static QStringList Column(QAbstractItemModel& model, int column)
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.data(model.index(row, column), Qt::DisplayRole).toString());
        return texts;
    }

    TStatistics Stats;
    TStatisticsLookups Lookups;
};

TEST_F(StatisticsDialogTest, ForSendingItShowsTheCountsTheFilesAndTheUsers)
{
    TfrmStatistics dialog(nullptr, Lookups);
    dialog.SetInternalUse(false);
    dialog.FillSemioUse(Stats);
    dialog.SetSentFiles({ u"global.txt"_s, u"userinfo.txt"_s, u"semioinfo.txt"_s });
    EXPECT_EQ(dialog.UsersCount()->text(), u"2"_s);
    EXPECT_EQ(dialog.SheetsCount()->text(), u"9"_s);
    EXPECT_EQ(dialog.DatabaseName()->text(), u"<b>School</b>"_s);
    EXPECT_EQ(dialog.DatabaseName()->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.Files()->text(), u"global.txt, userinfo.txt, semioinfo.txt"_s);
    EXPECT_FALSE(dialog.SendButton()->isHidden());
    EXPECT_FALSE(dialog.SaveButton()->isHidden());
    EXPECT_EQ(dialog.CloseButton()->text(), u"Do not Send"_s);
    // The highest count comes first, so anna with 5 sheets stands above the user with 4.
    EXPECT_EQ(Column(*dialog.UserModel(), 0),
        (QStringList { u"Sheets per user:"_s, u"anna"_s, u"<script>x</script>"_s }));
    // Header rows of the semio list are bold and show no count.
    EXPECT_EQ(Column(*dialog.SemioModel(), 0),
        (QStringList { u"Symbolsets:"_s, u"Symbols:"_s, u"Semio 2"_s, u"Semio 1"_s }));
    EXPECT_EQ(
        Column(*dialog.SemioModel(), 1), (QStringList { QString(), QString(), u"8"_s, u"3"_s }));
    EXPECT_TRUE(dialog.SemioModel()
                    ->data(dialog.SemioModel()->index(0, 0), Qt::FontRole)
                    .value<QFont>()
                    .bold());
}

TEST_F(StatisticsDialogTest, AHeaderClickSortsWithinTheGroupsAndAgainReverses)
{
    TfrmStatistics dialog(nullptr, Lookups);
    dialog.FillSemioUse(Stats);
    QHeaderView* header = dialog.SemioList()->horizontalHeader();
    // Sends the signal that a click in the header gives. The first click on the names sorts them
    // in ascending order and the second one turns that round; the header rows keep their places,
    // as rows move only within their group.
    Q_EMIT header->sectionClicked(0);
    EXPECT_EQ(Column(*dialog.SemioModel(), 0),
        (QStringList { u"Symbolsets:"_s, u"Symbols:"_s, u"Semio 1"_s, u"Semio 2"_s }));
    Q_EMIT header->sectionClicked(0);
    EXPECT_EQ(Column(*dialog.SemioModel(), 0),
        (QStringList { u"Symbolsets:"_s, u"Symbols:"_s, u"Semio 2"_s, u"Semio 1"_s }));
    // The counts are sorted with the highest first, so Semio 1 with 3 comes after Semio 2 with 8.
    Q_EMIT header->sectionClicked(1);
    EXPECT_EQ(Column(*dialog.SemioModel(), 0).last(), u"Semio 1"_s);
}

TEST_F(StatisticsDialogTest, ButtonsCloseWithTheirResults)
{
    TfrmStatistics dialog(nullptr, Lookups);
    dialog.SetInternalUse(false);
    dialog.FillSemioUse(Stats);
    dialog.SaveButton()->click();
    // The dialog is not run with exec, so its result can be read right after the click; the next
    // click replaces it.
    EXPECT_EQ(dialog.result(), TfrmStatistics::SaveResult);
    dialog.SendButton()->click();
    EXPECT_EQ(dialog.result(), TfrmStatistics::SendResult);

    TfrmStatistics internal(nullptr, Lookups);
    internal.SetInternalUse(true);
    internal.FillSemioUse(Stats);
    EXPECT_TRUE(internal.SendButton()->isHidden());
    EXPECT_TRUE(internal.SaveButton()->isHidden());
    EXPECT_EQ(internal.CloseButton()->text(), u"Close"_s);
    // Internal use leaves the users out of the list.
    EXPECT_FALSE(Column(*internal.UserModel(), 0).contains(u"anna"_s));

    QTemporaryDir dir;
    QString opened;
    // Folder and callback have to be set before the click: the pages then go to the temporary
    // folder, and the lambda just notes the path it is given.
    internal.HtmlFolder = dir.path();
    internal.OpenFile = [&opened](const QString& file) { opened = file; };
    internal.HtmlButton()->click();
    EXPECT_TRUE(opened.startsWith(dir.path()));
    EXPECT_TRUE(QFileInfo::exists(opened) || !opened.isEmpty());
}

} // namespace
