#include "source/creator/UDrawObjLayers.h"

#include "source/creator/UDrawObjShapes.h"
#include "tests/creator/CreatorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// A plain closed shape through its control points, as the base classes leave it.
class TPlainShape : public TDrawObjNonTextBase
{
public:
    TPlainShape(TLayerCollection& c, std::vector<QPointF> points)
        : TDrawObjNonTextBase(c)
    {
        SetControlBtnsFromFloat(points);
    }
};

std::vector<QPointF> Square(double left, double top, double side)
{
    return { { left, top }, { left + side, top }, { left + side, top + side },
        { left, top + side } };
}

// A designer that remembers what it heard and shows handles of +-3 pixels.
class TFakeDesigner : public IDrawObjDesigner
{
public:
    explicit TFakeDesigner(const TDrawObjLayerBase* child = nullptr)
        : Child(child)
    { }
    QRect ButtonRect(int index) const override
    {
        if (!Child || index < 0 || index >= Child->ControlBtnCount())
            return {};
        TFixedPoint p = Child->ControlBtns()[std::size_t(index)];
        LayerToViewportFixed(&Child->LayerCollection(), p);
        const int x = int(std::lround(FixedToFloat(p.X)));
        const int y = int(std::lround(FixedToFloat(p.Y)));
        return QRect(QPoint(x - 3, y - 3), QPoint(x + 2, y + 2));
    }
    void ChildLocationChanged(const QRectF& location) override
    {
        ++Moves;
        Last = location;
    }
    void ChildDestroyed() override { Destroyed = true; }

    const TDrawObjLayerBase* Child;
    int Moves = 0;
    QRectF Last;
    bool Destroyed = false;
};

} // namespace

TEST(FixedPoint, OneCheckedConversionEachWay)
{
    EXPECT_EQ(FixedPoint(QPointF(70.75, -35.375)), (TFixedPoint { 4636672, -2318336 }));
    EXPECT_EQ(FloatPoint(TFixedPoint { 4636672, -2318336 }), QPointF(70.75, -35.375));
    EXPECT_EQ(FixedPoint(QPointF(NaN, 1e9)), (TFixedPoint { 0, 32767 * FixedOne }));
    EXPECT_EQ(FixedPoint(QPointF(-1e300, std::numeric_limits<double>::infinity())),
        (TFixedPoint { -32767 * FixedOne, 0 }));
    // Half a unit of the last place rounds to even.
    EXPECT_EQ(FixedFromFloat(0.5 / FixedOne), 0);
    EXPECT_EQ(FixedFromFloat(1.5 / FixedOne), 2);
}

