/*
 * Checks the window that searches, pages and picks semios, from its filters to the static
 * functions that open it. Most tests build a form on a catalogue of their own, change a control
 * and call Idle, because a change only marks the list and the search runs when the event loop
 * turns. SearchCount then tells how many searches were finished, and the model what is listed. The
 * tests on ProgramCatalogueTest fill the global catalogue and keywords instead, since the static
 * functions work on those. Settings, keywords and services are shared by the program, so they are
 * set before a form is built.
 */
#include "source/symbols/ui/UfrmSemioList.h"
#include "source/symbols/ui/USemioListCommands.h"
#include "source/foundation/graphics/USemioBackgroundInfo.h"
#include "platform/graphics/Bitmap32.h"

#include "source/symbols/UCustomSemios.h"
#include "source/symbols/UKeywords.h"
#include "source/db/USettings.h"
#include "source/symbols/USymbolSets.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "tests/symbols/FixtureCatalogue.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Catalogue = FixtureCatalogue;

// Goes round the event loop four times, as work done in one round can post more for the next.
// processEvents does not wait when nothing is pending, so a step that needs a loop at rest calls
// for a real wait, as in the favourites test.
void Idle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Sorted by number, so a comparison checks which semios were found and leaves the order of the
// window aside. It reads the rows of the model, which hold one page, so it gives the whole result
// only for searches that fit on a page.
std::vector<std::int32_t> Listed(const TfrmSemioList& form)
{
    std::vector<std::int32_t> nrs;
    for (int row = 0; row < form.Model->rowCount(); ++row)
        nrs.push_back(form.Model->NrAt(row));
    std::sort(nrs.begin(), nrs.end());
    return nrs;
}

// Every window starts with all sets chosen (no set filter), as the settings of these tests say.
class FrmSemioListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are one instance for the program and the form takes its first set filter
        // from them. Without this reset a choice stored by an earlier test, such as the one made
        // through btnSelectSets, would filter the next.
        SettingsInstance().SetSelectedSets(AllSymbolSetsMask);
        SettingsInstance().SetSelectedCategorySets(QString());
    }
};

// Categories: Animals 1 2 3, Pets 1 2 5, Wild 3 4; semio 6 is in none.
void FillKeyWords(TKeyWords& keyWords)
{
    // The overlaps make the category filters differ: 1 and 2 are in Animals and Pets, 3 is in
    // Animals and Wild, while 4 is in Wild alone and 5 in Pets alone.
    keyWords.AddKeyword(QStringLiteral("Animals"), CreateIntegerArrayOf({ 1, 2, 3 }));
    keyWords.AddKeyword(QStringLiteral("Pets"), CreateIntegerArrayOf({ 1, 2, 5 }));
    keyWords.AddKeyword(QStringLiteral("Wild"), CreateIntegerArrayOf({ 3, 4 }));
}

// Each semio gets a title and a second name to search by. The window lists by title, so a row
// index is not a semio number and tests translate it with NrAt.
void FillCatalogue(Catalogue& cat)
{
    cat.Add(1, QStringLiteral("dog"), QStringLiteral("hond"));
    cat.Add(2, QStringLiteral("cat"), QStringLiteral("kat"));
    cat.Add(3, QStringLiteral("wolf"), QStringLiteral("wolf"));
    cat.Add(4, QStringLiteral("bear"), QStringLiteral("beer"));
    cat.Add(5, QStringLiteral("goldfish"), QStringLiteral("goudvis"));
    cat.Add(6, QStringLiteral("house"), QStringLiteral("huis"));
}

} // namespace

TEST_F(FrmSemioListTest, ABurstOfTypingGivesOneSearch)
{
    Catalogue cat;
    cat.Add(1, QStringLiteral("dog"), QStringLiteral("hond"));
    cat.Add(2, QStringLiteral("cat"), QStringLiteral("kat"));
    cat.Add(3, QStringLiteral("hotdog"), QStringLiteral("worstenbroodje"));
    TfrmSemioList form(cat);
    Idle();
    // Building the form already asks for a search, so the count stands at 1 before anything is
    // typed.
    EXPECT_EQ(form.SearchCount(), 1);
    EXPECT_EQ(form.Model->rowCount(), 3);
    EXPECT_EQ(form.lblResult->text(),
        QStringLiteral("Semios found: 3 showing 1 to 3. No semios are hidden."));

    // Four keystrokes and the filter type come without a turn of the loop between them. The count
    // therefore stays at 1 until Idle, and all five changes end in one search.
    QTest::keyClicks(form.edtSemioName, QStringLiteral("hond"));
    form.cmbFilterType->setCurrentIndex(ftWholeWordsOnly);
    EXPECT_EQ(form.SearchCount(), 1);
    Idle();
    EXPECT_EQ(form.SearchCount(), 2);
    ASSERT_EQ(form.Model->rowCount(), 1);
    // The text "hond" is the second name of semio 1, so that name is searched as well as the
    // title.
    EXPECT_EQ(form.Model->NrAt(0), 1);
    EXPECT_EQ(form.lblResult->text(), QStringLiteral("One Semio found. No semios are hidden."));

    form.edtSemioName->setText(QStringLiteral("zebra"));
    Idle();
    EXPECT_EQ(form.lblResult->text(), QStringLiteral("No Semios found. No semios are hidden."));
}

