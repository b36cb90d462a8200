/*
 * Checks that a picture from CreateLargeImage behaves as any QImage does: it can be painted on, is
 * shared when copied and separates on writing.
 */
#include "platform/graphics/LargeImage.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(LargeImage, APagePictureIsAnOrdinaryPictureToDrawOnCopyAndKeep)
{
    // The odd width matters for row padding: 2001 x 3 = 6003 bytes is no multiple of four.
    const struct
    {
        const char* Name;
        QSize Size;
        QImage::Format Format;
    } cases[] = {
        { "A4 at 150 dpi", QSize(1240, 1754), QImage::Format_RGB32 },
        { "odd width, three bytes a pixel", QSize(2001, 1500), QImage::Format_RGB888 },
        { "small", QSize(40, 30), QImage::Format_ARGB32 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QImage image = CreateLargeImage(c.Size, c.Format);
        ASSERT_EQ(image.size(), c.Size);
        EXPECT_EQ(image.format(), c.Format);
        image.fill(Qt::white);
        {
            // The painter must end before the image is read and copied.
            QPainter painter(&image);
            painter.fillRect(QRect(10, 10, 20, 10), Qt::blue);
        }
        EXPECT_EQ(image.pixel(15, 15), qRgb(0, 0, 255));
        EXPECT_EQ(image.pixel(c.Size.width() - 1, c.Size.height() - 1), qRgb(255, 255, 255));

        // A copy shares the pixels until one of them is written.
        QImage copy = image;
        EXPECT_EQ(copy.constBits(), image.constBits());
        copy.setPixel(0, 0, qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(copy.pixel(15, 15), qRgb(0, 0, 255));
        // The copy has to keep its own pixels alive after the original is gone.
        image = QImage();
        EXPECT_EQ(copy.pixel(0, 0), qRgb(255, 0, 0));
    }
    // An empty size or an invalid format gives a null image, not an exception.
    EXPECT_TRUE(CreateLargeImage(QSize(0, 100), QImage::Format_RGB32).isNull());
    EXPECT_TRUE(CreateLargeImage(QSize(100, 100), QImage::Format_Invalid).isNull());
}

} // namespace
