#include "source/sheets/output/USemioReplaceColor.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(SemioReplaceColorTest, RuleTextsReadWithTheirDefaults)
{
    struct TCase
    {
        QString Text;
        QString AsString; // empty: the line is dropped
    };
    const TCase cases[] = {
        { u"10;20;5;$FF112233;1;30;40"_s, u"10;20;5;$FF112233;1;30;40"_s },
        { u"10;20;5;$FF112233"_s, u"10;20;5;$FF112233;0;-1;-1"_s },
        { u"10;20;x;zz"_s, u"10;20;0;$FF00FF00;0;-1;-1"_s },
        { u"10;20"_s, QString() },
        { u"-1;4;0;$FF000000;0;1;1"_s, QString() },
    };
    for (const TCase& c : cases) {
        TSemioReplaceColorInfoItems items;
        items.SetAsString(c.Text);
        EXPECT_EQ(items.AsString(), c.AsString) << c.Text.toStdString();
    }
    TSemioReplaceColorInfoItems items;
    items.SetAsString(u"1;2;3;$FF000000;0;0;0\n9;9\n4;5;90;$80FF0000;3;6;0"_s);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.AsString(), u"1;2;3;$FF000000;0;0;0\n4;5;90;$80FF0000;3;6;0"_s);
}

TEST(SemioReplaceColorTest, DisplayTextsPerKind)
{
    const TColor32 c = Color32FromRaw(0xFF00AA00);
    EXPECT_EQ(TSemioReplaceColorInfoItem(QPoint(1, 2), 7, c).ToString(), u"C FF00AA00, 7 (1,2)"_s);
    EXPECT_EQ(TSemioReplaceColorInfoItem(QPoint(1, 2), c, 3, 4, prRect).ToString(),
        u"R FF00AA00, (1,2) (3 x 4)"_s);
    EXPECT_EQ(TSemioReplaceColorInfoItem(QPoint(1, 2), c, 3, 4, prEllipse).ToString(),
        u"E FF00AA00, (1,2) (3 x 4)"_s);
    EXPECT_EQ(TSemioReplaceColorInfoItem(QPoint(1, 2), c, 3, 0, prPoint).ToString(),
        u"P FF00AA00, (1,2) (3)"_s);
}

TEST(SemioReplaceColorTest, AddingTheSamePointTwiceKeepsOneRule)
{
    TSemioReplaceColorInfoItems items;
    items.AddPoint(QPoint(5, 5), clRed32, 4);
    items.AddPoint(QPoint(5, 5), clRed32, 4);
    EXPECT_EQ(items.Count(), 1);
    items.AddPoint(QPoint(5, 5), clBlack32, 4);
    EXPECT_EQ(items.Count(), 2);
    EXPECT_EQ(items.GetItem(0).FTolerance, 90);
    EXPECT_EQ(items.GetItem(0).FSize, QPoint(4, 0));
}

TEST(SemioReplaceColorTest, RulesPaintInListOrderAndReplaceAlpha)
{
    TBitmap32 bitmap(40, 40, clWhite32);
    bitmap.FillRect(QRect(20, 0, 20, 40), clBlack32);
    bitmap.SetDrawMode(TDrawMode::dmBlend);
    const QString rules = u"2;2;0;$FF00FF00;0;0;0\n"
                          "30;30;90;$80FF0000;1;5;5\n"
                          "10;30;90;$FF0000FF;3;3;0"_s;
    ApplyReplaceColorInfo(bitmap, rules);
    EXPECT_EQ(Raw(bitmap.Pixel(0, 39)), 0xFF00FF00u); // flood fill of the white half
    EXPECT_EQ(Raw(bitmap.Pixel(25, 5)), 0xFF000000u); // the black half is not connected
    EXPECT_EQ(Raw(bitmap.Pixel(30, 30)), 0x80FF0000u); // rectangle replaces, alpha included
    EXPECT_EQ(Raw(bitmap.Pixel(34, 34)), 0x80FF0000u);
    EXPECT_EQ(Raw(bitmap.Pixel(35, 35)), 0xFF000000u); // right and bottom edges excluded
    EXPECT_EQ(Raw(bitmap.Pixel(10, 30)), 0xFF0000FFu); // the dot painted over the fill
    EXPECT_EQ(bitmap.DrawMode(), TDrawMode::dmBlend); // the point switched modes; restored

    // Shapes applied again change nothing; a fill whose seed has the colour neither.
    const QImage once = bitmap.Image().copy();
    ApplyReplaceColorInfo(bitmap, rules);
    EXPECT_EQ(bitmap.Image(), once);
}