TEST_F(FrmSemioListTest, PagesAndTabs)
{
    Catalogue cat;
    // At 500 a page, 1234 semios make pages of 500, 500 and 234. The numbers are padded with
    // zeros, so the order of the titles is that of the numbers.
    for (int i = 0; i < 1234; ++i)
        cat.Add(i, QStringLiteral("item %1").arg(i, 5, 10, QLatin1Char('0')), QString());
    TfrmSemioList form(cat);
    // A child widget counts as visible only inside a shown window, and the test asks whether the
    // tabs are visible.
    form.show();
    Idle();
    EXPECT_EQ(form.tabPages->count(), 3);
    EXPECT_TRUE(form.tabPages->isVisible());
    EXPECT_EQ(form.tabPages->tabText(2), QStringLiteral("3"));
    // Tabs count from 0: index 2 bears the text "3" and begins at semio 2 * 500 + 1 = 1001.
    form.tabPages->setCurrentIndex(2);
    EXPECT_EQ(form.ShownPage(), 2);
    EXPECT_EQ(form.Model->rowCount(), 234);
    EXPECT_EQ(form.lblResult->text(),
        QStringLiteral("Semios found: 1234 showing 1001 to 1234. No semios are hidden."));
    // A narrower search keeps the page while it exists, else shows the first.
    form.edtSemioName->setText(QStringLiteral("item 0000"));
    // Taken literally, the text fits "item 00000" to "item 00009". Ten results fill a single page,
    // so page index 2 is gone and the tabs are hidden.
    form.cmbFilterType->setCurrentIndex(ftLiteral);
    Idle();
    EXPECT_EQ(form.ShownPage(), 0);
    EXPECT_FALSE(form.tabPages->isVisible());
    EXPECT_EQ(form.Model->rowCount(), 10);
}

TEST_F(FrmSemioListTest, DragDataAndMenu)
{
    Catalogue cat;
    cat.Add(7, QStringLiteral("dog"), QString());
    cat.Add(8, QStringLiteral("cat"), QString());
    TfrmSemioList form(cat);
    Idle();
    // mimeData returns a new object that the caller owns. Row 0 is the cat, number 8, because the
    // rows follow the titles and not the order of adding.
    std::unique_ptr<QMimeData> data(
        form.Model->mimeData({ form.Model->index(0), form.Model->index(1) }));
    TDropSemioTarget target;
    ASSERT_TRUE(target.ReadMimeData(data.get()));
    EXPECT_EQ(target.SenderName(), QStringLiteral("TfrmSemioList"));
    // The drag carries the token of the model it came from; no sheet takes part in it, so the
    // sheet ID is empty.
    EXPECT_EQ(target.SenderHandle(), form.Model->SenderToken);
    EXPECT_EQ(target.SemioSheetID(), TGuoidString());
    ASSERT_EQ(target.Semios().size(), 2);
    int nr = 0;
    QString name, extra, extraEx;
    ASSERT_TRUE(DecodeSemioDragItem(target.Semios()[0], nr, name, extra, extraEx));
    EXPECT_EQ(nr, 8);
    EXPECT_EQ(name, QStringLiteral("cat"));

    // The window has no Word command of its own: the browser's commands bring the one shown.
    EXPECT_EQ(form.lvSemios->findChild<QAction*>(QStringLiteral("mniAddToWordDocument")), nullptr);
}

TEST_F(FrmSemioListTest, InvalidExpressionKeepsTheList)
{
    Catalogue cat;
    cat.Add(1, QStringLiteral("dog"), QString());
    TfrmSemioList form(cat);
    Idle();
    int shown = 0;
    // Counts the dialogs and answers 1 at once without showing them, so the message cannot hold up
    // the test.
    TScopedDialogRunner runner([&shown](QDialog&) {
        ++shown;
        return 1;
    });
    // The bracket is not closed, which makes the expression invalid. Idle turns the loop several
    // times, yet the message comes once: the failed search is not tried again on each turn.
    form.edtSemioName->setText(QStringLiteral("dog("));
    Idle();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(form.Model->rowCount(), 1);
}

TEST_F(FrmSemioListTest, SetSelectionFiltersBySetCategories)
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
    // SetUp left the groups empty, so with a set mask of 0 there is nothing left to search in.
    Idle();
    EXPECT_EQ(form.Model->rowCount(), 0);

    // The dialog's choice reaches the window and the program settings.
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        // OK is disabled while nothing is ticked, and click() does nothing on a disabled button,
        // so btnAll has to be clicked before it.
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
        dialog.findChild<QPushButton*>(QStringLiteral("btnAll"))->click();
        ok->click();
    }));
    form.btnSelectSets->click();
    // Only the bits of the fourteen sets are compared; the settings must then hold the very value
    // the window has.
    EXPECT_EQ(form.SelectedSets() & AllSymbolSetsMask, AllSymbolSetsMask);
    EXPECT_EQ(SettingsInstance().GetSelectedSets(), form.SelectedSets());
}

TEST_F(FrmSemioListTest, NamesMatchInBothLanguages)
{
    Catalogue cat;
    FillCatalogue(cat);
    TKeyWords keyWords;
    TfrmSemioList form(cat, nullptr, &keyWords);
    Idle();
    // A typed text, a filter type and the numbers to be found. ftWords accepts part of a word, as
    // "gold" for goldfish, and one matching word is enough, so "kat wolf" finds 2 and 3.
    // ftWholeWordsOnly wants the full word, so "gold" finds nothing. ftLiteral takes the text as
    // one piece that may run from the title into the second name: "dog hond" fits, "hond dog" does
    // not.
    const struct
    {
        const char* typed;
        TFilterType type;
        std::vector<std::int32_t> found;
    } cases[] = {
        { "hond", ftWords, { 1 } },
        { "DOG", ftWords, { 1 } },
        { "kat wolf", ftWords, { 2, 3 } },
        { "gold", ftWords, { 5 } },
        { "gold", ftWholeWordsOnly, {} },
        { "goudvis", ftWholeWordsOnly, { 5 } },
        { "dog hond", ftLiteral, { 1 } },
        { "hond dog", ftLiteral, {} },
    };
    for (const auto& c : cases) {
        // Type and text change within one turn of the loop, so the search sees both new values
        // together.
        form.cmbFilterType->setCurrentIndex(c.type);
        form.edtSemioName->setText(QString::fromUtf8(c.typed));
        Idle();
        EXPECT_EQ(Listed(form), c.found) << c.typed << " " << c.type;
    }
}

