#pragma once

// The semio objects of item kinds whose rendering or editing differs from a plain item: clock,
// countdown timer, photo, text, HTML text, symbol-set semio and empty slot; the pictures of
// item kinds that toolbars show (the sheet editor's insert buttons, the creator's); and the
// translucent overlay of the creator's design mode.
//
// Clock and timer objects own a colour set; every change of it is written into the item's
// extended extra info (as the sheet item keeps it) before the object renders or opens its
// dialog. Their colour sets travel in the store as nested property lines
// ("SemioClockColors.ClockType=ctLedClock").

#include "source/creator/UDrawObjectsSemio.h"

#include "source/drawing/USemioClockColors.h"

#include <QImage>

class TDrawObjRectangle;

[[nodiscard]] const TTypeInfo& ClockTypeTypeInfo();
[[nodiscard]] const TTypeInfo& TimeTimerTypeTypeInfo();

// The published properties of a colour set (the store's nested lines and the inspector's
// rows); the set itself is owned elsewhere.
class TSemioClockColorsProperties final : public TPublishedObject
{
public:
    explicit TSemioClockColorsProperties(TSemioClockColors& colors)
        : FColors(colors)
    { }
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;
    [[nodiscard]] TSemioClockColors& Colors() const noexcept { return FColors; }

private:
    TSemioClockColors& FColors;
};

class TSemioTimeTimerColorsProperties final : public TPublishedObject
{
public:
    explicit TSemioTimeTimerColorsProperties(TSemioTimeTimerColors& colors)
        : FColors(colors)
    { }
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;
    [[nodiscard]] TSemioTimeTimerColors& Colors() const noexcept { return FColors; }

private:
    TSemioTimeTimerColors& FColors;
};

class TDrawObjectsSemioClock : public TDrawObjectsSemio, public ISemioClockChanged
{
public:
    explicit TDrawObjectsSemioClock(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    // While edited: no background colour (true), or the first colour (false).
    [[nodiscard]] bool InspectorTransparent() const;
    void SetInspectorTransparent(bool value);
    [[nodiscard]] TSemioClockColors& SemioClockColors() noexcept { return FSemioClockColors; }
    [[nodiscard]] const TSemioClockColors& SemioClockColors() const noexcept
    {
        return FSemioClockColors;
    }
    // Takes the colours of another set and writes them into the extended extra info.
    void SetSemioClockColors(const TSemioClockColors& value);
    [[nodiscard]] TSemioClockColorsProperties& SemioClockColorsProperties() noexcept
    {
        return FProperties;
    }
    [[nodiscard]] const TSemioClockColorsProperties& SemioClockColorsProperties() const noexcept
    {
        return FProperties;
    }

    // The stored text keeps its own clock colours entry, or gets the object's colours.
    void SetStoreSemioExtraInfoEx(const QString& value) override;
    void SemioClockChanged() override;
    void CreateSemioBitmap() override;
    void ShowProperties() override;

private:
    // The colours into the extended extra info.
    void SyncColors();

    TSemioClockColors FSemioClockColors;
    bool FSemioClockColorsUpdated = false;
    TSemioClockColorsProperties FProperties { FSemioClockColors };
};

class TDrawObjectsSemioTimeTimer : public TDrawObjectsSemio, public ISemioTimeTimerChanged
{
public:
    explicit TDrawObjectsSemioTimeTimer(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] bool InspectorTransparent() const;
    void SetInspectorTransparent(bool value);
    [[nodiscard]] TSemioTimeTimerColors& SemioTimeTimerColors() noexcept
    {
        return FSemioTimeTimerColors;
    }
    [[nodiscard]] const TSemioTimeTimerColors& SemioTimeTimerColors() const noexcept
    {
        return FSemioTimeTimerColors;
    }
    void SetSemioTimeTimerColors(const TSemioTimeTimerColors& value);
    [[nodiscard]] TSemioTimeTimerColorsProperties& SemioTimeTimerColorsProperties() noexcept
    {
        return FProperties;
    }
    [[nodiscard]] const TSemioTimeTimerColorsProperties&
    SemioTimeTimerColorsProperties() const noexcept
    {
        return FProperties;
    }

