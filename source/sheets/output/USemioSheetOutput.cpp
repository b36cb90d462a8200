#include "source/sheets/output/USemioSheetOutput.h"

#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/output/USemioSheetRender.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "platform/base/UAssert.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/PageDocument.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/UBitmapUtils.h"
#include "source/foundation/graphics/UNameWrap.h"
#include "source/drawing/UExtFonts.h"
#include "source/symbols/USemios.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <optional>

namespace {

// The product's web address named in the footer of every printed sheet.
const QString ProductWebAddress = QStringLiteral("https://www.ordanix.org");

constexpr int LayoutColumnsMax = 25;

// What the grid keeps free above the footer at the least: 1.5 mm in the grid pass's hundredths
// of a millimetre.
constexpr int FooterClearance = 150;
// The blank edge printers leave around the paper, in the grid's hundredths of a millimetre.
constexpr int PrinterEdge = 500;
// What a cutting line keeps from the pictures and names beside it at the least: half a
// millimetre.
constexpr int LeastLineGap = 50;

QSize TextExtent(QPainter& canvas, const QString& text)
{
    const QFontMetrics metrics = canvas.fontMetrics();
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

// Draws text with its top left corner at (x, y), as the page canvas's text output does.
void TextOut(QPainter& canvas, int x, int y, const QString& text)
{
    canvas.drawText(QPoint(x, y + canvas.fontMetrics().ascent()), text);
}

bool IsSpecialDrawable(int nr)
{
    switch (nr) {
    case SEMIONR_TEXT:
    case SEMIONR_PHOTO:
    case SEMIONR_CLOCK:
    case SEMIONR_TIMETIMER:
    case SEMIONR_CORVALE:
    case SEMIONR_QRCODE:
    case SEMIONR_TEXTBAR:
    case SEMIONR_HTML:
    case SEMIONR_EMOJI:
        return true;
    default:
        return false;
    }
}

// The bitmap's rectangle scaled to fit rect, keeping its proportions, centred.
QRect FitRectProportional(const QRect& rect, int width, int height)
{
    const double rw = rect.width();
    const double rh = rect.height();
    const double fx = rw / width;
    const double fy = rh / height;
    const double f = std::min(std::abs(fx), std::abs(fy));
    const double sx = std::copysign(f, fx);
    const double sy = std::copysign(f, fy);
    const int left = int(Delphi::Round((rw - sx * width) / 2 + rect.left()));
    const int right = int(Delphi::Round(sx * width + left));
    const int top = int(Delphi::Round((rh - sy * height) / 2 + rect.top()));
    const int bottom = int(Delphi::Round(sy * height + top));
    return QRect(left, top, right - left, bottom - top);
}

// The cutting lines' pen: a fifth of a millimetre wide, so the dashes show on paper and in PDF.
QPen CuttingPen(QPainter& canvas)
{
    QPen pen(Qt::black);
    pen.setStyle(Qt::DashDotDotLine);
    pen.setWidthF(std::max(1.0, canvas.device()->logicalDpiX() / 127.0));
    return pen;
}

int CuttingPenWidth(QPainter& canvas)
{
    return int(std::ceil(CuttingPen(canvas).widthF()));
}

// The square of a picture moved against its side towards its name (above: the top), so that a
// picture narrower or lower than its square stands as near its name as a square one, and the
// square still holds it.
QRect PictureTowardsName(const QImage& image, const QRect& square, bool above)
{
    if (image.isNull())
        return square;
    const QRect fitted
        = FitRectProportional(QRect(QPoint(0, 0), square.size()), image.width(), image.height());
    return square.translated(
        0, above ? -fitted.top() : square.height() - fitted.top() - fitted.height());
}

void DrawImageFitted(QPainter& canvas, const QRect& rect, const QImage& image)
{
    if (image.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    canvas.drawImage(FitRectProportional(rect, image.width(), image.height()), image);
}

} // namespace

// The finished pictures of the items drawn last in a pass, by everything that makes an item's
// picture: its kind, extra info and extended extra info, the border flag and the room for the
// name (the sheet's settings are the same for the whole pass). A picture comes with the extra
// info as the renderer completed it.
class TSemioSheetOutput::TItemPictures
{
public:
    using TPicture = TItemPicture;

    static QString Key(
        int nr, const QString& extraInfo, const QString& extraInfoEx, bool ignoreBorder, int shrink)
    {
        const QChar separator(0x1f);
        return QString::number(nr) + separator + extraInfo + separator + extraInfoEx + separator
            + (ignoreBorder ? u'1' : u'0') + QString::number(shrink);
    }

    const TPicture* Find(const QString& key)
    {
        const auto it = FIndex.constFind(key);
        if (it == FIndex.constEnd())
            return nullptr;
        FRecent.splice(FRecent.begin(), FRecent, it.value());
        return &FRecent.front().second;
    }

    const TPicture& Add(const QString& key, TPicture picture)
    {
        FRecent.emplace_front(key, std::move(picture));
        FIndex.insert(key, FRecent.begin());
        if (FRecent.size() > Capacity) {
            FIndex.remove(FRecent.back().first);
            FRecent.pop_back();
        }
        return FRecent.front().second;
    }

private:
    // About 20 MB of symbol pictures.
    static constexpr std::size_t Capacity = 64;
    using TRecent = std::list<std::pair<QString, TPicture>>;
    TRecent FRecent; // the most recently drawn first
    QHash<QString, TRecent::iterator> FIndex;
};

bool IsNamesInsideMode(TPrintSemioNames mode)
{
    return mode != pnBelowSymbol && mode != pnAboveSymbol;
}

bool IsDrawableKind(int nr)
{
    return nr >= 0 || IsSpecialDrawable(nr);
}

QString SheetFooterText(TSemioSheet& sheet)
{
    return sheet.GetUsedSymbolSets() + _("Printed by Ordanix") + QStringLiteral(" (")
        + ProductWebAddress + u')';
}

TSemioSheetOutputServices& SemioSheetOutputServices()
{
    static TSemioSheetOutputServices services;
    return services;
}

void InstallSemioSheetOutput()
{
    SemioSheetServices().Output = [](TSemioSheet& sheet, TPageDocument& document, bool forPreview,
                                      TLayoutTemplate* layoutTemplate) {
        TSemioSheetOutput output(sheet, forPreview);
        if (layoutTemplate)
            output.PrintWithLayout(document, *layoutTemplate);
        else
            output.Print(document);
    };
}

TSemioSheetOutput::TSemioSheetOutput(TSemioSheet& sheet, bool forPreview)
    : FSemioSheet(sheet)
    , FForPreview(forPreview)
    , FItemPictures(std::make_unique<TItemPictures>())
{ }

TSemioSheetOutput::~TSemioSheetOutput() = default;

TLayoutTemplate* TSemioSheetOutput::FindLayoutTemplate()
{
    FSemioSheet.CheckFullLoad();
    const QString id = FSemioSheet.LayoutTemplate().trimmed();
    if (id.isEmpty())
        return nullptr;
    return ::FindLayoutTemplate(id);
}

void TSemioSheetOutput::Print(TPageDocument& document)
{
    FSemioSheet.CheckFullLoad();
    if (TLayoutTemplate* layoutTemplate = FindLayoutTemplate())
        PrintWithLayout(document, *layoutTemplate);
    else
        PrintWithoutLayout(document);
}

void TSemioSheetOutput::SetCanvasFont(QPainter& canvas, const TFontData& font)
{
    QFont qfont = font.ToQFont();
    // No ligatures where the script does not need them: printed names stay searchable text.
    qfont.setStyleStrategy(QFont::PreferNoShaping);
    canvas.setFont(qfont);
    canvas.setPen(TSemioSheetRender::FontInk(font, FSemioSheet.SaveInks()));
}

QPainter& TSemioSheetOutput::StartPage(TPageDocument& document)
{
    QPainter& canvas = document.BeginPage();
    const QSizeF paper = document.PageSize();
    FMetrics.PaperWidth = int(paper.width());
    FMetrics.PaperHeight = int(paper.height());
    FPrinterPageWidth = FMetrics.PaperWidth;
    FPrinterPageHeight = FMetrics.PaperHeight;
    canvas.setBrush(Qt::NoBrush);
    return canvas;
}

void TSemioSheetOutput::FillPageColor(QPainter& canvas)
{
    const TColor32 color = FSemioSheet.PageColor32();
    if (color == clWhite32)
        return;
    const QColor fill = TSemioSheetRender::PageInk(color);
    canvas.fillRect(QRect(0, 0, FMetrics.PaperWidth + 2, FMetrics.PaperHeight + 2), fill);
}

void TSemioSheetOutput::GetRowItems(TSemioSheetItems& rowItems, int maxItems, int& index)
{
    rowItems.Clear();
    const int count = FSemioSheet.SemioSheetItemCount();
    TSemios* semios = GlobalSemios();
    int taken = 0;
    while (taken < maxItems && index < count) {
        std::unique_ptr<TSemioSheetItem> item = FSemioSheet.GetSemioSheetItem(index);
        item->_internalindex = index;
        ++index;
        if (item->nr == SEMIONR_SPACE) {
            ++taken;
            if (!FSemioSheet.CenterOnRows())
                rowItems.Add(std::move(item));
        } else if (IsSpecialDrawable(item->nr)) {
            ++taken;
            rowItems.Add(std::move(item));
        } else if (const int known = TSemios::IndexOfId(semios, item->nr); known >= 0) {
            TSemio& semio = semios->GetSemio(known);
            if (QFileInfo::exists(semio.FullFileName())) {
                ++taken;
                rowItems.Add(std::move(item));
            }
        }
    }
}

void TSemioSheetOutput::CalcPageMargins(QPainter& canvas, const QString& footer)
{
    FCellSizes = TOutputCellSizes();
    const int w = FMetrics.PaperWidth;
    const int h = FMetrics.PaperHeight;
    FMetrics.LeftMargin = w / 20;
    FMetrics.TopMargin = h / 20;
    FPrinterPageWidth = w - 2 * FMetrics.LeftMargin;
    FPrinterPageHeight = h - 2 * FMetrics.TopMargin;
    TFontData footerFont = FSemioSheet.PrintTitleFont();
    footerFont.Size = 6;
    SetCanvasFont(canvas, footerFont);
    const QSize footerExtent = TextExtent(canvas, footer);
    FMetrics.FooterWidth = footerExtent.width();
    FMetrics.FooterHeight = footerExtent.height();
    FMetrics.FooterX = FMetrics.LeftMargin;
    FMetrics.FooterY = FMetrics.TopMargin + FPrinterPageHeight;
    // A credit of several lines starts higher where its last line would come within the
    // printer's blank edge of the paper's bottom (5 mm); the grid makes room for it, giving up
    // a third of its height at the most (a credit longer than that cannot be kept on the page).
    const int lines = int(PlaceGridFooter(canvas, footer).Lines.size());
    const int below = std::min(FPrinterPageHeight / 3,
        FMetrics.FooterY + lines * std::max(1, canvas.fontMetrics().height()) - (h - PrinterEdge));
    if (lines > 1 && below > 0) {
        FMetrics.FooterY -= below;
        FPrinterPageHeight -= below;
    }
    FPrinterPageHeight -= int(Delphi::Round(2.0 * FMetrics.FooterHeight));
    FMetrics.TitleWidth = 0;
    FMetrics.TitleHeight = 0;
    FMetrics.GridTop = FMetrics.TopMargin;
    FMetrics.FirstLineLeast = std::numeric_limits<int>::min();
    if (FSemioSheet.PrintTitle()) {
        // A long title is drawn smaller instead of running off the page; the sheet keeps its
        // font.
        // A title that would take more than a third of the page's height is made smaller too:
        // the grid keeps its room below it, and the footer stays below the grid.
        FTitleFont = FontThatFits(canvas, FSemioSheet.PrintTitleFont(), FSemioSheet.Title(),
            FPrinterPageWidth, std::max(1, FPrinterPageHeight / 3));
        SetCanvasFont(canvas, FTitleFont);
        const QSize titleExtent = TextExtent(canvas, FSemioSheet.Title());
        FMetrics.TitleWidth = titleExtent.width();
        FMetrics.TitleHeight = titleExtent.height();
        FPrinterPageHeight -= FMetrics.TitleHeight * 11 / 10;
        // The grid starts 13/10 of the title's height below the top margin, 2/10 more than the
        // page gives up for it: that much runs into the room kept above the footer. A large
        // title would push the grid onto the footer; then the page is made shorter by what
        // the room cannot take.
        const int room = 2 * FMetrics.FooterHeight - FooterClearance;
        FPrinterPageHeight -= std::max(0, FMetrics.TitleHeight * 2 / 10 - room);
        // The first cutting line keeps half a millimetre (more than a point) of paper below
        // the title's lowest ink (its descenders), half its width more for its own ink. Where 3/10
        // of a small title's height leave no room for that line above the first row, the grid
        // starts lower.
        const QFontMetrics metrics = canvas.fontMetrics();
        const int inkBottom = FMetrics.TopMargin + metrics.ascent()
            + std::max(0, metrics.boundingRect(FSemioSheet.Title()).bottom() + 1);
        const int pen = CuttingPenWidth(canvas);
        FMetrics.FirstLineLeast = inkBottom + LeastLineGap + (pen + 1) / 2;
        const int natural = FMetrics.TopMargin + FMetrics.TitleHeight * 13 / 10;
        FMetrics.GridTop = std::max(natural, FMetrics.FirstLineLeast + pen);
        FPrinterPageHeight -= FMetrics.GridTop - natural;
    }
}

void TSemioSheetOutput::GridTrial(int lines, int nameRoom, int lineHeight)
{
    const int w = FPrinterPageWidth;
    const int h = FPrinterPageHeight;
    const int c = GridColumns();
    const int r = GridRows();
    const bool inside = IsNamesInsideMode(FSemioSheet.PrintSemioNames());
    TOutputCellSizes& s = FCellSizes;
    FMetrics.CentreOffset = 0;
    s.CellWidth = (w - w / 20) / c;
    s.CellHeight = inside ? (h - h / 20) / r : (h - h / 20) / r - nameRoom;
    if (s.CellWidth < s.CellHeight || s.CellHeight < 0)
        s.CellHeight = s.CellWidth;
    else
        s.CellWidth = s.CellHeight;
    if (c < 2) {
        s.CellWidth = std::min(w, s.CellHeight);
        s.ColumnGap = 0;
    } else {
        s.ColumnGap = (w - c * s.CellWidth) / (c - 1);
        if (FSemioSheet.SemioPrintLayout() == plCenter && w / 20 < s.ColumnGap) {
            FMetrics.CentreOffset = ((c - 1) * (s.ColumnGap - w / 20)) / 2;
            s.ColumnGap = w / 20;
        }
    }
    if (!inside)
        s.CellHeight += (lines * lineHeight * 13) / 10;
    if (r < 2) {
        s.CellHeight = std::min(w, h - (lines * lineHeight * 13) / 10);
        s.RowGap = 0;
    } else {
        s.RowGap = (h - r * s.CellHeight) / (r - 1);
    }
}

bool TSemioSheetOutput::FitCellsToNames(int lines, int lineHeight, int pen)
{
    GridTrial(lines, lines * lineHeight, lineHeight);
    if (NamesHaveRoom(lines, lineHeight, pen))
        return true;
    // Smaller cells leave the names more of a row. The cell is searched over the room taken
    // from the row, a tenth of a line at a time as far as half the row's height for the
    // picture, never so far that the row's height minus the room goes below that half (there
    // the trial would square the cell from the page's width again, and the search would never
    // end).
    const int w = FPrinterPageWidth;
    const int h = FPrinterPageHeight;
    const int rowHeight = (h - h / 20) / GridRows();
    const int widestCell = (w - w / 20) / GridColumns();
    const int smallestCell = std::max(1, std::min(widestCell, rowHeight / 2));
    const int largestRoom = rowHeight - smallestCell;
    const int step = std::max(1, lineHeight / 10);
    const int first = lines * lineHeight;
    const int steps = first >= largestRoom ? 0 : (largestRoom - first + step - 1) / step;
    auto roomAt = [&](int k) {
        GridTrial(lines, int(std::min<std::int64_t>(first + std::int64_t(k) * step, largestRoom)),
            lineHeight);
        return NamesHaveRoom(lines, lineHeight, pen);
    };
    if (!roomAt(steps))
        return false;
    // The fewest steps that give room: the largest cells.
    const int fewest
        = steps - LargestFittingSize(0, steps - 1, [&](int k) { return roomAt(steps - k); });
    roomAt(fewest);
    return true;
}

int TSemioSheetOutput::CalcCellSizes(QPainter& canvas, QSize& lineExtent)
{
    FNameFont = FSemioSheet.PrintSemioNameFont();
    SetCanvasFont(canvas, FNameFont);
    int t = canvas.fontMetrics().height();
    const TPrintSemioNames names = FSemioSheet.PrintSemioNames();
    const int count = FSemioSheet.SemioSheetItemCount();
    lineExtent = QSize(0, t);
    if (IsNamesInsideMode(names)) {
        GridTrial(1, t, t);
        return 0;
    }
    const int pen = CuttingPenWidth(canvas);
    const TFontData sheetFont = FSemioSheet.PrintSemioNameFont();
    const int sheetSize
        = sheetFont.Size > 0 ? sheetFont.Size : std::max(1, canvas.fontInfo().pointSize());
    auto useSize = [&](int size) {
        FNameFont = sheetFont;
        FNameFont.Size = size;
        SetCanvasFont(canvas, FNameFont);
        t = canvas.fontMetrics().height();
        lineExtent = QSize(0, t);
    };
    // Every name in that many lines: a line more is all that needs wrapping to tell.
    auto allFit = [&](int lines) {
        for (int i = 0; i < count; ++i) {
            const TWrappedName wrapped = WrapName(canvas,
                FSemioSheet.GetSemioSheetItem(i)->Name.trimmed(), NameWidth(pen), lines + 1);
            if (int(wrapped.Lines.size()) > lines)
                return false;
        }
        return true;
    };
    // The grid at a size: its cells made as large as the names' lines at that size leave them.
    // A font too large for the page's device to measure (its lines of no height) fits nowhere.
    auto fitAt = [&](int size, int lines) {
        useSize(size);
        return t > 0 && FitCellsToNames(lines, t, pen);
    };
    auto wholeAt = [&](int size, int lines) { return fitAt(size, lines) && allFit(lines); };
    // The largest size, at most the sheet's, at which fits holds (1 when none).
    auto largest = [&](const std::function<bool(int)>& fits) {
        return fits(sheetSize) ? sheetSize : LargestFittingSize(1, sheetSize - 1, fits);
    };
    // Where the rows would leave the names less room than their lines take (many rows, a large
    // name font, one row filling the height), the cells are made smaller until every name stays
    // between its row's cutting lines; where even pictures of half a row's height leave too
    // little, the names are printed smaller.
    int roomy[4] = { 0, 0, 0, 0 }; // by lines: the largest size whose lines have room (0: none)
    for (int lines = 1; lines <= 3; ++lines) {
        const int size = largest([&](int candidate) { return fitAt(candidate, lines); });
        if (!fitAt(size, lines))
            continue;
        roomy[lines] = size;
        if (allFit(lines))
            return lines;
    }
    // Names that do not fit even three lines would be printed smaller one by one, each in rows
    // that keep the three lines for them: pictures far smaller than their cells. Where a smaller
    // size lets every name fit, the grid takes that size and gives the pictures the room: at
    // three lines, else at fewer (which leave the pictures, and so the names' columns, wider).
    for (const int lines : { 3, 2, 1 }) {
        if (roomy[lines] == 0)
            continue;
        const int size = roomy[lines] > 1 ? LargestFittingSize(1, roomy[lines] - 1,
                             [&](int candidate) { return wholeAt(candidate, lines); })
                                          : 1;
        if (wholeAt(size, lines))
            return lines;
    }
    // Some name fits at no size: the three lines (or as many as have room) at the largest size
    // the rows allow them; the names that do not fit are printed smaller one by one.
    for (const int lines : { 3, 2, 1 })
        if (roomy[lines] > 0) {
            (void)fitAt(roomy[lines], lines);
            return lines;
        }
    // No size gives the names room (a paper too small for its rows): the smallest names under
    // the smallest pictures, half a row high; the trial that fails leaves them.
    (void)fitAt(1, 1);
    return 1;
}

int TSemioSheetOutput::CuttingLineOffset() const
{
    const int half = std::min(FCellSizes.ColumnGap, FCellSizes.RowGap) / 2;
    if (IsNamesInsideMode(FSemioSheet.PrintSemioNames()))
        return -half;
    // Names below or above the pictures: in the gap above each row, so that the line runs
    // neither through the names above nor through the row's pictures.
    return -std::max(half, LeastLineGap);
}

int TSemioSheetOutput::CuttingLineY(int row) const
{
    const int y = FMetrics.GridTop + CuttingLineOffset()
        + (FCellSizes.CellHeight + FCellSizes.RowGap) * row;
    // A wide gap between the rows would put the first line into the title.
    return row == 0 ? std::max(y, FMetrics.FirstLineLeast) : y;
}

int TSemioSheetOutput::LastCuttingLineY(int pen) const
{
    // The line below the last row lies a row gap lower than that row, a gap the page does not
    // have: there it would run through the footer, or off the paper. Then it closes the row
    // halfway to the footer instead, clear of the footer's text.
    const int rows = GridRows();
    const int natural = CuttingLineY(rows);
    const int limit = FMetrics.FooterY - FooterClearance - pen;
    if (natural <= limit)
        return natural;
    const int rowBottom = FMetrics.GridTop
        + (FCellSizes.CellHeight + FCellSizes.RowGap) * (rows - 1) + FCellSizes.CellHeight;
    return std::max(rowBottom + pen, std::min(limit, (rowBottom + FMetrics.FooterY) / 2));
}

int TSemioSheetOutput::NameWidth(int pen) const
{
    // The column's width up to the cutting lines beside it, less what a line keeps free: wider
    // than the picture where the columns have room beside it, narrower where the lines stand
    // close to it (one column, many columns).
    const TOutputCellSizes& s = FCellSizes;
    return std::max(1, s.CellWidth + s.ColumnGap - 2 * (LeastLineGap + pen));
}

bool TSemioSheetOutput::NamesHaveRoom(int lines, int lineHeight, int pen) const
{
    // A trial whose cells have no width or height, or whose rows do not follow each other down
    // the page, is never taken.
    const TOutputCellSizes& s = FCellSizes;
    if (s.CellWidth <= 0 || s.CellHeight <= 0 || (GridRows() > 1 && s.CellHeight + s.RowGap <= 0))
        return false;
    // A row holds its picture and its names one above the other, the same whether the names
    // stand above or below the picture: where they stand changes nothing else on the sheet.
    // Measured as names below: the first row's names against the cutting line below the row
    // (every row repeats it), the line's own width taken; names above end on their picture's
    // top, a tenth of a line less.
    const int top = FMetrics.GridTop;
    const int bottom = top + s.CellWidth + lineHeight / 10 + lines * lineHeight;
    if (bottom > CuttingLineY(1) - pen)
        return false;
    // The next row's pictures (names above: its names) keep farther from the names than their
    // own picture does (a tenth of a line), or a name would read as the one of the row below.
    return GridRows() < 2 || bottom + lineHeight / 10 < top + s.CellHeight + s.RowGap;
}

QRect TSemioSheetOutput::CalcCellRect(
    int rowOffset, int column, int row, int nameLines, int lineHeight) const
{
    const TOutputCellSizes& s = FCellSizes;
    const int left = FMetrics.LeftMargin + FMetrics.CentreOffset + rowOffset
        + (s.CellWidth + s.ColumnGap) * column;
    int top = FMetrics.GridTop + (s.CellHeight + s.RowGap) * row;
    if (FSemioSheet.PrintSemioNames() == pnAboveSymbol)
        top += nameLines * lineHeight;
    return QRect(left, top, s.CellWidth, s.CellWidth);
}

int TSemioSheetOutput::GetTextBarEnd(const TSemioSheetItems& rowItems, int position)
{
    return TextBarEnd(rowItems.GetItem(position).ExtraInfoEx(), position, rowItems.Count(),
        [&rowItems](int cell) { return rowItems.GetItem(cell).nr; });
}

const TSemioSheetOutput::TItemPicture& TSemioSheetOutput::ItemPicture(
    const TSemioSheetItem& item, bool ignoreBorder)
{
    QString extraInfo = item.GetExtraInfo();
    const TSemioRenderSettings settings = TSemioSheetRender::ItemSettings(
        TSemioSheetRender::SheetSettings(FSemioSheet), extraInfo, item.ExtraInfoEx());
    const int shrink = TSemioSheetRender::NameRoom(FSemioSheet.PrintSemioNames());
    const QString key
        = TItemPictures::Key(item.nr, extraInfo, item.ExtraInfoEx(), ignoreBorder, shrink);
    if (const TItemPicture* picture = FItemPictures->Find(key))
        return *picture;
    const std::unique_ptr<TBitmap32> bitmap
        = TSemioSheetRender::CreatePageSemio(item.nr, extraInfo, item.ExtraInfoEx(), settings,
            shrink, ignoreBorder, FForPreview, &FSemioSheet.OXBitmapInfos());
    return FItemPictures->Add(key, { bitmap ? bitmap->TakeImage() : QImage(), extraInfo });
}

int TSemioSheetOutput::DrawItem(QPainter& canvas, TSemioSheetItem& item, bool ignoreBorder,
    const QRect& spanRect, const QRect& cellRect)
{
    QString extraInfo = item.GetExtraInfo();
    const TSemioRenderSettings settings = TSemioSheetRender::ItemSettings(
        TSemioSheetRender::SheetSettings(FSemioSheet), extraInfo, item.ExtraInfoEx());
    const int borderWidth = ItemBorderWidth(item, cellRect);
    if (item.nr == SEMIONR_TEXTBAR) {
        DrawTextBarSemio(extraInfo, item.ExtraInfoEx(), canvas, settings.SaveInks,
            spanRect.bottom() + 1 - cellRect.top(), spanRect.right() + 1 - cellRect.left(),
            cellRect.topLeft());
        return borderWidth;
    }
    const TItemPicture& picture = ItemPicture(item, ignoreBorder);
    item.SetExtraInfo(picture.ExtraInfo);
    DrawImageFitted(canvas, cellRect, picture.Image);
    return borderWidth;
}

TSemioSheetOutput::TPlacedCredit TSemioSheetOutput::PlaceGridFooter(
    QPainter& canvas, const QString& footer)
{
    TFontData font = FSemioSheet.PrintTitleFont();
    font.Size = 6;
    SetCanvasFont(canvas, font);
    const int step = std::max(1, canvas.fontMetrics().height());
    const TWrappedName wrapped = WrapName(canvas, footer,
        std::max(1, FMetrics.PaperWidth - 2 * FMetrics.FooterX), 0, TWrapBreaks::BlanksOnly);
    TPlacedCredit placed { {}, 0, 0, QRect(), taLeftJustify, taLeftJustify };
    int y = FMetrics.FooterY;
    for (std::size_t i = 0; i < wrapped.Lines.size(); ++i) {
        placed.Lines.push_back(
            { wrapped.Lines[i], QRect(FMetrics.FooterX, y, wrapped.Widths[i], step) });
        y += step;
    }
    return placed;
}

void TSemioSheetOutput::DrawFooter(QPainter& canvas, const QString& footer)
{
    DrawPlacedCredit(canvas, PlaceGridFooter(canvas, footer), footer);
}

void TSemioSheetOutput::DrawTitle(QPainter& canvas)
{
    if (!FSemioSheet.PrintTitle())
        return;
    SetCanvasFont(canvas, FTitleFont);
    TextOut(canvas, FPrinterPageWidth / 2 + FMetrics.LeftMargin - FMetrics.TitleWidth / 2,
        FMetrics.TopMargin, FSemioSheet.Title());
}

namespace {

// size itself when fits(size) holds, otherwise the largest smaller size (at least smallest)
// at which it holds, found by halving.
int SizeThatFits(int size, int smallest, const std::function<bool(int)>& fits)
{
    return fits(size) ? size : LargestFittingSize(smallest, size - 1, fits);
}

} // namespace

TFontData TSemioSheetOutput::FontThatFits(
    QPainter& canvas, TFontData font, const QString& text, int maxWidth, int maxHeight)
{
    constexpr int SmallestSize = 4;
    auto extentAt = [&](int size) {
        font.Size = size;
        SetCanvasFont(canvas, font);
        return TextExtent(canvas, text);
    };
    font.Size = SizeThatFits(font.Size, SmallestSize, [&](int size) {
        const QSize extent = extentAt(size);
        // A font too large for the device to measure gives lines of no height: it never fits.
        return extent.height() > 0 && (maxWidth <= 0 || extent.width() <= maxWidth)
            && (maxHeight <= 0 || extent.height() <= maxHeight);
    });
    return font;
}

int TSemioSheetOutput::CuttingLineWidth(QPainter& canvas)
{
    return CuttingPenWidth(canvas);
}

std::vector<QLine> TSemioSheetOutput::CuttingLines(int pen) const
{
    std::vector<QLine> lines;
    if (!FSemioSheet.PrintCuttingEdges())
        return lines;
    const TOutputCellSizes& s = FCellSizes;
    const bool inside = IsNamesInsideMode(FSemioSheet.PrintSemioNames());
    const int half = CuttingLineOffset();
    const int y0 = FMetrics.GridTop;
    const int first = CuttingLineY(0);
    const int left = FMetrics.LeftMargin + FMetrics.CentreOffset;
    const int columns = GridColumns();
    const int rows = GridRows();
    const int last = LastCuttingLineY(pen);
    // The columns' lines end on the last row's line (names inside the cells: at the end of
    // the grid's room, unless that line had to keep clear of the footer).
    // Lines below the last row keep clear of the footer's text too, never closer to the row than
    // the line's width.
    const int lastRowBottom = y0 + (s.CellHeight + s.RowGap) * (rows - 1) + s.CellHeight;
    auto clearOfFooter = [&](int y) {
        return std::max(lastRowBottom + pen, std::min(y, FMetrics.FooterY - FooterClearance - pen));
    };
    const int end = inside && last == CuttingLineY(rows)
        ? clearOfFooter(y0 - half + FPrinterPageHeight)
        : last;
    for (int i = 0; i <= columns; ++i) {
        const int x = left - s.ColumnGap / 2 + (s.CellWidth + s.ColumnGap) * i;
        lines.emplace_back(x, first, x, end);
    }
    // Names inside the cells: each row has a line above and one below it. Where the rows' gap
    // is no wider than the columns', the line below a row falls on the one above the next (or
    // within a line's width of it): it is drawn once.
    auto across = [&](int y) {
        for (const QLine& line : lines)
            if (line.y1() == line.y2() && std::abs(line.y1() - y) <= pen)
                return;
        lines.emplace_back(FMetrics.LeftMargin, y, FMetrics.LeftMargin + FPrinterPageWidth, y);
    };
    for (int j = 0; j <= rows; ++j) {
        across(j == rows ? last : CuttingLineY(j));
        if (inside && j < rows) {
            int y2 = y0 - half + (s.CellHeight + s.RowGap) * j + s.CellHeight;
            if (j == rows - 1)
                y2 = clearOfFooter(y2);
            // The line above the next row, when it falls there, is the one drawn.
            const int next = j + 1 == rows ? last : CuttingLineY(j + 1);
            if (std::abs(next - y2) > pen)
                across(y2);
        }
    }
    return lines;
}

QString TSemioSheetOutput::ScissorsSign()
{
    return QString(QChar(0x2702));
}

QFont TSemioSheetOutput::ScissorsFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    return font;
}

QPoint TSemioSheetOutput::ScissorsAt(QPainter& canvas) const
{
    // At the top left corner of the grid: two of the sign's widths left of it, on a narrow
    // margin no further than the paper's edge.
    const int first = CuttingLineY(0);
    const int left = FMetrics.LeftMargin + FMetrics.CentreOffset;
    const QSize extent = TextExtent(canvas, ScissorsSign());
    return QPoint(
        std::max(0, left - 2 * extent.width()), std::max(0, first - (extent.height() * 5) / 10));
}

QRect TSemioSheetOutput::ScissorsInk(QPainter& canvas) const
{
    if (!FSemioSheet.PrintCuttingEdges())
        return {};
    canvas.save();
    canvas.setFont(ScissorsFont());
    const QPoint at = ScissorsAt(canvas);
    const QFontMetrics metrics = canvas.fontMetrics();
    const QRect ink
        = metrics.tightBoundingRect(ScissorsSign()).translated(at.x(), at.y() + metrics.ascent());
    canvas.restore();
    return ink;
}

void TSemioSheetOutput::DrawCuttingEdges(QPainter& canvas)
{
    if (!FSemioSheet.PrintCuttingEdges())
        return;

    canvas.save();
    canvas.setFont(ScissorsFont());
    canvas.setPen(Qt::black);
    const QPoint at = ScissorsAt(canvas);
    TextOut(canvas, at.x(), at.y(), ScissorsSign());

    canvas.setPen(CuttingPen(canvas));
    for (const QLine& line : CuttingLines(CuttingPenWidth(canvas)))
        canvas.drawLine(line);
    canvas.restore();
}

TSemioSheetOutput::TNameBlock TSemioSheetOutput::LayOutName(
    QPainter& canvas, const TSemioSheetItem& item, int nameLines, int lineHeight)
{
    // The grid's name font, which is smaller than the sheet's where the rows had no room for
    // the lines at the sheet's size.
    TNameBlock block;
    block.Font = FNameFont;
    block.Step = lineHeight;
    SetCanvasFont(canvas, block.Font);
    const QString text = item.Name.trimmed() + u' ';
    const int maxLines = std::clamp(nameLines, 1, 3);
    const int width = NameWidth(CuttingPenWidth(canvas));
    block.Lines = WrapName(canvas, text, width, maxLines);
    if (!block.Lines.Whole) {
        // A name that would lose words, or run into the next cell, is printed smaller until
        // all of it fits the lines its row has room for.
        block.Lines = ShrinkName(
            canvas, text, width, FNameFont.Size,
            [&](int size) {
                block.Font.Size = size;
                SetCanvasFont(canvas, block.Font);
            },
            [maxLines](int) { return maxLines; });
        block.Step = canvas.fontMetrics().height();
    }
    return block;
}

TSemioSheetOutput::TPrintedName TSemioSheetOutput::PrintedName(
    QPainter& canvas, const TSemioSheetItem& item, const QRect& cell, int nameLines, int lineHeight)
{
    const bool above = FSemioSheet.PrintSemioNames() == pnAboveSymbol;
    const TNameBlock name = LayOutName(canvas, item, nameLines, lineHeight);
    // The name right by its picture: above it, its last line ends on the picture's top (a name
    // of fewer lines than its row keeps for names leaves the free lines above it); below it, a
    // tenth of a line lower than the square.
    const int top = above ? cell.top() - name.Height() : cell.bottom() + 1 + lineHeight / 10;
    const int width = NameWidth(CuttingPenWidth(canvas));
    const int centre = (cell.left() + cell.right() + 1) / 2;
    return { QRect(centre - width / 2, top, width, name.Height()), name.Lines.Lines, name.Font,
        QRect(), 0, above };
}

void TSemioSheetOutput::DrawNamedItem(
    QPainter& canvas, TSemioSheetItem& item, const QRect& cell, int lineHeight)
{
    const bool above = FSemioSheet.PrintSemioNames() == pnAboveSymbol;
    const TPrintedName name = PrintedName(canvas, item, cell, FNameLines, lineHeight);
    // A picture narrower or lower than its square stands against the square's side towards its
    // name, so that the name is as near it as to a square one, and the squares of a row still
    // hold every picture: no name comes to stand beside a neighbour's picture.
    const QRect square = PictureTowardsName(ItemPicture(item, false).Image, cell, above);
    (void)DrawItem(canvas, item, false, square, square);
    SetCanvasFont(canvas, name.Font);
    const QFontMetrics metrics = canvas.fontMetrics();
    const int step = name.Lines.empty() ? 0 : name.Box.height() / int(name.Lines.size());
    const int centre = (cell.left() + cell.right() + 1) / 2;
    int y = name.Box.top();
    for (const QString& line : name.Lines) {
        TextOut(canvas, centre - metrics.horizontalAdvance(line) / 2, y, line);
        y += step;
    }
}

void TSemioSheetOutput::DrawItemName(
    QPainter& canvas, const TSemioSheetItem& item, QRect rect, int borderWidth)
{
    const TPrintSemioNames names = FSemioSheet.PrintSemioNames();
    if (names == pnNone)
        return;
    const TFontData nameFont = FSemioSheet.PrintSemioNameFont();
    SetCanvasFont(canvas, nameFont);
    if (names == pnInSymbolTop || names == pnInSymbolBottom) {
        const int cut = int(Delphi::Trunc(rect.height() * 0.05));
        rect.adjust(0, cut, 0, -cut);
    }
    const QString text = item.Name.trimmed() + u' ';
    // The print without a layout template frames every item its border switch frames.
    if (TSemioSheetRender::DrawsFrame(item.GetExtraInfo(), false)) {
        if (names == pnInBorderTop)
            rect.adjust(borderWidth, borderWidth, -borderWidth, borderWidth);
        else if (names == pnInBorderBottom)
            rect.adjust(borderWidth, -borderWidth, -borderWidth, -borderWidth);
    }
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    QFont font = canvas.font();
    auto block = [&](int size) {
        font.setPointSize(std::max(1, size));
        canvas.setFont(font);
        return canvas.boundingRect(QRect(0, 0, rect.width(), 1 << 20), flags, text);
    };
    int size = 1;
    while (size <= nameFont.Size && block(size).height() <= 0.2 * rect.height())
        ++size;
    const QRect needed = block(size - 1);
    const bool bottom = names == pnInSymbolBottom || names == pnInBorderBottom;
    const int top = bottom ? rect.bottom() + 1 - needed.height() : rect.top();
    canvas.drawText(QRect(rect.left() + (rect.width() - needed.width()) / 2, top, needed.width(),
                        needed.height()),
        flags, text);
}

TWrappedName TSemioSheetOutput::WrapName(
    QPainter& canvas, const QString& text, int maxWidth, int maxLines, TWrapBreaks breaks)
{
    const QFontMetrics metrics = canvas.fontMetrics();
    return WrapNameLines(
        text, maxWidth, maxLines,
        [&metrics](const QString& piece) { return metrics.horizontalAdvance(piece); }, breaks);
}

TWrappedName TSemioSheetOutput::ShrinkName(QPainter& canvas, const QString& text, int maxWidth,
    int size, const std::function<void(int)>& setSize, const std::function<int(int)>& linesAt)
{
    auto wrapHere = [&] {
        return WrapName(
            canvas, text, maxWidth, std::max(1, linesAt(canvas.fontMetrics().height())));
    };
    auto wrapAt = [&](int candidate) {
        setSize(candidate);
        return wrapHere();
    };
    // A font given in pixels (or already at size 1) keeps its size.
    if (size <= 1)
        return wrapHere();
    const int best
        = LargestFittingSize(1, size - 1, [&](int candidate) { return wrapAt(candidate).Whole; });
    // Not whole even at size 1: the lines that fit its room, a word wider than the room cut
    // inside itself, so that nothing runs into the neighbours.
    return wrapAt(best);
}

int TSemioSheetOutput::GridColumns() const
{
    return std::clamp(FSemioSheet.ColumnCount(), 1, LayoutColumnsMax);
}

int TSemioSheetOutput::GridRows() const
{
    return std::clamp(FSemioSheet.RowCount(), 1, LayoutColumnsMax);
}

void TSemioSheetOutput::PrintWithoutLayout(TPageDocument& document)
{
    FSemioSheet.CheckFullLoad();
    document.SetUnits(mmHiMetric);
    const QString footer = SheetFooterText(FSemioSheet);
    QPainter* canvas = &StartPage(document);
    CalcPageMargins(*canvas, footer);
    QSize lineExtent;
    FNameLines = CalcCellSizes(*canvas, lineExtent);
    const int lineHeight = lineExtent.height();
    const int columns = GridColumns();
    const int rows = GridRows();
    const int count = FSemioSheet.SemioSheetItemCount();
    const bool centre = FSemioSheet.CenterOnRows();
    const bool pairs = !IsNamesInsideMode(FSemioSheet.PrintSemioNames());
    int index = 0;
    TSemioSheetItems rowItems;
    for (;;) {
        FillPageColor(*canvas);
        bool placed = false;
        for (int row = 0;; ++row) {
            DrawFooter(*canvas, footer);
            DrawTitle(*canvas);
            DrawCuttingEdges(*canvas);
            if (count == 0)
                break;
            GetRowItems(rowItems, columns, index);
            int offset = 0;
            if (rowItems.Count() < columns && centre)
                offset
                    = ((columns - rowItems.Count()) * (FCellSizes.CellWidth + FCellSizes.ColumnGap))
                    / 2;
            if (centre && columns == 1)
                offset = (FMetrics.PaperWidth - FMetrics.LeftMargin - FMetrics.CentreOffset) / 2
                    - FCellSizes.CellWidth / 2;
            for (int i = 0; i < rowItems.Count(); ++i) {
                TSemioSheetItem& item = rowItems.GetItem(i);
                const QRect cell = CalcCellRect(offset, i, row, FNameLines, lineHeight);
                if (!IsDrawableKind(item.nr))
                    continue;
                QRect span = cell;
                if (item.nr == SEMIONR_TEXTBAR)
                    span = CalcCellRect(
                        offset, GetTextBarEnd(rowItems, i) - 1, row, FNameLines, lineHeight);
                placed = true;
                if (item.nr != SEMIONR_TEXTBAR && pairs) {
                    DrawNamedItem(*canvas, item, cell, lineHeight);
                    continue;
                }
                const int borderWidth = DrawItem(*canvas, item, false, span, cell);
                if (item.nr != SEMIONR_TEXTBAR)
                    DrawItemName(*canvas, item, cell, borderWidth);
            }
            if (row + 1 >= rows || index >= count)
                break;
        }
        if (!placed && document.PageCount() > 1) {
            // Only items that take no cell were left: no page for them.
            document.EndPage();
            document.DeletePage(document.PageCount() - 1);
            break;
        }
        if (FForPreview || count == 0 || index >= count)
            break;
        // A new page measures the paper again; its grid, title and cutting lines keep the
        // room the first page left for margins, footer and title.
        const int pageWidth = FPrinterPageWidth;
        const int pageHeight = FPrinterPageHeight;
        canvas = &StartPage(document);
        FPrinterPageWidth = pageWidth;
        FPrinterPageHeight = pageHeight;
    }
    if (document.PageOpen())
        document.EndPage();
}

// ---- the template pass -----------------------------------------------------------------------

namespace {

int RoundInt(double value)
{
    return int(Delphi::Round(value));
}

int AlignmentAnchor(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return 1;
    case taCenter:
        return 2;
    default:
        return 0;
    }
}

// The room of a picture whose slot holds its name place (a template that puts the name on the
// lower part of a tall slot): the larger part of the slot above or below the place, gap away
// from it. A name place outside the slot leaves the slot whole.
QRect PictureBesideName(const QRect& slot, const QRect& place, int gap)
{
    // The place runs down from its top (a dynamic template gives its height negative, as a
    // font's character height). One that only touches the slot's edge leaves the slot whole:
    // the name's lines keep below the picture by themselves (TTemplateName::Floor).
    const QRect name(place.topLeft(), QSize(place.width(), std::max(1, std::abs(place.height()))));
    if (!slot.adjusted(0, gap, 0, -gap).intersects(name))
        return slot;
    // A place that begins above the slot is a name above its picture (a dynamic template puts
    // it at the top of the item's place, as high as the asked font, which may reach into the
    // picture's square): the name keeps to the room above the picture and is made smaller to
    // stand there, as a name below is; the picture keeps its whole square.
    if (name.top() < slot.top())
        return slot;
    const QRect above(QPoint(slot.left(), slot.top()), QPoint(slot.right(), name.top() - gap - 1));
    const QRect below(
        QPoint(slot.left(), name.bottom() + gap + 1), QPoint(slot.right(), slot.bottom()));
    const QRect& room = above.height() >= below.height() ? above : below;
    return room.height() > 0 ? room : QRect(slot.topLeft(), QSize(slot.width(), 1));
}

// How far a prepared template reaches on its paper (tenths of a millimetre from the paper's top
// left corner): its slots, name places and frames.
QSize TemplateExtent(const TLayoutTemplate& prepared)
{
    const double perUnit = prepared.Units() == tuInch ? 254 : 10;
    double right = 0;
    double bottom = 0;
    auto take = [&](const TLTFloatRect& r) {
        right = std::max(right, r.Right);
        bottom = std::max(bottom, r.Bottom);
    };
    for (int i = 0; i < prepared.SymbolCount(); ++i) {
        take(prepared.GetSymbolRectF(i));
        take(prepared.GetSymbolTextRectF(i));
    }
    for (int i = 0; i < prepared.FrameCount(); ++i)
        take(prepared.GetFrameRectF(i));
    auto tenths = [&](double units) {
        const double value = std::ceil(units * perUnit);
        return std::isfinite(value) ? int(std::clamp(value, 0.0, 1e6)) : 0;
    };
    return QSize(tenths(prepared.MargeX() + right), tenths(prepared.MargeY() + bottom));
}

// The papers a template larger than the user's paper goes onto, smallest first: of the family
// of the user's paper, ISO or American.
constexpr TPaperType IsoPapers[] = { pA4, pA3, pA2 };
constexpr TPaperType AmericanPapers[] = { pLetter, pLegal, pTabloid };

bool IsAmericanPaper(TPaperType paper)
{
    switch (paper) {
    case pLetter:
    case pLetterSmall:
    case pTabloid:
    case pLedger:
    case pLegal:
    case pStatement:
    case pExecutive:
        return true;
    default:
        return false;
    }
}

void SetFontPixelHeight(QPainter& canvas, int height)
{
    QFont font = canvas.font();
    font.setPixelSize(std::max(1, std::abs(height)));
    canvas.setFont(font);
}

} // namespace

