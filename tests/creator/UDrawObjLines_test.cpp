#include "source/creator/UDrawObjLines.h"

#include "tests/creator/CreatorTestSupport.h"
#include "tests/drawing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QStringList Lines(const QByteArray& store)
{
    return QString::fromUtf8(store).split(u'\n');
}

// The ink of a bitmap above and below a horizontal line at y.
std::pair<double, double> InkAboveAndBelow(const TBitmap32& b, int y, int gap)
{
    double above = 0;
    double below = 0;
    for (int row = 0; row < b.Height(); ++row)
        for (int x = 0; x < b.Width(); ++x) {
            const double a = AlphaComponent(b.Pixel(x, row)) / 255.0;
            if (row < y - gap)
                above += a;
            else if (row > y + gap)
                below += a;
        }
    return { above, below };
}

} // namespace

TEST(Lines, ANewLineIsStoredWithBothArrowEnds)
{
    TLayerCollection c;
    const QStringList lines = Lines(StoreOf(c.Add<TDrawObjLine>()));
    const QStringList expected { u"[TDrawObjLine]"_s, u"ControlBtns=0.00,0.00;70.75,70.75;"_s,
        u"RotationPoint=35.38,35.38"_s, u"Font.Charset=1"_s, u"Font.Color=0"_s,
        u"Font.Height=-12"_s, u"Font.Name=Arial"_s, u"Font.Size=9"_s, u"Left=-1.0000"_s,
        u"BorderWidth=2.0000"_s, u"Top=-1.0000"_s, u"ArrowStart.Style=asNone"_s,
        u"ArrowStart.Size=12.0000"_s, u"ArrowStart.Color=$FFFFFFFF"_s, u"ArrowEnd.Style=asNone"_s,
        u"ArrowEnd.Size=12.0000"_s, u"ArrowEnd.Color=$FFFFFFFF"_s, QString(), QString() };
    EXPECT_EQ(lines, expected);
}

TEST(Lines, ArrowSettingsAndTheirClamps)
{
    TLayerCollection c;
    auto& line = c.Add<TDrawObjLine>();
    line.Position(std::vector<QPointF> { { 10, 50 }, { 200, 50 } });
    const double plain = line.GetExtraMargin();
    line.ArrowEnd().SetStyle(TArrowHeadStyle::asThreePoint);
    line.ArrowEnd().SetSize(30);
    // The head is part of the margin: half its size and half the pen.
    EXPECT_EQ(line.GetExtraMargin(), 1 + 16);
    EXPECT_GT(line.Location().height(), 2 * plain + 30);
    const struct
    {
        double Set;
        double Got;
    } sizes[] = { { -5, 0 }, { 600, MaxArrowSize }, { 250, 250 } };
    for (const auto& k : sizes) {
        line.ArrowEnd().SetSize(k.Set);
        EXPECT_EQ(line.ArrowEnd().Size(), k.Got) << k.Set;
    }
    line.ArrowEnd().SetStyle(TArrowHeadStyle(42));
    EXPECT_EQ(line.ArrowEnd().Style(), TArrowHeadStyle::asThreePoint);
    // A stored end reads back with its head.
    const QByteArray store = StoreOf(line);
    EXPECT_TRUE(Lines(store).contains(u"ArrowEnd.Style=asThreePoint"_s));
    RegisterTestClasses();
    EXPECT_EQ(Rewritten(store), store);
}

TEST(Lines, TextPaddingAndFontSizeAreBoundedInTheMargin)
{
    TLayerCollection c;
    auto& line = c.Add<TDrawObjLine>();
    line.SetText(u"along"_s);
    line.SetTextPadding(30000);
    line.Font().SetSize(7000);
    // Padding 1000 and a 1000-point font at most: the bitmap stays bounded.
    EXPECT_LE(line.GetExtraMargin(), 1 + 1000 + 1700);
    EXPECT_EQ(line.TextPadding(), 30000);
    line.SetTextPadding(-30000);
    line.Font().SetSize(-40);
    EXPECT_GE(line.GetExtraMargin(), 1);
}

