/*
 * Tests tables that map one key, or a pair of keys, to a value, and a set that holds keys alone.
 * Column types are fixed by variant type codes at construction, and a table turns what it is given
 * into those types. Most tests fill a table through SetValues, AddKey, LoadFromStrings or Merge
 * and compare the lines it saves, so sort order, number format and left-out values are checked
 * together. The same key=value line form serves for saving, loading and merging.
 */
#include "source/foundation/UFastKeysV.h"
#include "source/foundation/UFastKeysVV.h"
#include "source/foundation/UFastKeysVVV.h"
#include "source/foundation/UFastKeysII.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes the base class so that one helper serves the different table kinds. Saving leaves some
// entries out, such as one with the value 0, so a missing line does not prove that the key is
// absent.
QStringList Lines(const TFastKeyValuesBase& t)
{
    QStringList lines;
    t.SaveToStrings(lines);
    return lines;
}

// Reads the keys themselves instead of the saved lines. Integer keys come back as decimal text, so
// they can be compared in the same way as string keys.
std::vector<QString> KeyTexts(const TFastKeyValuesV& set)
{
    std::vector<QString> keys;
    for (const TFastVariant& k : set.AsVariantArray())
        keys.push_back(k.AsString());
    return keys;
}

} // namespace

TEST(FastVariant, ConversionsAndErrors)
{
    EXPECT_EQ(TFastVariant(2.5).ConvertTo(varInteger).AsInteger(), 2); // half to even
    // 3.5 goes to its even neighbour 4. Together with 2.5 giving 2, this rules out both cutting
    // the fraction and rounding halves up.
    EXPECT_EQ(TFastVariant(3.5).ConvertTo(varInteger).AsInteger(), 4);
    EXPECT_EQ(TFastVariant(u"12"_s).ConvertTo(varInteger).AsInteger(), 12);
    EXPECT_EQ(TFastVariant(u"1.5"_s).ConvertTo(varInteger).AsInteger(), 2);
    EXPECT_DOUBLE_EQ(TFastVariant(u"0.25"_s).ConvertTo(varDouble).AsDouble(), 0.25);
    EXPECT_EQ(TFastVariant(0.1).ConvertTo(varString).AsString(), u"0.1"_s);
    EXPECT_EQ(TFastVariant(std::int32_t(-7)).ConvertTo(varOleStr).AsString(), u"-7"_s);
    // Three kinds of failure share one exception type: text that is no number, a number above the
    // 32-bit limit of 2147483647, and Null.
    EXPECT_THROW((void)TFastVariant(u"abc"_s).ConvertTo(varInteger), EVariantError);
    EXPECT_THROW((void)TFastVariant(3e10).ConvertTo(varInteger), EVariantError);
    EXPECT_THROW((void)TFastVariant::Null().ConvertTo(varDouble), EVariantError);
    EXPECT_TRUE(TFastVariant::Null().ConvertTo(varVariant).IsNull());
}

TEST(FastKeysVV, TypeCodesAreChecked)
{
    for (std::uint16_t bad :
        { std::uint16_t(4), std::uint16_t(11), std::uint16_t(0), std::uint16_t(257) }) {
        // The message is compared as well as the type, hence the try block. ADD_FAILURE records a
        // missing exception and lets the loop go on to the next code.
        try {
            TFastKeyValuesVV t(bad, varInteger);
            ADD_FAILURE() << "type " << bad << " accepted";
        } catch (const EArgumentException& e) {
            EXPECT_STREQ(e.what(), "Type not supported in TFastKeyValuesVV");
        }
        EXPECT_THROW(TFastKeyValuesV v(bad), EArgumentException);
        EXPECT_THROW(TFastKeyValuesVVV w(varInteger, varInteger, bad), EArgumentException);
    }
}

