#pragma once

// The "Background Picker": the user picks where a picture's plain background is flood-filled
// (seed points, in picture pixels), with which colour (transparent when "Transparent
// Background" is ticked) and within which colour tolerance, seeing the filled picture at once.
// A click on the picture adds a seed point, "-" removes the selected one, "R" removes them all.
// The preview is rebuilt once the event loop is idle, however many changes came meanwhile.

#include "platform/graphics/Bitmap32.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;

// What the picker edits.
struct TBackgroundPickerValues
{
    TColor32 Color32 = clWhite32;
    int Tolerance = 0;
    std::vector<QPoint> FillPositions;
};

// The picture, fitted into the widget and centred, without smoothing; the seed marker over it.
class TBackgroundPickerImage : public QWidget
{
    Q_OBJECT
public:
    explicit TBackgroundPickerImage(QWidget* parent = nullptr);
    void SetImage(const QImage& image);
    [[nodiscard]] const QImage& Image() const noexcept { return FImage; }
    // Where the picture is drawn in the widget.
    [[nodiscard]] QRectF PictureRect() const;
    // The picture pixel at a widget point; (-1, -1) outside the picture.
    [[nodiscard]] QPoint PixelAt(QPointF widgetPoint) const;
    // The widget point over the middle of a picture pixel.
    [[nodiscard]] QPointF WidgetPointOf(QPoint pixel) const;
    void SetMarker(const QRect& marker); // empty: hidden
    [[nodiscard]] const QRect& Marker() const noexcept { return FMarker; }

    std::function<void(QPointF widgetPoint)> OnPress;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage FImage;
    QRect FMarker;
};

class TfrmBitmap32BackgroundPicker : public QDialog
{
    Q_OBJECT
public:
    // The picture is copied; the caller's is never changed.
    TfrmBitmap32BackgroundPicker(QWidget* owner, const TBitmap32& picture);
    ~TfrmBitmap32BackgroundPicker() override;

    [[nodiscard]] const TBitmap32& Bitmap() const noexcept { return FBitmap; }
    // The colour box's colour, opaque; alpha 0 (red, green and blue kept) while "Transparent
    // Background" is ticked.
    [[nodiscard]] TColor32 BackgroundColor32() const;
    // Selects the colour's red, green and blue; ticks "Transparent Background" exactly when its
    // alpha is 0.
    void SetBackgroundColor32(TColor32 value);
    [[nodiscard]] int BackgroundReplaceTolerance() const;
    void SetBackgroundReplaceTolerance(int value); // 0..255
    [[nodiscard]] const std::vector<QPoint>& BackgroundFillPositions() const noexcept
    {
        return FFillPositions;
    }
    void SetBackgroundFillPositions(const std::vector<QPoint>& value);
    // The seed point shown by the shrinking circle; (-1, -1) for none.
    [[nodiscard]] QPoint CurrentPoint() const noexcept { return FCurrentPoint; }
    void SetCurrentPoint(QPoint value);

    // Rebuilds the preview now (the picture with the fill applied).
    void ShowBitmap();
    [[nodiscard]] bool PreviewDue() const noexcept { return FNeedsUpdate; }
    // The preview as shown.
    [[nodiscard]] const QImage& Preview() const;

    // ---- the controls, for the window's tests
    [[nodiscard]] TBackgroundPickerImage& ImageView() const { return *FImageView; }
    [[nodiscard]] QCheckBox& TransparentBox() const { return *chkTransparent; }
    [[nodiscard]] QComboBox& ColorBox() const { return *cmbColor; }
    [[nodiscard]] QSpinBox& ToleranceEdit() const { return *edtTolerance; }
    [[nodiscard]] QListWidget& FillList() const { return *lbFillPositions; }
    [[nodiscard]] QPushButton& RemoveButton() const { return *btnRemove; }
    [[nodiscard]] QPushButton& ResetButton() const { return *btnReset; }

private:
    void FillPositionsToForm();
    void FlagPreview();
    void ImagePressed(QPointF widgetPoint);
    void MarkerStep();
    void UpdateRemoveButton();

    TBitmap32 FBitmap;
    std::vector<QPoint> FFillPositions;
    QPoint FCurrentPoint { -1, -1 };
    QSize FMarkerSize;
    bool FNeedsUpdate = false;
    bool FIdleQueued = false;

    TBackgroundPickerImage* FImageView = nullptr;
    QCheckBox* chkTransparent = nullptr;
    QComboBox* cmbColor = nullptr;
    QSpinBox* edtTolerance = nullptr;
    QListWidget* lbFillPositions = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnReset = nullptr;
    QTimer* FMarkerTimer = nullptr;
};

// Shows the picker modally on a copy of the picture. On OK the colour, tolerance and seed
// points go back into values and the result is true; otherwise values are untouched.
bool ExecuteBitmap32BackgroundPicker(
    QWidget* owner, const TBitmap32& picture, TBackgroundPickerValues& values);
