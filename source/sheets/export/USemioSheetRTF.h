#pragma once

// The semiosheet as an RTF document: page by page an optional centred title and a table whose
// cells hold the item pictures (PNG) with their names, in the paper size and orientation of
// the sheet's layout template, and a footer naming the symbol sets in use.

#include "source/sheets/rtf/URTFDocument.h"
#include "platform/print/PaperTypes.h"

#include <QString>

#include <memory>

class TSemioSheet;

// The RTF paper of a paper type: Letter, Legal, A3, A5, everything else A4.
[[nodiscard]] TRtfPaperSize RtfPaperSizeOf(TPaperType paper);

// The document the file holds.
[[nodiscard]] std::unique_ptr<TRtfDocument> BuildSheetRtfDocument(TSemioSheet& sheet);

// Writes the file (an existing file of that name is replaced only when the whole text was
// written).
void SaveSheetAsRTF(TSemioSheet& sheet, const QString& fileName);
