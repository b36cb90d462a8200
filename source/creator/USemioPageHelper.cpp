#include "source/creator/USemioPageHelper.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/PageDocument.h"
#include "platform/print/Units.h"
#include "platform/graphics/PngStrips.h"
#include "platform/graphics/ResampleCache.h"
#include "platform/graphics/ScalingPlan.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/UPagePainter.h"
#include "source/creator/USemioPage.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/USemioSheetLayout.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/URenderedPictureCache.h"
#include "source/foundation/graphics/USymbolFileCache.h"
#include "source/foundation/UUtils.h"
#include "source/symbols/USemios.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <map>

using namespace Qt::StringLiterals;

QSize PageWorkspaceSize(TPaperType paper, TPrinterOrientation orientation)
{
    QSize size(SemioWorkspaceSide, SemioWorkspaceSide);
    if (paper != pCustom) {
        const QSize tenths = PaperSize(paper);
        size = QSize(tenths.width() / 2, tenths.height() / 2);
    }
    if (orientation == poLandscape)
        size.transpose();
    return size;
}

QRectF PagePictureTarget(QSize picture, const TPageDocument& document)
{
    const QSizeF page = document.PageSize();
    // One workspace pixel is 0.2 mm (two tenths of a millimetre).
    const auto units = [&document](int pixels) {
        return ConvertUnitsF(2.0 * pixels, mmLoMetric, document.Units(), document.PixelsPerInch());
    };
    QSizeF size(units(picture.width()), units(picture.height()));
    if (size.width() > page.width() || size.height() > page.height())
        size = size.scaled(page, Qt::KeepAspectRatio);
    return QRectF(
        QPointF((page.width() - size.width()) / 2, (page.height() - size.height()) / 2), size);
}

TSemioPageHelperServices& SemioPageHelperServices()
{
    static TSemioPageHelperServices services;
    return services;
}

// ---- TSemioPageHelper -----------------------------------------------------------------------

TSemioPageHelper::TSemioPageHelper(TLayerCollection& layers, TWorkspaceType workspaceType)
    : FLayers(layers)
    , FWorkspaceType(workspaceType)
{ }

TSemioPageHelper::~TSemioPageHelper() = default;

void TSemioPageHelper::ClearLayers()
{
    while (FLayers.Count() > 0)
        (void)FLayers.Extract(FLayers.Items(FLayers.Count() - 1));
}

bool TSemioPageHelper::LoadSemioPageIntoImage(TSemioPage& page, TStoreReadReport* report)
{
    ClearLayers();
    TStoreReadReport own;
    TStoreReadReport& read = report ? *report : own;
    const QByteArray data = page.PageMem();
    try {
        (void)LoadDrawObjectsFromStream(FLayers, data, {}, &read);
    } catch (const Exception& e) {
        read.Messages.append(e.Message());
        if (const auto& show = SemioPageHelperServices().ShowLoadError)
            show(Delphi::Format(_("An error occured while loading a sheet, please inform the "
                                  "developer about this problem. (%s)"),
                { e.Message() }));
    }
    UpdateWorkspaceSizeUnpainted();
    return read.Complete();
}

void TSemioPageHelper::SaveStreamFromImage(QByteArray& stream) const
{
    SaveDrawObjectsToStream(FLayers, stream);
}

void TSemioPageHelper::SaveSemioPageFromImage(TSemioPage& page)
{
    QByteArray stream;
    SaveStreamFromImage(stream);
    page.SetPageMem(stream);
    TBitmap32 picture = RenderAtScale(1);
    const QByteArray png = PagePicturePng(picture);
    page.SetPrintPNGData(png, picture.TakeImage());
}

namespace {

// An empty slot shows the user where a semio can go: its look belongs to the editor's view
// alone, never to a picture or a print of the page. Hides the visible slots of the layers for
// as long as it lives.
class TEmptySlotsHidden
{
public:
    explicit TEmptySlotsHidden(TLayerCollection& layers)
    {
        for (int i = 0; i < layers.Count(); ++i)
            if (auto* slot = dynamic_cast<TDrawObjectsSemioEmpty*>(&layers.Items(i));
                slot && slot->Visible()) {
                slot->SetVisible(false);
                FHidden.push_back(slot);
            }
    }
    ~TEmptySlotsHidden()
    {
        for (TDrawObjectsSemioEmpty* slot : FHidden)
            slot->SetVisible(true);
    }
    TEmptySlotsHidden(const TEmptySlotsHidden&) = delete;
    TEmptySlotsHidden& operator=(const TEmptySlotsHidden&) = delete;

private:
    std::vector<TDrawObjectsSemioEmpty*> FHidden;
};

} // namespace

TBitmap32 TSemioPageHelper::GetAsBitmap32()
{
    const QSize size = FLayers.ViewBitmapSize().value_or(QSize(FWorkspaceSizeX, FWorkspaceSizeY));
    TBitmap32 bitmap(std::max(size.width(), 1), std::max(size.height(), 1), clTransparentWhite32);
    const TEmptySlotsHidden slotsHidden(FLayers);
    // The page is painted at its own size, whatever the view shows.
    const double scale = FLayers.Scale();
    const QPoint shift = FLayers.Shift();
    FLayers.SetViewport(1, QPoint());
    try {
        FLayers.PaintTo(bitmap);
    } catch (const std::exception&) {
        bitmap.Clear(clBlack32);
    }
    FLayers.SetViewport(scale, shift);
    return bitmap;
}

QByteArray TSemioPageHelper::GetAsPNG()
{
    // Drawn as a print draws it, at the page's own size: objects that were never shown are
    // drawn without a picture of their own in between.
    return PagePicturePng(RenderAtScale(1));
}

namespace {

bool Opaque(const TBitmap32& picture)
{
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint32_t* row = picture.ScanLine(y);
        if (!std::all_of(
                row, row + picture.Width(), [](std::uint32_t p) { return p >= 0xFF000000u; }))
            return false;
    }
    return true;
}

} // namespace

