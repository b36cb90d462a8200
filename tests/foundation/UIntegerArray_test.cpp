/*
 * Checks an array of 32-bit integers that also works as a multiset and can be read from and
 * written to text, either plain ("3,1,2") or with ranges ("1-5,7"). Many tests walk a table of
 * cases, build an array from each and compare its content through Values, often along with the
 * sorted flag. That flag is the state to watch: edits set or clear it, while searching, comparing,
 * set operations and ranged writing sort the array first and so change its order. Oversized
 * numbers and too many values raise EConvertError.
 */
#include "source/foundation/UIntegerArray.h"

#include "platform/base/UException.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Neither GetCount nor GetItem sorts, so the result shows the order in which the values are stored
// at that moment.
std::vector<std::int32_t> Values(const IIntegerArrayRef& set)
{
    std::vector<std::int32_t> result;
    for (int i = 0; i < set->GetCount(); ++i)
        result.push_back(set->GetItem(i));
    return result;
}

using V = std::vector<std::int32_t>;

IIntegerArrayRef Ranged(const QString& text)
{
    IIntegerArrayRef set = CreateIntegerArray();
    set->SetAsStringRanged(text);
    return set;
}

} // namespace

// Values that arrive in rising order leave the flag set without any sorting, and runs are joined
// again on writing: 1 to 5 becomes "1-5", while 7 and 9 stay single.
TEST(IntegerArrayText, RangedTextReadsAndWritesBack)
{
    const IIntegerArrayRef set = Ranged(u"1-5,7,9"_s);
    EXPECT_EQ(Values(set), (V { 1, 2, 3, 4, 5, 7, 9 }));
    EXPECT_TRUE(set->GetSorted());
    EXPECT_EQ(set->GetAsStringRanged(), u"1-5,7,9"_s);
}

// Reading keeps the order and the doubles of the text. The flag only reports whether the result
// happens to rise: "7," gives 7,0 and "1-3,2-4" steps from 3 back to 2, so both are unsorted,
// while an empty result counts as sorted.
TEST(IntegerArrayText, RangedReadingTable)
{
    struct Case
    {
        const char16_t* text;
        V values;
        bool sorted;
    };
    const Case cases[] = {
        { u"", {}, true }, { u"9,3", { 9, 3 }, false },
        { u"5-3", {}, true }, // a range ending below its start adds nothing
        { u"7,", { 7, 0 }, false }, // a final comma ends an empty item: 0
        { u"1 - 3", { 1, 2, 3 }, true }, // blanks are ignored
        { u"a", { 0 }, true }, // no digit: the item is 0
        { u",,", { 0, 0, 0 }, true }, { u"2-2", { 2 }, true },
        { u"1-3,2-4", { 1, 2, 3, 2, 3, 4 }, false },
        { u"10x5", { 105 }, true }, // letters are skipped, digits run on
    };
    for (const Case& c : cases) {
        // Adds the text of the current case to a failure message, because the line number is the
        // same for the whole table.
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const IIntegerArrayRef set = Ranged(QString::fromUtf16(c.text));
        EXPECT_EQ(Values(set), c.values);
        EXPECT_EQ(set->GetSorted(), c.sorted);
    }
}

// With the full 32-bit range as bounds no readable number can fall outside, so LeftOut has to stay
// false and the cases test the reading alone.
constexpr TIntegerBounds AllNumbers { std::numeric_limits<std::int32_t>::min(),
    std::numeric_limits<std::int32_t>::max() };

