/*
 * Packs images with PackImage, unpacks them with UnpackImage and compares the result with the
 * original. Symbol and Photo supply the two extremes, long runs of equal pixels and hardly any,
 * for both the round trip and the size limits. Further tests cover narrower formats, rows with
 * padding, and input that has to give an empty result.
 */
#include "platform/print/PackedImage.h"

#include <QPainter>

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A symbol as the sheets print them: large areas of one colour with smoothed edges and text.
QImage Symbol(QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(283, 283, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 40, 60));
    painter.drawEllipse(QRectF(20, 20, 240, 200));
    painter.setPen(QPen(QColor(0, 0, 0, 180), 5));
    painter.drawLine(QPointF(10, 270), QPointF(270, 240));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
    painter.drawText(QRectF(0, 200, 283, 80), Qt::AlignCenter, QStringLiteral("Lunch"));
    return image;
}

// A photograph: every pixel differs from its neighbours.
QImage Photo()
{
    // The fixed seed gives the same picture in each run, and the random red keeps neighbouring
    // pixels from forming runs.
    QImage image(120, 90, QImage::Format_RGB32);
    std::mt19937 random(5);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(int(random() % 256), (x * 2) % 256, (y * 3) % 256));
    return image;
}

// The same colour at every pixel, whatever the formats.
bool SameColours(const QImage& a, const QImage& b)
{
    // Checked first, since the loops read b at the coordinates of a. pixel() returns ARGB whatever
    // the format, which lets an indexed image be compared with a 32-bit one.
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

TEST(PackedImage, UnpacksToTheSamePixelsFormatAndMetrics)
{
    QImage premultiplied = Symbol(QImage::Format_ARGB32_Premultiplied);
    // About 300 dpi across and 100 dpi down: the values differ so that mixing up the two
    // directions would show.
    premultiplied.setDotsPerMeterX(11811);
    premultiplied.setDotsPerMeterY(3937);
    premultiplied.setDevicePixelRatio(2);
    // Eleven equal pixels in rows of three and then one other, so the run crosses three row ends
    // and stops just before the last pixel.
    QImage runAcrossRows(3, 4, QImage::Format_ARGB32);
    runAcrossRows.fill(qRgba(1, 2, 3, 4));
    runAcrossRows.setPixel(2, 3, qRgba(9, 9, 9, 9));
    QImage onePixel(1, 1, QImage::Format_RGB32);
    onePixel.fill(qRgb(10, 20, 30));
    const struct
    {
        const char* Name;
        QImage Image;
    } cases[] = {
        { "symbol", Symbol() },
        { "premultiplied with resolution and ratio", premultiplied },
        { "photograph", Photo() },
        { "run across rows", runAcrossRows },
        { "one pixel", onePixel },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage back = UnpackImage(PackImage(c.Image));
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.format(), c.Image.format());
        EXPECT_EQ(back, c.Image);
        // Comparing two QImages leaves out resolution and device pixel ratio, so these are checked
        // one by one.
        EXPECT_EQ(back.dotsPerMeterX(), c.Image.dotsPerMeterX());
        EXPECT_EQ(back.dotsPerMeterY(), c.Image.dotsPerMeterY());
        EXPECT_EQ(back.devicePixelRatio(), c.Image.devicePixelRatio());
    }
}

TEST(PackedImage, ASymbolTakesAFractionOfItsPixelsAndAPhotographNoMore)
{
    const QImage symbol = Symbol();
    // The pixels take 283 * 283 * 4 = 320356 bytes, so the packed symbol must stay below 32035.
    EXPECT_LT(PackImage(symbol).size(), symbol.sizeInBytes() / 10);
    const QImage photo = Photo();
    // Data without runs must not grow: 120 * 90 * 4 = 43200 bytes may become 43264 at most.
    EXPECT_LE(PackImage(photo).size(), photo.sizeInBytes() + 64);
}

TEST(PackedImage, NarrowerFormatsComeBackAsThirtyTwoBitsWithTheirColours)
{
    const QImage indexed = Symbol().convertToFormat(QImage::Format_Indexed8);
    const QImage backIndexed = UnpackImage(PackImage(indexed));
    // Only the depth is fixed here, not which of the 32-bit formats comes back.
    EXPECT_EQ(backIndexed.depth(), 32);
    EXPECT_TRUE(SameColours(backIndexed, indexed));

    const QImage rgb888 = Photo().convertToFormat(QImage::Format_RGB888);
    const QImage backRgb = UnpackImage(PackImage(rgb888));
    EXPECT_EQ(backRgb.format(), QImage::Format_RGB32);
    EXPECT_TRUE(SameColours(backRgb, rgb888));
}

TEST(PackedImage, RowsOnOutsideMemoryWithPaddingAreReadRowByRow)
{
    // Rows of 5 pixels kept 8 pixels apart; the padding holds a colour found nowhere else.
    std::vector<std::uint32_t> memory(8 * 6, 0xff00ff00u);
    // Rows 0 to 2 are white and form one run of 15 pixels across the padding; rows 3 to 5 change
    // with x. Code that read the memory straight through would meet the green padding at the sixth
    // pixel.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
            memory[std::size_t(y * 8 + x)] = y < 3 ? 0xffffffffu : 0xff000000u + std::uint32_t(x);
    // This QImage uses the vector's memory without copying it, so the vector has to outlive it.
    const QImage padded(
        reinterpret_cast<const uchar*>(memory.data()), 5, 6, 8 * 4, QImage::Format_ARGB32);
    const QImage back = UnpackImage(PackImage(padded));
    EXPECT_EQ(back, padded);
}

TEST(PackedImage, WhatCannotBePackedOrUnpackedGivesNothing)
{
    EXPECT_TRUE(PackImage(QImage()).isEmpty());
    // This format has 64 bits per pixel, and narrowing it would lose colour, so nothing is packed.
    QImage deep(4, 4, QImage::Format_RGBA64);
    deep.fill(Qt::red);
    EXPECT_TRUE(PackImage(deep).isEmpty());

    const QByteArray packed = PackImage(Symbol());
    EXPECT_TRUE(UnpackImage(QByteArray()).isNull());
    // Two ways of being cut short: only the first 20 bytes, and nearly whole with the last 5
    // missing.
    EXPECT_TRUE(UnpackImage(packed.left(20)).isNull());
    EXPECT_TRUE(UnpackImage(packed.left(packed.size() - 5)).isNull());
    QByteArray wrongMagic = packed;
    wrongMagic[0] = 'x';
    EXPECT_TRUE(UnpackImage(wrongMagic).isNull());
    QByteArray damaged = packed;
    // Flips bits in each seventh byte from byte 60 on. The beginning and the length stay right, so
    // the damage has to be noticed in the data behind them.
    for (qsizetype i = 60; i < damaged.size(); i += 7)
        damaged[i] = char(damaged[i] ^ 0x5a);
    EXPECT_TRUE(UnpackImage(damaged).isNull());
}

} // namespace
