/*
 * Gives a page its background object and its editing grid. The meta data object is a picture
 * object as large as the view's page; it publishes the page's settings as named properties for the
 * store and the inspector, and several setters refuse or limit values that do not fit. Its
 * painting takes one of two paths: with a picture the base class draws it, without one a plain
 * fill does. The grid layer keeps its lines as pixels of its own bitmap, and RedrawGrid, which a
 * changed grid size calls, draws them anew.
 */
#include "source/creator/UDrawObjects3.h"

#include "source/creator/UPagePainter.h"

#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/symbols/USymbolCredits.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

const TTypeInfo& PrinterOrientationTypeInfo()
{
    // The names have to stand in the order of the enumeration's members, since nothing but their
    // position ties them to the values.
    static const TTypeInfo info(u"TPrinterOrientation"_s, { u"poPortrait"_s, u"poLandscape"_s });
    return info;
}

const TTypeInfo& PaperTypeTypeInfo()
{
    // The member names of TPaperType, in their order.
    static const TTypeInfo info(u"TPaperType"_s,
        { u"pLetter"_s, u"pLetterSmall"_s, u"pTabloid"_s, u"pLedger"_s, u"pLegal"_s,
            u"pStatement"_s, u"pExecutive"_s, u"pA3"_s, u"pA4"_s, u"pA4Small"_s, u"pA5"_s, u"pB4"_s,
            u"pB5"_s, u"pFolio"_s, u"pQuarto"_s, u"p10x14"_s, u"p11x17"_s, u"pNote"_s, u"pEnv9"_s,
            u"pEnv10"_s, u"pEnv11"_s, u"pEnv12"_s, u"pEnv14"_s, u"pCSheet"_s, u"pDSheet"_s,
            u"pESheet"_s, u"pEnvDL"_s, u"pEnvC5"_s, u"pEnvC3"_s, u"pEnvC4"_s, u"pEnvC6"_s,
            u"pEnvC65"_s, u"pEnvB4"_s, u"pEnvB5"_s, u"pEnvB6"_s, u"pEnvItaly"_s, u"pEnvMonarch"_s,
            u"pEnvPersonal"_s, u"pFanfoldUS"_s, u"pFanfoldStdGerman"_s, u"pFanfoldLglGerman"_s,
            u"pB4ISO"_s, u"pJapanesePostcard"_s, u"p9x11"_s, u"p10x11"_s, u"p15x11"_s,
            u"pEnvInvite"_s, u"pLetterExtra"_s, u"pLegalExtra"_s, u"pTabloidExtra"_s, u"pA4Extra"_s,
            u"pLetterTransverse"_s, u"pA4Transverse"_s, u"pLetterExtraTransverse"_s, u"pAPlus"_s,
            u"pBPlus"_s, u"pLetterPlus"_s, u"pA4Plus"_s, u"pA5Transverse"_s, u"pB5Transverse"_s,
            u"pA3Extra"_s, u"pA5Extra"_s, u"pB5Extra"_s, u"pA2"_s, u"pA3Transverse"_s,
            u"pA3ExtraTransverse"_s, u"pCustom"_s });
    return info;
}

// ---- TDrawObjectMetaData ----------------------------------------------------------------------

TDrawObjectMetaData::TDrawObjectMetaData(TLayerCollection& collection)
    : TDrawObjGraphic(collection)
{
    // A collection without a view has no page size, and the object then keeps the control points
    // its base class made. Otherwise the two corners span the page: 800 by 600 pixels give (0, 0)
    // and (800, 600).
    if (const std::optional<QSize>& page = collection.ViewBitmapSize())
        SetControlBtnsFromFloat(
            std::vector<QPointF> { { 0, 0 }, { double(page->width()), double(page->height()) } });
}

