/*
 * Turns painter calls into a list of operations that can be drawn again at another size or
 * examined without drawing. A QPainter opened on the page's device reaches the recording engine,
 * which appends state changes and primitives to FOps in the order they arrive. Replay runs that
 * list through TReplayer onto another painter, while OpaqueCover and Marks walk it themselves and
 * track just the state they need. The order of the list matters throughout, because a primitive
 * depends on the state operations before it. Images live in a picture store that pages can share,
 * so an image operation holds only a number.
 */
#include "platform/print/PageRecording.h"

#include "platform/print/RecordedPictures.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include <climits>
#include <cmath>
#include <type_traits>
#include <variant>

namespace {

// One change of painter state. Flags tells which fields changed, and the replay applies those
// alone; a field without its flag must not be taken as a new setting.
struct TStateOp
{
    QPaintEngine::DirtyFlags Flags;
    QPen Pen;
    QBrush Brush;
    QPointF BrushOrigin;
    QBrush Background;
    Qt::BGMode BackgroundMode = Qt::TransparentMode;
    QTransform Transform;
    Qt::ClipOperation ClipOperation = Qt::NoClip;
    QRegion ClipRegion;
    QPainterPath ClipPath;
    bool ClipEnabled = false;
    QPainter::RenderHints Hints;
    QPainter::CompositionMode Composition = QPainter::CompositionMode_SourceOver;
    qreal Opacity = 1;
};

struct TPathOp
{
    QPainterPath Path;
};

struct TRectsOp
{
    std::vector<QRectF> Rects;
};

struct TLinesOp
{
    std::vector<QLineF> Lines;
};

struct TPolygonOp
{
    QPolygonF Polygon;
    QPaintEngine::PolygonDrawMode Mode = QPaintEngine::OddEvenMode;
};

struct TEllipseOp
{
    QRectF Rect;
};

struct TPointsOp
{
    QPolygonF Points;
};

struct TImageOp
{
    QRectF Target;
    int Picture = -1; // in the page's picture store
    QRectF Source;
    Qt::ImageConversionFlags Flags;
};

// Unlike an image, a pixmap is held in the operation itself and not in the picture store, so
// OpaqueCover does not count it.
struct TPixmapOp
{
    QRectF Target;
    QPixmap Pixmap;
    QRectF Source;
};

struct TTiledPixmapOp
{
    QRectF Target;
    QPixmap Pixmap;
    QPointF Offset;
};

struct TTextOp
{
    QPointF Position;
    QString Text;
    QFont Font;
    // The size of the font in page units, from its point or pixel size at recording time.
    qreal UnitSize = 0;
};

} // namespace

// One entry of the page's list, holding exactly one kind of operation. A new kind needs an
// overload in TReplayer, or std::visit will not compile; OpaqueCover and Marks pass over kinds
// they do not test for.
struct TPageOp
{
    TPageOp() = default;
    // Qt's pens, brushes, fonts and paths move without throwing, though not all of them say so:
    // the page's list then moves its operations when it grows, instead of copying each one.
    TPageOp(TPageOp&&) noexcept = default;
    TPageOp& operator=(TPageOp&&) noexcept = default;
    TPageOp(const TPageOp&) = delete;
    TPageOp& operator=(const TPageOp&) = delete;
    ~TPageOp() = default;

    std::variant<TStateOp, TPathOp, TRectsOp, TLinesOp, TPolygonOp, TEllipseOp, TPointsOp, TImageOp,
        TPixmapOp, TTiledPixmapOp, TTextOp>
        Op;
};
static_assert(std::is_nothrow_move_constructible_v<TPageOp>);

// Collects what a QPainter draws on the page's device. The painter hands every primitive over
// untransformed (all features are claimed), together with its state changes.
class TPageRecordingEngine final : public QPaintEngine
{
public:
    explicit TPageRecordingEngine(TPageRecording& page)
        : QPaintEngine(AllFeatures)
        , FPage(page)
    { }

