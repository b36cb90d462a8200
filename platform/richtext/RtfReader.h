#pragma once

// Reads the RTF that the program writes and reads into a QTextDocument: bold, italic,
// underline, strike-out, super- and subscript, font size, font, colour and highlight colour
// (with their tables), paragraphs and their alignment, tabs, line breaks, \uN characters and
// \'hh bytes of the font's code page.
// Destinations it does not show (\*, picture, header, style sheet, information...) are
// skipped. Broken or truncated RTF gives what was read up to the fault; reading never throws.
// A paragraph mark (\par) with nothing after it closes the last paragraph, as other programs
// write it; a \pard after the last mark begins one more paragraph, also an empty one, as the
// program's own writer (TextDocumentToRtf) writes an empty last line.

#include <QByteArray>
#include <QColor>
#include <QFont>

class QTextDocument;

struct TRtfDefaults
{
    QFont Font; // text without \f and \fs
    QColor Color = Qt::black; // text without \cf or with the automatic colour \cf0
};

// Replaces the document's content with the text read from rtf. Text that does not start with
// "{\rtf" is taken as plain text.
void ReadRtf(const QByteArray& rtf, QTextDocument& document, const TRtfDefaults& defaults = {});

// Whether the bytes look like RTF ("{\rtf" after optional blanks).
[[nodiscard]] bool IsRtf(const QByteArray& text);
