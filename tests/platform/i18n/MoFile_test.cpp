/*
 * Checks the reader of binary gettext catalogues with files built byte by byte, damaged on
 * purpose, or written by msgfmt. MakeMo lays out a valid catalogue, PutWord then spoils single
 * words of it, and TMoFile has to load or refuse the result. Find returns a null view for an id
 * without translation, which the tests keep apart from a found text. The later tests check that
 * loaded entries depend neither on the source bytes, nor on the file, nor on the object they were
 * copied from.
 */
#include "platform/i18n/MoFile.h"

#include "platform/base/UException.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The largest catalogue these tests read: far more than any of them holds.
constexpr qint64 AnyCatalogue = qint64(64) * 1024 * 1024;

// Overwrites four bytes that must already exist, whatever the byte order of the machine. For i = 0
// the shift is 24 in big-endian order and 0 in little-endian, so 28 becomes 00 00 00 1c or 1c 00
// 00 00.
void PutWord(QByteArray& data, qsizetype offset, std::uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        data[offset + i] = char((value >> shift) & 0xff);
    }
}

std::uint32_t ReadLittleWord(const QByteArray& data, qsizetype offset)
{
    std::uint32_t value = 0;
    // The step through uint8_t matters where char is signed: byte 0xf0 would otherwise widen to
    // 0xfffffff0 and set the higher bits of the word.
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(std::uint8_t(data[offset + i])) << (8 * i);
    return value;
}

// A hand-made catalogue with the given pairs, in either byte order.
QByteArray MakeMo(const QList<std::pair<QByteArray, QByteArray>>& pairs, bool bigEndian)
{
    // The header takes 28 bytes, followed by two tables with 8 bytes per entry, length and offset,
    // and then the strings. For one pair the tables start at 28 and 36 and the strings at 44.
    // Header words not written below stay zero: revision 0 and no hash table.
    const auto n = std::uint32_t(pairs.size());
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * n;
    std::uint32_t strings = translations + 8 * n;
    QByteArray data(strings, '\0');
    PutWord(data, 0, 0x950412deU, bigEndian);
    PutWord(data, 8, n, bigEndian);
    PutWord(data, 12, originals, bigEndian);
    PutWord(data, 16, translations, bigEndian);
    for (std::uint32_t i = 0; i < n; ++i) {
        for (int side = 0; side < 2; ++side) {
            const QByteArray& s = side == 0 ? pairs[i].first : pairs[i].second;
            const std::uint32_t table = side == 0 ? originals : translations;
            PutWord(data, table + 8 * i, std::uint32_t(s.size()), bigEndian);
            // The offset is the size before the string is appended, so this must come before the
            // append. The length leaves out the closing zero: for "Yes" and "Ja" the rows say 3 at
            // 44 and 2 at 48, and the file ends at 51.
            PutWord(data, table + 8 * i + 4, std::uint32_t(data.size()), bigEndian);
            data.append(s);
            data.append('\0');
        }
    }
    return data;
}

} // namespace

TEST(MoFile, ReadsBothByteOrders)
{
    for (const bool bigEndian : { false, true }) {
        TMoFile mo;
        // The last literal is split because a hex escape takes in all hex digits that follow: \xa4
        // would swallow the two f's.
        mo.LoadFromBytes(
            MakeMo({ { "", "Content-Type: text/plain; charset=UTF-8\n" }, { "Yes", "Ja" },
                       { "Caf\xc3\xa9",
                           "K\xc3\xa4"
                           "ffchen" } },
                bigEndian));
        EXPECT_EQ(mo.Count(), 2) << "the header entry is not a translation";
        ASSERT_FALSE(mo.Find("Yes").isNull());
        EXPECT_EQ(mo.Find("Yes").toByteArray(), QByteArray("Ja"));
        ASSERT_FALSE(mo.Find("Caf\xc3\xa9").isNull());
        EXPECT_EQ(QString::fromUtf8(mo.Find("Caf\xc3\xa9")), QStringLiteral(u"Käffchen"));
        EXPECT_TRUE(mo.Find("No").isNull());
    }
}

TEST(MoFile, PluralEntryTranslatesItsSingularToTheFirstForm)
{
    TMoFile mo;
    // The sizes are given because the strings hold a zero between their forms, where a plain
    // conversion would stop: 8 + 1 + 8 = 17 and 3 + 1 + 2 = 6.
    mo.LoadFromBytes(
        MakeMo({ { QByteArray("One file\0%d files", 17), QByteArray("Een\0%d", 6) } }, false));
    ASSERT_FALSE(mo.Find("One file").isNull());
    EXPECT_EQ(mo.Find("One file").toByteArray(), QByteArray("Een"));
}

