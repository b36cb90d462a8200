/*
 * Checks a list of 64-bit integers, each of which can carry an object pointer: sorting,
 * duplicates, errors, notifications, growth and the binary form. Most tests fill a local list
 * through its public calls and then turn it into a vector with Values, so one comparison covers
 * count, order and content. Error cases pass a lambda to ExpectMessage, which runs it and compares
 * the exception text. No list is shared between tests.
 */
#include "source/foundation/UIntList.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

std::vector<std::int64_t> Values(const TIntList& list)
{
    std::vector<std::int64_t> result;
    for (int i = 0; i < list.Count(); ++i)
        result.push_back(list.Get(i));
    return result;
}

using V = std::vector<std::int64_t>;

// Only EIntListError is caught, so an exception of another type escapes and fails the calling
// test. The text is compared character by character, which means any change to the wording or
// spelling in the list must be made here too.
void ExpectMessage(const std::function<void()>& action, const char* message)
{
    try {
        action();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const EIntListError& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

} // namespace

// With default settings a sorted list ignores a duplicate, and Add then returns the index of the
// value already held: adding 5 to 3,5 gives 1. With dupAccept both copies stay, and Find and
// IndexOf must report the first one. With dupError the failed Add must leave the count at 1.
TEST(IntList, SortedDuplicateModes)
{
    TIntList ignore;
    ignore.SetSorted(true);
    ignore.Add(5);
    ignore.Add(3);
    EXPECT_EQ(ignore.Add(5), 1);
    EXPECT_EQ(Values(ignore), (V { 3, 5 }));

    TIntList accept;
    accept.SetSorted(true);
    accept.SetDuplicates(TDuplicates::dupAccept);
    int a = 0;
    int b = 0;
    accept.AddObject(5, &a);
    accept.Add(1);
    accept.AddObject(5, &b);
    EXPECT_EQ(Values(accept), (V { 1, 5, 5 }));
    int index = -1;
    EXPECT_TRUE(accept.Find(5, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(accept.IndexOf(5), 1);

    TIntList error;
    error.SetSorted(true);
    error.SetDuplicates(TDuplicates::dupError);
    error.Add(4);
    ExpectMessage([&] { error.Add(4); }, "Cannot add integer because it already exists");
    EXPECT_EQ(error.Count(), 1);
}

// The ignored duplicate still has an effect: the count stays the same, but the object of the
// existing entry is exchanged for the new one.
TEST(IntList, AddObjectWithIgnoreReplacesTheObject)
{
    TIntList list;
    list.SetSorted(true);
    int first = 0;
    int second = 0;
    list.AddObject(7, &first);
    EXPECT_EQ(list.AddObject(7, &second), 0);
    EXPECT_EQ(list.GetObjectAs<int>(0), &second);
}

// Insert accepts one index more than the other calls. With two items, index 2 is an error for Get,
// Exchange and Delete, but a valid place for Insert, where 3 is the first bad one.
TEST(IntList, IndexAndSortedErrors)
{
    TIntList list;
    list.Add(1);
    list.Add(2);
    ExpectMessage([&] { (void)list.Get(2); }, "List index Error");
    ExpectMessage([&] { (void)list.Get(-1); }, "List index Error");
    ExpectMessage([&] { list.Insert(3, 9); }, "List index Error");
    ExpectMessage([&] { list.Exchange(0, 2); }, "List index Error");
    ExpectMessage([&] { list.Delete(2); }, "List index Error");
    list.Insert(2, 9); // at Count appends
    EXPECT_EQ(Values(list), (V { 1, 2, 9 }));
    list.SetSorted(true);
    ExpectMessage([&] { list.Insert(0, 4); }, "Cannont insert to sorted list");
    ExpectMessage([&] { list.Put(0, 4); }, "Cannont insert to sorted list");
}

TEST(IntList, SortKeepsValuesBeyond32Bits)
{
    // Cut to 32 bits, 1 << 40 would become 0 and 2147483648 would turn negative. The pair min and
    // max also catches a comparison done by subtraction, because their difference overflows 64
    // bits.
    const std::int64_t big = std::int64_t(1) << 40;
    const std::int64_t small = -(std::int64_t(1) << 40);
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    TIntList list;
    for (std::int64_t v : { big, std::int64_t(0), max, small, min, std::int64_t(2147483648) })
        list.Add(v);
    list.SetSorted(true);
    EXPECT_EQ(Values(list), (V { min, small, 0, 2147483648, big, max }));
    EXPECT_EQ(list.IndexOf(max), 5);
    EXPECT_EQ(list.IndexOf(min), 0);
}

TEST(IntList, CustomSortWithObjects)
{
    TIntList list;
    int objects[4] {};
    const std::int64_t values[] = { 3, 1, 4, 1 };
    for (int i = 0; i < 4; ++i)
        list.AddObject(values[i], &objects[i]);
    // The comparison gets indexes, not values, so it has to read the items through the list while
    // the sort is running.
    list.CustomSort([](TIntList& l, int i1, int i2) {
        const std::int64_t a = l.Get(i1);
        const std::int64_t b = l.Get(i2);
        return a < b ? 1 : (a > b ? -1 : 0); // descending
    });
    EXPECT_EQ(Values(list), (V { 4, 3, 1, 1 }));
    // Objects must move with their values: 4 was added third and 3 first, hence objects[2] and
    // objects[0]. The two 1s compare equal, so the order of their objects is not checked.
    EXPECT_EQ(list.GetObjectAs<int>(0), &objects[2]);
    EXPECT_EQ(list.GetObjectAs<int>(1), &objects[0]);
    EXPECT_EQ(list.IndexOf(1), 2);
}

TEST(IntList, SettingSortedTwiceSortsOnce)
{
    TIntList list;
    int changes = 0;
    list.OnChange = [&](TIntList&) { ++changes; };
    list.Add(2);
    list.Add(1);
    // Both Add calls have already raised OnChange, so the counter restarts here to count the
    // sorting alone.
    changes = 0;
    list.SetSorted(true);
    EXPECT_EQ(changes, 1);
    list.SetSorted(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Values(list), (V { 1, 2 }));
}

TEST(IntList, NotificationsAroundEveryChange)
{
    TIntList list;
    std::vector<std::string> log;
    list.OnChanging = [&](TIntList& l) { log.push_back("changing " + std::to_string(l.Count())); };
    list.OnChange = [&](TIntList& l) { log.push_back("change " + std::to_string(l.Count())); };
    list.Add(5);
    EXPECT_EQ(log, (std::vector<std::string> { "changing 0", "change 1" }));
    log.clear();
    list.Delete(0);
    list.Clear(); // empty: no change
    EXPECT_EQ(log, (std::vector<std::string> { "changing 1", "change 0" }));
}

TEST(IntList, CapacityGrowsInSteps)
{
    TIntList list;
    std::vector<int> capacities;
    for (int i = 0; i < 100; ++i) {
        list.Add(i);
        if (capacities.empty() || capacities.back() != list.Capacity())
            capacities.push_back(list.Capacity());
    }
    // The capacity grows by 4 up to 12, by 16 up to 76, and then by a quarter rounded down: 76 +
    // 19 = 95, 95 + 23 = 118.
    EXPECT_EQ(capacities, (std::vector<int> { 4, 8, 12, 28, 44, 60, 76, 95, 118 }));
}

TEST(IntList, BinaryFormRoundTrip)
{
    TIntList list;
    list.Add(1);
    list.Add(-2);
    list.Add(std::int64_t(1) << 33);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    list.SaveToStream(buffer);
    const QByteArray bytes = buffer.data();
    // A 4-byte count and three 8-byte values make 28 bytes, lowest byte first. The second value,
    // -2, therefore starts at 4 + 8 = 12.
    ASSERT_EQ(bytes.size(), 28);
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("03000000"));
    EXPECT_EQ(bytes.mid(12, 8), QByteArray::fromHex("feffffffffffffff"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.bin"));
    list.SaveToFile(file);
    TIntList sorted;
    sorted.SetSorted(true);
    // Loading must replace this 99, not add to it, and must sort what it reads, since the file
    // holds 1 before -2.
    sorted.Add(99);
    sorted.LoadFromFile(file);
    EXPECT_EQ(Values(sorted), (V { -2, 1, std::int64_t(1) << 33 }));
}

TEST(IntList, ShortStreamsRaiseAndLeaveTheListEmpty)
{
    const QByteArray cases[] = {
        QByteArray::fromHex("0300"), // count cut short
        QByteArray::fromHex("02000000"
                            "0100000000000000"
                            "0200"), // second value cut short
        QByteArray::fromHex("ffffffff"), // negative count
        QByteArray::fromHex("ffffff7f"), // a huge count, no data
    };
    for (const QByteArray& bytes : cases) {
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TIntList list;
        // The 5 shows that old content goes too when reading fails. In the second case one
        // complete value precedes the cut, and it must not remain either.
        list.Add(5);
        EXPECT_THROW(list.LoadFromStream(buffer), EIntListReadError);
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST(IntList, InconsistentComparisonStaysInsideTheList)
{
    TIntList list;
    for (int i = 0; i < 50; ++i)
        list.Add(i);
    // This answer contradicts itself, as a is less than b and b less than a, so a sort that relies
    // on the comparison to stop could run past either end.
    list.CustomSort([](TIntList&, int, int) { return -1; }); // "always less"
    EXPECT_EQ(list.Count(), 50);
    list.CustomSort([](TIntList&, int, int) { return 1; });
    std::vector<std::int64_t> values = Values(list);
    // The resulting order means nothing here. Sorting a copy shows that 0 to 49 are each still
    // present once after both sorts.
    std::sort(values.begin(), values.end());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(values[std::size_t(i)], i);
}
