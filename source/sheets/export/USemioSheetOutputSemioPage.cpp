#include "source/sheets/export/USemioSheetOutputSemioPage.h"

#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/ULayoutTemplate.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "platform/print/PageDocument.h"
#include "source/foundation/UDelphi.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// The grid pass's tenths of a millimetre to recorded half-size coordinates.
constexpr double GridFactor = 2.01;
// A sheet without template is laid out as its print lays it out, in hundredths of a millimetre
// (its margins and gaps are measured in them); its places are recorded in tenths.
constexpr int HundredthsPerTenth = 10;

TFloatRect GridLocation(const QRect& r)
{
    constexpr double factor = GridFactor * HundredthsPerTenth;
    return TFloatRect { float(r.left() / factor), float(r.top() / factor),
        float((r.left() + r.width()) / factor), float((r.top() + r.height()) / factor) };
}

// A line of the grid pass from its first point (Left, Top) to its second (Right, Bottom).
TFloatRect GridLine(const QLine& line)
{
    constexpr double factor = GridFactor * HundredthsPerTenth;
    return TFloatRect { float(line.x1() / factor), float(line.y1() / factor),
        float(line.x2() / factor), float(line.y2() / factor) };
}

TFloatRect SlotLocation(const QRect& r)
{
    return TFloatRect { float(r.left()), float(r.top()), float(r.left() + r.width()),
        float(r.top() + r.height()) };
}

QSize Extent(const QPainter& canvas, const QString& text)
{
    const QFontMetrics metrics = canvas.fontMetrics();
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

// The canvas font as a stored font (the colour of the given one).
TFontData CanvasFont(const QPainter& canvas, const TFontData& like)
{
    TFontData font = like;
    font.AssignQFont(canvas.font());
    return font;
}

// The canvas font of the grid pass, a pixel size in tenths of a millimetre as the places.
TFontData GridFont(const QPainter& canvas, const TFontData& like)
{
    TFontData font = CanvasFont(canvas, like);
    if (font.Size < 0)
        font.Size = std::min(-1, int(Delphi::Round(font.Size / double(HundredthsPerTenth))));
    return font;
}

void SetPixelHeight(QPainter& canvas, double height)
{
    QFont font = canvas.font();
    font.setPixelSize(std::max(1, std::abs(int(Delphi::Round(height)))));
    canvas.setFont(font);
}

// Where a template text of that extent lies, by its alignment (half-size scale).
TFloatRect TemplateTextLocation(const TLayoutTemplate& layoutTemplate, const TStringTextInfo& info,
    QSize extent, int descent, const TOutputUnitScale& half)
{
    const double x = (info.GetLeft() + layoutTemplate.MargeX()) * half.ScaleX;
    const double y = (info.GetTop() + layoutTemplate.MargeY()) * half.ScaleY;
    // The extent and the descent are the canvas's: halved like the locations.
    const double w = extent.width() / 2.0;
    const double h = extent.height() / 2.0;
    const double d2 = descent / 2.0;
    double l = x, t = y + d2, r = x + w, b = y + h + d2;
    if (info.FAlignment == taRightJustify) {
        l = x - w;
        t = y - h + d2;
        r = x;
        b = y + d2;
    } else if (info.FAlignment == taCenter) {
        l = x - w / 2;
        t = y - h / 2 + d2;
        r = x + w / 2;
        b = y + h / 2 + d2;
    }
    const auto round = [](double v) { return float(Delphi::Round(v)); };
    return TFloatRect { round(l), round(t), round(r), round(b) };
}

// The lines of a text bar as its print fits them to its band (none where the print sets its
// text as it is), located on the page, and the size its words print at.
void RecordTextBarLines(TOPSemioInfo& info, const TFittedTextBar& bar,
    const std::function<TFloatRect(const QRect&)>& located)
{
    for (const TFittedTextBar::TLine& line : bar.Lines)
        info.BarLines.push_back({ line.Text, located(line.Box) });
    info.BarPoints = bar.Points;
}

} // namespace