TOutputUnitScale TSemioSheetOutput::GetUnitScale(const TLayoutTemplate& layoutTemplate)
{
    const double scale = layoutTemplate.Units() == tuInch ? 100 : 10;
    return TOutputUnitScale { scale, scale };
}

TTemplateRects TSemioSheetOutput::ConvertTemplateRects(
    const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale, TPrintSemioNames names)
{
    const double mx = layoutTemplate.MargeX();
    const double my = layoutTemplate.MargeY();
    auto convert = [&](const TLTFloatRect& r) {
        const int left = RoundInt((mx + r.Left) * scale.ScaleX);
        const int top = RoundInt((my + r.Top) * scale.ScaleY);
        const int right = RoundInt((mx + r.Right) * scale.ScaleX);
        const int bottom = RoundInt((my + r.Bottom) * scale.ScaleY);
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    };
    TTemplateRects rects;
    for (int i = 0; i < layoutTemplate.SymbolCount(); ++i) {
        QRect slot = convert(layoutTemplate.GetSymbolRectF(i));
        QRect name = convert(layoutTemplate.GetSymbolTextRectF(i));
        if (layoutTemplate.SemioNamesInSymbolSpace()) {
            const double h = name.height();
            if (names == pnInSymbolTop || names == pnInBorderTop) {
                name = QRect(QPoint(slot.left(), slot.top() + RoundInt(0.1 * h)),
                    QPoint(slot.right(), slot.top() + RoundInt(1.1 * h) - 1));
            } else if (names == pnInSymbolBottom || names == pnInBorderBottom) {
                const int bottom = slot.bottom() + 1;
                name = QRect(QPoint(slot.left(), bottom - RoundInt(2.1 * h)),
                    QPoint(slot.right(), bottom - RoundInt(1.1 * h) - 1));
            } else if (names == pnNone) {
                name.setLeft(slot.left());
                name.setRight(slot.right());
            } else {
                const int bottom = slot.bottom() + 1 - RoundInt(1.1 * h);
                slot.setBottom(bottom - 1);
                name = QRect(QPoint(slot.left(), bottom + RoundInt(0.1 * h)),
                    QPoint(slot.right(), bottom + RoundInt(1.1 * h) - 1));
            }
        }
        rects.Slots.push_back(slot);
        rects.Names.push_back(name);
    }
    for (int i = 0; i < layoutTemplate.FrameCount(); ++i)
        rects.Frames.push_back(convert(layoutTemplate.GetFrameRectF(i)));
    return rects;
}

