/*
 * Checks the functions that turn semios and translations into files and lists: gettext catalogues
 * and templates, batches of work for each symbol set, word lists, and a JSON dump. The
 * translations come in as callbacks that return the file name itself when a language has none, so
 * no real catalogue is needed. The file tests read raw bytes back, because byte order mark, line
 * ends and encoding are part of what is promised.
 */
#include "source/symbols/UTranslationLogic.h"

#include "source/foundation/UTextFiles.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A fixed moment, so that the dates in the header can be compared exactly.
const QDateTime Noon(QDate(2026, 3, 9), QTime(12, 5));

} // namespace

TEST(PoFiles, HeaderLinesInOrder)
{
    QStringList lines;
    AddPoHeader(lines, Noon);
    // Must be an ASSERT, since the checks below index the list up to 18.
    ASSERT_EQ(lines.size(), 19);
    EXPECT_EQ(lines[0], u"# Ordanix semio names");
    EXPECT_EQ(lines[1], u"# Names of semios.");
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(lines[i].startsWith(u"# "_s)) << i;
    EXPECT_EQ(lines[5], u"#");
    EXPECT_EQ(lines[6], u"#, fuzzy");
    // In gettext the entry with the empty msgid is the header, and the quoted lines after it are
    // its fields.
    EXPECT_EQ(lines[7], u"msgid \"\"");
    EXPECT_EQ(lines[8], u"msgstr \"\"");
    EXPECT_EQ(lines[9], u"\"Project-Id-Version: Ordanix 1.0 Semio Names\\n\"");
    EXPECT_EQ(lines[10], u"\"POT-Creation-Date: 2026-03-09 12:05\\n\"");
    EXPECT_EQ(lines[11], u"\"PO-Revision-Date: 2026-03-09 12:05\\n\"");
    EXPECT_TRUE(lines[12].startsWith(u"\"Last-Translator: "_s));
    EXPECT_EQ(lines[13], u"\"MIME-Version: 1.0\\n\"");
    EXPECT_EQ(lines[14], u"\"Content-Type: text/plain; charset=UTF-8\\n\"");
    EXPECT_EQ(lines[15], u"\"Content-Transfer-Encoding: 8bit\\n\"");
    EXPECT_EQ(lines[16], u"\"X-Generator: Ordanix.exe\\n\"");
    EXPECT_TRUE(lines[17].startsWith(u"\"Language-Team: "_s));
    EXPECT_TRUE(lines[17].endsWith(u"\\n\""_s));
    EXPECT_EQ(lines[18], QString());
}

// The catalogue escapes backslashes and quotes in both strings, while the template escapes only
// backslashes and leaves the quotes as they are. Both end an entry with an empty line.
TEST(PoFiles, EscapingOfCatalogueAndTemplate)
{
    QStringList po;
    AddPoEntry(po, u"food\\say \"cheese\".png"_s, u"zeg \"kaas\" \\ ja"_s);
    EXPECT_EQ(po,
        QStringList({ u"msgid \"food\\\\say \\\"cheese\\\".png\""_s,
            u"msgstr \"zeg \\\"kaas\\\" \\\\ ja\""_s, QString() }));
    QStringList pot;
    AddPotEntry(pot, u"food\\say \"cheese\".png"_s);
    EXPECT_EQ(pot,
        QStringList({ u"msgid \"food\\\\say \"cheese\".png\""_s, u"msgstr \"\""_s, QString() }));
}

