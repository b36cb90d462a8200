/*
 * Checks the ordering that CompareTextLogical and TLogicalLess give to names that mix digits,
 * letters and symbols. A table of pairs fixes the direction of each comparison in both argument
 * orders, and a list sorted through the functor must come out in the same kind of order. Runs of
 * digits count by their value, so "a2" comes before "a10".
 */
#include "source/foundation/UStringLogicalComparer.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

namespace {

// Reduces a result to -1, 0 or 1, because the table fixes only the direction of a comparison, not
// its size: 7 gives 1 - 0 = 1.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

TEST(LogicalCompare, PairsOfTrickyNames)
{
    const struct
    {
        const char16_t* a;
        const char16_t* b;
        int expected;
    } cases[] = {
        { u"", u"", 0 },
        { u"", u"a", -1 },
        { u"a", u"", 1 },
        { u"a2", u"a10", -1 },
        { u"x007", u"x7", -1 },
        { u"x7", u"x007", 1 },
        { u"_a", u"a", -1 },
        { u"a", u"_a", 1 },
        { u"a", u"A", 0 },
        { u"a1", u"aa", -1 },
        { u"abc", u"abcd", -1 },
        { u"file 2", u"file 10", -1 },
        { u"99999999999999999999999", u"100000000000000000000000", -1 },
        { u"123456789012345678901234567890", u"123456789012345678901234567891", -1 },
        { u"a-b", u"a_b", -1 }, // symbols by code
        { u"a b", u"ab", -1 }, // the symbol before the letter
        { u"1", u"a", -1 },
        { u"é", u"a", -1 }, // a non-ASCII letter is a symbol
        { u"img0", u"img00", 1 },
        { u"v1.10", u"v1.9", 1 },
        { u"Page 3 of 10", u"page 3 of 9", 1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(CompareTextLogical(c.a, c.b)), c.expected)
            << QString::fromUtf16(c.a).toStdString() << " vs "
            << QString::fromUtf16(c.b).toStdString();
        // The swapped call must give the opposite sign, which std::sort needs for a consistent
        // order.
        EXPECT_EQ(Sign(CompareTextLogical(c.b, c.a)), -c.expected);
    }
}

TEST(LogicalCompare, SortsAListNaturally)
{
    QStringList names { "item10", "Item2", "item1", "_draft", "item02", "item 3", "10", "9", "b",
        "A" };
    // No two names here compare equal ("item02" goes before "Item2" for its extra zero), so the
    // result is fixed although std::sort is not stable.
    std::sort(names.begin(), names.end(), TLogicalLess {});
    // A digit comes before any other character at the same place, so "item 3" is last.
    const QStringList expected { "_draft", "9", "10", "A", "b", "item1", "item02", "Item2",
        "item10", "item 3" };
    EXPECT_EQ(names, expected);
}
