/*
 * Checks how a catalogue of semios is read from its list file, named from per-language catalogues,
 * merged with stored packages and hidden numbers, and saved again. The locale directory and the
 * catalogue context are shared by the whole process, so the fixture points them at a temporary
 * folder and restores them after each test. Where a test needs name catalogues or language lists,
 * it sets them up before loading, because the load takes titles from them. Search texts may be
 * made later, and several tests change the surroundings in between to show that the result stays
 * the same.
 */
#include "source/symbols/USemios.h"

#include "platform/i18n/Gettext.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioPackage.h"
#include "platform/base/UException.h"
#include "source/foundation/UTextFiles.h"
#include "tests/symbols/MemorySemioStore.h"
#include "tests/symbols/SemioFixtures.h"
#include "tests/support/FileMode.h"
#include "tests/support/FileWatch.h"

#include <QDir>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <map>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Settings kept in memory, as the database keeps them.
using TMemoryStore = TMemorySemioStore;

class SemiosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both values have to be taken before the lines below replace them. Without that, tests
        // run later in the same process would inherit a folder that is deleted together with FDir.
        FSavedLocale = GetLocaleDirectory();
        FSavedContext = SemioCatalogueContext();
        SetLocaleDirectory(FDir.path() + QStringLiteral("/locale"));
        // A new context drops the language lists an earlier test may have set. SemioDir is filled
        // in afterwards, since this assignment would wipe it.
        SemioCatalogueContext() = TSemioCatalogueContext {};
        SemioCatalogueContext().SemioDir = FDir.path() + QStringLiteral("/semios");
        QDir().mkpath(SemioCatalogueContext().SemioDir);
    }
    void TearDown() override
    {
        // One of the tests switches to Dutch; going back to English here keeps that from reaching
        // the next test.
        UseLanguage(QStringLiteral("en"));
        SetLocaleDirectory(FSavedLocale);
        SemioCatalogueContext() = FSavedContext;
    }

    // The path is the same on each call, so a second call in one test overwrites the list of the
    // first.
    QString ListFile(const QString& text)
    {
        const QString path = FDir.path() + QStringLiteral("/SemioList.txt");
        WriteTextFile(path, text);
        return path;
    }

    // Writes the text as the list file and loads it with no packages, translations or keywords of
    // its own. The version goes through a local because LoadSemioList needs a variable to write to
    // even when the caller does not ask for it.
    std::unique_ptr<TSemios> Load(const QString& text, QString* version = nullptr)
    {
        QString v;
        auto semios = LoadSemioList(ListFile(text), QString(), QString(), -1, nullptr, v);
        if (version)
            *version = v;
        return semios;
    }

    QTemporaryDir FDir;
    QString FSavedLocale;
    TSemioCatalogueContext FSavedContext;
};

} // namespace

TEST_F(SemiosTest, CatalogueLinesAreReadAsWrittenAndBadLinesSkipped)
{
    QString version;
    // A catalogue line reads hash=number=file name, with the hash in hexadecimal. What stands
    // before the first section is ignored, and the section name is accepted in lower case too.
    auto semios = Load(QStringLiteral("ignored=1=before.png\r\n"
                                      "[HEADER]\r\n"
                                      "Version=2.0.1.3\r\n"
                                      "[semios]\r\n"
                                      "0001ABCD=12=animals\\dog.png\r\n"
                                      "XYZ=13=animals\\cat.png\r\n"
                                      "00000001=-3=neg.png\r\n"
                                      "00000001=nosecond.png\r\n"
                                      "00000001=abc=word.png\r\n"
                                      "FFFFFFFF=14=a=b.png\r\n"
                                      "00000002=12=animals\\hound.png\r\n"),
        &version);
    EXPECT_EQ(version, u"2.0.1.3");
    // Of the seven lines in the section, numbers 12, 13 and 14 remain: -3 is negative, one line
    // has no number at all, "abc" is not a number, and the second 12 takes the place of the first.
    ASSERT_EQ(semios->Count(), 3);
    const TSemio& dog = (*semios)[0];
    EXPECT_EQ(dog.Id, 12);
    EXPECT_EQ(dog.Hash, 2); // replaced by the second line with number 12, same place
    EXPECT_EQ(dog.FileName, u"animals\\hound.png");
    EXPECT_TRUE(dog.PoFileTranslation);
    // XYZ is not hexadecimal. The line is still kept, with -1 for the hash, because its number and
    // name can be used.
    EXPECT_EQ((*semios)[1].Hash, -1);
    // The line is split at its first two equals signs, so a third one belongs to the file name.
    EXPECT_EQ((*semios)[2].FileName, u"a=b.png");
    EXPECT_EQ((*semios)[2].Hash, -1); // FFFFFFFF
    EXPECT_EQ(semios->IndexOfId(14), 2);
    // 1 occurs in the list as a hash but not as the number of a semio that was kept.
    EXPECT_EQ(semios->IndexOfId(1), -1);

    auto first = Load(QStringLiteral("[SEMIOS]\r\n0001ABCD=12=animals\\dog.png\r\n"));
    // Hexadecimal 0001ABCD is 65536 + 43981 = 109517.
    EXPECT_EQ((*first)[0].Hash, 109517);
    EXPECT_EQ((*first)[0].Title, u"animals\\dog.png"); // no translation: the stored name
}

