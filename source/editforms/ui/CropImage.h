#pragma once

// TCropImage: a small control that shows a picture scaled down to fit and a crop frame of four
// lines the user drags to choose a rectangle of the picture. The photo dialog keeps the chosen
// rectangle, in picture pixels, in the photo item (RegionRect).
//
// The frame is kept as four insets: how far the left, top, right and bottom line stand inside
// the matching edge of the thumbnail, in control pixels. A resize scales the insets with the
// thumbnail, so the region in picture pixels stays. A drag may cross the lines or leave the
// thumbnail; releasing the button swaps crossed lines and clamps negative insets to 0, so the
// frame is always a proper rectangle once the button is up.
//
// In a right-to-left layout the control is drawn mirrored by hand (the thumbnail's place and
// the lit and shaded sides of the border); the frame stays on the picture it crops.

#include "platform/graphics/Bitmap32.h"
#include "source/sheets/USemioSheetItem.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

class TCropImage : public QWidget
{
public:
    // The lines under the pointer, as bits.
    enum TCropLine : int
    {
        clLeft = 1,
        clRight = 2,
        clTop = 4,
        clBottom = 8
    };
    // How close (in pixels) the pointer must be to a line to take it.
    static constexpr int LineGrip = 3;

    explicit TCropImage(QWidget* parent = nullptr);

    // A copy of the picture is shown; the frame is reset.
    void SetPicture(const TBitmap32& picture);
    void SetPicture(TBitmap32&& picture);
    void ClearPicture();
    [[nodiscard]] const TBitmap32& Picture() const { return FPicture; }
    [[nodiscard]] bool HasPicture() const { return !FPicture.Empty(); }

    // The frame in picture pixels (right and bottom exclusive); all 0 without a picture.
    [[nodiscard]] TRect RegionRect() const;
    void SetRegionRect(const TRect& region);
    // Thumbnail size / picture size, the mean of both directions; 0 without a picture.
    [[nodiscard]] double Scale() const { return FScale; }
    // The frame just inside the thumbnail (every inset twice the line width).
    void ResetToolRect();

    [[nodiscard]] bool Border() const { return FBorder; }
    void SetBorder(bool value);
    [[nodiscard]] int BorderWidth() const { return FBorderWidth; }
    // Raises EArgumentException outside 3..10.
    void SetBorderWidth(int value);
    [[nodiscard]] bool NoFlicker() const { return FNoFlicker; }
    void SetNoFlicker(bool value);
    [[nodiscard]] QColor ToolColor() const { return FToolColor; }
    void SetToolColor(const QColor& value);
    [[nodiscard]] bool ToolVisible() const { return FToolVisible; }
    void SetToolVisible(bool value);
    [[nodiscard]] int ToolWidth() const { return FToolWidth; }
    // Raises EArgumentException for anything but 1, 3 and 5.
    void SetToolWidth(int value);

    // Where the thumbnail lies in the control, and the four insets (left, top, right, bottom
    // in the rectangle's fields).
    [[nodiscard]] QRect ThumbRect();
    [[nodiscard]] TRect Insets() const { return FToolRect; }
    [[nodiscard]] const QImage& Thumbnail() const { return FThumbBmp; }
    // The lines under the pointer (TCropLine bits) and whether a drag is under way.
    [[nodiscard]] int MouseIsOver() const { return FMouseIsOver; }
    [[nodiscard]] bool Dragging() const { return FMouseIsDown; }
    // The frame lines at a control position, as the hover and a press see them.
    [[nodiscard]] int LinesAt(QPoint pos);

    // The owner's events, after the control's own handling (a finished drag: OnMouseUp).
    std::function<void(QMouseEvent& event)> OnMouseDown;
    std::function<void(QMouseEvent& event)> OnMouseMove;
    std::function<void(QMouseEvent& event)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The thumbnail rectangle for the control's size (centred, mirrored in right-to-left).
    [[nodiscard]] QRect ComputeThumbRect() const;
    // Stores a new thumbnail rectangle, rescales the insets and redraws the thumbnail.
    void UpdateLayout();
    void PictureChanged();
    void Repaint();
    void UpdateCursor();
    [[nodiscard]] bool RightToLeft() const { return layoutDirection() == Qt::RightToLeft; }

    TBitmap32 FPicture;
    QImage FThumbBmp;
    QRect FThumbRect;
    TRect FToolRect { 20, 20, 20, 20 };
    double FScale = 0;
    QColor FToolColor = Qt::black;
    int FToolWidth = 1;
    bool FToolVisible = true;
    bool FBorder = false;
    int FBorderWidth = 3;
    bool FNoFlicker = false;
    bool FDrawing = false;
    int FMouseIsOver = 0;
    bool FMouseIsDown = false;
    int FMouseIsDraging = 0;
    int MarkX = 0;
    int MarkY = 0;
};
