#pragma once

// "Properties" of icon, text and copyright objects: the glyph (icons) or the text and its font
// (texts, copyright lines), fill colours and rotation, stacked from the top. A copyright line
// is previewed as a plain text object with its text.

#include "source/creator/ui/UfrmDrawObjBase.h"

class TFrameDrawObjColors;
class TFrameDrawObjIcon;
class TFrameDrawObjIconTextFont;
class TFrameDrawObjRotation;

class TfrmDrawObjIcon final : public TfrmDrawObjBase
{
    Q_OBJECT
public:
    explicit TfrmDrawObjIcon(QWidget* parent = nullptr);

    TFrameDrawObjIcon* FrameIcon = nullptr; // nullptr once removed
    TFrameDrawObjIconTextFont* FrameIconTextFont = nullptr; // nullptr once removed
    TFrameDrawObjColors* FrameColors = nullptr;
    TFrameDrawObjRotation* FrameRotation = nullptr;

protected:
    void PrepareFor(const TDrawObjLayerBase& object) override;
    TDrawObjLayerBase& CreatePreviewObject(
        TLayerCollection& layers, const TDrawObjLayerBase& object, const QRectF& rect) override;
};
