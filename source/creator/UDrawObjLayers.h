#pragma once

// Drawing objects: the shapes, pictures, texts and semios of the creator and of free-layout
// pages. Each object is a bitmap layer of a TLayerCollection. It keeps its geometry as control
// points in 16.16 fixed point (page pixels), derives an outline from them, and paints itself
// (shadow, fill, border, text) into its own bitmap, which is as large as the outline plus a
// margin; the layer's location places that bitmap on the page. DrawTo paints the same picture
// at any scale into a foreign bitmap (page pictures, printing).
//
// This unit holds the base class and the two painting templates every shape uses (closed
// shapes without text, and rectangles with text), the conversions between page and viewport
// coordinates, and the list of classes a stored drawing names (RegisterDrawObjClass).
//
// Setters clamp what they are given and never fail. Changes that only alter the look mark the
// object for repainting (it repaints when next painted, at EndUpdate or on RePaint); changes of
// the geometry rebuild the outline and the location at once.

#include "source/creator/UFont.h"
#include "source/creator/UPropertyRegistry.h"

#include "platform/graphics/Layers.h"
#include "platform/graphics/OutlineText.h"
#include "source/drawing/UShapes.h"
#include "source/drawing/UThickLines.h"
#include "source/foundation/graphics/UPrintSemioNames.h"
#include "source/foundation/UObservers.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"
#include "source/sheets/layout/USemioSheetLayout.h"

#include <QByteArray>
#include <QPainterPath>
#include <QRect>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// ---- 16.16 fixed point ---------------------------------------------------------------------

inline constexpr std::int32_t FixedOne = 65536;

struct TFixedPoint
{
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TFixedPoint&, const TFixedPoint&) = default;
};
using TArrayOfFixedPoint = std::vector<TFixedPoint>;

// The one conversion from pixels: times 65536, rounded half to even; a coordinate that is not
// a finite number becomes 0, one beyond +-MaxCoordinate is clamped to it.
[[nodiscard]] std::int32_t FixedFromFloat(double value) noexcept;
[[nodiscard]] TFixedPoint FixedPoint(const QPointF& point) noexcept;
[[nodiscard]] TArrayOfFixedPoint FixedPoints(TFloatPoints points);
// And back to pixels, exactly.
[[nodiscard]] constexpr double FixedToFloat(std::int32_t value) noexcept
{
    return double(value) / FixedOne;
}
[[nodiscard]] QPointF FloatPoint(const TFixedPoint& point) noexcept;
[[nodiscard]] TArrayOfFloatPoint FloatPoints(const TArrayOfFixedPoint& points);
// A finite coordinate within +-MaxCoordinate (others clamped, not a number gives 0).
[[nodiscard]] double ClampCoordinate(double value) noexcept;

// ---- page and viewport coordinates (nothing happens without a collection) -------------------

// Page to viewport: value * scale + shift (the shift in whole pixels).
void LayerToViewportFixed(const TLayerCollection* collection, TFixedPoint& point);
void LayerToViewportFixedPoints(const TLayerCollection* collection, TArrayOfFixedPoint& points);
// Viewport to page: (value - shift) / scale.
void ViewportToLayerFixed(const TLayerCollection* collection, TFixedPoint& point);
// An integer viewport point to an integer page point, through fixed point, rounded.
void ViewportToLayerPoint(const TLayerCollection* collection, QPoint& point);
// A fixed value rounded to the nearest whole pixel (the low 16 bits cleared).
[[nodiscard]] std::int32_t FixedRoundToPixel(std::int32_t value) noexcept;
// The outer edge of a line through points with rounded joins, its ends closed (closed) or
// rounded, for a pen of 2 * width pixels.
void GetThickLineOutline(
    TFloatPoints points, bool closed, TArrayOfFloatPoint& outline, double width);