TEST(SemioReplaceColorTest, SeedOutsideThePictureDoesNothing)
{
    TBitmap32 bitmap(10, 10, clWhite32);
    ApplyReplaceColorInfo(bitmap, u"50;3;0;$FF000000;0;0;0"_s);
    EXPECT_EQ(Raw(bitmap.Pixel(3, 3)), 0xFFFFFFFFu);
}

TEST(SemioReplaceColorTest, ExtremeMeasuresAreHeldAndComputedWithoutOverflow)
{
    // Each rule once overflowed an int (radius, corner plus size) when read and drawn.
    const QString rules[] = {
        u"1;1;0;$FF000000;3;-2147483648;0"_s, // point, radius the smallest int
        u"2147483647;5;0;$FF000000;3;2147483647;0"_s, // point far right, radius the largest
        u"2147483647;2147483647;0;$FF000000;1;100;100"_s, // rectangle beyond the picture
        u"-2147483648;-2147483648;0;$FFFF0000;1;2147483647;2147483647"_s, // from far outside
        u"-5;-5;0;$FF000000;2;2147483647;2147483647"_s, // ellipse
    };
    for (const QString& rule : rules) {
        TSemioReplaceColorInfoItem item(rule);
        EXPECT_LE(std::abs(item.FLocation.x()), ReplaceColorRuleExtent) << rule.toStdString();
        EXPECT_LE(std::abs(item.FSize.x()), ReplaceColorRuleExtent) << rule.toStdString();
        TBitmap32 bitmap(20, 20, clWhite32);
        ApplyReplaceColorInfo(bitmap, rule);
    }
    // A rectangle from outside still covers the part of the picture it reaches.
    TBitmap32 bitmap(20, 20, clWhite32);
    ApplyReplaceColorInfo(bitmap, u"-5000;-5000;0;$FFFF0000;1;2147483647;2147483647"_s);
    EXPECT_EQ(Raw(bitmap.Pixel(0, 0)), 0xFFFF0000u);
    EXPECT_EQ(Raw(bitmap.Pixel(19, 19)), 0xFFFF0000u);

    // Rules made in the dialog are compared in 64 bits as well.
    const TSemioReplaceColorInfoItem edge(QPoint(2147483640, 0), clRed32, 100, 100, prRect);
    EXPECT_TRUE(edge.AtPos(2147483647, 50));
    EXPECT_FALSE(edge.AtPos(2147483639, 50));
}

TEST(SemioReplaceColorTest, TheNumberOfRulesAndTheTextReadAreCapped)
{
    QStringList lines;
    for (int i = 0; i < 3000; ++i)
        lines << u"%1;%2;0;$FF000000;3;5;0"_s.arg(i % 283).arg(i / 283);
    TSemioReplaceColorInfoItems items;
    items.SetAsString(lines.join(u'\n'));
    EXPECT_EQ(items.Count(), MaxReplaceColorRules);
    items.Add(std::make_unique<TSemioReplaceColorInfoItem>(QPoint(1, 1), 0, clRed32));
    items.AddPoint(QPoint(2, 2), clRed32, 3);
    EXPECT_EQ(items.Count(), MaxReplaceColorRules);

    // Text beyond the cap is not read: neither a rule after it nor one it cuts.
    const QString padding(MaxReplaceColorRulesText - 10, u' ');
    items.SetAsString(u"1;1;0;$FF000000;3;5;0\n"_s + padding + u"\n7;7;0;$FF000000;3;5;0"_s);
    EXPECT_EQ(items.AsString(), u"1;1;0;$FF000000;3;5;0"_s);
}