QByteArray PagePicturePng(const TBitmap32& picture)
{
    try {
        // A page covers its paper: without an alpha channel there is a quarter less to pack and
        // to keep. A picture that lets something show through keeps its alpha.
        return EncodePngInStrips(picture, !Opaque(picture), PagePictureCompression);
    } catch (const Exception&) {
        return {};
    }
}

TDrawObjectMetaData& TSemioPageHelper::GetDrawObjectMetaData()
{
    for (int i = 0; i < FLayers.Count(); ++i)
        if (auto* meta = dynamic_cast<TDrawObjectMetaData*>(&FLayers.Items(i)))
            return *meta;
    return FLayers.Add<TDrawObjectMetaData>();
}

void TSemioPageHelper::GetMetaInfo(TPaperType& paperType, TPrinterOrientation& orientation)
{
    const TDrawObjectMetaData& meta = GetDrawObjectMetaData();
    paperType = meta.PaperType();
    orientation = meta.PrinterOrientation();
}

void TSemioPageHelper::GetWorkspaceSize(int& width, int& height)
{
    TPaperType paper = pA4;
    TPrinterOrientation orientation = poPortrait;
    GetMetaInfo(paper, orientation);
    QSize size;
    switch (FWorkspaceType) {
    case wtSemio:
        size = QSize(SemioWorkspaceSide, SemioWorkspaceSide);
        break;
    case wtSemioSheet:
        size = PageWorkspaceSize(paper, poPortrait);
        break;
    case wtUnknown:
        size = QSize(width, height);
        break;
    }
    if (orientation == poLandscape)
        size.transpose();
    width = size.width();
    height = size.height();
}

void TSemioPageHelper::UpdateWorkspaceSize()
{
    GetWorkspaceSize(FWorkspaceSizeX, FWorkspaceSizeY);
    TDrawObjectMetaData& meta = GetDrawObjectMetaData();
    FLayers.SetViewBitmapSize(QSize(FWorkspaceSizeX, FWorkspaceSizeY));
    meta.SetAngle(0);
    meta.SetStoredControlBtns(
        std::vector<QPointF> { { 0, 0 }, { double(FWorkspaceSizeX), double(FWorkspaceSizeY) } });
    meta.RePaint();
}

void TSemioPageHelper::UpdateWorkspaceSizeUnpainted()
{
    TDrawObjectMetaData& meta = GetDrawObjectMetaData();
    meta.BeginUpdate();
    UpdateWorkspaceSize();
    meta.EndUpdateUnpainted();
}

TBitmap32 TPagePrintPictures::Picture(int width, int height)
{
    TBitmap32 picture;
    const auto free = std::find_if(FPixels.begin(), FPixels.end(), [&](const QImage& pixels) {
        return pixels.isDetached() && pixels.width() == width && pixels.height() == height
            && pixels.format() == QImage::Format_ARGB32;
    });
    if (free != FPixels.end()) {
        picture.AssignImage(std::move(*free));
        FPixels.erase(free);
    } else {
        picture = TBitmap32::UninitializedLarge(width, height);
    }
    return picture;
}

void TPagePrintPictures::GiveBack(TBitmap32&& picture)
{
    if (picture.Empty())
        return;
    FPixels.push_back(picture.TakeImage());
    if (FPixels.size() > 2)
        FPixels.erase(FPixels.begin());
}

TBitmap32 TSemioPageHelper::RenderAtScale(double scale)
{
    TPagePrintPictures pictures;
    return RenderAtScale(scale, pictures);
}

TBitmap32 TSemioPageHelper::RenderAtScale(double scale, TPagePrintPictures& pictures)
{
    const QSize size = FLayers.ViewBitmapSize().value_or(QSize(FWorkspaceSizeX, FWorkspaceSizeY));
    const int width = std::max(1, int(std::ceil(size.width() * scale)));
    const int height = std::max(1, int(std::ceil(size.height() * scale)));
    TBitmap32 bitmap = pictures.Picture(width, height);
    // Empty slots are editing guides: they are never drawn into a picture or a print.
    const TEmptySlotsHidden slotsHidden(FLayers);
    const std::vector<const TDrawObjLayerBase*> drawn = RenderedVisibleObjects();
    // Meta data without a picture of its own sets every pixel to the page's background: a
    // page that it is drawn onto first needs no clearing (a page at the print resolution
    // takes tens of megabytes).
    const auto* meta
        = drawn.empty() ? nullptr : dynamic_cast<const TDrawObjectMetaData*>(drawn.front());
    if (!meta || !meta->Pic().Empty())
        bitmap.Clear(clTransparentWhite32);
    try {
        // The pictures that objects draw at another size (the items of a page) are resampled
        // side by side first.
        TScalingPlan plan;
        for (const TDrawObjLayerBase* object : drawn)
            object->PlanScaling(plan, bitmap, QPointF(0, 0), scale);
        plan.Run();
        const TUseScalingPlan usePlan(plan);
        // Each object draws itself at this scale: lines and letters stay sharp.
        for (const TDrawObjLayerBase* object : drawn)
            object->DrawTo(bitmap, QPointF(0, 0), scale);
    } catch (const std::exception&) {
        bitmap.Clear(clBlack32);
    }
    return bitmap;
}

double PagePrintScale(QSize workspace, const QRectF& target, const TPageDocument& document)
{
    if (workspace.width() <= 0 || target.width() <= 0)
        return 1;
    const double inches
        = ConvertUnitsF(target.width(), document.Units(), mmLoMetric, document.PixelsPerInch())
        / 254.0;
    double scale = PagePrintPixelsPerInch * inches / workspace.width();
    // Never coarser than the page's own pixels, never more pixels than the cap.
    const double pixels = double(workspace.width()) * workspace.height();
    scale = std::min(scale, std::sqrt(PagePrintMaxPixels / std::max(pixels, 1.0)));
    return std::max(scale, 1.0);
}

