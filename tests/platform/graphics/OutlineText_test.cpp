/*
 * Checks text measuring, layout and drawing, either through the ink left on a bitmap or through
 * the points of the glyph outlines. Positions are compared with tolerances, because the ink
 * depends on the shapes of the letters in the font. Coordinates grow downward, so ink above the
 * baseline has a negative y.
 */
#include "platform/graphics/OutlineText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Unites the 1 x 1 squares of the pixels that differ from the background, so faint edge pixels
// count as ink too. A bitmap without ink gives an empty rectangle.
QRect InkBounds(const TBitmap32& b, TColor32 background)
{
    QRect r;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != background)
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

} // namespace

TEST(OutlineText, SizeIsInPointsAtScreenResolution)
{
    TTrueTypeFont font;
    font.SetSize(12);
    // At 96 dots per inch, 12 points are 12 x 96 / 72 = 16 pixels.
    EXPECT_EQ(font.Font().pixelSize(), 16);
    const QRectF small = GetTextFixedRect(QStringLiteral("Hello"), font);
    font.SetSize(24);
    const QRectF large = GetTextFixedRect(QStringLiteral("Hello"), font);
    EXPECT_NEAR(large.width() / small.width(), 2.0, 0.2);
    EXPECT_LT(small.top(), 0); // above the baseline
}