TEST(PoFiles, CatalogueKeepsPresentTranslationsUnlessToldOtherwise)
{
    TSemios semios;
    semios.AddSemio(1, u"dog"_s, u"animals\\dog.png"_s, true, 0);
    semios.AddSemio(2, u"cat"_s, u"animals\\cat.png"_s, true, 0);
    semios.AddSemio(3, u"cow"_s, u"animals\\cow.png"_s, true, 0);
    semios.AddSemio(FirstUserSemioId, u"mine"_s, u"/home/me/mine.png"_s, false, -1);
    const auto target = [](const QString& fileName) {
        return fileName == u"animals\\dog.png" ? u"Hund"_s : fileName;
    };
    TFastKeyValuesSS project;
    project.SetValues(u"animals\\dog.png"_s, u"Hündchen"_s);
    project.SetValues(u"animals\\cat.png"_s, u"Katze"_s);

    const QStringList kept = CreatePoFileLines(semios, target, project, false, Noon);
    // 19 header lines and three lines for each of the three catalogue semios. The msgstr of entry
    // n is therefore at 19 + 3n + 1: 20, 23 and 26.
    ASSERT_EQ(kept.size(), 19 + 3 * 3); // the user semio is not in the catalogue file
    EXPECT_EQ(kept[20], u"msgstr \"Hund\"");
    EXPECT_EQ(kept[23], u"msgstr \"Katze\"");
    EXPECT_EQ(kept[25], u"msgid \"animals\\\\cow.png\"");
    // Neither the catalogue nor the project names the cow; the entry is still written, with an
    // empty translation.
    EXPECT_EQ(kept[26], u"msgstr \"\"");
    const QStringList replaced = CreatePoFileLines(semios, target, project, true, Noon);
    EXPECT_EQ(replaced[20], u"msgstr \"Hündchen\"");

    QTemporaryDir dir;
    const QString file = GetPoFileName(dir.path(), u"de"_s);
    EXPECT_TRUE(file.endsWith(u"/de/LC_MESSAGES/semionames.po"_s));
    // The language's folders do not exist yet in the new temporary directory, so they are made
    // before the file is written.
    QDir().mkpath(QFileInfo(file).absolutePath());
    WritePoLines(file, kept);
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray bytes = read.readAll();
    // The file starts with the UTF-8 byte order mark and has CRLF line ends on every platform.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF# Ordanix semio names\r\n"));
    EXPECT_TRUE(bytes.endsWith("msgstr \"\"\r\n\r\n"));

    CreateSemioNamesTemplate(semios, dir.path() + u"/semionames.pot"_s);
    const QStringList pot = ReadTextFileLines(dir.path() + u"/semionames.pot"_s);
    // Unlike the catalogue, the template includes the user semio, which makes four entries; the
    // last one starts at 19 + 3 * 3 = 28.
    EXPECT_EQ(pot.size(), 19 + 4 * 3);
    EXPECT_EQ(pot[28], u"msgid \"/home/me/mine.png\"");
}

TEST(PoFiles, Utf16File)
{
    QTemporaryDir dir;
    WriteTextFileUTF16(u"{\"1\":\"ä\"}"_s, dir.path() + u"/m.json"_s);
    QFile read(dir.path() + u"/m.json"_s);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    // Little-endian with a byte order mark: 2 bytes and then 9 characters of 2 bytes make 20. The
    // length is given because the data contains zero bytes, and the literal is split because \0
    // followed by the digit 1 would be read as one octal escape.
    EXPECT_EQ(read.readAll(),
        QByteArray("\xFF\xFE{\0\"\0"
                   "1\0\"\0:\0\"\0\xE4\0\"\0}\0",
            20));
}

TEST(TranslationBatches, SetsAreCutIntoBatchesByCatalogueIndex)
{
    TSemios semios;
    // Number 100 + i has catalogue index i, so the expected indexes can be read from the numbers.
    for (int i = 0; i < 12; ++i)
        semios.AddSemio(100 + i, QString::number(i), QString::number(i) + u".png"_s, true, 0);
    const auto ids = [](std::int32_t flag) -> std::vector<std::int32_t> {
        if (flag == 1)
            return { 109, 103, 105 }; // catalogue indexes 3, 5 and 9
        if (flag == 2)
            return { 101, 102 }; // a full batch that ends before the catalogue does
        return {};
    };
    TSymbolSets sets;
    const QString first = sets.GetBySymbolSetId(1).GetNiceSymbolSetName();
    const QString second = sets.GetBySymbolSetId(2).GetNiceSymbolSetName();
    const QString fourth = sets.GetBySymbolSetId(4).GetNiceSymbolSetName();
    // Each line holds the set's name, first index and last index. With two semios to a batch,
    // indexes 3, 5 and 9 give 3 to 5 and 9 to 9; the full batch of set 2 is not followed by an
    // empty one; set 4 has no numbers and gets -1 and -1.
    EXPECT_EQ(TTranslationLogic::CreateBatch(2, 1 | 2 | 4, semios, ids),
        QStringList({ first + u"\t3\t5"_s, first + u"\t9\t9"_s, second + u"\t1\t2"_s,
            fourth + u"\t-1\t-1"_s }));
    // No mask: all fourteen sets, each in one batch of 100.
    const QStringList all = TTranslationLogic::CreateBatch(100, 0, semios, ids);
    ASSERT_EQ(all.size(), 14);
    EXPECT_EQ(all[0], first + u"\t3\t9"_s);
}