std::vector<const TDrawObjLayerBase*> TSemioPageHelper::RenderedVisibleObjects()
{
    {
        // Items that show the same picture alike render it once and share it.
        const TUseSymbolFileCache decoded;
        const TUseRenderedPictureCache rendered;
        for (int i = 0; i < FLayers.Count(); ++i)
            if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(&FLayers.Items(i));
                semio && semio->Visible())
                (void)semio->GetSemioBitmap();
    }
    std::vector<const TDrawObjLayerBase*> visible;
    for (int i = 0; i < FLayers.Count(); ++i)
        if (const auto* object = dynamic_cast<const TDrawObjLayerBase*>(&FLayers.Items(i));
            object && object->Visible())
            visible.push_back(object);
    return visible;
}

void TSemioPageHelper::PaintObjects(TPagePainter& painter)
{
    // Empty slots are editing guides: they are never printed.
    const TEmptySlotsHidden slotsHidden(FLayers);
    const std::vector<const TDrawObjLayerBase*> drawn = RenderedVisibleObjects();
    try {
        // The pictures that objects print smaller are made so side by side first.
        for (const TDrawObjLayerBase* object : drawn)
            object->PlanPaintInto(painter);
        painter.RunPlan();
        // Back to front, each object over those before it.
        for (const TDrawObjLayerBase* object : drawn)
            object->PaintInto(painter);
    } catch (const std::exception&) {
        // As a picture of the page shows it: a page that cannot be drawn is black.
        painter.FillRect(painter.PageRect(), clBlack32);
    }
}

void TSemioPageHelper::Print(TPageDocument& preview, bool forPreview)
{
    const QSize workspace(FWorkspaceSizeX, FWorkspaceSizeY);
    const QRectF target = PagePictureTarget(workspace, preview);
    // The page in the pixels of its picture at the print resolution (RenderAtScale), which the
    // painter maps onto the target: every object stands where that picture has it.
    const double scale = PagePrintScale(workspace, target, preview);
    const QSize size = FLayers.ViewBitmapSize().value_or(workspace);
    const int width = std::max(1, int(std::ceil(size.width() * scale)));
    const int height = std::max(1, int(std::ceil(size.height() * scale)));
    if (forPreview)
        preview.Clear();
    // What the sheet's print left out of the credit is told whenever the page prints.
    for (const QString& notice : CreditNotices())
        preview.AddNotice(notice);
    QPainter& painter = preview.BeginPage();
    painter.save();
    // Pictures go into the document without lossy compression.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.translate(target.topLeft());
    painter.scale(target.width() / width, target.height() / height);
    TPagePainter page(painter, scale, QSize(width, height));
    PaintObjects(page);
    painter.restore();
    if (forPreview)
        preview.EndPage();
}

// ---- TSemioPageHelperImage --------------------------------------------------------------------

TSemioPageHelperImage::TSemioPageHelperImage()
    : TSemioPageHelper(OwnLayers, wtSemioSheet)
{ }

TSemioPageHelperImage::~TSemioPageHelperImage() = default;

// ---- empty slots ------------------------------------------------------------------------------

namespace {

TDrawObjectsSemioEmpty* AsSlot(TCustomLayer& layer)
{
    return dynamic_cast<TDrawObjectsSemioEmpty*>(&layer);
}

// The centre of a semio object, rounded to whole pixels.
QPointF SemioCentre(const TDrawObjectsSemio& semio)
{
    const QPointF c = semio.Location().center();
    return QPointF(std::round(c.x()), std::round(c.y()));
}

bool SlotHolds(const TDrawObjectsSemioEmpty& slot, const QPointF& point)
{
    // The point turned back by the slot's angle around its middle lies in its box.
    const QRectF box = slot.Location();
    QTransform back;
    back.translate(box.center().x(), box.center().y());
    back.rotate(slot.Angle());
    back.translate(-box.center().x(), -box.center().y());
    return box.contains(back.map(point));
}

// The opaque grey of a colour's intensity.
TColor32 GreyOf(TColor32 color)
{
    const std::uint32_t c = Raw(color);
    const int r = int((c >> 16) & 0xFF);
    const int g = int((c >> 8) & 0xFF);
    const int b = int(c & 0xFF);
    const int grey = (61 * r + 174 * g + 21 * b) / 256;
    return Color32(std::uint8_t(grey), std::uint8_t(grey), std::uint8_t(grey), 255);
}

bool FillsNothing(int nr)
{
    return nr == SEMIONR_NONE || nr == SEMIONR_SPACE || nr == -8 || nr < SEMIONR_EMOJI;
}

bool ColumnsFirst(TInsertAction order)
{
    return order == iaFillLeftTop || order == iaFillLeftBottom || order == iaFillRightTop
        || order == iaFillRightBottom;
}

bool LastRowFirst(TInsertAction order)
{
    return order == iaFillBottomLeft || order == iaFillBottomRight || order == iaFillRightTop
        || order == iaFillRightBottom;
}

bool LastSlotFirst(TInsertAction order)
{
    return order == iaFillTopRight || order == iaFillBottomRight || order == iaFillLeftBottom
        || order == iaFillRightBottom;
}

} // namespace

void TSemioPageHelper::HideEmptySemios()
{
    for (int i = 0; i < FLayers.Count(); ++i)
        if (TDrawObjectsSemioEmpty* slot = AsSlot(FLayers.Items(i)))
            slot->SetVisible(false);
}

void TSemioPageHelper::ShowEmptySemios()
{
    for (int i = 0; i < FLayers.Count(); ++i)
        if (TDrawObjectsSemioEmpty* slot = AsSlot(FLayers.Items(i)))
            slot->SetVisible(true);
}