TSemioSheetOutputSemioPage::TSemioSheetOutputSemioPage(TSemioSheet& sheet, bool forPreview)
    : TSemioSheetOutput(sheet, forPreview)
{ }

bool TSemioSheetOutputSemioPage::Recorded(int nr) const
{
    return IsDrawableKind(nr) || (nr == SEMIONR_SPACE && FIncludeEmptySemios);
}

void TSemioSheetOutputSemioPage::RecordCredit(TOPSemioPage& page, const TPlacedCredit& credit,
    const QString& footer, const TFontData& font, int alignment, const QString& templateName,
    const std::function<TFloatRect(const QRect&)>& located)
{
    // The box a block's lines take, upright: a turned block's before it turns, as long as its
    // lines, as deep as their strips, about the same centre.
    const auto blockLocation
        = [&located](const std::vector<TPlacedCredit::TLine>& lines, int angle) {
              QRect box;
              for (const TPlacedCredit::TLine& line : lines)
                  box = box.united(line.Box);
              if (angle % 180 != 0)
                  box = QRect(box.center().x() - box.height() / 2,
                      box.center().y() - box.width() / 2, box.height(), box.width());
              return located(box);
          };
    const auto texts = [](const std::vector<TPlacedCredit::TLine>& lines) {
        std::vector<QString> result;
        for (const TPlacedCredit::TLine& line : lines)
            result.push_back(line.Text);
        return result;
    };
    // A block's lines in runs that follow each other line by line: where the print moved a
    // line on past something in the way, the lines after it make a block of their own, which
    // stands where they print. A run holds a dozen lines at the most, so that each line of a
    // page's object stands within a fraction of a line of its printed place.
    constexpr std::size_t runLines = 12;
    const auto runs = [](const std::vector<TPlacedCredit::TLine>& lines, int angle) {
        std::vector<std::vector<TPlacedCredit::TLine>> result;
        const bool level = angle % 180 == 0;
        for (const TPlacedCredit::TLine& line : lines) {
            if (!result.empty() && result.back().size() < runLines) {
                const QRect& last = result.back().back().Box;
                const int step = level ? std::abs(line.Box.top() - last.top())
                                       : std::abs(line.Box.left() - last.left());
                if (std::abs(step - (level ? last.height() : last.width())) <= 1) {
                    result.back().push_back(line);
                    continue;
                }
            }
            result.push_back({ line });
        }
        return result;
    };
    page.CopyrightFont = font;
    page.CopyrightText = footer;
    page.CopyrightNotice = CreditNotice(footer, credit, templateName);
    page.CopyrightMore.clear();
    const auto firstRuns = runs(credit.Lines, credit.Angle);
    page.CopyrightAngle = credit.Angle;
    page.CopyrightAlignment = credit.Lines.size() > 1 ? int(credit.LinesAlignment) : alignment;
    page.CopyrightLines = texts(firstRuns.empty() ? credit.Lines : firstRuns.front());
    page.CopyrightLocation
        = blockLocation(firstRuns.empty() ? credit.Lines : firstRuns.front(), credit.Angle);
    for (std::size_t i = 1; i < firstRuns.size(); ++i)
        page.CopyrightMore.push_back({ texts(firstRuns[i]),
            blockLocation(firstRuns[i], credit.Angle), credit.Angle, page.CopyrightAlignment });
    for (const TPlacedCredit::TBlock& block : credit.More)
        for (const auto& run : runs(block.Lines, block.Angle))
            page.CopyrightMore.push_back(
                { texts(run), blockLocation(run, block.Angle), block.Angle, int(block.Alignment) });
}

void TSemioSheetOutputSemioPage::RecordName(TOPSemioInfo& info, const TPrintedName& name,
    const std::function<TFloatRect(const QRect&)>& located)
{
    info.NameLocation = located(name.Box);
    info.NameLines = name.Lines;
    info.NameFont = name.Font;
    info.NamePoints = name.Points;
    info.NamePlace = name.Above ? pnAboveSymbol : pnBelowSymbol;
}

