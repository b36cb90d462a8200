#pragma once

// The editing layer over the drawing object being edited: it lies where the object lies, paints
// the object's frame and handles (the object's DrawDesigner), tells which handle or the body
// is under the pointer, moves the whole object while its body is dragged and one control point
// while a handle is dragged. Its owner takes part through three events: OnMoving may change
// where a dragged object goes (snapping to a grid), OnButtonMoving hears of every handle move,
// and OnValidateDragState may change or refuse what a press grabs.
//
// Drag states: -1 nothing grabbed, -2 the body, 0 or more the index of the grabbed control
// point. The object and the designer know each other: removing or destroying either side
// unlinks the other.

#include "source/creator/UDrawObjLayers.h"

#include <cstdint>
#include <functional>

// The pointer shapes of the designer: over a handle, over the body, while the body is dragged.
inline constexpr Qt::CursorShape crHandPoint = Qt::PointingHandCursor;
inline constexpr Qt::CursorShape crHandOpen = Qt::OpenHandCursor;
inline constexpr Qt::CursorShape crHandClosed = Qt::ClosedHandCursor;

inline constexpr int DragStateNone = -1;
inline constexpr int DragStateBody = -2;

// Layer option bits: shown, taking mouse events, and the bit the designer never keeps.
inline constexpr std::uint32_t LayerOptionVisible = 0x80000000u;
inline constexpr std::uint32_t LayerOptionMouseEvents = 0x20000000u;
inline constexpr std::uint32_t LayerOptionNoUpdate = 0x10000000u;

class TDesignerLayer : public TPositionedLayer, public IDrawObjDesigner
{
public:
    explicit TDesignerLayer(TLayerCollection& collection);
    ~TDesignerLayer() override;

    // Half the side of a handle square in viewport pixels; values below 2 become 2.
    [[nodiscard]] int ButtonSize() const noexcept { return FButtonSize; }
    void SetButtonSize(int value);
    // The edited object (not owned); nullptr for none.
    [[nodiscard]] TDrawObjLayerBase* ChildLayer() const noexcept { return FChildLayer; }
    void SetChildLayer(TDrawObjLayerBase* value);
    [[nodiscard]] int DragState() const noexcept { return FDragState; }
    // Visible and mouse events as option bits; LayerOptionNoUpdate is always cleared.
    [[nodiscard]] std::uint32_t LayerOptions() const noexcept { return FLayerOptions; }
    void SetLayerOptions(std::uint32_t value);

    // The owner may change newLocation (viewport scale already taken out: page pixels).
    std::function<void(TDesignerLayer& sender, const QRectF& oldLocation, QRectF& newLocation,
        int dragState, Qt::KeyboardModifiers modifiers)>
        OnMoving;
    std::function<void(TDesignerLayer& sender)> OnButtonMoving;
    // Called with every drag state found other than -1; the owner may change it.
    std::function<void(TDesignerLayer& sender, int& dragState)> OnValidateDragState;

    // What a press at a viewport point would grab: the first visible handle in index order
    // whose square holds the point, else the body when the object's hit test takes it, else -1.
    [[nodiscard]] virtual int GetDragState(const QPointF& viewportPoint) const;

    // ---- IDrawObjDesigner
    // (cx - ButtonSize, cy - ButtonSize) to (cx + ButtonSize, cy + ButtonSize), the right and
    // bottom edges outside; empty without an object or for an index out of range.
    [[nodiscard]] QRect ButtonRect(int index) const override;
    void ChildLocationChanged(const QRectF& location) override;
    void ChildDestroyed() override;

    // ---- the layer
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;
    void SetLocation(const QRectF& value) override;
    void Paint(QPainter& painter) override;
    void LayerRemoving(TCustomLayer& layer) override;
    void MouseDown(const TLayerMouseEvent& event) override;
    void MouseMove(const TLayerMouseEvent& event) override;
    void MouseUp(const TLayerMouseEvent& event) override;

protected:
    virtual void DoMoving(const QRectF& oldLocation, QRectF& newLocation, int dragState,
        Qt::KeyboardModifiers modifiers);
    virtual void DoButtonMoving();

    // Where the layer was and where the pointer pressed when the body was grabbed.
    QRectF MouseDownLoc;
    QPointF MouseDownPt;

private:
    void Unlink();

    TDrawObjLayerBase* FChildLayer = nullptr;
    int FButtonSize = 3;
    int FDragState = DragStateNone;
    std::uint32_t FLayerOptions = 0;
    // The painting buffer, kept between paints.
    TBitmap32 FBuffer;
};
