#pragma once

// "Properties" of points, polygons, stars, block arrows and wide Bezier bands: fill colours,
// border (not for points and bands), the radius of a point or the width of a band, and the
// point count and "Regular" of polygons and stars. A point count or "Regular" the same as the
// object's leaves its points as they are.

#include "source/creator/ui/UfrmDrawObjBase.h"

class QCheckBox;
class QLabel;
class QSpinBox;
class TFrameDrawObjBorder;
class TFrameDrawObjColors;

class TfrmDrawObjNonTextBase final : public TfrmDrawObjBase
{
    Q_OBJECT
public:
    explicit TfrmDrawObjNonTextBase(QWidget* parent = nullptr);

    TFrameDrawObjColors* FrameColors = nullptr;
    TFrameDrawObjBorder* FrameBorder = nullptr; // nullptr once removed
    QLabel* lblRadius = nullptr;
    QSpinBox* edtRadius = nullptr; // "Radius" or "Fill Width"
    QLabel* lblPointCount = nullptr;
    QSpinBox* edtPointCount = nullptr;
    QCheckBox* chkRegular = nullptr;

protected:
    void PrepareFor(const TDrawObjLayerBase& object) override;
    void OwnControlsToForm(const TDrawObjLayerBase& object) override;
    void OwnControlsToObject(TDrawObjLayerBase& object) const override;
    TDrawObjLayerBase& CreatePreviewObject(
        TLayerCollection& layers, const TDrawObjLayerBase& object, const QRectF& rect) override;
};