TEST(FixedPoint, RoundingToWholePixels)
{
    const struct
    {
        std::int32_t In;
        std::int32_t Out;
    } cases[] = {
        { 0x18000, 0x10000 }, // a half rounds down: 1.5 -> 1
        { 0x18001, 0x20000 }, { 0x17FFF, 0x10000 }, { 0x8000, 0 }, // 0.5 -> 0
        { -0x8000, -0x10000 }, // -0.5 -> -1
        { std::numeric_limits<std::int32_t>::max(), 0x7FFF0000 }, // no overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedRoundToPixel(c.In), c.Out) << c.In;
}

TEST(Viewport, PageAndViewportCoordinatesAtTwoHundredPercent)
{
    TLayerCollection c;
    c.SetViewport(2, QPoint(10, 20));
    TFixedPoint p { 5 * FixedOne, 5 * FixedOne + FixedOne / 2 };
    LayerToViewportFixed(&c, p);
    EXPECT_EQ(p, (TFixedPoint { 20 * FixedOne, 31 * FixedOne }));
    ViewportToLayerFixed(&c, p);
    EXPECT_EQ(p, (TFixedPoint { 5 * FixedOne, 5 * FixedOne + FixedOne / 2 }));
    QPoint q(31, 40);
    ViewportToLayerPoint(&c, q);
    EXPECT_EQ(q, QPoint(10, 10)); // 10.5 rounds to even
    TFixedPoint untouched { 7, 8 };
    LayerToViewportFixed(nullptr, untouched);
    EXPECT_EQ(untouched, (TFixedPoint { 7, 8 }));

    auto& r = c.Add<TDrawObjRectangle>();
    r.Position(QRectF(10, 10, 40, 20), 0);
    // The layer's rectangle (10 - 1 .. 50 + 1) at 200 % and shifted.
    EXPECT_EQ(r.GetAdjustedLocation(), QRectF(QPointF(28, 38), QPointF(112, 82)));
    EXPECT_TRUE(r.HitTest(QPointF(30, 40)));
    EXPECT_FALSE(r.HitTest(QPointF(20, 40)));
    EXPECT_EQ(c.FindLayerAtPos(QPointF(100, 70)), &r);
}

TEST(DrawObjLayerBase, SettersClampInsteadOfFailing)
{
    TLayerCollection c;
    auto& r = c.Add<TDrawObjRectangle>();
    const struct
    {
        double Set;
        double Expected;
    } widths[] = { { -3, 0 }, { 250, 100 }, { 7.5, 7.5 } };
    for (const auto& w : widths) {
        r.SetBorderWidth(w.Set);
        EXPECT_DOUBLE_EQ(r.BorderWidth(), w.Expected);
    }
    r.SetBorderWidth(NaN);
    EXPECT_DOUBLE_EQ(r.BorderWidth(), 7.5);
    r.SetShadowOffsetX(25);
    r.SetShadowOffsetY(-30);
    EXPECT_EQ(r.ShadowOffsetX(), 20);
    EXPECT_EQ(r.ShadowOffsetY(), -20);
    r.SetShadowOffset(QPoint(-3, 4));
    EXPECT_EQ(QPoint(r.ShadowOffsetX(), r.ShadowOffsetY()), QPoint(-3, 4));
    r.SetFillColors(TArrayOfColor32(300, clRed32));
    EXPECT_EQ(r.FillColors().size(), std::size_t(MaxFillColors));
    r.SetLeft(NaN);
    EXPECT_TRUE(std::isfinite(r.Left()));
}

TEST(DrawObjLayerBase, FillColorIsTheFirstFillColour)
{
    TLayerCollection c;
    auto& r = c.Add<TDrawObjRectangle>();
    EXPECT_EQ(Raw(r.GetFillColor()), 0u);
    r.SetFillColors({ clRed32, clWhite32 });
    r.SetFillColor(Color32FromRaw(0xFF00FF00));
    EXPECT_EQ(r.FillColors(), TArrayOfColor32 { Color32FromRaw(0xFF00FF00) });
}

TEST(DrawObjLayerBase, AMoveThatLeavesTheShapeSixPixelsOrLessBothWaysIsRefused)
{
    TLayerCollection c;
    auto& r = c.Add<TDrawObjRectangle>();
    r.Position(QRectF(0, 0, 10, 10), 0);
    r.MoveButton(1, FixedPoint(QPointF(5, 5)));
    EXPECT_EQ(r.ControlBtnsAsFloat()[1], QPointF(10, 10));
    r.MoveButton(1, FixedPoint(QPointF(5, 20)));
    EXPECT_EQ(r.ControlBtnsAsFloat()[1], QPointF(5, 20));
    EXPECT_EQ(r.RotationPoint(), QPointF(2.5, 10)); // the centre of the points
    r.MoveButton(2, FixedPoint(QPointF(50, 50))); // no such point
    r.MoveButton(-1, FixedPoint(QPointF(50, 50)));
    EXPECT_EQ(r.ControlBtnCount(), 2);
}

TEST(DrawObjLayerBase, TheMoveEventMayChangeThePoint)
{
    TLayerCollection c;
    auto& r = c.Add<TDrawObjRectangle>();
    r.OnButtonMoveEvent = [](TDrawObjLayerBase&, int index, TFixedPoint& p) {
        if (index == 1)
            p.X = 100 * FixedOne;
    };
    r.MoveButton(1, FixedPoint(QPointF(40, 40)));
    EXPECT_EQ(r.ControlBtnsAsFloat()[1], QPointF(100, 40));
}

TEST(DrawObjLayerBase, MovingTheLayerMovesItsPointsAndKeepsItsSize)
{
    TLayerCollection c;
    auto& r = c.Add<TDrawObjRectangle>();
    r.Position(QRectF(10, 10, 40, 20), 30);
    const TArrayOfFloatPoint before = r.ControlBtnsAsFloat();
    const QPointF rotation = r.RotationPoint();
    const QSizeF size = r.Location().size();
    r.SetLeft(r.Left() + 100);
    EXPECT_EQ(r.Location().size(), size);
    r.SetLocation(QRectF(r.Left(), r.Top() + 50, 5, 5)); // a size of its own is not taken
    r.RePaint();
    EXPECT_EQ(r.Location().size(), QSizeF(r.Bitmap().Size()));
    EXPECT_NEAR(r.Location().width(), size.width(), 0.5);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(r.ControlBtnsAsFloat()[i].x(), before[i].x() + 100, 1e-4);
        EXPECT_NEAR(r.ControlBtnsAsFloat()[i].y(), before[i].y() + 50, 1e-4);
    }
    EXPECT_NEAR(r.RotationPoint().x(), rotation.x() + 100, 1e-9);
    EXPECT_NEAR(r.RotationPoint().y(), rotation.y() + 50, 1e-9);
}

