/*
 * Checks the package format from its smallest part to its effect on a catalogue.
 * TTranslationString packs names and categories per language into one text, which is six-bit
 * encoded into a line of the form number=file=translations; those lines follow a header with the
 * version, and the whole is compressed. The tests write such files, whole or damaged, and read
 * them back with TSemioPackage, or apply them with ApplySemioPackage to a list of semios, its
 * keywords and its version.
 */
#include "source/symbols/USemioPackage.h"

#include "source/symbols/UKeywords.h"
#include "platform/base/UException.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtilsStrings.h"
#include "tests/symbols/SemioFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// The encoding keeps the tabs and \x08 separators of the translations out of the package line,
// which is itself split at equals signs and line ends.
QString Encoded(const QString& translations)
{
    return QString::fromLatin1(EncodeSixBitString(translations));
}

QString Translations(const QString& language, const QString& name, const QString& categories)
{
    TTranslationString t;
    t.SetName(language, name);
    t.SetCategory(language, categories);
    return t.AsString();
}

class SemioPackageTest : public ::testing::Test
{
protected:
    // Writes the text unchecked, so a test can store lines that TSemioPackage itself would refuse
    // to write.
    QString PackageFile(const QString& text)
    {
        const QString path = FDir.path() + u"/test.package"_s;
        SaveCompressedStream(path, EncodeTextBytes(text, TTextEncoding::Utf8Bom));
        return path;
    }

    QTemporaryDir FDir;
};

} // namespace

TEST(TranslationStringTest, TextFormKeepsLanguagesAndSkipsBrokenEntries)
{
    TTranslationString t;
    t.SetName(u"en"_s, u"dog"_s);
    t.SetCategory(u"he"_s, u"חיות"_s);
    // Language codes are compared without regard to case: EN replaces the name under en and adds
    // no third language.
    t.SetName(u"EN"_s, u"hound"_s);
    EXPECT_EQ(t.GetLanguageCount(), 2);
    EXPECT_EQ(t.GetName(u"he"_s), QString());
    // Tabs part the language, name and category, and \x08 parts the languages. Empty fields keep
    // their tabs, so he with only a category has two tabs in a row.
    EXPECT_EQ(t.AsString(), u"en\thound\t\x08he\t\tחיות"_s);

    TTranslationString read;
    read.SetAsString(u"nl\t\tDieren\x08user\tMijn hond\tHuisdieren\x08\tx\ty\x08fr\tchien"_s);
    EXPECT_EQ(read.GetLanguageCount(), 2);
    EXPECT_EQ(read.GetName(u"user"_s), u"Mijn hond");
    // An entry with an empty name field is still read; nl has just its category.
    EXPECT_EQ(read.GetName(u"nl"_s), QString());
    EXPECT_EQ(read.GetCategory(u"NL"_s), u"Dieren");
}

// Names the text form cannot carry are refused when written, instead of losing the item or
// making another on reading.
TEST_F(SemioPackageTest, NamesTheTextFormCannotCarryAreRefusedOnWriting)
{
    // Each name holds a character that the text form uses as a separator or that breaks a line.
    // The second would read back as a name a followed by a made-up entry for en. Its literal is
    // split because \x08 directly followed by e would be taken as one longer hex escape.
    for (const QString& name : { u"a\tb"_s,
             u"a\x08"
             "en\tevil\t"_s,
             u"two\nlines"_s, u"cr\r"_s }) {
        SCOPED_TRACE(name.toStdString());
        TTranslationString t;
        t.SetName(u"en"_s, name);
        EXPECT_THROW((void)t.AsString(), EConvertError);
        TTranslationString category;
        category.SetCategory(u"en"_s, name);
        EXPECT_THROW((void)category.AsString(), EConvertError);
    }
    // An equals sign would shift the fields of the package line, and a line break would cut it in
    // two.
    for (const QString& file : { u"a=b.png"_s, u"line\nbreak.png"_s }) {
        SCOPED_TRACE(file.toStdString());
        TSemioPackage package;
        package.Clear();
        package.SetPackageVersion(u"1.0.0.0"_s);
        package.AddSemio(1, file, QString(), false);
        // The version is set above, so the refusal here comes from the file name and not from a
        // missing version.
        EXPECT_THROW(package.Save(psFile, FDir.path() + u"/p.package"_s, false), EConvertError);
        // The refusal must come before the file is made, or half a package would stay behind.
        EXPECT_FALSE(QFile::exists(FDir.path() + u"/p.package"_s));
    }
}

// A small file announcing and holding far more text than a package ever compresses to is
// refused before it is inflated.
TEST_F(SemioPackageTest, FilesInflatingFarBeyondTheirSizeAreRefused)
{
    // 8 << 20 is 8388608 bytes of one letter. Packed below 64 KiB, that is a ratio of more than
    // 128 to 1.
    const QByteArray text(8 << 20, 'A');
    const QByteArray packed = CompressPackageBytes(text);
    ASSERT_LT(packed.size(), 64 * 1024);
    EXPECT_THROW((void)DecompressPackageBytes(packed), EFileError);
    // Ordinary text still reads.
    const QByteArray ordinary = EncodeTextBytes(
        u"[Header]\r\nVersion=1.0.0.1\r\n[Semios]\r\n1=a.png=\r\n"_s, TTextEncoding::Utf8Bom);
    EXPECT_EQ(DecompressPackageBytes(CompressPackageBytes(ordinary)), ordinary);
}

