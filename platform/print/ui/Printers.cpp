/*
 * Lists the printers the user may choose, builds a QPrinter from the stored settings and prints
 * page documents on it. The settings give a printer name, the name gives a QPrinter with paper and
 * orientation, and that printer leads either to the PDF writer or to painting the pages. The PDF
 * file printer is told apart by its name before it is created and by its output format afterwards.
 * It needs an output file name set between creation and printing.
 */
#include "platform/print/ui/Printers.h"

#include "platform/i18n/Gettext.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PrinterSettings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

QStringList PrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

bool PrinterInstalled()
{
    return !PrinterNames().isEmpty();
}

QString PdfFilePrinterName()
{
    return _("PDF file");
}

QStringList PrinterChoices()
{
    return PrinterNames() << PdfFilePrinterName();
}

QString ChosenPrinterName()
{
    const QString chosen = PrinterSettingsInstance().PrinterName();
    if (chosen == PdfFilePrinterName())
        return chosen;
    // A stored printer that has since gone is not in this list, so the choice moves on to the
    // default.
    const QStringList names = PrinterNames();
    if (!chosen.isEmpty() && names.contains(chosen))
        return chosen;
    const QString fallback = DefaultPrinterName();
    if (!fallback.isEmpty() && names.contains(fallback))
        return fallback;
    return names.isEmpty() ? PdfFilePrinterName() : names.first();
}

bool IsPdfFilePrinter(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

std::unique_ptr<QPrinter> CreatePrinter()
{
    const TPrinterSettings& settings = PrinterSettingsInstance();
    const QString name = ChosenPrinterName();
    std::unique_ptr<QPrinter> printer;
    if (name == PdfFilePrinterName()) {
        // No file yet: the caller names it (an empty name would turn a printer with a print
        // service back into the system's default printer).
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        // The printer may have gone since its name was looked up.
        if (info.isNull())
            throw EPrinterError(_("No printer is installed."));
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    const QSize paper = PaperSize(settings.PaperType());
    // PaperSize counts in tenths of a millimetre: 2159 becomes 215.9 mm. Converting to QSizeF
    // before dividing keeps the fraction.
    printer->setPageSize(QPageSize(QSizeF(paper) / 10.0, QPageSize::Millimeter));
    printer->setPageOrientation(
        settings.Orientation() == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer;
}

int PrintDocument(
    const TPageDocument& document, QPrinter& printer, const TPageOutputOptions& options)
{
    if (!printer.isValid())
        throw EPrinterError(_("No printer is installed."));
    if (IsPdfFilePrinter(printer) && printer.outputFileName().isEmpty())
        throw EPrinterError(_("No PDF file was chosen to print into."));
    if (printer.docName().isEmpty())
        printer.setDocName(document.Title());
    // The PDF file is not painted through the QPrinter, which only lends its file name, job name
    // and resolution here, so the job name has to be settled first.
    if (IsPdfFilePrinter(printer))
        return WritePdfSheets(
            document, printer.outputFileName(), printer.docName(), printer.resolution(), options);
    printer.setFullPage(true);
    const int sheets = RenderPages(document, printer, options);
    if (printer.printerState() == QPrinter::Error)
        throw EPrinterError(_("Printing failed."));
    return sheets;
}
