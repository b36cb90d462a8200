#pragma once

// The program's two colour types. They are distinct enum types so that one can never be
// passed where the other is expected without an explicit conversion:
//
//   TColor32  $AARRGGBB, the pixel format of TBitmap32 (identical to QRgb).
//   TColor    $00BBGGRR, the colour value stored in sheets and settings; negative values
//             name system colours (clWindow, clBtnFace...) and are resolved by ColorToRGB.
//
// Raw values are reached with Raw(); pixel memory itself is plain uint32_t (see TBitmap32).

#include <QColor>
#include <QRgb>

#include <cstdint>

enum class TColor32 : std::uint32_t
{
};
enum class TColor : std::int32_t
{
};

[[nodiscard]] constexpr std::uint32_t Raw(TColor32 c) noexcept
{
    return static_cast<std::uint32_t>(c);
}
[[nodiscard]] constexpr std::int32_t Raw(TColor c) noexcept
{
    return static_cast<std::int32_t>(c);
}

[[nodiscard]] constexpr TColor32 Color32(
    std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 0xFF) noexcept
{
    return TColor32 { (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8)
        | std::uint32_t(b) };
}
[[nodiscard]] constexpr TColor32 Color32FromRaw(std::uint32_t argb) noexcept
{
    return TColor32 { argb };
}
[[nodiscard]] constexpr std::uint8_t AlphaComponent(TColor32 c) noexcept
{
    return std::uint8_t(Raw(c) >> 24);
}
[[nodiscard]] constexpr std::uint8_t RedComponent(TColor32 c) noexcept
{
    return std::uint8_t(Raw(c) >> 16);
}
[[nodiscard]] constexpr std::uint8_t GreenComponent(TColor32 c) noexcept
{
    return std::uint8_t(Raw(c) >> 8);
}
[[nodiscard]] constexpr std::uint8_t BlueComponent(TColor32 c) noexcept
{
    return std::uint8_t(Raw(c));
}

[[nodiscard]] constexpr TColor ColorFromRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept
{
    return TColor { std::int32_t(
        std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16)) };
}
[[nodiscard]] constexpr TColor ColorFromRaw(std::int32_t bgr) noexcept
{
    return TColor { bgr };
}
// Channels of an RGB TColor (the lowest byte is red). System colours must be resolved first.
[[nodiscard]] constexpr std::uint8_t GetRValue(TColor c) noexcept
{
    return std::uint8_t(std::uint32_t(Raw(c)));
}
[[nodiscard]] constexpr std::uint8_t GetGValue(TColor c) noexcept
{
    return std::uint8_t(std::uint32_t(Raw(c)) >> 8);
}
[[nodiscard]] constexpr std::uint8_t GetBValue(TColor c) noexcept
{
    return std::uint8_t(std::uint32_t(Raw(c)) >> 16);
}

// Frequently used colours.
inline constexpr TColor32 clBlack32 = TColor32 { 0xFF000000u };
inline constexpr TColor32 clWhite32 = TColor32 { 0xFFFFFFFFu };
inline constexpr TColor32 clRed32 = TColor32 { 0xFFFF0000u };
inline constexpr TColor32 clTransparent32 = TColor32 { 0x00000000u };
inline constexpr TColor32 clTransparentWhite32 = TColor32 { 0x00FFFFFFu };

inline constexpr TColor clBlack = TColor { 0x000000 };
inline constexpr TColor clWhite = TColor { 0xFFFFFF };
inline constexpr TColor clRed = TColor { 0x0000FF };
inline constexpr TColor clBlue = TColor { 0xFF0000 };

// System colours: the high bit set and the system colour index in the low byte.
inline constexpr TColor clWindow = TColor { std::int32_t(0xFF000005u) };
inline constexpr TColor clWindowText = TColor { std::int32_t(0xFF000008u) };
inline constexpr TColor clBtnFace = TColor { std::int32_t(0xFF00000Fu) };
inline constexpr TColor clHighlight = TColor { std::int32_t(0xFF00000Du) };
inline constexpr TColor clHighlightText = TColor { std::int32_t(0xFF00000Eu) };
inline constexpr TColor clGrayText = TColor { std::int32_t(0xFF000011u) };
inline constexpr TColor clNone = TColor { 0x1FFFFFFF };

// A system colour resolved to its RGB value (the classic desktop palette, so results do not
// depend on the theme of the machine); an RGB colour is returned unchanged.
[[nodiscard]] TColor ColorToRGB(TColor color) noexcept;

// Conversions between the two types. ColorToColor32 resolves system colours and gives an
// opaque colour; Color32ToColor drops the alpha channel.
[[nodiscard]] TColor32 ColorToColor32(TColor color) noexcept;
[[nodiscard]] TColor Color32ToColor(TColor32 color) noexcept;

[[nodiscard]] inline QColor ToQColor(TColor32 c)
{
    return QColor::fromRgba(Raw(c));
}
[[nodiscard]] inline QColor ToQColor(TColor c)
{
    return ToQColor(ColorToColor32(c));
}
