#pragma once

// The border of an object: its width, its colour (a panel; colours chosen there are opaque)
// and its style.

#include "source/creator/ui/UFrameDrawObjBase.h"

class QButtonGroup;
class QSpinBox;

class TFrameDrawObjBorder final : public TFrameDrawObj
{
    Q_OBJECT
public:
    explicit TFrameDrawObjBorder(QWidget* parent = nullptr);

    void ObjectToForm(const TDrawObjLayerBase& object) override;
    void FormToObject(TDrawObjLayerBase& object) const override;

    QSpinBox* edtBorderWidth = nullptr;
    TColorPanel* pnlBorderColor = nullptr;
    QButtonGroup* rgBorderStyle = nullptr;
};
