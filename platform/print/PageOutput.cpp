/*
 * Lays recorded pages out on the sheets of a paged device and, when asked, writes them as a PDF
 * file. TSheetRange turns the options into page numbers and a sheet count; RenderPages walks that
 * range once per copy, gives the device the sheet's layout and paints the pages into their places.
 * Both PDF functions pass it a writer that lives inside the callback of WriteFileSafely, so the
 * writer is finished before the callback returns.
 */
#include "platform/print/PageOutput.h"

#include "platform/files/SafeFile.h"
#include "platform/print/PageDocument.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace {

QPageLayout SheetLayout(QSize sheet)
{
    // The size is given upright with the orientation beside it, so that standard papers keep
    // their names (A4, Letter) in the file and in the printer.
    const bool landscape = sheet.width() > sheet.height();
    const QSize upright = landscape ? sheet.transposed() : sheet;
    // A sheet of 2970 x 2100 becomes 210 x 297 mm with landscape beside it; a square sheet counts
    // as portrait.
    return QPageLayout(QPageSize(QSizeF(upright) / 10.0, QPageSize::Millimeter),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// The pages the options print (1-based, inclusive) and the sheets they fill.
struct TSheetRange
{
    int First = 1;
    int Last = 0;
    int PerSheet = 1;
    int Sheets = 0;

    TSheetRange(const TPageDocument& document, const TPageOutputOptions& options)
        : First(std::max(options.FromPage, 1))
        , Last(options.ToPage <= 0 ? document.PageCount()
                                   : std::min(options.ToPage, document.PageCount()))
        , PerSheet(PagesPerSheet(options.Fine))
    {
        // The division rounds up: pages 2 to 6 at four per sheet give (6 - 2 + 4) / 4 = 2 sheets,
        // and two copies make 4. An empty range or no copies leaves Sheets at 0.
        if (First <= Last && options.Copies > 0)
            Sheets = options.Copies * ((Last - First + PerSheet) / PerSheet);
    }
};

void SetUpPdfWriter(QPdfWriter& writer, const QString& title)
{
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Ordanix"));
}

} // namespace

int RenderPages(
    const TPageDocument& document, QPagedPaintDevice& device, const TPageOutputOptions& options)
{
    const TSheetRange range(document, options);
    if (range.Sheets == 0)
        return 0;

    QPainter painter;
    int sheets = 0;
    for (int copy = 0; copy < options.Copies; ++copy) {
        for (int index = range.First - 1; index < range.Last; index += range.PerSheet) {
            if (options.Progress)
                options.Progress(sheets, range.Sheets);
            const QSize paper = document.PagePaperSize(index);
            const QSize sheet = NUpSheetSize(QSizeF(paper), options.Fine).toSize();
            // A layout takes effect with the next page, so it is set before begin for the first
            // sheet and before newPage for the others. The first page on a sheet decides its
            // paper.
            device.setPageLayout(SheetLayout(sheet));
            if (sheets == 0) {
                if (!painter.begin(&device))
                    return 0;
            } else {
                device.newPage();
            }
            ++sheets;
            // Device pixels per tenth of a millimetre of this sheet.
            const qreal sx = device.width() / qreal(sheet.width());
            const qreal sy = device.height() / qreal(sheet.height());
            const QList<QRectF> rects = NUpPageRects(QSizeF(sheet), QSizeF(paper), options.Fine);
            // The last sheet of a copy may be partly filled: pages 2 to 6 at four per sheet leave
            // page 6 alone on the second.
            for (int slot = 0; slot < range.PerSheet && index + slot < range.Last; ++slot) {
                const QRectF r = rects[slot];
                document.PaintPage(index + slot, painter,
                    QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy));
            }
        }
    }
    painter.end();
    return sheets;
}

int WritePdfSheets(const TPageDocument& document, const QString& fileName, const QString& title,
    int resolution, const TPageOutputOptions& options)
{
    // Counted first, so that an empty range never reaches WriteFileSafely.
    if (TSheetRange(document, options).Sheets == 0)
        return 0;
    int sheets = 0;
    WriteFileSafely(fileName, [&](QIODevice& file) {
        QPdfWriter writer(&file);
        SetUpPdfWriter(writer, title);
        writer.setResolution(resolution);
        sheets = RenderPages(document, writer, options);
    });
    return sheets;
}

void SaveAsPDF(const TPageDocument& document, const QString& fileName, TPrintFine fine)
{
    // The PDF writer does not check what its device answers: a full disk is caught by the
    // device, which keeps the old file.
    WriteFileSafely(fileName, [&](QIODevice& file) {
        QPdfWriter writer(&file);
        SetUpPdfWriter(writer, document.Title());
        // The options mean page 1 to the last, one copy. Without pages, starting and ending a
        // painter that draws nothing still yields one sheet, and its layout must be set before the
        // painter starts.
        if (RenderPages(document, writer, { 1, 0, fine, 1 }) == 0) {
            writer.setPageLayout(SheetLayout(document.PaperSize()));
            QPainter painter(&writer);
        }
    });
}
