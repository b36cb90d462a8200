/*
 * Converts between bytes, text and numbers: the six-bit codec, splitting and searching, lenient
 * integer reading, whole-file access and the forming of words and display names. The codec's two
 * directions depend on the encoding alphabet and the decoding table agreeing. Unreadable text
 * input mostly yields a default or a shortened result, while file failures raise EFileError. The
 * routines keep no state between calls.
 */
#include "source/foundation/UUtilsStrings.h"

#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "source/foundation/UTextFiles.h"

#include <QFile>

#include <array>

// Fixed for good: every stored six-bit text was written with this order.
const char SixBitAlphabet[65] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";

namespace {

// Has the 0x80 bit set, which no value from 0 to 63 has; the decoder uses that bit to test four
// characters at once.
constexpr std::uint8_t NotInAlphabet = 0xFF;

// Evaluated at compile time, so the table is ready before any static initialisation that might
// decode text.
constexpr std::array<std::uint8_t, 256> MakeDecodeTable()
{
    std::array<std::uint8_t, 256> t {};
    for (auto& v : t)
        v = NotInAlphabet;
    // Must hold the same characters in the same order as SixBitAlphabet, otherwise decoding no
    // longer undoes encoding.
    constexpr const char* alphabet
        = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(alphabet[i])] = std::uint8_t(i);
    return t;
}

constexpr std::array<std::uint8_t, 256> DecodeTable = MakeDecodeTable();

} // namespace

// The size rounds 8n/6 up: 1 byte gives 2 characters, 2 give 3 and 3 give 4. The buffer starts
// uninitialised, so the loop and the tail together must fill exactly that many.
QByteArray EncodeSixBitText(QByteArrayView bytes)
{
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const qsizetype n = bytes.size();
    QByteArray out((n * 8 + 5) / 6, Qt::Uninitialized);
    char* o = out.data();
    const char* a = SixBitAlphabet;
    qsizetype i = 0;
    // Three bytes are 24 bits, which is four characters with nothing left over.
    for (; i + 3 <= n; i += 3) {
        const std::uint32_t v
            = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8 | in[i + 2];
        o[0] = a[v >> 18];
        o[1] = a[(v >> 12) & 63];
        o[2] = a[(v >> 6) & 63];
        o[3] = a[v & 63];
        o += 4;
    }
    // The last group is filled with zero bits on the right.
    if (n - i == 1) {
        // The byte 0x41 (65) gives 65 >> 2 = 16 and (65 & 3) << 4 = 16, so "GG".
        const std::uint32_t v = in[i];
        o[0] = a[v >> 2];
        o[1] = a[(v & 3) << 4];
    } else if (n - i == 2) {
        // 16 bits split into 6, 6 and 4; the last 4 move up by two to fill their character.
        const std::uint32_t v = std::uint32_t(in[i]) << 8 | in[i + 1];
        o[0] = a[v >> 10];
        o[1] = a[(v >> 4) & 63];
        o[2] = a[(v & 15) << 2];
    }
    return out;
}

// The range is tested before the lookup because the table has 256 entries while a UTF-16 unit can
// be larger.
std::uint32_t SixBitValue(char16_t c) noexcept
{
    return c < 256 ? DecodeTable[c] : NotInAlphabet;
}

// The buffer is sized for text that is valid throughout and cut at the end to what was really
// decoded.
QByteArray DecodeSixBitText(QByteArrayView text)
{
    const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
    const qsizetype n = text.size();
    QByteArray out(n * 6 / 8, Qt::Uninitialized);
    auto* o = reinterpret_cast<std::uint8_t*>(out.data());
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        const std::uint32_t c0 = DecodeTable[in[i]];
        const std::uint32_t c1 = DecodeTable[in[i + 1]];
        const std::uint32_t c2 = DecodeTable[in[i + 2]];
        const std::uint32_t c3 = DecodeTable[in[i + 3]];
        // Leaves i at the start of this group, so the loop below reads it again and still delivers
        // the whole bytes that precede the bad character.
        if ((c0 | c1 | c2 | c3) & 0x80)
            break;
        const std::uint32_t v = c0 << 18 | c1 << 12 | c2 << 6 | c3;
        o[0] = std::uint8_t(v >> 16);
        o[1] = std::uint8_t(v >> 8);
        o[2] = std::uint8_t(v);
        o += 3;
    }
    // The rest, one character at a time, up to the first one outside the alphabet.
    std::uint32_t acc = 0;
    // The number of bits waiting in acc. For "GG" it goes 6, 12, and after one byte is written 4;
    // those last 4 are the filling and are dropped.
    int bits = 0;
    for (; i < n; ++i) {
        const std::uint32_t c = DecodeTable[in[i]];
        if (c == NotInAlphabet)
            break;
        acc = (acc << 6) | c;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *o++ = std::uint8_t(acc >> bits);
            // Clears the bits just written, so that acc holds nothing but those still waiting.
            acc &= (1u << bits) - 1;
        }
    }
    out.truncate(reinterpret_cast<char*>(o) - out.data());
    return out;
}

QByteArray EncodeSixBitString(const QString& text)
{
    return EncodeSixBitText(text.toUtf8());
}

QString DecodeSixBitString(QByteArrayView text)
{
    return QString::fromUtf8(DecodeSixBitText(text));
}

