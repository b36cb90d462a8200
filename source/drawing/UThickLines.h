#pragma once

// Thick polylines drawn as filled outlines: a line's outline is built as a polygon from its
// points (a left edge, a right edge and two end caps) and filled antialiased. Corners are
// joined bevelled, rounded or mitred; open ends are squared, rounded or butt; each end can carry
// an arrow head with its own fill colour and pen. Lines are also drawn dashed in the item
// border styles, hit-tested, grown into outlines and transformed.
//
// Points and angles follow UShapes.h. The left edge of a line lies at +LineWidth/2 along the
// segment normals (dy, -dx)/length, on the left hand of a walker following the points on the
// screen. Degenerate input (fewer than 2 points, a width below 1, zero-length segments,
// coordinates that are not finite or out of range) gives empty outlines and draws nothing.

#include "source/drawing/UShapes.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"

#include <QTransform>

#include <functional>
#include <memory>

enum class TJoinStyle
{
    jsBevelled,
    jsRounded,
    jsMitered
};
enum class TEndStyle
{
    esSquared,
    esRounded,
    esClosed,
    esButt
};
enum class TArrowHeadStyle
{
    asNone,
    asThreePoint,
    asFourPoint,
    asSquare,
    asDiamond,
    asCircle,
    asCustom
};
enum class THitTestResult
{
    htNone,
    htStartArrow,
    htEndArrow,
    htLine
};

// The polygon of a custom arrow head from its tip, its base, the head size and the line width.
using TCustomArrowHeadProc = std::function<TArrayOfFloatPoint(const QPointF& tipPt,
    const QPointF& tailPt, double headSize, double penWidth, TArrowHeadStyle style)>;

// Computes both edges of a polyline and hands every point to AddLeftPoint / AddRightPoint.
class TGrowBase
{
public:
    virtual ~TGrowBase() = default;
    // Nothing (not even StartGrow) for fewer than 2 points or a width below 1. A closed line
    // needs 3 points; its edges end with their first points again.
    void Grow(TFloatPoints points, double lineWidth, TJoinStyle joinStyle, double miterLimit,
        bool isClosed);

protected:
    virtual void AddLeftPoint(const QPointF& pt) = 0;
    virtual void AddRightPoint(const QPointF& pt) = 0;
    virtual void StartGrow() { }
    virtual void FinishGrow() { }

private:
    void Join(const QPointF& a, const QPointF& p, const QPointF& b, const QPointF& n1,
        const QPointF& n2, double d, TJoinStyle joinStyle, double threshold, bool left);
    void Add(bool left, const QPointF& pt);

    // The first point of each edge, appended again at the end of a closed line.
    bool FHaveFirst[2] = { false, false };
    QPointF FFirst[2];
};

// Appends the edges behind whatever the two lists already hold.
class TGrow : public TGrowBase
{
public:
    TGrow(TArrayOfFloatPoint& leftPts, TArrayOfFloatPoint& rightPts)
        : FLeftPts(leftPts)
        , FRightPts(rightPts)
    { }

protected:
    void AddLeftPoint(const QPointF& pt) override { FLeftPts.push_back(pt); }
    void AddRightPoint(const QPointF& pt) override { FRightPts.push_back(pt); }

private:
    TArrayOfFloatPoint& FLeftPts;
    TArrayOfFloatPoint& FRightPts;
};

// Points of a circle arc around center from startAngle to endAngle (math angles on the screen:
// center + radius * (cos a, sin a)), both ends included, round(sqrt|radius| * |sweep|) steps
// but at least 6.
[[nodiscard]] TArrayOfFloatPoint GetCircleArcPoints(
    const QPointF& center, double radius, double startAngle, double endAngle);

// A closed polygon grown by width with mitred joins (limit 4): with outerOnly the outside edge
// alone, otherwise a ring width wide centred on the polygon (left edge, then the reversed right
// edge).
[[nodiscard]] TArrayOfFloatPoint BuildPolygonOutline(
    TFloatPoints points, bool outerOnly, double width);

