#pragma once

// Reading and writing text files the way the program's exchanged files need it.
// Readers detect a UTF-8, UTF-16LE or UTF-16BE byte-order mark and accept CR, LF and CRLF line
// ends. Writers write UTF-8 with a byte-order mark and CRLF unless told otherwise.
// Every file is saved through a temporary file that is renamed over the old one, so a failed
// save leaves the old file as it was. Failures raise EFileError with the file name.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// How text without a byte-order mark is read.
enum class TNoBomEncoding
{
    Utf8OrAnsi, // UTF-8 when the bytes are valid UTF-8, else Windows-1252
    Utf8,
    Ansi, // Windows-1252
};

// How text is written.
enum class TTextEncoding
{
    Utf8Bom,
    Utf8,
    Utf16LeBom,
    Ansi, // Windows-1252, '?' for what it cannot hold, no byte-order mark
};

// Bytes to text: the byte-order mark (removed) decides, else `noBom`.
[[nodiscard]] QString DecodeTextBytes(
    QByteArrayView bytes, TNoBomEncoding noBom = TNoBomEncoding::Utf8OrAnsi);
// Text to bytes, with the byte-order mark of the encoding.
[[nodiscard]] QByteArray EncodeTextBytes(
    const QString& text, TTextEncoding encoding = TTextEncoding::Utf8Bom);

// Lines of a text: cut at CRLF, CR or LF; a final line end does not add an empty line.
[[nodiscard]] QStringList SplitTextLines(const QString& text);
// The same lines as views into text, which must outlive them: no line is copied.
[[nodiscard]] std::vector<QStringView> SplitTextLineViews(QStringView text);
// Each line followed by `lineBreak` (also the last one).
[[nodiscard]] QString JoinTextLines(const QStringList& lines, QStringView lineBreak = u"\r\n");
// The bytes of the lines joined with CRLF after each, as EncodeTextBytes gives them.
[[nodiscard]] QByteArray EncodeTextLines(
    const QStringList& lines, TTextEncoding encoding = TTextEncoding::Utf8Bom);

[[nodiscard]] QString ReadTextFile(
    const QString& fileName, TNoBomEncoding noBom = TNoBomEncoding::Utf8OrAnsi);
[[nodiscard]] QStringList ReadTextFileLines(
    const QString& fileName, TNoBomEncoding noBom = TNoBomEncoding::Utf8OrAnsi);

// The text as it is (no line ends changed).
void WriteTextFile(
    const QString& fileName, const QString& text, TTextEncoding encoding = TTextEncoding::Utf8Bom);
// Every line followed by CRLF.
void WriteTextFileLines(const QString& fileName, const QStringList& lines,
    TTextEncoding encoding = TTextEncoding::Utf8Bom);

// Writes the bytes to a temporary file beside fileName and renames it over fileName.
// With ownerOnly the file gets mode 0600 (files holding secrets).
void WriteFileAtomically(const QString& fileName, QByteArrayView bytes, bool ownerOnly = false);
