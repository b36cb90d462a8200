#pragma once

// The open drawing objects: polylines with arrow heads at their ends and a text running along
// them, chains of cubic Bezier curves with handles that keep the curve smooth, wide filled
// bands along a Bezier chain, and single points. The creator lengthens and shortens lines and
// curves at their ends (Extend, Shrink).
//
// A Bezier chain has 3n + 1 control points: anchor, handle, handle, anchor, ... Dragging an
// anchor takes its two handles along; with Smooth, dragging an inner handle turns the handle
// on the other side of its anchor into its mirror image.

#include "source/creator/UDrawObjLayers.h"

#include <functional>

// Largest arrow head (pixels) and point radius the objects take.
inline constexpr double MaxArrowSize = 500;
inline constexpr double MaxPointRadius = 1000;

[[nodiscard]] const TTypeInfo& ArrowHeadStyleTypeInfo();

// The settings of one line end. Every change calls OnChange.
class TArrow final : public TPublishedObject
{
public:
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] TArrowHeadStyle Style() const noexcept { return FStyle; }
    void SetStyle(TArrowHeadStyle value); // an ordinal outside the styles is ignored
    [[nodiscard]] double Size() const noexcept { return FSize; }
    void SetSize(double value); // clamped to 0..MaxArrowSize; not a number is ignored
    [[nodiscard]] TColor32 Color() const noexcept { return FColor; }
    void SetColor(TColor32 value);

    std::function<void()> OnChange;

private:
    void Changed();

    TArrowHeadStyle FStyle = TArrowHeadStyle::asNone;
    double FSize = 12;
    TColor32 FColor = clWhite32;
};

// A polyline through its control points with optional arrow heads and a text along it.
class TDrawObjLine : public TDrawObjLayerBase
{
public:
    explicit TDrawObjLine(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] TArrow& ArrowStart() noexcept { return FArrowStart; }
    [[nodiscard]] const TArrow& ArrowStart() const noexcept { return FArrowStart; }
    [[nodiscard]] TArrow& ArrowEnd() noexcept { return FArrowEnd; }
    [[nodiscard]] const TArrow& ArrowEnd() const noexcept { return FArrowEnd; }
    // The text runs left to right whatever the order of the points.
    [[nodiscard]] bool AutoReverseText() const noexcept { return FAutoReverseText; }
    void SetAutoReverseText(bool value);
    // Without AutoReverseText: the text runs from the last point to the first.
    [[nodiscard]] bool ReverseText() const noexcept { return FReverseText; }
    void SetReverseText(bool value);

    // The rotation point at the centre of the points' bounds; the points become the control
    // points.
    virtual void Position(TFloatPoints points);
    // Adds a point distance pixels beyond the last point (toEnd) or before the first, in the
    // direction of the end segment; nothing with fewer than two points or a zero-length end.
    virtual void Extend(bool toEnd, double distance);
    // Removes the first point (toEnd) or the last; only with more than two points.
    virtual void Shrink(bool toEnd);

    [[nodiscard]] int GetExtraMargin() const override;
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;
    void DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const override;
    void DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const override;

    bool IsClosed = false;

protected:
    void FontChanged() override;
    // The arrow settings into the pen, sizes times factor.
    void ArrowsToPen(double factor) const;
    // The stippled edge of the line and every handle, the last one yellow.
    void DrawLineDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const;

private:
    void ArrowChanged();
    // The outline points of the text along path (page pixels relative to offset).
    void DrawPathText(TBitmap32& bitmap, TArrayOfFloatPoint path, double scalingFactor) const;

    TArrow FArrowStart;
    TArrow FArrowEnd;
    bool FReverseText = false;
    bool FAutoReverseText = true;
};

