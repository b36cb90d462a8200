/*
 * Keeps a picture, places it in a box that may be turned, and paints it there. The box is stored
 * as two opposite corners, which PlaceCorners derives from a size, the rotation point and the
 * angle. Painting uses FilledPicture, which is either the picture itself or a cached copy with its
 * background filled; PictureChanged and FillChanged drop that copy. Drawing and planning both get
 * their rectangles from PictureInBox, so a picture resampled ahead has the size that drawing asks
 * for.
 */
#include "source/creator/UDrawObjGraphic.h"

#include "source/creator/UPagePainter.h"

#include "platform/graphics/Resampler.h"
#include "platform/graphics/ScalingPlan.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UGraphicsUtils.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr double DegToRad = std::numbers::pi / 180;

bool PictureFits(const TBitmap32& picture)
{
    return picture.Width() <= MaxPictureSide && picture.Height() <= MaxPictureSide
        && picture.PixelCount() <= MaxPicturePixels;
}

} // namespace

TDrawObjGraphic::TDrawObjGraphic(TLayerCollection& collection)
    : TDrawObjLayerBase(collection)
{
    FUnpublishedProps.append(u"PictureData"_s);
    FPic.SetResampler(TResamplerKind::rkLanczos);
    FPic.SetDrawMode(TDrawMode::dmBlend);
    SetFillColors({});
    SetBorderColor(clTransparent32);
    SetControlBtnsFromFloat(std::vector<QPointF> { { 0, 0 }, { 70.75, 70.75 } });
}

