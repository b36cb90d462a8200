#pragma once

// The colours a semio item can be coloured with or shown on, as stored in an item's code and
// chosen in the browser's background menu, with their 32-bit colours.

#include "platform/graphics/Color32.h"

enum TSemioItemColorize
{
    pcNone,
    pcRed,
    pcGreen,
    pcGood,
    pcWrong,
    pcPurple,
    pcMaroon,
    pcOlive,
    pcNavy,
    pcTeal,
    pcGray,
    pcSilver,
    pcLime,
    pcYellow,
    pcBlue,
    pcFuchsia,
    pcAqua,
    pcLtGray,
    pcDkGray,
    pcOrange,
    pcSelectedColor,
    pcPink
};
inline constexpr int SemioItemColorizeCount = pcPink + 1;

// The colour of the value; a value out of range gives the colour of pcNone.
[[nodiscard]] TColor32 SemioItemColorizeToColor32(TSemioItemColorize colorize);
// The named colour with exactly this value, else pcSelectedColor (pcNone, pcGood and pcWrong
// are never answered).
[[nodiscard]] TSemioItemColorize Color32ToSemioItemColorize(TColor32 color32);