// A line may be quoted as in CSV, with doubled quotes inside, and holds number=word pieces parted
// by semicolons. The extension after the number is optional.
TEST(WordLists, PiecesAndTranslations)
{
    const QStringList lines
        = { u"12.png=cat;12.png=kitten"_s, u"\"13.png=cat;14.png=say \"\"hi\"\"\""_s,
              u"x.png=dog;15.png=;16=a=b;17.jpg=bird;18=bird"_s };
    const std::vector<TWordListPair> pairs = ParseSymbolSetWordList(lines);
    // Three of the nine pieces are dropped: x.png has no number, 15.png has no word, and 16=a=b
    // has two equals signs.
    ASSERT_EQ(pairs.size(), 6u);
    EXPECT_EQ(pairs[3].Word, u"say \"hi\"");
    const auto translations = WordListTranslations(pairs);
    // One entry for each number; the words of number 12 are joined with the later one first.
    const std::vector<std::pair<std::int32_t, QString>> expected = { { 12, u"kitten, cat"_s },
        { 13, u"cat"_s }, { 14, u"say \"hi\""_s }, { 17, u"bird"_s }, { 18, u"bird"_s } };
    EXPECT_EQ(translations, expected);
}

TEST(TranslationDump, OneMemberPerNumberInAscendingOrderWithTranslationsThatDiffer)
{
    TSemios semios;
    semios.AddSemio(12, u"cat"_s, u"animals\\cat.png"_s, true, 0);
    semios.AddSemio(3, u"dog"_s, u"dog \u00e9.png"_s, true, 0);
    semios.AddSemio(50, u"left out"_s, u"other.png"_s, true, 0);
    const auto translate = [](const QString& language, const QString& fileName) {
        if (language == u"nl" && fileName.contains(u"cat"))
            return u"kat \"zwart\""_s;
        if (language == u"pt_BR" && fileName.startsWith(u"dog"))
            return u"c\u00e3o"_s;
        return fileName; // no translation in this language
    };
    // Number 99 has no semio and is skipped, and semio 50 is not asked for. The order of the
    // request does not matter, as 3 comes out before 12.
    const QString json = TTranslationDump::MyMemoryJson(
        semios, { 12, 3, 99 }, translate, u"https://example.org"_s);
    EXPECT_EQ(json,
        u"{\"3\":{\"local_filename\":\"dog \u00e9.png\","
        "\"url\":\"https://example.org/pecs/dog%20%e9.png\","
        "\"descriptions\":{\"pt_BR\":\"c\u00e3o\"}},"
        "\"12\":{\"local_filename\":\"animals\\\\cat.png\","
        "\"url\":\"https://example.org/pecs/animals/cat.png\","
        "\"descriptions\":{\"nl\":\"kat \\\"zwart\\\"\"}}}"_s);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"MyMemory.json"_s);
    TTranslationDump::MyMemory(file, semios, { 3 }, translate, u"https://example.org"_s);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file is UTF-16 with a byte order mark: 2 bytes for the mark and 6 for the first three
    // characters.
    EXPECT_EQ(written.readAll().left(8),
        QByteArray("\xFF\xFE{\0\"\0"
                   "3\0",
            8));
    EXPECT_EQ(TTranslationDump::Languages().size(), 16);
}
