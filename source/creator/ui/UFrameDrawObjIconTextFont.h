#pragma once

// The text of a text or copyright object: the text (read only for copyright and title lines,
// whose text the page makes), the font chosen from the installed fonts, the padding and
// "Stretch".

#include "source/creator/ui/UFrameDrawObjBase.h"

class QCheckBox;
class QFontComboBox;
class QLineEdit;
class QSpinBox;

class TFrameDrawObjIconTextFont final : public TFrameDrawObj
{
    Q_OBJECT
public:
    explicit TFrameDrawObjIconTextFont(QWidget* parent = nullptr);

    void ObjectToForm(const TDrawObjLayerBase& object) override;
    void FormToObject(TDrawObjLayerBase& object) const override;

    QLineEdit* edtText = nullptr;
    QFontComboBox* cbFont = nullptr;
    QSpinBox* edtPadding = nullptr;
    QCheckBox* chkStretch = nullptr;
};
