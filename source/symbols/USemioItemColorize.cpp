/*
 * Translates between stored colour numbers and 32-bit colour values through one table indexed by
 * the enum.
 */
#include "source/symbols/USemioItemColorize.h"

#include <cstdint>

namespace {

// Entries stand in enum order, so a new enum value needs its colour at the same position.
constexpr std::uint32_t ColorTable[SemioItemColorizeCount] = { 0x00FFFEFF, 0xFFFF0000, 0xFF007F00,
    0xFF000000, 0xFFFFFFFF, 0xFF7F007F, 0xFF7F0000, 0xFF7F7F00, 0xFF00007F, 0xFF007F7F, 0xFF7F7F7F,
    0xFFC0C0C0, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFC0C0C0, 0xFF808080,
    0xFFFF9900, 0x00FFFFFE, 0xFFFFC0CB };

} // namespace

TColor32 SemioItemColorizeToColor32(TSemioItemColorize colorize)
{
    const int i = int(colorize);
    if (i < 0 || i >= SemioItemColorizeCount)
        return Color32FromRaw(ColorTable[pcNone]);
    return Color32FromRaw(ColorTable[i]);
}

TSemioItemColorize Color32ToSemioItemColorize(TColor32 color32)
{
    // The lowest match wins: 0xFFC0C0C0 gives pcSilver (11), not pcLtGray (17), which has the same
    // value.
    for (int i = 0; i < SemioItemColorizeCount; ++i) {
        if (i == pcNone || i == pcGood || i == pcWrong)
            continue;
        if (ColorTable[i] == Raw(color32))
            return TSemioItemColorize(i);
    }
    return pcSelectedColor;
}
