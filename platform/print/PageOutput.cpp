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
    return QPageLayout(QPageSize(QSizeF(upright) / 10.0, QPageSize::Millimeter),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

int RenderPages(
    const TPageDocument& document, QPagedPaintDevice& device, const TPageOutputOptions& options)
{
    const int last = options.ToPage <= 0 ? document.PageCount()
                                         : std::min(options.ToPage, document.PageCount());
    const int first = std::max(options.FromPage, 1);
    if (first > last || options.Copies <= 0)
        return 0;
    const int perSheet = PagesPerSheet(options.Fine);
    const int total = options.Copies * ((last - first + perSheet) / perSheet);

    QPainter painter;
    int sheets = 0;
    for (int copy = 0; copy < options.Copies; ++copy) {
        for (int index = first - 1; index < last; index += perSheet) {
            if (options.Progress)
                options.Progress(sheets, total);
            const QSize paper = document.PagePaperSize(index);
            const QSize sheet = NUpSheetSize(QSizeF(paper), options.Fine).toSize();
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
            for (int slot = 0; slot < perSheet && index + slot < last; ++slot) {
                const QRectF r = rects[slot];
                document.PaintPage(index + slot, painter,
                    QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy));
            }
        }
    }
    painter.end();
    return sheets;
}

void SaveAsPDF(const TPageDocument& document, const QString& fileName, TPrintFine fine)
{
    // The PDF writer does not check what its device answers: a full disk is caught by the
    // device, which keeps the old file.
    WriteFileSafely(fileName, [&](QIODevice& file) {
        QPdfWriter writer(&file);
        writer.setTitle(document.Title());
        writer.setCreator(QStringLiteral("Ordanix"));
        if (RenderPages(document, writer, { 1, 0, fine, 1 }) == 0) {
            writer.setPageLayout(SheetLayout(document.PaperSize()));
            QPainter painter(&writer);
        }
    });
}
