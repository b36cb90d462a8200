/*
 * Checks the INI file class against real files, down to the exact bytes. A typical test prepares a
 * file, changes keys through TIniFile, calls UpdateFile and then reads the result both raw and
 * through a second object. Writes of keys change only the text in memory, so nothing reaches the
 * disk before UpdateFile. The second object matters because the first could answer from memory
 * without the file being right.
 */
#include "source/db/UIniFile.h"

#include "platform/base/UException.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Opened without text mode, so the byte order mark and the carriage returns stay visible to the
// comparison.
QByteArray ReadAll(const QString& name)
{
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void WriteAll(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    // The config folder does not exist at first. Tests that prepare a file create it themselves;
    // the others rely on UpdateFile to do so.
    QString Name() const { return Dir.filePath(u"config/test.ini"_s); }
};

} // namespace

TEST_F(IniFileTest, MissingFileIsEmptyAndDefaultsComeBack)
{
    const TIniFile ini(Name());
    EXPECT_FALSE(ini.SectionExists(u"primary storage"_s));
    EXPECT_EQ(ini.ReadString(u"primary storage"_s, u"HostName"_s, u"localhost"_s), u"localhost"_s);
    EXPECT_EQ(ini.ReadInteger(u"primary storage"_s, u"PortNumber"_s, 3050), 3050);
}

TEST_F(IniFileTest, KeepsSectionNamesWithBlanksAndValuesWithSpecialCharacters)
{
    {
        TIniFile ini(Name());
        // The value holds a semicolon, an equals sign and quotes. Only the first equals sign of a
        // line divides name from value, and a semicolon inside a value starts no comment.
        ini.WriteString(u"primary storage"_s, u"DatabaseName"_s, u"/data/a;b=c \"x\".fdb"_s);
        ini.WriteInteger(u"primary storage"_s, u"PortNumber"_s, 3051);
        ini.WriteString(u"_global_"_s, u"SemioDir"_s, u"<>"_s);
        ini.UpdateFile(0600);
    }
    const QByteArray bytes = ReadAll(Name());
    // The byte order mark and CR LF line ends are written on every platform.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[primary storage]\r\n"));
    EXPECT_TRUE(bytes.contains("DatabaseName=/data/a;b=c \"x\".fdb\r\n"));

    const TIniFile ini(Name());
    // Sections are listed in the order in which they were first written, not sorted.
    EXPECT_EQ(ini.ReadSections(), (QStringList { u"primary storage"_s, u"_global_"_s }));
    EXPECT_EQ(
        ini.ReadString(u"PRIMARY STORAGE"_s, u"databasename"_s, {}), u"/data/a;b=c \"x\".fdb"_s);
    EXPECT_EQ(ini.ReadInteger(u"primary storage"_s, u"PortNumber"_s, 0), 3051);
    EXPECT_EQ(ini.ReadString(u"_global_"_s, u"SemioDir"_s, {}), u"<>"_s);
}

TEST_F(IniFileTest, WrittenFileIsPrivateEvenWhenItExistedWithWiderMode)
{
    QDir().mkpath(QFileInfo(Name()).absolutePath());
    WriteAll(Name(), "[a]\nx=1\n");
    ::chmod(QFile::encodeName(Name()).constData(), 0644);
    TIniFile ini(Name());
    ini.WriteString(u"a"_s, u"PassWord"_s, u"secret"_s);
    // The mode must also reach a file that is already there; applied only on creation, it would
    // leave the password readable at 0644.
    ini.UpdateFile(0600);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(Name()).constData(), &st), 0);
    // The mask removes the file type bits that stat reports along with the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IniFileTest, ReadsOtherEncodingsLineEndsAndQuotes)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    // One text mixes all three line ends, blanks around the equals sign, both kinds of quotes and
    // a hexadecimal number, so every encoding below meets the same difficulties.
    const QString text = u"; comment\r[Sec]\r\nName = \"Zoë\"\nPlain=' x '\rNum=0x10\n"_s;
    QByteArray utf16 = "\xFF\xFE";
    // Two bytes for each UTF-16 unit in the machine's own order, which agrees with the FF FE mark
    // on a little-endian machine.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const Case cases[] = {
        { "utf-8 without bom", text.toUtf8() },
        { "utf-8 with bom", "\xEF\xBB\xBF" + text.toUtf8() },
        { "utf-16le with bom", utf16 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(QFileInfo(Name()).absolutePath());
        WriteAll(Name(), c.bytes);
        const TIniFile ini(Name());
        EXPECT_EQ(ini.ReadString(u"sec"_s, u"name"_s, {}), u"Zoë"_s);
        // The quotes go, but the blanks they protect stay.
        EXPECT_EQ(ini.ReadString(u"Sec"_s, u"Plain"_s, {}), u" x "_s);
        EXPECT_EQ(ini.ReadInteger(u"Sec"_s, u"Num"_s, 0), 16);
    }
}