// Grows a list by a signed width with rounded joins: an open list gives a band |delta| wide
// with rounded ends; a closed list its left edge (delta >= 0) or right edge (delta < 0).
// A delta of 0 or an empty list returns the input.
[[nodiscard]] TArrayOfFloatPoint InflatePoints(TFloatPoints points, bool closed, double delta);
[[nodiscard]] TArrayOfArrayOfFloatPoint InflatePolyPoints(
    const TArrayOfArrayOfFloatPoint& polys, bool closed, double delta);

// The dashes of a polyline: pattern lengths alternate dash and gap from the first point (offset
// 0); a closed line includes its closing segment. Empty when the pattern has no positive
// length or would cut the line into more than a million pieces.
[[nodiscard]] TArrayOfArrayOfFloatPoint GetDashedPolylines(
    TFloatPoints points, bool closed, std::span<const double> pattern);
// The dash array of a border style for a pen width w (empty for psSolid): 2w, 2w; w/2, 2w; ...
[[nodiscard]] std::vector<double> BorderStyleDashPattern(TSemioItemBorderStyle style, double w);

class TLine32;
class TArrowHead;

class TArrowPen
{
public:
    explicit TArrowPen(TArrowHead& owner)
        : FOwnerArrowHead(owner)
    { }
    [[nodiscard]] TColor32 Color() const noexcept { return FColor; }
    void SetColor(TColor32 value) noexcept { FColor = value; }
    [[nodiscard]] double Width() const noexcept { return FWidth; }
    void SetWidth(double value);

private:
    TArrowHead& FOwnerArrowHead;
    TColor32 FColor = clBlack32;
    double FWidth = 1;
};

class TArrowHead
{
public:
    TArrowHead(TLine32& owner, bool isStartArrow);
    TArrowHead(const TArrowHead&) = delete;
    TArrowHead& operator=(const TArrowHead&) = delete;

    [[nodiscard]] TColor32 Color() const noexcept { return FColor; }
    void SetColor(TColor32 value) noexcept { FColor = value; }
    [[nodiscard]] TArrowHeadStyle Style() const noexcept { return FStyle; }
    void SetStyle(TArrowHeadStyle value);
    [[nodiscard]] double Size() const noexcept { return FSize; }
    void SetSize(double value);
    [[nodiscard]] TArrowPen& Pen() noexcept { return FPen; }
    [[nodiscard]] const TCustomArrowHeadProc& CustomProc() const noexcept { return FCustomProc; }
    void SetCustomProc(TCustomArrowHeadProc proc);

    // Active: the line has 2 points, is not closed, and the style draws a head.
    [[nodiscard]] bool IsActive() const;
    // The head polygon; empty when the arrow is not active.
    [[nodiscard]] TArrayOfFloatPoint GetPoints();
    // The head polygon grown by the pen width plus delta (for hit tests).
    [[nodiscard]] TArrayOfFloatPoint OutlinePoints(double delta);
    void Draw(TBitmap32& bitmap);

    // Tip, base and the index of the line point the base replaces (after CalcTipAndBase).
    void CalcTipAndBase();
    [[nodiscard]] QPointF TipPoint() const noexcept { return FTipPoint; }
    [[nodiscard]] QPointF BasePoint() const noexcept { return FBasePoint; }
    [[nodiscard]] int BaseIdx() const noexcept { return FBaseIdx; }

private:
    friend class TArrowPen;
    void GeometryChanged();

    TLine32& FOwnerLine32;
    bool FIsStartArrow;
    TArrowHeadStyle FStyle = TArrowHeadStyle::asNone;
    double FSize = 12;
    TColor32 FColor = clWhite32;
    TCustomArrowHeadProc FCustomProc;
    TArrowPen FPen;
    QPointF FTipPoint;
    QPointF FBasePoint;
    int FBaseIdx = 0;
};

class TLine32
{
public:
    TLine32();
    ~TLine32();
    TLine32(const TLine32&) = delete;
    TLine32& operator=(const TLine32&) = delete;