TEST_F(SemiosTest, MissingCatalogueFileRaises)
{
    // Starts with a value so that the check below can show the failed load has emptied it, and a
    // caller is not left with the version of an earlier list.
    QString version = QStringLiteral("old");
    EXPECT_THROW((void)LoadSemioList(FDir.path() + QStringLiteral("/none.txt"), QString(),
                     QString(), -1, nullptr, version),
        EFileError);
    EXPECT_TRUE(version.isEmpty());
}

// A list that could only run the program out of memory (a huge sparse file, a device that
// never ends) is refused with its name before its bytes take the memory.
TEST_F(SemiosTest, AListBeyondItsLargestSizeIsRefusedNamingTheFile)
{
    const QString sparse = FDir.filePath(u"SemioList.txt"_s);
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(100) * 1024 * 1024 * 1024)) << "100 GB, all of it a hole";
    }
    // The sparse file reports its huge size, while the device reports none and just keeps giving
    // bytes. A look at the size beforehand would therefore not stop the second one.
    for (const QString& list : { sparse, u"/dev/zero"_s }) {
        SCOPED_TRACE(list.toStdString());
        QString version;
        // Caught by hand instead of with EXPECT_THROW, because the message has to be examined for
        // the file's name.
        try {
            (void)LoadSemioList(list, QString(), QString(), -1, nullptr, version);
            ADD_FAILURE() << "read";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains(list)) << e.Message().toStdString();
        }
    }
}

// One symbol language's catalogue that is too large to read (a huge sparse file, a device) is
// left out as a damaged one is: the list loads, with the titles of the other languages.
TEST_F(SemiosTest, ACatalogueTooLargeToReadNamesNothingAsADamagedOneDoes)
{
    const QString locale = GetLocaleDirectory();
    const QByteArray dog = "animals\\dog.png";
    const QByteArray cat = "animals\\cat.png";
    // The Dutch catalogue stays sound in all three cases and has to supply both titles.
    fixtures::WriteCatalogue(locale, u"nl"_s, { { dog, "hond" }, { cat, "kat" } });
    const QString he = locale + u"/he/LC_MESSAGES/semionames.mo"_s;
    const struct
    {
        const char* Name;
        std::function<bool()> Make;
    } cases[] = {
        { "huge sparse",
            [&] {
                QFile file(he);
                return file.open(QIODevice::WriteOnly)
                    && file.resize(qint64(100) * 1024 * 1024 * 1024);
            } },
        { "a device without end", [&] { return QFile::link(u"/dev/zero"_s, he); } },
        { "damaged",
            [&] {
                QFile file(he);
                return file.open(QIODevice::WriteOnly) && file.write("not a catalogue") > 0;
            } },
    };
    // Hebrew comes first in both lists, so the load has to try the unusable catalogue before it
    // gets to Dutch.
    SemioCatalogueContext().SymbolLanguages = u"he,nl"_s;
    SemioCatalogueContext().SearchLanguages = u"he,nl"_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir().mkpath(QFileInfo(he).path());
        // The name has to be free before the next case: a link cannot be made over an existing
        // file, and opening the device link for writing would reach the device instead of a new
        // file. Removing the link leaves its target alone.
        QFile::remove(he);
        ASSERT_TRUE(c.Make());
        auto semios = Load(QStringLiteral("[SEMIOS]\r\n00000000=1=") + QString::fromUtf8(dog)
            + u"\r\n00000000=2="_s + QString::fromUtf8(cat) + u"\r\n"_s);
        ASSERT_EQ(semios->Count(), 2);
        EXPECT_EQ((*semios)[0].Title, u"hond");
        EXPECT_EQ((*semios)[1].Title, u"kat");
        EXPECT_EQ((*semios)[1].SearchTitle(), u"kat kat") << "the title, then the Dutch name";
    }
}

TEST_F(SemiosTest, NumberRangesAndNilCatalogue)
{
    // The lookup is static and takes the catalogue as a pointer, so a catalogue that does not
    // exist yet answers "not found".
    EXPECT_EQ(TSemios::IndexOfId(nullptr, 5), -1);
    auto semios = Load(QStringLiteral("[SEMIOS]\r\n"));
    // In an empty catalogue the user's numbers start at 1000000 and the ordinary ones at 0.
    EXPECT_EQ(semios->NewUserId(), 1000000);
    EXPECT_EQ(semios->NewId(), 0);
    semios->AddSemio(1500000, u"u"_s, u"/x/u.png"_s, false, -1);
    semios->AddSemio(2000000, u"e"_s, u"e.png"_s, false, -1);
    semios->AddSemio(999999, u"l"_s, u"l.png"_s, false, -1);
    // The highest number is kept per range: 999999 still counts as ordinary, 1500000 lies in the
    // user range, and 2000000 is already beyond it.
    EXPECT_EQ(semios->HighestUserId, 1500000);
    EXPECT_EQ(semios->HighestExtId, 2000000);
    EXPECT_EQ(semios->HighestId, 999999);
    // inserted out of order, still found by bisection
    semios->AddSemio(7, u"s"_s, u"s.png"_s, false, -1);
    // The result is the place in order of adding, not in order of number: 7 is the smallest number
    // but was added fourth, so its place is 3.
    EXPECT_EQ(semios->IndexOfId(7), 3);
    EXPECT_EQ(semios->IndexOfId(1500000), 0);
}

