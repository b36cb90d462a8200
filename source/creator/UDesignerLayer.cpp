/*
 * Turns pointer events into moves of a drawing object or of one of its control points, and paints
 * the object's frame and handles on top. A press stores what it grabbed in FDragState, the moves
 * act on that state, and the release clears it. Locations travel both ways: SetLocation passes a
 * new place to the object, ChildLocationChanged takes the object's answer, and a comparison on
 * each path ends the exchange.
 */
#include "source/creator/UDesignerLayer.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

TDesignerLayer::TDesignerLayer(TLayerCollection& collection)
    : TPositionedLayer(collection)
{
    SetScaled(true);
    SetLayerOptions(LayerOptionVisible | LayerOptionMouseEvents);
}

TDesignerLayer::~TDesignerLayer()
{
    // The object holds a pointer back to this layer, which has to be cleared before the layer
    // goes.
    Unlink();
}

void TDesignerLayer::SetButtonSize(int value)
{
    FButtonSize = std::max(value, 2);
    Changed();
}

void TDesignerLayer::SetLayerOptions(std::uint32_t value)
{
    FLayerOptions = value & ~LayerOptionNoUpdate;
    SetMouseEvents((FLayerOptions & LayerOptionMouseEvents) != 0);
    SetVisible((FLayerOptions & LayerOptionVisible) != 0);
}

void TDesignerLayer::Unlink()
{
    // The back pointer is cleared only while it still names this layer, so a designer that has
    // taken the object over keeps it.
    if (FChildLayer && FChildLayer->Designer() == this)
        FChildLayer->SetDesigner(nullptr);
    FChildLayer = nullptr;
}

void TDesignerLayer::SetChildLayer(TDrawObjLayerBase* value)
{
    if (value == FChildLayer)
        return;
    Unlink();
    FDragState = DragStateNone;
    FChildLayer = value;
    if (FChildLayer) {
        // Another designer that edited the object lets go of it.
        if (IDrawObjDesigner* other = FChildLayer->Designer(); other && other != this)
            other->ChildDestroyed();
        SetScaled(FChildLayer->Scaled());
        TPositionedLayer::SetLocation(FChildLayer->Location());
        FChildLayer->SetDesigner(this);
    }
    Changed();
}

QRect TDesignerLayer::ButtonRect(int index) const
{
    if (!FChildLayer || index < 0 || index >= FChildLayer->ControlBtnCount())
        return {};
    TFixedPoint p = FChildLayer->ControlBtns()[std::size_t(index)];
    LayerToViewportFixed(&FChildLayer->LayerCollection(), p);
    // The shift drops the 16 fraction bits after rounding. A centre at 100 with a button size of 3
    // covers the pixels 97 to 102.
    const int cx = FixedRoundToPixel(p.X) >> 16;
    const int cy = FixedRoundToPixel(p.Y) >> 16;
    // QRect's right and bottom are inside: the square ends one pixel before cx + ButtonSize.
    return QRect(QPoint(cx - FButtonSize, cy - FButtonSize),
        QPoint(cx + FButtonSize - 1, cy + FButtonSize - 1));
}

int TDesignerLayer::GetDragState(const QPointF& viewportPoint) const
{
    if (!FChildLayer)
        return DragStateNone;
    int state = DragStateNone;
    // Floor instead of a plain cast: -0.5 belongs to pixel -1, while a cast would give 0.
    const QPoint pixel(int(std::floor(viewportPoint.x())), int(std::floor(viewportPoint.y())));
    const int count = FChildLayer->ControlBtnCount();
    for (int i = 0; i < count && state == DragStateNone; ++i)
        if (ButtonRect(i).contains(pixel) && FChildLayer->IsButtonVisible(i))
            state = i;
    if (state == DragStateNone && FChildLayer->HitTest(viewportPoint))
        state = DragStateBody;
    if (state != DragStateNone && OnValidateDragState) {
        // The handler also runs for hit tests and while the pointer hovers, not just for a press.
        OnValidateDragState(const_cast<TDesignerLayer&>(*this), state);
        // The owner's answer is range checked, because MouseMove passes the state on as a control
        // point index. With 7 points, -2 to 6 are kept, while -3 or 7 become none.
        if (state < DragStateBody || state >= count)
            state = DragStateNone;
    }
    return state;
}

