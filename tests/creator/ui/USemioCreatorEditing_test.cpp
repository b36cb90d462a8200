// Selection and mouse editing on an offscreen view, driven by QTest events: clicks with and
// without Ctrl and Shift, the rubber band's threshold, group drags by whole pixels with grid
// snap (negative coordinates too), the handle veto, snapping into an empty slot, and the
// z-order and delete commands.

#include "source/creator/USemioCreatorEditing.h"

#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/ui/ULayerView.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CreatorEditingTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        FView = std::make_unique<TLayerView>();
        FView->resize(600, 500);
        FView->show();
        FView->Layers().SetViewBitmapSize(QSize(500, 400));
        FMeta = &FView->Layers().Add<TDrawObjectMetaData>();
        FEditing = std::make_unique<TSemioCreatorEditing>(FView->Layers());
        FEditing->OnSelectionChanged = [this](TDrawObjLayerBase* single) { FSingle = single; };
        FEditing->OnSnapshot = [this] { ++FSnapshots; };
        FView->OnMouseDown = [this](const TLayerMouseEvent& e, TCustomLayer* layer) {
            FEditing->MouseDown(e, layer);
        };
        FView->OnMouseMove
            = [this](const TLayerMouseEvent& e, TCustomLayer*) { FEditing->MouseMove(e); };
        FView->OnMouseUp
            = [this](const TLayerMouseEvent& e, TCustomLayer*) { FEditing->MouseUp(e); };
    }

    void TearDown() override
    {
        FEditing.reset();
        FView.reset();
    }

    TDrawObjRectangle& Rect(const QRectF& at)
    {
        auto& rect = FView->Layers().Add<TDrawObjRectangle>();
        rect.Position(at, 0);
        rect.RePaint();
        FEditing->HookObjectEvents(rect);
        return rect;
    }

    void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(FView.get(), Qt::LeftButton, modifiers, at);
        QTest::mouseRelease(FView.get(), Qt::LeftButton, modifiers, at);
    }

    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(FView.get(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(FView.get(), (from + to) / 2);
        QTest::mouseMove(FView.get(), to);
        QTest::mouseRelease(FView.get(), Qt::LeftButton, Qt::NoModifier, to);
    }

    std::unique_ptr<TLayerView> FView;
    std::unique_ptr<TSemioCreatorEditing> FEditing;
    TDrawObjectMetaData* FMeta = nullptr;
    TDrawObjLayerBase* FSingle = nullptr;
    int FSnapshots = 0;
};

} // namespace

TEST(CreatorGridSnap, TruncatingDivisionOnTheWorkedExamples)
{
    const struct
    {
        double Grid;
        double In;
        double Out;
    } cases[] = {
        { 25, 37, 25 }, { 25, 38, 50 }, { 25, 12.5, 25 }, { 25, 12.4, 0 }, { 25, 0, 0 },
        // The division truncates towards zero: negative values snap towards the origin.
        { 25, -37, 0 }, { 25, -38, -25 }, { 25, -62, -25 }, { 25, -63, -50 }, { 0.5, 10.3, 10.5 },
        { 10, 1e9, 0 }, // clamped coordinates stay on the grid, within the limit
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "grid " << k.Grid << " value " << k.In);
        const TFixedPoint in { FixedFromFloat(k.In), FixedFromFloat(k.In) };
        const TFixedPoint out = SnapFixedPointToGrid(in, k.Grid);
        if (k.In < 1e6) {
            EXPECT_DOUBLE_EQ(FixedToFloat(out.X), k.Out);
            EXPECT_DOUBLE_EQ(FixedToFloat(out.Y), k.Out);
        } else {
            EXPECT_EQ(out.X % FixedFromFloat(k.Grid), 0);
            EXPECT_GT(out.X, 0);
        }
    }
    const TFixedPoint p { FixedFromFloat(3.3), FixedFromFloat(4.4) };
    EXPECT_EQ(SnapFixedPointToGrid(p, 0), p);
    EXPECT_EQ(SnapFixedPointToGrid(p, std::nan("")), p);
}

