#pragma once

// Lenient reading of the administrator's preset texts (border and colour presets): compact
// JSON objects whose members fall back to their defaults when missing or of another kind.
// Hostile texts (not JSON, nested without end, numbers beyond 64 bits, names of megabytes)
// never raise; the member concerned reads as its default.

#include <nlohmann/json.hpp>

#include <QString>

#include <cstdint>
#include <optional>

// The parsed text; nothing when it is not JSON. Arrays and objects nested deeper than a preset
// list needs are dropped while parsing.
[[nodiscard]] std::optional<nlohmann::ordered_json> ParsePresetJson(const QString& text);

// A number member read as a 64-bit integer and cut to 32 bits (fractions cut toward zero);
// the default when missing, not a number or beyond 64 bits.
[[nodiscard]] std::int32_t ReadPresetInt(
    const nlohmann::ordered_json& object, const char* key, std::int32_t defaultValue);
// A string member; the default when missing, not a string or longer than MaxPresetNameLength.
[[nodiscard]] QString ReadPresetString(
    const nlohmann::ordered_json& object, const char* key, const QString& defaultValue);
// The elements of the "Items" array of a preset list text; an empty array when the text is not
// JSON or holds no such array.
[[nodiscard]] nlohmann::ordered_json ParsePresetItems(const QString& text);
// Compact UTF-8 JSON as a QString.
[[nodiscard]] QString PresetJsonText(const nlohmann::ordered_json& json);
[[nodiscard]] std::string PresetJsonName(const QString& name);

inline constexpr qsizetype MaxPresetNameLength = 1000;
