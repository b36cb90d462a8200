#pragma once

// The system's printers (CUPS) and printing a page document on one of them. Without a print
// service every question answers "no printer" at once.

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

[[nodiscard]] QStringList PrinterNames();
// Empty when there is no default printer.
[[nodiscard]] QString DefaultPrinterName();
// Whether any printer is installed.
[[nodiscard]] bool PrinterInstalled();

// A printer for the program-wide printer settings (PrinterSettingsInstance): the chosen
// printer, or the default one, with the settings' orientation and paper. Raises EPrinterError
// with "No printer is installed." when there is none.
[[nodiscard]] std::unique_ptr<QPrinter> CreatePrinter();

// Prints the pages on the printer (from the paper's edge; the document's title is the job's
// name unless the printer has one) and returns the number of sheets. Raises EPrinterError
// when the printer cannot be used.
int PrintDocument(
    const TPageDocument& document, QPrinter& printer, const TPageOutputOptions& options = {});
