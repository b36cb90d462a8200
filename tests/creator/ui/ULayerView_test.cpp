// The layer view hands the mouse to the designer layer: what a press grabs, how drags move the
// object or one of its handles at any zoom, and how the object's own rules shape a handle drag.

#include "source/creator/ui/ULayerView.h"

#include "source/creator/UDesignerLayer.h"
#include "source/creator/UDrawObjArrowBrace.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjectsSemio.h"

#include "tests/drawing/DrawingTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Sends real mouse events to a layer view and checks how its designer layer turns them into grabs,
// moves and handle drags on the object it edits. A press picks a handle index, the body or
// nothing; moves then change the object through the designer, where the owner's callbacks may
// alter the result, and the release ends the drag. Each test gets a fresh view that owns its
// layers, the designer being the first one added. Tests that set a viewport work out screen points
// from page points, as the events arrive in screen pixels.
class LayerViewTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        FView = std::make_unique<TLayerView>();
        FView->resize(400, 300);
        FView->show();
        FDesigner = &FView->Layers().Add<TDesignerLayer>();
    }

    // The designer's object, the designer in front of it.
    template <typename T> T& Edited()
    {
        T& object = FView->Layers().Add<T>();
        FDesigner->SetChildLayer(&object);
        // The object was added after the designer and would otherwise lie above it. A second call
        // in the same test gives the designer a new child, while the earlier object stays in the
        // view.
        FDesigner->BringToFront();
        return object;
    }

    // A press at a page point, seen through the viewport.
    QPoint Screen(const QPointF& page) const
    {
        return FView->Layers().LayerToViewport(page).toPoint();
    }

    // Moves through the midpoint before the end point, so the designer sees at least two moves
    // within one drag. A drag from (60, 20) to (60, 100) passes (60, 60). Both points are in view
    // pixels, so at another zoom they have to go through Screen() first.
    void Drag(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(FView.get(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(FView.get(), (from + to) / 2);
        QTest::mouseMove(FView.get(), to);
        QTest::mouseRelease(FView.get(), Qt::LeftButton, Qt::NoModifier, to);
    }

    std::unique_ptr<TLayerView> FView;
    // Not owned: it points at a layer held by the view and is no longer valid once that layer is
    // deleted.
    TDesignerLayer* FDesigner = nullptr;
};

} // namespace

TEST_F(LayerViewTest, WhatAPressGrabs)
{
    auto& rect = Edited<TDrawObjRectangle>();
    rect.Position(QRectF(20, 20, 100, 60), 0);
    // The handle's reach is not symmetric. Around the corner at 20 it takes the pixels 17 to 22,
    // so 22 still hits it and 23 falls to the body, while 17 hits it and 16 lies outside. The
    // rectangle's two handles have the indices 0 and 1.
    const struct
    {
        const char* Name;
        QPoint At;
        int Grabbed;
    } cases[] = {
        { "two pixels right of the corner handle", { 22, 20 }, 0 },
        { "three pixels right of it: the body", { 23, 20 }, DragStateBody },
        { "three pixels left of it: still the handle", { 17, 20 }, 0 },
        { "four pixels above it: nothing", { 20, 16 }, DragStateNone },
        { "the other corner", { 120, 80 }, 1 },
        { "the middle", { 70, 50 }, DragStateBody },
        { "outside", { 300, 200 }, DragStateNone },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        // Asking what a point would grab starts no drag. The press that follows has to arrive at
        // the same answer and keep it as the drag state until the release.
        EXPECT_EQ(FDesigner->GetDragState(k.At), k.Grabbed);
        QTest::mousePress(FView.get(), Qt::LeftButton, Qt::NoModifier, k.At);
        EXPECT_EQ(FDesigner->DragState(), k.Grabbed);
        QTest::mouseRelease(FView.get(), Qt::LeftButton, Qt::NoModifier, k.At);
        EXPECT_EQ(FDesigner->DragState(), DragStateNone);
    }
    FDesigner->SetButtonSize(1);
    // A size of 1 is raised to 2. The handle at 20 then spans 18 to 21, both ends included. Index
    // 2 names no handle of a rectangle, and its area is empty.
    EXPECT_EQ(FDesigner->ButtonSize(), 2);
    EXPECT_EQ(FDesigner->ButtonRect(0), QRect(QPoint(18, 18), QPoint(21, 21)));
    EXPECT_TRUE(FDesigner->ButtonRect(2).isEmpty());
}

