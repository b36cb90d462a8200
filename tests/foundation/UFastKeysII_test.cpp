#include "source/foundation/UFastKeysII.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

using Pairs = std::vector<TFastKeyPairII>;

TFastKeyValuesII Table(const Pairs& pairs)
{
    TFastKeyValuesII t;
    for (const TFastKeyPairII& p : pairs)
        t.SetValues(p.Key, p.Value);
    return t;
}

// The merge exactly as it reads: line by line into a map.
std::map<std::int32_t, std::int32_t> ReferenceMerge(std::map<std::int32_t, std::int32_t> table,
    const QStringList& lines, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return table;
    std::vector<std::pair<std::int32_t, std::int32_t>> parsed;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        bool ok = false;
        const int key = line.left(eq).toInt(&ok);
        if (!ok || key == 2147483647)
            continue;
        parsed.push_back({ key, line.mid(eq + 1).toInt() });
    }
    if (options.Contains(moDelete)) {
        for (auto& [key, value] : table) {
            bool incoming = false;
            for (const auto& p : parsed)
                incoming = incoming || p.first == key;
            if (!incoming)
                value = 0;
        }
    }
    for (const auto& [key, value] : parsed) {
        const auto it = table.find(key);
        if (it != table.end()) {
            if (options.Contains(moUpdate))
                it->second = value;
            else if (options.Contains(moIncrement))
                it->second += value;
        } else if (options.Contains(moAdd)) {
            table[key] = value;
        }
    }
    return table;
}

std::map<std::int32_t, std::int32_t> AsMap(const TFastKeyValuesII& t)
{
    std::map<std::int32_t, std::int32_t> m;
    for (int i = 0; i < t.Count(); ++i)
        m[t.GetKeyOfIndex(i)] = t.GetValueOfIndex(i);
    return m;
}

TFastKeyMergeOptions OptionsFromBits(int bits)
{
    TFastKeyMergeOptions o;
    std::initializer_list<TFastKeyMergeOption> all = { moAdd, moUpdate, moIncrement, moDelete };
    std::vector<TFastKeyMergeOption> chosen;
    int i = 0;
    for (TFastKeyMergeOption option : all)
        if (bits & (1 << i++))
            chosen.push_back(option);
    switch (chosen.size()) {
    case 0:
        return {};
    case 1:
        return { chosen[0] };
    case 2:
        return { chosen[0], chosen[1] };
    case 3:
        return { chosen[0], chosen[1], chosen[2] };
    default:
        return { chosen[0], chosen[1], chosen[2], chosen[3] };
    }
}

} // namespace

