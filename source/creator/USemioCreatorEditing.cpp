/*
 * Runs selecting, dragging and restacking of drawing objects for the creator. The selection is
 * read from the TDesignerLayer frames that lie in the same collection as the objects, each
 * pointing to its object as child layer. Selecting an object adds a frame and hooks its callbacks;
 * these lead to FrameMoving during a drag and to FrameMouseUp at its end, which snap, move the
 * other frames along and ask for a snapshot. The mouse methods decide between frame, object and
 * rubber band. Adding or freeing a frame shifts layer indexes, so such loops walk over copied
 * pointer lists.
 */
#include "source/creator/USemioCreatorEditing.h"

#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/UDrawObjectsSemioKinds.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Adding half a step before dividing rounds to the nearest line: with g = 10, 14 gives 10, 15
// gives 20, -14 gives 0 and -15 gives -10. The sum is made in 64 bits because it could overflow 32
// bits near the limits.
std::int32_t SnapCoordinate(std::int32_t v, std::int64_t g)
{
    // C++ integer division truncates towards zero, as the grid rule wants.
    std::int64_t snapped = g * ((std::int64_t(v) + g / 2) / g);
    // Near the coordinate limit the next grid line inwards.
    if (snapped > INT32_MAX)
        snapped -= g;
    if (snapped < INT32_MIN)
        snapped += g;
    return std::int32_t(snapped);
}

// The meta data is a TDrawObjLayerBase too. Leaving it out here keeps it from being selected by a
// click, a rubber band or SelectAll.
bool IsDrawObject(const TCustomLayer& layer)
{
    return dynamic_cast<const TDrawObjLayerBase*>(&layer) != nullptr
        && dynamic_cast<const TDrawObjectMetaData*>(&layer) == nullptr;
}

} // namespace

TFixedPoint SnapFixedPointToGrid(TFixedPoint point, double gridSize) noexcept
{
    // Clamping does not help against NaN, and rounding it to an integer has no defined result, so
    // such sizes switch snapping off first.
    if (!std::isfinite(gridSize))
        return point;
    // Converts the grid to fixed-point units; the upper bound keeps the product within range.
    // Zero, negative and very tiny sizes all round to 0 and leave the point unsnapped.
    const std::int64_t g = std::llround(std::clamp(gridSize, 0.0, 1e6) * FixedOne);
    if (g <= 0)
        return point;
    return { SnapCoordinate(point.X, g), SnapCoordinate(point.Y, g) };
}

std::vector<TDrawObjLayerBase*> DrawObjectsOf(const TLayerCollection& layers)
{
    std::vector<TDrawObjLayerBase*> result;
    for (int i = 0; i < layers.Count(); ++i)
        if (IsDrawObject(layers.Items(i)))
            result.push_back(static_cast<TDrawObjLayerBase*>(&layers.Items(i)));
    return result;
}

TDrawObjectMetaData* FindMetaData(const TLayerCollection& layers)
{
    for (int i = 0; i < layers.Count(); ++i)
        if (auto* meta = dynamic_cast<TDrawObjectMetaData*>(&layers.Items(i)))
            return meta;
    return nullptr;
}

TGridLayer* FindGridLayer(const TLayerCollection& layers)
{
    for (int i = 0; i < layers.Count(); ++i)
        if (auto* grid = dynamic_cast<TGridLayer*>(&layers.Items(i)))
            return grid;
    return nullptr;
}

TDrawObjectsSemioEmpty* FindEmptySlotAt(
    const TLayerCollection& layers, const QPointF& viewportPoint)
{
    // Searched from the top layer down, so where slots overlap the uppermost one is found.
    for (int i = layers.Count() - 1; i >= 0; --i) {
        auto* slot = dynamic_cast<TDrawObjectsSemioEmpty*>(&layers.Items(i));
        if (slot && slot->Visible() && slot->HitTest(viewportPoint))
            return slot;
    }
    return nullptr;
}

QRectF UnturnedRect(const TDrawObjLayerBase& object)
{
    // Placing something over a turned object takes the rectangle before turning plus the angle on
    // its own, as SnapIntoEmptySlot does. Location() stands in when there is no outline.
    const TArrayOfFloatPoint outline = object.GetUnrotatedOutline();
    if (outline.empty())
        return object.Location();
    return QPolygonF(QList<QPointF>(outline.begin(), outline.end())).boundingRect();
}

// ---- TSemioCreatorEditing --------------------------------------------------------------------

