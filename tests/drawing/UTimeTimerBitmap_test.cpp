/*
 * Renders timer faces into bitmaps and probes single pixels, then feeds dial angles and mouse
 * events to the timer and checks the minutes that result. The face tests share the TimerFaces
 * fixture, whose one timer keeps its type, minutes and colours between Picture calls within a
 * test. The mouse and notification tests build their own timers. Probe points count on a face
 * centred near (141, 141), with dial angles growing from the top in the dial's own direction.
 */
#include "source/drawing/UTimeTimerBitmap.h"

#include "platform/graphics/Bitmap32.h"
#include "source/drawing/UClockBitmap.h"
#include "source/foundation/graphics/UGraphicsUtils.h"

#include <gtest/gtest.h>

namespace {

constexpr TColor Green = TColor { 0x00FF00 };

class TimerFaces : public ::testing::Test
{
protected:
    TimerFaces()
    {
        // A reference into the timer, so the calls below change the timer itself. Green and blue
        // ticks cannot be mistaken for the red sector or the white face.
        TSemioTimeTimerColors& c = timer.SemioTimeTimerColors();
        c.SetTimeTimerColorsMinuteTicks(Green);
        c.SetTimeTimerColorsFiveMinutesTicks(clBlue);
    }

    // Sets type and minutes before rendering into a square of PictureFrame pixels. Both settings
    // stay on the timer afterwards, which the unknown-face test relies on.
    TBitmap32 Picture(TTimeTimerType type, int minutes, bool transparent = false)
    {
        timer.SemioTimeTimerColors().SetTimeTimerType(type);
        timer.SetMinutes(minutes);
        TBitmap32 bitmap(TTimeTimerBitmap::PictureFrame, TTimeTimerBitmap::PictureFrame);
        timer.TimeTimerPicture(transparent)->Render(bitmap, bitmap.BoundsRect());
        return bitmap;
    }

    TTimeTimerBitmap timer;
};

const TColor32 Red32 = ColorToColor32(clRed);

// A colour within one pixel of a point (one-pixel lines may fall either side).
bool NearPoint(const TBitmap32& b, int x, int y, TColor32 color)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (b.Pixel(x + dx, y + dy) == color)
                return true;
    return false;
}

int PixelsNot(const TBitmap32& b, const QRect& area, TColor32 color)
{
    int count = 0;
    // QRect's right() and bottom() are the last column and row inside the area, hence the <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += b.Pixel(x, y) != color ? 1 : 0;
    return count;
}

} // namespace

TEST_F(TimerFaces, SectorRunsCounterClockwiseOrClockwiseFromTheTop)
{
    // Fifteen minutes: a quarter of the disc, to the left (9 o'clock) on the usual dial.
    const TBitmap32 left = Picture(ctAnalog60, 15);
    EXPECT_EQ(left.Pixel(99, 99), Red32);
    EXPECT_EQ(left.Pixel(183, 99), clWhite32);
    EXPECT_EQ(left.Pixel(99, 183), clWhite32);
    EXPECT_EQ(left.Pixel(183, 183), clWhite32);
    const TBitmap32 right = Picture(ctAnalog60Clockwise, 15);
    EXPECT_EQ(right.Pixel(99, 99), clWhite32);
    EXPECT_EQ(right.Pixel(183, 99), Red32);
    EXPECT_EQ(right.Pixel(183, 183), clWhite32);
    // Forty-five minutes on the 120-minute dial: three eighths, down to the lower left.
    const TBitmap32 dial120 = Picture(ctAnalog120, 45);
    // Forty-five of 120 minutes fill 135 degrees. This point is 61 left of and 20 below the
    // centre, about 108 degrees counter-clockwise from the top, so it is red. The next, 21 left
    // and 59 below, lies at about 160 degrees and stays white.
    EXPECT_EQ(dial120.Pixel(80, 141 + 20), Red32);
    EXPECT_EQ(dial120.Pixel(120, 200), clWhite32);
}

TEST_F(TimerFaces, MinutesBeyondTheDialShowAFullOrAnEmptyDisc)
{
    // One probe in each quarter of the disc, so four equal colours show it wholly filled or wholly
    // empty.
    for (const QPoint p : { QPoint(99, 99), QPoint(183, 99), QPoint(99, 183), QPoint(183, 183) }) {
        EXPECT_EQ(Picture(ctAnalog60, 75).Pixel(p.x(), p.y()), Red32);
        EXPECT_EQ(Picture(ctAnalog60, 60).Pixel(p.x(), p.y()), Red32);
        EXPECT_EQ(Picture(ctAnalog60, 0).Pixel(p.x(), p.y()), clWhite32);
        EXPECT_EQ(Picture(ctAnalog60, -5).Pixel(p.x(), p.y()), clWhite32);
    }
}