    bool begin(QPaintDevice*) override
    {
        setActive(true);
        return true;
    }
    bool end() override
    {
        setActive(false);
        return true;
    }
    [[nodiscard]] Type type() const override { return QPaintEngine::User; }

    // QPainter calls this before a primitive when its state has changed since the last one, so
    // several setter calls between two primitives can end up in a single operation.
    void updateState(const QPaintEngineState& state) override
    {
        TStateOp op;
        op.Flags = state.state();
        op.Pen = state.pen();
        op.Brush = state.brush();
        op.BrushOrigin = state.brushOrigin();
        op.Background = state.backgroundBrush();
        op.BackgroundMode = state.backgroundMode();
        op.Transform = state.transform();
        op.ClipOperation = state.clipOperation();
        // The clip shapes are copied only when flagged; the replay reads a shape under the same
        // flags, so an empty one left here is never mistaken for a clip.
        if (op.Flags & DirtyClipRegion)
            op.ClipRegion = state.clipRegion();
        if (op.Flags & DirtyClipPath)
            op.ClipPath = state.clipPath();
        op.ClipEnabled = state.isClipEnabled();
        op.Hints = state.renderHints();
        op.Composition = state.compositionMode();
        op.Opacity = state.opacity();
        Add(std::move(op));
    }

    void drawPath(const QPainterPath& path) override { Add(TPathOp { path }); }
    void drawRects(const QRectF* rects, int rectCount) override
    {
        Add(TRectsOp { std::vector<QRectF>(rects, rects + rectCount) });
    }
    void drawRects(const QRect* rects, int rectCount) override
    {
        TRectsOp op;
        op.Rects.reserve(rectCount);
        for (int i = 0; i < rectCount; ++i)
            op.Rects.emplace_back(rects[i]);
        Add(std::move(op));
    }
    void drawLines(const QLineF* lines, int lineCount) override
    {
        Add(TLinesOp { std::vector<QLineF>(lines, lines + lineCount) });
    }
    void drawLines(const QLine* lines, int lineCount) override
    {
        TLinesOp op;
        op.Lines.reserve(lineCount);
        for (int i = 0; i < lineCount; ++i)
            op.Lines.emplace_back(lines[i]);
        Add(std::move(op));
    }
    void drawEllipse(const QRectF& r) override { Add(TEllipseOp { r }); }
    void drawEllipse(const QRect& r) override { Add(TEllipseOp { QRectF(r) }); }
    void drawPoints(const QPointF* points, int pointCount) override
    {
        Add(TPointsOp { QPolygonF(QList<QPointF>(points, points + pointCount)) });
    }
    void drawPoints(const QPoint* points, int pointCount) override
    {
        QPolygonF polygon;
        for (int i = 0; i < pointCount; ++i)
            polygon << QPointF(points[i]);
        Add(TPointsOp { polygon });
    }
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override
    {
        Add(TPolygonOp { QPolygonF(QList<QPointF>(points, points + pointCount)), mode });
    }
    void drawPolygon(const QPoint* points, int pointCount, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < pointCount; ++i)
            polygon << QPointF(points[i]);
        Add(TPolygonOp { polygon, mode });
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        Add(TPixmapOp { r, pm, sr });
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& s) override
    {
        Add(TTiledPixmapOp { r, pixmap, s });
    }
    void drawImage(const QRectF& r, const QImage& pm, const QRectF& sr,
        Qt::ImageConversionFlags flags) override
    {
        // Keep stores the pixels, or finds them already stored, and the operation records the
        // number it returns. That number is valid only with this page's FPictures, which is why
        // Replay and OpaqueCover use the same store.
        Add(TImageOp { r, FPage.FPictures->Keep(pm), sr, flags });
    }
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override
    {
        TTextOp op { p, textItem.text(), textItem.font(), 0 };
        // A point size is turned into page units: 12 pt at 254 units per inch is 12 * 254 / 72 =
        // 42.33 units. A pixel size needs no conversion, because one pixel of the recording device
        // is one page unit.
        if (op.Font.pointSizeF() > 0)
            op.UnitSize = op.Font.pointSizeF() * FPage.UnitsPerInch() / 72.0;
        else
            op.UnitSize = op.Font.pixelSize();
        Add(std::move(op));
    }