bool TSemioPageHelper::GetEmptySemios(std::vector<TDrawObjectsSemioEmpty*>& list,
    bool ignoreCurrent, TDrawObjectsSemioEmpty*& selected)
{
    selected = nullptr;
    list.clear();
    std::vector<const TDrawObjectsSemio*> semios;
    for (int i = FLayers.Count() - 1; i >= 0; --i) {
        TCustomLayer& layer = FLayers.Items(i);
        if (TDrawObjectsSemioEmpty* slot = AsSlot(layer)) {
            list.push_back(slot);
            if (!selected && slot->Designer())
                selected = slot;
        } else if (const auto* semio = dynamic_cast<const TDrawObjectsSemio*>(&layer)) {
            semios.push_back(semio);
        }
    }
    std::erase_if(list, [&](TDrawObjectsSemioEmpty* slot) {
        const bool taken
            = std::any_of(semios.begin(), semios.end(), [slot](const TDrawObjectsSemio* semio) {
                  return SlotHolds(*slot, SemioCentre(*semio));
              });
        if (taken) {
            slot->SetIsNextEmptySemio(false);
            if (selected == slot)
                selected = nullptr;
        }
        return taken;
    });
    if (!selected && !ignoreCurrent)
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)->IsNextEmptySemio()) {
                selected = *it;
                break;
            }
    return !list.empty();
}

std::vector<std::vector<TDrawObjectsSemioEmpty*>> TSemioPageHelper::EmptySlotRows(bool columnsFirst)
{
    std::vector<std::vector<TDrawObjectsSemioEmpty*>> rows;
    std::vector<TDrawObjectsSemioEmpty*> slots;
    TDrawObjectsSemioEmpty* selected = nullptr;
    if (!GetEmptySemios(slots, true, selected))
        return rows;
    std::map<const ILayoutDrawObject*, TDrawObjectsSemioEmpty*> bySlot;
    std::vector<ILayoutDrawObject*> objects;
    for (TDrawObjectsSemioEmpty* slot : slots) {
        objects.push_back(&slot->LayoutObject());
        bySlot[&slot->LayoutObject()] = slot;
    }
    std::unique_ptr<TSemioSheetLayoutCalculations> engine = columnsFirst
        ? std::make_unique<TSemioSheetLayoutCalculationsColRows>()
        : std::make_unique<TSemioSheetLayoutCalculations>();
    engine->AddSelection(objects);
    for (int r = 0; r < engine->RowCount(); ++r) {
        std::vector<TDrawObjectsSemioEmpty*> row;
        for (int c = 0; c < engine->GetColCount(r); ++c)
            if (TSemioSheetLayoutItem* item = engine->GetSemios(r, c))
                if (const auto found = bySlot.find(item->DrawObjectsSemio()); found != bySlot.end())
                    row.push_back(found->second);
        if (!row.empty())
            rows.push_back(std::move(row));
    }
    return rows;
}

void TSemioPageHelper::GetRowAndColCount(int& rowCount, int& colCount, std::vector<int>& rowInfo)
{
    rowInfo.clear();
    for (const auto& row : EmptySlotRows(false))
        rowInfo.push_back(int(row.size()));
    rowCount = int(rowInfo.size());
    colCount = rowInfo.empty() ? 0 : *std::max_element(rowInfo.begin(), rowInfo.end());
}

namespace {

// The advance of one line of a text shape in the font it draws level in.
// hinted: as the workspace lays the line out on the screen, in the font's whole pixels;
// otherwise as the font makes it at its own size, as a print lays it out.
double LineAdvance(const TDrawObjText& text, const QString& line, bool hinted)
{
    TTrueTypeFont font(text.DrawnOutlineFont());
    font.SetHinted(hinted);
    const double advance = QFontMetricsF(font.Font()).horizontalAdvance(line);
    const int whole = font.Font().pixelSize();
    return hinted || whole <= 0 ? advance : advance * font.PixelSize() / whole;
}

// The box of a printed line of a bar width wide: from the line's left side, to its right side,
// or about its middle, as the bar's alignment sets its lines.
QRectF TextBarLineBox(const QRectF& line, TAlignment alignment, double width)
{
    double left = line.center().x() - width / 2;
    if (alignment == taLeftJustify)
        left = line.left();
    else if (alignment == taRightJustify)
        left = line.right() - width;
    return QRectF(left, line.top(), width, line.height());
}

} // namespace

TDrawObjLayerBase& TSemioPageHelper::AddSemioAtLocation(const TSemioSheetItem& item,
    const TGuoidString& sheetId, const TBitmap32* photo, TDrawObjectsSemioEmpty& slot,
    const TFontData& font, TPrintSemioNames printSemioNames, TSaveInks saveInks)
{
    TDrawObjLayerBase& object = AddSemioAtLocation(
        item, sheetId, photo, slot.Location(), slot.Angle(), font, printSemioNames, saveInks);
    // The item takes the slot: a semio its depth among the layers too, and the slot goes.
    if (dynamic_cast<TDrawObjectsSemio*>(&object))
        object.SetIndex(slot.Index() + 1);
    FLayers.Delete(FLayers.IndexOf(slot));
    return object;
}