TEST_F(SemiosTest, TitlesAndSearchTextsInSeveralLanguagesIncludingRightToLeft)
{
    const QString locale = GetLocaleDirectory();
    const QByteArray dog = "animals\\dog.png";
    const QByteArray cat = "animals\\cat.png";
    const QByteArray sun = "weather\\sun.png";
    // Hebrew names one file, Dutch two and Arabic three, which makes a title fall through from one
    // language to the next. The Arabic entry for the sun merely repeats its id.
    fixtures::WriteCatalogue(locale, u"he"_s, { { dog, "כלב" } });
    fixtures::WriteCatalogue(locale, u"nl"_s, { { dog, "hond" }, { cat, "kat" } });
    fixtures::WriteCatalogue(
        locale, u"ar"_s, { { dog, "كلب" }, { cat, "قطة" }, { sun, QByteArray(sun) } });
    // For titles the languages are tried in order and the first name found is used. For search
    // texts the names found in all the search languages are put after the title.
    SemioCatalogueContext().SymbolLanguages = u"he,nl"_s;
    SemioCatalogueContext().SearchLanguages = u"nl,ar"_s;

    auto semios = Load(QStringLiteral("[SEMIOS]\r\n00000000=1=") + QString::fromUtf8(dog)
        + u"\r\n00000000=2="_s + QString::fromUtf8(cat) + u"\r\n00000000=3="_s
        + QString::fromUtf8(sun) + u"\r\n"_s);
    ASSERT_EQ(semios->Count(), 3);
    EXPECT_EQ((*semios)[0].Title, u"כלב");
    EXPECT_EQ((*semios)[1].Title, u"kat"); // no Hebrew name: the next language
    EXPECT_EQ((*semios)[2].Title, u"weather\\sun.png"); // a translation equal to the id is none
    // The Hebrew title comes first, then the Dutch name and then the Arabic one, in the order of
    // SearchLanguages.
    EXPECT_EQ((*semios)[0].SearchTitle(), u"כלב hond كلب");
    // Dutch has no name for this file and the Arabic one equals the id, so nothing is added to the
    // title.
    EXPECT_EQ((*semios)[2].SearchTitle(), u"weather\\sun.png");

    semios->ResetLanguage(u"ar"_s);
    EXPECT_EQ((*semios)[1].Title, u"قطة");
    EXPECT_EQ((*semios)[2].Title, u"weather\\sun.png"); // keeps its title

    semios->ResetLanguage(2); // with the symbol languages: bare file name when untranslated
    // The folder and the extension are dropped here, whereas the load kept the whole stored name
    // as the title.
    EXPECT_EQ((*semios)[2].Title, u"sun");
    semios->ResetSearchLanguage(0);
    // The Hebrew word came from the title and not from a search language, so it is gone once the
    // title is Arabic and the text is made anew.
    EXPECT_EQ((*semios)[0].SearchTitle(), u"hond كلب");
}

// The search texts of a loaded catalogue are made when first asked for: they must be the texts
// the load would have made, whatever changed in between (titles in another language, a semio
// added again under another file, another folder of catalogues).
TEST_F(SemiosTest, SearchTextsMadeOnFirstUseAreThoseOfTheLoad)
{
    const QString locale = GetLocaleDirectory();
    const QByteArray dog = "animals\\dog.png";
    const QByteArray cat = "animals\\cat.png";
    fixtures::WriteCatalogue(locale, u"he"_s, { { dog, "כלב" } });
    fixtures::WriteCatalogue(locale, u"nl"_s, { { dog, "hond" }, { cat, "kat" } });
    fixtures::WriteCatalogue(locale, u"ar"_s, { { dog, "كلب" }, { cat, "قطة" } });
    SemioCatalogueContext().SymbolLanguages = u"he,nl"_s;
    SemioCatalogueContext().SearchLanguages = u"nl,ar"_s;

    auto semios = Load(QStringLiteral("[SEMIOS]\r\n00000000=1=") + QString::fromUtf8(dog)
        + u"\r\n00000000=2="_s + QString::fromUtf8(cat) + u"\r\n"_s);
    ASSERT_EQ(semios->Count(), 2);
    // No search text may be read before this point: asking for one would make it at once, and the
    // test would no longer show that later changes leave it alone.
    semios->ResetLanguage(u"ar"_s);
    EXPECT_EQ((*semios)[0].Title, u"كلب");
    // Number 2 exists already, so its entry is changed in place and now has another file, for
    // which none of the catalogues has a name.
    semios->AddSemio(2, u"other"_s, u"animals\\other.png"_s, false, 0);
    // The names come from the folder the library was loaded from.
    SetLocaleDirectory(FDir.path() + u"/elsewhere"_s);

    EXPECT_EQ((*semios)[0].SearchTitle(), u"כלב hond كلب");
    // All three parts still belong to cat.png: the Dutch title of the load, the Dutch search name
    // and the Arabic one. The new file name shows on the next line, but not in the search text.
    EXPECT_EQ((*semios)[1].SearchTitle(), u"kat kat قطة");
    EXPECT_EQ((*semios)[1].FileName, u"animals\\other.png");
    // A search text set is kept as set.
    (*semios)[0].SetSearchTitle(u"set"_s);
    EXPECT_EQ((*semios)[0].SearchTitle(), u"set");
}