TEST_F(FrmSemioListTest, CategoryTypesFilterAndShowTheirControls)
{
    Catalogue cat;
    FillCatalogue(cat);
    TKeyWords keyWords;
    FillKeyWords(keyWords);
    TfrmSemioList form(cat, nullptr, &keyWords);
    Idle();
    // The number is the category type: 0 does not filter, 1 takes the chosen category, 4 the
    // semios in that category and no other, 2 those in at least one of several categories and 3
    // those in all of them. Type 4 with Pets gives just 5, since 1 and 2 are in Animals too; type
    // 3 with Animals and Wild gives just 3. The four flags say which controls must show.
    const struct
    {
        int number;
        const char* category;
        const char* multi;
        std::vector<std::int32_t> found;
        bool start, select, combo, label;
    } cases[] = {
        { 0, "", "", { 1, 2, 3, 4, 5, 6 }, false, false, false, false },
        { 1, "Pets", "", { 1, 2, 5 }, true, false, true, false },
        { 1, "Wild", "", { 3, 4 }, true, false, true, false },
        { 4, "Pets", "", { 5 }, true, false, true, false },
        { 4, "Wild", "", { 4 }, true, false, true, false },
        { 2, "", "Pets,Wild", { 1, 2, 3, 4, 5 }, false, true, false, true },
        { 3, "", "Animals,Wild", { 3 }, false, true, false, true },
        { 3, "", "Animals,Pets", { 1, 2 }, false, true, false, true },
        // Nothing chosen: no category filter.
        { 2, "", "", { 1, 2, 3, 4, 5, 6 }, false, true, false, true },
        { 3, "", "", { 1, 2, 3, 4, 5, 6 }, false, true, false, true },
    };
    for (const auto& c : cases) {
        // Looked up by its data, as the position of a type in the combo box need not be its
        // number.
        form.cmbCategoryType->setCurrentIndex(form.cmbCategoryType->findData(c.number));
        // An empty name leaves the combo box as it was; the types 0, 2 and 3 do not filter by it.
        if (*c.category)
            form.cmbCategory->setCurrentIndex(
                form.cmbCategory->findText(QString::fromUtf8(c.category)));
        form.SetMultiKeywords(QString::fromUtf8(c.multi));
        // Asks for a search by hand, so each case gets one whether or not its values differ from
        // those of the case before.
        form.SetDoRefilter(true);
        Idle();
        EXPECT_EQ(form.CategoryType(), c.number);
        EXPECT_EQ(Listed(form), c.found) << c.number << " " << c.category << c.multi;
        // The form is not shown in this test, so isVisible would be false for every control;
        // isHidden tells whether the control itself was hidden.
        EXPECT_EQ(!form.btnStart->isHidden(), c.start) << c.number;
        EXPECT_EQ(!form.btnSelect->isHidden(), c.select) << c.number;
        EXPECT_EQ(!form.cmbCategory->isHidden(), c.combo) << c.number;
        EXPECT_EQ(!form.lblCategories->isHidden(), c.label) << c.number;
    }
}

TEST_F(FrmSemioListTest, CategoryComboLeavesOutSetNamesExceptForOnlyThis)
{
    Catalogue cat;
    FillCatalogue(cat);
    TKeyWords keyWords;
    FillKeyWords(keyWords);
    const QString setName = TSymbolSets::Instance().GetSymbolSet(0)->GetNiceSymbolSetName();
    // The name of a symbol set becomes a category here, which gives the combo box a set name to
    // leave out. Secret is added next to it and then hidden, and must be missing for both types.
    keyWords.AddKeyword(setName, CreateIntegerArrayOf({ 6 }));
    keyWords.AddKeyword(QStringLiteral("Secret"), CreateIntegerArrayOf({ 6 }));
    keyWords.HideKeywords(QStringLiteral("Secret"));
    TfrmSemioList form(cat, nullptr, &keyWords);
    // No Idle in this test: the combo box is refilled within the change of type and does not wait
    // for the search.
    form.cmbCategoryType->setCurrentIndex(
        form.cmbCategoryType->findData(int(TfrmSemioList::ctThis)));
    EXPECT_EQ(form.cmbCategory->findText(setName), -1);
    EXPECT_EQ(form.cmbCategory->findText(QStringLiteral("Secret")), -1);
    form.cmbCategory->setCurrentIndex(form.cmbCategory->findText(QStringLiteral("Wild")));
    form.cmbCategoryType->setCurrentIndex(
        form.cmbCategoryType->findData(int(TfrmSemioList::ctOnlyThis)));
    EXPECT_GE(form.cmbCategory->findText(setName), 0);
    EXPECT_EQ(form.cmbCategory->findText(QStringLiteral("Secret")), -1);
    // The chosen category stays chosen across the refill.
    EXPECT_EQ(form.cmbCategory->currentText(), QStringLiteral("Wild"));
}