// The Bezier rules shared by the curve and the band.
class TBezierChain
{
public:
    // Whether a count of control points makes a chain (3n + 1, n >= 1).
    [[nodiscard]] static bool IsValidCount(int count) noexcept;
    // P0, P0 + (P3 - P0) / 3, P3 + (P0 - P3) / 3, P3 (fixed point, thirds rounded).
    [[nodiscard]] static TArrayOfFixedPoint FromEnds(const TFixedPoint& p0, const TFixedPoint& p3);
    // The handle rules while control point index moves to newPoint; the other points of the
    // chain (handles taken along or mirrored) change in points. False: the move is refused.
    static bool MoveRule(
        TArrayOfFixedPoint& points, int index, const TFixedPoint& newPoint, bool smooth);
    // The three points Extend adds (at the end, or before the start), in their final order;
    // empty when the chain has three points or fewer or its end segment has no length.
    [[nodiscard]] static TArrayOfFloatPoint ExtendPoints(
        TFloatPoints points, bool toEnd, double distance);
    // Stippled lines from every handle to its anchor (viewport points).
    static void DrawHandleLines(TBitmap32& buffer, TFloatPoints viewportPoints);
};

// A chain of cubic Bezier curves.
class TDrawObjBezier : public TDrawObjLine
{
public:
    explicit TDrawObjBezier(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] bool Smooth() const noexcept { return FSmooth; }
    void SetSmooth(bool value) noexcept { FSmooth = value; }

    // Taken only with 3n + 1 points (n >= 1).
    void Position(TFloatPoints points) override;
    // Three points (handle, handle, anchor) beyond the end; nothing with three points or
    // fewer or a zero-length end segment.
    void Extend(bool toEnd, double distance) override;
    // Three points less; only with more than six points.
    void Shrink(bool toEnd) override;

    [[nodiscard]] bool IsValidControlBtnCount(int count) const override;
    [[nodiscard]] TArrayOfFloatPoint GetUnrotatedOutline() const override;
    void DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const override;

protected:
    bool CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre) override;

private:
    bool FSmooth = true;
};

// A filled band of FillWidth pixels along a Bezier chain; it never has a border.
class TDrawObjWideBezier : public TDrawObjNonTextBase
{
public:
    explicit TDrawObjWideBezier(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] double FillWidth() const noexcept { return FFillWidth; }
    // Clamped to 0..MaxCoordinate; the border width follows (0..100) so the margin covers it.
    void SetFillWidth(double value);
    [[nodiscard]] bool Smooth() const noexcept { return FSmooth; }
    void SetSmooth(bool value) noexcept { FSmooth = value; }

    void Position(TFloatPoints points);
    void Extend(bool toEnd, double distance);
    void Shrink(bool toEnd);

    void SetBorderColor(TColor32 value) override; // always $00000000
    [[nodiscard]] bool IsValidControlBtnCount(int count) const override;
    [[nodiscard]] TArrayOfFloatPoint GetUnrotatedOutline() const override;
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;
    void DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const override;

protected:
    bool CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre) override;
    void DrawFill(TBitmap32& bitmap, TFloatPoints points, double scalingFactor) const override;

private:
    // The fill width alone, as the store reads it: the border width is read on its own.
    void SetStoredFillWidth(double value);

    double FFillWidth = 24;
    bool FSmooth = true;
};

// A dot of Radius pixels around its one control point; dragged as a whole.
class TDrawObjPoint : public TDrawObjNonTextBase
{
public:
    explicit TDrawObjPoint(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] double Radius() const noexcept { return FRadius; }
    // Clamped to 0..MaxPointRadius; a new radius gives the border width the same value.
    void SetRadius(double value);

    // The rotation point and the control point at point.
    void Position(const QPointF& point);

    [[nodiscard]] int GetExtraMargin() const override;
    [[nodiscard]] bool IsButtonVisible(int index) const override;
    [[nodiscard]] bool IsValidControlBtnCount(int count) const override;
    [[nodiscard]] TArrayOfFloatPoint GetUnrotatedOutline() const override;
    void DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const override;
    void DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const override;

private:
    // The radius alone, as the store reads it: the border width is read on its own.
    void SetStoredRadius(double value);

    double FRadius = 8;
};