// Every coordinate times factor, rounded; nothing when factor is exactly 1.
void ScaleFixedPoints(TArrayOfFixedPoint& points, double factor);
void ScaleFixedPolyPolyPoints(std::vector<std::vector<TArrayOfFixedPoint>>& points, double factor);
[[nodiscard]] QString StripCR(const QString& text);

// ---- the base class ---------------------------------------------------------------------------

enum class TFillStyle
{
    fsPlain,
    fsGradiant,
    fsRadial,
    fsCustom
};

using TArrayOfColor32 = std::vector<TColor32>;

// The member names of the two enumerations every drawing object stores.
[[nodiscard]] const TTypeInfo& FillStyleTypeInfo();
[[nodiscard]] const TTypeInfo& BorderStyleTypeInfo();

// An angle in whole degrees brought into -179..180.
[[nodiscard]] int NormalizeAngle(int degrees) noexcept;

class TDrawObjLayerBase;
class TPagePainter;
class TScalingPlan;

// Called before control point index moves; the handler may change the new point.
using TButtonMoveEvent
    = std::function<void(TDrawObjLayerBase& sender, int index, TFixedPoint& newPoint)>;

// The editing layer that shows an object's frame and handles while it is edited.
class IDrawObjDesigner
{
public:
    virtual ~IDrawObjDesigner() = default;
    // The handle square of control point index in viewport pixels; empty when there is none.
    [[nodiscard]] virtual QRect ButtonRect(int index) const = 0;
    // The edited object moved or changed its size: the designer takes its location.
    virtual void ChildLocationChanged(const QRectF& location) = 0;
    // The edited object is being destroyed; the designer forgets it.
    virtual void ChildDestroyed() = 0;
};

// A drawing object that shows a semio of the catalogue or a sheet item kind.
class IDrawObjSemio
{
public:
    virtual ~IDrawObjSemio() = default;
    [[nodiscard]] virtual int SemioNr() const = 0;
};

// The board actions of drawing objects (the inspector's row that opens their dialog); one
// object for the whole program, with no stored properties of its own.
class TSemioActions final : public TPublishedObject
{
public:
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;
};
[[nodiscard]] TSemioActions& SemioActionsInstance();

// Caps that keep one object's memory bounded whatever a stored drawing says.
inline constexpr int MaxControlBtns = 10000;
inline constexpr int MaxFillColors = 256;
// The cached bitmap of an object holds at most this many pixels; a larger object is cached at
// a lower resolution and stretched when painted.
inline constexpr std::int64_t MaxLayerBitmapPixels = std::int64_t(1) << 22;
// The cached bitmaps of the objects of one drawing together hold at most this many bytes; an
// object whose bitmap would go beyond it keeps none and is drawn straight onto what shows it.
inline constexpr std::int64_t MaxDrawingPictureBytes = std::int64_t(128) << 20;
// Pictures larger than this are refused when they are read or set.
inline constexpr int MaxPictureSide = 16384;
inline constexpr std::int64_t MaxPicturePixels = std::int64_t(1) << 26;
// Only this many characters of a text, and of one word, are laid out and drawn.
inline constexpr int MaxDrawnTextLength = 10000;
inline constexpr int MaxDrawnWordLength = 200;
// A text shape's letters are drawn at most as large as the shape, and never bounded below this
// many pixels.
inline constexpr int MinTextBoundPixels = 16;

