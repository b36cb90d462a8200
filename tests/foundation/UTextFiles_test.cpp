/*
 * Checks how text turns into file bytes and back: detecting the encoding, splitting and joining
 * lines, and replacing files on disk. The first tests work on byte arrays in memory, and the later
 * ones write into a temporary folder and read the result back, both as raw bytes and as decoded
 * text. The last ones check what a save does to the old file and to its permissions.
 */
#include "source/foundation/UTextFiles.h"

#include "platform/base/UException.h"
#include "source/foundation/UUtilsStrings.h"

#include <utility>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Latin, Hebrew and Arabic letters together, so that a wrong choice of encoding changes the text.
// Each character is a single UTF-16 unit.
const QString Sample = QStringLiteral("Grüße, שלום, مرحبا");

} // namespace

TEST(TextFiles, DetectsByteOrderMarks)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "utf8 bom", QByteArray("\xEF\xBB\xBF") + Sample.toUtf8() },
        { "utf16le bom", EncodeTextBytes(Sample, TTextEncoding::Utf16LeBom) },
        { "utf16be bom",
            QByteArray("\xFE\xFF") +
                [] {
                    // Builds the big-endian form by hand, high byte first: U+05E9 becomes 05 E9.
                    QByteArray b;
                    for (QChar c : Sample) {
                        b.append(char(c.unicode() >> 8));
                        b.append(char(c.unicode() & 0xFF));
                    }
                    return b;
                }() },
        { "utf8 without bom", Sample.toUtf8() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeTextBytes(c.bytes), Sample) << c.name;
    // Decoding what the encoder wrote would also succeed if both agreed on a wrong mark, so the
    // mark itself is checked here.
    EXPECT_TRUE(EncodeTextBytes(Sample, TTextEncoding::Utf16LeBom).startsWith("\xFF\xFE"));
}

TEST(TextFiles, TextWithoutMarkFallsBackToTheCodePage)
{
    // The byte FC cannot occur in valid UTF-8, which forces the fallback; 80 is the euro sign in
    // Windows-1252. The "e" is written as \x65 because a plain "e" would be taken as a further
    // digit of the escape \xDF.
    const QByteArray ansi("Gr\xFC\xDF\x65 \x80", 7);
    EXPECT_EQ(DecodeTextBytes(ansi), QStringLiteral("Grüße €"));
    EXPECT_EQ(DecodeTextBytes(ansi, TNoBomEncoding::Ansi), QStringLiteral("Grüße €"));
    // These bytes are valid UTF-8, but the Ansi option must win and read them one by one: C3 BC
    // gives two characters instead of "ü".
    EXPECT_EQ(DecodeTextBytes(QByteArray("Gr\xC3\xBC\xC3\x9F\x65"), TNoBomEncoding::Ansi),
        QStringLiteral("GrÃ¼ÃŸe"));
    // The Hebrew letter has no place in the code page and becomes a question mark.
    EXPECT_EQ(EncodeTextBytes(QStringLiteral("Grüße ש"), TTextEncoding::Ansi),
        QByteArray("Gr\xFC\xDF\x65 ?"));
}

// Both forms of the split, the copied lines and the views into the text, cut alike.
TEST(TextFiles, AcceptsEveryLineEnd)
{
    // A line end closes a line and does not open another, so "\n" is one empty line and an empty
    // text has none. Only "\r\n" counts as a pair: "\n\r" is two line ends, and "\r\r\n" is a lone
    // return followed by a pair.
    const std::pair<QString, QStringList> cases[] = {
        { QStringLiteral("a\r\nb\nc\rd"), { "a", "b", "c", "d" } },
        { QStringLiteral("a\r\n\r\nb\r\n"), { "a", "", "b" } },
        { QStringLiteral("a\n\rb"), { "a", "", "b" } },
        { QString(), {} },
        { QStringLiteral("\n"), { "" } },
        { QStringLiteral("no end"), { "no end" } },
        { QStringLiteral("\r\r\n"), { "", "" } },
    };
    for (const auto& [text, lines] : cases) {
        EXPECT_EQ(SplitTextLines(text), lines) << qPrintable(text);
        QStringList viewed;
        for (const QStringView line : SplitTextLineViews(text)) {
            // A view must point into text itself and not into a copy, so text has to outlive the
            // views. Empty lines are exempt, since their pointer may lie at the very end.
            EXPECT_TRUE(line.isEmpty()
                || (line.data() >= text.data() && line.data() < text.data() + text.size()));
            viewed.append(line.toString());
        }
        EXPECT_EQ(viewed, lines) << qPrintable(text);
    }
}