TEST(DrawObjLayerBase, TheLayerIsTheOutlineGrownByTheMargin)
{
    TLayerCollection c;
    auto& shape = c.Add<TPlainShape>(Square(10, 20, 40));
    EXPECT_EQ(shape.Location(), QRectF(QPointF(9, 19), QPointF(51, 61)));
    shape.RePaint();
    EXPECT_EQ(shape.Bitmap().Size(), QSize(42, 42));
    shape.SetBorderWidth(5); // ceil(2.5) = 3
    shape.SetShadowOffset(QPoint(-4, 2));
    EXPECT_EQ(shape.GetExtraMargin(), 7);
    EXPECT_EQ(shape.Location(), QRectF(QPointF(3, 13), QPointF(57, 67)));
    shape.RePaint();
    EXPECT_EQ(shape.Bitmap().Size(), QSize(54, 54));
}

TEST(DrawObjLayerBase, TextLosesItsCarriageReturns)
{
    TLayerCollection c;
    auto& r = c.Add<TDrawObjRectangle>();
    r.SetText(u"a\r\nb\rc"_s);
    EXPECT_EQ(r.GetText(), u"a\nbc"_s);
    EXPECT_EQ(StripCR(u"\r\r"_s), QString());
}

TEST(DrawObjLayerBase, ChangesBetweenBeginAndEndUpdateRepaintOnce)
{
    TLayerCollection c;
    auto& r = c.Add<TDrawObjRectangle>();
    int repaints = 0;
    r.SetOnBitmapChangeEvent([&] { ++repaints; });
    r.BeginUpdate();
    r.SetFillColor(clRed32);
    r.SetBorderWidth(5);
    r.SetText(u"x"_s);
    r.SetShadowOffset(QPoint(2, 2));
    r.RePaint(); // held back
    r.MoveButton(1, FixedPoint(QPointF(90, 90)));
    EXPECT_EQ(repaints, 0);
    r.EndUpdate();
    EXPECT_EQ(repaints, 1);
    r.EndUpdate(); // an unbalanced end changes nothing
    EXPECT_EQ(repaints, 1);
    // Look-only setters wait for the next paint.
    r.SetBorderColor(clRed32);
    EXPECT_EQ(repaints, 1);
    EXPECT_TRUE(r.RefreshNeeded());
    TBitmap32 screen(200, 200);
    c.PaintTo(screen);
    EXPECT_EQ(repaints, 2);
}

TEST(DrawObjLayerBase, RotatingByNothingChangesNothing)
{
    TLayerCollection c;
    auto& shape = c.Add<TPlainShape>(Square(0, 0, 30));
    TFakeDesigner designer(&shape);
    shape.SetDesigner(&designer);
    const TArrayOfFixedPoint before = shape.ControlBtns();
    shape.Rotate(0);
    EXPECT_EQ(shape.ControlBtns(), before);
    EXPECT_EQ(designer.Moves, 0);
    shape.Rotate(90); // counter-clockwise on the screen about (35.375, 35.375)
    EXPECT_NEAR(shape.ControlBtnsAsFloat()[1].x(), 0, 1e-4); // (30, 0) -> (0, 40.75)
    EXPECT_NEAR(shape.ControlBtnsAsFloat()[1].y(), 40.75, 1e-4);
    EXPECT_EQ(designer.Moves, 1);
    shape.SetDesigner(nullptr);
}

TEST(DrawObjLayerBase, ALinkedDesignerFollowsAndHearsTheEnd)
{
    TFakeDesigner designer;
    {
        TLayerCollection c;
        auto& r = c.Add<TDrawObjRectangle>();
        designer.Child = &r;
        r.SetDesigner(&designer);
        r.SetLeft(40);
        EXPECT_EQ(designer.Last, r.Location());
        r.MoveButton(1, FixedPoint(QPointF(200, 100)));
        EXPECT_EQ(designer.Last, r.Location());
        EXPECT_FALSE(designer.Destroyed);
    }
    EXPECT_TRUE(designer.Destroyed);
}