class TDrawObjLayerBase : public TBitmapLayer, public TPublishedObject
{
public:
    explicit TDrawObjLayerBase(TLayerCollection& collection);
    ~TDrawObjLayerBase() override;

    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    // ---- published properties (the store writes them in the order of the class description)
    [[nodiscard]] virtual TColor32 GetFillColor() const; // the first fill colour, 0 when none
    virtual void SetFillColor(TColor32 value); // one fill colour
    [[nodiscard]] const TArrayOfColor32& FillColors() const noexcept { return FFillColors; }
    virtual void SetFillColors(const TArrayOfColor32& value); // at most MaxFillColors kept
    [[nodiscard]] TFillStyle FillStyle() const noexcept { return FFillStyle; }
    void SetFillStyle(TFillStyle value);
    [[nodiscard]] TFont& Font() noexcept { return FFont; }
    [[nodiscard]] const TFont& Font() const noexcept { return FFont; }
    [[nodiscard]] double Left() const noexcept { return Location().left(); }
    void SetLeft(double value);
    [[nodiscard]] double Top() const noexcept { return Location().top(); }
    void SetTop(double value);
    [[nodiscard]] double BorderWidth() const noexcept { return FBorderWidth; }
    void SetBorderWidth(double value); // clamped to 0..100
    [[nodiscard]] TColor32 BorderColor() const noexcept { return FBorderColor; }
    virtual void SetBorderColor(TColor32 value);
    [[nodiscard]] TSemioItemBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TSemioItemBorderStyle value);
    [[nodiscard]] TColor32 ShadowColor() const noexcept { return FShadowColor; }
    void SetShadowColor(TColor32 value);
    [[nodiscard]] int ShadowOffsetX() const noexcept { return FShadowOffset.x(); }
    [[nodiscard]] int ShadowOffsetY() const noexcept { return FShadowOffset.y(); }
    virtual void SetShadowOffset(QPoint value); // each clamped to -20..20
    virtual void SetShadowOffsetX(int value);
    virtual void SetShadowOffsetY(int value);
    [[nodiscard]] virtual QString GetText() const;
    virtual void SetText(const QString& value); // carriage returns removed
    [[nodiscard]] QString Text() const { return GetText(); }
    [[nodiscard]] int TextPadding() const noexcept { return FTextPadding; }
    void SetTextPadding(int value);
    [[nodiscard]] const QString& StoreSemioExtraInfoEx() const noexcept
    {
        return FSemioExtraInfoEx;
    }
    virtual void SetStoreSemioExtraInfoEx(const QString& value);
    TButtonMoveEvent OnButtonMoveEvent;
    // The bitmap's change event: called once per repaint.
    void SetOnBitmapChangeEvent(std::function<void()> handler);

    // ---- public, not stored
    [[nodiscard]] IDrawObjDesigner* Designer() const noexcept { return FDesigner; }
    void SetDesigner(IDrawObjDesigner* designer) noexcept { FDesigner = designer; }
    // Told once when the object is destroyed, so that whoever shows it lets go at once.
    [[nodiscard]] ISubject& DestroyedSubject();
    // A number no other drawing object of this run has: messages name objects by it.
    [[nodiscard]] std::uint64_t ObjectId() const noexcept { return FObjectId; }
    [[nodiscard]] bool SemioChanged() const noexcept { return FSemioChanged; }
    void SetSemioChanged(bool value) noexcept { FSemioChanged = value; }
    [[nodiscard]] const QString& SemioExtraInfoEx() const noexcept { return FSemioExtraInfoEx; }
    void SetSemioExtraInfoEx(const QString& value); // marks SemioChanged when it differs
    [[nodiscard]] const QPointF& RotationPoint() const noexcept { return FRotationPoint; }
    void SetRotationPoint(const QPointF& value); // clamped like a coordinate
    // The names of the store's special lines, in the order they are written.
    [[nodiscard]] const QStringList& UnpublishedProps() const noexcept { return FUnpublishedProps; }
    // The line that strokes the border.
    [[nodiscard]] TLine32& Line32() noexcept { return *FLine32; }
    // The object as the row/column layout engine moves it.
    [[nodiscard]] ILayoutDrawObject& LayoutObject() noexcept { return FLayoutAdapter; }
    // Where the item's name is printed; only semio objects have one.
    [[nodiscard]] virtual TPrintSemioNames PrintSemioNames() const { return pnNone; }

    // ---- what the store writes and reads besides the published properties
    // The picture of classes whose store names hold "PictureData". Base: none.
    [[nodiscard]] virtual const TBitmap32* StorePicture() const { return nullptr; }
    virtual void SetStorePicture(TBitmap32 picture) { (void)picture; }
    // A picture block that could not be read (damaged, or data another version writes), as it
    // stood: the store writes it back while the object has no picture, so that nothing of it
    // is lost.
    [[nodiscard]] const QByteArray& UnreadPictureData() const noexcept
    {
        return FUnreadPictureData;
    }
    void SetUnreadPictureData(QByteArray data) { FUnreadPictureData = std::move(data); }
    // The control points read back (already checked with IsValidControlBtnCount).
    void SetStoredControlBtns(TFloatPoints points) { SetControlBtnsFromFloat(points); }

    // ---- control points
    [[nodiscard]] int ControlBtnCount() const noexcept { return int(FControlBtns.size()); }
    [[nodiscard]] const TArrayOfFixedPoint& ControlBtns() const noexcept { return FControlBtns; }
    [[nodiscard]] TArrayOfFloatPoint ControlBtnsAsFloat() const
    {
        return FloatPoints(FControlBtns);
    }
    // Moves one control point (nothing for an index out of range), keeping the class's
    // constraints; repaints.
    void MoveButton(int index, TFixedPoint newPoint);
    // Whether control point index has a visible, draggable handle. Base: always.
    [[nodiscard]] virtual bool IsButtonVisible(int index) const;
    // Whether a number of control points makes an object of this class (a stored drawing
    // that gives another number keeps the points the constructor made). Base: at least one.
    [[nodiscard]] virtual bool IsValidControlBtnCount(int count) const;

    // ---- geometry
    // The drawn outline and the outline before rotation (page pixels).
    [[nodiscard]] virtual TArrayOfFloatPoint GetOutline() const;
    [[nodiscard]] virtual TArrayOfFloatPoint GetUnrotatedOutline() const;
    // The outline as last built (UpdateOutline).
    [[nodiscard]] const TArrayOfFloatPoint& UnrotatedOutline() const noexcept
    {
        return FUnrotatedOutline;
    }
    // Pixels added around the outline for the bitmap.
    [[nodiscard]] virtual int GetExtraMargin() const;
    // Turns the control points about the rotation point (counter-clockwise on the screen).
    virtual void Rotate(int degrees);

    // ---- painting
    // Objects paint their bitmap when they are first shown (PrepareToPaint or Paint) or asked
    // to (RePaint, EndUpdate), at the scale of the collection's viewport.
    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate();
    // Ends an update without painting: the bitmap waits until the object is shown.
    void EndUpdateUnpainted() noexcept;
    [[nodiscard]] int UpdateCount() const noexcept { return FUpdateCount; }
    [[nodiscard]] bool RefreshNeeded() const noexcept { return FRefreshNeeded; }
    // Paints the object into its own bitmap (nothing while an update is open).
    virtual void RePaint();
    // The bytes of the object's cached bitmap (counted in the collection's CachedPictureBytes).
    [[nodiscard]] std::int64_t PictureBytes() const noexcept { return FPictureBytes; }
    // Whether the object keeps a bitmap; without one it is drawn whenever it is painted.
    [[nodiscard]] bool PictureCached() const noexcept { return FPictureCached; }
    // Paints the object into bitmap: page point offset maps to the bitmap's origin and every
    // size is multiplied by scalingFactor. Base: nothing.
    virtual void DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const;
    // Adds to plan the pictures that DrawTo with the same arguments will resample, so that a
    // page can resample those of all its objects side by side first. Base: none.
    virtual void PlanScaling(TScalingPlan& plan, const TBitmap32& bitmap, const QPointF& offset,
        double scalingFactor) const;
    // Prints the object onto a printed page at the page's print scale, as DrawTo draws it into
    // a picture of the page at that scale. Base: drawn alone by DrawTo into a picture of its
    // own, placed on the page.
    virtual void PaintInto(TPagePainter& painter) const;
    // Announces to painter the pictures PaintInto will make smaller, so that a page makes
    // those of all its objects side by side first. Base: none.
    virtual void PlanPaintInto(TPagePainter& painter) const;
    // The frame and the handles while a designer edits the object (viewport coordinates).
    virtual void DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const;

    // ---- the layer
    void SetLocation(const QRectF& value) override;
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;
    void PrepareToPaint() override;
    void Paint(QPainter& painter) override;
    void Added() override;
    void Removed() override;