TEST_F(SemioPackageTest, FilePackageRoundTripsNamesInEveryScript)
{
    TSemioPackage package;
    EXPECT_THROW((void)package.Count(), Exception); // inactive after creation
    package.Clear();
    // Clear makes the package active but gives it no version, and without one it cannot be saved.
    EXPECT_THROW(package.Save(psFile, FDir.path() + u"/p.package"_s, false), Exception);
    EXPECT_FALSE(QFile::exists(FDir.path() + u"/p.package"_s));

    package.SetPackageVersion(u"1.2.0.0"_s);
    TTranslationString t;
    t.SetName(u"ar"_s, u"كلب"_s);
    t.SetName(u"he"_s, u"כלב"_s);
    t.SetCategory(u"he"_s, u"Animals,Pets"_s);
    package.AddSemio(10, u"animals/dog.png"_s, t.AsString(), false);
    package.AddSemio(11, u"animals/cat.png"_s, QString(), false);
    // With false as last argument a clash gives 0 and leaves the package alone; with true, as on
    // the next line, it raises. Both a file name and a number can clash.
    EXPECT_EQ(package.AddSemio(12, u"animals/dog.png"_s, QString(), false), 0); // same name
    EXPECT_THROW(package.AddSemio(11, u"x.png"_s, QString(), true), Exception);
    package.AddSemio(10, u"animals/dog.png"_s, t.AsString(), false);
    package.Save(psFile, FDir.path() + u"/p.package"_s, false);

    TSemioPackage loaded;
    ASSERT_TRUE(loaded.Load(psFile, FDir.path() + u"/p.package"_s, false));
    EXPECT_EQ(loaded.GetPackageVersion(), u"1.2.0.0");
    // Adding number 10 again with its own file name made no second item, and 12 was turned down,
    // so 10 and 11 remain.
    ASSERT_EQ(loaded.Count(), 2);
    std::int32_t nr = 0;
    QString file;
    QString translations;
    loaded.GetSemio(0, nr, file, translations);
    EXPECT_EQ(nr, 10);
    EXPECT_EQ(translations, t.AsString());
    // Valid indexes are 0 and 1, so 2 is just past the end.
    EXPECT_THROW(loaded.GetSemio(2, nr, file, translations), Exception);
    EXPECT_FALSE(loaded.Load(psFile, FDir.path() + u"/none.package"_s, false));
    EXPECT_TRUE(loaded.Active()); // a missing file leaves the package as it was
}

TEST_F(SemioPackageTest, HostileLinesAreDroppedOneByOne)
{
    const QString good = Encoded(Translations(u"en"_s, u"Good"_s, QString()));
    // Each line breaks one rule unless it is meant to pass: climbing out with .., a root or drive
    // path under a low number, a number that is text, negative or above 2147483647, an empty file
    // name, or a missing third field. Number 1000001 may carry a full path where number 3 may not,
    // but 1000002 shows that .. is refused there too.
    const QString text = u"[Header]\r\nVersion=1.0.0.1\r\n[Semios]\r\n"_s + u"1=ok/one.png="_s
        + good + u"\r\n"_s + u"2=../../etc/passwd="_s + good + u"\r\n"_s + u"3=/etc/passwd="_s
        + good + u"\r\n"_s + u"4=C:\\Windows\\x.png="_s + good + u"\r\n"_s
        + u"5=sub\\..\\..\\x.png="_s + good + u"\r\n"_s + u"abc=bad.png="_s + good + u"\r\n"_s
        + u"-7=neg.png="_s + good + u"\r\n"_s + u"99999999999=big.png="_s + good + u"\r\n"_s
        + u"8==empty\r\n"_s + u"9=two-fields.png\r\n"_s + u"1000001=/home/me/pics/a.png="_s + good
        + u"\r\n"_s + u"1000002=/home/me/../../etc/shadow="_s + good + u"\r\n"_s
        + u"10=sub\\two.png="_s + good + u"\r\n"_s;
    TSemioPackage package;
    ASSERT_TRUE(package.Load(psFile, PackageFile(text), false));
    std::vector<std::int32_t> numbers;
    for (const TSemioPackageItem& item : package.Items())
        numbers.push_back(item.Nr);
    // The lines that pass keep the order of the file, so 10 comes after 1000001.
    EXPECT_EQ(numbers, (std::vector<std::int32_t> { 1, 1000001, 10 }));
    // Backslashes are turned into slashes on reading.
    EXPECT_EQ(package.Items()[2].FileName, u"sub/two.png");
}

