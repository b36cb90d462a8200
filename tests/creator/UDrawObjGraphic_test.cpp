#include "source/creator/UDrawObjGraphic.h"

#include "tests/creator/CreatorTestSupport.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <numbers>

using namespace Qt::StringLiterals;

namespace {

TBitmap32 Plain(int w, int h, TColor32 color = clRed32)
{
    return TBitmap32(w, h, color);
}

QRectF UnrotatedBounds(const TDrawObjGraphic& g)
{
    return GetPointsBoundsFloatRect(g.UnrotatedOutline());
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(PictureObject, PositionFitsThePictureIntoTheRectangle)
{
    const struct
    {
        bool Proportional;
        QRectF Rect;
        int Scale;
        QRectF Placed;
    } cases[] = {
        { true, QRectF(0, 0, 200, 100), 100, QRectF(50, 0, 100, 100) },
        { false, QRectF(0, 0, 200, 100), 100, QRectF(0, 0, 200, 100) },
        { true, QRectF(10, 10, 50, 80), 50, QRectF(10, 25, 50, 50) },
        { true, QRectF(30, 40, 0, 0), 100, QRectF(-20, -10, 100, 100) }, // natural size
    };
    for (const auto& c : cases) {
        TLayerCollection layers;
        auto& g = layers.Add<TDrawObjGraphic>();
        g.SetPicture(Plain(100, 100));
        g.SetProportionalSizing(c.Proportional);
        g.Position(c.Rect, 0);
        EXPECT_EQ(g.Scale(), c.Scale);
        EXPECT_EQ(UnrotatedBounds(g), c.Placed);
        EXPECT_EQ(g.RotationPoint(), c.Rect.center());
    }
    TLayerCollection layers;
    auto& empty = layers.Add<TDrawObjGraphic>();
    empty.Position(QRectF(40, 40, 0, 0), 0);
    EXPECT_EQ(UnrotatedBounds(empty), QRectF(37, 37, 6, 6));
}

TEST(PictureObject, ScaleAndAngleAreClampedAndKeptTogether)
{
    TLayerCollection layers;
    auto& g = layers.Add<TDrawObjGraphic>();
    g.SetPicture(Plain(40, 20));
    g.Position(QRectF(0, 0, 40, 20), 30);
    const struct
    {
        int Set;
        int Stored;
    } scales[] = { { 5, 10 }, { 5000, 1000 }, { 250, 250 } };
    for (const auto& s : scales) {
        g.SetScale(s.Set);
        EXPECT_EQ(g.Scale(), s.Stored);
        EXPECT_EQ(g.Angle(), 30);
        EXPECT_NEAR(UnrotatedBounds(g).width(), 40 * s.Stored / 100.0, 1e-3);
    }
    g.SetAngle(270);
    EXPECT_EQ(g.Angle(), -90);
    g.Rotate(100);
    EXPECT_EQ(g.Angle(), 10);
    EXPECT_NEAR(UnrotatedBounds(g).width(), 100, 1e-3);
}

TEST(PictureObject, ASeeThroughFirstPixelMakesThePictureTransparent)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixel(2, 1, qRgba(200, 100, 50, 0));
    QBuffer stream;
    stream.setData(Png(image));
    stream.open(QIODevice::ReadOnly);
    TLayerCollection layers;
    auto& g = layers.Add<TDrawObjGraphic>();
    ASSERT_TRUE(g.Position(QRectF(0, 0, 30, 20), 0, stream));
    EXPECT_TRUE(g.Transparent());
    EXPECT_EQ(Raw(g.TransparentColor()), 0xFFC86432u);
    // Made opaque again, then see-through again.
    g.SetTransparent(false);
    EXPECT_EQ(Raw(g.Pic().Pixel(2, 1)), 0xFFC86432u);
    g.SetTransparent(true);
    EXPECT_EQ(Raw(g.Pic().Pixel(2, 1)), 0x00C86432u);
    EXPECT_EQ(Raw(g.Pic().Pixel(0, 0)), 0xFF0A141Eu);

    QBuffer notAPicture;
    notAPicture.setData("no picture here, long enough to be looked at by the detector");
    notAPicture.open(QIODevice::ReadOnly);
    EXPECT_FALSE(g.SetImage(notAPicture));
    EXPECT_EQ(g.ImageSize(), QSize(3, 2));
}

TEST(PictureObject, WithoutAPictureOnlyTheScreenShowsAFrame)
{
    TLayerCollection layers;
    auto& g = layers.Add<TDrawObjGraphic>();
    g.Position(QRectF(10, 10, 60, 40), 0);
    const TBitmap32 screen = PaintedPage(g, 100, 80);
    int red = 0;
    for (int x = 12; x < 68; ++x) {
        const TColor32 p = AlphaComponent(screen.Pixel(x, 10)) > AlphaComponent(screen.Pixel(x, 9))
            ? screen.Pixel(x, 10)
            : screen.Pixel(x, 9);
        red += AlphaComponent(p) > 60 && RedComponent(p) > 200 && GreenComponent(p) < 60 ? 1 : 0;
    }
    EXPECT_GT(red, 10); // a dashed line
    EXPECT_LT(red, 50);
    EXPECT_TRUE(AllTransparent(PaintedPage(g, 100, 80, 2)));
}

TEST(PictureObject, DraggingACornerKeepsThePicturesProportions)
{
    TLayerCollection layers;
    auto& g = layers.Add<TDrawObjGraphic>();
    g.SetPicture(Plain(40, 20));
    g.Position(QRectF(0, 0, 80, 40), 0);
    g.MoveButton(1, FixedPoint(QPointF(200, 60)));
    const QRectF r = UnrotatedBounds(g);
    EXPECT_NEAR(r.width() / r.height(), 2, 1e-3);
    const TArrayOfFixedPoint before = g.ControlBtns();
    g.MoveButton(1, FixedPoint(QPointF(200, 3))); // less than 6 pixels high
    EXPECT_EQ(g.ControlBtns(), before);
    g.SetAllowResizing(false);
    EXPECT_FALSE(g.IsButtonVisible(0));
}

TEST(PictureObject, FillPositionsAreReadFromTheirText)
{
    TLayerCollection layers;
    auto& g = layers.Add<TDrawObjGraphic>();
    EXPECT_EQ(g.BackgroundFillPositionsAsString(), u"(0,0)"_s);
    g.SetBackgroundFillPositionsAsString(u"(1,2);(3,x);bad;(4,5,6)"_s);
    EXPECT_EQ(g.BackgroundFillPositions(), (std::vector<QPoint> { { 1, 2 }, { 3, 0 } }));
    EXPECT_EQ(g.BackgroundFillPositionsAsString(), u"(1,2);(3,0)"_s);
    g.BackgroundFillPositionsAdd(QPoint(7, 8));
    g.BackgroundFillPositionsDelete(0);
    g.BackgroundFillPositionsDelete(5);
    EXPECT_EQ(g.BackgroundFillPositionsAsString(), u"(3,0);(7,8)"_s);
    g.ResetBackgroundFillPositions();
    EXPECT_EQ(g.BackgroundFillPositionsAsString(), u"(0,0)"_s);
}

TEST(PictureObject, TheBackgroundIsFloodFilledFromItsSeeds)
{
    TLayerCollection layers;
    auto& g = layers.Add<TDrawObjGraphic>();
    TBitmap32 picture = Plain(20, 20, clWhite32);
    for (int i = 0; i < 20; ++i)
        picture.SetPixel(10, i, clBlack32); // a wall in the middle
    g.SetPicture(std::move(picture));
    g.SetProportionalSizing(false);
    g.Position(QRectF(0, 0, 20, 20), 0);
    g.SetBorderWidth(0);
    g.SetBackgroundColor32(Color32FromRaw(0xFF00FF00));
    g.SetBackgroundFillPositions({ QPoint(2, 2), QPoint(500, 500) }); // the second lies outside
    g.SetBackgroundDoReplace(true);
    const TBitmap32 filled = PaintedPage(g, 20, 20);
    EXPECT_TRUE(NearColor(filled.Pixel(3, 10), Color32FromRaw(0xFF00FF00), 10));
    EXPECT_TRUE(NearColor(filled.Pixel(16, 10), clWhite32, 10));
    // A change of the seeds is seen at once, although the filled picture is kept between paints.
    g.SetBackgroundFillPositions({ QPoint(15, 2) });
    const TBitmap32 refilled = PaintedPage(g, 20, 20);
    EXPECT_TRUE(NearColor(refilled.Pixel(3, 10), clWhite32, 10));
    EXPECT_TRUE(NearColor(refilled.Pixel(16, 10), Color32FromRaw(0xFF00FF00), 10));
    EXPECT_EQ(Raw(g.Pic().Pixel(3, 10)), 0xFFFFFFFFu); // the picture itself is untouched
}

TEST(PictureObject, ThePictureFillsItsPlaceTurnedOrNot)
{
    TLayerCollection layers;
    auto& g = layers.Add<TDrawObjGraphic>();
    g.SetPicture(Plain(50, 10));
    g.SetProportionalSizing(false);
    g.Position(QRectF(20, 45, 100, 10), 0);
    const TBitmap32 flat = PaintedPage(g, 140, 100);
    EXPECT_GT(AlphaAt(flat, 70, 50), 200);
    EXPECT_LT(AlphaAt(flat, 70, 30), 10);
    g.SetAngle(90);
    const TBitmap32 upright = PaintedPage(g, 140, 100);
    EXPECT_GT(AlphaAt(upright, 70, 20), 200);
    EXPECT_LT(AlphaAt(upright, 30, 50), 10);
    // And at twice the size.
    const TBitmap32 big = PaintedPage(g, 140, 100, 2);
    EXPECT_GT(AlphaAt(big, 140, 40), 200);
    // The hit test turns with it.
    EXPECT_TRUE(g.HitTest(QPointF(70, 20)));
    EXPECT_FALSE(g.HitTest(QPointF(30, 50)));
}

TEST(PictureObject, OversizedPicturesAreRefused)
{
    TLayerCollection layers;
    auto& g = layers.Add<TDrawObjGraphic>();
    g.SetPicture(TBitmap32(MaxPictureSide + 1, 1));
    EXPECT_TRUE(g.Pic().Empty());
    g.SetPicture(TBitmap32(3, 3));
    EXPECT_EQ(g.ImageSize(), QSize(3, 3));
}

// A picture block this program cannot read (damaged data, or data of a kind another version
// may write) is written back as it was read, round after round, and its object stays exactly
// where it was; a picture the user gives the object afterwards takes its place.
TEST(PictureObject, AnUnreadablePictureIsKeptAndItsObjectStaysPutRoundAfterRound)
{
    RegisterTestClasses();
    const struct
    {
        const char* What;
        QByteArray Block;
    } cases[] = {
        { "zlib data of no picture", "  789C4B4C4A0600024D0127\n" },
        { "a line of no hex digits", "  00112233\n  GHIJ\n  4455\n" },
        { "a picture of another kind", "  89504E470D0A1A0A\n  0000000D49484452\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TLayerCollection layers;
        auto& graphic = layers.Add<TDrawObjGraphic>();
        graphic.SetPicture(Plain(50, 30));
        graphic.Position(QRectF(98, 98, 100, 60), 0);
        QByteArray store = StoreOf(layers);
        const qsizetype from = store.indexOf("PictureData={\n") + 14;
        const qsizetype to = store.indexOf("}\n", from);
        ASSERT_GT(to, from);
        store.replace(from, to - from, c.Block);
        const TArrayOfFloatPoint place = graphic.ControlBtnsAsFloat();
        const QRectF location = graphic.Location();

        QByteArray written = store;
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            TLayerCollection read;
            TStoreReadReport report;
            ASSERT_EQ(LoadDrawObjectsFromStream(read, written, {}, &report), 1);
            EXPECT_FALSE(report.Complete());
            auto* loaded = dynamic_cast<TDrawObjGraphic*>(&read.Items(0));
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->ControlBtnsAsFloat(), place);
            EXPECT_EQ(loaded->Location(), location);
            written = StoreOf(read);
            EXPECT_EQ(written, store);
        }

        TLayerCollection read;
        (void)LoadDrawObjectsFromStream(read, written);
        auto& loaded = dynamic_cast<TDrawObjGraphic&>(read.Items(0));
        loaded.SetPicture(Plain(20, 20, clBlack32));
        const QByteArray replaced = StoreOf(read);
        EXPECT_FALSE(replaced.contains(c.Block));
        TLayerCollection again;
        (void)LoadDrawObjectsFromStream(again, replaced);
        EXPECT_EQ(dynamic_cast<TDrawObjGraphic&>(again.Items(0)).Pic().Size(), QSize(20, 20));
    }
}
