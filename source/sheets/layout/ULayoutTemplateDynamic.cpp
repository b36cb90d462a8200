/*
 * Lays out sheet pages on copies of a template, so the listed template keeps its state. Prepare
 * clones the template and calls the virtual PrepareCopy, which fills a layout engine from the
 * sheet and turns the places it returns into slots, frames and texts. The grid version takes rows
 * and columns from the sheet, the card version from the cards that fit, and the page version skips
 * this step and returns a plain copy. Paper sizes are in tenths of a millimetre, engine
 * coordinates in fifths and slots in millimetres, hence the factors 10 and 5.
 */
#include "source/sheets/layout/ULayoutTemplateDynamic.h"

#include "source/sheets/USemioSheet.h"
#include "source/foundation/UDelphi.h"

// PaperTypeA4 has no case of its own: it reaches the default together with unknown numbers.
QSize PaperSizeTenthMM(int paperType)
{
    switch (paperType) {
    case PaperTypeLetter:
        return { 2159, 2794 };
    case 1: // Legal
        return { 2159, 3556 };
    case 7: // A3
        return { 2970, 4200 };
    case 9: // A5
        return { 1480, 2100 };
    default:
        return { 2100, 2970 };
    }
}

int FontHeightValue(const TFontData& font)
{
    // 12 points give 12 * 96 / 72 = 16, returned as -16. SetPageBox and SetSlot divide this by 4
    // and keep the sign.
    return -Delphi::MulDiv(font.Size, 96, 72);
}

// ---- dynamic ----------------------------------------------------------------------------------

TLayoutTemplateDynamic::TLayoutTemplateDynamic() = default;
TLayoutTemplateDynamic::~TLayoutTemplateDynamic() = default;

// Plain new is needed because make_unique cannot reach the protected copy constructor. A derived
// class must return its own type here, or Prepare would run the wrong PrepareCopy.
std::unique_ptr<TLayoutTemplate> TLayoutTemplateDynamic::Clone() const
{
    return std::unique_ptr<TLayoutTemplate>(new TLayoutTemplateDynamic(*this));
}

std::unique_ptr<TLayoutTemplate> TLayoutTemplateDynamic::Prepare(
    TSheetBase& oSemioBase, int iPage, QSize szTitleSize) const
{
    std::unique_ptr<TLayoutTemplate> copy = Clone();
    // A sheet of another kind gets the copy back without a layout.
    if (auto* sheet = dynamic_cast<TSemioSheet*>(&oSemioBase))
        static_cast<TLayoutTemplateDynamic&>(*copy).PrepareCopy(*sheet, iPage, szTitleSize);
    return copy;
}

QSize TLayoutTemplateDynamic::GetPaperSize() const
{
    const QSize size = PaperSizeTenthMM(FPaperType);
    return Orientation() == poLandscape ? size.transposed() : size;
}

// A4 portrait with paperHeight 2920 and margins of 10 gives a box of (210 - 20) * 5 = 950 by (292
// - 20) * 5 = 1360. The title's left is then 95 mm, the middle of the 190 mm width, and the
// footer's top is 272 + 6 = 278 mm when there is no title offset.
void TLayoutTemplateDynamic::SetPageBox(TLayoutFloatRect& box, QSize paper, int paperHeight,
    int iTitleOffset, bool titleOnPage, TSemioSheet& sheet)
{
    box.Left = 0;
    box.Top = 0;
    // Whole millimetres of paper (integer division), less the margins, in layout units.
    const int widthMM = paper.width() / 10;
    const int heightMM = paperHeight / 10;
    box.Right = float((widthMM - MargeX() * 2) * 5);
    box.Bottom = float((heightMM - MargeY() * 2) * 5);
    TStringTextInfo title = TitleText();
    title.SetLeft((double(box.Right) - box.Left) / 10);
    if (titleOnPage)
        title.SetHeight(FontHeightValue(sheet.PrintTitleFont()) / 4.0);
    SetTitleText(title);
    TStringTextInfo footer = CopyrightText();
    footer.SetLeft(0);
    footer.SetTop(double(box.Bottom) / 5 + iTitleOffset + 6);
    SetCopyrightText(footer);
}

