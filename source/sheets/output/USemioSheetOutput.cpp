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
#include "source/foundation/UUtilsStrings.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/UBitmapUtils.h"
#include "source/foundation/graphics/UNameWrap.h"
#include "source/drawing/UExtFonts.h"
#include "source/symbols/USemios.h"

#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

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

// The width the grid pass breaks its credit's lines to: the grid's.
int GridFooterWidth(const TOutputPageMetrics& metrics)
{
    return std::max(1, metrics.PaperWidth - 2 * metrics.FooterX);
}

qsizetype NonBlankLength(const QString& text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

// How many of the credit's words (from its end) lines holding printed of its letters leave
// out; a word cut inside itself counts as printed where its last letter is.
int WordsNotPrinted(const QStringList& words, qsizetype printed)
{
    qsizetype letters = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        letters += words[i].size();
        if (letters > printed)
            return int(words.size() - i);
    }
    return 0;
}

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

// The parts of a level or upright line that keep clear of the boxes: where the line's ink (pen
// wide, its ends reaching half a pen further) would touch a box, the line is broken, its ends a
// pen's width from the box.
std::vector<QLine> LineClearOf(const QLine& line, const std::vector<QRect>& boxes, int pen)
{
    const bool upright = line.x1() == line.x2();
    const int at = upright ? line.x1() : line.y1();
    int from = upright ? std::min(line.y1(), line.y2()) : std::min(line.x1(), line.x2());
    const int to = upright ? std::max(line.y1(), line.y2()) : std::max(line.x1(), line.x2());
    const int half = (pen + 1) / 2;
    // The stretches of the line the boxes cover, in order along it.
    std::vector<std::pair<int, int>> covered;
    for (const QRect& box : boxes) {
        const int across0 = upright ? box.left() : box.top();
        const int across1 = upright ? box.right() : box.bottom();
        if (at + half < across0 || at - half > across1)
            continue;
        const int along0 = upright ? box.top() : box.left();
        const int along1 = upright ? box.bottom() : box.right();
        covered.emplace_back(along0 - pen, along1 + pen);
    }
    if (covered.empty())
        return { line };
    std::sort(covered.begin(), covered.end());
    std::vector<QLine> parts;
    const auto add = [&](int a, int b) {
        if (b > a)
            parts.push_back(upright ? QLine(at, a, at, b) : QLine(a, at, b, at));
    };
    for (const auto& [start, end] : covered) {
        add(from, std::min(to, start));
        from = std::max(from, end);
    }
    add(from, to);
    return parts;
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
            if (semio.FileExists()) {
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
    SetGridFooterFont(canvas);
    const QSize footerExtent = TextExtent(canvas, footer);
    FMetrics.FooterWidth = footerExtent.width();
    FMetrics.FooterHeight = footerExtent.height();
    FMetrics.FooterX = FMetrics.LeftMargin;
    FMetrics.FooterY = FMetrics.TopMargin + FPrinterPageHeight;
    // A credit starts higher where its last line would come within the
    // printer's blank edge of the paper's bottom (5 mm); the grid makes room for it, giving up
    // a third of its height at the most. The lines of a credit longer than that are left out
    // (PlaceGridFooter), and the user is told.
    const int lines
        = int(WrapName(canvas, footer, GridFooterWidth(FMetrics), 0, TWrapBreaks::BlanksOnly)
                  .Lines.size());
    const int below = std::min(FPrinterPageHeight / 3,
        FMetrics.FooterY + lines * std::max(1, canvas.fontMetrics().height()) - (h - PrinterEdge));
    if (lines > 0 && below > 0) {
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

void TSemioSheetOutput::SetGridFooterFont(QPainter& canvas)
{
    TFontData font = FSemioSheet.PrintTitleFont();
    font.Size = 6;
    SetCanvasFont(canvas, font);
}

TSemioSheetOutput::TPlacedCredit TSemioSheetOutput::PlaceKeepingLicences(
    const QString& footer, const std::function<TPlacedCredit(const QString&)>& place)
{
    TPlacedCredit placed = place(footer);
    const QStringList words = WordsBetweenBlanks(footer);
    const int own = std::min(
        int(WordsBetweenBlanks(FSemioSheet.GetCustomCopyright()).size()), int(words.size()));
    if (placed.WordsLeftOut <= 0 || own <= 0)
        return placed;
    const QStringList rest = words.mid(own);
    // The user's first kept words and the rest, laid out; whether they print whole.
    std::map<int, TPlacedCredit> tried;
    const auto fits = [&](int kept) {
        auto found = tried.find(kept);
        if (found == tried.end())
            found = tried.emplace(kept, place((words.mid(0, kept) + rest).join(u' '))).first;
        return found->second.WordsLeftOut == 0;
    };
    // About as many words as printed in order fit: from there outwards in growing steps, then
    // halving between the last that fits and the first that does not.
    const int printed = int(words.size()) - placed.WordsLeftOut;
    int guess = std::clamp(printed - int(rest.size()), 0, own - 1);
    int good = -1;
    int bad = own;
    if (fits(guess)) {
        good = guess;
        for (int step = 1; good + step < bad; step *= 2) {
            if (!fits(good + step)) {
                bad = good + step;
                break;
            }
            good += step;
        }
    } else {
        bad = guess;
        for (int step = 1;; step *= 2) {
            const int lower = std::max(0, bad - step);
            if (fits(lower)) {
                good = lower;
                break;
            }
            bad = lower;
            if (lower == 0)
                break;
        }
    }
    if (good < 0)
        return placed;
    while (bad - good > 1) {
        const int middle = good + (bad - good) / 2;
        if (fits(middle))
            good = middle;
        else
            bad = middle;
    }
    TPlacedCredit kept = tried.at(good);
    // Its lines are drawn as placed: the template's rect would take the whole credit.
    kept.TemplateRect = QRect();
    kept.Words = int(words.size());
    kept.WordsLeftOut = own - good;
    kept.LeftOutFrom = good;
    return kept;
}

TSemioSheetOutput::TPlacedCredit TSemioSheetOutput::PlaceGridFooter(
    QPainter& canvas, const QString& footer)
{
    return PlaceKeepingLicences(
        footer, [&](const QString& text) { return PlaceGridFooterInOrder(canvas, text); });
}

TSemioSheetOutput::TPlacedCredit TSemioSheetOutput::PlaceGridFooterInOrder(
    QPainter& canvas, const QString& footer)
{
    SetGridFooterFont(canvas);
    const int step = std::max(1, canvas.fontMetrics().height());
    const TWrappedName wrapped
        = WrapName(canvas, footer, GridFooterWidth(FMetrics), 0, TWrapBreaks::BlanksOnly);
    TPlacedCredit placed;
    placed.PixelSize = 0;
    placed.TemplateAlignment = taLeftJustify;
    placed.LinesAlignment = taLeftJustify;
    // No line comes within the printer's blank edge of the paper's bottom.
    const int bottom = FMetrics.PaperHeight - PrinterEdge;
    int y = FMetrics.FooterY;
    for (std::size_t i = 0; i < wrapped.Lines.size() && y + step <= bottom; ++i) {
        placed.Lines.push_back(
            { wrapped.Lines[i], QRect(FMetrics.FooterX, y, wrapped.Widths[i], step) });
        y += step;
    }
    const QStringList words = WordsBetweenBlanks(footer);
    qsizetype printed = 0;
    for (const TPlacedCredit::TLine& line : placed.Lines)
        printed += NonBlankLength(line.Text);
    placed.Words = int(words.size());
    placed.WordsLeftOut = WordsNotPrinted(words, printed);
    return placed;
}

void TSemioSheetOutput::DrawFooter(
    QPainter& canvas, const TPlacedCredit& credit, const QString& footer)
{
    SetGridFooterFont(canvas);
    DrawPlacedCredit(canvas, credit, footer);
}

QString TSemioSheetOutput::CreditNotice(
    const QString& footer, const TPlacedCredit& credit, const QString& templateName)
{
    if (credit.WordsLeftOut <= 0)
        return QString();
    const QStringList words = WordsBetweenBlanks(footer);
    const bool last = credit.LeftOutFrom < 0;
    const qsizetype first = std::clamp<qsizetype>(
        last ? words.size() - credit.WordsLeftOut : credit.LeftOutFrom, 0, words.size());
    const qsizetype end = std::min<qsizetype>(first + credit.WordsLeftOut, words.size());
    qsizetype characters = 0;
    for (qsizetype i = first; i < end; ++i)
        characters += words[i].size();
    QString from = first < words.size() ? words[first] : QString();
    if (from.size() > 40)
        from = from.left(40) + QStringLiteral("...");
    const int left = int(end - first);
    if (!last && templateName.isEmpty())
        return Delphi::Format(
            _("The credit does not fit whole below the grid, which gives up a third of its "
              "height for it at the most: %d of its %d words, the end of your own text (%d "
              "characters, from \"%s\" on), are not printed; the symbol sets' licences and "
              "\"Printed by\" are. Shorten the credit in the sheet's copyright settings."),
            { left, int(words.size()), int(characters), from });
    if (!last)
        return Delphi::Format(
            _("The credit does not fit whole at 6 pt on the paper of the layout template \"%s\": "
              "%d of its %d words, the end of your own text (%d characters, from \"%s\" on), are "
              "not printed; the symbol sets' licences and \"Printed by\" are. Shorten the credit "
              "in the sheet's copyright settings, or choose a larger paper."),
            { templateName, left, int(words.size()), int(characters), from });
    if (templateName.isEmpty())
        return Delphi::Format(
            _("The credit does not fit whole below the grid, which gives up a third of its "
              "height for it at the most: its last %d of %d words (%d characters, from \"%s\" "
              "on) are not printed. Shorten the credit in the sheet's copyright settings."),
            { left, int(words.size()), int(characters), from });
    return Delphi::Format(
        _("The credit does not fit whole at 6 pt on the paper of the layout template \"%s\": "
          "its last %d of %d words (%d characters, from \"%s\" on) are not printed. Shorten the "
          "credit in the sheet's copyright settings, or choose a larger paper."),
        { templateName, left, int(words.size()), int(characters), from });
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

std::vector<QRect> TSemioSheetOutput::GridPageTextBars(int index, int nameLines, int lineHeight)
{
    std::vector<QRect> bars;
    if (!FSemioSheet.PrintCuttingEdges())
        return bars;
    const int count = FSemioSheet.SemioSheetItemCount();
    TSemioSheetItems rowItems;
    // The rows as the print takes them, from a copy of the running index.
    for (int row = 0; row < GridRows() && index < count; ++row) {
        GetRowItems(rowItems, GridColumns(), index);
        const int offset = RowOffset(rowItems.Count());
        for (int i = 0; i < rowItems.Count(); ++i) {
            if (rowItems.GetItem(i).nr != SEMIONR_TEXTBAR)
                continue;
            const QRect cell = CalcCellRect(offset, i, row, nameLines, lineHeight);
            const QRect end
                = CalcCellRect(offset, GetTextBarEnd(rowItems, i) - 1, row, nameLines, lineHeight);
            bars.push_back(cell.united(end));
        }
    }
    return bars;
}

int TSemioSheetOutput::RowOffset(int itemsInRow) const
{
    if (!FSemioSheet.CenterOnRows())
        return 0;
    const int columns = GridColumns();
    if (columns == 1)
        return (FMetrics.PaperWidth - FMetrics.LeftMargin - FMetrics.CentreOffset) / 2
            - FCellSizes.CellWidth / 2;
    if (itemsInRow < columns)
        return ((columns - itemsInRow) * (FCellSizes.CellWidth + FCellSizes.ColumnGap)) / 2;
    return 0;
}

std::vector<QLine> TSemioSheetOutput::CuttingLines(int pen, const std::vector<QRect>& bars) const
{
    std::vector<QLine> whole = WholeCuttingLines(pen);
    if (bars.empty())
        return whole;
    std::vector<QLine> lines;
    for (const QLine& line : whole)
        for (const QLine& part : LineClearOf(line, bars, pen))
            lines.push_back(part);
    return lines;
}

std::vector<QLine> TSemioSheetOutput::WholeCuttingLines(int pen) const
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

void TSemioSheetOutput::DrawCuttingEdges(QPainter& canvas, const std::vector<QRect>& bars)
{
    if (!FSemioSheet.PrintCuttingEdges())
        return;

    canvas.save();
    canvas.setFont(ScissorsFont());
    canvas.setPen(Qt::black);
    const QPoint at = ScissorsAt(canvas);
    TextOut(canvas, at.x(), at.y(), ScissorsSign());

    canvas.setPen(CuttingPen(canvas));
    for (const QLine& line : CuttingLines(CuttingPenWidth(canvas), bars))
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
    // The canvas measures its font at its device's resolution.
    const QPaintDevice* device = canvas.device();
    const QString font = canvas.font().key() + u'@'
        + QString::number(device ? device->logicalDpiX() : 0) + u'x'
        + QString::number(device ? device->logicalDpiY() : 0);
    const QFontMetrics metrics = canvas.fontMetrics();
    return FWrappedNames.Wrap(
        font, text, maxWidth, maxLines,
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
    // Every page and row prints the credit where its first row does.
    const TPlacedCredit credit = PlaceGridFooter(*canvas, footer);
    if (const QString notice = CreditNotice(footer, credit, QString()); !notice.isEmpty())
        document.AddNotice(notice);
    QSize lineExtent;
    FNameLines = CalcCellSizes(*canvas, lineExtent);
    const int lineHeight = lineExtent.height();
    const int columns = GridColumns();
    const int rows = GridRows();
    const int count = FSemioSheet.SemioSheetItemCount();
    const bool pairs = !IsNamesInsideMode(FSemioSheet.PrintSemioNames());
    int index = 0;
    TSemioSheetItems rowItems;
    for (;;) {
        FillPageColor(*canvas);
        const std::vector<QRect> bars = GridPageTextBars(index, FNameLines, lineHeight);
        bool placed = false;
        for (int row = 0;; ++row) {
            DrawFooter(*canvas, credit, footer);
            DrawTitle(*canvas);
            DrawCuttingEdges(*canvas, bars);
            if (count == 0)
                break;
            GetRowItems(rowItems, columns, index);
            const int offset = RowOffset(rowItems.Count());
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

// The box text drawn by TextOutRotated at rect takes, in the canvas's font.
QRect RotatedTextBox(
    QPainter& canvas, const QRect& rect, const QString& text, int angle, int anchor)
{
    const QSize extent = TextExtent(canvas, text);
    const QPoint origin = RotatedTextOrigin(rect, extent.width(), extent.height(), angle, anchor);
    return QTransform()
        .translate(origin.x(), origin.y())
        .rotate(-(angle % 360))
        .mapRect(QRect(QPoint(0, 0), extent));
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

QString TSemioSheetOutput::TemplateText(QPainter& canvas, const TLayoutTemplate& layoutTemplate,
    const TOutputUnitScale& scale, int index, QRect& rect)
{
    const TLTText& text = layoutTemplate.GetTextInfo(index);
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
    rect = QRect(QPoint(RoundInt(left * scale.ScaleX), RoundInt(top * scale.ScaleY)),
        QPoint(RoundInt((left + extent.width()) * scale.ScaleX),
            RoundInt((top + extent.height()) * scale.ScaleY)));
    return shown;
}

void TSemioSheetOutput::DrawTemplateTexts(
    QPainter& canvas, const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale)
{
    for (int i = 0; i < layoutTemplate.TextCount(); ++i) {
        QRect rect;
        const QString shown = TemplateText(canvas, layoutTemplate, scale, i, rect);
        const TStringTextInfo& info = layoutTemplate.GetTextInfo(i).info;
        TextOutRotated(canvas, rect, shown, info.FAngle, AlignmentAnchor(info.FAlignment));
    }
}

bool TSemioSheetOutput::PrintsTemplateTitle(const TLayoutTemplate& layoutTemplate, int page) const
{
    return layoutTemplate.ShowTitle() && FSemioSheet.PrintTitle()
        && (page == 0 || FSemioSheet.PrintTitleAllPages());
}

QRect TSemioSheetOutput::TemplateTitleRect(QPainter& canvas, const TLayoutTemplate& layoutTemplate,
    const TOutputUnitScale& scale, QSize titleSize)
{
    const TStringTextInfo& info = layoutTemplate.TitleText();
    const double left = info.GetLeft() + layoutTemplate.MargeX();
    const double top = info.GetTop() + layoutTemplate.MargeY();
    SetTemplateTitleFont(canvas, layoutTemplate, scale);
    const int d = canvas.fontMetrics().descent();
    return QRect(QPoint(RoundInt(left * scale.ScaleX), RoundInt(top * scale.ScaleY + d)),
        QPoint(RoundInt((left + titleSize.width()) * scale.ScaleX),
            RoundInt((top + titleSize.height()) * scale.ScaleY + d)));
}

namespace {

// 6 pt in a template's canvas units (a tenth of a millimetre or a hundredth of an inch), as the
// credit's least size.
int TemplateSixPoints(const TLayoutTemplate& layoutTemplate)
{
    const double perMM = layoutTemplate.Units() == tuInch ? 100 / 25.4 : 10;
    return int(std::ceil(6 * 25.4 / 72 * perMM - 1e-6));
}

} // namespace

bool TSemioSheetOutput::TemplateTitleReadable(
    QPainter& canvas, const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale)
{
    SetTemplateTitleFont(canvas, layoutTemplate, scale);
    return canvas.font().pixelSize() >= TemplateSixPoints(layoutTemplate);
}

QString TSemioSheetOutput::TemplateTitleNotice(QPainter& canvas,
    const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale,
    const QString& templateName)
{
    if (!PrintsTemplateTitle(layoutTemplate, 0) || FSemioSheet.Title().trimmed().isEmpty()
        || TemplateTitleReadable(canvas, layoutTemplate, scale))
        return QString();
    return Delphi::Format(
        _("The title \"%s\" is not printed: the layout template \"%s\" has room for it only "
          "at less than 6 pt. Choose a shorter title or another template, or print the sheet "
          "without its title."),
        { FSemioSheet.Title(), templateName });
}

void TSemioSheetOutput::DrawTemplateTitle(QPainter& canvas, const TLayoutTemplate& layoutTemplate,
    const TOutputUnitScale& scale, QSize titleSize, int page)
{
    if (!PrintsTemplateTitle(layoutTemplate, page)
        || !TemplateTitleReadable(canvas, layoutTemplate, scale))
        return;
    const TStringTextInfo& info = layoutTemplate.TitleText();
    const QRect rect = TemplateTitleRect(canvas, layoutTemplate, scale, titleSize);
    TextOutRotated(
        canvas, rect, FSemioSheet.Title(), info.FAngle, AlignmentAnchor(info.FAlignment));
}

QRect TSemioSheetOutput::TemplateTitleBox(QPainter& canvas, const TLayoutTemplate& layoutTemplate,
    const TOutputUnitScale& scale, QSize titleSize, int page)
{
    if (!PrintsTemplateTitle(layoutTemplate, page) || FSemioSheet.Title().trimmed().isEmpty()
        || !TemplateTitleReadable(canvas, layoutTemplate, scale))
        return QRect();
    const TStringTextInfo& info = layoutTemplate.TitleText();
    const QRect rect = TemplateTitleRect(canvas, layoutTemplate, scale, titleSize);
    return RotatedTextBox(
        canvas, rect, FSemioSheet.Title(), info.FAngle, AlignmentAnchor(info.FAlignment));
}

void TSemioSheetOutput::SetTemplateTitleFont(
    QPainter& canvas, const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale)
{
    const TStringTextInfo& info = layoutTemplate.TitleText();
    SetCanvasFont(canvas, FSemioSheet.PrintTitleFont());
    const double left = info.GetLeft() + layoutTemplate.MargeX();
    int height = std::abs(RoundInt(info.GetHeight() * scale.ScaleY));
    // A template's title a little under 6 pt (5.5 pt) prints at 6 pt.
    const int smallest = TemplateSixPoints(layoutTemplate);
    if (height * 10 >= smallest * 9)
        height = std::max(height, smallest);
    // A title that would run past the page's margins is drawn smaller (the sheet keeps its font).
    const int room = TitleRoom(RoundInt(left * scale.ScaleX),
        RoundInt(layoutTemplate.MargeX() * scale.ScaleX), info.FAlignment, info.FAngle);
    SetFontPixelHeight(canvas, SizeThatFits(std::max(1, height), 1, [&](int size) {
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

namespace {

// A run of a credit's words on one line: words First..End-1, in the box the line takes, within
// From..To of its row (across the paper for level lines, along it for turned ones).
struct TCreditLine
{
    int First = 0;
    int End = 0;
    QRect Box;
    int From = 0;
    int To = 0;
};

// Lines printed together, level or turned alike, each standing against At as Alignment says
// (turned lines are centred on At along the paper where their rows allow).
struct TCreditBlock
{
    std::vector<TCreditLine> Lines;
    int Angle = 0;
    TAlignment Alignment = taCenter;
    int At = 0;
};

// A credit's words, measured once at each pixel size it is laid out at: a line is as wide as
// its words and the blanks between them, so that laying the credit out at any number of
// places costs no more measuring, and finding a line's words takes a halving search.
class TCreditWords
{
public:
    explicit TCreditWords(const QString& text)
        : FWords(WordsBetweenBlanks(text))
    { }

    [[nodiscard]] int Count() const { return int(FWords.size()); }
    [[nodiscard]] const QStringList& Words() const { return FWords; }

    // Sets the canvas's font (its family already set) to a pixel size; the words are measured
    // at a size the first time it is set.
    void SetSize(QPainter& canvas, int size)
    {
        SetFontPixelHeight(canvas, size);
        auto found = FSizes.find(size);
        if (found == FSizes.end()) {
            TSized sized;
            const QFontMetricsF metrics(canvas.fontMetrics());
            sized.Blank = metrics.horizontalAdvance(u' ');
            sized.Step = std::max(1, canvas.fontMetrics().height());
            sized.Sums.reserve(std::size_t(FWords.size()) + 1);
            sized.Sums.push_back(0);
            for (const QString& word : FWords)
                sized.Sums.push_back(sized.Sums.back() + metrics.horizontalAdvance(word));
            found = FSizes.emplace(size, std::move(sized)).first;
        }
        FSize = size;
        FCurrent = &found->second;
    }
    [[nodiscard]] int Size() const { return FSize; }
    // From one line's top to the next one's.
    [[nodiscard]] int Step() const { return FCurrent->Step; }

    // The length a line of words first..end-1 takes: its measured width, a unit more.
    [[nodiscard]] int Length(int first, int end) const
    {
        return int(std::ceil(Width(first, end))) + 1;
    }
    // The end of the longest line from first on that takes no more than room; first where the
    // first word alone takes more.
    [[nodiscard]] int Fitting(int first, int room) const
    {
        int fits = first;
        int over = Count() + 1;
        while (over - fits > 1) {
            const int middle = fits + (over - fits) / 2;
            if (Length(first, middle) <= room)
                fits = middle;
            else
                over = middle;
        }
        return fits;
    }
    // The length all words from first on take in one line.
    [[nodiscard]] double Rest(int first) const { return Width(first, Count()); }
    [[nodiscard]] QString Line(int first, int end) const
    {
        return FWords.mid(first, end - first).join(u' ');
    }

private:
    [[nodiscard]] double Width(int first, int end) const
    {
        const std::vector<double>& sums = FCurrent->Sums;
        return sums[std::size_t(end)] - sums[std::size_t(first)]
            + FCurrent->Blank * std::max(0, end - first - 1);
    }

    struct TSized
    {
        // The widths of the first n words together, n from 0 on.
        std::vector<double> Sums;
        double Blank = 0;
        int Step = 1;
    };
    QStringList FWords;
    std::map<int, TSized> FSizes;
    int FSize = 0;
    const TSized* FCurrent = nullptr;
};

// Lays a credit's words out in lines on a page: every line within the paper's printable part
// and over nothing printed there (Obstacles; lines placed earlier join them).
class TCreditLayout
{
public:
    TCreditLayout(QPainter& canvas, const QString& text, const QRect& paper,
        std::vector<QRect> obstacles, int gap)
        : FCanvas(canvas)
        , FWords(text)
        , FPaper(paper)
        , FObstacles(std::move(obstacles))
        , FGap(gap)
    { }

    [[nodiscard]] TCreditWords& Words() { return FWords; }
    [[nodiscard]] const QRect& Paper() const { return FPaper; }

    void SetSize(int size)
    {
        if (size != FWords.Size())
            FStrips.clear();
        FWords.SetSize(FCanvas, size);
    }
    [[nodiscard]] bool Clear(const QRect& box) const
    {
        if (!FPaper.contains(box))
            return false;
        return std::none_of(FObstacles.begin(), FObstacles.end(),
            [&](const QRect& r) { return r.intersects(box); });
    }
    // Lines laid out here are kept clear of from now on.
    void Take(const std::vector<TCreditLine>& lines)
    {
        for (const TCreditLine& line : lines)
            FObstacles.push_back(line.Box.adjusted(-FGap, -FGap, FGap, FGap));
        FStrips.clear();
    }
    // How many things the lines keep clear of now; Release(mark) forgets the lines taken since.
    [[nodiscard]] std::size_t Mark() const { return FObstacles.size(); }
    void Release(std::size_t mark)
    {
        FObstacles.resize(std::min(mark, FObstacles.size()));
        FStrips.clear();
    }
    // Whether every line's letters, measured as they are drawn, keep within its box (the
    // canvas at the size the lines were laid out at).
    [[nodiscard]] bool Settled(const std::vector<TCreditLine>& lines, int angle) const
    {
        const QFontMetrics metrics = FCanvas.fontMetrics();
        for (const TCreditLine& line : lines) {
            const int length = angle == 0 ? line.Box.width() : line.Box.height();
            if (metrics.horizontalAdvance(FWords.Line(line.First, line.End)) > length)
                return false;
        }
        return true;
    }

    // Level lines of words from first on, no longer than from..to, each aligned at x within
    // from..to, the first one's top at top going down (with up: the last one's bottom at top).
    // whole: every word, else no lines; otherwise as many lines as stand clear, end saying
    // where they stop.
    std::vector<TCreditLine> Level(int first, int& end, int from, int to, int x,
        TAlignment alignment, int top, bool up, bool whole)
    {
        std::vector<TCreditLine> lines;
        end = first;
        if (to - from <= 0)
            return lines;
        const int step = FWords.Step();
        const auto box = [&](int lineFirst, int lineEnd, int y) {
            const int width = FWords.Length(lineFirst, lineEnd);
            int left = x;
            if (alignment == taRightJustify)
                left = x - width;
            else if (alignment == taCenter)
                left = x - width / 2;
            left = std::clamp(left, from, std::max(from, to - width));
            return QRect(left, y, width, step);
        };
        if (!up) {
            int y = top;
            while (end < FWords.Count()) {
                const int lineEnd = FWords.Fitting(end, to - from);
                if (lineEnd == end)
                    break;
                const QRect lineBox = box(end, lineEnd, y);
                if (!Clear(lineBox))
                    break;
                lines.push_back({ end, lineEnd, lineBox, from, to });
                end = lineEnd;
                y += step;
            }
        } else {
            // The lines above top: as many as the words need, or as many as the room above
            // holds clear.
            std::vector<std::pair<int, int>> spans;
            for (int next = first; next < FWords.Count();) {
                const int lineEnd = FWords.Fitting(next, to - from);
                if (lineEnd == next)
                    break;
                spans.emplace_back(next, lineEnd);
                next = lineEnd;
            }
            int rows = 0;
            while (rows < int(spans.size())
                && Clear(QRect(from, top - (rows + 1) * step, to - from, step)))
                ++rows;
            if (whole)
                rows = int(spans.size());
            for (int i = 0; i < rows; ++i) {
                const auto [lineFirst, lineEnd] = spans[std::size_t(i)];
                const QRect lineBox = box(lineFirst, lineEnd, top - (rows - i) * step);
                if (!Clear(lineBox))
                    break;
                lines.push_back({ lineFirst, lineEnd, lineBox, from, to });
                end = lineEnd;
            }
        }
        if (whole && end < FWords.Count())
            lines.clear();
        return lines;
    }

    // Lines turned a quarter, in strips from x on (ahead 1: reading upwards, the strips
    // following to the right; -1: reading downwards, following to the left), each as long as
    // its strip's room along the paper (less what lies across the strip), centred on middle
    // where the room allows. whole and end as for Level.
    std::vector<TCreditLine> Turned(int first, int& end, int x, int ahead, int middle, bool whole)
    {
        std::vector<TCreditLine> lines;
        end = first;
        const int step = FWords.Step();
        // No room this side of the paper holds the words at all.
        const int strips = (ahead > 0 ? FPaper.right() + 1 - x : x - FPaper.left()) / step;
        if (whole && FWords.Rest(first) > double(strips) * FPaper.height())
            return lines;
        while (end < FWords.Count()) {
            const int stripLeft = ahead > 0 ? x : x - step;
            const std::optional<std::pair<int, int>> room = StripRoom(stripLeft, middle);
            if (!room)
                break;
            const auto [from, to] = *room;
            const int lineEnd = FWords.Fitting(end, to - from);
            if (lineEnd == end)
                break;
            const int length = FWords.Length(end, lineEnd);
            const int top = std::clamp(middle - length / 2, from, std::max(from, to - length));
            const QRect lineBox(stripLeft, top, step, length);
            if (!Clear(lineBox))
                break;
            lines.push_back({ end, lineEnd, lineBox, from, to });
            end = lineEnd;
            x += ahead * step;
        }
        if (whole && end < FWords.Count())
            lines.clear();
        return lines;
    }

    // The whole credit turned, its block starting at start or as near to it as it stands
    // clear, reach at the most either way.
    std::vector<TCreditLine> TurnedNear(int start, int ahead, int middle, int reach)
    {
        for (int shift = 0; shift <= reach; ++shift)
            for (const int x : { start + shift, start - shift }) {
                int end = 0;
                std::vector<TCreditLine> lines = Turned(0, end, x, ahead, middle, true);
                if (!lines.empty())
                    return lines;
                if (shift == 0)
                    break;
            }
        return {};
    }

    // Words from first on laid into the rows of a block placed before, in their order: each row
    // takes as many words as its room holds with the line clear of what is taken now and its
    // letters inside its box; a row that holds none stays empty. end says where they stop.
    TCreditBlock Refill(const TCreditBlock& block, int first, int& end) const
    {
        TCreditBlock filled { {}, block.Angle, block.Alignment, block.At };
        end = first;
        const int step = FWords.Step();
        const QFontMetrics metrics = FCanvas.fontMetrics();
        for (const TCreditLine& row : block.Lines) {
            if (end >= FWords.Count())
                break;
            for (int lineEnd = FWords.Fitting(end, row.To - row.From); lineEnd > end; --lineEnd) {
                const int length = FWords.Length(end, lineEnd);
                QRect box;
                if (block.Angle == 0) {
                    int left = block.At;
                    if (block.Alignment == taRightJustify)
                        left = block.At - length;
                    else if (block.Alignment == taCenter)
                        left = block.At - length / 2;
                    left = std::clamp(left, row.From, std::max(row.From, row.To - length));
                    box = QRect(left, row.Box.top(), length, step);
                } else {
                    const int top = std::clamp(
                        block.At - length / 2, row.From, std::max(row.From, row.To - length));
                    box = QRect(row.Box.left(), top, step, length);
                }
                if (Clear(box) && metrics.horizontalAdvance(FWords.Line(end, lineEnd)) <= length) {
                    filled.Lines.push_back({ end, lineEnd, box, row.From, row.To });
                    end = lineEnd;
                    break;
                }
            }
        }
        return filled;
    }

private:
    // The room along a turned strip of the current size whose left edge is at left: from the
    // paper's top to its bottom, less what lies across the strip above and below middle;
    // none where something lies across middle or the strip leaves the paper.
    std::optional<std::pair<int, int>> StripRoom(int left, int middle)
    {
        if (const auto found = FStrips.find(left); found != FStrips.end())
            return found->second;
        std::optional<std::pair<int, int>> room;
        const int step = FWords.Step();
        if (left >= FPaper.left() && left + step <= FPaper.right() + 1) {
            int from = FPaper.top();
            int to = FPaper.bottom() + 1;
            const int acrossLeft = left - FGap;
            const int acrossRight = left + step - 1 + FGap;
            bool blocked = false;
            for (const QRect& r : FObstacles) {
                if (r.right() < acrossLeft || r.left() > acrossRight)
                    continue;
                if (r.bottom() < middle)
                    from = std::max(from, r.bottom() + 1 + FGap);
                else if (r.top() > middle)
                    to = std::min(to, r.top() - FGap);
                else
                    blocked = true;
            }
            if (!blocked && to > from)
                room = std::make_pair(from, to);
        }
        FStrips.emplace(left, room);
        return room;
    }

    QPainter& FCanvas;
    TCreditWords FWords;
    QRect FPaper;
    std::vector<QRect> FObstacles;
    int FGap;
    // The rooms of the strips tried at the current size, by their left edges.
    std::unordered_map<int, std::optional<std::pair<int, int>>> FStrips;
};

// The bounding box of a block's lines.
QRect BlockBox(const TCreditBlock& block)
{
    QRect box;
    for (const TCreditLine& line : block.Lines)
        box = box.united(line.Box);
    return box;
}

// Gives a credit's blocks (laid out in the order the rooms were filled, words 0..next-1, none
// of their lines taken by the layout) the words in the order a reader takes the page: the
// blocks from top to bottom by their tops (tops within half a line of each other standing side
// by side), then from left to right, each continuing the one before. A turned block counts by its
// top like a level one, also where it reads upwards; its lines follow each other as they were laid
// out (reading upwards, from the left strip on). Each block keeps its rows; the words are laid into
// them again, since other words break into other lines, which can leave a row's end a word short.
// The last block may go on in further rows of its room (turned strips, or level lines not over the
// template, ink). next says how many words the blocks hold now.
void InReadingOrder(
    TCreditLayout& layout, std::vector<TCreditBlock>& blocks, int& next, const QRect& ink)
{
    TCreditWords& words = layout.Words();
    std::vector<std::size_t> order(blocks.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return BlockBox(blocks[a]).top() < BlockBox(blocks[b]).top();
    });
    // Blocks whose tops lie within half a line of the first of them stand side by side: they
    // read from the left.
    for (auto row = order.begin(); row != order.end();) {
        const int top = BlockBox(blocks[*row]).top();
        const auto rowEnd = std::find_if(row, order.end(),
            [&](std::size_t i) { return BlockBox(blocks[i]).top() - top > words.Step() / 2; });
        std::stable_sort(row, rowEnd, [&](std::size_t a, std::size_t b) {
            return BlockBox(blocks[a]).left() < BlockBox(blocks[b]).left();
        });
        row = rowEnd;
    }
    if (std::is_sorted(order.begin(), order.end()))
        return;
    const std::size_t mark = layout.Mark();
    std::vector<TCreditBlock> read;
    int end = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        int blockEnd = end;
        TCreditBlock block = layout.Refill(blocks[order[i]], end, blockEnd);
        if (i + 1 == order.size() && blockEnd < words.Count() && !block.Lines.empty()) {
            // The last block goes on in its room.
            const TCreditLine& row = block.Lines.back();
            int moreEnd = blockEnd;
            std::vector<TCreditLine> more;
            if (block.Angle == 0) {
                const int y = row.Box.top() + words.Step();
                if (ink.isNull() || y > ink.bottom() || row.From > ink.right()
                    || row.To <= ink.left())
                    more = layout.Level(blockEnd, moreEnd, row.From, row.To, block.At,
                        block.Alignment, y, false, false);
            } else {
                const int ahead = block.Angle == 90 ? 1 : -1;
                more = layout.Turned(blockEnd, moreEnd,
                    ahead > 0 ? row.Box.right() + 1 : row.Box.left(), ahead, block.At, false);
            }
            while (!more.empty() && !layout.Settled(more, block.Angle)) {
                moreEnd = more.back().First;
                more.pop_back();
            }
            block.Lines.insert(block.Lines.end(), more.begin(), more.end());
            blockEnd = std::max(blockEnd, moreEnd);
        }
        if (block.Lines.empty())
            continue;
        layout.Take(block.Lines);
        read.push_back(std::move(block));
        end = blockEnd;
    }
    layout.Release(mark);
    blocks = std::move(read);
    next = end;
}

void DrawCreditLines(
    QPainter& canvas, const std::vector<QString>& texts, const std::vector<QRect>& boxes, int angle)
{
    const int ascent = canvas.fontMetrics().ascent();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QRect& box = boxes[i];
        if (angle == 0) {
            TextOut(canvas, box.left(), box.top(), texts[i]);
            continue;
        }
        canvas.save();
        // The text's own top left corner goes to the box's bottom left (reading upwards) or
        // its top right (reading downwards).
        if (angle == 90)
            canvas.translate(box.left(), box.bottom() + 1);
        else
            canvas.translate(box.right() + 1, box.top());
        canvas.rotate(-angle);
        canvas.drawText(QPoint(0, ascent), texts[i]);
        canvas.restore();
    }
}

} // namespace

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
    const auto draw = [&](const std::vector<TPlacedCredit::TLine>& lines, int angle) {
        std::vector<QString> texts;
        std::vector<QRect> boxes;
        for (const TPlacedCredit::TLine& line : lines) {
            texts.push_back(line.Text);
            boxes.push_back(line.Box);
        }
        DrawCreditLines(canvas, texts, boxes, angle);
    };
    draw(credit.Lines, credit.Angle);
    for (const TPlacedCredit::TBlock& block : credit.More)
        draw(block.Lines, block.Angle);
}

TSemioSheetOutput::TPlacedCredit TSemioSheetOutput::PlaceTemplateFooter(QPainter& canvas,
    const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale, const QString& footer,
    const std::vector<QRect>& keepClear, const std::vector<QRect>& frames, const QRect& title)
{
    return PlaceKeepingLicences(footer, [&](const QString& text) {
        return PlaceTemplateFooterInOrder(
            canvas, layoutTemplate, scale, text, keepClear, frames, title);
    });
}

TSemioSheetOutput::TPlacedCredit TSemioSheetOutput::PlaceTemplateFooterInOrder(QPainter& canvas,
    const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale, const QString& footer,
    const std::vector<QRect>& keepClear, const std::vector<QRect>& frames, const QRect& title)
{
    const TStringTextInfo& info = layoutTemplate.CopyrightText();
    SetCanvasFont(canvas, FSemioSheet.PrintTitleFont());
    const int height = std::max(1, std::abs(RoundInt(info.GetHeight() * scale.ScaleY)));
    SetFontPixelHeight(canvas, height);
    const int d = canvas.fontMetrics().descent();
    const double left = info.GetLeft() + layoutTemplate.MargeX();
    const double top = info.GetTop() + layoutTemplate.MargeY();
    const QPoint anchor(RoundInt(left * scale.ScaleX + d), RoundInt(top * scale.ScaleY + d));
    const int turn = ((info.FAngle % 360) + 360) % 360;
    const bool turned = turn % 180 != 0;
    // The canvas's units a millimetre.
    const double perMM = layoutTemplate.Units() == tuInch ? 100 / 25.4 : 10;
    const int edge = RoundInt(5 * perMM); // printers leave the paper's edge blank
    const int gap = std::max(1, RoundInt(perMM * LeastLineGap / 100.0));
    // 6 pt at the least, the template's size where that is larger.
    const int smallest = int(std::ceil(6 * 25.4 / 72 * perMM - 1e-6));
    const int largest = std::max(height, smallest);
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
    // What the template prints, all together.
    QRect ink;
    for (const QRect& r : obstacles)
        ink = ink.united(r);
    if (!title.isNull())
        obstacles.push_back(title);
    TCreditLayout layout(canvas, footer, paper, obstacles, gap);
    TCreditWords& words = layout.Words();
    TPlacedCredit placed;
    placed.Words = words.Count();
    placed.PixelSize = largest;
    if (words.Count() == 0)
        return placed;
    const auto credit = [&](std::vector<TCreditBlock> blocks, int end) {
        placed.PixelSize = words.Size();
        const auto lines = [&](const TCreditBlock& block) {
            std::vector<TPlacedCredit::TLine> texts;
            for (const TCreditLine& line : block.Lines)
                texts.push_back({ words.Line(line.First, line.End), line.Box });
            return texts;
        };
        placed.Lines = lines(blocks.front());
        placed.Angle = blocks.front().Angle;
        placed.LinesAlignment = blocks.front().Alignment;
        for (std::size_t i = 1; i < blocks.size(); ++i)
            placed.More.push_back({ lines(blocks[i]), blocks[i].Angle, blocks[i].Alignment });
        placed.WordsLeftOut = words.Count() - end;
        return placed;
    };
    // A turned credit's place: where its one line stands at the template's size.
    QRect turnedRect;
    QRect turnedPlace;
    if (turned) {
        SetFontPixelHeight(canvas, height);
        const QSize extent = TextExtent(canvas, footer);
        turnedRect = QRect(anchor,
            QPoint(RoundInt((left + extent.width()) * scale.ScaleX + d),
                RoundInt((top + extent.height()) * scale.ScaleY + d)));
        turnedPlace
            = RotatedTextBox(canvas, turnedRect, footer, turn, AlignmentAnchor(info.FAlignment));
        // A turned credit runs along the template's side, where nothing else is printed: one
        // that stands whole at its place and size, clear of everything, stays as it is.
        if (height >= smallest && layout.Clear(turnedPlace)) {
            placed.Lines = { { footer, turnedPlace } };
            placed.PixelSize = height;
            placed.Angle = turn;
            placed.TemplateRect = turnedRect;
            placed.TemplateAlignment = info.FAlignment;
            placed.LinesAlignment = taCenter;
            return placed;
        }
    }
    // The rooms the credit may take whole, in order; each lays it out at the current size.
    struct TRoom
    {
        std::function<std::vector<TCreditLine>()> LayOut;
        int Angle;
        TAlignment Alignment;
    };
    std::vector<TRoom> rooms;
    // Turned lines along the template's side start at its place and follow each other away
    // from it, the block moved no further than reach to stand clear.
    const int ahead = turn == 90 ? 1 : -1;
    const int turnedStart = ahead > 0 ? turnedPlace.left() : turnedPlace.right() + 1;
    const int reach = std::max(turnedPlace.width(), paper.width() / 10);
    const int turnedMiddle = turnedPlace.center().y();
    if (turned)
        rooms.push_back(
            { [&] { return layout.TurnedNear(turnedStart, ahead, turnedMiddle, reach); }, turn,
                taCenter });
    // Level at its place (the line's middle on the place's top, as the template has it), in
    // lines no wider than the template's alignment allows.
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
    const auto level = [&layout](int roomFrom, int roomTo, int at, TAlignment alignment,
                           const std::function<int()>& roomTop, bool up, bool whole, int first,
                           int& end) {
        return layout.Level(first, end, roomFrom, roomTo, at, alignment, roomTop(), up, whole);
    };
    const auto placeTop = [&] { return anchor.y() - words.Step() / 2; };
    const auto below = [&] { return ink.bottom() + 1 + gap; };
    const auto aboveBottom = [&] { return ink.top() - gap; };
    // Beside the template: the paper's strip at either side, below the title where the title
    // reaches into it.
    const QRect rightSide(
        QPoint(ink.right() + 1 + gap, paper.top()), QPoint(paper.right(), paper.bottom()));
    const QRect leftSide(
        QPoint(paper.left(), paper.top()), QPoint(ink.left() - 1 - gap, paper.bottom()));
    const auto sideTop = [&](const QRect& side) {
        return !title.isNull() && title.intersects(side)
            ? std::max(side.top(), title.bottom() + 1 + gap)
            : side.top();
    };
    const auto wholeLevel = [&](int roomFrom, int roomTo, int at, TAlignment alignment,
                                std::function<int()> roomTop, bool up) {
        return TRoom { [=, &level] {
                          int end = 0;
                          return level(roomFrom, roomTo, at, alignment, roomTop, up, true, 0, end);
                      },
            0, alignment };
    };
    if (!turned)
        rooms.push_back(wholeLevel(from, to, x, info.FAlignment, placeTop, false));
    const bool hasInk = !ink.isNull();
    if (hasInk) {
        rooms.push_back(wholeLevel(from, to, x, info.FAlignment, below, false));
        rooms.push_back(
            wholeLevel(paper.left(), paper.right() + 1, centre, taCenter, below, false));
        if (rightSide.width() > 0)
            rooms.push_back(wholeLevel(
                rightSide.left(), rightSide.right() + 1, rightSide.left(), taLeftJustify,
                [&, rightSide] { return sideTop(rightSide); }, false));
        if (leftSide.width() > 0)
            rooms.push_back(wholeLevel(
                leftSide.left(), leftSide.right() + 1, leftSide.right() + 1, taRightJustify,
                [&, leftSide] { return sideTop(leftSide); }, false));
        for (const int side : { 1, -1 })
            rooms.push_back(
                { [&layout, &rightSide, &leftSide, &paper, side] {
                     int end = 0;
                     const int start = side > 0 ? rightSide.left() : leftSide.right() + 1;
                     return layout.Turned(0, end, start, side, paper.center().y(), true);
                 },
                    side > 0 ? 90 : 270, taCenter });
        rooms.push_back(
            wholeLevel(paper.left(), paper.right() + 1, centre, taCenter, aboveBottom, true));
    } else {
        rooms.push_back(wholeLevel(
            paper.left(), paper.right() + 1, centre, taCenter, [&] { return paper.top(); }, false));
    }
    for (const TRoom& room : rooms) {
        // The largest size from the template's down to 6 pt at which the room holds it.
        const int size = LargestFittingSize(smallest, largest, [&](int trial) {
            layout.SetSize(trial);
            return !room.LayOut().empty();
        });
        layout.SetSize(size);
        std::vector<TCreditLine> lines = room.LayOut();
        if (!lines.empty() && layout.Settled(lines, room.Angle))
            return credit({ { std::move(lines), room.Angle, room.Alignment } }, words.Count());
    }
    // No one room holds it: at 6 pt it runs through the rooms there are, in turn (at its place,
    // below the template, above it, at either side); what none of them holds is left out. The
    // first room the lines take can shut others off (lines at the place standing in the room
    // below, narrower than it): each room is tried first in turn, the others following in
    // their order, and the run that holds the most words, given to its blocks in the order they
    // read, prints.
    layout.SetSize(smallest);
    std::vector<TCreditBlock> blocks;
    int next = 0;
    const auto fill
        = [&](std::vector<TCreditLine> lines, int end, int angle, TAlignment alignment, int at) {
              // Lines whose letters would run past their boxes end the block.
              while (!lines.empty() && !layout.Settled(lines, angle)) {
                  end = lines.back().First;
                  lines.pop_back();
              }
              if (lines.empty())
                  return;
              layout.Take(lines);
              blocks.push_back({ std::move(lines), angle, alignment, at });
              next = end;
          };
    const auto flowLevel = [&](int roomFrom, int roomTo, int at, TAlignment alignment, int roomTop,
                               bool up) {
        if (next >= words.Count())
            return;
        int end = next;
        std::vector<TCreditLine> lines
            = layout.Level(next, end, roomFrom, roomTo, at, alignment, roomTop, up, false);
        // Going down from under the template, the room starts at its first strip that
        // lies clear (below the lines an earlier room took there).
        for (int y = roomTop + words.Step(); !up && roomTop > ink.bottom() && lines.empty()
             && y + words.Step() <= layout.Paper().bottom() + 1;
             y += words.Step()) {
            if (!layout.Clear(QRect(roomFrom, y - words.Step(), roomTo - roomFrom, words.Step()))
                && layout.Clear(QRect(roomFrom, y, roomTo - roomFrom, words.Step())))
                lines = layout.Level(next, end, roomFrom, roomTo, at, alignment, y, up, false);
        }
        fill(std::move(lines), end, 0, alignment, at);
    };
    // A strip beside the template narrower than this takes turned lines.
    const int levelSide = RoundInt(40 * perMM);
    const auto flowSide = [&](const QRect& side, int direction) {
        if (next >= words.Count() || side.width() <= 0)
            return;
        if (side.width() >= levelSide) {
            // From the first strip of the side that lies clear (below the title and the lines
            // above the template).
            int y = sideTop(side);
            while (y + words.Step() <= side.bottom() + 1
                && !layout.Clear(QRect(side.left(), y, side.width(), words.Step())))
                y += words.Step();
            flowLevel(side.left(), side.right() + 1, direction > 0 ? side.left() : side.right() + 1,
                direction > 0 ? taLeftJustify : taRightJustify, y, false);
            return;
        }
        int end = next;
        std::vector<TCreditLine> lines = layout.Turned(next, end,
            direction > 0 ? side.left() : side.right() + 1, direction, paper.center().y(), false);
        fill(std::move(lines), end, direction > 0 ? 90 : 270, taCenter, paper.center().y());
    };
    const auto flowPlace = [&] {
        if (!turned) {
            // A place below the template lies in the room below it, which then takes the lines
            // from the top: they read downwards in order.
            if (!hasInk || placeTop() <= ink.bottom())
                flowLevel(from, to, x, info.FAlignment, placeTop(), false);
            return;
        }
        // Along the template's side at its place, or as near to it as a line stands clear.
        bool found = false;
        for (int shift = 0; shift <= reach && !found && next < words.Count(); ++shift)
            for (const int start : { turnedStart + shift, turnedStart - shift }) {
                int end = next;
                std::vector<TCreditLine> lines
                    = layout.Turned(next, end, start, ahead, turnedMiddle, false);
                if (!lines.empty()) {
                    fill(std::move(lines), end, turn, taCenter, turnedMiddle);
                    found = true;
                    break;
                }
            }
    };
    std::vector<std::function<void()>> flows { flowPlace };
    if (hasInk) {
        flows.push_back(
            [&] { flowLevel(paper.left(), paper.right() + 1, centre, taCenter, below(), false); });
        flows.push_back([&] {
            flowLevel(paper.left(), paper.right() + 1, centre, taCenter, aboveBottom(), true);
        });
        flows.push_back([&] { flowSide(rightSide, 1); });
        flows.push_back([&] { flowSide(leftSide, -1); });
        // The room below in the lines the template's place allows, tried first only.
        if (!turned)
            flows.push_back([&] { flowLevel(from, to, x, info.FAlignment, below(), false); });
    } else {
        flows.push_back([&] {
            flowLevel(paper.left(), paper.right() + 1, centre, taCenter, paper.top(), false);
        });
    }
    const std::size_t inOrder = hasInk && !turned ? flows.size() - 1 : flows.size();
    const std::size_t mark = layout.Mark();
    std::vector<TCreditBlock> best;
    int bestNext = 0;
    for (std::size_t first = 0; first < flows.size() && bestNext < words.Count(); ++first) {
        layout.Release(mark);
        blocks.clear();
        next = 0;
        flows[first]();
        for (std::size_t i = 0; i < inOrder; ++i)
            if (i != first)
                flows[i]();
        // The run as it reads: the words given to its blocks in reading order.
        layout.Release(mark);
        InReadingOrder(layout, blocks, next, ink);
        if (next > bestNext) {
            bestNext = next;
            best = std::move(blocks);
        }
    }
    blocks = std::move(best);
    next = bestNext;
    if (blocks.empty()) {
        placed.PixelSize = smallest;
        placed.WordsLeftOut = words.Count();
        return placed;
    }
    return credit(std::move(blocks), next);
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
    QPainter& canvas, const TTemplatePage& page, const TOutputUnitScale& scale, int permille)
{
    std::vector<QRect> ink;
    for (int i = 0; i < page.Prepared->TextCount(); ++i) {
        QRect rect;
        const QString shown = TemplateText(canvas, *page.Prepared, scale, i, rect);
        const TStringTextInfo& info = page.Prepared->GetTextInfo(i).info;
        ink.push_back(
            RotatedTextBox(canvas, rect, shown, info.FAngle, AlignmentAnchor(info.FAlignment)));
    }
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
    // The page whose credit leaves the most words out, if any does: the user is told.
    TPlacedCredit leftOut;
    leftOut.WordsLeftOut = 0;
    // Told where the template has no readable room for the title the user asks for.
    QString titleNotice;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            canvas = &StartPage(document);
        const TTemplatePage& page = pages[p];
        FillPageColor(*canvas);
        DrawTemplateFrames(*canvas, *page.Prepared, scale);
        DrawTemplateTexts(*canvas, *page.Prepared, scale);
        DrawTemplateTitle(*canvas, *page.Prepared, scale, titleSize, int(p));
        if (p == 0)
            titleNotice
                = TemplateTitleNotice(*canvas, *page.Prepared, scale, layoutTemplate.DisplayName());
        const TPlacedCredit credit = PlaceTemplateFooter(*canvas, *page.Prepared, scale, footer,
            TemplatePageInk(*canvas, page, scale, permille), page.Rects.Frames,
            TemplateTitleBox(*canvas, *page.Prepared, scale, titleSize, int(p)));
        if (credit.WordsLeftOut > leftOut.WordsLeftOut)
            leftOut = credit;
        DrawPlacedCredit(*canvas, credit, footer);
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
    if (const QString notice = CreditNotice(footer, leftOut, layoutTemplate.DisplayName());
        !notice.isEmpty())
        document.AddNotice(notice);
    if (!titleNotice.isEmpty())
        document.AddNotice(titleNotice);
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
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const TTemplatePage& page = pages[p];
        TPrintedTemplatePage& recorded = printed.emplace_back();
        recorded.Credit = PlaceTemplateFooter(canvas, *page.Prepared, scale, footer,
            TemplatePageInk(canvas, page, scale, permille), page.Rects.Frames,
            TemplateTitleBox(canvas, *page.Prepared, scale, titleSize, int(p)));
        for (const TTemplatePage::TPlace& place : page.Places) {
            if (place.Item->nr != SEMIONR_TEXTBAR)
                continue;
            // The band the pass draws the bar in: from its place to the end of its span.
            const QRect& slot = page.Rects.Slots[std::size_t(place.Slot)];
            recorded.Bars[place.Item->_internalindex]
                = FitTextBar(canvas, place.Item->GetExtraInfo(), place.Item->ExtraInfoEx(),
                    QRect(slot.topLeft(), place.Span.bottomRight()));
        }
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