protected:
    // ---- geometry for descendants and the store
    void SetControlBtns(const TArrayOfFixedPoint& points);
    void SetControlBtnsFromFloat(TFloatPoints points);
    void AddControlBtns(TFloatPoints points, bool toEnd);
    void RemoveControlBtns(int count, bool fromStart);
    // Control point moves checked by the class; a descendant may change newPoint and clear
    // recentre (which otherwise puts the rotation point in the middle of the points). Base: the
    // points must stay more than 6 pixels wide or high.
    virtual bool CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre);
    // Rebuilds the outline and the location after a change of the geometry.
    void UpdateOutline();
    // The look changed; the bitmap is repainted when next needed.
    void Invalidate() noexcept { FRefreshNeeded = true; }
    // The hit test outline changed (it is rebuilt on the next hit test).
    void InvalidateHitPath() noexcept { FHitPathValid = false; }
    // The area that answers a hit test, in page pixels; none (std::nullopt) when the layer's
    // rectangle alone decides. Base: none. Built when first needed after a change.
    [[nodiscard]] virtual std::optional<QPainterPath> GetHitPath() const;
    // Whether a viewport point lies in the hit path (the layer's rectangle without one).
    [[nodiscard]] bool InHitPath(const QPointF& viewportPoint) const;
    // Whether the object's own bitmap shows something (alpha above 0) at a viewport point.
    [[nodiscard]] bool BitmapHitAt(const QPointF& viewportPoint) const;
    // A closed polygon as a path (even-odd).
    [[nodiscard]] static QPainterPath PolygonPath(TFloatPoints points);
    // The font changed. Base: the look changed.
    virtual void FontChanged();
    // The angle of gradient fills (degrees). Base: 0.
    [[nodiscard]] virtual double GradientAngle() const { return 0; }

    // For objects whose two corners are turned by an angle about the rotation point:
    // angle := value brought into -179..180, and the control points turned by the change.
    void TurnAngle(int& angle, int value);
    // The bounds of the control points turned back by -angle.
    [[nodiscard]] QRectF BoundsTurnedBack(int angle) const;
    // The bounds of the outline as last built, grown by the margin and turned by angle: the
    // designer's frame and the hit area.
    [[nodiscard]] TArrayOfFloatPoint TurnedFrame(int angle) const;

    // ---- drawing primitives of every DrawTo
    virtual void DrawShadow(
        TBitmap32& bitmap, TFloatPoints points, int dx, int dy, bool closed) const;
    virtual void DrawBorder(
        TBitmap32& bitmap, TFloatPoints points, double width, double scalingFactor) const;
    virtual void DrawFill(TBitmap32& bitmap, TFloatPoints points, double scalingFactor) const;
    // The outline points moved by -offset and scaled.
    [[nodiscard]] static TArrayOfFloatPoint ToTarget(
        TFloatPoints points, const QPointF& offset, double scalingFactor);
    // The shadow of an outline drawn with the border width's growth and the scaled offsets.
    void DrawOutlineShadow(
        TBitmap32& bitmap, TFloatPoints points, double scalingFactor, bool closed) const;
    // Draws a frame onto a designer's buffer, stippled as the designer does.
    static void DrawDesignerFrame(TBitmap32& buffer, TFloatPoints viewportPoints);
    // The base handles: the visible handles filled red and framed black.
    void DrawDesignerHandles(const IDrawObjDesigner& designer, TBitmap32& buffer) const;
    // One handle square filled with color and framed black.
    static void DrawDesignerHandle(TBitmap32& buffer, const QRect& rect, TColor32 color);
    // The border pen; lines give it their arrow heads while they paint.
    [[nodiscard]] TLine32& Pen() const noexcept { return *FLine32; }
    // Page points to viewport points, each rounded to a whole pixel.
    [[nodiscard]] TArrayOfFloatPoint ToViewportPixels(TFloatPoints points) const;

    TArrayOfFixedPoint FControlBtns;
    QString FSemioExtraInfoEx;
    QStringList FUnpublishedProps;