// iTitleOffset is worked out in tenths of a millimetre, taken off the paper height, and only then
// cut to whole millimetres for the caller. A title 100 high on A4 shortens the box by 10 mm and
// adds 10 mm to the footer's top, so the footer stays where it was.
void TLayoutTemplateDynamic::InitLayoutCalculations(TSemioSheetLayoutCalculations& oCalculations,
    TSemioSheet& oSemioSheet, int iPage, QSize szTitleSize, int& iTitleOffset)
{
    oCalculations.AddSemioSheet(oSemioSheet, iPage);
    const QSize paper = GetPaperSize();
    int height = paper.height();
    const bool titleOnPage
        = oSemioSheet.PrintTitle() && (iPage == 0 || oSemioSheet.PrintTitleAllPages());
    iTitleOffset = titleOnPage ? std::max(szTitleSize.height(), 0) : 0;
    height = height - iTitleOffset - 50;
    iTitleOffset = iTitleOffset / 10;
    TLayoutFloatRect box;
    SetPageBox(box, paper, height, iTitleOffset, titleOnPage, oSemioSheet);
    oCalculations.SetBoundingBox(box);
    TSemioSheetLayoutCalcOptions& options = oCalculations.SemioSheetLayoutCalcOptions();
    options.SetSemioAlignments({ paAlignHorizontal, paAlignVertical, paSemioSizeUpperLeft });
    options.SetColumnAlignment(taCenter);
    options.SetFixedSpacingHorizontal(50);
    options.SetFixedSpacingVertical(50);
    options.SetSemioSizeCustom(200);
    // Applied after the fixed options above, so that what the sheet's own string sets replaces
    // them.
    options.SetAsString(oSemioSheet.LayoutCalcOptions());
}

// The symbol is a square as wide as r; the rest of r's height is left for the name. With r 40 wide
// and 50 high, a name below starts at 40.25, while a name above starts at 0.25 and moves the
// symbol down to 10. The index must lie within the symbol count set beforehand.
void TLayoutTemplateDynamic::SetSlot(
    int index, const TLayoutFloatRect& r, TPrintSemioNames names, int nameFontHeight)
{
    TStringRect s;
    s.SetTop(r.Top);
    s.SetWidth(double(r.Right) - r.Left);
    s.SetLeft(r.Left);
    s.SetHeight(s.GetWidth());
    const double sTop = s.GetTop();
    const double sHeight = s.GetHeight();
    TStringRect n;
    switch (names) {
    case pnBelowSymbol:
        n.SetTop(sTop + sHeight + 0.25);
        break;
    case pnAboveSymbol:
        n.SetTop(sTop + 0.25);
        s.SetTop(double(r.Bottom) - sHeight);
        break;
    case pnInSymbolTop:
    case pnInBorderTop:
        n.SetTop(sTop + 0.25);
        break;
    case pnInSymbolBottom:
    case pnInBorderBottom:
        // The name starts a fifth of the symbol's height above the lower edge: at 32 in a 40 by 40
        // place.
        n.SetTop(double(r.Bottom) - sHeight / 5);
        break;
    case pnNone:
        break;
    }
    n.FLeft = s.FLeft;
    n.FWidth = s.FWidth;
    n.SetHeight(nameFontHeight / 4.0);
    SetSymbolRect(index, s);
    SetSymbolTextRect(index, n);
}

QRect TLayoutTemplateDynamic::SlotCell(const QRect& symbol, TPrintSemioNames names)
{
    // The engine makes the places of named items a quarter higher than wide (SetSlot).
    const int band = int(Delphi::Round(symbol.width() / 4.0));
    if (names == pnBelowSymbol)
        return symbol.adjusted(0, 0, 0, band);
    if (names == pnAboveSymbol)
        return symbol.adjusted(0, -band, 0, 0);
    return symbol;
}