TDrawObjLayerBase& TSemioPageHelper::AddTextBarAtLocation(const TSemioSheetItem& item,
    const QRectF& location, const std::vector<TTextBarLine>& lines, double points)
{
    // The bar's text, background, font and alignment as the sheet prints them.
    const TTextBarLook look = TextBarLook(item.GetExtraInfo(), item.ExtraInfoEx());
    // A text box of words in the bar's font at that size (none: the font's own).
    const auto textBox
        = [&](const QString& words, const QRectF& box, double size) -> TDrawObjText& {
        auto& text = FLayers.Add<TDrawObjText>();
        text.SetText(words);
        // Its points are points of the paper, which a page's text font counts in workspace
        // pixels: whole ones, and the exact height beside them, so that the page's letters are
        // as wide as the print's.
        text.Font().AssignFontData(look.Font);
        if (size > 0 && std::isfinite(size)) {
            const double pixels
                = std::min(size * PageWorkspacePixelsPerPoint, double(MaxFontHeight));
            text.Font().SetHeight(-int(std::lround(pixels)));
            text.SetExactTextHeight(int(std::lround(pixels * 100)));
        }
        // The print sets the words against the bar's very edges.
        text.SetTextPadding(0);
        text.Position(box, 0);
        return text;
    };
    auto& band = textBox(lines.empty() ? look.Text : QString(), location,
        lines.empty() && points > 0 ? points : look.Font.Size);
    band.SetFillColors(TArrayOfColor32 { look.Background });
    // Words the print sets on one line are the band's own: flush with the side the print sets
    // them by, and one line, whatever the user types into them later (as a printed line below).
    if (lines.empty()) {
        band.SetTextAlignment(look.Alignment);
        band.SetTextOneLine(true);
    }
    band.RePaint();
    // Each printed line in a box as wide as the band, or as the line where the page's letters
    // make it a little wider (the box would break it again), at the side the line is set by.
    // The line keeps that side and stays one line, whatever the user types into it later: a
    // longer text is drawn smaller, in its own box, rather than over the lines about it.
    for (const TTextBarLine& line : lines) {
        // A blank line the user typed takes its room and shows nothing.
        if (line.Text.isEmpty())
            continue;
        auto& text = textBox(line.Text, line.Box, points);
        const double advance
            = std::max(LineAdvance(text, line.Text, true), LineAdvance(text, line.Text, false));
        // A box for one line keeps a little room free for the layout's own rounding.
        const double width = std::max(location.width(), std::ceil(advance * 1.01) + 1);
        text.Position(TextBarLineBox(line.Box, look.Alignment, width), 0);
        text.SetTextAlignment(look.Alignment);
        text.SetTextOneLine(true);
        text.RePaint();
    }
    return band;
}

TDrawObjLayerBase& TSemioPageHelper::AddTextAtLocation(
    const QString& text, const QRectF& location, int angle, const TFontData& font)
{
    auto& object = FLayers.Add<TDrawObjTextEx>();
    object.SetText(text);
    TFontData face = font;
    // The glyphs are scaled into the box: the size only needs to be a valid one.
    if (face.Size <= 0)
        face.Size = 12;
    object.Font().AssignFontData(face);
    object.SetFontName(face.Name);
    object.SetFillColors(TArrayOfColor32 { object.Font().Color32() });
    object.SetPadding(0);
    object.Position(location, angle);
    object.RePaint();
    return object;
}

TDrawObjTextCopyright& TSemioPageHelper::AddPageLineAtLocation(TPageLine line,
    const QString& printed, const QRectF& location, int angle, const TFontData& font,
    const std::vector<QString>& lines, int linesAlignment)
{
    TDrawObjTextCopyright& object = line == TPageLine::plTitle
        ? FLayers.Add<TDrawObjTextTitle>()
        : FLayers.Add<TDrawObjTextCopyright>();
    // Painted when it is first shown: a page made to be printed or stored never needs its
    // picture for a screen.
    object.BeginUpdate();
    TFontData face = font;
    // The letters are scaled into the box: the size only needs to be a valid one.
    face.Size = 12;
    object.Font().AssignFontData(face);
    object.SetFillColors(TArrayOfColor32 { object.Font().Color32() });
    object.SetPadding(0);
    object.SetStretch(false);
    // The box is as high as the printed letters' ink: the object scales the ink into it.
    QFont measured = font.ToQFont();
    measured.setPixelSize(100);
    const QFontMetricsF metrics(measured);
    const int turn = ((angle % 360) + 360) % 360;
    if (line == TPageLine::plCredit && !lines.empty()) {
        object.SetPrintedLines(QStringList(lines.begin(), lines.end()).join(u'\n'));
        object.SetPrintedAlignment(linesAlignment);
    }
    // Lines as printed, or a turned line (which the page cannot lengthen along the paper's
    // side the way the print placed it), take the box of their ink.
    if (line == TPageLine::plCredit && (lines.size() > 1 || (!lines.empty() && turn % 180 != 0))) {
        // The ink from the first line's capitals to the last one's descenders, each line as
        // high as the location's share; across, as long as the longest line's ink, where a
        // single line's ink starts (a printed line may begin with a blank), else centred.
        const double count = double(lines.size());
        const double step = location.height() / count;
        const double scale = step / metrics.height();
        const double first = metrics.ascent() + metrics.tightBoundingRect(lines.front()).top();
        const double last = metrics.ascent() + metrics.tightBoundingRect(lines.back()).bottom();
        const double top = location.top() + first * scale;
        const double bottom = location.top() + (count - 1) * step + last * scale;
        double longest = 0;
        for (const QString& printedLine : lines)
            longest = std::max(longest, metrics.tightBoundingRect(printedLine).width() * scale);
        const double left = lines.size() == 1
            ? location.left() + metrics.tightBoundingRect(lines.front()).left() * scale
            : location.center().x() - longest / 2;
        // The ink's centre as far from the location's as in the upright lines, turned with
        // them (counter-clockwise on the page).
        const QPointF shift = QPointF(left + longest / 2, (top + bottom) / 2) - location.center();
        const double radians = turn * std::numbers::pi / 180;
        const QPointF centre = location.center()
            + QPointF(shift.x() * std::cos(radians) + shift.y() * std::sin(radians),
                -shift.x() * std::sin(radians) + shift.y() * std::cos(radians));
        const QSizeF size(std::max(1.0, longest), std::max(1.0, bottom - top));
        object.Position(QRectF(centre - QPointF(size.width(), size.height()) / 2, size), angle);
        object.EndUpdateUnpainted();
        return object;
    }
    const QRectF inkBox = printed.trimmed().isEmpty()
        ? QRectF(0, -metrics.ascent(), 1, metrics.height())
        : metrics.tightBoundingRect(printed);
    const double share = std::clamp(inkBox.height() / metrics.height(), 0.3, 1.0);
    const double height = location.height() * share;
    QPointF centre = location.center();
    // An upright line's ink stands where the print sets it on the line: its capitals above the
    // baseline, not in the middle of the line's height.
    if (turn == 0 && share < 1)
        centre.setY(location.top()
            + (metrics.ascent() + inkBox.center().y()) / metrics.height() * location.height());
    double room = location.width();
    if (turn == 0 || turn == 180)
        room = 2 * std::min(centre.x(), FWorkspaceSizeX - centre.x());
    else if (turn == 90 || turn == 270)
        room = 2 * std::min(centre.y(), FWorkspaceSizeY - centre.y());
    const double length = std::max(location.width(), room);
    object.Position(
        QRectF(centre.x() - length / 2, centre.y() - height / 2, length, height), angle);
    object.EndUpdateUnpainted();
    return object;
}

