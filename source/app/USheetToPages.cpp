#include "source/app/USheetToPages.h"

#include "platform/print/PageDocument.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "source/foundation/graphics/USymbolFileCache.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/export/USemioSheetOutputSemioPage.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

// The room a name has between a row's places and the next row's on a recorded page, half a
// millimetre (2.5 workspace units) kept free; unbounded on a page of one row.
double NameRoom(const std::vector<QRectF>& squares)
{
    double room = std::numeric_limits<double>::max();
    for (const QRectF& upper : squares)
        for (const QRectF& lower : squares)
            if (lower.top() > upper.bottom() && lower.left() < upper.right()
                && upper.left() < lower.right())
                room = std::min(room, lower.top() - upper.bottom() - 2.5);
    return std::max(0.0, room);
}

// The sheet's print gives the picture its whole square and prints the name beside it. A semio
// draws its name in a band it adds to its picture: the picture takes the square and the band
// lies below or above it, where the sheet prints the name. Where the band would reach the
// next row, the semio is made smaller, its picture kept against the square's name side.
void PictureTakesItsSquare(
    TDrawObjLayerBase& object, const QRectF& square, TPrintSemioNames names, double room)
{
    auto* semio = dynamic_cast<TDrawObjectsSemio*>(&object);
    if (!semio || (names != pnBelowSymbol && names != pnAboveSymbol))
        return;
    const QSize image = semio->ImageSize();
    if (image.width() <= 0 || image.height() <= image.width())
        return;
    const double aspect = double(image.height()) / image.width();
    const double band = square.width() * (aspect - 1);
    const double height = square.width() + std::min(band, room);
    const double width = height / aspect;
    const double left = square.center().x() - width / 2;
    const double top = names == pnBelowSymbol ? square.top() : square.bottom() - height;
    semio->Position(QRectF(left, top, width, height), 0);
    semio->RePaint();
}

} // namespace

TSemioPage* SheetPageTemplate(TSemioSheet& sheet)
{
    const QString id = sheet.LayoutTemplate().trimmed();
    if (id.isEmpty())
        return nullptr;
    const auto* layout = dynamic_cast<TLayoutTemplatePage*>(GetDynamicLayoutTemplates().Find(id));
    if (!layout || !layout->SemioPage())
        return nullptr;
    return dynamic_cast<TSemioPage*>(&layout->SemioPage()->Sheet());
}