TEST_F(FrmSemioListTest, SelectButtonAndLabelOfChosenCategories)
{
    Catalogue cat;
    FillCatalogue(cat);
    TKeyWords keyWords;
    FillKeyWords(keyWords);
    TfrmSemioList form(cat, nullptr, &keyWords);
    form.cmbCategoryType->setCurrentIndex(
        form.cmbCategoryType->findData(int(TfrmSemioList::ctAllSelected)));
    Idle();
    EXPECT_EQ(form.lblCategories->text(), QStringLiteral("No Categories selected"));

    QString offered;
    bool answer = true;
    // Takes the place of the dialog: it notes the preselection, writes a choice and returns the
    // answer. The variables are captured by reference, so setting answer to false later makes the
    // next click a Cancel. The choice is written on Cancel too, so the form has to go by the
    // returned value and not by the text.
    form.SelectKeywordsDialog = [&](QString& keywords) {
        offered = keywords;
        keywords = QStringLiteral("Pets,Wild");
        return answer;
    };
    form.btnSelect->click();
    EXPECT_EQ(form.MultiKeywords(), QStringLiteral("Pets,Wild"));
    // Label and tooltip follow the choice at once; the list follows after the loop has turned.
    EXPECT_EQ(form.lblCategories->text(), QStringLiteral("Selected categories: Pets,Wild"));
    EXPECT_EQ(form.btnSelect->toolTip(), form.lblCategories->text());
    Idle();
    // ctAllSelected finds semios that are in at least one chosen category: 1, 2 and 5 from Pets, 3
    // and 4 from Wild.
    EXPECT_EQ(Listed(form), (std::vector<std::int32_t> { 1, 2, 3, 4, 5 }));

    // Cancel empties the choice; the preselection was the present one.
    answer = false;
    form.btnSelect->click();
    EXPECT_EQ(offered, QStringLiteral("Pets,Wild"));
    EXPECT_TRUE(form.MultiKeywords().isEmpty());
    EXPECT_EQ(form.lblCategories->text(), QStringLiteral("No Categories selected"));
}

TEST_F(FrmSemioListTest, SetFilterAndCategoryFilterIntersect)
{
    Catalogue cat;
    FillCatalogue(cat);
    TKeyWords keyWords;
    FillKeyWords(keyWords);
    const TSymbolSet* first = TSymbolSets::Instance().GetSymbolSet(0);
    const TSymbolSet* second = TSymbolSets::Instance().GetSymbolSet(1);
    // The members of a set are the semios in the category that bears its name, so these two
    // keywords decide what the sets hold. Semios 4 and 5 are in neither.
    keyWords.AddKeyword(first->GetNiceSymbolSetName(), CreateIntegerArrayOf({ 1, 3, 6 }));
    keyWords.AddKeyword(second->GetNiceSymbolSetName(), CreateIntegerArrayOf({ 2 }));
    TfrmSemioList form(cat, nullptr, &keyWords);
    // The ID of a set is its bit in the mask, which is why two of them can be joined with | below.
    form.SetSelectedSets(first->SymbolSetId());
    Idle();
    EXPECT_EQ(form.lblSets->text(), first->GetNiceSymbolSetName());
    EXPECT_EQ(Listed(form), (std::vector<std::int32_t> { 1, 3, 6 }));
    form.cmbCategoryType->setCurrentIndex(
        form.cmbCategoryType->findData(int(TfrmSemioList::ctThis)));
    form.cmbCategory->setCurrentIndex(form.cmbCategory->findText(QStringLiteral("Animals")));
    Idle();
    // Animals holds 1, 2 and 3, the set 1, 3 and 6; a semio must be in both, which leaves 1 and 3.
    EXPECT_EQ(Listed(form), (std::vector<std::int32_t> { 1, 3 }));
    // Two sets: only their members.
    form.SetSelectedSets(first->SymbolSetId() | second->SymbolSetId());
    // Row 0 is the type without a category filter, so the two sets are seen at work alone.
    form.cmbCategoryType->setCurrentIndex(0);
    Idle();
    EXPECT_EQ(Listed(form), (std::vector<std::int32_t> { 1, 2, 3, 6 }));
    // All fourteen flags and more bits (the settings' default): no set filter, so semios
    // outside every set are found as well.
    form.SetSelectedSets(134217727);
    Idle();
    // Semios 4 and 5 are in neither named set, so a count equal to that of the catalogue shows
    // that the set filter is off.
    EXPECT_EQ(int(Listed(form).size()), cat.Count());
    // The label names only the sets the library has semios of.
    EXPECT_EQ(form.lblSets->text(),
        first->GetNiceSymbolSetName() + u',' + second->GetNiceSymbolSetName());
}

TEST_F(FrmSemioListTest, ChooserEnablesOkForOneItemAndPicksIt)
{
    Catalogue cat;
    FillCatalogue(cat);
    TKeyWords keyWords;
    {
        TfrmSemioList form(cat, nullptr, &keyWords);
        // Called before the loop first turns, so the mode and the marked number are known when the
        // first search fills the list and the mark can be selected.
        form.InitSelectMode(3);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Semio"));
        EXPECT_EQ(form.FormStateSection(), QStringLiteral("SemioListSelect"));
        EXPECT_FALSE(form.pnlBottom->isHidden());
        EXPECT_EQ(form.lvSemios->selectionMode(), QAbstractItemView::SingleSelection);
        Idle();
        // The marked semio is selected and focused.
        ASSERT_EQ(form.lvSemios->selectionModel()->selectedIndexes().size(), 1);
        EXPECT_EQ(form.Model->NrAt(form.lvSemios->currentIndex().row()), 3);
        EXPECT_TRUE(form.btnOK->isEnabled());
        form.lvSemios->clearSelection();
        // The OK button follows the selection only after the loop has turned, hence an Idle after
        // each change.
        Idle();
        EXPECT_FALSE(form.btnOK->isEnabled());
        form.lvSemios->selectionModel()->select(
            form.Model->index(0), QItemSelectionModel::ClearAndSelect);
        Idle();
        EXPECT_TRUE(form.btnOK->isEnabled());
        // Read before the click, so the expected number does not depend on the model after the
        // window has closed.
        const std::int32_t picked = form.Model->NrAt(0);
        form.btnOK->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(form.SelectedSemioId(), picked);
    }
    {
        TfrmSemioList form(cat, nullptr, &keyWords);
        form.InitSelectMode(3);
        Idle();
        // After Cancel the number is still the one given to InitSelectMode, so a caller can use
        // SelectedSemioId either way.
        form.btnCancel->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(form.SelectedSemioId(), 3);
    }
}

