#include "platform/print/ui/PrintPreview.h"

#include "platform/print/PageOutput.h"
#include "platform/print/ui/Printers.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int DeskMargin = 10; // pixels of desk around the page

} // namespace

TPrintPreview::TPrintPreview(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    FPixelsPerInch = logicalDpiY() > 0 ? logicalDpiY() : 96;
    FDocument.SetPixelsPerInch(FPixelsPerInch);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

TPrintPreview::~TPrintPreview() = default;

QPainter& TPrintPreview::BeginPage()
{
    QPainter& painter = FDocument.BeginPage();
    if (FCurrentPage == 0)
        FCurrentPage = 1;
    NotifyChanged();
    return painter;
}

void TPrintPreview::EndPage()
{
    FDocument.EndPage();
    viewport()->update();
}

void TPrintPreview::Clear()
{
    FDocument.Clear();
    FCurrentPage = 0;
    NotifyChanged();
}

void TPrintPreview::DeletePage(int page)
{
    if (page < 1 || page > TotalPages())
        return;
    FDocument.DeletePage(page - 1);
    FCurrentPage = std::min(std::max(FCurrentPage, 1), TotalPages());
    NotifyChanged();
}

void TPrintPreview::SetCurrentPage(int page)
{
    page = TotalPages() == 0 ? 0 : std::clamp(page, 1, TotalPages());
    if (page == FCurrentPage)
        return;
    FCurrentPage = page;
    NotifyChanged();
}

void TPrintPreview::SetZoomState(TZoomState state)
{
    FZoomState = state;
    UpdateScrollBars();
    viewport()->update();
}

void TPrintPreview::SetZoom(int percent)
{
    FZoom = std::clamp(percent, 10, 1000);
    UpdateScrollBars();
    viewport()->update();
}

void TPrintPreview::SetPixelsPerInch(int pixelsPerInch)
{
    FPixelsPerInch = pixelsPerInch > 0 ? pixelsPerInch : 96;
    FDocument.SetPixelsPerInch(FPixelsPerInch);
    UpdateScrollBars();
    viewport()->update();
}

double TPrintPreview::EffectiveZoom() const
{
    const QSize paper
        = FCurrentPage > 0 ? FDocument.PagePaperSize(FCurrentPage - 1) : FDocument.PaperSize();
    const double w = paper.width() / 254.0 * FPixelsPerInch;
    const double h = paper.height() / 254.0 * FPixelsPerInch;
    const double areaW = std::max(1, viewport()->width() - 2 * DeskMargin);
    const double areaH = std::max(1, viewport()->height() - 2 * DeskMargin);
    switch (FZoomState) {
    case zsZoomOther:
        return FZoom;
    case zsZoomToWidth:
        return 100.0 * areaW / w;
    case zsZoomToHeight:
        return 100.0 * areaH / h;
    case zsZoomToFit:
        return 100.0 * std::min(areaW / w, areaH / h);
    }
    return 100;
}

QSizeF TPrintPreview::PageSizeOnScreen() const
{
    const QSize paper
        = FCurrentPage > 0 ? FDocument.PagePaperSize(FCurrentPage - 1) : FDocument.PaperSize();
    const double scale = EffectiveZoom() / 100.0 * FPixelsPerInch / 254.0;
    return { paper.width() * scale, paper.height() * scale };
}

int TPrintPreview::Print(QPrinter& printer, int fromPage, int toPage, int copies,
    const std::function<void(int done, int total)>& progress)
{
    return PrintDocument(FDocument, printer, { fromPage, toPage, FPrintFine, copies, progress });
}

void TPrintPreview::SaveAsPDF(const QString& fileName)
{
    ::SaveAsPDF(FDocument, fileName, pfNormal);
}

QImage TPrintPreview::CurrentPageImage() const
{
    if (FCurrentPage < 1)
        return {};
    return FDocument.PageImage(FCurrentPage - 1, FPixelsPerInch);
}

void TPrintPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (FCurrentPage < 1)
        return;
    const QSizeF size = PageSizeOnScreen();
    const double x = std::max<double>(DeskMargin, (viewport()->width() - size.width()) / 2)
        - horizontalScrollBar()->value();
    const double y = std::max<double>(DeskMargin, (viewport()->height() - size.height()) / 2)
        - verticalScrollBar()->value();
    const QRectF page(x, y, size.width(), size.height());
    painter.fillRect(page.translated(3, 3), QColor(0, 0, 0, 90));
    painter.fillRect(page, Qt::white);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    FDocument.PaintPage(FCurrentPage - 1, painter, page);
}

void TPrintPreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TPrintPreview::UpdateScrollBars()
{
    const QSizeF size = PageSizeOnScreen();
    const int w = int(std::ceil(size.width())) + 2 * DeskMargin;
    const int h = int(std::ceil(size.height())) + 2 * DeskMargin;
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void TPrintPreview::NotifyChanged()
{
    UpdateScrollBars();
    viewport()->update();
    Q_EMIT Changed();
}