void TSemioSheetOutput::DrawTemplateFrames(
    QPainter& canvas, const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale)
{
    QPen pen(Qt::black);
    pen.setStyle(dynamic_cast<const TLayoutTemplateDynamic*>(&layoutTemplate) ? Qt::DashDotDotLine
                                                                              : Qt::SolidLine);
    pen.setWidthF(std::max(1.0, canvas.device()->logicalDpiX() / 127.0));
    canvas.save();
    canvas.setPen(pen);
    const double mx = layoutTemplate.MargeX();
    const double my = layoutTemplate.MargeY();
    auto point = [&](double x, double y) {
        return QPoint(RoundInt((mx + x) * scale.ScaleX), RoundInt((my + y) * scale.ScaleY));
    };
    for (int i = 0; i < layoutTemplate.FrameCount(); ++i) {
        const TStringRect& frame = layoutTemplate.GetFrameRect(i);
        const double x = frame.GetLeft();
        const double y = frame.GetTop();
        const double w = frame.GetWidth();
        const double h = frame.GetHeight();
        const QPoint corners[]
            = { point(x, y), point(x, y + h), point(x + w, y + h), point(x + w, y), point(x, y) };
        canvas.drawPolyline(corners, 5);
    }
    canvas.restore();
}

void TSemioSheetOutput::DrawTemplateTexts(
    QPainter& canvas, const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale)
{
    for (int i = 0; i < layoutTemplate.TextCount(); ++i) {
        const TLTText& text = layoutTemplate.GetTextInfo(i);
        SetCanvasFont(canvas, FSemioSheet.PrintSemioNameFont());
        QString shown;
        const char16_t glyph = ExtFontRegistry().GetUnicodeOfName(text.text);
        if (glyph != 0) {
            shown = QString(QChar(glyph));
            QFont font = canvas.font();
            font.setFamily(ExtFontRegistry().GetFontNameOfName(text.text));
            // Without shaping Qt finds no glyph for the icon fonts' private-use characters.
            font.setStyleStrategy(QFont::PreferDefault);
            canvas.setFont(font);
        } else {
            shown = text.text.left(1);
        }
        SetFontPixelHeight(canvas, RoundInt(text.info.GetHeight() * scale.ScaleY));
        const QSize extent = TextExtent(canvas, shown);
        const double left = text.info.GetLeft() + layoutTemplate.MargeX();
        const double top = text.info.GetTop() + layoutTemplate.MargeY();
        const QRect rect(QPoint(RoundInt(left * scale.ScaleX), RoundInt(top * scale.ScaleY)),
            QPoint(RoundInt((left + extent.width()) * scale.ScaleX),
                RoundInt((top + extent.height()) * scale.ScaleY)));
        TextOutRotated(
            canvas, rect, shown, text.info.FAngle, AlignmentAnchor(text.info.FAlignment));
    }
}

