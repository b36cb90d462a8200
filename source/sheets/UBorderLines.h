#pragma once

// Borders round semio pictures, and the administrator's named border presets.
//
// A border is a line of a colour, width, rounding and dash style drawn round a rendered semio
// picture; the picture is clipped to the inside of the border and the area outside becomes
// transparent in the page colour. TBorderLine draws one border of one size and keeps the mask
// and the drawn line for reuse; GlobalBorderLines() keeps the recently used border lines, so a
// sheet of equal-sized bordered semios costs one copy, one masked blend and one blended draw per
// semio.
//
// Presets (TItemListBorder) travel as compact JSON objects with the keys "Color" (the ARGB
// colour as an unsigned 32-bit number), "Name", "Width", "Round" and "Style" in this order; a
// list is {"Items":[...]}. Values read from a text are limited to what a border can be: width
// 0..SheetBorderWidthMax, style 0..SemioItemBorderStyleMax (else solid), rounding 0..90.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Color32.h"
#include "source/sheets/UPresetList.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"

#include <nlohmann/json_fwd.hpp>

#include <QRectF>
#include <QSize>
#include <QString>

#include <list>
#include <memory>
#include <mutex>
#include <vector>

class TSettingsAdmin;

// Rounding percentages above this draw like it.
inline constexpr int BorderRoundMax = 90;

class TBorderLine
{
public:
    TBorderLine(const QRectF& rcRect, int borderRound, int borderWidth,
        TSemioItemBorderStyle borderStyle, TColor32 color, TColor32 pageColor);
    TBorderLine(const TBorderLine&) = delete;
    TBorderLine& operator=(const TBorderLine&) = delete;

    // Clips and borders bitmap in place. The bitmap must have the size of RectSemio; another
    // size is left untouched.
    void Draw(TBitmap32& bitmap);

    [[nodiscard]] const QRectF& RectSemio() const noexcept { return FRectSemio; }
    [[nodiscard]] int BorderRound() const noexcept { return FBorderRound; }
    [[nodiscard]] TSemioItemBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    [[nodiscard]] int BorderWidth() const noexcept { return FBorderWidth; }
    [[nodiscard]] TColor32 BorderColor() const noexcept { return FBorderColor; }
    [[nodiscard]] TColor32 PageColor() const noexcept { return FPageColor; }

private:
    void Build(const TBitmap32& target);

    QRectF FRectSemio;
    int FBorderRound;
    TSemioItemBorderStyle FBorderStyle;
    int FBorderWidth;
    std::unique_ptr<TBitmap32> FBorderBitmap;
    std::unique_ptr<TBitmap32> FMaskBitmap;
    TColor32 FBorderColor;
    TColor32 FPageColor;
};

// The cache of border lines: the most recently used first, at most Limit entries.
class TBorderLines
{
public:
    static constexpr std::size_t Limit = 16;

    // Finds or makes the border line for the whole bitmap and draws it; nothing for an empty
    // bitmap.
    // Safe on any thread: the cache and the masks of its lines are used under one lock (the
    // editor draws its thumbnails on worker threads).
    void Draw(TBitmap32& bitmap, int borderRound, int borderWidth,
        TSemioItemBorderStyle borderStyle, TColor32 color, TColor32 pageColor);
    [[nodiscard]] std::size_t Count() const;
    void Clear();

private:
    mutable std::mutex FLock;
    std::list<std::unique_ptr<TBorderLine>> FLines;
};

// The process-wide border-line cache.
[[nodiscard]] TBorderLines& GlobalBorderLines();

// A named border preset.
class TItemListBorder
{
public:
    [[nodiscard]] const QString& Name() const noexcept { return FName; }
    void SetName(const QString& value) { FName = value; }
    [[nodiscard]] TColor32 Color() const noexcept { return FColor; }
    void SetColor(TColor32 value) noexcept { FColor = value; }
    [[nodiscard]] int Round() const noexcept { return FRound; }
    void SetRound(int value) noexcept;
    [[nodiscard]] int Width() const noexcept { return FWidth; }
    void SetWidth(int value) noexcept;
    [[nodiscard]] TSemioItemBorderStyle Style() const noexcept { return FStyle; }
    void SetStyle(TSemioItemBorderStyle value) noexcept;

    [[nodiscard]] QString AsJsonString() const;
    // A text that is not a JSON object leaves the preset unchanged; an object sets every
    // field from its key or the key's default.
    void SetAsJsonString(const QString& text);

    // A new size.width() x size.height() picture cleared to clSemio with this border drawn
    // on it in the page colour clPage.
    [[nodiscard]] std::unique_ptr<TBitmap32> CreatePreview(
        const QSize& size, TColor32 clSemio, TColor32 clPage) const;

private:
    friend class TItemListBorders;
    void ReadFrom(const nlohmann::ordered_json& object);
    [[nodiscard]] nlohmann::ordered_json ToJson() const;

    QString FName;
    TColor32 FColor = clBlack32;
    int FRound = 0;
    int FWidth = 2;
    TSemioItemBorderStyle FStyle = psSolid;
};

// The administrator's border presets in their order.
class TItemListBorders : public TPresetList<TItemListBorder>
{
public:
    [[nodiscard]] QString AsJsonString() const;
    // Empties the list, then appends a preset for each element of "Items"; a text that is not
    // JSON, or holds no "Items" array, leaves the list empty.
    void SetAsJsonString(const QString& text);

    // The presets kept in the administrator settings.
    void LoadFromSettings(TSettingsAdmin& settings);
    void SaveToSettings(TSettingsAdmin& settings) const;
};
