/*
 * Declares a dialog that leaves its run to TfrmDrawObjBase and overrides just the hooks for its
 * check box and its preview object.
 */
#pragma once

// "Properties" of curly braces: border, rotation and "Regular".

#include "source/creator/ui/UfrmDrawObjBase.h"

class QCheckBox;
class TFrameDrawObjBorder;
class TFrameDrawObjRotation;

class TfrmDrawObjCurlyBrace final : public TfrmDrawObjBase
{
    Q_OBJECT
public:
    explicit TfrmDrawObjCurlyBrace(QWidget* parent = nullptr);

    // The constructor fills these pointers; the dialog owns what they point to.
    TFrameDrawObjBorder* FrameBorder = nullptr;
    TFrameDrawObjRotation* FrameRotation = nullptr;
    QCheckBox* chkRegular = nullptr;

protected:
    void OwnControlsToForm(const TDrawObjLayerBase& object) override;
    void OwnControlsToObject(TDrawObjLayerBase& object) const override;
    TDrawObjLayerBase& CreatePreviewObject(
        TLayerCollection& layers, const TDrawObjLayerBase& object, const QRectF& rect) override;
};
