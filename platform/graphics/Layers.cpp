#include "platform/graphics/Layers.h"

#include <QPainter>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <utility>

TCustomLayer::TCustomLayer(TLayerCollection& collection)
    : FLayerCollection(&collection)
{ }

int TCustomLayer::Index() const
{
    return FInCollection ? FLayerCollection->IndexOf(*this) : -1;
}

void TCustomLayer::SetIndex(int index)
{
    const int current = Index();
    if (current >= 0)
        FLayerCollection->Move(current, index);
}

void TCustomLayer::BringToFront()
{
    SetIndex(FLayerCollection->Count() - 1);
}

void TCustomLayer::SetVisible(bool value)
{
    if (FVisible == value)
        return;
    FVisible = value;
    Changed();
}

bool TCustomLayer::HitTest(const QPointF&) const
{
    return false;
}

void TCustomLayer::Paint(QPainter&)
{ }

void TCustomLayer::MouseDown(const TLayerMouseEvent& event)
{
    if (OnMouseDown)
        OnMouseDown(*this, event);
}

void TCustomLayer::MouseMove(const TLayerMouseEvent& event)
{
    if (OnMouseMove)
        OnMouseMove(*this, event);
}

void TCustomLayer::MouseUp(const TLayerMouseEvent& event)
{
    if (OnMouseUp)
        OnMouseUp(*this, event);
}

void TCustomLayer::Changed()
{
    if (FInCollection)
        FLayerCollection->NotifyChanged(this);
}

// TPositionedLayer

void TPositionedLayer::SetLocation(const QRectF& value)
{
    if (FLocation == value)
        return;
    FLocation = value;
    Changed();
}

void TPositionedLayer::SetScaled(bool value)
{
    if (FScaled == value)
        return;
    FScaled = value;
    Changed();
}

QRectF TPositionedLayer::GetAdjustedLocation() const
{
    return FScaled ? LayerCollection().LayerToViewport(FLocation) : FLocation;
}

bool TPositionedLayer::HitTest(const QPointF& viewportPoint) const
{
    const QRectF r = GetAdjustedLocation();
    return viewportPoint.x() >= r.left() && viewportPoint.x() < r.right()
        && viewportPoint.y() >= r.top() && viewportPoint.y() < r.bottom();
}

// TBitmapLayer

TBitmapLayer::TBitmapLayer(TLayerCollection& collection)
    : TPositionedLayer(collection)
{ }

void TBitmapLayer::Paint(QPainter& painter)
{
    const QRectF target = GetAdjustedLocation();
    if (FBitmap.Empty() || !target.isValid())
        return;
    painter.save();
    painter.setCompositionMode(FBitmap.DrawMode() == TDrawMode::dmBlend
            ? QPainter::CompositionMode_SourceOver
            : QPainter::CompositionMode_Source);
    const bool stretched = std::abs(target.width() - FBitmap.Width()) > 0.01
        || std::abs(target.height() - FBitmap.Height()) > 0.01;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, stretched);
    painter.drawImage(target, FBitmap.Image());
    painter.restore();
}

// TLayerCollection

TLayerCollection::TLayerCollection() = default;

TLayerCollection::~TLayerCollection()
{
    // Whoever listens may be gone already.
    OnChange = nullptr;
    Clear();
}

void TLayerCollection::Insert(std::unique_ptr<TCustomLayer> layer, int index)
{
    if (!layer || &layer->LayerCollection() != this || layer->FInCollection)
        return;
    index = std::clamp(index, 0, Count());
    TCustomLayer& added = *layer;
    FItems.insert(FItems.begin() + index, std::move(layer));
    added.FInCollection = true;
    added.Added();
    NotifyChanged(nullptr);
}

std::unique_ptr<TCustomLayer> TLayerCollection::Extract(TCustomLayer& layer)
{
    const int index = IndexOf(layer);
    if (index < 0)
        return nullptr;
    return ExtractAt(index);
}

std::unique_ptr<TCustomLayer> TLayerCollection::ExtractAt(int index)
{
    TCustomLayer& layer = *FItems[std::size_t(index)];
    Removing(layer);
    // The layer may have moved while the others heard of its removal; mostly it has not, and
    // a collection that is cleared (a page of many objects closing) then needs no search per
    // layer.
    if (index >= Count() || FItems[std::size_t(index)].get() != &layer)
        index = IndexOf(layer);
    if (index < 0)
        return nullptr;
    std::unique_ptr<TCustomLayer> result = std::move(FItems[std::size_t(index)]);
    FItems.erase(FItems.begin() + index);
    result->FInCollection = false;
    result->Removed();
    NotifyChanged(nullptr);
    return result;
}