TEST(Lines, ExtendAndShrinkAtBothEnds)
{
    const std::vector<QPointF> three { { 0, 0 }, { 100, 0 }, { 100, 100 } };
    const struct
    {
        const char* Name;
        std::vector<QPointF> Start;
        std::function<void(TDrawObjLine&)> Act;
        std::vector<QPointF> Result;
    } cases[] = {
        { "extend the end", three, [](auto& l) { l.Extend(true, 50); },
            { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 100, 150 } } },
        { "extend the start", three, [](auto& l) { l.Extend(false, 50); },
            { { -50, 0 }, { 0, 0 }, { 100, 0 }, { 100, 100 } } },
        { "shrink toEnd takes the first", three, [](auto& l) { l.Shrink(true); },
            { { 100, 0 }, { 100, 100 } } },
        { "shrink takes the last", three, [](auto& l) { l.Shrink(false); },
            { { 0, 0 }, { 100, 0 } } },
        { "two points do not shrink", { { 0, 0 }, { 10, 10 } }, [](auto& l) { l.Shrink(false); },
            { { 0, 0 }, { 10, 10 } } },
        { "one point does not extend", { { 5, 5 } }, [](auto& l) { l.Extend(true, 50); },
            { { 5, 5 } } },
        { "a zero-length end does not extend", { { 0, 0 }, { 9, 9 }, { 9, 9 } },
            [](auto& l) { l.Extend(true, 50); }, { { 0, 0 }, { 9, 9 }, { 9, 9 } } },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        TLayerCollection c;
        auto& line = c.Add<TDrawObjLine>();
        line.Position(k.Start);
        k.Act(line);
        ExpectPoints(line.ControlBtnsAsFloat(), k.Result);
    }
}

TEST(Beziers, ConstructionPositionExtendAndShrink)
{
    TLayerCollection c;
    auto& curve = c.Add<TDrawObjBezier>();
    // Thirds of the line's two points, in fixed point.
    ExpectPoints(curve.ControlBtnsAsFloat(),
        { { 0, 0 }, { 70.75 / 3, 70.75 / 3 }, { 70.75 * 2 / 3, 70.75 * 2 / 3 }, { 70.75, 70.75 } },
        1.0 / 65536);
    const std::vector<QPointF> seven { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 }, { 40, 0 },
        { 50, 0 }, { 60, 0 } };
    curve.Position(std::vector<QPointF>(seven.begin(), seven.begin() + 5));
    EXPECT_EQ(curve.ControlBtnCount(), 4) << "five points are no chain";
    curve.Position(seven);
    EXPECT_EQ(curve.ControlBtnCount(), 7);
    curve.Extend(true, 30);
    // The handle mirrored through the end, then two thirds and all of the distance.
    TArrayOfFloatPoint points = curve.ControlBtnsAsFloat();
    ExpectPoints(
        TArrayOfFloatPoint(points.begin() + 7, points.end()), { { 70, 0 }, { 80, 0 }, { 90, 0 } });
    curve.Extend(false, 30);
    points = curve.ControlBtnsAsFloat();
    ExpectPoints(TArrayOfFloatPoint(points.begin(), points.begin() + 3),
        { { -30, 0 }, { -20, 0 }, { -10, 0 } });
    EXPECT_EQ(curve.ControlBtnCount(), 13);
    curve.Shrink(true);
    curve.Shrink(false);
    EXPECT_EQ(curve.ControlBtnsAsFloat(), seven);
    // Seven points lose one segment; four keep theirs.
    for (int count : { 7, 4 }) {
        curve.Position(std::vector<QPointF>(seven.begin(), seven.begin() + count));
        curve.Shrink(false);
        EXPECT_EQ(curve.ControlBtnCount(), 4) << count;
    }
}

