/*
 * Checks how a drag over a picture of the screen becomes a cropped image, first in the plain
 * functions and then in the widget that uses the mouse. The test picture stores each pixel's own x
 * and y as red and green, so a pixel's colour in a crop tells where it was copied from. The widget
 * tests send synthetic mouse and key events and read the outcome from two callbacks, one that
 * collects images and one that counts cancellations. They look at the callbacks first and ask
 * whether the window closed last, because that question also carries out its pending deletion.
 */
#include "source/app/ui/UScreenAreaSelector.h"

#include "tests/app/ui/CoordinatePicture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {

struct SelectionCase
{
    const char* Name;
    QPoint From;
    QPoint To;
    QSize Picture;
    qreal Ratio;
    QRect Expected;
};

TEST(ScreenSelectionToPixels, MapsTheDraggedCornersToPicturePixels)
{
    // Both corners belong to the selection, so the far edge is scaled one unit further out. At
    // ratio 1.5, units 2 to 3 start at 2 * 1.5 = 3 and end before (3 + 1) * 1.5 = 6, which gives
    // pixels 3 to 5.
    const SelectionCase cases[] = {
        { "plain drag", { 10, 20 }, { 29, 39 }, { 100, 80 }, 1.0, QRect(10, 20, 20, 20) },
        { "dragged up and left", { 29, 39 }, { 10, 20 }, { 100, 80 }, 1.0, QRect(10, 20, 20, 20) },
        { "two pixels per unit", { 10, 20 }, { 29, 39 }, { 200, 160 }, 2.0, QRect(20, 40, 40, 40) },
        { "one and a half pixels per unit", { 2, 2 }, { 3, 3 }, { 100, 80 }, 1.5,
            QRect(QPoint(3, 3), QPoint(5, 5)) },
        { "clipped at the picture's edge", { 90, 70 }, { 150, 120 }, { 100, 80 }, 1.0,
            QRect(90, 70, 10, 10) },
        { "dragged past the top left", { -5, -5 }, { 4, 4 }, { 100, 80 }, 1.0, QRect(0, 0, 5, 5) },
        { "outside the picture", { 120, 90 }, { 150, 120 }, { 100, 80 }, 1.0, QRect() },
        { "unknown ratio taken as one", { 1, 1 }, { 2, 2 }, { 100, 80 }, 0.0, QRect(1, 1, 2, 2) },
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QRect pixels = ScreenSelectionToPixels(c.From, c.To, c.Picture, c.Ratio);
        // Empty rectangles can differ in their coordinates, so only the emptiness is compared.
        if (c.Expected.isEmpty())
            EXPECT_TRUE(pixels.isEmpty());
        else
            EXPECT_EQ(pixels, c.Expected);
    }
}

TEST(CropScreenPicture, CopiesExactlyTheSelectedPixels)
{
    const QImage picture = CoordinatePicture(100, 80);
    const QImage part = CropScreenPicture(picture, { 40, 30 }, { 10, 5 });
    // Inclusive corners: 40 - 10 + 1 = 31 wide and 30 - 5 + 1 = 26 high.
    ASSERT_EQ(part.size(), QSize(31, 26));
    EXPECT_EQ(part.pixel(0, 0), qRgb(10, 5, 0));
    EXPECT_EQ(part.pixel(30, 25), qRgb(40, 30, 0));
    EXPECT_EQ(part.devicePixelRatio(), 1.0);
}

TEST(CropScreenPicture, FollowsThePicturesPixelRatio)
{
    QImage picture = CoordinatePicture(200, 160);
    picture.setDevicePixelRatio(2.0);
    const QImage part = CropScreenPicture(picture, { 10, 10 }, { 19, 19 });
    // Units 10 to 19 at two pixels each are pixels 20 to 39, hence 20 each way.
    ASSERT_EQ(part.size(), QSize(20, 20));
    EXPECT_EQ(part.pixel(0, 0), qRgb(20, 20, 0));
    EXPECT_EQ(part.pixel(19, 19), qRgb(39, 39, 0));
    // The clipboard gets the pixels, not a half-size picture.
    EXPECT_EQ(part.devicePixelRatio(), 1.0);
}

