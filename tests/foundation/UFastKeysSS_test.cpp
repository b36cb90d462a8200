#include "source/foundation/UFastKeysSS.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

using Pairs = std::vector<TFastKeyPairSS>;

const QChar Bs(8);

TFastKeyValuesSS Table(const Pairs& pairs)
{
    TFastKeyValuesSS t;
    for (const TFastKeyPairSS& p : pairs)
        t.SetValues(p.Key, p.Value);
    return t;
}

QByteArray FileBytes(const QString& name)
{
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void WriteBytes(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(FastKeysSS, KeysIgnoreCaseAndKeepFirstSpelling)
{
    TFastKeyValuesSS t;
    t.SetValues(u"Name"_s, u"one"_s);
    t.SetValues(u"NAME"_s, u"two"_s);
    EXPECT_EQ(t.Pairs(), (Pairs { { u"Name"_s, u"two"_s } }));
    EXPECT_EQ(t.GetValues(u"name"_s), u"two"_s);
    // Beyond ASCII too.
    t.SetValues(u"\u00c9t\u00e9"_s, u"x"_s);
    EXPECT_EQ(t.GetValues(u"\u00e9T\u00c9"_s), u"x"_s);
    t.SetValues(u"\u0394\u03b5\u03bb\u03c4\u03b1"_s, u"greek"_s);
    EXPECT_EQ(t.IndexOfKey(u"\u03b4\u0395\u039b\u03a4\u0391"_s),
        t.IndexOfKey(u"\u0394\u03b5\u03bb\u03c4\u03b1"_s));
    EXPECT_EQ(t.GetTableName(), QString());
}

TEST(FastKeysSS, ByteExactOutput)
{
    const TFastKeyValuesSS t
        = Table({ { u"b"_s, u"2"_s }, { u"A"_s, u"1"_s }, { u"empty"_s, QString() },
            { u"c"_s, u"x=y"_s }, { u"\u05e9\u05dd"_s, u"\u05e2\u05e8\u05da"_s } });
    QStringList lines;
    t.SaveToStrings(lines);
    EXPECT_EQ(lines,
        (QStringList { u"A=1"_s, u"b=2"_s, u"c=x=y"_s, u"\u05e9\u05dd=\u05e2\u05e8\u05da"_s }));

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    t.SaveToStream(stream);
    EXPECT_EQ(stream.data(),
        QByteArray("A=1\r\nb=2\r\nc=x=y\r\n\xd7\xa9\xd7\x9d=\xd7\xa2\xd7\xa8\xd7\x9a\r\n"));

    QTemporaryDir dir;
    const QString file = dir.filePath(u"ss.txt"_s);
    t.SaveToFile(file);
    EXPECT_EQ(FileBytes(file),
        QByteArray("\xef\xbb\xbf"
                   "A=1\r\nb=2\r\nc=x=y\r\n\xd7\xa9\xd7\x9d=\xd7\xa2\xd7\xa8\xd7\x9a\r\n"));
}

TEST(FastKeysSS, StringFormQuoting)
{
    struct Case
    {
        QStringList lines;
        QString text;
    };
    const Case cases[] = {
        { {}, u""_s },
        { { u""_s }, u"\"\""_s },
        { { u"a=1"_s, u"b=2"_s }, u"a=1"_s + Bs + u"b=2"_s },
        { { u"a=say \"hi\""_s }, u"\"a=say \"\"hi\"\"\""_s },
        { { u"a=x"_s + Bs + u"y"_s, u"b=2"_s }, u"\"a=x"_s + Bs + u"y\""_s + Bs + u"b=2"_s },
        { { u"a=line\r\nbreak"_s }, u"a=line\r\nbreak"_s },
        { { u"a= spaced "_s }, u"a= spaced "_s },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TFastKeyValuesBase::LinesToString(c.lines), c.text);
        EXPECT_EQ(TFastKeyValuesBase::StringToLines(c.text), c.lines);
    }
}

TEST(FastKeysSS, RoundTripsOfAwkwardText)
{
    const Pairs pairs {
        { u"eq"_s, u"a=b=c"_s },
        { u"bs"_s, u"one"_s + Bs + u"two"_s },
        { u"quote"_s, u"\"quoted\" and \""_s },
        { u"script"_s,
            u"\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 \u4f60\u597d \U0001F600"_s },
        { u"blank"_s, u"  padded  "_s },
        { u""_s, u"empty key"_s },
    };
    const TFastKeyValuesSS t = Table(pairs);

    TFastKeyValuesSS viaString;
    viaString.LoadFromString(t.SaveToString());
    EXPECT_EQ(viaString.Pairs(), t.Pairs());

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    t.SaveToStream(stream);
    stream.seek(0);
    TFastKeyValuesSS viaStream;
    viaStream.LoadFromStream(stream);
    EXPECT_EQ(viaStream.Pairs(), t.Pairs());

    QTemporaryDir dir;
    const QString file = dir.filePath(u"ss.txt"_s);
    t.SaveToFile(file);
    TFastKeyValuesSS viaFile;
    viaFile.LoadFromFile(file);
    EXPECT_EQ(viaFile.Pairs(), t.Pairs());
}

TEST(FastKeysSS, LineBreaksSurviveOnlyTheStringForm)
{
    const TFastKeyValuesSS t = Table({ { u"k"_s, u"first\r\nsecond=2"_s } });
    TFastKeyValuesSS viaString;
    viaString.LoadFromString(t.SaveToString());
    EXPECT_EQ(viaString.GetValues(u"k"_s), u"first\r\nsecond=2"_s);

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    t.SaveToStream(stream);
    stream.seek(0);
    TFastKeyValuesSS viaStream;
    viaStream.LoadFromStream(stream);
    EXPECT_EQ(viaStream.Pairs(), (Pairs { { u"k"_s, u"first"_s }, { u"second"_s, u"2"_s } }));
}

TEST(FastKeysSS, LoadingDetectsByteOrderMarks)
{
    const QString expected = u"\u05e9=\u00e9"_s;
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const QString text = u"\u05e9=\u00e9\r\nx=1\nlast=2\r"_s;
    QByteArray utf16le("\xff\xfe", 2);
    for (QChar c : text) {
        utf16le.append(char(c.unicode() & 0xff));
        utf16le.append(char(c.unicode() >> 8));
    }
    QByteArray utf16be("\xfe\xff", 2);
    for (QChar c : text) {
        utf16be.append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() & 0xff));
    }
    const Case cases[] = {
        { "utf-8 with mark", "\xef\xbb\xbf" + text.toUtf8() },
        { "utf-8 without mark", text.toUtf8() },
        { "utf-16le", utf16le },
        { "utf-16be", utf16be },
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        WriteBytes(file, c.bytes);
        TFastKeyValuesSS t;
        t.LoadFromFile(file);
        EXPECT_EQ(t.Count(), 3);
        EXPECT_EQ(t.GetValues(u"\u05e9"_s), u"\u00e9"_s);
        EXPECT_EQ(t.GetValues(u"last"_s), u"2"_s);

        QByteArray data = c.bytes;
        QBuffer stream(&data);
        stream.open(QIODevice::ReadOnly);
        TFastKeyValuesSS s;
        s.LoadFromStream(stream);
        EXPECT_EQ(s.Pairs(), t.Pairs());
    }
    // An old single-byte blob is still readable.
    QByteArray ansi("caf\xe9=cr\xe8me\r\n");
    QBuffer stream(&ansi);
    stream.open(QIODevice::ReadOnly);
    TFastKeyValuesSS old;
    old.LoadFromStream(stream);
    EXPECT_EQ(old.GetValues(u"caf\u00e9"_s), u"cr\u00e8me"_s);
}

