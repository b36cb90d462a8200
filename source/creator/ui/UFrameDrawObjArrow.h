#pragma once

// One arrow head of a line (its start or its end): size, colour (opaque) and style.

#include "source/creator/ui/UFrameDrawObjBase.h"

class QButtonGroup;
class QSpinBox;
class TArrow;

class TFrameDrawObjArrow final : public TFrameDrawObj
{
    Q_OBJECT
public:
    // atEnd: the frame edits the head at the line's end, else at its start.
    TFrameDrawObjArrow(bool atEnd, QWidget* parent = nullptr);

    void ObjectToForm(const TDrawObjLayerBase& object) override;
    void FormToObject(TDrawObjLayerBase& object) const override;

    QSpinBox* edtArrowSize = nullptr;
    TColorPanel* pnlArrowColor = nullptr;
    QButtonGroup* rgArrowStyle = nullptr;

private:
    bool FAtEnd;
};
