// The sheet list without widgets: search, selection counts, the print sheet and filling.

#include "source/app/USheetListCore.h"

#include "source/app/USemioSheetsGUI.h"
#include "tests/app/SheetListTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sheetlisttest::MakeSheet;
using TNode = TSheetTreeModel::TNode;

namespace {

// Fixture with a small tree in which one sheet hangs under two tags, so nodes and sheets can be
// counted apart. A fresh list is loaded for each test.
class SheetListCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        // Sheets go in between LoadBegin and LoadEnd. Banana's two tags give it two leaves sharing
        // one sheet, Apple has no tag, and Cherry pie belongs to the other owner.
        list = std::make_unique<TSheetListCore>(owners.Context());
        list->LoadBegin();
        list->AddSheet(MakeSheet(u"Apple"_s, owners.Me));
        list->AddSheet(MakeSheet(u"Banana"_s, owners.Me, u"fruit;yellow"_s));
        list->AddSheet(MakeSheet(u"Cherry pie"_s, owners.Other));
        list->LoadEnd();
    }
    void TearDown() override
    {
        // The list goes before the services are reset, so its destructor still runs with the
        // services the test used.
        list.reset();
        sheettest::ResetServices();
    }

    QStringList SelectedTexts()
    {
        QStringList texts;
        for (TNode* node : list->SelectedNodes())
            texts.append(list->Model().NodeText(*node, 0));
        return texts;
    }
    // The skip count drops only on a text match, because && stops before it otherwise: skip 1 with
    // Banana passes the first leaf and returns the second. Returns null when too few nodes match.
    TNode* NodeWithText(const QString& text, int skip = 0)
    {
        for (TNode* node : list->Model().NodesInOrder())
            if (list->Model().NodeText(*node, 0) == text && skip-- == 0)
                return node;
        return nullptr;
    }
    // Replaces the selection. The Select flag adds to what is there, so the clearing must come
    // first and several nodes can accumulate.
    void Select(std::initializer_list<TNode*> nodes)
    {
        list->SelectionModel().clearSelection();
        for (TNode* node : nodes)
            list->SelectionModel().select(list->Model().IndexOf(node),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Declared before the list, which is built from its context, so it is destroyed after the
    // list.
    sheetlisttest::TOwners owners;
    std::unique_ptr<TSheetListCore> list;
};

TEST_F(SheetListCoreTest, FindNextSearchesInTreeOrderAndRestartsAfterTheLastNode)
{
    // Tree order: My (fruit: Banana, yellow: Banana, Apple), Other (Cherry pie).
    struct Case
    {
        const char* Name;
        QString Text;
        bool FromSelection;
        QString SelectedBefore; // empty: nothing selected
        int SkipBefore;
        // An empty list also means that FindNext must return false.
        QStringList Expected;
    };
    // The search ignores case: AN finds Banana. From the second Banana leaf it runs to the end
    // without wrapping, so it fails; only a start on the last node, Cherry pie, begins again at
    // the top.
    const Case cases[] = {
        { "from the first node", u"AN"_s, false, {}, 0, { u"Banana"_s } },
        { "next after the selected leaf", u"an"_s, true, u"Banana"_s, 0, { u"Banana"_s } },
        { "past every match", u"an"_s, true, u"Banana"_s, 1, {} },
        { "last node selected restarts", u"pie"_s, true, u"Cherry pie"_s, 0, { u"Cherry pie"_s } },
        { "no match leaves nothing selected", u"kiwi"_s, true, u"Apple"_s, 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        list->SelectionModel().clearSelection();
        if (!c.SelectedBefore.isEmpty())
            Select({ NodeWithText(c.SelectedBefore, c.SkipBefore) });
        // A failed search must also drop the old selection, which is why the rows without a match
        // expect no texts.
        const bool found = list->FindNext(c.Text, c.FromSelection);
        EXPECT_EQ(found, !c.Expected.isEmpty());
        EXPECT_EQ(SelectedTexts(), c.Expected);
    }
    // The second Banana leaf is the one found after the first.
    Select({ NodeWithText(u"Banana"_s) });
    ASSERT_TRUE(list->FindNext(u"an"_s, true));
    // Both leaves read Banana, so only comparing node pointers shows that the search moved on. The
    // preview is the same sheet for either leaf.
    EXPECT_EQ(list->SelectedNodes().front(), NodeWithText(u"Banana"_s, 1));
    EXPECT_EQ(list->PreviewSheet(), NodeWithText(u"Banana"_s)->Sheet);

    // An empty text changes nothing.
    EXPECT_FALSE(list->FindNext(QString(), true));
    EXPECT_EQ(SelectedTexts(), QStringList({ u"Banana"_s }));
}

TEST_F(SheetListCoreTest, ASheetSelectedUnderBothTagsCountsTwiceAndFillsOnce)
{
    Select({ NodeWithText(u"Banana"_s, 0), NodeWithText(u"Banana"_s, 1) });
    // The counts go by selected leaf, giving 2 for the one sheet, while FillSheetList lists each
    // sheet once.
    const TSelectionCounts counts = list->GetSelectionCounts();
    EXPECT_EQ(counts.Sheets, 2);
    EXPECT_EQ(counts.OwnSheets, 2);
    EXPECT_EQ(counts.SemioSheets, 2);
    QList<TSheetBase*> sheets;
    list->FillSheetList(sheets, true, false);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets.front()->Title(), u"Banana"_s);
}

TEST_F(SheetListCoreTest, CountsUsersTagsAndOwnership)
{
    Select({ NodeWithText(u"fruit"_s), NodeWithText(u"My semiosheets (Zora Zwart)"_s),
        NodeWithText(u"Cherry pie"_s) });
    // Selecting a user or tag node doesn't add the sheets below it: Sheets is 1 for Cherry pie
    // alone, and OwnSheets is 0 because that one has another owner.
    const TSelectionCounts counts = list->GetSelectionCounts();
    EXPECT_EQ(counts.UserNodes, 1);
    EXPECT_EQ(counts.TagNodes, 1);
    EXPECT_EQ(counts.OwnTagNodes, 1);
    EXPECT_EQ(counts.Sheets, 1);
    EXPECT_EQ(counts.OwnSheets, 0);
    EXPECT_EQ(counts.EmptyNodes, 0);

    QList<TSheetBase*> own;
    // Gives Apple and Banana: Banana counts once despite its two leaves, and the selected Cherry
    // pie is left out.
    list->FillSheetList(own, false, true);
    EXPECT_EQ(own.size(), 2);
    QStringList tags;
    list->FillTagList(tags, false);
    EXPECT_EQ(tags, QStringList({ u"fruit"_s, u"yellow"_s }));
}

TEST_F(SheetListCoreTest, TheLogonNodeMakesTheSelectionUnclean)
{
    // Set before the reload, since the tree is built anew there and needs the klas node for this
    // test.
    owners.GroupMode = true;
    list->LoadBegin();
    list->AddSheet(MakeSheet(u"Apple"_s, owners.Me, {}, u"klas"_s));
    list->LoadEnd();
    Select({ NodeWithText(u"klas"_s), NodeWithText(u"Apple"_s) });
    const TSelectionCounts counts = list->GetSelectionCounts();
    // The logon node is counted as an empty node, next to the one real sheet.
    EXPECT_EQ(counts.EmptyNodes, 1);
    EXPECT_EQ(counts.Sheets, 1);
}

TEST_F(SheetListCoreTest, ThePrintSheetIsTheSingleSelectedSheetWithoutAnEditor)
{
    TSemioSheetsGUIHelper controller(*list, {});
    list->SetController(&controller);
    // Both flags start true, so a false afterwards proves that SelectPrintSheet wrote it.
    bool canSave = true;
    bool canReload = true;

    Select({ NodeWithText(u"Apple"_s) });
    list->SelectPrintSheet(canSave, canReload);
    ASSERT_NE(controller.PrintSemioSheet(), nullptr);
    EXPECT_EQ(controller.PrintSemioSheet()->Title(), u"Apple"_s);
    EXPECT_FALSE(canSave);

    NodeWithText(u"Apple"_s)->Sheet->SetChanged(true);
    // A changed sheet shows a star after its title, so the lookup needs the new text. With two
    // sheets selected there is no print sheet, yet the changed one still makes saving possible.
    Select({ NodeWithText(u"Apple*"_s), NodeWithText(u"Cherry pie"_s) });
    list->SelectPrintSheet(canSave, canReload);
    EXPECT_EQ(controller.PrintSemioSheet(), nullptr);
    EXPECT_TRUE(canSave);
    // Not open in an editor: nothing to reload.
    EXPECT_FALSE(canReload);

    // The print sheet is forgotten with the list it lived in.
    Select({ NodeWithText(u"Cherry pie"_s) });
    list->SelectPrintSheet(canSave, canReload);
    list->LoadBegin();
    // Checked before LoadEnd, because LoadBegin alone must already drop the pointer.
    EXPECT_EQ(controller.PrintSemioSheet(), nullptr);
    list->LoadEnd();
    // The controller is local and dies before TearDown destroys the list, so it is detached here.
    list->SetController(nullptr);
}

} // namespace
