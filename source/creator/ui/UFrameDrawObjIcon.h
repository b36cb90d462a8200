#pragma once

// The glyph of an icon object: a button showing the glyph (a click opens the icon picker on
// the current glyph name), the padding and "Stretch".

#include "source/creator/ui/UFrameDrawObjBase.h"

class QCheckBox;
class QSpinBox;
class QToolButton;

class TFrameDrawObjIcon final : public TFrameDrawObj
{
    Q_OBJECT
public:
    explicit TFrameDrawObjIcon(QWidget* parent = nullptr);

    void ObjectToForm(const TDrawObjLayerBase& object) override;
    void FormToObject(TDrawObjLayerBase& object) const override;

    [[nodiscard]] const QString& GlyphName() const noexcept { return FGlyphName; }
    // The button shows the glyph in its icon font (nothing for an unknown name).
    void SetGlyphName(const QString& name);
    void PickGlyph();

    QToolButton* btnGlyph = nullptr;
    QSpinBox* edtPadding = nullptr;
    QCheckBox* chkStretch = nullptr;

private:
    QString FGlyphName;
};
