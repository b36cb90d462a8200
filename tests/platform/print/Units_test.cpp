/*
 * Checks conversion between length units: one inch in each listed unit, there and back, then
 * rounding and large values. The last argument is the number of pixels per inch, which mmPixel
 * lengths depend on.
 */
#include "platform/print/Units.h"

#include <gtest/gtest.h>

namespace {

struct TUnitCase
{
    TUnits Units;
    int PerInch;
};

TEST(Units, OneInchInEveryUnit)
{
    const TUnitCase cases[] = { { mmPixel, 96 }, { mmLoMetric, 254 }, { mmHiMetric, 2540 },
        { mmLoEnglish, 100 }, { mmHiEnglish, 1000 }, { mmTWIPS, 1440 }, { mmPoints, 72 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Units));
        EXPECT_EQ(UnitsPerInch(c.Units, 96), c.PerInch);
        EXPECT_EQ(ConvertUnits(254, mmLoMetric, c.Units, 96), c.PerInch);
        EXPECT_EQ(ConvertUnits(c.PerInch, c.Units, mmLoMetric, 96), 254);
    }
    EXPECT_EQ(UnitsPerInch(mmPixel, 120), 120);
    // Zero pixels per inch falls back to 96.
    EXPECT_EQ(UnitsPerInch(mmPixel, 0), 96);
}

TEST(Units, RoundsToNearestWithHalvesAwayFromZero)
{
    // 9 points = 12.5 hundredths of an inch.
    EXPECT_EQ(ConvertUnits(9, mmPoints, mmLoEnglish, 96), 13);
    EXPECT_EQ(ConvertUnits(-9, mmPoints, mmLoEnglish, 96), -13);
    // 10 mm = 39.37 hundredths of an inch; back gives 100.08 tenths of a millimetre.
    EXPECT_EQ(ConvertUnits(100, mmLoMetric, mmLoEnglish, 96), 39);
    // 39 x 254 / 100 = 99.06, so the way back does not return the 100 it started from.
    EXPECT_EQ(ConvertUnits(39, mmLoEnglish, mmLoMetric, 96), 99);
    EXPECT_EQ(ConvertUnits(7, mmLoMetric, mmLoMetric, 96), 7);
    EXPECT_DOUBLE_EQ(ConvertUnitsF(2100, mmLoMetric, mmPoints, 96), 2100 * 72.0 / 254);
    // Large stored lengths do not overflow on the way.
    EXPECT_EQ(ConvertUnits(2000000000, mmLoMetric, mmLoMetric, 96), 2000000000);
    // 20000000 x 2540 / 1000 = 50800000; the product on the way, 50800000000, is beyond 32 bits.
    EXPECT_EQ(ConvertUnits(20000000, mmHiEnglish, mmHiMetric, 96), 50800000);
}

} // namespace
