#pragma once

// Semio objects: one sheet item (a semio of the catalogue, or a text, clock, QR code, emoji...
// item) as a drawing object on a free-layout page. The object keeps the item's number, extra
// info and extended extra info exactly as a sheet item keeps them, renders the item with the
// sheet renderer into its semio bitmap and draws that bitmap scaled and turned into its box.
// Its Inspector_ properties are views onto the item's look (border, background, colouring,
// fade, image operation) that the property inspector edits while the object is selected.
//
// Rendering is costly and is never done while painting: a changed object keeps showing its
// last semio bitmap until the pass before painting (the collection's PrepareToPaint) or a
// read of the bitmap (GetSemioBitmap) renders it again. Loading a page therefore renders
// nothing; the first paint of the page does. While a rendered picture cache is in use
// (URenderedPictureCache.h), objects that render the same picture alike share its pixels.
//
// Dialogs and the user's settings are reached through DrawObjectsSemioServices(), which the
// program fills at start-up; unset members give the defaults named there.

#include "source/creator/UDrawObjLayers.h"

#include "source/foundation/UObservers.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/output/USemioSheetRender.h"

#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TRenderedPictureKey;

// An item as its dialog edits it.
struct TSemioItemEdit
{
    int Nr = 0;
    QString Title;
    QString ExtraInfo;
    QString ExtraInfoEx;
    // The item-text font of text items.
    TFontData Font;
    // The picture of a photo item.
    std::optional<TBitmap32> Photo;
};

struct TDrawObjectsSemioServices
{
    // The dialog of the item's kind; false when cancelled or when the kind has none. Unset:
    // no dialog opens.
    std::function<bool(TSemioItemEdit& item)> EditItem;
    // "Select a Color" on a colour; false when cancelled. Unset: the choice is not taken.
    std::function<bool(TColor32& color)> SelectColor;
    // The logged-in user's border (colour, style, round, width) for rendering. Unset: the
    // defaults of TSemioRenderSettings.
    std::function<TSemioRenderSettings()> UserRenderSettings;
    // The user's print text font, the starting font of text objects. Unset: TFontData's.
    std::function<TFontData()> PrintTextFont;
    // Remember a clock's or timer's colours as the user's default (after their dialog).
    std::function<void(const QString& colors)> RememberClockColors;
    std::function<void(const QString& colors)> RememberTimeTimerColors;
    // The user's default clock and timer colours (their one-line text) a new clock or timer
    // starts with. Unset: the standard colours.
    std::function<QString()> ClockColors;
    std::function<QString()> TimeTimerColors;
};
[[nodiscard]] TDrawObjectsSemioServices& DrawObjectsSemioServices();

// Asks every property inspector to read its rows again.
[[nodiscard]] std::shared_ptr<ISubject> PropertyInspectorRefreshSubject();

// The inspector's row that opens the object's dialog; one object for the whole program, never
// stored.
class TSemioProperties final : public TPublishedObject
{
public:
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;
};
[[nodiscard]] TSemioProperties& SemioPropertiesInstance();

[[nodiscard]] const TTypeInfo& PrintSemioNamesTypeInfo();

// The size of a semio bitmap as the renderer makes it.
inline constexpr int SemioBitmapSize = 283;
// The most lines, and characters a line, a semio keeps of a name's stored lines.
inline constexpr int MaxNameLines = 20;
inline constexpr int MaxNameLineLength = 500;
// The widest and deepest band a page can give a name, in thousandths of its picture's width:
// the longest side of the largest paper over the smallest picture a sheet prints beside a name.
inline constexpr int MaxNameBandShare = 50000;
// The longest side of a semio bitmap grown by its name's band.
inline constexpr int MaxSemioBitmapSide = 8192;