    void SetStoreSemioExtraInfoEx(const QString& value) override;
    void SemioTimeTimerChanged() override;
    void CreateSemioBitmap() override;
    void ShowProperties() override;

private:
    void SyncColors();

    TSemioTimeTimerColors FSemioTimeTimerColors;
    bool FSemioTimeTimerColorsUpdated = false;
    TSemioTimeTimerColorsProperties FProperties { FSemioTimeTimerColors };
};

// A photo item whose picture travels with the object (the store's picture block).
class TDrawObjectsSemioPhoto : public TDrawObjectsSemio
{
public:
    explicit TDrawObjectsSemioPhoto(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] const TBitmap32& Photo() const noexcept { return FPhoto; }
    // A picture beyond the size limits of pictures is refused.
    void SetPhoto(TBitmap32 value);

    [[nodiscard]] const TBitmap32* StorePicture() const override { return &FPhoto; }
    void SetStorePicture(TBitmap32 picture) override;
    void CreateSemioBitmap() override;
    void ShowProperties() override;

private:
    TBitmap32 FPhoto;
};

// Text items (rich or plain) and HTML text items, drawn in their own font.
class TDrawObjectsSemioText : public TDrawObjectsSemio
{
public:
    explicit TDrawObjectsSemioText(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] TFont& SemioTextFont() noexcept { return FSemioTextFont; }
    [[nodiscard]] const TFont& SemioTextFont() const noexcept { return FSemioTextFont; }

    void CreateSemioBitmap() override;
    void ShowProperties() override;

protected:
    TFont FSemioTextFont;
};

class TDrawObjectsSemioHtml : public TDrawObjectsSemioText
{
public:
    explicit TDrawObjectsSemioHtml(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;
};

// A semio of a symbol set, drawn on a see-through ground when Transparent.
class TDrawObjectsSemioSymbolset : public TDrawObjectsSemio
{
public:
    explicit TDrawObjectsSemioSymbolset(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] bool InspectorTransparent() const noexcept { return FSymbolsetTransparent; }
    void SetInspectorTransparent(bool value);

    void CreateSemioBitmap() override;

private:
    bool FSymbolsetTransparent = false;
};

// An empty symbol place of a page; the one the next inserted semio fills is shown inverted.
class TDrawObjectsSemioEmpty : public TDrawObjectsSemio
{
public:
    explicit TDrawObjectsSemioEmpty(TLayerCollection& collection);
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    [[nodiscard]] bool IsNextEmptySemio() const noexcept { return FIsNextEmptySemio; }
    void SetIsNextEmptySemio(bool value);

    void CreateSemioBitmap() override;

private:
    bool FIsNextEmptySemio = false;
};

// ---- pictures of item kinds
// ------------------------------------------------------------------------

// Makes a semio object of one class in a collection.
using TSemioObjectClass = TDrawObjectsSemio& (*)(TLayerCollection& collection);
template <typename T> [[nodiscard]] TSemioObjectClass SemioObjectClass()
{
    return [](TLayerCollection& collection) -> TDrawObjectsSemio& { return collection.Add<T>(); };
}
// The class toolbars show an item number with: the clock and timer objects for their kinds,
// the plain semio object for every other number.
[[nodiscard]] TSemioObjectClass SemioToolbarClass(int nr);

// The picture of a toolbar button for an item number: side x side pixels on white, the item
// drawn by a semio object of the class from 1/10 to 9/10 of the side, without border,
// colouring, background or name. An emoji shows ":slight_smile:", a text bar the caption in
// black Tahoma, a composed semio the default part-image set. A null image when the item cannot
// be drawn.
[[nodiscard]] QImage CreateSemioToolbarPicture(
    TSemioObjectClass semioClass, int nr, const QString& caption, int side);

// The translucent blue rectangle over the whole page of the creator's design mode.
TDrawObjRectangle& CreateDesignModeOverlay(TLayerCollection& layers, const QSize& imageSize);