void TSemioSheetOutput::DrawTemplateTitle(QPainter& canvas, const TLayoutTemplate& layoutTemplate,
    const TOutputUnitScale& scale, QSize titleSize, int page)
{
    if (!layoutTemplate.ShowTitle() || !FSemioSheet.PrintTitle()
        || (page > 0 && !FSemioSheet.PrintTitleAllPages()))
        return;
    const TStringTextInfo& info = layoutTemplate.TitleText();
    const double left = info.GetLeft() + layoutTemplate.MargeX();
    const double top = info.GetTop() + layoutTemplate.MargeY();
    SetTemplateTitleFont(canvas, layoutTemplate, scale);
    const int d = canvas.fontMetrics().descent();
    const QRect rect(QPoint(RoundInt(left * scale.ScaleX), RoundInt(top * scale.ScaleY + d)),
        QPoint(RoundInt((left + titleSize.width()) * scale.ScaleX),
            RoundInt((top + titleSize.height()) * scale.ScaleY + d)));
    TextOutRotated(
        canvas, rect, FSemioSheet.Title(), info.FAngle, AlignmentAnchor(info.FAlignment));
}

void TSemioSheetOutput::SetTemplateTitleFont(
    QPainter& canvas, const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale)
{
    const TStringTextInfo& info = layoutTemplate.TitleText();
    SetCanvasFont(canvas, FSemioSheet.PrintTitleFont());
    const double left = info.GetLeft() + layoutTemplate.MargeX();
    const int height = RoundInt(info.GetHeight() * scale.ScaleY);
    // A title that would run past the page's margins is drawn smaller (the sheet keeps its font).
    const int room = TitleRoom(RoundInt(left * scale.ScaleX),
        RoundInt(layoutTemplate.MargeX() * scale.ScaleX), info.FAlignment, info.FAngle);
    SetFontPixelHeight(canvas, SizeThatFits(std::max(1, std::abs(height)), 1, [&](int size) {
        SetFontPixelHeight(canvas, size);
        return room <= 0 || TextExtent(canvas, FSemioSheet.Title()).width() <= room;
    }));
}