// A later symbol language that names no title is read only when a search text first needs it:
// its names still come from the folder the library was loaded from.
TEST_F(SemiosTest, LanguagesFirstNeededAfterTheLoadAreReadFromItsFolder)
{
    const QString locale = GetLocaleDirectory();
    const QByteArray dog = "animals\\dog.png";
    fixtures::WriteCatalogue(locale, u"he"_s, { { dog, "כלב" } });
    fixtures::WriteCatalogue(locale, u"nl"_s, { { dog, "hond" } });
    SemioCatalogueContext().SymbolLanguages = u"he,nl"_s;
    SemioCatalogueContext().SearchLanguages = u"nl"_s;

    // The one semio has a Hebrew name, so no title has to fall through to Dutch. A second semio
    // without a Hebrew name would make the load read the Dutch catalogue and defeat the test.
    auto semios = Load(QStringLiteral("[SEMIOS]\r\n00000000=1=") + QString::fromUtf8(dog));
    ASSERT_EQ(semios->Count(), 1);
    EXPECT_EQ((*semios)[0].Title, u"כלב");
    SetLocaleDirectory(FDir.path() + u"/elsewhere"_s);

    // The new locale directory holds no catalogues, so "hond" can come only from the folder that
    // was in force at the load.
    EXPECT_EQ((*semios)[0].SearchTitle(), u"כלב hond");
}

// The catalogue file is read alike in every encoding it may come in: UTF-8 with or without a
// byte-order mark, UTF-16 with one, and the single-byte code page of older files; the names
// are looked up by their UTF-8 form whichever it was.
TEST_F(SemiosTest, CatalogueFileIsReadAlikeInEveryEncoding)
{
    // The accented letters also exist in Windows-1252, so the same text can be written in all four
    // encodings, yet their bytes differ between them.
    const QString coffee = u"café\\crème.png"_s;
    fixtures::WriteCatalogue(GetLocaleDirectory(), u"nl"_s, { { coffee.toUtf8(), "koffie" } });
    SemioCatalogueContext().SymbolLanguages = u"nl"_s;
    // Lines end in CR LF, CR and LF.
    const QString text = u"[HEADER]\r\nVersion=3.1\r\n[SEMIOS]\r0000000A=7="_s + coffee
        + u"\n0000000B=8=plain.png\r\n"_s;
    const std::pair<const char*, TTextEncoding> encodings[] = {
        { "UTF-8 with a byte-order mark", TTextEncoding::Utf8Bom },
        { "UTF-8", TTextEncoding::Utf8 },
        { "UTF-16", TTextEncoding::Utf16LeBom },
        { "Windows-1252", TTextEncoding::Ansi },
    };
    const QString path = FDir.path() + QStringLiteral("/SemioList.txt");
    for (const auto& [name, encoding] : encodings) {
        fixtures::WriteBytes(path, EncodeTextBytes(text, encoding));
        QString version;
        const auto semios = LoadSemioList(path, QString(), QString(), -1, nullptr, version);
        ASSERT_EQ(semios->Count(), 2) << name;
        EXPECT_EQ(version, u"3.1") << name;
        EXPECT_EQ((*semios)[0].Id, 7) << name;
        // Hexadecimal 0000000A is 10.
        EXPECT_EQ((*semios)[0].Hash, 10) << name;
        EXPECT_EQ((*semios)[0].FileName, coffee) << name;
        EXPECT_EQ((*semios)[0].Title, u"koffie") << name;
        EXPECT_EQ((*semios)[1].FileName, u"plain.png") << name;
        EXPECT_EQ((*semios)[1].Title, u"plain.png") << name;
    }
}

// A long list, of which the second half is made on a worker, is read as its lines say: of two
// lines with one number the later holds wherever they lie, lines naming no semio are passed
// over, and a section starting in the second half counts.
TEST_F(SemiosTest, ALongListIsReadAsItsLinesSay)
{
    // The name for semio7.png is there to be noticed if the replaced line's title should survive;
    // "laat" is the one expected.
    fixtures::WriteCatalogue(
        GetLocaleDirectory(), u"nl"_s, { { "x\\semio7.png", "zeven" }, { "x\\late.png", "laat" } });
    SemioCatalogueContext().SymbolLanguages = u"nl"_s;
    constexpr int count = 40000;
    QString list = u"[HEADER]\r\nversion=1.0\r\n[SEMIOS]\r\n"_s;
    for (int i = 0; i < count; ++i)
        list += u"0000000A=%1=x\\semio%1.png\r\n"_s.arg(i);
    // The first of these lines takes number 7 away from a line near the start of the file. The
    // other two, one without fields and one with a negative number, add nothing, so the count
    // stays at 40000.
    list += u"0000000B=7=x\\late.png\r\nno semio\r\n0000000C=-1=x\\negative.png\r\n"_s;

    QString version;
    auto semios = Load(list, &version);
    EXPECT_EQ(version, u"1.0");
    ASSERT_EQ(semios->Count(), count);
    // The replacement keeps the place of the line it replaces, so numbers and places still agree.
    EXPECT_EQ(semios->IndexOfId(7), 7);
    EXPECT_EQ((*semios)[7].FileName, u"x\\late.png");
    EXPECT_EQ((*semios)[7].Title, u"laat");
    // No search languages are set in this test, so the search text is the title alone.
    EXPECT_EQ((*semios)[7].SearchTitle(), u"laat");
    EXPECT_EQ((*semios)[7].Hash, 11);
    EXPECT_EQ((*semios)[count - 1].Id, count - 1);
    EXPECT_EQ((*semios)[count - 1].Title, u"x\\semio%1.png"_s.arg(count - 1));

    // The section is opened a second time at the very end. Its version replaces the first one, and
    // 50000 lies outside 0 to 39999, so the list grows by one. The last line has no line end and
    // counts all the same.
    auto again = Load(
        list + u"[HEADER]\r\nversion=2.0\r\n[SEMIOS]\r\n0000000D=50000=x\\after.png"_s, &version);
    EXPECT_EQ(version, u"2.0");
    ASSERT_EQ(again->Count(), count + 1);
    EXPECT_EQ((*again)[count].Id, 50000);
    EXPECT_EQ((*again)[7].Title, u"laat");
}