class TDrawObjectsSemio : public TDrawObjLayerBase, public IDrawObjSemio
{
public:
    explicit TDrawObjectsSemio(TLayerCollection& collection);
    ~TDrawObjectsSemio() override;
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    // ---- published
    [[nodiscard]] int SemioNr() const override { return FSemioNr; }
    void SetSemioNr(int value);
    [[nodiscard]] TPrintSemioNames PrintSemioNames() const override { return FPrintSemioNames; }
    void SetPrintSemioNames(TPrintSemioNames value); // an ordinal outside the modes is ignored
    // The extra info through the six-bit codec (the store's form).
    [[nodiscard]] QString StoreSemioExtraInfo() const;
    void SetStoreSemioExtraInfo(const QString& value);
    // Views onto the extra info: 0 or false, and writes ignored, unless InspectorMode.
    [[nodiscard]] bool InspectorBorder() const;
    void SetInspectorBorder(bool value);
    [[nodiscard]] TSemioItemBackground InspectorBackground() const;
    void SetInspectorBackground(TSemioItemBackground value);
    [[nodiscard]] TSemioItemColorize InspectorColorize() const;
    void SetInspectorColorize(TSemioItemColorize value);
    [[nodiscard]] TSemioItemFade InspectorFadeOut() const;
    void SetInspectorFadeOut(TSemioItemFade value);
    [[nodiscard]] TSemioItemBeforeColorize InspectorInverse() const;
    void SetInspectorInverse(TSemioItemBeforeColorize value);
    [[nodiscard]] int InspectorBorderInfoWidth() const;
    void SetInspectorBorderInfoWidth(int value); // outside 0..30 ignored
    [[nodiscard]] TSemioBorderRoundValues InspectorBorderInfoRound() const;
    void SetInspectorBorderInfoRound(TSemioBorderRoundValues value);
    [[nodiscard]] TColor32 InspectorBorderInfoColor() const;
    void SetInspectorBorderInfoColor(TColor32 value);
    // Keep the semio bitmap's proportions when the box is sized.
    [[nodiscard]] bool ProportionalSizing() const noexcept { return FProportionalSizing; }
    void SetProportionalSizing(bool value);
    // Brought into -179..180; the control points turn by the difference.
    [[nodiscard]] int Angle() const noexcept { return FAngle; }
    void SetAngle(int value);
    // The band of a name below or above the picture, in thousandths of the picture's width:
    // 1000 x 250 (a quarter of the picture under it, as wide) unless shaped to a name's lines.
    // Out-of-range values are brought into 10..MaxNameBandShare (width) and 0..MaxNameBandShare
    // (height).
    [[nodiscard]] int NameBandWidth() const noexcept { return FNameBandWidth; }
    void SetNameBandWidth(int value);
    [[nodiscard]] int NameBandHeight() const noexcept { return FNameBandHeight; }
    void SetNameBandHeight(int value);
    // The lines a name below or above the picture is printed in, one a line (a page made from a
    // sheet keeps the lines the sheet printed the name in); empty: the name is broken to the
    // band's width. Lines that do not hold the name's words (a name changed since) are not
    // used. At most MaxNameLines lines of MaxNameLineLength characters are kept.
    [[nodiscard]] QString NameLines() const { return FNameLines; }
    void SetNameLines(const QString& value);
    // The size a name below or above the picture prints at, in hundredths of a point, where it
    // lies between whole points (a sheet's template print makes names smaller to fit by
    // fractions of a point: a page made from the sheet prints them as large); 0: the font's
    // size. It is used while the font's size is its whole points, so that a font made larger
    // or smaller afterwards takes its own size. Brought into 0..MaxFontSize * 100.
    [[nodiscard]] int NameSize() const noexcept { return FNameSize; }
    void SetNameSize(int value);

    // ---- public
    // A designer edits the object and the inspector properties are not switched off.
    [[nodiscard]] bool InspectorMode() const noexcept;
    [[nodiscard]] bool IgnoreInspectorMode() const noexcept { return FIgnoreInspectorMode; }
    void SetIgnoreInspectorMode(bool value) noexcept { FIgnoreInspectorMode = value; }
    [[nodiscard]] const QString& SemioExtraInfo() const noexcept { return FSemioExtraInfo; }
    void SetSemioExtraInfo(const QString& value); // a different value marks the object changed
    [[nodiscard]] TSaveInks SaveInks() const noexcept { return FSaveInks; }
    void SetSaveInks(TSaveInks value);
    // The size of the semio bitmap in the box (percent), as the last Position computed it.
    [[nodiscard]] double Scale() const noexcept { return FScale; }

