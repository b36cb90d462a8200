#pragma once

// Where the drawing objects of a page print themselves one by one, back to front: the painter
// of a printed page with the page's print scale. Coordinates are the pixels of the page drawn
// at that scale (the picture TSemioPageHelper::RenderAtScale makes, Scale() of them to a
// workspace pixel); the painter maps them onto the paper.
//
// A picture drawn here goes into the printed page on its own, not into a picture of the whole
// page: as it is, or made as small as its place at the print scale where it is larger. Equal
// pictures stay equal, so the page's document keeps a picture that several objects show once,
// and a PDF stores it once. An object with no way of its own is drawn alone, by its DrawTo at
// the print scale, into a see-through picture of the part of the page it covers.

#include "platform/graphics/Color32.h"
#include "platform/graphics/ScalingPlan.h"
#include "source/drawing/UShapes.h"

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <cstddef>
#include <functional>
#include <unordered_map>

class QImage;
class QPainter;
class TDrawObjLayerBase;

class TPagePainter
{
public:
    // painter maps the page's pixels (a page of size pixels at scale times the workspace)
    // onto the paper; its state is kept as given between drawings.
    TPagePainter(QPainter& painter, double scale, QSize size);
    TPagePainter(const TPagePainter&) = delete;
    TPagePainter& operator=(const TPagePainter&) = delete;

    [[nodiscard]] QPainter& Painter() const noexcept { return FPainter; }
    // Page pixels per workspace pixel.
    [[nodiscard]] double Scale() const noexcept { return FScale; }
    // The page in its pixels; nothing is drawn outside it.
    [[nodiscard]] QRect PageRect() const noexcept { return FPageRect; }

    // The picture (or its part source, in its pixels; empty: all of it) stretched into target.
    void DrawImage(const QRectF& target, const QImage& image, const QRectF& source = QRectF());
    // The picture where DrawPictureInBox (UDrawObjGraphic.h) puts it at this scale: stretched
    // into location unturned, or scaled to the unturned outline and turned by angle about the
    // centre of location. A picture larger than its place at this scale is made as small with
    // its resampler first (a page of large pictures stays as large as its print needs); one
    // that is not is drawn as it is.
    void DrawPictureInBox(
        const TBitmap32& picture, const QRectF& location, TFloatPoints unrotatedOutline, int angle);
    // Announces a DrawPictureInBox with the same arguments: pictures made smaller are made so
    // side by side (RunPlan), each distinct picture once for each size. The picture must stay
    // unchanged and alive while the painter is used.
    void PlanPictureInBox(
        const TBitmap32& picture, const QRectF& location, TFloatPoints unrotatedOutline, int angle);
    void RunPlan();
    void FillRect(const QRectF& rect, TColor32 color);
    // Text drawn by draw onto the painter (in page pixels), cut at the page where bounds, the
    // place it keeps to, reaches beyond it.
    void DrawText(const QRectF& bounds, const std::function<void(QPainter&)>& draw);
    // The object drawn alone by its DrawTo at the scale, exactly as into a picture of the whole
    // page, into a see-through picture of the part it covers (cut to its ink), placed there.
    void DrawAlone(const TDrawObjLayerBase& object);

private:
    // Where DrawPictureInBox puts a picture: into Target, or (Turned) into (0, 0, Size) under
    // Transform; Size is the size a picture is made smaller to.
    struct TPlace
    {
        bool Shows = false;
        bool Turned = false;
        QRectF Target;
        QSize Size;
        QTransform Transform;
    };
    [[nodiscard]] TPlace PlaceOf(
        const QRectF& location, TFloatPoints unrotatedOutline, int angle) const;
    // Whether the picture is made smaller for a place of that size.
    [[nodiscard]] static bool Shrinks(const TBitmap32& picture, QSize size);
    // The picture with the same pixels planned first (itself when none).
    [[nodiscard]] const TBitmap32& Planned(const TBitmap32& picture) const;
    // The pixels, their size and the size they are made smaller to, hashed.
    [[nodiscard]] std::size_t PixelsHash(const QImage& image, QSize size);

    // Whether a rectangle of the page's pixels reaches outside the page (then it is clipped).
    [[nodiscard]] bool Outside(const QRectF& rect) const;

    QPainter& FPainter;
    double FScale;
    QRect FPageRect;
    TScalingPlan FPlan;
    // The pictures planned, by a hash of their pixels and the size they are made: the first
    // of each set of equal pictures is resampled for all of them.
    std::unordered_multimap<std::size_t, const TBitmap32*> FPlanned;
    std::unordered_map<const TBitmap32*, const TBitmap32*> FSameAs;
    // The hash of the pixels of each picture planned, by QImage::cacheKey: pictures that share
    // their pixels are hashed once.
    std::unordered_map<qint64, std::size_t> FPixelHashes;
};
