#pragma once

// Layers over a page: an ordered list of layers (back to front) with one viewport, the scale
// and the whole-pixel shift that map page coordinates to the coordinates of the widget or
// picture they are painted on. Positioned layers have a location on the page; bitmap layers
// keep their look in a cached 32-bit bitmap that is stretched into that location. The same
// painting routine serves the screen (a widget's QPainter) and pictures made off screen.
//
// Ownership: the collection owns its layers. A layer is made inside the collection (Add); it
// can be taken out (Extract) and put back (Insert), for example by an undo step, and it always
// belongs to the collection it was made for.

#include "platform/graphics/Bitmap32.h"

#include <QPoint>
#include <QPointF>
#include <QtCore/qnamespace.h>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class TLayerCollection;
class TCustomLayer;

// A mouse event as the layers see it: the pointer in viewport coordinates, the button that was
// pressed or released (Qt::NoButton for a movement), the buttons held and the modifier keys.
struct TLayerMouseEvent
{
    QPointF Pos;
    Qt::MouseButton Button = Qt::NoButton;
    Qt::MouseButtons Buttons;
    Qt::KeyboardModifiers Modifiers;
};
using TLayerMouseHandler = std::function<void(TCustomLayer& layer, const TLayerMouseEvent& event)>;

class TCustomLayer
{
public:
    explicit TCustomLayer(TLayerCollection& collection);
    virtual ~TCustomLayer() = default;
    TCustomLayer(const TCustomLayer&) = delete;
    TCustomLayer& operator=(const TCustomLayer&) = delete;

    [[nodiscard]] TLayerCollection& LayerCollection() const noexcept { return *FLayerCollection; }
    // The position in the collection (0 the back), -1 while the layer is not in it.
    [[nodiscard]] int Index() const;
    void SetIndex(int index);
    void SendToBack() { SetIndex(0); }
    void BringToFront();

    [[nodiscard]] bool Visible() const noexcept { return FVisible; }
    void SetVisible(bool value);

    // Whether the layer takes a mouse event at a point in viewport coordinates. Base: never.
    [[nodiscard]] virtual bool HitTest(const QPointF& viewportPoint) const;
    // Paints the layer in viewport coordinates. Base: nothing.
    virtual void Paint(QPainter& painter);
    // The layer has just entered its collection (after its constructor, or when put back).
    virtual void Added() { }
    // The layer has just left its collection (taken out, or on its way to being destroyed).
    virtual void Removed() { }
    // Another layer of the collection is about to leave it (removed or destroyed).
    virtual void LayerRemoving(TCustomLayer& layer) { (void)layer; }
    // Brings what the layer caches up to date before the collection is painted; painting
    // itself never does costly work. Base: nothing.
    virtual void PrepareToPaint() { }

    // ---- the mouse (viewport coordinates), routed by the collection's mouse routines
    // Whether the layer takes mouse events. Drawing objects do not (the editor finds them by
    // their hit test); the editing layers over them do. Off by default.
    [[nodiscard]] bool MouseEvents() const noexcept { return FMouseEvents; }
    void SetMouseEvents(bool value) noexcept { FMouseEvents = value; }
    // The pointer's shape over the layer (and while it holds the mouse).
    [[nodiscard]] Qt::CursorShape Cursor() const noexcept { return FCursor; }
    void SetCursor(Qt::CursorShape value) noexcept { FCursor = value; }
    // Base: the matching handler below, when one is set.
    virtual void MouseDown(const TLayerMouseEvent& event);
    virtual void MouseMove(const TLayerMouseEvent& event);
    virtual void MouseUp(const TLayerMouseEvent& event);
    TLayerMouseHandler OnMouseDown;
    TLayerMouseHandler OnMouseMove;
    TLayerMouseHandler OnMouseUp;

protected:
    // Tells the collection that the layer looks different now.
    void Changed();

private:
    friend class TLayerCollection;

    TLayerCollection* FLayerCollection;
    // Kept by the collection: whether the layer is in it now, known without a search.
    bool FInCollection = false;
    bool FVisible = true;
    bool FMouseEvents = false;
    Qt::CursorShape FCursor = Qt::ArrowCursor;
};

// A layer with a location on the page (or, when not scaled, in viewport pixels).
class TPositionedLayer : public TCustomLayer
{
public:
    using TCustomLayer::TCustomLayer;

    [[nodiscard]] const QRectF& Location() const noexcept { return FLocation; }
    virtual void SetLocation(const QRectF& value);
    // Scaled layers follow the viewport; unscaled ones keep their location in viewport pixels.
    [[nodiscard]] bool Scaled() const noexcept { return FScaled; }
    void SetScaled(bool value);
    // The location in viewport coordinates.
    [[nodiscard]] QRectF GetAdjustedLocation() const;
    // Inside the adjusted location (left and top inclusive, right and bottom exclusive).
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;

private:
    QRectF FLocation;
    bool FScaled = false;
};

// A positioned layer that shows a bitmap stretched into its location. The bitmap's draw mode
// decides whether it is composed over what lies behind (dmBlend) or copied (dmOpaque).
class TBitmapLayer : public TPositionedLayer
{
public:
    explicit TBitmapLayer(TLayerCollection& collection);

    [[nodiscard]] TBitmap32& Bitmap() noexcept { return FBitmap; }
    [[nodiscard]] const TBitmap32& Bitmap() const noexcept { return FBitmap; }
    // Cropped layers paint only the part of the bitmap inside the viewport's page area; kept
    // for callers that set it, the painter clips in any case.
    [[nodiscard]] bool Cropped() const noexcept { return FCropped; }
    void SetCropped(bool value) noexcept { FCropped = value; }

