#pragma once

// What the sheet exports share: the item pictures they take from the item renderer, the page
// set-up of the document exports, the page-by-page plan of their cells, and safe file names
// for export titles.

#include "source/foundation/graphics/UPrintSemioNames.h"
#include "platform/graphics/Bitmap32.h"
#include "platform/print/PaperTypes.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TSemioSheet;
class TSemioSheetItem;

struct TSemioSheetExportServices
{
    // The finished picture of an item of the sheet (number, extra info, extended extra info,
    // shrink percentage); nullptr when the catalogue holds no picture for it. Unset: the
    // item renderer (TSemioSheetRender); tests set their own.
    std::function<std::unique_ptr<TBitmap32>(TSemioSheet& sheet, int nr, const QString& extraInfo,
        const QString& extraInfoEx, int shrink)>
        CreateSemio;
};

[[nodiscard]] TSemioSheetExportServices& SemioSheetExportServices();

// The item's picture; nullptr when there is none.
[[nodiscard]] std::unique_ptr<TBitmap32> RenderSheetItem(
    TSemioSheet& sheet, const TSemioSheetItem& item, int shrink);
// The same for an item given by its number and codes.
[[nodiscard]] std::unique_ptr<TBitmap32> RenderSheetItem(
    TSemioSheet& sheet, int nr, const QString& extraInfo, const QString& extraInfoEx, int shrink);

// The page set-up of the document exports: the orientation and paper the sheet prints on (its
// own orientation on the printer's paper, unless its layout template gives them) and its grid.
struct TSheetPrintLayoutInfo
{
    int Rows = 1;
    int Columns = 1;
    TPrinterOrientation Orientation = poPortrait;
    TPaperType Paper = pA4;
};
[[nodiscard]] TSheetPrintLayoutInfo GetPrintLayoutInfo(TSemioSheet& sheet);

// The cells of the document exports, page by page: each cell holds an item index or -1.
struct TSheetExportPage
{
    bool WithTitle = false;
    std::vector<int> Cells; // Rows x Columns, row by row
    // The columns the cell's item takes (as Cells): 1, more for a text bar that runs over the
    // empty places after it, 0 for a place a text bar covers.
    std::vector<int> Spans;
};
[[nodiscard]] std::vector<TSheetExportPage> PlanSheetExportPages(
    int itemCount, int rows, int columns, bool titleOnAllPages);
// The same for the sheet's items, each text bar spanning the places it prints over (the
// print's TextBarEnd): the band the print shows.
[[nodiscard]] std::vector<TSheetExportPage> PlanSheetExportPages(
    TSemioSheet& sheet, int rows, int columns);

// The item's PNG picture for a document export: names inside the symbol drawn into it, alpha
// kept; a picture larger than maxSide pixels either way is scaled down to fit (0: never).
// Empty when there is no picture.
[[nodiscard]] std::optional<QByteArray> SheetItemPng(TSemioSheet& sheet,
    const TSemioSheetItem& item, TPrintSemioNames names, int shrink, int maxSide = 0);

// The PNG pictures of all drawable items of a sheet as SheetItemPng makes them, made at once:
// the items are rendered one after the other on the calling thread (the renderer is not made
// for several threads) while their pictures are encoded on the other cores, a few at a time.
class TSheetItemPngs
{
public:
    TSheetItemPngs(TSemioSheet& sheet, TPrintSemioNames names, int shrink, int maxSide);
    // The picture of the item at index; empty when it has none.
    [[nodiscard]] const std::optional<QByteArray>& Png(int index) const;

private:
    std::vector<std::optional<QByteArray>> FPngs;
};
// Pixels enough for a picture shown pt points wide at 300 dots per inch.
[[nodiscard]] int PrintPixels(double pt);

// A new folder only this user can read, in the temporary folder, for exported files that the
// user opens from there (viewer documents). Raises EFileError when it cannot be made.
[[nodiscard]] QString NewPrivateExportFolder();
