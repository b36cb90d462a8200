/*
 * Turns flat category names into nested nodes or into one comma-separated text, and files dragged
 * semios under a category. Nothing is kept between calls: the tree is built afresh from the names
 * passed in and returned by value. AddDroppedSemiosToCategory is the one function here that
 * changes the keyword list, in a single step after the whole block has been decoded.
 */
#include "source/symbols/UCategoryTree.h"

#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioDragDrop.h"

#include <algorithm>

std::vector<TCategoryNode> BuildCategoryTree(const QStringList& names)
{
    std::vector<TCategoryNode> roots;
    for (const QString& name : names) {
        std::vector<TCategoryNode>* level = &roots;
        QString rest = name;
        while (true) {
            const qsizetype slash = rest.indexOf(u'/');
            const QString part = slash < 0 ? rest : rest.left(slash);
            auto it = std::find_if(level->begin(), level->end(),
                [&part](const TCategoryNode& node) { return node.Text == part; });
            if (it == level->end()) {
                level->push_back(TCategoryNode { part, {} });
                // The append may move the nodes, so the iterator is taken again; level stays valid
                // because the parent holding it does not grow here.
                it = level->end() - 1;
            }
            // "Food/Fruit/" gives Food, then Fruit, and stops on the empty rest, so a trailing
            // slash adds no node.
            rest = slash < 0 ? QString() : rest.mid(slash + 1);
            if (rest.isEmpty())
                break;
            level = &it->Children;
        }
    }
    return roots;
}

QStringList CategoryListNames(const TKeyWords& keyWords)
{
    return KeywordsWithoutSets(keyWords.GetList(false).Names());
}

QString CategoryCommaText(const QStringList& fullNames)
{
    QStringList parts;
    for (const QString& name : fullNames) {
        if (name.contains(u',') || name.contains(u'"')) {
            QString quoted = name;
            // Inner quotes are doubled: a"b becomes "a""b".
            quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            parts << u'"' + quoted + u'"';
        } else {
            parts << name;
        }
    }
    return parts.join(u',');
}

IIntegerArrayRef AddDroppedSemiosToCategory(
    TKeyWords& keyWords, const QString& category, const QByteArray& semioBlock)
{
    IIntegerArrayRef numbers = CreateIntegerArray();
    if (!keyWords.FindKeyword(category))
        return numbers;
    const QStringList strings = DecodeSemioDropList(semioBlock);
    if (strings.isEmpty())
        return numbers;
    QString sender;
    TSemioSenderHandle handle = 0;
    TGuoidString sheetId;
    if (!DecodeSemioDragHeader(strings.first(), sender, handle, sheetId))
        return numbers;
    // Entry 0 is the header; an item that cannot be decoded is skipped.
    for (qsizetype i = 1; i < strings.size(); ++i) {
        int nr = -1;
        QString name;
        QString extraInfo;
        QString extraInfoEx;
        if (DecodeSemioDragItem(strings[i], nr, name, extraInfo, extraInfoEx))
            numbers->Add(nr);
    }
    if (numbers->GetCount() > 0)
        keyWords.AddKeyword(category, numbers);
    return numbers;
}