TEST_F(TimerFaces, TicksLieOnTopOfTheSector)
{
    const TBitmap32 dial60 = Picture(ctAnalog60, 25);
    // Minute 1 is 6 degrees here: x = 141 - 95 * sin 6 = 131, y = 141 - 95 * cos 6 = 46.5. On the
    // 120-minute dial it is 3 degrees, which gives x = 136. Both ticks lie within the 25-minute
    // sector, so finding them shows that they are painted over it.
    EXPECT_TRUE(NearPoint(dial60, 131, 46, ColorToColor32(Green))); // minute 1, radius 95
    EXPECT_TRUE(NearPoint(dial60, 96, 63, ColorToColor32(clBlue))); // minute 5, radius 90
    EXPECT_EQ(dial60.Pixel(112, 112), Red32); // inside the ticks' ring
    const TBitmap32 dial120 = Picture(ctAnalog120, 25);
    EXPECT_TRUE(NearPoint(dial120, 136, 46, ColorToColor32(Green))); // minute 1 of 120
    EXPECT_TRUE(NearPoint(dial120, 118, 54, ColorToColor32(clBlue))); // minute 5 of 120
}

TEST_F(TimerFaces, LabelOnlyOnTheCounterClockwiseDials)
{
    const QRect corner(165, 262, 115, 20); // right of the number at the bottom
    const TBitmap32 labelled = Picture(ctAnalog60, 10);
    EXPECT_GT(PixelsNot(labelled, corner, clWhite32), 20);
    EXPECT_EQ(PixelsNot(Picture(ctAnalog60Clockwise, 10), corner, clWhite32), 0);
    // On a transparent ground the label is white darkened by 80 (clNone read as white).
    timer.SemioTimeTimerColors().SetTimeTimerColorsBackground(clNone);
    const TBitmap32 clear = Picture(ctAnalog60, 10, true);
    // Glyph edges may be blended with the ground, so one pixel of the exact grey is enough.
    const TColor32 grey = ColorToColor32(DarkenColor(clWhite, 80));
    bool found = false;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
        for (int x = corner.left(); x <= corner.right(); ++x)
            found = found || clear.Pixel(x, y) == grey;
    EXPECT_TRUE(found);
    EXPECT_EQ(AlphaComponent(clear.Pixel(5, 5)), 0);
}

TEST_F(TimerFaces, LedFaceCentresOneBoxPerCharacter)
{
    timer.SemioTimeTimerColors().SetTimeTimerColorsDigitalBackground(clBlack);
    const TBitmap32 five = Picture(ttLedClock, 5, true);
    // Boxes are 45 wide and start 50 apart. With cx = 141 a single box covers columns 116 to 160,
    // which leaves 114 and 162 transparent.
    EXPECT_EQ(five.Pixel(117, 97), clBlack32); // box from cx - 25 ...
    EXPECT_EQ(five.Pixel(159, 97), clBlack32); // ... to cx + 20
    EXPECT_EQ(AlphaComponent(five.Pixel(114, 130)), 0);
    EXPECT_EQ(AlphaComponent(five.Pixel(162, 130)), 0);
    const TBitmap32 many = Picture(ttLedClock, 125, true);
    // The three boxes start at 66, 116 and 166. Column 113 is in the gap after the first, and 212
    // is past the last box, which ends at 210.
    EXPECT_EQ(many.Pixel(67, 97), clBlack32); // three boxes from cx - 75
    EXPECT_EQ(AlphaComponent(many.Pixel(64, 130)), 0);
    EXPECT_EQ(AlphaComponent(many.Pixel(113, 130)), 0);
    EXPECT_EQ(many.Pixel(209, 97), clBlack32);
    EXPECT_EQ(AlphaComponent(many.Pixel(212, 130)), 0);
    const TBitmap32 opaque = Picture(ttLedClock, 800, false); // not limited to 720
    EXPECT_EQ(opaque.Pixel(5, 5), clBlack32);
}

TEST_F(TimerFaces, DigitalFaceAndUnknownFace)
{
    const TBitmap32 digital = Picture(ttDigitalClock, 42);
    EXPECT_EQ(digital.Pixel(5, 5), clBlack32);
    EXPECT_GT(PixelsNot(digital, QRect(60, 100, 160, 84), clBlack32), 300);

    timer.SemioTimeTimerColors().SetTimeTimerType(TTimeTimerType(9));
    TBitmap32 bitmap(283, 283, Color32(1, 2, 3));
    timer.PaintTimeTimer(bitmap, false);
    EXPECT_EQ(bitmap.Pixel(141, 141), Color32(1, 2, 3));
    // On a 60-minute dial this press would give 30. A face without a dial ignores it, so the 42
    // set through Picture stays.
    timer.MouseDownEvent(Qt::RightButton, {}, 141, 250);
    EXPECT_EQ(timer.Minutes(), 42);
}