TEST(DrawObjLayerBase, HandlesArePaintedWhereTheDesignerPutsThem)
{
    TLayerCollection c;
    c.SetViewport(2, QPoint(0, 0));
    auto& r = c.Add<TDrawObjRectangle>();
    r.Position(QRectF(20, 20, 40, 30), 0);
    TFakeDesigner designer(&r);
    TBitmap32 buffer(200, 200, clTransparent32);
    r.DrawDesigner(designer, buffer);
    EXPECT_EQ(buffer.Pixel(40, 40), clRed32); // the handle of (20, 20) at 200 %
    EXPECT_EQ(buffer.Pixel(37, 37), clBlack32); // its frame
    EXPECT_EQ(buffer.Pixel(120, 100), clRed32); // the handle of (60, 50)
    // The stippled frame: the layer's rectangle grown by the margin, some red, some empty.
    int red = 0;
    for (int x = 50; x < 110; ++x)
        red += AlphaComponent(buffer.Pixel(x, 38)) > 100 ? 1 : 0;
    EXPECT_GT(red, 10);
    EXPECT_LT(red, 50);
}

TEST(DrawObjLayerBase, TheLayoutEngineMovesAndSizesAnObject)
{
    TLayerCollection c;
    auto& r = c.Add<TDrawObjRectangle>();
    ILayoutDrawObject& layout = r.LayoutObject();
    EXPECT_EQ(layout.PrintSemioNames(), pnNone);
    layout.SetLocation({ 100, 50, 200, 150 });
    layout.MoveButton(1, 300 * FixedOne, 250 * FixedOne);
    EXPECT_EQ(r.ControlBtnsAsFloat(),
        (TArrayOfFloatPoint { { 101, 51 }, { 300, 250 } })); // moved by the layer's change
    const TLayoutFloatRect l = layout.Location();
    EXPECT_FLOAT_EQ(l.Left, 100);
    EXPECT_FLOAT_EQ(l.Bottom, 251);
}

TEST(DrawObjLayerBase, AShadowFollowsTheOutlineGrownByTheBorder)
{
    // A 40-pixel square with an invisible border and a shadow 5 pixels to the right: with a
    // border 1 wide the shadow starts at the outline, with 3 it starts 2 pixels further out.
    const auto shadowAt = [](double borderWidth, int x) {
        TLayerCollection c;
        auto& s = c.Add<TPlainShape>(Square(10, 10, 40));
        s.SetBorderColor(clTransparent32);
        s.SetBorderWidth(borderWidth);
        s.SetShadowColor(clBlack32);
        s.SetShadowOffset(QPoint(5, 0));
        s.SetFillColor(Color32FromRaw(0x80FF0000));
        const TBitmap32 page = PaintedPage(s, 80, 60);
        return std::pair(page.Pixel(x, 30), page.Pixel(30, 30));
    };
    EXPECT_LT(AlphaComponent(shadowAt(1, 55).first), 5);
    EXPECT_GT(AlphaComponent(shadowAt(3, 55).first), 15);
    EXPECT_GT(AlphaComponent(shadowAt(1, 51).first), 100);
    // Inside, a see-through fill shows no shadow behind it.
    EXPECT_TRUE(NearColor(shadowAt(3, 55).second, Color32FromRaw(0x80FF0000), 3));
}

TEST(DrawObjLayerBase, FillLastCoversTheInnerHalfOfTheBorder)
{
    TLayerCollection c;
    auto& s = c.Add<TPlainShape>(Square(10, 10, 40));
    s.SetBorderWidth(10);
    s.SetBorderColor(clBlack32);
    s.SetFillColor(Color32FromRaw(0x80FF0000));
    const TBitmap32 plain = PaintedPage(s, 70, 70);
    s.FillLast = true;
    const TBitmap32 last = PaintedPage(s, 70, 70);
    // Two pixels inside the edge: under the border normally, only the see-through fill with
    // FillLast; outside the edge both show the border.
    EXPECT_TRUE(NearColor(plain.Pixel(12, 30), clBlack32, 10));
    EXPECT_TRUE(NearColor(last.Pixel(12, 30), Color32FromRaw(0x80FF0000), 10));
    EXPECT_TRUE(NearColor(last.Pixel(7, 30), clBlack32, 10));
}