// Values that begin and end with the same quote, or with blanks, read back as they were written;
// what other readers see is the same (one pair of double quotes around such a value).
TEST_F(IniFileTest, ValuesInQuotesOrBlanksReadBackAsWritten)
{
    // A reader strips one pair of equal quotes, so a value that has such a pair, or blanks at its
    // ends, gets an extra pair: 'Mum' is stored as "'Mum'". Quotes that differ, as in "Stop', are
    // no pair, and a single quote is too short to be one, so both are stored bare.
    const struct
    {
        QString Value;
        QByteArray Line;
    } cases[] = {
        { u"\"Stop\""_s, "Name=\"\"Stop\"\"\r\n" },
        { u"'Mum'"_s, "Name=\"'Mum'\"\r\n" },
        { u"\"animals\",\"food\""_s, "Name=\"\"animals\",\"food\"\"\r\n" },
        { u"\"\""_s, "Name=\"\"\"\"\r\n" },
        { u" x "_s, "Name=\" x \"\r\n" },
        { u"\"Stop'"_s, "Name=\"Stop'\r\n" },
        { u"\""_s, "Name=\"\r\n" },
        { u"Zo\u00eb"_s, "Name=Zo\xC3\xAB\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value.toStdString());
        {
            TIniFile ini(Name());
            // Empties what was read from the previous case's file, so the key is written anew each
            // time.
            ini.SetText(QString());
            ini.WriteString(u"Sec"_s, u"Name"_s, c.Value);
            ini.UpdateFile();
        }
        EXPECT_TRUE(ReadAll(Name()).endsWith(c.Line));
        const TIniFile again(Name());
        EXPECT_EQ(again.ReadString(u"Sec"_s, u"Name"_s, {}), c.Value);
    }
}

// A line whose name is only blanks names no key: it is neither listed nor lost when the file
// is written again.
TEST_F(IniFileTest, LinesWithoutANameAreNoKeysAndStayAsTheyAre)
{
    QDir().mkpath(QFileInfo(Name()).absolutePath());
    WriteAll(Name(), "[a]\n   =x\nk=1\n");
    TIniFile ini(Name());
    EXPECT_EQ(ini.ReadSection(u"a"_s), QStringList { u"k"_s });
    // An empty name must not match the line whose name is blank, so the default comes back.
    EXPECT_EQ(ini.ReadString(u"a"_s, QString(), u"none"_s), u"none"_s);
    // A real change is needed here: without one the file would not be rewritten, and the odd line
    // would survive for no reason of its own.
    ini.WriteString(u"a"_s, u"k"_s, u"2"_s);
    ini.UpdateFile();
    const TIniFile again(Name());
    EXPECT_EQ(again.ReadSection(u"a"_s), QStringList { u"k"_s });
    EXPECT_TRUE(ReadAll(Name()).contains("   =x"));
}

TEST_F(IniFileTest, UnchangedWriteLeavesFileAlone)
{
    QDir().mkpath(QFileInfo(Name()).absolutePath());
    WriteAll(Name(), "; keep me\n[a]\nx = 1\n");
    TIniFile ini(Name());
    ini.WriteString(u"a"_s, u"x"_s, u"1"_s);
    // The blanks around the equals sign are not part of the value, so writing "1" over "x = 1" is
    // no change. UpdateFile then leaves even the LF line ends and the missing byte order mark
    // alone.
    EXPECT_FALSE(ini.Modified());
    ini.UpdateFile();
    EXPECT_EQ(ReadAll(Name()), QByteArray("; keep me\n[a]\nx = 1\n"));
}

TEST_F(IniFileTest, ChangesKeepOrderCommentsAndOtherSections)
{
    QDir().mkpath(QFileInfo(Name()).absolutePath());
    WriteAll(Name(), "; top\n[a]\nx=1\ny=2\n\n[b]\nz=3\n");
    TIniFile ini(Name());
    ini.WriteString(u"a"_s, u"y"_s, u"two"_s);
    ini.WriteString(u"a"_s, u"w"_s, u"new"_s);
    ini.WriteString(u"a"_s, u"multi"_s, u"one\ntwo"_s);
    ini.DeleteKey(u"b"_s, u"z"_s);
    ini.UpdateFile();
    // y is replaced in its place, while w and multi go after the last key and before the blank
    // line. The line feed in "one\ntwo" becomes a blank, since it would otherwise start a new line
    // in the file. Section b keeps its header without any key, and one change converts the line
    // ends of the whole file.
    EXPECT_EQ(ReadAll(Name()),
        QByteArray("\xEF\xBB\xBF; top\r\n[a]\r\nx=1\r\ny=two\r\nw=new\r\nmulti=one two\r\n"
                   "\r\n[b]\r\n"));
}

TEST_F(IniFileTest, DateTimeRoundTripAndBadValues)
{
    TIniFile ini(Name());
    // Days since 1899-12-30, with the time as a fraction: 0.5 is noon.
    const double when = 45000.5; // 2023-03-15 12:00
    ini.WriteDateTime(u"FirstStartup"_s, u"FirstTime"_s, when);
    EXPECT_EQ(ini.ReadString(u"FirstStartup"_s, u"FirstTime"_s, {}), u"2023-03-15 12:00:00"_s);
    EXPECT_DOUBLE_EQ(ini.ReadDateTime(u"FirstStartup"_s, u"FirstTime"_s, 0), when);
    ini.WriteString(u"FirstStartup"_s, u"Bad"_s, u"yesterday"_s);
    // Text that is no date counts like a missing key. The defaults 7 and 9 differ, so each result
    // can be told from the other.
    EXPECT_DOUBLE_EQ(ini.ReadDateTime(u"FirstStartup"_s, u"Bad"_s, 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadDateTime(u"FirstStartup"_s, u"Missing"_s, 9), 9);
}

TEST_F(IniFileTest, UnwritableFolderRaisesFileError)
{
    // Nothing can be created below /proc, not even by root, so the test does not depend on who
    // runs it. WriteString passes, and the error comes from UpdateFile.
    TIniFile ini(u"/proc/no-such-place/x.ini"_s);
    ini.WriteString(u"a"_s, u"b"_s, u"c"_s);
    EXPECT_THROW(ini.UpdateFile(), EFileError);
}
