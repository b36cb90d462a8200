#include "source/app/USheetToPages.h"

#include "platform/print/PageDocument.h"
#include "platform/print/PaperTypes.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/URenderedPictureCache.h"
#include "source/foundation/graphics/USymbolFilesAhead.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/export/USemioSheetOutputSemioPage.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/USemioSheetRender.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"

#include <QHash>
#include <QLineF>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Where a semio whose name the sheet prints below or above its picture goes on the page, and
// the band of its name (thousandths of the picture's width, across and down).
struct TNamedPlace
{
    QRectF Box;
    QSize Band;
};

// The sheet's print gives the picture its whole square and sets the name's lines beside it,
// wrapped to a width that may be wider or narrower than the picture. A semio draws its name in
// a band it adds to its picture: the picture takes the square and the band reaches from it as
// far as the printed lines and is as wide as the room they were wrapped in. The semio keeps
// the printed lines themselves: the page breaks the name where the sheet does, at the same
// size, inside the room the sheet gives it.
std::optional<TNamedPlace> NamedPlace(
    const QRectF& square, const QRectF& name, TPrintSemioNames names)
{
    if ((names != pnBelowSymbol && names != pnAboveSymbol) || square.width() <= 0
        || name.width() <= 0)
        return std::nullopt;
    const double side = square.width();
    // A template may set the name's first line a little into the picture's square: the band
    // then still holds all of its lines.
    const double depth = std::max(name.height(),
        names == pnBelowSymbol ? name.bottom() - square.bottom() : square.top() - name.top());
    const int across
        = std::clamp(int(std::lround(1000 * name.width() / side)), 10, MaxNameBandShare);
    const int down = std::clamp(int(std::lround(1000 * depth / side)), 0, MaxNameBandShare);
    const double width = side * std::max(1000, across) / 1000;
    const double height = side * (1000 + down) / 1000;
    const double top = names == pnBelowSymbol ? square.top() : square.bottom() - height;
    return TNamedPlace { QRectF(square.center().x() - width / 2, top, width, height),
        QSize(across, down) };
}

// Items whose library pictures are decoded together, ahead of their turn: enough to keep
// every core busy, few enough that their pictures take a few megabytes.
constexpr std::size_t DecodedAhead = 48;

