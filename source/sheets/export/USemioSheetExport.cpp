/*
 * Supplies the document exports with item pictures and with the plan of their pages.
 * RenderSheetItem draws a picture through a replaceable function or the sheet renderer,
 * SheetItemBitmap limits its size and draws an inside name into it, and EncodeItemPng turns it
 * into bytes, for one item through SheetItemPng or for a whole sheet through TSheetItemPngs. For
 * the pages, GetPrintLayoutInfo gives paper, orientation and grid, and PlanSheetExportPages deals
 * the item indices into pages of a given grid and works out how far each text bar reaches.
 */
#include "source/sheets/export/USemioSheetExport.h"

#include "source/sheets/USemioSheet.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/USemioSheetRender.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "platform/print/PrinterSettings.h"
#include "platform/base/UException.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <deque>
#include <future>

TSemioSheetExportServices& SemioSheetExportServices()
{
    // One instance for the whole process, built at the first call: a function set through the
    // returned reference stays in force for later pictures until it is replaced.
    static TSemioSheetExportServices services;
    return services;
}

std::unique_ptr<TBitmap32> RenderSheetItem(
    TSemioSheet& sheet, int nr, const QString& extraInfo, const QString& extraInfoEx, int shrink)
{
    const auto& render = SemioSheetExportServices().CreateSemio;
    if (!render)
        return TSemioSheetRender::CreateSemio(sheet, nr, extraInfo, extraInfoEx, shrink);
    return render(sheet, nr, extraInfo, extraInfoEx, shrink);
}

std::unique_ptr<TBitmap32> RenderSheetItem(
    TSemioSheet& sheet, const TSemioSheetItem& item, int shrink)
{
    return RenderSheetItem(sheet, item.nr, item.GetExtraInfo(), item.ExtraInfoEx(), shrink);
}

namespace {

// A card template prints in landscape only when that holds strictly more cards.
std::unique_ptr<TLayoutTemplate> PreparedCardTemplate(
    const TLayoutTemplate& card, TSemioSheet& sheet)
{
    // SetOrientation changes the template, so both trials run on a copy and the caller's template
    // keeps its orientation.
    std::unique_ptr<TLayoutTemplate> own = card.Clone();
    own->SetOrientation(poPortrait);
    std::unique_ptr<TLayoutTemplate> portrait = own->Prepare(sheet, 0, QSize());
    own->SetOrientation(poLandscape);
    std::unique_ptr<TLayoutTemplate> landscape = own->Prepare(sheet, 0, QSize());
    // With 2 x 5 cells in landscape against 3 x 3 in portrait, 10 beats 9 and landscape is taken;
    // at 10 against 10 portrait stays.
    if (landscape->Columns() * landscape->Rows() > portrait->Columns() * portrait->Rows())
        return landscape;
    return portrait;
}

} // namespace

TSheetPrintLayoutInfo GetPrintLayoutInfo(TSemioSheet& sheet)
{
    sheet.CheckFullLoad();
    // The page the sheet prints on: without a layout template the sheet's own orientation on
    // the printer's paper.
    TSheetPrintLayoutInfo info;
    info.Orientation = sheet.GetOrientation();
    info.Paper = PrinterSettingsInstance().PaperType();
    info.Rows = sheet.RowCount();
    info.Columns = sheet.ColumnCount();
    const QString guid = sheet.LayoutTemplate().trimmed();
    // An empty guid and one that finds no template end alike: the sheet's own values set above are
    // returned.
    TLayoutTemplate* found = guid.isEmpty() ? nullptr : FindLayoutTemplate(guid);
    if (!found)
        return info;
    // A template prints on its own orientation; the dynamic kinds (free pages, cards and the
    // templates of set sizes) also on their own paper.
    info.Orientation = found->Orientation();
    if (const auto* dynamic = dynamic_cast<const TLayoutTemplateDynamic*>(found))
        info.Paper = PaperTypeFromOrdinal(dynamic->PaperType(), pA4);
    // Only page and card templates replace the grid; with another kind the sheet's own rows and
    // columns stay, although the orientation is the template's.
    if (dynamic_cast<const TLayoutTemplatePage*>(found)) {
        info.Rows = std::max(found->Rows(), 1);
        info.Columns = std::max(found->Columns(), 1);
    } else if (dynamic_cast<const TLayoutTemplateSemioCard*>(found)) {
        const std::unique_ptr<TLayoutTemplate> card = PreparedCardTemplate(*found, sheet);
        // Replaces the orientation taken from the found template, because the rows and columns
        // below were counted for this one.
        info.Orientation = card->Orientation();
        info.Rows = std::max(card->Rows(), 1);
        info.Columns = std::max(card->Columns(), 1);
    }
    return info;
}

