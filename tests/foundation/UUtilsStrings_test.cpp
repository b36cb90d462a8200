/*
 * Checks the string helpers: the six-bit text codec, splitting and joining, searching without
 * regard to case, number parsing, whole-file bytes, and the forms of names shown to users. The
 * codec is tested from its alphabet up to random round trips and broken input. The other helpers
 * mostly run through tables of input and expected output, where the edge cases are empty text,
 * blanks, stray separators and values beyond 32 bits.
 */
#include "source/foundation/UUtilsStrings.h"

#include "platform/base/UException.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

// A repeated character would make decoding ambiguous, and the set would then hold fewer than 64.
// The zero after the last character lets the alphabet also be used as a C string.
TEST(SixBitCodec, AlphabetIsSixtyFourDistinctSafeCharacters)
{
    const QByteArray alphabet(SixBitAlphabet, 64);
    QSet<char> seen;
    for (char c : alphabet) {
        EXPECT_TRUE(QChar::fromLatin1(c).isLetterOrNumber() || c == '-' || c == '_') << c;
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 64);
    EXPECT_EQ(SixBitAlphabet[64], '\0');
}

// Expected texts are picked from the alphabet by index, so this fixes the order of the bits. The
// bytes 00 10 83 split into 000000 000001 000010 000011, hence the indices 0, 1, 2, 3; their
// length is given because the first byte is zero.
TEST(SixBitCodec, KnownValues)
{
    EXPECT_EQ(EncodeSixBitText(QByteArrayView()), QByteArray());
    // 0xFF: 111111 11(0000) -> indices 63 and 48.
    EXPECT_EQ(EncodeSixBitText(QByteArrayView("\xFF")),
        QByteArray() + SixBitAlphabet[63] + SixBitAlphabet[48]);
    // Three bytes give four characters, no padding.
    EXPECT_EQ(EncodeSixBitText(QByteArrayView("\x00\x10\x83", 3)),
        QByteArray() + SixBitAlphabet[0] + SixBitAlphabet[1] + SixBitAlphabet[2]
            + SixBitAlphabet[3]);
    // Most significant bits first, last group zero-filled on the right: 0xAB 0xCD
    // = 101010 111100 1101(00) -> 42, 60, 52.
    EXPECT_EQ(EncodeSixBitText(QByteArrayView("\xAB\xCD")),
        QByteArray() + SixBitAlphabet[42] + SixBitAlphabet[60] + SixBitAlphabet[52]);
}

TEST(SixBitCodec, EveryLengthRoundTrips)
{
    // The fixed seed repeats the same bytes in each run, so a failure can be reproduced.
    QRandomGenerator random(20261213);
    for (int length = 0; length <= 64; ++length) {
        for (int round = 0; round < 20; ++round) {
            QByteArray bytes(length, Qt::Uninitialized);
            for (char& b : bytes)
                b = char(random.bounded(256));
            const QByteArray text = EncodeSixBitText(bytes);
            // The number of bits divided by six and rounded up: 1 byte gives 13 / 6 = 2
            // characters, 2 bytes give 21 / 6 = 3, and 3 bytes give 29 / 6 = 4.
            ASSERT_EQ(text.size(), (length * 8 + 5) / 6) << length;
            ASSERT_EQ(DecodeSixBitText(text), bytes) << length;
        }
    }
    // Larger random blocks, all byte values.
    QByteArray big(100000, Qt::Uninitialized);
    for (char& b : big)
        b = char(random.bounded(256));
    EXPECT_EQ(DecodeSixBitText(EncodeSixBitText(big)), big);
}

TEST(SixBitCodec, DecodingStopsAtTheFirstForeignCharacter)
{
    const QByteArray text = EncodeSixBitText(QByteArrayView("Hello, world"));
    // Only complete bytes come out. One character carries 6 bits and gives nothing, two carry 12
    // and give one byte, three carry 18 and give two, four carry 24 and give three.
    EXPECT_EQ(DecodeSixBitText(text.left(1)), QByteArray());
    EXPECT_EQ(DecodeSixBitText(text.left(2)), QByteArray("H"));
    EXPECT_EQ(DecodeSixBitText(text.left(3)), QByteArray("He"));
    EXPECT_EQ(DecodeSixBitText(text.left(4)), QByteArray("Hel"));
    // A third character outside the alphabet: only the byte of the first two.
    for (char foreign : { '=', ' ', '+', '/', '\n', '\0', '\xC3' }) {
        QByteArray broken = text;
        broken[2] = foreign;
        EXPECT_EQ(DecodeSixBitText(broken), QByteArray("H")) << int(foreign);
    }
    // Deep inside a long text, in the middle of a four-character group.
    QByteArray longText = EncodeSixBitText(QByteArray(30, 'x'));
    // The 17 characters before this one carry 102 bits, which are 12 whole bytes and 6 bits that
    // are dropped.
    longText[17] = '*';
    EXPECT_EQ(DecodeSixBitText(longText), QByteArray(12, 'x'));
}

