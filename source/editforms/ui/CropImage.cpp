/*
 * Shows a picture shrunk to fit the widget and lets the user drag four crop lines over it. The
 * crop frame is kept in FToolRect as insets from the thumbnail's four edges in widget pixels, so
 * its Right and Bottom are distances, not coordinates. UpdateLayout recomputes the thumbnail, the
 * scale and the insets together. Painting, hit testing and setting a region call it first, while
 * RegionRect converts whatever was last computed back into picture pixels. Mouse moves write the
 * insets directly, and the release puts them in order.
 */
#include "source/editforms/ui/CropImage.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

int RoundInt(double value)
{
    return int(Delphi::Round(value));
}

} // namespace

TCropImage::TCropImage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CropImage"));
    setMinimumSize(50, 50);
    resize(100, 100);
    // Hover moves must arrive with no button held, or the cursor would not change over the crop
    // lines.
    setMouseTracking(true);
}

void TCropImage::SetPicture(const TBitmap32& picture)
{
    FPicture.Assign(picture);
    PictureChanged();
}

void TCropImage::SetPicture(TBitmap32&& picture)
{
    FPicture = std::move(picture);
    PictureChanged();
}

void TCropImage::ClearPicture()
{
    FPicture = TBitmap32();
    PictureChanged();
}

// The zero scale makes UpdateLayout take its reset branch, and the null thumbnail makes it rescale
// even when the new picture gives the same rectangle size. With the old scale left in place, the
// previous picture's frame would carry over.
void TCropImage::PictureChanged()
{
    // A new picture: the thumbnail is made again and the frame starts just inside it.
    FThumbRect = QRect();
    FScale = 0;
    FThumbBmp = QImage();
    UpdateLayout();
    // A picture set while paintEvent runs does not schedule another paint.
    if (FDrawing)
        return;
    update();
}

// Centres the thumbnail in the client area, less the border if shown. A picture that already fits
// keeps its own size and is not enlarged; an empty one gives the whole area. A 400 x 200 picture
// in a borderless 100 x 100 widget gives 100 x 50 at (0, 25).
QRect TCropImage::ComputeThumbRect() const
{
    const int clientWidth = width();
    const int clientHeight = height();
    int areaWidth = clientWidth;
    int areaHeight = clientHeight;
    if (FBorder) {
        areaWidth -= 2 * FBorderWidth;
        areaHeight -= 2 * FBorderWidth;
    }
    areaWidth = std::max(areaWidth, 0);
    areaHeight = std::max(areaHeight, 0);
    int w = areaWidth;
    int h = areaHeight;
    if (!FPicture.Empty()) {
        const double pw = FPicture.Width();
        const double ph = FPicture.Height();
        if (pw > areaWidth || ph > areaHeight) {
            double tw = 0;
            double th = 0;
            if (pw > ph) {
                tw = areaWidth;
                th = ph * areaWidth / pw;
                // The longer side alone does not decide the fit when the area isn't square: 300 x
                // 200 in 200 x 100 first gives a height of 133, so the height becomes 100 and the
                // width 150.
                if (th > areaHeight) {
                    th = areaHeight;
                    tw = pw * areaHeight / ph;
                }
            } else {
                th = areaHeight;
                tw = pw * areaHeight / ph;
                if (tw > areaWidth) {
                    tw = areaWidth;
                    th = ph * areaWidth / pw;
                }
            }
            w = int(Delphi::Trunc(tw));
            h = int(Delphi::Trunc(th));
            // Truncation can flatten a very thin picture to nothing: 1000 x 5 in 100 x 100 gives a
            // height of 0.5, cut to 0. The whole area is used then, at the cost of the
            // proportions.
            if (w < 1 || h < 1) {
                w = areaWidth;
                h = areaHeight;
            }
        } else {
            w = FPicture.Width();
            h = FPicture.Height();
        }
    }
    int left = (clientWidth - w) / 2;
    const int top = (clientHeight - h) / 2;
    // This matters only when the spare width is odd: 51 spare pixels put 25 on the left normally
    // and 26 in right-to-left.
    if (RightToLeft())
        left = clientWidth - left - w;
    return QRect(left, top, w, h);
}

