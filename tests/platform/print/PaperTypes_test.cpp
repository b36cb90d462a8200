/*
 * Checks the paper table: the number stored for a paper, its upright and turned size in 0.1 mm,
 * its name, and the way back from a number or a size to a paper. The numbers are compared as plain
 * integers, so reordering the listed papers in the enumeration makes the test fail.
 */
#include "platform/print/PaperTypes.h"

#include <gtest/gtest.h>

namespace {

struct TPaperCase
{
    int Ordinal;
    TPaperType Paper;
    int Width;
    int Height;
    const char* Name;
};

TEST(PaperTypes, StoredOrdinalsAndSizesInTenthsOfMillimetre)
{
    const TPaperCase cases[] = {
        { 0, pLetter, 2159, 2794, "Letter" },
        { 4, pLegal, 2159, 3556, "Legal" },
        { 6, pExecutive, 1842, 2667, "Executive" },
        { 7, pA3, 2970, 4200, "A3" },
        { 8, pA4, 2100, 2970, "A4" },
        { 10, pA5, 1480, 2100, "A5" },
        { 11, pB4, 2500, 3540, "B4 (JIS)" },
        { 26, pEnvDL, 1100, 2200, "Envelope DL" },
        { 29, pEnvC4, 2290, 3240, "Envelope C4" },
        { 46, pEnvInvite, 2200, 2200, "Envelope Invite" },
        { 47, pLetterExtra, 2413, 3048, "Letter Extra" },
        { 63, pA2, 4200, 5940, "A2" },
        { 65, pA3ExtraTransverse, 3220, 4450, "A3 Extra Transverse" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(int(c.Paper), c.Ordinal);
        EXPECT_EQ(PaperTypeFromOrdinal(c.Ordinal), c.Paper);
        EXPECT_EQ(PaperSize(c.Paper), QSize(c.Width, c.Height));
        EXPECT_EQ(PaperSize(c.Paper, poLandscape), QSize(c.Height, c.Width));
        EXPECT_EQ(PaperTypeName(c.Paper), QString::fromLatin1(c.Name));
    }
}

TEST(PaperTypes, OutOfRangeOrdinalsAndCustomPaper)
{
    EXPECT_EQ(PaperTypeFromOrdinal(-1), pA4);
    // A number out of range gives the second argument, or A4 when none is passed.
    EXPECT_EQ(PaperTypeFromOrdinal(1000, pLetter), pLetter);
    EXPECT_EQ(int(pCustom), 66);
    EXPECT_EQ(PaperTypeFromOrdinal(66), pCustom);
    EXPECT_EQ(PaperSize(pCustom), QSize(2100, 2970));
}

TEST(PaperTypes, SizeFindsTheFirstPaperInEitherOrientation)
{
    EXPECT_EQ(PaperTypeOfSize(QSize(2100, 2970)), pA4);
    // Turned upright this is 2095 x 2975, 5 off A4 in each direction, so the match has to allow a
    // small difference.
    EXPECT_EQ(PaperTypeOfSize(QSize(2975, 2095)), pA4);
    EXPECT_EQ(PaperTypeOfSize(QSize(2159, 2794)), pLetter);
    EXPECT_EQ(PaperTypeOfSize(QSize(1234, 1234)), pCustom);
}

} // namespace
