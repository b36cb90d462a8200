#pragma once

// "Properties" of rectangle-like objects (rectangle, text, ellipse, arc, diamond): fill
// colours, text and border.

#include "source/creator/ui/UfrmDrawObjBase.h"

class TFrameDrawObjBorder;
class TFrameDrawObjColors;
class TFrameDrawObjText;

class TfrmDrawObjText final : public TfrmDrawObjBase
{
    Q_OBJECT
public:
    explicit TfrmDrawObjText(QWidget* parent = nullptr);

    TFrameDrawObjColors* FrameColors = nullptr;
    TFrameDrawObjText* FrameText = nullptr;
    TFrameDrawObjBorder* FrameBorder = nullptr;

protected:
    TDrawObjLayerBase& CreatePreviewObject(
        TLayerCollection& layers, const TDrawObjLayerBase& object, const QRectF& rect) override;
};
