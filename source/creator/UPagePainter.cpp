/*
 * Draws pictures, text, fills and single objects of a page through a QPainter, scaled and kept
 * within the page rectangle. Pictures go through two passes: PlanPictureInBox collects those that
 * will be made smaller, RunPlan computes them, and DrawPictureInBox then looks the results up.
 * Both passes get size and position from PlaceOf, so they must be given the same arguments for a
 * result to be found. A picture without a planned result is still drawn, being resampled on the
 * spot. Pictures with equal pixels and size share one planned result.
 */
#include "source/creator/UPagePainter.h"

#include "source/creator/UDrawObjLayers.h"

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/ResampleCache.h"
#include "platform/graphics/Resampler.h"
#include "source/foundation/UDelphi.h"

#include <QHashFunctions>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The smallest rectangle holding every pixel of the picture that is not wholly see-through;
// empty when there is none.
QRect InkRect(const QImage& image)
{
    // These starting values lose against the first inked pixel in min and max; top stays -1 as the
    // sign that no row had any.
    int left = image.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Pixels are read as 32-bit values with alpha in the top byte, so the image must have such
        // a format.
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (line[x] >> 24) {
                first = x;
                break;
            }
        if (first < 0)
            continue;
        // The scan from the right stops at first at the latest, which has ink, so last is set
        // whenever this loop is reached.
        for (int x = image.width() - 1; x >= first; --x)
            if (line[x] >> 24) {
                last = x;
                break;
            }
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return {};
    // QRect built from two corners includes both of them: a single inked pixel gives a 1 x 1
    // rectangle.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

TPagePainter::TPagePainter(QPainter& painter, double scale, QSize size)
    : FPainter(painter)
    , FScale(scale)
    , FPageRect(QPoint(0, 0), size)
{ }

bool TPagePainter::Outside(const QRectF& rect) const
{
    // True as soon as some part sticks out, not just when the whole rectangle is off the page;
    // callers take it as the sign that a clip is needed.
    return !QRectF(FPageRect).contains(rect);
}

void TPagePainter::DrawImage(const QRectF& target, const QImage& image, const QRectF& source)
{
    if (image.isNull() || target.isEmpty() || !target.intersects(QRectF(FPageRect)))
        return;
    // An empty source rectangle stands for the whole image.
    const QRectF part = source.isEmpty() ? QRectF(image.rect()) : source;
    if (!Outside(target)) {
        FPainter.drawImage(target, image, part);
        return;
    }
    FPainter.save();
    FPainter.setClipRect(QRectF(FPageRect), Qt::IntersectClip);
    FPainter.drawImage(target, image, part);
    FPainter.restore();
}

TPagePainter::TPlace TPagePainter::PlaceOf(
    const QRectF& location, TFloatPoints unrotatedOutline, int angle) const
{
    // The places DrawPictureInBox gives a picture in a picture of the page at this scale.
    const auto at = [this](double v) { return double(Delphi::Round(v * FScale)); };
    TPlace place;
    if (angle == 0) {
        // Each edge is rounded by itself, so neighbouring places share an edge without a gap. At
        // scale 1 a place from 0.4 to 2.6 covers 0 to 3, while its width of 2.2 makes the size
        // below 2.
        place.Target = QRectF(QPointF(at(location.left()), at(location.top())),
            QPointF(at(location.right()), at(location.bottom())));
        // Made smaller, the picture takes the place's size wherever it stands (its edges
        // rounded apart may make it a pixel larger or smaller): equal pictures stay equal.
        place.Size = QSize(int(at(location.width())), int(at(location.height())));
        place.Shows = !place.Target.isEmpty() && place.Target.intersects(QRectF(FPageRect));
        return place;
    }
    // For a turned picture the size comes from the outline before turning; location gives only the
    // centre.
    const QRect r = GetPointsBoundsRect(unrotatedOutline);
    const double w = at(r.width());
    const double h = at(r.height());
    // The product is formed in double, so a huge place cannot overflow an int before it is
    // compared with the limit.
    if (w <= 0 || h <= 0 || w * h > double(MaxPicturePixels))
        return place;
    const QPointF centre = location.center() * FScale;
    // Points pass through these steps from the last to the first: the picture's centre moves to
    // the origin, is turned there, then moves to the place's centre. With y pointing down, -angle
    // makes a positive angle turn counterclockwise.
    place.Transform.translate(centre.x(), centre.y());
    place.Transform.rotate(-angle);
    place.Transform.translate(-w / 2, -h / 2);
    place.Size = QSize(int(w), int(h));
    // Target is the box around the turned picture, used for visibility and clipping, while Size
    // stays unturned: 100 x 50 at 90 degrees gives a box 50 wide and 100 high.
    place.Target = place.Transform.mapRect(QRectF(0, 0, w, h));
    place.Turned = true;
    place.Shows = place.Target.intersects(QRectF(FPageRect));
    return place;
}

bool TPagePainter::Shrinks(const TBitmap32& picture, QSize size)
{
    // Both sides must get smaller: 100 x 100 into 50 x 100 does not count and is left to the
    // painter's own scaling.
    return !picture.Empty() && size.width() > 0 && size.height() > 0
        && size.width() < picture.Width() && size.height() < picture.Height();
}

std::size_t TPagePainter::PixelsHash(const QImage& image, QSize size)
{
    // The pixels are hashed once per cacheKey. The target size is mixed in afterwards, so one
    // picture at two sizes gets two hashes.
    auto [known, added] = FPixelHashes.try_emplace(image.cacheKey(), 0);
    if (added)
        known->second = qHashBits(image.constBits(), std::size_t(image.sizeInBytes()));
    return qHashMulti(0, known->second, image.width(), image.height(), size.width(), size.height());
}

void TPagePainter::PlanPictureInBox(
    const TBitmap32& picture, const QRectF& location, TFloatPoints unrotatedOutline, int angle)
{
    const TPlace place = PlaceOf(location, unrotatedOutline, angle);
    if (!place.Shows || !Shrinks(picture, place.Size) || FSameAs.contains(&picture))
        return;
    const std::size_t hash = PixelsHash(picture.Image(), place.Size);
    // The hash only narrows the search; comparing the images decides, so a chance collision cannot
    // swap pictures.
    for (auto [at, end] = FPlanned.equal_range(hash); at != end; ++at)
        if (at->second->Image() == picture.Image()) {
            FSameAs.emplace(&picture, at->second);
            return;
        }
    // The maps keep addresses, so a planned picture must stay alive and in place until the drawing
    // is done.
    FPlanned.emplace(hash, &picture);
    FPlan.Add(picture, picture.BoundsRect(), place.Size.width(), place.Size.height());
}

void TPagePainter::RunPlan()
{
    FPlan.Run();
}

const TBitmap32& TPagePainter::Planned(const TBitmap32& picture) const
{
    const auto found = FSameAs.find(&picture);
    return found == FSameAs.end() ? picture : *found->second;
}

void TPagePainter::DrawPictureInBox(
    const TBitmap32& picture, const QRectF& location, TFloatPoints unrotatedOutline, int angle)
{
    if (picture.Empty())
        return;
    const TPlace place = PlaceOf(location, unrotatedOutline, angle);
    if (!place.Shows)
        return;
    QImage drawn = picture.Image();
    if (Shrinks(picture, place.Size)) {
        // Made smaller as a picture of the whole page makes it.
        const int w = place.Size.width();
        const int h = place.Size.height();
        const TBitmap32& same = Planned(picture);
        const TBitmap32* ready = FPlan.Find(same, same.BoundsRect(), w, h);
        // The pages of one print take a picture made smaller for an earlier page again.
        TResampleCache* cache = TResampleCache::Current();
        // The current cache comes first if it keeps this rectangle, and it is handed the planned
        // result, which may be null. Next comes the planned result itself, and only then is the
        // picture resampled here.
        if (cache && TResampleCache::Keeps(same.BoundsRect()))
            drawn = cache->Scaled(same, same.BoundsRect(), w, h, same.Resampler(), ready).Image();
        else if (ready)
            drawn = ready->Image();
        else
            drawn = Resample(same, same.BoundsRect(), w, h, same.Resampler()).Image();
    }
    if (!place.Turned) {
        DrawImage(place.Target, drawn);
        return;
    }
    FPainter.save();
    // The clip is set before the transform, so it is the upright page rectangle and does not turn
    // with the picture.
    if (Outside(place.Target))
        FPainter.setClipRect(QRectF(FPageRect), Qt::IntersectClip);
    FPainter.setTransform(place.Transform, true);
    FPainter.drawImage(QRectF(QPointF(0, 0), QSizeF(place.Size)), drawn);
    FPainter.restore();
}

void TPagePainter::DrawText(const QRectF& bounds, const std::function<void(QPainter&)>& draw)
{
    // Whatever draw changes on the painter is undone by restore. The bounds only decide about
    // clipping and are not passed on.
    FPainter.save();
    if (Outside(bounds))
        FPainter.setClipRect(QRectF(FPageRect), Qt::IntersectClip);
    draw(FPainter);
    FPainter.restore();
}

void TPagePainter::FillRect(const QRectF& rect, TColor32 color)
{
    // Cutting the rectangle to the page does the work of a clip, so no painter state has to be
    // saved.
    const QRectF r = rect.intersected(QRectF(FPageRect));
    if (r.isEmpty() || AlphaComponent(color) == 0)
        return;
    FPainter.fillRect(r, QColor::fromRgba(Raw(color)));
}

void TPagePainter::DrawAlone(const TDrawObjLayerBase& object)
{
    // The object's location holds what it shows on screen; a print of the whole page showed
    // what it draws beyond (a shadow, letters past their box) too, so room is left around it.
    const QRectF location = object.Location();
    if (!std::isfinite(location.width()) || !std::isfinite(location.height()))
        return;
    // The margin is in page units, before scaling: 200 x 100 gets 25 on each side, 40 x 400 gets
    // the minimum of 16.
    const double grow = std::max(16.0, std::min(location.width(), location.height()) / 4);
    const QRectF room = location.adjusted(-grow, -grow, grow, grow);
    const QRect area = QRectF(room.topLeft() * FScale, room.size() * FScale)
                           .toAlignedRect()
                           .intersected(FPageRect);
    if (area.isEmpty())
        return;
    // The bitmap covers at most the page and starts see-through, so InkRect can tell what the
    // object drew.
    TBitmap32 part(area.width(), area.height(), clTransparentWhite32);
    // The part's origin is a whole pixel of the page's picture: the object's pixels are those
    // it draws into a picture of the whole page.
    const QPointF offset = QPointF(area.topLeft()) / FScale;
    // This plan serves the one object and is apart from FPlan. Planning and drawing get the same
    // bitmap, offset and scale, so that the sizes agree.
    TScalingPlan plan;
    object.PlanScaling(plan, part, offset, FScale);
    plan.Run();
    {
        const TUseScalingPlan usePlan(plan);
        object.DrawTo(part, offset, FScale);
    }
    const QRect ink = InkRect(part.Image());
    if (ink.isEmpty())
        return;
    // Only the inked part is painted, at its own pixel size. Ink at (3, 5) of an area starting at
    // (100, 40) lands at (103, 45).
    const QImage drawn = ink == part.BoundsRect() ? part.Image() : part.Image().copy(ink);
    FPainter.drawImage(QRectF(ink.translated(area.topLeft())), drawn);
}
