/*
 * Keeps the geometry, cached picture and painting of the objects on a page. A change of control
 * points, border width or shadow offset runs through UpdateOutline, which derives the outline,
 * sizes and places the layer and marks its picture stale. Painting refreshes a stale picture
 * through the virtual DrawTo and shows it; once the collection's budget for pictures is used up,
 * DrawTo draws straight to the painter in strips. Points are stored in fixed point with 16
 * fraction bits but computed in doubles. Turned objects store their corners already turned, and
 * get the upright box back through the angle and the rotation point, so both must be right before
 * the corners are set.
 */
#include "source/creator/UDrawObjLayers.h"

#include "source/creator/UPagePainter.h"

#include "platform/graphics/OutlineText.h"
#include "source/foundation/UDelphi.h"
#include "source/sheets/USemioSheetItem.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double DegToRad = std::numbers::pi / 180;

// Clears FButtonsLocked-like flags again however the scope is left.
class TFlagScope
{
public:
    // The destructor writes false, not the earlier value, so scopes on one flag must not be
    // nested: the inner one would unlock it for the rest of the outer one.
    explicit TFlagScope(bool& flag)
        : FFlag(flag)
    {
        FFlag = true;
    }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

// The part of bitmap inside area (clipped to the bitmap), as a bitmap of its own.
TBitmap32 CopyArea(const TBitmap32& bitmap, const QRect& area)
{
    TBitmap32 part;
    // QImage::copy makes a deep copy, so drawing into the source later does not alter the pixels
    // kept here.
    part.AssignImage(bitmap.Image().copy(area));
    return part;
}

// The pixel area that drawing points (and a shadow dx, dy away) can touch, within bitmap.
QRect TouchedArea(const TBitmap32& bitmap, TFloatPoints points, int dx, int dy, int grow)
{
    // The shape and its shifted copy are united before growing. A shape from x 10 to 50 with dx 5
    // and grow 2 gives 8 to 57, then cut to the bitmap.
    const QRect r = GetPointsBoundsRect(points);
    const QRect moved = r.translated(dx, dy);
    return r.united(moved).adjusted(-grow, -grow, grow, grow).intersected(bitmap.BoundsRect());
}

// An 8-bit mask of area: 255 inside the polygon (even-odd, antialiased edges), 0 outside.
QImage AreaMask(const QRect& area, TFloatPoints points)
{
    QImage mask(area.size(), QImage::Format_Alpha8);
    // A new QImage holds undefined bytes. Cleared, it also serves as the answer for fewer than
    // three points or invalid ones: a mask of zeros, for which RestoreInside changes no pixel.
    mask.fill(0);
    if (points.size() >= 3 && IsValidPoints(points)) {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // Points are in bitmap pixels, while the mask starts at the corner of area.
        painter.translate(-QPointF(area.topLeft()));
        painter.drawPolygon(points.data(), int(points.size()), Qt::OddEvenFill);
    }
    return mask;
}

// Puts the pixels of before back into bitmap where the mask is set (weighted by it): every
// channel, alpha included, so that a transparent pixel becomes transparent again.
void RestoreInside(
    TBitmap32& bitmap, const QRect& area, const TBitmap32& before, const QImage& mask)
{
    // The loops index all three images by the size of area, so a mismatch would read outside a
    // scan line.
    if (area.isEmpty() || before.Size() != area.size() || mask.size() != area.size())
        return;
    for (int y = 0; y < area.height(); ++y) {
        // Only the bitmap needs the area's offset; before and mask are area-sized and start at 0.
        std::uint32_t* d = bitmap.ScanLine(area.top() + y) + area.left();
        const std::uint32_t* s = before.ScanLine(y);
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < area.width(); ++x) {
            const std::uint32_t w = m[x];
            if (w == 0)
                continue;
            if (w == 255) {
                d[x] = s[x];
                continue;
            }
            std::uint32_t out = 0;
            // Each byte is mixed apart and rounded to the nearest value. With the drawn byte 200,
            // the old byte 0 and w 128: (200 * 127 + 0 + 127) / 255 = 100.
            for (int shift = 0; shift < 32; shift += 8) {
                const std::uint32_t a = (d[x] >> shift) & 0xFF;
                const std::uint32_t b = (s[x] >> shift) & 0xFF;
                out |= (((a * (255 - w) + b * w) + 127) / 255) << shift;
            }
            d[x] = out;
        }
    }
    bitmap.Changed();
}

// The part of a text that is laid out: at most MaxDrawnTextLength characters, and at most
// MaxDrawnWordLength of a word (a longer word runs far out of any box; laying it out costs
// time that grows with the square of its length).
QString DrawnText(const QString& text)
{
    QString result;
    int word = 0;
    for (qsizetype i = 0; i < text.size() && result.size() < MaxDrawnTextLength;) {
        // A surrogate pair is taken whole, since half of one is no valid character. It counts once
        // towards the word and as two units towards the length of the text.
        const bool pair
            = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype n = pair ? 2 : 1;
        word = text[i].isSpace() ? 0 : word + 1;
        // Characters past the word limit are skipped but the scan goes on, so the words after the
        // next blank are still taken.
        if (word <= MaxDrawnWordLength)
            result.append(QStringView(text).sliced(i, n));
        i += n;
    }
    return result;
}

void FillPlain(TBitmap32& bitmap, TFloatPoints points, TColor32 color)
{
    TPolygon32Ex polygon;
    polygon.SetAntialiased(true);
    polygon.AddPoints(points);
    polygon.DrawFill(bitmap, color);
}

const TTypeInfo& FillStyleType()
{
    static const TTypeInfo info(
        u"TFillStyle"_s, { u"fsPlain"_s, u"fsGradiant"_s, u"fsRadial"_s, u"fsCustom"_s });
    return info;
}

} // namespace

const TTypeInfo& FillStyleTypeInfo()
{
    return FillStyleType();
}

const TTypeInfo& BorderStyleTypeInfo()
{
    static const TTypeInfo info(u"TSemioItemBorderStyle"_s,
        { u"psSolid"_s, u"psDash"_s, u"psDot"_s, u"psDashDot"_s, u"psDashDotDot"_s });
    return info;
}

// ---- fixed point ------------------------------------------------------------------------------

double ClampCoordinate(double value) noexcept
{
    // std::clamp passes NaN through, and casting NaN to an integer is undefined. Infinities become
    // 0 as well, not the limit.
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, -MaxCoordinate, MaxCoordinate);
}

std::int32_t FixedFromFloat(double value) noexcept
{
    // Clamping comes before the cast, so the result fits as long as MaxCoordinate * FixedOne fits
    // in 32 bits. 70.75 becomes 4636672.
    return std::int32_t(std::nearbyint(ClampCoordinate(value) * FixedOne));
}

TFixedPoint FixedPoint(const QPointF& point) noexcept
{
    return { FixedFromFloat(point.x()), FixedFromFloat(point.y()) };
}

TArrayOfFixedPoint FixedPoints(TFloatPoints points)
{
    TArrayOfFixedPoint result;
    result.reserve(points.size());
    for (const QPointF& p : points)
        result.push_back(FixedPoint(p));
    return result;
}

QPointF FloatPoint(const TFixedPoint& point) noexcept
{
    return { FixedToFloat(point.X), FixedToFloat(point.Y) };
}

TArrayOfFloatPoint FloatPoints(const TArrayOfFixedPoint& points)
{
    TArrayOfFloatPoint result;
    result.reserve(points.size());
    for (const TFixedPoint& p : points)
        result.push_back(FloatPoint(p));
    return result;
}

// ---- page and viewport ------------------------------------------------------------------------

namespace {

std::int32_t ClampToFixed(double value) noexcept
{
    if (!std::isfinite(value))
        return 0;
    // The value is already in fixed units here, unlike in FixedFromFloat. Results too large for 32
    // bits stop at the limits instead of wrapping round to the other side of the page.
    return std::int32_t(std::clamp(std::nearbyint(value), -2147483648.0, 2147483647.0));
}

} // namespace

