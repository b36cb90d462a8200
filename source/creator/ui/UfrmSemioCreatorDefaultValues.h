#pragma once

// "Default Values": what new drawing objects of a creator window take (border width, colour
// and style, fill colours and style, text font), each row with a preview rectangle drawn by
// the rectangle object itself. All edits stay in the dialog until OK.

#include "source/creator/UDrawObjLayers.h"
#include "source/creator/UFont.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QSpinBox;
class TSemioCreatorDefaultValues;

class TfrmSemioCreatorDefaultValues : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSemioCreatorDefaultValues(QWidget* parent = nullptr);

    [[nodiscard]] int BorderWidth() const noexcept { return FBorderWidth; }
    void SetBorderWidth(int value);
    [[nodiscard]] TColor32 BorderColor() const noexcept { return FBorderColor; }
    void SetBorderColor(TColor32 value);
    [[nodiscard]] TSemioItemBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TSemioItemBorderStyle value);
    [[nodiscard]] const TArrayOfColor32& FillColors() const noexcept { return FFillColors; }
    void SetFillColors(const TArrayOfColor32& value);
    [[nodiscard]] TFillStyle FillStyle() const noexcept { return FFillStyle; }
    void SetFillStyle(TFillStyle value);
    // The font the font row shows itself in.
    [[nodiscard]] const TFont& TextFont() const noexcept { return FTextFont; }
    void SetTextFont(const TFont& value);

    // The previews in row order: border width, border colour, border style, fill colours,
    // fill style.
    [[nodiscard]] QImage Preview(int row) const;

    // The pickers the rows open (the program's colour pickers and font dialog unless set).
    std::function<bool(TColor32& color)> PickColor;
    std::function<bool(TArrayOfColor32& colors)> PickColors;
    std::function<bool(TFont& font)> PickFont;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum TPreview
    {
        pvBorderWidth,
        pvBorderColor,
        pvBorderStyle,
        pvFillColors,
        pvFillStyle,
        pvCount
    };
    // Draws one preview rectangle; configure styles it.
    void DrawPreview(TPreview which, const std::function<void(TDrawObjLayerBase&)>& configure);
    void ChooseBorderColor();
    void ChooseFillColors();
    void ChooseFont();

    int FBorderWidth = 0;
    TColor32 FBorderColor {};
    TSemioItemBorderStyle FBorderStyle = psSolid;
    TArrayOfColor32 FFillColors;
    TFillStyle FFillStyle = TFillStyle::fsPlain;
    TFont FTextFont;
    bool FUpdating = false;

    QSpinBox* FBorderWidthEdit = nullptr;
    QComboBox* FBorderStyleList = nullptr;
    QComboBox* FFillStyleList = nullptr;
    QLabel* FFontLabel = nullptr;
    QLabel* FPreviews[pvCount] = {};
};

// Edits the values in the dialog; on OK they are copied back and the result is true.
bool ExecuteSemioCreatorDefaultValues(QWidget* owner, TSemioCreatorDefaultValues& values);

// The font dialog on a drawing object's font: name, size and style taken on OK.
bool ExecuteFontDialog(QWidget* owner, TFont& font);