TEST(MoFile, DamagedCataloguesAreRefused)
{
    const QByteArray good = MakeMo({ { "Yes", "Ja" } }, false);
    struct Case
    {
        const char* name;
        QByteArray data;
    };
    QByteArray badMagic = good;
    badMagic[0] = 'x';
    QByteArray hugeCount = good;
    // So many entries would need tables of 2 GB each, in a file of 51 bytes.
    PutWord(hugeCount, 8, 0x10000000U, false);
    QByteArray stringPastEnd = good;
    // Added to the string's offset of 44 in 32 bits, this length wraps round to 28, which lies
    // inside the file; a bounds check must not add that way.
    PutWord(stringPastEnd, 28, 0xfffffff0U, false); // length of the first original
    QByteArray tablePastEnd = good;
    // The same trap for a table: this offset plus one row of 8 bytes wraps to 0.
    PutWord(tablePastEnd, 16, 0xfffffff8U, false);
    // Two entries whose strings share bytes: many such entries would copy the same long
    // string again and again.
    QByteArray overlapping = MakeMo({ { "Yes", "Ja" }, { "No", "Nee" } }, false);
    // The second row of the originals, at 36, gets the length and offset of the first, so both ids
    // name the same three bytes of "Yes".
    PutWord(overlapping, 28 + 8, 3, false);
    PutWord(overlapping, 28 + 8 + 4, ReadLittleWord(overlapping, 28 + 4), false);
    const Case cases[] = { { "empty", QByteArray() }, { "short header", good.left(10) },
        { "bad magic", badMagic }, { "count larger than the file", hugeCount },
        { "string beyond the end", stringPastEnd }, { "table beyond the end", tablePastEnd },
        { "strings sharing bytes", overlapping } };
    for (const Case& c : cases) {
        TMoFile mo;
        // Loaded with good entries first, to show that a refused load changes nothing.
        mo.LoadFromBytes(good);
        EXPECT_THROW(mo.LoadFromBytes(c.data), EConvertError) << c.name;
        EXPECT_FALSE(mo.Find("Yes").isNull()) << c.name << ": a failed load keeps the old entries";
    }
}

TEST(MoFile, MissingFileRaisesFileError)
{
    TMoFile mo;
    EXPECT_THROW(mo.LoadFromFile(
                     QDir::temp().filePath(QStringLiteral("no-such-catalogue.mo")), AnyCatalogue),
        EFileError);
}

// A catalogue larger than its reader takes is refused with its name, before its bytes take the
// memory: a hole of 100 GB, and one byte beyond the size.
TEST(MoFile, ACatalogueBeyondTheLargestSizeIsRefusedNamingTheFile)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray catalogue = MakeMo({ { "Yes", "Ja" } }, false);
    // The limit is inclusive: 4096 bytes pass a limit of 4096, 4097 do not. The zeros that fill up
    // the file that fits are no damage.
    const struct
    {
        const char* Name;
        qint64 Size; // the file's size: a hole after the catalogue
        qint64 Largest;
        bool Read;
    } cases[] = {
        { "huge.mo", qint64(100) * 1024 * 1024 * 1024, AnyCatalogue, false },
        { "one byte too many.mo", 4097, 4096, false },
        { "just fits.mo", 4096, 4096, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = dir.filePath(QString::fromLatin1(c.Name));
        {
            // The block closes the file, which writes out its buffer, before the catalogue is
            // loaded.
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(catalogue);
            ASSERT_TRUE(file.resize(c.Size));
        }
        TMoFile mo;
        try {
            mo.LoadFromFile(name, c.Largest);
            EXPECT_TRUE(c.Read);
            EXPECT_EQ(mo.Find("Yes").toByteArray(), QByteArray("Ja"));
        } catch (const EFileError& e) {
            EXPECT_FALSE(c.Read) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
        }
    }
}

TEST(MoFile, ReadsWhatMsgfmtWrote)
{
    TMoFile mo;
    mo.LoadFromFile(
        QStringLiteral(ORDANIX_BINARY_DIR "/tests/locale/xx/LC_MESSAGES/default.mo"), AnyCatalogue);
    ASSERT_FALSE(mo.Find("Yes").isNull());
    EXPECT_EQ(mo.Find("Yes").toByteArray(), QByteArray("Xes"));
    // Gettext joins context and id with the byte 4, and Find takes that joined key as it is.
    ASSERT_FALSE(mo.Find("menu\x04Open").isNull()) << "context entries keep gettext's key form";
    // Msgfmt leaves entries without a translation out of the file, so this id is simply absent.
    EXPECT_TRUE(mo.Find("Untranslated in this catalogue").isNull());
}

