/*
 * Checks how category names become a tree and a comma text, which names the list shows, and how
 * dropped semios join a category. Outline turns a tree into one comparable string, while
 * ValidHeader and DragBlock build the drop data with the drag code's own encoders.
 */
#include "source/symbols/UCategoryTree.h"

#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioDragDrop.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tree as text: "Food(Fruit,Drink),food".
QString Outline(const std::vector<TCategoryNode>& nodes)
{
    QStringList parts;
    // A node with empty text still shows through the brackets of its children, as in
    // Two((Slashes)).
    for (const TCategoryNode& node : nodes)
        parts << (node.Children.empty() ? node.Text
                                        : node.Text + u'(' + Outline(node.Children) + u')');
    return parts.join(u',');
}

QString ValidHeader()
{
    QString header;
    EncodeSemioDragHeader(u"TfrmSemioList"_s, 7, EmptyGuoid, header);
    return header;
}

// The header goes first; passing another text for it makes a block that must be refused.
QByteArray DragBlock(const QStringList& items, const QString& header = ValidHeader())
{
    return EncodeSemioDropList(QStringList { header } + items);
}

} // namespace

TEST(CategoryTree, SlashesFormTheHierarchy)
{
    // A parent listed after its children adds no second node. A slash at the end adds no level,
    // but a double slash adds one with empty text between Two and Slashes.
    const std::pair<QStringList, const char*> cases[] = {
        { { u"Food/Fruit"_s, u"Food/Drink"_s, u"Food"_s }, "Food(Fruit,Drink)" },
        { { u"Food"_s, u"food"_s }, "Food,food" }, // letter case makes another node
        { { u"A/B/C"_s, u"A/B"_s, u"A/D"_s }, "A(B(C),D)" },
        { { u"Trailing/"_s, u"Two//Slashes"_s }, "Trailing,Two((Slashes))" },
    };
    for (const auto& [names, outline] : cases)
        EXPECT_EQ(Outline(BuildCategoryTree(names)), QString::fromUtf8(outline)) << outline;
}

TEST(CategoryTree, CommaTextQuotesOnlyWhatNeedsIt)
{
    // A space alone needs no quotes; a comma or a quote does, and quotes inside are doubled.
    EXPECT_EQ(CategoryCommaText({ u"Food/Fruit"_s, u"Big animals"_s }), u"Food/Fruit,Big animals");
    EXPECT_EQ(CategoryCommaText({ u"Salt, pepper"_s, u"Say \"hi\""_s }),
        u"\"Salt, pepper\",\"Say \"\"hi\"\"\"");
}

TEST(CategoryTree, ListLeavesOutHiddenCategoriesAndSetNames)
{
    TKeyWords keyWords;
    keyWords.AddKeyword(u"Food/Fruit"_s, CreateIntegerArrayOf({ 1 }));
    keyWords.AddKeyword(u"Secret"_s, CreateIntegerArrayOf({ 2 }));
    keyWords.AddKeyword(u"Category Group 1"_s, CreateIntegerArrayOf({ 3 }));
    // Secret drops out by being hidden, Category Group 1 by its name alone.
    keyWords.HideKeywords(u"Secret"_s);
    EXPECT_EQ(CategoryListNames(keyWords), QStringList({ u"Food/Fruit"_s }));
}

TEST(CategoryTree, DroppedSemiosJoinAnExistingCategoryOnly)
{
    TKeyWords keyWords;
    keyWords.AddKeyword(u"Food/Fruit"_s, CreateIntegerArrayOf({ 1 }));
    QString apple;
    QString pear;
    EncodeSemioDragItem(12, u"apple"_s, QString(), QString(), apple);
    EncodeSemioDragItem(13, u"pear"_s, QString(), QString(), pear);

    // The category held 1; adding 12 and 13 returns 2, the number added, and the neighbours read
    // back as the range 12-13.
    EXPECT_EQ(AddDroppedSemiosToCategory(keyWords, u"Food/Fruit"_s, DragBlock({ apple, pear }))
                  ->GetCount(),
        2);
    EXPECT_EQ(keyWords.FindValues(u"Food/Fruit"_s)->GetAsStringRanged(), u"1,12-13");
    // No such category, no valid header, no items: nothing changes.
    EXPECT_EQ(AddDroppedSemiosToCategory(keyWords, u"Food"_s, DragBlock({ apple }))->GetCount(), 0);
    // Food is a level of the tree through Food/Fruit but no keyword itself, and the drop must not
    // create it.
    EXPECT_EQ(keyWords.FindKeyword(u"Food"_s), nullptr);
    EXPECT_EQ(
        AddDroppedSemiosToCategory(keyWords, u"Food/Fruit"_s, DragBlock({ apple }, u"no header"_s))
            ->GetCount(),
        0);
    EXPECT_EQ(
        AddDroppedSemiosToCategory(keyWords, u"Food/Fruit"_s, QByteArray("junk"))->GetCount(), 0);
}
