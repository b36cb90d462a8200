#pragma once

// Where the name of a sheet item is printed (ordinals 0 to 6 are stored). Names below or
// above the symbol need a band outside the picture; the other modes use part of it.

enum TPrintSemioNames
{
    pnNone,
    pnBelowSymbol,
    pnAboveSymbol,
    pnInSymbolTop,
    pnInSymbolBottom,
    pnInBorderTop,
    pnInBorderBottom
};
