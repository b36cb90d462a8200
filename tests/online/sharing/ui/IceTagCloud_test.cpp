// The tag cloud: font sizes and colours from the values, the flow of words into centred lines,
// and hovering and clicking with the mouse.

#include "source/online/sharing/ui/IceTagCloud.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TagCloudTest : public ::testing::Test
{
protected:
    TagCloudTest()
    {
        QFont font = Cloud.font();
        font.setPointSize(10);
        Cloud.SetBaseFont(font);
        Cloud.SetMaxFontSize(40);
    }

    void Add(std::initializer_list<std::int64_t> values)
    {
        int n = 0;
        for (const std::int64_t v : values) {
            Cloud.AddItem(u"w%1"_s.arg(n), QString(), v, n);
            ++n;
        }
        Cloud.Rebuild();
    }

    std::vector<int> Sizes()
    {
        std::vector<int> sizes;
        for (int i = 0; i < Cloud.GetItemsCount(); ++i)
            sizes.push_back(Cloud.GetItems(i).Font.pointSize());
        return sizes;
    }

    TIceTagCloud Cloud;
};

TEST_F(TagCloudTest, SizesFollowTheValuesInEachMode)
{
    Add({ 0, 50, 100 });
    Cloud.SetScaleMethod(smLinear);
    Cloud.Rebuild();
    EXPECT_EQ(Sizes(), (std::vector<int> { 10, 25, 40 }));

    Cloud.SetScaleMethod(smLogarithm);
    Cloud.Rebuild();
    std::vector<int> log = Sizes();
    EXPECT_EQ(log.front(), 10);
    EXPECT_EQ(log.back(), 40);
    EXPECT_GT(log[1], 25);

    Cloud.SetScaleMethod(smInvLogarithm);
    Cloud.Rebuild();
    std::vector<int> inv = Sizes();
    EXPECT_EQ(inv.front(), 10);
    EXPECT_EQ(inv.back(), 40);
    EXPECT_LT(inv[1], 25);
}

TEST_F(TagCloudTest, EqualValuesAndASmallMaximumGiveTheBaseSize)
{
    for (const TScaleMethods method : { smLinear, smLogarithm, smInvLogarithm }) {
        SCOPED_TRACE(int(method));
        Cloud.ClearItems();
        Cloud.SetMaxFontSize(40);
        Cloud.SetScaleMethod(method);
        Add({ 7, 7, 7 });
        EXPECT_EQ(Sizes(), (std::vector<int> { 10, 10, 10 }));

        Cloud.ClearItems();
        Cloud.SetMaxFontSize(8);
        Add({ 1, 5, 9 });
        EXPECT_EQ(Sizes(), (std::vector<int> { 10, 10, 10 }));
    }
}

TEST_F(TagCloudTest, HalfwaySizesRoundToEven)
{
    Cloud.SetMaxFontSize(12);
    Add({ 0, 1, 2, 3, 4 });
    // 10, 10.5, 11, 11.5, 12
    EXPECT_EQ(Sizes(), (std::vector<int> { 10, 10, 11, 12, 12 }));
}

TEST_F(TagCloudTest, ColoursBlendTowardsTheMaximumColour)
{
    Cloud.SetBaseColor(QColor(0, 0, 0));
    Cloud.SetMaxSizeColor(QColor(200, 101, 0));
    Add({ 0, 50, 100 });
    EXPECT_EQ(Cloud.GetItems(0).FontColor, QColor(0, 0, 0));
    EXPECT_EQ(Cloud.GetItems(1).FontColor, QColor(100, 51, 0)); // 50.5 rounded up
    EXPECT_EQ(Cloud.GetItems(2).FontColor, QColor(200, 101, 0));
}

TEST_F(TagCloudTest, WordsFlowInCentredLinesOnACommonBaseLine)
{
    Cloud.resize(300, 400);
    for (int i = 0; i < 12; ++i)
        Cloud.AddItem(u"word%1"_s.arg(i), QString(), i % 4, i);
    Cloud.Invalidate();
    const TIceTagCloudItem& first = Cloud.GetItems(0);
    ASSERT_FALSE(first.Area.isEmpty());
    int lines = 1;
    for (int i = 1; i < Cloud.GetItemsCount(); ++i) {
        const QRect& prev = Cloud.GetItems(i - 1).Area;
        const QRect& cur = Cloud.GetItems(i).Area;
        ASSERT_FALSE(cur.isEmpty()) << i;
        if (cur.left() > prev.left()) {
            // Same line: the same base line.
            EXPECT_EQ(cur.bottom(), prev.bottom()) << i;
        } else {
            ++lines;
            EXPECT_GT(cur.top(), prev.bottom()) << i;
        }
        EXPECT_LE(cur.right(), Cloud.width()) << i;
    }
    EXPECT_GT(lines, 1);
    // The first line is centred.
    int lastOfLine = 0;
    while (lastOfLine + 1 < Cloud.GetItemsCount()
        && Cloud.GetItems(lastOfLine + 1).Area.left() > Cloud.GetItems(lastOfLine).Area.left())
        ++lastOfLine;
    const int leftGap = first.Area.left();
    const int rightGap = Cloud.width() - (Cloud.GetItems(lastOfLine).Area.right() + 1);
    EXPECT_NEAR(leftGap, rightGap, 2);

    // Narrower needs more height.
    const int wide = Cloud.CalcHeight();
    Cloud.resize(120, 400);
    EXPECT_GT(Cloud.CalcHeight(), wide);
}

