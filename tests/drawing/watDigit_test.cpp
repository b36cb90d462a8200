/*
 * Checks a seven-segment digit in three layers: the rectangle of each segment, the bit mask of
 * each character, and the pixels painted from the two together. PaintDigit and SegmentCentre use
 * the same box and line width, so a segment's colour can be read at its centre. The last test
 * covers the repaint flag of the setters.
 */
#include "source/drawing/watDigit.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Paints one character into a 45 x 75 box at (10, 20) of a 70 x 110 picture, line width 9.
QImage PaintDigit(QChar character)
{
    // Starts fully transparent, so an alpha of 0 later proves that a pixel was not painted.
    QImage image(70, 110, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    TwatDigit digit;
    digit.SetBackColor(clBlack);
    digit.SetForeColor(clRed);
    digit.SetOffColor(clBlue);
    digit.SetLineWidth(9);
    digit.SetDigit(character);
    QPainter painter(&image);
    digit.PaintToBitmap(painter, QRect(10, 20, 45, 75));
    return image;
}

// The middle of segment i of the box above.
QPoint SegmentCentre(int segment)
{
    // The box and the width 9 must match those in PaintDigit, or the probes miss the segments.
    return TwatDigit::SegmentBox(segment, QRect(10, 20, 45, 75), 9).center();
}

} // namespace

TEST(SevenSegmentDigit, SegmentBoxesOfTheLedClockBox)
{
    const QRect box(0, 0, 45, 75);
    struct TCase
    {
        int Segment;
        QRect Expected;
    };
    // Segments 0 to 2 are the top, middle and bottom bars, 3 and 4 the left side from the top
    // down, 5 and 6 the right side, 7 and 8 the colon dots. The right side starts at 45 - 9 = 36,
    // the middle bar at (75 - 9) / 2 = 33.
    const TCase cases[] = {
        { 0, QRect(5, 0, 35, 9) },
        { 1, QRect(5, 33, 35, 9) },
        { 2, QRect(5, 65, 35, 9) },
        { 3, QRect(0, 5, 9, 31) },
        { 4, QRect(0, 38, 9, 31) },
        { 5, QRect(36, 5, 9, 31) },
        { 6, QRect(36, 38, 9, 31) },
        { 7, QRect(18, 17, 9, 9) },
        { 8, QRect(18, 48, 9, 9) },
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TwatDigit::SegmentBox(c.Segment, box, 9), c.Expected) << c.Segment;
}

TEST(SevenSegmentDigit, MasksLightTheRightSegments)
{
    // Bit i lights segment i. 0x07D sets bits 0 and 2 to 6, all but the middle bar, for the 0;
    // 0x180 sets bits 7 and 8, the two dots.
    const std::pair<char16_t, std::uint16_t> cases[] = {
        { u'0', 0x07D },
        { u'1', 0x060 },
        { u'2', 0x037 },
        { u'3', 0x067 },
        { u'4', 0x06A },
        { u'5', 0x04F },
        { u'6', 0x05E },
        { u'7', 0x061 },
        { u'8', 0x07F },
        { u'9', 0x06F },
        { u':', 0x180 },
        { u' ', 0 },
        { u'-', 0 },
        { u'a', 0 },
    };
    for (const auto& [character, mask] : cases)
        EXPECT_EQ(TwatDigit::SegmentMask(QChar(character)), mask) << char(character);
}

TEST(SevenSegmentDigit, LitSegmentsTakeTheForeColourAndTheRestTheOffColour)
{
    const QImage six = PaintDigit(u'6');
    // The 6 has no top bar; the 9 has its bottom bar.
    EXPECT_EQ(six.pixel(SegmentCentre(0)), qRgb(0, 0, 255));
    EXPECT_EQ(six.pixel(SegmentCentre(1)), qRgb(255, 0, 0));
    EXPECT_EQ(six.pixel(SegmentCentre(5)), qRgb(0, 0, 255));
    EXPECT_EQ(six.pixel(SegmentCentre(6)), qRgb(255, 0, 0));
    EXPECT_EQ(six.pixel(SegmentCentre(7)), qRgb(0, 0, 255)); // colon dots are off
    const QImage nine = PaintDigit(u'9');
    EXPECT_EQ(nine.pixel(SegmentCentre(2)), qRgb(255, 0, 0));
    EXPECT_EQ(nine.pixel(SegmentCentre(4)), qRgb(0, 0, 255));
    const QImage colon = PaintDigit(u':');
    EXPECT_EQ(colon.pixel(SegmentCentre(7)), qRgb(255, 0, 0));
    EXPECT_EQ(colon.pixel(SegmentCentre(8)), qRgb(255, 0, 0));
    EXPECT_EQ(colon.pixel(SegmentCentre(1)), qRgb(0, 0, 255));
}

TEST(SevenSegmentDigit, AnUnknownCharacterShowsEverySegmentOffOnTheBackColour)
{
    const QImage minus = PaintDigit(u'-');
    for (int i = 0; i < TwatDigit::SegmentCount; ++i)
        EXPECT_EQ(minus.pixel(SegmentCentre(i)), qRgb(0, 0, 255)) << i;
    // Two pixels in from the box's corner, while the nearest bars start five pixels in.
    EXPECT_EQ(minus.pixel(12, 22), qRgb(0, 0, 0)); // corner of the box: back colour
    EXPECT_EQ(qAlpha(minus.pixel(5, 5)), 0); // outside the box: untouched
    EXPECT_EQ(qAlpha(minus.pixel(56, 96)), 0);
}

TEST(SevenSegmentDigit, SettersMarkARepaintOnlyOnARealChange)
{
    TwatDigit digit;
    EXPECT_FALSE(digit.NeedsRepaint());
    EXPECT_EQ(digit.LineWidth(), 7);
    EXPECT_EQ(digit.BackColor(), clBlack);
    // Setting the default digit and the default fore colour must leave the flag down.
    digit.SetDigit(QChar(0)); // the value it has
    digit.SetForeColor(clRed);
    EXPECT_FALSE(digit.NeedsRepaint());
    digit.SetDigit(u'5');
    EXPECT_TRUE(digit.NeedsRepaint());
    digit.SetNeedsRepaint(false);
    digit.SetDigit(u'5');
    EXPECT_FALSE(digit.NeedsRepaint());
    digit.SetLineWidth(9);
    EXPECT_TRUE(digit.NeedsRepaint());
}
