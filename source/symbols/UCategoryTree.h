#pragma once

// The categories as a tree: a name holding "/" forms a hierarchy, so "Food/Fruit" is the node
// Fruit below the node Food. Used by the category list window.

#include "source/foundation/UIntegerArray.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class TKeyWords;

struct TCategoryNode
{
    QString Text;
    std::vector<TCategoryNode> Children;
};

// The tree of the names, in their order: each name is split at its first "/", the part before
// is looked up among the children of the current node by exact, case-sensitive text (added as
// the last child when missing), and the rest continues below it.
[[nodiscard]] std::vector<TCategoryNode> BuildCategoryTree(const QStringList& names);

// The categories the list shows: not hidden, without symbol-set and category-group names.
[[nodiscard]] QStringList CategoryListNames(const TKeyWords& keyWords);

// The full names joined with commas; a name holding a comma or a double quote is quoted.
[[nodiscard]] QString CategoryCommaText(const QStringList& fullNames);

// Adds the semios of a drag block in the program's semio format to the category, which must
// exist; returns the numbers added (none when the block is no valid semio drag).
IIntegerArrayRef AddDroppedSemiosToCategory(
    TKeyWords& keyWords, const QString& category, const QByteArray& semioBlock);