std::vector<TDrawObjTextCopyright*> TSemioPageHelper::AddPrintedCredit(const TOPSemioPage& page,
    const std::function<QRectF(const TFloatRect&)>& place, double unitsToWorkspace)
{
    std::vector<TDrawObjTextCopyright*> objects;
    if (page.CopyrightText.trimmed().isEmpty())
        return objects;
    std::vector<TOPCreditBlock> blocks { { page.CopyrightLines, page.CopyrightLocation,
        page.CopyrightAngle, page.CopyrightAlignment } };
    blocks.insert(blocks.end(), page.CopyrightMore.begin(), page.CopyrightMore.end());
    int before = 0;
    for (const TOPCreditBlock& block : blocks) {
        // Each block is measured by its own words; a credit printed whole in one place by the
        // credit.
        const QString printed = block.Lines.empty()
            ? page.CopyrightText
            : QStringList(block.Lines.begin(), block.Lines.end()).join(u' ');
        TDrawObjTextCopyright& object = AddPageLineAtLocation(TPageLine::plCredit, printed,
            RecordedLineBox(place(block.Location), page.CopyrightFont, unitsToWorkspace,
                int(block.Lines.size())),
            block.Angle, page.CopyrightFont, block.Lines, block.Alignment);
        object.BeginUpdate();
        object.SetPrintedWordsBefore(before);
        object.SetPrintedFrom(page.CopyrightText);
        object.SetPrintedNotice(page.CopyrightNotice);
        object.EndUpdateUnpainted();
        for (const QString& line : block.Lines)
            before += int(line.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts).size());
        objects.push_back(&object);
    }
    return objects;
}

QStringList TSemioPageHelper::CreditNotices() const
{
    QStringList notices;
    for (int i = 0; i < FLayers.Count(); ++i)
        if (const auto* credit = dynamic_cast<const TDrawObjTextCopyright*>(&FLayers.Items(i));
            credit && !credit->PrintedNotice().isEmpty()
            && !notices.contains(credit->PrintedNotice()))
            notices.append(credit->PrintedNotice());
    return notices;
}

TSemioSheetItem ItemFramedAsOnItsSheet(const TSemioSheetItem& item, TSemioSheet& sheet, bool framed)
{
    TSemioSheetItem kept(item);
    // Text bars and QR codes are never framed; an extra info that is no item code has no frame
    // to set.
    QString extraInfo = item.GetExtraInfo();
    if (item.nr == SEMIONR_TEXTBAR || item.nr == SEMIONR_QRCODE
        || extraInfo.size() < SemioCodeDefault.size())
        return kept;
    if (!framed) {
        // The frame goes, a white background stays.
        const TSemioItemBorder border = TSemioSheetItem::SemioTextGetBorder(extraInfo);
        if (border == pbBorder || border == pbWhiteBackgroundBorder) {
            TSemioSheetItem::SemioTextSetBorder(
                extraInfo, border == pbBorder ? pbNone : pbWhiteBackground);
            kept.SetExtraInfo(extraInfo);
        }
        return kept;
    }
    constexpr int unset = -1;
    TSemioRenderSettings own;
    own.BorderWidth = unset;
    TSemioSheetItem::SemioGetBorderInfo(extraInfo, item.ExtraInfoEx(), own.BorderWidth,
        own.BorderRound, own.BorderStyle, own.BorderColor32);
    if (own.BorderWidth != unset)
        return kept;
    const TSemioRenderSettings sheets = TSemioSheetRender::SheetSettings(sheet);
    QString extraInfoEx = item.ExtraInfoEx();
    TSemioSheetItem::SemioSetBorderInfo(extraInfo, extraInfoEx, sheets.BorderWidth,
        sheets.BorderRound, sheets.BorderStyle, sheets.BorderColor32);
    kept.SetExtraInfo(extraInfo);
    kept.SetExtraInfoEx(extraInfoEx);
    return kept;
}