// An update may rewrite the list in place (cp onto it, rsync --inplace) while it is read: the
// load gives the list as it was read, and the process does not die. The list is cut
// to half its size in the middle of its load: its first title opens the name catalogue, here a
// pipe that the rewriting thread feeds only after the cut.
TEST_F(SemiosTest, AListRewrittenInPlaceWhileItIsReadLoadsAsItWas)
{
    // The child runs this test anew: no threads of the parent are missing there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child process runs the test from its beginning, so all the
    // preparation down to EXPECT_EXIT happens there again, in a temporary folder of the child's
    // own.
    const QString catalogueDir = GetLocaleDirectory() + u"/nl/LC_MESSAGES"_s;
    ASSERT_TRUE(QDir().mkpath(catalogueDir));
    const QByteArray catalogue = (catalogueDir + u"/semionames.mo"_s).toLocal8Bit();
    // A pipe holds up whoever opens it for reading until a writer opens it too, and this is what
    // makes the two threads meet at a known point of the load.
    ASSERT_EQ(mkfifo(catalogue.constData(), 0600), 0);
    SemioCatalogueContext().SymbolLanguages = u"nl"_s;
    constexpr int count = 3000;
    QString text = u"[HEADER]\r\nversion=1.0\r\n[SEMIOS]\r\n"_s;
    for (int i = 0; i < count; ++i)
        text += u"0000000A=%1=x\\semio%1.png\r\n"_s.arg(i);
    const QString list = ListFile(text);
    // At more than 65536 bytes, cutting the list in half takes away over 32 KB, a large stretch
    // and not just the last few lines.
    ASSERT_GT(QFileInfo(list).size(), 16 * 4096);

    // Run in a child so that death by a signal shows as a failed check instead of ending the whole
    // test program. The exit codes tell the outcomes apart: 0 as expected, 1 a wrong catalogue, 2
    // trouble with the pipe, 3 an exception from the load.
    EXPECT_EXIT(
        {
            std::thread rewriter([&] {
                // Blocks until the load opens the catalogue for reading, which proves that the
                // load has begun.
                const int pipe = open(catalogue.constData(), O_WRONLY);
                if (pipe < 0)
                    std::_Exit(2);
                // The load cannot finish reading names until the pipe is fed, so the cut is sure
                // to fall in the middle of it. The last line, number 2999, lies in the half that
                // goes, and its file name is checked at the end.
                QFile::resize(list, QFileInfo(list).size() / 2);
                const QByteArray names = fixtures::MoBytes({ { "x\\semio0.png", "nul" } });
                const bool written
                    = write(pipe, names.constData(), size_t(names.size())) == ssize_t(names.size());
                // Closing gives the reader its end of file; a pipe left open would keep the load
                // waiting for more names.
                close(pipe);
                if (!written)
                    std::_Exit(2);
            });
            QString version;
            std::unique_ptr<TSemios> semios;
            try {
                semios = LoadSemioList(list, QString(), QString(), -1, nullptr, version);
            } catch (const Exception&) {
                std::_Exit(3);
            }
            // Lets the rewriter go on if the load never opened the catalogue.
            const int reader = open(catalogue.constData(), O_RDONLY | O_NONBLOCK);
            rewriter.join();
            if (reader >= 0)
                close(reader);
            const bool asItWas = semios
                && (semios->Count() == count && (*semios)[0].Title == u"nul"
                    && (*semios)[count - 1].FileName == u"x\\semio%1.png"_s.arg(count - 1));
            std::_Exit(asItWas ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SemiosTest, RightToLeftFileNamesSurviveSavingAndLoading)
{
    const QString name = u"עברית\\שמש.png"_s;
    // The stored name separates folders with a backslash, while on disk the picture lies in a real
    // subfolder of SemioDir.
    QDir().mkpath(SemioCatalogueContext().SemioDir + u"/עברית"_s);
    fixtures::WriteBytes(SemioCatalogueContext().SemioDir + u"/עברית/שמש.png"_s, "sun");
    TSemios semios;
    semios.AddSemio(4, name, name, true, 0);
    semios.AddSemio(5, u"x"_s, u"missing.png"_s, true, 0);
    const QString file = FDir.path() + QStringLiteral("/SemioList.txt");
    fixtures::WriteBytes(file, "old");
    // Saving without a version is refused. The backup read further down still contains "old",
    // which shows that the refused save had not touched the list.
    EXPECT_THROW(SaveSemioList(semios, file, QString()), Exception);
    int calls = 0;
    SaveSemioList(semios, file, u"1.0.0.2"_s, [&](int, int) { ++calls; });
    // The progress callback is called once per semio, the one whose file is missing included.
    EXPECT_EQ(calls, 2);
    QFile backup(file + u".bak"_s);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), "old");

    QString version;
    auto loaded = LoadSemioList(file, QString(), QString(), -1, nullptr, version);
    EXPECT_EQ(version, u"1.0.0.2");
    ASSERT_EQ(loaded->Count(), 2);
    EXPECT_EQ((*loaded)[0].FileName, name);
    // The saved hash is that of the picture file. Hash is a signed 32-bit field, so the computed
    // value is converted the same way before the two are compared.
    EXPECT_EQ((*loaded)[0].Hash, std::int32_t(THashFile::HashValue((*loaded)[0].FullFileName())));
    EXPECT_TRUE((*loaded)[0].FileExists());
    EXPECT_FALSE((*loaded)[1].FileExists());
    EXPECT_EQ((*loaded)[1].Hash, -1); // a missing file is listed with the hash of -1
}

TEST_F(SemiosTest, SavingNeverLeavesTheListsBackupNameWithoutAFile)
{
    TSemios semios;
    // A long list makes each save last longer, which gives the watch more chances to catch a
    // moment without a file.
    for (int i = 0; i < 2000; ++i)
        semios.AddSemio(i, u"semio%1"_s.arg(i), u"x\\semio%1.png"_s.arg(i), false, 0);
    const QString file = FDir.path() + QStringLiteral("/SemioList.txt");
    SaveSemioList(semios, file, u"1.0.0.1"_s);
    // The second save turns the list of the first into the backup, so the name exists before the
    // watch starts looking for gaps.
    SaveSemioList(semios, file, u"1.0.0.2"_s);
    const QString backup = file + u".bak"_s;
    ASSERT_TRUE(QFileInfo::exists(backup));
    TMissingFileWatch watch(backup);
    for (int i = 3; i < 40; ++i)
        SaveSemioList(semios, file, u"1.0.0.%1"_s.arg(i));
    EXPECT_EQ(watch.Stop(), 0) << "of " << watch.Looks() << " looks";
    QString version;
    (void)LoadSemioList(backup, QString(), QString(), -1, nullptr, version);
    EXPECT_EQ(version, u"1.0.0.38");
}

// The list's backup is made as private as the list, and a link planted under its name (the
// library may lie in a shared folder) is replaced by the backup, never written through.
TEST_F(SemiosTest, TheListsBackupHasItsModeAndReplacesALink)
{
    TSemios semios;
    semios.AddSemio(1, u"sun"_s, u"sun.png"_s, false, 0);
    const QString file = FDir.path() + QStringLiteral("/SemioList.txt");
    const QString backup = file + u".bak"_s;
    // Returns a marker text when the file cannot be opened, so that an unreadable file is not
    // mistaken for an empty one.
    const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    for (const mode_t mode : { 0600, 0640, 0644 }) {
        const std::string octal = QString::number(mode, 8).toStdString();
        SCOPED_TRACE(octal);
        fixtures::WriteBytes(file, "old list");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
        if (QFileInfo::exists(backup)) {
            // Opens up the backup left by the previous round, so the mode found after the save
            // cannot simply be an old one that happened to fit.
            ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0666), 0);
        }
        SaveSemioList(semios, file, u"1.0.0.2"_s);
        EXPECT_EQ(read(backup), "old list");
        EXPECT_EQ(OctalMode(backup), octal);
    }

    const QString victim = FDir.path() + QStringLiteral("/victim.txt");
    fixtures::WriteBytes(victim, "the victim's own bytes");
    // The link needs the name free, as it cannot be made over the backup from the loop.
    ASSERT_TRUE(QFile::remove(backup));
    ASSERT_TRUE(QFile::link(victim, backup));
    fixtures::WriteBytes(file, "old list");
    SaveSemioList(semios, file, u"1.0.0.3"_s);
    // Had the save written through the link, the victim would now contain the old list.
    EXPECT_EQ(read(victim), "the victim's own bytes");
    EXPECT_FALSE(QFileInfo(backup).isSymLink());
    EXPECT_EQ(read(backup), "old list");
}

