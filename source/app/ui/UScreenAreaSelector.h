#pragma once

// Lets the user pick part of the screen: a full-screen window shows a picture of the screen,
// the mouse drags a rectangle on it, and on release the picture of that rectangle is handed
// on. Escape (or a click without a drag) cancels. The window works on the picture it was
// given, so it never reads the screen itself.

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>

// The pixels of a picture a selection covers: the selection is in the window's units, the
// picture may hold more pixels per unit (its device pixel ratio). The rectangle between the
// two corners, both included, clipped to the picture; empty when it lies outside.
[[nodiscard]] QRect ScreenSelectionToPixels(
    const QPoint& from, const QPoint& to, const QSize& pictureSize, qreal devicePixelRatio);

// The part of the picture between the two corners (in the window's units); a null image when
// the selection holds no pixel.
[[nodiscard]] QImage CropScreenPicture(const QImage& picture, const QPoint& from, const QPoint& to);

class TScreenAreaSelector : public QWidget
{
    Q_OBJECT
public:
    explicit TScreenAreaSelector(const QPixmap& screen, QWidget* parent = nullptr);

    // Called with the selected picture before the window closes.
    std::function<void(const QImage&)> OnSelected;
    // Called when the user cancelled, before the window closes.
    std::function<void()> OnCancelled;

    // The rectangle being dragged, in the window's units; empty when none.
    [[nodiscard]] QRect Selection() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Cancel();

    QPixmap FScreen;
    QPoint FFrom;
    QPoint FTo;
    bool FDragging = false;
    bool FDone = false;
};