TSemioCreatorEditing::TSemioCreatorEditing(TLayerCollection& layers)
    : FLayers(layers)
{ }

// FLayersAlive has to be tested before anything else, since Frames() already reads the collection.
TSemioCreatorEditing::~TSemioCreatorEditing()
{
    // The frames belong to the collection; take them out so that none calls back into a
    // destroyed editor.
    if (!FLayersAlive)
        return;
    for (TDesignerLayer* frame : Frames())
        FreeFrame(*frame);
}

TFixedPoint TSemioCreatorEditing::SnapPoint(TFixedPoint point) const
{
    // Snapping is off both without a callback and when the callback returns no size. The size is
    // asked for on each call, so a changed grid applies from the next movement on.
    if (!SnapGridSize)
        return point;
    const std::optional<double> size = SnapGridSize();
    return size ? SnapFixedPointToGrid(point, *size) : point;
}

void TSemioCreatorEditing::HookObjectEvents(TDrawObjLayerBase& object)
{
    object.OnButtonMoveEvent = [this](TDrawObjLayerBase&, int, TFixedPoint& newPoint) {
        // The point comes in by reference; overwriting it is what puts the dragged handle on the
        // grid.
        newPoint = SnapPoint(newPoint);
    };
}

std::vector<TDesignerLayer*> TSemioCreatorEditing::Frames() const
{
    std::vector<TDesignerLayer*> frames;
    for (int i = 0; i < FLayers.Count(); ++i)
        if (auto* frame = dynamic_cast<TDesignerLayer*>(&FLayers.Items(i)))
            frames.push_back(frame);
    return frames;
}

void TSemioCreatorEditing::FreeFrame(TDesignerLayer& frame)
{
    // The callbacks are cleared first so that none of them can reach the editor while the frame is
    // being removed.
    frame.OnMoving = nullptr;
    frame.OnValidateDragState = nullptr;
    frame.OnButtonMoving = nullptr;
    frame.OnMouseUp = nullptr;
    FLayers.Delete(FLayers.IndexOf(frame));
}

// Lists the topmost object first, the reverse of DrawObjectsOf.
std::vector<TDrawObjLayerBase*> TSemioCreatorEditing::GetSelection(bool onlySemios) const
{
    std::vector<TDrawObjLayerBase*> result;
    for (int i = FLayers.Count() - 1; i >= 0; --i) {
        auto* object = dynamic_cast<TDrawObjLayerBase*>(&FLayers.Items(i));
        if (!object || !IsSelected(*object))
            continue;
        if (onlySemios && !dynamic_cast<TDrawObjectsSemio*>(object))
            continue;
        result.push_back(object);
    }
    return result;
}

int TSemioCreatorEditing::CountSelected() const
{
    int count = 0;
    for (TDesignerLayer* frame : Frames())
        if (frame->ChildLayer())
            ++count;
    return count;
}

TDrawObjLayerBase* TSemioCreatorEditing::SingleSelected() const
{
    TDrawObjLayerBase* single = nullptr;
    for (TDesignerLayer* frame : Frames()) {
        if (!frame->ChildLayer())
            continue;
        // A second selected object ends the search, so nullptr means either none or several.
        if (single)
            return nullptr;
        single = frame->ChildLayer();
    }
    return single;
}

TDesignerLayer* TSemioCreatorEditing::FrameOf(const TDrawObjLayerBase& object) const
{
    // The object knows its frame: no scan of the layers (a rubber band over many objects
    // asks once per object).
    auto* frame = dynamic_cast<TDesignerLayer*>(object.Designer());
    // The link from the object counts only if the frame points back to it and lies in this
    // collection; a leftover link or a frame from elsewhere gives nullptr.
    if (frame && frame->ChildLayer() == &object && FLayers.IndexOf(*frame) >= 0)
        return frame;
    return nullptr;
}

void TSemioCreatorEditing::NotifySelection()
{
    if (OnSelectionChanged)
        OnSelectionChanged(SingleSelected());
}

void TSemioCreatorEditing::DeselectAll()
{
    // Taken as a copy because FreeFrame shrinks the collection during the loop.
    const std::vector<TDesignerLayer*> frames = Frames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        FreeFrame(**it);
    NotifySelection();
}