TEST_F(SemiosTest, CustomTranslationEqualToTheCatalogueNameIsEmptied)
{
    fixtures::WriteCatalogue(GetLocaleDirectory(), u"nl"_s, { { "dog.png", "hond" } });
    // Dutch becomes the current language this way because the test sets no symbol languages.
    UseLanguage(u"nl"_s);
    TFastKeyValuesSS custom;
    // "hond" is what the Dutch catalogue says anyway, so this custom name adds nothing. "poes" has
    // no counterpart there and has to stay.
    custom.SetValues(u"dog.png"_s, u"hond"_s);
    custom.SetValues(u"cat.png"_s, u"poes"_s);
    QString version;
    auto semios = LoadSemioList(ListFile(u"[SEMIOS]\r\n0=1=dog.png\r\n0=2=cat.png\r\n"_s),
        QString(), custom.SaveToString(), 4, nullptr, version);
    // Emptying the redundant name makes the custom translations differ from the text passed in,
    // and the flag reports it.
    EXPECT_TRUE(semios->CustomTranslationsChanged);
    EXPECT_EQ(semios->GetCustomTranslation(u"dog.png"_s), QString());
    EXPECT_EQ(semios->GetCustomTranslation(u"cat.png"_s), u"poes");
    EXPECT_EQ((*semios)[1].Title, u"poes");
    // The 4 passed to the load is kept as the version of the custom translations.
    EXPECT_EQ(semios->CustomTranslations.Version(), 4);
}

TEST_F(SemiosTest, ChangedTitlesReachEachListenerOnce)
{
    // Notes the number from each call, so both the count and the order of the notices can be
    // compared.
    struct Listener : ISemioChange
    {
        void SemioChanged(std::int32_t id) override { Ids.push_back(id); }
        std::vector<std::int32_t> Ids;
    } listener;
    auto semios = Load(u"[SEMIOS]\r\n0=1=farm\\cow.png\r\n"_s);
    semios->AddSemioChangeListener(&listener);
    // Registering the same listener again has no effect; otherwise each change would be reported
    // to it twice.
    semios->AddSemioChangeListener(&listener);
    semios->CustomTranslationsChanged = false;
    semios->ChangeCustomTranslationTitle(1, u"Bessie"_s);
    EXPECT_EQ((*semios)[0].Title, u"Bessie");
    EXPECT_EQ(semios->GetCustomTranslation(u"farm\\cow.png"_s), u"Bessie");
    semios->ChangeCustomTranslationTitle(1, QString());
    // An empty title takes the custom name away. What remains is the bare file name, without
    // folder and extension, and not the stored name a load would show.
    EXPECT_EQ((*semios)[0].Title, u"cow");
    semios->ChangeCustomTranslationTitle(99, u"none"_s);
    // Two changes give two notices. Number 99 is not in the catalogue, so that call passes without
    // one.
    EXPECT_EQ(listener.Ids, (std::vector<std::int32_t> { 1, 1 }));
    EXPECT_TRUE(semios->CustomTranslationsChanged);
    semios->RemoveSemioChangeListener(&listener);
    semios->ChangeCustomTranslationTitle(1, u"x"_s);
    EXPECT_EQ(listener.Ids.size(), 2u);
}

