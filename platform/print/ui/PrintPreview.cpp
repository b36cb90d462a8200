/*
 * Shows one page of a recorded document on a desk, zoomed and scrolled, and hands the document on
 * for printing and PDF. Fit alone decides the zoom and which bars show; the scroll ranges and the
 * painted page both follow from it. Changes to the zoom or resolution refresh the bars and
 * repaint, while changes to the pages or the current page go through NotifyChanged, which also
 * emits Changed. FCurrentPage counts from 1, with 0 for no page, whereas the document's page calls
 * take an index from 0.
 */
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
    // The first page becomes the current one; pages added later leave the shown page alone.
    if (FCurrentPage == 0)
        FCurrentPage = 1;
    NotifyChanged();
    return painter;
}

void TPrintPreview::EndPage()
{
    FDocument.EndPage();
    // The repaint asked for in BeginPage came before the caller had drawn anything; this one shows
    // the finished page.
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
    // Deleting page 3 of 3 while it is shown moves to page 2, and deleting the only page gives 0.
    // When an earlier page goes, the number stays and the view shows the page that followed.
    FCurrentPage = std::min(std::max(FCurrentPage, 1), TotalPages());
    NotifyChanged();
}

void TPrintPreview::SetCurrentPage(int page)
{
    // std::clamp needs its lower bound not above the upper one, so an empty document is handled
    // apart.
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
    // The percentage takes effect only in zsZoomOther; in the fitting states it is stored but does
    // not show.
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

namespace {

// The whole pixels a length of the page takes on the screen; a length a rounding error above
// a whole pixel takes that pixel.
int ScreenPixels(double length)
{
    // 800.0000001 gives 800 and 800.2 gives 801. Without the allowance, a page fitted exactly to
    // the room could seem one pixel too large and call for a bar.
    return int(std::ceil(length - 1e-6));
}

} // namespace

TPrintPreview::TFit TPrintPreview::Fit() const
{
    const QSize paper
        = FCurrentPage > 0 ? FDocument.PagePaperSize(FCurrentPage - 1) : FDocument.PaperSize();
    // Tenths of a millimetre become pixels at 100 percent: A4's 2100 at 96 pixels per inch is
    // about 793.7. The minimum of 1 keeps the divisions below away from zero.
    const double pageW = std::max(paper.width() / 254.0 * FPixelsPerInch, 1.0);
    const double pageH = std::max(paper.height() / 254.0 * FPixelsPerInch, 1.0);
    // The room without scroll bars, and what each bar takes of it.
    const QSize room = contentsRect().marginsRemoved(viewportMargins()).size();
    const int barW = verticalScrollBar()->sizeHint().width();
    const int barH = horizontalScrollBar()->sizeHint().height();
    // A room 820 pixels wide leaves 800 between the margins, which is about 100.8 percent for A4
    // at 96 pixels per inch.
    const auto zoomToWidth
        = [&](int width) { return 100.0 * std::max(1, width - 2 * DeskMargin) / pageW; };
    const auto zoomToHeight
        = [&](int height) { return 100.0 * std::max(1, height - 2 * DeskMargin) / pageH; };
    const auto desk = [&](double zoom) {
        return QSize(ScreenPixels(pageW * zoom / 100) + 2 * DeskMargin,
            ScreenPixels(pageH * zoom / 100) + 2 * DeskMargin);
    };
    // The bars a zoom needs: one bar takes room from the other direction.
    const auto withBars = [&](double zoom) {
        const QSize needed = desk(zoom);
        TFit fit { zoom, needed.width() > room.width(), needed.height() > room.height() };
        // In a room 900 wide, a desk 890 wide and too high needs the vertical bar; if that bar
        // takes 16, only 884 are left and the horizontal one is needed too. At most one of the two
        // checks can add a bar, so one pass is enough.
        if (fit.HorizontalBar && !fit.VerticalBar)
            fit.VerticalBar = needed.height() > room.height() - barH;
        if (fit.VerticalBar && !fit.HorizontalBar)
            fit.HorizontalBar = needed.width() > room.width() - barW;
        return fit;
    };
    switch (FZoomState) {
    case zsZoomOther:
        return withBars(FZoom);
    case zsZoomToFit:
        // The smaller zoom fits both directions, so no bar is needed.
        return { std::min(zoomToWidth(room.width()), zoomToHeight(room.height())), false, false };
    case zsZoomToWidth: {
        const double whole = zoomToWidth(room.width());
        if (desk(whole).height() <= room.height())
            return { whole, false, false };
        // The page is too high at the full width, so the zoom is worked out again for the width
        // left beside a vertical bar.
        const double besideBar = zoomToWidth(room.width() - barW);
        if (desk(besideBar).height() > room.height())
            return { besideBar, false, true };
        // The page is too high for the whole width and low enough beside the bar: it fits the
        // height, and no bar is needed.
        return { zoomToHeight(room.height()), false, false };
    }
    // The same three steps as for the width, with the directions exchanged and the horizontal bar
    // taking the room.
    case zsZoomToHeight: {
        const double whole = zoomToHeight(room.height());
        if (desk(whole).width() <= room.width())
            return { whole, false, false };
        const double aboveBar = zoomToHeight(room.height() - barH);
        if (desk(aboveBar).width() > room.width())
            return { aboveBar, true, false };
        return { zoomToWidth(room.width()), false, false };
    }
    }
    // A state without a case above is shown at 100 percent.
    return withBars(100);
}

double TPrintPreview::EffectiveZoom() const
{
    return Fit().Zoom;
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
    // The page numbers go on as given, without the shift to an index made for the document's own
    // calls.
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
    // Drawn at the screen's resolution, whatever the zoom.
    return FDocument.PageImage(FCurrentPage - 1, FPixelsPerInch);
}

void TPrintPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (FCurrentPage < 1)
        return;
    const QSizeF size = PageSizeOnScreen();
    // A page with room to spare is centred: 800 wide in a viewport of 1000 starts at 100. One of
    // 1200 starts at the margin of 10; scrolled to the end of its range, 220, it starts at -210
    // and ends at 990, so the margin shows on the right as well.
    const double x = std::max<double>(DeskMargin, (viewport()->width() - size.width()) / 2)
        - horizontalScrollBar()->value();
    const double y = std::max<double>(DeskMargin, (viewport()->height() - size.height()) / 2)
        - verticalScrollBar()->value();
    const QRectF page(x, y, size.width(), size.height());
    // The shadow goes first, so that the white page covers all of it but the right and lower
    // edges.
    painter.fillRect(page.translated(3, 3), QColor(0, 0, 0, 90));
    painter.fillRect(page, Qt::white);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    FDocument.PaintPage(FCurrentPage - 1, painter, page);
}

void TPrintPreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // In the fitting states a new size of the widget changes the zoom as well as the ranges.
    UpdateScrollBars();
}

void TPrintPreview::UpdateScrollBars()
{
    // The bars are shown as the fit decides, not as their ranges would have them: the fit
    // already counts the room each bar takes.
    const TFit fit = Fit();
    const auto policy
        = [](bool shown) { return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    // Set only when it differs: showing or hiding a bar resizes the viewport and can lead back
    // here through resizeEvent. Fit measures the room without bars, so the nested call reaches the
    // same decision and stops there.
    if (horizontalScrollBarPolicy() != policy(fit.HorizontalBar))
        setHorizontalScrollBarPolicy(policy(fit.HorizontalBar));
    if (verticalScrollBarPolicy() != policy(fit.VerticalBar))
        setVerticalScrollBarPolicy(policy(fit.VerticalBar));
    // Read after the policies are set, with the same rounding as in Fit, so the ranges agree with
    // the bars it chose.
    const QSizeF size = PageSizeOnScreen();
    const int w = ScreenPixels(size.width()) + 2 * DeskMargin;
    const int h = ScreenPixels(size.height()) + 2 * DeskMargin;
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void TPrintPreview::NotifyChanged()
{
    // The bars are brought up to date before Changed goes out, so that its receivers find the new
    // state.
    UpdateScrollBars();
    viewport()->update();
    Q_EMIT Changed();
}
