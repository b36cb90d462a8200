/*
 * Tests the semio list window against a small catalogue held in memory. Changes to the search text
 * or filter only schedule a search; it runs when events are processed, so a test changes the
 * controls, calls Idle and then reads the model, the result label and the page tabs. Dialogs the
 * window opens are answered by a scoped runner, which has to be in place before the step that
 * opens them.
 */
#include "source/forms/UfrmSemioList.h"

#include "source/utils/UDialogRunner.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An index here is a position in Rows, while Nr is the semio's own number; IndexOfId maps the
// second to the first, giving the first match, or -1 when there is none.
class Catalogue : public ISemioSearchSource
{
public:
    std::vector<TSemioSearchEntry> Rows;
    void Add(std::int32_t nr, const QString& title, const QString& other)
    {
        // The third field joins the title and the other words, which is how a search for "hond"
        // can find the entry titled "dog".
        Rows.push_back({nr, title, title + u' ' + other, false, false});
    }
    int Count() const override { return int(Rows.size()); }
    TSemioSearchEntry Entry(int index) const override { return Rows[size_t(index)]; }
    int IndexOfId(std::int32_t nr) const override
    {
        for (size_t i = 0; i < Rows.size(); ++i)
            if (Rows[i].Nr == nr)
                return int(i);
        return -1;
    }
    bool FileExists(int) const override { return true; }
};

// The second pass handles events that were queued as a result of the first.
void Idle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(FrmSemioList, ABurstOfTypingGivesOneSearch)
{
    Catalogue cat;
    cat.Add(1, QStringLiteral("dog"), QStringLiteral("hond"));
    cat.Add(2, QStringLiteral("cat"), QStringLiteral("kat"));
    cat.Add(3, QStringLiteral("hotdog"), QStringLiteral("worstenbroodje"));
    TfrmSemioList form(cat);
    Idle();
    EXPECT_EQ(form.SearchCount(), 1);
    EXPECT_EQ(form.Model->rowCount(), 3);
    EXPECT_EQ(form.lblResult->text(), QStringLiteral("Semios found: 3 showing 1 to 3. No semios are hidden."));

    // Four key presses and a filter change make five triggers, yet the count stays at 1 until
    // events run and then rises by one only. With whole words, "hond" matches entry 1 alone.
    QTest::keyClicks(form.edtSemioName, QStringLiteral("hond"));
    form.cmbFilterType->setCurrentIndex(ftWholeWordsOnly);
    EXPECT_EQ(form.SearchCount(), 1);
    Idle();
    EXPECT_EQ(form.SearchCount(), 2);
    ASSERT_EQ(form.Model->rowCount(), 1);
    EXPECT_EQ(form.Model->NrAt(0), 1);
    EXPECT_EQ(form.lblResult->text(), QStringLiteral("One Semio found. No semios are hidden."));

    form.edtSemioName->setText(QStringLiteral("zebra"));
    Idle();
    EXPECT_EQ(form.lblResult->text(), QStringLiteral("No Semios found. No semios are hidden."));
}

TEST(FrmSemioList, PagesAndTabs)
{
    Catalogue cat;
    // Numbers are padded to five digits, so a literal search can pick an exact range. The 1234
    // entries fill pages of 500, 500 and 234, which is why the third page shows 1001 to 1234.
    for (int i = 0; i < 1234; ++i)
        cat.Add(i, QStringLiteral("item %1").arg(i, 5, 10, QLatin1Char('0')), QString());
    TfrmSemioList form(cat);
    // A child widget reports itself visible only when its window is shown, so the tab checks need
    // this.
    form.show();
    Idle();
    EXPECT_EQ(form.tabPages->count(), 3);
    EXPECT_TRUE(form.tabPages->isVisible());
    EXPECT_EQ(form.tabPages->tabText(2), QStringLiteral("3"));
    form.tabPages->setCurrentIndex(2);
    EXPECT_EQ(form.ShownPage(), 2);
    EXPECT_EQ(form.Model->rowCount(), 234);
    EXPECT_EQ(form.lblResult->text(),
              QStringLiteral("Semios found: 1234 showing 1001 to 1234. No semios are hidden."));
    // A narrower search keeps the page while it exists, else shows the first.
    form.edtSemioName->setText(QStringLiteral("item 0000"));
    // Literal "item 0000" matches 00000 to 00009, ten entries. They fit on one page, so page 2 no
    // longer exists and the tab bar disappears.
    form.cmbFilterType->setCurrentIndex(ftLiteral);
    Idle();
    EXPECT_EQ(form.ShownPage(), 0);
    EXPECT_FALSE(form.tabPages->isVisible());
    EXPECT_EQ(form.Model->rowCount(), 10);
}

