/*
 * Checks the QImage helpers for colours, format lookup, decoding, symbol pictures, PNG saving,
 * rotated text and captions. The tests build their own small input and compare sizes, rectangles
 * and single pixels with values worked out by hand. Where text is drawn, they collect the bounding
 * box of the changed pixels and test its limits, because exact glyph shapes depend on the font.
 */
#include "source/foundation/graphics/UBitmapUtils.h"

#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/UUtils.h"
#include "tests/platform/graphics/PictureFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fixtures;

TEST(BitmapUtils, ColourIntensityAndGreyLevels)
{
    // The channels are weighted: pure red gives 60 and pure blue 20, where a plain average would
    // give 85 for both. A grey level is repeated in all three channels.
    EXPECT_EQ(GetColorIntensity(clWhite), 255);
    EXPECT_EQ(GetColorIntensity(clRed), 60);
    EXPECT_EQ(GetColorIntensity(clBlue), 20);
    EXPECT_EQ(GetColorIntensity(clBlack), 0);
    EXPECT_EQ(GrayLevelToColor(0x12), ColorFromRaw(0x121212));
}

// Case is ignored, but the extension must come without its dot. A gif has no class here, although
// the bitmap loader reads such files.
TEST(BitmapUtils, GraphicClassByExtension)
{
    EXPECT_EQ(GetGraphicClassByExt(QStringLiteral("BMP")), TGraphicClass::gcBitmap);
    EXPECT_EQ(GetGraphicClassByExt(QStringLiteral("png")), TGraphicClass::gcPNG);
    EXPECT_EQ(GetGraphicClassByExt(QStringLiteral("Jpeg")), TGraphicClass::gcJPEG);
    EXPECT_EQ(GetGraphicClassByExt(QStringLiteral("jpg")), TGraphicClass::gcJPEG);
    EXPECT_EQ(GetGraphicClassByExt(QStringLiteral("emf")), TGraphicClass::gcMetafile);
    EXPECT_EQ(GetGraphicClassByExt(QStringLiteral("gif")), TGraphicClass::gcNone);
    EXPECT_EQ(GetGraphicClassByExt(QStringLiteral(".png")), TGraphicClass::gcNone);
}

TEST(BitmapUtils, StreamToBitmapDecodesOrGivesNothing)
{
    QByteArray png = Encode(AlphaPicture(10, 6), "png");
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    const QImage image = StreamToBitmap(&buffer, TGraphicClass::gcPNG, false);
    EXPECT_EQ(image.size(), QSize(10, 6));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_TRUE(StreamToBitmap(nullptr, TGraphicClass::gcPNG, false).isNull());
    // A PNG signature takes 8 bytes and the header chunk 25, so 30 bytes end inside the header.
    QByteArray cut = png.left(30);
    QBuffer broken(&cut);
    broken.open(QIODevice::ReadOnly);
    int reported = 0;
    const TPictureErrorHandler previous
        = SetPictureErrorHandler([&reported](const QString&) { ++reported; });
    EXPECT_TRUE(StreamToBitmap(&broken, TGraphicClass::gcPNG, true).isNull());
    SetPictureErrorHandler(previous);
    EXPECT_EQ(reported, 1);
}

TEST(BitmapUtils, SymbolBitmapOfAWidePicture)
{
    QImage blue(100, 50, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray png = Encode(blue, "png");
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    int w = 0, h = 0;
    // The height 141.5 is rounded to 142, and the target rectangle is one less each way, 282 x
    // 141. The picture therefore ends at row 211, one row lower than with FitBitmap32To283, so the
    // two fits are not interchangeable.
    const QImage symbol = MakeSymbolBitmap(&buffer, TGraphicClass::gcPNG, w, h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    ASSERT_EQ(symbol.size(), QSize(283, 283));
    // Resampled to 283 x 142; drawn into rows 71..211 across columns 0..281.
    EXPECT_EQ(SymbolBitmapTargetRect(283, 142), QRect(QPoint(0, 71), QPoint(281, 211)));
    EXPECT_EQ(symbol.pixel(141, 70), 0xFFFFFFFFu);
    EXPECT_EQ(symbol.pixel(141, 71), 0xFF0000FFu);
    EXPECT_EQ(symbol.pixel(141, 211), 0xFF0000FFu);
    EXPECT_EQ(symbol.pixel(141, 212), 0xFFFFFFFFu);
    EXPECT_EQ(symbol.pixel(0, 141), 0xFF0000FFu);
    EXPECT_TRUE(MakeSymbolBitmapNoSize(nullptr, TGraphicClass::gcPNG).isNull());
}

TEST(BitmapUtils, SaveAsPngChangesTheCallersName)
{
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("sheet.bmp"));
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The name is passed by reference and comes back with the extension of the file really
    // written.
    SaveBitmapAsPngFile(image, name);
    EXPECT_EQ(name, dir.filePath(QStringLiteral("sheet.png")));
    EXPECT_TRUE(QFile::exists(name));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("sheet.bmp"))));
}