// Can be called for an object that is already selected: it returns the existing frame and adds no
// second one. It does not notify, so callers can select many objects and call NotifySelection once
// at the end.
TDesignerLayer& TSemioCreatorEditing::SelectAddedObject(TDrawObjLayerBase& object)
{
    if (TDesignerLayer* existing = FrameOf(object))
        return *existing;
    // A mouse release on the new frame without any movement must not count as a drag and produce a
    // snapshot.
    FMoved = false;
    TDesignerLayer& frame = FLayers.Add<TDesignerLayer>();
    frame.SetScaled(true);
    frame.SetLayerOptions(LayerOptionVisible | LayerOptionMouseEvents);
    frame.SetChildLayer(&object);
    HookFrame(frame);
    return frame;
}

// Takes over frames that were not made by SelectAddedObject. OnMoving serves as the mark of a
// hooked frame, since HookFrame sets it together with the other callbacks; calling this twice
// therefore changes nothing more.
void TSemioCreatorEditing::AdoptFrames()
{
    for (TDesignerLayer* frame : Frames()) {
        if (!frame->OnMoving)
            HookFrame(*frame);
        TDrawObjLayerBase* object = frame->ChildLayer();
        if (object && !object->OnButtonMoveEvent)
            HookObjectEvents(*object);
    }
}

void TSemioCreatorEditing::HookFrame(TDesignerLayer& frame)
{
    frame.OnMoving
        = [this](TDesignerLayer& sender, const QRectF& oldLocation, QRectF& newLocation, int,
              Qt::KeyboardModifiers) { FrameMoving(sender, oldLocation, newLocation); };
    frame.OnButtonMoving = [this](TDesignerLayer&) {
        // Dragging a handle changes only its own object, but it still has to set the flag, or
        // FrameMouseUp would take no snapshot.
        FMoved = true;
        if (OnDragging)
            OnDragging();
    };
    frame.OnValidateDragState = [this](TDesignerLayer&, int& dragState) {
        // Handles only while one object is selected; a whole selection moves together.
        if (dragState >= 0 && CountSelected() != 1)
            dragState = DragStateBody;
    };
    frame.OnMouseUp = [this](TCustomLayer& layer, const TLayerMouseEvent&) {
        FrameMouseUp(static_cast<TDesignerLayer&>(layer));
    };
}

// Frees the old frames itself instead of calling DeselectAll, so listeners hear once of the new
// selection and not of an empty one in between.
void TSemioCreatorEditing::SelectLayer(TDrawObjLayerBase& object)
{
    const std::vector<TDesignerLayer*> frames = Frames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        FreeFrame(**it);
    TDesignerLayer& frame = SelectAddedObject(object);
    if (TGridLayer* grid = FindGridLayer(FLayers)) {
        // The order matters: the grid goes above the objects, then the frame above the grid.
        grid->BringToFront();
        frame.BringToFront();
    }
    NotifySelection();
}

void TSemioCreatorEditing::SelectAll()
{
    int added = 0;
    TDrawObjLayerBase* last = nullptr;
    for (TDrawObjLayerBase* object : DrawObjectsOf(FLayers)) {
        if (IsSelected(*object))
            continue;
        SelectAddedObject(*object);
        last = object;
        ++added;
    }
    if (added == 1)
        SelectLayer(*last);
    else
        NotifySelection();
}

void TSemioCreatorEditing::SelectInRect(const QRectF& pageRect)
{
    const QRectF band = pageRect.normalized();
    for (TDrawObjLayerBase* object : DrawObjectsOf(FLayers)) {
        // Compared in whole units. The tests are written out because QRectF::intersects does not
        // count edges that merely touch, nor rectangles without width or height.
        const QRectF rounded = object->Location().toRect().toRectF();
        // Touching counts: a band that only meets an edge selects the object.
        if (rounded.left() <= band.right() && band.left() <= rounded.right()
            && rounded.top() <= band.bottom() && band.top() <= rounded.bottom())
            SelectAddedObject(*object);
    }
    NotifySelection();
}

TDrawObjLayerBase* TSemioCreatorEditing::ObjectAt(const QPointF& viewportPoint) const
{
    return DrawObjectAt(FLayers, viewportPoint);
}

TDrawObjLayerBase* DrawObjectAt(const TLayerCollection& layers, const QPointF& viewportPoint)
{
    for (int i = layers.Count() - 1; i >= 0; --i) {
        TCustomLayer& layer = layers.Items(i);
        if (!layer.Visible() || !layer.HitTest(viewportPoint))
            continue;
        // A hit on a frame answers with its object, so a handle that sticks out beyond the object
        // still finds it. A frame without a child is passed over and the search goes on below.
        if (auto* frame = dynamic_cast<TDesignerLayer*>(&layer)) {
            if (frame->ChildLayer())
                return frame->ChildLayer();
            continue;
        }
        if (IsDrawObject(layer))
            return static_cast<TDrawObjLayerBase*>(&layer);
    }
    return nullptr;
}