TEST(FastKeysVV, StringKeysIgnoreAsciiCase)
{
    TFastKeyValuesVV t(varString, varInteger);
    t.SetValues(u"b"_s, std::int32_t(2));
    t.SetValues(u"A"_s, std::int32_t(1));
    t.SetValues(u"c"_s, std::int32_t(3));
    EXPECT_EQ(Lines(t), (QStringList { u"A=1"_s, u"b=2"_s, u"c=3"_s }));
    int index = -1;
    // The index is the place in sorted order, A at 0, b at 1 and c at 2, not the order of
    // insertion. The entry keeps the spelling it was stored with, whatever case the search used.
    EXPECT_TRUE(t.FindKey(u"B"_s, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(t.GetKeyOfIndex(1).AsString(), u"b"_s);
}

TEST(FastKeysVV, NullValuesByType)
{
    // Reading a key that is not there raises nothing. The value type decides what comes back: 0
    // for an integer, empty text for a string, Null for a variant.
    EXPECT_EQ(TFastKeyValuesVV(varInteger, varInteger).GetValues(std::int32_t(1)).AsInteger(), 0);
    EXPECT_EQ(
        TFastKeyValuesVV(varInteger, varOleStr).GetValues(std::int32_t(1)).AsString(), QString());
    EXPECT_TRUE(TFastKeyValuesVV(varInteger, varVariant).GetValues(std::int32_t(1)).IsNull());
    EXPECT_EQ(TFastKeyValuesVVV(varInteger, varVariant, varInteger)
                  .GetValues(std::int32_t(1), std::int32_t(2))
                  .AsInteger(),
        0);
}

TEST(FastKeysVV, IncValueAndConversionErrors)
{
    TFastKeyValuesVV t(varString, varInteger);
    // A missing key counts from 0, so the first call stores 3. X then finds the same entry and
    // returns the new total, 3 + 4 = 7.
    EXPECT_EQ(t.IncValue(u"x"_s, 3), 3);
    EXPECT_EQ(t.IncValue(u"X"_s, 4), 7);
    // The failed conversion must not leave a y entry behind, so the count stays at 1.
    EXPECT_THROW(t.SetValues(u"y"_s, u"not a number"_s), EVariantError);
    EXPECT_EQ(t.Count(), 1);
    t.SetValues(u"zero"_s, std::int32_t(0));
    EXPECT_EQ(Lines(t), (QStringList { u"x=7"_s })); // a 0 value is not written

    // A text column can be incremented when its text reads as a number: the sum is returned as the
    // number 42 and stored again as text.
    TFastKeyValuesVV texts(varInteger, varOleStr);
    texts.SetValues(std::int32_t(1), u"41"_s);
    EXPECT_EQ(texts.IncValue(std::int32_t(1), 1), 42);
    EXPECT_EQ(texts.GetValues(std::int32_t(1)).AsString(), u"42"_s);
}

TEST(FastKeysVV, ByteExactLinesPerType)
{
    TFastKeyValuesVV doubles(varDouble, varDouble);
    doubles.SetValues(0.5, 1.25);
    doubles.SetValues(-3.0, 1e-5);
    EXPECT_EQ(Lines(doubles), (QStringList { u"-3=1E-5"_s, u"0.5=1.25"_s }));

    TFastKeyValuesVV dates(varDate, varInteger);
    // Both times fall on day 45000, so the second write finds the first entry and replaces 1 with
    // 2.
    dates.SetValues(TFastVariant::FromDate(45000.4), std::int32_t(1));
    dates.SetValues(TFastVariant::FromDate(45000.2), std::int32_t(2)); // same day key
    dates.SetValues(TFastVariant::FromDate(44999.0), std::int32_t(3));
    EXPECT_EQ(Lines(dates), (QStringList { u"44999=3"_s, u"45000=2"_s }));

    // In variant columns each cell keeps its own type, and here the integer key sorts before the
    // text key. The pair with the Null value is left out when saving.
    TFastKeyValuesVV any(varVariant, varVariant);
    any.SetValues(std::int32_t(2), u"two"_s);
    any.SetValues(u"b"_s, 2.5);
    any.SetValues(std::int32_t(1), TFastVariant::Null());
    EXPECT_EQ(Lines(any), (QStringList { u"2=two"_s, u"b=2.5"_s }));
}

TEST(FastKeysVV, ReadingLines)
{
    TFastKeyValuesVV t(varInteger, varString);
    // The first = ends the key, so 5 gets the value a=b, and a line without = is skipped. The key
    // x is no integer, yet the load does not raise: the line lands under 2147483647. Spaces around
    // a value are kept.
    t.LoadFromStrings({ u"5=a=b"_s, u"x=kept"_s, u"noequals"_s, u"-1= \u05e9 "_s });
    EXPECT_EQ(t.GetValues(std::int32_t(5)).AsString(), u"a=b"_s);
    EXPECT_EQ(t.GetValues(std::int32_t(2147483647)).AsString(), u"kept"_s);
    EXPECT_EQ(t.GetValues(std::int32_t(-1)).AsString(), u" \u05e9 "_s);
    EXPECT_EQ(t.Count(), 3);

    TFastKeyValuesVV round(varInteger, varString);
    round.LoadFromString(t.SaveToString());
    EXPECT_EQ(Lines(round), Lines(t));
}

TEST(FastKeysVV, MergeOptionsIncludingIncrement)
{
    struct Case
    {
        TFastKeyMergeOptions options;
        QStringList expected;
    };
    // The table starts with a=1 and b=2, and the merged lines are A=10 and c=5. So moAdd brings in
    // c, moUpdate sets a to 10, moIncrement makes it 1 + 10 = 11, and moDelete drops b, which the
    // lines lack. With both moUpdate and moIncrement, the update wins.
    const Case cases[] = {
        { { moAdd }, { u"a=1"_s, u"b=2"_s, u"c=5"_s } },
        { { moUpdate }, { u"a=10"_s, u"b=2"_s } },
        { { moIncrement }, { u"a=11"_s, u"b=2"_s } },
        { { moAdd, moIncrement }, { u"a=11"_s, u"b=2"_s, u"c=5"_s } },
        { { moUpdate, moIncrement }, { u"a=10"_s, u"b=2"_s } },
        { { moDelete }, { u"a=1"_s } },
        { { moDelete, moAdd, moUpdate }, { u"a=10"_s, u"c=5"_s } },
    };
    for (const Case& c : cases) {
        TFastKeyValuesVV t(varString, varInteger);
        t.SetValues(u"a"_s, std::int32_t(1));
        t.SetValues(u"b"_s, std::int32_t(2));
        t.Merge(QStringList { u"A=10"_s, u"c=5"_s }, c.options);
        EXPECT_EQ(Lines(t), c.expected);
    }
    // Text values are not added up.
    TFastKeyValuesVV texts(varString, varString);
    texts.SetValues(u"k"_s, u"5"_s);
    texts.Merge(u"k=3"_s, { moIncrement });
    EXPECT_EQ(texts.GetValues(u"k"_s).AsString(), u"5"_s);
}

TEST(FastKeysVV, MergeTablesDirectly)
{
    TFastKeyValuesVV counters(varString, varInteger);
    counters.SetValues(u"ann"_s, std::int32_t(2));
    TFastKeyValuesVV more(varString, varInteger);
    more.SetValues(u"ANN"_s, std::int32_t(3));
    more.SetValues(u"bob"_s, std::int32_t(1));
    counters.Merge(more, { moAdd, moIncrement });
    EXPECT_EQ(Lines(counters), (QStringList { u"ann=5"_s, u"bob=1"_s }));

    // A table of another class is refused, even though this one is empty.
    const TFastKeyValuesII other;
    EXPECT_THROW(counters.Merge(other, { moAdd }), EConvertError);
}

TEST(FastKeysVV, AssignCopiesTypesAndPairs)
{
    TFastKeyValuesVV source(varString, varDouble);
    source.SetValues(u"k"_s, 1.5);
    TFastKeyValuesVV dest(varInteger, varInteger);
    // Assign replaces the column types along with the pairs. The copy is independent, so the later
    // write of 2.5 to the source leaves 1.5 here.
    dest.Assign(source);
    EXPECT_EQ(dest.KeyType(), varString);
    EXPECT_EQ(dest.ValueType(), varDouble);
    source.SetValues(u"k"_s, 2.5);
    EXPECT_DOUBLE_EQ(dest.GetValues(u"k"_s).AsDouble(), 1.5);
    EXPECT_THROW((void)dest.GetKeyOfIndex(1), EFastKeysIndexError);
}

TEST(FastKeysV, KeysOnly)
{
    TFastKeyValuesV set(varInteger);
    // AddKey returns the key's sorted position. -2 goes in before 5, both at 0 when added, and the
    // repeated 5 is then reported at 1 without a second entry.
    EXPECT_EQ(set.AddKey(std::int32_t(5)), 0);
    EXPECT_EQ(set.AddKey(std::int32_t(-2)), 0);
    EXPECT_EQ(set.AddKey(std::int32_t(5)), 1);
    EXPECT_TRUE(set.Contains(std::int32_t(-2)));
    EXPECT_EQ(Lines(set), (QStringList { u"-2"_s, u"5"_s }));

    TFastKeyValuesV texts(varString);
    // A line of two spaces is a real key, and the later a is dropped as a repeat of A, whose
    // spelling stays.
    texts.LoadFromStrings({ u"b"_s, u"  "_s, u"A"_s, u"a"_s });
    EXPECT_EQ(KeyTexts(texts), (std::vector<QString> { u"  "_s, u"A"_s, u"b"_s }));
    TFastKeyValuesV back(varString);
    back.LoadFromString(texts.SaveToString());
    EXPECT_EQ(KeyTexts(back), KeyTexts(texts));
}

TEST(FastKeysV, MergeDeleteRemovesMissingKeys)
{
    TFastKeyValuesV set(varInteger);
    for (std::int32_t k : { 1, 2, 3, 4 })
        set.AddKey(k);
    // For moDelete the lines name the keys that stay, not those to remove, so 1, 2 and 3 go.
    set.Merge(QStringList { u"4"_s }, { moDelete });
    EXPECT_EQ(Lines(set), (QStringList { u"4"_s }));
    set.Merge(QStringList { u"9"_s, u"4"_s }, { moAdd, moDelete });
    EXPECT_EQ(Lines(set), (QStringList { u"4"_s, u"9"_s }));
}

TEST(FastKeysVVV, LinesAndPairOrder)
{
    TFastKeyValuesVVV t(varString, varString, varString);
    // The first two = signs split a line into two keys and a value, so x=y=c=d has the value c=d.
    // The line a=b has just one and is skipped.
    t.LoadFromStrings({ u"a=b=c"_s, u"a=b"_s, u"x=y=c=d"_s, u"A=a=first"_s });
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.GetValues(u"a"_s, u"b"_s).AsString(), u"c"_s);
    EXPECT_EQ(t.GetValues(u"x"_s, u"y"_s).AsString(), u"c=d"_s);
    // Lines sort by first key, then second, ignoring case. A and a are equal as first keys, so the
    // second keys a and b decide.
    EXPECT_EQ(Lines(t), (QStringList { u"A=a=first"_s, u"a=b=c"_s, u"x=y=c=d"_s }));

    TFastKeyValuesVVV back(varString, varString, varString);
    back.LoadFromString(t.SaveToString());
    EXPECT_EQ(Lines(back), Lines(t));
}

TEST(FastKeysVVV, KeysBOfOneKeyA)
{
    TFastKeyValuesVVV t(varInteger, varInteger, varInteger);
    for (std::int32_t a : { 1, 2, 3 })
        for (std::int32_t b : { 30, 10, 20 })
            t.SetValues(a, b, a * 100 + b);
    std::unique_ptr<TFastKeyValuesV> keys;
    for (std::int32_t a : { 1, 2, 3 }) {
        EXPECT_EQ(t.GetKeysB(a, keys), 3);
        EXPECT_EQ(KeyTexts(*keys), (std::vector<QString> { u"10"_s, u"20"_s, u"30"_s }));
        int index = -1;
        // A search by first key alone may land on any of its three entries, so the check reads
        // back just the first key at that index.
        ASSERT_TRUE(t.FindKey(TFastVariant(a), index));
        EXPECT_EQ(t.GetKeyAOfIndex(index).AsInteger(), a);
    }
    EXPECT_EQ(t.GetKeysB(std::int32_t(7), keys), 0);
    std::unique_ptr<TFastKeyValuesV> keysA;
    EXPECT_EQ(t.GetKeysA(keysA), 3);
    EXPECT_EQ(KeyTexts(*keysA), (std::vector<QString> { u"1"_s, u"2"_s, u"3"_s }));
    EXPECT_EQ(t.IncValue(std::int32_t(2), std::int32_t(20), 5), 225);
}

TEST(FastKeysVVV, MergeWithDeleteAndIncrement)
{
    // The middle type code is the value's: both keys are text here and the value is a number.
    TFastKeyValuesVVV t(varString, varInteger, varString);
    t.SetValues(u"f"_s, u"a"_s, std::int32_t(1));
    t.SetValues(u"f"_s, u"b"_s, std::int32_t(2));
    // Deletion compares the whole pair: f=b goes although f is still in use. F=A matches f=a and
    // gives 1 + 4 = 5.
    t.Merge(QStringList { u"F=A=4"_s, u"g=c=1"_s }, { moAdd, moIncrement, moDelete });
    EXPECT_EQ(Lines(t), (QStringList { u"f=a=5"_s, u"g=c=1"_s }));
}