TDrawObjLayerBase& TSemioPageHelper::AddSemioAtLocation(const TSemioSheetItem& item,
    const TGuoidString& sheetId, const TBitmap32* photo, const QRectF& location, int angle,
    const TFontData& font, TPrintSemioNames printSemioNames, TSaveInks saveInks, QSize nameBand,
    const std::vector<QString>& nameLines, double namePoints)
{
    (void)sheetId;
    if (item.nr == SEMIONR_TEXTBAR)
        return AddTextBarAtLocation(item, location);
    int nr = item.nr;
    QString extraInfo = item.GetExtraInfo();
    std::unique_ptr<TBitmap32> userPicture;
    if (IsUserSemioNr(nr)) {
        // A user's own picture becomes a photo of its file, showing the whole picture.
        const int index = TSemios::IndexOfId(GlobalSemios(), nr);
        const QString file
            = index >= 0 ? GlobalSemios()->GetSemio(index).FullFileName() : QString();
        int width = 0;
        int height = 0;
        bool transparent = false;
        if (!file.isEmpty())
            userPicture = LoadSymbolFileBitmap32Ex(
                file, false, clWhite32, false, false, transparent, width, height);
        extraInfo = SemioCodePhoto;
        TSemioSheetItem::SemioTextSetPhoto(extraInfo, file, { 0, 0, width, height }, EmptyGuoid,
            THashFile::S_HashValueAsHex(file), true);
        nr = SEMIONR_PHOTO;
    }
    TDrawObjectsSemio* semio = nullptr;
    switch (nr) {
    case SEMIONR_HTML:
        semio = &FLayers.Add<TDrawObjectsSemioHtml>();
        break;
    case SEMIONR_TIMETIMER:
        semio = &FLayers.Add<TDrawObjectsSemioTimeTimer>();
        break;
    case SEMIONR_CLOCK:
        semio = &FLayers.Add<TDrawObjectsSemioClock>();
        break;
    case SEMIONR_PHOTO:
        semio = &FLayers.Add<TDrawObjectsSemioPhoto>();
        break;
    case SEMIONR_TEXT:
        semio = &FLayers.Add<TDrawObjectsSemioText>();
        break;
    case SEMIONR_SPACE:
        semio = &FLayers.Add<TDrawObjectsSemioEmpty>();
        break;
    default:
        if (nr < 0)
            semio = &FLayers.Add<TDrawObjectsSemio>();
        else
            semio = &FLayers.Add<TDrawObjectsSemioSymbolset>();
        break;
    }
    semio->SetSemioNr(nr);
    semio->SetSemioExtraInfo(extraInfo);
    semio->SetSemioExtraInfoEx(item.ExtraInfoEx());
    semio->SetText(item.Name);
    if (userPicture)
        photo = userPicture.get();
    if (photo)
        if (auto* photoObject = dynamic_cast<TDrawObjectsSemioPhoto*>(semio)) {
            TBitmap32 copy;
            copy.Assign(*photo);
            photoObject->SetPhoto(std::move(copy));
        }
    semio->SetSaveInks(saveInks);
    semio->SetPrintSemioNames(printSemioNames);
    semio->Font().AssignFontData(font);
    semio->SetNameBandWidth(nameBand.width());
    semio->SetNameBandHeight(nameBand.height());
    semio->SetNameLines(QStringList(nameLines.begin(), nameLines.end()).join(u'\n'));
    if (namePoints > 0 && std::isfinite(namePoints))
        semio->SetNameSize(int(std::lround(std::min(namePoints, double(MaxFontSize)) * 100)));
    // A name below or above makes the picture higher than wide: rendered first, the semio
    // takes that shape inside the place instead of growing out of it over its neighbour. It is
    // rendered in the place, so that its name is drawn at the size it prints at: a place of
    // the picture's shape needs no second drawing.
    if (printSemioNames == pnBelowSymbol || printSemioNames == pnAboveSymbol) {
        semio->Position(location, angle);
        (void)semio->GetSemioBitmap();
    }
    // Its picture in a view is painted when it is first shown: a page made to be printed or
    // stored draws its objects at its own scale and never needs one.
    semio->Position(location, angle);
    return *semio;
}

int TSemioPageHelper::SemioSheetToImage(TSemioSheet& sheet, TSemioPage& page, int& index)
{
    (void)LoadSemioPageIntoImage(page);
    const TSaveInks inks = sheet.SaveInks();
    if (inks.Contains(siGreyscale))
        for (int i = 0; i < FLayers.Count(); ++i) {
            auto* object = dynamic_cast<TDrawObjLayerBase*>(&FLayers.Items(i));
            if (!object)
                continue;
            if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(object)) {
                semio->SetSaveInks(TSaveInks { siGreyscale });
                continue;
            }
            object->SetBorderColor(GreyOf(object->BorderColor()));
            TArrayOfColor32 fills = object->FillColors();
            for (TColor32& fill : fills)
                fill = GreyOf(fill);
            object->SetFillColors(fills);
            if (auto* graphic = dynamic_cast<TDrawObjGraphic*>(object)) {
                TBitmap32 picture;
                picture.Assign(*graphic->StorePicture());
                GrayscaleBitmap32(picture);
                graphic->SetPicture(std::move(picture));
            }
            object->RePaint();
        }
    TDrawObjectMetaData& meta = GetDrawObjectMetaData();
    meta.SetDisplayName(sheet.Title());
    meta.SetCustomCopyright(sheet.GetCustomCopyright());

    const TInsertAction order = sheet.LayoutTemplateFillOrder();
    auto rows = EmptySlotRows(ColumnsFirst(order));
    if (LastRowFirst(order))
        std::reverse(rows.begin(), rows.end());
    if (LastSlotFirst(order))
        for (auto& row : rows)
            std::reverse(row.begin(), row.end());
    const int count = sheet.SemioSheetItemCount();
    const TFontData font = sheet.PrintSemioNameFont();
    const TPrintSemioNames names = sheet.PrintSemioNames();
    int used = 0;
    for (const auto& row : rows)
        for (TDrawObjectsSemioEmpty* slot : row) {
            if (index >= count)
                return used;
            const std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(index);
            ++index;
            ++used;
            if (!item || FillsNothing(item->nr))
                continue;
            (void)AddSemioAtLocation(ItemFramedAsOnItsSheet(*item, sheet), sheet.ID(),
                SheetItemPhoto(sheet, *item), *slot, font, names, inks);
        }
    return used;
}

