/*
 * Checks the geometry of the simple arrow and the curly brace through their control handles. Each
 * test places a shape with Position, drags handles with MoveButton and compares all the handles
 * afterwards, because moving one may have to move others to keep the shape symmetric. Moves that
 * leave no axis to work with must change nothing. The brace is also painted, hit-tested and
 * written to a store and read back.
 */
#include "source/creator/UDrawObjArrowBrace.h"

#include "tests/creator/CreatorTestSupport.h"
#include "tests/drawing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// The arrow of Position (0, 0, 90, 60): tip (90, 30), head base at x 30.
const std::vector<QPointF> ArrowPoints { { 90, 30 }, { 30, 0 }, { 30, 20 }, { 0, 20 }, { 0, 40 },
    { 30, 40 }, { 30, 60 } };

} // namespace

TEST(SimpleArrows, BuildAndPosition)
{
    TLayerCollection c;
    auto& arrow = c.Add<TDrawObjSimpleArrow>();
    EXPECT_EQ(arrow.ControlBtnCount(), 7);
    arrow.Position(QRectF(0, 0, 90, 60), 0);
    ExpectPoints(arrow.ControlBtnsAsFloat(), ArrowPoints);
    EXPECT_EQ(arrow.RotationPoint(), QPointF(45, 30));
    // An arrow takes exactly its seven points; a list of eight is ignored and the previous shape
    // stays. The shifted list further down has the right count and is taken over as it is.
    std::vector<QPointF> eight = ArrowPoints;
    eight.emplace_back(1, 1);
    arrow.Position(eight);
    ExpectPoints(arrow.ControlBtnsAsFloat(), ArrowPoints);
    std::vector<QPointF> moved = ArrowPoints;
    for (QPointF& p : moved)
        p += QPointF(10, 5);
    arrow.Position(moved);
    ExpectPoints(arrow.ControlBtnsAsFloat(), moved);
}

// The arrow stays symmetric about its axis with a shaft of one width.
TEST(SimpleArrows, HandleRules)
{
    // Each case starts from a fresh arrow with its axis at y 30. Pulling tail corner 3 to y 10
    // makes the half width 20, so the shaft runs from 10 to 50 at both ends. Dropping the tip at
    // (120, 45) keeps its distance from the base's middle, hypot(90, 15) or about 91.24, and not
    // its x, so it lands at about x 121.24.
    const struct
    {
        const char* Name;
        int Index;
        QPointF To;
        std::vector<QPointF> Result;
    } cases[] = {
        { "a tail corner pulled outward widens the whole shaft", 3, { 0, 10 },
            { { 90, 30 }, { 30, 0 }, { 30, 10 }, { 0, 10 }, { 0, 50 }, { 30, 50 }, { 30, 60 } } },
        { "the tip is kept 3 pixels in front of the head's base", 0, { 31, 30 },
            { { 33, 30 }, { 30, 0 }, { 30, 20 }, { 0, 20 }, { 0, 40 }, { 30, 40 }, { 30, 60 } } },
        { "the tip slides along the axis", 0, { 120, 45 },
            { { 30 + std::hypot(90.0, 15.0), 30 }, { 30, 0 }, { 30, 20 }, { 0, 20 }, { 0, 40 },
                { 30, 40 }, { 30, 60 } } },
        { "a head corner is mirrored", 1, { 30, -10 },
            { { 90, 30 }, { 30, -10 }, { 30, 20 }, { 0, 20 }, { 0, 40 }, { 30, 40 }, { 30, 70 } } },
        { "an inner corner narrows the shaft at the tail too", 5, { 30, 35 },
            { { 90, 30 }, { 30, 0 }, { 30, 25 }, { 0, 25 }, { 0, 35 }, { 30, 35 }, { 30, 60 } } },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        TLayerCollection c;
        auto& arrow = c.Add<TDrawObjSimpleArrow>();
        arrow.Position(ArrowPoints);
        arrow.MoveButton(k.Index, FixedPoint(k.To));
        ExpectPoints(arrow.ControlBtnsAsFloat(), k.Result, 1e-3);
    }
}

TEST(SimpleArrows, AnArrowWithoutAnAxisRefusesHandleMoves)
{
    TLayerCollection c;
    auto& arrow = c.Add<TDrawObjSimpleArrow>();
    // The tip on the middle of the head's base: no direction to keep it on.
    std::vector<QPointF> flat = ArrowPoints;
    // The head's base runs from (30, 0) to (30, 60), so its middle is (30, 30). Position accepts
    // this shape; only the handle moves that need a direction are refused, for the shaft and for
    // the tip alike.
    flat[0] = QPointF(30, 30);
    arrow.Position(flat);
    arrow.MoveButton(3, FixedPoint(QPointF(0, 10)));
    arrow.MoveButton(0, FixedPoint(QPointF(60, 30)));
    ExpectPoints(arrow.ControlBtnsAsFloat(), flat);
}

