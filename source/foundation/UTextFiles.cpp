/*
 * Turns file bytes into text or lines and back. Reading passes the raw bytes through
 * DecodeTextBytes, which picks the encoding, and then cuts lines with ForEachLine, shared by both
 * split functions. Writing joins the lines, encodes the whole text in memory and hands the
 * finished bytes to WriteFileAtomically, so encoding is over before the file is touched.
 */
#include "source/foundation/UTextFiles.h"

#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "platform/files/SafeFile.h"
#include "source/foundation/UUtilsStrings.h"

#include <QSysInfo>
#include <QStringDecoder>
#include <QStringEncoder>

QString DecodeTextBytes(QByteArrayView bytes, TNoBomEncoding noBom)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    // A byte-order mark wins over noBom. Each test checks the length first, so empty or very short
    // input falls through to the switch without a read past its end.
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return QString::fromUtf8(bytes.sliced(3));
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return decoder.decode(bytes.sliced(2));
    }
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        QStringDecoder decoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        return decoder.decode(bytes.sliced(2));
    }
    switch (noBom) {
    case TNoBomEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TNoBomEncoding::Ansi:
        return Delphi::FromWindows1252(bytes);
    case TNoBomEncoding::Utf8OrAnsi:
        break;
    }
    // Stateless makes a sequence cut off at the end an error too: the bytes 63 61 66 E9 end in an
    // unfinished UTF-8 sequence and are read as Windows-1252, "café".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts only when its result becomes a QString, so the type must be spelled out
    // here; with auto, hasError() would be asked before any decoding.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return Delphi::FromWindows1252(bytes);
    return text;
}

QByteArray EncodeTextBytes(const QString& text, TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TTextEncoding::Utf8:
        return text.toUtf8();
    case TTextEncoding::Utf16LeBom: {
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return encoder.encode(text);
    }
    case TTextEncoding::Ansi:
        return Delphi::ToWindows1252(text);
    }
    // Reached only by a value outside the enumeration.
    return text.toUtf8();
}

namespace {

// Calls line(start, length) for each line of text: cut at CRLF, CR or LF; a final line end
// does not add an empty line.
template <typename Line> void ForEachLine(QStringView text, Line&& line)
{
    // Passes offsets, not text, so each caller chooses between views and copies. "a", CRLF, LF,
    // "b" gives (0, 1), (3, 0) and (4, 1): the CRLF pair is one cut, and the lone LF after it
    // makes an empty line.
    const auto* data = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = data[i];
        // Most code units are above both line ends: one comparison passes them.
        if (c > u'\r' || (c != u'\r' && c != u'\n')) {
            ++i;
            continue;
        }
        line(start, i - start);
        if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n')
            ++i;
        ++i;
        start = i;
    }
    if (start < n)
        line(start, n - start);
}

} // namespace

std::vector<QStringView> SplitTextLineViews(QStringView text)
{
    std::vector<QStringView> lines;
    ForEachLine(text,
        [&](qsizetype start, qsizetype length) { lines.push_back(text.sliced(start, length)); });
    return lines;
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    ForEachLine(
        text, [&](qsizetype start, qsizetype length) { lines.append(text.mid(start, length)); });
    return lines;
}

QString JoinTextLines(const QStringList& lines, QStringView lineBreak)
{
    QString out;
    // The exact size is summed first, so the text is allocated once.
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + lineBreak.size();
    out.reserve(size);
    for (const QString& line : lines) {
        out += line;
        out += lineBreak;
    }
    return out;
}

QByteArray EncodeTextLines(const QStringList& lines, TTextEncoding encoding)
{
    // Other encodings, and big-endian machines, take the way through a joined text; both ways must
    // give the same bytes.
    if (encoding != TTextEncoding::Utf16LeBom || QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return EncodeTextBytes(JoinTextLines(lines), encoding);
    // UTF-16 little-endian is the text's own memory here: the lines are copied straight into
    // the bytes, without a joined text between.
    constexpr char16_t lineBreak[] = { u'\r', u'\n' };
    // Starts at 1 for the byte-order mark, and each line adds 2 for its CRLF. The lines "ab" and
    // "" need 1 + 4 + 2 = 7 units, 14 bytes. The array is not initialised, so this count must
    // match exactly what the loop writes.
    qsizetype units = 1;
    for (const QString& line : lines)
        units += line.size() + 2;
    QByteArray bytes(units * 2, Qt::Uninitialized);
    char* out = bytes.data();
    *out++ = '\xFF';
    *out++ = '\xFE';
    for (const QString& line : lines) {
        const std::size_t size = std::size_t(line.size()) * 2;
        if (size > 0)
            std::memcpy(out, line.constData(), size);
        out += size;
        std::memcpy(out, lineBreak, sizeof lineBreak);
        out += sizeof lineBreak;
    }
    return bytes;
}

QString ReadTextFile(const QString& fileName, TNoBomEncoding noBom)
{
    return DecodeTextBytes(ReadFileToAnsiString(fileName), noBom);
}

QStringList ReadTextFileLines(const QString& fileName, TNoBomEncoding noBom)
{
    return SplitTextLines(ReadTextFile(fileName, noBom));
}

void WriteTextFile(const QString& fileName, const QString& text, TTextEncoding encoding)
{
    WriteFileAtomically(fileName, EncodeTextBytes(text, encoding));
}

void WriteTextFileLines(const QString& fileName, const QStringList& lines, TTextEncoding encoding)
{
    WriteFileAtomically(fileName, EncodeTextBytes(JoinTextLines(lines), encoding));
}

void WriteFileAtomically(const QString& fileName, QByteArrayView bytes, bool ownerOnly)
{
    WriteBytesSafely(fileName, bytes, ownerOnly);
}
