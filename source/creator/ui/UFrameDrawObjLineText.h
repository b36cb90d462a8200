#pragma once

// The text along a line: the text, its font, the padding and the reading direction.

#include "source/creator/ui/UFrameDrawObjBase.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TFrameDrawObjLineText final : public TFrameDrawObj
{
    Q_OBJECT
public:
    explicit TFrameDrawObjLineText(QWidget* parent = nullptr);

    void ObjectToForm(const TDrawObjLayerBase& object) override;
    void FormToObject(TDrawObjLayerBase& object) const override;

    QLineEdit* edtText = nullptr;
    QPushButton* btnFont = nullptr;
    QSpinBox* edtPadding = nullptr;
    QCheckBox* chkAutoReverseText = nullptr;
    QCheckBox* chkReverseText = nullptr;

private:
    TFont FFont;
};
