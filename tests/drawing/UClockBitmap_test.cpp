/*
 * Tests TClockBitmap in two ways: by the pixels its faces leave on a bitmap, and by the time that
 * mouse events set on it. The drawing tests take a clock with known part colours, set a time, then
 * probe single pixels, either of the vector picture at its own size or of the 283 pixel bitmap
 * that PaintClock fills. The mouse tests turn a clock angle into a pointer position, send press,
 * move and release in that order, and read the result back as minutes of the day. A counting
 * listener shows when the clock notifies its owner.
 */
#include "source/drawing/UClockBitmap.h"

#include "platform/graphics/Bitmap32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A TColor holds blue in its high byte and red in its low one, so 0x00FFFF is red plus green,
// which is yellow.
constexpr TColor Yellow = TColor { 0x00FFFF };
constexpr TColor Green = TColor { 0x00FF00 };
constexpr TColor Magenta = TColor { 0xFF00FF };
constexpr TColor Grey = TColor { 0x808080 };

// A TDateTime counts days, so a time of day is a fraction: 14:35 is 875 minutes and 875 / 1440.0 =
// 0.6076. With an integer divisor the result would be 0 for each time before midnight.
TDateTime Time(int hour, int minute)
{
    return (hour * 60 + minute) / 1440.0;
}

// A clock with every part in its own colour.
class ClockFaces : public ::testing::Test
{
protected:
    // Different colours let a probed pixel name the part that painted it. The AM and PM dots have
    // no setter here; the tests expect them in clRed, the colour of the hour ticks.
    ClockFaces()
    {
        TSemioClockColors& c = clock.SemioClockColors();
        c.SetClockColorsBackground(clWhite);
        c.SetClockColorsFace(Yellow);
        c.SetClockColorsNumbers(Grey);
        c.SetClockColorsHourTicks(clRed);
        c.SetClockColorsMinuteTicks(Green);
        c.SetClockColorsHourHand(clBlue);
        c.SetClockColorsMinuteHand(Magenta);
    }

    // The vector picture drawn at its own size (284 x 284 units, one pixel each).
    TBitmap32 Picture(bool transparent = false) const
    {
        // The target rectangle is as large as the picture's frame, so the tests can use picture
        // units directly as pixel coordinates.
        TBitmap32 bitmap(TClockBitmap::PictureFrame, TClockBitmap::PictureFrame);
        clock.ClockPicture(transparent)->Render(bitmap, bitmap.BoundsRect());
        return bitmap;
    }

    TClockBitmap clock;
};

TColor32 C32(TColor c)
{
    return ColorToColor32(c);
}

// Compares channel by channel, alpha included, so a tolerance of 0 demands the same colour and a
// larger one allows for blending at edges.
bool Near(TColor32 a, TColor32 b, int tolerance)
{
    return std::abs(RedComponent(a) - RedComponent(b)) <= tolerance
        && std::abs(GreenComponent(a) - GreenComponent(b)) <= tolerance
        && std::abs(BlueComponent(a) - BlueComponent(b)) <= tolerance
        && std::abs(AlphaComponent(a) - AlphaComponent(b)) <= tolerance;
}

} // namespace

TEST_F(ClockFaces, AnalogueFaceInTheAfternoon)
{
    clock.SetCurrentTime(Time(14, 35));
    const TBitmap32 p = Picture();
    EXPECT_EQ(p.Pixel(5, 5), clWhite32); // background
    // The probe lies 50 right of and 50 below the centre at 141, at clock angle 135. That is
    // between the hands at 77.5 and 210 degrees, so neither covers it.
    EXPECT_EQ(p.Pixel(191, 191), C32(Yellow)); // face disc
    EXPECT_EQ(p.Pixel(252, 252), C32(clRed)); // PM dot, lower right (centre + 111)
    EXPECT_EQ(p.Pixel(30, 252), clWhite32); // no AM dot
    EXPECT_EQ(p.Pixel(257, 141), C32(clRed)); // hour tick at 3 o'clock (radius 116, dot 3)
    EXPECT_EQ(p.Pixel(259, 141), C32(clRed));
    EXPECT_EQ(p.Pixel(153, 26), C32(Green)); // minute tick 1 (radius 116, dot 1)
    // Hour hand at 2 + 35/60 hours (77.5 degrees), minute hand at 210 degrees.
    EXPECT_EQ(p.Pixel(180, 132), C32(clBlue));
    EXPECT_EQ(p.Pixel(111, 193), C32(Magenta));
    EXPECT_EQ(p.Pixel(194, 130), C32(clBlue)); // tip region (63 units out: 202, 127)
    // 69 right and 16 up is about 71 units from the centre, more than the hand's length of 63.
    EXPECT_EQ(p.Pixel(210, 125), C32(Yellow)); // beyond the hour hand's tip
}

