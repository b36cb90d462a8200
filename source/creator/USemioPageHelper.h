#pragma once

// Work on the drawing objects of one page while they are layers of a view: loading a page's
// objects into the layers and writing them back, sizing the workspace from the page's paper,
// and rendering the layers as a picture or onto a printed page.
//
// TSemioPageHelper works on layers it does not own (an editor's view); TSemioPageHelperImage
// owns layers of its own and serves work without a window.
//
// The workspace of a page is its paper at 0.2 mm per pixel (A4 portrait: 1050 x 1485); that
// of a custom semio and of the paper "Semio Size" is 500 x 500 pixels.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Layers.h"
#include "platform/print/PaperTypes.h"
#include "source/foundation/UGuoid.h"
#include "source/foundation/graphics/UPrintSemioNames.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/USheetList.h"
#include "source/sheets/export/UOPSemioPage.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDrawObjLayerBase;
class TDrawObjTextCopyright;
class TDrawObjectMetaData;
class TDrawObjectsSemioEmpty;
class TLayoutTemplatePage;
class TPageDocument;
class TPagePainter;
class TSemioPage;
class TSemioSheet;
class TSemioSheetItem;
class TSheetBase;
struct TFontData;
struct TStoreReadReport;

enum TWorkspaceType
{
    wtUnknown,
    wtSemio,
    wtSemioSheet
};

// The page's lines that follow the page: its title and its credit.
enum class TPageLine
{
    plTitle,
    plCredit
};

// Workspace pixels of a page per typographic point (a pixel is 0.2 mm).
inline constexpr double PageWorkspacePixelsPerPoint = 25.4 / 72 / 0.2;
// The size of the letters of a sheet's printed credit line (points); a page's credit line is
// made as readable.
inline constexpr double PageCreditPoints = 6;

// The workspace side of a square custom semio and of the paper "Semio Size".
inline constexpr int SemioWorkspaceSide = 500;

// The workspace of a page on that paper and orientation: the paper in tenths of a
// millimetre, each side halved; "Semio Size" 500 x 500.
[[nodiscard]] QSize PageWorkspaceSize(TPaperType paper, TPrinterOrientation orientation);

struct TSemioPageHelperServices
{
    // Tells the user that a page could not be read completely. Unset: nothing is shown.
    std::function<void(const QString& message)> ShowLoadError;
};
[[nodiscard]] TSemioPageHelperServices& SemioPageHelperServices();

// The pictures of the pages of one print. A page drawn at the print resolution is large (an A4
// page at 300 dpi takes 35 MB), and fresh memory of that size costs more than drawing the page:
// a later page is drawn into the pixels of an earlier page's picture once nothing else holds
// them any more (the document packs the pictures of its older pages).
class TPagePrintPictures
{
public:
    // A picture of that size whose pixels are not set: an earlier page's, or new ones.
    [[nodiscard]] TBitmap32 Picture(int width, int height);
    // Takes back a page's picture; its pixels serve a later page when they are free by then.
    void GiveBack(TBitmap32&& picture);

private:
    // The pixels given back last, at most two: one the document still holds unpacked, one
    // it has let go.
    std::vector<QImage> FPixels;
};

class TSemioPageHelper
{
public:
    TSemioPageHelper(TLayerCollection& layers, TWorkspaceType workspaceType);
    virtual ~TSemioPageHelper();
    TSemioPageHelper(const TSemioPageHelper&) = delete;
    TSemioPageHelper& operator=(const TSemioPageHelper&) = delete;

    [[nodiscard]] TLayerCollection& Layers() const { return FLayers; }
    [[nodiscard]] TWorkspaceType WorkspaceType() const { return FWorkspaceType; }
    void SetWorkspaceType(TWorkspaceType value) { FWorkspaceType = value; }
    // As the last UpdateWorkspaceSize computed it.
    [[nodiscard]] int WorkspaceSizeX() const { return FWorkspaceSizeX; }
    [[nodiscard]] int WorkspaceSizeY() const { return FWorkspaceSizeY; }

