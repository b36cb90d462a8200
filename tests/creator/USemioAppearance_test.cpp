// The appearance of semio objects changed for a selection: which objects take a background,
// that an unchanged code changes nothing, and what each routine writes.

#include "source/creator/USemioAppearance.h"

#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "tests/creator/CreatorTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

class SemioAppearanceTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestClasses(); }

    TDrawObjectsSemio& Semio(int nr)
    {
        auto& semio = FLayers.Add<TDrawObjectsSemio>();
        semio.SetSemioNr(nr);
        return semio;
    }

    TLayerCollection FLayers;
};

} // namespace

TEST_F(SemioAppearanceTest, AnUnchangedCodeChangesNothing)
{
    TDrawObjectsSemio& semio = Semio(12);
    EXPECT_TRUE(SetSemioColorize({ &semio }, pcRed, DefaultColorizeColor));
    TColor32 color {};
    EXPECT_EQ(
        TSemioSheetItem::SemioGetColorize(semio.SemioExtraInfo(), semio.SemioExtraInfoEx(), color),
        pcRed);
    const QString before = semio.SemioExtraInfo();
    EXPECT_FALSE(SetSemioColorize({ &semio }, pcRed, DefaultColorizeColor));
    EXPECT_EQ(semio.SemioExtraInfo(), before);

    EXPECT_TRUE(SetSemioFadeOut({ &semio }, pf3));
    EXPECT_EQ(TSemioSheetItem::SemioTextGetFade(semio.SemioExtraInfo()), pf3);
    EXPECT_FALSE(SetSemioFadeOut({ &semio }, pf3));

    const bool on = TSemioSheetItem::SemioTextGetBorder(semio.SemioExtraInfo()) != pbNone;
    EXPECT_TRUE(SetSemioBorderOnOff({ &semio }, !on));
    EXPECT_FALSE(SetSemioBorderOnOff({ &semio }, !on));
    EXPECT_TRUE(SetSemioBorderOnOff({ &semio }, on));
    EXPECT_TRUE(SetSemioPrintNames({ &semio }, pnAboveSymbol));
    EXPECT_EQ(semio.PrintSemioNames(), pnAboveSymbol);
    EXPECT_FALSE(SetSemioPrintNames({ &semio }, pnAboveSymbol));

    EXPECT_TRUE(SetSemioBeforeColorize({ &semio }, piGreyScale));
    QString replace;
    EXPECT_EQ(TSemioSheetItem::SemioGetBeforeColorize(
                  semio.SemioExtraInfo(), semio.SemioExtraInfoEx(), replace),
        piGreyScale);
}

TEST_F(SemioAppearanceTest, BackgroundSkipsClocksTimersPhotosAndBars)
{
    struct TCase
    {
        int Nr;
        bool Takes;
    };
    const TCase cases[] = { { 0, true }, { 500, true }, { SEMIONR_EMOJI, true },
        { SEMIONR_HTML, true }, { SEMIONR_CORVALE, true }, { SEMIONR_TEXT, true },
        { SEMIONR_SPACE, true }, { SEMIONR_CLOCK, false }, { -6, false }, { -4, false },
        { -8, false }, { -9, false } };
    for (const TCase& c : cases) {
        TDrawObjectsSemio& semio = Semio(c.Nr);
        EXPECT_EQ(TakesBackground(semio), c.Takes) << c.Nr;
        EXPECT_EQ(SetSemioBackground({ &semio }, pcGood, {}), c.Takes) << c.Nr;
    }
    // A selection of only such objects: nothing to start from.
    auto& clock = FLayers.Add<TDrawObjectsSemioClock>();
    TColor32 color {};
    EXPECT_FALSE(BackgroundStartColor({ &clock }, color));
}

TEST_F(SemioAppearanceTest, TheBackgroundPickerStartsFromTheStoredColour)
{
    TDrawObjectsSemio& semio = Semio(3);
    TColor32 color {};
    ASSERT_TRUE(BackgroundStartColor({ &semio }, color));
    EXPECT_EQ(Raw(color), Raw(DefaultColorizeColor));
    EXPECT_TRUE(SetSemioBackground({ &semio }, pcSelectedColor, Color32FromRaw(0xFF336699u)));
    ASSERT_TRUE(BackgroundStartColor({ &semio }, color));
    EXPECT_EQ(Raw(color), 0xFF336699u);
}

TEST_F(SemioAppearanceTest, BorderValuesRoundTripWithFallbacks)
{
    TDrawObjectsSemio& semio = Semio(7);
    TSemioBorderValues fallback;
    fallback.Width = 3;
    fallback.Color = Color32FromRaw(0xFF00FF00u);
    fallback.On = false;
    TSemioBorderValues border { true, 5, 16, psDash, Color32FromRaw(0xFF0000FFu) };
    EXPECT_TRUE(SetSemioBorder({ &semio }, border));
    EXPECT_FALSE(SetSemioBorder({ &semio }, border));
    const TSemioBorderValues read = SemioBorderOf(semio, fallback);
    EXPECT_TRUE(read.On);
    EXPECT_EQ(read.Width, 5);
    EXPECT_EQ(read.Round, 16);
    EXPECT_EQ(read.Style, psDash);
}