int TSemioSheetOutput::TemplateFrameWidth(QPainter& canvas)
{
    return int(std::ceil(std::max(1.0, canvas.device()->logicalDpiX() / 127.0)));
}

bool TSemioSheetOutput::TemplateFramesDashed(const TLayoutTemplate& layoutTemplate)
{
    return dynamic_cast<const TLayoutTemplateDynamic*>(&layoutTemplate) != nullptr;
}

int TSemioSheetOutput::TitleRoom(int anchor, int margin, TAlignment alignment, int angle) const
{
    // Only a level title runs along the page's width.
    if (angle % 180 != 0)
        return 0;
    const int leftEdge = margin;
    const int rightEdge = FMetrics.PaperWidth - margin;
    // At 180 degrees the text runs to the left of its anchor: the sides swap.
    const bool leftwards = (angle % 360 != 0) != (alignment == taRightJustify);
    switch (alignment) {
    case taCenter:
        return std::max(1, 2 * std::min(anchor - leftEdge, rightEdge - anchor));
    default:
        return std::max(1, leftwards ? anchor - leftEdge : rightEdge - anchor);
    }
}

TSemioSheetOutput::TPlacedCredit TSemioSheetOutput::TurnedFooterLines(QPainter& canvas,
    const QString& footer, const QRect& place, int angle, int height, int smallest, int gap,
    const QRect& paper, const std::vector<QRect>& obstacles)
{
    const QStringList words = footer.split(u' ', Qt::SkipEmptyParts);
    const int turn = ((angle % 360) + 360) % 360;
    if (words.isEmpty() || (turn != 90 && turn != 270))
        return {};
    // Turned a quarter to the left the text reads upwards and its lines follow each other to
    // the right; turned to the right, downwards and to the left.
    const int ahead = turn == 90 ? 1 : -1;
    const int middle = place.center().y();
    // The most a block of lines moves from the credit's place across the paper: a tenth of
    // the paper's width.
    const int reach = std::max(place.width(), paper.width() / 10);
    using TTurnedLine = TPlacedCredit::TLine;
    // The lines of the credit at a pixel size, the first one's strip starting at x (its left
    // edge, or its right edge turned to the right): each line as long as its strip's room
    // along the side (the paper, less what the template prints across the strip), centred on
    // the credit's place where the room allows. Empty when a word does not fit or a line
    // leaves the paper.
    const auto layOut = [&](int size, int x) {
        std::vector<TTurnedLine> lines;
        SetFontPixelHeight(canvas, size);
        const QFontMetrics metrics = canvas.fontMetrics();
        const int step = std::max(1, metrics.height());
        qsizetype next = 0;
        while (next < words.size()) {
            const QRect strip = ahead > 0 ? QRect(x, paper.top(), step, paper.height())
                                          : QRect(x - step, paper.top(), step, paper.height());
            if (!paper.contains(strip))
                return std::vector<TTurnedLine>();
            int from = paper.top();
            int to = paper.bottom() + 1;
            const QRect across = strip.adjusted(-gap, 0, gap, 0);
            for (const QRect& r : obstacles) {
                if (r.right() < across.left() || r.left() > across.right())
                    continue;
                if (r.bottom() < middle)
                    from = std::max(from, r.bottom() + 1 + gap);
                else if (r.top() > middle)
                    to = std::min(to, r.top() - gap);
                else
                    return std::vector<TTurnedLine>();
            }
            QString text = words[next];
            if (metrics.horizontalAdvance(text) > to - from)
                return std::vector<TTurnedLine>();
            for (++next; next < words.size(); ++next) {
                const QString longer = text + u' ' + words[next];
                if (metrics.horizontalAdvance(longer) > to - from)
                    break;
                text = longer;
            }
            const int length = metrics.horizontalAdvance(text);
            const int top = std::clamp(middle - length / 2, from, std::max(from, to - length));
            lines.push_back({ text, QRect(strip.left(), top, step, length) });
            x += ahead * step;
        }
        return lines;
    };
    // From the template's size down to the sheets' smallest, a few sizes at the most; at each
    // the block of lines starts at the credit's place or as near to it as it stands clear.
    const int start = ahead > 0 ? place.left() : place.right() + 1;
    const int steps = std::max(1, (height - smallest) / 8);
    for (int size = height;; size -= steps) {
        size = std::max(size, smallest);
        for (int shift = 0; shift <= reach; ++shift)
            for (const int x : { start + shift, start - shift }) {
                std::vector<TTurnedLine> lines = layOut(size, x);
                if (!lines.empty())
                    return { std::move(lines), size, turn, QRect(), taLeftJustify, taCenter };
            }
        if (size <= smallest)
            return {};
    }
}