TEST_F(LayerViewTest, OverlappingHandlesGiveTheLowerIndexAndHiddenOnesAreNeverGrabbed)
{
    auto& line = Edited<TDrawObjLine>();
    line.Position(std::vector<QPointF> { { 50, 50 }, { 52, 50 }, { 150, 50 } });
    // The handles at 50 and 52 reach over 47 to 52 and 49 to 54. The point 51 lies in both and
    // goes to index 0; 54 lies only in the second.
    EXPECT_EQ(FDesigner->GetDragState(QPointF(51, 50)), 0);
    EXPECT_EQ(FDesigner->GetDragState(QPointF(54, 50)), 1);
    auto& dot = Edited<TDrawObjPoint>();
    dot.Position(QPointF(200, 100));
    dot.RePaint();
    QTest::mousePress(FView.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    // The press hits the point object at its very position, yet it gives the body and not handle
    // 0, because this object's handle is hidden.
    EXPECT_EQ(FDesigner->DragState(), DragStateBody);
    QTest::mouseRelease(FView.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
}

TEST_F(LayerViewTest, TheOwnerMayRefuseOrChangeWhatIsGrabbed)
{
    auto& curve = Edited<TDrawObjBezier>();
    curve.Position(std::vector<QPointF> { { 20, 20 }, { 60, 20 }, { 100, 60 }, { 140, 60 } });
    const TArrayOfFloatPoint before = curve.ControlBtnsAsFloat();
    // 99 is no handle of this four-point curve, so the drag must leave the points alone. The hit
    // test is expected to fail as well, which shows that it respects the owner's answer too.
    FDesigner->OnValidateDragState = [](TDesignerLayer&, int& state) { state = 99; };
    Drag(QPoint(60, 20), QPoint(60, 100));
    EXPECT_EQ(curve.ControlBtnsAsFloat(), before);
    EXPECT_FALSE(FDesigner->HitTest(QPointF(60, 20)));
    // Turning a handle press into a body drag moves the whole curve.
    FDesigner->OnValidateDragState = [](TDesignerLayer&, int& state) {
        // The press at (60, 20) is on handle 1. Turned into a body drag, the move by (10, 10)
        // shifts all four points equally.
        if (state >= 0)
            state = DragStateBody;
    };
    Drag(QPoint(60, 20), QPoint(70, 30));
    ExpectPoints(curve.ControlBtnsAsFloat(), { { 30, 30 }, { 70, 30 }, { 110, 70 }, { 150, 70 } });
}

TEST_F(LayerViewTest, DragsAtTwiceTheSize)
{
    FView->SetViewport(2, QPoint(10, 5));
    auto& rect = Edited<TDrawObjRectangle>();
    rect.Position(QRectF(20, 20, 60, 40), 0);
    std::vector<QRectF> moves;
    // The target rectangle is passed by reference, so a handler can change where the object goes.
    // This one only records it and checks that the body is being dragged.
    FDesigner->OnMoving
        = [&](TDesignerLayer&, const QRectF&, QRectF& to, int state, Qt::KeyboardModifiers) {
              EXPECT_EQ(state, DragStateBody);
              moves.push_back(to);
          };
    // 20 screen pixels are 10 page pixels.
    Drag(Screen(QPointF(50, 40)), Screen(QPointF(50, 40)) + QPoint(20, 0));
    ExpectPoints(rect.ControlBtnsAsFloat(), { { 30, 20 }, { 90, 60 } });
    EXPECT_EQ(FDesigner->Location(), rect.Location());
    EXPECT_FALSE(moves.empty());
    // A handle follows the pointer in page pixels.
    int handleMoves = 0;
    // The earlier move handler is still attached and expects a body drag, so a handle drag has to
    // report through this callback and not through that one.
    FDesigner->OnButtonMoving = [&](TDesignerLayer&) { ++handleMoves; };
    Drag(Screen(QPointF(90, 60)), Screen(QPointF(110, 70)));
    ExpectPoints(rect.ControlBtnsAsFloat(), { { 30, 20 }, { 110, 70 } });
    EXPECT_GT(handleMoves, 0);
    // The owner snaps the moves to a grid of 25.
    FDesigner->OnMoving = [](TDesignerLayer&, const QRectF&, QRectF& to, int,
                              Qt::KeyboardModifiers) {
        // The drag of (31, 17) screen pixels is (15.5, 8.5) on the page and takes the corner from
        // (30, 20) to (45.5, 28.5). Rounded to steps of 25 this gives (50, 25).
        to.moveTopLeft(QPointF(std::round(to.left() / 25) * 25, std::round(to.top() / 25) * 25));
    };
    Drag(Screen(QPointF(60, 40)), Screen(QPointF(60, 40)) + QPoint(31, 17));
    EXPECT_EQ(FDesigner->Location().topLeft(), QPointF(50, 25));
    EXPECT_EQ(rect.Location(), FDesigner->Location());
}

// The handle rules of the objects, driven through the view.
TEST_F(LayerViewTest, HandleRulesOfTheObjects)
{
    FView->SetViewport(2, QPoint(0, 0));
    const struct
    {
        const char* Name;
        // A function and not a ready object, since each object must be created in this test's view
        // when its turn comes and become the designer's child just before its drag.
        std::function<TDrawObjLayerBase&(LayerViewTest&)> Make;
        QPointF From;
        QPointF To;
        std::vector<QPointF> Result;
    } cases[] = {
        { "a smooth Bezier mirrors the handle across its anchor",
            [](LayerViewTest& t) -> TDrawObjLayerBase& {
                auto& o = t.Edited<TDrawObjBezier>();
                // The handles at (30, 20) and (50, 0) belong to the anchor (40, 10). Dragging the
                // first to (30, 30) puts the other at twice the anchor minus that point: (80 - 30,
                // 20 - 30), which is (50, -10).
                o.Position(std::vector<QPointF> { { 10, 10 }, { 20, 20 }, { 30, 20 }, { 40, 10 },
                    { 50, 0 }, { 60, 0 }, { 70, 10 } });
                return o;
            },
            { 30, 20 }, { 30, 30 },
            { { 10, 10 }, { 20, 20 }, { 30, 30 }, { 40, 10 }, { 50, -10 }, { 60, 0 },
                { 70, 10 } } },
        { "the brace's tip moves along its axis",
            [](LayerViewTest& t) -> TDrawObjLayerBase& {
                auto& o = t.Edited<TDrawObjCurlyBrace>();
                // The tip sits halfway down the left side, at (20, 70). Of the drag to (10, 90)
                // only the horizontal part counts, so it ends at (10, 70).
                o.Position(QRectF(20, 20, 40, 100), 0);
                return o;
            },
            { 20, 70 }, { 10, 90 }, { { 60, 20 }, { 10, 70 }, { 60, 120 } } },
        { "the simple arrow stays symmetric",
            [](LayerViewTest& t) -> TDrawObjLayerBase& {
                auto& o = t.Edited<TDrawObjSimpleArrow>();
                // The axis runs at y = 40. Raising the upper corner of the head from 10 to 0
                // lowers the opposite one from 70 to 80; the shaft at 30 and 50 stays.
                o.Position(QRectF(10, 10, 90, 60), 0);
                return o;
            },
            { 40, 10 }, { 40, 0 },
            { { 100, 40 }, { 40, 0 }, { 40, 30 }, { 10, 30 }, { 10, 50 }, { 40, 50 },
                { 40, 80 } } },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        TDrawObjLayerBase& object = k.Make(*this);
        Drag(Screen(k.From), Screen(k.To));
        ExpectPoints(object.ControlBtnsAsFloat(), k.Result, 1e-3);
    }
}

TEST_F(LayerViewTest, RemovingTheObjectUnlinksTheDesigner)
{
    auto& rect = Edited<TDrawObjRectangle>();
    EXPECT_EQ(rect.Designer(), FDesigner);
    // Extract() hands over ownership, so the rectangle lives on in this pointer and can still be
    // asked for its designer until the reset below.
    std::unique_ptr<TCustomLayer> taken = FView->Layers().Extract(rect);
    EXPECT_EQ(FDesigner->ChildLayer(), nullptr);
    EXPECT_EQ(rect.Designer(), nullptr);
    EXPECT_EQ(FDesigner->GetDragState(QPointF(30, 30)), DragStateNone);
    taken.reset();
    // Destroying the designer lets go of its object.
    auto& other = Edited<TDrawObjEllipse>();
    // This destroys the designer, so FDesigner must not be used from here on. The ellipse stays in
    // the view and has to have dropped its link.
    FView->Layers().Delete(FDesigner->Index());
    EXPECT_EQ(other.Designer(), nullptr);
}

TEST_F(LayerViewTest, ThePointerShowsWhatAPressWouldGrab)
{
    auto& rect = Edited<TDrawObjRectangle>();
    rect.Position(QRectF(20, 20, 100, 60), 0);
    const struct
    {
        QPoint At;
        Qt::CursorShape Shape;
    } cases[] = { { { 20, 20 }, crHandPoint }, { { 70, 50 }, crHandOpen },
        { { 300, 250 }, Qt::ArrowCursor } };
    // No button is held during these moves; the cursor alone announces the grab. The closed hand
    // appears only with the press further down.
    for (const auto& k : cases) {
        QTest::mouseMove(FView.get(), k.At);
        EXPECT_EQ(FView->cursor().shape(), k.Shape) << k.At.x();
    }
    QTest::mousePress(FView.get(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 50));
    EXPECT_EQ(FView->cursor().shape(), crHandClosed);
    QTest::mouseRelease(FView.get(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 50));
}

TEST_F(LayerViewTest, SemioObjectsAreRenderedBeforeThePaintNotDuringIt)
{
    auto& semio = FView->Layers().Add<TDrawObjectsSemio>();
    semio.SetSemioNr(SEMIONR_SPACE);
    semio.Position(QRectF(10, 10, 80, 80), 0);
    EXPECT_TRUE(semio.SemioChanged());
    // Painting alone renders nothing.
    (void)FView->grab();
    EXPECT_TRUE(semio.SemioChanged());
    // The pass the view runs once the event loop is free does.
    QElapsedTimer clock;
    clock.start();
    // Handles events until the rendering pass has run. The limit of five seconds makes the test
    // fail instead of hanging if that pass never comes.
    while (semio.SemioChanged() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(semio.SemioChanged());
    EXPECT_FALSE(AllTransparent(semio.SemioBitmap()));
}
