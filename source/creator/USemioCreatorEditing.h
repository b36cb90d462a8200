#pragma once

// Selection and mouse editing of the drawing objects of a creator page. An object is selected
// exactly while a designer layer (its selection frame) edits it. Clicks select one object,
// Ctrl or Shift clicks add to the selection (Ctrl on a selected object takes it out), a
// rubber band over empty space selects every object it touches. Dragging one frame moves every
// selected object by the same whole-pixel offset, its top-left corner snapped to the grid;
// handles are grabbed only while a single object is selected. A semio object released with its
// centre over an empty slot takes the slot's place and angle.
//
// The owner (the creator window) feeds the view's mouse events in edit mode and hears of
// selection changes, drags and changes of the record through the callbacks. Layers are the
// view's collection; the meta data and the grid are never selected.

#include "source/creator/UDesignerLayer.h"
#include "source/creator/UDrawObjLayers.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TDrawObjectsSemio;
class TDrawObjectsSemioEmpty;
class TDrawObjectMetaData;
class TGridLayer;

// A rubber band selects only when it is wider or higher than this many viewport pixels.
inline constexpr int RubberBandThreshold = 4;

// Grid snap of a 16.16 point: with g the grid size times 65536, rounded, each coordinate v
// becomes g * ((v + g div 2) div g), the division truncating towards zero. So on a grid of 25
// x = 37 gives 25, x = 38 gives 50 and x = -37 gives 0. A grid size below one 16.16 step
// leaves the point as it is.
[[nodiscard]] TFixedPoint SnapFixedPointToGrid(TFixedPoint point, double gridSize) noexcept;

// The drawing objects of a collection (the meta data left out), back to front.
[[nodiscard]] std::vector<TDrawObjLayerBase*> DrawObjectsOf(const TLayerCollection& layers);
[[nodiscard]] TDrawObjectMetaData* FindMetaData(const TLayerCollection& layers);
[[nodiscard]] TGridLayer* FindGridLayer(const TLayerCollection& layers);
// The empty slot (front-most first) whose hit test takes a viewport point; nullptr for none.
[[nodiscard]] TDrawObjectsSemioEmpty* FindEmptySlotAt(
    const TLayerCollection& layers, const QPointF& viewportPoint);
// The front-most visible drawing object under a viewport point (a selection frame stands for
// its object); nullptr for none. Meta data and grid never count.
[[nodiscard]] TDrawObjLayerBase* DrawObjectAt(
    const TLayerCollection& layers, const QPointF& viewportPoint);
// The rectangle of a semio object before its turn (page pixels).
[[nodiscard]] QRectF UnturnedRect(const TDrawObjLayerBase& object);

class TSemioCreatorEditing
{
public:
    explicit TSemioCreatorEditing(TLayerCollection& layers);
    ~TSemioCreatorEditing();
    TSemioCreatorEditing(const TSemioCreatorEditing&) = delete;
    TSemioCreatorEditing& operator=(const TSemioCreatorEditing&) = delete;

    [[nodiscard]] TLayerCollection& Layers() const noexcept { return FLayers; }
    // The collection was destroyed before the editor (its view went first): the editor then
    // touches nothing when it goes.
    void LayersDestroyed() noexcept { FLayersAlive = false; }

    // ---- what the owner supplies
    // The grid size while snapping is on (a grid exists and "Snap to Grid" is ticked);
    // std::nullopt while it is off. Unset: no snapping.
    std::function<std::optional<double>()> SnapGridSize;
    // After a selection change: the one selected object, nullptr for none or several.
    std::function<void(TDrawObjLayerBase* single)> OnSelectionChanged;
    // While frames or handles are dragged (the inspector refreshes).
    std::function<void()> OnDragging;
    // Objects were removed or reordered (the record is marked changed).
    std::function<void()> OnModified;
    // A command or a drag changed the record: the undo snapshot.
    std::function<void()> OnSnapshot;
    // A semio object took an empty slot's place (the next-slot marks become due).
    std::function<void(TDrawObjectsSemio& object, TDrawObjectsSemioEmpty& slot)> OnSnappedIntoSlot;

