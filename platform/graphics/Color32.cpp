#include "platform/graphics/Color32.h"

namespace {

// The classic Windows desktop palette for the system colour indexes 0..30.
constexpr std::uint32_t SystemColorsRGB[] = {
    0xC8D0D4, // 0 scrollbar
    0xA56E3A, // 1 background
    0x6A240A, // 2 active caption
    0x808080, // 3 inactive caption
    0xC8D0D4, // 4 menu
    0xFFFFFF, // 5 window
    0x000000, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0xFFFFFF, // 9 caption text
    0xC8D0D4, // 10 active border
    0xC8D0D4, // 11 inactive border
    0x808080, // 12 app workspace
    0x6A240A, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xF0F0F0, // 15 button face
    0x808080, // 16 button shadow
    0x808080, // 17 grey text
    0x000000, // 18 button text
    0xC8D0D4, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x404040, // 21 3D dark shadow
    0xC8D0D4, // 22 3D light
    0x000000, // 23 info text
    0xE1FFFF, // 24 info background
    0xB5B5B5, // 25 hot light
    0xF0CAA6, // 26 gradient active caption
    0xC0C0C0, // 27 gradient inactive caption
    0xFF9933, // 28 menu highlight
    0xF0F0F0, // 29 menu bar
    0xF0F0F0, // 30 form
};

} // namespace

TColor ColorToRGB(TColor color) noexcept
{
    const std::int32_t raw = Raw(color);
    if (raw >= 0)
        return TColor { raw & 0x00FFFFFF };
    const std::uint32_t index = std::uint32_t(raw) & 0xFF;
    if (index < std::size(SystemColorsRGB))
        return TColor { std::int32_t(SystemColorsRGB[index]) };
    return clBlack;
}

TColor32 ColorToColor32(TColor color) noexcept
{
    const TColor rgb = ColorToRGB(color);
    return Color32(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor Color32ToColor(TColor32 color) noexcept
{
    return ColorFromRGB(RedComponent(color), GreenComponent(color), BlueComponent(color));
}
