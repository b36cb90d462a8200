#pragma once

// The picture object: a raster picture on a page or in a custom semio (an imported image, a
// photo, clip art, a pasted bitmap). It is scaled, turned by whole degrees, sized with or
// without keeping the picture's proportions, made see-through in one colour, and its
// background can be flood-filled with a colour from a list of seed points. Two control points:
// the top-left and bottom-right corners of the unturned picture rectangle, turned by Angle
// about the rotation point. The picture travels in the store as the "PictureData" block.

#include "source/creator/UDrawObjLayers.h"

#include <QPoint>
#include <QSize>

#include <memory>
#include <vector>

class QIODevice;

// At most this many seed points of the background fill are kept.
inline constexpr int MaxFillPositions = 1024;

class TDrawObjGraphic : public TDrawObjLayerBase
{
public:
    explicit TDrawObjGraphic(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    // ---- published
    [[nodiscard]] bool AllowResizing() const noexcept { return FAllowResizing; }
    void SetAllowResizing(bool value);
    [[nodiscard]] int Angle() const noexcept { return FAngle; }
    void SetAngle(int value); // brought into -179..180; turns the control points
    [[nodiscard]] bool ProportionalSizing() const noexcept { return FProportionalSizing; }
    void SetProportionalSizing(bool value);
    [[nodiscard]] int Scale() const noexcept { return FScale; }
    void SetScale(int value); // clamped to 10..1000; resizes the picture about its centre
    [[nodiscard]] bool Transparent() const noexcept { return FTransparent; }
    // True makes every pixel of the transparent colour see-through; false makes them opaque.
    void SetTransparent(bool value);
    [[nodiscard]] TColor32 BackgroundColor32() const noexcept { return FBackgroundColor32; }
    void SetBackgroundColor32(TColor32 value);
    [[nodiscard]] bool BackgroundDoReplace() const noexcept { return FBackgroundDoReplace; }
    void SetBackgroundDoReplace(bool value);
    [[nodiscard]] int BackgroundReplaceTolerance() const noexcept
    {
        return FBackgroundReplaceTolerance;
    }
    void SetBackgroundReplaceTolerance(int value); // clamped to 0..255
    // "(x,y);(x,y)"; reading keeps each piece of exactly two numbers (text that is no number
    // gives 0), at most MaxFillPositions.
    [[nodiscard]] QString BackgroundFillPositionsAsString() const;
    void SetBackgroundFillPositionsAsString(const QString& value);

    // ---- public
    // The picture (resampler Lanczos). Call PictureChanged after changing its pixels.
    [[nodiscard]] TBitmap32& Pic() noexcept { return FPic; }
    [[nodiscard]] const TBitmap32& Pic() const noexcept { return FPic; }
    void PictureChanged();
    [[nodiscard]] TColor32 TransparentColor() const noexcept { return FTransparentColor; }
    [[nodiscard]] const std::vector<QPoint>& BackgroundFillPositions() const noexcept
    {
        return FBackgroundFillPositions;
    }
    void SetBackgroundFillPositions(const std::vector<QPoint>& value);
    void ResetBackgroundFillPositions(); // the single point (0, 0)
    void BackgroundFillPositionsAdd(QPoint point);
    void BackgroundFillPositionsDelete(int index); // nothing for an index out of range
    [[nodiscard]] QSize ImageSize() const; // (0, 0) without a picture

    // Loads the picture (BMP, PNG, JPEG, GIF, metafile...) and places it in rect; false when
    // the stream holds no picture (the object keeps its old one).
    bool Position(const QRectF& rect, int angleDegrees, QIODevice& stream);
    // Places the picture: scaled to fit a rect with a width and a height, at its natural size
    // around the point of an empty rect.
    void Position(const QRectF& rect, int angleDegrees);
    // The same without looking for the picture's see-through colour: the picture (with the
    // proportions when ProportionalSizing) centred in rect.
    void FitPicture(const QRectF& rect, int angleDegrees);
    // Replaces the picture keeping the object's place; false when the stream holds none.
    bool SetImage(QIODevice& stream);
    // Replaces the picture without moving the control points (the store's picture block).
    void SetPicture(TBitmap32 picture);

    void Rotate(int degrees) override;
    virtual void ReplaceBackground(TBitmap32& bitmap) const;

    [[nodiscard]] bool IsButtonVisible(int index) const override;
    [[nodiscard]] bool IsValidControlBtnCount(int count) const override;
    [[nodiscard]] TArrayOfFloatPoint GetOutline() const override;
    [[nodiscard]] TArrayOfFloatPoint GetUnrotatedOutline() const override;
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;
    void DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const override;
    void PlanScaling(TScalingPlan& plan, const TBitmap32& bitmap, const QPointF& offset,
        double scalingFactor) const override;
    // The picture itself in its box: a page that shows it several times keeps it once.
    void PaintInto(TPagePainter& painter) const override;
    void PlanPaintInto(TPagePainter& painter) const override;
    void DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const override;

    [[nodiscard]] const TBitmap32* StorePicture() const override { return &FPic; }
    void SetStorePicture(TBitmap32 picture) override;

protected:
    bool CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre) override;
    [[nodiscard]] std::optional<QPainterPath> GetHitPath() const override;
    // The picture with its background filled (cached until something it depends on changes).
    [[nodiscard]] const TBitmap32& FilledPicture() const;

private:
    void DetectTransparentColor();
    void PlaceCorners(double width, double height);
    void FillChanged();
    [[nodiscard]] bool LoadPicture(QIODevice& stream);

    TBitmap32 FPic;
    bool FAllowResizing = true;
    int FScale = 100;
    bool FProportionalSizing = true;
    int FAngle = 0;
    bool FTransparent = false;
    TColor32 FTransparentColor = clWhite32;
    bool FBackgroundDoReplace = false;
    TColor32 FBackgroundColor32 = clWhite32;
    int FBackgroundReplaceTolerance = 0;
    std::vector<QPoint> FBackgroundFillPositions { QPoint(0, 0) };
    mutable std::unique_ptr<TBitmap32> FFilled;
};

// ---- pictures in a box turned by an angle (the picture object and the semio objects) --------

// A dragged corner of a two-point box slides along the diagonal of a box of the aspect ratio
// (width / height); false when the box would be less than 6 pixels high.
[[nodiscard]] bool KeepBoxAspect(TFloatPoints controlBtns, const QPointF& rotationPoint, int angle,
    int index, TFixedPoint& newPoint, double aspect);
// The picture stretched into location (angle 0), or scaled to the unturned outline and turned
// by angle about the centre of location; offset and scalingFactor as in DrawTo.
void DrawPictureInBox(TBitmap32& bitmap, const TBitmap32& picture, const QRectF& location,
    TFloatPoints unrotatedOutline, int angle, const QPointF& offset, double scalingFactor);
// Adds to plan the resampling that DrawPictureInBox with the same arguments will do.
void PlanPictureInBox(TScalingPlan& plan, const TBitmap32& bitmap, const TBitmap32& picture,
    const QRectF& location, TFloatPoints unrotatedOutline, int angle, const QPointF& offset,
    double scalingFactor);