// ---- the mouse --------------------------------------------------------------------------------

void TSemioCreatorEditing::MouseDown(const TLayerMouseEvent& event, TCustomLayer* layer)
{
    FBand.reset();
    const bool ctrl = event.Modifiers.testFlag(Qt::ControlModifier);
    const bool shift = event.Modifiers.testFlag(Qt::ShiftModifier);
    if (auto* frame = dynamic_cast<TDesignerLayer*>(layer)) {
        // Ctrl takes the object out of the selection. Without it the whole selection stays, so
        // that several objects can be dragged by one of their frames.
        if (ctrl)
            FreeFrame(*frame);
        NotifySelection();
        return;
    }
    if (TDrawObjLayerBase* object = ObjectAt(event.Pos)) {
        // With Shift or Ctrl the object joins the selection; a plain click replaces it.
        if (!shift && !ctrl)
            DeselectAll();
        SelectAddedObject(*object);
        NotifySelection();
        return;
    }
    // A press on empty ground clears the selection whatever the modifiers or button, but only the
    // left button starts a rubber band. Its corners are kept in viewport pixels until MouseUp
    // converts them.
    DeselectAll();
    const QPoint p = event.Pos.toPoint();
    if (event.Button == Qt::LeftButton)
        FBand = std::make_pair(p, p);
}

void TSemioCreatorEditing::MouseMove(const TLayerMouseEvent& event)
{
    if (FBand && event.Buttons.testFlag(Qt::LeftButton))
        FBand->second = event.Pos.toPoint();
}

void TSemioCreatorEditing::MouseUp(const TLayerMouseEvent&)
{
    if (!FBand)
        return;
    const auto [a, b] = *FBand;
    // a and b are copies, so the band can end before SelectInRect notifies listeners, who then no
    // longer see one.
    FBand.reset();
    // One direction beyond the threshold is enough, so a long flat band counts. Anything smaller
    // is a click, for which MouseDown has already cleared the selection.
    if (std::abs(b.x() - a.x()) > RubberBandThreshold
        || std::abs(b.y() - a.y()) > RubberBandThreshold) {
        const QRectF band = QRectF(QPointF(a), QPointF(b)).normalized();
        SelectInRect(QRectF(
            FLayers.ViewportToLayer(band.topLeft()), FLayers.ViewportToLayer(band.bottomRight())));
    }
}

