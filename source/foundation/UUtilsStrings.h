#pragma once

// Small string routines used all over the program, and the six-bit binary-to-text codec.
//
// The six-bit codec turns bytes into text of 64 characters (letters, digits, '-' and '_'),
// six bits per character, most significant bits first, no padding: n bytes give exactly
// ceil(8n/6) characters. Item extra info, page data, option blobs and the stored connection
// infos are kept through it. Its alphabet never changes: stored data depends on it.
// Text put through the codec is UTF-8 (EncodeSixBitString/DecodeSixBitString).

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

using TArrayOfString = QStringList;

// The 64 characters of the codec; the one at index v stands for the six-bit value v.
extern const char SixBitAlphabet[65];

// Encodes bytes; an empty input gives an empty text.
[[nodiscard]] QByteArray EncodeSixBitText(QByteArrayView bytes);
// Decodes; stops at the first character outside the alphabet and returns what was made so far.
// Left-over bits (fewer than 8) are dropped. Never fails.
[[nodiscard]] QByteArray DecodeSixBitText(QByteArrayView text);
// The value (0..63) of one character of the six-bit code; above 63 for any other character.
[[nodiscard]] std::uint32_t SixBitValue(char16_t c) noexcept;

// A user text through the codec as UTF-8, and back (invalid UTF-8 becomes U+FFFD).
[[nodiscard]] QByteArray EncodeSixBitString(const QString& text);
[[nodiscard]] QString DecodeSixBitString(QByteArrayView text);

// Empty list when the text is empty after trimming blanks and control characters; otherwise
// the untrimmed text cut at every separator, the piece after the last separator always added
// ("a,b," gives "a", "b", "").
[[nodiscard]] TArrayOfString SplitToArrayOfString(const QString& text, QChar separator);
[[nodiscard]] QString JoinArrayOfString(const TArrayOfString& items, QStringView separator);

// The words of a text, between blanks of every kind (spaces, no-break and narrow no-break
// spaces, tabs, line and carriage returns): a credit's words as its print and its page part them.
[[nodiscard]] QStringList WordsBetweenBlanks(const QString& text);

// 1-based position of sub in text at or after offset; ASCII letters match either case, every
// other character only itself. 0 when not found or when an argument is out of range.
[[nodiscard]] int PosNoCase(QStringView sub, QStringView text, int offset = 1);

// Integer text (blanks, sign, decimal or '$'/'x'/'0x' hex), read as 64-bit and cut to the low
// 32 bits; the default for anything unreadable. Never raises.
[[nodiscard]] int StrToIntDefVal(QStringView text, int defaultValue);

// "1;2", "1;2;" -> {1, 2}; "1,,2" -> {1, 0, 2}; pieces separated by ',' or ';' through
// StrToIntDefVal (default 0). Colours are $AARRGGBB values.
[[nodiscard]] QList<std::uint32_t> TextToArrayOfColor32(const QString& text);

// Whole-file byte read and write (the write goes through a temporary file renamed over the
// old one); failures raise EFileError.
[[nodiscard]] QByteArray ReadFileToAnsiString(const QString& fileName);
void WriteAnsiStringToFile(const QString& fileName, QByteArrayView bytes);

// "midiAcousticGrandPiano" with prefixLength 4 -> "Acoustic Grand Piano"; '_' inside becomes
// '-', a final '_' stays, runs of capitals are split into single letters.
[[nodiscard]] QString IdentifierToWords(const QString& identifier, int prefixLength);

// A name (of a file, a folder) as it may be shown to the user inside a message: control
// characters, line and paragraph separators and the marks that reverse the direction of what
// follows are written as escapes ("\n", "\r", "\t", "\x1b", "\u2028"), so that a name can
// neither break the message into lines nor disguise what follows it. Everything else, also
// joiners that scripts need, stays as it is.
[[nodiscard]] QString EscapeControlCharacters(const QString& name);