    // Frees every layer, the front one first.
    void ClearLayers();
    // The page's objects become the layers (the old ones go) and the workspace takes the
    // meta data's paper. A drawing that cannot be read completely keeps what was read; the
    // reasons go to report and to the user. False when something was skipped.
    bool LoadSemioPageIntoImage(TSemioPage& page, TStoreReadReport* report = nullptr);
    // Every drawing object in layer order (back first) in the store format.
    void SaveStreamFromImage(QByteArray& stream) const;
    // The objects into the page, and the rendered picture as its PrintPNG.
    void SaveSemioPageFromImage(TSemioPage& page);

    // Pictures and prints of the page never show its empty slots: they guide the editing.
    // The layers painted at scale 1 into a picture of the workspace on transparent white;
    // opaque black when painting fails.
    [[nodiscard]] TBitmap32 GetAsBitmap32();
    // The page drawn at scale 1 (RenderAtScale) as PNG bytes; empty when it could not be made.
    [[nodiscard]] QByteArray GetAsPNG();
    // The page at scale times its size, every visible drawing object drawing itself at that
    // scale (no picture is enlarged), on transparent white; opaque black when drawing fails.
    [[nodiscard]] TBitmap32 RenderAtScale(double scale);
    // The same into a picture of pictures.
    [[nodiscard]] TBitmap32 RenderAtScale(double scale, TPagePrintPictures& pictures);

    // The page's meta data (made and sent to the back when there is none).
    [[nodiscard]] TDrawObjectMetaData& GetDrawObjectMetaData();
    void GetMetaInfo(TPaperType& paperType, TPrinterOrientation& orientation);
    // The workspace size for the meta data's paper; unchanged for wtUnknown.
    void GetWorkspaceSize(int& width, int& height);
    // Computes the size, covers it with the meta data and gives the layers that page size.
    void UpdateWorkspaceSize();
    // The same for a page that is not shown yet: the meta data's picture for a screen is painted
    // when the page is first shown (a page printed or stored never needs one).
    void UpdateWorkspaceSizeUnpainted();

    // The page on a new page of the document, centred, shrunk to fit (never enlarged), where
    // its picture at PagePrintPixelsPerInch (RenderAtScale) puts everything: each visible
    // object printed in turn, back to front (TDrawObjLayerBase::PaintInto), its pictures no
    // larger than that resolution needs and kept without lossy compression, a picture several
    // objects show once (TPagePainter). With forPreview the
    // document is cleared first and the page ended here, without it the page stays open for
    // the caller.
    void Print(TPageDocument& preview, bool forPreview);

