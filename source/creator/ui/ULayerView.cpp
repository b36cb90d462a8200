/*
 * Shows a layer collection in a widget and passes mouse events on to it. A change in the
 * collection starts a timer, whose timeout runs the preparation and then asks for a repaint. Each
 * mouse handler first records the event, then lets the layers act, then sets the pointer shape and
 * calls the owner's handler. EndMouse builds a release from that record.
 */
#include "source/creator/ui/ULayerView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace {

TLayerMouseEvent LayerEvent(const QMouseEvent& event)
{
    return { event.position(), event.button(), event.buttons(), event.modifiers() };
}

} // namespace

TLayerView::TLayerView(QWidget* parent)
    : QWidget(parent)
    , FPrepareTimer(new QTimer(this))
    , FBackground(palette().color(QPalette::Dark))
{
    // Without tracking, moves arrive only while a button is held, and the pointer shape would not
    // follow the layers.
    setMouseTracking(true);
    // Qt then does not clear the widget before painting, so paintEvent has to fill the exposed
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FPrepareTimer->setSingleShot(true);
    // An interval of 0 with a single shot merges a burst of changes: ten reports in one handler
    // restart the timer and lead to one pass.
    FPrepareTimer->setInterval(0);
    connect(FPrepareTimer, &QTimer::timeout, this, [this] {
        PrepareToPaint();
        update();
    });
    FLayers.OnChange = [this](TCustomLayer*) { LayersChanged(); };
}

TLayerView::~TLayerView()
{
    // The layers go with the view; nothing is told of their removal any more.
    FLayers.OnChange = nullptr;
    FLayers.Clear();
}

void TLayerView::SetViewport(double scale, QPoint shift)
{
    FLayers.SetViewport(scale, shift);
}

void TLayerView::SetBackground(const QColor& color)
{
    FBackground = color;
    update();
}

void TLayerView::LayersChanged()
{
    FPrepareTimer->start();
}

void TLayerView::PrepareToPaint()
{
    // Only what shows of a shown view; the rest is painted when it is scrolled into view.
    FLayers.PrepareToPaint(
        isVisible() ? std::optional<QRectF>(visibleRegion().boundingRect()) : std::nullopt);
}

void TLayerView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The layers see what is exposed, so that those outside it are left alone.
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), FBackground);
    FLayers.Paint(painter);
}

void TLayerView::ShowCursorOf(const TCustomLayer* layer)
{
    const Qt::CursorShape shape = layer ? layer->Cursor() : Qt::ArrowCursor;
    // Moves come in quick succession; the cursor is set only when its shape differs.
    if (cursor().shape() != shape)
        setCursor(shape);
}

void TLayerView::EndMouse()
{
    if (!FHeld)
        return;
    Qt::MouseButton button = Qt::NoButton;
    // One release is sent however many buttons are held, for the first match in this order: with
    // left and right down it names the right one.
    for (const Qt::MouseButton held : { Qt::RightButton, Qt::LeftButton, Qt::MiddleButton })
        if (FHeld.testFlag(held)) {
            button = held;
            break;
        }
    // Emptied before the release is handed out, so a handler that calls EndMouse again finds
    // nothing held.
    FHeld = {};
    const TLayerMouseEvent e { FLastPos, button, Qt::NoButton, FLastModifiers };
    TCustomLayer* layer = FLayers.MouseUp(e);
    ShowCursorOf(FLayers.FindMouseLayerAtPos(e.Pos));
    if (OnMouseUp)
        OnMouseUp(e, layer);
}

void TLayerView::Remember(const QMouseEvent& event)
{
    // For a release, buttons() holds those still down, so letting go of the last one empties
    // FHeld.
    FHeld = event.buttons();
    FLastPos = event.position();
    FLastModifiers = event.modifiers();
}

void TLayerView::mousePressEvent(QMouseEvent* event)
{
    Remember(*event);
    const TLayerMouseEvent e = LayerEvent(*event);
    TCustomLayer* layer = FLayers.MouseDown(e);
    ShowCursorOf(layer);
    if (OnMouseDown)
        OnMouseDown(e, layer);
}

void TLayerView::mouseMoveEvent(QMouseEvent* event)
{
    Remember(*event);
    const TLayerMouseEvent e = LayerEvent(*event);
    TCustomLayer* layer = FLayers.MouseMove(e);
    ShowCursorOf(layer);
    if (OnMouseMove)
        OnMouseMove(e, layer);
}

void TLayerView::mouseReleaseEvent(QMouseEvent* event)
{
    Remember(*event);
    const TLayerMouseEvent e = LayerEvent(*event);
    TCustomLayer* layer = FLayers.MouseUp(e);
    // The layer that took the release need not lie under the pointer, so the shape is looked up by
    // position.
    ShowCursorOf(FLayers.FindMouseLayerAtPos(e.Pos));
    if (OnMouseUp)
        OnMouseUp(e, layer);
}
