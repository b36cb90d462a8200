/*
 * Draws borders round pictures in place and stores the presets that describe them.
 * TBorderLines::Draw looks for a line with the same parameters and size, brings it to the front of
 * its list or creates it there, and lets it draw while the lock is held. A TBorderLine builds its
 * mask and border bitmap on the first draw and uses both again later. TItemListBorder limits width
 * and rounding in setters that JSON reading shares, and its preview runs through the same global
 * cache. TItemListBorders turns the whole list into one settings text and back.
 */
#include "source/sheets/UBorderLines.h"

#include "source/sheets/USemioSheet.h"
#include "source/db/USettingsAdmin.h"
#include "source/drawing/UThickLines.h"
#include "source/sheets/UPresetJson.h"

#include <algorithm>
#include <cstring>

namespace {

// Compares bit for bit, because a cached line fits one exact size; QRectF's own == accepts nearly
// equal values.
bool SameRect(const QRectF& a, const QRectF& b) noexcept
{
    const double av[4] = { a.left(), a.top(), a.width(), a.height() };
    const double bv[4] = { b.left(), b.top(), b.width(), b.height() };
    return std::memcmp(av, bv, sizeof av) == 0;
}

TSemioItemBorderStyle StyleFrom(int ordinal) noexcept
{
    return ordinal >= 0 && ordinal <= SemioItemBorderStyleMax ? TSemioItemBorderStyle(ordinal)
                                                              : psSolid;
}

} // namespace

// TBorderLine

TBorderLine::TBorderLine(const QRectF& rcRect, int borderRound, int borderWidth,
    TSemioItemBorderStyle borderStyle, TColor32 color, TColor32 pageColor)
    : FRectSemio(rcRect)
    , FBorderRound(borderRound)
    , FBorderStyle(borderStyle)
    , FBorderWidth(borderWidth)
    , FBorderColor(color)
    , FPageColor(pageColor)
{ }

void TBorderLine::Build(const TBitmap32& target)
{
    // The line runs half its width inside the edge: width 4 on a 100 x 80 picture gives an inner
    // rectangle of 96 x 76 at (2,2). Odd widths round down, so 5 also gives 2.
    const int inset = FBorderWidth / 2;
    const QRectF inner = FRectSemio.adjusted(inset, inset, -inset, -inset);
    // The clip outline is always rounded, by at least the smallest rounding.
    FMaskBitmap = std::make_unique<TBitmap32>(
        CreateMaskFromPolygon(target, GetRoundedRectPoints(inner, FBorderRound)));
    InvertMask(*FMaskBitmap);

    FBorderBitmap = std::make_unique<TBitmap32>(
        int(FRectSemio.width()), int(FRectSemio.height()), clTransparentWhite32);
    if (FBorderWidth > 0) {
        TLine32 line;
        line.SetJoinStyle(TJoinStyle::jsMitered);
        line.SetEndStyle(TEndStyle::esClosed);
        std::vector<QPointF> points = FBorderRound != 0 ? GetRoundedRectPoints(inner, FBorderRound)
                                                        : MakeArrayOfFloatPointsFromRect(inner);
        // Repeats the first point to close the outline; front() on an empty vector would be
        // undefined.
        if (!points.empty())
            points.push_back(points.front());
        line.SetPoints(points);
        line.Draw(*FBorderBitmap, FBorderWidth, FBorderStyle, FBorderColor);
    }
    FBorderBitmap->SetDrawMode(TDrawMode::dmBlend);
}

void TBorderLine::Draw(TBitmap32& bitmap)
{
    if (bitmap.Empty())
        return;
    // The mask doubles as the built flag: Build makes both bitmaps, so FBorderBitmap needs no
    // check of its own.
    if (!FMaskBitmap)
        Build(bitmap);
    if (bitmap.Size() != FMaskBitmap->Size())
        return;
    const std::unique_ptr<TBitmap32> copy = bitmap.Clone();
    // Alpha is cleared but the page's RGB stays: 0xFF336699 becomes 0x00336699. The picture comes
    // back from the copy in the next step.
    bitmap.Clear(Color32FromRaw(Raw(FPageColor) & 0x00FFFFFFu));
    ApplyMask(bitmap, *copy, *FMaskBitmap, true);
    FBorderBitmap->DrawTo(bitmap, 0, 0);
}

// TBorderLines