private:
    class TLayoutAdapter final : public ILayoutDrawObject
    {
    public:
        explicit TLayoutAdapter(TDrawObjLayerBase& owner)
            : FOwner(owner)
        { }
        [[nodiscard]] TLayoutFloatRect Location() const override;
        void SetLocation(const TLayoutFloatRect& value) override;
        [[nodiscard]] TPrintSemioNames PrintSemioNames() const override;
        void MoveButton(int index, int x, int y) override;

    private:
        TDrawObjLayerBase& FOwner;
    };

    void ResizeBitmap(const QRectF& bounds);
    // The scale of the bitmap for a viewport scale: that scale, lowered for a large object.
    [[nodiscard]] double PictureScale(double viewScale) const;
    // Whether the bitmap must be painted again before it is shown at viewScale.
    [[nodiscard]] bool PictureOutdated(double viewScale) const;
    // Paints the bitmap at the scale for viewScale, or lets it go when the drawing's bitmaps
    // would grow beyond MaxDrawingPictureBytes.
    void PaintPicture(double viewScale);
    void ReleasePicture();
    void ChargePicture(std::int64_t bytes);
    // Draws the visible part of the object straight onto the painter's device.
    void PaintUncached(QPainter& painter) const;

    std::unique_ptr<TLine32> FLine32;
    TArrayOfFloatPoint FUnrotatedOutline;
    QString FText;
    int FTextPadding = 2;
    double FBorderWidth = 2;
    TColor32 FBorderColor = clBlack32;
    TSemioItemBorderStyle FBorderStyle = psSolid;
    TColor32 FShadowColor = Color32FromRaw(0xCC808080u);
    QPoint FShadowOffset;
    TArrayOfColor32 FFillColors;
    TFillStyle FFillStyle = TFillStyle::fsPlain;
    QPointF FRotationPoint { 35.375, 35.375 };
    bool FButtonsLocked = false;
    bool FRefreshNeeded = false;
    IDrawObjDesigner* FDesigner = nullptr;
    int FUpdateCount = 0;
    bool FSemioChanged = false;
    std::uint64_t FObjectId = 0;
    std::unique_ptr<TSubject> FDestroyedSubject;
    QByteArray FUnreadPictureData;
    TFont FFont;
    // The size of the layer on the page, the scale its cached bitmap was painted at and the
    // bytes it holds.
    QSizeF FLayerSize;
    double FBitmapScale = 1;
    std::int64_t FPictureBytes = 0;
    bool FPictureCached = true;
    mutable QPainterPath FHitPath;
    mutable bool FHitPathValid = false;
    mutable bool FHasHitPath = false;
    TLayoutAdapter FLayoutAdapter { *this };
};

