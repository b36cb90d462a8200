#pragma once

// The closed shapes of the creator's toolbox: polygon, star and block arrow (without text), and
// rectangle, ellipse (with an optional speech-balloon tail), arc (a pie slice) and diamond,
// which carry a text. They differ in how control points become an outline and in the rules
// applied while a handle is dragged. The creator places them with their Position methods.

#include "source/creator/UDrawObjLayers.h"

// A polygon of three to thirty vertices, regular or free.
class TDrawObjPolygon : public TDrawObjNonTextBase
{
public:
    explicit TDrawObjPolygon(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] int PointCount() const noexcept { return ControlBtnCount(); }
    // Clamped to 3..30; a regular polygon as far from the rotation point as the points were.
    void SetPointCount(int value);
    [[nodiscard]] bool Regular() const noexcept { return FRegular; }
    // True makes the polygon regular inside the layer; false changes no point.
    void SetRegular(bool value);

    // The rotation point becomes the centre of the points' bounds.
    void Position(TFloatPoints points);
    // pointCount vertices of the regular polygon inscribed in rect, the first at the right
    // middle, counter-clockwise on the screen.
    void Position(const QRectF& rect, int pointCount);

    [[nodiscard]] bool IsValidControlBtnCount(int count) const override;
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;
    void DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const override;

protected:
    bool CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre) override;
    [[nodiscard]] std::optional<QPainterPath> GetHitPath() const override;

private:
    void SetRegularPoints(double halfSide, int count);

    bool FRegular = false;
};

// A star of five to twenty-five tips: control points alternate tip and valley, tip first.
class TDrawObjStar : public TDrawObjNonTextBase
{
public:
    explicit TDrawObjStar(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] int PointCount() const noexcept { return ControlBtnCount() / 2; }
    void SetPointCount(int value); // clamped to 5..25, keeping both radii
    [[nodiscard]] bool Regular() const noexcept { return FRegular; }
    void SetRegular(bool value);

    // The rotation point becomes center; at least five tips, turned by rotateDegrees.
    void Position(const QPointF& center, double innerRadius, double outerRadius, int pointCount,
        int rotateDegrees);

    [[nodiscard]] bool IsValidControlBtnCount(int count) const override;
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;
    void DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const override;

protected:
    bool CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre) override;
    [[nodiscard]] std::optional<QPainterPath> GetHitPath() const override;

private:
    bool FRegular = false;
};

// A block arrow of eight control points: 0 the tip, 1 and 7 the outer corners of the head,
// 2 and 6 where head and shaft meet, 3 and 5 the tail corners, 4 the tail notch. Dragging keeps
// it symmetric about the line from the notch to the tip.
class TDrawObjArrow : public TDrawObjNonTextBase
{
public:
    explicit TDrawObjArrow(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    // An arrow pointing right inside rect, then turned by rotateDegrees.
    void Position(const QRectF& rect, int rotateDegrees);
    // Exactly eight points are taken; any other count is ignored.
    void Position(TFloatPoints points);
    virtual void BuildPoints(const QRectF& rect);

    [[nodiscard]] bool IsValidControlBtnCount(int count) const override;
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;
    void DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const override;

protected:
    bool CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre) override;
    [[nodiscard]] std::optional<QPainterPath> GetHitPath() const override;
};

class TDrawObjRectangle : public TDrawObjTextBase
{
public:
    explicit TDrawObjRectangle(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    // Corners of radius 20 pixels whatever the size.
    [[nodiscard]] bool Rounded() const noexcept { return FRounded; }
    void SetRounded(bool value);

protected:
    [[nodiscard]] TArrayOfFloatPoint OutlineOfBounds(const QRectF& bounds) const override;

private:
    bool FRounded = false;
};

class TDrawObjEllipse : public TDrawObjTextBase
{
public:
    explicit TDrawObjEllipse(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    // The corner the speech-balloon tail points to; bpNone: a plain ellipse.
    [[nodiscard]] TBalloonPos BalloonPos() const noexcept { return FBalloonPos; }
    void SetBalloonPos(TBalloonPos value);

protected:
    [[nodiscard]] TArrayOfFloatPoint OutlineOfBounds(const QRectF& bounds) const override;

private:
    TBalloonPos FBalloonPos = TBalloonPos::bpNone;
};

// A pie slice of the inscribed ellipse from AngleStart to AngleEnd (degrees, 0 at the right
// middle, counter-clockwise on the screen), closed through the centre.
class TDrawObjArc : public TDrawObjTextBase
{
public:
    explicit TDrawObjArc(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] int AngleStart() const noexcept { return FAngleStart; }
    void SetAngleStart(int value); // brought into 0..359
    [[nodiscard]] int AngleEnd() const noexcept { return FAngleEnd; }
    void SetAngleEnd(int value); // brought into 0..359

protected:
    [[nodiscard]] TArrayOfFloatPoint OutlineOfBounds(const QRectF& bounds) const override;

private:
    int FAngleStart = 45;
    int FAngleEnd = 0;
};

// The four edge midpoints of the rectangle: top, right, bottom, left.
class TDrawObjDiamond : public TDrawObjTextBase
{
public:
    explicit TDrawObjDiamond(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

protected:
    [[nodiscard]] TArrayOfFloatPoint OutlineOfBounds(const QRectF& bounds) const override;
};