    // The point snapped to the grid when snapping is on, else unchanged.
    [[nodiscard]] TFixedPoint SnapPoint(TFixedPoint point) const;
    // Sets the object's control-point snap (every moved handle goes through SnapPoint).
    void HookObjectEvents(TDrawObjLayerBase& object);

    // ---- selection
    // Selected objects from the top layer down; only semio objects with onlySemios.
    [[nodiscard]] std::vector<TDrawObjLayerBase*> GetSelection(bool onlySemios = false) const;
    [[nodiscard]] int CountSelected() const;
    // The one selected object; nullptr for none or several.
    [[nodiscard]] TDrawObjLayerBase* SingleSelected() const;
    [[nodiscard]] TDesignerLayer* FrameOf(const TDrawObjLayerBase& object) const;
    [[nodiscard]] bool IsSelected(const TDrawObjLayerBase& object) const
    {
        return FrameOf(object) != nullptr;
    }
    // Frees every frame (top down); tells the owner.
    void DeselectAll();
    // Only this object is selected (the grid comes to the front under its frame).
    void SelectLayer(TDrawObjLayerBase& object);
    // Frames made elsewhere (by the window) get the drag rules too.
    void AdoptFrames();
    // A frame on an object that has none, without telling the owner.
    TDesignerLayer& SelectAddedObject(TDrawObjLayerBase& object);
    // Every drawing object gets a frame (not the meta data).
    void SelectAll();
    // Every object whose location, rounded to whole pixels, meets the page rectangle.
    void SelectInRect(const QRectF& pageRect);

    // The front-most visible drawing object under a viewport point (a frame stands for its
    // object); nullptr for none. Meta data and grid never count.
    [[nodiscard]] TDrawObjLayerBase* ObjectAt(const QPointF& viewportPoint) const;

    // ---- the mouse in edit mode (viewport coordinates); layer: what the press went to
    void MouseDown(const TLayerMouseEvent& event, TCustomLayer* layer);
    void MouseMove(const TLayerMouseEvent& event);
    void MouseUp(const TLayerMouseEvent& event);
    // The rubber band, normalised, in viewport pixels while it exists.
    [[nodiscard]] std::optional<QRect> RubberBand() const;

    // ---- object commands
    // From the top down every selected object is freed; a snapshot also when none was.
    void DeleteSelected();
    // The objects to the front keeping their order among themselves, then the grid, then
    // their frames; one snapshot.
    void BringToFront(const std::vector<TDrawObjLayerBase*>& objects);
    void BringToFront(TDrawObjLayerBase& object) { BringToFront(std::vector { &object }); }
    // The objects and their frames to the back keeping their order among themselves; the meta
    // data stays the lowest layer; one snapshot.
    void SendToBack(const std::vector<TDrawObjLayerBase*>& objects);
    void SendToBack(TDrawObjLayerBase& object) { SendToBack(std::vector { &object }); }
    // A semio object (not an empty slot) whose frame's centre lies over an empty slot takes
    // the slot's rectangle and angle and comes to the front. True when it did.
    bool SnapIntoEmptySlot(TDesignerLayer& frame);

private:
    void NotifySelection();
    void FrameMoving(TDesignerLayer& sender, const QRectF& oldLocation, QRectF& newLocation);
    void FrameMouseUp(TDesignerLayer& frame);
    [[nodiscard]] std::vector<TDesignerLayer*> Frames() const;
    void FreeFrame(TDesignerLayer& frame);
    void HookFrame(TDesignerLayer& frame);

    TLayerCollection& FLayers;
    // The rubber band: where it was pressed and where the pointer is.
    std::optional<std::pair<QPoint, QPoint>> FBand;
    bool FMoved = false;
    bool FInFrameMove = false;
    bool FLayersAlive = true;
    // The dragged frame's offset since the press, and what the other frames moved of it.
    QPointF FDragOffset;
    QPointF FDragApplied;
};
