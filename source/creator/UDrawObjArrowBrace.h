#pragma once

// Two shapes that keep their form while their handles are dragged: a block arrow with a
// straight shaft (seven control points) and a curly brace drawn as two Bezier halves (its two
// ends and its tip).

#include "source/creator/UDrawObjShapes.h"

// Control points: 0 the tip, 1 and 6 the outer corners of the head, 2 and 5 where the shaft
// meets the head, 3 and 4 the tail corners of the shaft. Dragging keeps it symmetric about
// the line from the middle of the head's base to the tip, with a shaft of even width.
class TDrawObjSimpleArrow : public TDrawObjArrow
{
public:
    explicit TDrawObjSimpleArrow(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    using TDrawObjArrow::Position;
    // Exactly seven points are taken; any other count is ignored.
    void Position(TFloatPoints points);
    void BuildPoints(const QRectF& rect) override;
    [[nodiscard]] bool IsValidControlBtnCount(int count) const override;

protected:
    bool CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre) override;
};

// A brace opening to the right with its tip at the left (turned by Angle): control points
// 0 and 2 the ends, 1 the tip. A regular brace stays symmetric: its ends mirror each other and
// its tip moves along the brace's axis only.
class TDrawObjCurlyBrace : public TDrawObjLayerBase
{
public:
    explicit TDrawObjCurlyBrace(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] int Angle() const noexcept { return FAngle; }
    // Brought into -179..180; the control points turn by the difference.
    virtual void SetAngle(int value);
    [[nodiscard]] bool Regular() const noexcept { return FRegular; }
    // True rebuilds the brace symmetric within its bounds.
    virtual void SetRegular(bool value);
    // The ends at the right corners of rect, the tip at its left middle.
    virtual void BuildPoints(const QRectF& rect);

    // The rotation point at the centre of rect, built in rect and turned by rotateDegrees.
    void Position(const QRectF& rect, int rotateDegrees);

    [[nodiscard]] bool IsValidControlBtnCount(int count) const override;
    [[nodiscard]] TArrayOfFloatPoint GetOutline() const override;
    [[nodiscard]] TArrayOfFloatPoint GetUnrotatedOutline() const override;
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;
    void DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const override;

protected:
    bool CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre) override;
    [[nodiscard]] std::optional<QPainterPath> GetHitPath() const override;

    int FAngle = 0;
    bool FRegular = true;
};