    // The semio bitmap, rendered first when the object is marked changed.
    [[nodiscard]] const TBitmap32& GetSemioBitmap();
    // The semio bitmap as it is (the last rendering).
    [[nodiscard]] const TBitmap32& SemioBitmap() const noexcept { return *FSemioBitmap; }
    [[nodiscard]] TBitmap32& SemioBitmap() noexcept { return *FSemioBitmap; }
    [[nodiscard]] QSize ImageSize() const;
    // Where, in the unrotated box, the picture and the band of a name below or above it lie
    // (as last rendered; without such a name the band is empty and the picture the box).
    [[nodiscard]] QRectF PictureBox() const;
    [[nodiscard]] QRectF NameBandBox() const;

    // The rotation point at the centre of rect; the box the semio bitmap scaled into rect (or
    // at its natural size around the point of an empty rect), turned by angleDegrees.
    void Position(const QRectF& rect, int angleDegrees);

    // Marks the object changed: the next rendering pass renders it again.
    virtual void Changed();
    // Renders the item into a new semio bitmap. Base: the sheet renderer for semios of the
    // catalogue and the kinds it draws alike; other kinds keep their bitmap.
    virtual void CreateSemioBitmap();
    // How far the renderer shrinks the picture to leave room for the name.
    [[nodiscard]] virtual int GetShrinkSymbol() const;
    // Renders the item, adds its name and fits the box to the bitmap's shape.
    virtual void DrawSemio();
    // How much larger than its font's size the name is drawn into the semio bitmap: on a page,
    // so that it prints at the font's size at the object's size; elsewhere 1.
    [[nodiscard]] double NameSizeScale() const;
    // The item's dialog; on OK with a change the object takes the new values and repaints.
    virtual void ShowProperties();

    void SetFillColor(TColor32 value) override;
    void SetFillColors(const TArrayOfColor32& value) override;
    void SetText(const QString& value) override;
    [[nodiscard]] bool IsValidControlBtnCount(int count) const override;
    [[nodiscard]] TArrayOfFloatPoint GetOutline() const override;
    [[nodiscard]] TArrayOfFloatPoint GetUnrotatedOutline() const override;
    [[nodiscard]] bool HitTest(const QPointF& viewportPoint) const override;
    void PrepareToPaint() override;
    void DrawTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const override;
    void PlanScaling(TScalingPlan& plan, const TBitmap32& bitmap, const QPointF& offset,
        double scalingFactor) const override;
    // The semio bitmap itself in the box (a page of items that share a picture keeps it once)
    // and a name drawn apart as the outlines of its letters.
    void PaintInto(TPagePainter& painter) const override;
    void PlanPaintInto(TPagePainter& painter) const override;
    void DrawDesigner(const IDrawObjDesigner& designer, TBitmap32& buffer) const override;

protected:
    bool CanMoveButton(int index, TFixedPoint& newPoint, bool& recentre) override;
    [[nodiscard]] std::optional<QPainterPath> GetHitPath() const override;
    void FontChanged() override;

    // The sheet renderer's picture of the item with the given font and transparency; an
    // empty bitmap when the renderer draws nothing.
    void RenderSemio(const TFontData& font, bool transparent);
    // The renderer's settings for this object: the user's border and the given text font.
    [[nodiscard]] TSemioRenderSettings RenderSettings(const TFontData& font) const;
    enum class TItemEditResult
    {
        Cancelled,
        Unchanged,
        Changed
    };
    // The item dialog on the item (the object's number, title, both extra infos and a font);
    // on OK with a change of the texts (or of the number or the font, when compared) the
    // texts and the number are taken over and the object is marked changed.
    TItemEditResult EditItem(TSemioItemEdit& item, bool compareNr, bool compareFont);
    // After a dialog: repaint and refresh the inspectors when something changed.
    void AfterProperties();
    void ReplaceSemioBitmap(std::unique_ptr<TBitmap32> bitmap);
    // Adds the name band by add, or takes the same picture with the same band from the
    // rendered picture cache in use, when the semio bitmap is still the picture RenderSemio
    // kept there. band holds every input of add but the picture.
    void AddBandOnce(TRenderedPictureKey band, const std::function<void()>& add);