void TLayerCollection::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    std::unique_ptr<TCustomLayer> layer = ExtractAt(index);
    layer.reset();
}

void TLayerCollection::Clear()
{
    FClearing = true;
    // Front to back, so that editing layers over the drawing go before what they edit.
    while (!FItems.empty())
        Delete(Count() - 1);
    FClearing = false;
    NotifyChanged(nullptr);
}

int TLayerCollection::IndexOf(const TCustomLayer& layer) const noexcept
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == &layer)
            return int(i);
    return -1;
}

void TLayerCollection::Move(int from, int to)
{
    if (from < 0 || from >= Count())
        return;
    to = std::clamp(to, 0, Count() - 1);
    if (from == to)
        return;
    std::unique_ptr<TCustomLayer> layer = std::move(FItems[std::size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(layer));
    NotifyChanged(nullptr);
}

void TLayerCollection::SetViewport(double scale, QPoint shift)
{
    if (!std::isfinite(scale) || scale <= 0)
        return;
    if (scale == FScale && shift == FShift)
        return;
    FScale = scale;
    FShift = shift;
    NotifyChanged(nullptr);
}

QPointF TLayerCollection::LayerToViewport(const QPointF& point) const noexcept
{
    return point * FScale + QPointF(FShift);
}

QPointF TLayerCollection::ViewportToLayer(const QPointF& point) const noexcept
{
    return (point - QPointF(FShift)) / FScale;
}

QRectF TLayerCollection::LayerToViewport(const QRectF& rect) const noexcept
{
    return QRectF(LayerToViewport(rect.topLeft()), LayerToViewport(rect.bottomRight()));
}

QTransform TLayerCollection::ViewportTransform() const noexcept
{
    return QTransform(FScale, 0, 0, FScale, FShift.x(), FShift.y());
}

TCustomLayer* TLayerCollection::FindLayerAtPos(const QPointF& viewportPoint) const
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->Visible() && (*it)->HitTest(viewportPoint))
            return it->get();
    return nullptr;
}

void TLayerCollection::PrepareToPaint(std::optional<QRectF> shownArea)
{
    ++FPainting;
    const std::optional<QRectF> outer = std::exchange(FShownArea, shownArea);
    const auto done = qScopeGuard([this, outer] {
        --FPainting;
        FShownArea = outer;
    });
    // A layer may change its own geometry here; the list itself does not change.
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Visible())
            FItems[i]->PrepareToPaint();
}

void TLayerCollection::Paint(QPainter& painter)
{
    ++FPainting;
    const auto done = qScopeGuard([this] { --FPainting; });
    // A layer may repaint its cache while it is painted; the list itself does not change.
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Visible())
            FItems[i]->Paint(painter);
}

void TLayerCollection::PaintTo(TBitmap32& target)
{
    if (target.Empty())
        return;
    PrepareToPaint(QRectF(0, 0, target.Width(), target.Height()));
    {
        QPainter painter(&target.MutableImage());
        Paint(painter);
    }
    target.Changed();
}

TCustomLayer* TLayerCollection::FindMouseLayerAtPos(const QPointF& viewportPoint) const
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->Visible() && (*it)->MouseEvents() && (*it)->HitTest(viewportPoint))
            return it->get();
    return nullptr;
}

TCustomLayer* TLayerCollection::MouseDown(const TLayerMouseEvent& event)
{
    // A second button pressed during a drag goes to the layer that holds the mouse.
    if (!FMouseListener)
        FMouseListener = FindMouseLayerAtPos(event.Pos);
    if (FMouseListener)
        FMouseListener->MouseDown(event);
    return FMouseListener;
}

TCustomLayer* TLayerCollection::MouseMove(const TLayerMouseEvent& event)
{
    TCustomLayer* layer = FMouseListener ? FMouseListener : FindMouseLayerAtPos(event.Pos);
    if (layer)
        layer->MouseMove(event);
    return layer;
}

TCustomLayer* TLayerCollection::MouseUp(const TLayerMouseEvent& event)
{
    TCustomLayer* layer = FMouseListener;
    if (!layer)
        return nullptr;
    // The last button released ends the capture, also when the layer's handler removes it.
    if (event.Buttons == Qt::NoButton)
        FMouseListener = nullptr;
    layer->MouseUp(event);
    return IndexOf(*layer) >= 0 ? layer : nullptr;
}

void TLayerCollection::NotifyChanged(TCustomLayer* layer)
{
    if (FClearing && layer == nullptr)
        return;
    if (OnChange)
        OnChange(layer);
}

void TLayerCollection::Removing(TCustomLayer& layer)
{
    if (FMouseListener == &layer)
        FMouseListener = nullptr;
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() != &layer)
            FItems[i]->LayerRemoving(layer);
}