void TSemioSheetOutputSemioPage::SemioPage(TPageDocument* preview)
{
    FOPSemioPages.Clear();
    if (!preview)
        return;
    SemioSheet().CheckFullLoad();
    // Laid out on the paper the sheet's print starts from; the template pass puts a template
    // on its own paper as the print does.
    SemioSheet().SetPrintPaper(*preview);
    if (TLayoutTemplate* layoutTemplate = FindLayoutTemplate())
        SemioPageWithLayout(*preview, *layoutTemplate);
    else
        SemioPageWithoutLayout(*preview);
}

void TSemioSheetOutputSemioPage::SemioPageWithoutLayout(TPageDocument& preview)
{
    FOPSemioPages.Clear();
    TSemioSheet& sheet = SemioSheet();
    sheet.CheckFullLoad();
    preview.SetOrientation(sheet.GetOrientation());
    // Laid out in the printed output's units; the places the viewer and agenda files take
    // over are recorded in tenths of a millimetre.
    preview.SetUnits(mmHiMetric);
    const QString footer = SheetFooterText(sheet);
    QPainter* canvas = &StartPage(preview);
    CalcPageMargins(*canvas, footer);
    QSize lineExtent;
    const int nameLines = CalcCellSizes(*canvas, lineExtent);
    const int lineHeight = lineExtent.height();
    const TOutputPageMetrics& m = Metrics();
    const int columns = GridColumns();
    const int rows = GridRows();
    const int count = sheet.SemioSheetItemCount();
    int index = 0;
    TSemioSheetItems rowItems;
    for (;;) {
        TOPSemioPage& page = FOPSemioPages.AddPage(
            m.PaperHeight / double(HundredthsPerTenth), m.PaperWidth / double(HundredthsPerTenth));
        page.Paper = preview.PaperType();
        page.Orientation = preview.Orientation();
        page.LocationDivisor = float(GridFactor);
        if (sheet.PrintTitle()) {
            SetCanvasFont(*canvas, sheet.PrintTitleFont());
            const QSize extent = Extent(*canvas, sheet.Title());
            const int left
                = (m.PaperWidth - 2 * m.LeftMargin) / 2 + m.LeftMargin - m.TitleWidth / 2;
            page.TitleFont = GridFont(*canvas, sheet.PrintTitleFont());
            page.TitleText = sheet.Title();
            page.TitleLocation
                = GridLocation(QRect(left, m.TopMargin, extent.width(), extent.height()));
            page.TitleAngle = 0;
            page.TitleAlignment = taLeftJustify;
        }
        {
            const TPlacedCredit credit = PlaceGridFooter(*canvas, footer);
            TFontData footerFont = sheet.PrintTitleFont();
            footerFont.Size = 6;
            RecordCredit(page, credit, footer, GridFont(*canvas, footerFont), taLeftJustify,
                QString(), [](const QRect& box) { return GridLocation(box); });
        }
        const int pen = CuttingLineWidth(*canvas);
        for (const QLine& line : CuttingLines(pen, GridPageTextBars(index, nameLines, lineHeight)))
            page.CuttingLines.push_back({ GridLine(line) });
        page.CuttingLineWidth = float(pen / (GridFactor * HundredthsPerTenth));
        if (const QRect scissors = ScissorsInk(*canvas); !scissors.isEmpty())
            page.ScissorsLocation = GridLocation(scissors);

        const bool namesBeside = !IsNamesInsideMode(sheet.PrintSemioNames());
        bool placed = false;
        for (int row = 0; count > 0; ++row) {
            GetRowItems(rowItems, columns, index);
            const int offset = RowOffset(rowItems.Count());
            for (int i = 0; i < rowItems.Count(); ++i) {
                TSemioSheetItem& item = rowItems.GetItem(i);
                if (!Recorded(item.nr))
                    continue;
                const QRect cell = CalcCellRect(offset, i, row, nameLines, lineHeight);
                // A text bar's band reaches from its cell to the last one it spans.
                QRect band = cell;
                if (item.nr == SEMIONR_TEXTBAR) {
                    const int last = GetTextBarEnd(rowItems, i) - 1;
                    band.setBottomRight(
                        CalcCellRect(offset, last, row, nameLines, lineHeight).bottomRight());
                }
                placed = placed || IsDrawableKind(item.nr);
                TOPSemioInfo& info = page.AddSemioInfo(item._internalindex, GridLocation(band));
                info.NamePlace = sheet.PrintSemioNames();
                if (item.nr == SEMIONR_TEXTBAR)
                    RecordTextBarLines(info,
                        FitTextBar(*canvas, item.GetExtraInfo(), item.ExtraInfoEx(), band),
                        [](const QRect& box) { return GridLocation(box); });
                if (namesBeside && item.nr != SEMIONR_TEXTBAR && IsDrawableKind(item.nr)) {
                    // The name as the print sets it beside the picture, so that a page made
                    // from the sheet prints it alike.
                    const TPrintedName name
                        = PrintedName(*canvas, item, cell, nameLines, lineHeight);
                    RecordName(info, name, GridLocation);
                }
            }
            if (row + 1 >= rows || index >= count)
                break;
        }
        if (!placed && page.SemioInfos.empty() && FOPSemioPages.Count() > 1) {
            // Only items that take no cell were left: the printed output has no such page.
            preview.EndPage();
            preview.DeletePage(preview.PageCount() - 1);
            FOPSemioPages.DeleteLast();
            break;
        }
        if (ForPreview() || count == 0 || index >= count)
            break;
        canvas = &StartPage(preview);
    }
    if (preview.PageOpen())
        preview.EndPage();
}