TEST(FastKeysSS, LinesAndEmptyValues)
{
    TFastKeyValuesSS t;
    t.LoadFromStrings({ u"a=b=c"_s, u"=x"_s, u"no equals"_s, u"gone="_s });
    EXPECT_EQ(t.GetValues(u"a"_s), u"b=c"_s);
    EXPECT_EQ(t.GetValues(QString()), u"x"_s);
    EXPECT_EQ(t.IndexOfKey(u"no equals"_s), -1);
    EXPECT_EQ(t.Count(), 3); // "gone" is held with an empty value...
    TFastKeyValuesSS back;
    back.LoadFromString(t.SaveToString());
    EXPECT_EQ(back.IndexOfKey(u"gone"_s), -1); // ...and not written
    EXPECT_THROW((void)t.GetValueOfIndex(t.Count()), EFastKeysIndexError);
}

TEST(FastKeysSS, MergeOptionMatrix)
{
    // All sixteen option sets; moIncrement never changes a text value.
    // Start: K=w, Other=o. Incoming: k=v, new=n, NEW=m.
    struct Case
    {
        TFastKeyMergeOptions options;
        Pairs expected;
    };
    const Case cases[] = {
        { {}, { { u"K"_s, u"w"_s }, { u"Other"_s, u"o"_s } } },
        { { moAdd }, { { u"K"_s, u"w"_s }, { u"new"_s, u"n"_s }, { u"Other"_s, u"o"_s } } },
        { { moUpdate }, { { u"K"_s, u"v"_s }, { u"Other"_s, u"o"_s } } },
        { { moIncrement }, { { u"K"_s, u"w"_s }, { u"Other"_s, u"o"_s } } },
        { { moDelete }, { { u"K"_s, u"w"_s }, { u"Other"_s, QString() } } },
        { { moAdd, moUpdate },
            { { u"K"_s, u"v"_s }, { u"new"_s, u"m"_s }, { u"Other"_s, u"o"_s } } },
        { { moAdd, moIncrement },
            { { u"K"_s, u"w"_s }, { u"new"_s, u"n"_s }, { u"Other"_s, u"o"_s } } },
        { { moUpdate, moIncrement }, { { u"K"_s, u"v"_s }, { u"Other"_s, u"o"_s } } },
        { { moAdd, moDelete },
            { { u"K"_s, u"w"_s }, { u"new"_s, u"n"_s }, { u"Other"_s, QString() } } },
        { { moUpdate, moDelete }, { { u"K"_s, u"v"_s }, { u"Other"_s, QString() } } },
        { { moAdd, moUpdate, moDelete },
            { { u"K"_s, u"v"_s }, { u"new"_s, u"m"_s }, { u"Other"_s, QString() } } },
        { { moIncrement, moDelete }, { { u"K"_s, u"w"_s }, { u"Other"_s, QString() } } },
        { { moAdd, moIncrement, moDelete },
            { { u"K"_s, u"w"_s }, { u"new"_s, u"n"_s }, { u"Other"_s, QString() } } },
        { { moUpdate, moIncrement, moDelete }, { { u"K"_s, u"v"_s }, { u"Other"_s, QString() } } },
        { { moAdd, moUpdate, moIncrement },
            { { u"K"_s, u"v"_s }, { u"new"_s, u"m"_s }, { u"Other"_s, u"o"_s } } },
        { { moAdd, moUpdate, moIncrement, moDelete },
            { { u"K"_s, u"v"_s }, { u"new"_s, u"m"_s }, { u"Other"_s, QString() } } },
    };
    for (const Case& c : cases) {
        TFastKeyValuesSS t = Table({ { u"K"_s, u"w"_s }, { u"Other"_s, u"o"_s } });
        t.Merge(QStringList { u"k=v"_s, u"new=n"_s, u"NEW=m"_s }, c.options);
        EXPECT_EQ(t.Pairs(), c.expected);
    }
}