TEST(FastKeysII, EmptyTable)
{
    TFastKeyValuesII t;
    int index = -1;
    EXPECT_FALSE(t.FindKey(42, index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(t.GetValues(42), 0);
    EXPECT_EQ(t.SaveToString(), QString());
    EXPECT_EQ(t.GetTableName(), u"TFastKeyValuesBase"_s);
}

TEST(FastKeysII, SortedInsertAndFind)
{
    TFastKeyValuesII t;
    t.SetValues(5, 50);
    t.SetValues(1, 10);
    t.SetValues(3, 30);
    EXPECT_EQ(t.Pairs(), (Pairs { { 1, 10 }, { 3, 30 }, { 5, 50 } }));
    int index = -1;
    EXPECT_FALSE(t.FindKey(4, index));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(t.FindKey(5, index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(t.IndexOfKey(2), -1);
}

TEST(FastKeysII, KeysFarApartStaySorted)
{
    // A comparison by subtraction would overflow here and break the order.
    TFastKeyValuesII t;
    const std::int32_t keys[] = { 2000000000, -2000000000, 0, 2147483646, -2147483647 - 1, 7 };
    for (std::int32_t k : keys)
        t.SetValues(k, 1);
    for (int i = 1; i < t.Count(); ++i)
        EXPECT_LT(t.GetKeyOfIndex(i - 1), t.GetKeyOfIndex(i));
    for (std::int32_t k : keys)
        EXPECT_EQ(t.GetValues(k), 1) << k;
}

TEST(FastKeysII, IncValue)
{
    TFastKeyValuesII t;
    EXPECT_EQ(t.IncValue(7, 3), 3);
    EXPECT_EQ(t.IncValue(7, 3), 6);
    EXPECT_EQ(t.IncValueOfIndex(0, -1), 5);
    EXPECT_EQ(t.IncValue(8, 2147483647), 2147483647);
    EXPECT_EQ(t.IncValue(8, 1), -2147483647 - 1); // wraps like the stored counters always did
}

TEST(FastKeysII, IndexOutOfBounds)
{
    TFastKeyValuesII t = Table({ { 1, 1 }, { 2, 2 } });
    for (int bad : { -1, 2 }) {
        EXPECT_THROW((void)t.GetKeyOfIndex(bad), EFastKeysIndexError);
        EXPECT_THROW((void)t.GetValueOfIndex(bad), EFastKeysIndexError);
        EXPECT_THROW(t.SetValueOfIndex(bad, 1), EFastKeysIndexError);
        EXPECT_THROW(t.Delete(bad), EFastKeysIndexError);
    }
    try {
        (void)t.GetKeyOfIndex(2);
    } catch (const EFastKeysIndexError& e) {
        EXPECT_STREQ(e.what(), "Index out of bounds");
    }
    EXPECT_EQ(t.Count(), 2);
    t.Delete(0);
    EXPECT_EQ(t.Pairs(), (Pairs { { 2, 2 } }));
}

TEST(FastKeysII, ZeroValuesAreNotWritten)
{
    const TFastKeyValuesII t = Table({ { 2, 0 }, { 1, 5 }, { -3, 12 } });
    QStringList lines { u"kept"_s };
    t.SaveToStrings(lines);
    EXPECT_EQ(lines, (QStringList { u"kept"_s, u"-3=12"_s, u"1=5"_s }));
    EXPECT_EQ(t.SaveToString(), u"-3=12\b1=5"_s);
}

TEST(FastKeysII, MergeSkipsUnreadableLines)
{
    TFastKeyValuesII t;
    t.Merge(QStringList { u"1=10"_s, u"x=4"_s, u"3"_s, u"2147483647=1"_s, u"4=y"_s, u" 5=2"_s },
        { moAdd });
    EXPECT_EQ(t.Pairs(), (Pairs { { 1, 10 }, { 4, 0 }, { 5, 2 } }));
}

TEST(FastKeysII, MergeOptionCases)
{
    struct Case
    {
        TFastKeyMergeOptions options;
        std::int32_t expected;
    };
    const Case cases[] = { { { moUpdate }, 10 }, { { moIncrement }, 15 },
        { { moUpdate, moIncrement }, 10 }, { { moAdd }, 5 }, { {}, 5 } };
    for (const Case& c : cases) {
        TFastKeyValuesII t = Table({ { 1, 5 } });
        t.Merge(u"1=10"_s, c.options);
        EXPECT_EQ(t.GetValues(1), c.expected);
    }
}

TEST(FastKeysII, MergeDeleteClearsMissingKeys)
{
    TFastKeyValuesII t = Table({ { 1, 5 }, { 2, 7 } });
    t.Merge(QStringList { u"2=1"_s }, { moDelete });
    EXPECT_EQ(t.Pairs(), (Pairs { { 1, 0 }, { 2, 7 } }));
    EXPECT_EQ(t.SaveToString(), u"2=7"_s);
}

TEST(FastKeysII, FullMergeMatrixAgainstLineByLine)
{
    const std::map<std::int32_t, std::int32_t> start { { 1, 5 }, { 2, 7 }, { 9, 1 } };
    const QStringList incoming { u"1=10"_s, u"3=4"_s, u"3=6"_s, u"1=2"_s, u"bad"_s, u"-8=1"_s };
    for (int bits = 0; bits < 16; ++bits) {
        const TFastKeyMergeOptions options = OptionsFromBits(bits);
        TFastKeyValuesII t;
        for (const auto& [k, v] : start)
            t.SetValues(k, v);
        t.Merge(incoming, options);
        EXPECT_EQ(AsMap(t), ReferenceMerge(start, incoming, options)) << "option bits " << bits;
    }
}

TEST(FastKeysII, RandomMergesAgainstLineByLine)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> key(-20, 20);
    std::uniform_int_distribution<int> value(-3, 3);
    for (int round = 0; round < 200; ++round) {
        std::map<std::int32_t, std::int32_t> start;
        TFastKeyValuesII t;
        for (int i = 0; i < 10; ++i) {
            const int k = key(random);
            start[k] = value(random);
            t.SetValues(k, start[k]);
        }
        QStringList lines;
        for (int i = 0; i < 12; ++i)
            lines.append(QString::number(key(random)) + u'=' + QString::number(value(random)));
        const TFastKeyMergeOptions options = OptionsFromBits(round % 16);
        t.Merge(lines, options);
        ASSERT_EQ(AsMap(t), ReferenceMerge(start, lines, options)) << "round " << round;
    }
}

TEST(FastKeysII, LoadLastLineWins)
{
    TFastKeyValuesII t = Table({ { 100, 1 } });
    t.LoadFromStrings({ u"4=1"_s, u"4=2"_s });
    EXPECT_EQ(t.Pairs(), (Pairs { { 4, 2 } }));
}

TEST(FastKeysII, TextFormsRoundTrip)
{
    const TFastKeyValuesII t = Table({ { -5, 1 }, { 0, -2 }, { 2147483646, 2147483647 } });

    TFastKeyValuesII fromString;
    fromString.LoadFromString(t.SaveToString());
    EXPECT_EQ(fromString.Pairs(), t.Pairs());

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stream.write("prefix");
    t.SaveToStream(stream);
    EXPECT_EQ(stream.data(), QByteArray("prefix-5=1\r\n0=-2\r\n2147483646=2147483647\r\n"));
    stream.seek(6);
    TFastKeyValuesII fromStream;
    fromStream.LoadFromStream(stream);
    EXPECT_EQ(fromStream.Pairs(), t.Pairs());

    QTemporaryDir dir;
    const QString file = dir.filePath(u"ii.txt"_s);
    t.SaveToFile(file);
    TFastKeyValuesII fromFile;
    fromFile.LoadFromFile(file);
    EXPECT_EQ(fromFile.Pairs(), t.Pairs());
}

TEST(FastKeysII, AssignedCopyIsIndependent)
{
    TFastKeyValuesII source = Table({ { 1, 1 } });
    source.SetVersion(4);
    TFastKeyValuesII dest;
    dest.SetVersion(9);
    dest.Assign(source);
    EXPECT_EQ(dest.Pairs(), source.Pairs());
    EXPECT_EQ(dest.Version(), 9); // id and version are not copied
    dest.SetValues(1, 2);
    source.SetValues(3, 3);
    EXPECT_EQ(source.GetValues(1), 1);
    EXPECT_EQ(dest.GetValues(3), 0);
}

TEST(FastKeysII, LoadingAMissingFileRaisesAndLeavesTheTableEmpty)
{
    TFastKeyValuesII t = Table({ { 1, 1 } });
    QTemporaryDir dir;
    EXPECT_THROW(t.LoadFromFile(dir.filePath(u"missing.txt"_s)), EFileError);
    EXPECT_EQ(t.Count(), 0);
    // Merging with no options does not even open the file.
    t.SetValues(2, 2);
    t.MergeFromFile(dir.filePath(u"missing.txt"_s), {});
    EXPECT_EQ(t.Count(), 1);
}
