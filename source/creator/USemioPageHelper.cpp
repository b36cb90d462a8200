#include "source/creator/USemioPageHelper.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/PageDocument.h"
#include "platform/print/Units.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/USemioPage.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/graphics/UBitmap32Utils.h"

#include <QPainter>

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
    UpdateWorkspaceSize();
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
    page.SetPrintPNGData(GetAsPNG());
}

TBitmap32 TSemioPageHelper::GetAsBitmap32()
{
    const QSize size = FLayers.ViewBitmapSize().value_or(QSize(FWorkspaceSizeX, FWorkspaceSizeY));
    TBitmap32 bitmap(std::max(size.width(), 1), std::max(size.height(), 1), clTransparentWhite32);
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
    const TBitmap32 bitmap = GetAsBitmap32();
    return Bitmap32ToPngImage(bitmap, false, true, 0, 9, clBlack32).value_or(QByteArray());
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

void TSemioPageHelper::Print(TPageDocument& preview, bool forPreview)
{
    const QByteArray png = GetAsPNG();
    QImage picture;
    if (png.isEmpty() || !picture.loadFromData(png, "PNG"))
        return;
    if (forPreview)
        preview.Clear();
    QPainter& painter = preview.BeginPage();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PagePictureTarget(picture.size(), preview), picture);
    if (forPreview)
        preview.EndPage();
}

// ---- TSemioPageHelperImage --------------------------------------------------------------------

TSemioPageHelperImage::TSemioPageHelperImage()
    : TSemioPageHelper(OwnLayers, wtSemioSheet)
{ }

TSemioPageHelperImage::~TSemioPageHelperImage() = default;
