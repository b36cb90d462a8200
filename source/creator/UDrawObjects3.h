#pragma once

// What belongs to a page or custom semio as a whole. TDrawObjectMetaData is the hidden first
// drawing object of every page and custom semio: it covers the page, paints its background (a
// colour or a picture) and holds the custom semio's id, name and categories, the paper, the
// grid settings and the custom copyright text; it travels in the store with the other objects.
// TGridLayer draws the editing grid over the page and is never stored. Neither can be hit.

#include "source/creator/UDrawObjGraphic.h"

#include "platform/print/PaperTypes.h"
#include "source/foundation/UGuoid.h"

// The grid sizes a page accepts (pixels).
inline constexpr double MinGridSize = 0.5;
inline constexpr double MaxGridSize = 100;

[[nodiscard]] const TTypeInfo& PrinterOrientationTypeInfo();
[[nodiscard]] const TTypeInfo& PaperTypeTypeInfo();

class TDrawObjectMetaData : public TDrawObjGraphic
{
public:
    explicit TDrawObjectMetaData(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    // ---- published
    // The 22 characters of the id; empty when the page has none. Setting converts the text
    // (its first 22 characters) into an id.
    [[nodiscard]] QString DisplayID() const;
    void SetDisplayID(const QString& value);
    [[nodiscard]] const QString& DisplayName() const noexcept { return FDisplayName; }
    void SetDisplayName(const QString& value) { FDisplayName = value; }
    // Comma-separated stored category names.
    [[nodiscard]] const QString& DisplayCategories() const noexcept { return FDisplayCategories; }
    void SetDisplayCategories(const QString& value) { FDisplayCategories = value; }
    [[nodiscard]] TPrinterOrientation PrinterOrientation() const noexcept
    {
        return FPrinterOrientation;
    }
    void SetPrinterOrientation(TPrinterOrientation value);
    [[nodiscard]] TPaperType PaperType() const noexcept { return FPaperType; }
    void SetPaperType(TPaperType value);
    [[nodiscard]] double GridSize() const noexcept { return FGridSize; }
    void SetGridSize(double value); // clamped to MinGridSize..MaxGridSize
    [[nodiscard]] bool GridShow() const noexcept { return FGridShow; }
    void SetGridShow(bool value) { FGridShow = value; }
    [[nodiscard]] bool GridSnap() const noexcept { return FGridSnap; }
    void SetGridSnap(bool value) { FGridSnap = value; }
    [[nodiscard]] const QString& CustomCopyright() const noexcept { return FCustomCopyright; }
    void SetCustomCopyright(const QString& value) { FCustomCopyright = value; }

    // ---- public
    [[nodiscard]] const std::optional<TGuoidString>& ID() const noexcept { return FID; }
    void SetID(const std::optional<TGuoidString>& value) { FID = value; }
    // The custom copyright, a blank and the credits of the symbol sets, photos and emoji the
    // page's semio objects use.
    [[nodiscard]] QString GetUsedSymbolSets() const;
    // The background picture becomes transparent white.
    void ClearBackGround();

    // Without a picture the whole target is cleared to BackgroundColor32.
    void DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const override;
    // Without a picture the page is filled with BackgroundColor32.
    void PaintInto(TPagePainter& painter) const override;
    void PlanPaintInto(TPagePainter& painter) const override;
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;
    // Goes to the back of the collection.
    void Added() override;

private:
    std::optional<TGuoidString> FID;
    QString FDisplayName;
    QString FDisplayCategories;
    TPrinterOrientation FPrinterOrientation = poPortrait;
    TPaperType FPaperType = pA4;
    double FGridSize = 25;
    bool FGridShow = false;
    bool FGridSnap = false;
    QString FCustomCopyright;
};

// The editing grid: stippled lines (two white, two black pixels) every GridSize pixels over the
// page of the view the collection belongs to.
class TGridLayer : public TBitmapLayer
{
public:
    explicit TGridLayer(TLayerCollection& collection);

    [[nodiscard]] double GridSize() const noexcept { return FGridSize; }
    // Clamped to MinGridSize..MaxGridSize; a change redraws.
    void SetGridSize(double value);
    void RedrawGrid();
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;

private:
    double FGridSize = 0;
};
