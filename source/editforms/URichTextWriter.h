#pragma once

// Writes a text document as RTF in the form the program reads back (ReadRtf): per paragraph its
// alignment, per run font, size, bold, italic, underline, strike-out, super- or subscript,
// text colour and highlight colour. List paragraphs are written with their bullet or number
// as text in front, so they print as lists wherever the RTF is drawn.

#include <QByteArray>
#include <QColor>

class QTextDocument;

// shownColor: the colour in which the text without a colour of its own was shown; such text
// is written in it. Without one (invalid), such text is written without a colour and prints
// in the colour of the pen it is drawn with.
[[nodiscard]] QByteArray TextDocumentToRtf(
    const QTextDocument& document, const QColor& shownColor = QColor());