// Trimming serves the test for emptiness alone; the pieces keep their blanks, so "a, b" cut at ','
// gives "a" and " b".
TArrayOfString SplitToArrayOfString(const QString& text, QChar separator)
{
    TArrayOfString result;
    if (Delphi::Trim(text).isEmpty())
        return result;
    qsizetype start = 0;
    for (;;) {
        const qsizetype pos = text.indexOf(separator, start);
        if (pos < 0) {
            result.append(text.mid(start));
            break;
        }
        result.append(text.mid(start, pos - start));
        start = pos + 1;
    }
    return result;
}

QString JoinArrayOfString(const TArrayOfString& items, QStringView separator)
{
    return items.join(separator);
}

namespace {

// The upper-case table covers codes 0..255 (only 'a'-'z' change); other characters match only
// themselves.
char16_t UpperNoCase(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

} // namespace

// Tries each start position in turn. Searching "b" in "aBcb" gives 2 from offset 1 and 4 from
// offset 3. A sub longer than the rest of the text never enters the loop and gives 0.
int PosNoCase(QStringView sub, QStringView text, int offset)
{
    const qsizetype subLen = sub.size();
    const qsizetype len = text.size();
    if (subLen == 0 || len == 0 || offset < 1 || offset > len)
        return 0;
    for (qsizetype start = offset - 1; start + subLen <= len; ++start) {
        qsizetype k = 0;
        while (
            k < subLen && UpperNoCase(text[start + k].unicode()) == UpperNoCase(sub[k].unicode()))
            ++k;
        if (k == subLen)
            return int(start + 1);
    }
    return 0;
}

int StrToIntDefVal(QStringView text, int defaultValue)
{
    std::int64_t v = 0;
    if (!Delphi::TryStrToInt64(text, v))
        return defaultValue;
    // The casts keep the low 32 bits, so 4294967295 comes back as -1; a caller casting to unsigned
    // gets the original bits again.
    return int(std::int32_t(std::uint32_t(std::uint64_t(v))));
}

QList<std::uint32_t> TextToArrayOfColor32(const QString& text)
{
    QList<std::uint32_t> result;
    QString s = Delphi::Trim(text);
    if (s.isEmpty())
        return result;
    // The loop adds a piece when it meets a separator, so the last piece needs one behind it. One
    // already there is not doubled, or "1;2;" would give a third colour.
    if (!s.endsWith(u',') && !s.endsWith(u';'))
        s.append(u',');
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u',' || s[i] == u';') {
            // An empty or unreadable piece still adds a 0, so later colours keep their positions.
            result.append(std::uint32_t(StrToIntDefVal(QStringView(s).mid(start, i - start), 0)));
            start = i + 1;
        }
    }
    return result;
}

QByteArray ReadFileToAnsiString(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    QByteArray data = f.readAll();
    // readAll returns whatever it got without reporting failure, so the error state tells a broken
    // read from a short or empty file.
    if (f.error() != QFileDevice::NoError)
        throw EFileError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, f.errorString()));
    return data;
}

void WriteAnsiStringToFile(const QString& fileName, QByteArrayView bytes)
{
    // Through a temporary file: a failed write leaves the old file as it was.
    WriteFileAtomically(fileName, bytes);
}

// Looks at each character and the next one to decide whether a blank follows: "Lead1x" gives "Lead
// 1 x" and "ABc" gives "A Bc". A negative prefixLength counts as 0, and one beyond the text gives
// an empty result.
QString IdentifierToWords(const QString& identifier, int prefixLength)
{
    const QString s = identifier.mid(qMax(0, prefixLength));
    QString out;
    auto isLower = [](QChar c) { return c >= u'a' && c <= u'z'; };
    auto isUpper = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // The last character has no successor to compare with and is copied as it is, which is why
        // a final '_' stays.
        if (i + 1 == s.size()) {
            out.append(c);
            break;
        }
        const QChar x = s[i + 1];
        if (c == u'_') {
            out.append(u'-');
        } else if (isLower(c) && x != u'_' && !isLower(x)) {
            out.append(c);
            out.append(u' ');
        } else if (isUpper(c) && (isDigit(x) || isUpper(x) || x == u'_')) {
            out.append(c);
            out.append(u' ');
        } else if (isDigit(c) && !isDigit(x) && x != u'_') {
            out.append(c);
            out.append(u' ');
        } else {
            out.append(c);
        }
    }
    return out;
}

QString EscapeControlCharacters(const QString& name)
{
    // The direction marks are listed by code because their Unicode category, format characters,
    // also holds the joiners that must stay.
    const auto escaped = [](char16_t c) -> bool {
        const QChar::Category category = QChar::category(c);
        return category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || (c >= 0x202A && c <= 0x202E)
            || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
    };
    QString result;
    result.reserve(name.size());
    for (const QChar ch : name) {
        const char16_t c = ch.unicode();
        if (!escaped(c)) {
            result.append(ch);
            continue;
        }
        switch (c) {
        case u'\n':
            result.append(QLatin1String("\\n"));
            break;
        case u'\r':
            result.append(QLatin1String("\\r"));
            break;
        case u'\t':
            result.append(QLatin1String("\\t"));
            break;
        default:
            result.append(c < 0x100
                    ? QStringLiteral("\\x%1").arg(unsigned(c), 2, 16, QLatin1Char('0'))
                    : QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0')));
        }
    }
    return result;
}

QStringList WordsBetweenBlanks(const QString& text)
{
    QStringList words;
    qsizetype start = -1;
    // Runs one step past the end, which counts as a blank, so that a word reaching the end of the
    // text is closed too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text[i].isSpace();
        if (blank && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            // A start of -1 means no word is open, so a run of blanks adds no empty words.
            start = i;
        }
    }
    return words;
}
