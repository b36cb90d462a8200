#include "platform/graphics/Layers.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A bitmap layer of one colour that remembers which layers it heard leave.
class TColourLayer : public TBitmapLayer
{
public:
    TColourLayer(TLayerCollection& c, TColor32 color, QRectF location, int* added = nullptr)
        : TBitmapLayer(c)
        , FAdded(added)
    {
        Bitmap().SetSize(int(location.width()), int(location.height()));
        Bitmap().Clear(color);
        Bitmap().SetDrawMode(TDrawMode::dmBlend);
        SetScaled(true);
        SetLocation(location);
    }
    void Added() override
    {
        if (FAdded)
            ++*FAdded;
    }
    void LayerRemoving(TCustomLayer& layer) override { Heard.push_back(&layer); }

    std::vector<TCustomLayer*> Heard;

private:
    int* FAdded;
};

// A layer that may move itself to the back or the front whenever it hears another leave, and
// writes its name into a log when it is destroyed.
class TRestlessLayer : public TCustomLayer
{
public:
    enum class TMove
    {
        Stay,
        ToBack,
        ToFront
    };

    TRestlessLayer(
        TLayerCollection& c, std::string name, TMove move, std::vector<std::string>& destroyed)
        : TCustomLayer(c)
        , FName(std::move(name))
        , FMove(move)
        , FDestroyed(destroyed)
    { }
    ~TRestlessLayer() override { FDestroyed.push_back(FName); }
    void LayerRemoving(TCustomLayer& layer) override
    {
        (void)layer;
        if (FMove == TMove::ToFront)
            BringToFront();
        else if (FMove == TMove::ToBack)
            SendToBack();
    }
    [[nodiscard]] const std::string& Name() const { return FName; }

private:
    std::string FName;
    TMove FMove;
    std::vector<std::string>& FDestroyed;
};

// A positioned layer that notes the index it sees when it enters and leaves its collection.
class TWatchingLayer : public TPositionedLayer
{
public:
    using TPositionedLayer::TPositionedLayer;
    void Added() override { Seen.push_back(Index()); }
    void Removed() override { Seen.push_back(Index()); }

    std::vector<int> Seen;
};

} // namespace

// A layer tells of its changes only while it is in its collection, and it is in it from the
// moment it hears that it was added until it hears that it was taken out.
TEST(Layers, OnlyALayerInTheCollectionTellsOfItsChanges)
{
    TLayerCollection c;
    std::vector<TCustomLayer*> heard;
    c.OnChange = [&](TCustomLayer* layer) { heard.push_back(layer); };
    c.Add<TWatchingLayer>();
    auto& watched = c.Add<TWatchingLayer>();
    EXPECT_EQ(watched.Seen, std::vector<int> { 1 });

    std::unique_ptr<TCustomLayer> taken = c.Extract(watched);
    EXPECT_EQ(watched.Seen, (std::vector<int> { 1, -1 }));
    heard.clear();
    watched.SetLocation(QRectF(1, 2, 3, 4));
    watched.SetVisible(false);
    EXPECT_EQ(watched.Index(), -1);
    EXPECT_TRUE(heard.empty());

    c.Insert(std::move(taken), 0);
    EXPECT_EQ(watched.Seen, (std::vector<int> { 1, -1, 0 }));
    heard.clear();
    watched.SetVisible(true);
    EXPECT_EQ(heard, std::vector<TCustomLayer*> { &watched });
}

// The layer deleted is the one that goes, also when another one moves while it hears of the
// removal; clearing takes the layers from the front to the back.
TEST(Layers, TheDeletedLayerGoesAlsoWhenAnotherMovesMeanwhile)
{
    using TMove = TRestlessLayer::TMove;
    constexpr int ClearAll = -1;
    const struct
    {
        const char* Name;
        TMove Middle; // how the middle one of "a", "mover", "c" moves
        int Deleted;
        std::vector<std::string> Destroyed;
        std::vector<std::string> Left;
    } cases[] = {
        { "the back one deleted, the middle one going to the back", TMove::ToBack, 0, { "a" },
            { "mover", "c" } },
        { "the front one deleted, the middle one going to the front", TMove::ToFront, 2, { "c" },
            { "a", "mover" } },
        { "the middle one deleted", TMove::ToFront, 1, { "mover" }, { "a", "c" } },
        { "all cleared, the middle one going to the front", TMove::ToFront, ClearAll,
            { "c", "mover", "a" }, {} },
        { "all cleared, the middle one going to the back", TMove::ToBack, ClearAll,
            { "c", "a", "mover" }, {} },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        std::vector<std::string> destroyed;
        TLayerCollection c;
        c.Add<TRestlessLayer>("a", TMove::Stay, destroyed);
        c.Add<TRestlessLayer>("mover", k.Middle, destroyed);
        c.Add<TRestlessLayer>("c", TMove::Stay, destroyed);
        if (k.Deleted == ClearAll)
            c.Clear();
        else
            c.Delete(k.Deleted);
        EXPECT_EQ(destroyed, k.Destroyed);
        std::vector<std::string> left;
        for (int i = 0; i < c.Count(); ++i)
            left.push_back(dynamic_cast<const TRestlessLayer&>(c.Items(i)).Name());
        EXPECT_EQ(left, k.Left);
    }
}