// Grid size and symbol count must be set before the slots are filled, as slot numbers are row *
// Columns() + position.
void TLayoutTemplateDynamic::PrepareCopy(TSemioSheet& sheet, int iPage, QSize szTitleSize)
{
    SetColumns(sheet.ColumnCount());
    SetRows(sheet.RowCount());
    TSemioSheetLayoutCalculations engine;
    int titleOffset = 0;
    InitLayoutCalculations(engine, sheet, iPage, szTitleSize, titleOffset);
    SetFrameCount(0);
    SetSymbolCount(Columns() * Rows());
    const bool cuttingEdges = sheet.PrintCuttingEdges();
    const TPrintSemioNames names = sheet.PrintSemioNames();
    const int nameHeight = FontHeightValue(sheet.PrintSemioNameFont());
    for (int r = 0; r < Rows(); ++r) {
        int placed = 0;
        for (int k = 0; k < Columns(); ++k) {
            const int p = engine.GetColumnIndex(r, k);
            // A negative index means nothing is placed for this column. Since placed does not
            // advance, later items close up to the left: with the first of four columns empty, row
            // 1 fills slots 4, 5 and 6.
            if (p < 0)
                continue;
            TLayoutFloatRect rect = engine.GetNewLocation(r, p);
            // The title offset is already in millimetres, so it is added after the division by 5.
            rect = { rect.Left / 5, rect.Top / 5 + titleOffset, rect.Right / 5,
                rect.Bottom / 5 + titleOffset };
            if (cuttingEdges)
                AddFrame(MakeStringRectFromValues(rect.Left, rect.Top,
                    double(rect.Right) - rect.Left, double(rect.Bottom) - rect.Top));
            SetSlot(r * Columns() + placed, rect, names, nameHeight);
            ++placed;
        }
    }
}

// Columns are limited by the engine's row as well, because a row may hold fewer items than the
// template has columns.
void TLayoutTemplateDynamic::SetCurrentLocAndSizes(
    TSemioSheetLayoutCalculations& oCalculations) const
{
    for (int r = 0; r < Rows(); ++r)
        for (int c = 0; c < Columns() && c < oCalculations.GetColCount(r); ++c)
            oCalculations.GetSemios(r, c)->SetPosition(oCalculations.GetNewLocation(r, c));
}

// ---- cards ----------------------------------------------------------------------------------

TLayoutTemplateSemioCard::TLayoutTemplateSemioCard()
{
    SetShowTitle(false);
}

std::unique_ptr<TLayoutTemplate> TLayoutTemplateSemioCard::Clone() const
{
    return std::unique_ptr<TLayoutTemplate>(new TLayoutTemplateSemioCard(*this));
}

// Hides the base method instead of overriding it, as the engine type differs. The title height is
// ignored; iPage only decides whether the title takes the sheet's font height.
void TLayoutTemplateSemioCard::InitLayoutCalculations(TSemioCardCalculations& oCalculations,
    TSemioSheet& oSemioSheet, int iPage, QSize, int& iTitleOffset)
{
    oCalculations.SetSemioCardOptions(oSemioSheet.SemioCardOptions());
    const TPrintSemioNames names = oSemioSheet.PrintSemioNames();
    oCalculations.SetSemioTextExternal(names == pnBelowSymbol || names == pnAboveSymbol);
    const QSize paper = GetPaperSize();
    const int height = paper.height() - 50;
    iTitleOffset = 0; // cards leave no room for a title
    const bool titleOnPage
        = oSemioSheet.PrintTitle() && (iPage == 0 || oSemioSheet.PrintTitleAllPages());
    TLayoutFloatRect box;
    SetPageBox(box, paper, height, iTitleOffset, titleOnPage, oSemioSheet);
    oCalculations.SetBoundingBox(box);
}