    // Writes a new extra info and extended extra info made by an inspector view.
    void TakeInspectorChange(const QString& extraInfo, const QString& extraInfoEx);

    double FScale = 100;
    int FSemioNr = 0;
    QString FSemioExtraInfo;
    std::unique_ptr<TBitmap32> FSemioBitmap;
    TPrintSemioNames FPrintSemioNames = pnNone;
    bool FIgnoreInspectorMode = false;
    mutable TColor32 FColorizeColor32 = clTransparent32;
    mutable QString FReplaceColorInfo;
    bool FProportionalSizing = true;
    int FAngle = 0;
    TSaveInks FSaveInks;
    bool FRendered = false; // the semio bitmap holds a rendering of the item
    double FNameScale = 1; // the name's NameSizeScale when it was drawn
    int FNameBandWidth = 1000;
    int FNameBandHeight = 250;
    QString FNameLines;
    int FNameSize = 0;
    // The lines of a name drawn apart from the semio bitmap, as last rendered (none: the name,
    // if any, is in the bitmap).
    std::vector<QString> FLinesApart;
    // The cache key (QImage::cacheKey) of the picture RenderSemio last handed out kept in a
    // rendered picture cache; 0: none. A semio bitmap with these pixels still is that picture
    // and may take its band from the cache too.
    qint64 FKeptPictureKey = 0;
    // The picture's size in the semio bitmap, without its name band (the renderer's square
    // until it was rendered).
    QSize FPictureSize { SemioBitmapSize, SemioBitmapSize };

private:
    // The border info of the extra info; a width, round, style and colour.
    struct TBorderInfo
    {
        int Width = 0;
        int Round = 0;
        TSemioItemBorderStyle Style = psSolid;
        TColor32 Color = clBlack32;
    };
    [[nodiscard]] TBorderInfo BorderInfo() const;
    // A drawn name would now print at another size: the object was made larger or smaller.
    [[nodiscard]] bool NameScaleChanged() const;
    // The stored lines of the name, when they hold its words and the name stands in a band
    // shaped to them: such a name is drawn where the object is drawn, at the resolution it is
    // drawn at, not into the semio bitmap.
    [[nodiscard]] std::optional<std::vector<QString>> LinesDrawnApart() const;
    // Where the name's stored lines are drawn in a picture the object is drawn into (page point
    // offset at its origin, every size times scalingFactor), and the size they are drawn at
    // (times their font's); none when there are no such lines.
    struct TNameLinesPlace
    {
        QRectF Band;
        double SizeScale = 1;
    };
    [[nodiscard]] std::optional<TNameLinesPlace> NameLinesPlace(
        const QPointF& offset, double scalingFactor) const;
    // Draws the name's stored lines into a bitmap the object is drawn into.
    void DrawNameLinesTo(TBitmap32& bitmap, const QPointF& offset, double scalingFactor) const;
    // Makes the rendered picture smaller when, grown to that size by its name's band, it would
    // pass the bitmap limit of a drawing (a crafted band thousands of pictures wide).
    void KeepWithinBitmapLimit(QSize grown);
    // The band shaped to a name's lines rather than the classic quarter.
    [[nodiscard]] bool ShapedNameBand() const noexcept;
    // The name's NameSize as a share of its font's size: 1 without one, or where the font's
    // size is no longer NameSize's whole points.
    [[nodiscard]] double NameSizeShare() const;
    // Where the picture and its name's band lie in the semio bitmap as it is rendered.
    [[nodiscard]] TNamedPictureLayout NamedLayout() const;
    // A part of a bitmap of the whole size, where it lies in the unrotated box.
    [[nodiscard]] QRectF BitmapPartInBox(const QRect& part, QSize whole) const;
    void SetBorderInfo(const TBorderInfo& info);
};