TEST(Layers, OrderExtractAndInsert)
{
    TLayerCollection c;
    int added = 0;
    auto& a = c.Add<TColourLayer>(clRed32, QRectF(0, 0, 10, 10), &added);
    auto& b = c.Add<TColourLayer>(clWhite32, QRectF(0, 0, 10, 10), &added);
    auto& d = c.Add<TColourLayer>(clBlack32, QRectF(0, 0, 10, 10), &added);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(a.Index(), 0);
    d.SendToBack();
    EXPECT_EQ(c.IndexOf(d), 0);
    EXPECT_EQ(a.Index(), 1);
    d.BringToFront();
    EXPECT_EQ(d.Index(), 2);
    c.Move(0, 5); // clamped
    EXPECT_EQ(a.Index(), 2);

    std::unique_ptr<TCustomLayer> taken = c.Extract(b);
    ASSERT_EQ(taken.get(), &b);
    EXPECT_EQ(b.Index(), -1);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(a.Heard, std::vector<TCustomLayer*> { &b });
    EXPECT_EQ(c.Extract(b), nullptr);
    c.Insert(std::move(taken), 0);
    EXPECT_EQ(b.Index(), 0);
    EXPECT_EQ(added, 4);

    // A layer of another collection is not taken.
    TLayerCollection other;
    auto stranger = std::make_unique<TColourLayer>(other, clRed32, QRectF(0, 0, 1, 1));
    c.Insert(std::move(stranger), 0);
    EXPECT_EQ(c.Count(), 3);
    c.Delete(0);
    EXPECT_EQ(c.Count(), 2);
}

TEST(Layers, ViewportAndHitTests)
{
    TLayerCollection c;
    c.SetViewport(2, QPoint(10, 20));
    c.SetViewport(0, QPoint(1, 1)); // not a scale: ignored
    EXPECT_EQ(c.LayerToViewport(QPointF(5, 5)), QPointF(20, 30));
    EXPECT_EQ(c.ViewportToLayer(QPointF(20, 30)), QPointF(5, 5));
    EXPECT_EQ(c.ViewportTransform().map(QPointF(5, 5)), QPointF(20, 30));
    auto& back = c.Add<TColourLayer>(clRed32, QRectF(0, 0, 100, 100));
    auto& front = c.Add<TColourLayer>(clWhite32, QRectF(10, 10, 10, 10));
    EXPECT_EQ(front.GetAdjustedLocation(), QRectF(30, 40, 20, 20));
    EXPECT_EQ(c.FindLayerAtPos(QPointF(35, 45)), &front);
    EXPECT_EQ(c.FindLayerAtPos(QPointF(50, 60)), &back); // right edge excluded
    front.SetVisible(false);
    EXPECT_EQ(c.FindLayerAtPos(QPointF(35, 45)), &back);
    EXPECT_EQ(c.FindLayerAtPos(QPointF(5, 5)), nullptr);
    front.SetScaled(false); // then its location is in viewport pixels
    EXPECT_EQ(front.GetAdjustedLocation(), QRectF(10, 10, 10, 10));
}

TEST(Layers, OnePaintingRoutineForScreenAndPictures)
{
    TLayerCollection c;
    c.SetViewport(2, QPoint(0, 0));
    c.Add<TColourLayer>(clRed32, QRectF(5, 5, 10, 10));
    auto& half = c.Add<TColourLayer>(Color32FromRaw(0x800000FF), QRectF(10, 10, 10, 10));
    TBitmap32 target(60, 60, clTransparent32);
    c.PaintTo(target);
    EXPECT_EQ(target.Pixel(12, 12), clRed32);
    EXPECT_EQ(AlphaComponent(target.Pixel(5, 5)), 0);
    // The see-through layer is composed over the red one.
    const TColor32 mixed = target.Pixel(25, 25);
    EXPECT_EQ(AlphaComponent(mixed), 255);
    EXPECT_GT(RedComponent(mixed), 100);
    EXPECT_GT(BlueComponent(mixed), 100);
    EXPECT_EQ(target.Pixel(35, 35), Color32FromRaw(0x800000FF));
    // Copied, not composed, when the layer says so.
    half.Bitmap().SetDrawMode(TDrawMode::dmOpaque);
    TBitmap32 again(60, 60, clTransparent32);
    c.PaintTo(again);
    EXPECT_EQ(again.Pixel(25, 25), Color32FromRaw(0x800000FF));
}

TEST(Layers, ChangesAreReported)
{
    TLayerCollection c;
    std::vector<TCustomLayer*> heard;
    c.OnChange = [&](TCustomLayer* layer) { heard.push_back(layer); };
    auto& a = c.Add<TColourLayer>(clRed32, QRectF(0, 0, 4, 4));
    EXPECT_EQ(heard, std::vector<TCustomLayer*> { nullptr });
    heard.clear();
    a.SetLocation(QRectF(1, 1, 4, 4));
    a.SetVisible(false);
    EXPECT_EQ(heard, (std::vector<TCustomLayer*> { &a, &a }));
    heard.clear();
    c.SetViewport(3, QPoint(2, 2));
    c.Clear();
    EXPECT_EQ(heard, (std::vector<TCustomLayer*> { nullptr, nullptr }));
}