    void Clear();
    // Replaces the points, dropping every point equal to the one kept before it.
    void SetPoints(TFloatPoints points);
    // Adds points at the end or in front (dropping duplicates next to each other); returns the
    // number added (on an empty line: the new point count).
    std::size_t AddPoints(TFloatPoints newPts, bool toEnd);
    // Removes count points from the end or the start; clears the line when count reaches the
    // point count.
    void DeletePoints(std::size_t count, bool fromEnd);
    [[nodiscard]] const TArrayOfFloatPoint& Points() const noexcept { return FLinePoints; }
    [[nodiscard]] const TArrayOfFloatPoint& GetLeftPoints();
    [[nodiscard]] const TArrayOfFloatPoint& GetRightPoints();
    // The line body between the two arrow heads.
    [[nodiscard]] TArrayOfFloatPoint GetArrowTruncatedPoints();

    // A penWidth above 0 becomes the line width first.
    [[nodiscard]] TArrayOfFloatPoint GetOutline(double penWidth = 0);
    [[nodiscard]] TArrayOfFloatPoint GetOuterEdge(double penWidth = 0);
    [[nodiscard]] TArrayOfFloatPoint GetInnerEdge(double penWidth = 0);
    [[nodiscard]] QRectF GetBoundsFloatRect(double penWidth = 0);
    [[nodiscard]] QRect GetBoundsRect(double penWidth = 0);

    void Translate(double dx, double dy);
    void Scale(double sx, double sy); // about (0, 0)
    void Rotate(const QPointF& origin, double radians); // counter-clockwise on the screen
    void Transform(const QTransform& matrix);

    [[nodiscard]] THitTestResult DoHitTest(const QPointF& pt, double penWidth = 0);

    // Solid: the outline filled in color; edgeColor (when not transparent) outlines it 1 pixel.
    void Draw(TBitmap32& bitmap, double penWidth, TColor32 color, TColor32 edgeColor);
    // Dashed: dash and gap lengths in pixels; every dash gets square ends.
    void Draw(
        TBitmap32& bitmap, double penWidth, std::span<const double> dashPattern, TColor32 color);
    void Draw(TBitmap32& bitmap, double penWidth, TSemioItemBorderStyle penStyle, TColor32 color);
    void DrawArrows(TBitmap32& bitmap);

    [[nodiscard]] TArrowHead& ArrowStart() noexcept { return *FStartArrow; }
    [[nodiscard]] TArrowHead& ArrowEnd() noexcept { return *FEndArrow; }
    [[nodiscard]] TEndStyle EndStyle() const noexcept { return FEndStyle; }
    void SetEndStyle(TEndStyle value);
    [[nodiscard]] TJoinStyle JoinStyle() const noexcept { return FJoinStyle; }
    void SetJoinStyle(TJoinStyle value);
    [[nodiscard]] double LineWidth() const noexcept { return FLineWidth; }
    void SetLineWidth(double value);
    [[nodiscard]] double MiterLimit() const noexcept { return FMiterLimit; }
    void SetMiterLimit(double value); // clamped to 0..40
    [[nodiscard]] TPolyFillMode FillMode() const noexcept { return FFillMode; }
    void SetFillMode(TPolyFillMode value) noexcept { FFillMode = value; }

private:
    friend class TArrowHead;
    void ClearEdges() noexcept;
    void BuildEdges();
    void TakePenWidth(double penWidth);
    [[nodiscard]] TArrayOfFloatPoint ClosedEdge(double penWidth, bool outer);
    template <typename T> void ChangeGeometry(T& field, T value)
    {
        if (field != value) {
            field = value;
            ClearEdges();
        }
    }
    [[nodiscard]] bool UsableGeometry() const noexcept;

    TArrayOfFloatPoint FLinePoints;
    TArrayOfFloatPoint FLeftPoints;
    TArrayOfFloatPoint FRightPoints;
    std::unique_ptr<TArrowHead> FStartArrow;
    std::unique_ptr<TArrowHead> FEndArrow;
    double FLineWidth = 1;
    TEndStyle FEndStyle = TEndStyle::esButt;
    TPolyFillMode FFillMode = TPolyFillMode::pfWinding;
    double FMiterLimit = 2;
    TJoinStyle FJoinStyle = TJoinStyle::jsBevelled;
};
