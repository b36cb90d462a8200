/*
 * Produces Word output along two separate paths. The sheet path plans pages and picture sizes as
 * the RTF export does, fills one table per page through a callback and saves once at the end. The
 * picture path works in stages: sheet items are rendered and captioned into PNGs, and a list of
 * such PNGs is then sized and appended to an existing document. Pixels are settled in the first
 * stage, while the size shown on the page is decided only in the second.
 */
#include "source/sheets/export/USemioSheetWord.h"

#include "source/sheets/export/USemioSheetExport.h"
#include "source/sheets/export/USemioSheetRTF.h"
#include "source/sheets/rtf/URTFDocument.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/UBitmapUtils.h"

#include <QImageReader>
#include <QBuffer>
#include "platform/base/UException.h"

#include <algorithm>

void SaveSheetAsDocx(TSemioSheet& sheet, const QString& fileName)
{
    sheet.CheckFullLoad();
    const TSheetPrintLayoutInfo layout = GetPrintLayoutInfo(sheet);
    const TRtfPaperSize paper = RtfPaperSizeOf(layout.Paper);
    const auto orientation = layout.Orientation == poLandscape ? TRtfPaperOrientation::poLandscape
                                                               : TRtfPaperOrientation::poPortrait;
    // In points, for each side of the page; the height calculation below takes it off twice.
    const double margin = 50;
    TDocxDocument document(TRtfUtility::paperWidthInPt(paper, orientation),
        TRtfUtility::paperHeightInPt(paper, orientation), layout.Orientation == poLandscape,
        margin);
    document.SetFooterText(SheetFooterText(sheet));

    const TFontData nameFont = sheet.PrintSemioNameFont();
    const TFontData titleFont = sheet.PrintTitleFont();
    const TPrintSemioNames names = sheet.PrintSemioNames();
    const double cellWidth = document.TextWidthPt() / layout.Columns;
    double height = TRtfUtility::paperHeightInPt(paper, orientation) - 2 * margin
        - 2.0 * titleFont.Size - 2.0 * nameFont.Size;
    if (names == pnBelowSymbol || names == pnAboveSymbol)
        height -= double(nameFont.Size) * layout.Rows;
    // The smaller of the two limits wins, but at least 1 point. With 690 points of height, 6 rows
    // and 10 point names below, 630 remain and 630 x 5/6 / 6 is 87.5; cells 99 wide would allow
    // 94, so size is 87.5.
    const double size = std::max(1.0, std::min(cellWidth - 5, height * 5 / 6 / layout.Rows));

    const auto pages = PlanSheetExportPages(sheet, layout.Rows, layout.Columns);
    const std::vector<double> widths(size_t(layout.Columns), cellWidth);
    // The cell width follows from the text width here, so the PNGs can be prepared before the
    // first table, unlike in the RTF export.
    const TSheetItemPngs pngs(sheet, names, 0, PrintPixels(size));
    for (size_t p = 0; p < pages.size(); ++p) {
        const TSheetExportPage& page = pages[p];
        // From the second page on, a new page starts either with its title paragraph, which is
        // given p > 0 for this, or with a break of its own. Doing both would leave an empty page.
        if (page.WithTitle)
            document.Body().AddParagraph(sheet.Title(), &titleFont, true, p > 0);
        else if (p > 0)
            document.Body().AddPageBreak();
        // The callback holds page, pngs and the fonts by reference, so it must not outlive this
        // loop pass. Returning early leaves the cell empty.
        document.Body().AddTable(layout.Rows, widths, [&](int r, int c, TDocxBody& cell) {
            const int index = page.Cells[size_t(r * layout.Columns + c)];
            if (index < 0)
                return;
            const std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(index);
            if (!IsDrawableKind(item->nr))
                return;
            if (item->nr == SEMIONR_TEXTBAR) {
                // As it prints: one band over the cells it spans, its text at its own size,
                // in its colour and alignment, on the band's colour; no name.
                const TTextBarLook bar = TextBarLook(item->GetExtraInfo(), item->ExtraInfoEx());
                cell.SetCellSpan(page.Spans[size_t(r * layout.Columns + c)]);
                if (bar.Background != clWhite32)
                    cell.SetCellShading(ToQColor(bar.Background));
                cell.AddAlignedParagraph(bar.Text, bar.Font,
                    bar.Alignment == taRightJustify ? Qt::AlignRight
                        : bar.Alignment == taCenter ? Qt::AlignHCenter
                                                    : Qt::AlignLeft);
                return;
            }
            // Paragraphs and picture appear in the order they are added, which is why the name is
            // tested for once before and once after the picture.
            if (names == pnAboveSymbol)
                cell.AddParagraph(item->Name, &nameFont, true);
            if (const auto& png = pngs.Png(index))
                cell.AddPicture(TDocxPicture { *png, size, size, false }, true);
            if (names == pnBelowSymbol)
                cell.AddParagraph(item->Name, &nameFont, true);
        });
    }
    document.SaveToFile(fileName);
}