TEST_F(SemiosTest, HiddenSemiosAndHiddenCategories)
{
    auto semios
        = Load(u"[SEMIOS]\r\n0=1=a.png\r\n0=2=b.png\r\n0=3=c.png\r\n0=7=d.png\r\n0=9=e.png\r\n"_s);
    // Set by hand to show that reading the hidden numbers from a text clears it: the catalogue
    // then agrees with what is stored.
    semios->HiddenSemiosChanged = true;
    semios->SetHiddenSemios(u"1-3,7,500"_s);
    EXPECT_FALSE(semios->HiddenSemiosChanged);
    EXPECT_TRUE((*semios)[2].HidePic);
    EXPECT_FALSE((*semios)[4].HidePic);
    // 500 names no semio and is dropped, while 1, 2 and 3 are written as a range again.
    EXPECT_EQ(semios->GetHiddenSemios(), u"1-3,7");

    TMemoryStore store;
    SaveHiddenSemios(store, *semios);
    EXPECT_EQ((store.Values[{ u"HiddenSemios"_s, true }]), u"1-3,7");
    // An empty text hides nothing, so the earlier numbers are shown again. The load from the store
    // below then has something to bring back.
    semios->SetHiddenSemios(QString());
    EXPECT_FALSE((*semios)[0].HidePic);
    LoadHiddenSemios(store, *semios);
    EXPECT_TRUE((*semios)[0].HidePic);

    TKeyWords keywords;
    // The arrays hold numbers, while the checks use places: 2 is at place 1, 3 at place 2 and 9 at
    // place 4. 4000 is not in the catalogue and is passed over.
    keywords.AddKeyword(u"Animals"_s, CreateIntegerArrayOf({ 2, 9, 4000 }));
    keywords.AddKeyword(u"Food"_s, CreateIntegerArrayOf({ 3 }));
    semios->HideCategories(keywords, u"Animals"_s);
    EXPECT_TRUE((*semios)[1].HideCat);
    EXPECT_TRUE((*semios)[4].HideCat);
    EXPECT_FALSE((*semios)[2].HideCat);
    semios->HideCategories(keywords, u"Food"_s);
    // Each call replaces the previous choice of categories, so the animals come back when food is
    // hidden.
    EXPECT_FALSE((*semios)[1].HideCat);
    EXPECT_TRUE((*semios)[2].HideCat);
    EXPECT_TRUE((*semios)[2].HidePic); // hiding by category leaves the picture list alone
}

TEST_F(SemiosTest, FindSemioComparesStoredNameAndContents)
{
    const QString dir = SemioCatalogueContext().SemioDir;
    QDir().mkpath(dir + u"/Farm"_s);
    // The file on disk has capitals that the list line lacks, and it is found in spite of that.
    fixtures::WriteBytes(dir + u"/Farm/Cow.png"_s, "moo");
    const QString same = FDir.path() + u"/cow.png"_s;
    const QString other = FDir.path() + u"/other.png"_s;
    fixtures::WriteBytes(same, "moo");
    fixtures::WriteBytes(other, "baa");
    auto semios = Load(u"[SEMIOS]\r\n0=1=missing\\cow.png\r\n0=2=farm\\cow.png\r\n"_s);
    EXPECT_EQ(semios->FindSemio(u"FARM\\COW.PNG"_s, same), 1);
    // Both entries end in cow.png, but the first one's file is missing and has no contents to
    // compare, so the answer is place 1.
    EXPECT_EQ(semios->FindSemio(u"elsewhere/cow.png"_s, same), 1); // second pass: bare names
    // The name fits exactly, yet the contents differ, and that is enough for no match.
    EXPECT_EQ(semios->FindSemio(u"farm\\cow.png"_s, other), -1);
    EXPECT_EQ(semios->IndexOfFileName(u"FARM\\cow.PNG"_s), 1);
}

