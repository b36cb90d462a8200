#pragma once

// The view of a page of drawing-object layers: it paints the collection through its viewport
// (scale and shift) and hands the mouse to the layers that take it (the designer layer over an
// edited object), showing the pointer shape the layer under the pointer asks for. Layers that
// take no mouse events are left to the owner's handlers.
//
// Rendering work (semio objects) happens in the pass before painting: when the collection
// reports a change the view runs the pass once the event loop is free, then repaints.

#include "platform/graphics/Layers.h"

#include <QWidget>

#include <functional>

class QMouseEvent;
class QTimer;

class TLayerView : public QWidget
{
    Q_OBJECT
public:
    explicit TLayerView(QWidget* parent = nullptr);
    ~TLayerView() override;

    [[nodiscard]] TLayerCollection& Layers() noexcept { return FLayers; }
    // Page point * scale + shift is the widget point.
    void SetViewport(double scale, QPoint shift);
    // The colour around and behind the layers.
    void SetBackground(const QColor& color);

    // Runs the pass before painting now (the view does it by itself after every change).
    void PrepareToPaint();

    // Ends what a held button started (a drag a pop-up menu interrupts, which takes the
    // release): the layer holding the mouse and OnMouseUp get a release where the pointer was
    // last seen. Nothing happens while no button is held.
    void EndMouse();

    // Every mouse event, after the layer that holds the mouse (or nullptr) had it.
    std::function<void(const TLayerMouseEvent& event, TCustomLayer* layer)> OnMouseDown;
    std::function<void(const TLayerMouseEvent& event, TCustomLayer* layer)> OnMouseMove;
    std::function<void(const TLayerMouseEvent& event, TCustomLayer* layer)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void LayersChanged();
    void ShowCursorOf(const TCustomLayer* layer);
    void Remember(const QMouseEvent& event);

    TLayerCollection FLayers;
    QTimer* FPrepareTimer = nullptr;
    QColor FBackground;
    // The held buttons and the pointer as the last mouse event left them.
    Qt::MouseButtons FHeld;
    QPointF FLastPos;
    Qt::KeyboardModifiers FLastModifiers;
};