void TLayoutTemplateSemioCard::PrepareCopy(TSemioSheet& sheet, int iPage, QSize szTitleSize)
{
    TSemioCardCalculations cards;
    int titleOffset = 0;
    InitLayoutCalculations(cards, sheet, iPage, szTitleSize, titleOffset);
    // The grid comes from the cards that fit in the bounding box, so the engine must be set up
    // first.
    SetRows(cards.GetRowCount());
    SetColumns(cards.GetColumnCount());
    SetFrameCount(0);
    SetSymbolCount(Columns() * Rows());
    SetTextCount(0);
    const TPrintSemioNames names = sheet.PrintSemioNames();
    const int nameHeight = FontHeightValue(sheet.PrintSemioNameFont());
    const auto scaled = [&](const TLayoutFloatRect& r) {
        return TLayoutFloatRect { r.Left / 5, r.Top / 5 + titleOffset, r.Right / 5,
            r.Bottom / 5 + titleOffset };
    };
    for (int r = 0; r < Rows(); ++r)
        for (int c = 0; c < Columns(); ++c) {
            const TLayoutFloatRect symbol = scaled(cards.GetSemioLocation(r, c));
            const TLayoutFloatRect card = scaled(cards.GetFrameLocation(r, c));
            AddFrame(MakeStringRectFromValues(card.Left, card.Top, double(card.Right) - card.Left,
                double(card.Bottom) - card.Top));
            // Each card has up to four texts; an empty one adds nothing, so text numbers do not
            // map to card numbers.
            for (int position = 0; position < 4; ++position) {
                TLTText text;
                cards.GetTextLocation(r, c, text, position);
                if (text.text.isEmpty())
                    continue;
                text.info.SetLeft(text.info.GetLeft() / 5);
                text.info.SetHeight(text.info.GetHeight() / 5);
                text.info.SetTop(text.info.GetTop() / 5 + titleOffset);
                AddText(text);
            }
            SetSlot(r * Columns() + c, symbol, names, nameHeight);
        }
}

// ---- pages ----------------------------------------------------------------------------------

TLayoutTemplateServices& LayoutTemplateServices()
{
    static TLayoutTemplateServices services;
    return services;
}

// A null page leaves an empty template that Internalcheck refuses.
TLayoutTemplatePage::TLayoutTemplatePage(std::shared_ptr<IStoredSemioPage> page)
    : FSemioPage(std::move(page))
{
    SetColumnChangeVisible(false);
    SetShowTitle(false);
    if (!FSemioPage)
        return;
    TPageTemplateInfo info;
    // The page's own paper and orientation are the starting values; they are applied below even
    // when no reader is set or reading fails, whereas the grid is set only on success.
    info.PaperType = FSemioPage->PaperType();
    info.Orientation = FSemioPage->StoredOrientation();
    const auto& read = LayoutTemplateServices().ReadPageInfo;
    if (read && read(*FSemioPage, info)) {
        FRowInfo = info.RowInfo;
        SetRows(std::max(info.Rows, 0));
        SetColumns(std::max(info.Columns, 0));
    }
    SetPaperType(info.PaperType);
    SetOrientation(info.Orientation);
}

std::unique_ptr<TLayoutTemplate> TLayoutTemplatePage::Clone() const
{
    // The copy shares the stored page with this template.
    return std::unique_ptr<TLayoutTemplate>(new TLayoutTemplatePage(*this));
}

int TLayoutTemplatePage::GetSymbolCount() const
{
    return Rows() * Columns();
}

bool TLayoutTemplatePage::Internalcheck() const
{
    return FSemioPage != nullptr;
}

std::unique_ptr<TLayoutTemplate> TLayoutTemplatePage::Prepare(TSheetBase&, int, QSize) const
{
    return Clone();
}