// The handle rules of smooth and free chains, on a curve and on a band.
TEST(Beziers, HandleRules)
{
    const std::vector<QPointF> seven { { 0, 0 }, { 10, 10 }, { 20, 10 }, { 30, 0 }, { 40, -10 },
        { 50, -10 }, { 60, 0 } };
    const struct
    {
        const char* Name;
        bool Smooth;
        int Index;
        QPointF To;
        std::vector<QPointF> Result;
    } cases[] = {
        { "the middle anchor takes both handles", true, 3, { 30, 20 },
            { { 0, 0 }, { 10, 10 }, { 20, 30 }, { 30, 20 }, { 40, 10 }, { 50, -10 }, { 60, 0 } } },
        { "a handle before the anchor mirrors the one after", true, 2, { 20, 20 },
            { { 0, 0 }, { 10, 10 }, { 20, 20 }, { 30, 0 }, { 40, -20 }, { 50, -10 }, { 60, 0 } } },
        { "a handle after the anchor mirrors the one before", true, 4, { 35, -5 },
            { { 0, 0 }, { 10, 10 }, { 25, 5 }, { 30, 0 }, { 35, -5 }, { 50, -10 }, { 60, 0 } } },
        { "a free chain moves the handle alone", false, 2, { 20, 20 },
            { { 0, 0 }, { 10, 10 }, { 20, 20 }, { 30, 0 }, { 40, -10 }, { 50, -10 }, { 60, 0 } } },
        { "the first handle has no partner", true, 1, { 5, 20 },
            { { 0, 0 }, { 5, 20 }, { 20, 10 }, { 30, 0 }, { 40, -10 }, { 50, -10 }, { 60, 0 } } },
        { "the last anchor takes its one handle", true, 6, { 60, 10 },
            { { 0, 0 }, { 10, 10 }, { 20, 10 }, { 30, 0 }, { 40, -10 }, { 50, 0 }, { 60, 10 } } },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        TLayerCollection c;
        auto& curve = c.Add<TDrawObjBezier>();
        curve.Position(seven);
        curve.SetSmooth(k.Smooth);
        curve.MoveButton(k.Index, FixedPoint(k.To));
        ExpectPoints(curve.ControlBtnsAsFloat(), k.Result);
        auto& band = c.Add<TDrawObjWideBezier>();
        band.Position(seven);
        band.SetSmooth(k.Smooth);
        band.MoveButton(k.Index, FixedPoint(k.To));
        ExpectPoints(band.ControlBtnsAsFloat(), k.Result);
    }
}

TEST(WideBeziers, TheBandHasNoBorderAndFollowsItsWidth)
{
    TLayerCollection c;
    auto& band = c.Add<TDrawObjWideBezier>();
    EXPECT_EQ(band.BorderColor(), clTransparent32);
    band.SetBorderColor(Color32FromRaw(0xFFFF0000u));
    EXPECT_EQ(band.BorderColor(), clTransparent32);
    EXPECT_EQ(band.FillWidth(), 24);
    EXPECT_EQ(band.BorderWidth(), 24);
    band.SetFillWidth(150);
    EXPECT_EQ(band.FillWidth(), 150);
    EXPECT_EQ(band.BorderWidth(), 100);
    band.SetFillWidth(20);
    band.Position(std::vector<QPointF> { { 20, 50 }, { 60, 50 }, { 100, 50 }, { 140, 50 } });
    // Without fill colours nothing is drawn; with one the band is filled about 20 pixels wide.
    EXPECT_TRUE(AllTransparent(PaintedPage(band, 160, 100)));
    band.SetFillColor(Color32FromRaw(0xFF00FF00u));
    const TBitmap32 page = PaintedPage(band, 160, 100);
    EXPECT_TRUE(NearColor(page.Pixel(80, 50), Color32FromRaw(0xFF00FF00u), 2));
    EXPECT_GT(AlphaAt(page, 80, 58), 200);
    EXPECT_EQ(AlphaAt(page, 80, 63), 0);
    // The band is hit where it shows, not elsewhere in its rectangle.
    band.RePaint();
    EXPECT_TRUE(band.HitTest(QPointF(80, 55)));
    // Inside the band's rectangle, beyond its rounded end.
    EXPECT_FALSE(band.HitTest(QPointF(12, 41)));
}

// A stored band reads back as it was stored, whichever of its widths comes first in the store:
// what the first save writes, a second load and save write again, and a band as the creator
// writes it saves unchanged.
TEST(WideBeziers, AStoredBandSavesTheSameFromTheFirstSaveOn)
{
    RegisterTestClasses();
    TLayerCollection c;
    auto& written = c.Add<TDrawObjWideBezier>();
    written.SetFillWidth(30);
    const QByteArray store = StoreOf(written);
    ASSERT_TRUE(store.contains("\nBorderWidth=30.0000\n"));
    ASSERT_TRUE(store.contains("\nFillWidth=30.0000\n"));
    // The store with both width lines taken out, and the two put back in the order given.
    QByteArray bare = store;
    bare.replace("BorderWidth=30.0000\n", "");
    bare.replace("FillWidth=30.0000\n", "");
    const auto withWidths = [&bare](const QByteArray& lines) {
        QByteArray out = bare;
        out.insert(out.indexOf('\n') + 1, lines);
        return out;
    };
    struct Case
    {
        const char* Name;
        QByteArray Store;
        double Fill;
        double Border;
    };
    const Case cases[] = {
        { "as written", store, 30, 30 },
        { "border width after fill width", withWidths("FillWidth=40\nBorderWidth=12\n"), 40, 12 },
        { "border width after a wide fill", withWidths("FillWidth=150\nBorderWidth=100\n"), 150,
            100 },
        { "widths apart in the usual order", withWidths("BorderWidth=12\nFillWidth=40\n"), 40, 12 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TLayerCollection read;
        ASSERT_EQ(LoadDrawObjectsFromStream(read, k.Store, {}, nullptr), 1);
        const auto& band = dynamic_cast<const TDrawObjWideBezier&>(read.Items(0));
        EXPECT_EQ(band.FillWidth(), k.Fill);
        EXPECT_EQ(band.BorderWidth(), k.Border);
        const QByteArray first = Rewritten(k.Store);
        EXPECT_EQ(QString::fromUtf8(Rewritten(first)), QString::fromUtf8(first));
    }
    EXPECT_EQ(QString::fromUtf8(Rewritten(store)), QString::fromUtf8(store));
    // Changed by hand, the fill width still takes the border width along.
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, cases[1].Store, {}, nullptr);
    auto& band = dynamic_cast<TDrawObjWideBezier&>(read.Items(0));
    band.SetFillWidth(20);
    EXPECT_EQ(band.BorderWidth(), 20);
}