TEST(FastKeysSS, MergeAnotherTableGoesThroughText)
{
    TFastKeyValuesSS t = Table({ { u"a"_s, u"1"_s } });
    const TFastKeyValuesSS other
        = Table({ { u"A"_s, u"2"_s }, { u"b"_s, u"3"_s }, { u"c"_s, QString() } });
    t.Merge(other, { moAdd, moUpdate });
    EXPECT_EQ(t.Pairs(), (Pairs { { u"a"_s, u"2"_s }, { u"b"_s, u"3"_s } }));
}

TEST(FastKeysSS, LargeLoadIsSortedAndDeduplicated)
{
    QStringList lines;
    for (int i = 20000; i > 0; --i)
        lines.append(u"Key"_s + QString::number(i % 5000) + u'=' + QString::number(i));
    TFastKeyValuesSS t;
    t.LoadFromStrings(lines);
    ASSERT_EQ(t.Count(), 5000);
    for (int i = 1; i < t.Count(); ++i)
        ASSERT_LT(TFastKeyValuesSS::CompareKeys(t.GetKeyOfIndex(i - 1), t.GetKeyOfIndex(i)), 0);
    EXPECT_EQ(t.GetValues(u"key7"_s), u"7"_s); // the last line for Key7 is "Key7=7"
}