void LayerToViewportFixed(const TLayerCollection* collection, TFixedPoint& point)
{
    if (!collection)
        return;
    const double s = collection->Scale();
    // The shift is in whole viewport pixels and is not scaled. At scale 2 and shift 10, a layer x
    // of 5 shows at 5 * 2 + 10 = 20.
    point.X = ClampToFixed(point.X * s + double(collection->Shift().x()) * FixedOne);
    point.Y = ClampToFixed(point.Y * s + double(collection->Shift().y()) * FixedOne);
}

void LayerToViewportFixedPoints(const TLayerCollection* collection, TArrayOfFixedPoint& points)
{
    for (TFixedPoint& p : points)
        LayerToViewportFixed(collection, p);
}

void ViewportToLayerFixed(const TLayerCollection* collection, TFixedPoint& point)
{
    if (!collection)
        return;
    const double s = collection->Scale();
    // The inverse of LayerToViewportFixed: 20 at shift 10 and scale 2 gives (20 - 10) / 2 = 5. A
    // point that was cut to the 32-bit range on the way out does not come back to where it was.
    point.X = ClampToFixed((point.X - double(collection->Shift().x()) * FixedOne) / s);
    point.Y = ClampToFixed((point.Y - double(collection->Shift().y()) * FixedOne) / s);
}

void ViewportToLayerPoint(const TLayerCollection* collection, QPoint& point)
{
    // The product is formed in double because a large int pixel times FixedOne would overflow an
    // int.
    TFixedPoint p { ClampToFixed(double(point.x()) * FixedOne),
        ClampToFixed(double(point.y()) * FixedOne) };
    ViewportToLayerFixed(collection, p);
    point = QPoint(int(Delphi::Round(FixedToFloat(p.X))), int(Delphi::Round(FixedToFloat(p.Y))));
}

std::int32_t FixedRoundToPixel(std::int32_t value) noexcept
{
    // Adding 0x7FFF rather than 0x8000 sends an exact half downwards: 2.5 gives 2 and -2.5 gives
    // -3, while anything above the half goes up. The sum is made in 64 bits so that it cannot
    // overflow, and the upper limit is the largest whole pixel, 32767.
    const std::int64_t v = (std::int64_t(value) + 0x7FFF) & ~std::int64_t(0xFFFF);
    return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX & ~0xFFFF));
}

void GetThickLineOutline(
    TFloatPoints points, bool closed, TArrayOfFloatPoint& outline, double width)
{
    TLine32 line;
    line.SetJoinStyle(TJoinStyle::jsRounded);
    line.SetEndStyle(closed ? TEndStyle::esClosed : TEndStyle::esRounded);
    line.SetPoints(points);
    outline = line.GetOuterEdge(2 * width);
}

void ScaleFixedPoints(TArrayOfFixedPoint& points, double factor)
{
    // Factor 1 leaves the points untouched. Any other factor rounds them to fixed units, so
    // repeated scaling adds up small errors.
    if (factor == 1)
        return;
    for (TFixedPoint& p : points) {
        p.X = ClampToFixed(p.X * factor);
        p.Y = ClampToFixed(p.Y * factor);
    }
}

void ScaleFixedPolyPolyPoints(std::vector<std::vector<TArrayOfFixedPoint>>& points, double factor)
{
    for (auto& polys : points)
        for (TArrayOfFixedPoint& list : polys)
            ScaleFixedPoints(list, factor);
}

QString StripCR(const QString& text)
{
    QString result = text;
    // Only the carriage returns go: "a\r\nb" becomes "a\nb", but a lone one vanishes without
    // leaving a line break.
    result.remove(u'\r');
    return result;
}

// ---- TSemioActions ------------------------------------------------------------------------

const TClassInfo& TSemioActions::StaticClassInfo()
{
    static const TClassInfo info
        = TClassInfoBuilder<TSemioActions>(u"TSemioActions"_s, nullptr).Build();
    return info;
}

const TClassInfo& TSemioActions::ClassInfo() const
{
    return StaticClassInfo();
}

TSemioActions& SemioActionsInstance()
{
    // The Actions property of all objects gives this one instance, so what is changed through one
    // object shows in the others.
    static TSemioActions actions;
    return actions;
}

// ---- TDrawObjLayerBase ----------------------------------------------------------------------

TDrawObjLayerBase::TDrawObjLayerBase(TLayerCollection& collection)
    : TBitmapLayer(collection)
    , FUnpublishedProps { u"ControlBtns"_s, u"RotationPoint"_s }
    , FLine32(std::make_unique<TLine32>())
{
    // Shared by all objects and atomic, so ids stay unique even if objects are made in several
    // threads. The first id is 1; 0 is not given out.
    static std::atomic<std::uint64_t> lastObjectId { 0 };
    FObjectId = ++lastObjectId;
    FLine32->SetJoinStyle(TJoinStyle::jsRounded);
    FLine32->SetEndStyle(TEndStyle::esClosed);
    SetScaled(true);
    SetCropped(true);
    Bitmap().SetDrawMode(TDrawMode::dmBlend);
    // The handler holds this, so the object must stay at its address for as long as its font can
    // change.
    FFont.OnChange = [this] { FontChanged(); };
}

TDrawObjLayerBase::~TDrawObjLayerBase()
{
    // The derived parts are already gone here, so a virtual call made by the designer or by an
    // observer reaches the versions of this class, not those of the object's own class.
    if (FDesigner)
        FDesigner->ChildDestroyed();
    if (FDestroyedSubject)
        FDestroyedSubject->Notify();
}

ISubject& TDrawObjLayerBase::DestroyedSubject()
{
    // Made on first request. An object that nobody observes has no subject, and its destructor
    // then has nothing to notify.
    if (!FDestroyedSubject)
        FDestroyedSubject = std::make_unique<TSubject>();
    return *FDestroyedSubject;
}