void TSemioPageHelper::UpdateCopyrightObject(TSemioSheet* sheet)
{
    for (int i = 0; i < FLayers.Count(); ++i) {
        auto* text = dynamic_cast<TDrawObjTextCopyright*>(&FLayers.Items(i));
        if (!text || dynamic_cast<TDrawObjTextTitle*>(text))
            continue;
        if (sheet)
            text->Font().AssignFontData(sheet->PrintSemioNameFont());
        text->ForceReCalcAndPaint();
    }
}

void TSemioPageHelper::UpdateTitleObject(TSemioSheet* sheet)
{
    for (int i = 0; i < FLayers.Count(); ++i) {
        auto* text = dynamic_cast<TDrawObjTextTitle*>(&FLayers.Items(i));
        if (!text)
            continue;
        if (sheet)
            text->Font().AssignFontData(sheet->PrintTitleFont());
        text->ForceReCalcAndPaint();
    }
}

// ---- sheets through page templates ----------------------------------------------------------

const TBitmap32* SheetItemPhoto(TSemioSheet& sheet, const TSemioSheetItem& item)
{
    if (item.nr != SEMIONR_PHOTO)
        return nullptr;
    TRect selection {};
    TGuoidString bitmapId;
    QString hash;
    bool keepAspect = true;
    (void)TSemioSheetItem::SemioTextGetPhoto(
        item.GetExtraInfo(), selection, bitmapId, hash, keepAspect);
    const int found = sheet.OXBitmapInfos().IndexOfID(bitmapId);
    return found >= 0 ? &sheet.OXBitmapInfos().Items(found).Bitmap() : nullptr;
}

QRectF RecordedLineBox(const QRectF& box, const TFontData& font, double unitsToWorkspace, int lines)
{
    QFont measured = font.ToQFont();
    measured.setPixelSize(100);
    const double lineHeight = QFontMetricsF(measured).height() / 100 * std::max(1, lines);
    if (font.Size > 0) {
        // A point size: the room the recorder gave the line (the footer's is two lines high)
        // holds one line of it from its top. One workspace pixel is 0.2 mm.
        const double height = lineHeight * font.Size * 25.4 / 72 / 0.2;
        return QRectF(box.left(), box.top(), box.width(), std::min(height, box.height()));
    }
    // A font of a pixel size was measured in the recorded page's units.
    if (font.Size == 0 || unitsToWorkspace <= 0)
        return box;
    const double height = lineHeight * double(-font.Size) * unitsToWorkspace;
    if (height <= 0)
        return box;
    return QRectF(box.left(), box.center().y() - height / 2, box.width(), height);
}

QString TemplateHasNoFreePlacesMessage()
{
    return _("template has no free places");
}

namespace {

// Fills one page of the template with the items from index on; raises when the template has
// no free slot (nothing would ever advance).
void FillTemplatePage(
    TSemioPageHelperImage& helper, TSemioSheet& sheet, TSemioPage& layout, int& index)
{
    const int before = index;
    if (helper.SemioSheetToImage(sheet, layout, index) == 0 || index == before)
        throw Exception(TemplateHasNoFreePlacesMessage());
    helper.UpdateCopyrightObject(&sheet);
    helper.UpdateTitleObject(&sheet);
}

} // namespace

std::vector<std::unique_ptr<TSheetBase>> SemioSheetToSemioPages(
    TSemioSheet& sheet, TSemioPage& layout)
{
    std::vector<std::unique_ptr<TSheetBase>> pages;
    const int count = sheet.SemioSheetItemCount();
    int index = 0;
    while (index < count) {
        TSemioPageHelperImage helper;
        FillTemplatePage(helper, sheet, layout, index);
        auto page = std::make_unique<TSemioPage>();
        page->SetTitle(pages.empty()
                ? sheet.Title()
                : Delphi::Format(u"%s (%d)"_s, { sheet.Title(), int(pages.size()) + 1 }));
        page->SetUSERID(sheet.USERID());
        page->SetID(TGuoidFactory::NewGuoidString());
        page->SetPaperType(layout.PaperType());
        page->SetOrientation(layout.GetOrientation());
        page->SetTemplateVersion(0);
        helper.HideEmptySemios();
        helper.SaveSemioPageFromImage(*page);
        page->SetChanged(true);
        pages.push_back(std::move(page));
    }
    return pages;
}

void PrintSemioSheetThroughPage(
    TSemioPage& layout, TPageDocument& document, TSemioSheet& sheet, bool forPreview)
{
    if (forPreview)
        document.Clear();
    const int count = sheet.SemioSheetItemCount();
    int index = 0;
    // An item that comes back on later pages (or later cards of a run) is decoded and scaled
    // to its slot once.
    const TUseSymbolFileCache decoded;
    const TUseRenderedPictureCache rendered;
    const TUseResampleCache scaled;
    while (index < count) {
        TSemioPageHelperImage helper;
        FillTemplatePage(helper, sheet, layout, index);
        helper.HideEmptySemios();
        helper.Print(document, false);
        document.EndPage();
    }
}

void InstallSemioPageTemplates()
{
    LayoutTemplateServices().ReadPageInfo = [](IStoredSemioPage& stored, TPageTemplateInfo& info) {
        auto* page = dynamic_cast<TSemioPage*>(&stored.Sheet());
        if (!page)
            return false;
        TSemioPageHelperImage helper;
        (void)helper.LoadSemioPageIntoImage(*page);
        helper.GetRowAndColCount(info.Rows, info.Columns, info.RowInfo);
        info.PaperType = page->PaperType();
        info.Orientation = page->GetOrientation();
        return true;
    };
    SemioSheetOutputServices().PrintPageTemplate = [](TLayoutTemplatePage& layout,
                                                       TPageDocument& document, TSemioSheet& sheet,
                                                       bool forPreview) {
        auto* page = layout.SemioPage() ? dynamic_cast<TSemioPage*>(&layout.SemioPage()->Sheet())
                                        : nullptr;
        if (page)
            PrintSemioSheetThroughPage(*page, document, sheet, forPreview);
    };
}