TEST(TimerMouseRules, MinutesFromTheDialAngle)
{
    struct TCase
    {
        double Angle;
        int Max;
        int Exact;
        int Snapped;
    };
    // Exact rounds to the nearest minute: at 6 degrees a minute, 2.99 gives 0 and 3 gives 1.
    // Snapped takes the nearest multiple of five and turns 0 into the full dial, so 12 degrees (2
    // minutes) becomes 60 and 18 degrees (3 minutes) becomes 5.
    const TCase cases[] = {
        { 0.5, 60, 0, 60 },
        { 2.99, 60, 0, 60 },
        { 3, 60, 1, 60 },
        { 12, 60, 2, 60 },
        { 18, 60, 3, 5 },
        { 90, 60, 15, 15 },
        { 356.9, 60, 59, 60 },
        { 357, 60, 60, 60 },
        { 359.9, 60, 60, 60 },
        { 1.4, 120, 0, 120 },
        { 1.5, 120, 1, 120 },
        { 21, 120, 7, 5 },
        { 180, 120, 60, 60 },
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TTimeTimerBitmap::MinutesOfDialAngle(c.Angle, c.Max, false), c.Exact)
            << c.Angle << " of " << c.Max;
        EXPECT_EQ(TTimeTimerBitmap::MinutesOfDialAngle(c.Angle, c.Max, true), c.Snapped)
            << c.Angle << " of " << c.Max;
    }
}

TEST(TimerMouseRules, RightButtonNearTheTopAndBelowTheCentre)
{
    struct TCase
    {
        TTimeTimerType Type;
        QPoint Pointer;
        Qt::KeyboardModifiers Shift;
        int Expected;
    };
    // Control asks for exact minutes; without it they snap to fives. One pixel left of the top is
    // about 0.5 degrees on a counter-clockwise dial, which gives 0 exact and 60 snapped. One pixel
    // right is about 359.5 degrees there, so 60, but 0.5 degrees on the clockwise dial.
    const TCase cases[] = {
        { ctAnalog60, { 140, 20 }, Qt::ControlModifier, 0 }, // just left of the top
        { ctAnalog60, { 140, 20 }, {}, 60 },
        { ctAnalog60, { 142, 20 }, Qt::ControlModifier, 60 }, // just right of the top
        { ctAnalog60, { 142, 20 }, {}, 60 },
        { ctAnalog60, { 141, 250 }, {}, 30 },
        { ctAnalog120, { 141, 250 }, {}, 60 },
        { ctAnalog60, { 41, 141 }, {}, 15 }, // 9 o'clock on the mirrored dial
        { ctAnalog60Clockwise, { 241, 141 }, {}, 15 }, // 3 o'clock on the clockwise dial
        { ctAnalog60Clockwise, { 142, 20 }, Qt::ControlModifier, 0 },
    };
    for (const TCase& c : cases) {
        TTimeTimerBitmap timer;
        timer.SemioTimeTimerColors().SetTimeTimerType(c.Type);
        // Cleared first, so that the flag checked below comes from the press.
        timer.SetNeedsRepaint(false);
        timer.MouseDownEvent(Qt::RightButton, c.Shift, c.Pointer.x(), c.Pointer.y());
        EXPECT_EQ(timer.Minutes(), c.Expected) << c.Pointer.x() << "," << c.Pointer.y();
        EXPECT_TRUE(timer.NeedsRepaint());
    }
}

TEST(TimerMouseRules, OnlyARightButtonDragOnADialCounts)
{
    TTimeTimerBitmap timer;
    EXPECT_EQ(timer.Minutes(), 25);
    timer.MouseDownEvent(Qt::LeftButton, {}, 41, 141);
    EXPECT_EQ(timer.Minutes(), 25);
    timer.MouseMoveEvent({}, 41, 141); // no drag
    EXPECT_EQ(timer.Minutes(), 25);
    timer.MouseDownEvent(Qt::RightButton, {}, 41, 141);
    timer.MouseMoveEvent({}, 141, 250);
    EXPECT_EQ(timer.Minutes(), 30);
    // The release still reads the pointer before the drag ends: 270 degrees counter-clockwise is
    // 45 minutes.
    timer.MouseUpEvent(Qt::RightButton, {}, 241, 141);
    EXPECT_EQ(timer.Minutes(), 45);
    timer.MouseMoveEvent({}, 41, 141); // released
    EXPECT_EQ(timer.Minutes(), 45);

    timer.SemioTimeTimerColors().SetTimeTimerType(ttLedClock);
    timer.MouseDownEvent(Qt::RightButton, {}, 41, 141);
    EXPECT_EQ(timer.Minutes(), 45);
}

TEST(TimerNotifications, MinutesAndColoursReachTheOwner)
{
    struct TCounter : ISemioTimeTimerChanged
    {
        void SemioTimeTimerChanged() override { ++Count; }
        int Count = 0;
    } owner;
    TTimeTimerBitmap timer(&owner);
    // Drops anything counted during construction. The two calls expected are for the new minutes
    // and the new face colour.
    owner.Count = 0;
    timer.SetMinutes(25); // unchanged
    timer.SetMinutes(10);
    timer.SemioTimeTimerColors().SetTimeTimerColorsFace(clBlue);
    EXPECT_EQ(owner.Count, 2);
    TTimeTimerBitmap copy;
    copy.Assign(timer);
    EXPECT_EQ(copy.Minutes(), 10);
    EXPECT_EQ(copy.SemioTimeTimerColors().TimeTimerColorsFace(), clBlue);
}
