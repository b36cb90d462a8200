#pragma once

// The one place where a semiosheet becomes printed pages: TSemioSheetOutput draws the sheet,
// page by page, into a page document (which the preview shows, and which is printed or written
// as PDF). Without a layout template the items go into a grid of ColumnCount x RowCount square
// cells computed from the paper, with title, footer, optional cutting marks and the names;
// with a template into the template's slots (the template pass).
//
// The grid pass draws in hundredths of a millimetre. Items are read only through the sheet's
// item operations, so a sheet whose editor is open prints the editor's items. Items whose
// semio is unknown or whose picture is missing take no cell. An item like one drawn shortly
// before in the same pass (same kind and texts) is drawn from that item's finished picture:
// its file is read once and the page document keeps the picture once.

#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/UNameWrap.h"
#include "source/foundation/graphics/UPrintSemioNames.h"

#include <QImage>
#include <QLine>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QFont;
class QPainter;
class TLayoutTemplate;
class TLayoutTemplatePage;
class TPageDocument;
class TSemioSheet;

struct TOutputPageMetrics
{
    int LeftMargin = 0;
    int TopMargin = 0;
    int CentreOffset = 0;
    int TitleWidth = 0;
    int TitleHeight = 0;
    int FooterX = 0;
    int FooterY = 0;
    int FooterWidth = 0;
    int FooterHeight = 0;
    int PaperHeight = 0;
    int PaperWidth = 0;
    // Where the grid's first row starts: 13/10 of the title's height below the top margin, lower
    // where a small title would leave no room for the cutting line above the row.
    int GridTop = 0;
    // The highest the first cutting line may lie: half a millimetre below the title's lowest ink
    // (without a title: no limit).
    int FirstLineLeast = 0;
};

struct TOutputCellSizes
{
    int CellWidth = 0;
    int CellHeight = 0;
    int ColumnGap = 0;
    int RowGap = 0;
};

// Names printed inside the cell (or not at all), as opposed to below or above it.
[[nodiscard]] bool IsNamesInsideMode(TPrintSemioNames mode);
// The item kinds that draw something: semios and the special items except the empty space.
[[nodiscard]] bool IsDrawableKind(int nr);
// "Printed by Ordanix (web address)" after the sheet's symbol-set credits.
[[nodiscard]] QString SheetFooterText(TSemioSheet& sheet);

// Template rectangles converted into page units (0.1 mm or 0.01 inch).
struct TTemplateRects
{
    std::vector<QRect> Frames;
    std::vector<QRect> Names;
    std::vector<QRect> Slots;
};

struct TOutputUnitScale
{
    double ScaleX = 10;
    double ScaleY = 10;
};

struct TSemioSheetOutputServices
{
    // Prints a sheet through a free-layout page template (the page editor's part); unset:
    // such a sheet prints nothing.
    std::function<void(TLayoutTemplatePage&, TPageDocument&, TSemioSheet&, bool forPreview)>
        PrintPageTemplate;
};
[[nodiscard]] TSemioSheetOutputServices& SemioSheetOutputServices();

// Makes SemioSheetServices().Output render through TSemioSheetOutput (the program entry and
// the tools call it once).
void InstallSemioSheetOutput();

class TSemioSheetOutput
{
public:
    TSemioSheetOutput(TSemioSheet& sheet, bool forPreview);
    virtual ~TSemioSheetOutput();
    TSemioSheetOutput(const TSemioSheetOutput&) = delete;
    TSemioSheetOutput& operator=(const TSemioSheetOutput&) = delete;

    [[nodiscard]] TSemioSheet& SemioSheet() const { return FSemioSheet; }
    [[nodiscard]] bool ForPreview() const { return FForPreview; }