void TSemioSheetOutput::DrawPlacedCredit(
    QPainter& canvas, const TPlacedCredit& credit, const QString& footer)
{
    if (credit.PixelSize > 0)
        SetFontPixelHeight(canvas, credit.PixelSize);
    if (!credit.TemplateRect.isNull()) {
        TextOutRotated(canvas, credit.TemplateRect, footer, credit.Angle,
            AlignmentAnchor(credit.TemplateAlignment));
        return;
    }
    const int ascent = canvas.fontMetrics().ascent();
    for (const TPlacedCredit::TLine& line : credit.Lines) {
        if (credit.Angle == 0) {
            TextOut(canvas, line.Box.left(), line.Box.top(), line.Text);
            continue;
        }
        canvas.save();
        // The text's own top left corner goes to the box's bottom left (reading upwards) or
        // its top right (reading downwards).
        if (credit.Angle == 90)
            canvas.translate(line.Box.left(), line.Box.bottom() + 1);
        else
            canvas.translate(line.Box.right() + 1, line.Box.top());
        canvas.rotate(-credit.Angle);
        canvas.drawText(QPoint(0, ascent), line.Text);
        canvas.restore();
    }
}

TSemioSheetOutput::TPlacedCredit TSemioSheetOutput::PlaceTemplateFooter(QPainter& canvas,
    const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale, const QString& footer,
    const std::vector<QRect>& keepClear, const std::vector<QRect>& frames)
{
    const TStringTextInfo& info = layoutTemplate.CopyrightText();
    SetCanvasFont(canvas, FSemioSheet.PrintTitleFont());
    const int height = std::max(1, std::abs(RoundInt(info.GetHeight() * scale.ScaleY)));
    SetFontPixelHeight(canvas, height);
    const int d = canvas.fontMetrics().descent();
    const double left = info.GetLeft() + layoutTemplate.MargeX();
    const double top = info.GetTop() + layoutTemplate.MargeY();
    const QPoint anchor(RoundInt(left * scale.ScaleX + d), RoundInt(top * scale.ScaleY + d));
    const bool turned = info.FAngle % 180 != 0;
    // Where a turned credit stands in one line at the template's size.
    QRect turnedBox;
    if (turned) {
        // A turned credit runs along the template's side, where nothing else is printed: one
        // that lies whole on the paper, clear of the pictures and names, stays as it is.
        const QSize extent = TextExtent(canvas, footer);
        const QRect rect(anchor,
            QPoint(RoundInt((left + extent.width()) * scale.ScaleX + d),
                RoundInt((top + extent.height()) * scale.ScaleY + d)));
        const int turn = ((info.FAngle % 360) + 360) % 360;
        const QPoint origin = RotatedTextOrigin(
            rect, extent.width(), extent.height(), turn, AlignmentAnchor(info.FAlignment));
        turnedBox = QTransform()
                        .translate(origin.x(), origin.y())
                        .rotate(-turn)
                        .mapRect(QRect(QPoint(0, 0), extent));
        bool clear = QRect(0, 0, FMetrics.PaperWidth, FMetrics.PaperHeight).contains(turnedBox);
        for (const QRect& r : keepClear)
            clear = clear && !r.intersects(turnedBox);
        if (clear)
            return { { { footer, turnedBox } }, height, turn, rect, info.FAlignment, taCenter };
    }
    // The canvas's units a millimetre and a point.
    const double perMM = layoutTemplate.Units() == tuInch ? 100 / 25.4 : 10;
    const int edge = RoundInt(5 * perMM); // printers leave the paper's edge blank
    const int gap = std::max(1, RoundInt(perMM * LeastLineGap / 100.0));
    const int smallest = std::min(height, RoundInt(6 * 25.4 / 72 * perMM));
    const QRect paper
        = QRect(0, 0, FMetrics.PaperWidth, FMetrics.PaperHeight).adjusted(edge, edge, -edge, -edge);
    // The frames' lines, as wide as they are drawn.
    const int pen = std::max(1, (TemplateFrameWidth(canvas) + 1) / 2);
    std::vector<QRect> obstacles = keepClear;
    for (const QRect& frame : frames) {
        const int right = frame.right() + 1;
        const int bottom = frame.bottom() + 1;
        obstacles.push_back(QRect(
            QPoint(frame.left() - pen, frame.top() - pen), QPoint(right + pen, frame.top() + pen)));
        obstacles.push_back(
            QRect(QPoint(frame.left() - pen, bottom - pen), QPoint(right + pen, bottom + pen)));
        obstacles.push_back(QRect(QPoint(frame.left() - pen, frame.top() - pen),
            QPoint(frame.left() + pen, bottom + pen)));
        obstacles.push_back(
            QRect(QPoint(right - pen, frame.top() - pen), QPoint(right + pen, bottom + pen)));
    }
    // How far the template's ink reaches up and down.
    int inkTop = std::numeric_limits<int>::max();
    int inkBottom = std::numeric_limits<int>::min();
    for (const QRect& r : obstacles) {
        inkTop = std::min(inkTop, r.top());
        inkBottom = std::max(inkBottom, r.bottom());
    }
    using TCreditLine = TPlacedCredit::TLine;
    if (turned) {
        TPlacedCredit placed = TurnedFooterLines(
            canvas, footer, turnedBox, info.FAngle, height, smallest, gap, paper, obstacles);
        if (!placed.Lines.empty())
            return placed;
    }
    // The credit at a pixel size in lines no wider than from..to, the first line's top at top
    // (or, with up, the last line's bottom at top), each line aligned as the template asks
    // (at x, within from..to): empty where a word does not fit, a line leaves the paper or
    // one meets the template's ink.
    auto layOut
        = [&](int size, int from, int to, int x, TAlignment alignment, int firstTop, bool up) {
              std::vector<TCreditLine> lines;
              SetFontPixelHeight(canvas, size);
              const QFontMetrics metrics = canvas.fontMetrics();
              const int step = std::max(1, metrics.height());
              const TWrappedName wrapped
                  = WrapName(canvas, footer, std::max(1, to - from), 0, TWrapBreaks::BlanksOnly);
              if (!wrapped.Whole || wrapped.Lines.empty())
                  return lines;
              const int count = int(wrapped.Lines.size());
              int y = up ? firstTop - count * step : firstTop;
              for (int i = 0; i < count; ++i) {
                  const int width = wrapped.Widths[std::size_t(i)];
                  int lineLeft = x;
                  if (alignment == taRightJustify)
                      lineLeft = x - width;
                  else if (alignment == taCenter)
                      lineLeft = x - width / 2;
                  lineLeft = std::clamp(lineLeft, from, std::max(from, to - width));
                  const QRect box(lineLeft, y, width, step);
                  if (!paper.contains(box))
                      return std::vector<TCreditLine>();
                  for (const QRect& r : obstacles)
                      if (r.intersects(box))
                          return std::vector<TCreditLine>();
                  lines.push_back({ wrapped.Lines[std::size_t(i)], box });
                  y += step;
              }
              return lines;
          };
    // Where it may go, in order: at its place; below the template, under its place or across
    // the paper; above the template.
    struct TRoom
    {
        int From;
        int To;
        int X;
        TAlignment Alignment;
        int Top;
        bool Up;
    };
    const int x = anchor.x();
    int from = paper.left();
    int to = paper.right() + 1;
    if (info.FAlignment == taRightJustify)
        to = std::min(to, x);
    else if (info.FAlignment == taCenter) {
        const int half = std::max(0, std::min(x - from, to - x));
        from = x - half;
        to = x + half;
    } else
        from = std::max(from, x);
    const int centre = (paper.left() + paper.right() + 1) / 2;
    std::vector<TRoom> rooms;
    // At its place the line's middle stands on the place's top, as the template has it.
    const int placeTop = anchor.y() - canvas.fontMetrics().height() / 2;
    if (!turned)
        rooms.push_back({ from, to, x, info.FAlignment, placeTop, false });
    if (inkBottom >= inkTop) {
        rooms.push_back({ from, to, x, info.FAlignment, inkBottom + 1 + gap, false });
        rooms.push_back(
            { paper.left(), paper.right() + 1, centre, taCenter, inkBottom + 1 + gap, false });
        rooms.push_back({ paper.left(), paper.right() + 1, centre, taCenter, inkTop - gap, true });
    }
    for (const TRoom& room : rooms) {
        if (room.To - room.From <= 0)
            continue;
        // From the template's size down to the sheets' smallest, a few sizes at the most.
        const int steps = std::max(1, (height - smallest) / 8);
        for (int size = height;; size -= steps) {
            size = std::max(size, smallest);
            std::vector<TCreditLine> lines
                = layOut(size, room.From, room.To, room.X, room.Alignment, room.Top, room.Up);
            if (!lines.empty())
                return { std::move(lines), size, 0, QRect(), taLeftJustify, room.Alignment };
            if (size <= smallest)
                break;
        }
    }
    // No room clear of the template on this paper: at the smallest size below it, as much of
    // it on the paper as goes.
    SetFontPixelHeight(canvas, smallest);
    const TWrappedName wrapped
        = WrapName(canvas, footer, std::max(1, paper.width()), 0, TWrapBreaks::BlanksOnly);
    const int step = std::max(1, canvas.fontMetrics().height());
    TPlacedCredit placed { {}, smallest, 0, QRect(), taLeftJustify, taCenter };
    int y = std::max(inkBottom + 1 + gap, paper.top());
    for (std::size_t i = 0; i < wrapped.Lines.size(); ++i) {
        placed.Lines.push_back({ wrapped.Lines[i],
            QRect(centre - wrapped.Widths[i] / 2, y, wrapped.Widths[i], step) });
        y += step;
    }
    return placed;
}