TEST(Points, RadiusBorderAndTheWholeDot)
{
    TLayerCollection c;
    auto& dot = c.Add<TDrawObjPoint>();
    EXPECT_EQ(dot.Radius(), 8);
    EXPECT_EQ(dot.BorderWidth(), 2);
    EXPECT_EQ(dot.GetFillColor(), clBlack32);
    EXPECT_FALSE(dot.IsButtonVisible(0));
    const struct
    {
        double Set;
        double Got;
    } radii[] = { { -3, 0 }, { 5000, MaxPointRadius }, { 12.5, 12.5 } };
    for (const auto& k : radii) {
        dot.SetRadius(k.Set);
        EXPECT_EQ(dot.Radius(), k.Got);
        EXPECT_EQ(dot.BorderWidth(), std::min(k.Got, 100.0));
    }
    EXPECT_EQ(dot.GetExtraMargin(), 13);
    dot.SetShadowOffsetX(-7);
    EXPECT_EQ(dot.GetExtraMargin(), 20);
    dot.SetShadowOffsetX(0);
    dot.SetRadius(10);
    dot.SetBorderWidth(1);
    dot.Position(QPointF(30, 30));
    EXPECT_EQ(dot.RotationPoint(), QPointF(30, 30));
    const TBitmap32 page = PaintedPage(dot, 60, 60);
    EXPECT_GT(AlphaAt(page, 30, 30), 250);
    EXPECT_GT(AlphaAt(page, 30, 38), 200);
    EXPECT_EQ(AlphaAt(page, 30, 43), 0);
}

// A point whose border width was set by hand reads back as it was saved, whatever its radius and
// whichever of its radius and border width comes first in the store, and paints the same dot.
TEST(Points, AStoredPointReadsBackWithItsOwnBorderWidth)
{
    RegisterTestClasses();
    const struct
    {
        double Radius;
        double Border;
    } points[] = { { 8, 3 }, { 12, 3 }, { 20, 3 }, { 12, 0 }, { 20, 35 } };
    for (const auto& k : points) {
        SCOPED_TRACE(QString(u"radius %1, border %2"_s).arg(k.Radius).arg(k.Border).toStdString());
        TLayerCollection made;
        auto& dot = made.Add<TDrawObjPoint>();
        dot.SetRadius(k.Radius);
        dot.SetBorderWidth(k.Border);
        dot.SetBorderColor(TColor32 { 0xFF2040E0u });
        dot.Position(QPointF(40, 40));
        const QByteArray store = StoreOf(made);
        const QString radiusLine = QString(u"Radius=%1.0000\n"_s).arg(k.Radius);
        const QString borderLine = QString(u"BorderWidth=%1.0000\n"_s).arg(k.Border);
        ASSERT_TRUE(QString::fromUtf8(store).contains(radiusLine));
        // The same store with the radius moved in front of the border width.
        QString swapped = QString::fromUtf8(store).remove(radiusLine);
        swapped.insert(swapped.indexOf(borderLine), radiusLine);
        for (const QByteArray& stored : { store, swapped.toUtf8() }) {
            TLayerCollection read;
            ASSERT_EQ(LoadDrawObjectsFromStream(read, stored), 1);
            const auto& back = dynamic_cast<const TDrawObjPoint&>(read.Items(0));
            EXPECT_EQ(back.Radius(), k.Radius);
            EXPECT_EQ(back.BorderWidth(), k.Border);
            EXPECT_EQ(back.GetExtraMargin(), dot.GetExtraMargin());
            EXPECT_EQ(QString::fromUtf8(StoreOf(read)), QString::fromUtf8(store));
            EXPECT_TRUE(PaintedPage(back, 80, 80).Image() == PaintedPage(dot, 80, 80).Image())
                << "the dot read back paints otherwise";
        }
    }
    // Changed by hand, the radius still takes the border width along.
    TLayerCollection read;
    LoadDrawObjectsFromStream(read, [] {
        TLayerCollection made;
        made.Add<TDrawObjPoint>().SetBorderWidth(3);
        return StoreOf(made);
    }());
    auto& back = dynamic_cast<TDrawObjPoint&>(read.Items(0));
    back.SetRadius(15);
    EXPECT_EQ(back.BorderWidth(), 15);
}