std::optional<QRect> TSemioCreatorEditing::RubberBand() const
{
    if (!FBand)
        return std::nullopt;
    const auto [a, b] = *FBand;
    // QRect includes both corner points: a band from (30, 20) to (10, 10) becomes 21 by 11 pixels
    // with its top left at (10, 10).
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
        QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// ---- dragging ---------------------------------------------------------------------------------

void TSemioCreatorEditing::FrameMoving(
    TDesignerLayer& sender, const QRectF& oldLocation, QRectF& newLocation)
{
    FMoved = true;
    // Only the top left corner is snapped; moveTopLeft keeps the size.
    const TFixedPoint snapped = SnapPoint(FixedPoint(newLocation.topLeft()));
    newLocation.moveTopLeft(FloatPoint(snapped));
    // The others follow by whole pixels: the dragged frame's offset since the press, rounded,
    // less what they moved already (rounding each step alone would let them drift away).
    FDragOffset += newLocation.topLeft() - oldLocation.topLeft();
    // Three steps of 0.4 add up to 0.4, 0.8 and 1.2, which round to 0, 1 and 1, so the others move
    // by 0, 1 and 0 pixels and stay with the dragged frame.
    const QPointF whole
        = QPointF(std::round(FDragOffset.x()), std::round(FDragOffset.y())) - FDragApplied;
    FDragApplied += whole;
    // The flag keeps a move reported by one of these frames from moving the rest of the selection
    // again.
    if (!FInFrameMove && !whole.isNull()) {
        FInFrameMove = true;
        for (TDesignerLayer* frame : Frames())
            if (frame != &sender && frame->ChildLayer())
                frame->SetLocation(frame->Location().translated(whole));
        FInFrameMove = false;
    }
    if (OnDragging)
        OnDragging();
}

void TSemioCreatorEditing::FrameMouseUp(TDesignerLayer& frame)
{
    // Cleared even when nothing moved, because the next drag has to count from zero.
    FDragOffset = {};
    FDragApplied = {};
    if (!FMoved)
        return;
    // Comes before the snapshot so that the snapshot holds the final position.
    SnapIntoEmptySlot(frame);
    FMoved = false;
    if (OnSnapshot)
        OnSnapshot();
}

bool TSemioCreatorEditing::SnapIntoEmptySlot(TDesignerLayer& frame)
{
    auto* semio = dynamic_cast<TDrawObjectsSemio*>(frame.ChildLayer());
    // An empty slot is a TDrawObjectsSemio as well; without the second test, a dragged slot could
    // snap into another slot.
    if (!semio || dynamic_cast<TDrawObjectsSemioEmpty*>(semio))
        return false;
    const QPointF centre = frame.GetAdjustedLocation().center();
    TDrawObjectsSemioEmpty* slot
        = FindEmptySlotAt(FLayers, QPointF(std::round(centre.x()), std::round(centre.y())));
    if (!slot)
        return false;
    semio->BringToFront();
    // With the slot's unturned rectangle and its angle, the object comes to lie exactly over the
    // slot, turned the same way.
    semio->Position(UnturnedRect(*slot), slot->Angle());
    semio->RePaint();
    // The object was just raised above its own frame, so the frame has to follow.
    frame.BringToFront();
    slot->SetIsNextEmptySemio(false);
    // Called last, after the final use of slot in this method; the slot itself is still in the
    // collection at this point.
    if (OnSnappedIntoSlot)
        OnSnappedIntoSlot(*semio, *slot);
    return true;
}

// ---- object commands --------------------------------------------------------------------------

void TSemioCreatorEditing::DeleteSelected()
{
    const std::vector<TDrawObjLayerBase*> selection = GetSelection();
    for (TDrawObjLayerBase* object : selection) {
        // The frame goes first because it points to the object. FreeFrame shifts the layers, so
        // the object's index is looked up only afterwards.
        if (TDesignerLayer* frame = FrameOf(*object))
            FreeFrame(*frame);
        FLayers.Delete(FLayers.IndexOf(*object));
        // Reported for each deleted object, whereas the selection change and the snapshot follow
        // once for the whole command.
        if (OnModified)
            OnModified();
    }
    NotifySelection();
    if (OnSnapshot)
        OnSnapshot();
}

namespace {

// The objects from the bottom layer up.
std::vector<TDrawObjLayerBase*> InLayerOrder(std::vector<TDrawObjLayerBase*> objects)
{
    std::sort(
        objects.begin(), objects.end(), [](const TDrawObjLayerBase* a, const TDrawObjLayerBase* b) {
            return a->Index() < b->Index();
        });
    // Equal pointers have equal indexes and so stand side by side after sorting, which std::unique
    // needs to remove duplicates.
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    return objects;
}

} // namespace

void TSemioCreatorEditing::BringToFront(const std::vector<TDrawObjLayerBase*>& objects)
{
    const std::vector<TDrawObjLayerBase*> ordered = InLayerOrder(objects);
    if (ordered.empty())
        return;
    // Raised from the bottom up, so the objects keep their order: with A below B, raising A and
    // then B leaves B on top.
    for (TDrawObjLayerBase* object : ordered)
        object->BringToFront();
    if (TGridLayer* grid = FindGridLayer(FLayers))
        grid->BringToFront();
    // Last of the three steps, so the stack ends as objects, grid, frames.
    for (TDrawObjLayerBase* object : ordered)
        if (TDesignerLayer* frame = FrameOf(*object))
            frame->BringToFront();
    if (OnModified)
        OnModified();
    if (OnSnapshot)
        OnSnapshot();
}

void TSemioCreatorEditing::SendToBack(const std::vector<TDrawObjLayerBase*>& objects)
{
    const std::vector<TDrawObjLayerBase*> ordered = InLayerOrder(objects);
    if (ordered.empty())
        return;
    // From the top down, so that the lowest ends lowest.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        // The frame goes down before its object and so ends directly above it. For A below B the
        // bottom becomes A, frame of A, B, frame of B.
        if (TDesignerLayer* frame = FrameOf(**it))
            frame->SendToBack();
        (*it)->SendToBack();
    }
    // Sent down after the objects, so the meta data stays the lowest layer.
    if (TDrawObjectMetaData* meta = FindMetaData(FLayers))
        meta->SendToBack();
    if (OnModified)
        OnModified();
    if (OnSnapshot)
        OnSnapshot();
}