// Decodes the library pictures of the DecodedAhead items from first on, side by side. A user's
// own picture becomes a photo on the page: it is not read as a symbol.
void DecodeItemsAhead(TSemioSheet& sheet, const std::vector<TOPSemioInfo>& infos, std::size_t first)
{
    std::vector<TSymbolFileRequest> requests;
    // Items that show the same semio alike ask for the same file: it is looked up once.
    QHash<QString, std::optional<TSymbolFileRequest>> files;
    for (std::size_t i = first; i < std::min(infos.size(), first + DecodedAhead); ++i) {
        const std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(infos[i].index);
        if (!item || IsUserSemioNr(item->nr))
            continue;
        const QString extraInfo = item->GetExtraInfo();
        const QString extraInfoEx = item->ExtraInfoEx();
        const QString key = QString::number(item->nr) + u'\x1f' + extraInfo + u'\x1f' + extraInfoEx;
        auto file = files.constFind(key);
        if (file == files.cend())
            file = files.insert(key,
                TSemioSheetRender::SymbolFileOf(item->nr, extraInfo, extraInfoEx, false, false));
        // Each item is handed its own decoded picture: the file is asked for once per item.
        if (*file)
            requests.push_back(**file);
    }
    DecodeSymbolFilesAhead(requests);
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

std::vector<std::unique_ptr<TSheetBase>> LaidOutSheetToSemioPages(TSemioSheet& sheet,
    TPageDocument& document, const TSheetToPagesProgress& progress, QStringList* notices)
{
    sheet.CheckFullLoad();
    document.Clear();
    const auto clear = qScopeGuard([&document] { document.Clear(); });
    // The library pictures of the next items are decoded side by side before the items take
    // them one by one.
    TSymbolFilesAhead ahead;
    const TUseSymbolFilesAhead useAhead(ahead);
    // Items that show the same picture alike render it once and share it.
    const TUseRenderedPictureCache rendered;
    TSemioSheetOutputSemioPage output(sheet, false);
    output.SemioPage(&document);
    const TFontData font = sheet.PrintSemioNameFont();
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
        // The paper and orientation the sheet's print put the page on.
        const TPaperType paper = laidOut.Paper;
        const TPrinterOrientation orientation = laidOut.Orientation;
        const QSize workspace = PageWorkspaceSize(paper, orientation);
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
        // The page made here is not shown: its background goes into the page's picture.
        helper.UpdateWorkspaceSizeUnpainted();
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
        // The frames the sheet's template prints around its places, each side once where two
        // frames share it: dashed cutting frames or solid lines, as wide as printed.
        std::vector<QLineF> sides;
        for (const TOPFrameInfo& frame : laidOut.FrameInfos) {
            const QRectF box = place(frame.location);
            for (const QLineF& side :
                { QLineF(box.topLeft(), box.topRight()), QLineF(box.topRight(), box.bottomRight()),
                    QLineF(box.bottomLeft(), box.bottomRight()),
                    QLineF(box.topLeft(), box.bottomLeft()) }) {
                const auto same = [&side](const QLineF& other) {
                    return QLineF(side.p1(), other.p1()).length() < 0.5
                        && QLineF(side.p2(), other.p2()).length() < 0.5;
                };
                if (std::find_if(sides.begin(), sides.end(), same) != sides.end())
                    continue;
                sides.push_back(side);
                auto& line = helper.Layers().Add<TDrawObjLine>();
                line.SetBorderStyle(laidOut.FramesDashed ? psDashDotDot : psSolid);
                line.SetBorderColor(clBlack32);
                line.SetBorderWidth(laidOut.FrameLineWidth * sx);
                const std::array<QPointF, 2> points { side.p1(), side.p2() };
                line.Position(points);
            }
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
        for (std::size_t i = 0; i < laidOut.SemioInfos.size(); ++i) {
            const TOPSemioInfo& info = laidOut.SemioInfos[i];
            if (i % DecodedAhead == 0)
                DecodeItemsAhead(sheet, laidOut.SemioInfos, i);
            const std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(info.index);
            if (!item)
                continue;
            const QRectF square = place(info.location);
            if (item->nr == SEMIONR_TEXTBAR) {
                // The bar's words in the lines and at the size its print fits them to.
                std::vector<TSemioPageHelper::TTextBarLine> lines;
                for (const TOPTextLine& line : info.BarLines)
                    lines.push_back({ line.Text, place(line.Location) });
                (void)helper.AddTextBarAtLocation(*item, square, lines, info.BarPoints);
                if (progress)
                    progress(++placed, items);
                continue;
            }
            // The name on the side of the picture the print sets it on.
            const std::optional<TNamedPlace> named
                = NamedPlace(square, place(info.NameLocation), info.NamePlace);
            // The name in the font the print sets it in (smaller where its row has no room), at
            // the size it prints at also between whole points.
            const TFontData nameFont = named ? info.NameFont : font;
            (void)helper.AddSemioAtLocation(
                ItemFramedAsOnItsSheet(*item, sheet, !laidOut.ItemsUnframed), sheet.ID(),
                SheetItemPhoto(sheet, *item), named ? named->Box : square, 0, nameFont,
                info.NamePlace, inks, named ? named->Band : QSize(1000, 250),
                named ? info.NameLines : std::vector<QString>(), named ? info.NamePoints : 0);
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
        (void)helper.AddPrintedCredit(laidOut, place, units);
        if (notices && !laidOut.CopyrightNotice.isEmpty()
            && !notices->contains(laidOut.CopyrightNotice))
            notices->append(laidOut.CopyrightNotice);
        auto page = std::make_unique<TSemioPage>();
        page->SetPaperType(int(paper));
        page->SetOrientation(orientation);
        helper.SaveSemioPageFromImage(*page);
        pages.push_back(std::move(page));
    }
    return pages;
}

std::vector<std::unique_ptr<TSheetBase>> SemioSheetToNewPages(TSemioSheet& sheet,
    TPageDocument& document, const TSheetToPagesProgress& progress, QStringList* notices)
{
    sheet.CheckFullLoad();
    if (TSemioPage* layout = SheetPageTemplate(sheet))
        return SemioSheetToSemioPages(sheet, *layout);
    return LaidOutSheetToSemioPages(sheet, document, progress, notices);
}