TEST_F(FrmSemioListTest, ChooserDoubleClickPicksTheItem)
{
    Catalogue cat;
    FillCatalogue(cat);
    TKeyWords keyWords;
    TfrmSemioList form(cat, nullptr, &keyWords);
    // No semio has the number -1, so nothing is marked and the chooser starts without a selection.
    form.InitSelectMode(-1);
    // The test takes a position from visualRect, which needs a shown and laid out list.
    form.show();
    Idle();
    ASSERT_TRUE(form.lvSemios->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_FALSE(form.btnOK->isEnabled());
    const QModelIndex second = form.Model->index(1);
    const QPoint at = form.lvSemios->visualRect(second).center();
    // A real double click begins with a single one, so both are sent to the same point. They go to
    // the viewport, which is where the view gets its mouse events and what visualRect measures in.
    QTest::mouseClick(form.lvSemios->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form.lvSemios->viewport(), Qt::LeftButton, {}, at);
    Idle();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.SelectedSemioId(), form.Model->NrAt(1));
}

TEST_F(FrmSemioListTest, CustomSemioChangesAndShowHiddenSearchAgain)
{
    Catalogue cat;
    FillCatalogue(cat);
    // Hidden before the form exists, so the first search already leaves semio 1 out.
    cat.Rows[0].Entry.HidePic = true;
    TKeyWords keyWords;
    TfrmSemioList form(cat, nullptr, &keyWords);
    Idle();
    EXPECT_EQ(Listed(form), (std::vector<std::int32_t> { 2, 3, 4, 5, 6 }));
    const int searches = form.SearchCount();
    // The notice only marks the list; the search itself runs in Idle. That is why DoRefilter is
    // read between the two, and why the count goes up by exactly one afterwards.
    CustomSemioChangeSubject()->Notify();
    EXPECT_TRUE(form.DoRefilter());
    Idle();
    EXPECT_EQ(form.SearchCount(), searches + 1);
    form.SetShowHiddenSemios(true);
    Idle();
    EXPECT_EQ(Listed(form), (std::vector<std::int32_t> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_TRUE(form.lblResult->text().endsWith(QStringLiteral("No semios are hidden.")));
    // Every number, in list order; the selection alone.
    EXPECT_EQ(form.GetItemNrsAsArray(false)->GetCount(), 6);
    form.lvSemios->selectionModel()->select(
        form.Model->index(2), QItemSelectionModel::ClearAndSelect);
    // With true only the selected rows are returned, here the one at row 2.
    const IIntegerArrayRef selected = form.GetItemNrsAsArray(true);
    ASSERT_EQ(selected->GetCount(), 1);
    EXPECT_EQ(selected->GetItem(0), form.Model->NrAt(2));
}

TEST_F(FrmSemioListTest, StayOnTopAndSize)
{
    Catalogue cat;
    FillCatalogue(cat);
    TKeyWords keyWords;
    TfrmSemioList form(cat, nullptr, &keyWords);
    Idle();
    EXPECT_EQ(form.btnStayOnTop->toolTip(), QStringLiteral("Stay on top"));
    EXPECT_FALSE(form.btnStayOnTop->icon().isNull());
    form.btnStayOnTop->click();
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    form.btnStayOnTop->click();
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Escape closes a browser window, as the other tool windows.
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    // Colour and favourites editing reach the list.
    form.SetBackGroundColor(pcRed);
    EXPECT_EQ(form.Model->BackGroundColor(), pcRed);
    form.SetEditFavourites(true);
    EXPECT_TRUE(form.Model->EditFavourites());

    const int searches = form.SearchCount();
    // The icon size changes at once, while the new search waits for the loop like any other
    // change.
    form.SetSemioSize(128);
    EXPECT_EQ(form.lvSemios->iconSize(), QSize(128, 128));
    Idle();
    EXPECT_EQ(form.SearchCount(), searches + 1);
}

// ---- the class entry points on the program's catalogue -----------------------------------

namespace {

// The program's catalogue: six semios with picture files in a temporary folder, and the
// categories of FillKeyWords in the program's keyword list.
class ProgramCatalogueTest : public FrmSemioListTest
{
protected:
    // Runs the base first for the set settings and then builds the catalogue to the end before
    // handing it over, so no form can see it half filled. From that call on the program owns it,
    // and TearDown takes it away again.
    void SetUp() override
    {
        FrmSemioListTest::SetUp();
        ASSERT_TRUE(FDir.isValid());
        SemioCatalogueContext().SemioDir = FDir.path();
        auto semios = std::make_unique<TSemios>();
        // Serves as a list of names only; each row is copied into a real TSemios with a picture
        // file of its own.
        Catalogue names;
        FillCatalogue(names);
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        for (const FixtureCatalogue::Row& row : names.Rows) {
            const TSemioSearchEntry& entry = row.Entry;
            const QString file = QStringLiteral("s%1.png").arg(entry.Nr);
            ASSERT_TRUE(picture.save(FDir.filePath(file)));
            const int index = semios->AddSemio(entry.Nr, entry.Title, file, false, -1);
            // AddSemio is given the title alone, so the second name is set afterwards through the
            // index it returns.
            semios->GetSemio(index).SetSearchTitle(entry.SearchTitle);
        }
        SetGlobalSemios(std::move(semios));
        KeyWordsInstance().Clear();
        FillKeyWords(KeyWordsInstance());
        // Clears a mark that filling the keywords may have left, so no test starts with a
        // broadcast of the favourites pending.
        FavouritesKeyword().SetChanged(false);
    }
    void TearDown() override
    {
        // Collects the forms first and deletes them afterwards. A QPointer turns null if its form
        // goes away together with an earlier one, and deleting null does nothing.
        QList<QPointer<TfrmSemioList>> forms;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfrmSemioList*>(widget))
                forms.append(form);
        for (const QPointer<TfrmSemioList>& form : forms)
            delete form.data();
        // Closed windows may still wait for a deferred deletion, which processEvents can leave
        // pending. It is sent here so that every such form is gone before the keywords and the
        // catalogue it reads.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KeyWordsInstance().Clear();
        SetGlobalSemios(nullptr);
    }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(ProgramCatalogueTest, ShowListReusesTheFirstWindowAndClosingKeepsTheLast)
{
    TfrmSemioList* first = TfrmSemioList::ShowList();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    Idle();
    EXPECT_EQ(Listed(*first), (std::vector<std::int32_t> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(TfrmSemioList::ShowList(), first);
    TfrmSemioList* second = TfrmSemioList::ShowListNewWindow();
    EXPECT_NE(second, first);
    // The older window comes first, and it is the one ShowList took up again.
    EXPECT_EQ(TfrmSemioList::GetSemioLists(), (QList<TfrmSemioList*> { first, second }));

    // Closing one of two frees it; the last one is only hidden and found again.
    QPointer<TfrmSemioList> guard(second);
    second->close();
    // Closing only posts the deletion, so the event is sent by hand before the guard is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(TfrmSemioList::ShowList(), first);
}

TEST_F(ProgramCatalogueTest, ShowListIdsAndCategories)
{
    TfrmSemioList* form = TfrmSemioList::ShowListIds(CreateIntegerArrayOf({ 4, 2 }));
    Idle();
    // The given numbers are listed without a search. No refilter is pending either, as one would
    // replace the two semios with the result of the filters.
    EXPECT_FALSE(form->DoRefilter());
    EXPECT_EQ(Listed(*form), (std::vector<std::int32_t> { 2, 4 }));
    // Takes the same window and this time sets a category filter, so the list changes only after
    // the loop has turned.
    EXPECT_EQ(TfrmSemioList::ShowListCategories(QStringLiteral("Wild")), form);
    EXPECT_EQ(form->CategoryType(), TfrmSemioList::ctAllSelected);
    EXPECT_EQ(form->MultiKeywords(), QStringLiteral("Wild"));
    Idle();
    EXPECT_EQ(Listed(*form), (std::vector<std::int32_t> { 3, 4 }));
}

TEST_F(ProgramCatalogueTest, FavouritesWindowFollowsTheFavourites)
{
    TfrmSemioList* browser = TfrmSemioList::ShowList();
    TfrmSemioList* favourites = TfrmSemioList::ShowListFavourites();
    ASSERT_NE(favourites, nullptr);
    EXPECT_EQ(TfrmSemioList::ShowListFavourites(), favourites);
    EXPECT_EQ(TfrmSemioList::FavouritesWindow(), favourites);
    EXPECT_TRUE(favourites->HideCategorySelection());
    EXPECT_EQ(favourites->windowTitle(), QStringLiteral("Favourite Semios"));
    EXPECT_TRUE(favourites->cmbCategoryType->isHidden());
    EXPECT_TRUE(favourites->btnSelect->isHidden());
    EXPECT_TRUE(favourites->lblCategories->isHidden());
    // The favourites window is kept apart from the browsers, so ShowList does not take it for one
    // of them.
    EXPECT_EQ(TfrmSemioList::GetSemioLists(), QList<TfrmSemioList*> { browser });
    Idle();
    EXPECT_TRUE(Listed(*favourites).empty());
    EXPECT_EQ(favourites->lblResult->text(),
        QStringLiteral(
            "You can add semios to the favourites by using the \"Edit Favourites\" options in the "
            "semiolist and semiosheets."));

    // A changed favourite reaches the favourites window through the broadcast.
    const int browserSearches = browser->SearchCount();
    KeyWordsInstance().AddKeyword(FavouritesKeyword().Name(), CreateIntegerArrayOf({ 5 }));
    FavouritesKeyword().SetChanged(true);
    // Runs the idle step directly, without waiting for the loop to come to rest. It finds the
    // mark, clears it and tells the windows; the favourites window then searches during Idle.
    browser->IdleStep();
    EXPECT_FALSE(FavouritesKeyword().Changed());
    Idle();
    EXPECT_EQ(Listed(*favourites), (std::vector<std::int32_t> { 5 }));
    // The browser does not list the favourites: only repainted.
    EXPECT_EQ(browser->SearchCount(), browserSearches);

    // The idle step notices the mark on its own once the event loop waits.
    KeyWordsInstance().AddKeyword(FavouritesKeyword().Name(), CreateIntegerArrayOf({ 2 }));
    FavouritesKeyword().SetChanged(true);
    // Waits at most twenty times 10 ms and stops as soon as both favourites are listed, so a step
    // that does not come fails the checks below and does not hang the test.
    for (int i = 0; i < 20 && Listed(*favourites).size() != 2; ++i) {
        // A real wait, so the event loop goes idle.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_FALSE(FavouritesKeyword().Changed());
    // Adding a keyword that exists joins the numbers: 5 from before and 2 from now.
    EXPECT_EQ(Listed(*favourites), (std::vector<std::int32_t> { 2, 5 }));

    // The favourites window is freed on close.
    QPointer<TfrmSemioList> guard(favourites);
    favourites->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(TfrmSemioList::FavouritesWindow(), nullptr);
}

TEST_F(ProgramCatalogueTest, SelectSemioReturnsThePickOnOkElseTheGivenNumber)
{
    {
        // The script plays the user while SelectSemio is still running, so the checks inside see
        // the chooser as it opens.
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
            auto& form = static_cast<TfrmSemioList&>(dialog);
            EXPECT_TRUE(form.UseListModal());
            EXPECT_EQ(form.SelectedSemioId(), 2);
            // Rows by title: bear cat dog goldfish house wolf.
            form.lvSemios->selectionModel()->select(
                form.Model->index(3), QItemSelectionModel::ClearAndSelect);
            // Lets the form enable OK after the new selection; a click on a disabled button would
            // do nothing and leave the chooser without a result.
            Idle();
            form.btnOK->click();
        }));
        // Row 3, counted from 0, is the goldfish with number 5, which replaces the given 2.
        EXPECT_EQ(TfrmSemioList::SelectSemio(2, false), 5);
    }
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        }));
        EXPECT_EQ(TfrmSemioList::SelectSemio(2, false), 2);
    }
    {
        KeyWordsInstance().AddKeyword(FavouritesKeyword().Name(), CreateIntegerArrayOf({ 5, 6 }));
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
            auto& form = static_cast<TfrmSemioList&>(dialog);
            EXPECT_TRUE(form.HideCategorySelection());
            // No Idle comes before this, so the favourites must already be listed when the dialog
            // runs.
            EXPECT_EQ(Listed(form), (std::vector<std::int32_t> { 5, 6 }));
            // Number 9 is not among the favourites, so nothing is preselected. Row 1, after the
            // goldfish, is the house with number 6.
            EXPECT_FALSE(form.btnOK->isEnabled());
            form.lvSemios->selectionModel()->select(
                form.Model->index(1), QItemSelectionModel::ClearAndSelect);
            Idle();
            form.btnOK->click();
        }));
        EXPECT_EQ(TfrmSemioList::SelectSemio(9, true), 6);
    }
    // The chooser is gone again and never counted among the browsers.
    EXPECT_TRUE(TfrmSemioList::GetSemioLists().isEmpty());
}

