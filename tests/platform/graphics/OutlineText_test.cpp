#include "platform/graphics/OutlineText.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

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
    EXPECT_TRUE(rect.toAlignedRect().contains(ink)) << ink.x() << "," << ink.y() << " "
                                                    << ink.width() << "x" << ink.height();
    EXPECT_NEAR(ink.center().x(), rect.center().x(), 4);
    EXPECT_NEAR(ink.center().y(), rect.center().y(), 6);
}

TEST(OutlineText, ArcsRunCounterClockwiseOnScreen)
{
    const QRectF r(0, 0, 100, 50);
    const auto quarter = GetArcPoints(r, 0, std::numbers::pi / 2);
    ASSERT_GE(quarter.size(), 3u);
    EXPECT_NEAR(quarter.front().x(), 100, 1e-9); // right middle
    EXPECT_NEAR(quarter.front().y(), 25, 1e-9);
    EXPECT_NEAR(quarter.back().x(), 50, 1e-9); // then up to the top middle
    EXPECT_NEAR(quarter.back().y(), 0, 1e-9);
    const auto whole = GetArcPoints(r, 1, 1);
    EXPECT_NEAR(whole.front().x(), whole.back().x(), 1e-9);
    EXPECT_NEAR(whole.front().y(), whole.back().y(), 1e-9);
    // From 3/2 pi to pi the counter-clockwise way round is three quarters.
    const auto threeQuarters = GetArcPoints(r, 1.5 * std::numbers::pi, std::numbers::pi);
    EXPECT_NEAR(threeQuarters.back().x(), 0, 1e-9);
    bool passesRight = false;
    for (const QPointF& p : threeQuarters)
        passesRight = passesRight || p.x() > 99;
    EXPECT_TRUE(passesRight);
}