TEST_F(SemiosTest, LoadSequenceAppliesPackagesHiddenSemiosAndCustomSemios)
{
    QDir().mkpath(SemioCatalogueContext().SemioDir);
    const QString list
        = ListFile(u"[HEADER]\r\nversion=1.0.0.0\r\n[SEMIOS]\r\n0=1=a.png\r\n0=2=b.png\r\n"_s);
    const QString categories = FDir.path() + u"/Categories.txt"_s;
    WriteTextFileLines(categories, { u"Letters=1-2"_s });

    TMemoryStore store;
    {
        TSemioPackage library;
        library.Clear();
        library.SetPackageVersion(u"1.0.0.5"_s);
        TTranslationString t;
        t.SetName(u"en"_s, u"Extra"_s);
        library.AddSemio(3, u"extra/x.png"_s, t.AsString(), false);
        library.Save(psSetting, u"SemioPackageFile"_s, false, &store);

        TSemioPackage user;
        user.Clear();
        user.SetPackageVersion(u"1.0.0.0"_s);
        TTranslationString u;
        u.SetName(u"user"_s, u"My dog"_s);
        u.SetCategory(u"user"_s, u"Pets"_s);
        user.AddSemio(1000000, u"/home/me/dog.png"_s, u.AsString(), false);
        user.Save(psSetting, u"SemioPackageUser"_s, false, &store);
    }
    // A network package with an unusable version must not stop the sequence: the other packages
    // are still expected in the result.
    store.SetText(u"SemioPackageNetwork"_s, true, u"[Header]\r\nVersion=garbage\r\n"_s);
    store.SetText(u"HiddenSemios"_s, true, u"2"_s);

    TKeyWords keywords;
    int hookCalls = 0;
    TSemioLoadSequence sequence;
    sequence.SemioListFile = list;
    sequence.CategoriesFile = categories;
    sequence.Store = &store;
    sequence.KeyWords = &keywords;
    sequence.HiddenCategories = u"Letters"_s;
    // Stands in for a program part that adds semios of its own. It asks for the next free user
    // number, so the result shows what was loaded before it ran.
    sequence.LoadCustomSemios = [&](TSemios& semios) {
        ++hookCalls;
        semios.AddSemio(semios.NewUserId(), u"Drawn"_s, u"/custom/x.png"_s, false, -1);
    };
    auto semios = LoadSemioCatalogue(sequence);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(SemioListVersion(), u"1.0.0.5");
    // Numbers 1 and 2 come from the list, 3 from the library package, 1000000 from the user
    // package and 1000001 from the hook.
    ASSERT_EQ(semios->Count(), 5);
    EXPECT_EQ(semios->GetSemio(semios->IndexOfId(3)).Title, u"Extra");
    const TSemio& dog = semios->GetSemio(semios->IndexOfId(1000000));
    EXPECT_EQ(dog.Title, u"My dog");
    EXPECT_FALSE(dog.PoFileTranslation);
    // 1000000 was already taken when the hook ran, so the user package is applied before it.
    EXPECT_EQ(semios->GetSemio(semios->IndexOfId(1000001)).Title, u"Drawn");
    // The category Letters covers numbers 1 and 2 and is named in HiddenCategories, so its semios
    // are hidden by category. Number 3 lies outside it.
    EXPECT_TRUE(semios->GetSemio(semios->IndexOfId(1)).HideCat);
    EXPECT_TRUE(semios->GetSemio(semios->IndexOfId(2)).HidePic);
    EXPECT_FALSE(semios->GetSemio(semios->IndexOfId(3)).HideCat);
    ASSERT_NE(keywords.FindKeyword(_("User Semios")), nullptr);
    EXPECT_TRUE(keywords.FindKeyword(_("User Semios"))->Integers()->Operation_Membership(1000000));
    ASSERT_NE(keywords.FindKeyword(u"Pets"_s), nullptr);
}

TEST_F(SemiosTest, LoadingNamesTitlesAndSearchTextsAsTheLanguageResetsDo)
{
    const QString locale = GetLocaleDirectory();
    const QByteArray dog = "animals\\dog.png";
    const QByteArray cat = "animals\\cat.png";
    const QByteArray sun = "weather\\sun.png";
    fixtures::WriteCatalogue(locale, u"he"_s, { { dog, "כלב" }, { sun, " שמש " } });
    fixtures::WriteCatalogue(locale, u"nl"_s, { { dog, "hond" }, { cat, "kat" } });
    fixtures::WriteCatalogue(locale, u"de"_s, { { cat, "Katze" }, { sun, "Sonne" } });
    // The same languages for titles and search texts, one of them twice, and one without a
    // catalogue.
    SemioCatalogueContext().SymbolLanguages = u"he,nl,xx"_s;
    SemioCatalogueContext().SearchLanguages = u"nl,de,he,nl"_s;

    // Number 1 is listed twice: the later line holds.
    auto semios = Load(u"[SEMIOS]\r\n00000000=1="_s + QString::fromUtf8(sun) + u"\r\n00000000=2="_s
        + QString::fromUtf8(cat) + u"\r\n00000000=1="_s + QString::fromUtf8(dog)
        + u"\r\n00000000=3=other\\tree.png\r\n"_s);
    // Four lines give three semios, as number 1 keeps its first place with the later file. The
    // sun's names must therefore not appear anywhere below.
    ASSERT_EQ(semios->Count(), 3);
    EXPECT_EQ((*semios)[0].Title, u"כלב");
    // The title, then Dutch, nothing from German, Hebrew, and Dutch once more: a language listed
    // twice adds its name twice.
    EXPECT_EQ((*semios)[0].SearchTitle(), u"כלב hond כלב hond");
    EXPECT_EQ((*semios)[1].SearchTitle(), u"kat kat Katze kat");
    // No language names this file, so the search text is the stored name alone.
    EXPECT_EQ((*semios)[2].SearchTitle(), u"other\\tree.png");

    std::vector<QString> loaded;
    for (int i = 0; i < semios->Count(); ++i)
        loaded.push_back((*semios)[i].SearchTitle());
    // Makes all the search texts anew. They have to equal the copies taken above, so that a load
    // and a later reset lead to the same search results.
    semios->ResetSearchLanguage();
    for (int i = 0; i < semios->Count(); ++i)
        EXPECT_EQ((*semios)[i].SearchTitle(), loaded[size_t(i)]) << i;
}