TEST(Lines, TextRunsLeftToRightWhateverTheDirection)
{
    const struct
    {
        const char* Name;
        bool FromRight;
        bool Auto;
        bool Reverse;
        bool TextAbove;
    } cases[] = {
        { "left to right", false, true, false, true },
        { "right to left, turned round", true, true, false, true },
        { "right to left as drawn", true, false, false, false },
        { "right to left, reversed", true, false, true, true },
        { "left to right, reversed", false, false, true, false },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        TLayerCollection c;
        auto& line = c.Add<TDrawObjLine>();
        line.BeginUpdate();
        line.SetAutoReverseText(k.Auto);
        line.SetReverseText(k.Reverse);
        line.SetText(u"Label"_s);
        line.Font().SetSize(20);
        line.SetBorderColor(clTransparent32);
        const QPointF a(20, 100);
        const QPointF b(280, 100);
        line.Position(k.FromRight ? std::vector<QPointF> { b, a } : std::vector<QPointF> { a, b });
        line.EndUpdate();
        const auto [above, below] = InkAboveAndBelow(PaintedPage(line, 300, 200), 100, 1);
        EXPECT_GT(k.TextAbove ? above : below, 50);
        EXPECT_LT(k.TextAbove ? below : above, 1);
    }
}

TEST(Lines, AThinLineStillCastsItsShadow)
{
    TLayerCollection c;
    auto& line = c.Add<TDrawObjLine>();
    line.SetBorderWidth(1);
    line.SetShadowOffset(QPoint(0, 6));
    line.SetShadowColor(Color32FromRaw(0xFF808080u));
    line.Position(std::vector<QPointF> { { 10, 20 }, { 90, 20 } });
    const TBitmap32 page = PaintedPage(line, 100, 40);
    EXPECT_GT(AlphaAt(page, 50, 20), 0);
    EXPECT_GT(AlphaAt(page, 50, 24), 0);
    EXPECT_EQ(AlphaAt(page, 50, 14), 0);
}

TEST(Lines, HitWhereTheLineShows)
{
    TLayerCollection c;
    auto& line = c.Add<TDrawObjLine>();
    line.SetBorderWidth(4);
    line.Position(std::vector<QPointF> { { 0, 0 }, { 100, 100 } });
    line.RePaint();
    EXPECT_TRUE(line.HitTest(QPointF(50, 50)));
    EXPECT_FALSE(line.HitTest(QPointF(80, 20)));
    EXPECT_FALSE(line.HitTest(QPointF(200, 200)));
    c.SetViewport(2, QPoint(10, 0));
    EXPECT_TRUE(line.HitTest(QPointF(110, 100)));
}

TEST(Lines, ALineReadButNotYetShownIsHitWhereItWillShow)
{
    RegisterTestClasses();
    TLayerCollection made;
    auto& drawn = made.Add<TDrawObjLine>();
    drawn.SetBorderWidth(4);
    drawn.Position(std::vector<QPointF> { { 0, 0 }, { 100, 100 } });
    TLayerCollection c;
    ASSERT_EQ(LoadDrawObjectsFromStream(c, StoreOf(made)), 1);
    const auto& line = dynamic_cast<const TDrawObjLine&>(c.Items(0));
    ASSERT_TRUE(line.Bitmap().Empty());
    EXPECT_TRUE(line.HitTest(QPointF(50, 50)));
    EXPECT_FALSE(line.HitTest(QPointF(80, 20)));
    c.SetViewport(2, QPoint(10, 0));
    EXPECT_TRUE(line.HitTest(QPointF(110, 100)));
    EXPECT_FALSE(line.HitTest(QPointF(170, 40)));
}