// Closed shapes without text (polygon, star, block arrow) and the open lines and bands built on
// them: painted with shadow, fill and border; with FillLast the fill covers the border's inner
// half without letting it show through.
class TDrawObjNonTextBase : public TDrawObjLayerBase
{
public:
    explicit TDrawObjNonTextBase(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    bool FillLast = false;
    bool IsClosed = true;

    void DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const override;
};

// Rectangles, ellipses, arcs and diamonds: two control points, the opposite corners of the
// unrotated rectangle, turned by Angle about the rotation point; painted with a text.
class TDrawObjTextBase : public TDrawObjLayerBase
{
public:
    explicit TDrawObjTextBase(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] int Angle() const noexcept { return FAngle; }
    void SetAngle(int value); // brought into -179..180; turns the control points
    [[nodiscard]] bool Regular() const noexcept { return FRegular; }
    void SetRegular(bool value);
    [[nodiscard]] int TextOffsetX() const noexcept { return FTextOffsetX; }
    void SetTextOffsetX(int value);
    [[nodiscard]] int TextOffsetY() const noexcept { return FTextOffsetY; }
    void SetTextOffsetY(int value);
    // Where the lines stand in the box (a TAlignment: flush left, right or centred); a value
    // outside it counts as centred.
    [[nodiscard]] int TextAlignment() const noexcept { return FTextAlignment; }
    void SetTextAlignment(int value);
    // One line of a text: it never breaks at the box's side; a text too wide for the box is
    // drawn smaller to fit it.
    [[nodiscard]] bool TextOneLine() const noexcept { return FTextOneLine; }
    void SetTextOneLine(bool value);
    // The height of the letters in hundredths of a pixel, where it lies between whole pixels (a
    // page made from a print draws its words at the size the print set them at, which is no
    // whole number of the page's pixels); 0: the font's Height. It is used while the font's
    // Height is it rounded, so that a font the user picks afterwards takes its own size.
    // Brought into 0..MaxFontHeight * 100.
    [[nodiscard]] int ExactTextHeight() const noexcept { return FExactTextHeight; }
    void SetExactTextHeight(int value);