TEST(CropScreenPicture, GivesNothingOutsideThePicture)
{
    EXPECT_TRUE(CropScreenPicture(CoordinatePicture(50, 50), { 60, 60 }, { 70, 70 }).isNull());
}

class ScreenAreaSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Selector = new TScreenAreaSelector(QPixmap::fromImage(CoordinatePicture(120, 90)));
        // Closing the widget also deletes it, so the fixture holds it in a QPointer, which turns
        // null by itself and keeps TearDown from deleting it twice.
        Selector->setAttribute(Qt::WA_DeleteOnClose);
        Selector->OnSelected = [this](const QImage& part) { Selected.append(part); };
        Selector->OnCancelled = [this] { ++Cancelled; };
        Selector->show();
    }
    void TearDown() override { delete Selector.data(); }

    void Mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Follows Qt's convention: a release no longer lists its button as held, and a move names
        // no button of its own but lists the held one.
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), Selector->mapToGlobal(QPointF(at)),
            type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(Selector, &event);
    }
    void Drag(const QPoint& from, const QPoint& to)
    {
        Mouse(QEvent::MouseButtonPress, from);
        Mouse(QEvent::MouseMove, (from + to) / 2);
        Mouse(QEvent::MouseMove, to);
        Mouse(QEvent::MouseButtonRelease, to);
    }
    bool Closed()
    {
        // Deletion on close is only posted, and no event loop runs here, so it is delivered by
        // hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Selector.isNull() || !Selector->isVisible();
    }

    QPointer<TScreenAreaSelector> Selector;
    QList<QImage> Selected;
    int Cancelled = 0;
};

TEST_F(ScreenAreaSelectorTest, CoversTheScreenPicture)
{
    EXPECT_EQ(Selector->size(), QSize(120, 90));
    EXPECT_TRUE(Selector->Selection().isEmpty());
}

TEST_F(ScreenAreaSelectorTest, ADragHandsOnThePictureOfTheRectangleAndCloses)
{
    Mouse(QEvent::MouseButtonPress, { 50, 40 });
    Mouse(QEvent::MouseMove, { 20, 10 });
    // The drag runs up and left, yet the selection is already normalised while the button is down.
    EXPECT_EQ(Selector->Selection(), QRect(QPoint(20, 10), QPoint(50, 40)));
    Mouse(QEvent::MouseButtonRelease, { 20, 10 });

    ASSERT_EQ(Selected.size(), 1);
    EXPECT_EQ(Selected[0].size(), QSize(31, 31));
    EXPECT_EQ(Selected[0].pixel(0, 0), qRgb(20, 10, 0));
    EXPECT_EQ(Selected[0].pixel(30, 30), qRgb(50, 40, 0));
    EXPECT_EQ(Cancelled, 0);
    EXPECT_TRUE(Closed());
}

TEST_F(ScreenAreaSelectorTest, EscapeCancelsEvenDuringADrag)
{
    Mouse(QEvent::MouseButtonPress, { 10, 10 });
    Mouse(QEvent::MouseMove, { 60, 60 });
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(Selector, &escape);

    EXPECT_EQ(Cancelled, 1);
    EXPECT_TRUE(Selected.isEmpty());
    EXPECT_TRUE(Closed());
}

TEST_F(ScreenAreaSelectorTest, AClickWithoutADragOrTheRightButtonCancels)
{
    // With inclusive corners a click would span one pixel, but it counts as a cancellation.
    Mouse(QEvent::MouseButtonPress, { 30, 30 });
    Mouse(QEvent::MouseButtonRelease, { 30, 30 });
    EXPECT_EQ(Cancelled, 1);
    EXPECT_TRUE(Selected.isEmpty());
    EXPECT_TRUE(Closed());

    Cancelled = 0;
    // A second selector is needed since the first has closed; the counter is reset because SetUp
    // leaves it alone.
    SetUp();
    Mouse(QEvent::MouseButtonPress, { 30, 30 }, Qt::RightButton);
    EXPECT_EQ(Cancelled, 1);
    EXPECT_TRUE(Selected.isEmpty());
    EXPECT_TRUE(Closed());
}

} // namespace