TWordPictureSize WordInsertSize(
    TWordSizeType sizeType, double width, double height, int pixelWidth, int pixelHeight)
{
    // A width of 5.08 centimetres or 2 inches both give 144 points. The value 200 with wstPixels
    // gives 200 points, whereas a picture 200 pixels wide gives 150 with wstOriginal.
    switch (sizeType) {
    case wstPixels: // the values as they are
        return { width, height };
    case wstCentimeters:
        return { width * 72 / 2.54, height * 72 / 2.54 };
    case wstInches:
        return { width * 72, height * 72 };
    case wstOriginal:
        break;
    }
    // The picture's own size.
    return { pixelWidth * 0.75, pixelHeight * 0.75 };
}

void InsertPicturesIntoWordDocument(const QString& docxFile, const std::vector<QByteArray>& pngs,
    const TWordApplicationInsertInfo& options)
{
    std::vector<TDocxPicture> pictures;
    for (const QByteArray& png : pngs) {
        // QBuffer needs a pointer to a non-const array; the copy shares its data with png, so
        // little is spent on it.
        QByteArray bytes = png;
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "PNG");
        // Reads the dimensions from the PNG header without decoding the picture. They matter only
        // for wstOriginal.
        const QSize pixels = reader.size();
        const TWordPictureSize shown = WordInsertSize(
            options.SizeType, options.Width, options.Height, pixels.width(), pixels.height());
        // The PNG goes in unchanged; only its displayed size differs, so enlarging it here adds no
        // detail.
        pictures.push_back({ png, shown.WidthPt, shown.HeightPt, options.FloatAboveText });
    }
    AppendPicturesToDocx(docxFile, pictures);
}

QByteArray WordInsertPng(
    TBitmap32& picture, const QString& name, const TWordApplicationInsertInfo& options)
{
    // The sign of the second argument picks the side of the band: positive for the top, negative
    // for the bottom. This must come before the caption, which would otherwise be shrunk with the
    // picture or cover part of it. The caller's bitmap itself is changed.
    if (options.PrintSemioNames == pnInBorderTop)
        ShrinkBitmap32(picture, 20, clTransparent32);
    else if (options.PrintSemioNames == pnInBorderBottom)
        ShrinkBitmap32(picture, -20, clTransparent32);
    if (options.PrintSemioNames != pnNone)
        AddCaptionToBitmap(picture.MutableImage(), name, options.SemioNamesFont,
            options.SemioNamesBackColor, options.PrintSemioNames, 0, options.UseFlexSize);
    const std::optional<QByteArray> png = Bitmap32ToPngImage(picture, false, true, 0, 9, clWhite32);
    // A failed conversion ends the whole call with an error naming the item, while
    // SheetItemsWordPngs merely passes over items that have no picture.
    if (!png)
        throw EFileError(QStringLiteral("The picture of \"%1\" could not be made.").arg(name));
    return *png;
}

std::vector<QByteArray> SheetItemsWordPngs(TSemioSheet& sheet,
    const std::vector<TWordInsertItem>& items, const TWordApplicationInsertInfo& options)
{
    // May end up shorter than items, so positions in the two lists need not correspond.
    std::vector<QByteArray> pngs;
    for (const TWordInsertItem& item : items) {
        if (!IsDrawableKind(item.Nr))
            continue;
        const std::unique_ptr<TBitmap32> picture
            = RenderSheetItem(sheet, item.Nr, item.ExtraInfo, item.ExtraInfoEx, 0);
        // The bitmap belongs to this pass of the loop, so WordInsertPng may shrink and caption it
        // in place.
        if (picture && !picture->Empty())
            pngs.push_back(WordInsertPng(*picture, item.Name, options));
    }
    return pngs;
}