void TCropImage::UpdateLayout()
{
    const QRect rect = ComputeThumbRect();
    const bool sizeChanged = rect.size() != FThumbRect.size() || FThumbBmp.isNull();
    // Stored before the size test, so a thumbnail that only moves gets its new position while its
    // pixels and insets stay.
    FThumbRect = rect;
    if (FPicture.Empty()) {
        FScale = 0;
        FThumbBmp = QImage();
        ResetToolRect();
        return;
    }
    // Paints and mouse moves come through here too, so the costly scaling below must run only when
    // needed.
    if (!sizeChanged)
        return;
    // Truncated sizes make the two ratios differ slightly, so one averaged scale serves both axes:
    // 300 x 200 shown as 100 x 66 gives 0.3333 and 0.33, hence about 0.3317.
    const double scale
        = (double(rect.width()) / FPicture.Width() + double(rect.height()) / FPicture.Height()) / 2;
    if (FScale > 0) {
        // The frame keeps its place on the picture.
        const double f = scale / FScale;
        // When the scale grows from 0.25 to 0.5, f is 2 and an inset of 6 becomes 12, which is
        // still 24 picture pixels.
        FToolRect = { RoundInt(FToolRect.Left * f), RoundInt(FToolRect.Top * f),
            RoundInt(FToolRect.Right * f), RoundInt(FToolRect.Bottom * f) };
        FScale = scale;
    } else {
        FScale = scale;
        ResetToolRect();
    }
    // Qt scales premultiplied pixels several times faster than straight ones; a photo of
    // twelve million pixels otherwise takes most of a second.
    FThumbBmp = rect.isEmpty()
        ? QImage()
        : FPicture.Image()
              .convertToFormat(QImage::Format_ARGB32_Premultiplied)
              .scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QRect TCropImage::ThumbRect()
{
    UpdateLayout();
    return FThumbRect;
}

void TCropImage::ResetToolRect()
{
    // Without a picture the region reads as zeros whatever the insets are.
    const int inset = 2 * FToolWidth;
    FToolRect = { inset, inset, inset, inset };
}

// Left and top are insets divided by the scale; right and bottom are first turned into positions
// from the thumbnail's left and top. With a 100 x 50 thumbnail, scale 0.25 and insets of 6, the
// region is 24, 24, 376, 176. During a drag the sides can be reversed or lie outside the picture.
TRect TCropImage::RegionRect() const
{
    if (FScale <= 0)
        return {};
    return { RoundInt(FToolRect.Left / FScale), RoundInt(FToolRect.Top / FScale),
        RoundInt((FThumbRect.width() - FToolRect.Right) / FScale),
        RoundInt((FThumbRect.height() - FToolRect.Bottom) / FScale) };
}

// The inverse of RegionRect, without clamping. Set the picture first: a region given earlier is
// replaced by the default insets when the picture arrives.
void TCropImage::SetRegionRect(const TRect& region)
{
    // The scale and thumbnail size used below must match the current widget size.
    UpdateLayout();
    ResetToolRect();
    FToolRect = { RoundInt(region.Left * FScale), RoundInt(region.Top * FScale),
        RoundInt(FThumbRect.width() - region.Right * FScale),
        RoundInt(FThumbRect.height() - region.Bottom * FScale) };
    update();
}

void TCropImage::SetBorder(bool value)
{
    if (FBorder == value)
        return;
    FBorder = value;
    UpdateLayout();
    update();
}

void TCropImage::SetBorderWidth(int value)
{
    // The check comes before any change, so a rejected width leaves the control as it was.
    if (value < 3 || value > 10)
        throw EArgumentException(_("Border width should have value between three and ten."));
    FBorderWidth = value;
    UpdateLayout();
    update();
}

void TCropImage::SetNoFlicker(bool value)
{
    if (FNoFlicker == value)
        return;
    FNoFlicker = value;
    update();
}

void TCropImage::SetToolColor(const QColor& value)
{
    if (FToolColor == value)
        return;
    FToolColor = value;
    update();
}

void TCropImage::SetToolVisible(bool value)
{
    if (FToolVisible == value)
        return;
    FToolVisible = value;
    update();
}

// Odd widths let a line sit evenly around its position. The present frame stays put; the new width
// affects the insets only at the next reset.
void TCropImage::SetToolWidth(int value)
{
    if (value != 1 && value != 3 && value != 5)
        throw EArgumentException(_("Crop tool width must have odd value between one and five."));
    FToolWidth = value;
    update();
}

void TCropImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateLayout();
}