void TBorderLines::Draw(TBitmap32& bitmap, int borderRound, int borderWidth,
    TSemioItemBorderStyle borderStyle, TColor32 color, TColor32 pageColor)
{
    const QRectF rect(0, 0, bitmap.Width(), bitmap.Height());
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // Held until the drawing ends, since another thread could otherwise evict the line or build
    // its bitmaps at the same time.
    const std::lock_guard lock(FLock);
    auto it = std::find_if(FLines.begin(), FLines.end(), [&](const auto& line) {
        return line->BorderRound() == borderRound && line->BorderWidth() == borderWidth
            && line->BorderColor() == color && line->PageColor() == pageColor
            && line->BorderStyle() == borderStyle && SameRect(line->RectSemio(), rect);
    });
    if (it == FLines.end()) {
        // A 17th line pushes out the last one, the longest unused; the new line is already in
        // front, so it is not the one dropped.
        FLines.push_front(std::make_unique<TBorderLine>(
            rect, borderRound, borderWidth, borderStyle, color, pageColor));
        if (FLines.size() > Limit)
            FLines.pop_back();
    } else if (it != FLines.begin()) {
        FLines.splice(FLines.begin(), FLines, it);
    }
    FLines.front()->Draw(bitmap);
}

std::size_t TBorderLines::Count() const
{
    const std::lock_guard lock(FLock);
    return FLines.size();
}

void TBorderLines::Clear()
{
    const std::lock_guard lock(FLock);
    FLines.clear();
}

TBorderLines& GlobalBorderLines()
{
    static TBorderLines lines;
    return lines;
}

// TItemListBorder

void TItemListBorder::SetRound(int value) noexcept
{
    FRound = std::clamp(value, 0, BorderRoundMax);
}

void TItemListBorder::SetWidth(int value) noexcept
{
    FWidth = std::clamp(value, 0, SheetBorderWidthMax);
}

void TItemListBorder::SetStyle(TSemioItemBorderStyle value) noexcept
{
    FStyle = StyleFrom(int(value));
}

nlohmann::ordered_json TItemListBorder::ToJson() const
{
    nlohmann::ordered_json json;
    json["Color"] = Raw(FColor);
    json["Name"] = PresetJsonName(FName);
    json["Width"] = FWidth;
    json["Round"] = FRound;
    json["Style"] = int(FStyle);
    return json;
}

QString TItemListBorder::AsJsonString() const
{
    return PresetJsonText(ToJson());
}

void TItemListBorder::ReadFrom(const nlohmann::ordered_json& object)
{
    const TItemListBorder defaults;
    // Inside a list, an element that is not an object thus becomes a preset with default values
    // and keeps its place.
    if (!object.is_object()) {
        *this = defaults;
        return;
    }
    // The reader works with signed numbers, so the bits go through int32 and back: 0xFF000000 is
    // -16777216 on the way.
    FColor = Color32FromRaw(
        std::uint32_t(ReadPresetInt(object, "Color", std::int32_t(Raw(defaults.FColor)))));
    FName = ReadPresetString(object, "Name", defaults.FName);
    SetWidth(ReadPresetInt(object, "Width", defaults.FWidth));
    SetRound(ReadPresetInt(object, "Round", defaults.FRound));
    FStyle = StyleFrom(ReadPresetInt(object, "Style", int(defaults.FStyle)));
}

void TItemListBorder::SetAsJsonString(const QString& text)
{
    const std::optional<nlohmann::ordered_json> json = ParsePresetJson(text);
    // Checked here because ReadFrom would reset the preset to its defaults for anything but an
    // object.
    if (json && json->is_object())
        ReadFrom(*json);
}

std::unique_ptr<TBitmap32> TItemListBorder::CreatePreview(
    const QSize& size, TColor32 clSemio, TColor32 clPage) const
{
    auto bitmap = std::make_unique<TBitmap32>(
        std::max(0, size.width()), std::max(0, size.height()), clSemio);
    GlobalBorderLines().Draw(*bitmap, FRound, FWidth, FStyle, FColor, clPage);
    return bitmap;
}

// TItemListBorders

QString TItemListBorders::AsJsonString() const
{
    // Created as an array so that an empty list is written as [] and not as null.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& item : FItems)
        items.push_back(item->ToJson());
    nlohmann::ordered_json list;
    list["Items"] = std::move(items);
    return PresetJsonText(list);
}

void TItemListBorders::SetAsJsonString(const QString& text)
{
    FItems.clear();
    for (const nlohmann::ordered_json& element : ParsePresetItems(text))
        Add().ReadFrom(element);
}

void TItemListBorders::LoadFromSettings(TSettingsAdmin& settings)
{
    SetAsJsonString(settings.GetItemListBorders());
}

void TItemListBorders::SaveToSettings(TSettingsAdmin& settings) const
{
    settings.SetItemListBorders(AsJsonString());
}