TEST_F(ProgramCatalogueTest, ChangedTitleReachesTheListedItem)
{
    TfrmSemioList* form = TfrmSemioList::ShowList();
    Idle();
    int changedRow = -1;
    // The form is the context of the connection, which therefore ends with it. The -1 stays if no
    // signal comes.
    QObject::connect(form->Model, &QAbstractItemModel::dataChanged, form,
        [&changedRow](const QModelIndex& from, const QModelIndex&) { changedRow = from.row(); });
    GlobalSemios()->BroadcastSemioChange(3);
    // No Idle after the broadcast: the row is reported within the call itself.
    ASSERT_GE(changedRow, 0);
    EXPECT_EQ(form->Model->NrAt(changedRow), 3);
}

TEST_F(FrmSemioListTest, AnotherPageOfAWholeWordsSearchStillMatchesWholeWords)
{
    Catalogue cat;
    // Even numbers are named "cat" and odd ones "cats", so the parity of a number tells whether a
    // whole word was matched.
    for (int i = 0; i < 600; ++i) {
        cat.Add(2 * i, QStringLiteral("cat %1").arg(i, 4, 10, QLatin1Char('0')), QString());
        cat.Add(2 * i + 1, QStringLiteral("cats %1").arg(i, 4, 10, QLatin1Char('0')), QString());
    }
    TKeyWords keyWords;
    TfrmSemioList form(cat, nullptr, &keyWords);
    form.cmbFilterType->setCurrentIndex(ftWholeWordsOnly);
    form.edtSemioName->setText(QStringLiteral("cat"));
    Idle();
    // The 600 whole-word matches fill two pages at 500 each. If "cats" matched too, there would be
    // 1200 and three pages.
    ASSERT_EQ(form.tabPages->count(), 2);
    form.tabPages->setCurrentIndex(1);
    ASSERT_EQ(form.Model->rowCount(), 100);
    // An odd number here would mean that the second page was made with a looser filter than the
    // first.
    for (int row = 0; row < form.Model->rowCount(); ++row)
        EXPECT_EQ(form.Model->NrAt(row) % 2, 0) << row;
    EXPECT_EQ(form.lblResult->text(),
        QStringLiteral("Semios found: 600 showing 501 to 600. No semios are hidden."));
}