    void Paint(QPainter& painter) override;

private:
    TBitmap32 FBitmap;
    bool FCropped = false;
};

class TLayerCollection
{
public:
    TLayerCollection();
    ~TLayerCollection();
    TLayerCollection(const TLayerCollection&) = delete;
    TLayerCollection& operator=(const TLayerCollection&) = delete;

    // Makes a layer at the front: T's constructor takes the collection first.
    template <typename T, typename... Args> T& Add(Args&&... args)
    {
        auto layer = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& result = *layer;
        Insert(std::move(layer), Count());
        return result;
    }
    // Puts a layer of this collection (taken out earlier) at index (clamped to 0..Count).
    void Insert(std::unique_ptr<TCustomLayer> layer, int index);
    // Takes a layer out without destroying it; nullptr when it is not in the collection.
    [[nodiscard]] std::unique_ptr<TCustomLayer> Extract(TCustomLayer& layer);
    void Delete(int index);
    void Clear();

    [[nodiscard]] int Count() const noexcept { return int(FItems.size()); }
    [[nodiscard]] TCustomLayer& Items(int index) const { return *FItems.at(std::size_t(index)); }
    [[nodiscard]] int IndexOf(const TCustomLayer& layer) const noexcept;
    // Moves the layer at index `from` to index `to` (both clamped).
    void Move(int from, int to);

    // The viewport: viewport point = page point * Scale + Shift.
    [[nodiscard]] double Scale() const noexcept { return FScale; }
    [[nodiscard]] QPoint Shift() const noexcept { return FShift; }
    // A scale that is not a positive finite number is ignored.
    void SetViewport(double scale, QPoint shift);
    [[nodiscard]] QPointF LayerToViewport(const QPointF& point) const noexcept;
    [[nodiscard]] QPointF ViewportToLayer(const QPointF& point) const noexcept;
    [[nodiscard]] QRectF LayerToViewport(const QRectF& rect) const noexcept;
    [[nodiscard]] QTransform ViewportTransform() const noexcept;

    // The size of the page picture of the view the collection belongs to; none when the
    // collection belongs to no view.
    [[nodiscard]] const std::optional<QSize>& ViewBitmapSize() const noexcept { return FViewSize; }
    void SetViewBitmapSize(std::optional<QSize> size) { FViewSize = size; }

    // The front-most visible layer that takes the point (viewport coordinates).
    [[nodiscard]] TCustomLayer* FindLayerAtPos(const QPointF& viewportPoint) const;

    // Every visible layer brings its cache up to date (PrepareToPaint), back to front. Call it
    // before Paint; PaintTo does. Given the part of the viewport that shows (viewport pixels),
    // layers whose cache is a picture of their own may leave the pictures of what lies outside
    // it to the paint that shows them.
    void PrepareToPaint(std::optional<QRectF> shownArea = std::nullopt);
    // The part of the viewport that shows, while PrepareToPaint runs with one; none otherwise.
    [[nodiscard]] const std::optional<QRectF>& ShownArea() const noexcept { return FShownArea; }
    // Paints every visible layer, back to front, in viewport coordinates.
    void Paint(QPainter& painter);
    // Prepares and paints into a bitmap whose pixel (0, 0) is viewport point (0, 0).
    void PaintTo(TBitmap32& target);
    // True while the layers bring their caches up to date or paint: what a layer redraws then
    // catches up with earlier changes and is no change of its own.
    [[nodiscard]] bool Painting() const noexcept { return FPainting > 0; }
    // The bytes the layers keep in cached pictures, as the layers that cache report them (a
    // layer adds what it allocates and takes it away again when it lets go), so that the
    // caches of one collection can keep within a budget. Layers taken out still count.
    [[nodiscard]] std::int64_t CachedPictureBytes() const noexcept { return FCachedPictureBytes; }
    void AddCachedPictureBytes(std::int64_t delta) noexcept { FCachedPictureBytes += delta; }

    // The mouse. A press goes to the front-most visible layer that takes mouse events and
    // whose hit test takes the point; that layer then holds the mouse: it gets every movement
    // and the release. Movements while no layer holds the mouse go to the layer under the
    // pointer. Each routine returns the layer that got the event (nullptr: none).
    TCustomLayer* MouseDown(const TLayerMouseEvent& event);
    TCustomLayer* MouseMove(const TLayerMouseEvent& event);
    TCustomLayer* MouseUp(const TLayerMouseEvent& event);
    // The layer that holds the mouse; nullptr between a release and the next press.
    [[nodiscard]] TCustomLayer* MouseListener() const noexcept { return FMouseListener; }
    // The front-most visible layer that takes mouse events at the point.
    [[nodiscard]] TCustomLayer* FindMouseLayerAtPos(const QPointF& viewportPoint) const;

    // Called when a layer looks different (the layer), or when layers were added, removed or
    // reordered or the viewport changed (nullptr).
    std::function<void(TCustomLayer* layer)> OnChange;
    void NotifyChanged(TCustomLayer* layer);

private:
    // Takes out the layer at index (within 0..Count - 1), telling the others first.
    [[nodiscard]] std::unique_ptr<TCustomLayer> ExtractAt(int index);
    void Removing(TCustomLayer& layer);

    std::vector<std::unique_ptr<TCustomLayer>> FItems;
    int FPainting = 0;
    std::int64_t FCachedPictureBytes = 0;
    double FScale = 1;
    QPoint FShift;
    std::optional<QSize> FViewSize;
    std::optional<QRectF> FShownArea;
    bool FClearing = false;
    TCustomLayer* FMouseListener = nullptr;
};