TEST(DrawObjLayerBase, ALargeObjectIsCachedAtALowerResolution)
{
    TLayerCollection c;
    auto& e = c.Add<TDrawObjEllipse>();
    e.Position(QRectF(0, 0, 20000, 10000), 0);
    e.SetFillColor(clRed32);
    e.RePaint();
    EXPECT_LE(e.Bitmap().PixelCount(), MaxLayerBitmapPixels);
    EXPECT_NEAR(e.Location().width(), 20002, 1e-6);
    const TBitmap32& b = e.Bitmap();
    EXPECT_TRUE(NearColor(b.Pixel(b.Width() / 2, b.Height() / 2), clRed32, 5));
    EXPECT_EQ(AlphaComponent(b.Pixel(1, 1)), 0);
    TBitmap32 screen(100, 100);
    c.SetViewport(0.005, QPoint(0, 0));
    c.PaintTo(screen);
    EXPECT_TRUE(NearColor(screen.Pixel(50, 25), clRed32, 10));
}

// ---- the pictures objects keep --------------------------------------------------------------

namespace {

// What the objects of a collection hold in their cached bitmaps.
std::int64_t HeldPictureBytes(const TLayerCollection& c)
{
    std::int64_t bytes = 0;
    for (int i = 0; i < c.Count(); ++i)
        if (const auto* o = dynamic_cast<const TBitmapLayer*>(&c.Items(i)))
            bytes += o->Bitmap().PixelCount() * 4;
    return bytes;
}

} // namespace

TEST(DrawingPictures, AnObjectIsPaintedAtTheScaleItIsShownAt)
{
    struct TCase
    {
        double Scale;
        QSize Bitmap; // the 102 x 62 layer (border included) times the scale
    };
    const TCase cases[] = { { 0.25, { 25, 15 } }, { 1, { 102, 62 } }, { 2, { 204, 124 } } };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Scale);
        TLayerCollection c;
        auto& r = c.Add<TDrawObjRectangle>();
        r.Position(QRectF(10, 10, 100, 60), 0);
        r.SetFillColor(clRed32);
        c.SetViewport(t.Scale, QPoint(0, 0));
        TBitmap32 screen(int(150 * t.Scale), int(100 * t.Scale), clTransparent32);
        c.PaintTo(screen);
        EXPECT_EQ(r.Bitmap().Size(), t.Bitmap);
        EXPECT_EQ(HeldPictureBytes(c), c.CachedPictureBytes());
        EXPECT_TRUE(NearColor(screen.Pixel(int(60 * t.Scale), int(40 * t.Scale)), clRed32, 5));
    }
}

TEST(DrawingPictures, TheObjectsOfADrawingKeepPicturesWithinOneBudget)
{
    // Twenty rectangles of 3000 x 3000 pixels: a picture each would take 20 x 16 MB. The red
    // ones lie at the top left, a blue one in front of them from (100, 100) on.
    RegisterTestClasses();
    const TColor32 blue = Color32FromRaw(0xFF0000FFu);
    TLayerCollection made;
    for (int i = 0; i < 20; ++i) {
        auto& r = made.Add<TDrawObjRectangle>();
        const bool front = i == 19;
        r.Position(QRectF(front ? 100 : 0, front ? 100 : 0, 3000, 3000), 0);
        r.SetFillColor(front ? blue : clRed32);
    }
    const QByteArray store = StoreOf(made);
    TLayerCollection c;
    ASSERT_EQ(LoadDrawObjectsFromStream(c, store), 20);
    EXPECT_EQ(HeldPictureBytes(c), 0); // nothing is painted before it is shown
    TBitmap32 screen(300, 300, clTransparent32);
    c.PaintTo(screen);
    EXPECT_LE(HeldPictureBytes(c), MaxDrawingPictureBytes);
    EXPECT_EQ(HeldPictureBytes(c), c.CachedPictureBytes());
    int uncached = 0;
    for (int i = 0; i < c.Count(); ++i)
        uncached += dynamic_cast<const TDrawObjLayerBase&>(c.Items(i)).PictureCached() ? 0 : 1;
    EXPECT_GT(uncached, 0);
    // Objects without a picture are drawn all the same, in their place among the others.
    EXPECT_TRUE(NearColor(screen.Pixel(50, 50), clRed32, 5));
    EXPECT_TRUE(NearColor(screen.Pixel(200, 200), blue, 5));
    EXPECT_TRUE(NearColor(screen.Pixel(299, 299), blue, 5));
}

