#include "platform/richtext/DrawRichText.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QByteArray Sample
    = R"({\rtf1{\fonttbl{\f0 DejaVu Sans;}}{\colortbl;\red255\green0\blue0;}\f0\fs24 Hello {\cf1 red} text})";

class DrawRichText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FImage = QImage(400, 300, QImage::Format_ARGB32);
        FImage.fill(Qt::white);
    }

    // Draws and returns the box around every non-white pixel.
    QRect Draw(
        const QByteArray& rtf, QRect rect, TRtfTextFormat format, int zoom, QColor pen = Qt::black)
    {
        {
            QPainter painter(&FImage);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
            painter.setPen(pen);
            PaintRtfText(painter, rect, rtf, format, zoom);
        }
        return InkBox();
    }

    QRect Measure(const QByteArray& rtf, QRect rect, TRtfTextFormat format, int zoom)
    {
        QPainter painter(&FImage);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        PaintRtfText(painter, rect, rtf, format | rtfCalcRect, zoom);
        return rect;
    }

    QRect InkBox() const
    {
        QRect box;
        for (int y = 0; y < FImage.height(); ++y)
            for (int x = 0; x < FImage.width(); ++x)
                if (FImage.pixel(x, y) != qRgb(255, 255, 255))
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    int Count(const std::function<bool(QRgb)>& test) const
    {
        int n = 0;
        for (int y = 0; y < FImage.height(); ++y)
            for (int x = 0; x < FImage.width(); ++x)
                n += test(FImage.pixel(x, y));
        return n;
    }

    QImage FImage;
};

TEST_F(DrawRichText, ColoursBoldAndItalicReachThePixels)
{
    Draw(Sample, QRect(0, 0, 400, 300), rtfWordBreak, 100, QColor(0, 0, 255));
    // Red where \cf1 says so, the pen's blue as the automatic colour elsewhere.
    EXPECT_GT(Count([](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }), 20);
    EXPECT_GT(Count([](QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }), 40);

    FImage.fill(Qt::white);
    Draw(R"({\rtf1 mmmm})", QRect(0, 0, 400, 300), {}, 100);
    const int normalInk = Count([](QRgb p) { return qGray(p) < 128; });
    const QRect normalBox = InkBox();
    FImage.fill(Qt::white);
    Draw(R"({\rtf1 \b mmmm})", QRect(0, 0, 400, 300), {}, 100);
    EXPECT_GT(Count([](QRgb p) { return qGray(p) < 128; }), normalInk * 5 / 4);
    FImage.fill(Qt::white);
    Draw(R"({\rtf1 \i mmmm})", QRect(0, 0, 400, 300), {}, 100);
    EXPECT_NE(InkBox(), normalBox);
}

TEST_F(DrawRichText, ZoomScalesTheNeededRectangle)
{
    const QRect big(10, 20, 4000, 3000);
    const QRect at100 = Measure(Sample, big, {}, 100);
    EXPECT_EQ(at100.topLeft(), QPoint(10, 20));
    EXPECT_GT(at100.width(), 50);
    const QRect at400 = Measure(Sample, big, {}, 400);
    EXPECT_NEAR(at400.width(), at100.width() * 4, 4);
    EXPECT_NEAR(at400.height(), at100.height() * 4, 4);
    // 0, 1 and above 6400 are no zoom.
    EXPECT_EQ(Measure(Sample, big, {}, 0), at100);
    EXPECT_EQ(Measure(Sample, big, {}, 1), at100);
    EXPECT_EQ(Measure(Sample, big, {}, 6401), at100);
    EXPECT_NEAR(Measure(Sample, big, {}, 6400).height(), at100.height() * 64, 64);
    // Word breaks keep the text inside the target's width and make it taller.
    const QRect narrow = Measure(Sample, QRect(0, 0, 60, 1000), rtfWordBreak, 100);
    EXPECT_LE(narrow.width(), 60);
    EXPECT_GT(narrow.height(), at100.height());
    // Measuring leaves the canvas untouched.
    EXPECT_TRUE(InkBox().isEmpty());

    FImage.fill(Qt::white);
    const QRect drawn100 = Draw(Sample, QRect(0, 0, 400, 300), {}, 100);
    FImage.fill(Qt::white);
    const QRect drawn200 = Draw(Sample, QRect(0, 0, 400, 300), {}, 200);
    EXPECT_NEAR(drawn200.width(), drawn100.width() * 2, 6);
}

TEST_F(DrawRichText, AlignmentInTheRectangle)
{
    const QRect target(50, 40, 300, 200);
    const QByteArray small = R"({\rtf1 Hi})";
    const QRect centred = Draw(small, target, rtfCenter | rtfVerticalCenter, 100);
    EXPECT_NEAR(centred.center().x(), target.center().x(), 4);
    EXPECT_NEAR(centred.center().y(), target.center().y(), 6);

    FImage.fill(Qt::white);
    const QRect topLeft = Draw(small, target, {}, 100);
    EXPECT_LT(topLeft.left() - target.left(), 5);
    EXPECT_LT(topLeft.top() - target.top(), 10);

    FImage.fill(Qt::white);
    const QRect bottomRight = Draw(small, target, rtfRight | rtfBottom, 100);
    EXPECT_LT(target.right() - bottomRight.right(), 5);
    EXPECT_LT(target.bottom() - bottomRight.bottom(), 10);
    EXPECT_TRUE(target.contains(bottomRight));

    // Text larger than the rectangle is cut at its edges.
    FImage.fill(Qt::white);
    const QRect clipped = Draw(Sample, QRect(20, 20, 60, 60), {}, 400);
    EXPECT_FALSE(clipped.isEmpty());
    EXPECT_TRUE(QRect(20, 20, 60, 60).contains(clipped));
}

} // namespace