TEST_F(SemioPackageTest, DamagedCompressedFilesAreRefusedWithoutChanges)
{
    const QString path = PackageFile(u"[Header]\r\nVersion=1.0.0.1\r\n[Semios]\r\n1=a.png="_s
        + Encoded(Translations(u"en"_s, u"A"_s, QString())) + u"\r\n"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();

    // The file starts with the length of the unpacked text as eight little-endian bytes. Writing
    // through data() detaches the copy, so whole stays intact for the next case.
    QByteArray hugeLength = whole;
    qToLittleEndian<qint64>(qint64(1) << 40, hugeLength.data());
    QByteArray negative = whole;
    qToLittleEndian<qint64>(-5, negative.data());
    // One byte more than the text really has: the announced length must match exactly.
    QByteArray longer = whole;
    qToLittleEndian<qint64>(qFromLittleEndian<qint64>(whole.constData()) + 1, longer.data());
    QByteArray garbage = whole;
    // Byte 10 lies behind the eight length bytes, so this damages the compressed data itself.
    garbage[10] = char(garbage[10] ^ 0x5a);
    // The first case loses the end of the data, the second is shorter than the length field, and
    // the last is an empty file.
    const QByteArray cases[] = { whole.left(whole.size() - 6), whole.left(5), hugeLength, negative,
        longer, garbage, QByteArray() };

    TSemios semios;
    semios.AddSemio(1, u"kept"_s, u"a.png"_s, true, 5);
    for (const QByteArray& bytes : cases) {
        fixtures::WriteBytes(path, bytes);
        QString version = u"1.0.0.0"_s;
        EXPECT_THROW(ApplySemioPackage(nullptr, psFile, path, false, u"en"_s, QString(), nullptr,
                         semios, version),
            EFileError);
        // The version and the list are passed in for changing, so both are checked to be untouched
        // after the error.
        EXPECT_EQ(version, u"1.0.0.0");
        EXPECT_EQ(semios[0].Title, u"kept");
    }
}

TEST_F(SemioPackageTest, ApplyingAddsSemiosNamesAndCategoriesOnceAndOnlyWhenNewer)
{
    TTranslationString t;
    t.SetName(u"nl"_s, QString());
    // The blanks around the names and the empty part after the last comma must not end up in the
    // keywords.
    t.SetCategory(u"nl"_s, u"Dieren, Boerderij ,"_s);
    t.SetName(u"user"_s, u"Mijn koe"_s);
    const QString path = PackageFile(u"[Header]\r\nVersion=1.0.0.2\r\n[Semios]\r\n"_s
        + u"5=farm\\cow.png="_s + Encoded(t.AsString()) + u"\r\n"_s + u"6=farm\\pig.png="_s
        + Encoded(Translations(u"nl"_s, u"varken"_s, QString())) + u"\r\n"_s);

    TSemios semios;
    // Number 6 exists already, so the package has to update it in place, while 5 is new.
    semios.AddSemio(6, u"old"_s, u"old.png"_s, true, 77);
    TKeyWords keywords;
    QString version = u"1.0.0.1"_s;
    ApplySemioPackage(
        nullptr, psFile, path, false, u"nl"_s, u"Library"_s, &keywords, semios, version);
    EXPECT_EQ(version, u"1.0.0.2");
    ASSERT_EQ(semios.Count(), 2);
    const TSemio& cow = semios[semios.IndexOfId(5)];
    EXPECT_EQ(cow.Title, u"cow"); // no Dutch name: the bare file name
    EXPECT_FALSE(cow.PoFileTranslation);
    const TSemio& pig = semios[0];
    EXPECT_EQ(pig.Title, u"varken");
    EXPECT_EQ(pig.FileName, u"farm/pig.png");
    // The old hash 77 belonged to old.png; with another file it is reset to -1.
    EXPECT_EQ(pig.Hash, -1);
    EXPECT_TRUE(pig.PoFileTranslation); // stays
    ASSERT_NE(keywords.FindKeyword(GetNiceKeyword(u"Dieren"_s)), nullptr);
    ASSERT_NE(keywords.FindKeyword(GetNiceKeyword(u"Boerderij"_s)), nullptr);
    // The extra keyword passed to the call collects both semios of the package, the new one and
    // the updated one.
    EXPECT_EQ(keywords.FindKeyword(u"Library"_s)->Integers()->GetCount(), 2);

    // The package is 1.0.0.2. An equal version, a higher one and an empty one are all refused.
    for (const char16_t* current : { u"1.0.0.2", u"1.0.0.3", u"" }) {
        QString v = QString::fromUtf16(current);
        EXPECT_THROW(
            ApplySemioPackage(nullptr, psFile, path, false, u"nl"_s, QString(), nullptr, semios, v),
            Exception)
            << v.toStdString();
    }
    // A missing file is no error: the call returns and the version stays as it was.
    QString missing = u"1.0.0.0"_s;
    ApplySemioPackage(nullptr, psFile, FDir.path() + u"/none"_s, false, u"nl"_s, QString(), nullptr,
        semios, missing);
    EXPECT_EQ(missing, u"1.0.0.0");
}
