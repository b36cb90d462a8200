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

std::unique_ptr<QPrinter> CreatePrinter()
{
    const TPrinterSettings& settings = PrinterSettingsInstance();
    QPrinterInfo info;
    if (!settings.PrinterName().isEmpty())
        info = QPrinterInfo::printerInfo(settings.PrinterName());
    if (info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QStringList names = PrinterNames();
        if (!names.isEmpty())
            info = QPrinterInfo::printerInfo(names.first());
    }
    if (info.isNull())
        throw EPrinterError(_("No printer is installed."));
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    const QSize paper = PaperSize(settings.PaperType());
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
    if (printer.docName().isEmpty())
        printer.setDocName(document.Title());
    printer.setFullPage(true);
    const int sheets = RenderPages(document, printer, options);
    if (printer.printerState() == QPrinter::Error)
        throw EPrinterError(_("Printing failed."));
    return sheets;
}