std::vector<std::unique_ptr<TSheetBase>> LaidOutSheetToSemioPages(
    TSemioSheet& sheet, TPageDocument& document, const TSheetToPagesProgress& progress)
{
    sheet.CheckFullLoad();
    document.Clear();
    const auto clear = qScopeGuard([&document] { document.Clear(); });
    // Each semio draws its picture again as it takes its place and its name's size: a picture
    // (and one that comes back in other places) is decoded once.
    const TUseSymbolFileCache decoded;
    TSemioSheetOutputSemioPage output(sheet, false);
    output.SemioPage(&document);
    const TPaperType paper = document.PaperType();
    const TPrinterOrientation orientation = document.Orientation();
    const QSize workspace = PageWorkspaceSize(paper, orientation);
    const TFontData font = sheet.PrintSemioNameFont();
    const TPrintSemioNames names = sheet.PrintSemioNames();
    const TSaveInks inks = sheet.SaveInks();

    std::vector<std::unique_ptr<TSheetBase>> pages;
    const TOPSemioPages& recorded = output.OPSemioPages();
    int items = 0;
    for (int p = 0; p < recorded.Count(); ++p)
        items += int(recorded[p].SemioInfos.size());
    int placed = 0;
    for (int p = 0; p < recorded.Count(); ++p) {
        const TOPSemioPage& laidOut = recorded[p];
        if (laidOut.OrgPageWidth <= 0 || laidOut.OrgPageHeight <= 0)
            continue;
        // Recorded places are parts of the printed page: they fit the page's workspace.
        const double sx = laidOut.LocationDivisor * workspace.width() / laidOut.OrgPageWidth;
        const double sy = laidOut.LocationDivisor * workspace.height() / laidOut.OrgPageHeight;
        const auto place = [sx, sy](const TFloatRect& r) {
            return QRectF(QPointF(r.Left * sx, r.Top * sy), QPointF(r.Right * sx, r.Bottom * sy));
        };
        TSemioPageHelperImage helper;
        TDrawObjectMetaData& meta = helper.GetDrawObjectMetaData();
        meta.SetPaperType(paper);
        meta.SetPrinterOrientation(orientation);
        meta.SetDisplayName(sheet.Title());
        meta.SetCustomCopyright(sheet.GetCustomCopyright());
        helper.UpdateWorkspaceSize();
        // The sheet's dashed cutting lines, behind the semios, as wide as printed.
        for (const TOPCuttingLine& cut : laidOut.CuttingLines) {
            auto& line = helper.Layers().Add<TDrawObjLine>();
            line.SetBorderStyle(psDashDotDot);
            line.SetBorderColor(clBlack32);
            line.SetBorderWidth(laidOut.CuttingLineWidth * sx);
            const QRectF ends = place(cut.location);
            const std::array<QPointF, 2> points { ends.topLeft(), ends.bottomRight() };
            line.Position(points);
        }
        // And their scissors sign, its ink where the sheet prints it.
        if (const QRectF scissors = place(laidOut.ScissorsLocation); !scissors.isEmpty()) {
            auto& sign = helper.Layers().Add<TDrawObjTextEx>();
            sign.SetFontName(TSemioSheetOutput::ScissorsFont().family());
            sign.SetText(TSemioSheetOutput::ScissorsSign());
            sign.SetPadding(0);
            sign.SetStretch(false);
            sign.SetFillColors(TArrayOfColor32 { clBlack32 });
            sign.Position(scissors, 0);
        }
        std::vector<QRectF> squares;
        for (const TOPSemioInfo& info : laidOut.SemioInfos)
            squares.push_back(place(info.location));
        const double room = NameRoom(squares);
        for (const TOPSemioInfo& info : laidOut.SemioInfos) {
            const std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(info.index);
            if (!item)
                continue;
            const QRectF square = place(info.location);
            PictureTakesItsSquare(helper.AddSemioAtLocation(*item, sheet.ID(),
                                      SheetItemPhoto(sheet, *item), square, 0, font, names, inks),
                square, names, room);
            if (progress)
                progress(++placed, items);
        }
        // The page's own title and credit lines: the credit names the libraries of the
        // page's semios as the sheet's did. Their fonts were measured in the units of the
        // laid-out page.
        const double units = workspace.width() / double(laidOut.OrgPageWidth);
        if (!laidOut.TitleText.trimmed().isEmpty())
            (void)helper.AddPageLineAtLocation(TPageLine::plTitle, laidOut.TitleText,
                RecordedLineBox(place(laidOut.TitleLocation), laidOut.TitleFont, units),
                laidOut.TitleAngle, laidOut.TitleFont);
        if (!laidOut.CopyrightText.trimmed().isEmpty())
            (void)helper.AddPageLineAtLocation(TPageLine::plCredit, laidOut.CopyrightText,
                RecordedLineBox(place(laidOut.CopyrightLocation), laidOut.CopyrightFont, units),
                laidOut.CopyrightAngle, laidOut.CopyrightFont);
        auto page = std::make_unique<TSemioPage>();
        page->SetPaperType(int(paper));
        page->SetOrientation(orientation);
        helper.SaveSemioPageFromImage(*page);
        pages.push_back(std::move(page));
    }
    return pages;
}

std::vector<std::unique_ptr<TSheetBase>> SemioSheetToNewPages(
    TSemioSheet& sheet, TPageDocument& document, const TSheetToPagesProgress& progress)
{
    sheet.CheckFullLoad();
    if (TSemioPage* layout = SheetPageTemplate(sheet))
        return SemioSheetToSemioPages(sheet, *layout);
    return LaidOutSheetToSemioPages(sheet, document, progress);
}