TEST(CurlyBraces, BuildOutlineAndStore)
{
    TLayerCollection c;
    auto& brace = c.Add<TDrawObjCurlyBrace>();
    EXPECT_TRUE(brace.Regular());
    ExpectPoints(brace.ControlBtnsAsFloat(), { { 70.75, 0 }, { 0, 35.375 }, { 70.75, 70.75 } });
    brace.Position(QRectF(0, 0, 40, 120), 0);
    ExpectPoints(brace.ControlBtnsAsFloat(), { { 40, 0 }, { 0, 60 }, { 40, 120 } });
    const TArrayOfFloatPoint outline = brace.GetOutline();
    ASSERT_GT(outline.size(), 10u);
    // The outline is an open curve that starts at one end handle and finishes at the other.
    ExpectPoints({ outline.front(), outline.back() }, { { 40, 0 }, { 40, 120 } });
    // Symmetric about the tip's height, reaching the tip at the left.
    EXPECT_NEAR(GetPointsBoundsFloatRect(outline).left(), 0, 1e-6);
    const TBitmap32 page = PaintedPage(brace, 50, 130);
    EXPECT_GT(AlphaAt(page, 0, 60), 0);
    brace.Position(QRectF(0, 0, 40, 120), 90);
    EXPECT_EQ(brace.Angle(), 90);
    // Reading the store back has to create the object from its class, so the classes are
    // registered first.
    RegisterTestClasses();
    const QByteArray store = StoreOf(brace);
    // The line breaks on both sides make this match a whole line, not the tail of a longer name or
    // the start of a longer number.
    EXPECT_TRUE(QString::fromUtf8(store).contains(u"\nAngle=90\n"_s));
    EXPECT_EQ(Rewritten(store), store);
}

TEST(CurlyBraces, RegularHandleRules)
{
    // The ends of the brace stand at x 40, so its axis is the horizontal line y 60. A tip dropped
    // at (-20, 80) keeps x -20 and returns to y 60. An end moved to (50, -10) went 10 out and 10
    // up, so the other end goes 10 out and 10 down, to (50, 130).
    const struct
    {
        const char* Name;
        bool Regular;
        int Index;
        QPointF To;
        std::vector<QPointF> Result;
    } cases[] = {
        { "the tip moves only along the axis", true, 1, { -20, 80 },
            { { 40, 0 }, { -20, 60 }, { 40, 120 } } },
        { "an end mirrors the other", true, 0, { 50, -10 },
            { { 50, -10 }, { 0, 60 }, { 50, 130 } } },
        { "an irregular brace keeps every handle where it is dropped", false, 1, { -20, 80 },
            { { 40, 0 }, { -20, 80 }, { 40, 120 } } },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        TLayerCollection c;
        auto& brace = c.Add<TDrawObjCurlyBrace>();
        brace.Position(QRectF(0, 0, 40, 120), 0);
        brace.SetRegular(k.Regular);
        brace.MoveButton(k.Index, FixedPoint(k.To));
        ExpectPoints(brace.ControlBtnsAsFloat(), k.Result, 1e-3);
    }
}

TEST(CurlyBraces, MovesWithoutADirectionAreRefused)
{
    TLayerCollection c;
    auto& brace = c.Add<TDrawObjCurlyBrace>();
    // Ends on one point: no line between them for the tip to move across.
    brace.Position(QRectF(10, 10, 40, 0), 0);
    const TArrayOfFloatPoint flat = brace.ControlBtnsAsFloat();
    // Confirms the starting shape: with a height of 0 both ends coincide, and without that the
    // refusal below would not be tested.
    ASSERT_EQ(flat[0], flat[2]);
    brace.MoveButton(1, FixedPoint(QPointF(0, 30)));
    EXPECT_EQ(brace.ControlBtnsAsFloat(), flat);
    // The tip on the ends' middle: no axis to mirror an end across.
    brace.Position(QRectF(0, 0, 40, 120), 0);
    // This move is itself allowed, since the tip slides along y 60 up to the line between the
    // ends. It is the next move, of an end, that finds no axis.
    brace.MoveButton(1, FixedPoint(QPointF(40, 60)));
    const TArrayOfFloatPoint onMiddle = brace.ControlBtnsAsFloat();
    ASSERT_EQ(onMiddle[1], QPointF(40, 60));
    brace.MoveButton(0, FixedPoint(QPointF(60, -20)));
    EXPECT_EQ(brace.ControlBtnsAsFloat(), onMiddle);
}

TEST(CurlyBraces, RegularRebuildsASymmetricBraceKeepingItsAngle)
{
    TLayerCollection c;
    auto& brace = c.Add<TDrawObjCurlyBrace>();
    brace.Position(QRectF(0, 0, 40, 120), 30);
    brace.SetRegular(false);
    // With Regular off the tip stays where it is dropped, 25 lower, which makes the brace
    // lopsided. Turning Regular on again has to restore the symmetry without losing the 30
    // degrees.
    brace.MoveButton(1, FixedPoint(brace.ControlBtnsAsFloat()[1] + QPointF(0, 25)));
    brace.SetRegular(true);
    EXPECT_EQ(brace.Angle(), 30);
    // Turns the handles back by the brace's own angle, in radians, so that symmetry can be checked
    // with plain x and y comparisons.
    const TArrayOfFloatPoint p = RotatePoints(
        brace.ControlBtnsAsFloat(), brace.RotationPoint(), -30 * std::numbers::pi / 180);
    // Upright again: the ends one above the other, the tip half way between them.
    EXPECT_NEAR(p[0].x(), p[2].x(), 1e-3);
    EXPECT_NEAR(p[1].y(), (p[0].y() + p[2].y()) / 2, 1e-3);
    EXPECT_LT(p[1].x(), p[0].x());
}

TEST(CurlyBraces, HitOnTheCurveOnly)
{
    TLayerCollection c;
    auto& brace = c.Add<TDrawObjCurlyBrace>();
    brace.Position(QRectF(0, 0, 40, 120), 0);
    brace.RePaint();
    EXPECT_TRUE(brace.HitTest(QPointF(2, 60)));
    // This point lies inside the 40 by 120 box but away from the curve, so testing the bounds
    // alone would wrongly report a hit; the next point is outside the box altogether.
    EXPECT_FALSE(brace.HitTest(QPointF(36, 60)));
    EXPECT_FALSE(brace.HitTest(QPointF(200, 60)));
}