    // ---- empty slots and pouring a semiosheet into them ---------------------------------------
    // Every empty slot invisible (pictures and prints never show them), or visible again.
    void HideEmptySemios();
    void ShowEmptySemios();
    // The free empty slots, front layer first; a slot is taken when the centre of another
    // semio object lies on it (it then also loses its next-slot mark). selected: the first
    // slot edited in the editor, else (unless ignoreCurrent) the backmost slot marked next.
    // True when there is a free slot.
    bool GetEmptySemios(std::vector<TDrawObjectsSemioEmpty*>& list, bool ignoreCurrent,
        TDrawObjectsSemioEmpty*& selected);
    // The free slots (ignoring the current one) grouped into rows (columns when columnsFirst)
    // by the layout engine, each in its order.
    [[nodiscard]] std::vector<std::vector<TDrawObjectsSemioEmpty*>> EmptySlotRows(
        bool columnsFirst);
    // The free slots in rows: the row count, the longest row, and the slots of each row.
    void GetRowAndColCount(int& rowCount, int& colCount, std::vector<int>& rowInfo);
    // Places one sheet item in a slot (a text bar as a plain text box, any other item as a
    // semio object of its kind) and returns the new object. The item takes the slot: the slot
    // is deleted. A semio object's picture for a view is left to be painted when it is shown.
    TDrawObjLayerBase& AddSemioAtLocation(const TSemioSheetItem& item, const TGuoidString& sheetId,
        const TBitmap32* photo, TDrawObjectsSemioEmpty& slot, const TFontData& font,
        TPrintSemioNames printSemioNames, TSaveInks saveInks);
    // The same at a rectangle of the workspace, turned by angle degrees, in front of the rest;
    // a name below or above the picture in a band of nameBand thousandths of the picture's
    // width across and down (the semio object's NameBandWidth and NameBandHeight), printed in
    // nameLines when given (its NameLines), at namePoints points when given (a size between
    // the font's whole points: its NameSize).
    TDrawObjLayerBase& AddSemioAtLocation(const TSemioSheetItem& item, const TGuoidString& sheetId,
        const TBitmap32* photo, const QRectF& location, int angle, const TFontData& font,
        TPrintSemioNames printSemioNames, TSaveInks saveInks, QSize nameBand = QSize(1000, 250),
        const std::vector<QString>& nameLines = {}, double namePoints = 0);
    // A line of a text bar as its sheet prints it: its words and the box they take on the
    // workspace (their advance across, a line of the bar's font down).
    struct TTextBarLine
    {
        QString Text;
        QRectF Box;
    };
    // A text bar at a rectangle of the workspace as text boxes in front of the rest: its band
    // in the bar's colour, its words in its font. Given the lines its print fits words too
    // wide for the band into, each line is a text box of its own where printed, at points,
    // flush with the line's left or right side or about its middle as the bar's alignment
    // says; otherwise the band's box holds the words, in one line set by the alignment where
    // they fit. Returns the band's box.
    TDrawObjLayerBase& AddTextBarAtLocation(const TSemioSheetItem& item, const QRectF& location,
        const std::vector<TTextBarLine>& lines = {}, double points = 0);
    // One line of text in the font's face, style and colour, scaled to fill the rectangle
    // (which holds the text's extent) and turned by angle degrees; in front of the rest.
    TDrawObjLayerBase& AddTextAtLocation(
        const QString& text, const QRectF& location, int angle, const TFontData& font);
    // The page's title or credit object for a line a sheet prints (printed, in location, in
    // font, turned by angle degrees about the location's centre), in front of the rest: it
    // shows the page's own title (credit) from now on, in the printed line's face, style and
    // colour, with letters as high as the printed ones; along the line it has the room the
    // page leaves on both sides, so that a longer line keeps the size of its letters. A credit
    // keeps the lines it was printed in (lines, standing against each other as linesAlignment
    // says, a TAlignment); printed in more than one, or turned, its
    // location holds them all and the object takes their ink's box and no more room.
    TDrawObjTextCopyright& AddPageLineAtLocation(TPageLine line, const QString& printed,
        const QRectF& location, int angle, const TFontData& font,
        const std::vector<QString>& lines = {}, int linesAlignment = taCenter);
    // The page's credit objects for the credit a sheet's page output recorded on page (its
    // locations placed on this page by place; its font's size in the recorded page's units of
    // unitsToWorkspace workspace pixels): one for each block the print put the credit in, each
    // where its block was printed, in its lines (see
    // TDrawObjTextCopyright::PrintedLines), with what the print told of words it left out.
    // None for a page without a credit.
    std::vector<TDrawObjTextCopyright*> AddPrintedCredit(const TOPSemioPage& page,
        const std::function<QRectF(const TFloatRect&)>& place, double unitsToWorkspace);
    // What the prints the page's credit lines come from told of words they left out, each once.
    [[nodiscard]] QStringList CreditNotices() const;
    // Pours the items from index on into the free slots of the template page (loaded into the
    // layers first) in the sheet's fill order; index comes back as the first item not placed.
    // Returns the number of slots used (0: the template has no free slot, index unchanged).
    int SemioSheetToImage(TSemioSheet& sheet, TSemioPage& page, int& index);
    // The page's copyright (title) text objects take the sheet's print font for semio names
    // (its title font) and draw themselves again; without a sheet they only draw again.
    void UpdateCopyrightObject(TSemioSheet* sheet);
    void UpdateTitleObject(TSemioSheet* sheet);

private:
    // Every visible object of the page printed in turn (empty slots never); a page that cannot
    // be drawn is black.
    void PaintObjects(TPagePainter& painter);
    // The visible objects, back to front, their semio items rendered (those read from a store
    // and those a sheet filled in render before they are first drawn; items that show one
    // picture decode it once).
    [[nodiscard]] std::vector<const TDrawObjLayerBase*> RenderedVisibleObjects();