TEST_F(CreatorEditingTest, ClicksWithCtrlAndShiftBuildTheSelection)
{
    auto& a = Rect(QRectF(20, 20, 60, 40));
    auto& b = Rect(QRectF(120, 20, 60, 40));
    auto& c = Rect(QRectF(220, 20, 60, 40));
    Click(QPoint(50, 40));
    EXPECT_EQ(FEditing->GetSelection(), std::vector<TDrawObjLayerBase*> { &a });
    EXPECT_EQ(FSingle, &a);
    Click(QPoint(150, 40));
    EXPECT_EQ(FEditing->GetSelection(), std::vector<TDrawObjLayerBase*> { &b });
    Click(QPoint(50, 40), Qt::ControlModifier);
    Click(QPoint(250, 40), Qt::ShiftModifier);
    EXPECT_EQ(FEditing->CountSelected(), 3);
    EXPECT_EQ(FSingle, nullptr); // several selected: the inspector shows nothing
    // Top layer first.
    EXPECT_EQ(FEditing->GetSelection(), (std::vector<TDrawObjLayerBase*> { &c, &b, &a }));
    // Ctrl on a selected object takes it out.
    Click(QPoint(150, 40), Qt::ControlModifier);
    EXPECT_EQ(FEditing->GetSelection(), (std::vector<TDrawObjLayerBase*> { &c, &a }));
    EXPECT_FALSE(FEditing->IsSelected(b));
    // A click on empty space deselects everything.
    Click(QPoint(400, 300));
    EXPECT_EQ(FEditing->CountSelected(), 0);
    // The meta data, which covers the page, is never hit nor selected.
    FEditing->SelectAll();
    EXPECT_EQ(FEditing->CountSelected(), 3);
    EXPECT_FALSE(FEditing->IsSelected(*FMeta));
}

TEST_F(CreatorEditingTest, TheRubberBandSelectsOnlyBeyondFourPixels)
{
    auto& a = Rect(QRectF(100, 100, 50, 50));
    Rect(QRectF(300, 300, 50, 50));
    // Bands drawn from empty space up to the object's top-left corner c.
    const QPoint c = a.Location().toRect().topLeft();
    const QPoint br = a.Location().toRect().bottomRight();
    const struct
    {
        const char* Name;
        QPoint From;
        QPoint To;
        int Selected;
    } cases[] = {
        { "4 wide, 3 high, touching the corner: nothing", c - QPoint(4, 3), c, 0 },
        { "4 wide, 4 high: nothing", c - QPoint(4, 4), c, 0 },
        { "5 wide, 3 high, touching the corner: selected", c - QPoint(5, 3), c, 1 },
        { "3 wide, 5 high: selected", c - QPoint(3, 5), c, 1 },
        { "drawn from bottom right to top left", br + QPoint(10, 10), br - QPoint(1, 1), 1 },
        { "5 wide over empty space only", c - QPoint(20, 20), c - QPoint(15, 15), 0 },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        FEditing->DeselectAll();
        ASSERT_EQ(FEditing->ObjectAt(k.From), nullptr);
        QTest::mousePress(FView.get(), Qt::LeftButton, Qt::NoModifier, k.From);
        QTest::mouseMove(FView.get(), k.To);
        const std::optional<QRect> band = FEditing->RubberBand();
        ASSERT_TRUE(band.has_value());
        EXPECT_EQ(band->topLeft(),
            QPoint(std::min(k.From.x(), k.To.x()), std::min(k.From.y(), k.To.y())));
        QTest::mouseRelease(FView.get(), Qt::LeftButton, Qt::NoModifier, k.To);
        EXPECT_EQ(FEditing->CountSelected(), k.Selected);
        EXPECT_FALSE(FEditing->RubberBand().has_value());
    }
    // A band over both objects selects both, partly covered ones too.
    FEditing->DeselectAll();
    Drag(QPoint(125, 90), QPoint(310, 310));
    EXPECT_EQ(FEditing->CountSelected(), 2);
    EXPECT_TRUE(FEditing->IsSelected(a));
}