TEST(MoFile, UnsortedIdsAreFoundAndAnIdListedTwiceTakesTheLaterText)
{
    TMoFile mo;
    mo.LoadFromBytes(MakeMo({ { "pear", "Birne" }, { "apple", "Apfel" }, { "pear", "Birne 2" },
                                { "plum", "" }, { "\xc3\xa4pfel", "x" }, { "Apple", "APFEL" } },
        false));
    // Six pairs give four entries: "pear" counts once and "plum" not at all, while "apple" and
    // "Apple" are different ids.
    EXPECT_EQ(mo.Count(), 4) << "an empty translation is none";
    struct Case
    {
        const char* id;
        const char* text;
    };
    // "appl" is only the beginning of an id and must not match it. The id starting with \xc3 is
    // negative as signed char, so sorting and searching have to agree on how bytes compare.
    const Case cases[] = { { "apple", "Apfel" }, { "Apple", "APFEL" }, { "pear", "Birne 2" },
        { "\xc3\xa4pfel", "x" }, { "plum", nullptr }, { "appl", nullptr }, { "zzz", nullptr },
        { "", nullptr } };
    for (const Case& c : cases) {
        const QByteArrayView found = mo.Find(c.id);
        if (c.text == nullptr) {
            EXPECT_TRUE(found.isNull()) << c.id;
        } else {
            ASSERT_FALSE(found.isNull()) << c.id;
            EXPECT_EQ(found.toByteArray(), QByteArray(c.text)) << c.id;
        }
    }
}

TEST(MoFile, TranslationsOutliveTheBytesTheyWereReadFrom)
{
    TMoFile mo;
    {
        QByteArray bytes = MakeMo({ { "Yes", "Ja" } }, false);
        mo.LoadFromBytes(bytes);
        bytes.fill('\0'); // the caller's copy changes; the catalogue keeps its own
    }
    ASSERT_FALSE(mo.Find("Yes").isNull());
    EXPECT_EQ(mo.Find("Yes").toByteArray(), QByteArray("Ja"));
    const TMoFile copy = mo;
    // Replacing the source shows that the copy does not point into it.
    mo = TMoFile();
    ASSERT_FALSE(copy.Find("Yes").isNull());
    EXPECT_EQ(copy.Find("Yes").toByteArray(), QByteArray("Ja"));
}

TEST(MoFile, ACatalogueReadFromAFileOutlivesTheFileAndTheFirstCopy)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("semionames.mo"));
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MakeMo({ { "Yes", "Ja" }, { "No", "Nee" } }, false));
    }
    auto first = std::make_unique<TMoFile>();
    first->LoadFromFile(name, AnyCatalogue);
    const TMoFile copy = *first;
    first.reset();
    // Replaced by another file under the same name, as an update installs it.
    ASSERT_TRUE(QFile::remove(name));
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MakeMo({ { "Yes", "Oui" } }, false));
    }
    // "No" is missing from the new file, so finding it proves the copy still holds the old
    // contents; the fresh load below must see the new ones.
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Find("No").toByteArray(), QByteArray("Nee"));
    TMoFile again;
    again.LoadFromFile(name, AnyCatalogue);
    EXPECT_EQ(again.Find("Yes").toByteArray(), QByteArray("Oui"));
    EXPECT_TRUE(again.Find("No").isNull());
}

// An update may rewrite a catalogue in place (cp onto it, rsync --inplace) while the program
// runs: lookups go on with the catalogue as it was read, and the process does not die.
TEST(MoFile, ACatalogueRewrittenInPlaceAtHalfItsSizeKeepsItsTranslations)
{
    // The child runs this test anew: no threads of the parent are missing there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("semionames.mo"));
    // Many pages long, so that the half cut away holds whole pages of it.
    QList<std::pair<QByteArray, QByteArray>> pairs;
    // Numbers from 10000 to 13999 keep the names equally long. The strings of the last pair end
    // the file, so they lie in the half that is cut away.
    for (int i = 0; i < 4000; ++i)
        pairs.append({ QByteArray("name") + QByteArray::number(10000 + i),
            QByteArray("translation") + QByteArray::number(i) });
    const QByteArray bytes = MakeMo(pairs, false);
    ASSERT_GT(bytes.size(), 16 * 4096);
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The child exits with 0 if both lookups succeed, 1 if one fails and 2 if the rewriting fails.
    // Death by a signal, as when a mapped page is no longer backed by the file, is not an exit
    // with 0 and fails the test too.
    EXPECT_EXIT(
        {
            TMoFile mo;
            mo.LoadFromFile(name, AnyCatalogue);
            const bool firstFound = mo.Find("name10000").toByteArray() == "translation0";
            {
                // In place: the same file made shorter, as cp writes over it.
                QFile file(name);
                if (!file.open(QIODevice::ReadWrite) || !file.resize(0)
                    || file.write(bytes.first(bytes.size() / 2)) != bytes.size() / 2)
                    std::_Exit(2);
            }
            const bool lastFound = mo.Find("name13999").toByteArray() == "translation3999";
            std::_Exit(firstFound && lastFound ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