TEST(SixBitCodec, UserTextTravelsAsUtf8)
{
    // The last character lies outside the 16-bit range, so the surrogate pair has to survive the
    // way through UTF-8 as well.
    const QString text = QStringLiteral("שלום — مرحبا — Grüße 😀");
    const QByteArray encoded = EncodeSixBitString(text);
    EXPECT_EQ(DecodeSixBitText(encoded), text.toUtf8());
    EXPECT_EQ(DecodeSixBitString(encoded), text);
}

TEST(StringUtils, SplitToArrayOfString)
{
    // A separator at either end gives an empty part, and blanks around a part are kept. Text made
    // of blanks alone gives no parts at all, not one blank part.
    const struct
    {
        const char16_t* text;
        QStringList expected;
    } cases[] = {
        { u"a,b,", { "a", "b", "" } },
        { u",a", { "", "a" } },
        { u"   ", {} },
        { u"\t\r\n", {} },
        { u"", {} },
        { u"abc", { "abc" } },
        { u" a , b", { " a ", " b" } },
        { u"a,,b", { "a", "", "b" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitToArrayOfString(QString::fromUtf16(c.text), u','), c.expected)
            << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(JoinArrayOfString({ "a", "", "b" }, u";"), QStringLiteral("a;;b"));
    EXPECT_EQ(JoinArrayOfString({}, u";"), QString());
}

// A credit copied from a web page or written in French holds no-break spaces; a lone carriage
// return comes from old files. Each parts two words as a space does.
TEST(StringUtils, WordsBetweenBlanksPartsAtEveryKindOfBlank)
{
    // A run of blanks, such as "\r\n", parts words only once, and blanks at the ends give no empty
    // words.
    const struct
    {
        const char16_t* text;
        QStringList expected;
    } cases[] = {
        { u"", {} },
        { u" \t\r\n ", {} },
        { u"Semios: OpenMoji", { "Semios:", "OpenMoji" } },
        { u"  lead and trail  ", { "lead", "and", "trail" } },
        { u"10\u00A0km", { "10", "km" } },
        { u"page\u202F:", { "page", ":" } },
        { u"one\rtwo\r\nthree\tfour", { "one", "two", "three", "four" } },
        { u"\u00E9t\u00E9 \U0001F600",
            { QString::fromUtf16(u"\u00E9t\u00E9"), QString::fromUtf16(u"\U0001F600") } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordsBetweenBlanks(QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

// Positions count from 1, and 0 means not found. The third argument is where the search starts; a
// start of 0 or past the end finds nothing, and neither does an empty pattern.
TEST(StringUtils, PosNoCase)
{
    EXPECT_EQ(PosNoCase(u"B", u"abc", 1), 2);
    EXPECT_EQ(PosNoCase(u"B", u"abc", 3), 0);
    EXPECT_EQ(PosNoCase(u"B", u"abc", 4), 0);
    EXPECT_EQ(PosNoCase(u"B", u"abc", 0), 0);
    EXPECT_EQ(PosNoCase(u"", u"abc", 1), 0);
    EXPECT_EQ(PosNoCase(u"a", u"", 1), 0);
    EXPECT_EQ(PosNoCase(u"CD", u"abcd", 2), 3);
    EXPECT_EQ(PosNoCase(u"abcde", u"abcd", 1), 0);
    // The match at position 2 begins before the start, so the next one, at 4, is the answer.
    EXPECT_EQ(PosNoCase(u"ab", u"xAbAB", 3), 4);
    // Only ASCII letters fold; other characters match only themselves.
    EXPECT_EQ(PosNoCase(u"Ä", u"xä", 1), 0);
    EXPECT_EQ(PosNoCase(u"Ω", u"xΩ", 1), 2);
    // "[" and "{" differ by the same single bit as the two cases of a letter. Folding that bit
    // without testing for letters would wrongly give 2.
    EXPECT_EQ(PosNoCase(u"[", u"a{[", 1), 3);
}

// Either the whole text is a number or the default is returned, so "12x" does not give 12. A
// leading blank is allowed, and both "$" and "0x" introduce hexadecimal.
TEST(StringUtils, StrToIntDefVal)
{
    EXPECT_EQ(StrToIntDefVal(u"12x", 5), 5);
    EXPECT_EQ(StrToIntDefVal(u" 42", 5), 42);
    EXPECT_EQ(StrToIntDefVal(u"$1F", 5), 31);
    EXPECT_EQ(StrToIntDefVal(u"0x1F", 5), 31);
    EXPECT_EQ(StrToIntDefVal(u"-3", 5), -3);
    EXPECT_EQ(StrToIntDefVal(u"", 5), 5);
    // Too large for a signed int, so the 32 bits are kept and the result is negative, -16711936.
    EXPECT_EQ(StrToIntDefVal(u"$FF00FF00", 5), int(0xFF00FF00u));
    EXPECT_EQ(StrToIntDefVal(u"4294967297", 5), 1); // low 32 bits of a 64-bit value
}

// Both ";" and "," separate. An empty or unreadable part in the middle or at the end of the text
// becomes 0 and so keeps its position, but a closing separator adds no colour.
TEST(StringUtils, TextToArrayOfColor32)
{
    using L = QList<std::uint32_t>;
    EXPECT_EQ(TextToArrayOfColor32(QStringLiteral("1;2")), (L { 1, 2 }));
    EXPECT_EQ(TextToArrayOfColor32(QStringLiteral("1;2;")), (L { 1, 2 }));
    EXPECT_EQ(TextToArrayOfColor32(QStringLiteral("1,,2")), (L { 1, 0, 2 }));
    EXPECT_EQ(TextToArrayOfColor32(QStringLiteral("  ")), L {});
    EXPECT_EQ(TextToArrayOfColor32(QStringLiteral("$FF112233,x")), (L { 0xFF112233u, 0 }));
}

TEST(StringUtils, WholeFileBytes)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("bytes.bin"));
    // The length is given because the data begins with a zero byte. The line end at the close
    // would reveal any conversion as text.
    const QByteArray data("\x00\x01\xFFxyz\r\n", 8);
    WriteAnsiStringToFile(name, data);
    EXPECT_EQ(ReadFileToAnsiString(name), data);
    // Shorter than the first content, so bytes left over from the old file would show.
    WriteAnsiStringToFile(name, QByteArrayView("ab"));
    EXPECT_EQ(ReadFileToAnsiString(name), QByteArray("ab"));
    EXPECT_THROW((void)ReadFileToAnsiString(dir.filePath(QStringLiteral("missing"))), EFileError);
    EXPECT_THROW(
        WriteAnsiStringToFile(dir.filePath(QStringLiteral("no/such/dir/x")), data), EFileError);
}

// Drops the given number of leading characters, then parts the rest before each capital and around
// a run of digits, so "SFXHit" becomes "S F X Hit" but "Tom12" keeps its 12 whole. An underscore
// between words turns into a hyphen, while one at the end stays. An identifier shorter than the
// prefix gives empty text.
TEST(StringUtils, IdentifierToWords)
{
    const struct
    {
        const char* identifier;
        int prefix;
        const char* expected;
    } cases[] = {
        { "midiAcousticGrandPiano", 4, "Acoustic Grand Piano" },
        { "percHighQ", 4, "High Q" },
        { "midiSFXHit", 4, "S F X Hit" },
        { "midiVoice_Oohs", 4, "Voice-Oohs" },
        { "midiTrailing_", 4, "Trailing_" },
        { "midiPiano2Bright", 4, "Piano 2 Bright" },
        { "midiTom12", 4, "Tom 12" },
        { "ab", 4, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdentifierToWords(QString::fromLatin1(c.identifier), c.prefix),
            QString::fromLatin1(c.expected))
            << c.identifier;
}

// Names shown inside messages: nothing in a name may break the message into lines or turn the
// text after it around; the letters of every script stay as they are.
TEST(EscapeControlCharacters, EscapesWhatCouldBreakOrDisguiseAMessage)
{
    // Line feed, return and tab get their short forms, other control characters two hex digits,
    // and line separators and direction marks four. A backslash already in the name is not
    // doubled, so the shown text cannot be reliably turned back into the name.
    const struct
    {
        QString Name;
        QString Shown;
    } cases[] = {
        { QStringLiteral("week.oxzip"), QStringLiteral("week.oxzip") },
        { QStringLiteral("a\nb.oxzip"), QStringLiteral("a\\nb.oxzip") },
        { QStringLiteral("a\r\n\tb"), QStringLiteral("a\\r\\n\\tb") },
        { QStringLiteral("bell\x07") + QChar(0x1b) + QChar(0x7f) + QChar(0x85),
            QStringLiteral("bell\\x07\\x1b\\x7f\\x85") },
        { QStringLiteral(u"line\u2028para\u2029"), QStringLiteral("line\\u2028para\\u2029") },
        { QStringLiteral(u"invoice\u202Egpj.oxzip"), QStringLiteral("invoice\\u202egpj.oxzip") },
        { QStringLiteral(u"\u2066x\u2069\u200F"), QStringLiteral("\\u2066x\\u2069\\u200f") },
        // Joiners belong to words of several scripts and emoji.
        { QStringLiteral(
              u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 \U0001F468\u200D\U0001F469"),
            QStringLiteral(
                u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 \U0001F468\u200D\U0001F469") },
        { QStringLiteral(u"שלום\\x.oxzip"), QStringLiteral(u"שלום\\x.oxzip") },
        { QString(), QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeControlCharacters(c.Name), c.Shown) << c.Name.toStdString();
}
