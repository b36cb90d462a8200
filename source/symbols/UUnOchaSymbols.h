#pragma once

// Membership of the UN OCHA symbol set, whose pictures are drawn black: the browser's
// thumbnails and the sheet item pictures ask it. Kept apart from the symbol-set header so
// that the thumbnail and browser headers stay light.

#include <cstdint>

// The SymbolSetId of the UN OCHA set.
inline constexpr std::int32_t UnOchaSymbolSetId = 0x4000;

// True when the semio belongs to the UN OCHA symbol set. GUI thread.
[[nodiscard]] bool IsUnOchaSymbol(std::int32_t nr);