void TCropImage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Mirroring can shift the thumbnail by a pixel. The insets are not swapped, so the frame keeps
    // its place on the picture.
    if (event->type() == QEvent::LayoutDirectionChange) {
        UpdateLayout();
        update();
    }
}

void TCropImage::paintEvent(QPaintEvent*)
{
    FDrawing = true;
    QPainter painter(this);
    const QColor face = palette().color(QPalette::Button);
    const int w = width();
    const int h = height();
    if (FNoFlicker && !FMouseIsDown)
        painter.fillRect(rect(), face);
    int inner = 0;
    if (FBorder) {
        // A sunken frame: lit and shaded sides outside, the other way round inside; in
        // right-to-left the light falls from the other side.
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        const auto frame = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
            const QColor& leftColor = RightToLeft() ? bottomRight : topLeft;
            const QColor& rightColor = RightToLeft() ? topLeft : bottomRight;
            painter.fillRect(QRect(inset, inset, w - 2 * inset, 1), topLeft);
            painter.fillRect(QRect(inset, h - 1 - inset, w - 2 * inset, 1), bottomRight);
            painter.fillRect(QRect(inset, inset, 1, h - 2 * inset), leftColor);
            painter.fillRect(QRect(w - 1 - inset, inset, 1, h - 2 * inset), rightColor);
        };
        if (!FNoFlicker)
            for (int ring = 1; ring < FBorderWidth - 1; ++ring)
                painter.fillRect(QRect(ring, ring, w - 2 * ring, h - 2 * ring), face);
        frame(0, light, dark);
        frame(FBorderWidth - 1, dark, light);
        inner = FBorderWidth;
    }
    UpdateLayout();
    if (!FThumbBmp.isNull()) {
        // The thumbnail stands one pixel before its rectangle, as it always has.
        int x = int(Delphi::Trunc((w - FThumbBmp.width() - 2) / 2.0));
        const int y = int(Delphi::Trunc((h - FThumbBmp.height() - 2) / 2.0));
        if (RightToLeft())
            x = w - x - FThumbBmp.width();
        painter.drawImage(x, y, FThumbBmp);
    }
    if (FToolVisible && HasPicture()) {
        const int t = FToolWidth;
        const int half = t / 2;
        const QRect inside(inner, inner, w - 2 * inner, h - 2 * inner);
        const int top = FThumbRect.top() + FToolRect.Top;
        // Uses top plus height because QRect::bottom() is one pixel less, which would shift the
        // line against the stored inset.
        const int bottom = FThumbRect.top() + FThumbRect.height() - FToolRect.Bottom;
        const int left = FThumbRect.left() + FToolRect.Left;
        const int right = FThumbRect.left() + FThumbRect.width() - FToolRect.Right;
        // The lines span the whole inner area and can be dragged past the thumbnail, so clipping
        // keeps them off the border.
        painter.setClipRect(inside);
        for (const int y : { top, bottom })
            painter.fillRect(QRect(inside.left(), y - half, inside.width(), t), FToolColor);
        for (const int x : { left, right })
            painter.fillRect(QRect(x - half, inside.top(), t, inside.height()), FToolColor);
    }
    FDrawing = false;
}

// Returns the crop lines within LineGrip pixels of the point as combined bits, two of them at a
// corner. Only the distance across a line counts, since each line runs the full width or height.
int TCropImage::LinesAt(QPoint pos)
{
    UpdateLayout();
    const int left = FThumbRect.left() + FToolRect.Left;
    const int right = FThumbRect.left() + FThumbRect.width() - FToolRect.Right;
    const int top = FThumbRect.top() + FToolRect.Top;
    const int bottom = FThumbRect.top() + FThumbRect.height() - FToolRect.Bottom;
    int lines = 0;
    if (std::abs(pos.x() - left) <= LineGrip)
        lines |= clLeft;
    if (std::abs(pos.x() - right) <= LineGrip)
        lines |= clRight;
    if (std::abs(pos.y() - top) <= LineGrip)
        lines |= clTop;
    if (std::abs(pos.y() - bottom) <= LineGrip)
        lines |= clBottom;
    return lines;
}

