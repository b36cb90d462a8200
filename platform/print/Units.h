#pragma once

// Measuring units of page documents and their conversion. A page is drawn in one of these
// units; the layout dialogs show lengths in millimetres (mmLoMetric) or tenths of an inch
// (mmLoEnglish). Stored by ordinal.

#include <cstdint>

enum TUnits : std::uint8_t
{
    mmPixel, // screen pixels at the given pixels per inch
    mmLoMetric, // 0.1 mm
    mmHiMetric, // 0.01 mm
    mmLoEnglish, // 0.01 inch
    mmHiEnglish, // 0.001 inch
    mmTWIPS, // 1/1440 inch
    mmPoints // 1/72 inch
};

// How many of the unit make one inch; pixels count pixelsPerInch.
[[nodiscard]] int UnitsPerInch(TUnits units, int pixelsPerInch);

// Converts a length between units, rounded to the nearest whole value (halves away from zero).
[[nodiscard]] int ConvertUnits(int value, TUnits from, TUnits to, int pixelsPerInch);
[[nodiscard]] double ConvertUnitsF(double value, TUnits from, TUnits to, int pixelsPerInch);
