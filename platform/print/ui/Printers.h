#pragma once

// The system's printers (CUPS), the program's own "PDF file" printer, and printing a page
// document on one of them. Without a print service the system's printers are none (every
// question answers at once) and the PDF file printer prints: it writes the pages into a PDF
// file the user names (Qt's PDF output).

#include "platform/base/UException.h"
#include "platform/print/PageOutput.h"

#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;
class TPageDocument;

// Printing failed or no printer could be used; the message is the user's text.
class EPrinterError : public Exception
{
public:
    using Exception::Exception;
};

// The system's printers.
[[nodiscard]] QStringList PrinterNames();
// Empty when there is no default printer.
[[nodiscard]] QString DefaultPrinterName();
// Whether the system has any printer.
[[nodiscard]] bool PrinterInstalled();

// The translated name of the PDF file printer ("PDF file").
[[nodiscard]] QString PdfFilePrinterName();
// What the user may print on: the system's printers, then the PDF file printer.
[[nodiscard]] QStringList PrinterChoices();
// The printer CreatePrinter uses: the one the settings name when it is there, else the
// system's default, else its first printer, else the PDF file printer.
[[nodiscard]] QString ChosenPrinterName();
// True for a printer of CreatePrinter that writes a PDF file (its output file must be set).
[[nodiscard]] bool IsPdfFilePrinter(const QPrinter& printer);

// A printer for the program-wide printer settings (PrinterSettingsInstance): the chosen
// printer (ChosenPrinterName) with the settings' orientation and paper.
[[nodiscard]] std::unique_ptr<QPrinter> CreatePrinter();

// Prints the pages on the printer (from the paper's edge; the document's title is the job's
// name unless the printer has one) and returns the number of sheets. Raises EPrinterError
// when the printer cannot be used, or is the PDF file printer without a file. The PDF file
// printer writes its file as WritePdfSheets does: a file that cannot be written in full raises
// EFileError with its name and the reason, and an old file of that name stays as it was.
int PrintDocument(
    const TPageDocument& document, QPrinter& printer, const TPageOutputOptions& options = {});