// Where a template slot's name stands.
struct TSemioSheetOutput::TTemplateName
{
    // The lines keep inside it; its width is the width they wrap to.
    QRect Room;
    // Names below or inside a picture: the top of the slot's name place, which the first
    // line's baseline keeps its descent below (as the template places it).
    int Anchor = 0;
    // The name stands below its picture (which then stands against its slot's bottom).
    bool Below = false;
    // No line rises over it: the bottom of the picture of a name below it.
    int Floor = std::numeric_limits<int>::min();
    // A name above its picture: its last line ends on the room's bottom, the picture's top.
    bool Above = false;
    // A name inside the bottom of its picture: a name of fewer lines than the room holds stands
    // in the lower ones.
    bool Bottom = false;
    // The font's pixel height at the template's name size.
    int Size = 1;
};

struct TSemioSheetOutput::TTemplateNameBlock
{
    TWrappedName Lines;
    int Step = 1;
    // The first line's top.
    int Top = 0;
};

struct TSemioSheetOutput::TTemplatePage
{
    struct TPlace
    {
        TSemioSheetItem* Item = nullptr; // one of Rows'
        int Slot = 0;
        QRect Span;
        // Where the picture is drawn: its slot, less the slot's name place where that lies in
        // the slot (the picture is made smaller to leave the name its place).
        QRect Picture;
        std::optional<TTemplateName> Name; // none: no name printed
    };
    std::unique_ptr<TLayoutTemplate> Prepared;
    TTemplateRects Rects;
    // The page's items, a row at a time as taken from the sheet.
    std::vector<std::unique_ptr<TSemioSheetItems>> Rows;
    std::vector<TPlace> Places;
};

std::vector<QRect> TSemioSheetOutput::TemplatePageInk(
    QPainter& canvas, const TTemplatePage& page, int permille)
{
    std::vector<QRect> ink;
    for (const TTemplatePage::TPlace& place : page.Places) {
        ink.push_back(
            place.Item->nr == SEMIONR_TEXTBAR ? place.Picture.united(place.Span) : place.Picture);
        if (!place.Name)
            continue;
        const TTemplateNameBlock block
            = LayOutTemplateName(canvas, place.Item->Name.trimmed(), *place.Name, permille);
        if (block.Lines.Lines.empty())
            continue;
        int widest = 0;
        for (const int width : block.Lines.Widths)
            widest = std::max(widest, width);
        const int centre = (place.Name->Room.left() + place.Name->Room.right() + 1) / 2;
        ink.push_back(QRect(
            centre - widest / 2, block.Top, widest, int(block.Lines.Lines.size()) * block.Step));
    }
    return ink;
}

int TSemioSheetOutput::ItemBorderWidth(const TSemioSheetItem& item, const QRect& cell) const
{
    QString extraInfo = item.GetExtraInfo();
    const TSemioRenderSettings settings = TSemioSheetRender::ItemSettings(
        TSemioSheetRender::SheetSettings(FSemioSheet), extraInfo, item.ExtraInfoEx());
    return int(Delphi::Trunc(double(cell.width()) * settings.BorderWidth / 283.0));
}

TSemioSheetOutput::TTemplateName TSemioSheetOutput::TemplateNameRoom(
    const TLayoutTemplate& layoutTemplate, const TTemplateRects& rects,
    const std::vector<QRect>& pictures, int own, int slot, int clearance, int gap,
    const TSemioSheetItem& item, const TOutputUnitScale& scale) const
{
    const TPrintSemioNames names = FSemioSheet.PrintSemioNames();
    const QRect& slotRect = rects.Slots[std::size_t(slot)];
    const QRect& picture = pictures[std::size_t(own)];
    // The name place: its top and its height, the name's size (negative in dynamic templates,
    // which give a font's character height; taken before rounding, so that the places of one
    // height give one size).
    const QRect& place = rects.Names[std::size_t(slot)];
    TTemplateName name;
    const TLTFloatRect exact = layoutTemplate.GetSymbolTextRectF(slot);
    name.Size = std::max(1, RoundInt(std::abs(exact.Bottom - exact.Top) * scale.ScaleY));
    int top = place.top();
    int left = place.left();
    int right = place.right();
    const auto* dynamicTemplate = dynamic_cast<const TLayoutTemplateDynamic*>(&layoutTemplate);
    if (TSemioSheetRender::DrawsFrame(item.GetExtraInfo(), layoutTemplate.IgnoreBorder())) {
        const int borderWidth = ItemBorderWidth(item, slotRect);
        left += borderWidth;
        right -= borderWidth;
        if (names == pnInBorderTop)
            top += borderWidth;
        else if (names == pnInBorderBottom && !dynamicTemplate)
            top -= borderWidth;
    }
    // The cell: a dynamic slot's item place (which its cutting frame outlines, when it has one;
    // a card's margins around it keep their glyphs), else the smallest frame around the picture,
    // else the paper.
    QRect cell;
    auto area = [](const QRect& r) { return std::int64_t(r.width()) * r.height(); };
    if (dynamicTemplate)
        cell = TLayoutTemplateDynamic::SlotCell(slotRect, names);
    else
        for (const QRect& frame : rects.Frames)
            if (frame.contains(slotRect.center()) && (cell.isNull() || area(frame) < area(cell)))
                cell = frame;
    if (cell.isNull())
        cell = QRect(0, 0, FMetrics.PaperWidth, FMetrics.PaperHeight);
    const QRect inner = cell.adjusted(clearance, clearance, -clearance, -clearance);
    int roomTop = inner.top();
    int roomBottom = inner.bottom();
    left = std::max(left, inner.left());
    right = std::min(right, inner.right());
    auto across = [&](int from, int to) { return from <= right && to >= left; };
    // The frames' lines across the name's way.
    std::vector<int> lines;
    for (const QRect& frame : rects.Frames)
        if (across(frame.left(), frame.right() + 1)) {
            lines.push_back(frame.top());
            lines.push_back(frame.bottom() + 1);
        }
    const bool inPicture
        = IsNamesInsideMode(names) && top >= picture.top() && top <= picture.bottom();
    if (names == pnAboveSymbol && top < picture.top()) {
        // Above the picture, up to the pictures and lines above it.
        name.Above = true;
        roomBottom = std::min(roomBottom, picture.top() - 1);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const QRect& other = pictures[i];
            if (int(i) != own && across(other.left(), other.right())
                && other.bottom() < picture.top())
                roomTop = std::max(roomTop, other.bottom() + 1 + gap);
        }
        for (const int y : lines)
            if (y < picture.top())
                roomTop = std::max(roomTop, y + clearance);
    } else {
        // From the name place down, to the pictures and lines below it; a name below its
        // picture never over it.
        name.Anchor = top;
        // A dynamic slot's name place lies a quarter of a millimetre below its picture, where
        // its first line's box would rise over the picture; a fixed template keeps its place.
        name.Below = !inPicture && top > picture.top();
        // The first line's box starts its descent above the name place: where the place lies
        // close below the picture (a dynamic slot's a quarter of a millimetre, a fixed one's a
        // tenth of its height), or the picture was made smaller to leave it, the box would rise
        // over the picture. No line rises over it.
        if (name.Below)
            name.Floor = picture.bottom() + 1;
        name.Bottom = inPicture && (names == pnInSymbolBottom || names == pnInBorderBottom)
            && layoutTemplate.SemioNamesInSymbolSpace();
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const QRect& other = pictures[i];
            const bool isOwn = int(i) == own;
            if (across(other.left(), other.right()) && other.top() >= top && !(isOwn && inPicture))
                roomBottom = std::min(roomBottom, other.top() - 1 - gap);
        }
        for (const int y : lines) {
            if (y >= top)
                roomBottom = std::min(roomBottom, y - clearance);
            else if (y > top - name.Size)
                roomTop = std::max(roomTop, y + clearance);
        }
    }
    name.Room = QRect(QPoint(left, roomTop), QPoint(std::max(left, right), roomBottom));
    return name;
}

TSemioSheetOutput::TTemplateNameBlock TSemioSheetOutput::LayOutTemplateName(
    QPainter& canvas, const QString& text, const TTemplateName& name, int permille)
{
    SetCanvasFont(canvas, FSemioSheet.PrintSemioNameFont());
    SetFontPixelHeight(
        canvas, int(std::max<std::int64_t>(1, std::int64_t(name.Size) * permille / 1000)));
    const QFontMetrics metrics = canvas.fontMetrics();
    TTemplateNameBlock block;
    block.Step = std::max(1, metrics.height());
    block.Top = name.Above
        ? name.Room.top()
        : std::max({ name.Anchor - metrics.descent(), name.Floor, name.Room.top() });
    // A name has two lines at the most, as many as its room holds; a font too large to measure
    // (lines of no height) never stands whole.
    const int room = (name.Room.bottom() + 1 - block.Top) / block.Step;
    const int lines = std::clamp(room, 1, 2);
    block.Lines = WrapName(canvas, text, std::max(1, name.Room.width()), lines);
    if ((room < 1 || metrics.height() <= 0) && !block.Lines.Lines.empty())
        block.Lines.Whole = false;
    const int height = int(block.Lines.Lines.size()) * block.Step;
    if (name.Above)
        block.Top = name.Room.bottom() + 1 - height;
    else if (name.Bottom)
        block.Top += lines * block.Step - height;
    return block;
}

int TSemioSheetOutput::TemplateNameScale(QPainter& canvas, const std::vector<TTemplatePage>& pages)
{
    auto fits = [&](int permille) {
        for (const TTemplatePage& page : pages)
            for (const TTemplatePage::TPlace& place : page.Places)
                if (place.Name
                    && !LayOutTemplateName(
                        canvas, place.Item->Name.trimmed(), *place.Name, permille)
                            .Lines.Whole)
                    return false;
        return true;
    };
    return fits(1000) ? 1000 : LargestFittingSize(1, 999, fits);
}

void TSemioSheetOutput::DrawTemplateName(
    QPainter& canvas, const QString& text, const TTemplateName& name, int permille)
{
    const TTemplateNameBlock block = LayOutTemplateName(canvas, text, name, permille);
    const int centre = (name.Room.left() + name.Room.right() + 1) / 2;
    int y = block.Top;
    for (std::size_t i = 0; i < block.Lines.Lines.size(); ++i) {
        TextOut(canvas, centre - block.Lines.Widths[i] / 2, y, block.Lines.Lines[i]);
        y += block.Step;
    }
}