TEST_F(CreatorEditingTest, ASelectionMovesTogetherByWholePixelsAndHandlesAreRefused)
{
    auto& a = Rect(QRectF(20, 20, 60, 40));
    auto& b = Rect(QRectF(120, 20, 60, 40));
    auto& c = Rect(QRectF(220, 120, 60, 40));
    FEditing->SelectAll();
    ASSERT_EQ(FEditing->CountSelected(), 3);
    // At 150 % the pointer moves in fractions of page pixels.
    FView->SetViewport(1.5, QPoint(0, 0));
    const QRectF bBefore = b.Location();
    const QRectF cBefore = c.Location();
    const QRectF aBefore = a.Location();
    // Pressing a's corner handle would reshape it alone; with three selected it drags all.
    Drag(QPoint(30, 30), QPoint(30 + 20, 30 + 11));
    const QPointF moved = a.Location().topLeft() - aBefore.topLeft();
    EXPECT_NEAR(a.Location().width(), aBefore.width(), 1e-6);
    EXPECT_NEAR(a.Location().height(), aBefore.height(), 1e-6);
    const QPointF bMoved = b.Location().topLeft() - bBefore.topLeft();
    const QPointF cMoved = c.Location().topLeft() - cBefore.topLeft();
    EXPECT_EQ(bMoved, cMoved);
    EXPECT_EQ(bMoved.x(), std::round(bMoved.x()));
    EXPECT_EQ(bMoved.y(), std::round(bMoved.y()));
    // The whole-pixel steps add up to the dragged object's offset, rounded: no drift.
    EXPECT_EQ(bMoved.x(), std::round(moved.x()));
    EXPECT_EQ(bMoved.y(), std::round(moved.y()));
    EXPECT_GT(bMoved.x(), 0);
    EXPECT_EQ(FSnapshots, 1); // one drag, one undo step

    // With one selected, the handle reshapes it.
    FView->SetViewport(1, QPoint(0, 0));
    FEditing->SelectLayer(b);
    const QRectF bNow = b.Location();
    const QPoint corner = b.Location().topLeft().toPoint();
    Drag(corner, corner + QPoint(-10, -10));
    EXPECT_NEAR(b.Location().width(), bNow.width() + 10, 1.0);
}

TEST_F(CreatorEditingTest, DragsSnapTheTopLeftCornerToTheGrid)
{
    FEditing->SnapGridSize = [] { return std::optional<double>(25); };
    auto& a = Rect(QRectF(100, 100, 40, 40));
    auto& b = Rect(QRectF(200, 100, 40, 40));
    FEditing->SelectAll();
    const struct
    {
        int ToLeft;
        double Expected;
    } cases[] = { { 37, 25 }, { 38, 50 }, { 112, 100 }, { 113, 125 } };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.ToLeft);
        const QPoint grab(int(a.Location().left()) + 20, 120);
        const double bLeft = b.Location().left();
        const double aLeft = a.Location().left();
        Drag(grab, grab + QPoint(k.ToLeft - int(aLeft), 0));
        EXPECT_DOUBLE_EQ(a.Location().left(), k.Expected);
        EXPECT_DOUBLE_EQ(b.Location().left() - bLeft, k.Expected - aLeft);
    }
    // Without snapping the object lands where it is dropped.
    FEditing->SnapGridSize = [] { return std::optional<double>(); };
    Drag(QPoint(int(a.Location().left()) + 20, 120), QPoint(int(a.Location().left()) + 27, 120));
    EXPECT_DOUBLE_EQ(a.Location().left(), 132);
}

TEST_F(CreatorEditingTest, ASemioReleasedOverAnEmptySlotTakesItsPlaceAndAngle)
{
    auto& slot = FView->Layers().Add<TDrawObjectsSemioEmpty>();
    slot.SetSemioNr(-2);
    slot.SetProportionalSizing(false);
    slot.Position(QRectF(250, 150, 120, 80), 30);
    slot.SetIsNextEmptySemio(true);
    auto& semio = FView->Layers().Add<TDrawObjectsSemio>();
    semio.SetSemioNr(-3);
    semio.SetProportionalSizing(false);
    semio.Position(QRectF(20, 20, 60, 60), 0);
    auto& other = Rect(QRectF(20, 300, 40, 40));
    int snapped = 0;
    FEditing->OnSnappedIntoSlot = [&](TDrawObjectsSemio& o, TDrawObjectsSemioEmpty& s) {
        EXPECT_EQ(&o, &semio);
        EXPECT_EQ(&s, &slot);
        ++snapped;
    };
    FEditing->SelectLayer(semio);
    // Centre (50, 50) goes to the slot's centre (310, 190).
    Drag(QPoint(50, 50), QPoint(310, 190));
    EXPECT_EQ(snapped, 1);
    EXPECT_EQ(semio.Angle(), 30);
    const QRectF took = UnturnedRect(semio);
    const QRectF want = UnturnedRect(slot);
    EXPECT_NEAR(took.left(), want.left(), 0.01);
    EXPECT_NEAR(took.top(), want.top(), 0.01);
    EXPECT_NEAR(took.width(), want.width(), 0.01);
    EXPECT_NEAR(took.height(), want.height(), 0.01);
    EXPECT_GT(semio.Index(), slot.Index());
    EXPECT_FALSE(slot.IsNextEmptySemio());
    EXPECT_EQ(FView->Layers().IndexOf(slot) >= 0, true); // the slot stays under it
    // Other objects and a release away from any slot snap nowhere.
    FEditing->SelectLayer(other);
    Drag(QPoint(40, 320), QPoint(300, 190));
    FEditing->SelectLayer(semio);
    const QPoint centre = semio.Location().center().toPoint();
    Drag(centre, QPoint(60, 420));
    EXPECT_EQ(snapped, 1);
}

