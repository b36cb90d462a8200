#pragma once

// "Properties" of lines and Bezier lines: the text along the line, the border and the two
// arrow heads.

#include "source/creator/ui/UfrmDrawObjBase.h"

class TFrameDrawObjArrow;
class TFrameDrawObjBorder;
class TFrameDrawObjLineText;

class TfrmDrawObjLine final : public TfrmDrawObjBase
{
    Q_OBJECT
public:
    explicit TfrmDrawObjLine(QWidget* parent = nullptr);

    TFrameDrawObjLineText* FrameLineText = nullptr;
    TFrameDrawObjBorder* FrameBorder = nullptr;
    TFrameDrawObjArrow* FrameArrowStart = nullptr;
    TFrameDrawObjArrow* FrameArrowEnd = nullptr;

protected:
    TDrawObjLayerBase& CreatePreviewObject(
        TLayerCollection& layers, const TDrawObjLayerBase& object, const QRectF& rect) override;
};
