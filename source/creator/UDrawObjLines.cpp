/*
 * Turns the control points of lines, Bezier curves, bands and dots into outlines, and draws them,
 * their shadows, text and designer frames from those outlines. Arrow settings travel from TArrow
 * through OnChange into the pen, which DrawTo refills at the target's scale before it reads
 * truncated points or head shapes from it. Curve and band share the static rules of TBezierChain:
 * CanMoveButton lets them shift neighbouring handles in place before the move itself is stored.
 * Setters that change the space an object needs must lead to UpdateOutline, because the margin
 * depends on arrows, font, fill width and radius. Fill width and radius also set the border width,
 * except when they are read from a store.
 */
#include "source/creator/UDrawObjLines.h"

#include "platform/graphics/CurveFlattening.h"
#include "platform/graphics/OutlineText.h"
#include "source/foundation/UDelphi.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Text along a line: the padding and the font size are kept within these bounds whatever a
// stored drawing says, so that neither the margin nor the bitmap grows without limit.
constexpr int MaxTextPadding = 1000;
constexpr double MinFontPoints = 1;
constexpr double MaxFontPoints = 1000;

// Used for both the margin and the text drawing, so that the two agree on the distance. Negative
// padding is kept, down to -1000, and pulls the text towards the line.
int DrawnTextPadding(int padding)
{
    return std::clamp(padding, -MaxTextPadding, MaxTextPadding);
}

// The margin and the text drawing both take their font from here. Clamping in only one of them
// would let the glyphs outgrow the room reserved for them.
TTrueTypeFont DrawnFont(const TFont& font)
{
    TTrueTypeFont result(font.ToQFont());
    result.SetSize(std::clamp(result.Size(), MinFontPoints, MaxFontPoints));
    return result;
}

// The unit direction from a to b; nullopt when they coincide.
std::optional<QPointF> Direction(const QPointF& a, const QPointF& b)
{
    const double length = DistBetweenPoints(a, b);
    // Written as a negated comparison so that a NaN length is turned away too; length <= 0 would
    // let it through to the division.
    if (!(length > 0) || !std::isfinite(length))
        return std::nullopt;
    return (b - a) / length;
}

// Point reflection: (14, 12) through (10, 10) gives (6, 8).
QPointF Mirror(const QPointF& point, const QPointF& through)
{
    return 2 * through - point;
}

// The end segment of points: (from, to) with to the end point.
std::pair<QPointF, QPointF> EndSegment(TFloatPoints points, bool toEnd)
{
    // The caller must have checked that there are at least two points. In both cases the pair runs
    // outwards, so the direction from first to second leads away from the line: for the start that
    // is points[1] to points[0].
    const std::size_t n = points.size();
    return toEnd ? std::pair { points[n - 2], points[n - 1] } : std::pair { points[1], points[0] };
}

// The outer edge of a line stroked width pixels wide on each side (page pixels).
TArrayOfFloatPoint LineEdge(TFloatPoints outline, double width)
{
    TArrayOfFloatPoint edge;
    // With fewer than two points there is no segment to widen, and the edge stays empty. The width
    // counts per side, so callers pass half the border width.
    if (outline.size() >= 2)
        GetThickLineOutline(outline, false, edge, width);
    return edge;
}

// Three red pixels followed by three transparent ones, built on the first call and shared by all
// handle lines.
const std::vector<TColor32>& HandleStipple()
{
    static const std::vector<TColor32> stipple = [] {
        std::vector<TColor32> s(3, clRed32);
        s.resize(6, clTransparent32);
        return s;
    }();
    return stipple;
}

// Every handle, the last one yellow, drawn whether or not the class shows it.
void DrawAllHandles(const IDrawObjDesigner& designer, int count, TBitmap32& buffer,
    void (*handle)(TBitmap32&, const QRect&, TColor32))
{
    for (int i = 0; i < count; ++i)
        handle(
            buffer, designer.ButtonRect(i), i == count - 1 ? Color32FromRaw(0xFFFFFF00u) : clRed32);
}

} // namespace

// ---- TArrow -----------------------------------------------------------------------------------