TEST_F(ClockFaces, AnalogueFaceAtMidnightHasTheAmDotAndBothHandsUp)
{
    clock.SetCurrentTime(Time(0, 0));
    const TBitmap32 p = Picture();
    EXPECT_EQ(p.Pixel(30, 252), C32(clRed)); // AM dot, lower left
    EXPECT_EQ(p.Pixel(252, 252), clWhite32);
    // Row 60 is 81 units above the centre: past the hour hand's 63, within the minute hand's 101.
    // Row 100 is 41 units up, where both hands lie and the drawing order decides.
    EXPECT_EQ(p.Pixel(141, 60), C32(Magenta)); // minute hand reaches 101 units up
    EXPECT_EQ(p.Pixel(141, 100), C32(clBlue)); // hour hand (63 units) lies on top
    EXPECT_EQ(p.Pixel(141, 200), C32(Yellow)); // nothing points down
}

TEST_F(ClockFaces, TransparentBackgroundLeavesTheCornersUnpainted)
{
    clock.SetCurrentTime(Time(9, 0));
    const TBitmap32 p = Picture(true);
    EXPECT_EQ(AlphaComponent(p.Pixel(5, 5)), 0);
    EXPECT_EQ(AlphaComponent(p.Pixel(278, 278)), 0);
    EXPECT_EQ(p.Pixel(191, 191), C32(Yellow));

    // The same check through PaintClock. The flag is set first so that its being false afterwards
    // proves that painting cleared it, and the bitmap starts transparent so that an unpainted
    // corner still has alpha 0.
    TBitmap32 bitmap(283, 283, clTransparent32);
    clock.SetNeedsRepaint(true);
    clock.PaintClock(bitmap, true);
    EXPECT_FALSE(clock.NeedsRepaint());
    EXPECT_EQ(AlphaComponent(bitmap.Pixel(5, 5)), 0);
    EXPECT_TRUE(Near(bitmap.Pixel(190, 190), C32(Yellow), 2));
}

TEST_F(ClockFaces, PaintedClockIsTheSmoothPictureOnTheBitmap)
{
    clock.SetCurrentTime(Time(14, 35));
    TBitmap32 bitmap(283, 283, clBlack32);
    clock.PaintClock(bitmap, false);
    // The picture's frame is 284 units: unit u lands on pixel u * 283 / 284.
    EXPECT_TRUE(Near(bitmap.Pixel(5, 5), clWhite32, 0));
    // Unit 252 of the PM dot lands on 252 * 283 / 284 = 251.1, hence pixel 251; unit 191 of the
    // face lands on 190 in the same way.
    EXPECT_TRUE(Near(bitmap.Pixel(251, 251), C32(clRed), 8));
    EXPECT_TRUE(Near(bitmap.Pixel(190, 190), C32(Yellow), 2));
}

TEST_F(ClockFaces, PaintedClockLooksAsTheFourTimesPictureScaledDownWithLanczos)
{
    // The earlier route: the picture at four times the size, scaled down with the Lanczos
    // filter. The exact block average may differ from it only by the filter's ringing along
    // sharp edges.
    clock.SetCurrentTime(Time(10, 10));
    // 1132 pixels a side. Both routes end on bitmaps of the same size and the same black ground,
    // so they can be compared pixel by pixel.
    TBitmap32 big(4 * 283, 4 * 283);
    clock.ClockPicture(false)->Render(big, big.BoundsRect());
    big.SetResampler(TResamplerKind::rkLanczos);
    big.SetDrawMode(TDrawMode::dmBlend);
    TBitmap32 lanczos(283, 283, clBlack32);
    big.DrawTo(lanczos, lanczos.BoundsRect());

    TBitmap32 painted(283, 283, clBlack32);
    clock.PaintClock(painted, false);
    long long total = 0;
    int worst = 0;
    for (int y = 0; y < 283; ++y)
        for (int x = 0; x < 283; ++x) {
            const TColor32 a = painted.Pixel(x, y);
            const TColor32 b = lanczos.Pixel(x, y);
            // The difference of a pixel is that of its worst channel, so an error in one channel
            // is not diluted by the other two.
            const int d = std::max({ std::abs(RedComponent(a) - RedComponent(b)),
                std::abs(GreenComponent(a) - GreenComponent(b)),
                std::abs(BlueComponent(a) - BlueComponent(b)) });
            total += d;
            worst = std::max(worst, d);
        }
    // The mean over all 80089 pixels catches a shift of the whole picture, the worst pixel a local
    // fault that the mean would hide.
    EXPECT_LT(double(total) / (283 * 283), 1.0);
    EXPECT_LE(worst, 48);
}

