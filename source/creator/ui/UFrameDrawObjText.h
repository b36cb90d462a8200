#pragma once

// The text of a rectangle-like object: the text, its font ("Font..."), the padding and the
// text offsets.

#include "source/creator/ui/UFrameDrawObjBase.h"

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TFrameDrawObjText final : public TFrameDrawObj
{
    Q_OBJECT
public:
    explicit TFrameDrawObjText(QWidget* parent = nullptr);

    void ObjectToForm(const TDrawObjLayerBase& object) override;
    void FormToObject(TDrawObjLayerBase& object) const override;

    QPlainTextEdit* memText = nullptr;
    QPushButton* btnFont = nullptr;
    QSpinBox* edtPadding = nullptr;
    QSpinBox* edtTextOffsetX = nullptr;
    QSpinBox* edtTextOffsetY = nullptr;

private:
    TFont FFont;
};