// A ranged text read as a set: sorted, without doubles, whatever order and overlaps its ranges
// have; a range that starts at a blank (0) and its repeats cost no sorting of their values.
TEST(IntegerArrayText, RangedTextReadAsASetIsSortedWithoutDoubles)
{
    struct Case
    {
        const char16_t* text;
        V values;
    };
    const Case cases[] = {
        { u"", {} },
        { u"9,3", { 3, 9 } },
        { u"5-3", {} },
        { u"7,", { 0, 7 } },
        { u"1-3,2-4", { 1, 2, 3, 4 } },
        { u"2-2,2,1-9,4-5", { 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { u"-5,0", { -5, 0 } }, // a '-' before the digits is the number's sign
        { u"-3-1", { -3, -2, -1, 0, 1 } },
        { u"1--3", {} },
        { u"1-2-4", { 2, 3, 4 } }, // a third '-' starts the range again, as SetAsStringRanged
        { u"-", { 0 } },
        { u"20-22,1-3,10", { 1, 2, 3, 10, 20, 21, 22 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const TBoundedIntegerSet read
            = CreateIntegerSetFromRangedText(QString::fromUtf16(c.text), AllNumbers);
        EXPECT_EQ(Values(read.Set), c.values);
        EXPECT_TRUE(read.Set->GetSorted());
        EXPECT_FALSE(read.LeftOut);
    }
    // Three refusals for two reasons: the first text names 100,000,000 values, too many to expand,
    // although both ends fit. The other two hold a number above 2147483647, the last one by just
    // 1.
    EXPECT_THROW((void)CreateIntegerSetFromRangedText(u"0-99999999"_s, AllNumbers), EConvertError);
    EXPECT_THROW((void)CreateIntegerSetFromRangedText(u"99999999999"_s, AllNumbers), EConvertError);
    EXPECT_THROW((void)CreateIntegerSetFromRangedText(u"2147483648"_s, AllNumbers), EConvertError);
}

// Whatever set is written ranged, reading the text as a set gives it back.
TEST(IntegerArrayText, RangedTextReadAsASetGivesBackTheSetWritten)
{
    // Each set must be rising and without doubles, because that is the form reading gives back.
    // The last one covers both ends of the 32-bit range, where negating the minimum or adding 1 to
    // the maximum would overflow.
    const V sets[] = {
        {},
        { 0 },
        { -3, -2, 0 },
        { -7, -5, -4, -3, 2, 3, 9 },
        { std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min() + 1,
            -1, 0, 1, std::numeric_limits<std::int32_t>::max() },
    };
    for (const V& values : sets) {
        // For -3,-2,0 the text is "-3--2,0", so the reader has to tell a '-' that joins a range
        // from one that is a sign.
        const QString text = CreateIntegerArrayOf(values)->GetAsStringRanged();
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(Values(CreateIntegerSetFromRangedText(text, AllNumbers).Set), values);
    }
}

// Only the numbers within the bounds are taken; ranges are cut before they are expanded, so the
// limit on the count applies to what is kept.
TEST(IntegerArrayText, RangedTextReadAsASetKeepsOnlyNumbersWithinTheBounds)
{
    constexpr TIntegerBounds bounds { 0, 100 };
    struct Case
    {
        const char16_t* text;
        V values;
        bool leftOut;
    };
    // LeftOut tells whether the text named a number outside 0 to 100. "-2-1" names -2 to 1, keeps
    // 0 and 1 and reports the rest as left out. "5-3" gives the same empty set as "101", but only
    // "101" loses a number.
    const Case cases[] = {
        { u"1-3,7", { 1, 2, 3, 7 }, false }, { u"0,100", { 0, 100 }, false },
        { u"-14000000,0", { 0 }, true }, { u"-14000000--1", {}, true }, { u"-2-1", { 0, 1 }, true },
        { u"98-2000000000", { 98, 99, 100 }, true }, { u"101", {}, true },
        { u"-2147483648--1", {}, true }, { u"5-3", {}, false }, // names nothing: nothing left out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const TBoundedIntegerSet read
            = CreateIntegerSetFromRangedText(QString::fromUtf16(c.text), bounds);
        EXPECT_EQ(Values(read.Set), c.values);
        EXPECT_EQ(read.LeftOut, c.leftOut);
    }
    // The range names 4,000,000,001 numbers, more than 32 bits can count, yet only -5 to 5 remain
    // after the cut, which makes 11.
    EXPECT_EQ(
        CreateIntegerSetFromRangedText(u"-2000000000-2000000000"_s, { -5, 5 }).Set->GetCount(), 11);
    // Here the bounds cut nothing, so all 18,000,001 values count and the limit applies.
    EXPECT_THROW(
        (void)CreateIntegerSetFromRangedText(u"-9000000-9000000"_s, AllNumbers), EConvertError);
}

TEST(IntegerArrayText, RangedWritingSortsAndJoinsRuns)
{
    const IIntegerArrayRef set = Ranged(u"9,3"_s);
    // Writing sorts the array itself, not a copy, so a caller who needs the original order 9,3
    // must copy the array first.
    EXPECT_EQ(set->GetAsStringRanged(), u"3,9"_s);
    EXPECT_TRUE(set->GetSorted());
    EXPECT_EQ(Values(set), (V { 3, 9 }));

    struct Case
    {
        V values;
        const char16_t* text;
    };
    // A run continues only while the next value is exactly one higher. In 3,3,4 the second 3
    // breaks the run, so the first is written alone and "3-4" follows. Two neighbours are enough
    // for a range. The case ending in 2147483647 has no next value that fits 32 bits.
    const Case cases[] = {
        { {}, u"" },
        { { 3, 3, 4 }, u"3,3-4" },
        { { 4, 5 }, u"4-5" },
        { { -3, -2, 0 }, u"-3--2,0" },
        { { 2147483646, 2147483647 }, u"2147483646-2147483647" },
        { { 1, 3, 5 }, u"1,3,5" },
    };
    for (const Case& c : cases) {
        const IIntegerArrayRef s = CreateIntegerArrayOf(c.values);
        EXPECT_EQ(s->GetAsStringRanged(), QString::fromUtf16(c.text));
    }
}

TEST(IntegerArrayText, HugeRangesAreRefusedBeforeAllocating)
{
    // 0-2147483647 names 2,147,483,648 values, one more than a 32-bit int can hold. The second
    // text shows that the limit applies to the sum of the ranges, here 18,000,000, and the last
    // two hold numbers that do not fit.
    const QString texts[]
        = { u"0-2147483647"_s, u"1-9000000,1-9000000"_s, u"99999999999"_s, u"1-99999999999"_s };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Starting with two values shows what a refused text leaves behind: an empty array, not
        // the previous content.
        IIntegerArrayRef set = CreateIntegerArrayOf({ 1, 2 });
        EXPECT_THROW(set->SetAsStringRanged(text), EConvertError);
        EXPECT_EQ(set->GetCount(), 0);
    }
    // Right at the limit still works.
    const IIntegerArrayRef big = Ranged(QStringLiteral("1-%1").arg(MaxIntegerArrayTextValues));
    EXPECT_EQ(big->GetCount(), MaxIntegerArrayTextValues);
}

// Plain text knows neither ranges nor signs, so "-4" reads as 4. As in ranged text, a final comma
// adds a 0 and blanks are skipped.
TEST(IntegerArrayText, PlainTextTable)
{
    struct Case
    {
        const char16_t* text;
        V values;
        bool sorted;
    };
    const Case cases[] = {
        { u"3,1,2", { 3, 1, 2 }, false },
        { u"", {}, true },
        { u"12", { 12 }, true },
        { u"-4", { 4 }, true },
        { u"1,2,", { 1, 2, 0 }, false },
        { u"1, 2 ,3", { 1, 2, 3 }, true },
    };
    for (const Case& c : cases) {
        const IIntegerArrayRef set = CreateIntegerArrayFromString(QString::fromUtf16(c.text), u',');
        EXPECT_EQ(Values(set), c.values) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(set->GetSorted(), c.sorted) << QString::fromUtf16(c.text).toStdString();
    }
    EXPECT_EQ(Values(CreateIntegerArrayFromString(u"4;5"_s, u';')), (V { 4, 5 }));
    // 3000000000 has only digits but exceeds 2147483647, so it is refused, not wrapped to a
    // negative number.
    EXPECT_THROW((void)CreateIntegerArrayFromString(u"1,3000000000"_s, u','), EConvertError);
}

TEST(IntegerArrayText, ToStringKeepsOrderAndSigns)
{
    const IIntegerArrayRef set = CreateIntegerArrayOf({ 3, -1, 2 });
    EXPECT_EQ(set->ToString(u';'), u"3;-1;2"_s);
    EXPECT_EQ(set->GetAsString(), u"3,-1,2"_s);
    // An empty array gives an empty text, without any separator.
    EXPECT_EQ(CreateIntegerArray()->GetAsString(), QString());
}

TEST(IntegerArrayEdit, SortedFlagFollowsChanges)
{
    const IIntegerArrayRef set = CreateIntegerArray();
    EXPECT_TRUE(set->GetSorted());
    // Add returns the new count, not the index of the value: 1 for the first and 2 for the second.
    // Equal neighbours still count as sorted.
    EXPECT_EQ(set->Add(1), 1);
    EXPECT_EQ(set->Add(1), 2);
    EXPECT_TRUE(set->GetSorted());
    set->Insert(1, 0); // 1,0,1: below its left neighbour
    EXPECT_FALSE(set->GetSorted());
    set->Sort();
    EXPECT_EQ(Values(set), (V { 0, 1, 1 }));
    // The new 1 lands between 0 and 1 and fits both neighbours, so the flag survives the
    // insertion.
    set->Insert(1, 1);
    EXPECT_TRUE(set->GetSorted());
    set->Insert(99, 5); // out of range appends
    EXPECT_EQ(Values(set), (V { 0, 1, 1, 1, 5 }));
    // Gives 3,1,1,1,5, where 3 is above its right neighbour. Setting the flag afterwards has to
    // sort, because it may only be true for values that really are in order.
    set->SetItem(0, 3);
    EXPECT_FALSE(set->GetSorted());
    set->SetSorted(true);
    EXPECT_EQ(Values(set), (V { 1, 1, 1, 3, 5 }));
    set->SetCount(3);
    EXPECT_TRUE(set->GetSorted());
    set->SetCount(4); // grows with 0
    EXPECT_FALSE(set->GetSorted());
    EXPECT_EQ(Values(set), (V { 1, 1, 1, 0 }));
    set->SetSorted(false);
    EXPECT_EQ(Values(set), (V { 1, 1, 1, 0 })); // clearing the flag does not reorder
}

// A read outside the array gives -1, which cannot be told from a stored -1, so callers have to
// check the count. Delete ignores a start outside the array, even when its length would reach
// valid items, but cuts a length that is too long: from index 1 with 99, everything to the end
// goes.
TEST(IntegerArrayEdit, BadIndexesDoNothing)
{
    const IIntegerArrayRef set = CreateIntegerArrayOf({ 1, 2, 3 });
    EXPECT_EQ(set->GetItem(3), -1);
    EXPECT_EQ(set->GetItem(-1), -1);
    set->SetItem(3, 9);
    set->Delete(-1, 2);
    set->Delete(3, 1);
    set->Delete(0, 0);
    EXPECT_EQ(Values(set), (V { 1, 2, 3 }));
    set->Delete(1, 99);
    EXPECT_EQ(Values(set), (V { 1 }));
}

// The index that Search returns belongs to the sorted order, not to the order before the call: 5
// is found at 2 in -2,1,5,5,5,7. Indexes a caller noted earlier may then point to other values.
TEST(IntegerArraySearch, FindsFirstOccurrenceAndSortsFirst)
{
    const IIntegerArrayRef set = CreateIntegerArrayOf({ 7, 5, 5, -2, 5, 1 });
    EXPECT_EQ(set->Search(5), 2);
    EXPECT_TRUE(set->GetSorted());
    EXPECT_EQ(Values(set), (V { -2, 1, 5, 5, 5, 7 }));
    EXPECT_EQ(set->Search(-2), 0);
    EXPECT_EQ(set->Search(4), -1);
    EXPECT_TRUE(set->Operation_Membership(7));
    EXPECT_FALSE(set->Operation_Membership(8));

    // Removes every copy of the value, here all three.
    set->Remove(5);
    EXPECT_EQ(Values(set), (V { -2, 1, 7 }));
    const IIntegerArrayRef doubles = CreateIntegerArrayOf({ 3, 1, 3, 1, 2 });
    doubles->RemoveDoubles();
    EXPECT_EQ(Values(doubles), (V { 1, 2, 3 }));
}

// Copies of a value count. Union keeps the larger number of copies and intersection the smaller:
// 1,2,2,3 with 2,3,3 gives 1,2,2,3,3 and 2,3. Difference does not subtract copies; one 3 on the
// right removes every 3 on the left.
TEST(IntegerArraySetAlgebra, MultisetOperations)
{
    struct Case
    {
        V a, b, unionAB, differenceAB, intersectionAB;
    };
    const Case cases[] = {
        { { 1, 3 }, { 2, 3, 4 }, { 1, 2, 3, 4 }, { 1 }, { 3 } },
        { { 3, 3, 5 }, { 3 }, { 3, 3, 5 }, { 5 }, { 3 } },
        { { 1, 2, 2, 3 }, { 2, 3, 3 }, { 1, 2, 2, 3, 3 }, { 1 }, { 2, 3 } },
        { {}, { 1 }, { 1 }, {}, {} },
        { { 4, -1 }, {}, { -1, 4 }, { -1, 4 }, {} },
    };
    for (const Case& c : cases) {
        const IIntegerArrayRef a = CreateIntegerArrayOf(c.a);
        const IIntegerArrayRef b = CreateIntegerArrayOf(c.b);
        EXPECT_EQ(Values(a->Operation_Union(*b)), c.unionAB);
        EXPECT_EQ(Values(a->Operation_Difference(*b)), c.differenceAB);
        EXPECT_EQ(Values(a->Operation_Intersection(*b)), c.intersectionAB);
        // The operations leave both operands as they were, only sorted.
        EXPECT_TRUE(a->GetSorted());
        EXPECT_TRUE(b->GetSorted());
        // Only the count is compared, because sorting may have moved the values, as it does for
        // 4,-1.
        EXPECT_EQ(a->GetCount(), int(c.a.size()));
    }
    const IIntegerArrayRef d = CreateIntegerArrayOf({ 3, 3, 5 });
    // The Do_ form changes the array itself. The temporary argument lives until the end of this
    // statement, long enough for the call.
    d->Do_Difference(*CreateIntegerArrayOf({ 3 }));
    EXPECT_EQ(Values(d), (V { 5 }));
}

// Source and target are the same array here, so an operation must not lose or reread values while
// it writes. Each step starts from the result of the one before.
TEST(IntegerArraySetAlgebra, OperationsWithItself)
{
    const IIntegerArrayRef a = CreateIntegerArrayOf({ 2, 1, 2 });
    a->Do_Union(*a);
    EXPECT_EQ(Values(a), (V { 1, 2, 2 }));
    a->Do_Intersection(*a);
    EXPECT_EQ(Values(a), (V { 1, 2, 2 }));
    // Must append the three values present at the start. Reading on while the array grows would
    // never reach an end.
    a->AddIntegerArray(*a);
    EXPECT_EQ(Values(a), (V { 1, 2, 2, 1, 2, 2 }));
    a->Do_Difference(*a);
    EXPECT_EQ(a->GetCount(), 0);
}

// Subset compares copies as well: 3,3 is not contained in 3, but 3 is contained in 3,3. The empty
// array is a subset of any array, itself included.
TEST(IntegerArraySetAlgebra, SubsetAndEquality)
{
    EXPECT_TRUE(CreateIntegerArray()->Operation_Subset(*CreateIntegerArrayOf({ 1 })));
    EXPECT_TRUE(CreateIntegerArray()->Operation_Subset(*CreateIntegerArray()));
    EXPECT_FALSE(CreateIntegerArrayOf({ 3, 3 })->Operation_Subset(*CreateIntegerArrayOf({ 3 })));
    EXPECT_TRUE(CreateIntegerArrayOf({ 3 })->Operation_Subset(*CreateIntegerArrayOf({ 3, 3 })));
    EXPECT_FALSE(CreateIntegerArrayOf({ 4 })->Operation_Subset(*CreateIntegerArrayOf({ 3, 5 })));
    EXPECT_TRUE(CreateIntegerArrayOf({ 3, 3 })->Operation_Superset(*CreateIntegerArrayOf({ 3 })));

    const IIntegerArrayRef a = CreateIntegerArrayOf({ 2, 1 });
    const IIntegerArrayRef b = CreateIntegerArrayOf({ 1, 2 });
    // Equality ignores the order by sorting, which stays visible in the operand afterwards: 2,1
    // has become 1,2.
    EXPECT_TRUE(a->Operation_Equality(*b));
    EXPECT_FALSE(a->Operation_Inequality(*b));
    EXPECT_TRUE(a->GetSorted());
    EXPECT_EQ(Values(a), (V { 1, 2 }));
    // Both have three values and the same distinct ones, so only the number of copies tells them
    // apart.
    EXPECT_FALSE(
        CreateIntegerArrayOf({ 1, 1, 2 })->Operation_Equality(*CreateIntegerArrayOf({ 1, 2, 2 })));
}

TEST(IntegerArrayCopy, CopyIsIndependentAndKeepsFlag)
{
    const IIntegerArrayRef a = CreateIntegerArrayOf({ 3, 1 });
    const IIntegerArrayRef copy = a->Copy();
    // The copy takes over the cleared flag along with the order 3,1. If it claimed to be sorted, a
    // later search would trust a false order.
    EXPECT_FALSE(copy->GetSorted());
    copy->Add(9);
    EXPECT_EQ(a->GetCount(), 2);
    const IIntegerArrayRef b = CreateIntegerArray();
    b->Assign(*a);
    EXPECT_EQ(Values(b), (V { 3, 1 }));
    EXPECT_FALSE(b->GetSorted());
}

namespace {

// A set that keeps its values to itself, as a foreign implementation might.
class OpaqueSet final : public IIntegerArray
{
public:
    int Add(std::int32_t) override { return 0; }
    void AddIntegerArray(IIntegerArray&) override { }
    void Assign(IIntegerArray&) override { }
    IIntegerArrayRef Copy() const override { return nullptr; }
    QString GetAsString() const override { return {}; }
    QString GetAsStringRanged() override { return {}; }
    int GetCount() const override { return 0; }
    std::int32_t GetItem(int) const override { return -1; }
    bool GetSorted() const override { return true; }
    int Insert(int, std::int32_t) override { return 0; }
    int Search(std::int32_t) override { return -1; }
    QString ToString(QChar) const override { return {}; }
    IIntegerArrayRef Operation_Union(IIntegerArray&) override { return nullptr; }
    IIntegerArrayRef Operation_Difference(IIntegerArray&) override { return nullptr; }
    IIntegerArrayRef Operation_Intersection(IIntegerArray&) override { return nullptr; }
    bool Operation_Subset(IIntegerArray&) override { return false; }
    bool Operation_Superset(IIntegerArray&) override { return false; }
    bool Operation_Equality(IIntegerArray&) override { return false; }
    bool Operation_Inequality(IIntegerArray&) override { return false; }
    bool Operation_Membership(std::int32_t) override { return false; }
    void Clear() override { }
    void Delete(int, int) override { }
    void Do_Union(IIntegerArray&) override { }
    void Do_Difference(IIntegerArray&) override { }
    void Do_Intersection(IIntegerArray&) override { }
    void FromString(const QString&, QChar) override { }
    void Remove(std::int32_t) override { }
    void RemoveDoubles() override { }
    void SetAsString(const QString&) override { }
    void SetAsStringRanged(const QString&) override { }
    void SetCount(int) override { }
    void SetItem(int, std::int32_t) override { }
    void SetSorted(bool) override { }
    void Sort() override { }
};

} // namespace

TEST(IntegerArraySetAlgebra, ArgumentWithoutMemoryIsRefused)
{
    OpaqueSet opaque;
    const IIntegerArrayRef a = CreateIntegerArrayOf({ 1 });
    // The argument reports a count of 0, yet it is refused, not treated as an empty set. The check
    // comes before any change, so the target still holds its one value.
    EXPECT_THROW(a->Do_Union(opaque), EConvertError);
    EXPECT_EQ(a->GetCount(), 1);
}