std::vector<TSheetExportPage> PlanSheetExportPages(
    int itemCount, int rows, int columns, bool titleOnAllPages)
{
    std::vector<TSheetExportPage> pages;
    // A page needs at least one cell: with none, index would not advance and the loop below would
    // not end.
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    int index = 0;
    // Seven items on a grid of 2 x 3 give two pages: cells 0 to 5, then 6 followed by five times
    // -1. Without items there are no pages at all.
    while (index < itemCount) {
        TSheetExportPage page;
        page.WithTitle = pages.empty() || titleOnAllPages;
        page.Cells.assign(size_t(rows) * size_t(columns), -1);
        for (int& cell : page.Cells)
            if (index < itemCount)
                cell = index++;
        page.Spans.assign(page.Cells.size(), 1);
        pages.push_back(std::move(page));
    }
    return pages;
}

std::vector<TSheetExportPage> PlanSheetExportPages(TSemioSheet& sheet, int rows, int columns)
{
    // Limited here as well as in the call below, because the row offsets must match the size of
    // the cells planned there.
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    std::vector<TSheetExportPage> pages = PlanSheetExportPages(
        sheet.SemioSheetItemCount(), rows, columns, sheet.PrintTitleAllPages());
    // The item numbers are read once up front, so that the lookup handed to TextBarEnd needs no
    // item fetched again for each neighbouring cell.
    std::vector<int> kinds(std::size_t(std::max(0, sheet.SemioSheetItemCount())), SEMIONR_NONE);
    for (std::size_t i = 0; i < kinds.size(); ++i)
        kinds[i] = sheet.GetSemioSheetItem(int(i))->nr;
    for (TSheetExportPage& page : pages)
        for (int r = 0; r < rows; ++r) {
            const std::size_t first = std::size_t(r) * std::size_t(columns);
            // The row's items end at its first empty cell.
            int count = 0;
            while (count < columns && page.Cells[first + std::size_t(count)] >= 0)
                ++count;
            for (int c = 0; c < count; ++c) {
                const int index = page.Cells[first + std::size_t(c)];
                if (kinds[std::size_t(index)] != SEMIONR_TEXTBAR || page.Spans[first + c] == 0)
                    continue;
                // Positions are counted within the row, and end is the first column after the bar.
                // It must lie beyond c, or the loop would not move on. In a row of five items, a
                // bar at column 1 with end 4 gives the spans 1, 3, 0, 0, 1.
                const int end = TextBarEnd(
                    sheet.GetSemioSheetItem(index)->ExtraInfoEx(), c, count, [&](int cell) {
                        return kinds[std::size_t(page.Cells[first + std::size_t(cell)])];
                    });
                page.Spans[first + std::size_t(c)] = end - c;
                for (int k = c + 1; k < end; ++k)
                    page.Spans[first + std::size_t(k)] = 0;
                // The loop's own increment then goes on at end, past the covered places.
                c = end - 1;
            }
        }
    return pages;
}

int PrintPixels(double pt)
{
    // Rounded up so that the picture does not fall short: 72 pt give 300 pixels, 10 pt give 42
    // (41.67). Zero and negative widths give 1.
    return std::max(1, int(std::ceil(pt / 72 * 300)));
}