    // The rotation point at the centre of rect; the corners turned by angleDegrees.
    void Position(const QRectF& rect, int angleDegrees);
    void Rotate(int degrees) override;
    [[nodiscard]] bool IsValidControlBtnCount(int count) const override;

    [[nodiscard]] TArrayOfFloatPoint GetOutline() const override;
    [[nodiscard]] TArrayOfFloatPoint GetUnrotatedOutline() const override;
    // The font the text is drawn in: the object's font, its pixel size at most the larger side
    // of the shape (but never below MinTextBoundPixels).
    [[nodiscard]] QFont DrawnTextFont() const;
    // That font as its outlines are laid out, at the ExactTextHeight where it is used.
    [[nodiscard]] TTrueTypeFont DrawnOutlineFont() const;
    void DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const override;
    void DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const override;
    // With an angle: inside the frame turned with the shape; otherwise the layer's rectangle.
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;

protected:
    bool CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre) override;
    [[nodiscard]] std::optional<QPainterPath> GetHitPath() const override;
    [[nodiscard]] double GradientAngle() const override { return FAngle; }
    // The outline of the class inside the unrotated bounds.
    [[nodiscard]] virtual TArrayOfFloatPoint OutlineOfBounds(const QRectF& bounds) const;

private:
    int FAngle = 0;
    bool FRegular = false;
    int FTextOffsetX = 0;
    int FTextOffsetY = 0;
    int FTextAlignment = 2; // centred
    bool FTextOneLine = false;
    int FExactTextHeight = 0;
};

// ---- the classes a stored drawing may name -----------------------------------------------

using TDrawObjFactory = TDrawObjLayerBase& (*)(TLayerCollection& collection);

struct TDrawObjClass
{
    const TClassInfo* Info = nullptr;
    TDrawObjFactory Create = nullptr;
    // At most one object of the class is read from one stored drawing.
    bool OnePerDrawing = false;
};

class TDrawObjClassList
{
public:
    // A class registered before is not added again.
    void Register(const TDrawObjClass& drawObjClass);
    // By exact class name; nullptr when not registered.
    [[nodiscard]] const TDrawObjClass* Find(QStringView name) const;
    [[nodiscard]] const std::vector<TDrawObjClass>& Classes() const noexcept { return FClasses; }

private:
    std::vector<TDrawObjClass> FClasses;
};

[[nodiscard]] TDrawObjClassList& DrawObjClasses();

template <typename T> void RegisterDrawObjClass(bool onePerDrawing = false)
{
    DrawObjClasses().Register({ &T::StaticClassInfo(),
        [](TLayerCollection& collection) -> TDrawObjLayerBase& { return collection.Add<T>(); },
        onePerDrawing });
}