TEST_F(FrmSemioListTest, TypingDuringALongSearchDropsItsResultAndAPageChangeSearchesNoMore)
{
    Catalogue cat;
    // Even numbers are dogs and odd ones cats, 3000 of each, so the parity shows which of the two
    // searches a row came from.
    for (int i = 0; i < 6000; ++i)
        cat.Add(i,
            (i % 2 ? QStringLiteral("cat %1") : QStringLiteral("dog %1"))
                .arg(i, 4, 10, QLatin1Char('0')),
            QString());
    TKeyWords keyWords;
    TfrmSemioList form(cat, nullptr, &keyWords);
    form.SetSearchSlice(0); // every slice ends after the first candidates
    // Drops the search that building the form asked for, so the one started by FillList is alone.
    form.SetDoRefilter(false);
    const int searches = form.SearchCount();

    form.FillList(QStringLiteral("dog"), nullptr, ftWords, false);
    // With a slice of 0, FillList returns long before it is through 6000 candidates. The count has
    // not moved yet, because a search is counted when it is finished.
    ASSERT_TRUE(form.Searching());
    EXPECT_EQ(form.SearchCount(), searches);
    // The user types on before the search is done: its result is never shown.
    form.edtSemioName->setText(QStringLiteral("cat"));
    // The new text ends the running search at once, not at the next turn of the loop.
    EXPECT_FALSE(form.Searching());
    // Goes on while a search is running, is still waiting to start or has not been counted yet.
    // The limit of 200 rounds keeps a failure from turning into an endless loop.
    for (int i = 0;
         i < 200 && (form.Searching() || form.DoRefilter() || form.SearchCount() == searches); ++i)
        QCoreApplication::processEvents();
    // One more and not two: the search for "dog" was dropped and does not count.
    EXPECT_EQ(form.SearchCount(), searches + 1);
    ASSERT_EQ(form.Model->rowCount(), 500);
    for (int row = 0; row < form.Model->rowCount(); ++row)
        ASSERT_EQ(form.Model->NrAt(row) % 2, 1) << row;
    EXPECT_EQ(form.lblResult->text(),
        QStringLiteral("Semios found: 3000 showing 1 to 500. No semios are hidden."));

    // Another page is cut from the kept result.
    form.tabPages->setCurrentIndex(5);
    // Neither a finished nor a running search: changing the page only cuts another piece from the
    // 3000 numbers already found.
    EXPECT_EQ(form.SearchCount(), searches + 1);
    EXPECT_FALSE(form.Searching());
    EXPECT_EQ(form.ShownPage(), 5);
    // Page index 5 begins at match 5 * 500 = 2500, counted from 0. The cats have the odd numbers,
    // so that one is 2 * 2500 + 1 = 5001.
    EXPECT_EQ(form.Model->NrAt(0), 5001);
    EXPECT_EQ(form.lblResult->text(),
        QStringLiteral("Semios found: 3000 showing 2501 to 3000. No semios are hidden."));
}