void TCropImage::UpdateCursor()
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (FMouseIsOver) {
    case clLeft:
    case clRight:
        shape = Qt::SizeHorCursor;
        break;
    case clTop:
    case clBottom:
        shape = Qt::SizeVerCursor;
        break;
    case clLeft | clTop:
    case clRight | clBottom:
        shape = Qt::SizeFDiagCursor;
        break;
    case clRight | clTop:
    case clLeft | clBottom:
        shape = Qt::SizeBDiagCursor;
        break;
    // No line, or opposite lines so close that both are in reach, leaves the arrow.
    default:
        break;
    }
    setCursor(shape);
}

void TCropImage::Repaint()
{
    // repaint() draws at once, so the lines follow each mouse move; update() lets Qt merge several
    // moves into one paint.
    if (FNoFlicker)
        repaint();
    else
        update();
}

void TCropImage::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && HasPicture() && FToolVisible) {
        // Tested afresh instead of using FMouseIsOver, so a press works without a hover move
        // before it.
        const int lines = LinesAt(pos);
        if (lines != 0) {
            FMouseIsDown = true;
            FMouseIsDraging = lines;
            MarkX = pos.x();
            MarkY = pos.y();
        }
    }
    if (OnMouseDown)
        OnMouseDown(*event);
}

// Qt's default handler would pass the event on to mousePressEvent, which could begin one.
void TCropImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click starts no drag.
    if (OnMouseDown)
        OnMouseDown(*event);
}

void TCropImage::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (FMouseIsDown) {
        const QRect thumb = FThumbRect;
        // Each held line jumps to the pointer, unclamped, so lines may cross or leave the
        // thumbnail until the button is released. At a corner two of these tests apply.
        if (FMouseIsDraging & clLeft)
            FToolRect.Left = pos.x() - thumb.left();
        if (FMouseIsDraging & clRight)
            FToolRect.Right = thumb.left() + thumb.width() - pos.x();
        if (FMouseIsDraging & clTop)
            FToolRect.Top = pos.y() - thumb.top();
        if (FMouseIsDraging & clBottom)
            FToolRect.Bottom = thumb.top() + thumb.height() - pos.y();
        Repaint();
    } else if (event->buttons() == Qt::NoButton && FToolVisible) {
        FMouseIsOver = HasPicture() ? LinesAt(pos) : 0;
        UpdateCursor();
    }
    // The callback runs after the insets change, so reading the region there gives the new frame.
    if (OnMouseMove)
        OnMouseMove(*event);
}

void TCropImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (FMouseIsDown && event->button() == Qt::LeftButton) {
        FMouseIsDown = false;
        FMouseIsDraging = 0;
        const int w = FThumbRect.width();
        const int h = FThumbRect.height();
        TRect& r = FToolRect;
        // The lines have crossed when the insets add up to more than the width. With width 100,
        // Left 70 and Right 50 put the lines at 70 and 50; swapping gives Left 50 and Right 30, so
        // the same lines in order.
        if (r.Left + r.Right > w) {
            const int left = w - r.Right;
            r.Right = w - r.Left;
            r.Left = left;
        }
        if (r.Top + r.Bottom > h) {
            const int top = h - r.Bottom;
            r.Bottom = h - r.Top;
            r.Top = top;
        }
        // Clamping follows the swap because the swap itself can go negative: Left 120 and Right 10
        // at width 100 become 90 and -20, and the latter is then 0.
        r.Left = std::max(r.Left, 0);
        r.Top = std::max(r.Top, 0);
        r.Right = std::max(r.Right, 0);
        r.Bottom = std::max(r.Bottom, 0);
        update();
    }
    if (OnMouseUp)
        OnMouseUp(*event);
}