const TTypeInfo& ArrowHeadStyleTypeInfo()
{
    // SetStyle takes asCustom, the last name here, as its upper bound. A style added after it
    // needs a change in both places.
    static const TTypeInfo info(u"TArrowHeadStyle"_s,
        { u"asNone"_s, u"asThreePoint"_s, u"asFourPoint"_s, u"asSquare"_s, u"asDiamond"_s,
            u"asCircle"_s, u"asCustom"_s });
    return info;
}

const TClassInfo& TArrow::StaticClassInfo()
{
    static const TClassInfo info = [] {
        TClassInfoBuilder<TArrow> b(u"TArrow"_s, nullptr);
        // No declared defaults: style, size and colour are always written.
        b.Enumeration(u"Style"_s, ArrowHeadStyleTypeInfo(), &TArrow::Style, &TArrow::SetStyle);
        b.Float(u"Size"_s, &TArrow::Size, &TArrow::SetSize);
        b.Color32(u"Color"_s, &TArrow::Color, &TArrow::SetColor);
        b.Event(u"OnChange"_s);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TArrow::ClassInfo() const
{
    return StaticClassInfo();
}

// OnChange may be unset, as it is until an owner assigns it. The setters call this even when the
// new value equals the old one.
void TArrow::Changed()
{
    if (OnChange)
        OnChange();
}

void TArrow::SetStyle(TArrowHeadStyle value)
{
    // The value may come from a cast ordinal, so the range is tested on the integer. A refused
    // value leaves the style alone and raises no change.
    if (int(value) < 0 || int(value) > int(TArrowHeadStyle::asCustom))
        return;
    FStyle = value;
    Changed();
}

void TArrow::SetSize(double value)
{
    // std::clamp would pass a NaN on, because its comparisons are all false for it, so it is
    // stopped first.
    if (std::isnan(value))
        return;
    FSize = std::clamp(value, 0.0, MaxArrowSize);
    Changed();
}

void TArrow::SetColor(TColor32 value)
{
    FColor = value;
    Changed();
}

// ---- TDrawObjLine -----------------------------------------------------------------------------

TDrawObjLine::TDrawObjLine(TLayerCollection& collection)
    : TDrawObjLayerBase(collection)
{
    Pen().SetEndStyle(TEndStyle::esRounded);
    // Both callbacks capture this. They are bound to this one object and would point at the wrong
    // line if the arrows were copied to another.
    FArrowStart.OnChange = [this] { ArrowChanged(); };
    FArrowEnd.OnChange = [this] { ArrowChanged(); };
    SetControlBtnsFromFloat(std::vector<QPointF> { { 0, 0 }, { 70.75, 70.75 } });
}

const TClassInfo& TDrawObjLine::StaticClassInfo()
{
    using T = TDrawObjLine;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjLine"_s, &TDrawObjLayerBase::StaticClassInfo());
        b.Object(
            u"ArrowStart"_s, TArrow::StaticClassInfo(),
            [](auto& o) -> auto& { return o.ArrowStart(); });
        b.Object(
            u"ArrowEnd"_s, TArrow::StaticClassInfo(),
            [](auto& o) -> auto& { return o.ArrowEnd(); });
        b.Boolean(u"AutoReverseText"_s, &T::AutoReverseText, &T::SetAutoReverseText, true);
        b.Boolean(u"ReverseText"_s, &T::ReverseText, &T::SetReverseText, false);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjLine::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjLine::SetAutoReverseText(bool value)
{
    FAutoReverseText = value;
    Invalidate();
}

void TDrawObjLine::SetReverseText(bool value)
{
    FReverseText = value;
    Invalidate();
}

// Factor 1 gives the pen the heads at page size. DrawTo later overwrites them with sizes for its
// own scale.
void TDrawObjLine::ArrowChanged()
{
    ArrowsToPen(1);
    // The heads are part of the margin.
    UpdateOutline();
}

void TDrawObjLine::FontChanged()
{
    // The text height is part of the margin.
    UpdateOutline();
}

// Const although it writes to the pen, because the pen's heads are only a working copy of
// FArrowStart and FArrowEnd. Border colour and width are taken from the line, so a head's contour
// matches the stroke.
void TDrawObjLine::ArrowsToPen(double factor) const
{
    const auto take = [&](TArrowHead& head, const TArrow& arrow) {
        head.SetStyle(arrow.Style());
        // For asNone only the style is handed over; the head keeps its earlier sizes and colours,
        // which is why users of the heads test the style first.
        if (arrow.Style() == TArrowHeadStyle::asNone)
            return;
        head.Pen().SetColor(BorderColor());
        head.SetColor(arrow.Color());
        head.Pen().SetWidth(BorderWidth() * factor);
        head.SetSize(arrow.Size() * factor);
    };
    take(Pen().ArrowStart(), FArrowStart);
    take(Pen().ArrowEnd(), FArrowEnd);
}

void TDrawObjLine::Position(TFloatPoints points)
{
    if (points.empty())
        return;
    // The centre of the bounding box, not the mean of the points: (0, 0), (10, 0) and (10, 20)
    // give (5, 10).
    SetRotationPoint(GetPointsBoundsFloatRect(points).center());
    SetControlBtnsFromFloat(points);
}

void TDrawObjLine::Extend(bool toEnd, double distance)
{
    const TArrayOfFloatPoint points = ControlBtnsAsFloat();
    if (points.size() < 2 || !std::isfinite(distance))
        return;
    // Works on the unrotated control points. For an end segment from (0, 0) to (3, 4) and a
    // distance of 10 the direction is (0.6, 0.8), and the new point lies at (9, 12). A negative
    // distance puts the point back along the line instead.
    const auto [from, end] = EndSegment(points, toEnd);
    const std::optional<QPointF> u = Direction(from, end);
    if (!u)
        return;
    AddControlBtns(std::vector<QPointF> { end + *u * distance }, toEnd);
    RePaint();
}

void TDrawObjLine::Shrink(bool toEnd)
{
    // Two points are the least that still make a line, so the last segment stays.
    if (ControlBtnCount() <= 2)
        return;
    RemoveControlBtns(1, toEnd);
    RePaint();
}

// Text and arrow heads do not add up: the larger need wins and is put on top of the base margin. A
// head of size 12 on a border of width 3 needs 6 + 1.5, rounded up to 8. The final max with 0
// matters because a strongly negative padding can make the text's share negative, which would
// otherwise shrink the base margin.
int TDrawObjLine::GetExtraMargin() const
{
    double extra = 0;
    if (!Delphi::Trim(GetText()).isEmpty())
        extra = DrawnTextPadding(TextPadding()) + DrawnFont(Font()).GetTextMetrics().Height;
    for (const TArrow* arrow : { &FArrowStart, &FArrowEnd })
        if (arrow->Style() != TArrowHeadStyle::asNone)
            extra = std::max(extra, std::ceil(arrow->Size() / 2 + BorderWidth() / 2));
    return TDrawObjLayerBase::GetExtraMargin() + int(std::ceil(std::max(0.0, extra)));
}

bool TDrawObjLine::HitTest(const QPointF& viewportPoint) const
{
    // A width of 0 leaves the thick-line test nothing: what shows decides.
    return TDrawObjLayerBase::HitTest(viewportPoint) && BitmapHitAt(viewportPoint);
}

void TDrawObjLine::DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const
{
    if (UnrotatedOutline().empty() || bitmap.Empty())
        return;
    // Must come before the truncated points and head outlines are read, since the pen may still
    // hold heads sized for another scale, such as factor 1 from ArrowChanged.
    ArrowsToPen(scalingFactor);
    const TArrayOfFloatPoint points = ToTarget(UnrotatedOutline(), offset, scalingFactor);
    Pen().SetPoints(points);
    if (ShadowOffsetX() != 0 || ShadowOffsetY() != 0) {
        // The shadow follows the line as shortened for the arrow heads; the heads cast their own
        // shadows below.
        TArrayOfFloatPoint shadow = Pen().GetArrowTruncatedPoints();
        if (BorderWidth() - 1 > 0) {
            // The shadow path is offset by the border width less one pixel, scaled: width 5 at
            // factor 2 gives 8. The sign follows the winding because the side an offset goes to
            // depends on the order of the points.
            const double grow = (BorderWidth() - 1) * scalingFactor;
            shadow = InflatePoints(shadow, false, IsClockwise(shadow) ? grow : -grow);
        }
        // Scaled first and rounded afterwards, so that the offset stays in proportion: 3 at factor
        // 1.25 is 3.75 and becomes 4 pixels.
        const int dx = int(Delphi::Round(ShadowOffsetX() * scalingFactor));
        const int dy = int(Delphi::Round(ShadowOffsetY() * scalingFactor));
        DrawShadow(bitmap, shadow, dx, dy, IsClosed);
        // Heads are closed shapes whatever IsClosed says of the line, and a head without a style
        // has no outline to use.
        for (TArrowHead* head : { &Pen().ArrowStart(), &Pen().ArrowEnd() })
            if (head->Style() != TArrowHeadStyle::asNone)
                DrawShadow(bitmap, head->OutlinePoints(0), dx, dy, true);
    }
    DrawBorder(bitmap, points, BorderWidth(), scalingFactor);
    if (Delphi::Trim(GetText()).isEmpty())
        return;
    // Sets the points again instead of relying on what DrawBorder left in the pen.
    Pen().SetPoints(points);
    TArrayOfFloatPoint path = Pen().GetArrowTruncatedPoints();
    if (path.size() < 2)
        return;
    // Back to page pixels, so that font size, padding and border width apply unscaled during
    // layout. DrawPathText multiplies the finished glyphs by the same factor: at factor 2 a path
    // point (100, 40) is laid out as (50, 20) and its glyphs return to (100, 40).
    for (QPointF& p : path)
        p /= scalingFactor;
    DrawPathText(bitmap, std::move(path), scalingFactor);
}

void TDrawObjLine::DrawPathText(
    TBitmap32& bitmap, TArrayOfFloatPoint path, double scalingFactor) const
{
    // The path must not be empty; DrawTo passes at least two points. With automatic reversal
    // FReverseText has no effect, and only the two ends are compared: a path from x = 80 to x = 20
    // is turned round, while equal x values keep the order of the points.
    const bool reverse = FAutoReverseText ? path.back().x() < path.front().x() : FReverseText;
    if (reverse)
        std::reverse(path.begin(), path.end());
    const TTrueTypeFont font = DrawnFont(Font());
    TText32 text32;
    // The text is centred on the path and kept off its middle by half the border plus the padding:
    // width 4 and padding 3 give 5. The length limit is applied after the carriage returns are
    // gone, so they do not use it up.
    TGlyphOutlines glyphs = text32.GetEx(path, StripCR(GetText()).left(MaxDrawnTextLength), font,
        TTextAlignH::aCenter, TTextAlignV::aBottom, true,
        BorderWidth() / 2 + DrawnTextPadding(TextPadding()));
    for (auto& glyph : glyphs)
        for (auto& polygon : glyph)
            for (QPointF& p : polygon)
                p *= scalingFactor;
    DrawGlyphOutlines(bitmap, glyphs, Font().Color32());
}

// Kept apart from DrawDesigner so that the Bezier curve can draw its handle lines first and then
// the same frame and handles over them.
void TDrawObjLine::DrawLineDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const
{
    DrawDesignerFrame(buffer, ToViewportPixels(LineEdge(UnrotatedOutline(), BorderWidth() / 2)));
    DrawAllHandles(designer, ControlBtnCount(), buffer, &DrawDesignerHandle);
}

void TDrawObjLine::DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const
{
    DrawLineDesigner(designer, buffer);
}

// ---- TBezierChain -------------------------------------------------------------------------------

bool TBezierChain::IsValidCount(int count) noexcept
{
    // Accepts 4, 7, 10 and so on up to MaxControlBtns: one anchor, plus three points for each
    // curve.
    return count >= 4 && count <= MaxControlBtns && (count - 1) % 3 == 0;
}

// Places the handles on the straight line between the ends, so a new chain starts out straight.
// The difference is taken in double because two distant 32-bit coordinates could overflow. In raw
// units 0 and 10 give 0, 3, 7, 10; the second handle is measured back from the far end, which
// keeps the rounding symmetrical.
TArrayOfFixedPoint TBezierChain::FromEnds(const TFixedPoint& p0, const TFixedPoint& p3)
{
    const auto third = [](std::int32_t from, std::int32_t to) {
        return std::int32_t(from + std::lround((double(to) - from) / 3));
    };
    return { p0, { third(p0.X, p3.X), third(p0.Y, p3.Y) }, { third(p3.X, p0.X), third(p3.Y, p0.Y) },
        p3 };
}

// Changes only the neighbours of the moved point, never points[index] itself, which must still
// hold its old position when this runs because the anchor's shift is measured from it. An index
// outside the chain is refused; every other case returns true, even if no neighbour had to change.
bool TBezierChain::MoveRule(
    TArrayOfFixedPoint& points, int index, const TFixedPoint& newPoint, bool smooth)
{
    const int count = int(points.size());
    if (index < 0 || index >= count)
        return false;
    // Indices 0, 3, 6 are anchors. A handle at 3k + 2 belongs to the anchor after it, one at 3k +
    // 1 to the anchor before it: 2 and 4 both lead to 3.
    const int anchor = index % 3 == 2 ? index + 1 : index - index % 3;
    const QPointF p = FloatPoint(newPoint);
    if (anchor == index) {
        const QPointF delta = p - FloatPoint(points[std::size_t(index)]);
        // Both handles keep their position relative to the anchor: moving it from (10, 10) to (15,
        // 10) shifts each by (5, 0). The first and last anchors have just one handle, hence the
        // range test.
        for (const int handle : { index - 1, index + 1 })
            if (handle >= 0 && handle < count)
                points[std::size_t(handle)]
                    = FixedPoint(FloatPoint(points[std::size_t(handle)]) + delta);
        return true;
    }
    // The handles next to the two ends, index 1 and count - 2, have no partner across their
    // anchor, so they move alone. With 7 points only the handles 2 and 4 get past this test.
    if (!smooth || index < 2 || index > count - 3 || anchor >= count)
        return true;
    // The partner handle lies on the other side of the shared anchor.
    const int partner = anchor == index + 1 ? anchor + 1 : anchor - 1;
    // With anchor 3 at (10, 10), dragging handle 4 to (14, 12) puts handle 2 at (6, 8). The
    // partner takes over the distance as well as the direction, so the two curves meet without a
    // kink.
    points[std::size_t(partner)] = FixedPoint(Mirror(p, FloatPoint(points[std::size_t(anchor)])));
    return true;
}

TArrayOfFloatPoint TBezierChain::ExtendPoints(TFloatPoints points, bool toEnd, double distance)
{
    if (points.size() <= 3 || !std::isfinite(distance))
        return {};
    const auto [from, end] = EndSegment(points, toEnd);
    const std::optional<QPointF> u = Direction(from, end);
    if (!u)
        return {};
    // The first new handle mirrors the old end handle through the end anchor, so the curve runs on
    // smoothly. From (0, 0) to (10, 0) with distance 30, g is 10 and the new points are (20, 0),
    // (30, 0) and (40, 0).
    const double g = DistBetweenPoints(from, end);
    TArrayOfFloatPoint added { end + g * *u, end + (2.0 / 3) * distance * *u, end + distance * *u };
    // Before the start the outermost point has to come first, so that the new anchor begins the
    // chain and the mirrored handle stands next to the old first anchor.
    if (!toEnd)
        std::reverse(added.begin(), added.end());
    return added;
}

void TBezierChain::DrawHandleLines(TBitmap32& buffer, TFloatPoints viewportPoints)
{
    const int count = int(viewportPoints.size());
    const auto line = [&](int a, int b) {
        if (a < 0 || b < 0 || a >= count || b >= count)
            return;
        const QPointF pair[] = { viewportPoints[std::size_t(a)], viewportPoints[std::size_t(b)] };
        DrawStippledPolyline(buffer, pair, false, HandleStipple());
    };
    // Walks back one curve at a time, with i on its second handle. Seven points give the pairs 5-6
    // and 4-3, then 2-3 and 1-0. The range test in line covers counts that do not make a full
    // chain.
    for (int i = count - 2; i >= 1; i -= 3) {
        line(i, i + 1);
        line(i - 1, i - 2);
    }
}

// ---- TDrawObjBezier -----------------------------------------------------------------------------

TDrawObjBezier::TDrawObjBezier(TLayerCollection& collection)
    : TDrawObjLine(collection)
{
    // The base constructor has left two control points, the ends of a straight line. They become
    // the end anchors of a four-point chain, the smallest that IsValidControlBtnCount accepts.
    SetControlBtns(TBezierChain::FromEnds(ControlBtns()[0], ControlBtns()[1]));
}

const TClassInfo& TDrawObjBezier::StaticClassInfo()
{
    using T = TDrawObjBezier;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjBezier"_s, &TDrawObjLine::StaticClassInfo());
        b.Boolean(u"Smooth"_s, &T::Smooth, &T::SetSmooth, true);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjBezier::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjBezier::Position(TFloatPoints points)
{
    // Any other count leaves both the rotation point and the control points as they were.
    if (TBezierChain::IsValidCount(int(points.size())))
        TDrawObjLine::Position(points);
}

void TDrawObjBezier::Extend(bool toEnd, double distance)
{
    const TArrayOfFloatPoint added
        = TBezierChain::ExtendPoints(ControlBtnsAsFloat(), toEnd, distance);
    if (added.empty())
        return;
    AddControlBtns(added, toEnd);
    RePaint();
}

void TDrawObjBezier::Shrink(bool toEnd)
{
    // One curve must remain. A chain counts 4, 7, 10 and so on, so seven points are the fewest
    // that can give up three.
    if (ControlBtnCount() <= 6)
        return;
    RemoveControlBtns(3, toEnd);
    RePaint();
}

bool TDrawObjBezier::IsValidControlBtnCount(int count) const
{
    return TBezierChain::IsValidCount(count);
}

TArrayOfFloatPoint TDrawObjBezier::GetUnrotatedOutline() const
{
    return GetCubicBezierPoints(ControlBtnsAsFloat());
}

bool TDrawObjBezier::CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre)
{
    // The order matters: the base may refuse the move, and then no handle may be touched. MoveRule
    // gets newPoint as the base left it and writes the neighbours straight into FControlBtns.
    return TDrawObjLine::CanMoveButton(index, newPoint, recentre)
        && TBezierChain::MoveRule(FControlBtns, index, newPoint, FSmooth);
}

void TDrawObjBezier::DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const
{
    // Drawn first, so that the frame and the handles lie on top of the stippled lines.
    TBezierChain::DrawHandleLines(buffer, ToViewportPixels(ControlBtnsAsFloat()));
    DrawLineDesigner(designer, buffer);
}

// ---- TDrawObjWideBezier -------------------------------------------------------------------------

TDrawObjWideBezier::TDrawObjWideBezier(TLayerCollection& collection)
    : TDrawObjNonTextBase(collection)
{
    IsClosed = false;
    FillLast = true;
    Pen().SetEndStyle(TEndStyle::esRounded);
    TDrawObjNonTextBase::SetBorderColor(clTransparent32);
    // Matches the initial FFillWidth. SetFillWidth would not do here: it returns early on an
    // unchanged value and would leave the border width as it was.
    SetBorderWidth(24);
    SetControlBtns(TBezierChain::FromEnds(FixedPoint({ 0, 0 }), FixedPoint({ 70.75, 70.75 })));
}

const TClassInfo& TDrawObjWideBezier::StaticClassInfo()
{
    using T = TDrawObjWideBezier;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjWideBezier"_s, &TDrawObjNonTextBase::StaticClassInfo());
        // Stored after the border width, the fill width must not take it along when read.
        b.Float(u"FillWidth"_s, &T::FillWidth, &T::SetFillWidth)
            .ReadFromStoreBy(&T::SetStoredFillWidth);
        b.Boolean(u"Smooth"_s, &T::Smooth, &T::SetSmooth, true);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjWideBezier::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjWideBezier::SetFillWidth(double value)
{
    if (std::isnan(value))
        return;
    value = std::clamp(value, 0.0, MaxCoordinate);
    // An unchanged width leaves the border width alone too, even if that has been set separately
    // in the meantime.
    if (value == FFillWidth)
        return;
    FFillWidth = value;
    SetBorderWidth(value);
}

void TDrawObjWideBezier::SetStoredFillWidth(double value)
{
    if (std::isnan(value))
        return;
    // Bypasses SetBorderWidth, so it has to ask for the new outline itself.
    FFillWidth = std::clamp(value, 0.0, MaxCoordinate);
    UpdateOutline();
}

// The argument is dropped on purpose: the border width only serves to size the margin and the
// frame, and a visible colour would paint a stroke over the band.
void TDrawObjWideBezier::SetBorderColor(TColor32)
{
    TDrawObjNonTextBase::SetBorderColor(clTransparent32);
}

void TDrawObjWideBezier::Position(TFloatPoints points)
{
    // Checked before the rotation point is set, so a refused chain changes nothing.
    if (!TBezierChain::IsValidCount(int(points.size())))
        return;
    SetRotationPoint(GetPointsBoundsFloatRect(points).center());
    SetControlBtnsFromFloat(points);
}

void TDrawObjWideBezier::Extend(bool toEnd, double distance)
{
    const TArrayOfFloatPoint added
        = TBezierChain::ExtendPoints(ControlBtnsAsFloat(), toEnd, distance);
    if (added.empty())
        return;
    AddControlBtns(added, toEnd);
    RePaint();
}

void TDrawObjWideBezier::Shrink(bool toEnd)
{
    // As with the curve, at least four points must be left after three are removed.
    if (ControlBtnCount() <= 6)
        return;
    RemoveControlBtns(3, toEnd);
    RePaint();
}

bool TDrawObjWideBezier::IsValidControlBtnCount(int count) const
{
    return TBezierChain::IsValidCount(count);
}

TArrayOfFloatPoint TDrawObjWideBezier::GetUnrotatedOutline() const
{
    return GetCubicBezierPoints(ControlBtnsAsFloat());
}

bool TDrawObjWideBezier::CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre)
{
    return TDrawObjNonTextBase::CanMoveButton(index, newPoint, recentre)
        && TBezierChain::MoveRule(FControlBtns, index, newPoint, FSmooth);
}

bool TDrawObjWideBezier::HitTest(const QPointF& viewportPoint) const
{
    // The pixel test narrows the base result to what is really painted, so a click on a
    // transparent part of the band does not hit.
    return TDrawObjNonTextBase::HitTest(viewportPoint) && BitmapHitAt(viewportPoint);
}

void TDrawObjWideBezier::DrawFill(
    TBitmap32& bitmap, TFloatPoints points, double scalingFactor) const
{
    // The limit of one pixel applies to the unscaled width, so a thinner band stays invisible at
    // every zoom. The colour list must not be empty because the plain fill reads its first entry.
    if (FFillWidth < 1 || FillColors().empty() || points.size() < 2)
        return;
    TArrayOfFloatPoint band;
    // The width is split over both sides of the curve: 24 at factor 2 gives 24 pixels on each
    // side, a band of 48.
    GetThickLineOutline(points, false, band, FFillWidth * scalingFactor / 2);
    if (band.size() < 3)
        return;
    const TArrayOfColor32& colors = FillColors();
    switch (FillStyle()) {
    case TFillStyle::fsPlain:
        // A plain fill uses only the first colour and is skipped when that is fully transparent.
        // The gradients get the whole list; other styles paint nothing.
        if (AlphaComponent(colors.front()) != 0) {
            TPolygon32Ex polygon;
            polygon.SetAntialiased(true);
            polygon.AddPoints(band);
            polygon.DrawFill(bitmap, colors.front());
        }
        break;
    case TFillStyle::fsGradiant:
        LinearGradientFillPolygon(bitmap, band, clTransparent32, colors, 0);
        break;
    case TFillStyle::fsRadial:
        RadialGradientFillPolygon(bitmap, band, 0, colors);
        break;
    default:
        break;
    }
}

void TDrawObjWideBezier::DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const
{
    TBezierChain::DrawHandleLines(buffer, ToViewportPixels(ControlBtnsAsFloat()));
    DrawDesignerFrame(buffer, ToViewportPixels(LineEdge(UnrotatedOutline(), BorderWidth() / 2)));
    DrawAllHandles(designer, ControlBtnCount(), buffer, &DrawDesignerHandle);
}

// ---- TDrawObjPoint ------------------------------------------------------------------------------

TDrawObjPoint::TDrawObjPoint(TLayerCollection& collection)
    : TDrawObjNonTextBase(collection)
{
    SetFillColor(clBlack32);
    SetRotationPoint(QPointF(0, 0));
    SetControlBtnsFromFloat(std::vector<QPointF> { { 0, 0 } });
}

const TClassInfo& TDrawObjPoint::StaticClassInfo()
{
    using T = TDrawObjPoint;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjPoint"_s, &TDrawObjNonTextBase::StaticClassInfo());
        b.StoreEmptyInherited(u"FillColors"_s);
        // Stored after the border width, the radius must not take it along when read.
        b.Float(u"Radius"_s, &T::Radius, &T::SetRadius).ReadFromStoreBy(&T::SetStoredRadius);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjPoint::ClassInfo() const
{
    return StaticClassInfo();
}

void TDrawObjPoint::SetRadius(double value)
{
    if (std::isnan(value))
        return;
    value = std::clamp(value, 0.0, MaxPointRadius);
    if (value == FRadius)
        return;
    // The border width takes over the radius, but only when the radius really changes.
    FRadius = value;
    SetBorderWidth(FRadius);
}

void TDrawObjPoint::SetStoredRadius(double value)
{
    if (std::isnan(value))
        return;
    // The border width is left as the store gives it, so the outline is refreshed here directly.
    FRadius = std::clamp(value, 0.0, MaxPointRadius);
    UpdateOutline();
}

void TDrawObjPoint::Position(const QPointF& point)
{
    SetRotationPoint(point);
    SetControlBtnsFromFloat(std::vector<QPointF> { point });
}

int TDrawObjPoint::GetExtraMargin() const
{
    // Replaces the base margin instead of adding to it. Radius 7.5 with a shadow of (3, -5) gives
    // 8 + 5 = 13, the same on all sides whichever way the shadow falls.
    return int(std::ceil(FRadius)) + std::max(std::abs(ShadowOffsetX()), std::abs(ShadowOffsetY()));
}

bool TDrawObjPoint::IsButtonVisible(int) const
{
    // A dot shows no handle of its own, as it is dragged as a whole.
    return false;
}

bool TDrawObjPoint::IsValidControlBtnCount(int count) const
{
    return count == 1;
}

TArrayOfFloatPoint TDrawObjPoint::GetUnrotatedOutline() const
{
    // Guards the access to the first control point. With the centre at (20, 20) and radius 8 the
    // ellipse fills the square from 12 to 28.
    if (ControlBtnCount() == 0)
        return {};
    const QPointF c = FloatPoint(ControlBtns()[0]);
    return GetEllipsePoints(QRectF(c - QPointF(FRadius, FRadius), c + QPointF(FRadius, FRadius)));
}

void TDrawObjPoint::DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const
{
    if (UnrotatedOutline().empty() || bitmap.Empty())
        return;
    const TArrayOfFloatPoint points = ToTarget(UnrotatedOutline(), offset, scalingFactor);
    // Shadow, fill and border are painted in this order, each over the one before.
    DrawOutlineShadow(bitmap, points, scalingFactor, true);
    if (points.size() == 1) {
        // An outline of a single point has no area to fill and is set as one pixel. Rounding down
        // instead of towards zero sends -0.5 to -1, outside the bitmap, so a dot just beyond the
        // edge does not show up in the first column or row.
        const QPoint p(int(std::floor(points[0].x())), int(std::floor(points[0].y())));
        if (bitmap.BoundsRect().contains(p))
            bitmap.SetPixel(p.x(), p.y(), BorderColor());
        bitmap.Changed();
        return;
    }
    DrawFill(bitmap, points, scalingFactor);
    DrawBorder(bitmap, points, BorderWidth(), scalingFactor);
}

void TDrawObjPoint::DrawDesigner(const IDrawObjDesigner&, TBitmap32& buffer) const
{
    if (ControlBtnCount() == 0)
        return;
    // The frame is a square as large as the margin, so it encloses the shadow's reach as well as
    // the dot.
    const double m = GetExtraMargin();
    const QPointF c = FloatPoint(ControlBtns()[0]);
    DrawDesignerFrame(buffer,
        ToViewportPixels(
            MakeArrayOfFloatPointsFromRect(QRectF(c - QPointF(m, m), c + QPointF(m, m)))));
}