TEST_F(ClockFaces, LedFacePaintsFiveDigitBoxes)
{
    TSemioClockColors& c = clock.SemioClockColors();
    c.SetClockType(ctLedClock);
    c.SetClockColorsDigitalBackground(clBlack);
    c.SetClockColorsDigitalNumbers(clWhite);
    clock.SetCurrentTime(Time(9, 5));
    const TBitmap32 p = Picture(true);
    // Boxes of 45 x 75 from (16, 96), 50 apart: "0", "9", ":", "0", "5".
    EXPECT_EQ(AlphaComponent(p.Pixel(10, 130)), 0); // left of the first box
    // Box i starts at 16 + 50 * i and is 45 wide: box 0 covers 16 to 60 and box 1 starts at 66, so
    // column 63 is in the gap. Box 3 starts at 166 and ends at 210, which leaves 213 free.
    EXPECT_EQ(AlphaComponent(p.Pixel(63, 130)), 0); // between boxes 0 and 1
    EXPECT_EQ(AlphaComponent(p.Pixel(213, 130)), 0); // between boxes 3 and 4
    EXPECT_EQ(AlphaComponent(p.Pixel(141, 90)), 0); // above the boxes
    EXPECT_EQ(p.Pixel(17, 97), clBlack32); // a box's corner: back colour
    EXPECT_EQ(p.Pixel(138, 117), clWhite32); // the colon's upper dot
    const TColor32 off = C32(ClockFace::LedOffColor(clBlack, clWhite));
    // Column 38 is 22 into box 0 and column 88 is 22 into box 1, so both probes hit the same bar
    // of two digits. Unlit bars are painted too, in a colour derived from background and digit
    // colour.
    EXPECT_EQ(p.Pixel(38, 133), off); // the middle bar of the 0 is off
    EXPECT_EQ(p.Pixel(88, 133), clWhite32); // the middle bar of the 9 is on
    EXPECT_EQ(p.Pixel(20, 115), clWhite32); // upper left bar of the 0
}

TEST(LedOffColour, LightensADarkBackgroundAndDarkensALightOne)
{
    // The off colour must differ from the background, yet stay within 40 steps of it, so that
    // unlit bars do not read as lit ones.
    const TColor onBlack = ClockFace::LedOffColor(clBlack, clWhite);
    EXPECT_GT(GetRValue(onBlack), 0);
    EXPECT_LT(GetRValue(onBlack), 40);
    const TColor onWhite = ClockFace::LedOffColor(clWhite, clBlack);
    EXPECT_LT(GetRValue(onWhite), 255);
    EXPECT_GT(GetRValue(onWhite), 215);
}

TEST_F(ClockFaces, DigitalFaceWritesTheTimeInTheMiddle)
{
    // The last two fields are the digital numbers, 65280 or 0x00FF00, and the digital background,
    // 0. The other colours are 255, pure red, so a face that used one of them by mistake would
    // fail the black and green checks.
    clock.SemioClockColors().SetAsString(QStringLiteral("2;255;255;255;255;255;255;255;65280;0"));
    clock.SetCurrentTime(Time(12, 34));
    const TBitmap32 p = Picture();
    EXPECT_EQ(p.Pixel(5, 5), clBlack32);
    EXPECT_EQ(p.Pixel(141, 20), clBlack32);
    // Counts exact matches, so blended edge pixels of the glyphs do not add to the sum. The bound
    // asks for visible text without fixing its shape.
    int green = 0;
    for (int y = 100; y < 184; ++y)
        for (int x = 20; x < 264; ++x)
            green += p.Pixel(x, y) == C32(Green) ? 1 : 0;
    EXPECT_GT(green, 500);
}

TEST_F(ClockFaces, AnUnknownFacePaintsNothingAndIgnoresTheMouse)
{
    // 7 is no face the clock can draw. The setter still stores it, as the text form at the end
    // shows, and the painter has to leave the bitmap's old colour alone.
    clock.SemioClockColors().SetClockType(TClockType(7));
    clock.SetCurrentTime(Time(3, 0));
    TBitmap32 bitmap(283, 283, Color32(1, 2, 3));
    clock.PaintClock(bitmap, false);
    for (const QPoint pt : { QPoint(0, 0), QPoint(141, 141), QPoint(282, 282) })
        EXPECT_EQ(bitmap.Pixel(pt.x(), pt.y()), Color32(1, 2, 3));
    // On an analogue face this press straight above the centre would set the hour to 12; here 3
    // must remain.
    clock.MouseDownEvent(Qt::LeftButton, {}, 141, 10);
    EXPECT_EQ(ClockFace::HourOf(clock.CurrentTime()), 3);
    EXPECT_EQ(clock.SemioClockColors().AsString().left(2), u"7;");
}

