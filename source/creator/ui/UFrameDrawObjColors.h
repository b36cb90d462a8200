#pragma once

// The fill of an object: the fill style (plain, gradient, radial) and the list of fill colours,
// each item captioned with its eight hex digits (alpha first) and drawn as a swatch.
// "Select..." opens the colour-list picker, "Clear" empties the list (the object then has no
// fill colours).

#include "source/creator/ui/UFrameDrawObjBase.h"

class QButtonGroup;
class QListWidget;
class QPushButton;

class TFrameDrawObjColors final : public TFrameDrawObj
{
    Q_OBJECT
public:
    explicit TFrameDrawObjColors(QWidget* parent = nullptr);

    void ObjectToForm(const TDrawObjLayerBase& object) override;
    void FormToObject(TDrawObjLayerBase& object) const override;

    // The list as FormToObject reads it: each caption as "$" + caption ($FFFF0000 when
    // unreadable).
    [[nodiscard]] TArrayOfColor32 Colors() const;
    void SetColors(const TArrayOfColor32& colors);
    void SelectColors();
    void ClearColors();

    QButtonGroup* rgFillStyle = nullptr;
    QListWidget* lstColors = nullptr;
    QPushButton* btnSelect = nullptr;
    QPushButton* btnClear = nullptr;
};