TEST(FrmSemioList, DragDataAndMenu)
{
    Catalogue cat;
    cat.Add(7, QStringLiteral("dog"), QString());
    cat.Add(8, QStringLiteral("cat"), QString());
    TfrmSemioList form(cat);
    Idle();
    // The model's mimeData returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(form.Model->mimeData({form.Model->index(0), form.Model->index(1)}));
    TDropSemioTarget target;
    ASSERT_TRUE(target.ReadMimeData(data.get()));
    EXPECT_EQ(target.SenderName(), QStringLiteral("TfrmSemioList"));
    EXPECT_EQ(target.SenderHandle(), form.Model->SenderToken);
    EXPECT_EQ(target.SemioSheetID(), TGuoidString());
    ASSERT_EQ(target.Semios().size(), 2);
    int nr = 0;
    QString name, extra, extraEx;
    // The first dragged semio is "cat" although "dog" was added first, so the drag does not follow
    // the order of adding.
    ASSERT_TRUE(DecodeSemioDragItem(target.Semios()[0], nr, name, extra, extraEx));
    EXPECT_EQ(nr, 8);
    EXPECT_EQ(name, QStringLiteral("cat"));

    auto* word = form.lvSemios->findChild<QAction*>(QStringLiteral("mniAddToWordDocument"));
    ASSERT_NE(word, nullptr);
    EXPECT_FALSE(word->isEnabled());
}

TEST(FrmSemioList, InvalidExpressionKeepsTheList)
{
    Catalogue cat;
    cat.Add(1, QStringLiteral("dog"), QString());
    TfrmSemioList form(cat);
    Idle();
    int shown = 0;
    // Answers the message without showing it and counts it. The open parenthesis in "dog(" makes
    // the regular expression invalid, and the earlier result must stay in the list.
    TScopedDialogRunner runner([&shown](QDialog&) {
        ++shown;
        return 1;
    });
    form.edtSemioName->setText(QStringLiteral("dog("));
    Idle();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(form.Model->rowCount(), 1);
}

TEST(FrmSemioList, SetSelectionFiltersBySetCategories)
{
    Catalogue cat;
    cat.Add(1, QStringLiteral("dog"), QString());
    cat.Add(2, QStringLiteral("cat"), QString());
    cat.Add(3, QStringLiteral("own photo"), QString());
    TfrmSemioList form(cat);
    Idle();
    // All fourteen sets: no set filter, semios outside every set are found too.
    EXPECT_EQ(form.Model->rowCount(), 3);

    // Neither sets nor groups: nothing.
    form.SetSelectedSets(0);
    Idle();
    EXPECT_EQ(form.Model->rowCount(), 0);

    // The dialog's choice reaches the window and its listener.
    std::int32_t stored = -1;
    form.OnSelectedSetsChanged = [&stored](std::int32_t sets, const QString&) { stored = sets; };
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
        // The selection is empty at this point, so the full mask checked below can only come from
        // this button.
        dialog.findChild<QPushButton*>(QStringLiteral("btnAll"))->click();
        ok->click();
    }));
    form.btnSelectSets->click();
    // Masked because the value may hold bits besides the symbol sets.
    EXPECT_EQ(form.SelectedSets() & AllSymbolSetsMask, AllSymbolSetsMask);
    EXPECT_EQ(stored, form.SelectedSets());
}