// Loading lines out of order must give what inserting them one by one gives: keys in order
// however long a beginning they share or how early they end, equal keys (in any case) keeping
// the first spelling and the last value.
TEST(FastKeysSS, LoadOutOfOrderMatchesInsertingOneByOne)
{
    const QString alphabet = u"aB\u00e9\u00c9z\uffff0"_s + QChar(0) + QChar(1);
    struct Case
    {
        const char* name;
        QString beginning; // shared by every key
        int maxRest; // code units after it
    };
    const Case cases[] = {
        { "no shared beginning", QString(), 7 },
        { "a long shared beginning", u"SemioName\\folder\\"_s, 7 },
        { "keys ending inside the compared head", u"k"_s, 3 },
        { "keys all equal but for case", u"Same"_s, 0 },
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        TFastKeyValuesSS expected;
        for (int i = 0; i < 3000; ++i) {
            QString key = c.beginning;
            const int rest = c.maxRest > 0 ? int(random() % unsigned(c.maxRest + 1)) : 0;
            for (int k = 0; k < rest; ++k)
                key += alphabet[qsizetype(random() % unsigned(alphabet.size()))];
            if (random() % 2 != 0)
                key = key.toUpper();
            const QString value = QString::number(i);
            lines.append(key + u'=' + value);
            expected.SetValues(key, value);
        }
        TFastKeyValuesSS loaded;
        loaded.LoadFromStrings(lines);
        EXPECT_EQ(loaded.Pairs(), expected.Pairs());
    }
}

TEST(FastKeysSS, MergeIntoAnEmptyTableFollowsTheOptions)
{
    const QStringList lines { u"b=1"_s, u"A=2"_s, u"B=3"_s, u"a=4"_s };
    struct Case
    {
        TFastKeyMergeOptions options;
        Pairs expected;
    };
    const Case cases[] = {
        { { moAdd }, { { u"A"_s, u"2"_s }, { u"b"_s, u"1"_s } } },
        { { moAdd, moUpdate }, { { u"A"_s, u"4"_s }, { u"b"_s, u"3"_s } } },
        { { moAdd, moDelete }, { { u"A"_s, u"2"_s }, { u"b"_s, u"1"_s } } },
        { { moUpdate }, {} },
        { { moDelete }, {} },
    };
    for (const Case& c : cases) {
        TFastKeyValuesSS t;
        t.Merge(lines, c.options);
        EXPECT_EQ(t.Pairs(), c.expected);
    }
}