// Each hour owns the 30 degrees around its mark, lower bound included: 14.99 is still 12, 15 is
// already 1, and from 345 on it is 12 again. The result runs from 1 to 12, not from 0.
TEST(ClockMouseRules, HourFromTheClockAngle)
{
    const std::pair<double, int> cases[] = { { 0, 12 }, { 10, 12 }, { 14.99, 12 }, { 15, 1 },
        { 30, 1 }, { 44, 1 }, { 45, 2 }, { 180, 6 }, { 344.9, 11 }, { 345, 12 }, { 359.9, 12 } };
    for (const auto& [angle, hour] : cases)
        EXPECT_EQ(TClockBitmap::HourOfClockAngle(angle), hour) << angle;
}

TEST(ClockMouseRules, MinuteFromTheClockAngleWithAndWithoutSnapping)
{
    struct TCase
    {
        double Angle;
        int Exact;
        int Snapped;
    };
    // A minute owns 6 degrees around its mark, so 357 already counts as 0. Snapping goes to the
    // nearest five: 342 degrees is minute 57 and becomes 55, while 348 is 58 and becomes 60, which
    // wraps to 0.
    const TCase cases[]
        = { { 0, 0, 0 }, { 2.9, 0, 0 }, { 3, 1, 0 }, { 12, 2, 0 }, { 18, 3, 5 }, { 342, 57, 55 },
              { 348, 58, 0 }, { 354, 59, 0 }, { 356.9, 59, 0 }, { 357, 0, 0 }, { 180, 30, 30 } };
    for (const TCase& c : cases) {
        EXPECT_EQ(TClockBitmap::MinuteOfClockAngle(c.Angle, false), c.Exact) << c.Angle;
        EXPECT_EQ(TClockBitmap::MinuteOfClockAngle(c.Angle, true), c.Snapped) << c.Angle;
    }
}

namespace {

struct TChangeCounter : ISemioClockChanged
{
    void SemioClockChanged() override { ++Count; }
    int Count = 0;
};

// The pointer at a clock angle, 100 units from the centre.
QPoint Pointer(double clockAngle)
{
    // Clock angles start at the top, those of cos and sin at the right, hence the 90 degrees. With
    // y growing downwards both run clockwise: angle 0 gives (141, 41), angle 90 gives (241, 141).
    const double w = (clockAngle - 90.0) * 3.14159265358979 / 180.0;
    return QPoint(
        141 + int(std::lround(100 * std::cos(w))), 141 + int(std::lround(100 * std::sin(w))));
}

// Reduces the time to whole minutes of the day, so seconds do not matter in the comparisons.
int Minutes(const TClockBitmap& clock)
{
    return ClockFace::HourOf(clock.CurrentTime()) * 60 + ClockFace::MinuteOf(clock.CurrentTime());
}

} // namespace

TEST(ClockMouseRules, LeftButtonSetsTheHourAndKeepsTheMinute)
{
    TChangeCounter listener;
    TClockBitmap clock(&listener);
    clock.SetCurrentTime(Time(17, 20) + 40.5 / 86400.0); // with seconds
    // Setting the time notifies too, so the count restarts here to cover just the press.
    listener.Count = 0;
    clock.MouseDownEvent(Qt::LeftButton, {}, 141, 10); // straight above the centre
    // The hour is replaced by the 1 to 12 value under the pointer: 17:20 turns into 12:20, and the
    // half of the day is not kept.
    EXPECT_EQ(Minutes(clock), 12 * 60 + 20);
    EXPECT_TRUE(clock.NeedsRepaint());
    EXPECT_EQ(listener.Count, 1);
    clock.MouseMoveEvent({}, 141, 250); // straight below
    EXPECT_EQ(Minutes(clock), 6 * 60 + 20);
    const QPoint one = Pointer(30);
    // The release applies its own position before it ends the drag, so the time changes once more
    // here and no longer at the next move.
    clock.MouseUpEvent(Qt::LeftButton, {}, one.x(), one.y());
    EXPECT_EQ(Minutes(clock), 1 * 60 + 20);
    clock.MouseMoveEvent({}, 141, 10); // no drag any more
    EXPECT_EQ(Minutes(clock), 1 * 60 + 20);
    clock.MouseDownEvent(Qt::MiddleButton, {}, 141, 10);
    EXPECT_EQ(Minutes(clock), 1 * 60 + 20);
}