const TClassInfo& TDrawObjectMetaData::StaticClassInfo()
{
    using T = TDrawObjectMetaData;
    // The lambda runs once, at the first call. The names given here are those of the store's
    // property lines, so a renamed property would no longer match the lines of drawings already
    // saved.
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjectMetaData"_s, &TDrawObjGraphic::StaticClassInfo());
        b.String(u"DisplayID"_s, &T::DisplayID, &T::SetDisplayID);
        b.String(u"DisplayName"_s, &T::DisplayName, &T::SetDisplayName);
        b.String(u"DisplayCategories"_s, &T::DisplayCategories, &T::SetDisplayCategories);
        b.Enumeration(u"PrinterOrientation"_s, PrinterOrientationTypeInfo(), &T::PrinterOrientation,
            &T::SetPrinterOrientation);
        b.Enumeration(u"PaperType"_s, PaperTypeTypeInfo(), &T::PaperType, &T::SetPaperType);
        b.Float(u"GridSize"_s, &T::GridSize, &T::SetGridSize);
        b.Boolean(u"GridShow"_s, &T::GridShow, &T::SetGridShow, false);
        b.Boolean(u"GridSnap"_s, &T::GridSnap, &T::SetGridSnap, false);
        b.String(u"CustomCopyright"_s, &T::CustomCopyright, &T::SetCustomCopyright);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjectMetaData::ClassInfo() const
{
    return StaticClassInfo();
}

QString TDrawObjectMetaData::DisplayID() const
{
    return FID ? FID->ToString() : QString();
}

void TDrawObjectMetaData::SetDisplayID(const QString& value)
{
    // An empty text takes the id away instead of being converted, so that DisplayID gives the
    // empty text back.
    if (value.isEmpty()) {
        FID.reset();
        return;
    }
    FID = TGuoidFactory::StringToGuoidString(QStringView(value).left(TGuoidString::Size));
}

void TDrawObjectMetaData::SetPrinterOrientation(TPrinterOrientation value)
{
    if (value == poPortrait || value == poLandscape)
        FPrinterOrientation = value;
}

void TDrawObjectMetaData::SetPaperType(TPaperType value)
{
    if (int(value) <= int(pCustom))
        FPaperType = value;
}

void TDrawObjectMetaData::SetGridSize(double value)
{
    // A clamp compares, and comparisons with NaN are false, so NaN would pass through it; it is
    // turned away first and the old size stays. Other values move to the nearest bound: 0.1
    // becomes 0.5 and 250 becomes 100.
    if (std::isnan(value))
        return;
    FGridSize = std::clamp(value, MinGridSize, MaxGridSize);
}

QString TDrawObjectMetaData::GetUsedSymbolSets() const
{
    // The page's semios are credited exactly as a sheet's items are.
    TUsedSymbolSets used;
    const TLayerCollection& layers = LayerCollection();
    for (int i = 0; i < layers.Count(); ++i)
        if (const auto* semio = dynamic_cast<const IDrawObjSemio*>(&layers.Items(i)))
            used.Add(semio->SemioNr());
    return FCustomCopyright + u' ' + used.Credits();
}

void TDrawObjectMetaData::ClearBackGround()
{
    // Clearing keeps the bitmap's size, so the object still has a picture afterwards and goes on
    // painting through the base class; the background colour does not come back by this.
    if (!Pic().Empty()) {
        Pic().Clear(clTransparentWhite32);
        PictureChanged();
    }
}

void TDrawObjectMetaData::DrawTo(
    TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const
{
    // The fill ignores offset and scale and wipes whatever the target held, so this object has to
    // be painted before the others.
    if (Pic().Empty()) {
        bitmap.Clear(BackgroundColor32());
        return;
    }
    TDrawObjGraphic::DrawTo(bitmap, offset, scalingFactor);
}

void TDrawObjectMetaData::PaintInto(TPagePainter& painter) const
{
    if (Pic().Empty()) {
        painter.FillRect(painter.PageRect(), BackgroundColor32());
        return;
    }
    TDrawObjGraphic::PaintInto(painter);
}

void TDrawObjectMetaData::PlanPaintInto(TPagePainter& painter) const
{
    // A plain fill scales no picture, so there is nothing to plan for it.
    if (!Pic().Empty())
        TDrawObjGraphic::PlanPaintInto(painter);
}

bool TDrawObjectMetaData::HitTest(const QPointF&) const
{
    // The object covers the whole page: a hit here would catch the clicks that miss the other
    // objects.
    return false;
}

void TDrawObjectMetaData::Added()
{
    TDrawObjGraphic::Added();
    // Painting fills the page, so an object left behind this one would disappear under it.
    SendToBack();
}

// ---- TGridLayer -------------------------------------------------------------------------------

TGridLayer::TGridLayer(TLayerCollection& collection)
    : TBitmapLayer(collection)
{
    SetScaled(true);
    Bitmap().SetOuterColor(clTransparentWhite32);
    // Blending lets the page show through the transparent pixels between the lines.
    Bitmap().SetDrawMode(TDrawMode::dmBlend);
    if (const std::optional<QSize>& page = collection.ViewBitmapSize()) {
        Bitmap().SetSize(page->width(), page->height());
        Bitmap().Clear(clTransparentWhite32);
        SetLocation(QRectF(0, 0, page->width(), page->height()));
    }
}

void TGridLayer::SetGridSize(double value)
{
    if (std::isnan(value))
        return;
    value = std::clamp(value, MinGridSize, MaxGridSize);
    // FGridSize starts at 0, below the smallest size the clamp gives, so the first call with a
    // number counts as a change and draws the grid.
    if (value == FGridSize)
        return;
    FGridSize = value;
    RedrawGrid();
}

void TGridLayer::RedrawGrid()
{
    TBitmap32& b = Bitmap();
    if (b.Empty())
        return;
    {
        // The inner braces end the update scope before Changed is called below.
        TBitmap32UpdateScope scope(b);
        b.Clear(b.OuterColor());
        // With a size of 0 each k would give position 0, and the loops below would not end.
        if (FGridSize > 0) {
            static constexpr std::uint32_t Stipple[]
                = { 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u };
            const int w = b.Width();
            const int h = b.Height();
            for (int k = 0;; ++k) {
                // Each position is rounded from k times the size, not summed up from rounded
                // steps, so errors do not grow: a size of 33.3 gives the columns 0, 33, 67, 100
                // and 133.
                const std::int64_t x = Delphi::Round(k * FGridSize);
                if (x >= w)
                    break;
                for (int y = 0; y < h; ++y)
                    b.ScanLine(y)[x] = Stipple[y % 4];
            }
            // The rows are drawn after the columns, so at a crossing the row's pixel stays.
            for (int k = 0;; ++k) {
                const std::int64_t y = Delphi::Round(k * FGridSize);
                if (y >= h)
                    break;
                std::uint32_t* line = b.ScanLine(int(y));
                for (int x = 0; x < w; ++x)
                    line[x] = Stipple[x % 4];
            }
        }
    }
    Changed();
}

bool TGridLayer::HitTest(const QPointF&) const
{
    return false;
}