    // The template pass when the sheet names a known template, else the grid pass.
    void Print(TPageDocument& document);
    void PrintWithoutLayout(TPageDocument& document);
    void PrintWithLayout(TPageDocument& document, TLayoutTemplate& layoutTemplate);
    // A fixed template larger than the document's paper: the pages go onto the smallest usual
    // paper that holds it at its own size (else a paper of its size), and the document tells
    // the user so (TPageDocument::Notices).
    void PutTemplateOnItsPaper(TPageDocument& document, const TLayoutTemplate& layoutTemplate);
    // The template the template pass lays the sheet out on, and the document's paper, units and
    // orientation set as the print sets them for it: a dynamic template's paper, a card's
    // orientation that holds the more cards, a fixed template on the paper that holds it. Null
    // where the template's places lie off every paper: the sheet then prints on its own grid,
    // and the document tells the user why.
    [[nodiscard]] std::unique_ptr<TLayoutTemplate> TemplateOnItsPaper(
        TPageDocument& document, const TLayoutTemplate& layoutTemplate);
    // The sheet's template from the fixed list, then the dynamic list; nullptr when neither
    // holds it.
    [[nodiscard]] TLayoutTemplate* FindLayoutTemplate();

    // The geometry of the grid pass (after a pass; also used by the geometry recorder).
    [[nodiscard]] const TOutputPageMetrics& Metrics() const { return FMetrics; }
    [[nodiscard]] const TOutputCellSizes& CellSizes() const { return FCellSizes; }
    [[nodiscard]] int NameLines() const { return FNameLines; }
    // The font the names below or above the pictures are printed in: the sheet's, smaller where
    // the rows cannot give the names their lines at its size.
    [[nodiscard]] const TFontData& NameFont() const { return FNameFont; }

