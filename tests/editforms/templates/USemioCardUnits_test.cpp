/*
 * Checks that card measures stored in fifths of a millimetre convert to and from whole millimetres
 * or tenths of an inch, and that text input follows the same scale.
 */
#include "source/editforms/templates/USemioCardUnits.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(SemioCardUnitsTest, StoredFifthsOfAMillimetreShownAndEntered)
{
    struct TCase
    {
        int Stored;
        TUnits Units;
        int Shown;
    };
    // 204 fifths are 40.8 mm yet show as 40, while 75 fifths, 5.9 tenths of an inch, show as 6.
    const TCase shown[] = {
        { 200, mmLoMetric, 40 },
        { 200, mmLoEnglish, 16 }, // 40 mm = 15.7 tenths of an inch
        { 204, mmLoMetric, 40 },
        { 75, mmLoEnglish, 6 },
        { 0, mmLoEnglish, 0 },
    };
    for (const TCase& c : shown)
        EXPECT_EQ(CardMeasureToShown(c.Stored, c.Units), c.Shown) << c.Stored;
    EXPECT_EQ(CardMeasureFromShown(16, mmLoEnglish), 203); // 16 x 12.7 = 203.2
    EXPECT_EQ(CardMeasureFromShown(40, mmLoMetric), 200);
    EXPECT_EQ(CardMeasureFromText(u" 12 "_s, mmLoMetric), 60);
    EXPECT_EQ(CardMeasureFromText(u"12mm"_s, mmLoMetric), 0);
}

TEST(SemioCardUnitsTest, ASemioSizeOfNothingIsOneUnit)
{
    // Zero, text that is no number and a null string count as one unit: 5 fifths for a millimetre,
    // 12.7 rounded to 13 for a tenth of an inch.
    for (const QString& text : { u"0"_s, u"abc"_s, QString() }) {
        EXPECT_EQ(CardSemioSizeFromText(text, mmLoMetric), 5) << text.toStdString();
        EXPECT_EQ(CardSemioSizeFromText(text, mmLoEnglish), 13) << text.toStdString();
    }
}