TEST(TextFiles, EncodedLinesAreTheBytesOfTheJoinedText)
{
    // No lines, one empty line, and a mix whose last line starts with a character that takes two
    // UTF-16 units, where an encoder working line by line could differ from one that takes the
    // whole text.
    const QStringList cases[] = {
        {},
        { QString() },
        { u"first"_s, Sample, QString(), u"\U0001F600 last"_s },
    };
    for (const TTextEncoding encoding : { TTextEncoding::Utf8Bom, TTextEncoding::Utf8,
             TTextEncoding::Utf16LeBom, TTextEncoding::Ansi }) {
        for (const QStringList& lines : cases)
            EXPECT_EQ(
                EncodeTextLines(lines, encoding), EncodeTextBytes(JoinTextLines(lines), encoding))
                << int(encoding) << " " << lines.size() << " lines";
    }
    // UTF-16 little-endian: the mark, then each code unit low byte first.
    EXPECT_EQ(EncodeTextLines({ u"a\u05e9"_s }, TTextEncoding::Utf16LeBom),
        QByteArray("\xFF\xFE"
                   "a\0\xE9\x05\r\0\n\0",
            10));
}

TEST(TextFiles, WritesUtf8WithMarkAndCrLf)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("lines.txt"));
    const QStringList lines { "first", Sample, "", "last" };
    // No encoding is given, so this shows the default. The empty third line leaves only its CR LF
    // in the file, and the closing CR LF adds no line when the file is read back.
    WriteTextFileLines(name, lines);
    const QByteArray bytes = ReadFileToAnsiString(name);
    EXPECT_EQ(
        bytes, QByteArray("\xEF\xBB\xBF") + "first\r\n" + Sample.toUtf8() + "\r\n\r\nlast\r\n");
    EXPECT_EQ(ReadTextFileLines(name), lines);
    WriteTextFile(name, QStringLiteral("x"), TTextEncoding::Utf16LeBom);
    // WriteTextFile adds no line end of its own: the mark FF FE and the unit 78 00 are the whole
    // file. The length 4 is given because the last byte is zero.
    EXPECT_EQ(ReadFileToAnsiString(name), QByteArray("\xFF\xFEx\0", 4));
    EXPECT_EQ(ReadTextFile(name), QStringLiteral("x"));
}

TEST(TextFiles, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("keep.txt"));
    WriteTextFile(name, QStringLiteral("old"));
    // The folder cannot take the temporary file: the save fails and the old file stays.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0500), 0);
    const bool canStillWrite = QFileInfo(dir.path()).isWritable(); // running as root
    if (!canStillWrite) {
        EXPECT_THROW(WriteTextFile(name, QStringLiteral("new")), EFileError);
    }
    // Write access returns before the remaining checks, and QTemporaryDir needs it to remove the
    // file at the end.
    chmod(QFile::encodeName(dir.path()).constData(), 0700);
    if (!canStillWrite) {
        EXPECT_EQ(ReadTextFile(name), QStringLiteral("old"));
    }
    // A folder that does not exist.
    EXPECT_THROW(
        WriteTextFile(dir.filePath(QStringLiteral("none/x.txt")), QStringLiteral("x")), EFileError);
    EXPECT_THROW((void)ReadTextFile(dir.filePath(QStringLiteral("missing.txt"))), EFileError);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "keep.txt" });
}

TEST(TextFiles, SecretFilesAreOwnerOnly)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("secret.ini"));
    // The last argument asks for a file that only its owner can use; the mask below must then find
    // no group or other bits.
    WriteFileAtomically(name, QByteArrayView("pw=1"), true);
    EXPECT_EQ(QFileInfo(name).permissions()
            & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFileDevice::Permissions());
    EXPECT_EQ(ReadFileToAnsiString(name), QByteArray("pw=1"));
}

TEST(TextFiles, ReplacingAFileKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("shared.txt"));
    WriteAnsiStringToFile(name, QByteArrayView("v1"));
    // Group reading differs from what a newly created private file would have, so a replacement
    // that dropped the old permissions would show. Reading by others must stay off.
    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    WriteAnsiStringToFile(name, QByteArrayView("v2"));
    EXPECT_EQ(ReadFileToAnsiString(name), QByteArray("v2"));
    EXPECT_EQ(QFileInfo(name).permissions() & (QFile::ReadGroup | QFile::ReadOther),
        QFileDevice::Permissions(QFile::ReadGroup));
}
