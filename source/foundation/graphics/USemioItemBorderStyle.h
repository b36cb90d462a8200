#pragma once

// Dash style of an item border, stored everywhere as its ordinal 0 to 4.
enum TSemioItemBorderStyle
{
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot
};

inline constexpr int SemioItemBorderStyleMax = psDashDotDot;