    // The sign printed at the cutting lines' top left corner, and its font.
    [[nodiscard]] static QString ScissorsSign();
    [[nodiscard]] static QFont ScissorsFont();

protected:
    // Fills the row list with at most maxItems taken cells from the running index on.
    void GetRowItems(TSemioSheetItems& rowItems, int maxItems, int& index);
    void CalcPageMargins(QPainter& canvas, const QString& footer);
    // The number of name lines (0 for names inside); lineExtent's height is the name line
    // height. Where some name does not fit three lines at the size the rows allow, the grid
    // takes the largest smaller size at which every name fits them, else fits fewer lines (at
    // none: the names that do not fit are printed smaller one by one). Cells always have a size
    // and rows follow each other down the page. Ends promptly for every grid, font and page.
    int CalcCellSizes(QPainter& canvas, QSize& lineExtent);
    [[nodiscard]] QRect CalcCellRect(
        int rowOffset, int column, int row, int nameLines, int lineHeight) const;
    // The cell after the last one the text bar at position of the row covers (TextBarEnd): it
    // runs over the row's empty places, never under the row's next item that draws.
    [[nodiscard]] static int GetTextBarEnd(const TSemioSheetItems& rowItems, int position);
    // The width of the dashed cutting lines on the canvas (device units, whole).
    [[nodiscard]] static int CuttingLineWidth(QPainter& canvas);
    // The dashed cutting lines of a grid page (none when the sheet prints no cutting edges):
    // first the lines down the page, then those across it; pen is the lines' width. No line
    // runs through a text bar of the page (bars: their boxes, GridPageTextBars): a line that
    // would is broken there, its ends a line's width clear of the bar.
    [[nodiscard]] std::vector<QLine> CuttingLines(int pen, const std::vector<QRect>& bars) const;
    // The boxes of the text bars of the grid page whose first item is the one at index, as the
    // grid pass prints them (across the cells they span); none when the sheet prints no
    // cutting edges, which are all they are taken for.
    [[nodiscard]] std::vector<QRect> GridPageTextBars(int index, int nameLines, int lineHeight);
    // How far the cells of a row of that many items move right (the sheet's centred rows).
    [[nodiscard]] int RowOffset(int itemsInRow) const;
    // The ink of the scissors sign at the grid's top left corner, in canvas units; empty when
    // the sheet prints no cutting edges. The canvas keeps its font.
    [[nodiscard]] QRect ScissorsInk(QPainter& canvas) const;
    // The width of the item's border in a cell (canvas units).
    [[nodiscard]] int ItemBorderWidth(const TSemioSheetItem& item, const QRect& cell) const;
    // A name below or above its picture in the grid, as printed: the box its lines take (as
    // wide as the width they were wrapped to, centred on the cell; from the first line's top to
    // the last one's bottom), the lines and their font.
    struct TPrintedName
    {
        QRect Box;
        std::vector<QString> Lines;
        TFontData Font;
        // The room the picture beside the name is drawn in (the template pass's), canvas units;
        // empty where the pass does not say.
        QRect Picture;
        // The font's size in points as printed, where it lies between whole points (the font
        // holds it rounded); 0: the font's size.
        double Points = 0;
        // The name stands above its picture, else below it: where the template's name place
        // lies, whatever place the sheet asks for.
        bool Above = false;
    };
    // Where the item's name prints beside cell (the grid pass's square of its picture) with
    // nameLines lines of lineHeight in its row.
    [[nodiscard]] TPrintedName PrintedName(QPainter& canvas, const TSemioSheetItem& item,
        const QRect& cell, int nameLines, int lineHeight);
    // A credit as printed: its lines, each in the box it takes on the page (canvas units; a
    // turned line's box is the strip it runs along), at one pixel size. Where no one room of
    // the page holds it, it goes on in further blocks elsewhere on the page; what no room holds
    // at all is not printed, and the placement says how much that is (the print tells the user).
    struct TPlacedCredit
    {
        struct TLine
        {
            QString Text;
            QRect Box;
        };
        // Lines printed together, level or turned alike, standing against each other as
        // Alignment says.
        struct TBlock
        {
            std::vector<TLine> Lines;
            int Angle = 0;
            TAlignment Alignment = taCenter;
        };
        // The first block.
        std::vector<TLine> Lines;
        // The canvas font's pixel size; 0: the font the canvas has.
        int PixelSize = 1;
        // 0 for level lines, else 90 (reading upwards, lines following to the right) or 270
        // (reading downwards, lines following to the left).
        int Angle = 0;
        // A turned credit printed whole at the template's own place and size: the template's
        // rect and alignment for the text (null: the lines are drawn as placed).
        QRect TemplateRect;
        TAlignment TemplateAlignment = taLeftJustify;
        // How the lines stand against each other: flush left, flush right or centred.
        TAlignment LinesAlignment = taCenter;
        // Where the credit goes on after the first block, in the order it reads.
        std::vector<TBlock> More;
        // The credit's words, and how many of them no room holds: those are not printed.
        int Words = 0;
        int WordsLeftOut = 0;
        // The first word left out: the words left out run from it (the user's own words from
        // their end, so that the symbol sets' licences and "Printed by" stay whole); -1: the
        // last WordsLeftOut words of the credit.
        int LeftOutFrom = -1;
    };
    // What the template pass prints on each page beside its pictures, page by page: the names
    // below or above their pictures, by the item's index in the sheet (the box of its lines in
    // canvas units, the lines and their font with its size in points), and the credit.
    // The text bars as it sets their words in their bands, by the item's index in the sheet (in
    // canvas units). titleSize: the title's extent at the sheet's title font.
    struct TPrintedTemplatePage
    {
        std::map<int, TPrintedName> Names;
        TPlacedCredit Credit;
        std::map<int, TFittedTextBar> Bars;
    };
    // Where the grid pass prints the credit: at 6 pt from the grid's left edge down from the
    // footer's place, broken between words into lines as wide as the grid; lines that would
    // come within the printer's blank edge of the paper's bottom are left out (WordsLeftOut).
    // The canvas keeps the credit's font.
    // Where words must be left out, the user's own words go first (see PlaceKeepingLicences).
    [[nodiscard]] TPlacedCredit PlaceGridFooter(QPainter& canvas, const QString& footer);
    // What the user is told before printing when a placed credit leaves words out (empty when
    // it prints whole): the layout template's name, or the grid's when templateName is empty,
    // and how much of the credit is not printed.
    [[nodiscard]] static QString CreditNotice(
        const QString& footer, const TPlacedCredit& credit, const QString& templateName);
    // Whether the template pass prints the title on page: the sheet asks for it there and the
    // template shows one.
    [[nodiscard]] bool PrintsTemplateTitle(const TLayoutTemplate& layoutTemplate, int page) const;
    // Whether the template's place holds the title at 6 pt or more (it shrinks to its room):
    // a title that would print smaller prints nowhere, and the user is told
    // (TemplateTitleNotice).
    [[nodiscard]] bool TemplateTitleReadable(
        QPainter& canvas, const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale);
    [[nodiscard]] std::vector<TPrintedTemplatePage> TemplatePrintedPages(
        QPainter& canvas, TLayoutTemplate& layoutTemplate, QSize titleSize, const QString& footer);
    // Sets the canvas to the font the template pass prints the (prepared) template's title in:
    // the template's title height, smaller where the title would run past the page's margins.
    void SetTemplateTitleFont(
        QPainter& canvas, const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale);
    // The width of the template pass's frame lines on the canvas, and whether they are dashed
    // (the cutting frames of a dynamic template) or solid.
    [[nodiscard]] static int TemplateFrameWidth(QPainter& canvas);
    [[nodiscard]] static bool TemplateFramesDashed(const TLayoutTemplate& layoutTemplate);
    // Draws one item; returns its border width in canvas units.
    virtual int DrawItem(QPainter& canvas, TSemioSheetItem& item, bool ignoreBorder,
        const QRect& spanRect, const QRect& cellRect);
    void FillPageColor(QPainter& canvas);
    QPainter& StartPage(TPageDocument& document);
    // The font of a stored font with the greyscale ink applied to its colour.
    void SetCanvasFont(QPainter& canvas, const TFontData& font);