namespace {

// The item's picture as the document exports show it, before encoding; nullptr when none.
std::unique_ptr<TBitmap32> SheetItemBitmap(TSemioSheet& sheet, const TSemioSheetItem& item,
    TPrintSemioNames names, int shrink, int maxSide)
{
    // The renderer applies shrink; maxSide then limits what it returns, so 4000 x 3000 pixels with
    // a maxSide of 1000 become 1000 x 750.
    std::unique_ptr<TBitmap32> bitmap = RenderSheetItem(sheet, item, shrink);
    if (!bitmap || bitmap->Empty())
        return nullptr;
    // A photo of several thousand pixels would only make the document large.
    if (maxSide > 0 && (bitmap->Width() > maxSide || bitmap->Height() > maxSide))
        bitmap->AssignImage(bitmap->Image().scaled(
            maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Drawn after the scaling, so that the lettering is not reduced along with a large picture.
    // Other name modes leave the picture without a name.
    if (names == pnInSymbolTop || names == pnInSymbolBottom || names == pnInBorderTop
        || names == pnInBorderBottom)
        AddTitleToBitmap32(
            *bitmap, item.Name, sheet.PrintSemioNameFont(), clTransparent32, names, false, false);
    return bitmap;
}

std::optional<QByteArray> EncodeItemPng(const TBitmap32& bitmap)
{
    // Runs on worker threads for TSheetItemPngs, so it must work from the bitmap alone and not
    // touch the sheet.
    return Bitmap32ToPngImage(bitmap, false, true, 0, 9, clWhite32);
}

} // namespace

std::optional<QByteArray> SheetItemPng(TSemioSheet& sheet, const TSemioSheetItem& item,
    TPrintSemioNames names, int shrink, int maxSide)
{
    const std::unique_ptr<TBitmap32> bitmap = SheetItemBitmap(sheet, item, names, shrink, maxSide);
    return bitmap ? EncodeItemPng(*bitmap) : std::nullopt;
}

TSheetItemPngs::TSheetItemPngs(TSemioSheet& sheet, TPrintSemioNames names, int shrink, int maxSide)
{
    const int count = sheet.SemioSheetItemCount();
    // One place per item, in sheet order: skipped items and those without a picture keep an empty
    // value, so an item's index is also its place here.
    FPngs.resize(size_t(std::max(0, count)));
    // Encoding at the highest compression takes far longer than rendering; the number of
    // pictures waiting keeps the memory of a sheet of a thousand photos small.
    const size_t inFlight = size_t(std::max(2, QThread::idealThreadCount()));
    // Oldest first, each with the index its result belongs to. If an exception leaves the
    // constructor, destroying these futures still waits for their tasks.
    std::deque<std::pair<int, std::future<std::optional<QByteArray>>>> pending;
    // Needs a non-empty queue. It blocks until the oldest picture is encoded, and get() passes on
    // an exception thrown while encoding.
    const auto collect = [&] {
        auto& [index, png] = pending.front();
        FPngs[size_t(index)] = png.get();
        pending.pop_front();
    };
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(i);
        // A text bar is exported as the band of text it prints, not as a picture.
        if (!IsDrawableKind(item->nr) || item->nr == SEMIONR_TEXTBAR)
            continue;
        std::shared_ptr<TBitmap32> bitmap = SheetItemBitmap(sheet, *item, names, shrink, maxSide);
        if (!bitmap)
            continue;
        // With a limit of 8, the ninth picture is already rendered when it waits here for the
        // first to finish.
        if (pending.size() >= inFlight)
            collect();
        pending.emplace_back(i, std::async(std::launch::async, [bitmap = std::move(bitmap)] {
            return EncodeItemPng(*bitmap);
        }));
    }
    // Every task has ended before the constructor returns, so Png reads the results without
    // locking.
    while (!pending.empty())
        collect();
}

const std::optional<QByteArray>& TSheetItemPngs::Png(int index) const
{
    // Static because a reference is returned: an index out of range gives the same empty value as
    // an item without a picture.
    static const std::optional<QByteArray> none;
    return index >= 0 && size_t(index) < FPngs.size() ? FPngs[size_t(index)] : none;
}

QString NewPrivateExportFolder()
{
    // Made with mode 0700 under a random name, and kept after this function.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/ordanix-export-XXXXXX"));
    if (!folder.isValid())
        throw EFileError(QStringLiteral("Cannot create a folder in \"%1\".").arg(QDir::tempPath()));
    // Without this the destructor of folder would delete the directory on return, and the caller
    // would get a path that no longer exists.
    folder.setAutoRemove(false);
    return folder.path();
}