private:
    // The operation is built in its place in the list: moving a whole variant made from one
    // alternative led GCC 12 at -O2 to warn that the others "may be used uninitialized" (a
    // false positive of its variant analysis).
    template <class T> void Add(T&& op)
    {
        // The new entry starts out as an empty TStateOp, which emplace replaces at once. The decay
        // strips references and const from T, so that it names one of the variant's alternatives.
        FPage.FOps.emplace_back().Op.template emplace<std::decay_t<T>>(std::forward<T>(op));
    }

    TPageRecording& FPage;
};

// The paint device a page is recorded on. It has no pixels of its own: it lends the engine to
// QPainter and reports measurements in which one device pixel equals one page unit.
class TPageRecording::TDevice final : public QPaintDevice
{
public:
    explicit TDevice(TPageRecording& page)
        : FPage(page)
    { }
    ~TDevice() override = default;

    [[nodiscard]] QPaintEngine* paintEngine() const override { return FPage.FEngine.get(); }

protected:
    [[nodiscard]] int metric(PaintDeviceMetric metric) const override
    {
        const int upi = FPage.FUnitsPerInch;
        switch (metric) {
        case PdmWidth:
            // Rounded up, so that a fractional page size is not reported smaller than it is:
            // 2100.5 units become 2101.
            return int(std::ceil(FPage.FSize.width()));
        case PdmHeight:
            return int(std::ceil(FPage.FSize.height()));
        case PdmWidthMM:
            // Units to millimetres by way of inches: 2100 units at 254 per inch are 2100 * 25.4 /
            // 254 = 210 mm.
            return int(std::lround(FPage.FSize.width() * 25.4 / upi));
        case PdmHeightMM:
            return int(std::lround(FPage.FSize.height() * 25.4 / upi));
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // Logical and physical resolution are the same, so fonts in points are laid out and
            // measured directly in page units while recording.
            return upi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    TPageRecording& FPage;
};

// A resolution of zero or less falls back to 254 units per inch, tenths of a millimetre, which
// keeps the divisions by it valid. Without a store from the caller the page makes its own. The
// engine and the device keep a reference to this object, so it must stay at its address while they
// exist.
TPageRecording::TPageRecording(
    QSizeF size, int unitsPerInch, std::shared_ptr<TRecordedPictures> pictures)
    : FSize(size)
    , FUnitsPerInch(unitsPerInch > 0 ? unitsPerInch : 254)
    , FPictures(pictures ? std::move(pictures) : std::make_shared<TRecordedPictures>())
    , FEngine(std::make_unique<TPageRecordingEngine>(*this))
    , FDevice(std::make_unique<TDevice>(*this))
{ }

// Defined here because destroying the engine and the device needs their complete types, which
// exist only in this file.
TPageRecording::~TPageRecording() = default;

QPaintDevice& TPageRecording::Device()
{
    return *FDevice;
}

int TPageRecording::OperationCount() const
{
    return int(FOps.size());
}

namespace {

// Replays operations onto a painter whose world transform maps page units into the target.
class TReplayer
{
public:
    // The transform outer is the one the painter arrived with, in which target is given; base
    // takes page units through target into that same space. Without a device the resolution for
    // font sizes is taken as 96.
    TReplayer(QPainter& painter, const TRecordedPictures& pictures, const QTransform& outer,
        const QTransform& base, const QRectF& target)
        : FPainter(painter)
        , FPictures(pictures)
        , FOuter(outer)
        , FBase(base)
        , FTarget(target)
        , FTargetDpi(painter.device() ? painter.device()->logicalDpiY() : 96)
    { }

    void operator()(const TStateOp& op)
    {
        const auto f = op.Flags;
        if (f & QPaintEngine::DirtyPen)
            FPainter.setPen(op.Pen);
        if (f & QPaintEngine::DirtyBrush)
            FPainter.setBrush(op.Brush);
        if (f & QPaintEngine::DirtyBrushOrigin)
            FPainter.setBrushOrigin(op.BrushOrigin);
        if (f & QPaintEngine::DirtyBackground)
            FPainter.setBackground(op.Background);
        if (f & QPaintEngine::DirtyBackgroundMode)
            FPainter.setBackgroundMode(op.BackgroundMode);
        // The recorded transform applies first and the page's placement after it, so a rotation or
        // scale made while drawing stays relative to the page. It is set before the clip below,
        // since clip shapes are read in the current world transform.
        if (f & QPaintEngine::DirtyTransform)
            FPainter.setWorldTransform(op.Transform * FBase);
        if (f & QPaintEngine::DirtyHints)
            FPainter.setRenderHints(op.Hints, true);
        if (f & QPaintEngine::DirtyCompositionMode)
            FPainter.setCompositionMode(op.Composition);
        if (f & QPaintEngine::DirtyOpacity)
            FPainter.setOpacity(op.Opacity);
        if (f & (QPaintEngine::DirtyClipPath | QPaintEngine::DirtyClipRegion))
            ApplyClip(op);
        else if ((f & QPaintEngine::DirtyClipEnabled) && !op.ClipEnabled)
            ClipToTarget();
    }
    void operator()(const TPathOp& op) { FPainter.drawPath(op.Path); }
    void operator()(const TRectsOp& op)
    {
        FPainter.drawRects(op.Rects.data(), int(op.Rects.size()));
    }
    void operator()(const TLinesOp& op)
    {
        FPainter.drawLines(op.Lines.data(), int(op.Lines.size()));
    }
    void operator()(const TPolygonOp& op)
    {
        // A polyline stays open and unfilled. A convex polygon takes the odd-even branch, where
        // either fill rule covers the same area.
        if (op.Mode == QPaintEngine::PolylineMode)
            FPainter.drawPolyline(op.Polygon);
        else
            FPainter.drawPolygon(op.Polygon,
                op.Mode == QPaintEngine::WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
    void operator()(const TEllipseOp& op) { FPainter.drawEllipse(op.Rect); }
    void operator()(const TPointsOp& op) { FPainter.drawPoints(op.Points); }
    void operator()(const TImageOp& op)
    {
        const QImage picture = FPictures.Picture(op.Picture);
        // A picture the store returns as null is left out, and the rest of the page is still
        // drawn.
        if (!picture.isNull())
            FPainter.drawImage(op.Target, picture, op.Source, op.Flags);
    }
    void operator()(const TPixmapOp& op) { FPainter.drawPixmap(op.Target, op.Pixmap, op.Source); }
    void operator()(const TTiledPixmapOp& op)
    {
        FPainter.drawTiledPixmap(op.Target, op.Pixmap, op.Offset);
    }
    void operator()(const TTextOp& op)
    {
        // The target resolves point sizes at its own resolution before the world transform
        // scales page units; the size is given so that the glyphs end up op.UnitSize high.
        QFont font = op.Font;
        // With 42.33 units and a target of 96 dpi this gives 42.33 * 72 / 96 = 31.75 pt, which the
        // target resolves to 42.33 pixels before the world transform scales them. On a 1200 dpi
        // target it is 2.54 pt, again 42.33 pixels, so the text keeps its proportion to the page
        // on both.
        if (op.UnitSize > 0)
            font.setPointSizeF(op.UnitSize * 72.0 / FTargetDpi);
        FPainter.setFont(font);
        FPainter.drawText(op.Position, op.Text);
    }

    // Limits drawing to the target rectangle, whatever the current transform.
    void ClipToTarget()
    {
        const QTransform world = FPainter.worldTransform();
        // The target rectangle is given in the painter's original coordinates, so the clip is set
        // under that transform; the one in use is put back for the operations that follow.
        FPainter.setWorldTransform(FOuter);
        FPainter.setClipRect(FTarget, Qt::ReplaceClip);
        FPainter.setWorldTransform(world);
    }

private:
    void ApplyClip(const TStateOp& op)
    {
        // The page's own clip never reaches outside its target rectangle.
        if (op.ClipOperation == Qt::NoClip || !op.ClipEnabled) {
            // With clipping off, the page's own clip goes but the target's stays; turning it off
            // altogether would let a drawing run over neighbouring pages on the same sheet.
            ClipToTarget();
            return;
        }
        // A replacing clip first returns to the bare target, which drops the page's earlier clip,
        // and then intersects with the new shape. An intersecting clip skips this step and narrows
        // what is already in force.
        if (op.ClipOperation == Qt::ReplaceClip)
            ClipToTarget();
        if (op.Flags & QPaintEngine::DirtyClipPath)
            FPainter.setClipPath(op.ClipPath, Qt::IntersectClip);
        else
            FPainter.setClipRegion(op.ClipRegion, Qt::IntersectClip);
    }

    QPainter& FPainter;
    const TRecordedPictures& FPictures;
    QTransform FOuter; // the painter's world transform before the replay
    QTransform FBase;
    QRectF FTarget;
    int FTargetDpi;
};

} // namespace

// Draws the page scaled to fill target, with separate factors for width and height. The list is
// only read, so a page can be replayed any number of times, and save and restore give the painter
// back as it came.
void TPageRecording::Replay(QPainter& painter, const QRectF& target) const
{
    // An empty page would make the scale below divide by zero, and an empty target has nothing to
    // show.
    if (FSize.isEmpty() || target.isEmpty())
        return;
    painter.save();
    const QTransform outer = painter.worldTransform();
    QTransform toTarget;
    toTarget.translate(target.left(), target.top());
    toTarget.scale(target.width() / FSize.width(), target.height() / FSize.height());
    // For a page of 2100 x 2970 units and a target at (50, 50) of 1050 x 1485, both factors are
    // 0.5, and the page point (200, 300) lands at (150, 200) before outer applies.
    const QTransform base = toTarget * outer;
    // The page starts from a painter's defaults, whatever the target painter was set to.
    painter.setPen(QPen(Qt::black));
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setOpacity(1);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    TReplayer replayer(painter, *FPictures, outer, base, target);
    // Drawing is limited to the target, and base is set after it, before the first operation: a
    // page whose painter never changed its clip or transform has no state operation that would do
    // so.
    replayer.ClipToTarget();
    painter.setWorldTransform(base);
    for (const TPageOp& op : FOps)
        std::visit(replayer, op.Op);
    painter.restore();
}

// Finds the pixels that opaque pictures are certain to fill, so that a caller need not clear them
// first. The result is in the coordinates of target, with no painter transform added as in Replay,
// so target must be given in device pixels. In doubt a picture is left out: that costs some
// clearing, while a pixel wrongly included could keep its old content.
QRegion TPageRecording::OpaqueCover(const QRectF& target) const
{
    QRegion cover;
    if (FSize.isEmpty() || target.isEmpty())
        return cover;
    QTransform base;
    base.translate(target.left(), target.top());
    base.scale(target.width() / FSize.width(), target.height() / FSize.height());
    // The page's own state as the replay sets it.
    QTransform transform;
    qreal opacity = 1;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    bool clipped = false;
    for (const TPageOp& op : FOps) {
        if (const auto* state = std::get_if<TStateOp>(&op.Op)) {
            const auto f = state->Flags;
            if (f & QPaintEngine::DirtyTransform)
                transform = state->Transform;
            if (f & QPaintEngine::DirtyOpacity)
                opacity = state->Opacity;
            if (f & QPaintEngine::DirtyCompositionMode)
                composition = state->Composition;
            // A clip in force rules a picture out even if it would not cut into it; the clip's
            // shape is not examined.
            if (f
                & (QPaintEngine::DirtyClipPath | QPaintEngine::DirtyClipRegion
                    | QPaintEngine::DirtyClipEnabled))
                clipped = state->ClipEnabled && state->ClipOperation != Qt::NoClip;
            continue;
        }
        const auto* image = std::get_if<TImageOp>(&op.Op);
        if (!image || clipped || opacity < 1
            || (composition != QPainter::CompositionMode_SourceOver
                && composition != QPainter::CompositionMode_Source))
            continue;
        const QTransform toDevice = transform * base;
        // Only moved or scaled pictures qualify, since a rotated or sheared one does not fill its
        // bounding rectangle. Opaque is asked about the source part that is drawn, not the whole
        // picture.
        if (toDevice.type() > QTransform::TxScale
            || !FPictures->Opaque(image->Picture, image->Source))
            continue;
        // Only the pixels inside the picture's edges: those on an edge are partly covered.
        const QRectF r = toDevice.mapRect(image->Target);
        // Left and top round up, right and bottom round down: edges at 10.3 and 20.7 give 11 and
        // 20, so pixels 11 to 19 count. A picture from 10.3 to 10.9 gives 11 and 10, which the
        // test below rejects.
        const int left = int(std::ceil(r.left()));
        const int top = int(std::ceil(r.top()));
        const int right = int(std::floor(r.right()));
        const int bottom = int(std::floor(r.bottom()));
        if (right > left && bottom > top)
            cover += QRect(left, top, right - left, bottom - top);
    }
    return cover;
}

// Lists the texts, pictures and lines of the page in drawing order, with their rectangles in page
// units, since only the recorded transform is applied. Rectangles, ellipses, points, paths, filled
// polygons and tiled pixmaps give no mark.
std::vector<TPageMark> TPageRecording::Marks() const
{
    std::vector<TPageMark> marks;
    QTransform transform;
    for (const TPageOp& op : FOps) {
        if (const auto* state = std::get_if<TStateOp>(&op.Op)) {
            if (state->Flags & QPaintEngine::DirtyTransform)
                transform = state->Transform;
        } else if (const auto* text = std::get_if<TTextOp>(&op.Op)) {
            // Measured as the recording measured it: on the page's own device.
            QFont font = text->Font;
            // Reverses the conversion made when recording: 42.33 units at 254 per inch are 12 pt
            // again.
            if (text->UnitSize > 0)
                font.setPointSizeF(text->UnitSize * 72.0 / FUnitsPerInch);
            const QFontMetricsF metrics(font, FDevice.get());
            // The recorded position lies on the baseline, so the box starts one ascent above it
            // and reaches one descent below.
            const QRectF box(text->Position.x(), text->Position.y() - metrics.ascent(),
                metrics.horizontalAdvance(text->Text), metrics.ascent() + metrics.descent());
            marks.push_back({ TPageMark::mkText, text->Text, transform.mapRect(box) });
        } else if (const auto* image = std::get_if<TImageOp>(&op.Op)) {
            marks.push_back({ TPageMark::mkPicture, QString(), transform.mapRect(image->Target) });
        } else if (const auto* pixmap = std::get_if<TPixmapOp>(&op.Op)) {
            marks.push_back({ TPageMark::mkPicture, QString(), transform.mapRect(pixmap->Target) });
        } else if (const auto* polygon = std::get_if<TPolygonOp>(&op.Op);
                   polygon && polygon->Mode == QPaintEngine::PolylineMode) {
            // A polyline (a frame) is read as its lines.
            for (qsizetype i = 1; i < polygon->Polygon.size(); ++i) {
                // Neighbouring points are joined in pairs, so five points give four lines; a
                // polyline of one point or none gives no mark.
                const QLineF mapped
                    = transform.map(QLineF(polygon->Polygon[i - 1], polygon->Polygon[i]));
                marks.push_back({ TPageMark::mkLine, QString(),
                    QRectF(mapped.p1(), mapped.p2()).normalized() });
            }
        } else if (const auto* lines = std::get_if<TLinesOp>(&op.Op)) {
            for (const QLineF& line : lines->Lines) {
                const QLineF mapped = transform.map(line);
                // The rectangle spans the two ends, so a horizontal line has height 0 and a
                // vertical one width 0. Normalizing keeps both sizes from being negative whichever
                // way the line was drawn, but a slanted line no longer shows which diagonal it
                // follows.
                marks.push_back({ TPageMark::mkLine, QString(),
                    QRectF(mapped.p1(), mapped.p2()).normalized() });
            }
        }
    }
    return marks;
}