TEST(OutlineText, DrawnTextStaysInsideItsRectangleAndIsCentred)
{
    TBitmap32 b(200, 100, clWhite32);
    TTrueTypeFont font;
    font.SetSize(14);
    const QRectF rect(20, 20, 160, 60);
    DrawOutlineText(b, rect, QStringLiteral("Word wrapped title text here"), font, clBlack32,
        TTextAlignH::aCenter, TTextAlignV::aMiddle);
    const QRect ink = InkBounds(b, clWhite32);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(rect.toAlignedRect().contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    EXPECT_NEAR(ink.center().x(), rect.center().x(), 4);
    EXPECT_NEAR(ink.center().y(), rect.center().y(), 6);
}

TEST(OutlineText, FontNamesMetricsAndHinting)
{
    TTrueTypeFont font;
    // An unknown family is reported by false and leaves the former name in place.
    EXPECT_FALSE(font.SetFontName(QStringLiteral("No Such Font Family 12345")));
    EXPECT_EQ(font.FontName(), QStringLiteral("Arial"));
    const TTrueTypeFont::TTextMetrics m = font.GetTextMetrics();
    EXPECT_GT(m.Ascent, 0);
    EXPECT_GT(m.Descent, 0);
    EXPECT_DOUBLE_EQ(m.Height, m.Ascent + m.Descent);
    EXPECT_GE(m.MaxCharWidth, m.AverageCharWidth);
    EXPECT_FALSE(font.Hinted());
    font.SetHinted(true);
    EXPECT_EQ(font.Font().hintingPreference(), QFont::PreferFullHinting);
    font.SetSize(30); // keeps the hinting choice
    EXPECT_EQ(font.Font().hintingPreference(), QFont::PreferFullHinting);
}

TEST(OutlineText, AnglesTurnCounterClockwiseOnScreen)
{
    TTrueTypeFont font;
    TText32 text;
    const QRectF flat = text.GetTextFixedRect(QStringLiteral("Wide text"), font);
    text.SetAngle(90);
    const QRectF turned = text.GetTextFixedRect(QStringLiteral("Wide text"), font);
    // A quarter turn swaps width and height.
    EXPECT_NEAR(turned.height(), flat.width(), 1);
    EXPECT_NEAR(turned.width(), flat.height(), 1);
    // Counter-clockwise: the text now runs upward from its origin.
    EXPECT_LT(turned.top(), -flat.width() + 2);
    // Text running up from the origin spans y from about minus its flat width to 0.
    EXPECT_GT(turned.bottom(), -2);
    // An angle that is not a number becomes 0 and so cannot spoil later coordinates.
    text.SetAngle(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(text.Angle(), 0);
}

TEST(OutlineText, JustifiedLinesFillTheWidthButTheLastLineDoesNot)
{
    TTrueTypeFont font;
    font.SetSize(12);
    TText32 text;
    const QRectF rect(0, 0, 150, 200);
    const QString words = QStringLiteral("one two three four five six seven eight nine ten eleven");
    const TGlyphOutlines glyphs
        = text.GetEx(rect, words, font, TTextAlignH::aJustify, TTextAlignV::aTop, false);
    // One entry per visible character: 55 characters less 10 spaces leave 45.
    EXPECT_EQ(glyphs.size(), std::size_t(words.size() - words.count(u' ')));
    // Per line: the rightmost ink of the first line reaches the right side.
    double firstLineRight = 0;
    double lastLineRight = 0;
    double firstBottom = 1e9;
    double lastTop = -1e9;
    // The first pass finds the smallest and the largest y of all the ink, which is the top of the
    // first line and the bottom of the last. The second pass needs both to tell the lines apart.
    for (const auto& glyph : glyphs)
        for (const auto& polygon : glyph)
            for (const QPointF& p : polygon) {
                firstBottom = std::min(firstBottom, p.y());
                lastTop = std::max(lastTop, p.y());
            }
    for (const auto& glyph : glyphs)
        for (const auto& polygon : glyph)
            for (const QPointF& p : polygon) {
                // The 10 pixel band is narrower than the 16 pixel font, to keep the second line
                // out.
                if (p.y() < firstBottom + 10)
                    firstLineRight = std::max(firstLineRight, p.x());
                if (p.y() > lastTop - 5)
                    lastLineRight = std::max(lastLineRight, p.x());
            }
    // Justified lines must end within 5 pixels of the right side at 150, while the last line keeps
    // its natural, shorter width.
    EXPECT_GT(firstLineRight, 145);
    EXPECT_LT(lastLineRight, 140);
}

TEST(OutlineText, TextAlongAPathFollowsIt)
{
    TTrueTypeFont font;
    font.SetSize(12);
    TText32 text;
    // Down a vertical path, turned to it: the characters stack vertically.
    const std::vector<QPointF> down { { 50, 0 }, { 50, 300 } };
    const TGlyphOutlines glyphs = text.GetEx(
        down, QStringLiteral("ABC"), font, TTextAlignH::aLeft, TTextAlignV::aMiddle, true, 0);
    ASSERT_EQ(glyphs.size(), 3u);
    std::vector<QRectF> boxes;
    // A glyph may have several polygons, so their points are gathered into one box.
    for (const auto& glyph : glyphs) {
        QPolygonF all;
        for (const auto& polygon : glyph)
            for (const QPointF& p : polygon)
                all << p;
        boxes.push_back(all.boundingRect());
    }
    EXPECT_LT(boxes[0].center().y(), boxes[1].center().y());
    EXPECT_LT(boxes[1].center().y(), boxes[2].center().y());
    for (const QRectF& b : boxes)
        EXPECT_NEAR(b.center().x(), 50, 4);
    // Characters beyond the end are left out; a path of one point gives nothing.
    const std::vector<QPointF> shortPath { { 0, 0 }, { 10, 0 } };
    // The path is 10 pixels long and the font 16 pixels high, so only the first few of the eight
    // characters can fit.
    EXPECT_LT(text.GetEx(shortPath, QStringLiteral("ABCDEFGH"), font, TTextAlignH::aLeft,
                      TTextAlignV::aBottom, false, 0)
                  .size(),
        3u);
    EXPECT_TRUE(text.GetEx(std::vector<QPointF> { { 1, 1 } }, QStringLiteral("A"), font,
                        TTextAlignH::aLeft, TTextAlignV::aBottom, false, 0)
                    .empty());
}

TEST(OutlineText, TurnedTextIsDrawnAndOutlinesFill)
{
    TBitmap32 b(200, 200, clWhite32);
    TTrueTypeFont font;
    TText32 text;
    text.SetAngle(45);
    text.Draw(b, QRectF(20, 20, 160, 160), QStringLiteral("Turned"), font, clBlack32,
        TTextAlignH::aCenter, TTextAlignV::aMiddle, false);
    const QRect ink = InkBounds(b, clWhite32);
    ASSERT_FALSE(ink.isEmpty());
    // At 45 degrees a run of length L and height h fills a box of (L + h) / √2 both ways, hence
    // nearly a square.
    EXPECT_NEAR(ink.width(), ink.height(), 12); // a diagonal run of text
    TBitmap32 c(100, 50, clWhite32);
    // A new object, since the other one still holds the angle of 45.
    TText32 upright;
    DrawGlyphOutlines(c,
        upright.GetEx(QRectF(0, 0, 100, 50), QStringLiteral("Hi"), font, TTextAlignH::aLeft,
            TTextAlignV::aTop, false),
        clBlack32);
    EXPECT_FALSE(InkBounds(c, clWhite32).isEmpty());
}
