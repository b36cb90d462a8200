/*
 * Turns a sheet into an RTF document in memory and, for saving, into bytes that go to disk in one
 * step. Building follows a page plan: the layout gives rows and columns, the plan gives the item
 * index and span of each cell, and the loop fills one table per planned page. Picture size and
 * PNGs are worked out once, on the first page, because they need the width of a real table cell;
 * later pages reuse both.
 */
#include "source/sheets/export/USemioSheetRTF.h"

#include "source/sheets/export/USemioSheetExport.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/UUtilsSemio.h"

#include <QSaveFile>

#include <algorithm>

namespace {

// The name becomes a paragraph at the current end of the cell, so its place relative to the
// picture depends on when this is called: before AddImageData it stands above, afterwards below.
void AddName(
    TRtfBlocklist& cell, TRtfDocument& document, const QString& name, const TFontData& font)
{
    TRtfParagraph& p = cell.AddParagraph();
    p.SetText(name);
    p.Alignment = TRtfAlign::alCenter;
    p.DefaultCharFormat()->SetFont(document, font);
}

// A text bar as it prints: one band over the cells it spans, its text at its own size, in its
// colour and alignment, on the band's colour; no name.
void AddTextBar(TRtfTableCell& cell, TRtfDocument& document, const TTextBarLook& bar)
{
    TRtfParagraph& p = cell.AddParagraph();
    p.SetText(bar.Text);
    // Alignments other than right and centre end up left.
    p.Alignment = bar.Alignment == taRightJustify ? TRtfAlign::alRight
        : bar.Alignment == taCenter               ? TRtfAlign::alCenter
                                                  : TRtfAlign::alLeft;
    p.DefaultCharFormat()->SetFont(document, bar.Font);
    cell.VAlign = TRtfAlignVertical::avMiddle;
    if (bar.Background != clWhite32)
        cell.BackgroundColorIndex = document.CreateColor(Color32ToColor(bar.Background));
}

} // namespace

TRtfPaperSize RtfPaperSizeOf(TPaperType paper)
{
    switch (paper) {
    case pLetter:
        return TRtfPaperSize::psLetter;
    case pLegal:
        return TRtfPaperSize::psLegal;
    case pA3:
        return TRtfPaperSize::psA3;
    case pA5:
        return TRtfPaperSize::psA5;
    // The Word export takes its paper from here too, so a paper type added to this switch changes
    // both exports.
    default:
        return TRtfPaperSize::psA4;
    }
}

std::unique_ptr<TRtfDocument> BuildSheetRtfDocument(TSemioSheet& sheet)
{
    sheet.CheckFullLoad();
    const TSheetPrintLayoutInfo layout = GetPrintLayoutInfo(sheet);
    const TRtfPaperSize paper = RtfPaperSizeOf(layout.Paper);
    const TRtfPaperOrientation orientation = layout.Orientation == poLandscape
        ? TRtfPaperOrientation::poLandscape
        : TRtfPaperOrientation::poPortrait;
    auto document = std::make_unique<TRtfDocument>(paper, orientation, 1033);

    const TFontData nameFont = sheet.PrintSemioNameFont();
    const TFontData titleFont = sheet.PrintTitleFont();
    const TPrintSemioNames names = sheet.PrintSemioNames();
    // Set before any text is added. The footer paragraph gets no font of its own and relies on
    // this default.
    document->DefaultCharFormat().SetFont(*document, nameFont);
    document->Footer().AddParagraph().SetText(SheetFooterText(sheet));

    const auto pages = PlanSheetExportPages(sheet, layout.Rows, layout.Columns);
    // A negative size marks that nothing has been measured yet. size and pngs are filled together
    // on the first pass, so pngs holds a value wherever the cell loop reads it.
    double size = -1;
    std::optional<TSheetItemPngs> pngs;
    for (size_t p = 0; p < pages.size(); ++p) {
        const TSheetExportPage& page = pages[p];
        if (page.WithTitle) {
            TRtfParagraph& title = document->AddParagraph();
            title.SetText(sheet.Title());
            title.Alignment = TRtfAlign::alCenter;
            title.DefaultCharFormat()->SetFont(*document, titleFont);
        }
        TRtfTable& table = document->AddTable(layout.Rows, layout.Columns, nameFont.Size);
        if (size < 0) {
            const double byWidth = table.GetCell(0, 0).Width - 5;
            const TRtfMargins& m = document->Margins();
            // Room for the title is taken off even when a page has none, which keeps the pictures
            // equally large on all pages.
            double height = TRtfUtility::paperHeightInPt(paper, orientation)
                - m.Margins(TRtfDirection::drTop) - m.Margins(TRtfDirection::drBottom)
                - 2.0 * titleFont.Size - 2.0 * nameFont.Size;
            if (names == pnBelowSymbol || names == pnAboveSymbol)
                height -= double(nameFont.Size) * layout.Rows;
            // A sixth of the height stays free as spacing between rows. With 600 points left, 4
            // rows and 10 point names below, 560 remain and 560 x 5/6 / 4 gives about 116.7; a
            // cell 100 wide allows only 95, so size becomes 95.
            const double byHeight = height * 5 / 6 / layout.Rows;
            size = std::max(1.0, std::min(byWidth, byHeight));
            pngs.emplace(sheet, names, 0, PrintPixels(size));
        }
        for (int r = 0; r < layout.Rows; ++r)
            for (int c = 0; c < layout.Columns; ++c) {
                // Cells and Spans are stored row by row: with 3 columns, row 1 and column 2 is
                // entry 5.
                const int index = page.Cells[size_t(r * layout.Columns + c)];
                const int span = page.Spans[size_t(r * layout.Columns + c)];
                // A place a text bar covers is part of the bar's band.
                if (index < 0 || span == 0)
                    continue;
                const std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(index);
                if (!IsDrawableKind(item->nr))
                    continue;
                // Handled before the name and picture steps, and left by continue, so a bar gets
                // neither of them.
                if (item->nr == SEMIONR_TEXTBAR) {
                    AddTextBar(span > 1 ? table.Merge(r, c, 1, span) : table.GetCell(r, c),
                        *document, TextBarLook(item->GetExtraInfo(), item->ExtraInfoEx()));
                    continue;
                }
                TRtfTableCell& cell = table.GetCell(r, c);
                if (names == pnAboveSymbol)
                    AddName(cell, *document, item->Name, nameFont);
                // An item without a PNG still gets its name, so the cell is not lost from the
                // page.
                if (const auto& png = pngs->Png(index)) {
                    TRtfImage& image = cell.AddImageData(*png);
                    // Both sides are set to size, making the picture a square whatever the
                    // proportions of the PNG.
                    image.KeepAspectRatio = false;
                    image.SetWidth(size);
                    image.SetHeight(size);
                }
                cell.HAlign = TRtfAlign::alCenter;
                if (names == pnBelowSymbol)
                    AddName(cell, *document, item->Name, nameFont);
            }
        // The break goes only between pages; one after the last table would add a blank page at
        // the end.
        if (p + 1 < pages.size())
            document->AddParagraph().StartNewPage = true;
    }
    return document;
}

void SaveSheetAsRTF(TSemioSheet& sheet, const QString& fileName)
{
    // The whole document is built before the file is opened, so an exception while building leaves
    // an existing file untouched.
    const QByteArray bytes = BuildSheetRtfDocument(sheet)->ToBytes();
    // QSaveFile writes to a temporary file and replaces the target in commit. If the write is
    // short, commit is not reached and the temporary file is dropped.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFileError(QStringLiteral("Cannot create file \"%1\".").arg(fileName));
}