TEST(ClockMouseRules, RightButtonSnapsTheMinuteUnlessCtrlIsHeld)
{
    TClockBitmap clock;
    clock.SetCurrentTime(Time(8, 0));
    const QPoint m57 = Pointer(342);
    clock.MouseDownEvent(Qt::RightButton, {}, m57.x(), m57.y());
    EXPECT_EQ(Minutes(clock), 8 * 60 + 55);
    clock.MouseUpEvent(Qt::RightButton, Qt::ControlModifier, m57.x(), m57.y());
    EXPECT_EQ(Minutes(clock), 8 * 60 + 57);
    const QPoint m58 = Pointer(348);
    // The minute goes from 57 to 0, but a press carries no hour: the result is 8:00, not 9:00.
    clock.MouseDownEvent(Qt::RightButton, {}, m58.x(), m58.y());
    EXPECT_EQ(Minutes(clock), 8 * 60 + 0);
    clock.MouseUpEvent(Qt::RightButton, {}, 141, 250); // straight down: 30, never snapped away
    EXPECT_EQ(Minutes(clock), 8 * 60 + 30);
}

TEST(ClockMouseRules, DraggingTheMinuteHandAcrossTwelveCarriesTheHour)
{
    struct TCase
    {
        int Start; // minutes of day
        double From; // clock angles of press and move
        double To;
        int Expected;
    };
    // Each From angle matches the start minute, for example 330 / 6 = 55, so the press changes
    // nothing and the move alone is tested. From 5 to 40 the short way leads back over 12, so
    // 10:05 becomes 9:40.
    const TCase cases[] = {
        { 12 * 60 + 55, 330, 0, 13 * 60 + 0 }, // clockwise past 12: one hour more
        { 10 * 60 + 5, 30, 240, 9 * 60 + 40 }, // anticlockwise past 12: one hour less
        { 10 * 60 + 25, 150, 210, 10 * 60 + 35 }, // clockwise past the half hour: no change
        { 10 * 60 + 35, 210, 150, 10 * 60 + 25 }, // and back
        { 23 * 60 + 50, 300, 0, 0 * 60 + 0 }, // past midnight
        { 0 * 60 + 10, 60, 300, 23 * 60 + 50 },
    };
    for (const TCase& c : cases) {
        TClockBitmap clock;
        clock.SetCurrentTime(c.Start / 1440.0);
        const QPoint from = Pointer(c.From);
        const QPoint to = Pointer(c.To);
        clock.MouseDownEvent(Qt::RightButton, Qt::ControlModifier, from.x(), from.y());
        clock.MouseMoveEvent(Qt::ControlModifier, to.x(), to.y());
        EXPECT_EQ(Minutes(clock), c.Expected) << c.Start << " " << c.From << " " << c.To;
        // The release handles the same position again; a second carry would show here as an hour
        // too many or too few.
        clock.MouseUpEvent(Qt::RightButton, Qt::ControlModifier, to.x(), to.y());
        EXPECT_EQ(Minutes(clock), c.Expected) << "releasing changes no hour";
    }
}

TEST(ClockNotifications, ColourAndTimeChangesReachTheOwner)
{
    TChangeCounter owner;
    TClockBitmap clock(&owner);
    owner.Count = 0;
    clock.SetNeedsRepaint(false);
    clock.SemioClockColors().SetClockColorsFace(clRed);
    EXPECT_EQ(owner.Count, 1);
    EXPECT_TRUE(clock.NeedsRepaint());
    // Storing the value already held must not notify; the pair of equal SetCurrentTime calls below
    // checks the same for the time.
    clock.SemioClockColors().SetClockColorsFace(clRed);
    EXPECT_EQ(owner.Count, 1);
    clock.SetCurrentTime(Time(1, 2));
    clock.SetCurrentTime(Time(1, 2));
    EXPECT_EQ(owner.Count, 2);

    TClockBitmap copy;
    copy.Assign(clock);
    EXPECT_EQ(copy.SemioClockColors().AsString(), clock.SemioClockColors().AsString());
    EXPECT_EQ(copy.CurrentTime(), clock.CurrentTime());
    EXPECT_EQ(copy.ClockCenter(), QPoint(141, 141));
}
