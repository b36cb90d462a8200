// The crop control: where the thumbnail lies, the frame as a region of picture pixels both
// ways, what the mouse does to the frame lines, and the two checked widths.

#include "source/editforms/ui/CropImage.h"

#include "platform/base/UException.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// A picture of one solid colour: the geometry tests depend on its size alone, and the drawing test
// passes a colour it can tell from the frame.
TBitmap32 Picture(int width, int height, TColor32 color = clWhite32)
{
    return TBitmap32(width, height, color);
}

// Sends the event synchronously, so the control has handled it by the time this returns and the
// test can check at once. button is the one that caused the event, buttons those held afterwards;
// the defaults suit a left press, so moves and releases must pass their own.
void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
    Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(
        type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Jumps to the end point in a single move and releases there with no button held, so the result
// depends on the end points and not on a path between them.
void Drag(TCropImage& crop, QPoint from, QPoint to)
{
    Mouse(crop, QEvent::MouseButtonPress, from);
    Mouse(crop, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(crop, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A 400 x 400 control on a 2000 x 1000 picture: a 400 x 200 thumbnail at (0, 100), scale 0.2.
class CropImageTest : public ::testing::Test
{
protected:
    CropImageTest()
    {
        Crop.resize(400, 400);
        Crop.SetPicture(Picture(2000, 1000));
    }
    TCropImage Crop;
};

} // namespace

TEST_F(CropImageTest, TheFrameReadsAsPicturePixelsAndBack)
{
    EXPECT_EQ(Crop.ThumbRect(), QRect(0, 100, 400, 200));
    // The width limits the scale here: 400 / 2000 = 0.2 against 400 / 1000 = 0.4. The height
    // becomes 1000 * 0.2 = 200, which leaves 100 above and below.
    EXPECT_DOUBLE_EQ(Crop.Scale(), 0.2);
    // Just inside the thumbnail: twice the line width.
    EXPECT_EQ(Crop.Insets(), (TRect { 2, 2, 2, 2 }));
    // Insets are distances from the four thumbnail edges in control pixels, not a rectangle.
    // Divided by the scale they give picture pixels: 2 / 0.2 = 10, so the region runs from 10 to
    // 2000 - 10 and from 10 to 1000 - 10.
    EXPECT_EQ(Crop.RegionRect(), (TRect { 10, 10, 1990, 990 }));

    // The way back multiplies by the scale, and right and bottom count from the far edge: 500 *
    // 0.2 = 100, 250 * 0.2 = 50, (2000 - 1500) * 0.2 = 100, (1000 - 750) * 0.2 = 50.
    Crop.SetRegionRect({ 500, 250, 1500, 750 });
    EXPECT_EQ(Crop.Insets(), (TRect { 100, 50, 100, 50 }));
    EXPECT_EQ(Crop.RegionRect(), (TRect { 500, 250, 1500, 750 }));
}

TEST(CropImage, HalvesRoundToTheEvenNeighbour)
{
    // Scale 0.5: a region edge at an odd pixel lands on half a control pixel.
    TCropImage crop;
    crop.resize(400, 400);
    crop.SetPicture(Picture(800, 400));
    ASSERT_DOUBLE_EQ(crop.Scale(), 0.5);
    crop.SetRegionRect({ 5, 7, 795, 393 });
    // The exact insets are 2.5, 3.5, 2.5 and 3.5. Rounding halves to even gives 2 and 4, where
    // rounding them up would give 3 and 4.
    EXPECT_EQ(crop.Insets(), (TRect { 2, 4, 2, 4 }));
}

TEST(CropImage, TheThumbnailFitsTheControlAndIsCentred)
{
    struct Case
    {
        const char* Name;
        QSize Control;
        QSize Picture;
        bool Border;
        QRect Thumb;
        double Scale;
    };
    // In the thin case 5000 x 1 scales by 0.08, which leaves a height of 0.08 that rounds to
    // nothing, so the whole area is used and Scale is the mean of the two side scales. With the
    // border on, 390 x 390 remains: 390 / 2000 = 0.195, and the top is 5 + 195 / 2 = 102.5, cut to
    // 102.
    const Case cases[] = {
        { "landscape", { 400, 400 }, { 2000, 1000 }, false, { 0, 100, 400, 200 }, 0.2 },
        { "upright", { 400, 400 }, { 1000, 2000 }, false, { 100, 0, 200, 400 }, 0.2 },
        { "square in a wide control", { 400, 300 }, { 800, 800 }, false, { 50, 0, 300, 300 },
            0.375 },
        { "smaller keeps its size", { 400, 400 }, { 100, 50 }, false, { 150, 175, 100, 50 }, 1.0 },
        { "too thin for a side takes the area", { 400, 400 }, { 5000, 1 }, false,
            { 0, 0, 400, 400 }, (400.0 / 5000 + 400.0) / 2 },
        { "inside the border", { 400, 400 }, { 2000, 1000 }, true, { 5, 102, 390, 195 }, 0.195 },
    };
    for (const Case& c : cases) {
        TCropImage crop;
        crop.resize(c.Control);
        // The width is set in every case, but only SetBorder(true) takes room from the thumbnail;
        // the cases with the border off still use the full control.
        crop.SetBorderWidth(5);
        crop.SetBorder(c.Border);
        crop.SetPicture(Picture(c.Picture.width(), c.Picture.height()));
        EXPECT_EQ(crop.ThumbRect(), c.Thumb) << c.Name;
        EXPECT_DOUBLE_EQ(crop.Scale(), c.Scale) << c.Name;
    }
}

TEST(CropImage, WithoutAPictureTheRegionIsEmpty)
{
    TCropImage crop;
    EXPECT_EQ(crop.Scale(), 0);
    EXPECT_EQ(crop.RegionRect(), TRect {});
    crop.SetPicture(Picture(20, 20));
    // This small picture is shown at scale 1, so the starting insets of 2 are picture pixels as
    // well: 2 to 20 - 2 = 18.
    EXPECT_EQ(crop.RegionRect(), (TRect { 2, 2, 18, 18 }));
    crop.ClearPicture();
    EXPECT_EQ(crop.RegionRect(), TRect {});
    // No picture, no drag.
    Drag(crop, { 52, 50 }, { 70, 50 });
    EXPECT_FALSE(crop.Dragging());
}

TEST_F(CropImageTest, DraggedLinesThatCrossSwapOnRelease)
{
    // The left line (x 2) dragged past the right one (x 398).
    Drag(Crop, { 2, 200 }, { 399, 200 });
    EXPECT_FALSE(Crop.Dragging());
    // The dragged line ends at 399, one pixel from the right edge at 400, and becomes the right
    // line with inset 1. The old right line at 398 becomes the left one. In picture pixels that is
    // 398 / 0.2 = 1990 and 2000 - 1 / 0.2 = 1995.
    EXPECT_EQ(Crop.Insets(), (TRect { 398, 2, 1, 2 }));
    const TRect region = Crop.RegionRect();
    EXPECT_LT(region.Left, region.Right);
    EXPECT_EQ(region, (TRect { 1990, 10, 1995, 990 }));

    // The bottom line (y 298) dragged just above the top one (y 102).
    Drag(Crop, { 200, 298 }, { 200, 101 });
    // The dragged line at y 101 lies 1 below the thumbnail's top edge at 100 and is now the top
    // line; the old top line at y 102 is the bottom one, 300 - 102 = 198 from the lower edge.
    EXPECT_EQ(Crop.Insets().Top, 1);
    EXPECT_EQ(Crop.Insets().Bottom, 198);
}

TEST_F(CropImageTest, LinesDraggedOutOfTheThumbnailStopAtItsEdge)
{
    // y 40 is 60 above the thumbnail and x 420 is beyond the control itself. Both insets stop at 0
    // instead of going negative, so the region never leaves the picture: its top is 0 and its
    // right side 2000.
    Drag(Crop, { 200, 102 }, { 200, 40 });
    Drag(Crop, { 398, 200 }, { 420, 200 });
    EXPECT_EQ(Crop.Insets(), (TRect { 2, 0, 0, 2 }));
    EXPECT_EQ(Crop.RegionRect(), (TRect { 10, 0, 2000, 990 }));
}

TEST_F(CropImageTest, ACornerDragMovesBothLinesAndTheOwnerHearsTheEnd)
{
    int ups = 0;
    Crop.OnMouseUp = [&](QMouseEvent&) {
        ++ups;
        EXPECT_FALSE(Crop.Dragging()) << "the owner hears of the release after the frame is set";
    };
    // The press is one pixel off both lines, at x 2 and y 102, and still grabs them. The lines
    // then jump to the pointer: moving by the distance dragged would give insets of 39, not the 40
    // expected below.
    Mouse(Crop, QEvent::MouseButtonPress, { 3, 103 });
    EXPECT_TRUE(Crop.Dragging());
    Mouse(Crop, QEvent::MouseMove, { 40, 140 }, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Crop.Insets(), (TRect { 40, 40, 2, 2 })) << "the lines follow the pointer";
    Mouse(Crop, QEvent::MouseButtonRelease, { 40, 140 }, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(Crop.RegionRect(), (TRect { 200, 200, 1990, 990 }));
}

TEST_F(CropImageTest, ADoubleClickOrAClickAwayFromTheLinesStartsNoDrag)
{
    // This point lies exactly on the left line, so only the kind of event keeps the drag from
    // starting. The right-button press further down uses the same point for the same reason.
    Mouse(Crop, QEvent::MouseButtonDblClick, { 2, 200 });
    EXPECT_FALSE(Crop.Dragging());
    Mouse(Crop, QEvent::MouseButtonPress, { 200, 200 });
    EXPECT_FALSE(Crop.Dragging());
    Mouse(Crop, QEvent::MouseButtonPress, { 2, 200 }, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(Crop.Dragging());
}

TEST_F(CropImageTest, TheCursorShowsWhichLinesAGrabWouldTake)
{
    struct Case
    {
        QPoint At;
        int Lines;
        Qt::CursorShape Shape;
    };
    // The lines are at x 2 and 398 and y 102 and 298. A pointer 3 pixels away still takes a line
    // (401 and 105), one 4 pixels away does not (6). Where two lines are in reach their flags are
    // combined and the cursor follows the diagonal of that corner.
    const Case cases[] = {
        { { 2, 200 }, TCropImage::clLeft, Qt::SizeHorCursor },
        { { 401, 200 }, TCropImage::clRight, Qt::SizeHorCursor },
        { { 200, 105 }, TCropImage::clTop, Qt::SizeVerCursor },
        { { 200, 298 }, TCropImage::clBottom, Qt::SizeVerCursor },
        { { 0, 102 }, TCropImage::clLeft | TCropImage::clTop, Qt::SizeFDiagCursor },
        { { 398, 298 }, TCropImage::clRight | TCropImage::clBottom, Qt::SizeFDiagCursor },
        { { 398, 102 }, TCropImage::clRight | TCropImage::clTop, Qt::SizeBDiagCursor },
        { { 2, 298 }, TCropImage::clLeft | TCropImage::clBottom, Qt::SizeBDiagCursor },
        { { 6, 200 }, 0, Qt::ArrowCursor },
        { { 200, 200 }, 0, Qt::ArrowCursor },
    };
    for (const Case& c : cases) {
        // No button is held, so this is hovering: the flags and the cursor change but the frame
        // stays put.
        Mouse(Crop, QEvent::MouseMove, c.At, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(Crop.MouseIsOver(), c.Lines) << c.At.x() << "," << c.At.y();
        EXPECT_EQ(Crop.cursor().shape(), c.Shape) << c.At.x() << "," << c.At.y();
    }
}

TEST_F(CropImageTest, AResizeKeepsTheRegion)
{
    Crop.SetRegionRect({ 500, 250, 1500, 750 });
    Crop.resize(800, 800);
    EXPECT_EQ(Crop.ThumbRect(), QRect(0, 200, 800, 400));
    EXPECT_EQ(Crop.RegionRect(), (TRect { 500, 250, 1500, 750 }));
    // The scale falls to 200 / 2000 = 0.1, so the insets must be worked out anew from the region:
    // 50, 25, 50 and 25. Keeping the old insets would move the frame over the picture.
    Crop.resize(200, 150);
    EXPECT_EQ(Crop.RegionRect(), (TRect { 500, 250, 1500, 750 }));
}

TEST(CropImage, OnlyTheAllowedWidthsAreTaken)
{
    struct Case
    {
        int Value;
        bool Tool; // the tool width, else the border width
        bool Taken;
    };
    const Case cases[] = { { 1, true, true }, { 3, true, true }, { 5, true, true },
        { 0, true, false }, { 2, true, false }, { 7, true, false }, { 3, false, true },
        { 10, false, true }, { 2, false, false }, { 11, false, false } };
    for (const Case& c : cases) {
        TCropImage crop;
        try {
            if (c.Tool)
                crop.SetToolWidth(c.Value);
            else
                crop.SetBorderWidth(c.Value);
            EXPECT_TRUE(c.Taken) << c.Value;
            EXPECT_EQ(c.Tool ? crop.ToolWidth() : crop.BorderWidth(), c.Value);
        } catch (const EArgumentException& e) {
            EXPECT_FALSE(c.Taken) << c.Value;
            EXPECT_EQ(e.Message(),
                c.Tool ? QStringLiteral("Crop tool width must have odd value between one and five.")
                       : QStringLiteral("Border width should have value between three and ten."));
            // A refused value leaves the width a new control starts with, 1 for the tool and 3 for
            // the border.
            EXPECT_EQ(c.Tool ? crop.ToolWidth() : crop.BorderWidth(), c.Tool ? 1 : 3);
        }
    }
}

TEST(CropImage, TheFrameLinesAreDrawnOverTheThumbnail)
{
    TCropImage crop;
    crop.resize(100, 100);
    crop.SetNoFlicker(true);
    crop.SetToolColor(Qt::red);
    crop.SetToolWidth(3);
    crop.SetPicture(Picture(80, 40, Color32(0, 0, 0xFF)));
    crop.SetRegionRect({ 20, 10, 60, 30 });
    // grab paints the control into a pixmap without it being shown. At scale 1 the left line is at
    // 10 + 20 = 30 and the top one at 30 + 10 = 40; y 2 and y 97 lie outside the thumbnail, which
    // ends at 70.
    const QImage shot = crop.grab().toImage();
    // Thumbnail at (10, 30); the left line at x 30 runs across the whole control.
    EXPECT_EQ(QColor(shot.pixel(30, 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(30, 97)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(50, 40)), QColor(Qt::red)); // top line at y 40
    EXPECT_EQ(QColor(shot.pixel(45, 50)), QColor(Qt::blue)); // the picture inside the frame
}

TEST(CropImage, RightToLeftMirrorsThePlaceOfTheThumbnail)
{
    TCropImage crop;
    crop.resize(401, 300);
    crop.SetPicture(Picture(200, 100));
    // An odd width is used on purpose: the free 201 pixels cannot be halved, so 100 stay on the
    // left here and, mirrored, 401 - 100 - 200 = 101.
    EXPECT_EQ(crop.ThumbRect(), QRect(100, 100, 200, 100));
    crop.SetRegionRect({ 10, 20, 150, 90 });
    crop.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(crop.ThumbRect(), QRect(101, 100, 200, 100));
    // The frame stays on the part of the picture it crops.
    EXPECT_EQ(crop.RegionRect(), (TRect { 10, 20, 150, 90 }));
    // The left line is now at 101 + 10 = 111. Only the place of the thumbnail is mirrored; clLeft
    // still means the left side of the picture.
    Mouse(crop, QEvent::MouseMove, { 111, 150 }, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(crop.MouseIsOver(), TCropImage::clLeft);
}