bool TDesignerLayer::HitTest(const QPointF& viewportPoint) const
{
    return GetDragState(viewportPoint) != DragStateNone;
}

void TDesignerLayer::ChildLocationChanged(const QRectF& location)
{
    // The base class is called directly, so a location that came from the object is not sent back
    // to it.
    if (location != Location())
        TPositionedLayer::SetLocation(location);
}

void TDesignerLayer::ChildDestroyed()
{
    // The object is not called here: it may be in the middle of its destruction, or another
    // designer may be taking it over in SetChildLayer, which then sets the new back pointer
    // itself.
    FChildLayer = nullptr;
    FDragState = DragStateNone;
    Changed();
}

void TDesignerLayer::SetLocation(const QRectF& value)
{
    TPositionedLayer::SetLocation(value);
    // The object keeps its size and moves its control points; it tells the designer where it
    // ended up.
    if (FChildLayer && FChildLayer->Location() != Location())
        FChildLayer->SetLocation(Location());
}

void TDesignerLayer::LayerRemoving(TCustomLayer& layer)
{
    // The object may come back (undo) or be destroyed later: neither side keeps the other.
    if (&layer == FChildLayer) {
        Unlink();
        FDragState = DragStateNone;
        Changed();
    }
}

void TDesignerLayer::MouseDown(const TLayerMouseEvent& event)
{
    // A second button pressed during a drag must not replace the grabbed state or the start point.
    if (FDragState != DragStateNone)
        return;
    if (FChildLayer && FChildLayer->Location() != Location())
        TPositionedLayer::SetLocation(FChildLayer->Location());
    FDragState = GetDragState(event.Pos);
    if (FDragState != DragStateNone) {
        MouseDownLoc = Location();
        MouseDownPt = event.Pos;
        if (FDragState == DragStateBody)
            SetCursor(crHandClosed);
    }
    TPositionedLayer::MouseDown(event);
}

void TDesignerLayer::MouseMove(const TLayerMouseEvent& event)
{
    if (FDragState == DragStateNone) {
        const int state = GetDragState(event.Pos);
        SetCursor(state >= 0 ? crHandPoint : state == DragStateBody ? crHandOpen : Qt::ArrowCursor);
    } else if (FDragState == DragStateBody) {
        SetCursor(crHandClosed);
        const double scale = LayerCollection().Scale();
        // Measured from the press, not from the last move, so places changed by OnMoving add up no
        // error. At scale 2 a pointer way of 30 pixels is 15 page pixels.
        const QPointF delta = (event.Pos - MouseDownPt) / scale;
        QRectF newLocation = MouseDownLoc.translated(delta);
        DoMoving(Location(), newLocation, FDragState, event.Modifiers);
        if (newLocation != Location())
            SetLocation(newLocation);
    } else if (FChildLayer) {
        // A dragged control point goes to the pointer itself; unlike the body, it keeps no offset
        // from the press.
        TFixedPoint p { FixedFromFloat(event.Pos.x()), FixedFromFloat(event.Pos.y()) };
        ViewportToLayerFixed(&LayerCollection(), p);
        FChildLayer->MoveButton(FDragState, p);
        DoButtonMoving();
    }
    TPositionedLayer::MouseMove(event);
}

void TDesignerLayer::MouseUp(const TLayerMouseEvent& event)
{
    FDragState = DragStateNone;
    TPositionedLayer::MouseUp(event);
}

void TDesignerLayer::DoMoving(
    const QRectF& oldLocation, QRectF& newLocation, int dragState, Qt::KeyboardModifiers modifiers)
{
    if (OnMoving)
        OnMoving(*this, oldLocation, newLocation, dragState, modifiers);
}

void TDesignerLayer::DoButtonMoving()
{
    Changed();
    if (OnButtonMoving)
        OnButtonMoving(*this);
}

void TDesignerLayer::Paint(QPainter& painter)
{
    if (!FChildLayer || !painter.device())
        return;
    const QSize size(painter.device()->width(), painter.device()->height());
    if (size.isEmpty())
        return;
    if (FBuffer.Width() != size.width() || FBuffer.Height() != size.height())
        FBuffer.SetSize(size.width(), size.height());
    // The buffer still holds the previous painting, so old handles would stay visible without
    // this.
    FBuffer.Clear(clTransparent32);
    FChildLayer->DrawDesigner(*this, FBuffer);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(0, 0), FBuffer.Image());
    painter.restore();
}
