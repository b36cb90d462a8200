/*
 * Converts lengths by way of the inch: each unit is described by its count per inch, and a
 * conversion multiplies by the target's count and divides by the source's.
 */
#include "platform/print/Units.h"

#include <cmath>

int UnitsPerInch(TUnits units, int pixelsPerInch)
{
    switch (units) {
    case mmPixel:
        // The fallback also keeps the divisor of the conversions above zero.
        return pixelsPerInch > 0 ? pixelsPerInch : 96;
    case mmLoMetric:
        return 254;
    case mmHiMetric:
        return 2540;
    case mmLoEnglish:
        return 100;
    case mmHiEnglish:
        return 1000;
    case mmTWIPS:
        return 1440;
    case mmPoints:
        return 72;
    }
    return 254;
}

double ConvertUnitsF(double value, TUnits from, TUnits to, int pixelsPerInch)
{
    if (from == to)
        return value;
    return value * UnitsPerInch(to, pixelsPerInch) / UnitsPerInch(from, pixelsPerInch);
}

int ConvertUnits(int value, TUnits from, TUnits to, int pixelsPerInch)
{
    if (from == to)
        return value;
    // Integer arithmetic in 64 bits keeps the rounding exact for every stored length.
    const std::int64_t num = std::int64_t(value) * UnitsPerInch(to, pixelsPerInch);
    const std::int64_t den = UnitsPerInch(from, pixelsPerInch);
    const std::int64_t half = den / 2;
    // Integer division cuts towards zero, so the half is added to the magnitude: 10 twips are half
    // a point and give 1, -10 give -1.
    const std::int64_t q = num >= 0 ? (num + half) / den : -((-num + half) / den);
    return int(q);
}