TEST_F(CreatorEditingTest, ZOrderKeepsTheMetaDataAtTheBackAndTheFrameOnTop)
{
    auto& grid = FView->Layers().Add<TGridLayer>();
    auto& a = Rect(QRectF(20, 20, 60, 40));
    auto& b = Rect(QRectF(40, 40, 60, 40));
    FEditing->SelectLayer(a);
    FEditing->SendToBack(a);
    EXPECT_EQ(FMeta->Index(), 0);
    EXPECT_EQ(a.Index(), 1); // meta data, a, a's frame
    EXPECT_EQ(FEditing->FrameOf(a)->Index(), 2);
    FEditing->BringToFront(a);
    TDesignerLayer* frame = FEditing->FrameOf(a);
    ASSERT_NE(frame, nullptr);
    const int n = FView->Layers().Count();
    EXPECT_EQ(frame->Index(), n - 1);
    EXPECT_EQ(grid.Index(), n - 2);
    EXPECT_EQ(a.Index(), n - 3);
    EXPECT_LT(b.Index(), a.Index());
    EXPECT_EQ(FSnapshots, 2);
}

TEST_F(CreatorEditingTest, DeleteRemovesTheSelectionAndAlwaysEndsWithASnapshot)
{
    auto& a = Rect(QRectF(20, 20, 60, 40));
    Rect(QRectF(120, 20, 60, 40));
    int modified = 0;
    FEditing->OnModified = [&] { ++modified; };
    FEditing->DeleteSelected();
    EXPECT_EQ(FSnapshots, 1);
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(DrawObjectsOf(FView->Layers()).size(), 2u);
    FEditing->SelectAll();
    FEditing->DeleteSelected();
    EXPECT_EQ(FSnapshots, 2);
    EXPECT_EQ(modified, 2);
    EXPECT_TRUE(DrawObjectsOf(FView->Layers()).empty());
    EXPECT_EQ(FEditing->CountSelected(), 0);
    EXPECT_EQ(FView->Layers().Count(), 1); // the meta data, no frames left behind
    (void)a;
}

TEST_F(CreatorEditingTest, ZOrderMovesEverySelectedObjectAndKeepsTheirOrder)
{
    auto& a = Rect(QRectF(20, 20, 60, 40));
    auto& b = Rect(QRectF(40, 40, 60, 40));
    auto& c = Rect(QRectF(60, 60, 60, 40));
    auto& d = Rect(QRectF(80, 80, 60, 40));
    FEditing->SelectLayer(a);
    FEditing->SelectAddedObject(c);
    FEditing->BringToFront(FEditing->GetSelection());
    EXPECT_LT(b.Index(), a.Index());
    EXPECT_LT(d.Index(), a.Index());
    EXPECT_LT(a.Index(), c.Index());
    EXPECT_LT(c.Index(), FEditing->FrameOf(a)->Index());
    EXPECT_EQ(FSnapshots, 1);

    FEditing->DeselectAll();
    FEditing->SelectLayer(d);
    FEditing->SelectAddedObject(c);
    FEditing->SendToBack(FEditing->GetSelection());
    EXPECT_EQ(FMeta->Index(), 0);
    EXPECT_LT(d.Index(), c.Index());
    EXPECT_LT(c.Index(), b.Index());
    EXPECT_LT(c.Index(), a.Index());
    EXPECT_EQ(FSnapshots, 2);
}