const TClassInfo& TDrawObjLayerBase::StaticClassInfo()
{
    using T = TDrawObjLayerBase;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjLayerBase"_s, nullptr);
        b.Object(u"Actions"_s, TSemioActions::StaticClassInfo(),
            [](auto&) -> TSemioActions& { return SemioActionsInstance(); });
        // Not stored because it is only a view of FillColors: reading gives the first colour, or
        // transparent for an empty list, and writing replaces the whole list with one colour.
        b.Color32(u"FillColor"_s, &T::GetFillColor, &T::SetFillColor, clWhite32).NotStored();
        b.Color32Array(u"FillColors"_s, &T::FillColors, &T::SetFillColors);
        b.Enumeration(u"FillStyle"_s, FillStyleType(), &T::FillStyle, &T::SetFillStyle,
            int(TFillStyle::fsPlain));
        b.Object(
            u"Font"_s, TFont::StaticClassInfo(), [](auto& o) -> auto& { return o.Font(); });
        b.Float(u"Left"_s, &T::Left, &T::SetLeft);
        b.Float(u"BorderWidth"_s, &T::BorderWidth, &T::SetBorderWidth);
        b.Color32(u"BorderColor"_s, &T::BorderColor, &T::SetBorderColor, clBlack32);
        b.Enumeration(u"BorderStyle"_s, BorderStyleTypeInfo(), &T::BorderStyle, &T::SetBorderStyle,
            int(psSolid));
        b.Color32(
            u"ShadowColor"_s, &T::ShadowColor, &T::SetShadowColor, Color32FromRaw(0xCC808080u));
        b.Integer(u"ShadowOffsetX"_s, &T::ShadowOffsetX, &T::SetShadowOffsetX, 0);
        b.Integer(u"ShadowOffsetY"_s, &T::ShadowOffsetY, &T::SetShadowOffsetY, 0);
        // A pointer to a virtual member dispatches on the object, so a class that works out its
        // text is read through its own GetText.
        b.String(u"Text"_s, &T::GetText, &T::SetText);
        b.Integer(u"TextPadding"_s, &T::TextPadding, &T::SetTextPadding, 2);
        b.Float(u"Top"_s, &T::Top, &T::SetTop);
        b.String(
            u"StoreSemioExtraInfoEx"_s, &T::StoreSemioExtraInfoEx, &T::SetStoreSemioExtraInfoEx);
        b.Event(u"OnButtonMoveEvent"_s);
        b.Event(u"OnBitmapChangeEvent"_s);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjLayerBase::ClassInfo() const
{
    return StaticClassInfo();
}

TColor32 TDrawObjLayerBase::GetFillColor() const
{
    return FFillColors.empty() ? clTransparent32 : FFillColors.front();
}

void TDrawObjLayerBase::SetFillColor(TColor32 value)
{
    SetFillColors({ value });
}

void TDrawObjLayerBase::SetFillColors(const TArrayOfColor32& value)
{
    FFillColors = value;
    // Colours past the limit are cut from the end; the list is not refused.
    if (FFillColors.size() > std::size_t(MaxFillColors))
        FFillColors.resize(std::size_t(MaxFillColors));
    Invalidate();
}

void TDrawObjLayerBase::SetFillStyle(TFillStyle value)
{
    // An ordinal that does not name a style may arrive through a cast from an integer. It is
    // ignored and the old style stays.
    if (int(value) < 0 || int(value) > int(TFillStyle::fsCustom))
        return;
    FFillStyle = value;
    Invalidate();
}

void TDrawObjLayerBase::SetLeft(double value)
{
    if (!std::isfinite(value))
        return;
    QRectF r = Location();
    // Location includes the margin for border and shadow, so Left is not the edge of the outline.
    // With a border of 4 and no shadow the margin is 2, and Left 10 puts the outline's left edge
    // at 12. SetLocation takes the control points along.
    r.moveLeft(ClampCoordinate(value));
    SetLocation(r);
}

void TDrawObjLayerBase::SetTop(double value)
{
    if (!std::isfinite(value))
        return;
    QRectF r = Location();
    r.moveTop(ClampCoordinate(value));
    SetLocation(r);
}

void TDrawObjLayerBase::SetBorderWidth(double value)
{
    // NaN would pass through std::clamp, so it is turned away first; infinities end at 0 or 100.
    if (std::isnan(value))
        return;
    FBorderWidth = std::clamp(value, 0.0, 100.0);
    // The border width is part of GetExtraMargin, so the layer's bounds have to be worked out
    // again, not only its picture.
    UpdateOutline();
}

void TDrawObjLayerBase::SetBorderColor(TColor32 value)
{
    FBorderColor = value;
    Invalidate();
}

void TDrawObjLayerBase::SetBorderStyle(TSemioItemBorderStyle value)
{
    if (int(value) < 0 || int(value) > SemioItemBorderStyleMax)
        return;
    FBorderStyle = value;
    Invalidate();
}

void TDrawObjLayerBase::SetShadowColor(TColor32 value)
{
    FShadowColor = value;
    Invalidate();
}

void TDrawObjLayerBase::SetShadowOffset(QPoint value)
{
    // The offset counts towards the margin on all four sides, so its limit also bounds how much
    // empty space a shadow adds to the layer.
    FShadowOffset = QPoint(std::clamp(value.x(), -20, 20), std::clamp(value.y(), -20, 20));
    UpdateOutline();
}

void TDrawObjLayerBase::SetShadowOffsetX(int value)
{
    SetShadowOffset(QPoint(value, FShadowOffset.y()));
}

void TDrawObjLayerBase::SetShadowOffsetY(int value)
{
    SetShadowOffset(QPoint(FShadowOffset.x(), value));
}

QString TDrawObjLayerBase::GetText() const
{
    return FText;
}

void TDrawObjLayerBase::SetText(const QString& value)
{
    FText = StripCR(value);
    Invalidate();
}

void TDrawObjLayerBase::SetTextPadding(int value)
{
    // Negative values are allowed: they make the text's box larger than the shape.
    FTextPadding = std::clamp(value, -int(MaxCoordinate), int(MaxCoordinate));
    Invalidate();
}

void TDrawObjLayerBase::SetStoreSemioExtraInfoEx(const QString& value)
{
    // Unlike SetSemioExtraInfoEx, this setter of the stored property leaves FSemioChanged alone,
    // so loading a page does not count as a change.
    FSemioExtraInfoEx = value;
}

void TDrawObjLayerBase::SetOnBitmapChangeEvent(std::function<void()> handler)
{
    Bitmap().OnChange = std::move(handler);
}

void TDrawObjLayerBase::SetSemioExtraInfoEx(const QString& value)
{
    if (value == FSemioExtraInfoEx)
        return;
    FSemioExtraInfoEx = value;
    FSemioChanged = true;
}

void TDrawObjLayerBase::SetRotationPoint(const QPointF& value)
{
    // Only the hit path is dropped; the outline is not derived again. A caller that moves the
    // point of a turned object sets the control points afterwards, as Position does, to bring the
    // outline in line.
    FRotationPoint = QPointF(ClampCoordinate(value.x()), ClampCoordinate(value.y()));
    InvalidateHitPath();
}

void TDrawObjLayerBase::FontChanged()
{
    Invalidate();
}

// ---- control points ---------------------------------------------------------------------------

void TDrawObjLayerBase::MoveButton(int index, TFixedPoint newPoint)
{
    if (index < 0 || index >= ControlBtnCount())
        return;
    // The handler is told before the checks, so it also hears of moves that are refused below, and
    // it gets the point as asked for, before clamping.
    if (OnButtonMoveEvent)
        OnButtonMoveEvent(*this, index, newPoint);
    // The trip through floating point clamps both coordinates to MaxCoordinate.
    newPoint = FixedPoint(FloatPoint(newPoint));
    bool recentre = true;
    // CanMoveButton may correct newPoint, for example to keep a square, and may clear recentre, so
    // both are read only after this call.
    if (!CanMoveButton(index, newPoint, recentre))
        return;
    FControlBtns[std::size_t(index)] = newPoint;
    // The centre is set before UpdateOutline, which turns the corners of a turned object back
    // about this point.
    if (recentre)
        FRotationPoint = GetPointsBoundsFloatRect(ControlBtnsAsFloat()).center();
    UpdateOutline();
    RePaint();
}

bool TDrawObjLayerBase::IsButtonVisible(int) const
{
    return true;
}

bool TDrawObjLayerBase::IsValidControlBtnCount(int count) const
{
    return count >= 1 && count <= MaxControlBtns;
}

bool TDrawObjLayerBase::CanMoveButton(int index, TFixedPoint& newPoint, bool&)
{
    // Checked again although MoveButton did so, because its event handler runs in between and may
    // have changed the number of points.
    if (index < 0 || index >= ControlBtnCount())
        return false;
    TArrayOfFloatPoint points = ControlBtnsAsFloat();
    points[std::size_t(index)] = FloatPoint(newPoint);
    const QRectF r = GetPointsBoundsFloatRect(points);
    return r.width() > 6 || r.height() > 6;
}

void TDrawObjLayerBase::SetControlBtns(const TArrayOfFixedPoint& points)
{
    FControlBtns = points;
    if (FControlBtns.size() > std::size_t(MaxControlBtns))
        FControlBtns.resize(std::size_t(MaxControlBtns));
    UpdateOutline();
}

void TDrawObjLayerBase::SetControlBtnsFromFloat(TFloatPoints points)
{
    // Cut before converting, so an overlong list costs no more than MaxControlBtns points.
    SetControlBtns(FixedPoints(points.first(std::min(points.size(), std::size_t(MaxControlBtns)))));
}

void TDrawObjLayerBase::AddControlBtns(TFloatPoints points, bool toEnd)
{
    if (points.empty())
        return;
    const TArrayOfFixedPoint added = FixedPoints(points);
    TArrayOfFixedPoint all = FControlBtns;
    if (toEnd)
        all.insert(all.end(), added.begin(), added.end());
    else
        all.insert(all.begin(), added.begin(), added.end());
    // The list is cut from its end when it grows too long, so points added at the front can push
    // out the last old ones. They also shift the index of each old point.
    SetControlBtns(all);
}

void TDrawObjLayerBase::RemoveControlBtns(int count, bool fromStart)
{
    // A count that is negative or larger than the list removes nothing. Removing all points is
    // allowed and leaves an empty outline.
    if (count < 0 || count > ControlBtnCount())
        return;
    TArrayOfFixedPoint all = FControlBtns;
    if (fromStart)
        all.erase(all.begin(), all.begin() + count);
    else
        all.erase(all.end() - count, all.end());
    SetControlBtns(all);
}

// ---- geometry -------------------------------------------------------------------------------

TArrayOfFloatPoint TDrawObjLayerBase::GetOutline() const
{
    return GetUnrotatedOutline();
}

TArrayOfFloatPoint TDrawObjLayerBase::GetUnrotatedOutline() const
{
    return ControlBtnsAsFloat();
}

int TDrawObjLayerBase::GetExtraMargin() const
{
    // Half of the border lies outside the outline, and the longer shadow offset is added on all
    // sides whatever its direction. A border of 5 and a shadow of (3, -8) give 3 + 8 = 11.
    return int(std::ceil(FBorderWidth / 2))
        + std::max(std::abs(FShadowOffset.x()), std::abs(FShadowOffset.y()));
}

void TDrawObjLayerBase::Rotate(int degrees)
{
    if (degrees == 0 || FControlBtns.empty())
        return;
    SetControlBtnsFromFloat(RotatePoints(ControlBtnsAsFloat(), FRotationPoint, degrees * DegToRad));
}

void TDrawObjLayerBase::UpdateOutline()
{
    InvalidateHitPath();
    // Without points there are no bounds to derive: the outline is emptied, but the layer keeps
    // its last size and place.
    if (FControlBtns.empty()) {
        FUnrotatedOutline.clear();
        return;
    }
    FUnrotatedOutline = GetUnrotatedOutline();
    const double margin = GetExtraMargin();
    const QRectF r
        = GetPointsBoundsFloatRect(GetOutline()).adjusted(-margin, -margin, margin, margin);
    // The size must be set before the location: SetLocation puts back FLayerSize when the rounded
    // sizes differ, so in the other order the new bounds would get the old size.
    ResizeBitmap(r);
    {
        // The control points are already where they belong. Without the lock, SetLocation would
        // take the new bounds for a move and shift the points a second time.
        TFlagScope locked(FButtonsLocked);
        SetLocation(r);
    }
    // Needed even when the size stays the same, because ResizeBitmap then returns without dropping
    // the picture. The designer is told below because SetLocation returns early while locked.
    FRefreshNeeded = true;
    if (FDesigner)
        FDesigner->ChildLocationChanged(Location());
}

void TDrawObjLayerBase::ResizeBitmap(const QRectF& bounds)
{
    // Sizes are whole pixels, so a width going from 100.2 to 100.4 stays 100 and the bitmap can be
    // used again.
    const double w = std::max<double>(0, Delphi::Round(bounds.width()));
    const double h = std::max<double>(0, Delphi::Round(bounds.height()));
    if (FLayerSize == QSizeF(w, h))
        return;
    FLayerSize = QSizeF(w, h);
    // The bitmap of the old size is of no use: it is painted again when next shown.
    ReleasePicture();
}

double TDrawObjLayerBase::PictureScale(double viewScale) const
{
    const double w = FLayerSize.width();
    const double h = FLayerSize.height();
    // Large objects are cached at a lower resolution: at most MaxLayerBitmapPixels pixels and
    // a side the bitmap can have.
    double scale = std::isfinite(viewScale) && viewScale > 0 ? viewScale : 1;
    // An object with no width or height never passes this test, so the division below cannot be by
    // zero.
    if (w * h * scale * scale > double(MaxLayerBitmapPixels))
        scale = std::sqrt(double(MaxLayerBitmapPixels) / (w * h));
    constexpr double MaxSide = 16384;
    // Each limit only lowers the scale, so the ones applied before still hold. If the pixel limit
    // allows it, a width of 20000 at scale 1 is painted at 16384 / 20000 = 0.8192.
    if (w * scale > MaxSide)
        scale = MaxSide / w;
    if (h * scale > MaxSide)
        scale = MaxSide / h;
    return scale;
}

bool TDrawObjLayerBase::PictureOutdated(double viewScale) const
{
    if (FRefreshNeeded)
        return true;
    // An object without a bitmap is drawn directly at the view's scale, so zooming cannot make it
    // stale. It tries for a bitmap again after its next change.
    if (!FPictureCached)
        return false;
    // A bitmap painted for a smaller view is painted again when the view grows. One painted
    // for a larger view is kept (shrunk when shown): pictures of the page at its own size, made
    // between two paints of a small view, would otherwise cost two paintings each time.
    return PictureScale(viewScale) > FBitmapScale * 1.001;
}

void TDrawObjLayerBase::ChargePicture(std::int64_t bytes)
{
    // Only the difference goes to the shared total: a picture growing from 400 to 1000 bytes adds
    // 600. FPictureBytes must match what was charged, or the budget of all objects drifts.
    LayerCollection().AddCachedPictureBytes(bytes - FPictureBytes);
    FPictureBytes = bytes;
}

void TDrawObjLayerBase::ReleasePicture()
{
    Bitmap().SetSize(0, 0);
    ChargePicture(0);
    FPictureCached = true;
    FRefreshNeeded = true;
}

void TDrawObjLayerBase::PaintPicture(double viewScale)
{
    const double scale = PictureScale(viewScale);
    // The small addend undoes floating-point loss before rounding down: 100 * 0.29 comes out just
    // below 29 and would otherwise lose a column.
    const int bw = int(std::floor(FLayerSize.width() * scale + 1e-9));
    const int bh = int(std::floor(FLayerSize.height() * scale + 1e-9));
    const std::int64_t bytes = bw > 0 && bh > 0 ? std::int64_t(bw) * bh * 4 : 0;
    // The object's own bytes are left out, so that repainting at the same size is not refused
    // because of the picture it replaces.
    const std::int64_t others = LayerCollection().CachedPictureBytes() - FPictureBytes;
    {
        TBitmap32UpdateScope scope(Bitmap());
        // A picture without pixels counts as cached: there is nothing to show, and Paint need not
        // take the uncached way.
        FPictureCached = bytes == 0 || others + bytes <= MaxDrawingPictureBytes;
        if (!FPictureCached || bytes == 0) {
            Bitmap().SetSize(0, 0);
            ChargePicture(0);
        } else {
            try {
                if (Bitmap().Width() != bw || Bitmap().Height() != bh)
                    Bitmap().SetSize(bw, bh);
                ChargePicture(bytes);
                // The bitmap is reused when its size fits, so the old picture must be wiped before
                // DrawTo blends over it.
                Bitmap().Clear(clTransparentWhite32);
                // With the layer's corner as the offset, that corner lands on pixel (0, 0) of the
                // bitmap.
                DrawTo(Bitmap(), Location().topLeft(), scale);
            } catch (...) {
                // A picture that cannot be painted leaves the object empty, not the program.
                Bitmap().Clear(clTransparentWhite32);
            }
        }
    }
    // Recorded after a failure too, so that an object that cannot be painted is not tried again on
    // each paint, but only after a change or a larger view.
    FBitmapScale = scale;
    FRefreshNeeded = false;
}

namespace {

// The part of the viewport a painter shows (its device and its clip).
QRectF PaintedArea(const QPainter& painter, const QRectF& within)
{
    QRectF visible = within;
    // The device's rectangle is mapped back through the inverse transform, because within is in
    // the painter's own coordinates. The clip bounds already are.
    if (const QPaintDevice* device = painter.device())
        visible &= painter.worldTransform().inverted().mapRect(
            QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        visible &= painter.clipBoundingRect();
    return visible;
}

} // namespace

void TDrawObjLayerBase::PaintUncached(QPainter& painter) const
{
    // Rounded outwards, so pixels that are only partly covered at the edges are painted too.
    const QRect area = PaintedArea(painter, GetAdjustedLocation()).toAlignedRect();
    if (area.isEmpty())
        return;
    // In strips, so that what is drawn at once stays as small as a cached bitmap.
    const int stripHeight
        = int(std::clamp<std::int64_t>(MaxLayerBitmapPixels / area.width(), 1, area.height()));
    const double scale = LayerCollection().Scale();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (int top = area.top(); top <= area.bottom(); top += stripHeight) {
        // QRect::bottom() is the last row inside, hence the + 1. An area of 250 rows in strips of
        // 100 is painted as 100, 100 and 50.
        const QRect strip(
            area.left(), top, area.width(), std::min(stripHeight, area.bottom() + 1 - top));
        TBitmap32 part(strip.width(), strip.height(), clTransparentWhite32);
        try {
            DrawTo(part, LayerCollection().ViewportToLayer(QPointF(strip.topLeft())), scale);
        } catch (...) {
            // A strip that fails is left out; those after it are still drawn.
            continue;
        }
        painter.drawImage(strip.topLeft(), part.Image());
    }
    painter.restore();
}

void TDrawObjLayerBase::SetLocation(const QRectF& value)
{
    QRectF r = value;
    if (!std::isfinite(r.left()) || !std::isfinite(r.top()))
        return;
    r.moveTopLeft(QPointF(ClampCoordinate(r.left()), ClampCoordinate(r.top())));
    // Moving never resizes the layer: its size is the outline's.
    if (Delphi::Round(r.width()) != Delphi::Round(FLayerSize.width()))
        r.setWidth(FLayerSize.width());
    if (Delphi::Round(r.height()) != Delphi::Round(FLayerSize.height()))
        r.setHeight(FLayerSize.height());
    // Read before the base class stores the new place, as the difference between the two moves the
    // points.
    const QRectF old = Location();
    TBitmapLayer::SetLocation(r);
    // Set while UpdateOutline places the layer for points that are already final.
    if (FButtonsLocked)
        return;
    const QPointF delta = r.topLeft() - old.topLeft();
    if (delta.isNull())
        return;
    TArrayOfFloatPoint points = ControlBtnsAsFloat();
    OffsetPoints(points, delta.x(), delta.y());
    // Assigned directly, as SetControlBtns would run UpdateOutline and come back here. The picture
    // stays valid: it is painted relative to the layer's corner, and a move does not change it.
    FControlBtns = FixedPoints(points);
    OffsetPoints(FUnrotatedOutline, delta.x(), delta.y());
    FRotationPoint = QPointF(ClampCoordinate(FRotationPoint.x() + delta.x()),
        ClampCoordinate(FRotationPoint.y() + delta.y()));
    InvalidateHitPath();
    if (FDesigner)
        FDesigner->ChildLocationChanged(Location());
}

// ---- painting ---------------------------------------------------------------------------------

void TDrawObjLayerBase::EndUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
    // Only the end of the outermost update paints, and only if something went stale meanwhile, so
    // many changes cost one painting.
    if (FUpdateCount == 0 && FRefreshNeeded)
        RePaint();
}

void TDrawObjLayerBase::EndUpdateUnpainted() noexcept
{
    // FRefreshNeeded stays set, so PrepareToPaint paints the object when it is next shown.
    if (FUpdateCount > 0)
        --FUpdateCount;
}

void TDrawObjLayerBase::RePaint()
{
    // Dropped during an update; EndUpdate makes up for it when FRefreshNeeded was set.
    if (FUpdateCount > 0)
        return;
    PaintPicture(LayerCollection().Scale());
    Changed();
}

// A class that does not override this has a fully transparent picture.
void TDrawObjLayerBase::DrawTo(TBitmap32&, const QPointF&, double) const
{ }

void TDrawObjLayerBase::PlanScaling(TScalingPlan&, const TBitmap32&, const QPointF&, double) const
{ }

void TDrawObjLayerBase::PaintInto(TPagePainter& painter) const
{
    painter.DrawAlone(*this);
}

void TDrawObjLayerBase::PlanPaintInto(TPagePainter&) const
{ }

void TDrawObjLayerBase::PrepareToPaint()
{
    // An object outside what shows is painted when it comes into view.
    const std::optional<QRectF>& shown = LayerCollection().ShownArea();
    // Without a known shown area no object is skipped.
    if (shown && !shown->intersects(GetAdjustedLocation()))
        return;
    if (FUpdateCount == 0 && PictureOutdated(LayerCollection().Scale()))
        PaintPicture(LayerCollection().Scale());
}

void TDrawObjLayerBase::Paint(QPainter& painter)
{
    if (PaintedArea(painter, GetAdjustedLocation()).isEmpty())
        return;
    // Called with its class name, so an override in a derived class does not run here. It must
    // come before the test of FPictureCached, which it may change.
    TDrawObjLayerBase::PrepareToPaint();
    if (!FPictureCached) {
        PaintUncached(painter);
        return;
    }
    TBitmapLayer::Paint(painter);
}

void TDrawObjLayerBase::Added()
{
    FRefreshNeeded = true;
}

void TDrawObjLayerBase::Removed()
{
    // Out of the collection the object is not shown; the bitmap is painted again when it is
    // put back.
    ReleasePicture();
}

bool TDrawObjLayerBase::HitTest(const QPointF& viewportPoint) const
{
    return TBitmapLayer::HitTest(viewportPoint);
}

bool TDrawObjLayerBase::InHitPath(const QPointF& viewportPoint) const
{
    // The path is built on the first test and kept until InvalidateHitPath. It is in layer
    // coordinates, so zooming and scrolling do not make it stale; the tested point is converted
    // instead.
    if (!FHitPathValid) {
        const std::optional<QPainterPath> path = GetHitPath();
        FHasHitPath = path.has_value();
        FHitPath = path.value_or(QPainterPath());
        FHitPathValid = true;
    }
    // No path means that the layer's own test decides. An empty path is something else: no point
    // hits it.
    if (!FHasHitPath)
        return TBitmapLayer::HitTest(viewportPoint);
    TFixedPoint p { ClampToFixed(viewportPoint.x() * FixedOne),
        ClampToFixed(viewportPoint.y() * FixedOne) };
    ViewportToLayerFixed(&LayerCollection(), p);
    return FHitPath.contains(FloatPoint(p));
}

bool TDrawObjLayerBase::BitmapHitAt(const QPointF& viewportPoint) const
{
    // Guards the divisions by width and height below.
    if (Location().width() <= 0 || Location().height() <= 0)
        return false;
    if (FRefreshNeeded || !FPictureCached || Bitmap().Empty()) {
        // No bitmap painted yet (or none kept): the object draws the one pixel in question.
        TBitmap32 probe(1, 1, clTransparentWhite32);
        // The probe covers the whole viewport pixel around the point, so the answer is the pixel
        // the user sees there.
        const QPointF pixel(std::floor(viewportPoint.x()), std::floor(viewportPoint.y()));
        try {
            DrawTo(probe, LayerCollection().ViewportToLayer(pixel), LayerCollection().Scale());
        } catch (...) {
            return false;
        }
        return AlphaComponent(probe.Pixel(0, 0)) > 0;
    }
    const QPointF page = LayerCollection().ViewportToLayer(viewportPoint) - Location().topLeft();
    // The bitmap may be smaller or larger than the layer: at a page offset of 50 in a layer 200
    // wide with a bitmap of 100, column 25 is read. Rounding down turns -0.3 into -1, which the
    // next test rejects; a plain cast would make it 0.
    const int x = int(std::floor(page.x() * Bitmap().Width() / Location().width()));
    const int y = int(std::floor(page.y() * Bitmap().Height() / Location().height()));
    if (x < 0 || y < 0 || x >= Bitmap().Width() || y >= Bitmap().Height())
        return false;
    return AlphaComponent(Bitmap().Pixel(x, y)) > 0;
}

std::optional<QPainterPath> TDrawObjLayerBase::GetHitPath() const
{
    return std::nullopt;
}

QPainterPath TDrawObjLayerBase::PolygonPath(TFloatPoints points)
{
    QPainterPath path;
    // The same fill rule as in AreaMask, so an outline that crosses itself has the same holes in
    // both.
    path.setFillRule(Qt::OddEvenFill);
    if (points.empty())
        return path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    path.closeSubpath();
    return path;
}

TArrayOfFloatPoint TDrawObjLayerBase::ToTarget(
    TFloatPoints points, const QPointF& offset, double scalingFactor)
{
    TArrayOfFloatPoint result;
    result.reserve(points.size());
    // The offset is in page units and comes off before scaling: (30, 10) with offset (10, 10) at
    // scale 2 becomes (40, 0).
    for (const QPointF& p : points)
        result.push_back((p - offset) * scalingFactor);
    return result;
}

void TDrawObjLayerBase::DrawShadow(
    TBitmap32& bitmap, TFloatPoints points, int dx, int dy, bool closed) const
{
    if (AlphaComponent(FShadowColor) == 0 || points.empty())
        return;
    // An open line has no inside that the shadow could show through, so nothing is put back.
    if (!closed) {
        DrawPolygonShadow(bitmap, points, dx, dy, 10, FShadowColor, false, false);
        return;
    }
    // The shadow shows beside the shape, never through it: the pixels inside the outline are
    // put back as they were (only around the shape, not over the whole target).
    const QRect area = TouchedArea(bitmap, points, dx, dy, 2);
    if (area.isEmpty())
        return;
    // Must be taken before the shadow is drawn, as it is what RestoreInside puts back.
    const TBitmap32 before = CopyArea(bitmap, area);
    DrawPolygonShadow(bitmap, points, dx, dy, 10, FShadowColor, true, false);
    RestoreInside(bitmap, area, before, AreaMask(area, points));
}

void TDrawObjLayerBase::DrawBorder(
    TBitmap32& bitmap, TFloatPoints points, double width, double scalingFactor) const
{
    // The width is tested before scaling, so a border thinner than 0.5 is left out at all zoom
    // levels.
    if (AlphaComponent(FBorderColor) == 0 || width < 0.5 || points.empty())
        return;
    // This changes FLine32 although the method is const, so one object must not be painted by two
    // threads at once.
    FLine32->SetPoints(points);
    FLine32->Draw(bitmap, width * scalingFactor, FBorderStyle, FBorderColor);
}

void TDrawObjLayerBase::DrawFill(TBitmap32& bitmap, TFloatPoints points, double) const
{
    if (FFillColors.empty() || points.size() < 3)
        return;
    // A single colour is filled plainly whatever the style is. The style fsCustom with several
    // colours matches no branch and fills nothing here.
    if (FFillStyle == TFillStyle::fsPlain || FFillColors.size() == 1) {
        if (AlphaComponent(FFillColors.front()) != 0)
            FillPlain(bitmap, points, FFillColors.front());
        return;
    }
    if (FFillStyle == TFillStyle::fsGradiant)
        LinearGradientFillPolygon(bitmap, points, clTransparent32, FFillColors, GradientAngle());
    else if (FFillStyle == TFillStyle::fsRadial)
        RadialGradientFillPolygon(bitmap, points, GradientAngle(), FFillColors);
}

void TDrawObjLayerBase::DrawOutlineShadow(
    TBitmap32& bitmap, TFloatPoints points, double scalingFactor, bool closed) const
{
    if (FShadowOffset.isNull())
        return;
    TArrayOfFloatPoint shadow(points.begin(), points.end());
    // The shadow is cast by the shape with its border, so the points are pushed outwards first: a
    // border of 5 at scale 2 gives (5 - 1) * 2 = 8.
    const double grow = (FBorderWidth - 1) * scalingFactor;
    // The direction InflatePoints moves in depends on the winding, so the sign is flipped to grow
    // both windings to the same side.
    if (FBorderWidth - 1 > 0)
        shadow = InflatePoints(points, closed, IsClockwise(points) ? grow : -grow);
    DrawShadow(bitmap, shadow, int(Delphi::Round(FShadowOffset.x() * scalingFactor)),
        int(Delphi::Round(FShadowOffset.y() * scalingFactor)), closed);
}

void TDrawObjLayerBase::DrawDesignerFrame(TBitmap32& buffer, TFloatPoints viewportPoints)
{
    // The designer's stipple: red for five pixels, nothing for ten.
    static const std::vector<TColor32> stipple = [] {
        std::vector<TColor32> s(5, clRed32);
        s.resize(15, clTransparent32);
        return s;
    }();
    DrawStippledPolyline(buffer, viewportPoints, true, stipple);
}

void TDrawObjLayerBase::DrawDesignerHandles(
    const IDrawObjDesigner& designer, TBitmap32& buffer) const
{
    for (int i = 0; i < ControlBtnCount(); ++i) {
        if (!IsButtonVisible(i))
            continue;
        DrawDesignerHandle(buffer, designer.ButtonRect(i), clRed32);
    }
}

void TDrawObjLayerBase::DrawDesignerHandle(TBitmap32& buffer, const QRect& r, TColor32 color)
{
    if (r.isEmpty())
        return;
    buffer.FillRect(r, color);
    buffer.FillRect(QRect(r.left(), r.top(), r.width(), 1), clBlack32);
    // QRect's bottom() and right() are the last row and column inside, so the frame stays within
    // the handle.
    buffer.FillRect(QRect(r.left(), r.bottom(), r.width(), 1), clBlack32);
    buffer.FillRect(QRect(r.left(), r.top(), 1, r.height()), clBlack32);
    buffer.FillRect(QRect(r.right(), r.top(), 1, r.height()), clBlack32);
}

void TDrawObjLayerBase::DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const
{
    DrawDesignerHandles(designer, buffer);
}

TArrayOfFloatPoint TDrawObjLayerBase::ToViewportPixels(TFloatPoints points) const
{
    TArrayOfFloatPoint result;
    result.reserve(points.size());
    for (const QPointF& p : points) {
        TFixedPoint f = FixedPoint(p);
        LayerToViewportFixed(&LayerCollection(), f);
        // Whole pixels keep the designer's lines sharp. At scale 2 and shift 10, a point at 3.25
        // falls on 16.5 and is set to 16, since halves go down.
        result.emplace_back(
            FixedToFloat(FixedRoundToPixel(f.X)), FixedToFloat(FixedRoundToPixel(f.Y)));
    }
    return result;
}

// ---- the layout engine's view ---------------------------------------------------------------

TLayoutFloatRect TDrawObjLayerBase::TLayoutAdapter::Location() const
{
    const QRectF r = FOwner.Location();
    return { float(r.left()), float(r.top()), float(r.right()), float(r.bottom()) };
}

void TDrawObjLayerBase::TLayoutAdapter::SetLocation(const TLayoutFloatRect& value)
{
    // SetLocation puts the layer's own size back, so the layout engine can move an object but not
    // resize it.
    FOwner.SetLocation(QRectF(QPointF(value.Left, value.Top), QPointF(value.Right, value.Bottom)));
}

TPrintSemioNames TDrawObjLayerBase::TLayoutAdapter::PrintSemioNames() const
{
    return FOwner.PrintSemioNames();
}

void TDrawObjLayerBase::TLayoutAdapter::MoveButton(int index, int x, int y)
{
    // The values go straight into a fixed-point pair, so x and y are fixed units, not pixels.
    FOwner.MoveButton(index, { x, y });
}

// ---- turned corners ---------------------------------------------------------------------------

void TDrawObjLayerBase::TurnAngle(int& angle, int value)
{
    value = NormalizeAngle(value);
    if (value == angle)
        return;
    // Worked out before angle is overwritten. From 170 to 190 the value becomes -170 and the
    // difference -340, which turns the corners just as +20 would.
    const int difference = value - angle;
    // The new angle first: the outline rebuilt while turning is turned back by it.
    angle = value;
    // The base version is named on purpose: TDrawObjTextBase::Rotate calls SetAngle, which would
    // lead back here.
    TDrawObjLayerBase::Rotate(difference);
}

QRectF TDrawObjLayerBase::BoundsTurnedBack(int angle) const
{
    // The stored corners are turned, so their own bounds are not the box. Turning them by -angle
    // about the same rotation point gives back the upright one.
    return GetPointsBoundsFloatRect(
        RotatePoints(ControlBtnsAsFloat(), RotationPoint(), -angle * DegToRad));
}

TArrayOfFloatPoint TDrawObjLayerBase::TurnedFrame(int angle) const
{
    // The margin is added before turning, so the frame stays parallel to the sides of the turned
    // shape.
    const double m = GetExtraMargin();
    const QRectF bounds = GetPointsBoundsFloatRect(UnrotatedOutline()).adjusted(-m, -m, m, m);
    return RotatePoints(MakeArrayOfFloatPointsFromRect(bounds), RotationPoint(), angle * DegToRad);
}

// ---- TDrawObjNonTextBase ----------------------------------------------------------------------

TDrawObjNonTextBase::TDrawObjNonTextBase(TLayerCollection& collection)
    : TDrawObjLayerBase(collection)
{ }

const TClassInfo& TDrawObjNonTextBase::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TDrawObjNonTextBase>(
        u"TDrawObjNonTextBase"_s, &TDrawObjLayerBase::StaticClassInfo())
                                       .Build();
    return info;
}