// The pairs live in blocks of text per table (a loaded text is kept as it is), which values
// replaced, pairs deleted and merges leave partly unused until they are compacted. A long run
// of changes of every kind must give what a plain map of the folded keys gives, in a table and
// in a copy taken half-way that goes on apart, and values read stay after the table is cleared.
TEST(FastKeysSS, ManyChangesMatchAPlainMapAndCopiesStayApart)
{
    struct TModel
    {
        std::map<QString, TFastKeyPairSS> ByFolded;
        void Set(const QString& key, const QString& value)
        {
            const auto [it, added]
                = ByFolded.try_emplace(key.toCaseFolded(), TFastKeyPairSS { key, value });
            if (!added)
                it->second.Value = value;
        }
        [[nodiscard]] Pairs Expected() const
        {
            Pairs out;
            for (const auto& [folded, pair] : ByFolded)
                out.push_back(pair);
            return out;
        }
    };
    std::mt19937 random(5);
    const auto key = [&] {
        const QString keys[] = { u"Key"_s, u"k\u00c9y"_s, u"\u0394elta"_s, u"x"_s };
        QString k = keys[random() % 4] + QString::number(random() % 300);
        return random() % 2 != 0 ? k.toUpper() : k;
    };
    const auto value
        = [&] { return QString(qsizetype(random() % 40), QChar(char16_t(u'a' + random() % 26))); };
    TFastKeyValuesSS table;
    TModel model;
    std::optional<TFastKeyValuesSS> copy;
    TModel copyModel;
    // Lines of new pairs, which the model takes in turn.
    const auto newLines = [&](int count) {
        QStringList lines;
        for (int n = 0; n < count; ++n) {
            const QString k = key();
            const QString v = value();
            lines.append(k + u'=' + v);
            model.Set(k, v);
        }
        return lines;
    };
    {
        // A load into the empty table: the read text becomes its pool.
        QByteArray bytes = newLines(200).join(u"\n"_s).toUtf8();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        table.LoadFromStream(buffer);
        ASSERT_EQ(table.Pairs(), model.Expected());
    }
    for (int step = 0; step < 20000; ++step) {
        switch (random() % 5) {
        case 0:
        case 1: {
            const QString k = key();
            const QString v = value();
            table.SetValues(k, v);
            model.Set(k, v);
            break;
        }
        case 2:
            if (table.Count() > 0) {
                const int i = int(random() % unsigned(table.Count()));
                const QString v = value();
                model.Set(table.GetKeyOfIndex(i), v);
                table.SetValueOfIndex(i, v);
            }
            break;
        case 3:
            if (table.Count() > 0) {
                const int i = int(random() % unsigned(table.Count()));
                model.ByFolded.erase(table.GetKeyOfIndex(i).toCaseFolded());
                table.Delete(i);
            }
            break;
        case 4: {
            const QStringList lines = newLines(20);
            if (step % 2 == 0) {
                table.Merge(lines, { moAdd, moUpdate });
            } else {
                // Read as a text whose lines the table keeps where they are.
                QByteArray bytes = lines.join(u"\r\n"_s).toUtf8();
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                table.Merge(buffer, { moAdd, moUpdate });
            }
            break;
        }
        }
        if (step == 10000) {
            copy = table;
            copyModel = model;
            table.SetValues(u"only in the original"_s, u"1"_s);
            model.Set(u"only in the original"_s, u"1"_s);
        }
        if (step % 1000 == 999) {
            ASSERT_EQ(table.Pairs(), model.Expected()) << "step " << step;
        }
    }
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->Pairs(), copyModel.Expected());
    EXPECT_EQ(copy->GetValues(u"ONLY IN THE ORIGINAL"_s), QString());
    const QString kept = table.GetValueOfIndex(0);
    const QString expectedKept = model.Expected().front().Value;
    table.Clear();
    EXPECT_EQ(kept, expectedKept);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(copy->Pairs(), copyModel.Expected());
}