namespace {

// A catalogue whose semio 7 has a picture file: white with a black square in the middle.
class PictureCatalogue : public Catalogue
{
public:
    QString File;
    // An empty name stands for a semio without a picture, which is what semio 8 gets in the test
    // below.
    QString ImageFileName(int index) const override
    {
        return Rows[size_t(index)].Entry.Nr == 7 ? File : QString();
    }
};

} // namespace

TEST_F(FrmSemioListTest, TheDevelopersAltClickStoresBackgroundPoints)
{
    QTemporaryDir dir;
    PictureCatalogue cat;
    cat.File = dir.filePath(QStringLiteral("seven.png"));
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 15; y < 25; ++y)
        for (int x = 15; x < 25; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(picture.save(cat.File));
    cat.Add(7, QStringLiteral("square"));
    cat.Add(8, QStringLiteral("no picture"));

    TProgramEnvironment environment;
    environment.Arguments = { QStringLiteral("-develop") };
    // The switch is read from the arguments of this environment, so the new settings must be in
    // place before the form is built. They replace the instance that SetUp filled, and the sets
    // have to be chosen again.
    SetSettingsInstance(std::make_unique<TSettings>(environment));
    SettingsInstance().SetSelectedSets(AllSymbolSetsMask);
    int shown = 0;
    TColor32 shownColor {};
    // Takes the place of the picker window: it counts the calls, notes the colour it was offered
    // and fills in two points and a tolerance. The second call fills them in as well but returns
    // false. Local variables are captured by reference, so the service must be emptied before the
    // test ends.
    SemioListSheetServices().ExecuteBackgroundPicker
        = [&](QWidget*, const TBitmap32& bitmap, TColor32& color, int& tolerance,
              std::vector<QPoint>& points) {
              ++shown;
              shownColor = color;
              EXPECT_FALSE(bitmap.Empty());
              points = { QPoint(3, 4), QPoint(100, 200) };
              tolerance = 25;
              return shown == 1; // OK the first time, Cancel afterwards
          };
    // The background infos are shared by the program, so the old entry of semio 7 is kept and put
    // back at the end.
    const TSemioBackgroundInfo before = SemioBackgroundInfosInstance().GetSemioBackgroundInfo(7);
    {
        TfrmSemioList form(cat);
        form.show();
        Idle();
        ASSERT_EQ(form.Model->rowCount(), 2);
        // Looked up, because the order of the rows follows the titles. With two rows, 1 - row is
        // then the semio without a picture.
        const int row = form.Model->NrAt(0) == 7 ? 0 : 1;
        const QRect item = form.lvSemios->visualRect(form.Model->index(row));
        // A click without Alt does not open the picker.
        QTest::mouseClick(form.lvSemios->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        Idle();
        EXPECT_EQ(shown, 0);
        QTest::mouseClick(
            form.lvSemios->viewport(), Qt::LeftButton, Qt::AltModifier, item.center());
        Idle();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(Raw(shownColor), Raw(clWhite32)); // no thumbnail colour chosen: white
        const TSemioBackgroundInfo stored
            = SemioBackgroundInfosInstance().GetSemioBackgroundInfo(7);
        EXPECT_EQ(stored.FillLocations, (std::vector<QPoint> { { 3, 4 }, { 100, 200 } }));
        EXPECT_EQ(stored.FillTolerance, 25);
        EXPECT_TRUE(SemioBackgroundInfosInstance().Changed());
        // Cancel stores nothing; an item without a picture opens nothing.
        form.PickBackgroundPoints(row);
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(SemioBackgroundInfosInstance().GetSemioBackgroundInfo(7).FillTolerance, 25);
        form.PickBackgroundPoints(1 - row);
        EXPECT_EQ(shown, 2);
    }
    // The form is already gone with its block, so nothing uses the picker or the developer
    // settings any more when they are taken away here.
    SemioBackgroundInfosInstance().SetSemioBackgroundInfo(7, before);
    SemioListSheetServices().ExecuteBackgroundPicker = nullptr;
    SetSettingsInstance(nullptr);
}