    // The sheet's column and row counts as the grid pass uses them (stored extremes clamped).
    [[nodiscard]] int GridColumns() const;
    [[nodiscard]] int GridRows() const;

    [[nodiscard]] static TOutputUnitScale GetUnitScale(const TLayoutTemplate& layoutTemplate);
    [[nodiscard]] static TTemplateRects ConvertTemplateRects(const TLayoutTemplate& layoutTemplate,
        const TOutputUnitScale& scale, TPrintSemioNames names);

private:
    // An item's finished picture, with the extra info as the renderer completed it.
    struct TItemPicture
    {
        QImage Image; // null: the item has no picture
        QString ExtraInfo;
    };
    class TItemPictures;
    struct TTemplateName;
    struct TTemplateNameBlock;
    struct TTemplatePage;
    // A name below or above its picture, cut into the lines it is printed in.
    struct TNameBlock
    {
        TWrappedName Lines;
        TFontData Font;
        // From one line's top to the next's.
        int Step = 0;
        [[nodiscard]] int Height() const { return int(Lines.Lines.size()) * Step; }
    };

    // The item's picture, drawn once for every item like it in the pass.
    [[nodiscard]] const TItemPicture& ItemPicture(const TSemioSheetItem& item, bool ignoreBorder);

    void DrawTemplateFrames(
        QPainter& canvas, const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale);
    void DrawTemplateTexts(
        QPainter& canvas, const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale);
    // The template's text number index as it is drawn: sets the canvas to its font and gives
    // the text shown and the rectangle it is drawn by (TextOutRotated).
    [[nodiscard]] QString TemplateText(QPainter& canvas, const TLayoutTemplate& layoutTemplate,
        const TOutputUnitScale& scale, int index, QRect& rect);
    void DrawTemplateTitle(QPainter& canvas, const TLayoutTemplate& layoutTemplate,
        const TOutputUnitScale& scale, QSize titleSize, int page);
    // What the user is told where the sheet's title does not print at a readable size on the
    // (prepared) template's first page; empty where it prints or is not asked for.
    [[nodiscard]] QString TemplateTitleNotice(QPainter& canvas,
        const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale,
        const QString& templateName);
    // Sets the canvas to the title's font and gives the rectangle the title is drawn by.
    [[nodiscard]] QRect TemplateTitleRect(QPainter& canvas, const TLayoutTemplate& layoutTemplate,
        const TOutputUnitScale& scale, QSize titleSize);
    // The box the title's letters take on page, level or turned; null where it prints none.
    [[nodiscard]] QRect TemplateTitleBox(QPainter& canvas, const TLayoutTemplate& layoutTemplate,
        const TOutputUnitScale& scale, QSize titleSize, int page);
    // Where the template's credit prints, by one rule for every road that prints a sheet: each
    // line at 6 pt or more (the template's size where that is larger), whole on the paper
    // within the printer's blank edge, and clear of the title, of keepClear (the page's
    // pictures, names and texts) and of the frames' lines. The credit stays at its place where
    // it stands clear there (a turned one in one line as the template has it; broken into
    // lines and made smaller down to 6 pt where it must), else it takes the first room that
    // holds it whole: along the template's side near its place (turned credits), below the
    // template, beside it (level, then turned), above it under the title. Where no one room
    // holds it, it runs at 6 pt through its place, the rooms below and above the template and
    // those beside it, each block clear of the ones before; the words none of them holds are
    // left out and counted: the user's own words first (see PlaceKeepingLicences). The blocks
    // then take the words in the order a reader takes the page: by their tops, then from the
    // left, each block continuing the one before. Takes time in
    // proportion to the credit's length: each word is measured once at each size tried. The
    // canvas keeps the sheet's title font at some size.
    [[nodiscard]] TPlacedCredit PlaceTemplateFooter(QPainter& canvas,
        const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale, const QString& footer,
        const std::vector<QRect>& keepClear, const std::vector<QRect>& frames, const QRect& title);
    // The credit placed by place, where that leaves words out, with as many of the user's own
    // words (the sheet's custom copyright, which the credit starts with) as it holds together
    // with the rest whole: the symbol sets' licences and "Printed by". Where not even those fit,
    // the credit as place left it.
    [[nodiscard]] TPlacedCredit PlaceKeepingLicences(
        const QString& footer, const std::function<TPlacedCredit(const QString&)>& place);
    [[nodiscard]] TPlacedCredit PlaceGridFooterInOrder(QPainter& canvas, const QString& footer);
    [[nodiscard]] TPlacedCredit PlaceTemplateFooterInOrder(QPainter& canvas,
        const TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale, const QString& footer,
        const std::vector<QRect>& keepClear, const std::vector<QRect>& frames, const QRect& title);
    void DrawPlacedCredit(QPainter& canvas, const TPlacedCredit& credit, const QString& footer);
    // What a template page's credit keeps clear of: its pictures, its names as printed and the
    // template's texts.
    [[nodiscard]] std::vector<QRect> TemplatePageInk(
        QPainter& canvas, const TTemplatePage& page, const TOutputUnitScale& scale, int permille);
    // The pages of the template pass laid out before any is drawn: each page's template, its
    // items in their slots and where their names may stand.
    // pen: the frames' line width.
    [[nodiscard]] std::vector<TTemplatePage> LayOutTemplatePages(
        TLayoutTemplate& layoutTemplate, const TOutputUnitScale& scale, QSize titleSize, int pen);
    // Where the name of the item in slot may stand: by its picture, inside the slot's cell (the
    // frame around it; for a dynamic slot without one its item's place), clearance away from
    // the frames' lines and gap from the pictures of the page (pictures[own] is the item's).
    [[nodiscard]] TTemplateName TemplateNameRoom(const TLayoutTemplate& layoutTemplate,
        const TTemplateRects& rects, const std::vector<QRect>& pictures, int own, int slot,
        int clearance, int gap, const TSemioSheetItem& item, const TOutputUnitScale& scale) const;
    // The name in its room at permille thousandths of its template size (at least one pixel),
    // in as many lines as the room holds, two at the most; the canvas keeps the name's font.
    [[nodiscard]] TTemplateNameBlock LayOutTemplateName(
        QPainter& canvas, const QString& text, const TTemplateName& name, int permille);
    // The largest share (in thousandths) of their template sizes at which every name of the
    // pages stands whole in its room: one size for all of the sheet's names.
    [[nodiscard]] int TemplateNameScale(QPainter& canvas, const std::vector<TTemplatePage>& pages);
    void DrawTemplateName(
        QPainter& canvas, const QString& text, const TTemplateName& name, int permille);
    // Draws the grid's credit as PlaceGridFooter placed it.
    void DrawFooter(QPainter& canvas, const TPlacedCredit& credit, const QString& footer);
    // Sets the canvas to the font the grid prints its credit in (6 pt).
    void SetGridFooterFont(QPainter& canvas);
    void DrawTitle(QPainter& canvas);
    // The width a template's title anchored at anchor (device units, on a page with margin
    // at either side) has before it runs past a margin; 0: no limit (a turned title).
    [[nodiscard]] int TitleRoom(int anchor, int margin, TAlignment alignment, int angle) const;
    // The largest size of the font (at most its own) at which the text fits maxWidth and, with
    // maxHeight > 0, is no higher than maxHeight.
    [[nodiscard]] TFontData FontThatFits(
        QPainter& canvas, TFontData font, const QString& text, int maxWidth, int maxHeight = 0);
    void DrawCuttingEdges(QPainter& canvas, const std::vector<QRect>& bars);
    // The grid's cutting lines from end to end, text bars or not.
    [[nodiscard]] std::vector<QLine> WholeCuttingLines(int pen) const;
    // The scissors sign's top left corner on the canvas in its font.
    [[nodiscard]] QPoint ScissorsAt(QPainter& canvas) const;
    // How far the horizontal cutting lines lie below the tops of the rows (negative: above
    // them).
    [[nodiscard]] int CuttingLineOffset() const;
    // The horizontal cutting line above row (RowCount: a row gap below the last row).
    [[nodiscard]] int CuttingLineY(int row) const;
    // The line drawn below the last row, clear of the footer; pen is the line's width.
    [[nodiscard]] int LastCuttingLineY(int pen) const;
    // The width names below or above their pictures are wrapped to; pen: the cutting lines'
    // width.
    [[nodiscard]] int NameWidth(int pen) const;
    // Whether a row's picture and its names in that many lines, one above the other, end above
    // the next row's cutting line (pen being that line's width) and keep clear of the next row;
    // the same for names above and below, so that both give one grid.
    [[nodiscard]] bool NamesHaveRoom(int lines, int lineHeight, int pen) const;
    // The grid's sizes with nameRoom taken from a row's height before its cell is made square,
    // and lines name lines of lineHeight below or above each cell.
    void GridTrial(int lines, int nameRoom, int lineHeight);
    // The grid for names in lines lines of lineHeight: the first trial when the names have room
    // there, else the largest cells, down to half a row's height, that give them room. False,
    // with those smallest cells, when none does.
    bool FitCellsToNames(int lines, int lineHeight, int pen);
    // A picture with its name below or above it, as one: the picture in its square of the grid
    // (cell), against the side towards its name, the name right by it, centred on the square.
    void DrawNamedItem(QPainter& canvas, TSemioSheetItem& item, const QRect& cell, int lineHeight);
    // The name in the grid's name font, in at most nameLines lines as wide as the cell; smaller
    // where it is not whole at that size.
    [[nodiscard]] TNameBlock LayOutName(
        QPainter& canvas, const TSemioSheetItem& item, int nameLines, int lineHeight);
    // Names inside the picture (or none).
    void DrawItemName(QPainter& canvas, const TSemioSheetItem& item, QRect rect, int borderWidth);
    // A name cut into lines of maxWidth at the canvas's font, at most maxLines of them.
    [[nodiscard]] TWrappedName WrapName(QPainter& canvas, const QString& text, int maxWidth,
        int maxLines, TWrapBreaks breaks = TWrapBreaks::BlanksAndHyphens);
    // The name wrapped at the largest size below size (setSize sets the canvas's font to a
    // size) at which it is whole in the lines linesAt(line height) allows. When no size makes
    // it whole: at size 1, as many of its lines as that allows, a word wider than maxWidth cut
    // inside itself, so that nothing runs out of its room. A size of 1 or less (a font given in
    // pixels) keeps the canvas's font.
    [[nodiscard]] TWrappedName ShrinkName(QPainter& canvas, const QString& text, int maxWidth,
        int size, const std::function<void(int)>& setSize, const std::function<int(int)>& linesAt);

    TSemioSheet& FSemioSheet;
    bool FForPreview;
    int FPrinterPageHeight = 0;
    int FPrinterPageWidth = 0;
    TOutputPageMetrics FMetrics;
    // The title's font on the page: the sheet's, smaller when the title is wider than the
    // printable width.
    TFontData FTitleFont;
    TOutputCellSizes FCellSizes;
    int FNameLines = 0;
    TFontData FNameFont;
    std::unique_ptr<TItemPictures> FItemPictures;
    // The names and credits this output has wrapped: sizes are tried for each, and sheets
    // repeat their names.
    TWrappedNames FWrappedNames;
};