void TSemioSheetOutputSemioPage::SemioPageWithLayout(
    TPageDocument& preview, TLayoutTemplate& layoutTemplate)
{
    FOPSemioPages.Clear();
    TSemioSheet& sheet = SemioSheet();
    sheet.CheckFullLoad();
    if (!layoutTemplate.Internalcheck())
        return;
    // The paper, orientation and template the print takes: a page made from the sheet holds
    // all of its places where the print puts them.
    const std::unique_ptr<TLayoutTemplate> own = TemplateOnItsPaper(preview, layoutTemplate);
    if (!own) {
        SemioPageWithoutLayout(preview);
        return;
    }
    TLayoutTemplate& onPaper = *own;
    const QString footer = SheetFooterText(sheet);
    QPainter* canvas = &StartPage(preview);
    const TOutputUnitScale full = GetUnitScale(onPaper);
    const TOutputUnitScale half { full.ScaleX / 2, full.ScaleY / 2 };
    // The extent the printed output lays the template out with, and the title as recorded.
    SetCanvasFont(*canvas, sheet.PrintTitleFont());
    const QSize layoutTitleSize = Extent(*canvas, sheet.Title());
    const TPrintSemioNames names = sheet.PrintSemioNames();
    // The names as the print sets them, page by page, in the units the locations are halves of.
    const std::vector<TPrintedTemplatePage> printed
        = TemplatePrintedPages(*canvas, onPaper, layoutTitleSize, footer);
    const auto halved = [](const QRect& r) {
        return TFloatRect { float(r.left() / 2.0), float(r.top() / 2.0),
            float((r.left() + r.width()) / 2.0), float((r.top() + r.height()) / 2.0) };
    };
    const int count = sheet.SemioSheetItemCount();
    int index = 0;
    TSemioSheetItems rowItems;
    for (int p = 0;; ++p) {
        const QSizeF paper = preview.PageSize();
        TOPSemioPage& page = FOPSemioPages.AddPage(paper.height(), paper.width());
        page.Paper = preview.PaperType();
        page.Orientation = preview.Orientation();
        const std::unique_ptr<TLayoutTemplate> prepared
            = onPaper.Prepare(sheet, p, layoutTitleSize);
        const TTemplateRects rects = ConvertTemplateRects(*prepared, half, names);
        // The title where the print sets it: none where the template holds it at under 6 pt.
        if (PrintsTemplateTitle(*prepared, p) && TemplateTitleReadable(*canvas, *prepared, full)) {
            const TStringTextInfo& info = prepared->TitleText();
            // The title's font as the print sets it for this page's template.
            SetTemplateTitleFont(*canvas, *prepared, full);
            const QSize titleSize = Extent(*canvas, sheet.Title());
            const int titleDescent = canvas->fontMetrics().descent();
            page.TitleFont = CanvasFont(*canvas, sheet.PrintTitleFont());
            page.TitleText = sheet.Title();
            page.TitleLocation
                = TemplateTextLocation(*prepared, info, titleSize, titleDescent, half);
            page.TitleAngle = info.FAngle;
            page.TitleAlignment = info.FAlignment;
        }
        if (std::size_t(p) < printed.size()) {
            const TPlacedCredit& credit = printed[std::size_t(p)].Credit;
            SetCanvasFont(*canvas, sheet.PrintTitleFont());
            SetPixelHeight(*canvas, credit.PixelSize);
            RecordCredit(page, credit, footer, CanvasFont(*canvas, sheet.PrintTitleFont()),
                prepared->CopyrightText().FAlignment, layoutTemplate.DisplayName(), halved);
        }
        const int columns = prepared->Columns();
        const int slots = int(rects.Slots.size());
        const int pageStart = index;
        for (int row = 0; columns > 0 && row < prepared->Rows() && index < count; ++row) {
            GetRowItems(rowItems, columns, index);
            for (int i = 0; i < rowItems.Count(); ++i) {
                const int slot = columns * row + i;
                if (slot >= slots)
                    break;
                TSemioSheetItem& item = rowItems.GetItem(i);
                if (!Recorded(item.nr))
                    continue;
                TFloatRect location = SlotLocation(rects.Slots[std::size_t(slot)]);
                if (item.nr == SEMIONR_TEXTBAR) {
                    const int end = columns * row + GetTextBarEnd(rowItems, i) - 1;
                    const TFloatRect last
                        = SlotLocation(rects.Slots[std::size_t(std::min(end, slots - 1))]);
                    location.Right = last.Right;
                    location.Bottom = last.Bottom;
                }
                TOPSemioInfo& info = page.AddSemioInfo(item._internalindex, location);
                info.NamePlace = names;
                if (std::size_t(p) < printed.size()) {
                    const auto& bars = printed[std::size_t(p)].Bars;
                    if (const auto bar = bars.find(item._internalindex); bar != bars.end())
                        RecordTextBarLines(info, bar->second, halved);
                    const auto& onPage = printed[std::size_t(p)].Names;
                    const auto name = onPage.find(item._internalindex);
                    if (name != onPage.end()) {
                        // The picture as printed beside its name: the print fits its square
                        // picture into the room the template leaves it, centred across and
                        // against the room's side towards the name.
                        const QRect& room = name->second.Picture;
                        if (!room.isEmpty()) {
                            const int side = std::min(room.width(), room.height());
                            const int top
                                = name->second.Above ? room.top() : room.bottom() + 1 - side;
                            info.location = halved(
                                QRect(room.left() + (room.width() - side) / 2, top, side, side));
                        }
                        RecordName(info, name->second, halved);
                    }
                }
            }
        }
        for (const QRect& frame : rects.Frames)
            page.AddFrameInfo(SlotLocation(frame));
        page.FrameLineWidth = float(TemplateFrameWidth(*canvas) / 2.0);
        page.FramesDashed = TemplateFramesDashed(*prepared);
        page.ItemsUnframed = prepared->IgnoreBorder();
        // A template without places takes no items: one page, then stop.
        if (ForPreview() || count == 0 || index >= count || index == pageStart)
            break;
        canvas = &StartPage(preview);
    }
    if (preview.PageOpen())
        preview.EndPage();
}