const TClassInfo& TDrawObjGraphic::StaticClassInfo()
{
    using T = TDrawObjGraphic;
    static const TClassInfo info = [] {
        TClassInfoBuilder<T> b(u"TDrawObjGraphic"_s, &TDrawObjLayerBase::StaticClassInfo());
        b.Boolean(u"AllowResizing"_s, &T::AllowResizing, &T::SetAllowResizing, true);
        b.Integer(u"Angle"_s, &T::Angle, &T::SetAngle, 0);
        b.Boolean(u"ProportionalSizing"_s, &T::ProportionalSizing, &T::SetProportionalSizing, true);
        b.Integer(u"Scale"_s, &T::Scale, &T::SetScale, 100);
        b.Boolean(u"Transparent"_s, &T::Transparent, &T::SetTransparent, false);
        b.Color32(
            u"BackgroundColor32"_s, &T::BackgroundColor32, &T::SetBackgroundColor32, clWhite32);
        b.Boolean(
            u"BackgroundDoReplace"_s, &T::BackgroundDoReplace, &T::SetBackgroundDoReplace, false);
        b.Integer(u"BackgroundReplaceTolerance"_s, &T::BackgroundReplaceTolerance,
            &T::SetBackgroundReplaceTolerance, 0);
        // The constructor's list is not empty, so an emptied list must be written too.
        b.String(u"BackgroundFillPositionsAsString"_s, &T::BackgroundFillPositionsAsString,
            &T::SetBackgroundFillPositionsAsString, true);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TDrawObjGraphic::ClassInfo() const
{
    return StaticClassInfo();
}

// ---- published ------------------------------------------------------------------------------

void TDrawObjGraphic::SetAllowResizing(bool value)
{
    FAllowResizing = value;
}

void TDrawObjGraphic::SetAngle(int value)
{
    TurnAngle(FAngle, value);
}

void TDrawObjGraphic::SetProportionalSizing(bool value)
{
    FProportionalSizing = value;
}

// The scale is a percentage of the picture's own size, limited to 10 to 1000. A picture of 400 by
// 300 at 50 gets a box of 200 by 150 around the unchanged rotation point. Without a picture the
// value is kept and the corners stay.
void TDrawObjGraphic::SetScale(int value)
{
    FScale = std::clamp(value, 10, 1000);
    if (FPic.Empty())
        return;
    PlaceCorners(FPic.Width() * FScale / 100.0, FPic.Height() * FScale / 100.0);
}

void TDrawObjGraphic::SetTransparent(bool value)
{
    if (value == FTransparent)
        return;
    // An empty picture has no pixels to change, so switching on is refused; switching off still
    // goes through.
    if (value && FPic.Empty())
        return;
    FTransparent = value;
    // Only the colour bits are compared and only the alpha is changed, so the way back finds the
    // same pixels: 0xFFFF0000 becomes 0x00FF0000 and later 0xFFFF0000 again. A partly see-through
    // pixel of this colour comes back opaque.
    const std::uint32_t rgb = Raw(FTransparentColor) & 0x00FFFFFFu;
    std::uint32_t* p = FPic.Bits();
    for (std::int64_t i = 0; i < FPic.PixelCount(); ++i)
        if ((p[i] & 0x00FFFFFFu) == rgb)
            p[i] = value ? rgb : (rgb | 0xFF000000u);
    PictureChanged();
}

void TDrawObjGraphic::SetBackgroundColor32(TColor32 value)
{
    FBackgroundColor32 = value;
    FillChanged();
}

void TDrawObjGraphic::SetBackgroundDoReplace(bool value)
{
    FBackgroundDoReplace = value;
    FillChanged();
}

void TDrawObjGraphic::SetBackgroundReplaceTolerance(int value)
{
    FBackgroundReplaceTolerance = std::clamp(value, 0, 255);
    FillChanged();
}

QString TDrawObjGraphic::BackgroundFillPositionsAsString() const
{
    QStringList parts;
    for (const QPoint& p : FBackgroundFillPositions)
        parts.append(u"(%1,%2)"_s.arg(p.x()).arg(p.y()));
    return parts.join(u';');
}

// The reader is lenient: brackets are dropped, a piece without exactly two parts is skipped, and a
// part that is no number counts as 0. From "(3,4);(12,x);7" come the points (3, 4) and (12, 0).
// Reading stops at MaxFillPositions points.
void TDrawObjGraphic::SetBackgroundFillPositionsAsString(const QString& value)
{
    std::vector<QPoint> points;
    for (const QString& piece : value.split(u';')) {
        QString text = piece;
        text.remove(u'(');
        text.remove(u')');
        const QStringList xy = text.split(u',');
        if (xy.size() != 2)
            continue;
        points.emplace_back(Delphi::StrToIntDef(Delphi::Trim(xy[0]), 0),
            Delphi::StrToIntDef(Delphi::Trim(xy[1]), 0));
        if (points.size() >= std::size_t(MaxFillPositions))
            break;
    }
    SetBackgroundFillPositions(points);
}

// ---- public -----------------------------------------------------------------------------------

void TDrawObjGraphic::PictureChanged()
{
    // The filled copy was made from the old pixels; FilledPicture makes a new one when it is next
    // needed.
    FFilled.reset();
    Invalidate();
}

void TDrawObjGraphic::FillChanged()
{
    // The copy depends on the colour, the tolerance and the fill points as well, so each of their
    // setters ends up here.
    FFilled.reset();
    Invalidate();
}

void TDrawObjGraphic::SetBackgroundFillPositions(const std::vector<QPoint>& value)
{
    FBackgroundFillPositions = value;
    if (FBackgroundFillPositions.size() > std::size_t(MaxFillPositions))
        FBackgroundFillPositions.resize(std::size_t(MaxFillPositions));
    FillChanged();
}

void TDrawObjGraphic::ResetBackgroundFillPositions()
{
    SetBackgroundFillPositions({ QPoint(0, 0) });
}

void TDrawObjGraphic::BackgroundFillPositionsAdd(QPoint point)
{
    if (FBackgroundFillPositions.size() >= std::size_t(MaxFillPositions))
        return;
    FBackgroundFillPositions.push_back(point);
    FillChanged();
}

void TDrawObjGraphic::BackgroundFillPositionsDelete(int index)
{
    if (index < 0 || index >= int(FBackgroundFillPositions.size()))
        return;
    FBackgroundFillPositions.erase(FBackgroundFillPositions.begin() + index);
    FillChanged();
}

QSize TDrawObjGraphic::ImageSize() const
{
    return FPic.Empty() ? QSize(0, 0) : FPic.Size();
}

void TDrawObjGraphic::DetectTransparentColor()
{
    FTransparent = false;
    if (FPic.Empty()) {
        FTransparentColor = clWhite32;
        return;
    }
    // Without a see-through pixel the top left one supplies the colour that SetTransparent would
    // make see-through later.
    FTransparentColor = FPic.Pixel(0, 0);
    // Read only: a picture shared with an undo step is not copied for it.
    const std::uint32_t* p = std::as_const(FPic).Bits();
    const std::int64_t count = FPic.PixelCount();
    // The first pixel with alpha 0 decides, and its colour is stored as opaque: 0x0000FF00 gives
    // 0xFF00FF00. A pixel with alpha 0x80 does not count.
    for (std::int64_t i = 0; i < count; ++i)
        if ((p[i] >> 24) == 0) {
            FTransparent = true;
            FTransparentColor = Color32FromRaw(p[i] | 0xFF000000u);
            return;
        }
}

// Replaces both corners, half the size to either side of the rotation point, so the rotation point
// and FAngle must be set before the call. Around (100, 100) a size of 40 by 20 gives (80, 90) and
// (120, 110) at angle 0; at other angles the two are turned about the centre.
void TDrawObjGraphic::PlaceCorners(double width, double height)
{
    const QPointF c = RotationPoint();
    const QPointF half(width / 2, height / 2);
    SetControlBtnsFromFloat(
        RotatePoints(std::vector<QPointF> { c - half, c + half }, c, FAngle * DegToRad));
}

bool TDrawObjGraphic::LoadPicture(QIODevice& stream)
{
    // Loaded into a local bitmap first, so a stream that fails or a picture that is too large
    // leaves the current one in place.
    TBitmap32 picture;
    if (!LoadGraphicToBitmap32(stream, picture) || picture.Empty() || !PictureFits(picture))
        return false;
    FPic = std::move(picture);
    // These settings belong to the bitmap, so they are made again after it has been replaced.
    FPic.SetResampler(TResamplerKind::rkLanczos);
    FPic.SetDrawMode(TDrawMode::dmBlend);
    PictureChanged();
    return true;
}

bool TDrawObjGraphic::Position(const QRectF& rect, int angleDegrees, QIODevice& stream)
{
    if (!LoadPicture(stream))
        return false;
    Position(rect, angleDegrees);
    return true;
}

void TDrawObjGraphic::Position(const QRectF& rect, int angleDegrees)
{
    DetectTransparentColor();
    FitPicture(rect, angleDegrees);
}

// Centres the box on rect and, with ProportionalSizing, makes it the largest whole percentage of
// the picture that fits, up to rounding. A picture of 400 by 200 in a square of 100 gets min(25,
// 50) = 25 and a box of 100 by 50. Without ProportionalSizing the box is rect itself. A rect
// without area gives the picture's own size, or 6 by 6 when there is no picture.
void TDrawObjGraphic::FitPicture(const QRectF& rect, int angleDegrees)
{
    SetRotationPoint(rect.center());
    double w = rect.width();
    double h = rect.height();
    if (w > 0 && h > 0) {
        if (FPic.Empty()) {
            FScale = 100;
        } else {
            const double scale = std::min(w * 100 / FPic.Width(), h * 100 / FPic.Height());
            // The box uses this value, while FScale is held within 10 to 1000. A picture of 2000
            // by 1000 in a square of 60 gets a box of 60 by 30 from 3 percent, but FScale becomes
            // 10.
            const int rounded = int(std::clamp<std::int64_t>(Delphi::Round(scale), 1, 1000000));
            FScale = std::clamp(rounded, 10, 1000);
            if (FProportionalSizing) {
                w = FPic.Width() * rounded / 100.0;
                h = FPic.Height() * rounded / 100.0;
            }
        }
    } else {
        FScale = 100;
        w = FPic.Empty() ? 6 : FPic.Width();
        h = FPic.Empty() ? 6 : FPic.Height();
    }
    // Assigned directly, not through SetAngle: PlaceCorners builds the corners anew at this angle,
    // so there are no old ones to turn.
    FAngle = angleDegrees;
    PlaceCorners(w, h);
}

// Exchanges the picture but keeps the rotation point, the angle and the scale. With
// ProportionalSizing the box follows the new picture: 300 by 200 at scale 50 gives 150 by 100.
// Otherwise the present width and height stay and the picture is stretched into them.
bool TDrawObjGraphic::SetImage(QIODevice& stream)
{
    if (!LoadPicture(stream))
        return false;
    DetectTransparentColor();
    double w = Location().width();
    double h = Location().height();
    if (FProportionalSizing) {
        w = FPic.Width() * FScale / 100.0;
        h = FPic.Height() * FScale / 100.0;
    }
    PlaceCorners(w, h);
    return true;
}

void TDrawObjGraphic::SetPicture(TBitmap32 picture)
{
    // Unlike LoadPicture, a picture that is too large does not leave the old one in place: it is
    // replaced by an empty one.
    if (!PictureFits(picture))
        picture = TBitmap32();
    FPic = std::move(picture);
    FPic.SetResampler(TResamplerKind::rkLanczos);
    FPic.SetDrawMode(TDrawMode::dmBlend);
    PictureChanged();
}

void TDrawObjGraphic::SetStorePicture(TBitmap32 picture)
{
    SetPicture(std::move(picture));
    // The stored pixels already show the see-through colour; find it again without changing a
    // pixel, so that a Transparent line read next does not turn another colour see-through.
    const bool transparent = FTransparent;
    DetectTransparentColor();
    FTransparent = transparent;
}

void TDrawObjGraphic::Rotate(int degrees)
{
    if (degrees != 0)
        SetAngle(FAngle + degrees);
}

void TDrawObjGraphic::ReplaceBackground(TBitmap32& bitmap) const
{
    if (!FBackgroundDoReplace || bitmap.Empty())
        return;
    FloodFillBitmap32Points(
        bitmap, FBackgroundFillPositions, FBackgroundColor32, FBackgroundReplaceTolerance);
}

// The copy is made on first use and kept, so repeated painting does not fill again. FPic itself
// stays unfilled, which lets the replacement be switched off or changed later. A reference to the
// copy ends with the next PictureChanged or FillChanged.
const TBitmap32& TDrawObjGraphic::FilledPicture() const
{
    if (!FBackgroundDoReplace)
        return FPic;
    if (!FFilled) {
        FFilled = FPic.Clone();
        ReplaceBackground(*FFilled);
    }
    return *FFilled;
}

// ---- geometry ---------------------------------------------------------------------------------

bool TDrawObjGraphic::IsButtonVisible(int) const
{
    return FAllowResizing;
}

bool TDrawObjGraphic::IsValidControlBtnCount(int count) const
{
    return count == 2;
}

TArrayOfFloatPoint TDrawObjGraphic::GetUnrotatedOutline() const
{
    if (ControlBtnCount() == 0)
        return {};
    return MakeArrayOfFloatPointsFromRect(BoundsTurnedBack(FAngle));
}

TArrayOfFloatPoint TDrawObjGraphic::GetOutline() const
{
    return RotatePoints(GetUnrotatedOutline(), RotationPoint(), FAngle * DegToRad);
}

bool TDrawObjGraphic::CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre)
{
    if (!TDrawObjLayerBase::CanMoveButton(index, newPoint, recentre))
        return false;
    if (FPic.Empty() || !FProportionalSizing)
        return true;
    // The proportions come from the picture, not from the present box, so a box that was stretched
    // before returns to them with the first accepted drag.
    return KeepBoxAspect(ControlBtnsAsFloat(), RotationPoint(), FAngle, index, newPoint,
        double(FPic.Width()) / FPic.Height());
}

bool TDrawObjGraphic::HitTest(const QPointF& viewportPoint) const
{
    // Only an upright box can be left to the base test; a turned one is tested against the path of
    // its turned frame.
    if (FAngle == 0)
        return TDrawObjLayerBase::HitTest(viewportPoint);
    return InHitPath(viewportPoint);
}

std::optional<QPainterPath> TDrawObjGraphic::GetHitPath() const
{
    return PolygonPath(TurnedFrame(FAngle));
}

// ---- painting ---------------------------------------------------------------------------------

void TDrawObjGraphic::DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const
{
    if (bitmap.Empty() || UnrotatedOutline().empty())
        return;
    if (FPic.Empty()) {
        // A placeholder on screen only, never in a page picture.
        if (scalingFactor != 1)
            return;
        static const TColor32 stipple[] = { clRed32, clTransparent32, clTransparent32 };
        const TArrayOfFloatPoint frame = ToTarget(
            RotatePoints(UnrotatedOutline(), RotationPoint(), FAngle * DegToRad), offset, 1);
        DrawStippledPolyline(bitmap, frame, true, stipple);
        return;
    }
    DrawPictureInBox(
        bitmap, FilledPicture(), Location(), UnrotatedOutline(), FAngle, offset, scalingFactor);
}

void TDrawObjGraphic::PlanScaling(
    TScalingPlan& plan, const TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const
{
    // The same cases are left out as in DrawTo, and the placeholder frame needs no resampled
    // picture.
    if (bitmap.Empty() || UnrotatedOutline().empty() || FPic.Empty())
        return;
    PlanPictureInBox(plan, bitmap, FilledPicture(), Location(), UnrotatedOutline(), FAngle, offset,
        scalingFactor);
}

void TDrawObjGraphic::PaintInto(TPagePainter& painter) const
{
    if (FPic.Empty()) {
        // What shows without a picture is the screen's business: drawn as DrawTo draws it.
        TDrawObjLayerBase::PaintInto(painter);
        return;
    }
    if (UnrotatedOutline().empty())
        return;
    painter.DrawPictureInBox(FilledPicture(), Location(), UnrotatedOutline(), FAngle);
}

void TDrawObjGraphic::PlanPaintInto(TPagePainter& painter) const
{
    if (!FPic.Empty() && !UnrotatedOutline().empty())
        painter.PlanPictureInBox(FilledPicture(), Location(), UnrotatedOutline(), FAngle);
}

void TDrawObjGraphic::DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const
{
    // The frame comes first so that the handles lie over its lines.
    DrawDesignerFrame(buffer, ToViewportPixels(TurnedFrame(FAngle)));
    DrawDesignerHandles(designer, buffer);
}

// ---- pictures in a turned box ----------------------------------------------------------------

bool KeepBoxAspect(TFloatPoints controlBtns, const QPointF& rotationPoint, int angle, int index,
    TFixedPoint& newPoint, double aspect)
{
    // With nothing to keep in proportion the point is accepted as it is.
    if (controlBtns.size() != 2 || !(aspect > 0) || !std::isfinite(aspect))
        return true;
    const double a = angle * DegToRad;
    const QPointF& c = rotationPoint;
    // Both corners are turned back upright, so that their differences in x and y are the box's
    // width and height.
    const QPointF other = RotatePoint(controlBtns[index == 0 ? 1 : 0], c, -a);
    QPointF p = RotatePoint(FloatPoint(newPoint), c, -a);
    const double dx = p.x() - other.x();
    const double dy = p.y() - other.y();
    // Refuses a nearly flat box, which also keeps the division below away from zero.
    if (std::abs(dy) < 6)
        return false;
    // The side that is too long gives way. With an aspect of 2, a drag to 100 by 30 becomes 60 by
    // 30, and one to 40 by 30 becomes 40 by 20.
    if (std::abs(dx / dy) >= aspect)
        p.setX(other.x() + dy * aspect);
    else
        p.setY(other.y() + dx / aspect);
    newPoint = FixedPoint(RotatePoint(FloatPoint(FixedPoint(p)), c, a));
    return true;
}

namespace {

// Where DrawPictureInBox puts the picture: unturned, the part Source of the picture into Target
// of the bitmap; turned, the whole picture resampled to Size first.
struct TPictureInBox
{
    // False means that there is nothing to draw; the other fields are then left at their defaults.
    bool Shows = false;
    bool Turned = false;
    QRect Target;
    QRect Source;
    // Set for a turned box only; an upright one has its size in Target.
    QSize Size;
};

TPictureInBox PictureInBox(const TBitmap32& bitmap, const TBitmap32& picture,
    const QRectF& location, TFloatPoints unrotatedOutline, int angle, const QPointF& offset,
    double scalingFactor)
{
    TPictureInBox box;
    if (bitmap.Empty() || picture.Empty())
        return box;
    const auto at = [&](double v, double o) { return int(Delphi::Round((v - o) * scalingFactor)); };
    if (angle == 0) {
        const QRectF& l = location;
        // The edges are rounded, not the size, so two boxes that share an edge also share it in
        // pixels. QRect counts its last pixel as inside, hence the -1: edges at 10 and 50 give the
        // pixels 10 to 49.
        const QRect target(QPoint(at(l.left(), offset.x()), at(l.top(), offset.y())),
            QPoint(at(l.right(), offset.x()) - 1, at(l.bottom(), offset.y()) - 1));
        const QRect visible = target.intersected(bitmap.BoundsRect());
        if (visible.isEmpty())
            return box;
        box.Shows = true;
        if (visible == target) {
            box.Target = target;
            box.Source = picture.BoundsRect();
            return box;
        }
        // Only the part that shows is resampled (a page picture at a large zoom).
        const double sx = double(picture.Width()) / target.width();
        const double sy = double(picture.Height()) / target.height();
        // The visible part is mapped back to picture pixels. A picture 1000 wide, drawn 2000 wide
        // from -500 on a bitmap 800 wide, has sx = 0.5 and needs the 400 columns from 250 on.
        const QRectF source((visible.left() - target.left()) * sx,
            (visible.top() - target.top()) * sy, visible.width() * sx, visible.height() * sy);
        box.Target = visible;
        // Widened to whole pixels, so that a partly covered column or row at the border is not
        // lost: 10.2 to 20.7 becomes 10 to 21.
        box.Source = source.toAlignedRect();
        return box;
    }
    const QRect r = GetPointsBoundsRect(unrotatedOutline);
    const int w = int(Delphi::Round(r.width() * scalingFactor));
    const int h = int(Delphi::Round(r.height() * scalingFactor));
    // A turned picture is resampled whole, even when little of it shows, so a large zoom could ask
    // for a huge bitmap; above the limit nothing is drawn. The product is taken in 64 bits because
    // 60000 by 60000 no longer fits into 32.
    if (w <= 0 || h <= 0 || std::int64_t(w) * h > MaxPicturePixels)
        return box;
    box.Shows = true;
    box.Turned = true;
    box.Source = picture.BoundsRect();
    box.Size = QSize(w, h);
    return box;
}

} // namespace

void DrawPictureInBox(TBitmap32& bitmap, const TBitmap32& picture, const QRectF& location,
    TFloatPoints unrotatedOutline, int angle, const QPointF& offset, double scalingFactor)
{
    const TPictureInBox box = PictureInBox(
        bitmap, picture, location, std::move(unrotatedOutline), angle, offset, scalingFactor);
    if (!box.Shows)
        return;
    if (!box.Turned) {
        picture.DrawTo(bitmap, box.Target, box.Source);
        return;
    }
    const int w = box.Size.width();
    const int h = box.Size.height();
    // Resampled to its drawn size first (Lanczos), then only turned.
    const TScalingPlan* plan = TScalingPlan::Current();
    // A current plan may already hold this part of the picture at this size; without a match it is
    // resampled here.
    const TBitmap32* planned = plan ? plan->Find(picture, box.Source, w, h) : nullptr;
    TBitmap32 resampled;
    if (!planned)
        resampled = Resample(picture, box.Source, w, h, picture.Resampler());
    const TBitmap32& sized = planned ? *planned : resampled;
    const QPointF centre = (location.center() - offset) * scalingFactor;
    QTransform transform;
    // Qt applies these steps to the picture in reverse order: its middle goes to the origin, it is
    // turned there, and then it moves to the box's centre. Qt turns clockwise on screen for
    // positive degrees, so the minus makes a positive angle turn the other way.
    transform.translate(centre.x(), centre.y());
    transform.rotate(-angle);
    transform.translate(-w / 2.0, -h / 2.0);
    {
        // The inner block ends the painter before Changed is called below.
        QPainter painter(&bitmap.MutableImage());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The painter does not know the bitmap's own clipping, so it is handed over. This has to
        // come before setTransform, since a clip rectangle set afterwards would be turned along
        // with the picture.
        if (bitmap.ClipRect() != bitmap.BoundsRect())
            painter.setClipRect(bitmap.ClipRect());
        painter.setTransform(transform);
        painter.drawImage(QPointF(0, 0), sized.Image());
    }
    bitmap.Changed();
}

// Registers the resampling that DrawPictureInBox will want. It must get the same offset, scaling
// factor and box as the later drawing, because other values lead to another part or size, and the
// prepared picture would not match.
void PlanPictureInBox(TScalingPlan& plan, const TBitmap32& bitmap, const TBitmap32& picture,
    const QRectF& location, TFloatPoints unrotatedOutline, int angle, const QPointF& offset,
    double scalingFactor)
{
    const TPictureInBox box = PictureInBox(
        bitmap, picture, location, std::move(unrotatedOutline), angle, offset, scalingFactor);
    if (!box.Shows)
        return;
    if (box.Turned)
        plan.Add(picture, box.Source, box.Size.width(), box.Size.height());
    else
        plan.Add(picture, box.Source, box.Target.width(), box.Target.height());
}