    TLayerCollection& FLayers;
    TWorkspaceType FWorkspaceType;
    int FWorkspaceSizeX = SemioWorkspaceSide;
    int FWorkspaceSizeY = SemioWorkspaceSide;
};

// The layers of a TSemioPageHelperImage, made before the helper that works on them.
struct TSemioPageOwnLayers
{
    TLayerCollection OwnLayers;
};

// A helper with layers of its own, for one job.
class TSemioPageHelperImage : private TSemioPageOwnLayers, public TSemioPageHelper
{
public:
    TSemioPageHelperImage();
    ~TSemioPageHelperImage() override;
};

// The picture of a page on the printed page: centred, at 0.2 mm per picture pixel, shrunk to
// fit when larger than the page. In the document's units.
[[nodiscard]] QRectF PagePictureTarget(QSize picture, const TPageDocument& document);

// The zlib level of a page's stored picture (the list's preview of it): a page picture is mostly
// one colour, which this level packs within a few per cent of the default level's size in
// about half its time (the picture is packed on every save of the page).
inline constexpr int PagePictureCompression = 4;
// The page's picture as the page stores it: PNG at that level, packed on all cores (a page is
// saved with its picture every time), with alpha unless every pixel is opaque; empty when it
// cannot be written.
[[nodiscard]] QByteArray PagePicturePng(const TBitmap32& picture);

// Printed pages are drawn at this resolution, with at most this many pixels per page.
inline constexpr double PagePrintPixelsPerInch = 300;
inline constexpr double PagePrintMaxPixels = 48e6;
// The scale at which a workspace of that size, printed into target, reaches
// PagePrintPixelsPerInch (at least 1, within PagePrintMaxPixels).
[[nodiscard]] double PagePrintScale(
    QSize workspace, const QRectF& target, const TPageDocument& document);

// The stored picture of a photo item among the sheet's photos; nullptr for other items and
// for a photo the sheet does not hold.
[[nodiscard]] const TBitmap32* SheetItemPhoto(TSemioSheet& sheet, const TSemioSheetItem& item);

// The item as a page keeps it: an item that takes its frame from its sheet (its own frame is not
// set) holds the frame the sheet prints it with, its width, rounding, style and colour, so
// that the page prints it whatever the user's or the sheet's settings are later.
// framed false: the item is printed where no item's frame is (a template that leaves them
// out), and keeps none.
[[nodiscard]] TSemioSheetItem ItemFramedAsOnItsSheet(
    const TSemioSheetItem& item, TSemioSheet& sheet, bool framed = true);

// The box on a page (workspace pixels) of lines (one or more) a sheet's page output recorded
// at box: as high as that many lines of its font. A font with a size in the units of the
// recorded page (unitsToWorkspace workspace pixels each) keeps the box's centre; one of a
// point size stands at the box's top, where the print sets the line.
[[nodiscard]] QRectF RecordedLineBox(
    const QRectF& box, const TFontData& font, double unitsToWorkspace, int lines = 1);

// What pouring a sheet into a template that has no free slot says.
[[nodiscard]] QString TemplateHasNoFreePlacesMessage();

// The pages a semiosheet fills through a page template, in order: the template's objects with
// the items in its slots, the sheet's title, paper and orientation of the template, new ids,
// the sheet's owner. Raises Exception with TemplateHasNoFreePlacesMessage() when the template
// has no free slot, so no caller can loop for ever.
[[nodiscard]] std::vector<std::unique_ptr<TSheetBase>> SemioSheetToSemioPages(
    TSemioSheet& sheet, TSemioPage& layout);

// Prints a semiosheet through a page template: one printed page per filled template page.
void PrintSemioSheetThroughPage(
    TSemioPage& layout, TPageDocument& document, TSemioSheet& sheet, bool forPreview);

// Fills LayoutTemplateServices().ReadPageInfo and SemioSheetOutputServices().PrintPageTemplate.
void InstallSemioPageTemplates();
