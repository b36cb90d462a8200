/*
 * Tests the category tree window. Keyword names with slashes become nested nodes, selected nodes
 * are passed to ShowCategories by their full names, and semios dropped on a node are added to that
 * node's category. The second constructor argument decides whether the tree accepts drops.
 */
#include "source/symbols/ui/UfrmCategoryList.h"

#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioDragDrop.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CategoryListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Four names make two top nodes, with Fruit and Drink under Food. Each category starts
        // with the value 1, which the drop test finds again in "1,42".
        for (const char* name : { "Food/Fruit", "Food/Drink", "Food", "Animals" })
            FKeyWords.AddKeyword(QString::fromLatin1(name), CreateIntegerArrayOf({ 1 }));
    }
    TKeyWords FKeyWords;
};

// Looks at direct children only and returns null when none has the text.
QTreeWidgetItem* Child(QTreeWidgetItem* node, const QString& text)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

} // namespace

TEST_F(CategoryListTest, SelectedNodesOpenTheBrowserOnTheirFullNames)
{
    auto* form = new TfrmCategoryList(FKeyWords, false);
    QStringList shown;
    form->ShowCategories = [&shown](const QString& text) { shown << text; };
    form->show();
    EXPECT_EQ(TfrmCategoryList::GetOpenList(), form);
    QTreeWidget* tree = form->Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2); // Animals, Food
    QTreeWidgetItem* food = tree->findItems(u"Food"_s, Qt::MatchExactly).value(0);
    ASSERT_NE(food, nullptr);
    ASSERT_EQ(food->childCount(), 2);
    QTreeWidgetItem* fruit = Child(food, u"Fruit"_s);
    ASSERT_NE(fruit, nullptr);
    fruit->setSelected(true);
    form->ShowSelectedCategories();
    tree->findItems(u"Animals"_s, Qt::MatchExactly).value(0)->setSelected(true);
    form->ShowSelectedCategories();
    // The selection adds up, so the second call reports both nodes. Animals comes first although
    // it was selected last.
    EXPECT_EQ(shown, QStringList({ u"Food/Fruit"_s, u"Animals,Food/Fruit"_s }));

    // Without the switch develop nothing can be dropped.
    EXPECT_FALSE(tree->viewport()->acceptDrops());
    form->close();
}

TEST_F(CategoryListTest, DroppedSemiosJoinTheNodesCategory)
{
    auto* form = new TfrmCategoryList(FKeyWords, true);
    QStringList tray;
    form->TrayMessage = [&tray](const QString& text) { tray << text; };
    form->show();
    EXPECT_TRUE(form->Tree()->viewport()->acceptDrops());
    QTreeWidgetItem* food = form->Tree()->findItems(u"Food"_s, Qt::MatchExactly).value(0);
    ASSERT_NE(food, nullptr);
    QString header;
    // The drop list starts with a header, followed by the item for semio 42.
    EncodeSemioDragHeader(u"TfrmSemioList"_s, 5, EmptyGuoid, header);
    QString item;
    EncodeSemioDragItem(42, u"pear"_s, QString(), QString(), item);
    EXPECT_TRUE(form->DropSemios(Child(food, u"Drink"_s), EncodeSemioDropList({ header, item })));
    EXPECT_EQ(FKeyWords.FindValues(u"Food/Drink"_s)->GetAsStringRanged(), u"1,42");
    EXPECT_EQ(tray, QStringList({ u"Added symbols to categorie Food/Drink"_s }));
    // With no node under the drop there is no category to add to, and the drop is refused.
    EXPECT_FALSE(form->DropSemios(nullptr, EncodeSemioDropList({ header, item })));
    form->close();
}