const TClassInfo& TDrawObjNonTextBase::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjNonTextBase::DrawTo(
    TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const
{
    if (UnrotatedOutline().empty() || bitmap.Empty())
        return;
    const TArrayOfFloatPoint points = ToTarget(UnrotatedOutline(), offset, scalingFactor);
    DrawOutlineShadow(bitmap, points, scalingFactor, IsClosed);
    if (!FillLast || FillColors().empty()) {
        DrawFill(bitmap, points, scalingFactor);
        DrawBorder(bitmap, points, BorderWidth(), scalingFactor);
        return;
    }
    // The fill goes over the border's inner half, and what the border drew there is taken
    // away first, so that a see-through fill does not show it.
    const int grow = int(std::ceil(BorderWidth() * scalingFactor)) + 2;
    const QRect area = TouchedArea(bitmap, points, 0, 0, grow);
    if (area.isEmpty())
        return;
    // The copy is taken before the border is drawn. Border, restoring and fill must keep this
    // order: restoring after the fill would wipe the fill.
    const TBitmap32 before = CopyArea(bitmap, area);
    const QImage mask = AreaMask(area, points);
    DrawBorder(bitmap, points, BorderWidth(), scalingFactor);
    RestoreInside(bitmap, area, before, mask);
    DrawFill(bitmap, points, scalingFactor);
}

// ---- TDrawObjTextBase -------------------------------------------------------------------------

TDrawObjTextBase::TDrawObjTextBase(TLayerCollection& collection)
    : TDrawObjLayerBase(collection)
{
    // The two points are the top-left and bottom-right corners of the box; IsValidControlBtnCount
    // accepts no other number.
    SetControlBtnsFromFloat(std::vector<QPointF> { { 0, 0 }, { 70.75, 70.75 } });
}

const TClassInfo& TDrawObjTextBase::StaticClassInfo()
{
    using T = TDrawObjTextBase;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjTextBase"_s, &TDrawObjLayerBase::StaticClassInfo());
        b.Integer(u"Angle"_s, &T::Angle, &T::SetAngle, 0);
        b.Boolean(u"Regular"_s, &T::Regular, &T::SetRegular, false);
        b.Integer(u"TextOffsetX"_s, &T::TextOffsetX, &T::SetTextOffsetX, 0);
        b.Integer(u"TextOffsetY"_s, &T::TextOffsetY, &T::SetTextOffsetY, 0);
        b.Integer(u"TextAlignment"_s, &T::TextAlignment, &T::SetTextAlignment, taCenter);
        b.Boolean(u"TextOneLine"_s, &T::TextOneLine, &T::SetTextOneLine, false);
        b.Integer(u"ExactTextHeight"_s, &T::ExactTextHeight, &T::SetExactTextHeight, 0);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjTextBase::ClassInfo() const
{
    return StaticClassInfo();
}

int NormalizeAngle(int degrees) noexcept
{
    // The remainder keeps the sign of degrees, so negative ones are lifted by 360. 270 gives -90,
    // -190 gives 170, and 540 gives 180.
    int a = degrees % 360;
    if (a < 0)
        a += 360;
    return a > 180 ? a - 360 : a;
}

void TDrawObjTextBase::SetAngle(int value)
{
    TurnAngle(FAngle, value);
}

void TDrawObjTextBase::SetRegular(bool value)
{
    FRegular = value;
    // Switching the flag off leaves the shape as it is; only switching it on makes it square.
    if (!value || ControlBtnCount() != 2)
        return;
    const QRectF bounds = GetPointsBoundsFloatRect(UnrotatedOutline());
    // This is half the new side, the side being the mean of width and height: 100 by 60 gives 40,
    // so a square of 80 about the same centre.
    const double s = (bounds.width() + bounds.height()) / 4;
    const QPointF c = RotationPoint();
    SetControlBtnsFromFloat(RotatePoints(
        std::vector<QPointF> { c - QPointF(s, s), c + QPointF(s, s) }, c, FAngle * DegToRad));
}

void TDrawObjTextBase::SetTextOffsetX(int value)
{
    FTextOffsetX = std::clamp(value, -int(MaxCoordinate), int(MaxCoordinate));
    Invalidate();
}

void TDrawObjTextBase::SetTextOffsetY(int value)
{
    FTextOffsetY = std::clamp(value, -int(MaxCoordinate), int(MaxCoordinate));
    Invalidate();
}

void TDrawObjTextBase::SetTextAlignment(int value)
{
    // Values other than left and right become centred, so an unknown stored number does no harm.
    FTextAlignment = value == taLeftJustify || value == taRightJustify ? value : int(taCenter);
    Invalidate();
}

void TDrawObjTextBase::SetTextOneLine(bool value)
{
    FTextOneLine = value;
    Invalidate();
}

void TDrawObjTextBase::SetExactTextHeight(int value)
{
    // Held in hundredths of a pixel; 0 means that no exact height is known.
    FExactTextHeight = std::clamp(value, 0, MaxFontHeight * 100);
    Invalidate();
}

void TDrawObjTextBase::Position(const QRectF& rect, int angleDegrees)
{
    const QPointF c = rect.center();
    // Rotation point and angle are set first because setting the corners derives the outline from
    // both.
    SetRotationPoint(c);
    FAngle = angleDegrees;
    SetControlBtnsFromFloat(RotatePoints(
        std::vector<QPointF> { rect.topLeft(), rect.bottomRight() }, c, angleDegrees * DegToRad));
}

void TDrawObjTextBase::Rotate(int degrees)
{
    if (degrees != 0)
        SetAngle(FAngle + degrees);
}

bool TDrawObjTextBase::IsValidControlBtnCount(int count) const
{
    return count == 2;
}

TArrayOfFloatPoint TDrawObjTextBase::OutlineOfBounds(const QRectF& bounds) const
{
    return MakeArrayOfFloatPointsFromRect(bounds);
}

TArrayOfFloatPoint TDrawObjTextBase::GetUnrotatedOutline() const
{
    if (ControlBtnCount() == 0)
        return {};
    return OutlineOfBounds(BoundsTurnedBack(FAngle));
}

TArrayOfFloatPoint TDrawObjTextBase::GetOutline() const
{
    return RotatePoints(GetUnrotatedOutline(), RotationPoint(), FAngle * DegToRad);
}

bool TDrawObjTextBase::CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre)
{
    // The drag is worked out in the upright box and then turned again. The shorter distance from
    // the other corner is used for both axes, with the sign of x: from (0, 0), a drag to (50, 30)
    // gives (30, 30), and one to (-20, 40) gives (-20, -20).
    if (FRegular && ControlBtnCount() == 2 && (index == 0 || index == 1)) {
        const double a = FAngle * DegToRad;
        const QPointF c = RotationPoint();
        const QPointF other = RotatePoint(FloatPoint(ControlBtns()[std::size_t(1 - index)]), c, -a);
        const QPointF moved = RotatePoint(FloatPoint(newPoint), c, -a);
        double f = std::min(std::abs(moved.x() - other.x()), std::abs(moved.y() - other.y()));
        if (moved.x() < other.x())
            f = -f;
        newPoint = FixedPoint(RotatePoint(other + QPointF(f, f), c, a));
    }
    return TDrawObjLayerBase::CanMoveButton(index, newPoint, recentre);
}

bool TDrawObjTextBase::HitTest(const QPointF& viewportPoint) const
{
    // An upright box fills its layer's rectangle. A turned one leaves corners of that rectangle
    // empty, so the turned frame is tested instead.
    if (FAngle == 0)
        return TDrawObjLayerBase::HitTest(viewportPoint);
    return InHitPath(viewportPoint);
}

std::optional<QPainterPath> TDrawObjTextBase::GetHitPath() const
{
    return PolygonPath(TurnedFrame(FAngle));
}

namespace {

// Makes font small enough that each line of text keeps to the width of rect (the lines, to its
// height): a box for one line shows a longer text whole, smaller, and breaks no line.
void FitOneLine(TTrueTypeFont& font, const QString& text, const QRectF& rect)
{
    QString flat = text;
    // Both kinds of carriage return become plain line feeds, so the split below finds the same
    // lines whichever break the text uses.
    flat.replace(u"\r\n"_s, u"\n"_s);
    flat.replace(u'\r', u'\n');
    const QStringList lines = flat.split(u'\n');
    // A little room for the layout's own rounding, which would break a line that just fits.
    const double room = rect.width() * 0.995;
    // Letter widths do not shrink exactly with the font size, so the result is measured again, at
    // most four times. From the second try on, 3 percent more is taken off so that it settles.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QFontMetricsF metrics(font.Font());
        double widest = 0;
        for (QString line : lines) {
            // Blanks at the end of a line show nothing and must not make the font smaller.
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        double scale = widest > room && widest > 0 ? room / widest : 1.0;
        const double high = metrics.height() * double(lines.size());
        // The height counts only for several lines; a single line is fitted by its width alone.
        if (lines.size() > 1 && high > rect.height() && high > 0)
            scale = std::min(scale, rect.height() / high);
        // The font is only ever made smaller, never enlarged to fill the box.
        if (scale >= 1.0)
            return;
        font.SetSize(font.Size() * scale * (attempt == 0 ? 1.0 : 0.97));
    }
}

TTextAlignH AlignedAcross(int alignment)
{
    if (alignment == taLeftJustify)
        return TTextAlignH::aLeft;
    return alignment == taRightJustify ? TTextAlignH::aRight : TTextAlignH::aCenter;
}

} // namespace

void TDrawObjTextBase::DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const
{
    if (UnrotatedOutline().empty() || bitmap.Empty())
        return;
    const TArrayOfFloatPoint points
        = ToTarget(RotatePoints(UnrotatedOutline(), RotationPoint(), FAngle * DegToRad), offset,
            scalingFactor);
    DrawOutlineShadow(bitmap, points, scalingFactor, true);
    DrawFill(bitmap, points, scalingFactor);
    DrawBorder(bitmap, points, BorderWidth(), scalingFactor);
    const QString text = GetText();
    if (Delphi::Trim(text).isEmpty())
        return;
    TTrueTypeFont font(DrawnOutlineFont());
    TText32 text32;
    text32.SetAngle(FAngle);
    // Half of the border lies inside the outline, so padding 2 and a border of 4 keep the text 4
    // away from it.
    const double inset = TextPadding() + BorderWidth() / 2;
    QRectF rect
        = GetPointsBoundsFloatRect(UnrotatedOutline()).adjusted(inset, inset, -inset, -inset);
    // A box smaller than its insets shrinks to its centre point, so the text stays centred instead
    // of getting a negative size.
    if (rect.width() < 0 || rect.height() < 0)
        rect = QRectF(rect.center(), QSizeF(0, 0));
    rect.translate(FTextOffsetX, FTextOffsetY);
    // Drawn larger than the workspace (a print), the text is laid out at the size it is drawn
    // at: letters fitted to the workspace's coarse pixels would come out a few percent wider or
    // narrower than the font makes them. Drawn smaller, it keeps the workspace's lines.
    double layoutScale = scalingFactor > 1 ? scalingFactor : 1.0;
    if (layoutScale != 1.0) {
        font.SetSize(font.Size() * layoutScale);
        // The font takes whole pixels: the text is laid out a little larger or smaller so that
        // its letters come out at their own size where it is drawn.
        const double exact = font.PixelSize();
        const int whole = font.Font().pixelSize();
        if (exact > 0 && whole > 0 && std::isfinite(exact)) {
            // Take a 15 pixel font at scale 2.1: exact is 31.5. If the font takes 32, the text is
            // laid out at 2.1 * 32 / 31.5 = 2.133, and the factor rest below, 0.984, brings its
            // letters back to 31.5.
            layoutScale *= whole / exact;
            font.SetSize(font.Size() * whole / exact);
        }
        // Comes after the correction, so that box and letters are enlarged by the same factor.
        rect = QRectF(rect.topLeft() * layoutScale, rect.size() * layoutScale);
    }
    // Upright letters on the screen snap to its pixels; a print keeps the font's own advances,
    // which hinting at the print's size would make a percent or two wider.
    font.SetHinted(FAngle == 0 && layoutScale == 1.0);
    const QString drawn = DrawnText(text);
    if (FTextOneLine)
        FitOneLine(font, drawn, rect);
    // The lines are set against their side of the box at the size they are drawn at, so that
    // they end where the font ends them at that size.
    TGlyphOutlines glyphs = text32.GetEx(
        rect, drawn, font, AlignedAcross(FTextAlignment), TTextAlignV::aMiddle, false);
    // The offset moves the laid-out text once more: stored pages are made that way.
    const QPointF shift(FTextOffsetX - offset.x(), FTextOffsetY - offset.y());
    // What remains from the layout's size to the target's: the points are laid out at layoutScale,
    // so the shift is brought to that scale too before both are multiplied by this.
    const double rest = scalingFactor / layoutScale;
    for (auto& glyph : glyphs)
        for (auto& polygon : glyph)
            for (QPointF& p : polygon)
                p = (p + shift * layoutScale) * rest;
    DrawGlyphOutlines(bitmap, glyphs, Font().Color32());
}

QFont TDrawObjTextBase::DrawnTextFont() const
{
    QFont font = Font().ToQFont();
    // Letters larger than the whole shape show no more of the text than letters that fill it,
    // and laying them out costs time and memory that grow with their size.
    const QRectF box = GetPointsBoundsFloatRect(UnrotatedOutline());
    const double side = std::max(box.width(), box.height());
    // For a box of 200 by 50 the bound is 200, unless MinTextBoundPixels is larger, and a font of
    // 500 pixels is then laid out at 200.
    const int bound = int(std::clamp(std::ceil(side), double(MinTextBoundPixels), 1e6));
    if (font.pixelSize() > bound)
        font.setPixelSize(bound);
    return font;
}

TTrueTypeFont TDrawObjTextBase::DrawnOutlineFont() const
{
    const QFont drawn = DrawnTextFont();
    TTrueTypeFont font(drawn);
    const double exact = FExactTextHeight / 100.0;
    const int pixels = drawn.pixelSize();
    // The exact height is used only while it still belongs to the font: the size was not cut by
    // DrawnTextFont and lies within half a pixel. 1230 with a height of 12 scales the font by 12.3
    // / 12; once the height is 20, it is ignored.
    if (FExactTextHeight > 0 && pixels > 0 && pixels == std::abs(Font().Height())
        && std::abs(exact - pixels) <= 0.5)
        font.SetSize(font.Size() * exact / pixels);
    return font;
}

void TDrawObjTextBase::DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const
{
    DrawDesignerFrame(buffer, ToViewportPixels(TurnedFrame(FAngle)));
    DrawDesignerHandles(designer, buffer);
}

// ---- the class list -------------------------------------------------------------------------

void TDrawObjClassList::Register(const TDrawObjClass& drawObjClass)
{
    // Without class info or a creator, or with a name already in the list, the call does nothing,
    // so the first registration of a name wins.
    if (!drawObjClass.Info || !drawObjClass.Create || Find(drawObjClass.Info->Name()))
        return;
    FClasses.push_back(drawObjClass);
}

const TDrawObjClass* TDrawObjClassList::Find(QStringView name) const
{
    for (const TDrawObjClass& c : FClasses)
        if (c.Info->Name() == name)
            return &c;
    return nullptr;
}

TDrawObjClassList& DrawObjClasses()
{
    // Made on first use, so classes registered while other globals are being set up find the list
    // ready.
    static TDrawObjClassList list;
    return list;
}