TEST(BitmapUtils, RotatedTextOriginFollowsTheQuadrants)
{
    // The text measures 40 x 10 and is placed relative to the top-left corner (100, 100). Anchor 1
    // moves it left by the full width, 100 - 40 = 60, and anchor 2 by half, 100 - 20 = 80.
    const QRect r(100, 100, 10, 10);
    // 0 degrees, anchor 0: the middle line passes through the point.
    EXPECT_EQ(RotatedTextOrigin(r, 40, 10, 0, 0), QPoint(100, 95));
    // 90 degrees counter-clockwise, anchor 0: moved left by half the height.
    EXPECT_EQ(RotatedTextOrigin(r, 40, 10, 90, 0), QPoint(95, 100));
    // Anchor 1 at 0 degrees: the text ends at the point.
    EXPECT_EQ(RotatedTextOrigin(r, 40, 10, 0, 1), QPoint(60, 95));
    // Anchor 2 at 0 degrees: centred on the point.
    EXPECT_EQ(RotatedTextOrigin(r, 40, 10, 0, 2), QPoint(80, 95));
    // 450 is 90.
    EXPECT_EQ(RotatedTextOrigin(r, 40, 10, 450, 2), RotatedTextOrigin(r, 40, 10, 90, 2));
}

TEST(BitmapUtils, RotatedTextTurnsCounterClockwise)
{
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block destroys the painter, which ends painting before the pixels are read.
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(20);
        painter.setFont(font);
        painter.setPen(Qt::black);
        TextOutRotated(painter, QRect(100, 100, 0, 0), QStringLiteral("WWWWWW"), 90, 0);
    }
    // At 90 degrees counter-clockwise the text runs upwards from the point.
    QRect ink;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (qRed(image.pixel(x, y)) < 128)
                ink = ink.united(QRect(x, y, 1, 1));
    ASSERT_FALSE(ink.isEmpty());
    // Six wide letters make a long line, so a box more than twice as high as wide proves the turn.
    // Its bottom near y = 100 proves the upward direction.
    EXPECT_GT(ink.height(), ink.width() * 2);
    EXPECT_LE(ink.bottom(), 101);
    EXPECT_LT(ink.top(), 60);
}

TEST(BitmapUtils, CaptionBands)
{
    TFontData font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Size = 10;
    QImage below(283, 283, QImage::Format_ARGB32);
    below.fill(0xFF0000FFu);
    // The image is changed in place. Even an empty caption adds a band of 353 - 283 = 70 rows
    // under the untouched picture, filled with the given colour.
    AddCaptionToBitmap(below, QString(), font, ColorFromRaw(0x00FFFF), pnBelowSymbol, 0, false);
    EXPECT_EQ(below.size(), QSize(283, 353));
    EXPECT_EQ(below.pixel(10, 282), 0xFF0000FFu);
    EXPECT_EQ(below.pixel(10, 300), 0xFFFFFF00u); // the TColor $00FFFF is yellow

    QImage inside(283, 283, QImage::Format_ARGB32);
    inside.fill(0xFFFFFFFFu);
    AddCaptionToBitmap(inside, QStringLiteral("Apple"), font, clRed, pnInSymbolTop, 0, true);
    EXPECT_EQ(inside.size(), QSize(283, 283));
    QRect ink;
    // Counts each pixel that is not pure white, faint glyph edges included, because no part of the
    // text may reach row 47.
    for (int y = 0; y < 283; ++y)
        for (int x = 0; x < 283; ++x)
            if (inside.pixel(x, y) != 0xFFFFFFFFu)
                ink = ink.united(QRect(x, y, 1, 1));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.bottom(), 47); // text only over the top 47 rows, no background
    EXPECT_GT(ink.height(), 12);
}