TEST(DrawingPictures, AnObjectTakenOutOfItsDrawingGivesBackItsPicture)
{
    TLayerCollection c;
    auto& r = c.Add<TDrawObjRectangle>();
    r.SetFillColor(clRed32);
    r.RePaint();
    EXPECT_GT(c.CachedPictureBytes(), 0);
    std::unique_ptr<TCustomLayer> out = c.Extract(r);
    EXPECT_EQ(c.CachedPictureBytes(), 0);
    EXPECT_TRUE(r.Bitmap().Empty());
    c.Insert(std::move(out), 0);
    TBitmap32 screen(100, 100, clTransparent32);
    c.PaintTo(screen);
    EXPECT_EQ(c.CachedPictureBytes(), r.PictureBytes());
    EXPECT_TRUE(NearColor(screen.Pixel(36, 36), clRed32, 5));
}

TEST(DrawingPictures, ATextsLettersAreNoLargerThanItsShape)
{
    struct TCase
    {
        const char* What;
        int FontPixels;
        QRectF Box;
        int Drawn;
    };
    const TCase cases[] = {
        { "a usual text keeps its font", 16, { 0, 0, 200, 40 }, 16 },
        { "letters taller than the box but not wider keep their size", 60, { 0, 0, 200, 40 }, 60 },
        { "7500 points in a small box", 10000, { 0, 0, 100, 40 }, 100 },
        { "a tiny box keeps a readable bound", 30, { 0, 0, 4, 4 }, MinTextBoundPixels },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.What);
        TLayerCollection c;
        auto& r = c.Add<TDrawObjRectangle>();
        r.Position(t.Box, 0);
        r.Font().SetHeight(-t.FontPixels);
        r.SetText(u"Wg"_s);
        EXPECT_EQ(r.DrawnTextFont().pixelSize(), t.Drawn);
    }
}

namespace {

// The columns of a picture that hold dark ink, from the first to the last.
int InkWidth(const TBitmap32& picture)
{
    const QImage rgb = picture.Image().convertToFormat(QImage::Format_ARGB32);
    int left = rgb.width();
    int right = -1;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (qGray(rgb.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

} // namespace

// A text's exact height sizes its letters between the font's whole pixels (a page made from a
// print asks for the print's size), where the text is drawn larger than on the workspace too;
// a size given to the font afterwards is drawn as given, and a text without an exact height
// keeps its font's pixels.
TEST(DrawingPictures, ATextsExactHeightSizesItsLettersUntilItsFontIsGivenAnother)
{
    const auto drawnWidth = [](int height, int exact, int heightAfterwards) {
        TLayerCollection c;
        auto& r = c.Add<TDrawObjRectangle>();
        r.Position(QRectF(0, 0, 600, 60), 0);
        r.SetFillColor(clWhite32);
        r.SetBorderColor(clWhite32);
        r.Font().SetHeight(-height);
        r.SetExactTextHeight(exact);
        if (heightAfterwards)
            r.Font().SetHeight(-heightAfterwards);
        r.SetText(u"Wednesday swimming with Anna and Tom"_s);
        TBitmap32 picture(2400, 240, clWhite32);
        r.DrawTo(picture, QPointF(0, 0), 4);
        return InkWidth(picture);
    };
    const int whole = drawnWidth(14, 0, 0);
    ASSERT_GT(whole, 400);
    struct TCase
    {
        const char* What;
        int Height;
        int Exact;
        int HeightAfterwards;
        double Share; // of the width at 14 whole pixels
    };
    const TCase cases[] = {
        { "between whole pixels, larger", 14, 1440, 0, 14.4 / 14 },
        { "between whole pixels, smaller", 14, 1361, 0, 13.61 / 14 },
        { "on whole pixels", 14, 1400, 0, 1 },
        { "a font made larger afterwards", 14, 1440, 20, 20.0 / 14 },
        { "a font made smaller afterwards", 14, 1440, 10, 10.0 / 14 },
        { "a height the font's pixels do not round to is not used", 14, 1560, 0, 1 },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.What);
        EXPECT_NEAR(drawnWidth(t.Height, t.Exact, t.HeightAfterwards), whole * t.Share,
            0.003 * whole * t.Share + 2);
    }
    // A size given afterwards is drawn as a text of that size without an exact height.
    EXPECT_EQ(drawnWidth(14, 1440, 20), drawnWidth(20, 0, 0));
    // A font of no height keeps its own size whatever exact height is stored.
    EXPECT_EQ(drawnWidth(0, 40, 0), drawnWidth(0, 0, 0));
}