TEST_F(TagCloudTest, AWordWiderThanTheCloudGetsALineOfItsOwn)
{
    Cloud.resize(120, 300);
    Cloud.AddItem(u"a"_s, QString(), 1, 0);
    Cloud.AddItem(u"an extraordinarily long caption that cannot fit"_s, QString(), 1, 1);
    Cloud.AddItem(u"b"_s, QString(), 1, 2);
    Cloud.Invalidate();
    const QRect a = Cloud.GetItems(0).Area;
    const QRect wide = Cloud.GetItems(1).Area;
    const QRect b = Cloud.GetItems(2).Area;
    ASSERT_FALSE(wide.isEmpty());
    EXPECT_GT(wide.width(), Cloud.width());
    EXPECT_GT(wide.top(), a.bottom());
    EXPECT_GT(b.top(), wide.bottom());
}

TEST_F(TagCloudTest, WordsThatDoNotFitAreNeitherDrawnNorHit)
{
    Cloud.resize(100, 60);
    for (int i = 0; i < 10; ++i)
        Cloud.AddItem(u"tag%1"_s.arg(i), QString(), 1, i);
    Cloud.Invalidate();
    int shown = 0;
    for (int i = 0; i < Cloud.GetItemsCount(); ++i) {
        const QRect& area = Cloud.GetItems(i).Area;
        if (area.isEmpty())
            continue;
        ++shown;
        EXPECT_LE(area.bottom(), Cloud.height()) << i;
        EXPECT_EQ(Cloud.GetItemAt(area.left(), area.top()), &Cloud.GetItems(i));
        // Right and bottom edges lie outside.
        EXPECT_NE(Cloud.GetItemAt(area.left() + area.width(), area.top()), &Cloud.GetItems(i));
        EXPECT_NE(Cloud.GetItemAt(area.left(), area.top() + area.height()), &Cloud.GetItems(i));
    }
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 10);
    EXPECT_EQ(Cloud.GetItemAt(0, Cloud.height() - 1), nullptr);
}

TEST_F(TagCloudTest, HoverAndClickSelectWords)
{
    Cloud.resize(400, 200);
    Cloud.AddItem(u"alpha"_s, u"first"_s, 1, 11);
    Cloud.AddItem(u"beta"_s, u"second"_s, 5, 22);
    Cloud.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Cloud));
    std::vector<std::intptr_t> hovered;
    std::vector<std::intptr_t> clicked;
    Cloud.OnItemHover = [&](TIceTagCloudItem& item) { hovered.push_back(item.Data); };
    Cloud.OnItemClick = [&](TIceTagCloudItem& item) { clicked.push_back(item.Data); };

    const QPoint beta = Cloud.GetItems(1).Area.center();
    QTest::mouseMove(&Cloud, beta);
    EXPECT_EQ(Cloud.HoverItem(), &Cloud.GetItems(1));
    EXPECT_EQ(Cloud.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&Cloud, Qt::LeftButton, Qt::NoModifier, beta);
    EXPECT_TRUE(Cloud.GetItems(1).Selected);
    QTest::mouseClick(&Cloud, Qt::LeftButton, Qt::NoModifier, Cloud.GetItems(0).Area.center());
    EXPECT_TRUE(Cloud.GetItems(0).Selected);
    QTest::mouseClick(&Cloud, Qt::LeftButton, Qt::NoModifier, beta);
    EXPECT_FALSE(Cloud.GetItems(1).Selected);
    // Empty space: nothing.
    QTest::mouseClick(&Cloud, Qt::LeftButton, Qt::NoModifier, QPoint(1, 199));
    QTest::mouseMove(&Cloud, QPoint(1, 199));
    EXPECT_EQ(Cloud.HoverItem(), nullptr);
    EXPECT_EQ(Cloud.cursor().shape(), Qt::ArrowCursor);

    EXPECT_EQ(clicked, (std::vector<std::intptr_t> { 22, 11, 22 }));
    ASSERT_FALSE(hovered.empty());
    EXPECT_EQ(hovered.front(), 22);

    // A selected word is drawn in the selection colours.
    const QRect alpha = Cloud.GetItems(0).Area;
    const QImage picture = Cloud.Picture();
    EXPECT_EQ(picture.pixelColor(alpha.topLeft() * picture.devicePixelRatio()), QColor(Qt::blue));
    Cloud.DeSelectAll();
    EXPECT_FALSE(Cloud.GetItems(0).Selected);
    EXPECT_NE(
        Cloud.Picture().pixelColor(alpha.topLeft() * picture.devicePixelRatio()), QColor(Qt::blue));
}

} // namespace