std::vector<TSemioSheetOutput::TTemplatePage> TSemioSheetOutput::LayOutTemplatePages(
    TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale, QSize titleSize, int pen)
{
    const TPrintSemioNames names = FSemioSheet.PrintSemioNames();
    const int count = FSemioSheet.SemioSheetItemCount();
    // What a name keeps free from a line (and from the line's own width) and from the pictures
    // around it: half a millimetre.
    const double unitsPerMM = layoutTemplate.Units() == tuInch ? scale.ScaleY / 25.4 : scale.ScaleY;
    const int gap = std::max(1, RoundInt(unitsPerMM * LeastLineGap / 100.0));
    std::vector<TTemplatePage> pages;
    int index = 0;
    for (int p = 0;; ++p) {
        TTemplatePage page;
        page.Prepared = layoutTemplate.Prepare(FSemioSheet, p, titleSize);
        page.Rects = ConvertTemplateRects(*page.Prepared, scale, names);
        const int columns = page.Prepared->Columns();
        const int slots = int(page.Rects.Slots.size());
        const int pageStart = index;
        for (int row = 0; columns > 0 && row < page.Prepared->Rows() && index < count; ++row) {
            auto rowItems = std::make_unique<TSemioSheetItems>();
            GetRowItems(*rowItems, columns, index);
            for (int i = 0; i < rowItems->Count(); ++i) {
                const int slot = columns * row + i;
                if (slot >= slots)
                    break;
                TSemioSheetItem& item = rowItems->GetItem(i);
                if (!IsDrawableKind(item.nr))
                    continue;
                QRect span = page.Rects.Slots[std::size_t(slot)];
                if (item.nr == SEMIONR_TEXTBAR) {
                    const int end = columns * row + GetTextBarEnd(*rowItems, i) - 1;
                    span = page.Rects.Slots[std::size_t(std::min(end, slots - 1))];
                }
                const QRect& slotRect = page.Rects.Slots[std::size_t(slot)];
                const QRect picture
                    = names != pnNone && !IsNamesInsideMode(names) && item.nr != SEMIONR_TEXTBAR
                    ? PictureBesideName(slotRect, page.Rects.Names[std::size_t(slot)], gap)
                    : slotRect;
                page.Places.push_back({ &item, slot, span, picture, std::nullopt });
            }
            page.Rows.push_back(std::move(rowItems));
        }
        // Only items that take no slot were left: no page for them.
        if (page.Places.empty() && p > 0)
            break;
        std::vector<QRect> pictures;
        for (const TTemplatePage::TPlace& place : page.Places)
            pictures.push_back(place.Item->nr == SEMIONR_TEXTBAR ? place.Picture.united(place.Span)
                                                                 : place.Picture);
        for (std::size_t i = 0; i < page.Places.size(); ++i) {
            TTemplatePage::TPlace& place = page.Places[i];
            if (names != pnNone && place.Item->nr != SEMIONR_TEXTBAR)
                place.Name = TemplateNameRoom(*page.Prepared, page.Rects, pictures, int(i),
                    place.Slot, gap + pen, gap, *place.Item, scale);
        }
        pages.push_back(std::move(page));
        // A template without places takes no items: one page, then stop.
        if (count == 0 || index >= count || index == pageStart)
            break;
    }
    return pages;
}

void TSemioSheetOutput::PutTemplateOnItsPaper(
    TPageDocument& document, const TLayoutTemplate& layoutTemplate)
{
    // A template is made to the size of the device or the sheet it is put on: made smaller it
    // would fit neither. One larger than the paper prints at its own size on a paper that holds
    // it, and the user is told which paper that is before printing.
    const std::unique_ptr<TLayoutTemplate> prepared
        = layoutTemplate.Prepare(FSemioSheet, 0, QSize());
    const QSize extent = TemplateExtent(*prepared);
    auto holds = [](QSize paper, QSize size) {
        return size.width() <= paper.width() && size.height() <= paper.height();
    };
    if (holds(document.PaperSize(), extent))
        return;
    // The paper it goes onto keeps the template's margins on the far sides too.
    // The extent is at most 1e6 tenths; margins are taken in the same range, so that no value
    // a template holds makes the sum overflow.
    const double perUnit = prepared->Units() == tuInch ? 254 : 10;
    auto tenths = [&](double units) {
        const double value = units * perUnit;
        return std::isfinite(value) ? RoundInt(std::clamp(value, 0.0, 1e6)) : 0;
    };
    const QSize framed(
        extent.width() + tenths(prepared->MargeX()), extent.height() + tenths(prepared->MargeY()));
    const TPrinterOrientation orientation = document.Orientation();
    const bool american = IsAmericanPaper(document.PaperType());
    const TPaperType* first = american ? std::begin(AmericanPapers) : std::begin(IsoPapers);
    const TPaperType* last = american ? std::end(AmericanPapers) : std::end(IsoPapers);
    const TPaperType* larger = std::find_if(first, last,
        [&](TPaperType paper) { return holds(PaperSize(paper, orientation), framed); });
    QString paperName;
    if (larger != last) {
        document.SetPaperType(*larger);
        paperName = PaperTypeName(*larger);
    } else {
        // Larger than every usual paper: a paper of its own size.
        document.SetCustomPaperSize(orientation == poLandscape ? framed.transposed() : framed);
        paperName = QStringLiteral("%1 x %2 mm").arg(framed.width() / 10).arg(framed.height() / 10);
    }
    document.AddNotice(Delphi::Format(
        _("The layout template \"%s\" is %d x %d mm, larger than the paper chosen: it is printed "
          "at its own size on %s paper. Put that paper in the printer, or choose a printer that "
          "has it."),
        { layoutTemplate.DisplayName(), (extent.width() + 9) / 10, (extent.height() + 9) / 10,
            paperName }));
}

std::unique_ptr<TLayoutTemplate> TSemioSheetOutput::TemplateOnItsPaper(
    TPageDocument& document, const TLayoutTemplate& layoutTemplate)
{
    if (!dynamic_cast<const TLayoutTemplateDynamic*>(&layoutTemplate)) {
        // A template from a file or the database whose places lie where no paper holds them
        // would print its pictures off the page: the sheet prints on its own grid instead, and
        // the user is told why.
        try {
            layoutTemplate.CheckOnPaper();
        } catch (const ELayoutTemplateError& e) {
            document.AddNotice(Delphi::Format(
                _("%s. The sheet is printed without its layout template."), { e.Message() }));
            return nullptr;
        }
    }
    std::unique_ptr<TLayoutTemplate> own = layoutTemplate.Clone();
    TLayoutTemplate& tmpl = *own;
    const bool card = dynamic_cast<TLayoutTemplateSemioCard*>(&tmpl) != nullptr;
    if (card)
        tmpl.SetOrientation(poPortrait);
    if (const auto* dynamicTemplate = dynamic_cast<const TLayoutTemplateDynamic*>(&tmpl))
        document.SetPaperType(PaperTypeFromOrdinal(dynamicTemplate->PaperType()));
    document.SetUnits(tmpl.Units() == tuInch ? mmLoEnglish : mmLoMetric);
    if (card) {
        // Landscape only when it holds strictly more cards.
        const auto portrait = tmpl.Prepare(FSemioSheet, 0, QSize());
        tmpl.SetOrientation(poLandscape);
        const auto landscape = tmpl.Prepare(FSemioSheet, 0, QSize());
        if (landscape->Columns() * landscape->Rows() <= portrait->Columns() * portrait->Rows())
            tmpl.SetOrientation(poPortrait);
    }
    document.SetOrientation(tmpl.Orientation());
    if (!dynamic_cast<const TLayoutTemplateDynamic*>(&tmpl))
        PutTemplateOnItsPaper(document, tmpl);
    return own;
}

void TSemioSheetOutput::PrintWithLayout(TPageDocument& document, TLayoutTemplate& layoutTemplate)
{
    FSemioSheet.CheckFullLoad();
    if (!layoutTemplate.Internalcheck())
        return;
    if (auto* pageTemplate = dynamic_cast<TLayoutTemplatePage*>(&layoutTemplate)) {
        document.SetOrientation(pageTemplate->Orientation());
        document.SetPaperType(PaperTypeFromOrdinal(pageTemplate->PaperType()));
        if (const auto& print = SemioSheetOutputServices().PrintPageTemplate)
            print(*pageTemplate, document, FSemioSheet, FForPreview);
        return;
    }
    const std::unique_ptr<TLayoutTemplate> own = TemplateOnItsPaper(document, layoutTemplate);
    if (!own) {
        PrintWithoutLayout(document);
        return;
    }
    TLayoutTemplate& tmpl = *own;
    const QString footer = SheetFooterText(FSemioSheet);
    QPainter* canvas = &StartPage(document);
    SetCanvasFont(*canvas, FSemioSheet.PrintTitleFont());
    const QSize titleSize = TextExtent(*canvas, FSemioSheet.Title());
    const TOutputUnitScale scale = GetUnitScale(tmpl);
    // Every page is laid out first: the names of the whole sheet are printed at one size.
    const std::vector<TTemplatePage> pages
        = LayOutTemplatePages(tmpl, scale, titleSize, CuttingPenWidth(*canvas));
    const int permille = TemplateNameScale(*canvas, pages);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            canvas = &StartPage(document);
        const TTemplatePage& page = pages[p];
        FillPageColor(*canvas);
        DrawTemplateFrames(*canvas, *page.Prepared, scale);
        DrawTemplateTexts(*canvas, *page.Prepared, scale);
        DrawTemplateTitle(*canvas, *page.Prepared, scale, titleSize, int(p));
        DrawPlacedCredit(*canvas,
            PlaceTemplateFooter(*canvas, *page.Prepared, scale, footer,
                TemplatePageInk(*canvas, page, permille), page.Rects.Frames),
            footer);
        const bool ignoreBorder = page.Prepared->IgnoreBorder();
        for (const TTemplatePage::TPlace& place : page.Places) {
            TSemioSheetItem& item = *place.Item;
            const QRect& slot = page.Rects.Slots[std::size_t(place.Slot)];
            if (item.nr == SEMIONR_TEXTBAR) {
                (void)DrawItem(*canvas, item, ignoreBorder, place.Span, slot);
                continue;
            }
            // A picture with its name below or above it stands against that side of its room.
            QRect square = place.Picture;
            if (place.Name && (place.Name->Above || place.Name->Below))
                square = PictureTowardsName(
                    ItemPicture(item, ignoreBorder).Image, place.Picture, place.Name->Above);
            (void)DrawItem(*canvas, item, ignoreBorder, square, square);
            if (place.Name)
                DrawTemplateName(*canvas, item.Name.trimmed(), *place.Name, permille);
        }
        if (FForPreview)
            break;
    }
    if (document.PageOpen())
        document.EndPage();
}

std::vector<TSemioSheetOutput::TPrintedTemplatePage> TSemioSheetOutput::TemplatePrintedPages(
    QPainter& canvas, TLayoutTemplate& layoutTemplate, QSize titleSize, const QString& footer)
{
    const TOutputUnitScale scale = GetUnitScale(layoutTemplate);
    const std::vector<TTemplatePage> pages
        = LayOutTemplatePages(layoutTemplate, scale, titleSize, CuttingPenWidth(canvas));
    const int permille = TemplateNameScale(canvas, pages);
    // The canvas's units: a tenth of a millimetre, or a hundredth of an inch.
    const double millimetres = layoutTemplate.Units() == tuInch ? 0.254 : 0.1;
    std::vector<TPrintedTemplatePage> printed;
    for (const TTemplatePage& page : pages) {
        TPrintedTemplatePage& recorded = printed.emplace_back();
        recorded.Credit = PlaceTemplateFooter(canvas, *page.Prepared, scale, footer,
            TemplatePageInk(canvas, page, permille), page.Rects.Frames);
        std::map<int, TPrintedName>& byItem = recorded.Names;
        for (const TTemplatePage::TPlace& place : page.Places) {
            if (!place.Name)
                continue;
            const TTemplateNameBlock block
                = LayOutTemplateName(canvas, place.Item->Name.trimmed(), *place.Name, permille);
            // The name beside its picture, on the side the template's name place lies: a place
            // above the picture keeps the name there also where the sheet asks for names below
            // (its lines then run down from the place). A name over its picture is not beside
            // it.
            const int height = int(block.Lines.Lines.size()) * block.Step;
            const bool above = block.Top + height <= place.Picture.top();
            if (!above && block.Top <= place.Picture.bottom())
                continue;
            TFontData font = FSemioSheet.PrintSemioNameFont();
            const double points = canvas.font().pixelSize() * millimetres * 72 / 25.4;
            font.Size = std::max(1, RoundInt(points));
            byItem[place.Item->_internalindex]
                = { QRect(place.Name->Room.left(), block.Top, place.Name->Room.width(), height),
                      block.Lines.Lines, font, place.Picture, points, above };
        }
    }
    return printed;
}
