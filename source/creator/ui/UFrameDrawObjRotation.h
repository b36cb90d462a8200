#pragma once

// The turn of an icon or a curly brace: the angle with "- 15", "+ 15" and "&Reset" (back to
// the angle shown when the frame was filled). Other objects leave the frame as it is.

#include "source/creator/ui/UFrameDrawObjBase.h"

class QPushButton;
class QSpinBox;

class TFrameDrawObjRotation final : public TFrameDrawObj
{
    Q_OBJECT
public:
    explicit TFrameDrawObjRotation(QWidget* parent = nullptr);

    void ObjectToForm(const TDrawObjLayerBase& object) override;
    void FormToObject(TDrawObjLayerBase& object) const override;

    QSpinBox* edtAngle = nullptr;
    QPushButton* btnMinus15 = nullptr;
    QPushButton* btnPlus15 = nullptr;
    QPushButton* btnReset = nullptr;

private:
    int FShownAngle = 0;
};
