#pragma once

// Writes a text document as RTF in the form the program reads back (ReadRtf): per paragraph its
// alignment, per run font, size, bold, italic, underline, strike-out, super- or subscript,
// text colour and highlight colour. List paragraphs are written with their bullet or number
// as text in front, so they print as lists wherever the RTF is drawn.

#include <QByteArray>

class QTextDocument;

[[nodiscard]] QByteArray TextDocumentToRtf(const QTextDocument& document);
