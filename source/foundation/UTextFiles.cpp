#include "source/foundation/UTextFiles.h"

#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "platform/files/SafeFile.h"
#include "source/foundation/UUtilsStrings.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString DecodeTextBytes(QByteArrayView bytes, TNoBomEncoding noBom)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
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
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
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
    return text.toUtf8();
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString JoinTextLines(const QStringList& lines, QStringView lineBreak)
{
    QString out;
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
